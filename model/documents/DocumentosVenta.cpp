/*
 * Builds an empty sales document of the class matching its type code, with a delivery note for any
 * code other than 8 or 9.
 */
#include "model/documents/DocumentosVenta.h"

#include "model/documents/AlbaranVenta.h"
#include "model/documents/PedidoCliente.h"
#include "model/documents/Presupuesto.h"

std::unique_ptr<TAlbaranVenta> NuevoDocumentoVenta(int32_t tipo) {
  switch (tipo) {
    case 8:
      return std::make_unique<TPresupuesto>();
    case 9:
      return std::make_unique<TPedidoCliente>();
    default:
      return std::make_unique<TAlbaranVenta>();
  }
}
