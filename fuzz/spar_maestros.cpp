// Spar master files as Grupo Cuevas' server hands them: any bytes are loaded
// line by line into the six lists, as the form's load does, and every cell of
// every row is read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzFile.h"
#include "partners/core/EstadoProceso.h"
#include "partners/spar/MaestrosSpar.h"
#include "platform/core/Encoding.h"

namespace {

class Listas : public TDestinoMaestros {
public:
  TRegistrosCargados& Lista(TListaSpar lista) override { return listas[static_cast<int>(lista)]; }
  TRegistrosCargados listas[kListasSpar];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TEstadoProceso estado;
  estado.SetEnProceso(true);
  Listas listas;
  TResultadoCarga resultado;
  try {
    CargaLineas(bytes, "01", estado, listas, resultado, "A20240101.txt");
  } catch (const EncodingError&) {
    // A byte Windows-1252 does not define: the file is refused before any row.
    for (const TRegistrosCargados& lista : listas.listas) FUZZ_CHECK(lista.Empty());
    return 0;
  }
  size_t total = 0;
  for (const TRegistrosCargados& lista : listas.listas)
    for (size_t i = 0; i < lista.Count(); ++i)
      for (size_t k = 0; k < lista.Celdas(i); ++k) total += lista.Celda(i, k).size();
  (void)resultado.Aviso();
  return total == static_cast<size_t>(-1);
}
