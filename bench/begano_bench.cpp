// Loading Begano's customer file: a CLIE.TXT of 100 000 records, written
// from the file's own layout, loaded as "Cargar" does into the store behind
// lvClientes against a company database of a few thousand customers (their
// tax numbers read once for the load), beside the plain parse of the same
// bytes (decode, split, cut every field). Prints both times, their ratio
// (target: at most 3x) and what a listed record costs (target: at most 1 KB).
//
// Then the two import runs against the raw rate of the same rows under the
// same commit policy, measured in the same run (target: ratio >= 0.5):
// 9 000 customers of a CLIE.TXT into a fresh company database whose CLIENTE
// holds a few codes with gaps (raw: the same 12 CLIENTE columns, one
// transaction), and 2 000 articles of an ARTI.TXT, a commit per article (raw:
// the same ARTICULO, CODIGOBARRAS and ARTALMACEN rows, a commit per article).
// Last the order run: 1 000 selected orders of 10 lines each from a CABE.TXT
// and a DETA.TXT whose customers and articles the company has, the counter
// committed and then the order committed, per order, in one run (raw: the
// same counter update and commit, then the SALIDAALMACEN and LINEASALIDA rows
// the import stored, every column of them, and commit, per order, in turns
// taken between the run's orders).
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

#include "bench/support/FilasGuardadas.h"
#include "bench/support/GeneradorFicheros.h"
#include "partners/begano/FicherosBegano.h"
#include "partners/begano/ImportacionBegano.h"
#include "partners/core/EstadoProceso.h"
#include "platform/core/DateTime.h"
#include "platform/core/Encoding.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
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

// The customer run against the raw insert of the same rows, one transaction.
void CasoClientes(const fs::path& raiz) {
  const fs::path carpeta = raiz / "clientes";
  fs::create_directories(carpeta);
  generador_ficheros::Guarda((carpeta / "CLIE.TXT").string(), Clientes(kClientesRun));

  db::Database base;
  CreaEmpresa(base, raiz / "clientes.fdb");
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
  const double import = Seconds([&] { ImportClientesBegano(contexto, filas); });
  const int importados = run.estado.Contador("ClientesImportados");

  db::Database cruda;
  CreaEmpresa(cruda, raiz / "clientes_raw.fdb");
  db::Transaction trCruda(cruda, {"read_committed", "rec_version", "nowait"});
  const double raw = Seconds([&] {
    db::Statement alta(cruda, trCruda);
    alta.SetSQL(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, DIRECCION, POBLACION, PROVINCIA, CPOSTAL, PAIS, "
        "NIF, CTACONTABLE, NOMCOMERCIAL, FECHAALTA, CONRECARGO) VALUES (:CLIENTE_, :NOMBRE, "
        ":DIRECCION, :POBLACION, :PROVINCIA, :CPOSTAL, :PAIS, :NIF, :CTACONTABLE, :NOMCOMERCIAL, "
        ":FECHAALTA, :CONRECARGO)");
    int codigo = 0;
    size_t previo = 0;
    for (size_t i = 0; i < filas.Count(); ++i) {
      ++codigo;
      while (previo < std::size(kCodigosPrevios) && kCodigosPrevios[previo] == codigo) {
        ++codigo;
        ++previo;
      }
      const auto celda = [&](size_t c) { return Trim(filas.SubItem(i, c)); };
      alta.ParamByName("CLIENTE_").SetInteger(codigo);
      alta.ParamByName("NOMBRE").SetString(celda(1));
      alta.ParamByName("DIRECCION").SetString(Utf8Copy(celda(2) + " " + celda(3), 0, 45));
      alta.ParamByName("POBLACION").SetString(celda(4));
      alta.ParamByName("PROVINCIA").SetString(celda(5));
      alta.ParamByName("CPOSTAL").SetString(celda(6));
      alta.ParamByName("PAIS").SetString(celda(7));
      alta.ParamByName("NIF").SetString(celda(8));
      alta.ParamByName("CTACONTABLE").SetString(celda(9));
      alta.ParamByName("NOMCOMERCIAL").SetString(celda(10));
      alta.ParamByName("FECHAALTA").SetDateTime(EncodeDate(2020, 1, 1 + static_cast<int>(i % 28)));
      alta.ParamByName("CONRECARGO").SetString(celda(18));
      alta.ExecQuery();
    }
    trCruda.Commit();
  });
  const double ratio = raw / import;
  std::printf("Begano customer run, %zu customers (%d imported), one transaction\n", filas.Count(),
              importados);
  std::printf("  import: %8.0f rows/s   raw: %8.0f rows/s   ratio %.2f (target >= 0.5)  %s\n",
              static_cast<double>(filas.Count()) / import, static_cast<double>(filas.Count()) / raw,
              ratio, ratio >= 0.5 ? "ok" : "UNDER");
  base.DropDatabase();
  cruda.DropDatabase();
}

// The article run against the raw insert of the same rows, a commit per
// article.
void CasoArticulos(const fs::path& raiz) {
  const fs::path carpeta = raiz / "articulos";
  fs::create_directories(carpeta);
  generador_ficheros::Guarda((carpeta / "ARTI.TXT").string(), Articulos(kArticulosRun));

  db::Database base;
  CreaEmpresa(base, raiz / "articulos.fdb");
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
  const double import = Seconds([&] { ImportArticulosBegano(contexto, filas, opciones); });
  const int importados = run.estado.Contador("ArticulosImportados");

  db::Database cruda;
  CreaEmpresa(cruda, raiz / "articulos_raw.fdb");
  db::Transaction trCruda(cruda, {"read_committed", "rec_version", "nowait"});
  const double raw = Seconds([&] {
    db::Statement articulo(cruda, trCruda);
    db::Statement barras(cruda, trCruda);
    db::Statement almacen(cruda, trCruda);
    articulo.SetSQL(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_, SUBFAMILIA_, "
        "MAGNITUD_, IVA_, IVACOMPRA_, TARIFA1, FECHAALTA) VALUES (:ARTICULO_, :NOMBRE, "
        ":REFPROVEEDOR, 'F1', 'S1', 'UN', :IVA_, :IVA_, :TARIFA1, :FECHAALTA)");
    barras.SetSQL(
        "INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_, SUBFAMILIA_, FAMILIA_, IVA_, MAGNITUD_) "
        "VALUES (:CODIGO_, :ARTICULO_, 'S1', 'F1', :IVA_, 'UN')");
    almacen.SetSQL(
        "INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, SUBFAMILIA_, FAMILIA_, IVA_, STOCK, EXMAX, "
        "EXMIN) VALUES ('001', :ARTICULO_, 'S1', 'F1', :IVA_, 0, 0, 0)");
    for (size_t i = 0; i < filas.Count(); ++i) {
      const std::string codigo = Trim(filas.SubItem(i, 1));
      const int iva = filas.SubItem(i, 4) == "10%" ? 2 : 1;
      articulo.ParamByName("ARTICULO_").SetString(codigo);
      articulo.ParamByName("NOMBRE").SetString(Trim(filas.SubItem(i, 3)));
      articulo.ParamByName("REFPROVEEDOR").SetString(codigo);
      articulo.ParamByName("IVA_").SetInteger(iva);
      articulo.ParamByName("TARIFA1").SetDouble(1.21);
      articulo.ParamByName("FECHAALTA").SetDateTime(EncodeDate(2024, 1, 10));
      articulo.ExecQuery();
      barras.ParamByName("CODIGO_").SetString(Trim(filas.SubItem(i, 2)));
      barras.ParamByName("ARTICULO_").SetString(codigo);
      barras.ParamByName("IVA_").SetInteger(iva);
      barras.ExecQuery();
      almacen.ParamByName("ARTICULO_").SetString(codigo);
      almacen.ParamByName("IVA_").SetInteger(iva);
      almacen.ExecQuery();
      trCruda.Commit();
    }
  });
  const double ratio = raw / import;
  std::printf("Begano article run, %zu articles (%d imported), a commit per article\n",
              filas.Count(), importados);
  std::printf("  import: %8.0f rows/s   raw: %8.0f rows/s   ratio %.2f (target >= 0.5)  %s\n",
              static_cast<double>(filas.Count()) / import, static_cast<double>(filas.Count()) / raw,
              ratio, ratio >= 0.5 ? "ok" : "UNDER");
  base.DropDatabase();
  cruda.DropDatabase();
}
// ---- the order run

constexpr size_t kPedidosRun = 1000;
constexpr size_t kLineasPedido = 10;
constexpr size_t kArticulosPedidos = 200;
constexpr size_t kPedidosTurno = 100;  // orders between two turns of the raw side
constexpr int kRondasPedidos = 3;      // rounds of the order case, each side's best counts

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
                             {9, "20240301"},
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

// One round of the order case on fresh databases: the order run against the
// raw writes of the same rows with the same commits, the counter, then the
// order.
struct TRondaPedidos {
  double import = 0, raw = 0;
  int importados = 0;
  size_t pedidos = 0;
};
TRondaPedidos RondaPedidos(const fs::path& raiz, const fs::path& carpeta) {
  db::Database base;
  CreaEmpresa(base, raiz / "pedidos.fdb");
  MaestrosPedidos(base);
  db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
  TRegistrosCargados filas;
  TCargaBegano carga;
  LoadPedidosBegano(carpeta.string(), filas, carga, nullptr);
  TRun run;
  for (const char* c : {"PedidosExistentes", "PedidosImportados", "PedidosErrores"})
    run.estado.SetContador(c, 0);
  int importados = 0;
  run.estado.Vincula(nullptr);
  TContextoBegano contexto = run.Contexto(base, tr);
  contexto.alResumir = [&](const std::string&) {
    importados += run.estado.Contador("PedidosImportados");
  };
  TOpcionesPedidosBegano opciones;
  opciones.carpeta = carpeta.string();
  opciones.serie = "1";
  opciones.almacen = "001";
  opciones.vendedor = "V1";
  db::Database cruda;
  CreaEmpresa(cruda, raiz / "pedidos_raw.fdb");
  MaestrosPedidos(cruda);
  db::Transaction trCruda(cruda, {"read_committed", "rec_version", "nowait"});
  db::Statement contador(cruda, trCruda);
  db::Statement cabecera(cruda, trCruda);
  db::Statement linea(cruda, trCruda);
  contador.SetSQL("UPDATE SERIE SET SIGPEDIDOVENTA = :S WHERE SERIE_ = 1");
  // The raw side writes the very header and line rows the import stored for
  // the turn, every column of them, with the import's commits: the counter,
  // then the order.
  const auto crudo = [&](const bench::TFilasGuardadas& cabeceras,
                         const bench::TFilasGuardadas& lineas) {
    const size_t numeroCabecera = cabeceras.Indice("NUMEROSALIDA_");
    const size_t numeroLinea = lineas.Indice("NUMERO_");
    cabeceras.Prepara(cabecera);
    lineas.Prepara(linea);
    size_t l = 0;
    for (size_t p = 0; p < cabeceras.Count(); ++p) {
      const int64_t numero = cabeceras.Valor(p, numeroCabecera).AsInt64();
      contador.ParamByName("S").SetInteger(numero + 1);
      contador.ExecQuery();
      trCruda.Commit();
      cabeceras.Inserta(cabecera, p);
      for (; l < lineas.Count() && lineas.Valor(l, numeroLinea).AsInt64() == numero; ++l)
        lineas.Inserta(linea, l);
      trCruda.Commit();
    }
  };

  // One run imports every order, as a user's "Importar" of them all would:
  // the run reads DETA.TXT, the series and each article once. The raw side
  // takes its turns inside it, a block of orders at a time, between two
  // orders (the run shows each row before it handles it), so the disk the
  // commits wait for is shared and a burst of someone else's writes weighs
  // on both alike. The time of the raw turns, and of reading back what they
  // write, is taken off the run's.
  double raw = 0, dentro = 0;
  size_t hecho = 0;  // orders the raw side has written
  const auto turnoCrudo = [&](size_t hasta) {
    // The orders hecho to hasta - 1 took the numbers hecho + 1 to hasta.
    const auto donde = [&](const std::string& columna) {
      return "TIPO_ = 9 AND SERIE_ = 1 AND " + columna + " BETWEEN " + std::to_string(hecho + 1) +
             " AND " + std::to_string(hasta);
    };
    const bench::TFilasGuardadas cabeceras(base, "SALIDAALMACEN", "NUMEROSALIDA_",
                                           donde("NUMEROSALIDA_"));
    const bench::TFilasGuardadas lineas(base, "LINEASALIDA", "NUMERO_, NUM_LIN", donde("NUMERO_"));
    raw += Seconds([&] { crudo(cabeceras, lineas); });
    hecho = hasta;
  };
  contexto.alMostrarFila = [&](size_t fila) {
    if (fila == 0 || fila % kPedidosTurno != 0) return;
    dentro += Seconds([&] { turnoCrudo(fila); });
  };
  const std::vector<bool> todas(filas.Count(), true);
  const double total = Seconds([&] { ImportPedidosBegano(contexto, filas, todas, opciones); });
  const double import = total - dentro;
  turnoCrudo(filas.Count());

  base.DropDatabase();
  cruda.DropDatabase();
  return {import, raw, importados, filas.Count()};
}

// The order run against the raw writes of the same rows with the same
// commits. A thousand orders pay two thousand commits, which with forced
// writes wait for the disk, and its swings move either side by a fifth from
// one run to the next: each side counts its best of a few rounds, each round
// on fresh databases.
void CasoPedidos(const fs::path& raiz) {
  const fs::path carpeta = raiz / "pedidos";
  fs::create_directories(carpeta);
  FicherosPedidos(carpeta);
  TRondaPedidos mejor;
  for (int ronda = 0; ronda < kRondasPedidos; ++ronda) {
    const TRondaPedidos esta = RondaPedidos(raiz, carpeta);
    mejor.import = ronda == 0 ? esta.import : std::min(mejor.import, esta.import);
    mejor.raw = ronda == 0 ? esta.raw : std::min(mejor.raw, esta.raw);
    mejor.importados = esta.importados;
    mejor.pedidos = esta.pedidos;
  }
  const double ratio = mejor.raw / mejor.import;
  std::printf(
      "Begano order run, %zu orders of %zu lines (%d imported), counter then order committed\n",
      mejor.pedidos, kLineasPedido, mejor.importados);
  std::printf("  import: %8.1f orders/s   raw: %8.1f orders/s   ratio %.2f (target >= 0.5)  %s\n",
              static_cast<double>(mejor.pedidos) / mejor.import,
              static_cast<double>(mejor.pedidos) / mejor.raw, ratio, ratio >= 0.5 ? "ok" : "UNDER");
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
  CasoClientes(raiz);
  CasoArticulos(raiz);
  CasoPedidos(raiz);
  std::error_code ec;
  fs::remove_all(raiz, ec);
  return 0;
}
