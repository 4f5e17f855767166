// Begano's four fixed-width files as the partner hands them: any bytes are
// decoded and split as the form reads them, every line is listed as a
// customer, an article and an order header, the lines of the first order are
// picked from the same bytes, and every order's detail panel is filled.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "partners/begano/FicherosBegano.h"
#include "partners/core/FicheroTexto.h"
#include "platform/core/Encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lineas;
  try {
    lineas = LineasDeFichero(bytes, true);
  } catch (const EncodingError&) {
    return 0;  // a byte Windows-1252 does not define: the file is refused whole
  }
  TClavesBegano claves;
  claves.AddCliente("B12345678");
  claves.AddArticulo("BEG0000000000001", "000777");
  TRegistrosCargados clientes, articulos, pedidos, detalle;
  for (const std::string& linea : lineas) {
    AddClienteBegano(clientes, linea, claves);
    AddArticuloBegano(articulos, linea, claves);
    if (linea.substr(0, 2) != "ZZ") AddPedidoBegano(pedidos, linea);
  }
  size_t total = 0;
  for (size_t i = 0; i < pedidos.Count(); ++i) {
    try {
      const TDetallePedido d = DetallePedidoBegano(pedidos, i);
      total += d.total.size();
    } catch (const std::exception&) {
    }
  }
  if (!pedidos.Empty()) {
    try {
      AddLineasPedidoBegano(detalle, lineas, pedidos, 0);
    } catch (const std::exception&) {
    }
  }
  for (const TRegistrosCargados* lista : {&clientes, &articulos, &pedidos, &detalle})
    for (size_t i = 0; i < lista->Count(); ++i)
      for (size_t k = 0; k < lista->Celdas(i); ++k) total += lista->Celda(i, k).size();
  return total == static_cast<size_t>(-1);
}
