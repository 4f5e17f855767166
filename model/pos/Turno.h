#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/DateTime.h"

class TCaja;

// A working period of one till. Every sales and purchase document embeds
// one; the point-of-sale documents load and store its number, its opening
// date-time and its till's code, warehouse and series in their own rows. It
// has no table of its own.
//
// So far it carries the number, the opening date-time and the till; the
// cash counts and movements come with the cash desk.
class TTurno {
public:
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

  // The documents' TURNO and FECHA_APERTURA.
  int32_t TURNO = 0;
  TDateTime FECHA_APERTURA = 0;

private:
  std::unique_ptr<TCaja> caja_;
};
