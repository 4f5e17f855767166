#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// A count of the cash in the till by euro denomination, from the 1-cent coin
// to the 500-euro note, as a cash movement stores it in CANT001C … CANT500E.
// Nothing here multiplies the counts by their denominations: the closing of
// a till, which would, is the ERP's management program's business.
class TRecuentoSaldoFinal {
public:
  static constexpr size_t kNumCantidades = 15;
  // The columns, in the order of the counts: three digits of the
  // denomination and "C" for cents or "E" for euros.
  static constexpr std::array<const char*, kNumCantidades> kColumnas = {
      "CANT001C", "CANT002C", "CANT005C", "CANT010C", "CANT020C",
      "CANT050C", "CANT001E", "CANT002E", "CANT005E", "CANT010E",
      "CANT020E", "CANT050E", "CANT100E", "CANT200E", "CANT500E"};

  // Every count and both trailing values 0.
  void Clear() { *this = TRecuentoSaldoFinal{}; }

  // The count at a position of kColumnas (from 0).
  int32_t GetCantidad(size_t posicion) const { return cantidades_.at(posicion); }
  void SetCantidad(size_t posicion, int32_t value) { cantidades_.at(posicion) = value; }

  void SetCant001C(int32_t value) { cantidades_[0] = value; }
  void SetCant002C(int32_t value) { cantidades_[1] = value; }
  void SetCant005C(int32_t value) { cantidades_[2] = value; }
  void SetCant010C(int32_t value) { cantidades_[3] = value; }
  void SetCant020C(int32_t value) { cantidades_[4] = value; }
  void SetCant050C(int32_t value) { cantidades_[5] = value; }
  void SetCant001E(int32_t value) { cantidades_[6] = value; }
  void SetCant002E(int32_t value) { cantidades_[7] = value; }
  void SetCant005E(int32_t value) { cantidades_[8] = value; }
  void SetCant010E(int32_t value) { cantidades_[9] = value; }
  void SetCant020E(int32_t value) { cantidades_[10] = value; }
  void SetCant050E(int32_t value) { cantidades_[11] = value; }
  void SetCant100E(int32_t value) { cantidades_[12] = value; }
  void SetCant200E(int32_t value) { cantidades_[13] = value; }
  void SetCant500E(int32_t value) { cantidades_[14] = value; }

  // Two values the ERP keeps after the counts; nothing here reads or fills
  // them.
  double GetValor() const { return valor_; }
  void SetValor(double value) { valor_ = value; }
  int32_t GetEntero() const { return entero_; }
  void SetEntero(int32_t value) { entero_ = value; }

private:
  std::array<int32_t, kNumCantidades> cantidades_{};
  double valor_ = 0;
  int32_t entero_ = 0;
};
