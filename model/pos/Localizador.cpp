#include "model/pos/Localizador.h"

#include "model/core/ConjuntoDocsVenta.h"
#include "model/core/RowFields.h"
#include "platform/db/Command.h"

TLocalizador::TLocalizador() : documentos_(std::make_unique<TConjuntoDocsVenta>()) {
  tabla_ = "LOCALIZADOR";
  campoClave_ = "LOCALIZADOR_";
  longitudCodigo_ = 3;
  titulo_ = "Localizador";
  codigoObjeto_ = "LOCAL";
}

TLocalizador::~TLocalizador() = default;

void TLocalizador::Clear() {
  tarifa_ = "1";
  nComensales_ = 0;
  descLoc_.clear();
  documentos_->Clear();
  SetFlags(true, false, false);
}

void TLocalizador::SetDatos(db::Command& row) {
  localizador_ = row.FieldByName("LOCALIZADOR_").AsString();
  rowfields::ReadText(row, "TIPO", tipo_);
  rowfields::ReadText(row, "DESCLOC", descLoc_);
  rowfields::ReadText(row, "TARIFA", tarifa_);
  rowfields::ReadInteger(row, "NCOMENSALES", nComensales_);
  SetFlags(false, false, true);
}

Variant TLocalizador::GetCodigo() const { return Variant(localizador_); }
void TLocalizador::SetCodigo(const Variant& codigo) { localizador_ = codigo.AsString(); }

std::string TLocalizador::GetNombre() const {
  return descLoc_.empty() ? localizador_ : descLoc_;
}
