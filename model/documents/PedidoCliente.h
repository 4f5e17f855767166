#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/documents/AlbaranVenta.h"
#include "platform/core/DateTime.h"

class TPosibleCliente;

// The customer order (TIPO_ 9): a sales document for a customer or a
// prospect, with its expected and actual delivery dates, the served and
// bought states of its lines kept in its header, and its advance dues. It
// moves no stock; delivery notes serve its lines, and it may take the
// pending lines of a sales quote.
class TPedidoCliente : public TAlbaranVenta {
public:
  TPedidoCliente();
  ~TPedidoCliente() override;

  // The note's save, then the order's own columns (prospect, states, dates,
  // finished flag), then the advance dues, under one savepoint: above 0
  // everything was written; 0 nothing of the call is left, the number and
  // counter put back. An advance above the rounded total is refused first
  // with its text alone (information box, application title); the note's
  // save shows its own failures; any other error is not shown. The rows of
  // the order's own update.
  int Insert(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  // Links of both link tables from and to its lines, lines, advance dues and
  // their uses, then the header: the header's rows deleted. Refuses nothing;
  // the quote lines it was made from keep their ordered quantities. Errors
  // reach the caller.
  int Delete(db::Statement& sql) override;
  // The links from the order's lines and to them in REFERENCIASSALIDA and in
  // REFERENCIASENTRADA, then the lines; the rows of the second deletion.
  int DeleteReferencias(db::Statement& sql) override;

  // The note's part, then the order's columns, its prospect and its advance
  // dues. Errors after the note's part reach the caller.
  void SetDatos(db::Command& row) override;
  // The note's reload, then the prospect's code and the bought state; the
  // query is left open. The rows found.
  int ReloadCabecera(db::Query& query) override;
  // The note's loading, then the bought state from the lines; the rows the
  // line statement delivered.
  int LoadLineas(db::Query& query) override;
  // "Pedido de Venta : 0002/0000015"
  std::string GetDescripcion() const override;
  void EmptyHook13() override {}

  // Takes the quote's lines that are not fully ordered: an empty order first
  // takes its header from the quote and a number that moves no counter; an
  // order with lines takes them only from a quote of its series and
  // customer. Records the ordered quantities on the quote's stored lines and
  // writes the link rows; the order itself is stored by the caller's save.
  // Whatever came of that, the expected delivery date becomes the quote's
  // delivery date when it is not past, else 0. 1 when lines were taken.
  // Starts the query's transaction when it is not active; database errors
  // reach the caller.
  int AddPresupuesto(TAlbaranVenta* presupuesto, db::Query& query);
  // Adds `cantidad` of one quote line, as AddPresupuesto takes its lines (the
  // quote line's ordered state in memory stays as it is). 1 when added.
  int TraspasarPosibleCliente(TLineaAlmacen* linea, db::Query& query, double cantidad) override;
  // What is still to be served, taxes included, from the stored lines: the
  // total when nothing is served, 0 when everything is. The query is left
  // open.
  double GetImportePendiente(db::Query& query);

  TPosibleCliente* GetPosibleCliente() override { return posible_.get(); }
  const TPosibleCliente* GetPosibleCliente() const override { return posible_.get(); }

  void SetFechaPrevEntrega(TDateTime value) { FECHAPREVENTREGA = value; }
  void SetComprado(int32_t value) { COMPRADO = value; }
  int32_t GetComprado() const { return COMPRADO; }

  TDateTime FECHAPREVENTREGA = 0;
  TDateTime FECHAREALENTREGA = 0;
  int32_t COMPRADO = 0;

protected:
  void CheckTercero(db::Query& query, bool clienteGuardado) override;
  std::string PrefijoErrorSave() const override { return "Save - Pedido de Venta: \n\n"; }
  std::string PrefijoErrorUpdate() const override { return "Update - Pedido de Venta: \n\n"; }

private:
  // The order's columns after the note's save; its rows affected.
  int UpdatePedido(db::Statement& sql);
  // The save's steps after the note's own; raises on a failure.
  int GuardarPedido(db::Statement& sql);
  // Takes the header of an empty order from the document it is made from;
  // the full copy of AddPresupuesto or the short one of a single line.
  void CabeceraDe(TAlbaranVenta& origen, db::Query& query, bool completa);
  // Writes both link rows of each line with a partner and clears it.
  void InsertarEnlaces(db::Statement& sql);

  std::unique_ptr<TPosibleCliente> posible_;
};
