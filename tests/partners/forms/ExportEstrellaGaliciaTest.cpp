/*
 * Drives the delivery-note export window for the Estrella Galicia partner against a seeded company
 * database and scripted modal dialogs. The base fixture seeds the tables, points the shared form
 * connection at the test database and configuration, and answers the date filter for March 2015. A
 * test makes a selection and then either writes one file directly or presses Exportar. The derived
 * fixture adds a local FTP server, so a send can be followed from the three generated files to the
 * server's "/RECEPCION" folder. Across these tests, the send number and the sent counters advance
 * only when every file is uploaded.
 */
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/ConfigAlmacen.h"
#include "partners/estrellagalicia/forms/uFFiltroAlbaranesEstrellaGalicia.h"
#include "partners/estrellagalicia/forms/uImpExpEstrellaGalicia.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/config/ConfigDatabase.h"
#include "tests/config/ConfigTestFolders.h"
#include "tests/support/LocalFileServers.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ConexionFormularios.h"
#include "ui/ListView.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ScriptedDialogs;

// The export page on a company database with two customers and three sales
// delivery notes of March 2015 (one invoiced, one paid by a method of type
// "ME", one with a free line, one with a container and an article that names
// its container).
class ExportEstrellaGaliciaTest : public config_test::ConfigDatabaseTest {
protected:
  // cfg_ is built in the initializer list from folders_, which works only because folders_ is
  // declared before cfg_ and so is constructed first.
  ExportEstrellaGaliciaTest() : cfg_(folders_.CommonFile("KWOB.ini"), &storage_, nullptr) {
    // The Qt application must exist before any widget or form is created by the fixture or by the
    // tests.
    testing_support::QtApp();
    cfg_.SetRutaIniUsuario(folders_.UserFile("KWOB.ini"));
    // The prefix "3" matches the company files "3KWOB.ini" set just below, so the company settings
    // are read from and written to those paths.
    cfg_.PrefijoCfg = "3";
    cfg_.SetRutaIniEmpresa(folders_.CommonFile("3KWOB.ini"));
    cfg_.SetRutaIniEmpresaUsuario(folders_.UserFile("3KWOB.ini"));
    // Articles of family "ENV" count as containers, which is why CAJA (family ENV) becomes the
    // container of CERV in the exported invoice file.
    cfg_.SetEstrellaGaliciaFamiliaEnvases("ENV");
    // Every form built by the tests takes its database, main transaction and configuration from
    // this global, so it must be set before any form is constructed.
    ConexionFormularios() = {&db_, &main_, &cfg_, nullptr};
    // Committed: the form ends its main transaction on its own. The
    // database is the test's own.
    db::Transaction tr(db_);
    // Seeded rows: note 1/123 is invoiced as 1/55, note 1/124 uses payment method 1 of type 'ME',
    // and note 12/1234567 belongs to customer 7. Note 123 has a discounted line and a free line,
    // and CERV names CAJA as its associated article.
    for (const char* sql : {
             "INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2)",
             "INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION, TIPOPAGO) VALUES (1, 'MET', 'ME')",
             "INSERT INTO FACTURA (SERIE_, FACTURA_, FECHA_APERTURA) VALUES (1, 55, "
             "'2015-03-20 10:00:00')",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, CODIGO_ESTRELLAGALICIA) VALUES "
             "(5, 'CINCO SL', 'BAR CINCO', 'HR5')",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, CODIGO_ESTRELLAGALICIA) VALUES "
             "(7, 'SIETE SL', 'BAR SIETE', 'HR7')",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, TARIFA1, FAMILIA_, IVA_, "
             "ART_ASOCIADO_) VALUES ('CERV', 'CERVEZA', 'C123', 1.21, 'BEB', 21, 'CAJA')",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, TARIFA1, FAMILIA_, IVA_) "
             "VALUES ('CAJA', 'CAJA VACIA', 'V9', 2.42, 'ENV', 21)",
             "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA, "
             "PORDTO, IMPORTEDTO, TOTALBASE, TOTALIVA, TOTAL, FACTURADO, SERIEFAC_, NUMEROFAC_, "
             "FECHAFAC) VALUES (10, 1, 123, 5, 'S', '2015-03-02 09:00:00', 0, 10, 100, 21, 121, "
             "'S', 1, 55, '2015-03-20')",
             "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA, "
             "FORMAPAGO_, TOTALBASE, IMPORTEDTO, FACTURADO) VALUES (10, 1, 124, 5, 'S', "
             "'2015-03-05 09:00:00', 1, 12.5, 0, 'N')",
             "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA, "
             "TOTALBASE, FACTURADO) VALUES (10, 12, 1234567, 7, 'S', '2015-03-31 09:00:00', 4, "
             "'N')",
             "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
             "PRECIO, IMPORTETOTAL, IMPORTEDTO, IVA, RECARGO) VALUES (10, 1, 123, 1, 'CERV', 4, "
             "25, 100, 10, 21, 0)",
             "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
             "PRECIO, IMPORTETOTAL, IMPORTEDTO, IVA, RECARGO) VALUES (10, 1, 123, 2, 'CERV', 6, "
             "0, 0, 0, 21, 0)",
             "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
             "PRECIO, IMPORTETOTAL, IMPORTEDTO, IVA, RECARGO) VALUES (10, 1, 124, 1, 'CAJA', 5, "
             "2.5, 12.5, 0, 21, 0)",
             "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
             "PRECIO, IMPORTETOTAL, IMPORTEDTO, IVA, RECARGO) VALUES (10, 12, 1234567, 1, "
             "'CERV', 4, 1, 4, 0, 21, 0)",
         }) {
      // Each statement runs in the seeding transaction, so nothing is visible to the forms until
      // the commit below.
      db::Statement s(db_, tr);
      s.SetSQL(sql);
      s.ExecQuery();
    }
    // The commit is needed because the forms read through their own transaction and would not see
    // uncommitted rows.
    tr.Commit();
  }
  // A form may leave the shared main transaction open after a failed test, so it is rolled back
  // before the next test reuses the database.
  ~ExportEstrellaGaliciaTest() override {
    if (main_.InTransaction()) main_.Rollback();
    // Clears the global connection so no later form can reach this fixture's members after they
    // are destroyed.
    ConexionFormularios() = {};
  }

  // "Seleccionar" with the dialog answered for March 2015.
  void Selecciona(TFImpExpEstrellaGalicia& form) {
    // The expectation has to be queued before the click, because the click opens the filter dialog
    // and reads its answer before returning.
    dialogs_.ExpectForm([](ui::ModalForm& f) {
      auto& d = dynamic_cast<TFFiltroAlbaranesEstrellaGalicia&>(f);
      d.deFechaIni->setDate(QDate(2015, 3, 1));
      d.deFechaFin->setDate(QDate(2015, 3, 31));
      return ui::ModalResult::OK;
    });
    // Runs the selection that fills both the delivery-note list and the customer list, and their
    // counters.
    form.bbSeleccionarClick();
  }

  config_test::Folders folders_;
  TConfigAlmacen cfg_;
  // The shared main transaction is bound to the database of the base fixture.
  db::Transaction main_{db_};
  // Answers modal boxes and forms in the order they were queued and records every call, so tests
  // assert on texts and captions.
  ScriptedDialogs dialogs_;
};

// Checks the order and contents of both lists after a selection, then writes only the
// delivery-note file from the same query.
TEST_F(ExportEstrellaGaliciaTest, SeleccionarLlenaAmbasListas) {
  TFImpExpEstrellaGalicia form;
  form.SetIntervaloEventos(0);
  Selecciona(form);
  // All three notes of March fall inside the 1–31 March filter.
  ASSERT_EQ(form.lvAlbaranesExport->ItemCount(), 3);
  // By customer, then invoice (none first), then note.
  EXPECT_EQ(form.lvAlbaranesExport->Cell(0, 1), "01/0000124");
  // Column 7 holds base plus discount, shown with a decimal comma: for note 124, 12.5 + 0 gives
  // "12,5", and for note 123, 100 + 10 gives "110".
  EXPECT_EQ(form.lvAlbaranesExport->Cell(0, 7), "12,5");  // base + discount
  // Note 124 (not invoiced) is listed before note 123 (invoice 55) because both belong to customer
  // 5.
  EXPECT_EQ(form.lvAlbaranesExport->Cell(1, 1), "01/0000123");
  EXPECT_EQ(form.lvAlbaranesExport->Cell(1, 2), "02/03/2015");
  EXPECT_EQ(form.lvAlbaranesExport->Cell(1, 6), "S");
  EXPECT_EQ(form.lvAlbaranesExport->Cell(1, 7), "110");
  EXPECT_EQ(form.lvAlbaranesExport->Cell(2, 1), "12/1234567");
  EXPECT_EQ(form.lvAlbaranesExport->Item(2).ImageIndex, 7);
  ASSERT_EQ(form.lvClientesExport->ItemCount(), 2);
  EXPECT_EQ(form.lvClientesExport->Cell(1, 1), "7");
  // The counters follow the list contents: 3 notes and 2 distinct customers.
  EXPECT_EQ(form.Contador("AlbaranesSeleccionados"), 3);
  EXPECT_EQ(form.Contador("ClientesSeleccionados"), 2);
  EXPECT_TRUE(form.bbExportar->isEnabled());
  EXPECT_TRUE(form.bbSeleccionar->isEnabled());

  // The delivery-note file of the same selection marks the three rows.
  form.edCodigoDistribuidor->setText("1234");
  // Index 9 is simply a delegation that exists; the file name does not depend on it.
  form.cbDelegacion->setCurrentIndex(9);
  form.edSiguienteEnvio->setText("7");
  form.RutaTemporal = folders_.CommonFile("Temp");
  fs::create_directories(form.RutaTemporal);
  // ExportAlbaranes is called here directly instead of through Exportar, so the test sets the
  // in-process flag itself. The check below shows that writing this file alone does not clear the
  // flag.
  form.SetEnProceso(true);
  form.ExportAlbaranes(*form.QueryExportar);
  EXPECT_TRUE(form.EnProceso());
  // The name is built from the distributor code padded to 12 digits ("1234" becomes
  // "000000001234"), the filter dates as yyyymmdd, and the send number padded to 3 digits ("7"
  // becomes "007").
  EXPECT_EQ(form.FicheroAlbaranes, "Alb_000000001234_20150301_20150331_007.xml");
  EXPECT_TRUE(fs::exists(fs::path(form.RutaTemporal) / form.FicheroAlbaranes));
  // Every row written to the file gets image 9, and the sent counter follows.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form.lvAlbaranesExport->Item(i).ImageIndex, 9);
  EXPECT_EQ(form.Contador("AlbaranesEnviados"), 3);
  EXPECT_EQ(form.StatusPanel1->text(), "Fichero de albaranes exportado correctamente.");
}

// Looks for the notes' summary exactly as it is logged, with no space between "errores." and the
// count of sent notes.
TEST_F(ExportEstrellaGaliciaTest, ResumenSinBlancoTrasErrores) {
  TFImpExpEstrellaGalicia form;
  form.SetIntervaloEventos(0);
  Selecciona(form);
  // The fills log their summary after every row; the last of the notes'.
  bool visto = false;
  // Any matching line is enough, because a summary is logged after every row and only the last one
  // of the notes carries 3 selected.
  for (const auto& i : form.Estado().Incidencias()->Lineas())
    visto = visto || i.texto == "3 albaranes seleccionados. 0 errores.0 enviados.";
  EXPECT_TRUE(visto);
}

// Checks that the configuration checks run before anything is written, and that they stop at the
// first missing value.
TEST_F(ExportEstrellaGaliciaTest, SinDistribuidorNiDelegacionNoSeEscribeNada) {
  TFImpExpEstrellaGalicia form;
  form.RutaTemporal = folders_.CommonFile("Temp");
  fs::create_directories(form.RutaTemporal);
  form.edCodigoDistribuidor->setText("");
  // Index -1 leaves the delegation box with no selection.
  form.cbDelegacion->setCurrentIndex(-1);
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Debe introducir un código de distribuidor en la pestaña de configuración para poder "
            "realizar el envío.\n");
  // A single blank passes the distributor check, so this run reaches the delegation check, which
  // still fails.
  form.edCodigoDistribuidor->setText(" ");
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Debe introducir una delegación en la pestaña de configuración para poder realizar el "
            "envío.\n");
  // Neither refusal leaves a file or the in-process state behind, and selection stays possible.
  EXPECT_TRUE(fs::is_empty(form.RutaTemporal));
  EXPECT_FALSE(form.EnProceso());
  EXPECT_TRUE(form.bbSeleccionar->isEnabled());
}

// A line with quantity 0 but a non-zero amount (the 4 of note 12/1234567) stops the delivery-note
// file partway through.
TEST_F(ExportEstrellaGaliciaTest, CantidadCeroFallaElFicheroYNoSeEnvia) {
  {
    db::Transaction tr(db_);
    db::Statement s(db_, tr);
    // This is committed in its own transaction before the form exists, so the form's selection
    // sees the change.
    s.SetSQL("UPDATE LINEASALIDA SET CANTIDAD = 0 WHERE SERIE_ = 12");
    s.ExecQuery();
    tr.Commit();
  }
  TFImpExpEstrellaGalicia form;
  form.SetIntervaloEventos(0);
  Selecciona(form);
  form.edCodigoDistribuidor->setText("1234");
  form.cbDelegacion->setCurrentIndex(9);
  form.edSiguienteEnvio->setText("7");
  form.RutaTemporal = folders_.CommonFile("Temp");
  fs::create_directories(form.RutaTemporal);
  // Discards the dialog calls from the selection, so that only the box raised by the export is
  // counted.
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Exportación de albaranes");
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Error 'Línea con cantidad 0 e importe distinto de 0 en el albarán 12/1234567' "
            "generando fichero de Albaranes. Proceso cancelado.");
  // The partly written file is not left in the temporary folder, and the send number and the sent
  // counter stay unchanged.
  EXPECT_TRUE(fs::is_empty(form.RutaTemporal));
  EXPECT_EQ(form.edSiguienteEnvio->text(), "7");
  EXPECT_EQ(form.Contador("AlbaranesEnviados"), 0);
  // The rows already written keep their mark.
  EXPECT_EQ(form.lvAlbaranesExport->Item(0).ImageIndex, 9);
}

// A send number that is not numeric is refused, under the caption "Configuración", before any
// selection is made.
TEST_F(ExportEstrellaGaliciaTest, EnvioNoNumericoYSeleccionVacia) {
  TFImpExpEstrellaGalicia form;
  form.SetIntervaloEventos(0);
  form.edCodigoDistribuidor->setText("1234");
  form.cbDelegacion->setCurrentIndex(0);
  form.edSiguienteEnvio->setText("x");
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Configuración");
  EXPECT_EQ(dialogs_.Calls()[0].text, "El envío debe ser un número.");

  // A selection of no rows stops before the upload.
  dialogs_.Clear();
  // A one-day filter in 2016 selects no rows from the March 2015 data.
  dialogs_.ExpectForm([](ui::ModalForm& f) {
    auto& d = dynamic_cast<TFFiltroAlbaranesEstrellaGalicia&>(f);
    d.deFechaIni->setDate(QDate(2016, 1, 1));
    d.deFechaFin->setDate(QDate(2016, 1, 1));
    return ui::ModalResult::OK;
  });
  form.bbSeleccionarClick();
  EXPECT_EQ(form.lvAlbaranesExport->ItemCount(), 0);
  form.edSiguienteEnvio->setText("7");
  // A stale name is set to show that the refused export clears it.
  form.FicheroAlbaranes = "viejo.xml";
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "No hay albaranes que exportar.");
  // The export stops before writing or uploading, so the send number is not moved on.
  EXPECT_EQ(form.FicheroAlbaranes, "");
  EXPECT_EQ(form.edSiguienteEnvio->text(), "7");
}

// The whole send: the three files of the selection uploaded to the local FTP
// server's "/RECEPCION", the send number moved on only when all went.
class EnvioEstrellaGaliciaTest : public ExportEstrellaGaliciaTest {
protected:
  // Expected names for distributor 1234, the March 2015 filter and send 7, listed in sorted order
  // to match Nombres.
  static constexpr const char* kAlb = "Alb_000000001234_20150301_20150331_007.xml";
  static constexpr const char* kFac = "Fac_000000001234_20150301_20150331_007.xml";
  static constexpr const char* kCli = "Cli_000000001234_20150301_20150331_007.xml";

  // These settings shape the invoice file: with prices taken as IVA-included, CAJA's 2.42 at 21%
  // comes out as the precioVacio 2 in kFacturasEsperadas.
  EnvioEstrellaGaliciaTest() {
    cfg_.NDecimales = 2;
    cfg_.IvaIncPrecios = true;
  }

  // The form with the selection made and the settings of distributor 1234,
  // send 7, aimed at the server.
  std::unique_ptr<TFImpExpEstrellaGalicia> Formulario(const testing_support::LocalFileServer& s) {
    auto form = std::make_unique<TFImpExpEstrellaGalicia>();
    form->SetIntervaloEventos(0);
    // The connection wait is passed as given; the stopped-server test relies on the attempt ending
    // rather than blocking.
    form->SetEsperaConexionFtp(10000);
    Selecciona(*form);
    // Dropping the selection's dialog calls lets each test assert that a successful send shows no
    // box at all.
    dialogs_.Clear();
    form->edCodigoDistribuidor->setText("1234");
    form->cbDelegacion->setCurrentIndex(9);
    form->edSiguienteEnvio->setText("7");
    Apunta(*form, s);
    form->RutaTemporal = folders_.CommonFile("Temp");
    fs::create_directories(form->RutaTemporal);
    return form;
  }
  // Static so that a test can aim an existing form at a second server, as the reconnection test
  // does.
  static void Apunta(TFImpExpEstrellaGalicia& form, const testing_support::LocalFileServer& s) {
    form.edFTPDireccion->setText(QString::fromStdString(s.Host()));
    form.edFTPPort->setText(QString::number(s.Port()));
    form.edFTPUsuario->setText(testing_support::LocalFileServer::kUser);
    form.edFTPContrasena->setText(testing_support::LocalFileServer::kPassword);
  }
  // cuentas replaces the server's default accounts and fallo sets a fault for the server to
  // inject. The upload folder is created up front because the form writes into "/RECEPCION".
  static std::unique_ptr<testing_support::LocalFileServer> Servidor(
      std::vector<std::string> cuentas = {}, std::string fallo = {}) {
    testing_support::FileServerOptions opciones;
    opciones.accounts = std::move(cuentas);
    opciones.fault = std::move(fallo);
    auto s = std::make_unique<testing_support::LocalFileServer>(opciones);
    fs::create_directories(s->Root() + "/RECEPCION");
    return s;
  }
  static std::vector<std::string> Nombres(const std::string& carpeta) {
    std::vector<std::string> nombres = testing_support::FolderNames(carpeta);
    // Sorted so that comparisons do not depend on the order in which the file system lists
    // entries.
    std::sort(nombres.begin(), nombres.end());
    return nombres;
  }
  static std::vector<std::string> Locales(const TFImpExpEstrellaGalicia& form) {
    return Nombres(form.RutaTemporal);
  }
  // A failed send: the three files kept, the number and the counters where
  // a run that sent nothing leaves them.
  void NadaEnviado(const TFImpExpEstrellaGalicia& form) {
    // All three files were generated before the upload failed, and none was deleted, so the next
    // run can regenerate them under the same names.
    EXPECT_EQ(Locales(form), (std::vector<std::string>{kAlb, kCli, kFac}));
    EXPECT_EQ(form.edSiguienteEnvio->text(), "7");
    EXPECT_EQ(form.Contador("AlbaranesEnviados"), 0);
    EXPECT_EQ(form.Contador("ClientesEnviados"), 0);
  }
  // The password never reaches a box or the log.
  void SinClave(TFImpExpEstrellaGalicia& form) {
    const std::string clave = testing_support::LocalFileServer::kPassword;
    for (const auto& l : form.Estado().Incidencias()->Lineas())
      EXPECT_EQ(l.texto.find(clave), std::string::npos) << l.texto;
    for (const auto& c : dialogs_.Calls()) {
      EXPECT_EQ(c.text.find(clave), std::string::npos) << c.text;
      EXPECT_EQ(c.caption.find(clave), std::string::npos) << c.caption;
    }
  }
};

// The partner's tables applied by hand to the selection of the fixture: one
// invoice of one note, a discounted line and a free one.
const char* const kFacturasEsperadas =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaFacturas><factura><cabecera>"
    "<serie>01</serie><numero>55</numero><fecha>20/03/2015</fecha><cifDistribuidor/>"
    "<nombreDistribuidor/><registroMercantilDistribuidor/><distribuidor>1234</distribuidor>"
    "<direccionDistribuidor/><poblacionDistribuidor/><provinciaDistribuidor/><cpDistribuidor/>"
    "<cifCliente/><cliente>HR5</cliente><nombreCliente>CINCO SL</nombreCliente>"
    "<direccionCliente/><poblacionCliente/><provinciaCliente/><cpCliente/><paisCliente/>"
    "<numeroPedido/><idVendedor>0</idVendedor><vendedor/><facturaResumida>0</facturaResumida>"
    "<descuentoTarifa>0</descuentoTarifa><redondeoFactura>0.00</redondeoFactura>"
    "<totalFactura>0</totalFactura><comentario/><codigoExterno>5</codigoExterno>"
    "<descuentoFactura>16</descuentoFactura></cabecera>"
    "<detalle><serie>1</serie><numeroFactura>55</numeroFactura>"
    "<codigoProducto>C123</codigoProducto><nombreProducto>CERVEZA</nombreProducto>"
    "<unidades>4</unidades><precio>25</precio><iva>21</iva>"
    "<recargoEquivalencia>0</recargoEquivalencia><codigoVacio>V9</codigoVacio>"
    "<nombreVacio>CAJA VACIA</nombreVacio><precioVacio>2</precioVacio><ivaVacio>21</ivaVacio>"
    "<recargoEquivalenciaVacio>0</recargoEquivalenciaVacio><descuento>0</descuento>"
    "<descuentoEventual>2,5</descuentoEventual></detalle>"
    "<detalle><serie>1</serie><numeroFactura>55</numeroFactura>"
    "<codigoProducto>C123</codigoProducto><nombreProducto>CERVEZA</nombreProducto>"
    "<unidades>6</unidades><precio>1</precio><iva>21</iva>"
    "<recargoEquivalencia>0</recargoEquivalencia><codigoVacio>V9</codigoVacio>"
    "<nombreVacio>CAJA VACIA</nombreVacio><precioVacio>2</precioVacio><ivaVacio>21</ivaVacio>"
    "<recargoEquivalenciaVacio>0</recargoEquivalenciaVacio><descuento>1</descuento>"
    "<descuentoEventual>0</descuentoEventual></detalle></factura></listaFacturas>";

// Each customer of the selection appears once, with the distributor padded to 12 digits, the
// country "ESP" and its CLIENTE_ number as codigoExterno.
const char* const kClientesEsperados =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaClientes>"
    "<cliente><codigo>HR5</codigo><nombre>BAR CINCO</nombre><direccion/><poblacion/>"
    "<provincia/><cp/><pais/><cif/><nombreFiscal>CINCO SL</nombreFiscal><direccionFiscal/>"
    "<poblacionFiscal/><provinciaFiscal/><cpFiscal/><paisFiscal>ESP</paisFiscal>"
    "<distribuidor>000000001234</distribuidor><iae/><contacto/><telefono/><fechaAlta/>"
    "<recargoEquivalencia>0</recargoEquivalencia><iva>0</iva><tipo>0</tipo><categoria/>"
    "<codigoExterno>5</codigoExterno></cliente>"
    "<cliente><codigo>HR7</codigo><nombre>BAR SIETE</nombre><direccion/><poblacion/>"
    "<provincia/><cp/><pais/><cif/><nombreFiscal>SIETE SL</nombreFiscal><direccionFiscal/>"
    "<poblacionFiscal/><provinciaFiscal/><cpFiscal/><paisFiscal>ESP</paisFiscal>"
    "<distribuidor>000000001234</distribuidor><iae/><contacto/><telefono/><fechaAlta/>"
    "<recargoEquivalencia>0</recargoEquivalencia><iva>0</iva><tipo>0</tipo><categoria/>"
    "<codigoExterno>7</codigoExterno></cliente></listaClientes>";

TEST_F(EnvioEstrellaGaliciaTest, ExportarYEnviarSubeLosTresFicheros) {
  auto server = Servidor();
  auto form = Formulario(*server);
  form->bbExportarClick();
  // No box at all means that generation and upload both succeeded.
  EXPECT_TRUE(dialogs_.Calls().empty());
  const std::string recepcion = server->Root() + "/RECEPCION/";
  EXPECT_EQ(Nombres(recepcion), (std::vector<std::string>{kAlb, kCli, kFac}));
  EXPECT_EQ(testing_support::ReadFile(recepcion + kFac), kFacturasEsperadas);
  EXPECT_EQ(testing_support::ReadFile(recepcion + kCli), kClientesEsperados);
  // Local files are removed only after all three uploads have succeeded.
  EXPECT_TRUE(Locales(*form).empty());
  // The send number moves from 7 to 8 only on a complete send.
  EXPECT_EQ(form->edSiguienteEnvio->text(), "8");
  EXPECT_EQ(form->Contador("AlbaranesEnviados"), 3);
  EXPECT_EQ(form->Contador("ClientesEnviados"), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(form->lvClientesExport->Item(i).ImageIndex, 9);
  EXPECT_FALSE(form->EnProceso());
  EXPECT_TRUE(form->bbExportar->isEnabled());

  // A second send from the same window: the next number, the counters grow.
  form->bbExportarClick();
  EXPECT_TRUE(dialogs_.Calls().empty());
  EXPECT_TRUE(fs::exists(recepcion + "Fac_000000001234_20150301_20150331_008.xml"));
  EXPECT_EQ(form->edSiguienteEnvio->text(), "9");
  EXPECT_EQ(form->Contador("AlbaranesEnviados"), 6);
  EXPECT_EQ(form->Contador("ClientesEnviados"), 4);
  SinClave(*form);
}

TEST_F(EnvioEstrellaGaliciaTest, ServidorParadoDejaLosFicheros) {
  auto server = Servidor();
  auto form = Formulario(*server);
  // Stopping the server after the form is set up makes the connection itself fail.
  server->Stop();
  // The second run shows that a retry regenerates files under the same names instead of adding to
  // them, because the send number stays at 7.
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    dialogs_.Clear();
    dialogs_.Expect(ui::ModalResult::OK);
    form->bbExportarClick();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    // rfind with position 0 is a prefix test, so the error detail after the blank line is left
    // free.
    EXPECT_EQ(dialogs_.Calls()[0].text.rfind("Error. Imposible conectar al FTP.\n\n", 0), 0u);
    // The next run writes files of the same names again.
    NadaEnviado(*form);
  }
  // The rows marked stay marked.
  EXPECT_EQ(form->lvClientesExport->Item(1).ImageIndex, 9);
  SinClave(*form);
}

TEST_F(EnvioEstrellaGaliciaTest, LoginRechazadoTomaElCaminoDeError) {
  // The only account has the right user but a different password, so the form's login is rejected.
  auto server =
      Servidor({std::string(testing_support::LocalFileServer::kUser) + ":otra-clave:elradfmw"});
  auto form = Formulario(*server);
  dialogs_.Expect(ui::ModalResult::OK);
  form->bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  NadaEnviado(*form);
  // A rejected login uploads nothing.
  EXPECT_TRUE(testing_support::FolderNames(server->Root() + "/RECEPCION").empty());
  // The attempt is over: the status no longer says it is connecting.
  EXPECT_EQ(form->StatusPanel1->text().toStdString(), "Imposible conectar al FTP.");
  SinClave(*form);
}

// The connection drops in the middle of the delivery-note file: nothing
// local goes, and the next run sends whole files over what part arrived.
TEST_F(EnvioEstrellaGaliciaTest, ConexionCortadaYReenvioCompleto) {
  // The fault string makes the server drop the connection during an upload; the size check below
  // ensures the delivery-note file is longer than the 1000 the fault names.
  auto roto = Servidor({}, "drop-upload:1000");
  auto form = Formulario(*roto);
  dialogs_.Expect(ui::ModalResult::OK);
  form->bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text.rfind("Error '", 0), 0u) << dialogs_.Calls()[0].text;
  NadaEnviado(*form);
  const std::string parcial = roto->Root() + "/RECEPCION/" + kAlb;
  const std::string alb = testing_support::ReadFile(form->RutaTemporal + "/" + kAlb);
  ASSERT_GT(alb.size(), 1000u);
  // Whatever part of the file reached the server is shorter than the local file.
  EXPECT_LT(fs::exists(parcial) ? fs::file_size(parcial) : 0, alb.size());
  SinClave(*form);

  auto bueno = Servidor();
  // Copies the partial file to the good server, so the retry has to replace it with the whole
  // file.
  if (fs::exists(parcial)) fs::copy_file(parcial, bueno->Root() + "/RECEPCION/" + kAlb);
  Apunta(*form, *bueno);
  dialogs_.Clear();
  form->bbExportarClick();
  EXPECT_TRUE(dialogs_.Calls().empty());
  // The file on the server now matches the local file that was generated before the retry, byte
  // for byte.
  EXPECT_EQ(testing_support::ReadFile(bueno->Root() + "/RECEPCION/" + kAlb), alb);
  EXPECT_EQ(testing_support::ReadFile(bueno->Root() + "/RECEPCION/" + kFac), kFacturasEsperadas);
  EXPECT_TRUE(Locales(*form).empty());
  EXPECT_EQ(form->edSiguienteEnvio->text(), "8");
}

// A file that fails takes its own path; the upload never runs.
TEST_F(EnvioEstrellaGaliciaTest, FalloDeFacturasOClientesNoEnvia) {
  // Each case lists the SQL to apply, the expected box caption and text, the status text, and the
  // local files expected to remain.
  struct Caso {
    std::vector<const char*> sqls;
    const char* titulo;
    const char* texto;
    const char* estado;
    std::vector<std::string> quedan;
  } casos[] = {
      {{"UPDATE SALIDAALMACEN SET NUMEROFAC_ = NULL WHERE NUMEROSALIDA_ = 123"},
       "Exportación de facturas",
       "Error 'Albarán 01/0000123 facturado sin serie o número de factura' generando fichero de "
       "Facturas. Proceso cancelado.",
       "Error exportando fichero de facturas",
       {kAlb}},
      {{"UPDATE SALIDAALMACEN SET NUMEROFAC_ = 55 WHERE NUMEROSALIDA_ = 123",
        "UPDATE CLIENTE SET TIPOCLIENTE_ESTRELLAGALICIA = 'X' WHERE CLIENTE_ = 7"},
       "Exportación de clientes",
       "Error ''X' no es un valor entero válido' generando fichero de Clientes. Proceso "
       "cancelado.",
       "Error exportando fichero de clientes.",
       {kAlb, kFac}},
  };
  // The cases share the database and run in order, so the second case first puts invoice number 55
  // back after the first case cleared it.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo);
    db::Transaction tr(db_);
    db::Statement s(db_, tr);
    for (const char* sql : c.sqls) {
      s.SetSQL(sql);
      s.ExecQuery();
    }
    tr.Commit();
    // No server at all: an upload would show a box of its own.
    TFImpExpEstrellaGalicia form;
    form.SetIntervaloEventos(0);
    Selecciona(form);
    dialogs_.Clear();
    form.edCodigoDistribuidor->setText("1234");
    form.cbDelegacion->setCurrentIndex(9);
    form.edSiguienteEnvio->setText("7");
    form.RutaTemporal = folders_.CommonFile("Temp");
    // Clearing the temporary folder keeps one case's leftover files out of the next case's Locales
    // check.
    fs::remove_all(form.RutaTemporal);
    fs::create_directories(form.RutaTemporal);
    dialogs_.Expect(ui::ModalResult::OK);
    form.bbExportarClick();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].caption, c.titulo);
    EXPECT_EQ(dialogs_.Calls()[0].text, c.texto);
    EXPECT_EQ(form.StatusPanel1->text().toStdString(), c.estado);
    // The error is the first entry of the log, with image 4.
    EXPECT_EQ(form.Estado().Incidencias()->Lineas().front().texto, c.texto);
    EXPECT_EQ(form.Estado().Incidencias()->Lineas().front().imagen, 4);
    // Only the files written before the failing one remain: just the delivery-note file when
    // invoices fail, and the delivery-note and invoice files when customers fail.
    EXPECT_EQ(Locales(form), c.quedan);
    EXPECT_EQ(form.edSiguienteEnvio->text(), "7");
    EXPECT_EQ(form.Contador("ClientesEnviados"), 0);
  }
}

}  // namespace
