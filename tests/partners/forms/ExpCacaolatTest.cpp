/*
 * Tests the Cacaolat export window and its filter dialog against a seeded database. The clock is
 * fixed at 10 December 2026 11:00, so default ranges and file names carry that month and day.
 * Filtro queues the dialog's answer before whatever opens it modally, and reports OK only if the
 * dialog ended accepted. From there the tests load a selection, generate the export files, send
 * them to a local file server and store the page's settings.
 */
#include "partners/cacaolat/forms/uExpCacaolat.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

#include "partners/cacaolat/forms/uFFiltroCacaolat.h"
#include "tests/partners/FormularioSocioFixture.h"
#include "tests/support/FixedClock.h"
#include "tests/support/LocalFileServers.h"
#include "ui/ListView.h"

namespace {

using cacaolat::TListaCacaolat;
using Filas = std::vector<std::string>;

class ExpCacaolatTest : public partners_test::FormularioSocioTest {
protected:
  // This fixes the default date range at 1 to 31 December 2026 and puts 10-12-2026 into the file
  // names.
  ExpCacaolatTest() : reloj_(EncodeDateTime({2026, 12, 10, 11, 0, 0, 0})) {}

  // Three sales delivery notes of December with their stock moved, one
  // without, one of another kind.
  void Ventas() {
    Inserta("INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, NIF) VALUES ('V1', 'ANA', '1A')");
    Inserta("INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, NIF) VALUES ('V2', 'LUIS', '2B')");
    Inserta("INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES ('R1', 'NORTE')");
    Inserta(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, RUTA_) VALUES (5, 'C5', 'BAR5', "
        "'R1')");
    Inserta("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL) VALUES (12, 'C12', 'BAR12')");
    Inserta("INSERT INTO ARTICULO (ARTICULO_, NOMBRE, PROVEEDOR_) VALUES ('A1', 'AGUA', 'P1')");
    Inserta("INSERT INTO ARTICULO (ARTICULO_, NOMBRE, PROVEEDOR_) VALUES ('A2', 'NADA', 'P1')");
    // Only type 10 notes with stock "S" should be loaded, namely 123, 124 and 125. Note 126 has
    // stock "N" and 127 is type 9.
    struct Nota {
      int tipo, numero, cliente;
      const char *vendedor, *stock;
    } notas[] = {{10, 123, 5, "V1", "S"},
                 {10, 124, 12, "V2", "S"},
                 {10, 125, 5, "V1", "S"},
                 {10, 126, 12, "V1", "N"},
                 {9, 127, 5, "V1", "S"}};
    for (const Nota& n : notas) {
      // The key is type, series 1 and number; for example, "10, 1, 123".
      const std::string clave = std::to_string(n.tipo) + ", 1, " + std::to_string(n.numero);
      Inserta(
          "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, VENDEDOR_, "
          "STOCK, FECHA) VALUES (" +
          clave + ", " + std::to_string(n.cliente) + ", '" + n.vendedor + "', '" + n.stock +
          "', '2026-12-05 10:00:00')");
      // Each note gets one line: 12 units of A1 at 1.5 with discount 1.8. The list later shows
      // 0,15 € in column 9, which equals 1.8 / 12.
      Inserta(
          "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CONCEPTO, "
          "CANTIDAD, PRECIO, IMPORTEDTO, BASE) VALUES (" +
          clave + ", 1, 'A1', 'AGUA', 12, 1.5, 1.8, 16.2)");
    }
  }

  // Reads one column of every row, as text, from the view's model.
  static Filas Columna(QTreeView* v, int columna) {
    Filas filas;
    QAbstractItemModel* m = v->model();
    for (int i = 0; i < m->rowCount(); ++i)
      filas.push_back(m->data(m->index(i, columna)).toString().toStdString());
    return filas;
  }
  static void Tecla(QWidget* w, int tecla) {
    // Only a press is sent, no release, and sendEvent delivers it synchronously to the widget.
    QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &pulsada);
  }
  // The filter dialog's answer: what `accion` does to it, then its result.
  void Filtro(std::function<void(TFFiltroCacaolat&)> accion) {
    // The callback stands in for the user. It acts on the modal dialog, then turns the dialog's
    // own result into the answer.
    dialogs_.ExpectForm([accion](ui::ModalForm& modal) {
      auto& f = dynamic_cast<TFFiltroCacaolat&>(modal);
      accion(f);
      return f.result() == QDialog::Accepted ? ui::ModalResult::OK : ui::ModalResult::Cancel;
    });
  }
  static void Acepta(TFFiltroCacaolat& f) { f.bbAceptar->click(); }

  testing_support::FixedClock reloj_;
};

TEST_F(ExpCacaolatTest, TheDialogStartsFromTheStoredValuesAndHandsBackItsDefaults) {
  cfg_.SetCacaolatCodigoProveedor("P1");
  // Families are stored with quotes and routes without them.
  cfg_.SetCacaolatFamilias("'F1','F2'");
  cfg_.SetCacaolatRutas("R1,R2");
  TFFiltroCacaolat f;
  EXPECT_EQ(f.windowTitle(), "Filtro exportación Cacaolat");
  EXPECT_EQ(f.edArticuloIni->text(), "");
  EXPECT_EQ(f.edArticuloFin->text(), "ZZZZZZZ");
  EXPECT_EQ(f.edCodProv->text(), "P1");
  EXPECT_EQ(f.edClienteIni->text(), "000000");
  EXPECT_EQ(f.edClienteFin->text(), "999999");
  EXPECT_EQ(f.lvFamilias->ItemCount(), 2);
  EXPECT_EQ(f.lvFamilias->Cell(1, 0), "F2");
  // Stored without quotes: the rows show, removal finds nothing.
  EXPECT_EQ(f.lvRutas->Cell(0, 0), "R1");
  f.lvRutas->SetSelected(0);
  f.acDelRuta->trigger();
  EXPECT_EQ(f.Rutas.Texto(), "R1,R2");

  // Accepting without changes returns the defaults.
  Filtro(Acepta);
  std::string proveedor = "?", ini = "?", fin = "?", cliIni = "?", cliFin = "?";
  TDateTime fIni = 0, fFin = 0;
  ASSERT_EQ(f.Execute(proveedor, ini, fin, cliIni, cliFin, fIni, fFin), ui::ModalResult::OK);
  // The customer start comes back without leading zeros: "000000" gives "0".
  EXPECT_EQ((Filas{proveedor, ini, fin, cliIni, cliFin}),
            (Filas{"P1", "", "ZZZZZZZ", "0", "999999"}));
  // The default range spans the fixed clock's month, from 1 Dec 00:00 to 31 Dec 23:59:59.999.
  EXPECT_EQ(fIni, EncodeDate(2026, 12, 1));
  EXPECT_EQ(fFin, EncodeDateTime({2026, 12, 31, 23, 59, 59, 999}));
  // Accepting stores the lists back unchanged; lists that were never set stay empty.
  EXPECT_EQ(Config("Pondavia", "CacaolatFamilias"), "'F1','F2'");
  EXPECT_EQ(Config("Pondavia", "CacaolatSubfamilias"), "");
  EXPECT_EQ(Config("Pondavia", "CacaolatRutas"), "R1,R2");
  EXPECT_EQ(Config("Pondavia", "CacaolatVendedores"), "");
}

// "9" to "10" is refused, so ends are not compared as numbers: as text, "9" sorts after "10".
TEST_F(ExpCacaolatTest, ABackwardRangeIsRefusedAndEqualEndsPass) {
  TFFiltroCacaolat f;
  ASSERT_TRUE(testing_support::ShowActive(&f));
  f.edArticuloIni->setText("9");
  f.edArticuloFin->setText("10");
  dialogs_.Expect(ui::ModalResult::OK);
  f.bbAceptarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Error en datos");
  EXPECT_EQ(dialogs_.Calls()[0].text, "Filtro Inicial mayor a Filtro Final...\n\n");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(dialogs_.Calls()[0].buttons, ui::mbOK);
  // The refusal keeps the dialog open with focus on the range's end.
  EXPECT_EQ(f.focusWidget(), f.edArticuloFin);
  EXPECT_TRUE(f.isVisible());
  f.hide();

  // Equal ends pass, and the zero-padded "000012" comes back as "12".
  Filtro([](TFFiltroCacaolat& d) {
    d.edClienteIni->setText("000012");
    d.edClienteFin->setText("000012");
    Acepta(d);
  });
  std::string proveedor, ini, fin, cliIni, cliFin;
  TDateTime fIni = 0, fFin = 0;
  TFFiltroCacaolat g;
  ASSERT_EQ(g.Execute(proveedor, ini, fin, cliIni, cliFin, fIni, fFin), ui::ModalResult::OK);
  EXPECT_EQ(cliIni, "12");
  EXPECT_EQ(cliFin, "12");
}

TEST_F(ExpCacaolatTest, KeysMoveBetweenTheControlsAndEscapeFromTheFirstCancels) {
  cfg_.SetCacaolatFamilias("'F1'");
  TFFiltroCacaolat f;
  ASSERT_TRUE(testing_support::ShowActive(&f));
  // End pressed in any of these controls jumps to Aceptar.
  for (QWidget* w : {static_cast<QWidget*>(f.edArticuloFin), static_cast<QWidget*>(f.edCodProv),
                     static_cast<QWidget*>(f.deFechaIni)}) {
    w->setFocus();
    Tecla(w, Qt::Key_End);
    EXPECT_EQ(f.focusWidget(), f.bbAceptar) << w->objectName().toStdString();
  }
  f.edArticuloIni->setFocus();
  // Return moves forward one control, and Escape moves back one unless focus is on the first
  // control.
  Tecla(f.edArticuloIni, Qt::Key_Return);
  EXPECT_EQ(f.focusWidget(), f.edArticuloFin);
  Tecla(f.edArticuloFin, Qt::Key_Escape);
  EXPECT_EQ(f.focusWidget(), f.edArticuloIni);

  // The family removed here is only in the dialog. Cancelling leaves the stored families as
  // "'F1'".
  f.lvFamilias->SetSelected(0);
  f.acDelFam->trigger();
  EXPECT_EQ(f.Familias.Texto(), "");
  Tecla(f.edArticuloIni, Qt::Key_Escape);
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(Config("Pondavia", "CacaolatFamilias"), "'F1'");
}

// End leads to "Aceptar"; the button must then show its focus and take
// Enter, as in every dialog of the program.
TEST_F(ExpCacaolatTest, AfterEndTheFocusedButtonShowsItAndEnterPressesIt) {
  TFFiltroCacaolat f;
  ASSERT_TRUE(testing_support::ShowActive(&f));
  f.edArticuloIni->setFocus();
  Tecla(f.edArticuloIni, Qt::Key_End);
  ASSERT_EQ(f.focusWidget(), f.bbAceptar);
  EXPECT_TRUE(f.testAttribute(Qt::WA_KeyboardFocusChange));  // Qt draws the focus ring
  Tecla(f.bbAceptar, Qt::Key_Return);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_FALSE(f.isVisible());
}

TEST_F(ExpCacaolatTest, FiltrarLoadsTheSelectedSalesAndTheirMasterData) {
  Ventas();
  TFExpCacaolat form;
  form.SetIntervaloEventos(0);
  EXPECT_EQ(form.windowTitle(), "Exportación Datos Cacaolat");
  EXPECT_FALSE(form.bbGenerarFicheros->isEnabled());
  // Generar stays off until a filter has loaded sales.
  EXPECT_FALSE(form.pcExport->isTabVisible(1));
  // Names carry the fixed clock's date, 10-12-2026.
  EXPECT_EQ(form.NombresFicheros()[3], "ClientesFinalesDistribuidor.CACAOLAT.10-12-2026.txt");

  Filtro(Acepta);
  form.bbFiltroExportarClick();
  // Series and number are shown zero-padded: series 1, number 123 gives "0001/0000123". Notes 126
  // and 127 are left out.
  EXPECT_EQ(Columna(form.lvVentas, 1), (Filas{"0001/0000123", "0001/0000124", "0001/0000125"}));
  EXPECT_EQ(Columna(form.lvVentas, 0)[0], "Línea de albarán a exportar.");
  EXPECT_EQ(Columna(form.lvVentas, 7)[0], "12");
  EXPECT_EQ(Columna(form.lvVentas, 8)[0], "1,5 €");
  EXPECT_EQ(Columna(form.lvVentas, 9)[0], "0,15 €");
  EXPECT_EQ(Columna(form.lvVendedores, 1), (Filas{"V1", "V2"}));
  EXPECT_EQ(Columna(form.lvClientes, 1), (Filas{"5", "12"}));
  // A2 is listed although no note uses it, so the article list is not limited to sold articles.
  EXPECT_EQ(Columna(form.lvArticulos, 1), (Filas{"A1", "A2"}));
  EXPECT_EQ(form.StatusPanel1->text(), "Cargadas 3 líneas de venta.");
  EXPECT_EQ(form.pcExport->currentWidget(), form.tsVentas);
  EXPECT_TRUE(form.bbGenerarFicheros->isEnabled());
  EXPECT_TRUE(form.pcExport->isEnabled());
  EXPECT_FALSE(form.Procesando());

  // A page change by hand rolls the main transaction back; the rows stay.
  if (!main_.InTransaction()) main_.StartTransaction();
  form.pcExport->setCurrentWidget(form.tsClientes);
  EXPECT_FALSE(main_.InTransaction());
  EXPECT_EQ(form.StatusPanel1->text(), "2 clientes filtrados para exportar.");
  // The selection still holds all three sales after the rollback.
  EXPECT_EQ(form.Seleccion().Lista(TListaCacaolat::Ventas).Count(), 3u);

  // A cancelled filter leaves everything as it was.
  Filtro([](TFFiltroCacaolat& d) { d.bbCancelar->click(); });
  // Generar is disabled by hand to show that even a cancelled filter re-enables it, since the
  // loaded sales remain.
  form.bbGenerarFicheros->setEnabled(false);
  form.bbFiltroExportarClick();
  EXPECT_EQ(Columna(form.lvVentas, 1).size(), 3u);
  EXPECT_TRUE(form.bbGenerarFicheros->isEnabled());

  // Customers 5 to 5 only.
  Filtro([](TFFiltroCacaolat& d) {
    d.edClienteIni->setText("000005");
    d.edClienteFin->setText("000005");
    Acepta(d);
  });
  form.bbFiltroExportarClick();
  EXPECT_EQ(Columna(form.lvVentas, 1), (Filas{"0001/0000123", "0001/0000125"}));
}

TEST_F(ExpCacaolatTest, DetenerAsksOnlyWhileAStepRunsAndRollsBack) {
  TFExpCacaolat form;
  // With no step running, nothing is asked.
  form.bbDetenerClick();
  EXPECT_TRUE(dialogs_.Calls().empty());

  form.Estado().SetEnProceso(true);
  // The answer queued first does not stop the run; the second one stops it and rolls the main
  // transaction back.
  dialogs_.ExpectCustom(7);
  form.bbDetenerClick();
  EXPECT_TRUE(form.Procesando());

  if (!main_.InTransaction()) main_.StartTransaction();
  dialogs_.ExpectCustom(6);
  form.bbDetenerClick();
  EXPECT_FALSE(form.Procesando());
  EXPECT_FALSE(main_.InTransaction());
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(dialogs_.Calls()[1].text, "¿Desea detener el proceso?");
  EXPECT_EQ(dialogs_.Calls()[1].caption, "Exportación Datos Cacaolat");
}

TEST_F(ExpCacaolatTest, GenerarWithoutSalesStopsAndWritesNothing) {
  TFExpCacaolat form;
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbGenerarFicherosClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "No hay ventas para exportar, debe actualizar el filtro para exportar y enviar alguna "
            "venta.\n");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  // A refused generation writes none of the export files.
  for (const std::string& nombre : form.NombresFicheros())
    EXPECT_FALSE(std::filesystem::exists(form.RutaCacaolat() + "/" + nombre));
  // No generation of this window completed: there is nothing to send.
  EXPECT_FALSE(form.bbEnviarDatos->isEnabled());
}

// A generation first removes what earlier ones left, so a filter that finds
// no sales cannot leave yesterday's files to go out as today's.
TEST_F(ExpCacaolatTest, AGenerationWithoutSalesLeavesNoEarlierFileToSend) {
  Ventas();
  TFExpCacaolat form;
  form.SetIntervaloEventos(0);
  // Left unsent by another day's window, beside a file that is none of ours.
  const std::string ayer =
      form.RutaCacaolat() + "/LineasFacturasVentasDistribuidor.CACAOLAT.09-12-2026.txt";
  // This file matches Cacaolat's naming with another day's date; notas.txt does not match the
  // naming.
  testing_support::WriteFile(ayer, "RESET|#|\r\n");
  testing_support::WriteFile(form.RutaCacaolat() + "/notas.txt", "x");
  Filtro(Acepta);
  form.bbFiltroExportarClick();
  dialogs_.Clear();
  dialogs_.ExpectCustom(7);
  form.bbGenerarFicheros->click();
  // The earlier file is gone while this run's files exist, and Enviar becomes available.
  EXPECT_FALSE(std::filesystem::exists(ayer));
  EXPECT_TRUE(std::filesystem::exists(form.RutaCacaolat() + "/" + form.NombresFicheros()[4]));
  EXPECT_TRUE(form.bbEnviarDatos->isEnabled());

  Filtro([](TFFiltroCacaolat& d) {
    // Customer 900 has no sales, so this filter empties the selection.
    d.edClienteIni->setText("000900");
    d.edClienteFin->setText("000900");
    Acepta(d);
  });
  form.bbFiltroExportarClick();
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbGenerarFicheros->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text.rfind("No hay ventas para exportar", 0), 0u);
  for (const std::string& nombre : form.NombresFicheros())
    EXPECT_FALSE(std::filesystem::exists(form.RutaCacaolat() + "/" + nombre)) << nombre;
  // Only files with the export names are removed; other files in the folder stay.
  EXPECT_TRUE(std::filesystem::exists(form.RutaCacaolat() + "/notas.txt"));
  EXPECT_FALSE(form.bbEnviarDatos->isEnabled());
  dialogs_.Clear();
  // Called directly while disabled, Enviar shows nothing and logs no incident.
  form.bbEnviarDatosClick();
  EXPECT_TRUE(dialogs_.Calls().empty());
  EXPECT_TRUE(form.Estado().Incidencias()->Lineas().empty());
}

// Generar, Enviar to the test server with the page's unsaved edits, and
// Enviar again once the files are gone.
TEST_F(ExpCacaolatTest, GenerarThenEnviarSendsTheSixFilesAndASecondEnviarFails) {
  using testing_support::LocalFileServer;
  Ventas();
  TFExpCacaolat form;
  form.SetIntervaloEventos(0);
  form.SetEsperaConexion(10000);
  Filtro(Acepta);
  form.bbFiltroExportarClick();
  dialogs_.Clear();

  dialogs_.ExpectCustom(6);
  form.bbGenerarFicheros->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Se han generado los ficheros de envío, ¿desea abrir la carpeta para revisarlos?");
  // Accepting the question opens the export folder, which the dialog record keeps in
  // openedFolders.
  EXPECT_EQ(dialogs_.openedFolders, std::vector<std::string>{form.RutaCacaolat()});
  // With no file manager to show the folder, the user is told where it is.
  dialogs_.Clear();
  dialogs_.folderOpens = false;
  // Two answers are chained: one for the question and an OK for the box that gives the folder's
  // path.
  dialogs_.ExpectCustom(6).Expect(ui::ModalResult::OK);
  form.bbGenerarFicheros->click();
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(dialogs_.Calls()[1].text,
            "No se ha podido abrir la carpeta: no hay ningún gestor de archivos que la muestre."
            "\n\nLos ficheros generados están en:\n" +
                form.RutaCacaolat());
  std::vector<std::string> bytes;
  for (const std::string& nombre : form.NombresFicheros())
    bytes.push_back(testing_support::ReadFile(form.RutaCacaolat() + "/" + nombre));
  // The file at index 4 starts with a header holding the month's first and last day and the name,
  // fields separated by "|#|" and ended by CR LF.
  EXPECT_EQ(bytes[4].rfind("RESET|#|01-12-2026|#|31-12-2026|#|CACAOLAT|#|\r\n", 0), 0u);
  EXPECT_TRUE(form.bbEnviarDatos->isEnabled());

  LocalFileServer server(testing_support::FileServerOptions{});
  // Connection details are typed in but not saved; Enviar uses what is on the page.
  form.edFTPDireccion->setText(QString::fromStdString(server.Host()));
  form.edFTPPort->setText(QString::number(server.Port()));
  form.edFTPUsuario->setText(LocalFileServer::kUser);
  form.edFTPContrasena->setText(LocalFileServer::kPassword);
  dialogs_.Clear();
  dialogs_.ExpectCustom(1);
  form.bbEnviarDatos->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "Envío realizado correctamente.");
  // Each file arrives byte for byte and is then removed from the local folder.
  for (size_t k = 0; k < bytes.size(); ++k) {
    const std::string& nombre = form.NombresFicheros()[k];
    EXPECT_EQ(testing_support::ReadFile(server.Root() + "/" + nombre), bytes[k]) << nombre;
    EXPECT_FALSE(std::filesystem::exists(form.RutaCacaolat() + "/" + nombre));
  }
  Filas lineas;
  for (const TIncidencia& l : form.Estado().Incidencias()->Lineas())
    lineas.push_back(std::to_string(l.imagen) + " " + l.texto);
  // Incident lines are kept newest first, so the last step of the send comes first.
  EXPECT_EQ(lineas, (Filas{"9 Envio de datos finalizado.", "9 Subiendo ficheros de datos.",
                           "9 Conectando al servidor FTP."}));
  // Unsaved: the stored settings are as they were.
  EXPECT_EQ(cfg_.GetCacaolatFTPPort(), "21");

  // A second send finds no files and fails with an error box, a status text and a new incident at
  // the front.
  dialogs_.Clear();
  dialogs_.ExpectCustom(1);
  form.bbEnviarDatos->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  const std::string error = dialogs_.Calls()[0].text;
  EXPECT_EQ(error.rfind("Error '", 0), 0u);
  EXPECT_NE(error.find("' al subir al FTP los ficheros de datos."), std::string::npos);
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(form.StatusPanel1->text(), "Error subiendo ficheros de datos.");
  // The incident line carries the same text as the error box.
  EXPECT_EQ(form.Estado().Incidencias()->Lineas().front().texto, error);
  EXPECT_EQ(form.Estado().Incidencias()->Lineas().front().imagen, 4);
}

TEST_F(ExpCacaolatTest, GuardarStoresThePageAsItStands) {
  TFExpCacaolat form;
  form.edFTPDireccion->setText("ftp.cacaolat.test");
  form.edFTPPort->setText("2121");
  form.edFTPUsuario->setText("dist");
  form.edFTPContrasena->setText("clave");
  form.edCodigoProveedor->setText("P9");
  // Guardar writes each page field to the settings without showing any box.
  form.bbGuardarConfiguracion->click();
  EXPECT_EQ(cfg_.GetCacaolatFTPDireccion(), "ftp.cacaolat.test");
  EXPECT_EQ(cfg_.GetCacaolatFTPPort(), "2121");
  EXPECT_EQ(cfg_.GetCacaolatFTPUsuario(), "dist");
  EXPECT_EQ(cfg_.GetCacaolatFTPContrasena(), "clave");
  EXPECT_EQ(cfg_.GetCacaolatCodigoProveedor(), "P9");
  EXPECT_TRUE(dialogs_.Calls().empty());

  // The page shown again reads the supplier back from the settings.
  form.edCodigoProveedor->setText("otro");
  // Leaving the page and coming back reloads the supplier from the settings, dropping the unsaved
  // "otro".
  form.pcCacaolat->setCurrentWidget(form.tsIncidencias);
  form.pcCacaolat->setCurrentWidget(form.tsConfiguracion);
  EXPECT_EQ(form.edCodigoProveedor->text(), "P9");
}

}  // namespace
