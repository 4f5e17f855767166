/*
 * Maps a point-of-sale printer onto the IMPRESORA table through one column table: four head
 * columns, one text column per print format, then seven tail columns. SetDatos loads a row through
 * that table. Insert and Update both go through Escribir, which checks every text width, sets the
 * statement text and binds every parameter from the same table before executing. FindCodigo looks
 * a printer up by its code or by its system printer name. Loading, inserting and updating each end
 * by setting the inherited state flags.
 */
#include "model/pos/Impresora.h"

#include <iterator>
#include <utility>

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/db/Command.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr const char* kColumnasFormato[] = {"FMTTICKET",
                                            "FMTTICKETBORRADOR",
                                            "FMTTICKETREGALO",
                                            "FMTRESUMENTICKET",
                                            "FMTVALE",
                                            "FMTFACTURA",
                                            "FMTMVTOCAJA",
                                            "FMTCOMANDA",
                                            "FMTCOMANDAENVIOORDEN",
                                            "FMTCOMANDACAMBIOLOC",
                                            "FMTBONOCLIENTE",
                                            "FMTRESUMENCIERRETURNO",
                                            "FMTRESUMENCIERRECAJA",
                                            "FMTRESUMENIVA",
                                            "FMTCITA"};
static_assert(std::size(kColumnasFormato) == TImpresora::kNumFormatos);

// Shared by the IMPSISTEMA column and FindCodigo's width check, so both refuse the same lengths.
constexpr size_t kAnchoImpSistema = 255;  // IMPRESORA.IMPSISTEMA

using columnas::Regla;
using columnas::Tipo;

}  // namespace

// IMPRESORA's row, every column required, read in this order. The code and
// the description are the output device's; the formats are an array, one
// column each.
struct TImpresora::Columnas {
  using T = columnas::Tabla<TImpresora, &TImpresora::d_>;
  using C = columnas::Columna<TImpresora>;

  // Templated on the index so each lambda reads and writes its own fixed slot of formatos without
  // capturing anything; with I = 0 the column is FMTTICKET, bound to formatos[0], 255 characters
  // wide.
  template <size_t I>
  static constexpr C Formato() {
    return T::Propia(
        kColumnasFormato[I], Tipo::Texto,
        [](const TImpresora& o) { return Variant(o.d_.formatos[I]); },
        [](TImpresora& o, const Variant& v) { o.d_.formatos[I] = v.AsString(); }, Regla::Normal,
        255);
  }
  // Expands 0 to kNumFormatos - 1 into one column each, in enum order.
  template <size_t... I>
  static constexpr std::array<C, sizeof...(I)> Formatos(std::index_sequence<I...>) {
    return {{Formato<I>()...}};
  }
  // Code and description go through the base class accessors; the system printer and drawer port
  // map straight onto Datos fields.
  static constexpr std::array<C, 4> Cabeza() {
    return {{
        T::Propia(
            "CODIMPRE_", Tipo::Texto,
            [](const TImpresora& o) { return Variant(o.GetCodigoDispositivo()); },
            [](TImpresora& o, const Variant& v) { o.SetCodigoDispositivo(v.AsString()); },
            Regla::Normal, kLongitudCodigo),
        T::Propia(
            "DESCICOM", Tipo::Texto,
            [](const TImpresora& o) { return Variant(o.GetDescripcion()); },
            [](TImpresora& o, const Variant& v) { o.SetDescripcion(v.AsString()); }, Regla::Normal,
            60),
        T::De<&Datos::impSistema>("IMPSISTEMA", kAnchoImpSistema),
        T::De<&Datos::puertoCajon>("PUERTOCAJON", 60),
    }};
  }
  static constexpr std::array<C, 7> Cola() {
    return {{
        T::De<&Datos::copiasTicket>("COPIASTICKET"),
        T::De<&Datos::secuenciaCajon>("SECUENCIACAJON", 100),
        T::De<&Datos::abrirCajonCierreTicket>("ABRIRCAJONCIERRETICKET", Regla::UnoCero),
        T::De<&Datos::secuenciaCortePapel>("SECUENCIACORTEPAPEL", 100),
        T::De<&Datos::cortarPapelFinTicket>("CORTARPAPELFINTICKET", Regla::UnoCero),
        // A room below 1 is none, stored as NULL; NULL reads as 0.
        T::Propia(
            "SALON_", Tipo::Entero,
            [](const TImpresora& o) {
              return o.d_.salon < 1 ? Variant() : Variant(static_cast<int64_t>(o.d_.salon));
            },
            [](TImpresora& o, const Variant& v) {
              o.d_.salon = static_cast<int32_t>(v.AsInt64());
            }),
        T::De<&Datos::fmtCecabank>("FMTCECABANK", 255),
    }};
  }
  // 4 head + 15 formats + 7 tail = 26 columns, in the order Cabeza, Formatos, Cola.
  static const std::array<C, 4 + kNumFormatos + 7> kTabla;

  // The statements as the ERP's other programs have always written them,
  // one line of text each.
  static constexpr const char* kTextoInsert =
      "INSERT INTO IMPRESORA (CODIMPRE_, DESCICOM, IMPSISTEMA, PUERTOCAJON, FMTTICKET,\n"
      "FMTTICKETBORRADOR, FMTTICKETREGALO, FMTRESUMENTICKET, FMTVALE, FMTFACTURA,\n"
      "FMTMVTOCAJA, FMTCOMANDA, FMTCOMANDAENVIOORDEN, FMTCOMANDACAMBIOLOC, FMTBONOCLIENTE,\n"
      "FMTRESUMENCIERRETURNO, FMTRESUMENCIERRECAJA, FMTRESUMENIVA, FMTCECABANK, FMTCITA, "
      "COPIASTICKET,\n"
      "SECUENCIACAJON, ABRIRCAJONCIERRETICKET, SECUENCIACORTEPAPEL,\n"
      "CORTARPAPELFINTICKET,SALON_)\n"
      "VALUES (:CODIMPRE_, :DESCICOM, :IMPSISTEMA, :PUERTOCAJON, :FMTTICKET,\n"
      ":FMTTICKETBORRADOR, :FMTTICKETREGALO, :FMTRESUMENTICKET, :FMTVALE, :FMTFACTURA,\n"
      ":FMTMVTOCAJA, :FMTCOMANDA, :FMTCOMANDAENVIOORDEN, :FMTCOMANDACAMBIOLOC, :FMTBONOCLIENTE,\n"
      ":FMTRESUMENCIERRETURNO, :FMTRESUMENCIERRECAJA, :FMTRESUMENIVA, :FMTCECABANK, :FMTCITA, "
      ":COPIASTICKET,\n"
      ":SECUENCIACAJON, :ABRIRCAJONCIERRETICKET, :SECUENCIACORTEPAPEL,\n"
      ":CORTARPAPELFINTICKET,:SALON_)";
  // The code is bound only in the WHERE clause, so an update changes the row of that code and
  // never the code itself.
  static constexpr const char* kTextoUpdate =
      "UPDATE IMPRESORA SET\n"
      "DESCICOM = :DESCICOM, IMPSISTEMA = :IMPSISTEMA, PUERTOCAJON = :PUERTOCAJON, FMTTICKET = "
      ":FMTTICKET,\n"
      "FMTTICKETBORRADOR = :FMTTICKETBORRADOR, FMTTICKETREGALO = :FMTTICKETREGALO, "
      "FMTRESUMENTICKET = :FMTRESUMENTICKET,\n"
      "FMTVALE = :FMTVALE, FMTFACTURA = :FMTFACTURA, FMTMVTOCAJA = :FMTMVTOCAJA, FMTCOMANDA = "
      ":FMTCOMANDA, FMTCOMANDAENVIOORDEN = :FMTCOMANDAENVIOORDEN,\n"
      "FMTCOMANDACAMBIOLOC = :FMTCOMANDACAMBIOLOC, FMTBONOCLIENTE=:FMTBONOCLIENTE, "
      "FMTRESUMENCIERRETURNO = :FMTRESUMENCIERRETURNO, FMTRESUMENCIERRECAJA = "
      ":FMTRESUMENCIERRECAJA,\n"
      "FMTRESUMENIVA = :FMTRESUMENIVA, FMTCITA=:FMTCITA, COPIASTICKET = :COPIASTICKET, "
      "SECUENCIACAJON = :SECUENCIACAJON, ABRIRCAJONCIERRETICKET = :ABRIRCAJONCIERRETICKET,\n"
      "SECUENCIACORTEPAPEL = :SECUENCIACORTEPAPEL, CORTARPAPELFINTICKET = :CORTARPAPELFINTICKET, "
      "SALON_=:SALON_, FMTCECABANK=:FMTCECABANK\n"
      "WHERE CODIMPRE_ = :CODIMPRE_";
  static const columnas::Registro kRegistros[2];
};

const std::array<TImpresora::Columnas::C, 4 + TImpresora::kNumFormatos + 7>
    TImpresora::Columnas::kTabla = columnas::Juntar<TImpresora>(
        Cabeza(), Formatos(std::make_index_sequence<kNumFormatos>()), Cola());

// Both records share the one column table and differ only in their statement text.
const columnas::Registro TImpresora::Columnas::kRegistros[2] = {
    {"IMPRESORA", "insert", kTextoInsert, kTabla},
    {"IMPRESORA", "update", kTextoUpdate, kTabla},
};

// formato must be an enum value below kNumFormatos, because the array is indexed without a check.
const char* TImpresora::ColumnaFormato(Formato formato) { return kColumnasFormato[formato]; }

// Table, key field and link table are used by the base class; ARTIMPRE holds this printer's
// articles.
TImpresora::TImpresora() {
  titulo_ = "Impresora";
  codigoObjeto_ = "IMPRE";
  tabla_ = "IMPRESORA";
  campoClave_ = "CODIMPRE_";
  tablaEnlace_ = "ARTIMPRE";
}

TImpresora::~TImpresora() = default;

void TImpresora::Clear() {
  TDispositivoSalida::Clear();
  d_.impSistema.clear();
  // 0 is the no-room value, which a write stores as NULL.
  d_.salon = 0;
}

void TImpresora::SetDatos(db::Command& row) {
  columnas::Cargar<TImpresora>(Columnas::kTabla, *this, row);
  // Leaves the flags as Update does, with only the third one set.
  SetFlags(false, false, true);
}

int TImpresora::Escribir(db::Statement& sql, const char* texto) {
  // Closed before its text is replaced and its parameters are rebound.
  sql.Close();
  // Every width is checked before the statement is touched: a text longer
  // than its column names the field and nothing is written.
  columnas::CheckAnchos<TImpresora>(Columnas::kTabla, *this, Columnas::kTextoInsert);
  sql.SetSQL(texto);
  columnas::AsignarParametros<TImpresora>(Columnas::kTabla, *this, sql);
  // Returns Execute's result; the caller's flags are set only after this returns.
  return sql.Execute();
}

int TImpresora::Insert(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoInsert);
  // Unlike Update and SetDatos, all three flags end cleared.
  SetFlags(false, false, false);
  return rows;
}

int TImpresora::Update(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoUpdate);
  SetFlags(false, false, true);
  return rows;
}

int TImpresora::FindCodigo(db::Query& query, bool porNombre) {
  query.Close();
  // A value longer than its column names no stored device.
  const std::string& valor = porNombre ? d_.impSistema : codigo_;
  // The limit is 255 by name and kLongitudCodigo by code; for example, a 256-character system name
  // returns 0 without running any query, and the query stays closed.
  if (!columnwidth::Fits(valor, porNombre ? kAnchoImpSistema : kLongitudCodigo)) return 0;
  query.SetSQL("SELECT codimpre_ FROM IMPRESORA");
  const char* columna = porNombre ? "IMPSISTEMA" : "codimpre_";
  // The parameter is named after its column, so porNombre gives "WHERE IMPSISTEMA = :IMPSISTEMA"
  // and otherwise "WHERE codimpre_ = :codimpre_".
  query.AddSQL(std::string("WHERE ") + columna + " = :" + columna);
  query.ParamByName(columna).SetString(valor);
  return TomarPrimerCodigo(query, "codimpre_");
}

void TImpresora::Assign(const TImpresora& other) {
  codigo_ = other.codigo_;
  descripcion_ = other.descripcion_;
  // One assignment of Datos copies every printer setting, so a field added to Datos is copied here
  // with no further change.
  d_ = other.d_;
  ClearArticulos();
}
