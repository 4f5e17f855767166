/*
 * Reads resident and peak resident memory, in bytes, from the kernel's per-process status file,
 * and resets the peak through clear_refs.
 */
#include "bench/support/Memoria.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

namespace {

long Campo(const char* nombre) {
  std::ifstream status("/proc/self/status");
  const std::string prefijo = std::string(nombre) + ":";
  std::string linea;
  while (std::getline(status, linea))
    if (linea.rfind(prefijo, 0) == 0) return std::atol(linea.c_str() + prefijo.size()) * 1024;
  return 0;
}

}  // namespace

void ReiniciaPicoMemoria() { std::ofstream("/proc/self/clear_refs") << "5"; }
long PicoMemoriaResidente() { return Campo("VmHWM"); }
long MemoriaResidente() { return Campo("VmRSS"); }

}  // namespace bench
