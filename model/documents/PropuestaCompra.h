#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/documents/AlbaranCompra.h"
#include "platform/core/DateTime.h"

class TPosibleProveedor;

// The purchase proposal (ENTRADAALMACEN with TIPO_ 8): a quotation asked of a
// supplier, or of a prospect not yet in the supplier table, before ordering.
// It moves no stock; purchase orders take its lines and record on them how
// much was ordered, and its header's ordered state follows its lines.
class TPropuestaCompra : public TAlbaranCompra {
public:
  TPropuestaCompra();
  ~TPropuestaCompra() override;

  // Numbers a proposal that comes with number 0 from SIGPRESUPUESTOCOMPRA
  // and moves that counter, runs the note's insert (which checks the party:
  // a supplier or a prospect), then writes the proposal's own columns, all
  // under one savepoint: above 0 everything was written; 0 nothing of the
  // call is left and the number and counter are put back. A warehouse that
  // does not exist raises "¡El almacén indicado no existe!" to the caller
  // before anything is written. The rows of the proposal's own update.
  int Insert(db::Statement& sql) override;
  // The note's update, then the proposal's columns; a fully ordered
  // proposal is stored and held with state 1. As Insert for the result.
  int Update(db::Statement& sql) override;
  // The note's part, then the proposal's dates, states, prospect and
  // finished flag; a failure there is shown ("SetDatos - Presupuesto de
  // Compra: \n\n").
  void SetDatos(db::Command& row) override;
  // The note's reload, then the prospect's code (not loaded) and the state;
  // the query is left open. The rows found.
  int ReloadCabecera(db::Query& query) override;
  // The note's loading, then the ordered state from the lines.
  int LoadLineas(db::Query& query) override;
  // "Presupuesto de Compra : 0001/0000123"
  std::string GetDescripcion() const override;
  void EmptyHook13() override {}

  TPosibleProveedor* GetPosibleProveedor() override { return posible_.get(); }
  const TPosibleProveedor& GetPosible() const { return *posible_; }

  void SetEstadoPropuesta(int16_t value) { ESTADOPROPUESTA = value; }
  int16_t GetEstadoPropuesta() const { return ESTADOPROPUESTA; }

  TDateTime FECHAVIGENCIA = 0;
  TDateTime FECHARECEPCION = 0;
  int16_t ESTADOPROPUESTA = 0;

protected:
  std::string GetCodigoPosibleProveedor() const override;
  bool ExistePosibleProveedor(db::Query& query) override;

private:
  // The proposal's own UPDATE with the state given; its rows affected.
  int UpdatePropuesta(db::Statement& sql, int16_t estado);

  std::unique_ptr<TPosibleProveedor> posible_;
};
