#pragma once
#include <cstdint>
#include <memory>

class TTurno;

// A cash movement of the till (table MOVIMIENTOCAJA): what the portfolio
// movements it made read of it, its number and the shift it belongs to, whose
// till's series they store. The cash desk completes it.
class TMovimientoCaja {
public:
  TMovimientoCaja();
  ~TMovimientoCaja();
  TMovimientoCaja(const TMovimientoCaja&) = delete;
  TMovimientoCaja& operator=(const TMovimientoCaja&) = delete;

  int32_t GetMovimientoCaja() const { return MOVIMIENTOCAJA_; }
  void SetMovimientoCaja(int32_t value) { MOVIMIENTOCAJA_ = value; }
  TTurno& GetTurno() { return *turno_; }
  const TTurno& GetTurno() const { return *turno_; }

private:
  int32_t MOVIMIENTOCAJA_ = 0;
  std::unique_ptr<TTurno> turno_;
};
