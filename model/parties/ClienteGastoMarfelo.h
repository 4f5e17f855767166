#pragma once
#include <cstdint>
#include <string>

// One entry of the terminal configuration's "Marfelo_CliGasto" section: a
// customer code (the entry's name) and the charge kept for it (its value).
class TClienteGastoMarfelo {
public:
  int32_t Cliente = 0;
  std::string Gasto;
};
