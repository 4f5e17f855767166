// Loading the Spar master files: 100 000 article records ("03") over two
// store files, loaded as the form's load does into the store behind
// lvArticulos, against the plain parse of the same files (read, decode,
// split on "|", count the fields, convert the numbers). Both warm: each side
// runs once first, then counts its best of three runs taken in turns. Prints
// the times, their ratio (target: at most 3x) and what a row costs in the
// store.
//
// Then the article step of the import run: "03" records into a fresh company
// database, first every article new, then the same rows again as updates, a
// commit per article; and the price step: "04" records over a fifth as many
// articles and five tariffs, each article and tariff created by the step the
// first time a price names it (up to three commits a row). Each is measured
// against the replay of its own statements through the client library
// (bench/support/Reproduccion.h; target: ratio >= 0.5), with forced writes
// on and off.
//
//   build/bench/spar_bench [records] [articles] [prices]   (default 100000 5000 5000)
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/GeneradorFicheros.h"
#include "bench/support/Reproduccion.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/FicheroTexto.h"
#include "partners/spar/ImportacionSpar.h"
#include "partners/spar/MaestrosSpar.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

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

// ---- the article step

template <class F>
double Mide(F&& que) {
  const auto t0 = std::chrono::steady_clock::now();
  que();
  return Segundos(t0);
}

constexpr int kSubfamilias = 97;

// A fresh company database built from the scripts in db/, with the VAT type,
// subfamilies, unit and warehouse the records name.
void CreaEmpresa(db::Database& base, const fs::path& ruta) {
  base.SetDatabaseName(ruta.string());
  base.SetUser("SYSDBA");
  base.CreateDatabase("PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252");
  db::Transaction tr(base);
  db::ScriptRunner runner(base, tr);
  runner.RunFile(std::string(TARVEX_DB_SCRIPTS_DIR) + "/CREATE_DB.sql");
  std::string datos =
      "INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('BEB', 'Bebidas');\n"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('L', 'Litros');\n"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2);\n"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4);\n"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central');\n";
  for (int i = 0; i < kSubfamilias; ++i)
    datos += "INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('SU" +
             std::to_string(i) + "', 'BEB', 'Sub');\n";
  runner.Run(datos);
  if (tr.InTransaction()) tr.Commit();
}

// Good article records only: the step's rate, not the load's error rows.
std::string ArticulosBuenos(size_t registros) {
  std::string bytes;
  for (size_t i = 0; i < registros; ++i) {
    const std::string codigo = std::to_string(100000 + i);
    bytes += "03|20240315|A|" + codigo + "|Agua mineral con gas " + codigo + "|Agua " +
             codigo.substr(3) + "|2100|SU" + std::to_string(i % kSubfamilias) + "|" +
             std::to_string(i % 5000 + 1) + "|S|N|X|1000|6000|L|1500\r\n";
  }
  return bytes;
}

constexpr int kRondas = 3;  // the best of each side counts

// The rows of the records as the form's load lists them.
TRegistrosCargados Lista(const std::string& bytes, TListaSpar cual) {
  TEstadoProceso estado;
  estado.SetEnProceso(true);
  Listas listas;
  TResultadoCarga carga;
  CargaLineas(bytes, "01", estado, listas, carga);
  return std::move(listas.Lista(cual));
}

TContextoSpar Contexto(db::Database& base, db::Transaction& tr, TEstadoProceso& estado) {
  return TContextoSpar{base, tr, estado, "Spar", "Tarvex", "PRV1", false, false, {}};
}

void CasoArticulos(size_t registros) {
  const TRegistrosCargados lista = Lista(ArticulosBuenos(registros), TListaSpar::Articulos);
  std::string cuenta;
  const auto importa = [&](db::Database& base) {
    TRegistrosCargados filas = lista;
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    TEstadoProceso estado;
    estado.SetEnProceso(true);
    TContextoSpar contexto = Contexto(base, tr, estado);
    const double segundos = Mide([&] { ImportArticulosSpar(contexto, filas); });
    cuenta = std::to_string(estado.Contador("ArticulosImportados")) + " imported, " +
             std::to_string(estado.Contador("ArticulosErrores")) + " errors";
    return segundos;
  };
  bench::MideContraReproduccion("Spar article step, every article new, a commit per article",
                                "articles", registros, kRondas, true, CreaEmpresa, importa);
  std::printf("  %s\n", cuenta.c_str());
  // The same records again: every article is there and is updated.
  const auto creaConArticulos = [&](db::Database& base, const std::string& ruta) {
    CreaEmpresa(base, ruta);
    importa(base);
  };
  bench::MideContraReproduccion("Spar article step, every article updated, a commit per article",
                                "articles", registros, kRondas, true, creaConArticulos, importa);
  std::printf("  %s\n", cuenta.c_str());
}

// ---- the price step

constexpr int kTarifas = 5;

std::string PreciosBuenos(size_t registros) {
  const size_t articulos = std::max<size_t>(1, registros / kTarifas);
  std::string bytes;
  for (size_t i = 0; i < registros; ++i) {
    bytes += "04|20240315|A|" + std::to_string(200000 + i % articulos) + "|T" +
             std::to_string(i / articulos % kTarifas + 1) + "|" + std::to_string(100 + i % 9000) +
             "|20240315\r\n";
  }
  return bytes;
}

void CasoPrecios(size_t registros) {
  const TRegistrosCargados lista = Lista(PreciosBuenos(registros), TListaSpar::Precios);
  std::string cuenta;
  const auto importa = [&](db::Database& base) {
    TRegistrosCargados filas = lista;
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    TEstadoProceso estado;
    estado.SetEnProceso(true);
    TContextoSpar contexto = Contexto(base, tr, estado);
    const double segundos = Mide([&] { ImportPreciosSpar(contexto, filas); });
    cuenta = std::to_string(estado.Contador("PreciosImportados")) + " imported, " +
             std::to_string(estado.Contador("PreciosErrores")) + " errors";
    return segundos;
  };
  bench::MideContraReproduccion(
      "Spar price step over a fifth as many articles and five tariffs, up to three commits a "
      "row",
      "prices", registros, kRondas, true, CreaEmpresa, importa);
  std::printf("  %s\n", cuenta.c_str());
}

// The plain parse of the store files: what any reader of them has to do.
double Parse(const std::vector<fs::path>& rutas, size_t& campos) {
  double suma = 0;
  campos = 0;
  for (const fs::path& ruta : rutas) {
    std::ifstream in(ruta, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
  return suma;
}

void CasoLista(size_t registros) {
  const fs::path raiz = fs::temp_directory_path() / ("spar_lista_" + std::to_string(::getpid()));
  fs::remove_all(raiz);
  std::vector<TTiendaSpar> tiendas;
  std::vector<fs::path> rutas;
  for (int n = 1; n <= 2; ++n) {
    const std::string carpeta = "tienda" + std::to_string(n);
    fs::create_directories(raiz / carpeta);
    rutas.push_back(raiz / carpeta / "A20240315.txt");
    generador_ficheros::Guarda(rutas.back().string(),
                               Articulos(registros / 2, (n - 1) * registros / 2));
    tiendas.push_back({n, carpeta, raiz.string() + "\\" + carpeta, "0" + std::to_string(n)});
  }

  const std::vector<TFicheroMaestro> ficheros = ScanFicheros(tiendas).ficheros;
  size_t campos = 0;
  double suma = Parse(rutas, campos);  // once first: both sides find the files and memory warm
  auto listas = std::make_unique<Listas>();
  TResultadoCarga resultado;
  double parse = 1e300, carga = 1e300;
  for (int ronda = 0; ronda < kRondas; ++ronda) {
    parse = std::min(parse, Mide([&] { suma = Parse(rutas, campos); }));
    listas = std::make_unique<Listas>();
    TEstadoProceso estado;
    estado.SetEnProceso(true);
    carga = std::min(carga, Mide([&] { resultado = LoadFicheros(ficheros, estado, *listas); }));
  }
  const TRegistrosCargados& articulos = listas->Lista(TListaSpar::Articulos);
  size_t errores = 0;
  for (size_t i = 0; i < articulos.Count(); ++i)
    errores += articulos.Imagen(i) == imagen_spar::Error;

  const double porRegistro = double(articulos.Memoria()) / double(articulos.Count());
  std::printf("Spar \"03\" files: %zu records in %d files (%zu fields, checksum %.0f)\n", registros,
              resultado.ficheros, campos, suma);
  std::printf("  rows in lvArticulos:   %8zu   %zu of them error rows\n", articulos.Count(),
              errores);
  std::printf("  parse alone:           %8.3f s   (warm, best of %d)\n", parse, kRondas);
  std::printf("  load into the list:    %8.3f s   load/parse %.2f (target <= 3)  %s\n", carga,
              carga / parse, carga <= 3 * parse ? "ok" : "OVER");
  std::printf("  bytes per record:      %8.0f     in the store (target <= 1024)  %s\n", porRegistro,
              porRegistro <= 1024 ? "ok" : "OVER");
  fs::remove_all(raiz);
}

}  // namespace

int main(int argc, char** argv) {
  db::CaracteresUtf8ParaMotor();
  const size_t registros = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  const size_t registrosPaso = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 5000;
  const size_t registrosPrecio = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 5000;
  if (registros > 0) CasoLista(registros);
  if (registrosPaso > 0) CasoArticulos(registrosPaso);
  if (registrosPrecio > 0) CasoPrecios(registrosPrecio);
  return 0;
}
