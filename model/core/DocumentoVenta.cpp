/*
 * Gives the sales documents their owned shift, salesperson, locator and customer, the
 * loyalty-point data a point-of-sale document reports, and the write of the TicketBAI id into the
 * sales invoice's FACTURA row. The column table maps FACTURA_ and SERIE_ through the document's
 * number and series, and TICKETBAI_ID straight to its field. UpdateTicketBaiId builds its update
 * text once and binds those three columns from the table.
 */
#include "model/core/DocumentoVenta.h"

#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Columnas.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaVenta.h"
#include "model/parties/Cliente.h"
#include "model/parties/Vendedor.h"
#include "model/pos/Localizador.h"
#include "model/pos/Turno.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "platform/core/Exception.h"
#include "platform/db/Statement.h"

namespace {

using columnas::Tipo;
using C = columnas::Campos<TDocumentoVenta>;

// The columns of the sales invoice's row that this base writes: its key and
// the TicketBAI record's id. The point-of-sale documents write their own
// tables.
constexpr columnas::Columna<TDocumentoVenta> kFactura[] = {
    C::Propia(
        "FACTURA_", Tipo::Entero,
        [](const TDocumentoVenta& o) { return Variant(static_cast<int64_t>(o.GetNumero())); },
        [](TDocumentoVenta& o, const Variant& v) {
          o.SetNumero(static_cast<int32_t>(v.AsInt64()));
        }),
    C::Propia(
        "SERIE_", Tipo::Entero,
        [](const TDocumentoVenta& o) { return Variant(static_cast<int64_t>(o.GetSerieCodigo())); },
        [](TDocumentoVenta& o, const Variant& v) {
          o.GetSerie().SetSerie(static_cast<int32_t>(v.AsInt64()));
        }),
    C::De<&TDocumentoVenta::TICKETBAI_ID>("TICKETBAI_ID"),
};

// TICKETBAI_ID comes first and the two key columns follow; this one list is given both to the text
// builder and to the binding, so both use the same columns.
constexpr const char* kUpdateTicketBai[] = {"TICKETBAI_ID", "FACTURA_", "SERIE_"};
const columnas::Registro kRegistroTicketBai{"FACTURA", "update (TicketBAI id)", kUpdateTicketBai};

}  // namespace

TDocumentoVenta::TDocumentoVenta()
    : turno_(std::make_unique<TTurno>()),
      vendedor_(std::make_unique<TVendedor>()),
      localizador_(std::make_unique<TLocalizador>()),
      cliente_(std::make_unique<TCliente>()) {
  SetEsFacturaOTicket(true);
  SetNombreClase("TDocumentoVenta");
}

TDocumentoVenta::~TDocumentoVenta() = default;

void TDocumentoVenta::Clear() {}

bool TDocumentoVenta::GetEsDocumentoTPV() const { return false; }

const TCliente* TDocumentoVenta::GetClienteDocumento() const { return cliente_.get(); }

// Example: a line with total 100, VAT 21 and surcharge 5.2 counts 126.2 towards points.
double TDocumentoVenta::GetImporteFidelizacion(const TLineaVenta& linea) const {
  return linea.GetImporteTotal() + linea.GetImporteIva() + linea.GetImporteRecargo();
}

std::optional<TDocumento::TDatosPuntos> TDocumentoVenta::GetDatosPuntos() const {
  // The base answers false here, so only a class whose override returns true gets data; every
  // other sales document gets nullopt and earns nothing.
  if (!GetEsDocumentoTPV()) return std::nullopt;
  TDatosPuntos datos;
  datos.total = GetTotal();
  datos.fecha = GetTurno().GetFechaApertura();
  // A null line list still gives the total and the shift's opening date, with no lines; null
  // entries in the list are skipped.
  if (lineas_ != nullptr) {
    for (const auto& linea : *lineas_) {
      if (!linea) continue;
      const TArticulo& articulo = linea->GetArticulo();
      // An article without a subfamily is reported with an empty subfamily code.
      const TSubFamilia* subFamilia = articulo.GetSubFamilia();
      datos.lineas.push_back(
          {articulo.GetArticulo(), subFamilia ? subFamilia->GetSubFamilia() : std::string(),
           articulo.GetMarca().GetCodigoMarca(), GetImporteFidelizacion(*linea)});
    }
  }
  return datos;
}

void TDocumentoVenta::SetOtrasFP(double value) {
  // Only documents that have set importesFP_ can take this value; on the others it throws instead
  // of dereferencing null.
  if (importesFP_ == nullptr)
    throw Exception(
        "Error de programación: el documento no tiene reparto de formas de pago "
        "(TDocumentoVenta::SetOtrasFP).");
  importesFP_->SetTotal(value);
}

int TDocumentoVenta::UpdateTicketBaiId(db::Statement& sql) {
  // Built on the first call and reused afterwards, with FACTURA_ and SERIE_ given as the row's
  // key.
  static const std::string texto =
      columnas::TextoUpdate("FACTURA", kUpdateTicketBai, {"FACTURA_", "SERIE_"});
  sql.SetSQL(texto);
  // Each listed column is bound through kFactura's getters, so the number and series must already
  // be set when this is called.
  columnas::Asignar<TDocumentoVenta>(kFactura, *this, sql, kUpdateTicketBai);
  return sql.Execute();
}
