// The Cacaolat export over a month of a large distributor: the five
// selection statements alone (executed, every row fetched) against
// "Filtrar" (the loaders into the lists) plus "Generar ficheros" (the six
// files written). Target: the export at most twice the statements alone.
// It prints the peak memory of the export too (target at 500 000 lines:
// under 1 GB).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/support/Memoria.h"
#include "bench/support/RawInsert.h"
#include "partners/cacaolat/FicherosCacaolat.h"
#include "partners/cacaolat/SeleccionCacaolat.h"
#include "partners/core/EstadoProceso.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace {

using Reloj = std::chrono::steady_clock;
using namespace cacaolat;

// Seconds elapsed since desde, on the steady clock, so a change of the wall clock during a run
// cannot skew the measure.
double Segundos(Reloj::time_point desde) {
  return std::chrono::duration<double>(Reloj::now() - desde).count();
}

// Reuses one statement for a new SQL text, run at once; used for the route rows, which take no
// parameters.
void Ejecuta(db::Statement& s, const std::string& sql) {
  s.SetSQL(sql);
  s.ExecQuery();
}

// A fresh company database with the month's sales.
void CreaEmpresa(db::Database& base, const std::string& ruta, int lineas, int notas, int clientes,
                 int vendedores, int articulos) {
  // Opens rather than creates: the caller passes the path of a database that is already there, and
  // main passes the temporary database's path.
  base.SetDatabaseName(ruta);
  base.SetUser("SYSDBA");
  base.Open();
  // The schema script is read whole into memory and run in a transaction of its own, committed
  // before any sales row goes in.
  std::ifstream script(std::string(TARVEX_DB_SCRIPTS_DIR) + "/CREATE_DB.sql");
  std::stringstream texto;
  texto << script.rdbuf();
  {
    db::Transaction tr(base);
    db::ScriptRunner runner(base, tr);
    runner.Run(texto.str());
    // The script can end its own transaction, so a commit is made only if one is still open.
    if (tr.InTransaction()) tr.Commit();
  }
  db::Transaction tr(base);
  db::Statement s(base, tr);
  // Routes R0 to R19; each customer takes route c % 20, so every customer's route exists; customer
  // 27, for example, gets R7.
  for (int r = 0; r < 20; ++r)
    Ejecuta(s, "INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES ('R" + std::to_string(r) +
                   "', 'RUTA " + std::to_string(r) + "')");
  s.SetSQL(
      "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, NIF, FECHAALTA) VALUES (:V, :N, '1A', "
      "'2015-03-01')");
  // Salespeople V0 up to V(vendedores-1); each note takes n % vendedores, so it always names one
  // of them.
  for (int v = 0; v < vendedores; ++v) {
    s.ParamByName("V").SetString("V" + std::to_string(v));
    s.ParamByName("N").SetString("VENDEDOR " + std::to_string(v));
    s.ExecQuery();
  }
  s.SetSQL(
      "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, DIRECCION, POBLACION, RUTA_) VALUES "
      "(:C, :N, :M, 'CALLE MAYOR 1', 'LUGO', :R)");
  // Customer codes run from 1 to clientes; notes use 1 + n % clientes, which stays in that range.
  // With 2000 customers, note 2000 goes to customer 1.
  for (int c = 1; c <= clientes; ++c) {
    s.ParamByName("C").SetInteger(c);
    s.ParamByName("N").SetString("CLIENTE " + std::to_string(c));
    s.ParamByName("M").SetString("BAR " + std::to_string(c));
    s.ParamByName("R").SetString("R" + std::to_string(c % 20));
    s.ExecQuery();
  }
  s.SetSQL(
      "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, FAMILIA_, MAGNITUD_, REFPROVEEDOR) VALUES (:A, "
      ":N, 'F1', 'UN', :R)");
  for (int a = 0; a < articulos; ++a) {
    s.ParamByName("A").SetString("A" + std::to_string(100000 + a));
    s.ParamByName("N").SetString("ARTICULO " + std::to_string(a));
    s.ParamByName("R").SetString("REF" + std::to_string(a));
    s.ExecQuery();
  }
  s.SetSQL(
      "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, VENDEDOR_, STOCK, "
      "FECHA) VALUES (10, 1, :N, :C, :V, 'S', :F)");
  // Every note is of type 10, series 1, dated day 1 + n % 28 of December 2026, so days 1 to 28,
  // all inside the range Diciembre selects.
  for (int n = 1; n <= notas; ++n) {
    s.ParamByName("N").SetInteger(n);
    s.ParamByName("C").SetInteger(1 + n % clientes);
    s.ParamByName("V").SetString("V" + std::to_string(n % vendedores));
    s.ParamByName("F").SetDateTime(EncodeDate(2026, 12, 1 + n % 28));
    s.ExecQuery();
  }
  s.SetSQL(
      "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CONCEPTO, MAGNITUD_, "
      "ALMACEN_, CANTIDAD, PRECIO, IMPORTEDTO, BASE) VALUES (10, 1, :N, :L, :A, 'ARTICULO', "
      "'UN', '001', :C, 1.5, 0.3, 1)");
  const int porNota = lineas / notas;
  for (int i = 0; i < lineas; ++i) {
    s.ParamByName("N").SetInteger(1 + i / porNota);
    s.ParamByName("L").SetInteger(1 + i % porNota);
    s.ParamByName("A").SetString("A" + std::to_string(100000 + (i * 7) % articulos));
    s.ParamByName("C").SetDouble(1 + i % 24);
    s.ExecQuery();
  }
  tr.Commit();
}

// The whole of December 2026; the end at 23:59:59.999 keeps notes of any hour of the 31st inside.
TFiltroCacaolat Diciembre() {
  TFiltroCacaolat f;
  f.clienteIni = "0";
  f.fechaIni = EncodeDate(2026, 12, 1);
  f.fechaFin = EncodeDateTime({2026, 12, 31, 23, 59, 59, 999});
  return f;
}

// The five statements alone: each row fetched, nothing kept.
double SoloSentencias(db::Database& base) {
  // The statements are built as the selection builds them, so this side runs the same SQL and
  // bindings as the export. The articles statement takes the filter itself; the other four take
  // the filter's SQL.
  TSeleccionCacaolat seleccion;
  seleccion.Filtra(Diciembre());
  const TSentencia& filtro = seleccion.SQLFiltro();
  const TSentencia sentencias[] = {SQLArticulos(seleccion.Filtro()), SQLRutas(filtro),
                                   SQLVendedores(filtro), SQLClientes(filtro), SQLVentas(filtro)};
  db::Transaction tr(base);
  db::Query q(base, tr);
  // The clock starts after the statements are built and the transaction is open, so only execution
  // and fetching are timed.
  const auto inicio = Reloj::now();
  size_t filas = 0;
  for (const TSentencia& s : sentencias) {
    q.SetSQL(s.sql);
    s.Bind(q);
    q.Open();
    for (bool hay = q.First(); hay; hay = q.Next()) ++filas;
    q.Close();
  }
  const double t = Segundos(inicio);
  tr.Rollback();
  std::printf("  statements alone: %zu rows\n", filas);
  return t;
}

double FiltrarYGenerar(db::Database& base, const std::string& carpeta) {
  db::Transaction tr(base);
  db::Query q(base, tr);
  TEstadoProceso estado;
  // Here the clock covers building the selection, all five loads and the writing of the files.
  const auto inicio = Reloj::now();
  TSeleccionCacaolat seleccion;
  seleccion.Filtra(Diciembre());
  seleccion.LoadArticulos(q, estado);
  seleccion.LoadRutas(q);
  seleccion.LoadVendedores(q, estado);
  seleccion.LoadClientes(q, estado);
  seleccion.LoadVentas(q, estado);
  TFicherosCacaolat ficheros(seleccion, estado, carpeta, NombresFicheros(Now()));
  const TFinGeneracion fin = ficheros.Genera();
  const double t = Segundos(inicio);
  tr.Rollback();
  // Only a generation that did not end as Escrita is reported; its time is returned all the same.
  if (fin != TFinGeneracion::Escrita)
    std::printf("  generation stopped: %s\n", ficheros.Error().c_str());
  std::printf("  sales lines written: %d\n", estado.Contador("Ventas"));
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  db::CaracteresUtf8ParaMotor();
  // At least 1000 lines, 100000 by default; notes are a tenth of the lines, so ten lines per note.
  const int lineas = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
  bench::TemporaryDatabase empresa;
  db::Database base;
  std::printf(
      "Cacaolat export: %d sales lines over %d notes, 2000 customers, 50 salespeople, "
      "5000 articles\n",
      lineas, lineas / 10);
  CreaEmpresa(base, empresa.Path(), lineas, lineas / 10, 2000, 50, 5000);
  const std::string carpeta = (std::filesystem::temp_directory_path() /
                               ("cacaolat_export_bench_" + std::to_string(::getpid())))
                                  .string();
  std::filesystem::create_directories(carpeta);

  // Once each to warm the caches, then measured.
  SoloSentencias(base);
  // This warm-up export writes its files into the same folder the measured run writes again, and
  // its time is discarded.
  FiltrarYGenerar(base, carpeta);
  const double sentencias = SoloSentencias(base);
  // The peak is reset just before the measured export so the peak read afterwards belongs to it;
  // the resident size before it shows how much was already held.
  bench::ReiniciaPicoMemoria();
  const long antes = bench::MemoriaResidente();
  const double exportacion = FiltrarYGenerar(base, carpeta);
  const long pico = bench::PicoMemoriaResidente();
  // For example, 1.2 s of statements against 2.0 s of export gives 1.67, within the target of 2.
  const double ratio = exportacion / sentencias;
  std::printf("  statements: %.3f s   filter + files: %.3f s   ratio %.2f (target <= 2)  %s\n",
              sentencias, exportacion, ratio, ratio <= 2 ? "ok" : "OVER");
  std::printf(
      "  peak resident during the export: %.0f MB, %.0f MB resident before it (target at 500 000 "
      "lines: < 1 GB)\n",
      static_cast<double>(pico) / 1e6, static_cast<double>(antes) / 1e6);
  std::filesystem::remove_all(carpeta);
  return 0;
}
