#include "model/pos/Impresora.h"

#include <iterator>

#include "platform/db/Command.h"

namespace {

constexpr const char* kColumnasFormato[] = {
    "FMTTICKET",          "FMTTICKETBORRADOR",     "FMTTICKETREGALO",      "FMTRESUMENTICKET",
    "FMTVALE",            "FMTFACTURA",            "FMTMVTOCAJA",          "FMTCOMANDA",
    "FMTCOMANDAENVIOORDEN", "FMTCOMANDACAMBIOLOC", "FMTBONOCLIENTE",       "FMTRESUMENCIERRETURNO",
    "FMTRESUMENCIERRECAJA", "FMTRESUMENIVA",       "FMTCITA"};
static_assert(std::size(kColumnasFormato) == TImpresora::kNumFormatos);

}  // namespace

const char* TImpresora::ColumnaFormato(Formato formato) { return kColumnasFormato[formato]; }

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
  impSistema_.clear();
  salon_ = 0;
}

void TImpresora::SetDatos(db::Command& row) {
  codigo_ = row.FieldByName("CODIMPRE_").AsString();
  descripcion_ = row.FieldByName("DESCICOM").AsString();
  impSistema_ = row.FieldByName("IMPSISTEMA").AsString();
  puertoCajon_ = row.FieldByName("PUERTOCAJON").AsString();
  for (int f = 0; f < kNumFormatos; ++f)
    formatos_[f] = row.FieldByName(kColumnasFormato[f]).AsString();
  copiasTicket_ = static_cast<int16_t>(row.FieldByName("COPIASTICKET").AsInteger());
  secuenciaCajon_ = row.FieldByName("SECUENCIACAJON").AsString();
  abrirCajonCierreTicket_ = row.FieldByName("ABRIRCAJONCIERRETICKET").AsInteger() != 0;
  secuenciaCortePapel_ = row.FieldByName("SECUENCIACORTEPAPEL").AsString();
  cortarPapelFinTicket_ = row.FieldByName("CORTARPAPELFINTICKET").AsInteger() != 0;
  salon_ = row.FieldByName("SALON_").AsInteger();
  fmtCecabank_ = row.FieldByName("FMTCECABANK").AsString();
  SetFlags(false, false, true);
}

void TImpresora::Assign(const TImpresora& other) {
  codigo_ = other.codigo_;
  descripcion_ = other.descripcion_;
  impSistema_ = other.impSistema_;
  puertoCajon_ = other.puertoCajon_;
  formatos_ = other.formatos_;
  copiasTicket_ = other.copiasTicket_;
  secuenciaCajon_ = other.secuenciaCajon_;
  abrirCajonCierreTicket_ = other.abrirCajonCierreTicket_;
  secuenciaCortePapel_ = other.secuenciaCortePapel_;
  cortarPapelFinTicket_ = other.cortarPapelFinTicket_;
  salon_ = other.salon_;
  fmtCecabank_ = other.fmtCecabank_;
}
