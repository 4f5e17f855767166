#pragma once
#include <memory>
#include <vector>

#include "model/core/ListaPropia.h"

class TMovimientoCaja;
class TTurno;

// The cash movements of one shift. Every movement reaches its shift, and
// through it the till and its series, by the set's back reference: that is
// where a movement's statements take CAJA_, TURNO_, ALMACEN_, SERIE_ and
// FECHA_APERTURA_ from.
class TConjuntoMovimientosCaja {
public:
  TConjuntoMovimientosCaja();
  ~TConjuntoMovimientosCaja();
  TConjuntoMovimientosCaja(const TConjuntoMovimientosCaja&) = delete;
  TConjuntoMovimientosCaja& operator=(const TConjuntoMovimientosCaja&) = delete;

  // Deletes the movements, then empties the two lists that only refer.
  void Clear();

  // Appends a movement the set takes over and points it at this set.
  TMovimientoCaja* Add(std::unique_ptr<TMovimientoCaja> movimiento);
  TMovimientoCaja* Get(int index) const { return movimientos_.Get(index); }
  int Count() const { return movimientos_.Count(); }

  // The shift the set belongs to; set by the shift's constructor. Null for a
  // set on its own.
  TTurno* GetTurno() const { return turno_; }
  void SetTurno(TTurno* turno) { turno_ = turno; }

  // Two further lists of the ERP's, which never own their movements; nothing
  // here fills them.
  std::vector<TMovimientoCaja*>& GetLista1() { return lista1_; }
  std::vector<TMovimientoCaja*>& GetLista2() { return lista2_; }

private:
  TListaPropia<TMovimientoCaja> movimientos_;
  std::vector<TMovimientoCaja*> lista1_;  // not owned
  std::vector<TMovimientoCaja*> lista2_;  // not owned
  TTurno* turno_ = nullptr;               // the shift's, which owns this set
};
