#include "model/core/EntradaAlmacen.h"

#include <array>

#include "model/articles/Almacen.h"
#include "model/articles/Iva.h"
#include "model/core/ColumnasAlmacen.h"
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

namespace {

using columnas::Regla;
using columnas::Tipo;
using C = columnas::Campos<TEntradaAlmacen>;

// ENTRADAALMACEN's own columns; the rest are the ones it shares with
// SALIDAALMACEN. The signature (EA_FIRMA, EA_FECHAFIRMA) is a picture and a
// date that LoadFirma and SetParamsFirma read and bind by hand;
// PORIVAIMPESPECIAL comes with the purchase delivery note.
constexpr std::array<columnas::Columna<TEntradaAlmacen>, 9> Propias() {
  using E = TEntradaAlmacen;
  return {{
      C::Propia(
          "NUMEROENTRADA_", Tipo::Entero,
          [](const E& o) { return Variant(static_cast<int64_t>(o.GetNumero())); },
          [](E& o, const Variant& v) { o.SetNumero(static_cast<int32_t>(v.AsInt64())); }),
      C::Propia(
          "PROVEEDOR_", Tipo::Texto,
          [](const E& o) { return Variant(o.GetProveedor().GetProveedor()); },
          [](E& o, const Variant& v) { o.GetProveedor().SetProveedor(v.AsString()); },
          Regla::Normal, 10),
      C::De<&E::NOMPROVEEDOR>("NOMPROVEEDOR", 80),
      C::De<&E::PORIMPESPECIAL>("PORIMPESPECIAL"),
      C::De<&E::TOTALIMPESPECIAL>("TOTALIMPESPECIAL"),
      C::De<&E::IMPIVAIMPESPECIAL>("IMPIVAIMPESPECIAL"),
      C::De<&E::RECIMPESPECIAL>("RECIMPESPECIAL"),
      C::De<&E::FACTURA_>("FACTURA_"),
      // What the goods-out side calls collected is paid on this side.
      C::Propia(
          "PAGADO", Tipo::Logico, [](const E& o) { return Variant(o.GetCobrado() ? 1 : 0); },
          [](E& o, const Variant& v) { o.SetCobrado(v.AsInt64() != 0); }, Regla::SiNo),
  }};
}

constexpr auto kTabla =
    columnas::Juntar<TEntradaAlmacen>(columnasalmacen::Documento<TEntradaAlmacen>(),
                                      columnasalmacen::Cabecera<TEntradaAlmacen>(), Propias());
// Nothing writes the whole row yet: the delivery notes will. Until then the
// table's own names are checked against the database.
const columnas::Registro kRegistroTabla{"ENTRADAALMACEN", "columns",
                                        columnas::Nombres<TEntradaAlmacen>(kTabla)};

// What Assign copies besides the shared header: the key, the totals, the
// supplier's name, the states and the special tax's amounts. The remarks and
// the special tax's percentage stay.
constexpr const char* kCopia[] = {
    "IMPORTERECFINANCIERO", "TOTAL",          "NOMPROVEEDOR", "TIPO_",  "NUMEROENTRADA_",
    "PORRECFINANCIERO",     "FACTURADO",      "STOCK",        "PAGADO", "TOTALIMPESPECIAL",
    "IMPIVAIMPESPECIAL",    "RECIMPESPECIAL",
};

}  // namespace

TEntradaAlmacen::TEntradaAlmacen() : ivaImpEspecial_(std::make_unique<TIva>()) {
  SetMueveStock(true);
  SetEsAlbaran(true);
  SetCobrado(false);
  FECHA = Now();
  SetNombreClase("TEntradaAlmacen");
}

TEntradaAlmacen::~TEntradaAlmacen() = default;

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

void TEntradaAlmacen::ClearLineas() { partes_.lineas.Clear(); }

std::string TEntradaAlmacen::GetDescripcion() const {
  return FormatDescripcion("Albarán de Compra : ");
}

TLineaAlmacen& TEntradaAlmacen::AddLinea(std::unique_ptr<TLineaAlmacen> linea) {
  return partes_.AddLinea(std::move(linea), nullptr, this);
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
  return lineasdocumento::InsertLineas(partes_.lineas, GetAlmacen(), sql);
}

int TEntradaAlmacen::SaveLineas(db::Statement& sql) {
  return lineasdocumento::SaveLineas(partes_.lineas, GetAlmacen(), sql, Lineas(*this));
}

int TEntradaAlmacen::DeleteAllLineas(db::Statement& sql) {
  return lineasdocumento::DeleteAllLineas(sql, Lineas(*this));
}

int TEntradaAlmacen::ComputeServido() const {
  return lineasdocumento::ComputeEstado(partes_.lineas, &TLineaAlmacen::GetServido);
}

int TEntradaAlmacen::ComputePedido() const {
  return lineasdocumento::ComputeEstado(partes_.lineas, &TLineaAlmacen::GetPedido);
}

// ---------------------------------------------------------------------------
// Copy and lists

int TEntradaAlmacen::ClearAnticipos() { return partes_.anticipos.Clear(); }

int TEntradaAlmacen::ClearReferenciasVto() { return partes_.referenciasVto.Clear(); }

void TEntradaAlmacen::Assign(const TEntradaAlmacen& other) {
  if (&other == this) return;
  partes_.AssignCompaneros(other.partes_);
  GetSerie().Assign(other.GetSerie());
  AssignCabecera(other);
  columnas::Copiar<TEntradaAlmacen>(kTabla, *this, other, kCopia);
  ClearLineas();
  partes_.CopiarLineas(other.partes_, nullptr, this);
  ivaImpEspecial_->Assign(*other.ivaImpEspecial_);
}
