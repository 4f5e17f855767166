/*
 * Tests for an import form that keeps its settings between runs, scans a local folder for article
 * and route files that match name patterns, asks before loading them into lists, imports the
 * loaded rows into the database, and downloads the files from an FTP server. Each test drives the
 * form through its widgets and slots. A dialog double queues the answers and records every box the
 * form shows, so most checks count and read those boxes. The download tests start a local file
 * server and write its address and login to the settings before they build the form, because the
 * form reads the settings when it is constructed.
 */
#include "partners/tien21/forms/uImportacionTien21.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include "partners/tien21/FicherosTien21.h"
#include "platform/db/Monitor.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/partners/FormularioSocioFixture.h"
#include "tests/support/LocalFileServers.h"
#include "tests/support/UsuarioCorriente.h"

namespace {

using testing_support::LocalFileServer;
namespace fs = std::filesystem;

// Builds an article line with the given code first and every other field fixed, so the rows of one
// file differ only in their code. The code is inserted unquoted, so a caller that wants a quoted
// code passes the quotes inside the argument.
std::string LineaArticulo(const std::string& codigo) {
  return codigo + ",\"AGUA MINERAL\",MARCA,G1,FAM,12.5,3.1,S,A,N,S,8410000000001,5,0,0,,0,";
}

// Builds a delivery line for a route file with numero as its fourth field. Each line becomes its
// own row even when numbers repeat: three lines built from "A", "A" and "B" give three delivery
// rows.
std::string LineaAlbaran(const std::string& numero) {
  return "C1,2024-03-05,X," + numero +
         ",1,A001,8410000000001,AGUA MINERAL,M,F,1.2,6,12.5,5,0,0,0,0,21,5.2,CON,30.75,V,30,M,1,,";
}

// Counts the statements that look an article up.
class MonitorArticulos : public db::Monitor {
public:
  // Matches on statement text, so it counts only the events the database's trace flags let
  // through. Any other statement is ignored.
  void OnEvent(db::TraceFlag, const std::string& texto, TDateTime) override {
    if (texto.find("FROM ARTICULO") != std::string::npos) ++consultas;
  }
  // Starts at zero for each monitor and is read after the monitor has been detached.
  int consultas = 0;
};

// Builds on the partner-form fixture, which supplies Config, Secretos, Entrada, EscribeFichero,
// Inserta, db_, main_ and the dialogs_ double. The helpers below only read the form.
class ImportacionTien21Test : public partners_test::FormularioSocioTest {
protected:
  // Shows every row of the article list once, down and back up, as a user
  // scrolling it would.
  static void Recorre(TFImportacionTien21& form) {
    QAbstractItemModel* m = form.lvArticulos->model();
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
      // Column 1 is read in both directions on both passes, so each row is displayed four times. A
      // per-row lookup that runs on display would then repeat unless the model keeps its result.
      for (int i = 0; i < m->rowCount(); ++i) m->data(m->index(i, 1), Qt::DisplayRole);
      for (int i = m->rowCount() - 1; i >= 0; --i) m->data(m->index(i, 1), Qt::DisplayRole);
    }
  }
  static std::string Celda(QTreeView* v, int fila, int columna) {
    // An index outside the model gives an invalid QVariant, which converts to an empty string
    // rather than failing.
    return v->model()->data(v->model()->index(fila, columna)).toString().toStdString();
  }
  static std::vector<std::string> Log(TFImportacionTien21& form) {
    std::vector<std::string> textos;
    // Keeps the log's own order, which puts the newest line first. The download test reverses the
    // list to read the earliest entries from the front.
    for (const auto& l : form.Estado().Incidencias()->Lineas()) textos.push_back(l.texto);
    return textos;
  }
};

// Checks that settings edited in one form outlive it: closing saves them, and a second form built
// afterwards shows them again.
TEST_F(ImportacionTien21Test, ClosingStoresTheElevenSettingsAndTheNextFormShowsThem) {
  {
    TFImportacionTien21 form;
    EXPECT_EQ(form.objectName(), "FImportacionTien21");
    EXPECT_EQ(form.windowTitle(), "Importación Datos Tien21");
    EXPECT_EQ(form.minimumSize(), QSize(800, 600));
    // An unset port and series show as 0 and -1, and the article pattern starts with a default
    // file name.
    EXPECT_EQ(form.edFTPPort->text(), "0");
    EXPECT_EQ(form.edSerie->text(), "-1");
    EXPECT_EQ(form.edFileArticulos->text(), "ARTICULOS.CSV");
    // An empty folder setting shows the default folder, made with its parents.
    const std::string carpeta = form.edDirectorio->text().toStdString();
    EXPECT_TRUE(carpeta.ends_with("/Temp/TIEN21")) << carpeta;
    EXPECT_TRUE(fs::is_directory(carpeta));
    // Filling the edits from the stored settings does not count as a change.
    EXPECT_FALSE(form.ConfigModificada());
    // Stopping is offered only while a process runs, so both the action and its button start
    // disabled.
    EXPECT_FALSE(form.acDetener->isEnabled());
    EXPECT_FALSE(form.bbDetener->isEnabled());

    form.edFTPDireccion->setText("ftp.ugesa.test");
    form.edFTPUsuario->setText("dist");
    form.edFTPContrasena->setText("s3creta");
    form.edFTPPort->setText("2121");
    form.edSerie->setText("3");
    form.edAlmacen->setText("A1");
    form.edIva->setText("2");
    form.edCodUgesa->setText("400");
    form.edFileArticulos->setText("ART*.CSV");
    form.edFileRutas->setText("RU*.csv");
    form.edDirectorio->setText(QString::fromStdString(Entrada()));
    // Closing with reject() still saves the edits. The empty call list at the end shows that no
    // box asked about them.
    form.reject();
  }
  EXPECT_EQ(Config("Pondavia", "Tien21FTPDireccion"), "ftp.ugesa.test");
  EXPECT_EQ(Config("Pondavia", "Tien21FTPUsuario"), "dist");
  EXPECT_EQ(Config("Pondavia", "Tien21FTPPort"), "2121");
  EXPECT_EQ(Config("Pondavia", "Tien21Serie"), "3");
  EXPECT_EQ(Config("Pondavia", "Tien21Almacen"), "A1");
  EXPECT_EQ(Config("Pondavia", "Tien21Iva"), "2");
  EXPECT_EQ(Config("Pondavia", "Tien21CodUgesa"), "400");
  EXPECT_EQ(Config("Pondavia", "Tien21FileArticulos"), "ART*.CSV");
  EXPECT_EQ(Config("Pondavia", "Tien21FileRutas"), "RU*.csv");
  EXPECT_EQ(Config("Pondavia", "Tien21FilePath"), Entrada());
  // The password is kept out of the plain settings and goes to the secret store, and the next form
  // reads it back from there.
  EXPECT_EQ(Config("Pondavia", "Tien21FTPContrasena").find("s3creta"), std::string::npos);
  EXPECT_NE(Secretos().find("s3creta"), std::string::npos);

  TFImportacionTien21 otra;
  EXPECT_EQ(otra.edFTPDireccion->text(), "ftp.ugesa.test");
  EXPECT_EQ(otra.edFTPUsuario->text(), "dist");
  EXPECT_EQ(otra.edFTPContrasena->text(), "s3creta");
  EXPECT_EQ(otra.edFTPPort->text(), "2121");
  EXPECT_EQ(otra.edSerie->text(), "3");
  EXPECT_EQ(otra.edAlmacen->text(), "A1");
  EXPECT_EQ(otra.edIva->text(), "2");
  EXPECT_EQ(otra.edCodUgesa->text(), "400");
  EXPECT_EQ(otra.edFileArticulos->text(), "ART*.CSV");
  EXPECT_EQ(otra.edFileRutas->text(), "RU*.csv");
  EXPECT_EQ(otra.edDirectorio->text().toStdString(), Entrada());
  EXPECT_TRUE(dialogs_.Calls().empty());
}

// Page 1 is the settings page. Leaving it with an unsaved edit shows a notice and leaves the tab
// where it was.
TEST_F(ImportacionTien21Test, LeavingTheSettingsPageAfterAnEditAsksToSaveFirst) {
  TFImportacionTien21 form;
  form.pcTien21->setCurrentIndex(1);
  form.edCodUgesa->setText("77");
  dialogs_.Expect(ui::ModalResult::OK);
  // The notice is answered and the index stays at 1, which shows the change of page was undone.
  form.pcTien21->setCurrentIndex(2);
  EXPECT_EQ(form.pcTien21->currentIndex(), 1);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "Debes guardar la configuración antes de salir.");
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Importación Datos Tien21");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::None);

  // Saving stores the value right away and clears the modified state, so the next change of page
  // goes through without another box.
  form.bbGuardarConfiguracion->click();
  EXPECT_EQ(Config("Pondavia", "Tien21CodUgesa"), "77");
  form.pcTien21->setCurrentIndex(0);
  EXPECT_EQ(form.pcTien21->currentIndex(), 0);
  EXPECT_EQ(dialogs_.Calls().size(), 1u);
}

TEST_F(ImportacionTien21Test, UnknownSeriesWarehouseAndVatAreReportedAndCleared) {
  TFImportacionTien21 form;
  // Each case sets a value that matches no record and calls the field's exit handler directly, as
  // leaving the field would. It expects one stop box, after which the field falls back to 0 for
  // series and VAT and to empty for the warehouse. The warehouse is tried with a three-character
  // and a four-character code, and both must give the same message.
  struct Caso {
    QLineEdit* edit;
    void (TFImportacionTien21::*salida)();
    const char* valor;
    const char* mensaje;
    const char* queda;
  } casos[] = {
      {form.edSerie, &TFImportacionTien21::edSerieExit, "9876", "Serie no existente", "0"},
      {form.edAlmacen, &TFImportacionTien21::edAlmacenExit, "ZZ9", "Almacén no existente", ""},
      {form.edAlmacen, &TFImportacionTien21::edAlmacenExit, "ZZZZ", "Almacén no existente", ""},
      {form.edIva, &TFImportacionTien21::edIvaExit, "987", "IVA no existente", "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensaje);
    c.edit->setText(c.valor);
    dialogs_.Expect(ui::ModalResult::OK);
    (form.*c.salida)();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text, c.mensaje);
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
    EXPECT_EQ(c.edit->text().toStdString(), c.queda);
    // Clearing between cases lets each case check that it showed exactly one box.
    dialogs_.Clear();
  }
}

TEST_F(ImportacionTien21Test, WithNoFileTheScanOnlyShowsTheInformationBox) {
  TFImportacionTien21 form;
  form.edDirectorio->setText(QString::fromStdString(Entrada()));
  dialogs_.ExpectCustom(1);
  // Activating the form runs the folder scan. With no matching file it shows only the information
  // box and adds nothing to the incident log.
  form.FormActivate();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].kind, Kind::Custom);
  EXPECT_EQ(dialogs_.Calls()[0].flags, 64u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "No se han encontrado ficheros de Artículos ni de Rutas en la ruta para para "
            "importación de datos.  Proceda a realizar la descarga desde UGESA.");
  EXPECT_TRUE(form.Estado().Incidencias()->Lineas().empty());
}

// A folder that cannot be read is not one without files: the scan says so.
TEST_F(ImportacionTien21Test, AFolderThatCannotBeReadIsSaidSoByTheScan) {
  TFImportacionTien21 form;
  const fs::path cerrada = fs::path(Entrada()) / "cerrada";
  fs::create_directory(cerrada);
  // Removing every permission makes listing the folder fail, which is different from an empty
  // folder.
  fs::permissions(cerrada, fs::perms::none);
  form.edDirectorio->setText(QString::fromStdString(cerrada.string()));
  dialogs_.Expect(ui::ModalResult::OK);
  {
    testing_support::UsuarioCorriente usuario;
    form.FormActivate();
  }
  // Permissions are restored before any assertion can end the test, so the folder can still be
  // entered and removed afterwards.
  fs::permissions(cerrada, fs::perms::owner_all);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  // The box quotes the folder path followed by the system's reason.
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Error: 'No se puede leer la carpeta " + cerrada.string() + ": Permission denied");
}

TEST_F(ImportacionTien21Test, EachArticleIsLookedUpOnceWithItsCodeBound) {
  // Only A1 exists in the table, so row 0 reports an existing article and the other rows report a
  // missing one.
  Inserta("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('A1', 'x')");
  EscribeFichero("ARTICULOS.CSV", LineaArticulo("A1") + "\r\n" + LineaArticulo("B2") + "\r\n" +
                                      LineaArticulo("ABCDEFGHIJKLMNO") + "\r\n" +
                                      LineaArticulo("\"X' OR '1'='1\"") + "\r\n");
  EscribeFichero("ART0.CSV", LineaArticulo("Z9"));  // listed, not loaded
  TFImportacionTien21 form;
  form.SetIntervaloEventos(0);
  form.edDirectorio->setText(QString::fromStdString(Entrada()));
  form.edFileArticulos->setText("ART*.CSV");
  // Answering the load question lets the scan go on and load the listed article file.
  dialogs_.ExpectCustom(6);
  // Both ART0.CSV and ARTICULOS.CSV match the pattern. The question lists them in that order, each
  // with its date.
  form.FormActivate();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  const std::string& pregunta = dialogs_.Calls()[0].text;
  EXPECT_EQ(dialogs_.Calls()[0].flags, 68u);
  EXPECT_EQ(
      pregunta.rfind(
          "Se han encontrado los siguientes ficheros para importar:\r\n\nART0.CSV   (Fecha: ", 0),
      0u)
      << pregunta;
  EXPECT_NE(pregunta.find(")\nARTICULOS.CSV   (Fecha: "), std::string::npos);
  EXPECT_TRUE(pregunta.ends_with(")\n\r\n¿Desea cargarlos para su importación?")) << pregunta;

  MonitorArticulos monitor;
  // The monitor is attached only around Recorre, so statements run during loading are not counted.
  // The three counted queries therefore all come from displaying rows, one per row.
  db_.SetMonitor(&monitor);
  db_.SetTraceFlags(db::tfQExecute);
  Recorre(form);
  db_.SetMonitor(nullptr);
  ASSERT_EQ(form.lvArticulos->model()->rowCount(), 4);
  // The long code is none and asks nothing; every other line asks once.
  EXPECT_EQ(monitor.consultas, 3);
  const TRegistrosCargados& filas = form.Carga().Articulos();
  EXPECT_EQ(Celda(form.lvArticulos, 0, 0), "El artículo ya existe.");
  EXPECT_EQ(filas.Imagen(0), tien21::kImagenExiste);
  for (size_t i : {1u, 2u, 3u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(filas.Caption(i), "El artículo no existe.");
    EXPECT_EQ(filas.Imagen(i), tien21::kImagenNoExiste);
  }
  // Amounts are shown with a decimal comma and two decimals, and column 13 adds a percent sign.
  EXPECT_EQ(Celda(form.lvArticulos, 0, 6), "12,50");
  EXPECT_EQ(Celda(form.lvArticulos, 0, 13), "5,00%");
  EXPECT_EQ(form.Titulo->text(), "Importación de Artículos de Tien21");
  EXPECT_EQ(form.StatusPanel1->text(), "4 artículos cargados. ");
  EXPECT_TRUE(form.acImportar->isEnabled());
  EXPECT_FALSE(form.Procesando());
}

TEST_F(ImportacionTien21Test, ImportingTheArticlePageStoresItsRowsAndEnablesThePagesAgain) {
  // Makes sure VAT code 21 exists, so the edIva value set below refers to an existing record.
  Inserta("UPDATE OR INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2) MATCHING (IVA_)");
  EscribeFichero("ARTICULOS.CSV", LineaArticulo("B2") + "\r\n");
  TFImportacionTien21 form;
  form.SetIntervaloEventos(0);
  form.edDirectorio->setText(QString::fromStdString(Entrada()));
  form.edFileArticulos->setText("ARTICULOS.CSV");
  form.edIva->setText("21");
  // The load runs with the process flag set, and the flag is cleared afterwards, before the import
  // is started.
  form.Estado().SetEnProceso(true);
  form.LoadArticulos();
  form.Estado().SetEnProceso(false);
  ASSERT_EQ(form.Carga().Articulos().Count(), 1u);

  // The question, then the box of the missing default warehouse.
  dialogs_.ExpectCustom(6).Expect(ui::ModalResult::OK);
  // Importing asks about all rows, stores them, marks the row as imported, counts it, and enables
  // every page again once it has finished.
  form.bbImportarClick();

  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "Se van a importar TODOS los artículos. ¿Desea continuar?");
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Importación Datos Tien21");
  EXPECT_EQ(dialogs_.Calls()[1].caption, "Alta Artículo Almacén");
  EXPECT_EQ(form.Carga().Articulos().Caption(0), "Artículo importado correctamente.");
  EXPECT_EQ(form.Contador("ArticulosImportados"), 1);
  EXPECT_EQ(form.Titulo->text(), "Importación de Artículos de Tien21");
  EXPECT_TRUE(form.pcTien21->isEnabled());
  EXPECT_TRUE(form.pcImport->isEnabled());
  EXPECT_TRUE(form.tsConfiguracion->isEnabled());
  EXPECT_FALSE(form.Procesando());
  // The row is read in a separate transaction, so the check passes only when the import has
  // committed its work.
  db::Transaction otra(db_);
  db::Query q(db_, otra);
  q.SetSQL("SELECT NOMBRE FROM ARTICULO WHERE ARTICULO_ = 'B2'");
  ASSERT_TRUE(q.OpenFirst());
  EXPECT_EQ(q.Fields(0).AsString(), "AGUA MINERAL");
  q.Close();
  // Rolled back because this transaction only reads.
  otra.Rollback();
}

TEST_F(ImportacionTien21Test, AStopDuringTheDeliveryLoadEndsItAndRollsBack) {
  std::string lineas;
  for (int i = 0; i < 5; ++i) lineas += LineaAlbaran("A") + "\r\n";
  EscribeFichero("RUTA.CSV", lineas);
  TFImportacionTien21 form;
  form.SetIntervaloEventos(0);
  form.edDirectorio->setText(QString::fromStdString(Entrada()));
  // The first answer accepts loading the route file, and Yes answers the stop question that the
  // stop action raises.
  dialogs_.ExpectCustom(6);
  dialogs_.Expect(ui::ModalResult::Yes);
  // The stop comes in with the events the load lets run once it holds two rows.
  bool pedido = false;
  // A zero-interval timer fires whenever the event loop gets to run, so it acts during the events
  // the load processes. The pedido flag makes it request the stop only once.
  QTimer vigia;
  vigia.setInterval(0);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (pedido || form.Carga().Albaranes().Count() < 2) return;
    pedido = true;
    EXPECT_TRUE(form.acDetener->isEnabled());
    // A transaction is opened if none is open, so finding none afterwards shows that the stop
    // rolled it back.
    if (!main_.InTransaction()) main_.StartTransaction();
    form.acDetener->trigger();
  });
  vigia.start();
  form.ScanFicheros();
  EXPECT_TRUE(pedido);
  // The two rows loaded before the stop stay in the list, and no row is read after the stop.
  EXPECT_EQ(form.Carga().Albaranes().Count(), 2u);
  EXPECT_FALSE(main_.InTransaction());
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(dialogs_.Calls()[1].text, "¿Desea detener el proceso?");
  EXPECT_EQ(dialogs_.Calls()[1].icon, ui::MsgIcon::Question);
  // Once the process has ended, the stop action is disabled again.
  EXPECT_FALSE(form.acDetener->isEnabled());
}

// The form pointed at a local FTP server whose login folder holds what the
// test puts there.
class DescargaTien21Test : public ImportacionTien21Test {
protected:
  // Starts a new server with the given fault, accounts and extra listed names. It writes the
  // server's address, port and login to the settings before building the form, because the form
  // reads them when constructed. Calling it again replaces both the server and the form.
  void Arranca(std::string fallo = {}, std::vector<std::string> cuentas = {},
               std::vector<std::string> nombresExtra = {}) {
    testing_support::FileServerOptions opciones;
    opciones.fault = std::move(fallo);
    opciones.accounts = std::move(cuentas);
    opciones.extraNames = std::move(nombresExtra);
    server_ = std::make_unique<LocalFileServer>(opciones);
    // The root folder is created at once, so Remoto can place files before any download starts.
    fs::create_directories(server_->Root());
    cfg_.SetTien21FTPDireccion("127.0.0.1");
    cfg_.SetTien21FTPPort(std::to_string(server_->Port()));
    cfg_.SetTien21FTPUsuario(LocalFileServer::kUser);
    cfg_.SetTien21FTPContrasena(LocalFileServer::kPassword);
    cfg_.SetTien21FileRutas("RU*.csv");
    form_ = std::make_unique<TFImportacionTien21>();
    form_->SetIntervaloEventos(0);
    form_->SetEsperaConexionFtp(10000);
    // Records the local folder the form resolved, which is where the tests look for downloaded
    // files.
    carpeta_ = form_->Carpeta();
  }
  void Remoto(const std::string& nombre, const std::string& bytes) {
    // Written in binary, so the bytes, including the \r\n line ends, reach the server unchanged.
    std::ofstream(server_->Root() + "/" + nombre, std::ios::binary) << bytes;
  }

  std::unique_ptr<LocalFileServer> server_;
  std::unique_ptr<TFImportacionTien21> form_;
  std::string carpeta_;
};

TEST_F(DescargaTien21Test, DownloadsBothFilesScansThemAndLoadsTheLists) {
  Arranca();
  Remoto("ARTICULOS.CSV", LineaArticulo("A1") + "\r\n" + LineaArticulo("B2") + "\r\n" +
                              "X,solo,diecisiete,campos,,,,,,,,,,,,,\r\n");
  Remoto("RU000001.csv",
         LineaAlbaran("A") + "\r\n" + LineaAlbaran("A") + "\r\n" + LineaAlbaran("B") + "\r\n");
  // A local file of a remote one's name is replaced.
  std::ofstream(carpeta_ + "/ARTICULOS.CSV") << "viejo";
  // The scan that follows the download asks the load question, and this answer accepts it.
  dialogs_.ExpectCustom(6);
  form_->bbDescargar->click();

  EXPECT_TRUE(fs::is_regular_file(carpeta_ + "/RU000001.csv"));
  // The old local file was overwritten by the downloaded copy, which now holds the A1 line.
  EXPECT_NE(testing_support::ReadFile(carpeta_ + "/ARTICULOS.CSV").find("A1,"), std::string::npos);
  ASSERT_EQ(dialogs_.Calls().size(), 1u) << dialogs_.Calls().back().text;
  EXPECT_EQ(dialogs_.Calls()[0].flags, 68u);

  std::vector<std::string> log = Log(*form_);
  std::reverse(log.begin(), log.end());
  const std::vector<std::string> descarga{
      "Inicio de descarga de datos desde el FTP.", "Iniciando conexión al servidor FTP.",
      "Conectado al servidor FTP.", "Descargando fichero ARTICULOS.CSV",
      "Descargando fichero RU000001.csv"};
  // The log needs at least one line beyond the five start messages, for the end message.
  ASSERT_GE(log.size(), descarga.size() + 1);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), descarga);
  EXPECT_EQ(log.back(), "Descarga de datos finalizada.");

  ASSERT_EQ(form_->lvArticulos->model()->rowCount(), 3);
  Recorre(*form_);
  // The third row comes from the malformed line and is shown as an error row instead of an
  // article.
  EXPECT_EQ(Celda(form_->lvArticulos, 2, 1), "ERROR");
  EXPECT_EQ(Celda(form_->lvArticulos, 2, 2), "ARTICULO ERRONEO EN FICHERO DE DATOS");
  const TRegistrosCargados& albaranes = form_->Carga().Albaranes();
  ASSERT_EQ(albaranes.Count(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(albaranes.Imagen(i), tien21::kImagenAlbaran);
  // With the deliveries loaded, the import tabs show page 1 and the import button's caption names
  // deliveries.
  EXPECT_EQ(form_->pcImport->currentIndex(), 1);
  EXPECT_EQ(form_->bbImportar->text().trimmed(), "Importar Albaranes");  // follows the page
  EXPECT_EQ(form_->StatusPanel1->text(), "3 albaranes cargados. ");
  EXPECT_FALSE(form_->Procesando());
  // No log line may contain the server's password.
  for (const std::string& linea : Log(*form_))
    EXPECT_EQ(linea.find(LocalFileServer::kPassword), std::string::npos);
}

TEST_F(DescargaTien21Test, AnEmptyHostIsRefusedWithoutConnecting) {
  Arranca();
  form_->edFTPDireccion->clear();
  // Saving puts the cleared host into the settings before the download is tried.
  form_->bbGuardarConfiguracionClick();
  dialogs_.Expect(ui::ModalResult::OK);
  form_->bbDescargarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Debe configurar el host del FTP en la pestaña de Configuración.");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::None);
  const std::vector<std::string> log = Log(*form_);
  EXPECT_NE(std::find(log.begin(), log.end(), "Servidor FTP no configurado."), log.end());
  // The download is refused before any attempt to connect.
  EXPECT_EQ(std::find(log.begin(), log.end(), "Iniciando conexión al servidor FTP."), log.end());
  // The settings page waits for the next page change.
  EXPECT_FALSE(form_->tsConfiguracion->isEnabled());
  form_->pcTien21->setCurrentIndex(2);
  EXPECT_TRUE(form_->tsConfiguracion->isEnabled());
}

TEST_F(DescargaTien21Test, ANameWithAFolderPartIsSkippedAndAPortThatIsNoNumberConnectsNowhere) {
  // The server also lists a name that climbs out of its folder, next to a valid route file.
  Arranca({}, {}, {"../fuera.csv"});
  Remoto("RU000001.csv", LineaAlbaran("A") + "\r\n");
  dialogs_.ExpectCustom(7);
  form_->bbDescargarClick();
  EXPECT_TRUE(fs::is_regular_file(carpeta_ + "/RU000001.csv"));
  // The listed name is not written outside the local folder, while the valid file downloads as
  // usual.
  EXPECT_FALSE(fs::exists(fs::path(carpeta_).parent_path() / "fuera.csv"));
  bool avisado = false;
  for (const auto& l : form_->Estado().Incidencias()->Lineas())
    if (l.texto == "Nombre de fichero no válido en el servidor: ../fuera.csv")
      avisado = l.imagen == tien21::kImagenNoExiste;
  EXPECT_TRUE(avisado);

  dialogs_.Clear();
  // A port with letters stops the download with the conversion error quoted in the box.
  form_->edFTPPort->setText("21a");
  dialogs_.Expect(ui::ModalResult::OK);
  form_->bbDescargarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Error ''21a' no es un valor entero válido' al descargar los ficheros de datos.");
  EXPECT_EQ(form_->Estado().Incidencias()->Lineas()[1].texto,
            "Inicio de descarga de datos desde el FTP.");
}

TEST_F(DescargaTien21Test, AnEmptyRemoteFolderEndsWithNothingToDownload) {
  Arranca();
  dialogs_.Expect(ui::ModalResult::OK);
  form_->bbDescargarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);  // no scan question
  EXPECT_EQ(dialogs_.Calls()[0].text, "No hay ficheros para descargar.");
  const auto& log = form_->Estado().Incidencias()->Lineas();
  ASSERT_GE(log.size(), 2u);
  // Index 1 holds the message because the log keeps its newest line first.
  EXPECT_EQ(log[1].texto, "No hay ficheros para descargar.");
  EXPECT_EQ(log[1].imagen, tien21::kImagenNoExiste);
}

TEST_F(DescargaTien21Test, ARefusedLoginOrADroppedTransferLeavesTheLocalFileAsItWas) {
  // In the first case the server's account list does not include the form's login, so the login is
  // refused. In the second case the server drops the transfer of the download.
  struct Caso {
    const char* nombre;
    std::string fallo;
    std::vector<std::string> cuentas;
  } casos[] = {
      {"login", "", {"distribuidor:otra-clave:elr"}},
      {"caida", "drop-download:1000", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    dialogs_.Clear();
    Arranca(c.fallo, c.cuentas);
    // A large remote file is used, next to a local file of the same name whose content must
    // survive the failure.
    Remoto("ARTICULOS.CSV", std::string(200000, 'x'));
    std::ofstream(carpeta_ + "/ARTICULOS.CSV") << "viejo";
    dialogs_.Expect(ui::ModalResult::OK);
    form_->bbDescargarClick();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    const std::string& caja = dialogs_.Calls()[0].text;
    // The box wraps the failure text between a fixed start and a fixed ending, and the log gets
    // its own error line with the error image.
    EXPECT_EQ(caja.rfind("Error '", 0), 0u) << caja;
    EXPECT_TRUE(caja.ends_with("' al descargar los ficheros de datos.")) << caja;
    const auto& log = form_->Estado().Incidencias()->Lineas();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1].texto.rfind("Error ", 0), 0u);
    EXPECT_TRUE(log[1].texto.ends_with(" al descargar ficheros de datos."));
    EXPECT_EQ(log[1].imagen, tien21::kImagenError);
    EXPECT_EQ(form_->StatusPanel1->text(), "Error descargando ficheros de datos.");
    // The local file keeps its old content and the folder still holds only that one file, so a
    // failed download leaves no partial copy behind.
    EXPECT_EQ(testing_support::ReadFile(carpeta_ + "/ARTICULOS.CSV"), "viejo");
    size_t ficheros = 0;
    for (const auto& e : fs::directory_iterator(carpeta_)) ficheros += e.is_regular_file();
    EXPECT_EQ(ficheros, 1u);
    // Each case destroys its form, so the next case builds a new one against its own server.
    form_.reset();
  }
}

}  // namespace
