#pragma once
#include <memory>

#include "model/core/ListaPropia.h"

class TAlmacen;
class TEntradaAlmacen;
class TFormaPago;
class TIva;
class TLineaAlmacen;
class TSalidaAlmacen;
class TVendedor;

// What a goods-out and a goods-in document hold alike: the warehouse, the
// party (a customer or a supplier), the salesperson, the carriage's VAT type
// and the payment method, each an object of its own, and the lines, the
// advance dues and the due references in owning lists. Each document keeps
// its own names for them (GetCliente, GetProveedor) over this one struct.
//
// Defined in the source for the two documents' kinds only.
template <class TTercero, class TAnticipo>
struct TPartesAlmacen {
  TPartesAlmacen();
  ~TPartesAlmacen();
  TPartesAlmacen(const TPartesAlmacen&) = delete;
  TPartesAlmacen& operator=(const TPartesAlmacen&) = delete;

  // The companions, each through its own Assign. The lists are the
  // document's to copy: its lines point back to it.
  void AssignCompaneros(const TPartesAlmacen& otras);
  // Appends a line the list now owns, pointing to its document: one of the
  // two owners is set and the other cleared.
  TLineaAlmacen& AddLinea(std::unique_ptr<TLineaAlmacen> linea, TSalidaAlmacen* salida,
                          TEntradaAlmacen* entrada);
  // Appends a copy of each of the other's lines, pointing to this document.
  void CopiarLineas(const TPartesAlmacen& otras, TSalidaAlmacen* salida, TEntradaAlmacen* entrada);

  std::unique_ptr<TAlmacen> almacen;
  std::unique_ptr<TTercero> tercero;
  std::unique_ptr<TVendedor> vendedor;
  std::unique_ptr<TIva> ivaPortes;
  std::unique_ptr<TFormaPago> formaPago;
  TListaPropia<TLineaAlmacen> lineas;
  TListaPropia<TAnticipo> anticipos;
  TListaPropia<TAnticipo> referenciasVto;
};
