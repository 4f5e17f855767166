#include "model/pos/Caja.h"

#include "model/articles/Almacen.h"
#include "model/core/Columnas.h"
#include "model/core/Serie.h"
#include "platform/db/Command.h"

// What a till carries of its row so far: its code, and the codes of its
// warehouse and series, which go to those objects.
struct TCaja::Columnas {
  using T = columnas::Tabla<TCaja, &TCaja::d_>;
  static constexpr columnas::Columna<TCaja> kTabla[] = {
      T::De<&Datos::caja>("CAJA_"),
      T::Propia(
          "ALMACEN_", columnas::Tipo::Texto,
          [](const TCaja& o) { return Variant(o.almacen_->GetCodigoAlmacen()); },
          [](TCaja& o, const Variant& v) { o.almacen_->SetAlmacen(v.AsString()); },
          columnas::Regla::Normal, TAlmacen::kAnchoCodigo)
          .Opcional(),
      T::Propia(
          "SERIE_", columnas::Tipo::Entero,
          [](const TCaja& o) { return Variant(static_cast<int64_t>(o.serie_->GetSerie())); },
          [](TCaja& o, const Variant& v) { o.serie_->SetSerie(static_cast<int32_t>(v.AsInt64())); })
          .Opcional(),
  };
};

TCaja::TCaja() : almacen_(std::make_unique<TAlmacen>()), serie_(std::make_unique<TSerie>()) {
  tabla_ = "CAJA";
  campoClave_ = "CAJA_";
  claveNumerica_ = true;
  titulo_ = "Caja";
  codigoObjeto_ = "CAJA";
}

TCaja::~TCaja() = default;

void TCaja::Clear() {
  d_ = Datos{};
  almacen_->Clear();
  serie_->Clear();
  SetFlags(true, false, false);
}

void TCaja::SetDatos(db::Command& row) {
  columnas::Cargar<TCaja>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

Variant TCaja::GetCodigo() const { return Variant(d_.caja); }
void TCaja::SetCodigo(const Variant& codigo) { d_.caja = codigo.AsInteger(); }
std::string TCaja::GetNombre() const { return {}; }
