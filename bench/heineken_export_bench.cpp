// The Heineken window's exports over a large company, in a fresh database.
//
// Customers: 100 000 active customers, each with a salesperson and a route.
// It prints the customer filter's query alone (opened with the filter's
// default values, every row fetched), the list fill from that same query
// plus the writing of CLIENTES.DAT (LoadClientesExport + ExportClientes),
// and their ratio (target: at most 2).
//
// Delivery notes: 100 000 lines of stock-applied notes. It prints the two
// queries of the delivery-note filter alone (the line query Query2 and the
// grouped Query1, opened with the filter's defaults, every row fetched),
// the whole export the user waits for (the list fill, then "Exportar": the
// three ALBAT files with every line stamped, the commit), their ratio
// (target: at most 2) and the process's peak memory during the export
// (target at 500 000 lines: under 1 GB).
//
// Sales: 100 000 lines of stock-applied notes without rebate codes. It
// prints the sales filter's query alone (its defaults, every row fetched),
// the list fill plus a day-based VENTAS.DAT (LoadVentasExport +
// ExportVentas), and their ratio (target: at most 2).
//
//   heineken_export_bench [customers] [lines] [sales] [rounds]
//   (default 100000 each, the best of 3 rounds: the machine is shared)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

#include "bench/support/Memoria.h"
#include "bench/support/RawInsert.h"
#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/forms/uFFiltroAlbaranesHeineken.h"
#include "partners/heineken/forms/uFFiltroClientesHeineken.h"
#include "partners/heineken/forms/uFFiltroVentasHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "ui/ConexionFormularios.h"
#include "ui/ExListView.h"

namespace fs = std::filesystem;

namespace {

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

// Seeds `lineas` lines of stock-applied delivery notes of `serie`, five to a
// note, for 500 customers of Heineken type `tipo` from code `primerCliente`;
// every other line carries a lot. The articles come once, with the series 1.
void SiembraAlbaranes(db::Database& database, int lineas, int serie, int primerCliente,
                      const char* tipo) {
  db::Transaction tr(database);
  db::Statement st(database, tr);
  st.SetSQL(
      "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, TIPOCLIENTE_HEINEKEN, CODIGO_HEINEKEN, ACTIVO) "
      "VALUES (:C, :N, :T, :H, 'S')");
  for (int c = 0; c < 500; ++c) {
    st.ParamByName("C").SetInteger(primerCliente + c);
    st.ParamByName("N").SetString("Bar Peña " + std::to_string(c));
    st.ParamByName("T").SetString(tipo);
    st.ParamByName("H").SetString(std::to_string(primerCliente - 200000 + c));
    st.ExecQuery();
  }
  if (serie == 1) {
    // Heineken's supplier code "0": what the filters take without settings.
    st.SetSQL(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_, PROVEEDOR_) VALUES "
        "(:A, :N, :R, 'CER', '0')");
    for (int a = 0; a < 100; ++a) {
      st.ParamByName("A").SetString("HK" + std::to_string(a));
      st.ParamByName("N").SetString("Cerveza tercio " + std::to_string(a));
      st.ParamByName("R").SetString(std::to_string(10000 + a));
      st.ExecQuery();
    }
  }
  db::Statement nota(database, tr), linea(database, tr), lote(database, tr);
  nota.SetSQL(
      "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK, CLIENTE_) VALUES "
      "(10, :S, :N, :F, 'S', :C)");
  linea.SetSQL(
      "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
      "IMPORTETOTAL, IMPORTEDTO) VALUES (10, :S, :N, :L, :A, :Q, :T, :D)");
  lote.SetSQL(
      "INSERT INTO VAL_PROP_LIN_SAL (TIPO_, SERIE_, NUMERO_, NUM_LIN, PROPIEDAD_, VALOR_LIN) "
      "VALUES (10, :S, :N, :L, '0', :V)");
  const TDateTime primero = EncodeDate(2024, 1, 1);
  for (int i = 0; i < lineas; ++i) {
    const int numero = 1 + i / 5, lin = 1 + i % 5;
    if (lin == 1) {
      nota.ParamByName("S").SetInteger(serie);
      nota.ParamByName("N").SetInteger(numero);
      nota.ParamByName("F").SetDateTime(primero + numero % 300);
      nota.ParamByName("C").SetInteger(primerCliente + numero % 500);
      nota.ExecQuery();
    }
    linea.ParamByName("S").SetInteger(serie);
    linea.ParamByName("T").SetDouble(1.25 * (1 + i % 24));
    linea.ParamByName("D").SetDouble(i % 3 == 0 ? 0.5 : 0);
    linea.ParamByName("N").SetInteger(numero);
    linea.ParamByName("L").SetInteger(lin);
    linea.ParamByName("A").SetString("HK" + std::to_string(i % 100));
    linea.ParamByName("Q").SetDouble(1 + i % 24);
    linea.ExecQuery();
    if (i % 2 == 0) {
      lote.ParamByName("S").SetInteger(serie);
      lote.ParamByName("N").SetInteger(numero);
      lote.ParamByName("L").SetInteger(lin);
      lote.ParamByName("V").SetString("L" + std::to_string(i % 37));
      lote.ExecQuery();
    }
  }
  tr.Commit();
}

// What "Exportar" runs on the delivery-note page, stamps and commit
// included; the one place that names the export's entry point.
void ExportaAlbaranes(TFImpExpHeineken& form) { form.ExportAlbaranes(); }

}  // namespace

int main(int argc, char** argv) {
  const int clientes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int lineas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
  const int ventas = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100000;
  const int rondas = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  db::CaracteresUtf8ParaMotor();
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
  db::Transaction aux(database, {"read_committed", "rec_version", "nowait"});
  ConexionFormularios() = {&database, &main, nullptr, nullptr, nullptr, &aux};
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
    for (int round = 0; round < rondas; ++round) {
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
  if (main.InTransaction()) main.Commit();

  SiembraAlbaranes(database, lineas, 1, 900000, "2");
  {
    TFImpExpHeineken form;
    form.show();
    form.edDirectorioExport->setText(QString::fromStdString(salida.string()));
    form.edCodigoTransmision->setText("ABC123");
    form.edCodigoConcesionario->setText("4711");
    form.pcExport->setCurrentIndex(1);
    QApplication::processEvents();
    TFFiltroAlbaranesHeineken filtro(nullptr);
    filtro.Execute(*form.Query1, *form.Query2, form.TipoTransmision, form.AnioEnvio, form.MesEnvio,
                   form.DiaEnvio);
    form.edSiguienteAlbaranResumen->setText("15");
    // A full read between rounds: the export stamps every line, and the next
    // round would otherwise be the one to clear the old versions it left.
    auto barre = [&] {
      db::Transaction t(database);
      db::Query q(database, t);
      q.SetSQL("SELECT COUNT(*) FROM LINEASALIDA WHERE ALBARANRESUMEN_HEINEKEN >= 0");
      q.Open();
      q.Close();
      t.Commit();
    };

    // The filter includes the lines sent before, so every round lists them
    // all again.
    int filas = 0, grupos = 0;
    double consulta = 1e300, exporta = 1e300;
    long pico = 0, antes = 0;
    for (int round = 0; round < rondas; ++round) {
      consulta = std::min(consulta, Seconds([&] {
                            form.Query2->Open();
                            form.Query2->Last();
                            filas = form.Query2->RecordCount();
                            form.Query2->Close();
                            form.Query1->Open();
                            form.Query1->Last();
                            grupos = form.Query1->RecordCount();
                            form.Query1->Close();
                          }));
      barre();
      bench::ReiniciaPicoMemoria();
      antes = bench::MemoriaResidente();
      exporta = std::min(exporta, Seconds([&] {
                           form.LoadAlbaranesExport(*form.Query2);
                           ExportaAlbaranes(form);
                           QApplication::processEvents();
                         }));
      pico = std::max(pico, bench::PicoMemoriaResidente());
    }
    std::printf(
        "delivery notes: %d lines and %d groups of the filter's queries, %zu listed, %d "
        "exported\n",
        filas, grupos, form.RegistrosAlbaranesExport().Count(),
        form.Contador(heineken::kNumLineas));
    std::printf("  SELECT alone (Query2 + Query1):  %8.3f s\n", consulta);
    std::printf("  list fill + export with stamps: %8.3f s\n", exporta);
    std::printf("  ratio:                          %8.2f  (target: at most 2)  %s\n",
                exporta / consulta, exporta <= 2 * consulta ? "ok" : "OVER");
    std::printf(
        "  peak resident during the export: %.0f MB, %.0f MB resident before it (target at 500 000 "
        "lines: < 1 GB)\n",
        static_cast<double>(pico) / 1e6, static_cast<double>(antes) / 1e6);
  }
  if (main.InTransaction()) main.Commit();

  // Type 1 customers: the sales filter's defaults take types 0 and 1.
  SiembraAlbaranes(database, ventas, 2, 800000, "1");
  {
    TFImpExpHeineken form;
    form.show();
    form.edDirectorioExport->setText(QString::fromStdString(salida.string()));
    form.edCodigoTransmision->setText("ABC123");
    form.edCodigoConcesionario->setText("4711");
    form.pcExport->setCurrentIndex(2);
    QApplication::processEvents();
    TFFiltroVentasHeineken filtro(nullptr);
    filtro.Execute(*form.Query, form.DiaEnvio, form.MesCompleto, form.AnioEnvio, form.MesEnvio);
    int filas = 0;
    double consulta = 1e300, exporta = 1e300;
    for (int round = 0; round < rondas; ++round) {
      consulta = std::min(consulta, Seconds([&] {
                            form.Query->Open();
                            form.Query->Last();
                            filas = form.Query->RecordCount();
                            form.Query->Close();
                          }));
      exporta = std::min(exporta, Seconds([&] {
                           form.LoadVentasExport(*form.Query);
                           form.MesCompleto = false;  // day-based: no rebate closing
                           form.ExportVentas();
                           QApplication::processEvents();
                         }));
    }
    std::printf("sales: %d rows of the filter's query, %zu listed, %d exported\n", filas,
                form.RegistrosVentasExport().Count(), form.Contador("LineasVentaExportadas"));
    std::printf("  SELECT alone:                   %8.3f s\n", consulta);
    std::printf("  list fill + VENTAS.DAT:         %8.3f s\n", exporta);
    std::printf("  ratio:                          %8.2f  (target: at most 2)\n",
                exporta / consulta);
  }
  if (aux.InTransaction()) aux.Rollback();
  ConexionFormularios() = {};
  if (main.InTransaction()) main.Rollback();
  database.Close();
  ui::SetDialogs(nullptr);
  return 0;
}
