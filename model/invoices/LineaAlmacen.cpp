#include "model/invoices/LineaAlmacen.h"

#include "model/articles/Almacen.h"
#include "model/core/Columnas.h"
#include "model/core/ConjuntoTextos.h"
#include "model/core/EntradaAlmacen.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/SalidaAlmacen.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

using columnas::Tipo;

// The key's columns that are the document's, bound from it; a line never
// loads them.
template <int32_t TClaveLinea::*kCampo>
constexpr columnas::Columna<TLineaAlmacen> DelDocumento(const char* nombre) {
  return columnas::Campos<TLineaAlmacen>::Propia(
             nombre, Tipo::Entero,
             [](const TLineaAlmacen& o) {
               return Variant(static_cast<int64_t>(o.GetClave().value_or(TClaveLinea{}).*kCampo));
             },
             nullptr)
      .SinCarga();
}

// The statements name their columns in these orders; the update's key is
// the document's and the line's number.
constexpr const char* kInsert[] = {
    "NUMERO_",          "SERIE_",     "TIPO_",          "NUM_LIN",      "ARTICULO_",
    "ALMACEN_",         "IMPORTEIVA", "IMPORTERECARGO", "IMPORTETOTAL", "IMPIVA_TASAS",
    "IMPRECARGO_TASAS", "SERVIDO",    "PEDIDO",         "COMPRADO",
};
constexpr const char* kUpdate[] = {
    "ARTICULO_",    "ALMACEN_",         "IMPORTEIVA", "IMPORTERECARGO", "IMPORTETOTAL",
    "IMPIVA_TASAS", "IMPRECARGO_TASAS", "SERVIDO",    "PEDIDO",         "COMPRADO",
    "TIPO_",        "SERIE_",           "NUMERO_",    "NUM_LIN",
};
const columnas::Registro kRegistros[] = {
    {"LINEASALIDA", "insert", kInsert},
    {"LINEASALIDA", "update", kUpdate},
    {"LINEAENTRADA", "insert", kInsert},
    {"LINEAENTRADA", "update", kUpdate},
};

const char* Tabla(const TClaveLinea& clave) {
  return clave.salida ? "LINEASALIDA" : "LINEAENTRADA";
}

}  // namespace

// LINEASALIDA and LINEAENTRADA have the same columns.
struct TLineaAlmacen::Columnas {
  using T = columnas::Tabla<TLineaAlmacen, &TLineaAlmacen::d_>;
  static constexpr columnas::Columna<TLineaAlmacen> kTabla[] = {
      DelDocumento<&TClaveLinea::numero>("NUMERO_"),
      DelDocumento<&TClaveLinea::serie>("SERIE_"),
      DelDocumento<&TClaveLinea::tipo>("TIPO_"),
      T::De<&Datos::numLin>("NUM_LIN"),
      T::De<&Datos::articulo>("ARTICULO_", 14),
      T::Propia(
          "ALMACEN_", Tipo::Texto,
          [](const TLineaAlmacen& o) { return Variant(o.almacen_->GetCodigoAlmacen()); },
          [](TLineaAlmacen& o, const Variant& v) { o.almacen_->SetCodigoAlmacen(v.AsString()); },
          columnas::Regla::Normal, TAlmacen::kAnchoCodigo),
      T::De<&Datos::importeIva>("IMPORTEIVA"),
      T::De<&Datos::importeRecargo>("IMPORTERECARGO"),
      T::De<&Datos::importeTotal>("IMPORTETOTAL"),
      T::De<&Datos::impIvaTasas>("IMPIVA_TASAS"),
      T::De<&Datos::impRecargoTasas>("IMPRECARGO_TASAS"),
      T::De<&Datos::servido>("SERVIDO"),
      T::De<&Datos::pedido>("PEDIDO"),
      T::De<&Datos::comprado>("COMPRADO"),
  };
};

TLineaAlmacen::TLineaAlmacen()
    : almacen_(std::make_unique<TAlmacen>()), textos_(std::make_unique<TConjuntoTextos>()) {
  textos_->SetOwner(this);
}

TLineaAlmacen::~TLineaAlmacen() {
  almacen_.reset();
  Salida = nullptr;
  Entrada = nullptr;
  textos_.reset();
}

void TLineaAlmacen::Assign(const TLineaAlmacen& other) {
  if (&other == this) return;
  d_ = other.d_;
  almacen_->Assign(*other.almacen_);
  Salida = other.Salida;
  Entrada = other.Entrada;
  textos_->Assign(*other.textos_);
  textos_->SetOwner(this);
}

std::optional<TClaveLinea> TLineaAlmacen::GetClave() const {
  // A line has one owner; should both be set, the goods-out one counts.
  if (Salida != nullptr)
    return TClaveLinea{true, Salida->TIPO_, Salida->GetSerieCodigo(), Salida->GetNumero(),
                       d_.numLin};
  if (Entrada != nullptr)
    return TClaveLinea{false, Entrada->GetTipo(), Entrada->GetSerieCodigo(), Entrada->GetNumero(),
                       d_.numLin};
  return std::nullopt;
}

TClaveLinea TLineaAlmacen::Clave(const char* operacion) const {
  const auto clave = GetClave();
  if (!clave)
    throw Exception(std::string("TLineaAlmacen::") + operacion + ": la línea no tiene documento.");
  return *clave;
}

bool TLineaAlmacen::Exists(db::Query& query) {
  const TClaveLinea clave = Clave("Exists");
  query.SetSQL(std::string("SELECT * FROM ") + Tabla(clave) +
               " WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND NUM_LIN=:NUM_LIN");
  static constexpr const char* kClave[] = {"TIPO_", "SERIE_", "NUMERO_", "NUM_LIN"};
  columnas::Asignar<TLineaAlmacen>(Columnas::kTabla, *this, query, kClave);
  query.Open();
  const bool existe = query.RecordCount() > 0;
  query.Close();
  return existe;
}

int TLineaAlmacen::Escribir(db::Statement& sql, const TClaveLinea& clave, bool insertar) {
  static const std::string kTextos[2][2] = {
      {columnas::TextoUpdate("LINEAENTRADA", kUpdate, {"TIPO_", "SERIE_", "NUMERO_", "NUM_LIN"}),
       columnas::TextoInsert("LINEAENTRADA", kInsert)},
      {columnas::TextoUpdate("LINEASALIDA", kUpdate, {"TIPO_", "SERIE_", "NUMERO_", "NUM_LIN"}),
       columnas::TextoInsert("LINEASALIDA", kInsert)},
  };
  sql.SetSQL(kTextos[clave.salida ? 1 : 0][insertar ? 1 : 0]);
  if (insertar)
    columnas::Asignar<TLineaAlmacen>(Columnas::kTabla, *this, sql, kInsert);
  else
    columnas::Asignar<TLineaAlmacen>(Columnas::kTabla, *this, sql, kUpdate);
  return TObjetoGestion::ExecuteAndClose(sql);
}

int TLineaAlmacen::Insert(db::Statement& sql) {
  const int filas = Escribir(sql, Clave("Insert"), true);
  textos_->Insert(sql);
  return filas;
}

int TLineaAlmacen::Update(db::Statement& sql) {
  const int filas = Escribir(sql, Clave("Update"), false);
  textos_->Delete(sql);
  textos_->Insert(sql);
  return filas;
}
