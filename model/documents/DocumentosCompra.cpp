/*
 * Builds an empty purchase document of the class matching its type code, with the delivery note
 * class for any code other than 8 or 9.
 */
#include "model/documents/DocumentosCompra.h"

#include "model/documents/AlbaranCompra.h"
#include "model/documents/PedidoCompra.h"
#include "model/documents/PropuestaCompra.h"

std::unique_ptr<TAlbaranCompra> NuevoDocumentoCompra(int32_t tipo) {
  switch (tipo) {
    case 8:
      return std::make_unique<TPropuestaCompra>();
    case 9:
      return std::make_unique<TPedidoCompra>();
    default:
      return std::make_unique<TAlbaranCompra>();
  }
}
