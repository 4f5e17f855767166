// Loading Begano's customer file: a CLIE.TXT of 100 000 records, written
// from the file's own layout, loaded as "Cargar" does into the store behind
// lvClientes against a company database of a few thousand customers (their
// tax numbers read once for the load), beside the plain parse of the same
// bytes (decode, split, cut every field). Prints both times, their ratio
// (target: at most 3x) and what a listed record costs (target: at most 1 KB).
//
// Then the import runs, each against the replay of its own statements through
// the client library (bench/support/Reproduccion.h; target: ratio >= 0.5):
// 9 000 customers of a CLIE.TXT into a fresh company database whose CLIENTE
// holds a few codes with gaps, one transaction; 2 000 articles of an
// ARTI.TXT, a commit per article; last the order run, 1 000 selected orders
// of 10 lines each from a CABE.TXT and a DETA.TXT whose customers and
// articles the company has, the counter committed and then the order
// committed, per order, in one run. The runs that commit per record are
// measured with forced writes on and off.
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
#include <utility>
#include <vector>

#include "bench/support/GeneradorFicheros.h"
#include "bench/support/Reproduccion.h"
#include "partners/begano/FicherosBegano.h"
#include "partners/begano/ImportacionBegano.h"
#include "partners/core/EstadoProceso.h"
#include "platform/core/DateTime.h"
#include "platform/core/Encoding.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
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

// ---- the import runs

constexpr size_t kClientesRun = 9000;
constexpr size_t kArticulosRun = 2000;
// Codes the company already has, with gaps the run fills first.
constexpr int kCodigosPrevios[] = {1, 2, 4, 7, 10};

// A fresh company database built from the scripts in db/.
void CreaEmpresa(db::Database& base, const fs::path& ruta) {
  base.SetDatabaseName(ruta.string());
  base.SetUser("SYSDBA");
  base.CreateDatabase("PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252");
  db::Transaction tr(base);
  db::ScriptRunner runner(base, tr);
  runner.RunFile(std::string(TARVEX_DB_SCRIPTS_DIR) + "/CREATE_DB.sql");
  std::string datos;
  for (int c : kCodigosPrevios)
    datos +=
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (" + std::to_string(c) + ", 'Previo');\n";
  datos +=
      "INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F1', 'Cervezas');\n"
      "INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S1', 'F1', 'Lager');\n"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('UN', 'Unidades');\n"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2);\n"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4);\n"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central');\n";
  runner.Run(datos);
  if (tr.InTransaction()) tr.Commit();
}

// The article records as Begano writes them, every one new.
std::string Articulos(size_t registros) {
  const TFormatoFijo& formato = DisenoBegano(TFicheroBegano::Articulos).formato;
  std::string bytes;
  std::vector<TProblema> problemas;
  std::vector<TValor> v(formato.disenos.front().campos.size());
  for (size_t i = 0; i < registros; ++i) {
    v[0].texto = "BG" + std::to_string(100000 + i);
    v[1].texto = std::to_string(8410000000000 + i);
    v[2].texto = "Cerveza tostada Ñ " + std::to_string(i);
    v[3].texto = i % 3 ? "2" : "1";
    v[4].texto = "PRV" + std::to_string(i % 40);
    v[5].texto = std::to_string(1 + i % 20) + ".45";
    v[6].texto = "2024";
    v[7].texto = "0" + std::to_string(1 + i % 9);
    v[8].texto = std::to_string(10 + i % 18);
    bytes += formato.Escribe(formato.disenos.front(), v, problemas);
    bytes += "\r\n";
  }
  return bytes;
}

struct TRun {
  TEstadoProceso estado;
  bool ok = true;
  TContextoBegano Contexto(db::Database& base, db::Transaction& tr) {
    return TContextoBegano{base, tr, estado, ok, "Tarvex", {}, {}};
  }
};

// The customer run against its replay, one transaction.
void CasoClientes(const fs::path& raiz) {
  const fs::path carpeta = raiz / "clientes";
  fs::create_directories(carpeta);
  generador_ficheros::Guarda((carpeta / "CLIE.TXT").string(), Clientes(kClientesRun));
  int importados = 0;
  const auto importa = [&](db::Database& base) {
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    TRegistrosCargados filas;
    TCargaBegano carga;
    TClavesBegano claves;
    claves.Lee(base, tr);
    LoadClientesBegano(carpeta.string(), claves, filas, carga, nullptr);
    tr.Rollback();
    TRun run;
    run.estado.SetContador("ClientesImportados", 0);
    TContextoBegano contexto = run.Contexto(base, tr);
    const double segundos = Seconds([&] { ImportClientesBegano(contexto, filas); });
    importados = run.estado.Contador("ClientesImportados");
    return segundos;
  };
  bench::MideContraReproduccion("Begano customer run, one transaction", "customers", kClientesRun,
                                kRounds, false, CreaEmpresa, importa);
  std::printf("  %d imported\n", importados);
}

// The article run against its replay, a commit per article.
void CasoArticulos(const fs::path& raiz) {
  const fs::path carpeta = raiz / "articulos";
  fs::create_directories(carpeta);
  generador_ficheros::Guarda((carpeta / "ARTI.TXT").string(), Articulos(kArticulosRun));
  int importados = 0;
  const auto importa = [&](db::Database& base) {
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    TRegistrosCargados filas;
    TCargaBegano carga;
    TClavesBegano claves;
    claves.Lee(base, tr);
    LoadArticulosBegano(carpeta.string(), claves, filas, carga, nullptr);
    tr.Rollback();
    TRun run;
    run.estado.SetContador("ArticulosImportados", 0);
    TContextoBegano contexto = run.Contexto(base, tr);
    TOpcionesArticulosBegano opciones;
    opciones.almacen = "001";
    opciones.generarCodigos = true;
    opciones.ivaIncPrecios = true;
    const double segundos = Seconds([&] { ImportArticulosBegano(contexto, filas, opciones); });
    importados = run.estado.Contador("ArticulosImportados");
    return segundos;
  };
  bench::MideContraReproduccion("Begano article run, a commit per article", "articles",
                                kArticulosRun, kRounds, true, CreaEmpresa, importa);
  std::printf("  %d imported\n", importados);
}

// ---- the order run

constexpr size_t kPedidosRun = 1000;
constexpr size_t kLineasPedido = 10;
constexpr size_t kArticulosPedidos = 200;

// A fixed-width line with each text at its 1-based position.
std::string Registro(size_t largo, const std::vector<std::pair<size_t, std::string>>& campos) {
  std::string linea(largo, ' ');
  for (const auto& [posicion, texto] : campos) linea.replace(posicion - 1, texto.size(), texto);
  return linea;
}

std::string Importe(double valor) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%15.4f", valor);
  return texto;
}

std::string NifPedido(size_t i) { return "P" + std::to_string(1000000 + i % 500); }
std::string RefArticulo(size_t i) { return "BGP" + std::to_string(10000 + i % kArticulosPedidos); }

void FicherosPedidos(const fs::path& carpeta) {
  std::string cabe, deta;
  for (size_t p = 0; p < kPedidosRun; ++p) {
    const std::string numero = std::to_string(100000 + p);
    cabe += Registro(313, {{1, "A "},
                           {3, numero},
                           {9, "20240215"},
                           {27, "BAR " + numero},
                           {222, NifPedido(p)},
                           {242, "20240220"},
                           {250, "N"},
                           {251, Importe(100)},
                           {266, Importe(21)},
                           {281, Importe(5)},
                           {296, Importe(0.3)}}) +
            "\r\n";
    for (size_t l = 0; l < kLineasPedido; ++l)
      deta += Registro(207, {{1, "A "},
                             {3, numero},
                             {9, "20240215"},
                             {17, std::to_string(100 + l)},
                             {20, "1"},
                             {21, RefArticulo(p * kLineasPedido + l)},
                             {37, "Cerveza tostada " + std::to_string(l)},
                             {87, l % 3 ? "2" : "1"},
                             {88, Importe(2.5)},
                             {118, Importe(10)},
                             {133, Importe(22.5)},
                             {163, Importe(0.25)},
                             {193, Importe(0.012)}}) +
              "\r\n";
  }
  generador_ficheros::Guarda((carpeta / "CABE.TXT").string(), cabe);
  generador_ficheros::Guarda((carpeta / "DETA.TXT").string(), deta);
}

// The customers and articles the orders name, and the series.
void MaestrosPedidos(db::Database& base) {
  db::Transaction tr(base);
  Ejecuta(base, tr, "INSERT INTO SERIE (SERIE_, SIGPEDIDOVENTA, TASAS) VALUES (1, 1, 'N')");
  Ejecuta(base, tr, "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Ana')");
  db::Statement cliente(base, tr);
  cliente.SetSQL("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NIF) VALUES (:C, :N, :NIF)");
  for (size_t i = 0; i < 500; ++i) {
    cliente.ParamByName("C").SetInteger(static_cast<int>(100 + i));
    cliente.ParamByName("N").SetString("Bar " + std::to_string(i));
    cliente.ParamByName("NIF").SetString(NifPedido(i));
    cliente.ExecQuery();
  }
  db::Statement articulo(base, tr);
  articulo.SetSQL(
      "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_, SUBFAMILIA_, MAGNITUD_, "
      "IVA_, IVACOMPRA_, FACTOR) VALUES (:A, :N, :A, 'F1', 'S1', 'UN', 1, 1, 1)");
  db::Statement barras(base, tr);
  barras.SetSQL("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_) VALUES (:C, :A)");
  for (size_t i = 0; i < kArticulosPedidos; ++i) {
    articulo.ParamByName("A").SetString(RefArticulo(i));
    articulo.ParamByName("N").SetString("Cerveza " + std::to_string(i));
    articulo.ExecQuery();
    barras.ParamByName("C").SetString(std::to_string(8410000000000 + i));
    barras.ParamByName("A").SetString(RefArticulo(i));
    barras.ExecQuery();
  }
  tr.Commit();
}

// The order run against its replay: 1 000 selected orders in one run, as a
// user's "Importar" of them all; each order commits the counter it took,
// then itself.
void CasoPedidos(const fs::path& raiz) {
  const fs::path carpeta = raiz / "pedidos";
  fs::create_directories(carpeta);
  FicherosPedidos(carpeta);
  const auto crea = [](db::Database& base, const std::string& ruta) {
    CreaEmpresa(base, ruta);
    MaestrosPedidos(base);
  };
  int importados = 0;
  const auto importa = [&](db::Database& base) {
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    TRegistrosCargados filas;
    TCargaBegano carga;
    LoadPedidosBegano(carpeta.string(), filas, carga, nullptr);
    TRun run;
    for (const char* c : {"PedidosExistentes", "PedidosImportados", "PedidosErrores"})
      run.estado.SetContador(c, 0);
    run.estado.Vincula(nullptr);
    TContextoBegano contexto = run.Contexto(base, tr);
    importados = 0;
    contexto.alResumir = [&](const std::string&) {
      importados += run.estado.Contador("PedidosImportados");
    };
    TOpcionesPedidosBegano opciones;
    opciones.carpeta = carpeta.string();
    opciones.serie = "1";
    opciones.almacen = "001";
    opciones.vendedor = "V1";
    const std::vector<bool> todas(filas.Count(), true);
    return Seconds([&] { ImportPedidosBegano(contexto, filas, todas, opciones); });
  };
  bench::MideContraReproduccion(
      "Begano order run, orders of 10 lines, counter then order committed", "orders", kPedidosRun,
      kRounds, true, crea, importa);
  std::printf("  %d imported\n", importados);
}

}  // namespace

int main(int argc, char** argv) {
  db::CaracteresUtf8ParaMotor();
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
  CasoClientes(raiz);
  CasoArticulos(raiz);
  CasoPedidos(raiz);
  std::error_code ec;
  fs::remove_all(raiz, ec);
  return 0;
}
