// The Heineken window's customer export over a large company: 100 000
// active customers, each with a salesperson and a route, in a fresh
// database. It prints the customer filter's query alone (opened with the
// filter's default values, every row fetched), the list fill from that same
// query plus the writing of CLIENTES.DAT (LoadClientesExport +
// ExportClientes), and their ratio (target: at most 2).
//
//   heineken_export_bench [customers]     (default 100000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

#include "bench/support/RawInsert.h"
#include "partners/heineken/forms/uFFiltroClientesHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "ui/ConexionFormularios.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 3;  // the best of each counts: the machine is shared

double Seconds(const std::function<void()>& what) {
  const auto start = std::chrono::steady_clock::now();
  what();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Answers every modal form with OK and every question with Yes: the filter
// keeps its defaults and the export replaces its file.
class Respuestas : public ui::DialogService {
public:
  ui::ModalResult MessageBox(const ui::MessageRequest&) override { return ui::ModalResult::Yes; }
  bool InputBox(const ui::InputRequest&, std::string&) override { return false; }
  bool PickFile(const ui::FileRequest&, std::string&) override { return false; }
  bool PickFolder(const std::string&, const std::string&, std::string&) override { return false; }
  ui::ModalResult RunModal(ui::ModalForm&) override { return ui::ModalResult::OK; }
};

}  // namespace

int main(int argc, char** argv) {
  const int clientes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Respuestas respuestas;
  ui::SetDialogs(&respuestas);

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
    db::Transaction tr(database);
    db::Statement st(database, tr);
    st.SetSQL("INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES (:V, :N)");
    for (int v = 0; v < 50; ++v) {
      st.ParamByName("V").SetString("V" + std::to_string(v));
      st.ParamByName("N").SetString("Vendedor " + std::to_string(v));
      st.ExecQuery();
    }
    st.SetSQL("INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES (:R, :D)");
    for (int r = 0; r < 50; ++r) {
      st.ParamByName("R").SetString(std::to_string(r));
      st.ParamByName("D").SetString("Ruta " + std::to_string(r));
      st.ExecQuery();
    }
    st.SetSQL(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, NIF, DIRECCION, CPOSTAL, "
        "POBLACION, TLFFIJO, FECHAALTA, TIPOCLIENTE_HEINEKEN, CODIGO_HEINEKEN, "
        "TIPOESTABLECIMIENTO_HEINEKEN, ACTIVO, VENDEDOR_CLI, RUTA_) VALUES (:C, :NOMBRE, "
        ":COMERCIAL, :NIF, 'Rúa do Franco, 1', '15705', 'Santiago', '981-000-000', "
        "'2020-05-04', :TIPO, :HESA, '01', 'S', :V, :R)");
    for (int i = 1; i <= clientes; ++i) {
      st.ParamByName("C").SetInteger(i);
      st.ParamByName("NOMBRE").SetString("Mesón Peña " + std::to_string(i));
      st.ParamByName("COMERCIAL").SetString("Hostelería Ñandú " + std::to_string(i));
      st.ParamByName("NIF").SetString("B" + std::to_string(10000000 + i));
      st.ParamByName("TIPO").SetString(std::to_string(i % 2));
      st.ParamByName("HESA").SetString("H" + std::to_string(i));
      st.ParamByName("V").SetString("V" + std::to_string(i % 50));
      st.ParamByName("R").SetString(std::to_string(i % 50));
      st.ExecQuery();
    }
    tr.Commit();
  }

  const fs::path salida = fs::path(base.Path()).parent_path() / "Salida";
  db::Transaction main(database, {"read_committed", "rec_version", "nowait"});
  ConexionFormularios() = {&database, &main, nullptr, nullptr, nullptr, nullptr};
  {
    TFImpExpHeineken form;
    form.show();
    form.edDirectorioExport->setText(QString::fromStdString(salida.string()));
    form.edCodigoTransmision->setText("ABC123");
    form.edCodigoConcesionario->setText("4711");
    QApplication::processEvents();
    TFFiltroClientesHeineken filtro(nullptr);
    filtro.Execute(*form.Query, form.DiaAltaIni, form.MesAltaIni, form.AnioAltaIni, form.DiaAltaFin,
                   form.MesAltaFin, form.AnioAltaFin);

    int filas = 0;
    double consulta = 1e300, exporta = 1e300;
    for (int round = 0; round < kRounds; ++round) {
      consulta = std::min(consulta, Seconds([&] {
                            form.Query->Open();
                            form.Query->Last();
                            filas = form.Query->RecordCount();
                            form.Query->Close();
                          }));
      exporta = std::min(exporta, Seconds([&] {
                           form.LoadClientesExport(*form.Query);
                           form.ExportClientes();
                           QApplication::processEvents();
                         }));
    }
    std::printf("customers: %d rows of the filter's query, %zu listed, %zu exported\n", filas,
                form.RegistrosClientesExport().Count(),
                static_cast<size_t>(form.Contador("ClientesExportados")));
    std::printf("  SELECT alone:                 %8.3f s\n", consulta);
    std::printf("  list fill + CLIENTES.DAT:     %8.3f s\n", exporta);
    std::printf("  ratio:                        %8.2f  (target: at most 2)\n", exporta / consulta);
  }
  ConexionFormularios() = {};
  if (main.InTransaction()) main.Rollback();
  database.Close();
  ui::SetDialogs(nullptr);
  return 0;
}
