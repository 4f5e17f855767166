#include "model/core/SalidaAlmacen.h"

#include "model/articles/Almacen.h"
#include "model/articles/Iva.h"
#include "model/core/LineasDocumento.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

TSalidaAlmacen::TSalidaAlmacen() {
  SetCobrado(false);
  cliente_ = std::make_unique<TCliente>();
  almacen_ = std::make_unique<TAlmacen>();
  vendedor_ = std::make_unique<TVendedor>();
  FECHA = Now();
  ivaPortes_ = std::make_unique<TIva>();
  formaPago_ = std::make_unique<TFormaPago>();
  SetMueveStock(true);
  SetEsAlbaran(true);
  SetNombreClase("TSalidaAlmacen");
}

TSalidaAlmacen::~TSalidaAlmacen() {
  ClearAnticipos();
  ClearReferenciasVto();
  cliente_.reset();
  almacen_.reset();
  vendedor_.reset();
  ivaPortes_.reset();
  // Not the virtual one: a subclass's part is already gone.
  TSalidaAlmacen::ClearLineas();
  formaPago_.reset();
}

int TSalidaAlmacen::Delete(db::Statement&) { return 0; }
int TSalidaAlmacen::Update(db::Statement&) { return 0; }
int TSalidaAlmacen::Insert(db::Statement&) { return 0; }
int TSalidaAlmacen::Select(db::Query&) { return 0; }
void TSalidaAlmacen::CalculateTotales(db::Query&) {}
int TSalidaAlmacen::ApplyStock(db::Statement&) { return 0; }
int TSalidaAlmacen::RevertStock(db::Statement&) { return 0; }
void TSalidaAlmacen::EmptyHook13() {}
void TSalidaAlmacen::SetDatos(db::Command&) {}
int TSalidaAlmacen::ReloadCabecera(db::Query&) { return 0; }
int TSalidaAlmacen::UpdateServido(db::Statement&, TListaDocumentos&) { return 0; }
int TSalidaAlmacen::GetReferencias(db::Statement&, TListaDocumentos&) { return 0; }
int TSalidaAlmacen::LoadLineas(db::Query&) { return 0; }

void TSalidaAlmacen::ClearLineas() { lineas_.clear(); }

std::string TSalidaAlmacen::GetDescripcion() const {
  return FormatDescripcion("Albarán de Venta : ");
}

TLineaAlmacen& TSalidaAlmacen::AddLinea(std::unique_ptr<TLineaAlmacen> linea) {
  linea->Salida = this;
  linea->Entrada = nullptr;
  lineas_.push_back(std::move(linea));
  return *lineas_.back();
}

TLineaAlmacen& TSalidaAlmacen::AddLinea() { return AddLinea(std::make_unique<TLineaAlmacen>()); }

// ---------------------------------------------------------------------------
// Numbering and lines

Variant TSalidaAlmacen::GetSiguienteNumero(db::Query& query) {
  TSerie& serie = GetSerie();
  const int32_t numero = TNumeracion().Proponer(
      serie, TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, TIPO_), query,
      TNumeracion::UsadosSalida(TIPO_, serie.GetSerie()));
  SetNumero(numero);
  return Variant(numero);
}

namespace {

lineasdocumento::TDocumentoLineas Lineas(const TSalidaAlmacen& documento) {
  return {"LINEASALIDA", "S", documento.TIPO_, documento.GetSerieCodigo(), documento.GetNumero()};
}

}  // namespace

int TSalidaAlmacen::InsertLineas(db::Statement& sql) {
  return lineasdocumento::InsertLineas(lineas_, *almacen_, sql);
}

int TSalidaAlmacen::SaveLineas(db::Statement& sql) {
  return lineasdocumento::SaveLineas(lineas_, *almacen_, sql, Lineas(*this));
}

int TSalidaAlmacen::DeleteAllLineas(db::Statement& sql) {
  return lineasdocumento::DeleteAllLineas(sql, Lineas(*this));
}

int TSalidaAlmacen::UpdateEnviadoEmail(db::Statement& sql) {
  sql.Close();
  sql.SetSQL(
      "UPDATE SALIDAALMACEN SET ENVIADO_EMAIL=:ENVIADO_EMAIL WHERE TIPO_=:TIPO_ AND "
      "SERIE_=:SERIE_ AND NUMEROSALIDA_=:NUMEROSALIDA_");
  sql.ParamByName("ENVIADO_EMAIL").SetString(GetEnviadoEmail() ? "S" : "N");
  sql.ParamByName("TIPO_").SetInteger(TIPO_);
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  sql.ExecQuery();
  const int filas = sql.RowsAffected();
  sql.Close();
  return filas;
}

int TSalidaAlmacen::ComputeServido() const {
  return lineasdocumento::ComputeEstado(lineas_, &TLineaAlmacen::GetServido);
}

int TSalidaAlmacen::ComputePedido() const {
  return lineasdocumento::ComputeEstado(lineas_, &TLineaAlmacen::GetPedido);
}

int TSalidaAlmacen::ComputeComprado() const {
  bool todas2 = true;
  bool alguna1 = false;
  for (const auto& linea : lineas_) {
    todas2 = todas2 && linea->GetComprado() == 2;
    alguna1 = alguna1 || linea->GetComprado() == 1;
  }
  if (todas2) return 2;
  return alguna1 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Copy and lists

void TSalidaAlmacen::Assign(const TSalidaAlmacen& other) {
  if (&other == this) return;
  almacen_->Assign(*other.almacen_);
  cliente_->Assign(*other.cliente_);
  GetSerie().Assign(other.GetSerie());
  ivaPortes_->Assign(*other.ivaPortes_);
  vendedor_->Assign(*other.vendedor_);
  AssignCabecera(other);
  SetImporteRecFinanciero(other.GetImporteRecFinanciero());
  SetTotal(other.GetTotal());
  NOMCLI = other.NOMCLI;
  TIPO_ = other.TIPO_;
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
  OBSERVACIONES = other.OBSERVACIONES;
}

int TSalidaAlmacen::ClearAnticipos() {
  const int cuantos = static_cast<int>(anticipos_.size());
  anticipos_.clear();
  return cuantos;
}

int TSalidaAlmacen::ClearReferenciasVto() {
  const int cuantos = static_cast<int>(referenciasVto_.size());
  referenciasVto_.clear();
  return cuantos;
}

int TSalidaAlmacen::EmptyHook(std::vector<std::unique_ptr<TVencimiento>>&, db::Query&, double) {
  return 0;
}
