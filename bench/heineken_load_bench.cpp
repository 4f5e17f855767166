// The Heineken window's "Cargar" over large files: a CLIENTES.DAT and an
// ARTICULO.DAT of 100 000 records each, written by the shared generator in
// Heineken's layouts, a tenth of their codes stored in a fresh company
// database. For each file it prints the plain parse (read, decode, cut every
// field into records kept in memory), the load into the window's list
// (LoadClientes / LoadArticulos), their ratio (target: at most 3x) and what
// the listed rows cost per record, as resident size after the load less
// before it (target: at most 1 KB).
//
//   heineken_load_bench [records]     (default 100000)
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
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

#include "bench/support/GeneradorFicheros.h"
#include "bench/support/RawInsert.h"
#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "ui/ConexionFormularios.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;  // the best of each counts: the machine is shared

double Seconds(const std::function<void()>& what) {
  const auto start = std::chrono::steady_clock::now();
  what();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Resident bytes of the process, from /proc.
long Residente() {
  std::ifstream statm("/proc/self/statm");
  long total = 0, residentes = 0;
  statm >> total >> residentes;
  return residentes * sysconf(_SC_PAGESIZE);
}

std::string Codigo(const char* prefijo, size_t i) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%s%08zu", prefijo, i + 1);
  return texto;
}

const char* const kTipos[] = {"A", "M", "B", ""};

std::vector<TValor> Cliente(size_t i) {
  std::vector<TValor> v(heineken::kCamposCliente);
  using namespace heineken;
  v[ccConcesionario].texto = "0000012345";
  v[ccAnioAlta].texto = std::to_string(2015 + i % 10);
  v[ccMesAlta].texto = "0" + std::to_string(1 + i % 9);
  v[ccDiaAlta].texto = std::to_string(10 + i % 18);
  v[ccTipoCliente].texto = std::to_string(i % 4);
  v[ccCodigoHesa].texto = Codigo("H", i);
  v[ccCif].texto = "B" + std::to_string(10000000 + i);
  v[ccTipoEstablecimiento].texto = "0" + std::to_string(i % 10);
  v[ccNombre].texto = "Mesón Peña " + std::to_string(i);
  v[ccRazonSocial].texto = "Hostelería Ñandú " + std::to_string(i) + ", S.L.";
  v[ccDireccion].texto = "Rúa do Franco, " + std::to_string(1 + i % 200);
  v[ccCp].texto = std::to_string(15000 + i % 20000);
  v[ccPoblacion].texto = "Santiago";
  v[ccTelefono].texto = std::to_string(981000000 + i % 999999);
  v[ccFax].texto = i % 3 ? "" : v[ccTelefono].texto;
  v[ccRelacion].texto = "R";
  v[ccSituacion].texto = i % 7 ? "A" : "B";
  v[ccIdenticke].texto = "I";
  v[ccTipoRegistro].texto = kTipos[i % 4];
  return v;
}

std::vector<TValor> Articulo(size_t i) {
  std::vector<TValor> v(heineken::kCamposArticulo);
  using namespace heineken;
  v[caConcesionario].texto = "0000012345";
  v[caAnio].texto = "2024";
  v[caMes].texto = "03";
  v[caDia].texto = std::to_string(10 + i % 18);
  v[caMoneda].texto = "EUR";
  v[caCodigoHesa].texto = Codigo("HK", i);
  v[caDescripcion].texto = "Cerveza especial tercio 33 cl lote " + std::to_string(i);
  v[caTipoIva].texto = i % 2 ? "2100" : "1000";
  v[caVolumen].texto = "00330";
  v[caTipoEnvase].texto = "V";
  v[caUdsCaja].texto = "24";
  v[caCajPalet].texto = "80";
  // Weights repeat across a catalogue: the packs come in a few sizes.
  v[caPeso].texto = std::to_string(10000 + (i * 7919) % 60 * 125);
  v[caCodigoBarras].texto = std::to_string(8410000000000ULL + i);
  v[caPuntoVerde].texto = "0001250";
  v[caCodigoFianza].texto = "F" + std::to_string(i % 13);
  v[caTipoReg].texto = kTipos[i % 3];
  return v;
}

// What "Cargar" must at least do: read the file, decode it and cut every
// field of every record into a record kept in memory, as the shared layouts'
// reader hands a file's records (TLectura) to the other partners' lists.
size_t Parse(const std::string& ruta, const TFormatoFijo& formato) {
  const std::vector<std::string> lineas =
      heineken::LineasHeineken(heineken::LeeFicheroHeineken(ruta));
  std::vector<std::vector<std::string>> registros;
  registros.reserve(lineas.size());
  std::vector<std::string> campos;
  size_t bytes = 0;
  for (const std::string& linea : lineas) {
    heineken::Corta(formato, linea, campos);
    for (const std::string& c : campos) bytes += c.size();
    registros.push_back(campos);
  }
  return bytes + registros.size();
}

void Mide(TFImpExpHeineken& form, const char* nombre, const std::string& ruta,
          const TFormatoFijo& formato, int subpagina, TRegistrosCargados& lista, int registros) {
  form.pcImport->setCurrentIndex(subpagina);
  Parse(ruta, formato);  // once first, so no side pays for the first touch
  double parse = 1e300, load = 1e300;
  long memoria = 0;
  for (int round = 0; round < kRounds; ++round) {
    parse = std::min(parse, Seconds([&] { Parse(ruta, formato); }));
    form.ClearListas();
    QApplication::processEvents();
    const long antes = Residente();
    load = std::min(load, Seconds([&] {
                      form.SetProcesando(true);
                      if (subpagina == 0)
                        form.LoadClientes();
                      else
                        form.LoadArticulos();
                      QApplication::processEvents();
                    }));
    memoria = std::max(memoria, Residente() - antes);  // later rounds reuse freed pages
  }
  // The one read of the stored codes, a fixed cost of each load.
  double codigos = 1e300;
  for (int round = 0; round < kRounds; ++round)
    codigos = std::min(codigos, Seconds([&] {
                         if (subpagina == 0)
                           heineken::LeeCodigosClientes(*form.Query);
                         else
                           heineken::LeeCodigosArticulos(*form.Query);
                       }));
  const size_t filas = lista.Count();
  std::printf("%s, %d records (%.1f MB), %zu rows listed\n", nombre, registros,
              static_cast<double>(fs::file_size(ruta)) / 1e6, filas);
  std::printf("  parse alone (read, decode, cut into records):%8.3f s\n", parse);
  std::printf("  load into the list:                          %8.3f s\n", load);
  std::printf("  of which the read of the stored codes:        %8.3f s\n", codigos);
  std::printf("  load / parse: %.2fx (target <= 3x)\n", load / parse);
  std::printf("  resident per record: %.0f bytes (target <= 1024); the store alone: %.0f\n",
              static_cast<double>(memoria) / static_cast<double>(filas),
              static_cast<double>(lista.Memoria()) / static_cast<double>(filas));
}

}  // namespace

int main(int argc, char** argv) {
  const int registros = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  db::CaracteresUtf8ParaMotor();

  bench::TemporaryDatabase base;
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
    // A tenth of the codes are already stored.
    db::Transaction tr(database);
    db::Statement cliente(database, tr);
    cliente.SetSQL(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, CODIGO_HEINEKEN) VALUES (:C, 'x', :CODIGO)");
    db::Statement articulo(database, tr);
    articulo.SetSQL(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR) VALUES (:A, 'x', :CODIGO)");
    for (int i = 0; i < registros; i += 10) {
      cliente.ParamByName("C").SetInteger(i + 1);
      cliente.ParamByName("CODIGO").SetString(Codigo("H", static_cast<size_t>(i)));
      cliente.ExecQuery();
      articulo.ParamByName("A").SetString("A" + std::to_string(i));
      articulo.ParamByName("CODIGO").SetString(Codigo("HK", static_cast<size_t>(i)));
      articulo.ExecQuery();
    }
    tr.Commit();
  }

  const fs::path carpeta = fs::path(base.Path()).parent_path() / "Entradas";
  fs::create_directories(carpeta);
  generador_ficheros::Guarda(
      (carpeta / heineken::kFicheroClientes).string(),
      generador_ficheros::GeneraFijo(heineken::FormatoClientes(), registros, Cliente).bytes);
  generador_ficheros::Guarda(
      (carpeta / heineken::kFicheroArticulos).string(),
      generador_ficheros::GeneraFijo(heineken::FormatoArticulos(), registros, Articulo).bytes);

  db::Transaction main(database, {"read_committed", "rec_version", "nowait"});
  ConexionFormularios() = {&database, &main, nullptr, nullptr, nullptr, nullptr};
  {
    TFImpExpHeineken form;
    form.show();
    form.edDirectorioImport->setText(QString::fromStdString(carpeta.string()));
    QApplication::processEvents();
    Mide(form, "CLIENTES.DAT", (carpeta / heineken::kFicheroClientes).string(),
         heineken::FormatoClientes(), 0, form.RegistrosClientes(), registros);
    Mide(form, "ARTICULO.DAT", (carpeta / heineken::kFicheroArticulos).string(),
         heineken::FormatoArticulos(), 1, form.RegistrosArticulos(), registros);
  }
  ConexionFormularios() = {};
  if (main.InTransaction()) main.Rollback();
  database.Close();
  return 0;
}
