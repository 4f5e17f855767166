#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/documents/AlbaranCompra.h"
#include "platform/core/DateTime.h"

class TPosibleProveedor;

// The purchase order (ENTRADAALMACEN with TIPO_ 9): goods ordered from a
// supplier, or from a prospect not yet in the supplier table, with its
// expected and actual reception dates, the served state of its lines kept in
// its header and its advance dues. It moves no stock; delivery notes take
// its pending lines (TraspasarPosibleProveedor). It may be built from the
// lines of purchase proposals and from the lines of sales documents, so that
// what a customer asked for is bought.
class TPedidoCompra : public TAlbaranCompra {
public:
  TPedidoCompra();
  ~TPedidoCompra() override;

  // The note's insert (which numbers an order that comes with number 0 from
  // SIGPEDIDOCOMPRA), then the order's own columns, then its advance dues,
  // under one savepoint: above 0 everything was written; 0 nothing of the
  // call is left, the number and counter put back, the order still new. An
  // advance above the rounded total is refused first with its text alone
  // (information box, application title); the note's insert shows its own
  // failures; any other error is not shown. The rows of the order's own
  // update.
  int DoInsert(db::Statement& sql, bool comprobarProveedor) override;
  // The note's update, then the order's columns, then the advance dues; as
  // DoInsert for the result and the messages.
  int Update(db::Statement& sql) override;
  // The links from and to the order's lines in REFERENCIASENTRADA and in
  // REFERENCIASSALIDA, then its lines; the rows of the second deletion. The
  // order's delete runs it and gives nothing back to the documents the
  // lines came from.
  int DeleteReferencias(db::Statement& sql) override;

  // The note's part, then the order's dates, served state, prospect,
  // advances and finished flag. Errors after the note's part reach the
  // caller.
  void SetDatos(db::Command& row) override;
  // The note's reload, then the prospect's code (not loaded); the query is
  // left open. The rows found.
  int ReloadCabecera(db::Query& query) override;
  // The note's loading; the rows the line statement delivered.
  int LoadLineas(db::Query& query) override;
  // "Pedido de Compra : 0002/0000015"
  std::string GetDescripcion() const override;
  void EmptyHook11() override {}
  void EmptyHook12() override {}
  void EmptyHook13() override {}

  // Takes the proposal's lines that are not fully ordered: an empty order
  // first takes its header from the proposal and a number that moves no
  // counter; an order with lines takes them only from a proposal of its
  // series and supplier. Records the ordered quantities on the proposal's
  // stored lines and writes the link rows; the order itself is stored by the
  // caller's save. Whatever came of that, the expected reception date
  // becomes the day of the proposal's reception date when it is not past,
  // else 0. 1 when the proposal was taken. Starts the query's transaction
  // when it is not active; database errors reach the caller.
  int AddPropuesta(TEntradaAlmacen* propuesta, db::Query& query);
  // Adds `cantidad` of one proposal line, as AddPropuesta takes its lines
  // (the proposal line's ordered state in memory stays as it is). 1 when
  // added.
  int AddLineaPropuesta(TLineaAlmacen* linea, db::Query& query, double cantidad);
  // Buys `cantidad` of a sales line from its article's supplier, at the
  // article's cost price and without discounts. The sales line is stored at
  // once as bought, with that quantity (not added to what it had); both
  // link rows are written. 1 when added.
  int AddLineaVenta(TLineaAlmacen* linea, db::Query& query, db::Statement& sql, double cantidad);
  // What is still to be received, taxes included, from the stored lines:
  // the total when nothing is received, 0 when everything is. Not rounded;
  // the query is left open.
  double GetImportePendiente(db::Query& query);

  TPosibleProveedor* GetPosibleProveedor() override { return posible_.get(); }
  const TPosibleProveedor& GetPosible() const { return *posible_; }

  void SetFechaPrevRecepcion(TDateTime value) { FECHAPREVRECEPCION = value; }

  TDateTime FECHAPREVRECEPCION = 0;
  TDateTime FECHAREALRECEPCION = 0;

protected:
  std::string GetCodigoPosibleProveedor() const override;
  bool ExistePosibleProveedor(db::Query& query) override;

private:
  // The order's columns; its rows affected.
  int UpdatePedido(db::Statement& sql, bool enInsert);
  // The steps after the note's own save; raises on a failure.
  int GuardarPedido(db::Statement& sql, bool enInsert);
  // Takes the header of an empty order from the document it is made from;
  // the full copy of AddPropuesta or the short one of a single line.
  void CabeceraDe(TAlbaranCompra& origen, db::Query& query, bool completa);
  // Writes both link rows of each line with a partner and clears it.
  void InsertarEnlaces(db::Statement& sql);

  std::unique_ptr<TPosibleProveedor> posible_;
};
