#include "model/invoices/LineaAlmacen.h"

#include "model/articles/Almacen.h"
#include "model/core/ColumnWidth.h"
#include "model/core/ConjuntoTextos.h"
#include "model/core/EntradaAlmacen.h"
#include "model/core/SalidaAlmacen.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr size_t kAnchoArticulo = 14;

constexpr const char* kColumnas =
    "(NUMERO_, SERIE_, TIPO_, NUM_LIN, ARTICULO_, ALMACEN_, IMPORTEIVA, IMPORTERECARGO, "
    "IMPORTETOTAL, IMPIVA_TASAS, IMPRECARGO_TASAS, SERVIDO, PEDIDO, COMPRADO)"
    " VALUES (:NUMERO_, :SERIE_, :TIPO_, :NUM_LIN, :ARTICULO_, :ALMACEN_, :IMPORTEIVA, "
    ":IMPORTERECARGO, :IMPORTETOTAL, :IMPIVA_TASAS, :IMPRECARGO_TASAS, :SERVIDO, :PEDIDO, "
    ":COMPRADO)";
constexpr const char* kAsignaciones =
    "SET ARTICULO_=:ARTICULO_, ALMACEN_=:ALMACEN_, IMPORTEIVA=:IMPORTEIVA, "
    "IMPORTERECARGO=:IMPORTERECARGO, IMPORTETOTAL=:IMPORTETOTAL, IMPIVA_TASAS=:IMPIVA_TASAS, "
    "IMPRECARGO_TASAS=:IMPRECARGO_TASAS, SERVIDO=:SERVIDO, PEDIDO=:PEDIDO, COMPRADO=:COMPRADO ";
constexpr const char* kDondeLinea =
    "WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND NUM_LIN=:NUM_LIN";

const char* Tabla(const TClaveLinea& clave) {
  return clave.salida ? "LINEASALIDA" : "LINEAENTRADA";
}

void BindClave(db::Command& command, const TClaveLinea& clave) {
  command.ParamByName("TIPO_").SetInteger(clave.tipo);
  command.ParamByName("SERIE_").SetInteger(clave.serie);
  command.ParamByName("NUMERO_").SetInteger(clave.numero);
  command.ParamByName("NUM_LIN").SetInteger(clave.numLin);
}

}  // namespace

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
  articulo_ = other.articulo_;
  subFamilia_ = other.subFamilia_;
  marca_ = other.marca_;
  numLin_ = other.numLin_;
  importeTotal_ = other.importeTotal_;
  importeIva_ = other.importeIva_;
  importeRecargo_ = other.importeRecargo_;
  impIvaTasas_ = other.impIvaTasas_;
  impRecargoTasas_ = other.impRecargoTasas_;
  almacen_->Assign(*other.almacen_);
  Salida = other.Salida;
  Entrada = other.Entrada;
  textos_->Assign(*other.textos_);
  textos_->SetOwner(this);
  servido_ = other.servido_;
  pedido_ = other.pedido_;
  comprado_ = other.comprado_;
}

std::optional<TClaveLinea> TLineaAlmacen::GetClave() const {
  // A line has one owner; should both be set, the goods-out one counts.
  if (Salida != nullptr)
    return TClaveLinea{true, Salida->TIPO_, Salida->GetSerieCodigo(), Salida->GetNumero(), numLin_};
  if (Entrada != nullptr)
    return TClaveLinea{false, Entrada->GetTipo(), Entrada->GetSerieCodigo(), Entrada->GetNumero(),
                       numLin_};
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
  query.Close();
  query.SetSQL(std::string("SELECT * FROM ") + Tabla(clave) + " " + kDondeLinea);
  BindClave(query, clave);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const bool existe = query.RecordCount() > 0;
  query.Close();
  return existe;
}

void TLineaAlmacen::BindFila(db::Statement& sql, const TClaveLinea& clave) const {
  columnwidth::Check(articulo_, kAnchoArticulo, "ARTICULO_");
  columnwidth::Check(almacen_->GetCodigoAlmacen(), TAlmacen::kAnchoCodigo, "ALMACEN_");
  BindClave(sql, clave);
  sql.ParamByName("ARTICULO_").SetString(articulo_);
  sql.ParamByName("ALMACEN_").SetString(almacen_->GetCodigoAlmacen());
  sql.ParamByName("IMPORTEIVA").SetDouble(importeIva_);
  sql.ParamByName("IMPORTERECARGO").SetDouble(importeRecargo_);
  sql.ParamByName("IMPORTETOTAL").SetDouble(importeTotal_);
  sql.ParamByName("IMPIVA_TASAS").SetDouble(impIvaTasas_);
  sql.ParamByName("IMPRECARGO_TASAS").SetDouble(impRecargoTasas_);
  sql.ParamByName("SERVIDO").SetInteger(servido_);
  sql.ParamByName("PEDIDO").SetInteger(pedido_);
  sql.ParamByName("COMPRADO").SetInteger(comprado_);
}

int TLineaAlmacen::Insert(db::Statement& sql) {
  const TClaveLinea clave = Clave("Insert");
  sql.Close();
  sql.SetSQL(std::string("INSERT INTO ") + Tabla(clave) + " " + kColumnas);
  BindFila(sql, clave);
  sql.ExecQuery();
  const int filas = sql.RowsAffected();
  sql.Close();
  textos_->Insert(sql);
  return filas;
}

int TLineaAlmacen::Update(db::Statement& sql) {
  const TClaveLinea clave = Clave("Update");
  sql.Close();
  sql.SetSQL(std::string("UPDATE ") + Tabla(clave) + " " + kAsignaciones + kDondeLinea);
  BindFila(sql, clave);
  sql.ExecQuery();
  const int filas = sql.RowsAffected();
  sql.Close();
  textos_->Delete(sql);
  textos_->Insert(sql);
  return filas;
}
