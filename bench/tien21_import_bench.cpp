// The Tien21 imports over large lists: an article file of new articles
// (20 000 by default: one article, bar code and stock row each, a commit per
// article) and a route file of delivery notes of 10 lines each (1 000 notes
// by default, a commit per note), loaded as the form loads them and imported
// into a fresh company database. Beside each import it prints the raw insert
// of the rows that import leaves through the client API under the same
// commit policy (for the notes: each line's article committed on its own,
// then the note), measured in the same run, and the ratio (target: at least
// 0.5). Every box is answered at once by a service that never waits.
//
//   tien21_import_bench [articles] [notes]     (default 20000 1000)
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
#include "bench/support/RawInsert.h"
#include "partners/core/EstadoProceso.h"
#include "partners/tien21/CargaTien21.h"
#include "partners/tien21/ImportacionTien21.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "util/VistaPaths.h"

namespace {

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
  char texto[16];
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
  base.Open();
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

void Imprime(const char* que, size_t filas, double import, double raw) {
  const double ratio = raw / import;
  std::printf("Tien21 %s import, %zu rows\n", que, filas);
  std::printf("  import: %8.0f rows/s   raw: %8.0f rows/s   ratio %.2f (target >= 0.5)  %s\n",
              static_cast<double>(filas) / import, static_cast<double>(filas) / raw, ratio,
              ratio >= 0.5 ? "ok" : "UNDER");
}

}  // namespace

int main(int argc, char** argv) {
  const size_t articulos = argc > 1 ? std::max(1ul, std::strtoul(argv[1], nullptr, 10)) : 20000;
  size_t notas = argc > 2 ? std::max(1ul, std::strtoul(argv[2], nullptr, 10)) : 1000;
  notas = std::min(notas, articulos / kLineasPorAlbaran);
  TDialogosSinEspera dialogos;
  ui::SetDialogs(&dialogos);

  const std::string carpeta = TVistaPaths::GetInstance().GetCommonDataFolder() + "/Temp/TIEN21B";
  std::filesystem::create_directories(carpeta);
  generador_ficheros::Guarda(carpeta + "/ARTICULOS.CSV", Articulos(articulos));
  generador_ficheros::Guarda(carpeta + "/RU000001.CSV", Albaranes(notas));

  bench::TemporaryDatabase empresa;
  db::Database base;
  CreaEmpresa(base, empresa.Path());
  db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
  TEstadoProceso estado;
  tien21::TCargaTien21 carga;
  estado.SetEnProceso(true);
  carga.LoadArticulos(carpeta, "ARTICULOS.CSV", estado);
  carga.LoadAlbaranes(carpeta, "RU*.CSV", estado);
  estado.SetEnProceso(false);
  for (const char* n : {"ArticulosImportados", "ArticulosErrores", "ArticulosExistentes",
                        "AlbaranesImportados", "AlbaranesErrores", "AlbaranesExistentes"})
    estado.SetContador(n, 0);
  tien21::TAjustesTien21 aj;
  aj.serie = "1";
  aj.almacen = "1";
  aj.iva = "21";
  aj.codUgesa = "UGESA";
  aj.almacenDefecto = "1";
  tien21::TContextoTien21 contexto{base, tr, estado, carga, aj, "Tien21", "Tarvex"};
  tien21::TImportacionTien21 importacion(contexto);
  const double tArticulos = Seconds([&] { importacion.ImportArticulos(); });
  const double tAlbaranes = Seconds([&] { importacion.ImportAlbaranes(); });

  // The raw rows of the same imports: an article with its bar code and stock
  // row per commit; a note's header, its ten lines, their cost updates and
  // stock moves per commit.
  bench::TemporaryDatabase cruda;
  db::Database raw;
  CreaEmpresa(raw, cruda.Path());
  db::Transaction trRaw(raw, {"read_committed", "rec_version", "nowait"});
  db::Statement articulo(raw, trRaw);
  db::Statement barras(raw, trRaw);
  db::Statement almacen(raw, trRaw);
  articulo.SetSQL(
      "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_, IVA_, IVACOMPRA_, "
      "TARIFA1) VALUES (:ARTICULO_, :NOMBRE, :ARTICULO_, 'FAM', 21, 21, :TARIFA1)");
  barras.SetSQL("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_) VALUES (:CODIGO_, :ARTICULO_)");
  almacen.SetSQL(
      "INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK, EXMAX, EXMIN) VALUES ('1', "
      ":ARTICULO_, 0, 0, 0)");
  const double rArticulos = Seconds([&] {
    for (size_t i = 0; i < articulos; ++i) {
      if (!trRaw.InTransaction()) trRaw.StartTransaction();
      articulo.ParamByName("ARTICULO_").SetString(Codigo(i));
      articulo.ParamByName("NOMBRE").SetString("AGUA MINERAL, LOTE " + std::to_string(i));
      articulo.ParamByName("TARIFA1").SetDouble(1.25);
      articulo.ExecQuery();
      barras.ParamByName("CODIGO_").SetString(std::to_string(8410000000000ULL + i));
      barras.ParamByName("ARTICULO_").SetString(Codigo(i));
      barras.ExecQuery();
      almacen.ParamByName("ARTICULO_").SetString(Codigo(i));
      almacen.ExecQuery();
      trRaw.Commit();
    }
  });
  db::Statement cabecera(raw, trRaw);
  db::Statement linea(raw, trRaw);
  db::Statement coste(raw, trRaw);
  db::Statement stock(raw, trRaw);
  cabecera.SetSQL(
      "INSERT INTO ENTRADAALMACEN (TIPO_, SERIE_, NUMEROENTRADA_, ALMACEN_, PROVEEDOR_, FECHA, "
      "REFERENCIA, TOTAL) VALUES (10, 1, :N, '1', 'UGESA', :FECHA, :REFERENCIA, 0)");
  linea.SetSQL(
      "INSERT INTO LINEAENTRADA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CONCEPTO, CANTIDAD, "
      "PRECIO) VALUES (10, 1, :N, :L, :ARTICULO_, 'AGUA MINERAL', :CANTIDAD, 3)");
  coste.SetSQL("UPDATE ARTICULO SET PRECIOCOSTE = 3, COSTE_BRUTO = 3 WHERE ARTICULO_ = :ARTICULO_");
  stock.SetSQL(
      "UPDATE ARTALMACEN SET STOCK = STOCK + :CANTIDAD WHERE ALMACEN_ = '1' AND ARTICULO_ = "
      ":ARTICULO_");
  db::Statement artAlmacen(raw, trRaw);
  db::Statement artBarras(raw, trRaw);
  db::Statement contador(raw, trRaw);
  artAlmacen.SetSQL(
      "UPDATE ARTALMACEN SET FAMILIA_ = 'FAM', IVA_ = 21 WHERE ALMACEN_ = '1' AND ARTICULO_ = "
      ":ARTICULO_");
  artBarras.SetSQL("UPDATE CODIGOBARRAS SET IVA_ = 21 WHERE ARTICULO_ = :ARTICULO_");
  contador.SetSQL("UPDATE SERIE SET SIGALBARANCOMPRA = :N WHERE SERIE_ = 1");
  // The import commits the series counter before the note is built and each
  // line's article before the note (the number is used up and the line's
  // cost stored whatever becomes of the note); the article's update rewrites
  // its row and its stock and bar-code rows. The yardstick writes the same
  // rows with the same commits: the counter and its commit, per line the
  // article's rows and their commit, then the header, the lines and the
  // stock moves in the note's commit.
  const double rAlbaranes = Seconds([&] {
    for (size_t k = 0; k < notas; ++k) {
      if (!trRaw.InTransaction()) trRaw.StartTransaction();
      contador.ParamByName("N").SetInteger(static_cast<int64_t>(k + 2));
      contador.ExecQuery();
      trRaw.Commit();
      for (size_t l = 0; l < kLineasPorAlbaran; ++l) {
        const std::string codigo = Codigo(k * kLineasPorAlbaran + l);
        if (!trRaw.InTransaction()) trRaw.StartTransaction();
        coste.ParamByName("ARTICULO_").SetString(codigo);
        coste.ExecQuery();
        artAlmacen.ParamByName("ARTICULO_").SetString(codigo);
        artAlmacen.ExecQuery();
        artBarras.ParamByName("ARTICULO_").SetString(codigo);
        artBarras.ExecQuery();
        trRaw.Commit();
      }
      if (!trRaw.InTransaction()) trRaw.StartTransaction();
      cabecera.ParamByName("N").SetInteger(static_cast<int64_t>(k + 1));
      cabecera.ParamByName("FECHA").SetDateTime(EncodeDate(2024, 3, 7));
      cabecera.ParamByName("REFERENCIA").SetString("N" + std::to_string(k));
      cabecera.ExecQuery();
      for (size_t l = 0; l < kLineasPorAlbaran; ++l) {
        const std::string codigo = Codigo(k * kLineasPorAlbaran + l);
        linea.ParamByName("N").SetInteger(static_cast<int64_t>(k + 1));
        linea.ParamByName("L").SetInteger(static_cast<int64_t>(l));
        linea.ParamByName("ARTICULO_").SetString(codigo);
        linea.ParamByName("CANTIDAD").SetDouble(static_cast<double>(1 + l));
        linea.ExecQuery();
        stock.ParamByName("ARTICULO_").SetString(codigo);
        stock.ParamByName("CANTIDAD").SetDouble(static_cast<double>(1 + l));
        stock.ExecQuery();
      }
      trRaw.Commit();
    }
  });

  std::printf("articles: %d imported, %d errors; notes: %d imported, %d errors\n",
              estado.Contador("ArticulosImportados"), estado.Contador("ArticulosErrores"),
              estado.Contador("AlbaranesImportados"), estado.Contador("AlbaranesErrores"));
  Imprime("article (a commit per article)", articulos, tArticulos, rArticulos);
  Imprime("delivery-note (a commit per note)", notas, tAlbaranes, rAlbaranes);
  std::printf("  boxes answered: %d\n", dialogos.cajas);
  ui::SetDialogs(nullptr);
  std::filesystem::remove_all(carpeta);
  return 0;
}
