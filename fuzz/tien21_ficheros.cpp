// Tien21's ARTICULOS.CSV and delivery file over any bytes: the same bytes
// are loaded as either file, as the window's scan does, every article row is
// completed as its first display does (some codes taken for stored ones),
// and every cell of every row is read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "partners/core/EstadoProceso.h"
#include "partners/tien21/CargaTien21.h"

namespace {

// A folder of this process, so parallel jobs never share one.
const std::string& Carpeta() {
  static const std::string carpeta = [] {
    const auto ruta =
        std::filesystem::temp_directory_path() / ("tarvex-fuzz-tien21-" + std::to_string(getpid()));
    std::filesystem::create_directories(ruta);
    return ruta.string();
  }();
  return carpeta;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const char* nombre : {"/ARTICULOS.CSV", "/RUTA.CSV"})
    std::ofstream(Carpeta() + nombre, std::ios::binary | std::ios::trunc) << bytes;
  TEstadoProceso estado;
  estado.SetEnProceso(true);
  tien21::TCargaTien21 carga;
  carga.SetExisteArticulo([](const std::string& codigo) { return codigo.size() % 2 == 0; });
  carga.LoadArticulos(Carpeta(), "ARTICULOS.CSV", estado);
  for (size_t i = 0; i < carga.Articulos().Count(); ++i) carga.FillArticulo(i);
  carga.LoadAlbaranes(Carpeta(), "RUTA.CSV", estado);
  size_t total = 0;
  for (TRegistrosCargados* lista : {&carga.Articulos(), &carga.Albaranes()})
    for (size_t i = 0; i < lista->Count(); ++i)
      for (size_t k = 0; k < lista->Celdas(i); ++k) total += lista->Celda(i, k).size();
  return total == static_cast<size_t>(-1) ? 1 : 0;
}
