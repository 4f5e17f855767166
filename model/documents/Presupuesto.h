#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/documents/AlbaranVenta.h"
#include "platform/core/DateTime.h"

class TPosibleCliente;

// The sales quote (TIPO_ 8): a sales document for a customer or a prospect,
// with its validity and delivery dates and its state. It moves no stock; its
// lines record how much of them orders have taken (the order's
// AddPresupuesto writes it), and its header's ordered state follows them.
class TPresupuesto : public TAlbaranVenta {
public:
  TPresupuesto();
  ~TPresupuesto() override;

  // Numbers a quote that comes with number 0 from SIGPRESUPUESTOVENTA and
  // moves that counter, runs the note's insert, then writes the quote's own
  // columns (ordered state from the lines, the held quote state), all under
  // one savepoint: above 0 everything was written; 0 nothing of the call is
  // left and the number and counter are put back. A warehouse that does not
  // exist raises "¡El almacén indicado no existe!" to the caller before
  // anything is written. The rows of the quote's own update.
  int Insert(db::Statement& sql) override;
  // The note's update, then the quote's columns; the stored quote state is 1
  // as soon as a line is ordered, the held one only once every line is. As
  // Insert for the result.
  int Update(db::Statement& sql) override;
  // The note's part, then the quote's columns and its prospect; a failure
  // after the note's part is shown ("SetDatos - Presupuesto de Venta: ").
  void SetDatos(db::Command& row) override;
  // The note's reload, then the prospect's code (not loaded) and the quote
  // state; the query is left open. The rows found.
  int ReloadCabecera(db::Query& query) override;
  // The note's loading, then the ordered state from the lines.
  int LoadLineas(db::Query& query) override;
  // "Presupuesto de Venta : 0001/0000123"
  std::string GetDescripcion() const override;
  void EmptyHook13() override {}

  TPosibleCliente* GetPosibleCliente() override { return posible_.get(); }
  const TPosibleCliente* GetPosibleCliente() const override { return posible_.get(); }

  void SetEstadoPresupuesto(int16_t value) { ESTADOPRESUPUESTO = value; }
  int16_t GetEstadoPresupuesto() const { return ESTADOPRESUPUESTO; }

  TDateTime FECHAVIGENCIA = 0;
  TDateTime FECHAENTREGA = 0;
  int16_t ESTADOPRESUPUESTO = 0;

protected:
  void CheckTercero(db::Query& query, bool clienteGuardado) override;
  std::string PrefijoErrorSave() const override { return "Save - Presupuesto de Venta: \n\n"; }
  std::string PrefijoErrorUpdate() const override { return "Update - Presupuesto: \n\n"; }

private:
  // The quote's own UPDATE with the quote state given; its rows affected.
  int UpdatePresupuesto(db::Statement& sql, int16_t estado);

  std::unique_ptr<TPosibleCliente> posible_;
};
