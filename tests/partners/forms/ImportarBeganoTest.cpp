/*
 * Tests the TFImportarBegano import form against a fresh company database. Each test writes
 * fixed-width text files (customers, articles, order headers, order lines) into a temporary folder
 * and builds the form with Form(). It then calls the form's click and exit handlers directly. It
 * checks the loaded rows, counters, panel text, the rows stored in the database, and every message
 * box recorded by ScriptedDialogs. The fixture and the form share one transaction, tr_, through
 * ConexionFormularios. The order matters: write the files, then call Form(), then "Cargar"
 * (bbAceptarClick), then run the imports, and queue each box's answer on dialogs_ before the call
 * that shows it.
 */
#include "partners/begano/forms/uImportarBegano.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "config/ConfigAlmacen.h"
#include "config/ConfigStorage.h"
#include "config/Usuario.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "tests/partners/LecturaBase.h"
#include "tests/partners/core/BeganoLineas.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "ui/ConexionFormularios.h"
#include "ui/FPideCodigoArticulo.h"
#include "ui/ListView.h"
#include "util/VistaPaths.h"

namespace fs = std::filesystem;
using begano_test::Linea;
using Kind = testing_support::ScriptedDialogs::Call::Kind;

namespace {

// Window title, which is also the caption the tests expect on every message box the form shows.
const char* const kTitulo = "Importación Datos Begano";

// A customer record: code, name and tax number at fixed positions, plus a date and a final "N" at
// position 374, which is also the record length passed to Linea. Tax number B12345678 is the one
// the fixture's customer 1 has, and Cargar marks that record as already existing.
std::string Cliente(const std::string& codigo, const std::string& nombre, const std::string& nif) {
  return Linea(374, {{1, codigo}, {11, nombre}, {186, nif}, {363, "20190305"}, {374, "N"}});
}
// An article record with its reference at position 1 and its price as text at position 93.
// Reference "BEG0000000000001" equals REFPROVEEDOR of the fixture's article 000777, so it loads as
// known. A padded "     2.50" is shown as "2,5".
std::string Articulo(const std::string& referencia, const char* precio) {
  return Linea(115, {{1, referencia}, {32, "CERVEZA"}, {82, "1"}, {93, precio}, {108, "20240131"}});
}
// An order header. Series and number form its key. The tax number at 222 matches customer 1. The
// date at 242 becomes the stored order date, 20/2. Amounts: 100 at 251, 21 at 266, 5 at 281 and
// 0.30 at 296. Selecting the header shows a total of 121, which is 100 plus 21. Regime "R" is
// shown as "Si" under LRecargo, and "N" as "No".
std::string Cabecera(const std::string& serie, const std::string& numero, const char* regimen) {
  return Linea(313, {{1, serie},
                     {3, numero},
                     {9, "20240215"},
                     {17, "CLI" + numero},
                     {27, "BAR " + numero},
                     {222, "B12345678"},
                     {242, "20240220"},
                     {250, regimen},
                     {251, "        100.00"},
                     {266, "         21.00"},
                     {281, "          5.00"},
                     {296, "          0.30"}});
}
// An order line of length 207. The type goes at 20 (only type "1" lines count), the article code
// at 21 and the quantity text at 118. By default the code is BEG01 and the date 20240215; tests
// override either one.
std::string LineaPedido(const std::string& serie, const std::string& numero, const char* tipo,
                        const char* cantidad, const char* codigo = "BEG01",
                        const char* fecha = "20240215") {
  return Linea(207, {{1, serie},
                     {3, numero},
                     {9, fecha},
                     {17, "001"},
                     {20, tipo},
                     {21, codigo},
                     {37, "CERVEZA"},
                     {87, "1"},
                     {88, "        1.2000"},
                     {118, cantidad}});
}

// The form on a fresh company database, opened by the test and handed over
// through ConexionFormularios (the form's own rollbacks would undo rows of a
// rolled-back fixture), with data folders of its own and the scripted boxes.
class ImportarBeganoTest : public ::testing::Test {
protected:
  // Builds everything a form needs before any test calls Form(). It sets up data folders, a new
  // company database, ini paths, an empty salesperson, the shared connection and seed rows. The
  // constructor commits the seed rows, so a later rollback by the form cannot remove them.
  ImportarBeganoTest() {
    // The environment variables are set before TVistaPaths is freed, so paths computed later start
    // from this test's temporary folders.
    qputenv("TARVEX_COMMON_APPDATA", comun_.path().toUtf8());
    qputenv("TARVEX_USER_APPDATA", usuario_.path().toUtf8());
    TVistaPaths::FreeInstance();
    // Each test gets its own new company database, so rows stored by one test never reach another.
    testing_support::TestDatabase::OpenEmbedded(
        db_, testing_support::TestDatabase::Get().NewCompanyDatabase());
    // The general ini lives in the common folder. The user and company ini paths are set
    // explicitly; the closing test reads the company file, 1KWOB.ini.
    config_ = std::make_unique<TConfigAlmacen>(Comun() + "/KWOB.ini", &storage_);
    config_->SetRutaIniUsuario(usuario_.path().toStdString() + "/KWOB.ini");
    config_->SetRutaIniEmpresa(Comun() + "/1KWOB.ini");
    usuarioErp_.SetVendedor("");
    // Hands the form pointers to fixture members, so the fixture must outlive every form it
    // creates. The destructor therefore drops form_ before clearing this connection.
    ConexionFormularios() =
        TConexionFormularios{&db_, &tr_, config_.get(), &usuarioErp_, &descripcion_};
    // A zero interval removes the pause between rows. The Stop test still depends on the run
    // letting queued events through after each row.
    TFImportarBegano::SetIntervaloEventos(0);
    // Customer 2 has quotes in both its name and its tax number. The incidence test looks it up by
    // "O'NEIL  " and expects the name "O'Neil".
    Exec("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NIF) VALUES (1, 'Conocido S.L.', 'B12345678')");
    Exec("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NIF) VALUES (2, 'O''Neil', 'O''NEIL')");
    // This article is what makes the first article line count as already held by the company,
    // under code 000777.
    Exec("INSERT INTO ARTICULO (ARTICULO_, REFPROVEEDOR) VALUES ('000777', 'BEG0000000000001')");
    tr_.Commit();
  }
  // The teardown order matters. The form goes first, while the objects it points to still exist.
  // Then the connection is emptied, any transaction a test left open is rolled back, and the paths
  // are freed so the next test reads its own environment.
  ~ImportarBeganoTest() override {
    form_.reset();
    ConexionFormularios() = TConexionFormularios{};
    if (tr_.InTransaction()) tr_.Rollback();
    if (trConfig_.InTransaction()) trConfig_.Rollback();
    TVistaPaths::FreeInstance();
  }

  std::string Comun() const { return comun_.path().toStdString(); }
  std::string Carpeta() const { return carpeta_.path().toStdString(); }
  // Runs inside tr_ without committing. Callers commit when the rows must survive the form's
  // rollbacks.
  void Exec(const std::string& sql) {
    db::Statement statement(db_, tr_);
    statement.SetSQL(sql);
    statement.ExecQuery();
  }
  // In the window's own transaction: what it has not committed counts too.
  int Cuenta(const char* tabla) { return partners_test::Cuenta(db_, tr_, tabla); }
  // Opened in binary mode, so each line ends in exactly "\r\n" with no newline translation. An
  // existing file of the same name is overwritten.
  void Escribe(const char* nombre, const std::vector<std::string>& lineas) {
    std::ofstream out(fs::path(Carpeta()) / nombre, std::ios::binary);
    for (const std::string& l : lineas) out << l << "\r\n";
  }
  // The four files of a small delivery, named in any case.
  void EscribeFicheros(bool conDeta = true) {
    // Three customers, of which only the first matches a fixture tax number. Cargar therefore
    // reports 1 existing and 2 to import.
    Escribe("clie.txt", {Cliente("C1", "CONOCIDO", "B12345678"), Cliente("C2", "NUEVO", "B999"),
                         Cliente("C3", "OTRO", "B888")});
    // One known article and one new one. BEG02 is the article that the later order lines name.
    Escribe("ARTI.TXT", {Articulo("BEG0000000000001", "     2.50"), Articulo("BEG02", "3")});
    // Two headers with keys "AB/123" and series "1 " with number "000124". The third line is "ZZ"
    // plus 311 nines (313 characters in all), which Cargar does not list as an order.
    Escribe("Cabe.Txt", {Cabecera("AB", "123", "R"), Cabecera("1 ", "000124", "N"),
                         "ZZ" + std::string(311, '9')});
    // Six lines chosen for the key matching. " 0123 ", "000123" and "123" under series "AB" all
    // belong to the first header. The type "2" line and the series "B " line do not count. The "1
    // " line does not reach the "1/000124" header.
    if (conDeta)
      Escribe("deta.txt", {LineaPedido("AB", " 0123 ", "1", "         24.00"),
                           LineaPedido("AB", "000123", "2", "          1.00"),
                           LineaPedido("AB", "123", "1", "          6.00"),
                           LineaPedido("AB", "123", "1", "          9.00", "BEG01", "20250215"),
                           LineaPedido("B ", "123", "1", "          6.00"),
                           LineaPedido("1 ", "124", "1", "          1.00")});
  }
  // Each call destroys the previous form and builds a new one, so a reference from an earlier call
  // is dangling afterwards. The folder edit is pointed at this test's folder.
  TFImportarBegano& Form() {
    form_ = std::make_unique<TFImportarBegano>(nullptr);
    form_->edDirectorioExp->setText(QString::fromStdString(Carpeta()));
    return *form_;
  }
  // Uses at(), so asking for a box that was never shown throws instead of reading past the end.
  const testing_support::ScriptedDialogs::Call& Llamada(size_t i) { return dialogs_.Calls().at(i); }
  // What the order runs need: series 1 whose counter is at 5 while order 5
  // exists, both VAT rates, the warehouse, the salesperson, the shipping
  // method; the lines name the article the company has and the one the
  // article run brings in.
  void DatosPedidos() {
    // With the series counter at 5 and order 5 already present, the two imported orders become 6
    // and 7, and the counter ends at 8.
    for (const char* sql :
         {"INSERT INTO SERIE (SERIE_, SIGPEDIDOVENTA, TASAS) VALUES (1, 5, 'N')",
          "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_) VALUES (9, 1, 5)",
          "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2)",
          "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central')",
          "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Ana')",
          "INSERT INTO FORMAENVIO (FORMAENVIO_, DESCRIPCION) VALUES ('FE1', 'Camión')"})
      Exec(sql);
    // Committed, so these rows outlive the form's own rollbacks.
    tr_.Commit();
    // Begano fills every amount; a blank one fails the order.
    const auto completa = [](std::string linea) {
      linea.replace(132, 15, "          12.00");
      linea.replace(162, 15, "           0.00");
      linea.replace(192, 15, "           0.00");
      return linea;
    };
    // Overwrites the deta.txt written by EscribeFicheros, so it must be called after that
    // function. "BEG0000000000001" resolves to 000777, and BEG02 exists only after the article run
    // has imported it.
    Escribe("deta.txt",
            {completa(LineaPedido("AB", " 0123 ", "1", "         24.00", "BEG0000000000001")),
             completa(LineaPedido("AB", "000123", "2", "          1.00", "BEG0000000000001")),
             completa(LineaPedido("AB", "123", "1", "          6.00", "BEG02")),
             completa(LineaPedido("B ", "123", "1", "          6.00", "BEG02")),
             completa(LineaPedido("1 ", "124", "1", "          1.00", "BEG02"))});
  }
  // Sets AlmacenOk directly instead of going through the exit check. Checking cbGenerarCodigos
  // lets the article run store BEG02 under its own reference without the code prompt, as the
  // ImportarTodo test confirms.
  void DatosImportacion(TFImportarBegano& form) {
    form.EdAlmacen->setText("001");
    form.AlmacenOk = true;
    form.EdVendedor->setText("V1");
    form.EdFormaEnvio->setText("FE1");
    form.cbGenerarCodigos->setChecked(true);
  }
  // Without a selected row, the order run stops with "No hay ningún pedido seleccionado".
  void SeleccionaPedidos(TFImportarBegano& form) { form.lvPedidos->selectAll(); }
  std::string Valor(const std::string& sql) { return partners_test::Valor(db_, tr_, sql); }
  QString Celda(TListView* lista, int fila, int columna) { return lista->Cell(fila, columna); }

  // Declared first, so the QApplication exists before any widget member or form is built.
  QApplication& app_ = testing_support::QtApp();
  QTemporaryDir comun_;
  QTemporaryDir usuario_;
  // The folder the form loads from; Escribe puts every file here.
  QTemporaryDir carpeta_;
  // Declared before both transactions and storage_, which take it at construction.
  db::Database db_;
  // The transaction shared with the form through ConexionFormularios. Tests check InTransaction()
  // on it to see whether a run committed or rolled back.
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  // A separate transaction for the configuration storage, so writing settings does not commit or
  // roll back the form's work.
  db::Transaction trConfig_{db_, {"read_committed", "rec_version", "nowait"}};
  TConfigStorage storage_{db_, trConfig_};
  std::unique_ptr<TConfigAlmacen> config_;
  TUsuario usuarioErp_;
  std::string descripcion_ = "Demo";
  // Records every box, folder picker and modal form the form shows, and answers each one from the
  // expectations queued beforehand.
  testing_support::ScriptedDialogs dialogs_;
  // Declared last but reset explicitly first in the destructor, because it points at the members
  // above.
  std::unique_ptr<TFImportarBegano> form_;
};

// Checks a fresh form: its title, its size, each child widget by object name, and the default
// series, flags and enabled buttons.
TEST_F(ImportarBeganoTest, OpensWithItsComponentsAndDefaults) {
  TFImportarBegano& form = Form();
  EXPECT_EQ(form.windowTitle(), kTitulo);
  EXPECT_EQ(form.minimumSize(), QSize(800, 600));
  // findChild searches by objectName, so a renamed widget fails here with its name in the message.
  for (const char* nombre : {"edDirectorioExp",
                             "EdSerie",
                             "EdAlmacen",
                             "EdVendedor",
                             "EdFormaEnvio",
                             "bbBuscarSerie",
                             "bbBuscarAlmacen",
                             "bbBuscarVendedor",
                             "bbBuscarFormaEnvio",
                             "bbAceptar",
                             "bbImportar",
                             "bbImportarTodo",
                             "botonSTOP",
                             "bbCancelar",
                             "pcInfo",
                             "tsClientes",
                             "tsArticulos",
                             "tsPedidos",
                             "tsIncidencias",
                             "lvClientes",
                             "lbNoClientes",
                             "lvArticulos",
                             "lbNoArticulos",
                             "cbGenerarCodigos",
                             "lvPedidos",
                             "LbNoPedidos",
                             "gbDetallesPedido",
                             "gbNoDetallesPedido",
                             "lvLineasPedido",
                             "LvIncidencias",
                             "Status",
                             "PBTras",
                             "Titulo"})
    EXPECT_NE(form.findChild<QWidget*>(nombre), nullptr) << nombre;
  EXPECT_EQ(form.bbAceptar->text(), "Cargar");
  EXPECT_EQ(form.Titulo->text(), "Filtro Importación de Clientes de BEGANO");
  // No "Ventas\Serie" entry: "1", accepted without a look-up; no warehouse
  // nor salesperson, yet "Cargar" is allowed.
  EXPECT_EQ(form.EdSerie->text(), "1");
  // Series "1" is accepted without any lookup, even though this company has no series 1; leaving
  // the edit later refuses it.
  EXPECT_TRUE(form.SerieOk);
  EXPECT_EQ(form.EdAlmacen->text(), "");
  EXPECT_FALSE(form.AlmacenOk);
  EXPECT_TRUE(form.bbAceptar->isEnabled());
  EXPECT_FALSE(form.bbImportar->isEnabled());
  EXPECT_FALSE(form.bbImportarTodo->isEnabled());
  EXPECT_FALSE(form.lbNoClientes->isHidden());
  EXPECT_TRUE(form.lvClientes->isHidden());
  // Panel(1) shows the four counters of the current page; they are all zero before any load.
  EXPECT_EQ(form.Panel(1), "0 cargados. 0 ya existentes. 0 importados. 0 errores.");
  EXPECT_TRUE(dialogs_.Calls().empty());
  // The folder picker starts at the edit's folder and fills it.
  dialogs_.ExpectPath("/otra/carpeta");
  form.bbDirectorioExpClick();
  EXPECT_EQ(Llamada(0).kind, Kind::Folder);
  EXPECT_EQ(form.edDirectorioExp->text(), "/otra/carpeta");
}

// Cargar reads all four files, marks rows the company already holds, fills the lists and enables
// the import buttons, all without writing anything.
TEST_F(ImportarBeganoTest, CargarListsTheFilesAndMarksWhatTheCompanyHas) {
  EscribeFicheros();
  TFImportarBegano& form = Form();
  // The counts open tr_, and the commit ends that transaction, so the later InTransaction() check
  // sees only what the load left behind.
  const int clientes = Cuenta("CLIENTE"), articulos = Cuenta("ARTICULO");
  tr_.Commit();
  form.bbAceptarClick();
  EXPECT_TRUE(dialogs_.Calls().empty());

  const TRegistrosCargados& lc = form.Registros(TFicheroBegano::Clientes);
  ASSERT_EQ(lc.Count(), 3u);
  // Image 9 marks an existing row and image 7 a row still to import.
  EXPECT_EQ(lc.Imagen(0), 9);
  EXPECT_EQ(lc.Caption(0), "El cliente ya existe en la BBDD. No se importará.");
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(lc.Imagen(i), 7);
    EXPECT_EQ(lc.Caption(i), "El cliente NO EXISTE en la BBDD. Se importará");
  }
  const TRegistrosCargados& la = form.Registros(TFicheroBegano::Articulos);
  ASSERT_EQ(la.Count(), 2u);
  // A known article shows the company's code in its first column, while a new article leaves that
  // column blank.
  EXPECT_EQ(la.SubItem(0, 0), "000777");
  EXPECT_EQ(la.Caption(0), "El artículo ya existe en la BBDD. No se importará.");
  EXPECT_EQ(la.SubItem(0, 6), "2,5");
  EXPECT_EQ(la.SubItem(1, 0), "");
  const TRegistrosCargados& lp = form.Registros(TFicheroBegano::Pedidos);
  ASSERT_EQ(lp.Count(), 2u);  // the "ZZ" line is no order
  EXPECT_EQ(lp.Caption(1), "El pedido se importará a la base de datos.");
  EXPECT_EQ(form.Panel(1), "3 cargados. 1 ya existentes. 0 importados. 0 errores.");
  EXPECT_FALSE(form.lvClientes->isHidden());
  EXPECT_TRUE(form.lbNoClientes->isHidden());
  EXPECT_TRUE(form.bbImportar->isEnabled());
  EXPECT_TRUE(form.bbImportarTodo->isEnabled());
  EXPECT_TRUE(form.edDirectorioExp->isEnabled());
  // Nothing written, and the load's transaction is over.
  EXPECT_FALSE(tr_.InTransaction());
  EXPECT_EQ(Cuenta("CLIENTE"), clientes);
  EXPECT_EQ(Cuenta("ARTICULO"), articulos);
  // Ends the transaction that the Cuenta calls reopened.
  tr_.Rollback();

  // A second load counts the existing rows again; the rows are the new ones.
  form.bbAceptarClick();
  // The existing-row counters add up across loads: 1 customer in the first load plus 1 in the
  // second gives 2. The same holds for articles.
  EXPECT_EQ(form.Panel(1), "3 cargados. 2 ya existentes. 0 importados. 0 errores.");
  EXPECT_EQ(form.Contador("ArticulosExistentes"), 2);
}

// Selecting an order header loads its type "1" lines and fills the figure labels from the header.
TEST_F(ImportarBeganoTest, SelectingAnOrderShowsItsTypeOneLinesAndFigures) {
  EscribeFicheros();
  TFImportarBegano& form = Form();
  form.bbAceptarClick();
  // The same reference is read after each selection, because every selection refills these lines.
  const TRegistrosCargados& lineas = form.Registros(TFicheroBegano::Lineas);

  form.lvPedidosSelectItem(0, true);
  EXPECT_TRUE(dialogs_.Calls().empty());
  // " 0123 " and "123" are the same order; the line of a year later is its
  // too, no other header carrying its number.
  EXPECT_EQ(lineas.Count(), 3u);
  EXPECT_FALSE(form.lvLineasPedido->isHidden());
  // The header date 20240215 is shown as day/month/year.
  EXPECT_EQ(form.LFecha->text(), "15/02/2024");
  EXPECT_EQ(form.LCodigoCliente->text().trimmed(), "BAR 123");
  EXPECT_EQ(form.LNombreCliente->text().trimmed(), "CLI123");
  EXPECT_EQ(form.LBase->text(), "100 €");
  EXPECT_EQ(form.LDto->text(), "5 €");
  EXPECT_EQ(form.LPuntoVerde->text(), "0,3 €");
  EXPECT_EQ(form.LTotal->text(), "121 €");
  EXPECT_EQ(form.LRecargo->text(), "Si");
  EXPECT_FALSE(form.gbDetallesPedido->isHidden());

  // Series "1 ": the header's key is "1/000124", its lines keep "1 ".
  form.lvPedidosSelectItem(1, true);
  EXPECT_EQ(lineas.Count(), 0u);
  EXPECT_TRUE(form.lvLineasPedido->isHidden());
  EXPECT_FALSE(form.lbSinArticulos->isHidden());
  EXPECT_EQ(form.LRecargo->text(), "No");
  // A row losing its selection does nothing.
  form.lvPedidosSelectItem(0, false);
  EXPECT_EQ(form.LRecargo->text(), "No");
}

TEST_F(ImportarBeganoTest, ABadQuantityFailsTheSelectionWithAMessage) {
  EscribeFicheros();
  // The middle quantity has a space inside it, which fails the selection after one line has
  // loaded.
  Escribe("DETA.TXT", {LineaPedido("AB", "123", "1", "          1.00"),
                       LineaPedido("AB", "123", "1", "       1 2.00"),
                       LineaPedido("AB", "123", "1", "          3.00")});
  // Removing the lowercase file leaves only DETA.TXT, so the lines come from the uppercase name.
  fs::remove(fs::path(Carpeta()) / "deta.txt");
  TFImportarBegano& form = Form();
  form.bbAceptarClick();
  dialogs_.Expect(ui::ModalResult::OK);
  form.lvPedidosSelectItem(0, true);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::Stop);
  // Only the line before the bad quantity was kept.
  EXPECT_EQ(form.Registros(TFicheroBegano::Lineas).Count(), 1u);
  // The total stays empty because the failed selection filled no figures.
  EXPECT_EQ(form.LTotal->text(), "");
}

// Missing files are named together in a single box, and the files that are present still load.
TEST_F(ImportarBeganoTest, MissingFilesAreNamedAndTheOthersStillLoad) {
  EscribeFicheros(false);
  fs::remove(fs::path(Carpeta()) / "clie.txt");
  fs::remove(fs::path(Carpeta()) / "Cabe.Txt");
  fs::create_directory(fs::path(Carpeta()) / "CLIE.TXT");  // a folder is no file
  TFImportarBegano& form = Form();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbAceptarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Llamada(0).kind, Kind::Custom);
  EXPECT_EQ(Llamada(0).caption, kTitulo);
  EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::Stop);
  // Files and sections are listed in reading order, with the file names in uppercase.
  EXPECT_EQ(Llamada(0).text,
            "No se encuentran los ficheros 'CLIE.TXT', 'CABE.TXT' en el \nPor lo que no se han "
            "podido cargar los datos de Clientes, Cabeceras.   \n");
  EXPECT_EQ(form.Registros(TFicheroBegano::Articulos).Count(), 2u);
  EXPECT_FALSE(form.lbNoClientes->isHidden());
  EXPECT_FALSE(form.LbNoPedidos->isHidden());
  EXPECT_TRUE(form.gbDetallesPedido->isHidden());
  // The list of missing files is emptied once the box has shown it.
  EXPECT_TRUE(form.FicherosNoEncontrados.empty());
  EXPECT_FALSE(form.bbImportarTodo->isEnabled());
}

// A missing DETA.TXT does not stop Cargar. The box comes only when an order is selected, which is
// why the answer is queued after the load.
TEST_F(ImportarBeganoTest, WithoutDetaTheSelectionSaysSo) {
  EscribeFicheros(false);
  TFImportarBegano& form = Form();
  form.bbAceptarClick();
  dialogs_.Expect(ui::ModalResult::OK);
  form.lvPedidosSelectItem(0, true);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::Stop);
  EXPECT_EQ(Llamada(0).text,
            "No se encuentran el fichero 'DETA.TXT' en el directorio\nseleccionado. Por lo que no "
            "se han podido cargar\nlos datos de las lineas del pedido.\n");
}

TEST_F(ImportarBeganoTest, ExitChecksResetTheEditButNeverClearTheirFlag) {
  TFImportarBegano& form = Form();
  // The form is shown and activated so that setFocus and hasFocus behave as they do for a user.
  form.show();
  form.activateWindow();
  QApplication::processEvents();
  form.EdSerie->setText("99");
  dialogs_.Expect(ui::ModalResult::OK);
  form.EdSerieExit();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Llamada(0).text, "Serie no existente");
  EXPECT_EQ(Llamada(0).caption, kTitulo);
  EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::Stop);
  // A refused series is reset to "0" and the focus goes back to the edit.
  EXPECT_EQ(form.EdSerie->text(), "0");
  EXPECT_TRUE(form.EdSerie->hasFocus());
  EXPECT_TRUE(form.SerieOk);  // still accepted: "Cargar" stays allowed
  // From the edit to its own search button: nothing checked.
  form.bbBuscarSerie->setFocus();
  QApplication::processEvents();
  form.EdSerieExit();
  EXPECT_EQ(dialogs_.Calls().size(), 1u);
  // Leaving the search button checks what the search put in the edit.
  form.EdSerie->setText("7");
  dialogs_.Expect(ui::ModalResult::OK);
  form.EdFormaEnvio->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(dialogs_.Calls().size(), 2u);
  form.hide();
  QApplication::processEvents();

  // An empty shipping method is never looked up nor accepted.
  form.EdFormaEnvioExit();
  EXPECT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_FALSE(form.FormaEnvioOk);
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  form.EdAlmacen->setText("ZZ9");
  form.EdAlmacenExit();
  EXPECT_EQ(dialogs_.Calls().back().text, "Almacén no existente");
  // A refused warehouse is emptied, while a refused salesperson is reset to "0", as it is for the
  // series.
  EXPECT_EQ(form.EdAlmacen->text(), "");
  form.EdVendedor->setText("V9");
  form.EdVendedorExit();
  EXPECT_EQ(dialogs_.Calls().back().text, "Vendedor no existente");
  EXPECT_EQ(form.EdVendedor->text(), "0");
}

// A refused series used to come back at every click anywhere in the form,
// each click lost to its box: only Escape got the user out.
TEST_F(ImportarBeganoTest, ARefusedFieldShowsItsBoxOnceAndNeverHoldsTheUserBack) {
  TFImportarBegano& form = Form();
  ASSERT_TRUE(testing_support::ShowActive(&form));
  // MouseFocusReason makes the move look like a click. processEvents lets the focus-out handlers
  // run before the next step.
  const auto mueveFoco = [](QWidget* destino) {
    destino->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  };
  // Focusing the edit first is what makes leaving it run the check.
  mueveFoco(form.EdSerie);  // "1", the default, which this company lacks
  dialogs_.Expect(ui::ModalResult::OK);
  mueveFoco(form.bbAceptar);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Llamada(0).text, "Serie no existente");
  EXPECT_TRUE(form.EdSerie->hasFocus());
  // Every later click goes where it was meant to.
  for (QWidget* destino :
       {static_cast<QWidget*>(form.bbAceptar), static_cast<QWidget*>(form.edDirectorioExp),
        static_cast<QWidget*>(form.EdAlmacen)}) {
    // Each round enters and leaves the series edit with the value already refused. No new box
    // appears, and focus lands on the target.
    mueveFoco(form.EdSerie);
    mueveFoco(destino);
    EXPECT_TRUE(destino->hasFocus()) << destino->objectName().toStdString();
  }
  EXPECT_EQ(dialogs_.Calls().size(), 1u);
  // A new value is checked again, but "Cerrar" never checks.
  form.EdAlmacen->setText("ZZ9");
  mueveFoco(form.EdAlmacen);
  // Leaving toward "Cerrar" skips the check, so "ZZ9" stays unchecked until the next exit.
  mueveFoco(form.bbCancelar);
  EXPECT_EQ(dialogs_.Calls().size(), 1u);
  dialogs_.Expect(ui::ModalResult::OK);
  mueveFoco(form.EdAlmacen);
  mueveFoco(form.bbAceptar);
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(Llamada(1).text, "Almacén no existente");
  form.hide();
}

// Each import button refuses a missing series with its own wording, and ImportarTodo then refuses
// a missing warehouse.
TEST_F(ImportarBeganoTest, ImportRefusalsHaveTheirOwnTexts) {
  TFImportarBegano& form = Form();
  form.SerieOk = false;
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  form.bbAceptarClick();
  form.bbImportarClick();
  form.bbImportarTodoClick();
  EXPECT_EQ(Llamada(0).text, "Debe seleccionar una serie en la que cargar los datos\n");
  EXPECT_EQ(Llamada(1).text, "Debe seleccionarse una serie en la que cargar los datos\n");
  EXPECT_EQ(Llamada(2).text, "Debe seleccionarse una serie en la que cargar los datos.\n");
  form.SerieOk = true;
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbImportarTodoClick();
  EXPECT_EQ(Llamada(3).text,
            "Debe seleccionarse un almacén en el que dar de alta los artículos.\n");
  // This is the widget state the warehouse refusal leaves: the pages stay usable and the folder
  // edit is disabled.
  EXPECT_TRUE(form.pcInfo->isEnabled());
  EXPECT_FALSE(form.edDirectorioExp->isEnabled());
}

// Closing stores the folder both in the configuration and in the company ini file, under section
// "Ulvestra", key "BeganoPath".
TEST_F(ImportarBeganoTest, ClosingWritesTheFolderToTheCompanyIni) {
  TFImportarBegano& form = Form();
  form.edDirectorioExp->setText("/datos/begano");
  form.bbCancelarClick();
  EXPECT_EQ(config_->GetBeganoPath(), "/datos/begano");
  TIniFile ini(Comun() + "/1KWOB.ini");
  EXPECT_EQ(ini.ReadString("Ulvestra", "BeganoPath", ""), "/datos/begano");
}

TEST_F(ImportarBeganoTest, StopAsksAndEndsTheRunAtTheNextRowRollingBack) {
  TFImportarBegano& form = Form();
  // Answers the information box shown when Stop is pressed with no run going.
  dialogs_.ExpectCustom(1);
  form.botonSTOPClick();
  EXPECT_EQ(Llamada(0).text, "El proceso de importación no está en ejecución");
  EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::Information);
  dialogs_.Clear();

  EscribeFicheros();
  form.bbAceptarClick();
  // This row is not committed; the rollback at Stop must remove it.
  Exec("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (50, 'Sin confirmar')");
  // The user presses the stop button while the run waits after its first row.
  QTimer::singleShot(0, &form, [&] { form.botonSTOPClick(); });
  // The first answer goes to the yes/no question about stopping, the second to the closing box.
  dialogs_.ExpectCustom(6).Expect(ui::ModalResult::OK);
  form.ImportClientes();
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(Llamada(0).text, "¿Desea detener el proceso de importación?");
  EXPECT_EQ(Llamada(0).buttons, ui::mbYesNo);
  // The run stopped after its first row, C1, which already exists; that is why the figures show 1
  // existing and 0 imported.
  EXPECT_EQ(Llamada(1).text,
            "Se ha finalizado la importación de clientes:\n3 cargados. 1 ya "
            "existentes. 0 importados. 0 errores.");
  EXPECT_EQ(form.Proceso.Progreso().hecho, 1);
  EXPECT_FALSE(form.EnProceso());
  EXPECT_FALSE(tr_.InTransaction());
  EXPECT_EQ(Cuenta("CLIENTE WHERE CLIENTE_ = 50"), 0);
  // Ends the transaction the count opened, so the second run starts without one.
  tr_.Rollback();

  // Stopped again with no transaction open: no error, the run still ends.
  dialogs_.Clear();
  QTimer::singleShot(0, &form, [&] { form.botonSTOPClick(); });
  dialogs_.ExpectCustom(6).Expect(ui::ModalResult::OK);
  form.ImportClientes();
  EXPECT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(form.Proceso.Progreso().hecho, 1);
}

// Only a page change made by the user rolls back; the pages a run switches to keep the transaction
// open.
TEST_F(ImportarBeganoTest, OnlyAUserPageChangeRollsBack) {
  EscribeFicheros();
  // Only an article the company has: the article run commits nothing, and
  // the transaction its look-ups opened must outlive the page shown next.
  Escribe("ARTI.TXT", {Articulo("BEG0000000000001", "     2.50")});
  TFImportarBegano& form = Form();
  form.bbAceptarClick();
  Exec("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (51, 'Abierto')");
  form.AlmacenOk = true;
  form.EdAlmacen->setText("001");
  // Four answers: the customer closing box, the article closing box, the order refusal and the
  // order closing box.
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbImportarTodoClick();
  // The order run finds no row selected before its closing box.
  ASSERT_EQ(dialogs_.Calls().size(), 4u);
  EXPECT_EQ(Llamada(2).text, "No hay ningún pedido seleccionado");
  // The run left the orders page shown while tr_ stayed open.
  EXPECT_EQ(form.pcInfo->currentIndex(), 2);
  EXPECT_TRUE(tr_.InTransaction());
  EXPECT_TRUE(form.bbAceptar->isEnabled());
  // A user page change rolls back, clears the panel, disables the import button and retitles the
  // form.
  form.pcInfo->setCurrentIndex(3);
  EXPECT_FALSE(tr_.InTransaction());
  EXPECT_EQ(form.Panel(1), "");
  EXPECT_FALSE(form.bbImportar->isEnabled());
  EXPECT_EQ(form.Titulo->text(), "Filtro Importación de Incidencias de BEGANO");
}

TEST_F(ImportarBeganoTest, IncidencesGoOnTopWithTheCustomersName) {
  TFImportarBegano& form = Form();
  // Each incidence names a customer by tax number. The name column is filled from CLIENTE when
  // there is a match, left blank for "0" and shown as dashes when nothing matches.
  form.AddIncidencia("", "primera", 0, "0");
  form.AddIncidencia("", "segunda", 4, "O'NEIL  ");
  form.AddIncidencia("", "tercera", 9, "X0000000");
  TListView* lista = form.LvIncidencias;
  // The newest incidence is inserted at row 0, so "tercera" comes first.
  ASSERT_EQ(lista->ItemCount(), 3);
  EXPECT_EQ(lista->Column(3).Caption, "Código Cliente");
  EXPECT_EQ(Celda(lista, 0, 2), "tercera");
  EXPECT_EQ(Celda(lista, 0, 4), "");
  EXPECT_EQ(Celda(lista, 1, 3), "O'NEIL  ");
  // The padded "O'NEIL  " still finds customer 2 and shows its name.
  EXPECT_EQ(Celda(lista, 1, 4), "O'Neil");
  EXPECT_EQ(lista->Item(1).ImageIndex, 4);
  EXPECT_EQ(Celda(lista, 2, 4), "---------");
  EXPECT_FALSE(Celda(lista, 2, 1).isEmpty());  // the time of day
}

// Without cbGenerarCodigos, the article run asks for each new code through a TFPideCodigoArticulo
// dialog that it reuses for every row.
TEST_F(ImportarBeganoTest, TheArticleRunAsksEachCodeThroughOnePrompt) {
  Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2)");
  Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4)");
  Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central')");
  tr_.Commit();
  EscribeFicheros();
  Escribe("ARTI.TXT", {Articulo("BEG02", "3"), Articulo("BEG03", "4"), Articulo("BEG04", "5")});
  TFImportarBegano& form = Form();
  form.bbAceptarClick();
  form.EdAlmacen->setText("001");
  form.pcInfo->setCurrentIndex(1);
  // FindIva returns the VAT key for a rate, or -1 when the company lacks it.
  EXPECT_EQ(form.FindIva(10), 2);
  EXPECT_EQ(form.FindIva(4), -1);

  const TFPideCodigoArticulo* prompt = nullptr;
  // Queues a handler that checks the dialog is the same instance each time, types the code,
  // presses the named button and returns the modal result that the dialog set.
  const auto pulsa = [&](const char* boton, const char* codigo) {
    dialogs_.ExpectForm([&prompt, boton, codigo](ui::ModalForm& modal) {
      auto& f = dynamic_cast<TFPideCodigoArticulo&>(modal);
      if (prompt != nullptr) {
        EXPECT_EQ(prompt, &f);
      }
      prompt = &f;
      f.EdCodArticulo->setText(codigo);
      f.findChild<QPushButton*>(boton)->click();
      return ui::ModalResultFromCode(f.ModalResult());
    });
  };
  // The first row gets code NEW1. The second cancels with no code, which shows an error box.
  // "BitBtn1" on the third row cancels the whole run.
  pulsa("bbAceptar", "NEW1");
  pulsa("bbCancelar", "");
  dialogs_.Expect(ui::ModalResult::OK);
  pulsa("BitBtn1", "");
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  form.ImportArticulos();

  EXPECT_EQ(dialogs_.Pending(), 0u);
  db::Query query(db_, tr_);
  query.SetSQL("SELECT REFPROVEEDOR, TARIFA1, IVA_ FROM ARTICULO WHERE ARTICULO_ = 'NEW1'");
  ASSERT_TRUE(query.OpenFirst());
  EXPECT_EQ(query.FieldByName("REFPROVEEDOR").AsString(), "BEG02");
  // Prices include VAT unless the company says otherwise.
  EXPECT_DOUBLE_EQ(query.FieldByName("TARIFA1").AsDouble(), 3 * 1.1);
  query.Close();
  EXPECT_EQ(Cuenta("ARTALMACEN WHERE ARTICULO_ = 'NEW1' AND ALMACEN_ = '001'"), 1);
  const TRegistrosCargados& filas = form.Registros(TFicheroBegano::Articulos);
  EXPECT_EQ(filas.SubItem(0, 0), "NEW1");
  // Image 9 marks the imported row, image 4 the refused row, and image 7 the row the cancelled run
  // never reached.
  EXPECT_EQ(filas.Imagen(0), 9);
  EXPECT_EQ(filas.Imagen(1), 4);
  EXPECT_EQ(filas.Imagen(2), 7);
  const auto& llamadas = dialogs_.Calls();
  EXPECT_EQ(llamadas[2].text,
            "No se ha introducido codigo para este artículo. El artículo no se importará.");
  EXPECT_EQ(llamadas[2].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(llamadas[4].text, "Importación de artículos cancelada.");
  EXPECT_EQ(llamadas[5].text,
            "Se ha finalizado la importación de artículos:\n3 cargados. 0 ya existentes. 1 "
            "importados. 1 errores.");
  // The cancelled third row counts neither as imported nor as an error.
  EXPECT_EQ(form.Panel(1), "3 cargados. 0 ya existentes. 1 importados. 1 errores.");
  EXPECT_FALSE(form.ImportacionOk);
  EXPECT_FALSE(form.EnProceso());
}

TEST_F(ImportarBeganoTest, TheCustomerRunCommitsItsCustomersUnderTheFreeCodes) {
  EscribeFicheros();
  TFImportarBegano& form = Form();
  form.bbAceptarClick();
  // Customers 1 and 2 exist, so the first free code is 3. The two new customers get 3 and 4 in
  // file order.
  EXPECT_EQ(form.GetCodigoClienteLibre(), 3);
  dialogs_.Expect(ui::ModalResult::OK);
  form.ImportClientes();
  // The customer run commits and leaves no transaction open.
  EXPECT_FALSE(tr_.InTransaction());
  EXPECT_EQ(Cuenta("CLIENTE WHERE (CLIENTE_ = 3 AND NIF = 'B999') OR (CLIENTE_ = 4 AND NIF = "
                   "'B888')"),
            2);
  EXPECT_EQ(form.Panel(1), "3 cargados. 1 ya existentes. 2 importados. 0 errores.");
  EXPECT_EQ(form.LvIncidencias->ItemCount(), 4);
  // The newest incidence names OTRO, the last customer imported.
  EXPECT_EQ(Celda(form.LvIncidencias, 0, 4), "OTRO");
}

// Imports customers and articles first, so the order lines find BEG02 and the header's customer,
// then stores the selected orders.
TEST_F(ImportarBeganoTest, TheOrderRunStoresTheSelectedOrdersAfterTheCustomersAndArticles) {
  EscribeFicheros();
  DatosPedidos();
  Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4)");
  tr_.Commit();
  TFImportarBegano& form = Form();
  form.bbAceptarClick();
  DatosImportacion(form);
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  form.ImportClientes();
  form.ImportArticulos();
  form.pcInfo->setCurrentIndex(2);
  SeleccionaPedidos(form);
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbImportarClick();

  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Llamada(0).text,
            "Se ha finalizado la importación de pedidos:\n2 cargados. 0 ya existentes. 2 "
            "importados. 0 errores.");
  EXPECT_EQ(form.Panel(1), "2 cargados. 0 ya existentes. 2 importados. 0 errores.");
  // After the run these named counters read zero, while the panel keeps the run's figures.
  for (const char* c : {"PedidosExistentes", "PedidosImportados", "PedidosErrores"}) {
    EXPECT_EQ(form.Contador(c), 0) << c;
  }
  // Counter 5 with order 5 taken: the orders get 6 and 7, and the counter ends at 8.
  EXPECT_EQ(Valor("SELECT SIGPEDIDOVENTA FROM SERIE WHERE SERIE_ = 1"), "8");
  // Both orders go to customer 1, with the salesperson, warehouse and shipping method set by
  // DatosImportacion, dated from the header's 20240220.
  EXPECT_EQ(Valor("SELECT LIST(NUMEROSALIDA_ || ':' || CLIENTE_ || ':' || VENDEDOR_ || ':' || "
                  "ALMACEN_ || ':' || FORMAENVIO_ || ':' || EXTRACT(DAY FROM FECHA) || '/' || "
                  "EXTRACT(MONTH FROM FECHA), ' ') FROM (SELECT * FROM SALIDAALMACEN WHERE "
                  "TIPO_ = 9 AND NUMEROSALIDA_ > 5 ORDER BY NUMEROSALIDA_)"),
            "6:1:V1:001:FE1:20/2 7:1:V1:001:FE1:20/2");
  // The type-"1" records of each key: two for "AB/000123", one for the
  // header whose series is "1 ".
  EXPECT_EQ(Valor("SELECT LIST(NUMERO_ || '=' || ARTICULO_, ' ') FROM (SELECT * FROM LINEASALIDA "
                  "WHERE TIPO_ = 9 ORDER BY NUMERO_, NUM_LIN)"),
            "6=000777 6=BEG02 7=BEG02");
  const TRegistrosCargados& filas = form.Registros(TFicheroBegano::Pedidos);
  EXPECT_EQ(filas.Imagen(0), 9);
  EXPECT_EQ(filas.Imagen(1), 9);
}

// ImportarTodo runs customers, then articles, then orders, and it stops before the orders when the
// article run failed.
TEST_F(ImportarBeganoTest, ImportarTodoGoesOnToTheOrdersOnlyWhileNothingFailed) {
  EscribeFicheros();
  DatosPedidos();
  {
    SCOPED_TRACE("an article refused for a VAT type the company lacks (10 %)");
    TFImportarBegano& form = Form();
    form.bbAceptarClick();
    DatosImportacion(form);
    SeleccionaPedidos(form);
    dialogs_.Clear();
    // Answers for the customer closing box, the article refusal and the article closing box; no
    // order box follows.
    dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
    form.bbImportarTodoClick();
    ASSERT_EQ(dialogs_.Calls().size(), 3u);
    EXPECT_EQ(Llamada(1).text, "El IVA con porcentaje 10% no existe. El artículo no se importará.");
    EXPECT_EQ(form.pcInfo->currentIndex(), 1);
    EXPECT_FALSE(form.ImportacionOk);
    // Only the fixture's order 5 exists, while the customers committed by the first run stay.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM SALIDAALMACEN WHERE TIPO_ = 9"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE WHERE NIF IN ('B999', 'B888')"), "2");
  }
  {
    SCOPED_TRACE("everything in order");
    Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4)");
    tr_.Commit();
    // A new form on the same database. The customers from the first scope are committed and now
    // count as existing.
    TFImportarBegano& form = Form();
    form.bbAceptarClick();
    DatosImportacion(form);
    SeleccionaPedidos(form);
    dialogs_.Clear();
    dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
    form.bbImportarTodoClick();
    ASSERT_EQ(dialogs_.Calls().size(), 3u);
    EXPECT_EQ(Llamada(2).text,
              "Se ha finalizado la importación de pedidos:\n2 cargados. 0 ya existentes. 2 "
              "importados. 0 errores.");
    EXPECT_EQ(form.pcInfo->currentIndex(), 2);
    // The title and the button follow the page the run left shown.
    EXPECT_EQ(form.Titulo->text(), "Filtro Importación de Pedidos de BEGANO");
    EXPECT_EQ(form.bbImportar->text(), "Importar Pedidos");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO WHERE ARTICULO_ = 'BEG02'"), "1");
    // Fixture order 5 plus the two imported orders.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM SALIDAALMACEN WHERE TIPO_ = 9"), "3");
  }
}

// A tax number or an article code the database cannot hold fails the
// incidence's look-up of its customer's name, which ends the run; the box
// that ends it names the field and the value. The customer run stores
// nothing, the article run keeps the articles committed before it.
TEST_F(ImportarBeganoTest, ACodeTheDatabaseCannotHoldEndsTheRunWithABoxNamingItsFieldAndValue) {
  Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2)");
  Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4)");
  Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central')");
  tr_.Commit();
  // In UTF-8 behind its byte-order mark, "@" standing for "Ł": the layout
  // counts characters.
  const auto escribe = [&](const char* nombre, const std::vector<std::string>& lineas) {
    std::ofstream out(fs::path(Carpeta()) / nombre, std::ios::binary);
    out << "\xEF\xBB\xBF";
    for (std::string l : lineas) {
      if (const size_t i = l.find('@'); i != std::string::npos) l.replace(i, 1, "\xC5\x81");
      out << l << "\r\n";
    }
  };
  // One case per run: the files to write, the import to call, the value the note quotes, and a
  // query with the text the company should hold afterwards.
  const struct {
    const char* run;
    std::function<void()> ficheros;
    std::function<void(TFImportarBegano&)> importa;
    const char* valor;  // the code the note quotes
    const char* guardado;
    std::string tras;  // what the company holds after the run
  } casos[] = {
      {"clientes",
       [&] {
         // The bad record sits between two good ones, so the check shows what each run keeps from
         // before the failure.
         escribe("clie.txt", {Cliente("C2", "NUEVO", "B999"), Cliente("C9", "MALO", "B9@"),
                              Cliente("C3", "OTRO", "B888")});
       },
       [](TFImportarBegano& form) { form.ImportClientes(); }, "B9\xC5\x81",
       "SELECT LIST(TRIM(NIF), ' ') FROM (SELECT NIF FROM CLIENTE ORDER BY CLIENTE_)",
       "B12345678 O'NEIL"},
      {"artículos",
       [&] {
         // The article case keeps BEG02, committed before the bad reference, and stores nothing
         // for BEG04.
         escribe("ARTI.TXT",
                 {Articulo("BEG02", "3"), Articulo("BE@", "4"), Articulo("BEG04", "5")});
       },
       [](TFImportarBegano& form) { form.ImportArticulos(); }, "BE\xC5\x81",
       "SELECT LIST(TRIM(ARTICULO_), ' ') FROM (SELECT ARTICULO_ FROM ARTICULO ORDER BY 1)",
       "000777 BEG02"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.run);
    // EscribeFicheros writes all four files, and the case then overwrites the one under test.
    EscribeFicheros();
    caso.ficheros();
    TFImportarBegano& form = Form();
    form.bbAceptarClick();
    DatosImportacion(form);
    dialogs_.Clear();
    // The record's own error, the box that ends the run, the closing box.
    dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
    caso.importa(form);
    EXPECT_EQ(dialogs_.Pending(), 0u);
    ASSERT_EQ(dialogs_.Calls().size(), 3u);
    const std::string& texto = Llamada(1).text;
    // rfind with start position 0 returns 0 only when the text begins with the prefix.
    EXPECT_EQ(texto.rfind("Error importando\n\nMensaje: ", 0), 0u) << texto;
    const std::string nota = std::string("El campo NIF no se puede buscar: el carácter «Ł» de «") +
                             caso.valor +
                             "» no existe en el juego de caracteres de la base de datos.";
    // Compares the tail of the text, and falls back to the whole text when it is shorter than the
    // note, so substr is never given an out-of-range start.
    EXPECT_EQ(texto.size() >= nota.size() ? texto.substr(texto.size() - nota.size()) : texto, nota);
    EXPECT_EQ(Llamada(1).icon, ui::MsgIcon::Stop);
    EXPECT_FALSE(form.ImportacionOk);
    EXPECT_FALSE(form.EnProceso());
    // This Valor call is not given tr_, and it compares against what the company holds after the
    // run.
    EXPECT_EQ(partners_test::Valor(db_, caso.guardado), caso.tras);
  }
}

}  // namespace
