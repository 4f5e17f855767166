#include "model/pos/Caja.h"

#include "model/articles/Almacen.h"
#include "model/core/RowFields.h"
#include "model/core/Serie.h"
#include "platform/db/Command.h"

TCaja::TCaja() : almacen_(std::make_unique<TAlmacen>()), serie_(std::make_unique<TSerie>()) {
  tabla_ = "CAJA";
  campoClave_ = "CAJA_";
  claveNumerica_ = true;
  titulo_ = "Caja";
  codigoObjeto_ = "CAJA";
}

TCaja::~TCaja() = default;

void TCaja::Clear() {
  caja_ = 0;
  almacen_->Clear();
  serie_->Clear();
  SetFlags(true, false, false);
}

void TCaja::SetDatos(db::Command& row) {
  caja_ = row.FieldByName("CAJA_").AsInteger();
  std::string almacen;
  if (rowfields::ReadText(row, "ALMACEN_", almacen)) almacen_->SetAlmacen(almacen);
  int serie = 0;
  if (rowfields::ReadInteger(row, "SERIE_", serie)) serie_->SetSerie(serie);
  SetFlags(false, false, true);
}

Variant TCaja::GetCodigo() const { return Variant(caja_); }
void TCaja::SetCodigo(const Variant& codigo) { caja_ = codigo.AsInteger(); }
std::string TCaja::GetNombre() const { return {}; }
