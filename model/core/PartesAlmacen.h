#pragma once
#include <memory>

#include "model/core/ListaPropia.h"

class TAlmacen;
class TDocumento;
class TEntradaAlmacen;
class TFormaPago;
class TIva;
class TLineaAlmacen;
class TSalidaAlmacen;
class TVendedor;

// The document a line is appended to, as the line records it: the goods-out
// or the goods-in document (the other one null), and the same document as the
// TDocumento the sales line's owners point to. The document gives it from its
// own source, where its class is complete: the parts never include their
// documents' headers.
struct TDocumentoDeLinea {
  TSalidaAlmacen* salida = nullptr;
  TEntradaAlmacen* entrada = nullptr;
  TDocumento* documento = nullptr;
};

// The line owner each document is; defined beside each document.
TDocumentoDeLinea DocumentoDeLinea(TSalidaAlmacen& documento);
TDocumentoDeLinea DocumentoDeLinea(TEntradaAlmacen& documento);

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
  TLineaAlmacen& AddLinea(std::unique_ptr<TLineaAlmacen> linea, const TDocumentoDeLinea& documento);
  // Appends a copy of each of the other's lines, pointing to this document.
  void CopiarLineas(const TPartesAlmacen& otras, const TDocumentoDeLinea& documento);

  std::unique_ptr<TAlmacen> almacen;
  std::unique_ptr<TTercero> tercero;
  std::unique_ptr<TVendedor> vendedor;
  std::unique_ptr<TIva> ivaPortes;
  std::unique_ptr<TFormaPago> formaPago;
  TListaPropia<TLineaAlmacen> lineas;
  TListaPropia<TAnticipo> anticipos;
  TListaPropia<TAnticipo> referenciasVto;
};
