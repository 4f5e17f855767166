// Loading Begano's customer file: a CLIE.TXT of 100 000 records, written
// from the file's own layout, loaded as "Cargar" does into the store behind
// lvClientes against a company database of a few thousand customers (their
// tax numbers read once for the load), beside the plain parse of the same
// bytes (decode, split, cut every field). Prints both times, their ratio
// (target: at most 3x) and what a listed record costs (target: at most 1 KB).
//
//   build/bench/begano_bench [records]     (default 100000)
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/GeneradorFicheros.h"
#include "partners/begano/FicherosBegano.h"
#include "partners/core/EstadoProceso.h"
#include "platform/core/Encoding.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 3;           // the best of each counts
constexpr int kClientesBase = 5000;  // customers already in the company

double Seconds(const std::function<void()>& what) {
  const auto start = std::chrono::steady_clock::now();
  what();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Nif(size_t i) {
  char nif[16];
  std::snprintf(nif, sizeof nif, "B%08zu", i * 7919 % 100000000);
  return nif;
}

// The customer records as Begano writes them: Windows-1252, CR LF, every
// field of the layout filled; one in twenty a customer the company has.
std::string Clientes(size_t registros) {
  const TFormatoFijo& formato = DisenoBegano(TFicheroBegano::Clientes).formato;
  std::string bytes;
  bytes.reserve(registros * 376);
  std::vector<TProblema> problemas;
  std::vector<TValor> v(formato.disenos.front().campos.size());
  for (size_t i = 0; i < registros; ++i) {
    const std::string n = std::to_string(i + 1);
    v[0].texto = "C" + n;
    v[1].texto = "Bodega Ñandú " + n;
    v[2].texto = "Rúa do Franco, " + std::to_string(i % 200);
    v[3].texto = i % 3 ? "" : "Baixo";
    v[4].texto = "Santiago de Compostela";
    v[5].texto = "A Coruña";
    v[6].texto = std::to_string(15000 + i % 999);
    v[7].texto = "España";
    v[8].texto = i % 20 == 0 ? Nif(i % kClientesBase) : Nif(kClientesBase + i);
    v[9].texto = "4300" + std::to_string(100000 + i % 99999);
    v[10].texto = "Bar Ñandú " + n;
    v[11].texto = v[2].texto;
    v[12].texto = v[3].texto;
    v[13].texto = v[4].texto;
    v[14].texto = v[5].texto;
    v[15].texto = v[6].texto;
    v[16].texto = std::to_string(2015 + i % 10);
    v[17].texto = "0" + std::to_string(1 + i % 9);
    v[18].texto = std::to_string(10 + i % 18);
    v[19].texto = "EUR";
    v[20].texto = i % 4 ? "N" : "S";
    bytes += formato.Escribe(formato.disenos.front(), v, problemas);
    bytes += "\r\n";
  }
  return bytes;
}

void Ejecuta(db::Database& base, db::Transaction& tr, const std::string& sql) {
  db::Statement s(base, tr);
  s.SetSQL(sql);
  s.ExecQuery();
}

// The plain parse: what any reader of the file has to do.
size_t Parse(const std::string& ruta) {
  size_t bytes = 0;
  const std::vector<std::string> lineas = begano::LeeLineas(ruta);
  for (const std::string& linea : lineas)
    for (const TCampo& c : DisenoBegano(TFicheroBegano::Clientes).formato.disenos.front().campos)
      bytes +=
          Utf8Copy(linea, static_cast<size_t>(c.inicio - 1), static_cast<size_t>(c.ancho)).size();
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t registros = argc > 1 ? std::max(1ul, std::strtoul(argv[1], nullptr, 10)) : 100000;
  const fs::path raiz = fs::temp_directory_path() / ("begano_bench_" + std::to_string(::getpid()));
  fs::create_directories(raiz);

  db::Database base;
  base.SetDatabaseName((raiz / "empresa.fdb").string());
  base.SetUser("SYSDBA");
  base.CreateDatabase();
  db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
  Ejecuta(base, tr,
          "CREATE TABLE CLIENTE (CLIENTE_ INTEGER NOT NULL, NOMBRE VARCHAR(80), NIF VARCHAR(20))");
  Ejecuta(base, tr, "CREATE TABLE ARTICULO (ARTICULO_ VARCHAR(14), REFPROVEEDOR VARCHAR(30))");
  tr.Commit();
  {
    db::Statement alta(base, tr);
    alta.SetSQL("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NIF) VALUES (:C, :N, :NIF)");
    for (int i = 0; i < kClientesBase; ++i) {
      alta.ParamByName("C").SetInteger(i + 1);
      alta.ParamByName("N").SetString("Cliente " + std::to_string(i));
      alta.ParamByName("NIF").SetString(Nif(static_cast<size_t>(i)));
      alta.ExecQuery();
    }
  }
  tr.Commit();

  const std::string fichero = (raiz / "CLIE.TXT").string();
  generador_ficheros::Guarda(fichero, Clientes(registros));
  const auto tamano = fs::file_size(fichero);

  Parse(fichero);  // once first, so no side pays for the first touch of the memory
  TEstadoProceso estado;
  TRegistrosCargados lista;
  TCargaBegano carga;
  double parse = 1e300, load = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    parse = std::min(parse, Seconds([&] { Parse(fichero); }));
    load = std::min(load, Seconds([&] {
                      lista.Clear();
                      carga = TCargaBegano{};
                      TClavesBegano claves;
                      claves.Lee(base, tr);
                      LoadClientesBegano(raiz.string(), claves, lista, carga, &estado);
                      tr.Rollback();
                    }));
  }
  const double porRegistro =
      static_cast<double>(lista.Memoria()) / static_cast<double>(lista.Count());
  std::printf("Begano CLIE.TXT, %zu customers (%.1f MB), %zu rows listed, %d already known\n",
              registros, static_cast<double>(tamano) / 1e6, lista.Count(),
              carga.clientesExistentes);
  std::printf("  parse alone (decode, split, cut every field): %8.3f s\n", parse);
  std::printf("  load into lvClientes (keys read once):        %8.3f s\n", load);
  std::printf("  load / parse: %.2fx (target <= 3x)  %s\n", load / parse,
              load <= 3 * parse ? "ok" : "OVER");
  std::printf("  store per record: %.0f bytes (target <= 1024)  %s\n", porRegistro,
              porRegistro <= 1024 ? "ok" : "OVER");
  base.DropDatabase();
  std::error_code ec;
  fs::remove_all(raiz, ec);
  return 0;
}
