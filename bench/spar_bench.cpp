// Loading the Spar master files: 100 000 article records ("03") over two
// store files, loaded as the form's load does into the store behind
// lvArticulos, against the plain parse of the same bytes (decode, split on
// "|", count the fields, convert the numbers). Prints the times, their ratio
// and what a row costs in the store.
//
//   build/bench/spar_bench [records]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/GeneradorFicheros.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/FicheroTexto.h"
#include "partners/spar/MaestrosSpar.h"
#include "platform/core/FormatSettings.h"

namespace fs = std::filesystem;

namespace {

double Segundos(std::chrono::steady_clock::time_point desde) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

// Article records as Grupo Cuevas writes them, Windows-1252 with CR LF, with
// a line of another field count and a bad number every 20 000 records.
std::string Articulos(size_t registros, size_t primero) {
  std::string bytes;
  bytes.reserve(registros * 110);
  for (size_t i = 0; i < registros; ++i) {
    const std::string codigo = std::to_string(100000 + primero + i);
    std::string linea = "03|20240315|A|" + codigo + "|Agua mineral con gas \xF1 " + codigo +
                        "|Agua " + codigo.substr(3) + "|2100|SU" + std::to_string(i % 97) + "|" +
                        std::to_string(i % 5000) + (i % 7 == 0 ? "-" : "") + "|S|N|X|" +
                        (i % 20000 == 19999 ? "1x00" : "1000") + "|6000|L|1500";
    if (i % 20000 == 9999) linea += "|";
    bytes += linea;
    bytes += "\r\n";
  }
  return bytes;
}

class Listas : public TDestinoMaestros {
public:
  TRegistrosCargados& Lista(TListaSpar lista) override { return listas[static_cast<int>(lista)]; }
  TRegistrosCargados listas[kListasSpar];
};

}  // namespace

int main(int argc, char** argv) {
  const size_t registros = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  const fs::path raiz = fs::temp_directory_path() / "spar_bench";
  fs::remove_all(raiz);
  std::vector<TTiendaSpar> tiendas;
  std::vector<std::string> ficheros;
  for (int n = 1; n <= 2; ++n) {
    const std::string carpeta = "tienda" + std::to_string(n);
    fs::create_directories(raiz / carpeta);
    ficheros.push_back(Articulos(registros / 2, (n - 1) * registros / 2));
    generador_ficheros::Guarda((raiz / carpeta / "A20240315.txt").string(), ficheros.back());
    tiendas.push_back({n, carpeta, raiz.string() + "\\" + carpeta, "0" + std::to_string(n)});
  }

  // The plain parse: what any reader of these files has to do.
  auto t0 = std::chrono::steady_clock::now();
  size_t campos = 0;
  double suma = 0;
  for (const std::string& bytes : ficheros) {
    for (const std::string& linea : LineasDeFichero(bytes, true)) {
      size_t inicio = 0, n = 0;
      while (true) {
        const size_t fin = linea.find('|', inicio);
        const std::string_view campo(linea.data() + inicio,
                                     (fin == std::string::npos ? linea.size() : fin) - inicio);
        ++n;
        if (n == 7 || n == 9 || n == 13 || n == 14 || n == 16) suma += StrToFloatDef(campo, 0);
        if (fin == std::string::npos) break;
        inicio = fin + 1;
      }
      campos += n;
    }
  }
  const double parse = Segundos(t0);

  TEstadoProceso estado;
  estado.SetEnProceso(true);
  Listas listas;
  t0 = std::chrono::steady_clock::now();
  const TResultadoCarga resultado = LoadFicheros(tiendas, 2, estado, listas);
  const double carga = Segundos(t0);
  const TRegistrosCargados& articulos = listas.Lista(TListaSpar::Articulos);
  size_t errores = 0;
  for (size_t i = 0; i < articulos.Count(); ++i)
    errores += articulos.Imagen(i) == imagen_spar::Error;

  const double porRegistro = double(articulos.Memoria()) / double(articulos.Count());
  std::printf("Spar \"03\" files: %zu records in %d files (%zu fields, checksum %.0f)\n", registros,
              resultado.ficheros, campos, suma);
  std::printf("  rows in lvArticulos:   %8zu   %zu of them error rows\n", articulos.Count(),
              errores);
  std::printf("  parse alone:           %8.3f s\n", parse);
  std::printf("  load into the list:    %8.3f s   load/parse %.2f (target <= 3)  %s\n", carga,
              carga / parse, carga <= 3 * parse ? "ok" : "OVER");
  std::printf("  bytes per record:      %8.0f     in the store (target <= 1024)  %s\n", porRegistro,
              porRegistro <= 1024 ? "ok" : "OVER");
  fs::remove_all(raiz);
  return 0;
}
