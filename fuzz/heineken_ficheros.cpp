// Heineken's CLIENTES.DAT and ARTICULO.DAT over any bytes: the same bytes are
// loaded as either file, as the window's "Cargar" does, with some codes
// taken for stored ones, and every cell of every row is read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "partners/core/EstadoProceso.h"
#include "partners/heineken/FicherosHeineken.h"
#include "platform/core/Encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lineas;
  try {
    lineas = heineken::LineasHeineken(bytes, "CLIENTES.DAT");
  } catch (const EncodingError&) {
    return 0;  // a byte Windows-1252 does not define: the file is refused whole
  }
  TEstadoProceso estado(false);
  estado.SetEnProceso(true);
  TRegistrosCargados clientes, articulos;
  heineken::CargaClientes(lineas, {{"", 1}, {"H00001", 2}}, clientes, estado);
  heineken::CargaArticulos(lineas, {{"", "A"}, {"HK-1", "B"}}, articulos, estado);
  size_t total = 0;
  for (const TRegistrosCargados* lista : {&clientes, &articulos})
    for (size_t i = 0; i < lista->Count(); ++i)
      for (size_t k = 0; k < lista->Celdas(i); ++k) total += lista->Celda(i, k).size();
  return total == static_cast<size_t>(-1) ? 1 : 0;
}
