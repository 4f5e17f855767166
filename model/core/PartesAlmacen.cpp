/*
 * Builds and copies the parts that a goods-out or goods-in document shares. The constructor gives
 * each companion a fresh default object, and AssignCompaneros copies values into those objects.
 * AddLinea and CopiarLineas put lines into the owning list, setting their owner pointers from the
 * TDocumentoDeLinea the document supplies. The explicit instantiations at the end, for the
 * customer and supplier pairs, are the only ones defined here.
 */
#include "model/core/PartesAlmacen.h"

#include "model/articles/Almacen.h"
#include "model/articles/Iva.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "model/treasury/VtoAnticipoPago.h"

// Every companion exists from construction, so the document's getters can dereference them with no
// null check and AssignCompaneros can Assign into each one.
template <class TTercero, class TAnticipo>
TPartesAlmacen<TTercero, TAnticipo>::TPartesAlmacen()
    : almacen(std::make_unique<TAlmacen>()),
      tercero(std::make_unique<TTercero>()),
      vendedor(std::make_unique<TVendedor>()),
      ivaPortes(std::make_unique<TIva>()),
      formaPago(std::make_unique<TFormaPago>()) {}

template <class TTercero, class TAnticipo>
TPartesAlmacen<TTercero, TAnticipo>::~TPartesAlmacen() = default;

template <class TTercero, class TAnticipo>
void TPartesAlmacen<TTercero, TAnticipo>::AssignCompaneros(const TPartesAlmacen& otras) {
  // Each Assign copies into the object this part already owns. The pointers are never replaced, so
  // references returned by the getters stay valid.
  almacen->Assign(*otras.almacen);
  tercero->Assign(*otras.tercero);
  ivaPortes->Assign(*otras.ivaPortes);
  vendedor->Assign(*otras.vendedor);
  formaPago->Assign(*otras.formaPago);
}

template <class TTercero, class TAnticipo>
TLineaAlmacen& TPartesAlmacen<TTercero, TAnticipo>::AddLinea(std::unique_ptr<TLineaAlmacen> linea,
                                                             const TDocumentoDeLinea& documento) {
  // The sales line's owners follow the side's, so the two never disagree.
  linea->Salida = documento.salida;
  linea->Entrada = documento.entrada;
  // With {.salida = this, .documento = this} from a goods-out note, Owner becomes the note and
  // OwnerCompra null. A caller giving entrada and documento gets the reverse.
  linea->Owner = documento.salida ? documento.documento : nullptr;
  linea->OwnerCompra = documento.entrada ? documento.documento : nullptr;
  return *lineas.Add(std::move(linea));
}

template <class TTercero, class TAnticipo>
void TPartesAlmacen<TTercero, TAnticipo>::CopiarLineas(const TPartesAlmacen& otras,
                                                       const TDocumentoDeLinea& documento) {
  // Each copy is a new line filled by Assign and then re-pointed by AddLinea, so the other's lines
  // are only read and keep their own owners.
  for (const TLineaAlmacen& linea : otras.lineas) {
    auto copia = std::make_unique<TLineaAlmacen>();
    copia->Assign(linea);
    AddLinea(std::move(copia), documento);
  }
}

template struct TPartesAlmacen<TCliente, TVtoAnticipoCobro>;
template struct TPartesAlmacen<TProveedor, TVtoAnticipoPago>;
