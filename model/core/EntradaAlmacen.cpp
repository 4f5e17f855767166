#include "model/core/EntradaAlmacen.h"

#include "model/articles/Almacen.h"
#include "model/articles/Iva.h"
#include "model/core/LineasDocumento.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "model/treasury/VtoAnticipoPago.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

TEntradaAlmacen::TEntradaAlmacen() {
  SetMueveStock(true);
  SetEsAlbaran(true);
  SetCobrado(false);
  proveedor_ = std::make_unique<TProveedor>();
  almacen_ = std::make_unique<TAlmacen>();
  vendedor_ = std::make_unique<TVendedor>();
  FECHA = Now();
  ivaPortes_ = std::make_unique<TIva>();
  formaPago_ = std::make_unique<TFormaPago>();
  ivaImpEspecial_ = std::make_unique<TIva>();
  SetNombreClase("TEntradaAlmacen");
}

TEntradaAlmacen::~TEntradaAlmacen() {
  ClearAnticipos();
  ClearReferenciasVto();
  proveedor_.reset();
  almacen_.reset();
  vendedor_.reset();
  ivaPortes_.reset();
  ivaImpEspecial_.reset();
  formaPago_.reset();
  // Not the virtual one: a subclass's part is already gone.
  TEntradaAlmacen::ClearLineas();
}

int TEntradaAlmacen::Delete(db::Statement&) { return 0; }
int TEntradaAlmacen::Update(db::Statement&) { return 0; }
int TEntradaAlmacen::Insert(db::Statement&) { return 0; }
int TEntradaAlmacen::Select(db::Query&) { return 0; }
void TEntradaAlmacen::CalculateTotales(db::Query&) {}
int TEntradaAlmacen::ApplyStock(db::Statement&) { return 0; }
int TEntradaAlmacen::RevertStock(db::Statement&) { return 0; }
void TEntradaAlmacen::EmptyHook13() {}
void TEntradaAlmacen::SetDatos(db::Command&) {}
int TEntradaAlmacen::ReloadCabecera(db::Query&) { return 0; }
int TEntradaAlmacen::UpdateServido(db::Statement&, TListaDocumentos&) { return 0; }
int TEntradaAlmacen::GetReferencias(db::Statement&, TListaDocumentos&) { return 0; }

int TEntradaAlmacen::GetTipo() const { return TIPO_; }
void TEntradaAlmacen::SetTipo(int32_t value) { TIPO_ = value; }

void TEntradaAlmacen::ClearLineas() { lineas_.clear(); }

std::string TEntradaAlmacen::GetDescripcion() const {
  return FormatDescripcion("Albarán de Compra : ");
}

TLineaAlmacen& TEntradaAlmacen::AddLinea(std::unique_ptr<TLineaAlmacen> linea) {
  linea->Entrada = this;
  linea->Salida = nullptr;
  lineas_.push_back(std::move(linea));
  return *lineas_.back();
}

TLineaAlmacen& TEntradaAlmacen::AddLinea() { return AddLinea(std::make_unique<TLineaAlmacen>()); }

// ---------------------------------------------------------------------------
// Numbering and lines

Variant TEntradaAlmacen::GetSiguienteNumero(db::Query& query) {
  TSerie& serie = GetSerie();
  const int tipo = GetTipo();
  const int32_t numero = TNumeracion().Proponer(
      serie, TNumeracion::ContadorDocumento(TClaseDocumento::EntradaAlmacen, tipo), query,
      TNumeracion::UsadosEntrada(tipo, serie.GetSerie()));
  SetNumero(numero);
  return Variant(numero);
}

namespace {

lineasdocumento::TDocumentoLineas Lineas(const TEntradaAlmacen& documento) {
  return {"LINEAENTRADA", "E", documento.GetTipo(), documento.GetSerieCodigo(),
          documento.GetNumero()};
}

}  // namespace

int TEntradaAlmacen::InsertLineas(db::Statement& sql) {
  return lineasdocumento::InsertLineas(lineas_, *almacen_, sql);
}

int TEntradaAlmacen::SaveLineas(db::Statement& sql) {
  return lineasdocumento::SaveLineas(lineas_, *almacen_, sql, Lineas(*this));
}

int TEntradaAlmacen::DeleteAllLineas(db::Statement& sql) {
  return lineasdocumento::DeleteAllLineas(sql, Lineas(*this));
}

int TEntradaAlmacen::ComputeServido() const {
  return lineasdocumento::ComputeEstado(lineas_, &TLineaAlmacen::GetServido);
}

int TEntradaAlmacen::ComputePedido() const {
  return lineasdocumento::ComputeEstado(lineas_, &TLineaAlmacen::GetPedido);
}

// ---------------------------------------------------------------------------
// Copy and lists

void TEntradaAlmacen::Assign(const TEntradaAlmacen& other) {
  if (&other == this) return;
  almacen_->Assign(*other.almacen_);
  proveedor_->Assign(*other.proveedor_);
  GetSerie().Assign(other.GetSerie());
  ivaPortes_->Assign(*other.ivaPortes_);
  vendedor_->Assign(*other.vendedor_);
  AssignCabecera(other);
  SetImporteRecFinanciero(other.GetImporteRecFinanciero());
  SetTotal(other.GetTotal());
  NOMPROVEEDOR = other.NOMPROVEEDOR;
  SetTipo(other.GetTipo());
  SetNumero(other.GetNumero());
  SetPorRecFinanciero(other.GetPorRecFinanciero());
  SetFacturado(other.GetFacturado());
  SetStock(other.GetStock());
  SetCobrado(other.GetCobrado());

  ClearLineas();
  for (const auto& linea : other.lineas_) {
    auto copia = std::make_unique<TLineaAlmacen>();
    copia->Assign(*linea);
    AddLinea(std::move(copia));
  }

  formaPago_->Assign(*other.formaPago_);
  ivaImpEspecial_->Assign(*other.ivaImpEspecial_);
  TOTALIMPESPECIAL = other.TOTALIMPESPECIAL;
  IMPIVAIMPESPECIAL = other.IMPIVAIMPESPECIAL;
  RECIMPESPECIAL = other.RECIMPESPECIAL;
}

int TEntradaAlmacen::ClearAnticipos() {
  const int cuantos = static_cast<int>(anticipos_.size());
  anticipos_.clear();
  return cuantos;
}

int TEntradaAlmacen::ClearReferenciasVto() {
  const int cuantos = static_cast<int>(referenciasVto_.size());
  referenciasVto_.clear();
  return cuantos;
}
