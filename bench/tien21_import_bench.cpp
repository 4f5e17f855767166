// The Tien21 imports over large lists: an article file of new articles
// (3 000 by default: one article, bar code and stock row each, a commit per
// article) and a route file of delivery notes of 10 lines each (300 notes by
// default, a commit per note, into a company holding the articles), loaded
// as the form loads them and imported into a fresh company database. Each
// import is measured against the replay of its own statements through the
// client library (bench/support/Reproduccion.h; target: ratio >= 0.5), with
// forced writes on and off. Every box is answered at once by a service that
// never waits.
//
//   tien21_import_bench [articles] [notes]     (default 3000 300)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "bench/support/GeneradorFicheros.h"
#include "bench/support/Reproduccion.h"
#include "partners/core/EstadoProceso.h"
#include "partners/tien21/CargaTien21.h"
#include "partners/tien21/ImportacionTien21.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "util/VistaPaths.h"

namespace {

constexpr int kRondas = 3;  // the best of each side counts
constexpr size_t kLineasPorAlbaran = 10;

double Seconds(const std::function<void()>& what) {
  const auto start = std::chrono::steady_clock::now();
  what();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Answers every question with Yes and every box with OK, at once.
class TDialogosSinEspera : public ui::DialogService {
public:
  ui::ModalResult MessageBox(const ui::MessageRequest&) override {
    ++cajas;
    return ui::ModalResult::OK;
  }
  bool InputBox(const ui::InputRequest&, std::string&) override { return false; }
  bool PickFile(const ui::FileRequest&, std::string&) override { return false; }
  bool PickFolder(const std::string&, const std::string&, std::string&) override { return false; }
  ui::ModalResult RunModal(ui::ModalForm&) override { return ui::ModalResult::Cancel; }
  int CustomMessageBox(const std::string&, const std::string&, unsigned, int, bool) override {
    ++cajas;
    return 6;
  }
  int cajas = 0;
};

std::string Codigo(size_t i) {
  char texto[24];
  std::snprintf(texto, sizeof texto, "T%09zu", i + 1);
  return texto;
}

std::string Articulos(size_t n) {
  std::string bytes;
  for (size_t i = 0; i < n; ++i)
    bytes += Codigo(i) + ",\"AGUA MINERAL, LOTE " + std::to_string(i) + "\",MARCA,G1,FAM," +
             std::to_string(1 + i % 50) + ".25,3.1," + (i % 2 ? "S" : "N") + ",A,N,S," +
             std::to_string(8410000000000ULL + i) + ",5,20240101,0,,0,\r\n";
  return bytes;
}

// Note k holds articles k*10 .. k*10+9 of the article file, all stored by
// then, so each line updates a cost.
std::string Albaranes(size_t notas) {
  std::string bytes;
  for (size_t k = 0; k < notas; ++k)
    for (size_t l = 0; l < kLineasPorAlbaran; ++l)
      bytes += "C1,2024-03-07,X,N" + std::to_string(k) + ",1," + Codigo(k * kLineasPorAlbaran + l) +
               ",841,AGUA MINERAL,M,F,1.2," + std::to_string(1 + l) +
               ",12.5,5,0,0,0,0,21,5.2,CON," + std::to_string(3 * (1 + l)) + ".00,V,30,M,1,,\r\n";
  return bytes;
}

void CreaEmpresa(db::Database& base, const std::string& ruta) {
  base.SetDatabaseName(ruta);
  base.SetUser("SYSDBA");
  base.CreateDatabase("PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252");
  std::ifstream script(std::string(TARVEX_DB_SCRIPTS_DIR) + "/CREATE_DB.sql");
  std::stringstream texto;
  texto << script.rdbuf();
  db::Transaction tr(base);
  db::ScriptRunner runner(base, tr);
  runner.Run(texto.str());
  runner.Run(
      "UPDATE OR INSERT INTO SERIE (SERIE_, SIGALBARANCOMPRA) VALUES (1, 1) MATCHING (SERIE_);\n"
      "UPDATE OR INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2) MATCHING (IVA_);\n"
      "UPDATE OR INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('1', 'Central') MATCHING "
      "(ALMACEN_);\n"
      "UPDATE OR INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE) VALUES ('UGESA', 'UGESA') MATCHING "
      "(PROVEEDOR_);\n");
  if (tr.InTransaction()) tr.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  db::CaracteresUtf8ParaMotor();
  const size_t articulos = argc > 1 ? std::max(1ul, std::strtoul(argv[1], nullptr, 10)) : 3000;
  size_t notas = argc > 2 ? std::max(1ul, std::strtoul(argv[2], nullptr, 10)) : 300;
  notas = std::min(notas, articulos / kLineasPorAlbaran);
  TDialogosSinEspera dialogos;
  ui::SetDialogs(&dialogos);

  // A common data folder of its own: two runs at once would otherwise load
  // and remove each other's files.
  const std::filesystem::path raiz = std::filesystem::temp_directory_path() /
                                     ("tien21_import_bench_" + std::to_string(::getpid()));
  ::setenv("TARVEX_COMMON_APPDATA", raiz.c_str(), 1);
  TVistaPaths::FreeInstance();
  const std::string carpeta = TVistaPaths::GetInstance().GetCommonDataFolder() + "/Temp/TIEN21B";
  std::filesystem::create_directories(carpeta);
  generador_ficheros::Guarda(carpeta + "/ARTICULOS.CSV", Articulos(articulos));
  generador_ficheros::Guarda(carpeta + "/RU000001.CSV", Albaranes(notas));

  // Each run loads the lists as the form does and imports them: the
  // articles first, then the notes, whose lines update those articles.
  tien21::TAjustesTien21 aj;
  aj.serie = "1";
  aj.almacen = "1";
  aj.iva = "21";
  aj.codUgesa = "UGESA";
  aj.almacenDefecto = "1";
  struct TRun {
    TEstadoProceso estado;
    tien21::TCargaTien21 carga;
  };
  const auto prepara = [&](TRun& run) {
    run.estado.SetEnProceso(true);
    run.carga.LoadArticulos(carpeta, "ARTICULOS.CSV", run.estado);
    run.carga.LoadAlbaranes(carpeta, "RU*.CSV", run.estado);
    run.estado.SetEnProceso(false);
    for (const char* n : {"ArticulosImportados", "ArticulosErrores", "ArticulosExistentes",
                          "AlbaranesImportados", "AlbaranesErrores", "AlbaranesExistentes"})
      run.estado.SetContador(n, 0);
  };
  std::string cuenta;
  const auto importaArticulos = [&](db::Database& base) {
    TRun run;
    prepara(run);
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    tien21::TContextoTien21 contexto{base, tr, run.estado, run.carga, aj, "Tien21", "Tarvex"};
    tien21::TImportacionTien21 importacion(contexto);
    const double segundos = Seconds([&] { importacion.ImportArticulos(); });
    cuenta = std::to_string(run.estado.Contador("ArticulosImportados")) + " imported, " +
             std::to_string(run.estado.Contador("ArticulosErrores")) + " errors";
    return segundos;
  };
  bench::MideContraReproduccion("Tien21 article import, a commit per article", "articles",
                                articulos, kRondas, true, CreaEmpresa, importaArticulos);
  std::printf("  %s\n", cuenta.c_str());

  // The notes start from a company that holds the articles already.
  const auto creaConArticulos = [&](db::Database& base, const std::string& ruta) {
    CreaEmpresa(base, ruta);
    TRun run;
    prepara(run);
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    tien21::TContextoTien21 contexto{base, tr, run.estado, run.carga, aj, "Tien21", "Tarvex"};
    tien21::TImportacionTien21(contexto).ImportArticulos();
  };
  const auto importaAlbaranes = [&](db::Database& base) {
    TRun run;
    prepara(run);
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    tien21::TContextoTien21 contexto{base, tr, run.estado, run.carga, aj, "Tien21", "Tarvex"};
    tien21::TImportacionTien21 importacion(contexto);
    const double segundos = Seconds([&] { importacion.ImportAlbaranes(); });
    cuenta = std::to_string(run.estado.Contador("AlbaranesImportados")) + " imported, " +
             std::to_string(run.estado.Contador("AlbaranesErrores")) + " errors";
    return segundos;
  };
  bench::MideContraReproduccion("Tien21 delivery-note import, a commit per note", "notes", notas,
                                kRondas, true, creaConArticulos, importaAlbaranes);
  std::printf("  %s\n", cuenta.c_str());
  std::printf("  boxes answered: %d\n", dialogos.cajas);
  ui::SetDialogs(nullptr);
  std::filesystem::remove_all(raiz);
  return 0;
}
