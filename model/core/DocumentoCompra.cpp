/*
 * Builds a purchase document that owns a new shift, salesperson, locator and supplier, all freed
 * with it, and marks it as an invoice or ticket.
 */
#include "model/core/DocumentoCompra.h"

#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/pos/Localizador.h"
#include "model/pos/Turno.h"

TDocumentoCompra::TDocumentoCompra()
    : turno_(std::make_unique<TTurno>()),
      vendedor_(std::make_unique<TVendedor>()),
      localizador_(std::make_unique<TLocalizador>()),
      proveedor_(std::make_unique<TProveedor>()) {
  SetEsFacturaOTicket(true);
  SetNombreClase("TDocumentoCompra");
}

TDocumentoCompra::~TDocumentoCompra() = default;
