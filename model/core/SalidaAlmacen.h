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
class TCliente;
class TFacturaSalidaAlmacen;
class TFormaPago;
class TIva;
class TLineaAlmacen;
class TVencimiento;
class TVendedor;
class TVtoAnticipoCobro;

// A document that takes goods out of a warehouse towards a customer, table
// SALIDAALMACEN (key TIPO_, SERIE_, NUMEROSALIDA_): the base of the sales
// delivery note (TIPO_ 10), the customer order (9) and the quote (8), and of
// the transfer, inventory and manufacturing sheets (20, 21, 22). Its lines
// are in LINEASALIDA, their Intrastat rows in INTST_DECLARACION with ES 'S'.
//
// The base numbers, stores and copies what every kind shares; the header's
// own statements, the stock movement and the loading of the lines belong to
// the subclasses and do nothing here, so that a plain goods-out document can
// stand for the document of a due or an invoice's copy of its note.
//
// Nothing here catches: a database error reaches the caller, with the
// statements already run left in its transaction until it rolls back.
class TSalidaAlmacen : public TDocumento, public TCabeceraAlmacen {
public:
  using TListaLineas = TListaPropia<TLineaAlmacen>;
  using TListaAnticipos = TListaPropia<TVtoAnticipoCobro>;

  TSalidaAlmacen();
  ~TSalidaAlmacen() override;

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
  // "Albarán de Venta : 0003/0000012"
  std::string GetDescripcion() const override;

  // ---- header operations of the subclasses: nothing in the base
  virtual void SetDatos(db::Command& row);
  virtual int ReloadCabecera(db::Query& query);
  virtual int UpdateServido(db::Statement& sql, TListaDocumentos& documentos);
  virtual int GetReferencias(db::Statement& sql, TListaDocumentos& documentos);
  // Writes the e-mail-sent flag ("S"/"N") to the stored row; rows affected.
  virtual int UpdateEnviadoEmail(db::Statement& sql);
  virtual int LoadLineas(db::Query& query);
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
  // 2 every line 2 (also none), else 1 when a line is 1, else 0.
  int ComputeComprado() const;

  // Makes this document a copy of the other; the lines are copies that point
  // to this document. The advance amounts and lists, the invoice's date,
  // series and number and the invoice reference stay as they were.
  void Assign(const TSalidaAlmacen& other);

  // Free the lists' items; how many they freed.
  int ClearAnticipos();
  int ClearReferenciasVto();
  // The per-note step of the sales invoice's due builder: adds no due.
  int EmptyHook(std::vector<std::unique_ptr<TVencimiento>>& vencimientos, db::Query& query,
                double importe);

  // Advance dues and the uses of advances (REFERENCIASVTO), run in the
  // caller's transaction; nothing is caught.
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
  // Both lists written under a header just inserted, which has no stored
  // rows to clear.
  void InsertAnticipos(db::Statement& sql, bool usosSueltos);

  // ---- owned objects and lists
  TAlmacen& GetAlmacen() { return *partes_.almacen; }
  TCliente& GetCliente() { return *partes_.tercero; }
  TVendedor& GetVendedor() { return *partes_.vendedor; }
  TIva& GetIvaPortes() { return *partes_.ivaPortes; }
  TFormaPago& GetFormaPago() { return *partes_.formaPago; }
  const TAlmacen& GetAlmacen() const { return *partes_.almacen; }
  const TCliente& GetCliente() const { return *partes_.tercero; }
  const TVendedor& GetVendedor() const { return *partes_.vendedor; }
  const TIva& GetIvaPortes() const { return *partes_.ivaPortes; }
  const TFormaPago& GetFormaPago() const { return *partes_.formaPago; }

  TListaLineas& GetLineas() { return partes_.lineas; }
  const TListaLineas& GetLineas() const { return partes_.lineas; }
  // Appends a line owned by this document and pointing to it.
  TLineaAlmacen& AddLinea(std::unique_ptr<TLineaAlmacen> linea);
  TLineaAlmacen& AddLinea();
  TListaAnticipos& GetAnticipos() { return partes_.anticipos; }
  TListaAnticipos& GetReferenciasVto() { return partes_.referenciasVto; }

  // The invoice that holds this note or its copy; not owned.
  TFacturaSalidaAlmacen* Factura = nullptr;

  // ---- setters, memory only; those of the header it shares with the
  // goods-in document are TCabeceraAlmacen's
  void SetTipo(int32_t value) { TIPO_ = value; }
  int32_t GetTipo() const { return TIPO_; }
  void SetNomCli(std::string value) { NOMCLI = std::move(value); }
  void SetNumeroFac(int32_t value) { NUMEROFAC_ = value; }

  // ---- header fields, read and written directly by the subclasses, the
  // sales invoice and the treasury
  std::string NOMCLI;
  int32_t TIPO_ = 0;
  int32_t NUMEROFAC_ = 0;

private:
  TPartesAlmacen<TCliente, TVtoAnticipoCobro> partes_;
};
