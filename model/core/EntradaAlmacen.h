#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/DocumentoAlmacen.h"
#include "platform/core/Variant.h"

class TAlmacen;
class TFacturaEntradaAlmacen;
class TFormaPago;
class TIva;
class TLineaAlmacen;
class TVendedor;
class TProveedor;
class TVtoAnticipoPago;

// A document that brings goods into a warehouse from a supplier, table
// ENTRADAALMACEN (key TIPO_, SERIE_, NUMEROENTRADA_): the base of the
// purchase delivery note (TIPO_ 10), the supplier order (9) and the purchase
// proposal (8). Its lines are in LINEAENTRADA, their Intrastat rows in
// INTST_DECLARACION with ES 'E'.
//
// What it shares with the goods-out document is TDocumentoAlmacen's. The type
// is read and written only through the virtual GetTipo and SetTipo: the
// purchase delivery note fixes its kind by overriding SetTipo.
class TEntradaAlmacen : public TDocumentoAlmacen<TEntradaAlmacen, TProveedor, TVtoAnticipoPago> {
public:
  // The goods-in side's counters, line table and letter.
  static const TLadoAlmacen kLado;

  TEntradaAlmacen();
  ~TEntradaAlmacen() override;

  virtual int GetTipo() const;
  virtual void SetTipo(int32_t value);

  // Makes this document a copy of the other; the lines are copies that point
  // to this document. OBSERVACIONES, PORIMPESPECIAL, the advance amounts and
  // lists, the invoice's date, series and number and the invoice reference
  // stay as they were.
  void Assign(const TEntradaAlmacen& other);

  // ---- owned objects
  TProveedor& GetProveedor() { return *partes_.tercero; }
  TIva& GetIvaImpEspecial() { return *ivaImpEspecial_; }
  const TProveedor& GetProveedor() const { return *partes_.tercero; }
  const TIva& GetIvaImpEspecial() const { return *ivaImpEspecial_; }

  // The invoice that holds this note or its copy; not owned.
  TFacturaEntradaAlmacen* Factura = nullptr;

  // ---- setters, memory only; those of the header it shares with the
  // goods-out document are TCabeceraAlmacen's
  void SetNomProveedor(std::string value) { NOMPROVEEDOR = std::move(value); }
  void SetFactura(int32_t value) { FACTURA_ = value; }

  // ---- header fields, read and written directly by the subclasses, the
  // purchase invoice and the treasury
  std::string NOMPROVEEDOR;
  double PORIMPESPECIAL = 0;
  double TOTALIMPESPECIAL = 0;
  double IMPIVAIMPESPECIAL = 0;
  double RECIMPESPECIAL = 0;
  int32_t FACTURA_ = 0;

private:
  // The special tax's VAT type, which only the goods-in document has.
  std::unique_ptr<TIva> ivaImpEspecial_;
  int32_t TIPO_ = 0;
};
