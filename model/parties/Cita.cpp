#include "model/parties/Cita.h"

#include <cmath>
#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "model/core/RowFields.h"
#include "model/parties/Cliente.h"
#include "model/parties/EstadoCita.h"
#include "model/parties/Vendedor.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// One ARTCITA row on its way between the table and a line's article.
struct LineaCita {
  int32_t CITA_ = 0;
  std::string ARTICULO_;
  std::string CONCEPTO;
  int32_t ORDEN = 0;
  int32_t TIEMPO_MM = 0;
  int32_t DESGLOSE_ = 0;
};

// The duration is kept in the article's sales factor, a double; the table
// holds whole minutes, the fraction dropped as the ERP always did.
int32_t Minutos(double factor) {
  const double minutos = std::trunc(factor);
  if (!(minutos >= INT32_MIN && minutos <= INT32_MAX))
    throw Exception("El campo TIEMPO_MM no admite una duración de " + FloatToStr(factor) +
                    " minutos.");
  return static_cast<int32_t>(minutos);
}

LineaCita LineaDe(const TArticulo& articulo, int32_t cita, int32_t orden) {
  LineaCita linea;
  linea.CITA_ = cita;
  linea.ARTICULO_ = articulo.GetArticulo();
  linea.CONCEPTO = articulo.GetNombre();
  linea.ORDEN = orden;
  linea.TIEMPO_MM = Minutos(articulo.GetFactor());
  // The first variant marked is the line's, none when no variant is.
  if (const TDesglose* desglose = articulo.GetDesgloses().GetDesgloseSeleccionado())
    linea.DESGLOSE_ = desglose->GetDesglose();
  return linea;
}

}  // namespace

struct TCita::Columnas {
  using T = columnas::Tabla<TCita, &TCita::d_>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;
  using Columna = columnas::Columna<TCita>;

  // The companions' codes: their objects clear themselves.
  static Variant LeerCliente(const TCita& o) { return Variant(o.cliente_->GetCliente()); }
  static void EscribirCliente(TCita& o, const Variant& v) {
    o.cliente_->SetCliente(v.IsNull() ? 0 : v.AsInteger());
  }
  static Variant LeerVendedor(const TCita& o) { return Variant(o.vendedor_->Vendedor); }
  static void EscribirVendedor(TCita& o, const Variant& v) {
    o.vendedor_->SetVendedor(v.IsNull() ? std::string() : v.AsString());
  }
  static Variant LeerEstado(const TCita& o) { return Variant(o.estado_->GetEstado()); }
  static void EscribirEstado(TCita& o, const Variant& v) {
    o.estado_->SetEstado(v.IsNull() ? 0 : v.AsInteger());
  }

  static constexpr Columna kTabla[] = {
      T::De<&Datos::CITA_>("CITA_"),
      T::Propia("VENDEDOR_", Tipo::Texto, LeerVendedor, EscribirVendedor, Regla::Normal,
                TVendedor::kAnchoCodigo)
          .Aparte(),
      T::Propia("CLIENTE_", Tipo::Entero, LeerCliente, EscribirCliente).Aparte(),
      T::De<&Datos::CONTACTO>("CONTACTO", 100),
      T::De<&Datos::TELEFONO>("TELEFONO", 20),
      T::Fecha<&Datos::FECHA_INI>("FECHA_INI"),
      T::Fecha<&Datos::FECHA_FIN>("FECHA_FIN"),
      // An integer on insert, its text on update: Guardar binds it again.
      T::Propia("ESTADO_", Tipo::Entero, LeerEstado, EscribirEstado, Regla::NuloSiCero).Aparte(),
      T::De<&Datos::EVENTID>("EVENTID", 255),
      T::De<&Datos::EVENTCALENDARID>("EVENTCALENDARID", 255),
      T::De<&Datos::EVENTSEQUENCE>("EVENTSEQUENCE"),
      T::De<&Datos::ENVIADA>("ENVIADA", Regla::SiNo),
      T::De<&Datos::EMAIL>("EMAIL", 100),
  };

  // The fill's order, the ERP's, in two halves around the state's colour.
  static constexpr const char* kCargaHastaEstado[] = {"CITA_",     "CLIENTE_", "VENDEDOR_",
                                                      "CONTACTO",  "TELEFONO", "FECHA_INI",
                                                      "FECHA_FIN", "ESTADO_"};
  static constexpr const char* kCargaTrasEstado[] = {"EVENTID", "EVENTCALENDARID", "EVENTSEQUENCE",
                                                     "ENVIADA", "EMAIL"};

  static constexpr const char* kUsados = "SELECT cita_ FROM cita ORDER BY cita_ ASC;";
  static constexpr const char* kSelect = "SELECT * FROM CITA WHERE cita_ = :cita_";
  static constexpr const char* kInsert =
      "INSERT INTO CITA (cita_, vendedor_, cliente_, contacto, telefono, fecha_ini, "
      "fecha_fin,estado_, eventid, eventcalendarid,\n"
      "eventsequence, enviada, email) VALUES (:cita_, :vendedor_, :cliente_, :contacto, "
      ":telefono, :fecha_ini, :fecha_fin,:estado_,:eventid,\n"
      ":eventcalendarid,:eventsequence,:enviada, :email)";
  static constexpr const char* kUpdate =
      "UPDATE CITA SET vendedor_ = :vendedor_, cliente_ = :cliente_, contacto = :contacto, "
      "telefono = :telefono, fecha_ini = :fecha_ini, \n"
      "fecha_fin = :fecha_fin, estado_ = :estado_, eventid = :eventid, eventcalendarid = "
      ":eventcalendarid, eventsequence = :eventsequence, \n"
      "enviada=:enviada, email=:email WHERE cita_ = :cita_";
  static constexpr const char* kDelete = "DELETE FROM CITA WHERE cita_ = :cita_";
  static constexpr const char* kUpdateEnviada =
      "UPDATE CITA SET ENVIADA=:ENVIADA\nWHERE CITA_=:CITA_";
  static inline const columnas::Registro kRegistroInsert{"CITA", "insert", kInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"CITA", "update", kUpdate, kTabla};

  // ---- the lines
  using L = columnas::Campos<LineaCita>;
  using ColumnaLinea = columnas::Columna<LineaCita>;
  static constexpr ColumnaLinea kLinea[] = {
      L::De<&LineaCita::CITA_>("CITA_"),
      L::De<&LineaCita::ARTICULO_>("ARTICULO_", 14),
      L::De<&LineaCita::CONCEPTO>("CONCEPTO", 60),
      L::De<&LineaCita::ORDEN>("ORDEN"),
      L::De<&LineaCita::TIEMPO_MM>("TIEMPO_MM"),
      // No variant is stored as NULL.
      L::De<&LineaCita::DESGLOSE_>("DESGLOSE_", Regla::NuloSiCero),
  };

  static constexpr const char* kSelectLineas =
      "SELECT * FROM ARTCITA WHERE CITA_ = :cita_ ORDER BY ORDEN ASC, ARTICULO_ ASC;";
  static constexpr const char* kInsertLinea =
      "INSERT INTO ARTCITA (cita_, articulo_, concepto, orden, tiempo_mm, desglose_) VALUES "
      "(:cita_, :articulo_, :concepto, :orden, :tiempo_mm, :desglose_)";
  static constexpr const char* kDeleteLineas = "DELETE FROM ARTCITA WHERE cita_ = :cita_";
  static inline const columnas::Registro kRegistroLinea{"ARTCITA", "insert", kInsertLinea, kLinea};
};

TCita::TCita()
    : cliente_(std::make_unique<TCliente>()),
      vendedor_(std::make_unique<TVendedor>()),
      estado_(std::make_unique<TEstadoCita>()) {
  tabla_ = "CITA";
  campoClave_ = "CITA_";
  claveNumerica_ = true;
  titulo_ = "Cita";
  codigoObjeto_ = "CITA";
}

TCita::~TCita() { ClearArticulos(); }

void TCita::Clear() {
  columnas::Limpiar<TCita>(Columnas::kTabla, *this);
  cliente_->Clear();
  vendedor_->Clear();
  estado_->Clear();
  ClearArticulos();
  SetFlags(true, false, false);
}

// ---------------------------------------------------------------------------
// Browse operations on the integer key

bool TCita::Locate() {
  if (!browse_) return false;
  return browse_->Locate("cita_", Variant(d_.CITA_));
}

// Only the number moves; Select reads the rest.
void TCita::TomarCodigoDelBrowse() { d_.CITA_ = browse_->FieldByName("cita_").AsInteger(); }

bool TCita::Next() {
  if (!MoveBrowse(BrowseStep::Next)) return false;
  TomarCodigoDelBrowse();
  return true;
}

bool TCita::Prior() {
  if (!MoveBrowse(BrowseStep::Prior)) return false;
  TomarCodigoDelBrowse();
  return true;
}

bool TCita::First() {
  if (!MoveBrowse(BrowseStep::First)) return false;
  TomarCodigoDelBrowse();
  return true;
}

bool TCita::Last() {
  if (!MoveBrowse(BrowseStep::Last)) return false;
  TomarCodigoDelBrowse();
  return true;
}

// ---------------------------------------------------------------------------
// The row

Variant TCita::GetSiguienteCodigo(db::Query& query) {
  // The ERP stopped looking at 99999999; a taken code is never proposed.
  const TNumerosUsados usados{Columnas::kUsados, "", {}};
  const TTramoLibre tramo{1, 99999999, "No quedan códigos de cita libres."};
  return Variant(static_cast<int32_t>(TNumeracion::PrimerNumeroLibre(query, usados, tramo)));
}

void TCita::SetDatos(db::Command& row) {
  // Rows of other queries carry only some of the columns: the fill reads up
  // to the first one missing and keeps the rest of the object as it was.
  try {
    columnas::CargarColumnas<TCita>(Columnas::kTabla, *this, row, Columnas::kCargaHastaEstado);
    if (estado_->GetEstado() != 0)
      if (db::Field* color = rowfields::Find(row, "COLORESTADO"))
        estado_->SetColor(color->AsInteger());
    columnas::CargarColumnas<TCita>(Columnas::kTabla, *this, row, Columnas::kCargaTrasEstado);
  } catch (const Exception&) {
    return;
  }
  SetFlags(false, false, true);
}

int TCita::Select(db::Query& query) {
  query.SetSQL(Columnas::kSelect);
  query.ParamByName("cita_").SetInteger(d_.CITA_);
  const int count = OpenAndLoad(query);
  // Also without a row: the lines of an earlier appointment must not stay.
  LoadArticulos(query);
  return count;
}

int TCita::Guardar(db::Statement& sql, const char* texto, bool estadoComoTexto) {
  // Every value is checked before the first statement, so that a save
  // refused for a long text leaves neither the row nor the lines behind.
  CheckArticulos();
  sql.SetSQL(texto);
  columnas::AsignarParametros<TCita>(Columnas::kTabla, *this, sql);
  // The state goes by its own rule: an integer on insert, its text on update.
  db::Param& estado = sql.ParamByName("estado_");
  const int32_t codigo = estado_->GetEstado();
  if (codigo == 0)
    estado.SetNull();
  else if (estadoComoTexto)
    estado.SetString(std::to_string(codigo));
  else
    estado.SetInteger(codigo);
  return ExecuteAndClose(sql);
}

int TCita::Insert(db::Statement& sql) {
  const int rows = Guardar(sql, Columnas::kInsert, false);
  InsertArticulos(sql);
  SetFlags(false, false, false);
  return rows;
}

int TCita::Update(db::Statement& sql) {
  const int rows = Guardar(sql, Columnas::kUpdate, true);
  satelite::Sincronizar(
      articulos_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteArticulos(s); },
                                .insertar = [this](db::Statement& s) { InsertArticulos(s); }});
  SetFlags(false, false, true);
  return rows;
}

int TCita::Delete(db::Statement& sql) {
  DeleteArticulos(sql);
  sql.SetSQL(Columnas::kDelete);
  sql.ParamByName("cita_").SetString(std::to_string(d_.CITA_));
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, false);
  return rows;
}

int TCita::UpdateEnviada(db::Statement& sql, bool enviada) {
  sql.SetSQL(Columnas::kUpdateEnviada);
  sql.ParamByName("CITA_").SetInteger(d_.CITA_);
  sql.ParamByName("ENVIADA").SetString(enviada ? "S" : "N");
  try {
    return ExecuteAndClose(sql);
  } catch (...) {
    sql.Close();
    throw;
  }
}

// ---------------------------------------------------------------------------
// The lines

TArticulo* TCita::AddArticulo() {
  return articulos_.Add(
      TArticuloConCompanias::Crear(TArticuloConCompanias::FamiliaDeSubFamilia::LaDelArticulo));
}

void TCita::ClearArticulos() { articulos_.Clear(); }

int TCita::LoadArticulos(db::Query& query) {
  ClearArticulos();
  // Each article loads on a query of its own, in the caller's transaction,
  // while the lines' query stays on its row.
  db::Query articulos(*query.GetDatabase(), *query.GetTransaction());
  query.SetSQL(Columnas::kSelectLineas);
  query.ParamByName("cita_").SetInteger(d_.CITA_);
  query.Open();
  for (bool fila = !query.IsEmpty(); fila; fila = query.Next()) {
    LineaCita linea;
    columnas::Cargar<LineaCita>(Columnas::kLinea, linea, query);
    TArticulo* articulo = AddArticulo();
    articulo->SetArticulo(linea.ARTICULO_);
    articulo->Select(articulos);
    articulo->SetNombre(linea.CONCEPTO);
    articulo->SetFactor(linea.TIEMPO_MM);
    // By number, not by position: with variants 1 and 3, a line of
    // variant 3 is the second one, and a number the article no longer has
    // selects none.
    if (linea.DESGLOSE_ != 0) articulo->GetDesgloses().SetDesgloseSeleccionado(linea.DESGLOSE_);
  }
  const int count = query.RecordCount();
  query.Close();
  return count;
}

void TCita::CheckArticulos() const {
  int32_t orden = 0;
  for (const TArticulo& articulo : articulos_) {
    const LineaCita linea = LineaDe(articulo, d_.CITA_, orden++);
    columnas::CheckAnchos<LineaCita>(Columnas::kLinea, linea, Columnas::kInsertLinea);
  }
}

int TCita::InsertArticulos(db::Statement& sql) {
  if (articulos_.Empty()) return 0;
  CheckArticulos();
  int total = 0;
  int32_t orden = 0;
  for (const TArticulo& articulo : articulos_) {
    const LineaCita linea = LineaDe(articulo, d_.CITA_, orden++);
    sql.SetSQL(Columnas::kInsertLinea);
    columnas::AsignarParametros<LineaCita>(Columnas::kLinea, linea, sql);
    total += ExecuteAndClose(sql);
  }
  return total;
}

int TCita::DeleteArticulos(db::Statement& sql) {
  sql.SetSQL(Columnas::kDeleteLineas);
  sql.ParamByName("cita_").SetInteger(d_.CITA_);
  return ExecuteAndClose(sql);
}
