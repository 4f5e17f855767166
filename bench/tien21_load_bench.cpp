// The Tien21 window's loads over large files: an ARTICULOS.CSV and a
// RU000001.csv of 100 000 lines each (a few bad lines among them: a line
// without its 18 fields, an amount with letters), a tenth of the article
// codes stored in a fresh company database. Prints the plain parse (read,
// decode, split every line into its fields), the load into the two lists
// (LoadArticulos + LoadAlbaranes), their ratio (target: at most 3x), what a
// loaded record costs (target: at most 1 KB) and the time to show every
// article row once, each with its one look-up.
//
//   tien21_load_bench [lines]     (default 100000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTreeView>

#include "bench/support/GeneradorFicheros.h"
#include "bench/support/RawInsert.h"
#include "partners/tien21/FicherosTien21.h"
#include "partners/tien21/forms/uImportacionTien21.h"
#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "ui/ConexionFormularios.h"
#include "util/VistaPaths.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 3;  // the best of each counts: the machine is shared

double Seconds(const std::function<void()>& what) {
  const auto start = std::chrono::steady_clock::now();
  what();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long Residente() {
  std::ifstream statm("/proc/self/statm");
  long total = 0, residentes = 0;
  statm >> total >> residentes;
  return residentes * sysconf(_SC_PAGESIZE);
}

std::string CodigoArticulo(int i) { return "T" + std::to_string(100000 + i); }

// The article catalogue as UGESA writes it, Windows-1252 with CR LF; every
// 20 000th line is spoiled, in turn short and with a price that is no number.
std::string Articulos(int lineas) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(lineas) * 140);
  for (int i = 0; i < lineas; ++i) {
    const bool mala = i % 20000 == 19999;
    bytes += CodigoArticulo(i) + ",\"AGUA MINERAL ESPA\xD1OLA " + std::to_string(i) + "\",MARCA" +
             std::to_string(i % 50) + ",G" + std::to_string(i % 7) + ",F" + std::to_string(i % 40) +
             ",";
    if (mala && (i / 20000) % 2 == 0) {
      bytes += "12.5\r\n";  // short
      continue;
    }
    bytes += mala ? "abc" : std::to_string(i % 97) + "." + std::to_string(i % 100);
    bytes += ",3.10,S,A,N,S,84100" + std::to_string(10000000 + i) + ",5,20240101,2.5,,0,\r\n";
  }
  return bytes;
}

std::string Albaranes(int lineas) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(lineas) * 170);
  for (int i = 0; i < lineas; ++i) {
    const bool mala = i % 20000 == 19999;
    bytes += "C" + std::to_string(i % 300) + ",2024-03-05,X,A" + std::to_string(i / 8) + "," +
             std::to_string(i % 8 + 1) + "," + CodigoArticulo(i) + ",84100" +
             std::to_string(10000000 + i) +
             ",\"AGUA MINERAL\",M,F,1.2,6,12.5,5,0,0,0,0,21,5.2,CON," +
             (mala ? std::string("abc") : std::to_string(i % 500) + ".75") + ",V,30,M,1,,\r\n";
  }
  return bytes;
}

// What the lists show, without a list: read, decode and split every line.
size_t Parte(const std::string& articulos, const std::string& albaranes) {
  size_t campos = 0;
  for (const std::string* ruta : {&articulos, &albaranes})
    for (const std::string& linea : tien21::LeeLineas(*ruta))
      campos += tien21::ParteLinea(linea).size();
  return campos;
}

}  // namespace

int main(int argc, char** argv) {
  const int lineas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  db::CaracteresUtf8ParaMotor();

  bench::TemporaryDatabase base;
  const fs::path raiz = fs::path(base.Path()).parent_path();
  ::setenv("TARVEX_COMMON_APPDATA", (raiz / "common").c_str(), 1);
  TVistaPaths::FreeInstance();
  db::Database database;
  database.SetDatabaseName(base.Path());
  database.SetUser("SYSDBA");
  database.Open();
  {
    std::ifstream script(std::string(TARVEX_DB_SCRIPTS_DIR) + "/CREATE_DB.sql");
    std::stringstream texto;
    texto << script.rdbuf();
    db::Transaction tr(database);
    db::ScriptRunner(database, tr).Run(texto.str());
  }
  {
    // A tenth of the articles are already stored.
    db::Transaction tr(database);
    db::Statement articulo(database, tr);
    articulo.SetSQL("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES (:A, 'x')");
    for (int i = 0; i < lineas; i += 10) {
      articulo.ParamByName("A").SetString(CodigoArticulo(i));
      articulo.ExecQuery();
    }
    tr.Commit();
  }

  const fs::path carpeta = raiz / "TIEN21";
  fs::create_directories(carpeta);
  const std::string articulos = (carpeta / "ARTICULOS.CSV").string();
  const std::string albaranes = (carpeta / "RU000001.csv").string();
  generador_ficheros::Guarda(articulos, Articulos(lineas));
  generador_ficheros::Guarda(albaranes, Albaranes(lineas));

  db::Transaction main(database, {"read_committed", "rec_version", "nowait"});
  ConexionFormularios() = {&database, &main, nullptr, nullptr, nullptr, nullptr};
  {
    TFImportacionTien21 form;
    form.edDirectorio->setText(QString::fromStdString(carpeta.string()));
    form.edFileRutas->setText("RU*.csv");
    form.SetIntervaloEventos(30);
    form.show();
    QApplication::processEvents();

    Parte(articulos, albaranes);  // once first, so no side pays for the first touch
    double parse = 1e300, load = 1e300;
    long memoria = 0;
    for (int round = 0; round < kRounds; ++round) {
      parse = std::min(parse, Seconds([&] { Parte(articulos, albaranes); }));
      form.Carga().Articulos().Clear();
      form.Carga().Albaranes().Clear();
      form.Carga().LineasArticulos.clear();
      form.Carga().LineasArticulos.shrink_to_fit();
      const long antes = Residente();
      load = std::min(load, Seconds([&] {
                        form.SetProcesando(true);
                        form.LoadArticulos();
                        form.LoadAlbaranes();
                        form.SetProcesando(false);
                        QApplication::processEvents();
                      }));
      memoria = std::max(memoria, Residente() - antes);
    }
    const size_t registros = form.Carga().Articulos().Count() + form.Carga().Albaranes().Count();
    size_t texto = 0;
    for (const std::string& l : form.Carga().LineasArticulos) texto += l.capacity() + sizeof l;
    const size_t almacen =
        form.Carga().Articulos().Memoria() + form.Carga().Albaranes().Memoria() + texto;

    QAbstractItemModel* modelo = form.lvArticulos->model();
    const double relleno = Seconds([&] {
      for (int i = 0; i < modelo->rowCount(); ++i) modelo->data(modelo->index(i, 1));
    });

    std::printf("Tien21, %d article lines and %d delivery lines, %zu rows listed\n", lineas, lineas,
                registros);
    std::printf("  parse alone (read, decode, split every line): %8.3f s\n", parse);
    std::printf("  load into lvArticulos and lvAlbaranes:        %8.3f s\n", load);
    std::printf("  load / parse: %.2fx (target <= 3x)\n", load / parse);
    std::printf("  per record: %.0f bytes stored, %.0f bytes resident (target <= 1024)\n",
                static_cast<double>(almacen) / static_cast<double>(registros),
                static_cast<double>(memoria) / static_cast<double>(registros));
    std::printf("  every article row shown once (one look-up each): %8.3f s, %.1f us a row\n",
                relleno, relleno * 1e6 / std::max(1, modelo->rowCount()));
  }
  ConexionFormularios() = {};
  if (main.InTransaction()) main.Rollback();
  database.Close();
  return 0;
}
