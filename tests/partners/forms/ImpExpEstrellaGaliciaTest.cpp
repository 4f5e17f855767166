/*
 * Exercises the Estrella Galicia import/export form from start to finish against a fresh company
 * database, a settings folder of the test's own, scripted message boxes and, where the FTP
 * matters, a local file server. Each fixture puts its database, transaction and settings store
 * into the global form connection before any form is built, and clears it on teardown. Subclasses
 * override import steps or the move to the history folder so the tests can see the order
 * bbImportarClick runs them in and what it hands on. Queued invocations act as a user clicking
 * Detener while a load, download or import is running.
 */
#include "partners/estrellagalicia/forms/uImpExpEstrellaGalicia.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

#include "config/ConfigAlmacen.h"
#include "platform/ini/IniFile.h"
#include "tests/config/ConfigDatabase.h"
#include "tests/config/ConfigTestFolders.h"
#include "tests/partners/LecturaBase.h"
#include "tests/support/LocalFileServers.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ConexionFormularios.h"

namespace {

using testing_support::ScriptedDialogs;

// A fresh company database with its settings, handed to the form as the
// data module hands them, and a common data folder of the test's own.
class ImpExpEstrellaGaliciaTest : public config_test::ConfigDatabaseTest {
protected:
  // The settings store starts from the common KWOB.ini under the test's folders, and the user and
  // company paths below point there too, so every read and write stays inside the test's own
  // folders.
  ImpExpEstrellaGaliciaTest() : cfg_(folders_.CommonFile("KWOB.ini"), &storage_, nullptr) {
    testing_support::QtApp();
    cfg_.SetRutaIniUsuario(folders_.UserFile("KWOB.ini"));
    cfg_.PrefijoCfg = "3";
    cfg_.SetRutaIniEmpresa(folders_.CommonFile("3KWOB.ini"));
    cfg_.SetRutaIniEmpresaUsuario(folders_.UserFile("3KWOB.ini"));
    // Installs the database, the main transaction and this store into the global connection, which
    // a form reads when it is constructed; the fourth slot stays null.
    ConexionFormularios() = {&db_, &main_, &cfg_, nullptr};
  }
  // Resets the global connection so that a form built after teardown does not reach this fixture's
  // destroyed members.
  ~ImpExpEstrellaGaliciaTest() override { ConexionFormularios() = {}; }

  // Reads a stored value from the "Ulvestra" section through Read. Existe uses the count to tell a
  // key that was never written from one written with an empty value.
  std::string Valor(const char* nombre) { return Read("Ulvestra", nombre).value; }
  bool Existe(const char* nombre) { return Read("Ulvestra", nombre).count > 0; }
  // Writes the text byte for byte in binary mode and replaces any existing file. The stream is a
  // temporary, so the file is closed before the next statement runs.
  static void Escribe(const std::string& ruta, const std::string& texto) {
    std::ofstream(ruta, std::ios::binary) << texto;
  }

  // Must stay declared before cfg_, because members initialize in declaration order and cfg_'s
  // initializer already needs these folder paths.
  config_test::Folders folders_;
  TConfigAlmacen cfg_;
  // The form's main transaction. Tests that insert rows roll it back so that a new snapshot sees
  // those rows.
  db::Transaction main_{db_};
  // Answers each message box with the results queued by Expect, in order, and records each box's
  // caption, text and icon in Calls.
  ScriptedDialogs dialogs_;
};

TEST_F(ImpExpEstrellaGaliciaTest, ShowsTheStoredSettingsAndMakesItsTemporaryFolder) {
  cfg_.SetEstrellaGaliciaFTPDireccion("ftp.eg.test");
  cfg_.SetEstrellaGaliciaFTPUsuario("dist");
  cfg_.SetEstrellaGaliciaFTPContrasena("s3creta");
  cfg_.SetEstrellaGaliciaFTPPort("2121");
  cfg_.SetEstrellaGaliciaSerieVentas(5);
  cfg_.SetEstrellaGaliciaFamiliaEnvases("ENV");
  cfg_.SetEstrellaGaliciaCodigoDistribuidor("D77");
  cfg_.SetEstrellaGaliciaDelegacion(8);
  cfg_.SetEstrellaGaliciaEnvio(42);
  cfg_.SetEstrellaGaliciaCodigoProveedor("P9");

  TFImpExpEstrellaGalicia form;
  EXPECT_EQ(form.objectName(), "FImpExpEstrellaGalicia");
  EXPECT_EQ(form.windowTitle(), "Importación Datos Estrella Galicia");
  EXPECT_EQ(form.edFTPDireccion->text(), "ftp.eg.test");
  EXPECT_EQ(form.edFTPUsuario->text(), "dist");
  EXPECT_EQ(form.edFTPContrasena->text(), "s3creta");
  EXPECT_EQ(form.edFTPContrasena->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form.edFTPPort->text(), "2121");
  EXPECT_EQ(form.edSerie->text(), "5");
  EXPECT_EQ(form.edFamilia->text(), "ENV");
  EXPECT_EQ(form.edCodigoDistribuidor->text(), "D77");
  // The delegation list holds 18 entries, and the stored index 8 selects the entry shown as
  // "15-Madrid". The combo box therefore follows the stored index, not the text.
  EXPECT_EQ(form.cbDelegacion->count(), 18);
  EXPECT_EQ(form.cbDelegacion->currentText(), "15-Madrid");
  EXPECT_EQ(form.edSiguienteEnvio->text(), "42");
  EXPECT_EQ(form.edCodigoProveedor->text(), "P9");
  // Importar and Exportar start disabled, and no run is active straight after construction.
  EXPECT_FALSE(form.bbImportar->isEnabled());
  EXPECT_FALSE(form.bbExportar->isEnabled());
  EXPECT_FALSE(form.EnProceso());
  EXPECT_EQ(form.Titulo->text(), "Filtro Importación de Artículos de Estrella Galicia");
  // The temporary folder is created during construction. rfind at position 0 checks that its path
  // begins with the common data folder.
  EXPECT_TRUE(std::filesystem::is_directory(form.RutaTemporal));
  EXPECT_EQ(form.RutaTemporal.rfind(folders_.Common(), 0), 0u) << form.RutaTemporal;

  // A stored delegation of -1 leaves the combo box with no selection; it is not clamped to the
  // first entry.
  cfg_.SetEstrellaGaliciaDelegacion(-1);
  TFImpExpEstrellaGalicia otro;
  EXPECT_EQ(otro.cbDelegacion->currentIndex(), -1);
}

TEST_F(ImpExpEstrellaGaliciaTest, BuildsAndClosesWithoutACompany) {
  // With the connection cleared the form falls back to defaults: series -1 and next shipment 1.
  // Closing still succeeds.
  ConexionFormularios() = {};
  TFImpExpEstrellaGalicia form;
  EXPECT_EQ(form.edSerie->text(), "-1");
  EXPECT_EQ(form.edSiguienteEnvio->text(), "1");
  EXPECT_TRUE(form.FormCloseQuery());
  // Vivos reports 1 here, with only this one form constructed in the test.
  EXPECT_EQ(TFImpExpEstrellaGalicia::Vivos(), 1);
}

TEST_F(ImpExpEstrellaGaliciaTest, ClosingAndGuardarWriteTheirOwnSets) {
  TFImpExpEstrellaGalicia form;
  form.edFTPDireccion->setText("ftp.a");
  form.edFTPUsuario->setText("u");
  form.edFTPContrasena->setText("clave-de-prueba");
  form.edFTPPort->setText("21");
  form.edSerie->setText("3");
  form.edFamilia->setText("ENV");
  form.edCodigoDistribuidor->setText("D1");
  form.cbDelegacion->setCurrentIndex(2);
  form.edSiguienteEnvio->setText("7");
  form.edCodigoProveedor->setText("P1");

  // Closing saves the FTP, series, family, distributor, delegation and shipment fields but not the
  // supplier code. Every field parses, so the close is allowed.
  ASSERT_TRUE(form.FormCloseQuery());
  EXPECT_EQ(Valor("EstrellaGaliciaFTPDireccion"), "ftp.a");
  EXPECT_EQ(Valor("EstrellaGaliciaFTPUsuario"), "u");
  EXPECT_EQ(Valor("EstrellaGaliciaFTPPort"), "21");
  EXPECT_EQ(Valor("EstrellaGaliciaSerieVentas"), "3");
  EXPECT_EQ(Valor("EstrellaGaliciaFamiliaEnvases"), "ENV");
  EXPECT_EQ(Valor("EstrellaGaliciaCodigoDistribuidor"), "D1");
  EXPECT_EQ(Valor("EstrellaGaliciaDelegacion"), "2");
  EXPECT_EQ(Valor("EstrellaGaliciaEnvio"), "7");
  EXPECT_FALSE(Existe("EstrellaGaliciaCodigoProveedor"));
  // The password lives in the per-user secret file only.
  EXPECT_FALSE(Existe("EstrellaGaliciaFTPContrasena"));
  // The password is found in the user folder's Secretos.ini, in section "Empresa3", under a key
  // prefixed with "Ulvestra\\".
  EXPECT_EQ(TIniFile(folders_.UserFile("Secretos.ini"))
                .ReadString("Empresa3", "Ulvestra\\EstrellaGaliciaFTPContrasena", ""),
            "clave-de-prueba");

  // After the close, Guardar writes the supplier code and the next shipment but leaves the
  // packaging family at the ENV saved earlier, even though the field now reads OTR.
  form.edFamilia->setText("OTR");
  form.edCodigoProveedor->setText("P2");
  form.edSiguienteEnvio->setText("8");
  form.bbGuardarConfiguracion->click();
  EXPECT_EQ(Valor("EstrellaGaliciaCodigoProveedor"), "P2");
  EXPECT_EQ(Valor("EstrellaGaliciaFamiliaEnvases"), "ENV");
  EXPECT_EQ(Valor("EstrellaGaliciaEnvio"), "8");
  // Neither save raises a box when every number parses.
  EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(ImpExpEstrellaGaliciaTest, ANumberThatIsNoIntegerWritesNothingAndKeepsTheFormOpen) {
  TFImpExpEstrellaGalicia form;
  form.edFTPDireccion->setText("ftp.nuevo");
  // Each case breaks exactly one of the two integer fields, series or next shipment.
  for (auto [serie, envio] : {std::pair{"x", "1"}, std::pair{"1", "dos"}}) {
    form.edSerie->setText(serie);
    form.edSiguienteEnvio->setText(envio);
    // Two OK answers are queued: one for the box raised by FormCloseQuery and one for the box
    // raised by the Guardar click.
    dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
    EXPECT_FALSE(form.FormCloseQuery());
    form.bbGuardarConfiguracion->click();
    ASSERT_EQ(dialogs_.Calls().size(), 2u);
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
    // The new FTP host never reaches the store, so a failing field blocks the whole save and not
    // only its own key.
    EXPECT_FALSE(Existe("EstrellaGaliciaFTPDireccion"));
    // Clears the recorded calls so that the next case counts its boxes from zero.
    dialogs_.Clear();
  }
}

TEST_F(ImpExpEstrellaGaliciaTest, SettingsChecks) {
  TFImpExpEstrellaGalicia form;
  struct Caso {
    const char* texto;
    const char* mensaje;
  } casos[] = {{"0", "El número de envío debe ser mayor que cero."},
               {"-3", "El número de envío debe ser mayor que cero."},
               {"abc", "El envío debe ser un número."},
               {"5", nullptr}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    form.edSiguienteEnvio->setText(c.texto);
    // A box is queued only for a rejected value; the valid "5" must raise none.
    if (c.mensaje) dialogs_.Expect(ui::ModalResult::OK);
    // The leave handler is called directly. Zero and negative numbers fail the greater-than-zero
    // rule, and non-numbers fail the number rule, each with a Stop box captioned "Configuración".
    form.edSiguienteEnvioExit();
    ASSERT_EQ(dialogs_.Calls().size(), c.mensaje ? 1u : 0u);
    if (c.mensaje) {
      EXPECT_EQ(dialogs_.Calls()[0].text, c.mensaje);
      EXPECT_EQ(dialogs_.Calls()[0].caption, "Configuración");
      EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
    }
    dialogs_.Clear();
  }

  // A series and a family the company does not have, also past their widths.
  for (const char* serie : {"77", "99999999999"}) {
    form.edSerie->setText(serie);
    dialogs_.Expect(ui::ModalResult::OK);
    // A rejected series resets the field to "0", and its box takes the form title as caption, not
    // "Configuración".
    form.edSerieExit();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text, "Serie no existente");
    EXPECT_EQ(dialogs_.Calls()[0].caption, "Importación Datos Estrella Galicia");
    EXPECT_EQ(form.edSerie->text(), "0");
    dialogs_.Clear();
  }
  for (const char* familia : {"ZZ", "LARGA"}) {
    form.edFamilia->setText(familia);
    dialogs_.Expect(ui::ModalResult::OK);
    // A rejected family clears the field instead of resetting it to a value.
    form.bbBuscarFamiliaExit();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text, "Familia no existente");
    EXPECT_TRUE(form.edFamilia->text().isEmpty());
    dialogs_.Clear();
  }
  Run("INSERT INTO SERIE (SERIE_) VALUES (4); INSERT INTO FAMILIA (FAMILIA_) VALUES ('ENV');");
  main_.Rollback();  // a snapshot started before the rows would not see them
  // Once the rows are visible, both checks pass without any box.
  form.edSerie->setText("4");
  form.edSerieExit();
  form.edFamilia->setText("ENV");
  form.bbBuscarFamiliaExit();
  EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(ImpExpEstrellaGaliciaTest, ImportarWithoutASeriesAndDetenerWithNothingRunning) {
  TFImpExpEstrellaGalicia form;
  // The empty company has no series 12, so Importar refuses with a box that has no icon. It then
  // shows the configuration page and leaves it enabled.
  form.edSerie->setText("12");
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbImportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Debe seleccionar una serie en la que importar los albaranes y facturas.");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::None);
  EXPECT_EQ(form.pcEstrellaGalicia->currentWidget(), form.tsConfiguracion);
  EXPECT_TRUE(form.tsConfiguracion->isEnabled());
  dialogs_.Clear();

  // With no run active, Detener shows an information box instead of asking for confirmation.
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbDetener->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "No hay ningún proceso en ejecución");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Information);
}

// The import run with a series that exists: its steps run while the run flag
// holds, and a stop in the first skips the rest and the move.
class ImportacionContada : public TFImpExpEstrellaGalicia {
public:
  // Records "A" for the article step. When asked, it clears the run flag itself, as a confirmed
  // stop does.
  void ImportArticulos() override {
    pasos += "A";
    if (pararEnArticulos) SetEnProceso(false);
  }
  void ImportClientes() override { pasos += "C"; }
  // Records "B" and adds one file read, so the move that follows receives exactly one name.
  void ImportAlbaranes() override {
    pasos += "B";
    FicherosLeidos.push_back("Alb_1.xml");
  }
  // Records "M" plus the number of names received instead of touching a server, and reports
  // success.
  bool MoveFicherosHistorico(const std::vector<std::string>& ficheros) override {
    pasos += "M" + std::to_string(ficheros.size());
    return true;
  }
  std::string pasos;
  bool pararEnArticulos = false;
};

TEST_F(ImpExpEstrellaGaliciaTest, ImportarRunsItsStepsWhileTheFlagHolds) {
  // Series 4 exists, so Importar passes its series check. No rollback is needed here because the
  // form is built after the insert.
  Run("INSERT INTO SERIE (SERIE_) VALUES (4);");
  ImportacionContada form;
  form.edSerie->setText("4");
  form.bbImportarClick();
  // The steps run in this order: articles, customers, delivery notes, then the move with the one
  // file read, giving "ACBM1". The run flag is off afterwards.
  EXPECT_EQ(form.pasos, "ACBM1");
  EXPECT_FALSE(form.EnProceso());
  form.pasos.clear();
  // When the flag is dropped inside the first step, nothing after "A" runs, not even the move.
  form.pararEnArticulos = true;
  form.bbImportarClick();
  EXPECT_EQ(form.pasos, "A");
}

TEST_F(ImpExpEstrellaGaliciaTest, LoadersFillTheListsAndTheTitleFollowsTheImportPage) {
  TFImpExpEstrellaGalicia form;
  const std::string ruta = form.RutaTemporal;
  // Files are placed straight into the temporary folder, where the loaders read them.
  Escribe(ruta + "/Art_1.xml",
          "<listaArticulos><articulo><codigo>A1</codigo><pesoBruto>1.5</pesoBruto>"
          "<ean13></ean13><ean14>284</ean14></articulo></listaArticulos>");
  Escribe(ruta + "/Alb_1.xml",
          "<listaAlbaranes><albaran><cabecera><numero>9</numero></cabecera></albaran>"
          "</listaAlbaranes>");
  Escribe(ruta + "/Cli_1.xml",
          "<listaClientes><cliente><codigo>C1</codigo></cliente></listaClientes>");
  // Set so that the loaders work under an active run flag.
  form.SetEnProceso(true);
  form.LoadArticulos();
  QAbstractItemModel* m = form.lvArticulos->model();
  ASSERT_EQ(m->rowCount(), 1);
  // Column 13, headed "Cod. Barras", shows the ean14 value when ean13 is empty. Column 4 shows the
  // gross weight 1.5 as "1,5", with a comma decimal separator.
  EXPECT_EQ(m->headerData(13, Qt::Horizontal, Qt::DisplayRole).toString(), "Cod. Barras");
  EXPECT_EQ(m->index(0, 13).data().toString(), "284");
  EXPECT_EQ(m->index(0, 4).data().toString(), "1,5");
  // Column 0 holds each row's state, which is "Artículo a importar." before any import.
  EXPECT_EQ(m->index(0, 0).data().toString(), "Artículo a importar.");
  EXPECT_EQ(form.StatusPanel1->text(), "Carga de artículos finalizada  correctamente.");
  EXPECT_TRUE(form.pcEstrellaGalicia->isEnabled());

  // The delivery-note load puts the current series field in front of the note number, so series 6
  // and note 9 give "6/9". It also switches the import pages to index 1.
  form.edSerie->setText("6");
  form.LoadAlbaranes();
  EXPECT_EQ(form.lvAlbaranes->model()->index(0, 1).data().toString(), "6/9");
  EXPECT_EQ(form.pcImport->currentIndex(), 1);
  form.LoadClientes();
  EXPECT_EQ(form.lvClientes->model()->index(0, 1).data().toString(), "C1");
  // Lineas lists the newest log line first, so front is the latest message.
  EXPECT_EQ(form.Estado().Incidencias()->Lineas().front().texto, "Carga de clientes finalizada.");

  // The pages shown by the loads ran no refresh; a user's change does.
  form.pcEstrellaGalicia->setCurrentIndex(3);
  // After the outer tab change, the import page changes rewrite the title: index 0 gives the
  // article title and index 1 the delivery-note title.
  form.pcImport->setCurrentIndex(0);
  EXPECT_EQ(form.Titulo->text(), "Filtro Importación de Artículos de Estrella Galicia");
  form.pcImport->setCurrentIndex(1);
  EXPECT_EQ(form.Titulo->text(), "Filtro Importación de Albaranes de Estrella Galicia");
}

TEST_F(ImpExpEstrellaGaliciaTest, ExportarFollowsTheSelectedCountsLessTheErrors) {
  TFImpExpEstrellaGalicia form;
  struct Caso {
    int albaranes, erroresAlb, clientes, erroresCli;
    bool activo;
  } casos[] = {{1, 0, 1, 0, true}, {2, 1, 3, 2, true}, {1, 1, 1, 0, false}, {1, 0, 0, 0, false}};
  for (const Caso& c : casos) {
    form.SetContador("AlbaranesSeleccionados", c.albaranes);
    form.SetContador("AlbaranesErrores", c.erroresAlb);
    form.SetContador("ClientesSeleccionados", c.clientes);
    form.SetContador("ClientesErrores", c.erroresCli);
    // RefreshEstado recomputes the button states from the counters set just above.
    form.RefreshEstado();
    EXPECT_EQ(form.bbExportar->isEnabled(), c.activo);
  }
  // The status shows the last case's delivery-note counts. Switching pcExport to index 1 shows the
  // customer counts instead, with a trailing space.
  EXPECT_EQ(form.StatusPanel1->text(), "1 albaranes seleccionados. 0 errores. 0 enviados.");
  form.pcExport->setCurrentIndex(1);
  EXPECT_EQ(form.StatusPanel1->text(), "0 clientes seleccionados. 0 errores. 0 enviados. ");
}

}  // namespace

namespace {

// "Detener" clicked while the articles load: Yes keeps the rows so far and
// ends the load, No lets it go on.
TEST_F(ImpExpEstrellaGaliciaTest, DetenerDuringALoad) {
  TFImpExpEstrellaGalicia form;
  // With the event interval at 0, the loader lets queued events run from the first row on, so the
  // queued click gets its turn between rows.
  form.SetIntervaloEventos(0);
  std::string xml = "<listaArticulos>";
  for (int i = 0; i < 5; ++i)
    xml += "<articulo><codigo>" + std::to_string(i) + "</codigo></articulo>";
  Escribe(form.RutaTemporal + "/Art_1.xml", xml + "</listaArticulos>");
  // Yes keeps the 1 row loaded so far out of 5; No lets the load reach all 5.
  for (auto [respuesta, filas] : {std::pair{ui::ModalResult::Yes, 1}, {ui::ModalResult::No, 5}}) {
    dialogs_.Clear();
    dialogs_.Expect(respuesta);
    // The click waits in the event queue until the load has shown a row and
    // lets events run.
    std::function<void()> clic = [&] {
      // The lambda queues itself again while no row is loaded. It captures clic by reference,
      // which works because clic lives until this iteration ends, after the load returns.
      if (form.RegistrosArticulos().Empty())
        QMetaObject::invokeMethod(&form, clic, Qt::QueuedConnection);
      else
        form.bbDetener->click();
    };
    QMetaObject::invokeMethod(&form, clic, Qt::QueuedConnection);
    // The flag must be set, or Detener answers that no process is running.
    form.SetEnProceso(true);
    form.LoadArticulos();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text, "¿Desea detener el proceso?");
    EXPECT_EQ(static_cast<int>(form.RegistrosArticulos().Count()), filas);
  }
}

TEST_F(ImpExpEstrellaGaliciaTest, DescargarFetchesTheFilesLoadsThemAndNeverShowsThePassword) {
  // A server with default options. The files sit under its "/ENVIO", next to an empty "HISTORICO"
  // folder.
  testing_support::LocalFileServer server({});
  const std::string envio = server.Root() + "/ENVIO";
  std::filesystem::create_directories(envio + "/HISTORICO");
  Escribe(envio + "/Art_1.xml",
          "<listaArticulos><articulo><codigo>A1</codigo></articulo></listaArticulos>");
  Escribe(envio + "/Alb_1.xml",
          "<listaAlbaranes><albaran><cabecera><numero>9</numero></cabecera></albaran>"
          "</listaAlbaranes>");
  Escribe(envio + "/Cli_1.xml",
          "<listaClientes><cliente><codigo>C1</codigo></cliente></listaClientes>");
  // An empty invoice list is still fetched even though no list view shows it.
  Escribe(envio + "/Fac_1.xml", "<listaFacturas/>");

  TFImpExpEstrellaGalicia form;
  form.SetEsperaConexionFtp(10000);
  // A leftover file in the temporary folder, which the download must delete before fetching.
  Escribe(form.RutaTemporal + "/viejo.xml", "x");
  form.edFTPDireccion->setText(QString::fromStdString(server.Host()));
  form.edFTPPort->setText(QString::number(server.Port()));
  form.edFTPUsuario->setText(testing_support::LocalFileServer::kUser);
  form.edFTPContrasena->setText(testing_support::LocalFileServer::kPassword);
  form.bbDescargarClick();

  EXPECT_FALSE(std::filesystem::exists(form.RutaTemporal + "/viejo.xml"));
  EXPECT_TRUE(std::filesystem::exists(form.RutaTemporal + "/Fac_1.xml"));
  EXPECT_EQ(form.lvArticulos->model()->rowCount(), 1);
  EXPECT_EQ(form.lvAlbaranes->model()->rowCount(), 1);
  EXPECT_EQ(form.lvClientes->model()->rowCount(), 1);
  // A complete download enables Importar, leaves the configuration page usable and raises no box.
  EXPECT_TRUE(form.bbImportar->isEnabled());
  EXPECT_TRUE(form.tsConfiguracion->isEnabled());
  EXPECT_TRUE(dialogs_.Calls().empty());
  const auto& lineas = form.Estado().Incidencias()->Lineas();
  // Since newest lines come first, the last three lines are the download start, the connection
  // attempt and the connection, and the first line is the end.
  ASSERT_GE(lineas.size(), 8u);
  EXPECT_EQ(lineas.front().texto, "Descarga de datos finalizada.");
  EXPECT_EQ(lineas.back().texto, "Inicio de descarga de datos desde el FTP.");
  EXPECT_EQ(lineas[lineas.size() - 2].texto, "Iniciando conexión al servidor FTP.");
  EXPECT_EQ(lineas[lineas.size() - 3].texto, "Conectado al servidor FTP.");
  // No log line may contain the password the server accepted.
  for (const auto& linea : lineas) {
    EXPECT_EQ(linea.texto.find(testing_support::LocalFileServer::kPassword), std::string::npos);
  }

  // Without a host nothing is tried and the settings page stays usable.
  form.edFTPDireccion->clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbDescargarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Debe configurar el host del FTP en la pestaña de Configuración.");
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Importación Datos Estrella Galicia");
  EXPECT_EQ(form.StatusPanel1->text(), "No se han podido descargar ficheros de datos.");
  EXPECT_FALSE(form.bbImportar->isEnabled());
  EXPECT_TRUE(form.tsConfiguracion->isEnabled());
  EXPECT_EQ(form.lvArticulos->model()->rowCount(), 0);
}

}  // namespace

namespace {

using testing_support::LocalFileServer;

// The form pointed at a local FTP server whose "/ENVIO" holds one small list
// of each kind and the history folder.
class FtpFormularioTest : public ImpExpEstrellaGaliciaTest {
protected:
  // Starts a new server, passing the optional fault through its options, puts one article list and
  // one customer list in "/ENVIO", and builds a new form pointed at that server. Calling it again
  // destroys the previous server and form.
  void Arranca(std::string fallo = {}) {
    testing_support::FileServerOptions opciones;
    opciones.fault = std::move(fallo);
    server_ = std::make_unique<LocalFileServer>(opciones);
    envio_ = server_->Root() + "/ENVIO";
    std::filesystem::create_directories(envio_ + "/HISTORICO");
    Escribe(envio_ + "/Art_1.xml",
            "<listaArticulos><articulo><codigo>A1</codigo></articulo></listaArticulos>");
    Escribe(envio_ + "/Cli_1.xml",
            "<listaClientes><cliente><codigo>C1</codigo></cliente></listaClientes>");
    form_ = std::make_unique<TFImpExpEstrellaGalicia>();
    form_->SetEsperaConexionFtp(10000);
    form_->edFTPDireccion->setText(QString::fromStdString(server_->Host()));
    form_->edFTPPort->setText(QString::number(server_->Port()));
    form_->edFTPUsuario->setText(LocalFileServer::kUser);
    form_->edFTPContrasena->setText(LocalFileServer::kPassword);
  }
  // Every text the form showed or logged, and the status it shows now.
  std::vector<std::string> Textos() {
    // Starts from the statuses kept by AnotaEstado, because the status bar holds only its latest
    // text.
    std::vector<std::string> textos = estados_;
    for (const auto& llamada : dialogs_.Calls()) {
      textos.push_back(llamada.caption);
      textos.push_back(llamada.text);
    }
    for (const auto& linea : form_->Estado().Incidencias()->Lineas()) textos.push_back(linea.texto);
    return textos;
  }
  // Keeps the status bar text after each routine, because the next routine overwrites it.
  void AnotaEstado() { estados_.push_back(form_->StatusPanel1->text().toStdString()); }

  std::unique_ptr<LocalFileServer> server_;
  std::string envio_;
  std::unique_ptr<TFImpExpEstrellaGalicia> form_;
  std::vector<std::string> estados_;
};

// Each routine on its good road and its error roads: neither the password
// of the settings nor a wrong one typed after reaches a box, a log line or
// the status bar.
TEST_F(FtpFormularioTest, ThePasswordAppearsInNoBoxLogLineOrStatus) {
  Arranca();
  form_->bbDescargarClick();
  AnotaEstado();
  EXPECT_TRUE(form_->bbImportar->isEnabled());
  // The real move, on the server just downloaded from, puts the article file into "HISTORICO".
  EXPECT_TRUE(form_->MoveFicherosHistorico({"Art_1.xml"}));
  AnotaEstado();
  EXPECT_TRUE(std::filesystem::exists(envio_ + "/HISTORICO/Art_1.xml"));

  // A wrong password typed afterwards must never surface either.
  const std::string otra = "Otra-Clave-Mala-42";
  form_->edFTPContrasena->setText(QString::fromStdString(otra));
  dialogs_.Expect(ui::ModalResult::OK);
  // The refused login raises the first box and turns Importar off.
  form_->bbDescargarClick();
  AnotaEstado();
  EXPECT_FALSE(form_->bbImportar->isEnabled());

  form_->edFTPContrasena->setText(LocalFileServer::kPassword);
  // With the server stopped, the move and the upload each fail with one box, so two OK answers are
  // queued and three boxes are recorded overall.
  server_->Stop();
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  EXPECT_FALSE(form_->MoveFicherosHistorico({"Cli_1.xml"}));
  AnotaEstado();
  // The upload file names are set directly because no import produced them.
  form_->FicheroAlbaranes = "Alb_X.xml";
  form_->FicheroFacturas = "Fac_X.xml";
  form_->FicheroClientes = "Cli_X.xml";
  EXPECT_FALSE(form_->UploadFicheros());
  AnotaEstado();

  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  // Each box adds why, in Spanish, with the server and port tried.
  EXPECT_EQ(dialogs_.Calls()[0].text.rfind("El servidor FTP está desconectado.\n\nNo se ha podido "
                                           "conectar con 127.0.0.1 (puerto ",
                                           0),
            0u);
  // The box for the refused login explains that the server does not accept that user and password.
  EXPECT_NE(dialogs_.Calls()[0].text.find("no acepta ese usuario y contraseña"), std::string::npos);
  // The third box comes from the upload. It starts with the general cannot-connect text followed
  // by a blank line.
  EXPECT_EQ(dialogs_.Calls()[2].text.rfind("Error. Imposible conectar al FTP.\n\n", 0), 0u);
  for (const auto& llamada : dialogs_.Calls()) {
    EXPECT_EQ(llamada.caption, "Importación Datos Estrella Galicia");
    EXPECT_EQ(llamada.icon, ui::MsgIcon::None);
  }
  for (const std::string& texto : Textos()) {
    EXPECT_EQ(texto.find(LocalFileServer::kPassword), std::string::npos) << texto;
    EXPECT_EQ(texto.find(otra), std::string::npos) << texto;
  }
}

// The server refuses the login: once the attempt is over the status says
// the connection failed, on the download that fills the import lists and on
// the move the import ends with, never "Conectando al servidor FTP.".
TEST_F(FtpFormularioTest, ARefusedLoginLeavesTheStatusSayingTheConnectionFailed) {
  Arranca();
  form_->edFTPContrasena->setText("Otra-Clave-Mala-42");
  dialogs_.Expect(ui::ModalResult::OK);
  form_->bbDescargarClick();
  // Once the attempt is over, the status reports the failed connection instead of the connecting
  // message.
  EXPECT_EQ(form_->StatusPanel1->text().toStdString(), "No se ha podido conectar al servidor FTP.");
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text.rfind("El servidor FTP está desconectado.\n\n", 0), 0u);

  dialogs_.Expect(ui::ModalResult::OK);
  // The move fails on the same login and leaves the article file in "/ENVIO".
  EXPECT_FALSE(form_->MoveFicherosHistorico({"Art_1.xml"}));
  EXPECT_EQ(form_->StatusPanel1->text().toStdString(), "Error actualizando ficheros de datos.");
  EXPECT_TRUE(std::filesystem::exists(envio_ + "/Art_1.xml"));
}

// "Detener" confirmed while the files come: the transfer does not look at the
// flag and fetches them all; only the loading that follows ends.
TEST_F(FtpFormularioTest, ADetenerDuringTheDownloadEndsOnlyTheLoading) {
  Arranca();
  // With the interval at 0, the queued click can run while the download is in progress.
  form_->SetIntervaloEventos(0);
  bool pulsado = false;
  // Queues itself again until the download has raised the run flag, then clicks Detener once.
  std::function<void()> clic = [&] {
    if (!form_->EnProceso()) {
      QMetaObject::invokeMethod(form_.get(), clic, Qt::QueuedConnection);
      return;
    }
    pulsado = true;
    form_->bbDetener->click();
  };
  QMetaObject::invokeMethod(form_.get(), clic, Qt::QueuedConnection);
  // Yes confirms the stop.
  dialogs_.Expect(ui::ModalResult::Yes);
  form_->bbDescargarClick();

  ASSERT_TRUE(pulsado);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "¿Desea detener el proceso?");
  // Both files still reach the temporary folder, but neither list loads a row, and the log still
  // ends with the download-finished line.
  EXPECT_TRUE(std::filesystem::exists(form_->RutaTemporal + "/Art_1.xml"));
  EXPECT_TRUE(std::filesystem::exists(form_->RutaTemporal + "/Cli_1.xml"));
  EXPECT_EQ(form_->lvArticulos->model()->rowCount(), 0);
  EXPECT_EQ(form_->lvClientes->model()->rowCount(), 0);
  EXPECT_FALSE(form_->EnProceso());
  EXPECT_EQ(form_->Estado().Incidencias()->Lineas().front().texto, "Descarga de datos finalizada.");
}

// A download whose connection drops leaves nothing to import: the lists of
// the download before are gone, "Importar" is off, no file under the name of
// the one cut off, and the file still waits in "/ENVIO".
TEST_F(FtpFormularioTest, ADroppedDownloadLeavesImportarDisabled) {
  // Under this fault the first download still completes, as the assertions just below require.
  Arranca("drop-download:1000000");
  form_->bbDescargarClick();
  ASSERT_TRUE(form_->bbImportar->isEnabled());
  EXPECT_EQ(form_->lvArticulos->model()->rowCount(), 1);

  // A 5 MiB article file replaces the small one before the second download, which this time fails.
  Escribe(envio_ + "/Art_1.xml", std::string(5 * 1024 * 1024, 'a'));
  dialogs_.Expect(ui::ModalResult::OK);
  form_->bbDescargarClick();
  EXPECT_FALSE(form_->bbImportar->isEnabled());
  EXPECT_EQ(form_->lvArticulos->model()->rowCount(), 0);
  EXPECT_EQ(form_->lvClientes->model()->rowCount(), 0);
  // No partial file is left under the article file's name, and the server copy keeps its full
  // size.
  EXPECT_FALSE(std::filesystem::exists(form_->RutaTemporal + "/Art_1.xml"));
  EXPECT_EQ(std::filesystem::file_size(envio_ + "/Art_1.xml"), 5u * 1024 * 1024);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  // The box text has the form "Error '<reason>' al descargar los ficheros de datos.", so its start
  // and its fixed tail are checked separately.
  EXPECT_EQ(dialogs_.Calls()[0].text.rfind("Error '", 0), 0u) << dialogs_.Calls()[0].text;
  EXPECT_NE(dialogs_.Calls()[0].text.find("' al descargar los ficheros de datos."),
            std::string::npos);
  EXPECT_EQ(form_->StatusPanel1->text(), "Error descargando ficheros de datos.");
  // After the failure, both the configuration page and Descargar are usable again, and the run
  // flag is off.
  EXPECT_TRUE(form_->tsConfiguracion->isEnabled());
  EXPECT_TRUE(form_->bbDescargar->isEnabled());
  EXPECT_FALSE(form_->EnProceso());
  const auto& lineas = form_->Estado().Incidencias()->Lineas();
  EXPECT_EQ(lineas.front().texto, "Descarga de datos finalizada.");
}

}  // namespace

namespace {

// The import run over real steps; the move to the history folder only
// records the names it is handed.
class ImportacionSinFtp : public TFImpExpEstrellaGalicia {
public:
  // Records the list of names from each call instead of moving anything, so a test can check which
  // files the import would move and how many times it asks.
  bool MoveFicherosHistorico(const std::vector<std::string>& ficheros) override {
    movidos.push_back(ficheros);
    return true;
  }
  std::vector<std::vector<std::string>> movidos;
};

class ImportarEstrellaGaliciaTest : public ImpExpEstrellaGaliciaTest {
protected:
  // Seeds series 4, the unit "UN", an IVA row keyed 21 and the sales and purchase accounts under
  // section A3, and sets ENV as the packaging family.
  ImportarEstrellaGaliciaTest() {
    Run("INSERT INTO SERIE (SERIE_) VALUES (4);"
        "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('UN', 'U');"
        "INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2);"
        "INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('A3', 'CtaVentasArt', "
        "'7001');"
        "INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('A3', 'CtaComprasArt', "
        "'6001');");
    cfg_.SetEstrellaGaliciaFamiliaEnvases("ENV");
    if (main_.InTransaction()) main_.Rollback();
  }
  // Hides the base Valor: here it runs an SQL query through partners_test::Valor instead of
  // reading a setting.
  std::string Valor(const std::string& sql) { return partners_test::Valor(db_, sql); }
  // The lists as the download leaves them, then "Importar".
  void Importa(ImportacionSinFtp& form) {
    // Loads the lists from the temporary folder under the run flag, then runs RefreshEstado so the
    // buttons match the loaded lists before the click.
    form.SetIntervaloEventos(0);
    form.edSerie->setText("4");
    form.SetEnProceso(true);
    form.LoadArticulos();
    form.LoadClientes();
    form.RefreshEstado();
    form.bbImportarClick();
  }
};

TEST_F(ImportarEstrellaGaliciaTest, ImportarCreatesArticlesAndCustomersAndMovesWhatItRead) {
  ImportacionSinFtp form;
  Escribe(form.RutaTemporal + "/Art_1.xml",
          "<listaArticulos><articulo><codigo>E1</codigo><envase>1</envase></articulo>"
          "<articulo><codigo>A7</codigo><codigoFamilia>7</codigoFamilia></articulo>"
          "</listaArticulos>");
  Escribe(form.RutaTemporal + "/Cli_1.xml",
          "<listaClientes><cliente><codigo>XC000012</codigo></cliente>"
          "<cliente><codigo>XC000013</codigo></cliente></listaClientes>");
  Importa(form);

  // A single move call covers both files read, articles before customers. No delivery-note file
  // was written, so none is listed.
  ASSERT_EQ(form.movidos.size(), 1u);
  EXPECT_EQ(form.movidos[0], (std::vector<std::string>{"Art_1.xml", "Cli_1.xml"}));
  // The packaging article E1 goes to family ENV and A7 to its coded family 7, both with IVA 21.
  EXPECT_EQ(Valor("SELECT LIST(ARTICULO_ || ':' || FAMILIA_ || ':' || IVA_, ' ') FROM "
                  "(SELECT * FROM ARTICULO ORDER BY ARTICULO_)"),
            "A7:7:21 E1:ENV:21");
  // Two families exist afterwards, and both carry the A3 accounts 7001 and 6001.
  EXPECT_EQ(Valor("SELECT COUNT(*) || ':' || LIST(DISTINCT CTACON || '/' || CTACON_COMPRAS) FROM "
                  "FAMILIA"),
            "2:7001/6001");
  // The customer codes XC000012 and XC000013 are stored as 12 and 13.
  EXPECT_EQ(Valor("SELECT LIST(CLIENTE_) FROM (SELECT CLIENTE_ FROM CLIENTE ORDER BY 1)"), "12,13");
  EXPECT_EQ(form.lvArticulos->model()->index(1, 0).data().toString(),
            "Artículo importado correctamente.");
  EXPECT_EQ(form.lvClientes->model()->index(0, 0).data().toString(),
            "Cliente importado correctamente.");
  // The last step, the delivery notes, shows its page even without a file.
  EXPECT_EQ(form.pcImport->currentIndex(), 1);
  EXPECT_TRUE(form.bbImportar->isEnabled());
  EXPECT_TRUE(form.pcEstrellaGalicia->isEnabled());
  EXPECT_FALSE(form.EnProceso());
  EXPECT_TRUE(dialogs_.Calls().empty());
}

// A customer file whose bytes are not in the encoding it names, from the
// server to the move: Windows-1252 under a UTF-8 declaration, or UTF-8 under
// a Windows-1252 one ("Á" is C3 81, and 0x81 is no Windows-1252 character).
// The load and the import say the file is no XML document, and only the
// article file, read to its end, leaves "/ENVIO".
TEST_F(ImportarEstrellaGaliciaTest, ACustomerFileNotInItsEncodingStaysOnTheServer) {
  const struct {
    const char* declarada;
    const char* poblacion;
    const char* dice;
  } casos[] = {
      {"UTF-8",
       "A Coru\xF1"
       "a",
       "UTF-8"},
      {"Windows-1252", "\xC3\x81vila", "Windows-1252"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.declarada);
    dialogs_.Clear();
    // Each case gets a new server, so every case starts with a clean "/ENVIO".
    testing_support::LocalFileServer server({});
    const std::string envio = server.Root() + "/ENVIO";
    std::filesystem::create_directories(envio + "/HISTORICO");
    Escribe(envio + "/Art_1.xml",
            "<listaArticulos><articulo><codigo>A7</codigo><codigoFamilia>7</codigoFamilia>"
            "</articulo></listaArticulos>");
    Escribe(envio + "/Cli_1.xml", std::string("<?xml version=\"1.0\" encoding=\"") +
                                      caso.declarada +
                                      "\"?><listaClientes><cliente><codigo>XC000012</codigo>"
                                      "<poblacion>" +
                                      caso.poblacion + "</poblacion></cliente></listaClientes>");
    TFImpExpEstrellaGalicia form;
    form.SetIntervaloEventos(0);
    form.SetEsperaConexionFtp(10000);
    form.edFTPDireccion->setText(QString::fromStdString(server.Host()));
    form.edFTPPort->setText(QString::number(server.Port()));
    form.edFTPUsuario->setText(testing_support::LocalFileServer::kUser);
    form.edFTPContrasena->setText(testing_support::LocalFileServer::kPassword);
    form.edSerie->setText("4");
    // The download finishes without a box but loads no customer row from the file it cannot
    // decode.
    form.bbDescargarClick();
    EXPECT_EQ(form.lvClientes->model()->rowCount(), 0);
    EXPECT_TRUE(dialogs_.Calls().empty());

    dialogs_.Expect(ui::ModalResult::OK);
    // Importar raises one box about the customer file, naming the encoding that failed.
    form.bbImportarClick();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    const std::string caja = dialogs_.Calls()[0].text;
    EXPECT_NE(caja.find("' al procesar el fichero de clientes."), std::string::npos) << caja;
    EXPECT_NE(caja.find(std::string("el texto no es ") + caso.dice + " válido"), std::string::npos)
        << caja;
    // No customer is created, yet the article is imported.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO"), "1");
    EXPECT_TRUE(std::filesystem::exists(envio + "/Cli_1.xml"));
    EXPECT_FALSE(std::filesystem::exists(envio + "/HISTORICO/Cli_1.xml"));
    EXPECT_FALSE(std::filesystem::exists(envio + "/Art_1.xml"));
    EXPECT_TRUE(std::filesystem::exists(envio + "/HISTORICO/Art_1.xml"));
  }
}

TEST_F(ImportarEstrellaGaliciaTest, DetenerDuringTheCustomersUndoesThemAndMovesNothing) {
  ImportacionSinFtp form;
  Escribe(form.RutaTemporal + "/Cli_1.xml",
          "<listaClientes><cliente><codigo>1</codigo></cliente><cliente><codigo>2</codigo>"
          "</cliente><cliente><codigo>3</codigo></cliente></listaClientes>");
  dialogs_.Expect(ui::ModalResult::Yes);
  // The click waits in the event queue until the second customer is in.
  std::function<void()> clic = [&] {
    // Contador reads the form's ClientesImportados count. The click is queued again until that
    // count reaches 2.
    if (form.Contador("ClientesImportados") < 2)
      QMetaObject::invokeMethod(&form, clic, Qt::QueuedConnection);
    else
      form.bbDetener->click();
  };
  QMetaObject::invokeMethod(&form, clic, Qt::QueuedConnection);
  Importa(form);

  // Confirming the stop removes the customers already inserted, leaves the third row waiting to
  // import, and calls no move.
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "¿Desea detener el proceso?");
  EXPECT_TRUE(form.movidos.empty());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE"), "0");
  EXPECT_EQ(form.lvClientes->model()->index(2, 0).data().toString(), "Cliente a importar.");
  EXPECT_FALSE(form.EnProceso());
}

// The delivery-note step bound to the form: the settings of the module, the
// loaded rows and the files it read for the move.
TEST_F(ImpExpEstrellaGaliciaTest, ImportAlbaranesStoresTheNoteAndHandsOverTheFilesItRead) {
  Run("INSERT INTO SERIE (SERIE_) VALUES (4);"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central');"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 0);"
      "INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (123456, 'Bar');"
      "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, FACTOR) VALUES ('P1', 'Caña', 1);"
      "INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Almacen', "
      "'AlmacenDefecto', '01');");
  TFImpExpEstrellaGalicia form;
  form.SetIntervaloEventos(0);
  form.edSerie->setText("4");
  Escribe(form.RutaTemporal + "/Alb_1.xml",
          "<listaAlbaranes><albaran><cabecera><numero>9</numero><fecha>15/03/2024</fecha>"
          "<cliente>123456</cliente><tipoAlbaran>v</tipoAlbaran><facturado>1</facturado>"
          "<serieFactura>A</serieFactura><numeroFactura>1</numeroFactura></cabecera><detalle>"
          "<codigoProducto>P1</codigoProducto><unidades>2</unidades><precio>1,5</precio>"
          "<iva>21</iva></detalle></albaran></listaAlbaranes>");
  Escribe(form.RutaTemporal + "/Fac_1.xml",
          "<listaFacturas><factura><cabecera><serie>A</serie><numero>1</numero>"
          "<fecha>16/03/2024</fecha></cabecera></factura></listaFacturas>");
  // The delivery-note load runs under the run flag, and ImportAlbaranes is then called directly,
  // outside bbImportarClick.
  form.SetEnProceso(true);
  form.LoadAlbaranes();
  form.ImportAlbaranes();

  // The delivery-note file and the invoice file are both recorded for the move, in the order read.
  // FicheroFacturas, which UploadFicheros also uses, is set to the invoice file.
  EXPECT_EQ(form.FicherosLeidos, (std::vector<std::string>{"Alb_1.xml", "Fac_1.xml"}));
  EXPECT_EQ(form.FicheroFacturas, "Fac_1.xml");
  EXPECT_EQ(form.lvAlbaranes->model()->index(0, 0).data().toString(),
            "Albarán y factura importados.");
  EXPECT_EQ(form.Contador("AlbaranesImportados"), 1);
  EXPECT_EQ(form.pcImport->currentIndex(), 1);
  EXPECT_TRUE(form.bbImportar->isEnabled());
  // A separate transaction finds the rows, which shows the step committed them instead of leaving
  // them open in main_.
  db::Transaction otra(db_);
  db::Query q(db_, otra);
  q.SetSQL(
      "SELECT S.ALMACEN_ || '|' || F.REFERENCIA FROM SALIDAALMACEN S JOIN FACTURA F ON "
      "F.SERIE_ = S.SERIEFAC_ AND F.FACTURA_ = S.NUMEROFAC_");
  ASSERT_TRUE(q.OpenFirst());
  // The warehouse exit row carries the default warehouse 01 and links to an invoice whose
  // reference joins series A and number 1 as "A1".
  EXPECT_EQ(q.Fields(0).AsString(), "01|A1");
  q.Close();
  otra.Rollback();
  EXPECT_TRUE(dialogs_.Calls().empty());
}

}  // namespace
