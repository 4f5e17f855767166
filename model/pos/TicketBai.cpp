#include "model/pos/TicketBai.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {
constexpr size_t kAnchoTipoDoc = 10;
}  // namespace

struct TTicketBai::Columnas {
  using T = columnas::Tabla<TTicketBai, &TTicketBai::d_>;
  // In the order the record reads its row; QR is read by hand between
  // IDTBAI and FECHA_ENVIO.
  static constexpr columnas::Columna<TTicketBai> kTabla[] = {
      T::De<&Datos::id>("TICKETBAI_ID"),
      T::Fecha<&Datos::fechaTicketBai>("FECHA_TICKETBAI"),
      T::De<&Datos::tipoDoc>("TIPO_DOC", kAnchoTipoDoc),
      T::De<&Datos::serie>("SERIE_"),
      T::De<&Datos::numero>("NUMERO_"),
      T::Fecha<&Datos::fechaDoc>("FECHA_DOC"),
      T::De<&Datos::signatureValue>("SIGNATURE_VALUE", kLongitudTexto),
      T::De<&Datos::qrData>("QR_DATA", kLongitudTexto),
      T::De<&Datos::idTbai>("IDTBAI", kLongitudTexto),
      T::Fecha<&Datos::fechaEnvio>("FECHA_ENVIO"),
      T::De<&Datos::estadoEnvio>("ESTADO_ENVIO", 20),
      T::De<&Datos::resultadoEnvio>("RESULTADO_ENVIO", 1000),
  };
  static constexpr const char* kAntesQr[] = {"TICKETBAI_ID",    "FECHA_TICKETBAI", "TIPO_DOC",
                                             "SERIE_",          "NUMERO_",         "FECHA_DOC",
                                             "SIGNATURE_VALUE", "QR_DATA",         "IDTBAI"};
  static constexpr const char* kTrasQr[] = {"FECHA_ENVIO", "ESTADO_ENVIO", "RESULTADO_ENVIO"};
  static constexpr const char* kInsert[] = {"FECHA_TICKETBAI", "TIPO_DOC",  "SERIE_",
                                            "NUMERO_",         "FECHA_DOC", "SIGNATURE_VALUE",
                                            "QR_DATA",         "IDTBAI",    "QR"};
  static inline const columnas::Registro kRegistroInsert{"TICKETBAI", "insert", kInsert};
};

TTicketBai::TTicketBai() {
  tabla_ = "TICKETBAI";
  campoClave_ = "TICKETBAI_ID";
  claveNumerica_ = true;
  titulo_ = "TicketBai";
  codigoObjeto_ = "TICKETBAI";
  Clear();
}

void TTicketBai::Clear() {
  // The submission's outcome belongs to the record as the tax office answered
  // it: a Clear that prepares the record for another document keeps it.
  Datos limpio;
  limpio.resultadoEnvio = std::move(d_.resultadoEnvio);
  limpio.estadoEnvio = std::move(d_.estadoEnvio);
  limpio.fechaEnvio = d_.fechaEnvio;
  d_ = std::move(limpio);
  qr_.clear();
}

bool TTicketBai::EsPng(std::string_view bytes) {
  static constexpr std::string_view kFirma("\x89PNG\r\n\x1a\n", 8);
  return bytes.substr(0, kFirma.size()) == kFirma;
}

void TTicketBai::SetDatos(db::Command& row) {
  columnas::CargarColumnas<TTicketBai>(Columnas::kTabla, *this, row, Columnas::kAntesQr);
  const db::Field& qr = row.FieldByName("QR");
  qr_ = qr.IsNull() ? std::string() : qr.AsBytes();
  columnas::CargarColumnas<TTicketBai>(Columnas::kTabla, *this, row, Columnas::kTrasQr);
}

int TTicketBai::Cargar(db::Query& query) {
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
  }
  query.Close();
  return count;
}

int TTicketBai::Select(db::Query& query) {
  query.SetSQL("SELECT * FROM TICKETBAI WHERE TICKETBAI_ID =:TICKETBAI_ID");
  query.ParamByName("TICKETBAI_ID").SetInteger(d_.id);
  return Cargar(query);
}

int TTicketBai::SelectDocumento(db::Query& query) {
  // A kind longer than the column names no stored record.
  if (!columnwidth::Fits(d_.tipoDoc, kAnchoTipoDoc)) return 0;
  query.SetSQL(
      "SELECT * FROM TICKETBAI WHERE TIPO_DOC = :TIPODOC AND SERIE_ = :SERIE_ AND NUMERO_ = "
      ":NUMERO_");
  query.ParamByName("TIPODOC").SetString(d_.tipoDoc);
  query.ParamByName("SERIE_").SetInteger(d_.serie);
  query.ParamByName("NUMERO_").SetInteger(d_.numero);
  return Cargar(query);
}

int TTicketBai::Insert(db::Statement& sql) {
  // The id comes back from the row itself: the generator's current value
  // would be another terminal's id when it inserted meanwhile.
  static const std::string texto =
      columnas::TextoInsert("TICKETBAI", Columnas::kInsert) + "\nRETURNING TICKETBAI_ID";
  sql.SetSQL(texto);
  // Stamped now, and the texts cut to their columns; QR is read and written
  // by hand.
  columnas::AsignarParametros<TTicketBai>(
      Columnas::kTabla, *this, sql,
      {{"FECHA_TICKETBAI", Variant(Now())},
       {"SIGNATURE_VALUE", Variant(Utf8Copy(d_.signatureValue, 0, kLongitudTexto))},
       {"QR_DATA", Variant(Utf8Copy(d_.qrData, 0, kLongitudTexto))},
       {"IDTBAI", Variant(Utf8Copy(d_.idTbai, 0, kLongitudTexto))}});
  if (qr_.empty())
    sql.ParamByName("QR").SetNull();
  else
    sql.ParamByName("QR").SetBytes(qr_);
  sql.ExecQuery();
  const int rows = sql.RowsAffected();
  d_.id = sql.FieldByName("TICKETBAI_ID").AsInteger();
  sql.Close();
  SetFlags(false, false, false);
  return rows;
}

int TTicketBai::Update(db::Statement&) { return 0; }
int TTicketBai::Delete(db::Statement&) { return 0; }

Variant TTicketBai::GetCodigo() const { return Variant(d_.id); }
void TTicketBai::SetCodigo(const Variant& codigo) { d_.id = codigo.AsInteger(); }

std::unique_ptr<TTicketBai> TTicketBai::CargarDeDocumento(db::Command& cabecera, db::Query& query,
                                                          int32_t& ticketBaiId) {
  if (db::Field* id = rowfields::Find(cabecera, "TICKETBAI_ID"))
    ticketBaiId = id->IsNull() ? 0 : id->AsInteger();
  if (ticketBaiId < 1) return nullptr;
  auto registro = std::make_unique<TTicketBai>();
  registro->SetId(ticketBaiId);
  try {
    registro->Select(query);
  } catch (const std::exception&) {
    // The document is loaded without a usable record; the query is left
    // closed for the document's next step.
    query.Close();
  }
  return registro;
}
