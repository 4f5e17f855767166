#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/CabeceraDocumento.h"
#include "model/core/Documento.h"
#include "model/core/ListaPropia.h"
#include "model/core/PartesAlmacen.h"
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
// The type is read and written only through the virtual GetTipo and SetTipo:
// the purchase delivery note fixes its kind by overriding SetTipo.
//
// Nothing here catches: a database error reaches the caller, with the
// statements already run left in its transaction until it rolls back.
class TEntradaAlmacen : public TDocumento, public TCabeceraAlmacen {
public:
  using TListaLineas = TListaPropia<TLineaAlmacen>;
  using TListaAnticipos = TListaPropia<TVtoAnticipoPago>;

  TEntradaAlmacen();
  ~TEntradaAlmacen() override;

  // ---- document operations: nothing in the base
  int Delete(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  int Insert(db::Statement& sql) override;
  int Select(db::Query& query) override;
  void CalculateTotales(db::Query& query) override;
  int ApplyStock(db::Statement& sql) override;
  int RevertStock(db::Statement& sql) override;
  void EmptyHook13() override;
  void ClearLineas() override;
  // "Albarán de Compra : 0003/0000012"
  std::string GetDescripcion() const override;

  // ---- header operations of the subclasses: nothing in the base
  virtual void SetDatos(db::Command& row);
  virtual int ReloadCabecera(db::Query& query);
  virtual int UpdateServido(db::Statement& sql, TListaDocumentos& documentos);
  virtual int GetReferencias(db::Statement& sql, TListaDocumentos& documentos);
  virtual int GetTipo() const;
  virtual void SetTipo(int32_t value);
  // Numbers the lines 0, 1, 2 ..., gives each a copy of the warehouse and
  // inserts it; the number of lines.
  virtual int InsertLineas(db::Statement& sql);
  // Renumbers the lines 0 ... n-1, deletes the stored lines numbered from n
  // up with their Intrastat rows, then updates each stored line and inserts
  // the others; the number of lines.
  virtual int SaveLineas(db::Statement& sql);

  // The first number of the document's type in its series from the kind's
  // start, with the series' row locked first in the query's transaction (the
  // lock holds until the caller ends it). Stored as the document's number
  // and returned as an integer. The counter is the caller's to move.
  Variant GetSiguienteNumero(db::Query& query);
  // Intrastat rows, then every stored line; the line rows deleted.
  int DeleteAllLineas(db::Statement& sql);

  // States from the lines: 0 every line 0 (also none), 1 every line 1, else 2.
  int ComputeServido() const;
  int ComputePedido() const;

  // Makes this document a copy of the other; the lines are copies that point
  // to this document. OBSERVACIONES, PORIMPESPECIAL, the advance amounts and
  // lists, the invoice's date, series and number and the invoice reference
  // stay as they were.
  void Assign(const TEntradaAlmacen& other);

  // Free the lists' items; how many they freed.
  int ClearAnticipos();
  int ClearReferenciasVto();

  // Advance dues and the uses of advances (REFERENCIASVTO), run in the
  // caller's transaction; nothing is caught.
  // The document is found by its own TIPO_, not by what GetTipo answers; an
  // owner's type is what its GetTipo answers.
  // Empties both lists, then reads the document's advance dues in their link
  // order, each with its movements and this document as its owner. An order
  // (9) also reads the uses of its own advances, a delivery note (10) the
  // advances it used, each use with a document of its own that it frees.
  // The items read.
  int LoadAnticipos(db::Query& query);
  // Inserts each advance (an owner without a number becomes this document)
  // under its concept "Anticipo Pedido 0003/0000012", then the uses, then
  // each advance's collection; the number of advances. The lists stay.
  int SaveAnticipos(db::Statement& sql);
  // The advance dues' rows (the schema's cascades take their link rows and
  // movements), then the uses; the dues deleted.
  int DeleteAnticipos(db::Statement& sql);
  // One row per use with an amount other than 0; the rows written.
  int InsertReferenciasVto(db::Statement& sql);
  // The uses this document made and those of its own advances; rows deleted.
  int DeleteReferenciasVto(db::Statement& sql);
  // Both lists written back over the stored rows, which all go first. A
  // delivery note writes its uses of other documents' advances with or
  // without advances of its own (`usosSueltos`); an order's uses are of its
  // own advances, written with them.
  void SincronizarAnticipos(db::Statement& sql, bool usosSueltos);

  // ---- owned objects and lists
  TAlmacen& GetAlmacen() { return *partes_.almacen; }
  TProveedor& GetProveedor() { return *partes_.tercero; }
  TVendedor& GetVendedor() { return *partes_.vendedor; }
  TIva& GetIvaPortes() { return *partes_.ivaPortes; }
  TIva& GetIvaImpEspecial() { return *ivaImpEspecial_; }
  TFormaPago& GetFormaPago() { return *partes_.formaPago; }
  const TAlmacen& GetAlmacen() const { return *partes_.almacen; }
  const TProveedor& GetProveedor() const { return *partes_.tercero; }
  const TVendedor& GetVendedor() const { return *partes_.vendedor; }
  const TIva& GetIvaPortes() const { return *partes_.ivaPortes; }
  const TIva& GetIvaImpEspecial() const { return *ivaImpEspecial_; }
  const TFormaPago& GetFormaPago() const { return *partes_.formaPago; }

  TListaLineas& GetLineas() { return partes_.lineas; }
  const TListaLineas& GetLineas() const { return partes_.lineas; }
  // Appends a line owned by this document and pointing to it.
  TLineaAlmacen& AddLinea(std::unique_ptr<TLineaAlmacen> linea);
  TLineaAlmacen& AddLinea();
  TListaAnticipos& GetAnticipos() { return partes_.anticipos; }
  TListaAnticipos& GetReferenciasVto() { return partes_.referenciasVto; }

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
  TPartesAlmacen<TProveedor, TVtoAnticipoPago> partes_;
  // The special tax's VAT type, which only the goods-in document has.
  std::unique_ptr<TIva> ivaImpEspecial_;
  int32_t TIPO_ = 0;
};
