/*
 * Stores what every offer kind shares: its OFERTA row, its scope rows in OFERTADETALLE and its
 * time windows in OFERTAHORARIO, together with the in-memory lists of articles, subfamilies,
 * brands and windows that fill them. A kind reads through SelectOferta and writes through
 * InsertOferta and UpdateOferta, passing its own row's statement as a callback, and the base
 * sequences the other rows around it. Every write first checks text widths and, for the OFERTA
 * row, whether another offer's scope overlaps in dates. An update of an offer no sales line refers
 * to deletes and reinserts it instead. Statements run one after another on the same db::Statement.
 */
#include "model/pricing/Oferta.h"

#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Numeracion.h"
#include "model/pricing/ColumnasOferta.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

using Columnas = TOferta::ColumnasComunes<TOferta>;

// Codes are taken from the three kind tables, not from OFERTA; UNION merges a code held by several
// of them into one row.
constexpr const char* kSiguienteCodigo =
    "SELECT OFERTA_XY.oferta_ FROM OFERTA_XY\n"
    "UNION\n"
    "SELECT OFERTA_VOL.oferta_\n"
    "FROM OFERTA_VOL\n"
    "UNION\n"
    "SELECT OFERTA_DTO.oferta_\n"
    "FROM OFERTA_DTO\n"
    // The walk reads the codes in ascending order.
    "ORDER BY 1";

// Only these columns belong to OFERTA; the dates, weekdays and sync mark of the shared column
// table are the kind tables' common columns.
constexpr const char* kInsertOferta =
    "INSERT INTO OFERTA (OFERTA_, TIPO_, CODIGO_PROMOCION, ACUMULA_POR_ART, TEXTO_MAILING, "
    "ENVIADA) \n"
    "VALUES (:OFERTA_, :TIPO_, :CODIGO_PROMOCION, :ACUMULA_POR_ART, :TEXTO_MAILING, :ENVIADA)";
constexpr const char* kUpdateOferta =
    "UPDATE OFERTA SET TIPO_=:TIPO_, CODIGO_PROMOCION=:CODIGO_PROMOCION, "
    "ACUMULA_POR_ART=:ACUMULA_POR_ART, \n"
    "TEXTO_MAILING=:TEXTO_MAILING, ENVIADA=:ENVIADA WHERE OFERTA_=:OFERTA_";
// The parameter is lower case here; Delete binds it by this same name.
constexpr const char* kDeleteOferta = "DELETE FROM OFERTA WHERE oferta_ = :oferta_";
constexpr const char* kUpdateEnviada =
    "UPDATE OFERTA SET ENVIADA=:ENVIADA\n"
    "WHERE OFERTA_=:OFERTA_";
const columnas::Registro kRegistrosOferta[] = {
    {"OFERTA", "insert", kInsertOferta, Columnas::kTabla},
    {"OFERTA", "update", kUpdateOferta, Columnas::kTabla},
};

constexpr const char* kDeleteDetalle = "DELETE FROM OFERTADETALLE WHERE OFERTA_ = :OFERTA_";

// The scope rows' statements: without scope, and per subfamily, brand and
// article, with APLICADTO or without it.
constexpr const char* kDetalleSinAmbito =
    "INSERT INTO OFERTADETALLE (OFERTA_, TIPO, SUBFAMILIA, ARTICULO, MARCA_, TIPO_) VALUES "
    "(:OFERTA_, :TIPO, NULL, NULL, NULL, :TIPO_)";
// One insert text per scope column; each writes its own code and leaves the other two NULL.
struct SentenciasAmbito {
  const char* subFamilia;
  const char* marca;
  const char* articulo;
};
constexpr SentenciasAmbito kAmbitoSinAplicaDto = {
    "INSERT INTO OFERTADETALLE (OFERTA_, TIPO, SUBFAMILIA, ARTICULO, MARCA_, TIPO_) VALUES "
    "(:OFERTA_, :TIPO, :SUBFAMILIA, NULL, NULL, :TIPO_)",
    "INSERT INTO OFERTADETALLE (OFERTA_, TIPO, SUBFAMILIA, ARTICULO, MARCA_, TIPO_) VALUES "
    "(:OFERTA_, :TIPO, NULL, NULL, :MARCA_, :TIPO_)",
    "INSERT INTO OFERTADETALLE (OFERTA_, TIPO, SUBFAMILIA, ARTICULO, MARCA_, TIPO_) VALUES "
    "(:OFERTA_, :TIPO, NULL, :ARTICULO, NULL, :TIPO_)",
};
constexpr SentenciasAmbito kAmbitoConAplicaDto = {
    "INSERT INTO OFERTADETALLE (OFERTA_, TIPO, SUBFAMILIA, ARTICULO, MARCA_, TIPO_, APLICADTO) "
    "VALUES (:OFERTA_, :TIPO, :SUBFAMILIA, NULL, NULL, :TIPO_, :APLICADTO)",
    "INSERT INTO OFERTADETALLE (OFERTA_, TIPO, SUBFAMILIA, ARTICULO, MARCA_, TIPO_, APLICADTO) "
    "VALUES (:OFERTA_, :TIPO, NULL, NULL, :MARCA_, :TIPO_, :APLICADTO)",
    "INSERT INTO OFERTADETALLE (OFERTA_, TIPO, SUBFAMILIA, ARTICULO, MARCA_, TIPO_, APLICADTO) "
    "VALUES (:OFERTA_, :TIPO, NULL, :ARTICULO, NULL, :TIPO_, :APLICADTO)",
};
const columnas::Registro kRegistrosDetalle[] = {
    {"OFERTADETALLE", "insert (no scope)", kDetalleSinAmbito},
    {"OFERTADETALLE", "insert (subfamily)", kAmbitoSinAplicaDto.subFamilia},
    {"OFERTADETALLE", "insert (brand)", kAmbitoSinAplicaDto.marca},
    {"OFERTADETALLE", "insert (article)", kAmbitoSinAplicaDto.articulo},
    {"OFERTADETALLE", "insert (subfamily, APLICADTO)", kAmbitoConAplicaDto.subFamilia},
    {"OFERTADETALLE", "insert (brand, APLICADTO)", kAmbitoConAplicaDto.marca},
    {"OFERTADETALLE", "insert (article, APLICADTO)", kAmbitoConAplicaDto.articulo},
};

// The scope query of the kinds' select; the X-for-Y kind reads the marks.
constexpr const char* kAmbitoSelect =
    "SELECT O.OFERTA_, O.TIPO, O.SUBFAMILIA, S.NOMBRE AS SUBFNOM, O.ARTICULO, A.NOMBRE AS "
    "NOMART, O.MARCA_, M.MARCA AS NOMBRE_MARCA";
// Left joins keep a scope row whose code has no match, its name then NULL.
constexpr const char* kAmbitoDesde =
    "FROM OFERTADETALLE O LEFT OUTER JOIN SUBFAMILIA S ON O.SUBFAMILIA=S.SUBFAMILIA_ LEFT "
    "OUTER JOIN ARTICULO A ON O.ARTICULO=A.ARTICULO_ LEFT OUTER JOIN MARCA M ON "
    "M.MARCA_=O.MARCA_";
constexpr const char* kAmbitoDonde = "WHERE O.oferta_ = :OFERTA_";

// Rows come in window order, so the windows are held sorted by start and then end.
constexpr const char* kLoadHorarios =
    "SELECT *\n"
    "FROM OFERTAHORARIO\n"
    "WHERE oferta_ = :OFERTA_\n"
    "ORDER BY DESDE,HASTA";
constexpr const char* kInsertHorario =
    "INSERT INTO OFERTAHORARIO (OFERTA_, DESDE, HASTA) VALUES (:OFERTA_, :DESDE, :HASTA)";
constexpr const char* kDeleteHorarios = "DELETE FROM OFERTAHORARIO WHERE OFERTA_ = :OFERTA_";
const columnas::Registro kRegistroHorario{"OFERTAHORARIO", "insert", kInsertHorario};

// The line tables that may carry an offer, in the order they are asked.
constexpr const char* kTablasLineas[] = {
    "LINEASALIDA",          "LINEAVENTA",      "LINEAFACTURA", "LINEAVENTA_APARCADO",
    "LINEAVENTA_RESERVADO", "LINEAVENTA_TEMP", "LINEACOMANDA",
};

// The conflict statement: one branch per kind table, each followed by the
// scope condition.
constexpr const char* kConflictoTablas[] = {"OFERTA_DTO", "OFERTA_VOL", "OFERTA_XY"};
// Overlap with [INICIO, FIN], excluding this offer itself: an offer starting before INICIO must
// end after it, one starting later must start no later than FIN. With ours from 10 to 20, another
// from 5 to 15 or from 12 to 30 conflicts; one from 5 to 10, or from 21, does not.
constexpr const char* kConflictoDonde =
    "WHERE O.OFERTA_<>:OFERTA_ AND ((O.FECHAINI<:INICIO AND O.FECHAFIN>:INICIO) OR "
    "(O.FECHAINI>=:INICIO AND O.FECHAINI<=:FIN)) ";
// Firebird takes at most 1 500 values in one IN list.
constexpr size_t kMaxValoresIn = 1500;

// The codes of one scope column that the conflict test looks for, each
// bound as a parameter of its own.
struct CodigosAmbito {
  const char* columna;  // of OFERTADETALLE D
  const char* prefijo;  // of the parameters: A0, A1...
  std::vector<std::string> codigos;
};

// "D.ARTICULO IN (:A0,:A1)", or groups of such lists joined with OR.
std::string CondicionIn(const CodigosAmbito& ambito) {
  // Opens a new IN list at each multiple of kMaxValoresIn and numbers the parameters on across
  // lists, so every name is distinct: 1 501 articles give (D.ARTICULO IN (:A0,...,:A1499) OR
  // D.ARTICULO IN (:A1500)).
  std::string texto;
  size_t grupos = 0;
  for (size_t i = 0; i < ambito.codigos.size(); ++i) {
    if (i % kMaxValoresIn == 0) {
      if (i > 0) texto += ") OR ";
      texto += std::string("D.") + ambito.columna + " IN (";
      ++grupos;
    } else {
      texto += ",";
    }
    texto += std::string(":") + ambito.prefijo + std::to_string(i);
  }
  texto += ")";
  // Several lists are wrapped in parentheses so that their OR stays inside the scope condition it
  // is joined into.
  return grupos > 1 ? "(" + texto + ")" : texto;
}

// The time of day in milliseconds: a moment and a window's end compare alike
// however their date parts were computed.
int64_t MilisegundosDelDia(TDateTime momento) {
  // The date part is ignored: a window stored with date 0 and a moment from today compare by their
  // clock alone, e.g. 13:05:10.250 gives 47 110 250.
  const DateParts p = DecodeDateTime(momento);
  return ((static_cast<int64_t>(p.hour) * 60 + p.minute) * 60 + p.second) * 1000 + p.millisecond;
}

void BindCodigo(db::Command& command, const char* nombre, int32_t codigo) {
  command.ParamByName(nombre).SetInteger(codigo);
}

// Keys bound as decimal text, as the ERP bound them in these reads.
void BindCodigoTexto(db::Command& command, const char* nombre, int32_t codigo) {
  command.ParamByName(nombre).SetString(std::to_string(codigo));
}

// The temporary query of the writers: on the statement's own database and
// transaction, alive for the call only.
std::unique_ptr<db::Query> QueryDe(db::Statement& sql) {
  // The query shares the statement's transaction, so it sees what this transaction has already
  // written.
  if (!sql.GetDatabase() || !sql.GetTransaction())
    throw Exception("Error de programación: sentencia sin base de datos o transacción.");
  return std::make_unique<db::Query>(*sql.GetDatabase(), *sql.GetTransaction());
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and fields

TOferta::TOferta(int32_t tipo, const char* titulo, const char* codigoObjeto) {
  // Clear is not called: the kind, the end of day as end time and now for both dates are set here
  // directly.
  tabla_ = "OFERTA";
  campoClave_ = "OFERTA_";
  claveNumerica_ = true;
  titulo_ = titulo;
  codigoObjeto_ = codigoObjeto;
  d_.tipo = tipo;
  d_.horaFin = Columnas::kFinDelDia;
  d_.fechaIni = Now();
  d_.fechaFin = d_.fechaIni;
}

TOferta::~TOferta() = default;

// The kind in TIPO_ survives; the scope lists and windows are emptied and the offer becomes new.
void TOferta::Clear() {
  columnas::Limpiar<TOferta>(Columnas::kTabla, *this);
  dias_.fill(true);
  ClearSubFamilias();
  ClearMarcas();
  ClearArticulos();
  ClearHorarios();
  SetFlags(true, false, false);
}

Variant TOferta::GetCodigo() const { return Variant(static_cast<int64_t>(d_.oferta)); }

void TOferta::SetCodigo(const Variant& codigo) {
  // A NULL code reads as 0.
  d_.oferta = codigo.IsNull() ? 0 : static_cast<int32_t>(codigo.AsInt64());
}

std::string TOferta::GetDiaSemana() const {
  std::string dias;
  // One character per entry of dias_, in order, '1' on and '0' off: the first two days off give a
  // string starting "00".
  for (bool dia : dias_) dias += dia ? '1' : '0';
  return dias;
}

void TOferta::SetDiaSemana(std::string_view dias) {
  // Any character other than '1' turns its day off; days past the string's end keep their value
  // and characters past the last day are ignored, so "10" changes only the first two.
  for (size_t i = 0; i < dias.size() && i < dias_.size(); ++i) dias_[i] = dias[i] == '1';
}

// The TIPO text of the scope rows; any other kind gets "", which InsertAmbito binds as NULL.
const char* TOferta::GetTipoDetalle() const {
  switch (d_.tipo) {
    case kTipoDto:
      return "DTO";
    case kTipoXY:
      return "XY";
    case kTipoVol:
      return "VOL";
    default:
      return "";
  }
}

// ---------------------------------------------------------------------------
// Scope lists and windows

TArticulo* TOferta::AddArticulo(std::string codigo, std::string nombre, int32_t marca) {
  // The mark is kept as the tag; InsertAmbito writes it as APLICADTO, 1 when above 0.
  TArticulo* articulo = articulos_.Add();
  articulo->SetArticulo(std::move(codigo));
  articulo->SetNombre(std::move(nombre));
  articulo->SetTag(marca);
  return articulo;
}

TSubFamilia* TOferta::AddSubFamilia(std::string codigo, std::string nombre, int32_t marca) {
  TSubFamilia* subFamilia = subFamilias_.Add();
  subFamilia->SetSubFamilia(std::move(codigo));
  subFamilia->SetNombre(std::move(nombre));
  subFamilia->SetTag(marca);
  return subFamilia;
}

TMarca* TOferta::AddMarca(std::string codigo, std::string nombre, int32_t marca) {
  TMarca* entrada = marcas_.Add();
  entrada->SetCodigoMarca(std::move(codigo));
  entrada->SetMarca(std::move(nombre));
  entrada->SetTag(marca);
  return entrada;
}

// Appended as given, unchecked; a window with Desde after Hasta matches no moment.
THorarioOferta* TOferta::AddHorario(TDateTime desde, TDateTime hasta) {
  THorarioOferta* horario = horarios_.Add();
  horario->Desde = desde;
  horario->Hasta = hasta;
  return horario;
}

void TOferta::ClearHorarios() { horarios_.Clear(); }
void TOferta::ClearArticulos() { articulos_.Clear(); }
void TOferta::ClearSubFamilias() { subFamilias_.Clear(); }
void TOferta::ClearMarcas() { marcas_.Clear(); }

// Exact comparison: case and trailing blanks count.
bool TOferta::HasArticulo(std::string_view codigo) const {
  for (const TArticulo& articulo : articulos_)
    if (articulo.GetArticulo() == codigo) return true;
  return false;
}

bool TOferta::HasSubFamilia(std::string_view codigo) const {
  for (const TSubFamilia& subFamilia : subFamilias_)
    if (subFamilia.GetSubFamilia() == codigo) return true;
  return false;
}

bool TOferta::HasMarca(std::string_view codigo) const {
  for (const TMarca& marca : marcas_)
    if (marca.GetCodigoMarca() == codigo) return true;
  return false;
}

// Without windows the offer holds all day. Otherwise a moment matches when its time of day lies
// within a window, both ends included: 09:00 to 13:00 takes 13:00:00.000 but not 13:00:00.001.
bool TOferta::IsEnHorario(TDateTime momento) const {
  if (horarios_.Empty()) return true;
  const int64_t hora = MilisegundosDelDia(momento);
  for (const THorarioOferta& horario : horarios_)
    if (MilisegundosDelDia(horario.Desde) <= hora && hora <= MilisegundosDelDia(horario.Hasta))
      return true;
  return false;
}

// Adds to the windows held, without clearing them first; LoadAmbito clears them before calling it.
int TOferta::LoadHorarios(db::Query& query) {
  query.SetSQL(kLoadHorarios);
  BindCodigoTexto(query, "OFERTA_", d_.oferta);
  return query.ForEachRow([this](db::Query& fila) {
    AddHorario(fila.FieldByName("DESDE").AsDateTime(), fila.FieldByName("HASTA").AsDateTime());
  });
}

void TOferta::InsertHorarios(db::Statement& sql) {
  // The text and parameters are set anew for each window, after the previous run closed the
  // statement.
  for (const THorarioOferta& horario : horarios_) {
    sql.SetSQL(kInsertHorario);
    BindCodigo(sql, "OFERTA_", d_.oferta);
    sql.ParamByName("DESDE").SetDateTime(horario.Desde);
    sql.ParamByName("HASTA").SetDateTime(horario.Hasta);
    ExecuteAndClose(sql);
  }
}

// Every stored window of the code, whether held in memory or not.
void TOferta::DeleteHorarios(db::Statement& sql) {
  sql.SetSQL(kDeleteHorarios);
  BindCodigo(sql, "OFERTA_", d_.oferta);
  ExecuteAndClose(sql);
}

// ---------------------------------------------------------------------------
// Next free code and the tests of insert and update

Variant TOferta::GetSiguienteCodigo(db::Query& query) {
  // No ceiling: the first code no kind table holds, however many are taken.
  const TTramoLibre tramo{1, std::numeric_limits<int32_t>::max(),
                          "No quedan códigos libres en OFERTA."};
  // The first positive code the union above does not hold: with 1, 2 and 5 taken, 3.
  return Variant(
      TNumeracion::PrimerNumeroLibre(query, TNumerosUsados{kSiguienteCodigo, ""}, tramo));
}

bool TOferta::HasConflicto(db::Query& query) {
  // An offer without scope is never in conflict, whatever its dates.
  if (articulos_.Empty() && marcas_.Empty() && subFamilias_.Empty()) return false;
  // A code longer than its column is in no scope row: comparing it would
  // only make Firebird refuse the statement.
  CodigosAmbito ambitos[] = {{"ARTICULO", "A", {}}, {"MARCA_", "M", {}}, {"SUBFAMILIA", "S", {}}};
  for (const TArticulo& articulo : articulos_)
    if (columnwidth::Fits(articulo.GetArticulo(), kAnchoArticulo))
      ambitos[0].codigos.push_back(articulo.GetArticulo());
  for (const TMarca& marca : marcas_)
    if (columnwidth::Fits(marca.GetCodigoMarca(), kAnchoMarca))
      ambitos[1].codigos.push_back(marca.GetCodigoMarca());
  for (const TSubFamilia& subFamilia : subFamilias_)
    if (columnwidth::Fits(subFamilia.GetSubFamilia(), kAnchoSubFamilia))
      ambitos[2].codigos.push_back(subFamilia.GetSubFamilia());

  // Joins the non-empty scopes as AND (... OR ...): articles X and Y with subfamily S give AND
  // (D.ARTICULO IN (:A0,:A1) OR D.SUBFAMILIA IN (:S0)).
  std::string condicion;
  for (const CodigosAmbito& ambito : ambitos) {
    if (ambito.codigos.empty()) continue;
    condicion += condicion.empty() ? "AND (" : " OR ";
    condicion += CondicionIn(ambito);
  }
  // Every code was too wide: there is nothing to compare.
  if (condicion.empty()) return false;
  condicion += ")";

  query.ClearSQL();
  // One SELECT per kind table joined by UNION, each repeating the same date and scope conditions
  // and their named parameters.
  for (const char* tabla : kConflictoTablas) {
    if (tabla != kConflictoTablas[0]) query.AddSQL("UNION");
    query.AddSQL(std::string("SELECT O.OFERTA_ FROM ") + tabla +
                 " O JOIN OFERTADETALLE D ON D.OFERTA_=O.OFERTA_ AND D.TIPO_=O.TIPO_ ");
    query.AddSQL(kConflictoDonde);
    query.AddSQL(condicion);
  }
  BindCodigoTexto(query, "OFERTA_", d_.oferta);
  query.ParamByName("INICIO").SetDateTime(d_.fechaIni);
  query.ParamByName("FIN").SetDateTime(d_.fechaFin);
  for (const CodigosAmbito& ambito : ambitos)
    for (size_t i = 0; i < ambito.codigos.size(); ++i)
      query.ParamByName(ambito.prefijo + std::to_string(i)).SetString(ambito.codigos[i]);
  const bool conflicto = query.OpenFirst();
  query.Close();
  return conflicto;
}

bool TOferta::IsAplicada(db::Query& query) {
  // Tables are asked in kTablasLineas order; the first with a line carrying the code ends the
  // search.
  for (const char* tabla : kTablasLineas) {
    query.SetSQL(std::string("SELECT COUNT(*) AS VECES_APLICADA FROM ") + tabla +
                 " WHERE OFERTA_=:OFERTA_");
    BindCodigoTexto(query, "OFERTA_", d_.oferta);
    const bool aplicada = query.OpenFirst() && query.FieldByName("VECES_APLICADA").AsInt64() > 0;
    query.Close();
    if (aplicada) return true;
  }
  return false;
}

// The shared columns' widths, then every scope code against its scope column, each failure raising
// with the column's name.
void TOferta::CheckAnchos() const {
  columnas::CheckAnchos<TOferta>(Columnas::kTabla, *this, kInsertOferta);
  for (const TSubFamilia& subFamilia : subFamilias_)
    columnwidth::Check(subFamilia.GetSubFamilia(), kAnchoSubFamilia, "SUBFAMILIA");
  for (const TMarca& marca : marcas_)
    columnwidth::Check(marca.GetCodigoMarca(), kAnchoMarca, "MARCA_");
  for (const TArticulo& articulo : articulos_)
    columnwidth::Check(articulo.GetArticulo(), kAnchoArticulo, "ARTICULO");
}

// ---------------------------------------------------------------------------
// The OFERTA row

int TOferta::Insert(db::Statement& sql) {
  // Width and conflict tests both run before any statement executes, so a refusal writes nothing.
  CheckAnchos();
  {
    // The temporary query is destroyed at the block's end, before the statement is reused.
    const auto query = QueryDe(sql);
    if (HasConflicto(*query)) throw Exception(kMensajeConflicto);
  }
  sql.SetSQL(kInsertOferta);
  columnas::AsignarParametros<TOferta>(Columnas::kTabla, *this, sql);
  // Then the windows; the kind's row and the scope rows are left to InsertOferta.
  const int filas = ExecuteAndClose(sql);
  InsertHorarios(sql);
  return filas;
}

int TOferta::Update(db::Statement& sql) {
  CheckAnchos();
  {
    const auto query = QueryDe(sql);
    if (HasConflicto(*query)) throw Exception(kMensajeConflicto);
  }
  sql.SetSQL(kUpdateOferta);
  columnas::AsignarParametros<TOferta>(Columnas::kTabla, *this, sql);
  const int filas = ExecuteAndClose(sql);
  // Hands the windows to satelite::Sincronizar with a replace-all rule whose steps delete every
  // stored window of the offer and insert each held one.
  satelite::Sincronizar(
      horarios_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteHorarios(s); },
                                .insertar = [this](db::Statement& s) { InsertHorarios(s); }});
  return filas;
}

// Only the OFERTA row is deleted here; the kind, scope and window rows go with it in the database,
// as UpdateOferta relies on.
int TOferta::Delete(db::Statement& sql) {
  sql.SetSQL(kDeleteOferta);
  BindCodigo(sql, "oferta_", d_.oferta);
  const int filas = ExecuteAndClose(sql);
  // Loaded, not new; the fields stay.
  SetFlags(false, false, true);
  return filas;
}

int TOferta::UpdateEnviada(db::Statement& sql, bool enviada) {
  sql.SetSQL(kUpdateEnviada);
  BindCodigo(sql, "OFERTA_", d_.oferta);
  sql.ParamByName("ENVIADA").SetString(enviada ? "S" : "N");
  try {
    // On failure the statement is closed here and the error passed on; the flags are not touched
    // either way.
    return ExecuteAndClose(sql);
  } catch (...) {
    sql.Close();
    throw;
  }
}

// ---------------------------------------------------------------------------
// Scope rows

int TOferta::DeleteDetalle(db::Statement& sql) {
  sql.SetSQL(kDeleteDetalle);
  BindCodigo(sql, "OFERTA_", d_.oferta);
  const int filas = ExecuteAndClose(sql);
  // Loaded, though only the scope rows went: the OFERTA row and its kind stay.
  SetFlags(false, false, true);
  return filas;
}

// Always with APLICADTO, the form UpdateOferta rewrites the scope in.
void TOferta::InsertDetalle(db::Statement& sql) { InsertAmbito(sql, true); }

void TOferta::InsertAmbito(db::Statement& sql, bool conAplicaDto) {
  const char* tipo = GetTipoDetalle();
  // Binds what every scope row carries; another offer type leaves TIPO NULL.
  auto comunes = [&](const char* texto) {
    sql.SetSQL(texto);
    BindCodigo(sql, "OFERTA_", d_.oferta);
    if (*tipo)
      sql.ParamByName("TIPO").SetString(tipo);
    else
      sql.ParamByName("TIPO").SetNull();
    BindCodigo(sql, "TIPO_", d_.tipo);
  };
  auto escribir = [&](const char* texto, const char* columna, const std::string& codigo,
                      int32_t marca) {
    comunes(texto);
    sql.ParamByName(columna).SetString(codigo);
    // APLICADTO is 1 for a tag above 0 and 0 otherwise; without it the column is left out of the
    // insert.
    if (conAplicaDto) sql.ParamByName("APLICADTO").SetInteger(marca > 0 ? 1 : 0);
    ExecuteAndClose(sql);
  };

  // No scope lists: a single row with all three codes NULL still carries the offer's TIPO and
  // TIPO_.
  if (subFamilias_.Empty() && articulos_.Empty() && marcas_.Empty()) {
    comunes(kDetalleSinAmbito);
    ExecuteAndClose(sql);
    return;
  }
  // Rows go subfamilies first, then brands, then articles, each with its own tag.
  const SentenciasAmbito& s = conAplicaDto ? kAmbitoConAplicaDto : kAmbitoSinAplicaDto;
  for (const TSubFamilia& subFamilia : subFamilias_)
    escribir(s.subFamilia, "SUBFAMILIA", subFamilia.GetSubFamilia(), subFamilia.GetTag());
  for (const TMarca& marca : marcas_)
    escribir(s.marca, "MARCA_", marca.GetCodigoMarca(), marca.GetTag());
  for (const TArticulo& articulo : articulos_)
    escribir(s.articulo, "ARTICULO", articulo.GetArticulo(), articulo.GetTag());
}

int TOferta::LoadAmbito(db::Query& query, bool conAplicaDto) {
  // Every list and window is emptied first, so a select leaves only what the database holds.
  ClearSubFamilias();
  ClearMarcas();
  ClearArticulos();
  ClearHorarios();
  query.ClearSQL();
  query.AddSQL(std::string(kAmbitoSelect) + (conAplicaDto ? ", O.APLICADTO" : ""));
  query.AddSQL(kAmbitoDesde);
  query.AddSQL(kAmbitoDonde);
  BindCodigoTexto(query, "OFERTA_", d_.oferta);
  const int filas = query.ForEachRow([&](db::Query& fila) {
    // Without APLICADTO every entry gets tag 0.
    const int32_t marca =
        conAplicaDto ? static_cast<int32_t>(fila.FieldByName("APLICADTO").AsInt64()) : 0;
    const std::string subFamilia = fila.FieldByName("SUBFAMILIA").AsString();
    const std::string articulo = fila.FieldByName("ARTICULO").AsString();
    const std::string codigoMarca = fila.FieldByName("MARCA_").AsString();
    // A row adds to each list whose column it fills, so one row may add to several.
    if (!subFamilia.empty())
      AddSubFamilia(subFamilia, fila.FieldByName("SUBFNOM").AsString(), marca);
    if (!articulo.empty()) AddArticulo(articulo, fila.FieldByName("NOMART").AsString(), marca);
    if (!codigoMarca.empty())
      AddMarca(codigoMarca, fila.FieldByName("NOMBRE_MARCA").AsString(), marca);
  });
  // Windows are read only when some scope row exists; the same query is reused for them.
  if (filas > 0) LoadHorarios(query);
  return filas;
}

// ---------------------------------------------------------------------------
// The kinds' storage

int TOferta::SelectOferta(db::Query& query, const char* select, bool ambitoConAplicaDto) {
  // The kind's own select, its row keyed by the code bound as text.
  query.SetSQL(select);
  BindCodigoTexto(query, "OFERTA_", d_.oferta);
  int filas = OpenAndLoad(query);
  // No kind row: 0, and the scope and windows are not touched.
  if (filas == 0) return 0;
  const int ambito = LoadAmbito(query, ambitoConAplicaDto);
  // With scope rows the count is theirs: one kind row and three scope rows return 3.
  if (ambito > 0) filas = ambito;
  return filas;
}

int TOferta::InsertOferta(db::Statement& sql,
                          const std::function<int(db::Statement&)>& insertarFila,
                          bool ambitoConAplicaDto) {
  // Called qualified, so a kind's override of Insert is not reached: this writes OFERTA and its
  // windows, then the kind's row, then the scope rows.
  TOferta::Insert(sql);
  // The count returned is the kind row's.
  const int filas = insertarFila(sql);
  InsertAmbito(sql, ambitoConAplicaDto);
  SetFlags(false, false, false);
  return filas;
}

int TOferta::UpdateOferta(db::Statement& sql,
                          const std::function<int(db::Statement&)>& actualizarFila) {
  // Checked before the delete below, so a too-wide code fails with the stored offer untouched.
  CheckAnchos();
  bool aplicada = false;
  {
    const auto query = QueryDe(sql);
    // Whether any sales line refers to the code decides between rewriting the offer and updating
    // it in place.
    aplicada = IsAplicada(*query);
  }
  int filas = 0;
  if (!aplicada) {
    // Written again from scratch: the database took the kind, scope and
    // window rows with the OFERTA row, and the insert runs the conflict test
    // again. When it refuses, the deletion stays in the caller's
    // transaction, which rolls back.
    Delete(sql);
    // Unqualified, so a kind's override, if any, writes the offer again and gives the count.
    filas = Insert(sql);
  } else {
    // In place: the OFERTA row and windows, then the kind's row through the callback, then the
    // scope rows replaced as a whole with APLICADTO.
    TOferta::Update(sql);
    filas = actualizarFila(sql);
    satelite::Sincronizar(
        std::tie(subFamilias_, marcas_, articulos_), sql,
        satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteDetalle(s); },
                                  .insertar = [this](db::Statement& s) { InsertDetalle(s); }});
  }
  // Either way the offer ends loaded, neither new nor modified.
  SetFlags(false, false, true);
  return filas;
}
