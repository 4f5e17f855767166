#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/DateTime.h"

class TCaja;
class TConjuntoMovimientosCaja;
class TRecuentoSaldoFinal;
class TVendedor;

// A working period of one till. Every sales and purchase document embeds
// one; the point-of-sale documents load and store its number, its opening
// date-time and its till's code, warehouse and series in their own rows. It
// has no table of its own: what is stored of it lives in the documents' and
// the cash movements' columns.
class TTurno {
public:
  // Number 0, opening 0, a new till, both counts 0 and an empty movement set
  // that refers back to this shift.
  TTurno();
  ~TTurno();
  TTurno(const TTurno&) = delete;
  TTurno& operator=(const TTurno&) = delete;

  void SetTurno(int32_t value) { TURNO = value; }
  int32_t GetTurno() const { return TURNO; }
  void SetFechaApertura(TDateTime value) { FECHA_APERTURA = value; }
  TDateTime GetFechaApertura() const { return FECHA_APERTURA; }

  TCaja& GetCaja() { return *caja_; }
  const TCaja& GetCaja() const { return *caja_; }
  TConjuntoMovimientosCaja& GetMovimientos() { return *movimientos_; }
  const TConjuntoMovimientosCaja& GetMovimientos() const { return *movimientos_; }
  TRecuentoSaldoFinal& GetRecuento1() { return *recuento1_; }
  TRecuentoSaldoFinal& GetRecuento2() { return *recuento2_; }
  TVendedor& GetVendedor1() { return *vendedor1_; }
  TVendedor& GetVendedor2() { return *vendedor2_; }

  // The documents' TURNO and FECHA_APERTURA.
  int32_t TURNO = 0;
  TDateTime FECHA_APERTURA = 0;

  // Four values the shift itself never uses: the promotion engine takes the
  // time of day of the first; the ticket's clearing zeroes the other three.
  TDateTime Valor1 = 0;
  double Valor2 = 0;
  double Valor3 = 0;
  double Valor4 = 0;
  // Two flags the ticket's clearing clears; nothing here reads them.
  bool Flag1 = false;
  bool Flag2 = false;

private:
  std::unique_ptr<TVendedor> vendedor1_;
  std::unique_ptr<TVendedor> vendedor2_;
  std::unique_ptr<TCaja> caja_;
  std::unique_ptr<TRecuentoSaldoFinal> recuento1_;
  // Declared after the till: its movements refer to it, so it goes first.
  std::unique_ptr<TConjuntoMovimientosCaja> movimientos_;
  std::unique_ptr<TRecuentoSaldoFinal> recuento2_;
};
