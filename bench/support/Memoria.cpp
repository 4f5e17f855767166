#include "bench/support/Memoria.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

void ReiniciaPicoMemoria() { std::ofstream("/proc/self/clear_refs") << "5"; }

long PicoMemoriaResidente() {
  std::ifstream status("/proc/self/status");
  std::string linea;
  while (std::getline(status, linea))
    if (linea.rfind("VmHWM:", 0) == 0) return std::atol(linea.c_str() + 6) * 1024;
  return 0;
}

}  // namespace bench
