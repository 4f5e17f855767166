/*
 * Exercises the import form through GoogleTest and Qt widgets, on a fresh embedded company
 * database with private common and per-user data folders. A fixture wires the global form
 * connection to its own database, transactions and a config object; the config object reads a
 * common INI and keeps passwords in a secret store. A scripted dialog service answers boxes, so
 * each test queues its answers with Expect before the action and then checks the recorded calls in
 * order. Settings must be written to the INI before Form() is called, because the form reads them
 * when it is built. A derived fixture loads two stores' master files so that a run can write
 * tables and move files, and the last tests download from local FTP and SFTP servers.
 */
#include "partners/spar/forms/uImportacionSpar.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "config/ConfigAlmacen.h"
#include "config/ConfigStorage.h"
#include "config/SecretStore.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "tests/partners/LecturaBase.h"
#include "tests/support/LocalFileServers.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "ui/ConexionFormularios.h"
#include "ui/ListView.h"
#include "util/VistaPaths.h"

namespace fs = std::filesystem;
using Kind = testing_support::ScriptedDialogs::Call::Kind;

namespace {

// Expected window title, which is also the caption of every box that some tests compare.
const char* const kTitulo = "Importación Datos Spar-Express";

// The form on a fresh company database (its CONFIG rows are the test's), with
// common and per-user data folders of its own and the scripted dialog service.
class ImportacionSparTest : public ::testing::Test {
protected:
  // Runs once per suite. Every test then opens the same database path, so rows committed by one
  // test are seen by the next unless it deletes them.
  static void SetUpTestSuite() {
    ruta_ = testing_support::TestDatabase::Get().NewCompanyDatabase();
  }

  // The environment variables are set before the path singleton is freed, so later path lookups do
  // not come from an instance built while another test's folders were in place.
  ImportacionSparTest() {
    qputenv("TARVEX_COMMON_APPDATA", comun_.path().toUtf8());
    qputenv("TARVEX_USER_APPDATA", usuario_.path().toUtf8());
    TVistaPaths::FreeInstance();
    testing_support::TestDatabase::OpenEmbedded(db_, ruta_);
    // The common INI lives in this test's common folder, and its database-backed storage uses
    // trConfig_, not tr_.
    config_ = std::make_unique<TConfigAlmacen>(Comun() + "/KWOB.ini", &storage_);
    config_->SetRutaIniUsuario(usuario_.path().toStdString() + "/KWOB.ini");
    // Points the global connection at this fixture's members. The destructor clears it again
    // before those members are destroyed.
    ConexionFormularios() = TConexionFormularios{&db_, &tr_, config_.get(), nullptr, &descripcion_};
    TFImportacionSpar::SetIntervaloEventos(0);
    // Committed: the form rolls its main transaction back when it opens.
    Exec("DELETE FROM ALMACEN");
    // Only stores 01 and 02 exist, so a save naming store 99 is rejected as a store that does not
    // exist.
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')");
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('02', 'Norte')");
    tr_.Commit();
  }
  // Order matters: the form goes first while the connection still points at live members, then the
  // connection is cleared, open transactions are rolled back and the path singleton is freed for
  // the next test.
  ~ImportacionSparTest() override {
    form_.reset();
    ConexionFormularios() = TConexionFormularios{};
    if (tr_.InTransaction()) tr_.Rollback();
    if (trConfig_.InTransaction()) trConfig_.Rollback();
    TVistaPaths::FreeInstance();
  }

  std::string Comun() const { return comun_.path().toStdString(); }
  // Runs on tr_ and does not commit. The constructor and EmpiezaDeCero commit after their inserts.
  void Exec(const std::string& sql) {
    db::Statement statement(db_, tr_);
    statement.SetSQL(sql);
    statement.ExecQuery();
  }
  TIniFile& Ini() { return *config_->IniComun; }
  // Writes store n's settings under keys suffixed with n. The user becomes "u" plus n and the
  // password goes only to the secret store; for example, n = 3 writes edFTPUser_3 = "u3" and the
  // secret edFTPPass_3 = "p3".
  void Tienda(int n, const std::string& host, const std::string& port, const std::string& almacen,
              const std::string& carpeta) {
    const std::string s = std::to_string(n);
    Ini().WriteString("Pondavia", "edFTPHost_" + s, host);
    Ini().WriteString("Pondavia", "edFTPPort_" + s, port);
    Ini().WriteString("Pondavia", "edFTPUser_" + s, "u" + s);
    config_->Secretos->Write("Pondavia", "edFTPPass_" + s, "p" + s);
    Ini().WriteString("Pondavia", "edAlmacen_" + s, almacen);
    Ini().WriteString("Pondavia", "edCarpetaLocal_" + s, carpeta);
  }
  // The new form is built before the old one is released, and it reads the INI when it is built.
  // Calling it again, as some tests do, gives a form with the current settings.
  TFImportacionSpar& Form() {
    form_ = std::make_unique<TFImportacionSpar>(nullptr);
    return *form_;
  }
  // Looks a widget up by object name under the current form. The result is null when no such edit
  // exists, and form_ must already be set.
  QLineEdit* Edit(const std::string& nombre) {
    return form_->findChild<QLineEdit*>(QString::fromStdString(nombre));
  }
  // Paths are relative to the stores' base folder, and parent folders are created. Binary mode
  // keeps each "\r\n" exactly as written, which the load's line-end checks depend on.
  void Escribe(const std::string& relativo, const std::string& bytes) {
    const fs::path ruta = fs::path(config_->GetSparFilePath()) / relativo;
    fs::create_directories(ruta.parent_path());
    std::ofstream(ruta, std::ios::binary) << bytes;
  }
  // at() throws if fewer calls were recorded, so tests assert the call count before reading a
  // call.
  const testing_support::ScriptedDialogs::Call& Llamada(size_t i) { return dialogs_.Calls().at(i); }

  // What the scan says of a store whose folder is a file.
  static std::string NoEsCarpeta(const fs::path& ruta) {
    // The suffix is the operating system's text for opening a regular file as a folder.
    return "No se puede leer la carpeta " + ruta.string() + ": Not a directory";
  }
  // The scan's two boxes when a store cannot be read: its error in a stop
  // box, then the question offering the other stores' `ficheros` (one
  // "store\file   (Fecha: …)" line each).
  void EsperaErrorYPregunta(const std::string& error, const std::string& ficheros) {
    // A fatal failure here only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    ASSERT_EQ(dialogs_.Calls().size(), 2u);
    EXPECT_EQ(Llamada(0).text, error);
    EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::Stop);
    EXPECT_EQ(Llamada(1).text, "Se han encontrado los siguientes ficheros para importar:\r\n\n" +
                                   ficheros + "\r\n¿Desea cargarlos para su importación?");
  }

  // Inline static, set by SetUpTestSuite and read by each test's constructor.
  static inline std::string ruta_;
  // Declared first so the application exists before any member that may need it is built.
  QApplication& app_ = testing_support::QtApp();
  QTemporaryDir comun_;
  QTemporaryDir usuario_;
  db::Database db_;
  // The form and Exec use this transaction; configuration storage has its own in trConfig_.
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  db::Transaction trConfig_{db_, {"read_committed", "rec_version", "nowait"}};
  // Declared after db_ and trConfig_, which it takes by reference, so both are built first.
  TConfigStorage storage_{db_, trConfig_};
  std::unique_ptr<TConfigAlmacen> config_;
  // Shown by the form in its first status panel as "Base de datos : Demo".
  std::string descripcion_ = "Demo";
  testing_support::ScriptedDialogs dialogs_;
  std::unique_ptr<TFImportacionSpar> form_;
};

TEST_F(ImportacionSparTest, BuildsOneTabPerStoredStoreWithItsKeys) {
  // Three stores are declared but store 2 gets no keys: its tab must still be built, with blank
  // fields.
  Ini().WriteString("Pondavia", "SparNumTiendas", "3");
  Tienda(1, "ftp://uno", "21", "01", "tienda1");
  Tienda(3, "sftp://tres", "22", "02", "tienda3");
  Ini().WriteString("Pondavia", "edFTPPass_3", "vieja");  // left in the clear by an older version

  TFImportacionSpar& form = Form();
  EXPECT_EQ(form.windowTitle(), kTitulo);
  EXPECT_EQ(form.minimumSize(), QSize(800, 600));
  EXPECT_EQ(form.Titulo->text(), "Importación de datos Grupo Cuevas - Spar");
  EXPECT_EQ(form.Panel(0), "Base de datos : Demo");
  // The tab count follows SparNumTiendas, not how many stores have keys.
  ASSERT_EQ(form.pcFTPsSpar->count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(form.pcFTPsSpar->tabText(i), QString("Tienda %1").arg(i + 1));
    EXPECT_EQ(form.pcFTPsSpar->widget(i)->objectName(), QString("tsTiendaSpar_%1").arg(i + 1));
  }
  EXPECT_EQ(Edit("edFTPHost_1")->text(), "ftp://uno");
  EXPECT_EQ(Edit("edCarpetaLocal_3")->text(), "tienda3");
  // The password shown comes from the secret store ("p1"), and the edit hides what it holds.
  EXPECT_EQ(Edit("edFTPPass_1")->text(), "p1");
  EXPECT_EQ(Edit("edFTPPass_1")->echoMode(), QLineEdit::Password);
  // Store 2 has no keys, so every one of its edits is empty, yet its labels exist.
  for (const char* nombre : {"edFTPHost_2", "edFTPPort_2", "edFTPPass_2", "edAlmacen_2"})
    EXPECT_EQ(Edit(nombre)->text(), "") << nombre;
  EXPECT_NE(form.findChild<QWidget*>("lbContrasenaFTPSpar2"), nullptr);
  // The clear password moved to the user's secret file, blanked in the INI.
  EXPECT_EQ(Edit("edFTPPass_3")->text(), "vieja");
  EXPECT_EQ(Ini().ReadString("Pondavia", "edFTPPass_3", "x"), "");
  EXPECT_EQ(config_->Secretos->Read("Pondavia", "edFTPPass_3", ""), "vieja");
  // The blank base folder became the common data folder's Temp/SPAR, saved.
  EXPECT_EQ(config_->GetSparFilePath(),
            TVistaPaths::GetInstance().GetCommonDataFolder() + "/Temp/SPAR");
  // Building and filling the edits does not mark the settings as changed, and a form that is only
  // built and not shown opens no box.
  EXPECT_FALSE(form.ConfigModificada);
  EXPECT_FALSE(form.tsCodigosDun->isVisible());
  EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(ImportacionSparTest, ANumberOfStoresThatIsNoNumberStopsTheForm) {
  Ini().WriteString("Pondavia", "SparNumTiendas", "dos");
  // A count that is not a number throws from the constructor, so no form is left to use.
  EXPECT_THROW(Form(), Exception);
  // Counts above ten are capped: 14 gives 10 tabs.
  Ini().WriteString("Pondavia", "SparNumTiendas", "14");
  EXPECT_EQ(Form().pcFTPsSpar->count(), 10);
}

TEST_F(ImportacionSparTest, AFailedSaveWritesNothingAndAPassingOneWritesEverything) {
  Ini().WriteString("Pondavia", "SparNumTiendas", "2");
  Tienda(1, "ftp://uno", "21", "01", "tienda1");
  // Store 2's port is left empty, so the first save must fail on that field.
  Tienda(2, "ftp://dos", "", "02", "tienda2");
  config_->SetSparCodProvCuevas("1");
  TFImportacionSpar& form = Form();
  // Created so that the scan run by showing the form finds an existing, empty base folder and
  // answers with its "no files" box.
  fs::create_directories(config_->GetSparFilePath());
  // Shown, so the focus can be seen; the showing scans the folders once.
  dialogs_.Expect(ui::ModalResult::OK);
  ASSERT_TRUE(testing_support::ShowActive(&form));
  // The scan runs from the event loop after the show, so the test waits until its one box has been
  // recorded.
  ASSERT_TRUE(testing_support::WaitFor([&] { return dialogs_.Calls().size() == 1u; }));
  dialogs_.Clear();
  form.pcSpar->setCurrentWidget(form.tsConfiguracion);
  form.edCodProvCuevas->setText("4300");
  Edit("edFTPPass_1")->setText("nueva");
  // Typed with spaces on both sides; the value read back after the save is "otro".
  Edit("edFTPUser_1")->setText(" otro ");
  EXPECT_TRUE(form.ConfigModificada);

  dialogs_.Expect(ui::ModalResult::OK);
  form.bbGuardarConfiguracionClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Llamada(0).text, "Debe completar todos los campos de la configuración FTP.");
  EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::Stop);
  EXPECT_EQ(Llamada(0).caption, kTitulo);
  // A failed save switches to the tab of the store that failed (index 1 is store 2) and focuses
  // the empty edit.
  EXPECT_EQ(form.pcFTPsSpar->currentIndex(), 1);
  EXPECT_EQ(form.focusWidget(), Edit("edFTPPort_2"));
  EXPECT_TRUE(form.ConfigModificada);
  // Nothing of it was written: neither the common settings nor store 1.
  EXPECT_EQ(config_->GetSparCodProvCuevas(), "1");
  EXPECT_EQ(Ini().ReadString("Pondavia", "edFTPUser_1", ""), "u1");
  EXPECT_EQ(config_->Secretos->Read("Pondavia", "edFTPPass_1", ""), "p1");
  // A failed save also creates no local store folders.
  EXPECT_FALSE(fs::exists(fs::path(config_->GetSparFilePath()) / "tienda1"));
  dialogs_.Clear();

  // With the port filled, the save passes with no box, clears ConfigModificada and writes every
  // field.
  Edit("edFTPPort_2")->setText("22");
  form.bbGuardarConfiguracionClick();
  EXPECT_TRUE(dialogs_.Calls().empty());
  EXPECT_FALSE(form.ConfigModificada);
  EXPECT_EQ(config_->GetSparCodProvCuevas(), "4300");
  EXPECT_EQ(Ini().ReadString("Pondavia", "SparNumTiendas", ""), "2");
  EXPECT_EQ(Ini().ReadString("Pondavia", "edFTPUser_1", ""), "otro");  // the INI trims on reading
  EXPECT_EQ(Ini().ReadString("Pondavia", "edFTPPort_2", ""), "22");
  // The password reached the secret file only, which no one else can read.
  EXPECT_EQ(config_->Secretos->Read("Pondavia", "edFTPPass_1", ""), "nueva");
  EXPECT_EQ(Ini().ReadString("Pondavia", "edFTPPass_1", ""), "");
  // The secret file's permission bits are masked to the nine access bits and must be owner read
  // and write only.
  EXPECT_EQ(fs::status(config_->Secretos->FileName()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // No recorded box text may contain the password typed above.
  for (const auto& c : dialogs_.Calls()) EXPECT_EQ(c.text.find("nueva"), std::string::npos);
  // Local folders made, with their "importados".
  EXPECT_TRUE(fs::is_directory(fs::path(config_->GetSparFilePath()) / "tienda1" / "importados"));
  dialogs_.Clear();

  // Each case changes one edit of store 2 and saves. After a failing case, the loop puts back
  // store 2's valid store and host so the next case fails only on its own field.
  struct Caso {
    const char* edit;
    const char* valor;
    const char* mensaje;  // null: the save passes
  } casos[] = {
      {"edFTPHost_2", "FTP://x", "El servidor FTP debe comenzar por 'ftp://' o por 'sftp://'"},
      {"edAlmacen_2", "99", "El almacén 99 no existe."},
      {"edFTPHost_2", " sftp://x", nullptr},
  };
  // Store 2's port is already "22"; setting it again keeps the cases independent of the earlier
  // steps.
  Edit("edFTPPort_2")->setText("22");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.edit + std::string("=") + c.valor);
    Edit(c.edit)->setText(c.valor);
    if (c.mensaje != nullptr) dialogs_.Expect(ui::ModalResult::OK);
    form.bbGuardarConfiguracionClick();
    if (c.mensaje != nullptr) {
      ASSERT_EQ(dialogs_.Calls().size(), 1u);
      EXPECT_EQ(Llamada(0).text, c.mensaje);
      EXPECT_EQ(form.focusWidget(), Edit(c.edit));
      EXPECT_TRUE(form.ConfigModificada);
      // The rejected value must not reach the INI.
      EXPECT_NE(Ini().ReadString("Pondavia", c.edit, ""), c.valor);
      Edit("edAlmacen_2")->setText("02");
      Edit("edFTPHost_2")->setText("ftp://dos");
    } else {
      EXPECT_TRUE(dialogs_.Calls().empty());
      EXPECT_FALSE(form.ConfigModificada);
      // The raw file is read because ReadString trims, which would hide the leading space that was
      // written.
      std::ifstream in(Ini().FileName());
      const std::string texto((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      EXPECT_NE(texto.find("= sftp://x"), std::string::npos) << texto;
    }
    dialogs_.Clear();
  }
}

TEST_F(ImportacionSparTest, LoweringTheStoresAsksAndKeepsTheRemovedKeys) {
  Ini().WriteString("Pondavia", "SparNumTiendas", "2");
  Tienda(2, "ftp://dos", "21", "02", "tienda2");
  TFImportacionSpar& form = Form();
  Edit("edFTPHost_2")->setText("tecleado");
  // Cleared by hand so the rest of the test can see whether a rebuild or a removal sets it again.
  form.ConfigModificada = false;

  // Answering No keeps both stores: the spinner returns to 2 and the tabs are rebuilt from the
  // INI, so the typed "tecleado" is lost.
  dialogs_.Expect(ui::ModalResult::No);
  form.udNumTiendas->setValue(1);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(
      Llamada(0).text,
      "Se va a eliminar una tienda y se perderán sus datos de configuración.\r\n¿Desea continuar?");
  EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::Question);
  EXPECT_EQ(form.edNumTiendas->text(), "2");
  EXPECT_EQ(form.pcFTPsSpar->count(), 2);
  EXPECT_EQ(Edit("edFTPHost_2")->text(), "ftp://dos");  // rebuilt from the INI
  EXPECT_FALSE(form.ConfigModificada);
  dialogs_.Clear();

  // Yes removes store 2's tab and marks the settings changed, but its INI keys stay.
  dialogs_.Expect(ui::ModalResult::Yes);
  form.udNumTiendas->setValue(1);
  EXPECT_EQ(form.pcFTPsSpar->count(), 1);
  EXPECT_TRUE(form.ConfigModificada);
  // Raising the count asks nothing: the recorded calls are still the one question, and store 2's
  // tab returns with its stored host.
  form.udNumTiendas->setValue(2);
  EXPECT_EQ(Edit("edFTPHost_2")->text(), "ftp://dos");
  EXPECT_EQ(dialogs_.Calls().size(), 1u);
}

// Pages built after the form has been shown must lay out and show every field, on each tab in
// turn.
TEST_F(ImportacionSparTest, EveryStorePageShowsItsFieldsAfterTheCountChanges) {
  TFImportacionSpar& form = Form();
  // Queued before the show because the scan that the show triggers opens one box.
  dialogs_.Expect(ui::ModalResult::OK);  // the showing's scan
  ASSERT_TRUE(testing_support::ShowActive(&form));
  ASSERT_TRUE(testing_support::WaitFor([&] { return dialogs_.Calls().size() == 1u; }));
  form.pcSpar->setCurrentWidget(form.tsConfiguracion);
  form.udNumTiendas->setValue(2);
  ASSERT_EQ(form.pcFTPsSpar->count(), 2);
  for (int pagina = 0; pagina < 2; ++pagina) {
    SCOPED_TRACE(pagina);
    form.pcFTPsSpar->setCurrentIndex(pagina);
    const QString n = QString::number(pagina + 1);
    for (const char* nombre : {"edFTPHost_", "edFTPPort_", "edFTPUser_", "edFTPPass_", "edAlmacen_",
                               "edCarpetaLocal_", "lbServidorFTPSpar"})
      EXPECT_TRUE(form.findChild<QWidget*>(nombre + n)->isVisible()) << nombre;
  }
}

TEST_F(ImportacionSparTest, LeavingUnsavedSettingsAsksEachTime) {
  TFImportacionSpar& form = Form();
  form.pcSpar->setCurrentWidget(form.tsConfiguracion);
  // A typed provider code marks the settings changed.
  form.edCodProvCuevas->setText("1");
  const char* pregunta =
      "No se ha guardado la configuración, los cambios se perderán. ¿Desea salir igualmente?";
  // Each change of page away from the settings asks while ConfigModificada stays true. Yes lets
  // the first change through and does not clear the flag, so the second change asks again; after
  // No, the settings page is current.
  dialogs_.Expect(ui::ModalResult::Yes);
  form.pcSpar->setCurrentWidget(form.tsIncidencias);
  dialogs_.Expect(ui::ModalResult::No);
  form.pcSpar->setCurrentWidget(form.tsImportacion);
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(Llamada(0).text, pregunta);
  EXPECT_EQ(Llamada(1).text, pregunta);
  EXPECT_EQ(form.pcSpar->currentWidget(), form.tsConfiguracion);
  EXPECT_TRUE(form.ConfigModificada);
}

TEST_F(ImportacionSparTest, AnUnknownVatTypeBecomesZero) {
  TFImportacionSpar& form = Form();
  // A VAT type the IVA table does not hold is reported in a box when the edit is left, and the
  // edit is set back to "0".
  form.edIva->setText("77");
  dialogs_.Expect(ui::ModalResult::OK);
  form.edIvaExit();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Llamada(0).text, "IVA no existente");
  EXPECT_EQ(form.edIva->text(), "0");
}

// A store's folder that cannot be read (here a file stands in its place) is
// not one without files: the scan says so, in a box and the incidences, and
// still offers the other stores' files; with none elsewhere, the error is
// all it says. The form stays usable.
TEST_F(ImportacionSparTest, AStoreFolderThatCannotBeReadIsSaidSoByTheScan) {
  // Store 1's folder holds one dated file; store 2's folder name is taken by a plain file.
  Ini().WriteString("Pondavia", "SparNumTiendas", "2");
  Tienda(1, "ftp://uno", "21", "01", "tienda_legible");
  Tienda(2, "ftp://dos", "21", "02", "tienda_ilegible");
  TFImportacionSpar& form = Form();
  // The stores' base folder is the suite's: nothing is left in it.
  const fs::path legible = fs::path(config_->GetSparFilePath()) / "tienda_legible";
  const fs::path ilegible = fs::path(config_->GetSparFilePath()) / "tienda_ilegible";
  Escribe("tienda_legible/A20240315.txt", "01|20240315|A|SUB1|Refrescos|REF|Bebidas\r\n");
  // A regular file where store 2's folder should be, so listing it fails.
  std::ofstream(ilegible) << "no es una carpeta";
  const std::string error = NoEsCarpeta(ilegible);
  // OK closes the error box and No declines the question, so nothing is loaded.
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::No);
  form.bbRecargarFicherosClick();
  ASSERT_NO_FATAL_FAILURE(
      EsperaErrorYPregunta(error, "tienda_legible\\A20240315.txt   (Fecha: 15/03/2024)\n"));
  // The same error text also goes to the incidences list, with the error image.
  EXPECT_EQ(form.lvIncidencias->Cell(0, 2), QString::fromStdString(error));
  EXPECT_EQ(form.lvIncidencias->Item(0).ImageIndex, imagen_spar::Error);

  dialogs_.Clear();
  // With no readable file left in any store, the error box is the only call: no question and no
  // "no files" box follow it.
  fs::remove_all(legible);
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbRecargarFicherosClick();
  // Removed once the scan is done, so no plain file is left in the shared base folder.
  fs::remove(ilegible);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Llamada(0).text, error);
  // Neither scan leaves the process running, and nothing was loaded into the lists.
  EXPECT_FALSE(form.Proceso.EnProceso());
  EXPECT_TRUE(form.Registros(TListaSpar::Familias).Empty());
}

TEST_F(ImportacionSparTest, TheScanAsksAndTheLoadFillsTheLists) {
  Ini().WriteString("Pondavia", "SparNumTiendas", "2");
  Tienda(1, "ftp://uno", "21", "01", "tienda1");
  Tienda(2, "ftp://dos", "21", "02", "tienda2");
  TFImportacionSpar& form = Form();

  dialogs_.Expect(ui::ModalResult::OK);
  // Before any file is written, the scan finds none and says so in one box.
  form.bbRecargarFicherosClick();
  EXPECT_EQ(Llamada(0).text,
            "No se han encontrado ficheros de Maestros en la ruta para para importación de datos.  "
            "Proceda a realizar la descarga desde el servidor de Grupo Cuevas.");
  dialogs_.Clear();

  // Store 1 holds two family records that differ only by a trailing separator, a record of kind 05
  // and an article whose quantity field "1234-" carries its sign at the end.
  Escribe(
      "tienda1/A20240315.txt",
      "01|20240315|A|SUB1|Refrescos|REF|Bebidas\r\n01|20240315|A|SUB1|Refrescos|REF|Bebidas|\r\n"
      "05|20240315|A|x|y|z|w\r\n"
      "03|20240315|A|000123|Agua|Agua|2100|SUB1|1234-|S|N|X|1000|6000|L|1500\r\n");
  // Store 2's article has "1x00" in one numeric field.
  Escribe("tienda2/A20240316.txt",
          "01|20240316|A|SUB2|Zumos|ZUMO|Bebidas\r\n"
          "03|20240316|A|000124|Agua|Agua|2100|SUB1|100|S|N|X|1x00|6000|L|1500\r\n");
  // No declines the load: the lists stay empty.
  dialogs_.Expect(ui::ModalResult::No);
  form.ScanFicheros();
  // Files are listed per store, and the date shown comes from the name: A20240315 gives
  // 15/03/2024.
  EXPECT_EQ(Llamada(0).text,
            "Se han encontrado los siguientes ficheros para importar:\r\n\n"
            "tienda1\\A20240315.txt   (Fecha: 15/03/2024)\n"
            "tienda2\\A20240316.txt   (Fecha: 16/03/2024)\n"
            "\r\n¿Desea cargarlos para su importación?");
  EXPECT_TRUE(form.Registros(TListaSpar::Familias).Empty());
  dialogs_.Clear();

  // Yes loads the files; the load then warns about family codes, which OK closes.
  dialogs_.Expect(ui::ModalResult::Yes).Expect(ui::ModalResult::OK);
  form.ScanFicheros();
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(Llamada(1).text.rfind("Existen códigos de Familia o Subfamilia", 0), 0u);
  EXPECT_EQ(Llamada(1).icon, ui::MsgIcon::Warning);
  const TRegistrosCargados& familias = form.Registros(TListaSpar::Familias);
  ASSERT_EQ(familias.Count(), 2u);
  EXPECT_EQ(familias.Caption(0), "Familia REF");
  // The image index is compared as given, and the second row is an error row with its own text.
  EXPECT_EQ(familias.Imagen(0), 12);
  EXPECT_EQ(familias.Caption(1), "Código de familia demasiado largo");
  EXPECT_EQ(form.lvFamilias->model()->rowCount(), 2);
  EXPECT_EQ(form.lvFamilias->model()->index(0, 6).data().toString(), "REF");
  const TRegistrosCargados& articulos = form.Registros(TListaSpar::Articulos);
  ASSERT_EQ(articulos.Count(), 2u);
  // Numbers are shown with a decimal comma: "2100" becomes "21,00" with two decimals, and "1234-"
  // becomes "-1,234" with three decimals and the sign moved to the front.
  EXPECT_EQ(articulos.SubItem(0, 6), "21,00");
  EXPECT_EQ(articulos.SubItem(0, 8), "-1,234");
  // Column 16 holds the store number "01" from store 1's settings.
  EXPECT_EQ(articulos.SubItem(0, 16), "01");
  // The article whose field holds "1x00" gets a different image from the first article.
  EXPECT_EQ(articulos.Imagen(1), 4);
  EXPECT_FALSE(form.EnProceso());
  EXPECT_TRUE(form.pcSpar->isEnabled());
  EXPECT_TRUE(form.bbImportar->isEnabled());
  // The incidences list shows its newest line in row 0, which is why other tests read it from the
  // last row up to get the oldest line first.
  EXPECT_EQ(form.lvIncidencias->ItemCount() > 0, true);
  EXPECT_EQ(form.lvIncidencias->Cell(0, 2), "Carga de datos finalizada.");
}

TEST_F(ImportacionSparTest, TheRefreshCountsWhatTheRunDid) {
  TFImportacionSpar& form = Form();
  // Twelve rows are added by hand, so the panel's count is independent of any load.
  for (int i = 0; i < 12; ++i)
    form.Registros(TListaSpar::Familias).Add("Familia X", 12, std::vector<std::string_view>{});
  form.SetContador("FamiliasImportadas", 10);
  form.SetContador("FamiliasErrores", 2);
  dialogs_.Expect(ui::ModalResult::OK);
  // Passing true also opens the summary box, whose text carries the same counts as the panel.
  form.RefreshEstado(true);
  EXPECT_EQ(form.Panel(1),
            "12 familias/subfamilias mostradas. (Importadas/Actualizadas: 10 / Errores: 2)");
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Llamada(0).text,
            "Finalizada la importación de datos: \r\n\r\nFamilias/Subfamilias  -  "
            "Importadas/Actualizadas: 10 / Errores: 2\r\n");
  // Every counter returns to zero.
  form.ResetContadores();
  EXPECT_EQ(form.Contador("FamiliasImportadas"), 0);
}

// Two stores' master files loaded into the lists: families, bar codes and
// articles of store 1, an article of store 2.
class ImportacionSparRunTest : public ImportacionSparTest {
protected:
  // Store 1: two subfamilies of family BEB, a bar code for article 000200 and article 000123,
  // which gets store 01.
  static constexpr const char* kTienda1 =
      "01|20240315|A|AGUA|Aguas minerales naturales|BEB|Bebidas sin alcohol\r\n"
      "01|20240315|A|REFR|Refrescos|BEB|Bebidas sin alcohol\r\n"
      "02|20240315|A|8410000000011|000200\r\n"
      "03|20240315|A|000123|Agua mineral|Agua|2100|AGUA|1500|S|N|X|1000|6000|LITROS|1500\r\n";
  // Store 2: article 000124 for store 02, a price of kind 04 and an offer of kind 06 for it.
  static constexpr const char* kTienda2 =
      "03|20240316|A|000124|Zumo|Zumo|2100|REFR|900|S|N|X|1000|6000|LITROS|1000\r\n"
      "04|20240316|A|000124|t1|1210|20240316\r\n"
      "06|20240316|A|000124|250|20990101|20990131\r\n";

  // Each test of this fixture starts from empty import tables and two saved stores.
  ImportacionSparRunTest() { EmpiezaDeCero(); }

  void EmpiezaDeCero() {
    // The suite's database is shared: each run starts from empty tables.
    for (const char* tabla : {"IVA", "FAMILIA", "SUBFAMILIA", "CODIGOBARRAS", "ARTICULO",
                              "ARTALMACEN", "TARIFARTLIN", "TARIFARTICULO", "OFERTA"})
      Exec(std::string("DELETE FROM ") + tabla);
    // Committed together with the deletions, so the form, which rolls its own transaction back
    // when it opens, still sees this row.
    Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (3, 21, 5.2)");
    tr_.Commit();
    Ini().WriteString("Pondavia", "SparNumTiendas", "2");
    Tienda(1, "ftp://uno", "21", "01", "tienda1");
    Tienda(2, "ftp://dos", "21", "02", "tienda2");
    // The stores' folders are the binary's too: no file an earlier run moved
    // may be taken for one this run moved.
    for (const char* carpeta : {"tienda1", "tienda2"})
      fs::remove_all(fs::path(config_->GetSparFilePath()) / carpeta);
  }

  // Builds the form, sets the provider code that articles take, creates both stores' folders with
  // their "importados" subfolder, writes both files and loads them with Yes to the question. A
  // different store 1 content can be passed in; store 2 always gets kTienda2.
  TFImportacionSpar& Cargado(const std::string& tienda1 = kTienda1) {
    TFImportacionSpar& form = Form();
    config_->SetSparCodProvCuevas("PRV9");
    fs::create_directories(fs::path(config_->GetSparFilePath()) / "tienda1" / "importados");
    fs::create_directories(fs::path(config_->GetSparFilePath()) / "tienda2" / "importados");
    Escribe("tienda1/A20240315.txt", tienda1);
    Escribe("tienda2/A20240316.txt", kTienda2);
    dialogs_.Expect(ui::ModalResult::Yes);
    form.ScanFicheros();
    // Cleared so each test counts only its own boxes.
    dialogs_.Clear();
    return form;
  }
  // The run as a user answers it: go on, no backup, move the files, and the
  // summary, whose text it returns.
  std::string Importa(TFImportacionSpar& form) {
    dialogs_.Clear();
    dialogs_.Expect(ui::ModalResult::Yes)
        .Expect(ui::ModalResult::No)
        .Expect(ui::ModalResult::Yes)
        .Expect(ui::ModalResult::OK);
    form.bbImportar->click();
    // EXPECT rather than ASSERT, so the summary text is still returned for the caller to compare;
    // an empty call list returns an empty string.
    EXPECT_EQ(dialogs_.Calls().size(), 4u);
    EXPECT_EQ(dialogs_.Pending(), 0u);
    return dialogs_.Calls().empty() ? std::string() : dialogs_.Calls().back().text;
  }
  std::string Valor(const std::string& sql) {
    // Returns the query's single value as text.
    return partners_test::Valor(db_, sql, partners_test::TNulo::Marcado);
  }
  // Rows of every table a Spar run writes.
  std::map<std::string, int> Cuentas() {
    std::map<std::string, int> cuentas;
    for (const char* tabla : {"FAMILIA", "SUBFAMILIA", "CODIGOBARRAS", "ARTICULO", "ARTALMACEN",
                              "TARIFARTICULO", "TARIFARTLIN", "OFERTA", "OFERTADETALLE"})
      cuentas[tabla] = std::stoi(Valor(std::string("SELECT COUNT(*) FROM ") + tabla));
    return cuentas;
  }
  // Paths are relative to the stores' base folder.
  bool Existe(const std::string& relativo) {
    return fs::exists(fs::path(config_->GetSparFilePath()) / relativo);
  }
  // Collected in list order, which is newest first.
  std::vector<std::string> Incidencias(TFImportacionSpar& form) {
    std::vector<std::string> lineas;
    for (int i = 0; i < form.lvIncidencias->ItemCount(); ++i)
      lineas.push_back(form.lvIncidencias->Cell(i, 2).toStdString());
    return lineas;
  }
  static bool Contiene(const std::vector<std::string>& lineas, const std::string& texto) {
    // True when some incidence line equals the text exactly.
    return std::find(lineas.begin(), lineas.end(), texto) != lineas.end();
  }
};

// Closing any box activates the form again: that must never bring the scan
// back, or its question would return after every answer.
TEST_F(ImportacionSparRunTest, TheScanRunsOncePerShowingAndNeverAfterTheFormsOwnBoxes) {
  TFImportacionSpar& form = Form();
  config_->SetSparCodProvCuevas("PRV9");
  fs::create_directories(fs::path(config_->GetSparFilePath()) / "tienda1" / "importados");
  Escribe("tienda1/A20240315.txt",
          "01|20240315|A|AGUA|Aguas|BEBID|Bebidas\r\n"  // a family code too long: a warning
          "01|20240315|A|REFR|Refrescos|BEB|Bebidas sin alcohol\r\n");
  // Waits longer than a timer guard might last, shows and hides another window so the form loses
  // activation, then activates the form again and gives its events time to run.
  const auto vuelveAActivarse = [&] {
    // Later than any guard a timer could hold, as a window manager may be.
    testing_support::WaitFor([] { return false; }, 400);
    QWidget otra;
    ASSERT_TRUE(testing_support::ShowActive(&otra));
    otra.hide();
    ASSERT_TRUE(testing_support::ShowActive(&form));
    testing_support::WaitFor([] { return false; }, 100);
  };
  // Yes loads the file, and OK closes the warning about the family code that is too long.
  dialogs_.Expect(ui::ModalResult::Yes).Expect(ui::ModalResult::OK);
  ASSERT_TRUE(testing_support::ShowActive(&form));
  ASSERT_TRUE(testing_support::WaitFor([&] { return dialogs_.Calls().size() == 2u; }));
  EXPECT_EQ(Llamada(1).icon, ui::MsgIcon::Warning);
  vuelveAActivarse();
  // Activation after the form's own boxes brings back no scan: the count stays at two.
  EXPECT_EQ(dialogs_.Calls().size(), 2u);

  // Continue, no backup, no move, then the summary: four more calls, six in all.
  dialogs_.Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::No)
      .Expect(ui::ModalResult::No)
      .Expect(ui::ModalResult::OK);
  form.bbImportar->click();
  EXPECT_EQ(dialogs_.Calls().size(), 6u);
  vuelveAActivarse();
  EXPECT_EQ(dialogs_.Calls().size(), 6u);

  // A new showing scans again.
  form.hide();
  dialogs_.Expect(ui::ModalResult::No);
  form.show();
  ASSERT_TRUE(testing_support::WaitFor([&] { return dialogs_.Calls().size() == 7u; }));
  EXPECT_EQ(Llamada(6).text.rfind("Se han encontrado los siguientes ficheros", 0), 0u);
}

TEST_F(ImportacionSparRunTest, TheRunWritesEveryListAndMovesWhatTheLoadRead) {
  TFImportacionSpar& form = Cargado();
  // Reached the store folder after the load: none of its records is listed.
  Escribe("tienda1/A20240317.txt", "01|20240317|A|VINO|Vinos|VIN|Vinos\r\n");
  dialogs_.Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::No)
      .Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::OK);
  // The four answers: continue, no backup, move the files, close the summary.
  form.bbImportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 4u);
  EXPECT_EQ(Llamada(0).caption, kTitulo);
  EXPECT_EQ(Llamada(0).text,
            "Se van a procesar los datos mostrados en todas las pestañas y se "
            "importarán/actualizarán en Tarvex ERP. ¿Desea continuar?");
  EXPECT_EQ(Llamada(1).caption, "Copia de seguridad");
  EXPECT_EQ(Llamada(1).icon, ui::MsgIcon::Question);
  EXPECT_EQ(Llamada(2).text.rfind("La importación ha finalizado, los ficheros de datos", 0), 0u);
  EXPECT_EQ(Llamada(3).text.rfind("Finalizada la importación de datos: \r\n\r\n", 0), 0u);

  // Names are cut to fifteen characters: "Bebidas sin alcohol" is stored as "Bebidas sin alc", and
  // "Aguas minerales naturales" as "Aguas minerales".
  EXPECT_EQ(Valor("SELECT NOMBRE FROM FAMILIA WHERE FAMILIA_ = 'BEB'"), "Bebidas sin alc");
  EXPECT_EQ(Valor("SELECT NOMBRE || '/' || FAMILIA_ FROM SUBFAMILIA WHERE SUBFAMILIA_ = 'AGUA'"),
            "Aguas minerales/BEB");
  // A bar code record fills only its code, its article, the type EAN13 and a zero breakdown; the
  // other key columns stay null.
  EXPECT_EQ(Valor("SELECT TIPO || '/' || DESGLOSE_ FROM CODIGOBARRAS WHERE CODIGO_ = "
                  "'8410000000011' AND ARTICULO_ = '000200' AND MAGNITUD_ IS NULL AND IVA_ IS "
                  "NULL AND SUBFAMILIA_ IS NULL AND FAMILIA_ IS NULL"),
            "EAN13/0");
  // The provider code set before the load fills both provider columns. The factors are stored in
  // thousandths, so "6000" gives 6 and "1000" gives 1.
  EXPECT_EQ(Valor("SELECT PROVEEDOR_ || '/' || ULTPROVEEDOR || '/' || CAST(FACTOR AS INTEGER) || "
                  "'/' || CAST(FACTORCOMPRA AS INTEGER) FROM ARTICULO WHERE ARTICULO_ = '000123'"),
            "PRV9/PRV9/6/1");
  // Each article's store comes from the settings of the store whose file held it.
  EXPECT_EQ(Valor("SELECT ALMACEN_ FROM ARTALMACEN WHERE ARTICULO_ = '000123'"), "01");
  EXPECT_EQ(Valor("SELECT ALMACEN_ FROM ARTALMACEN WHERE ARTICULO_ = '000124'"), "02");
  EXPECT_TRUE(Existe("tienda1/importados/A20240315.txt"));
  EXPECT_TRUE(Existe("tienda2/importados/A20240316.txt"));
  // The file written after the load was not read, so it is not moved.
  EXPECT_TRUE(Existe("tienda1/A20240317.txt"));
  EXPECT_EQ(form.Contador("FamiliasImportadas"), 2);
  EXPECT_EQ(form.Contador("CodigosBarrasImportados"), 1);
  EXPECT_EQ(form.Contador("ArticulosImportados"), 2);
  // The price list code is stored in upper case ("t1" becomes "T1"), and the price "1210" is in
  // hundredths, 12.10.
  EXPECT_EQ(Valor("SELECT TARIFART_ || '/' || CAST(PTV * 100 AS INTEGER) FROM TARIFARTLIN WHERE "
                  "ARTICULO_ = '000124'"),
            "T1/1210");
  EXPECT_EQ(Valor("SELECT O.CODIGO_PROMOCION FROM OFERTA O JOIN OFERTADETALLE D ON "
                  "D.OFERTA_ = O.OFERTA_ WHERE D.ARTICULO = '000124'"),
            "SP1");
  EXPECT_EQ(form.Contador("PreciosImportados"), 1);
  EXPECT_EQ(form.Contador("OfertasImportadas"), 1);
  EXPECT_FALSE(form.EnProceso());
  EXPECT_TRUE(form.pcSpar->isEnabled());
  // Row 1 is the line just before the newest one, which the run adds after the import.
  EXPECT_EQ(form.lvIncidencias->Cell(1, 2), "Finalizada importación.");
}

TEST_F(ImportacionSparRunTest, TheBackupFormOpensAndTheRunGoesOn) {
  TFImportacionSpar& form = Cargado();
  std::string abierto;
  // Continue, yes to a backup, the backup form cancelled, no move, then the summary: the run goes
  // on after the backup form closes.
  dialogs_.Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::Yes)
      .ExpectForm([&](ui::ModalForm& f) {
        abierto = f.FormName();
        return ui::ModalResult::Cancel;
      })
      .Expect(ui::ModalResult::No)
      .Expect(ui::ModalResult::OK);
  form.bbImportarClick();
  EXPECT_EQ(abierto, "FIBBackup");
  EXPECT_EQ(dialogs_.Pending(), 0u);
  // The run still wrote articles although the backup form was cancelled.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO"), "3");
  // No to the move: the files stay for the next scan.
  EXPECT_TRUE(Existe("tienda1/A20240315.txt"));
}

TEST_F(ImportacionSparRunTest, DetenerDuringTheFamiliesSkipsTheRestAndMovesNothing) {
  TFImportacionSpar& form = Cargado();
  // The first pending events are processed after the first family row.
  QTimer::singleShot(0, &form, [&] { form.acDetenerExecute(); });
  // Continue, no backup, yes to the stop question that the queued action asks, then the summary.
  // No move question is asked after a stop.
  dialogs_.Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::No)
      .Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::OK);
  form.bbImportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 4u);
  EXPECT_EQ(Llamada(2).text, "¿Desea detener el proceso?");
  EXPECT_EQ(Llamada(3).text.rfind("Finalizada la importación de datos: \r\n\r\n", 0), 0u);
  // Only the first family record was written, with its subfamily; the later steps wrote nothing
  // and both files stay where they were.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAMILIA"), "1");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM SUBFAMILIA"), "1");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CODIGOBARRAS"), "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO"), "0");
  EXPECT_TRUE(Existe("tienda1/A20240315.txt"));
  EXPECT_TRUE(Existe("tienda2/A20240316.txt"));
}

// A capacity that is no number: the load lists the record as an error row,
// and reading that row ends the article step. The article after it was never
// written, so no master file leaves its folder and the next scan offers them
// again, as after a stop.
TEST_F(ImportacionSparRunTest, AStepAnErrorEndedMovesNothing) {
  TFImportacionSpar& form = Cargado(
      "03|20240315|A|000123|Agua mineral|Agua|2100|AGUA|1500|S|N|X|1000|6000|LITROS|1500\r\n"
      "03|20240315|A|000125|Gaseosa|Gaseosa|2100|AGUA|800|S|N|X|1000|6000|LITROS|XX\r\n"
      "03|20240315|A|000126|Tonica|Tonica|2100|AGUA|800|S|N|X|1000|6000|LITROS|1000\r\n");
  // Continue, no backup, OK to the articles error box, OK to the summary; no move question
  // follows.
  dialogs_.Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::No)
      .Expect(ui::ModalResult::OK)
      .Expect(ui::ModalResult::OK);
  form.bbImportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 4u);
  // The article error box names the step that ended.
  EXPECT_EQ(Llamada(2).text.rfind("Error importando artículos ", 0), 0u);
  EXPECT_EQ(Llamada(3).text.rfind("Finalizada la importación de datos: \r\n\r\n", 0), 0u);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO WHERE ARTICULO_ = '000123'"), "1");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO WHERE ARTICULO_ = '000126'"), "0");
  // The later steps ran: the price and the offer of store 2 are in.
  EXPECT_EQ(form.Contador("PreciosImportados"), 1);
  EXPECT_TRUE(Existe("tienda1/A20240315.txt"));
  EXPECT_TRUE(Existe("tienda2/A20240316.txt"));
  EXPECT_FALSE(Existe("tienda1/importados/A20240315.txt"));
  EXPECT_FALSE(form.EnProceso());

  dialogs_.Clear();
  // The next scan offers store 1's file again; No declines the load.
  dialogs_.Expect(ui::ModalResult::No);
  form.ScanFicheros();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_NE(Llamada(0).text.find("A20240315.txt"), std::string::npos);
}

// A name that holds no date is not in the question: the load and the move
// leave that file alone, whatever records it holds.
TEST_F(ImportacionSparRunTest, AFileTheQuestionDidNotOfferIsNeitherLoadedNorMoved) {
  Form();  // which gives the stores their common path
  // The name holds no date, so the scan's question does not offer this file.
  Escribe("tienda1/Año.txt", "01|20240315|A|VINO|Vinos|VIN|Vinos\r\n");
  TFImportacionSpar& form = Cargado();
  // Only the two dated files were listed, and only their two family records were loaded.
  EXPECT_EQ(form.ListadosUltimaExploracion, 2);
  EXPECT_EQ(form.Registros(TListaSpar::Familias).Count(), 2u);
  dialogs_.Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::No)
      .Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::OK);
  form.bbImportar->click();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAMILIA WHERE FAMILIA_ = 'VIN'"), "0");
  EXPECT_TRUE(Existe("tienda1/importados/A20240315.txt"));
  // The undated file is neither imported nor moved into "importados".
  EXPECT_TRUE(Existe("tienda1/Año.txt"));
  EXPECT_FALSE(Existe("tienda1/importados/Año.txt"));
}

// A store file that grew after the load holds records no list showed: it
// stays for the next load, and the incidences say why.
TEST_F(ImportacionSparRunTest, AFileThatChangedSinceTheLoadStaysAndTheUserIsTold) {
  TFImportacionSpar& form = Cargado();
  // Appended after the load, so the file on disk no longer matches what the lists show.
  std::ofstream(fs::path(config_->GetSparFilePath()) / "tienda1" / "A20240315.txt",
                std::ios::binary | std::ios::app)
      << "01|20240315|A|VINO|Vinos|VIN|Vinos\r\n";
  dialogs_.Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::No)
      .Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::OK);
  form.bbImportar->click();
  EXPECT_TRUE(Existe("tienda1/A20240315.txt"));
  EXPECT_FALSE(Existe("tienda1/importados/A20240315.txt"));
  // Store 2's file, unchanged since the load, is still moved.
  EXPECT_TRUE(Existe("tienda2/importados/A20240316.txt"));
  std::vector<std::string> incidencias;
  for (int i = 0; i < form.lvIncidencias->ItemCount(); ++i)
    incidencias.push_back(form.lvIncidencias->Cell(i, 2).toStdString());
  EXPECT_NE(std::find(incidencias.begin(), incidencias.end(),
                      "El fichero tienda1\\A20240315.txt ha cambiado desde que se cargó y se queda "
                      "en su carpeta: vuelva a cargarlo para importar lo que ha cambiado."),
            incidencias.end());
}

// UTF-8 sent as Windows-1252 ("Á" is C3 81, and 0x81 is no Windows-1252
// character): the load refuses the store's file naming it and lists none of
// its records, and the run moves only what the load read, so the file waits
// in its folder for a mended one.
TEST_F(ImportacionSparRunTest, AFileNotInWindows1252IsRefusedAtLoadAndStaysInItsFolder) {
  TFImportacionSpar& form = Cargado(
      "01|20240315|A|AGUA|Aguas minerales|BEB|Bebidas\r\n"
      "01|20240315|A|REFR|Refrescos de \xC3\x81vila|BEB|Bebidas\r\n");
  // The refused file gives no rows, and store 2's file holds no family record, so the families
  // list is empty.
  EXPECT_EQ(form.lvFamilias->model()->rowCount(), 0);
  std::vector<std::string> lineas;
  // Read from the last row up, oldest line first.
  for (int i = form.lvIncidencias->ItemCount() - 1; i >= 0; --i)
    lineas.push_back(form.lvIncidencias->Cell(i, 2).toStdString());
  const std::string fichero =
      (fs::path(config_->GetSparFilePath()) / "tienda1" / "A20240315.txt").string();
  // The incidence names the file by its full path and reports the first byte that is not valid.
  EXPECT_NE(std::find(lineas.begin(), lineas.end(),
                      "Fichero \"" + fichero +
                          "\": el texto no es Windows-1252 válido (byte 0x81 en la posición 81)"),
            lineas.end())
      << testing::PrintToString(lineas);

  dialogs_.Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::No)
      .Expect(ui::ModalResult::Yes)
      .Expect(ui::ModalResult::OK);
  form.bbImportarClick();
  EXPECT_EQ(dialogs_.Pending(), 0u);
  // No family is written, but store 2's article is: one file's refusal does not stop the other
  // store.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAMILIA"), "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO WHERE ARTICULO_ = '000124'"), "1");
  EXPECT_TRUE(Existe("tienda1/A20240315.txt"));
  EXPECT_FALSE(Existe("tienda1/importados/A20240315.txt"));
  EXPECT_TRUE(Existe("tienda2/importados/A20240316.txt"));
}

// A store's master file still being written ends in a record without its
// line end. Whatever its kind, that record gives no row: the other rows of
// its store and every row of the store listed after it are imported, the
// counts tell just those, and the file stays with an incidence that says
// why. Once the file is whole, the next run imports that record and stores
// nothing else a second time.
TEST_F(ImportacionSparRunTest, ARecordStillBeingWrittenGivesNoRowAndEveryOtherStoreIsImported) {
  struct Caso {
    std::string registro;
    // Rows per table that the record adds once it is whole.
    std::map<std::string, int> nuevas;  // what the record adds once whole
  };
  const Caso casos[] = {
      {"01|20240315|A|VINO|Vinos|VIN|Vinos", {{"FAMILIA", 1}, {"SUBFAMILIA", 1}}},
      {"02|20240315|A|8410000000028|000123", {{"CODIGOBARRAS", 1}}},
      {"03|20240315|A|000125|Gaseosa|Gaseosa|2100|REFR|800|S|N|X|1000|6000|LITROS|1000",
       {{"ARTICULO", 1}, {"ARTALMACEN", 1}}},
      {"04|20240315|A|000123|t2|990|20240315", {{"TARIFARTICULO", 1}, {"TARIFARTLIN", 1}}},
      {"06|20240315|A|000123|150|20990201|20990228", {{"OFERTA", 1}, {"OFERTADETALLE", 1}}},
  };
  // Builds the expected summary from per-list counts. Index 4, the list for kind 05, has no line
  // in the summary.
  const auto resumen = [](const int(&importados)[kListasSpar]) {
    return "Finalizada la importación de datos: \r\n\r\n"
           "Familias/Subfamilias  -  Importadas/Actualizadas: " +
           std::to_string(importados[0]) +
           " / Errores: 0\r\n"
           "Códigos de barras  -  Importados/Actualizados: " +
           std::to_string(importados[1]) +
           " / Errores: 0\r\n"
           "Artículos  -  Importados/Actualizados: " +
           std::to_string(importados[2]) +
           " / Errores: 0\r\n"
           "Precios  -  Importados/Actualizados: " +
           std::to_string(importados[3]) +
           " / Errores: 0\r\n"
           "Ofertas  -  Importadas/Actualizadas: " +
           std::to_string(importados[5]) + " / Errores: 0\r\n";
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.registro);
    // Each case starts from empty tables and a clean pair of store folders.
    EmpiezaDeCero();
    // Cuts the record's last two characters, so the file ends inside a record with no line end;
    // for example "…|Vinos" is left as "…|Vin".
    const size_t corte = caso.registro.size() - 2;
    TFImportacionSpar& form = Cargado(kTienda1 + caso.registro.substr(0, corte));
    // The complete records of both stores, and no row more.
    const size_t filas[kListasSpar] = {2, 1, 2, 1, 0, 1};
    for (int k = 0; k < kListasSpar; ++k)
      EXPECT_EQ(form.Registros(static_cast<TListaSpar>(k)).Count(), filas[k]) << k;

    const int importados[kListasSpar] = {2, 1, 2, 1, 0, 1};
    EXPECT_EQ(Importa(form), resumen(importados));
    EXPECT_EQ(Valor("SELECT ALMACEN_ FROM ARTALMACEN WHERE ARTICULO_ = '000124'"), "02");
    EXPECT_EQ(Valor("SELECT CAST(PTV * 100 AS INTEGER) FROM TARIFARTLIN WHERE ARTICULO_ = "
                    "'000124'"),
              "1210");
    EXPECT_TRUE(Contiene(Incidencias(form),
                         "El fichero tienda1\\A20240315.txt acaba en una línea sin fin de línea: "
                         "es un registro incompleto (el fichero aún se está escribiendo). Ese "
                         "registro no se carga y el fichero se queda en su carpeta para una "
                         "próxima carga."));
    EXPECT_TRUE(Existe("tienda1/A20240315.txt"));
    EXPECT_FALSE(Existe("tienda1/importados/A20240315.txt"));
    EXPECT_TRUE(Existe("tienda2/importados/A20240316.txt"));
    // Table counts after the first run, which the second run must exceed only by the completed
    // record's rows.
    const std::map<std::string, int> antes = Cuentas();

    // The record written to its end, and store 2's file sent again.
    std::ofstream(fs::path(config_->GetSparFilePath()) / "tienda1" / "A20240315.txt",
                  std::ios::binary | std::ios::app)
        << caso.registro.substr(corte) << "\r\n";
    // Written again because the first run moved store 2's file.
    Escribe("tienda2/A20240316.txt", kTienda2);
    dialogs_.Expect(ui::ModalResult::Yes);
    form.ScanFicheros();
    // Every record of both files is counted again, plus the completed record in its own list. The
    // tables, however, gain only that record's rows, since the rest were stored by the first run.
    int otraVez[kListasSpar] = {2, 1, 2, 1, 0, 1};
    std::map<std::string, int> esperadas = antes;
    // A record's kind minus one gives its list index: kind 01 is list 0, and kind 06 is list 5.
    const int lista = std::stoi(caso.registro.substr(0, 2)) - 1;  // 06 is the offers' list
    ++otraVez[lista];
    for (const auto& [tabla, n] : caso.nuevas) esperadas[tabla] += n;
    EXPECT_EQ(Importa(form), resumen(otraVez));
    EXPECT_EQ(Cuentas(), esperadas);
    EXPECT_TRUE(Existe("tienda1/importados/A20240315.txt"));
    EXPECT_FALSE(Existe("tienda1/A20240315.txt"));
  }
}

// A store whose folder cannot be read (a file stands where it should be,
// which no user, root included, can list) is that store's error, in a box
// and the incidences; the other store is offered, loaded, imported and its
// file moved. The same file sent again stores nothing a second time.
TEST_F(ImportacionSparRunTest, AStoreThatCannotBeReadLeavesTheOtherStoresToBeImported) {
  TFImportacionSpar& form = Form();
  config_->SetSparCodProvCuevas("PRV9");
  const fs::path base = config_->GetSparFilePath();
  // A plain file takes store 1's folder name, so listing it fails on every scan.
  std::ofstream(base / "tienda1") << "no es una carpeta";
  fs::create_directories(base / "tienda2" / "importados");
  const std::string error = NoEsCarpeta(base / "tienda1");
  std::map<std::string, int> primera;
  // Two rounds with the same store 2 file: the second round must leave every table count as the
  // first round left it.
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    Escribe("tienda2/A20240316.txt", kTienda2);
    dialogs_.Clear();
    // OK closes store 1's error box, and Yes loads store 2's file.
    dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::Yes);
    form.bbRecargarFicherosClick();
    ASSERT_NO_FATAL_FAILURE(
        EsperaErrorYPregunta(error, "tienda2\\A20240316.txt   (Fecha: 16/03/2024)\n"));
    EXPECT_TRUE(Contiene(Incidencias(form), error));
    EXPECT_EQ(form.Registros(TListaSpar::Articulos).Count(), 1u);

    // The summary text is not needed here; Importa still checks the four calls.
    Importa(form);
    EXPECT_EQ(form.Contador("ArticulosImportados"), 1);
    EXPECT_EQ(form.Contador("PreciosImportados"), 1);
    EXPECT_EQ(form.Contador("OfertasImportadas"), 1);
    EXPECT_EQ(Valor("SELECT ALMACEN_ FROM ARTALMACEN WHERE ARTICULO_ = '000124'"), "02");
    EXPECT_EQ(Valor("SELECT O.CODIGO_PROMOCION FROM OFERTA O JOIN OFERTADETALLE D ON "
                    "D.OFERTA_ = O.OFERTA_ WHERE D.ARTICULO = '000124'"),
              "SP1");
    EXPECT_TRUE(Existe("tienda2/importados/A20240316.txt"));
    EXPECT_FALSE(Existe("tienda2/A20240316.txt"));
    // The run leaves the plain file in store 1's place untouched.
    EXPECT_TRUE(fs::is_regular_file(base / "tienda1"));
    if (vez == 1)
      primera = Cuentas();
    else
      EXPECT_EQ(Cuentas(), primera);
  }
}

TEST_F(ImportacionSparRunTest, AnErrorThatEndsTheRunLeavesNothingOpen) {
  TFImportacionSpar& form = Cargado();
  // No company transaction: no step can start.
  ConexionFormularios().IBTransaction = nullptr;
  // Continue, no backup, then OK to the error box: no move question and no summary.
  dialogs_.Expect(ui::ModalResult::Yes).Expect(ui::ModalResult::No).Expect(ui::ModalResult::OK);
  form.bbImportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  EXPECT_EQ(Llamada(2).text,
            "Error importando datos.\n\nMensaje: No hay base de datos de empresa abierta");
  EXPECT_EQ(Llamada(2).icon, ui::MsgIcon::Stop);
  EXPECT_FALSE(form.EnProceso());
  EXPECT_TRUE(form.pcSpar->isEnabled());
  // A run ended by an error moves no file.
  EXPECT_TRUE(Existe("tienda1/A20240315.txt"));
}

TEST_F(ImportacionSparTest, ImportingEmptyListsSaysSo) {
  TFImportacionSpar& form = Form();
  dialogs_.Expect(ui::ModalResult::OK);
  // With nothing loaded, pressing import gives a single information box and asks nothing.
  form.bbImportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Llamada(0).text, "No hay ningún dato para importar.");
  EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::Information);
  EXPECT_TRUE(form.pcSpar->isEnabled());
}

}  // namespace

namespace {

// Store 1 on the FTP server, store 2 on the SFTP server whose key the user
// is asked about once; the lines of the log come oldest first.
TEST_F(ImportacionSparTest, TheDownloadFetchesEveryStoreAndThenScans) {
  testing_support::FileServerOptions ftp;
  testing_support::FileServerOptions sftp;
  sftp.sftp = true;
  // With this option the user is asked once about store 2's host key, as the comment above says.
  sftp.knownHostsKey = "none";
  testing_support::LocalFileServer uno(ftp);
  testing_support::LocalFileServer dos(sftp);
  fs::create_directories(uno.Root() + "/entrada");
  fs::create_directories(dos.Root() + "/entrada");
  // The three A files are downloaded; B.txt is not.
  for (const char* nombre : {"A1.txt", "A2.txt", "A3.txt", "B.txt"})
    testing_support::WriteFile(uno.Root() + "/entrada/" + nombre, "01|x|A|S|F|F|B\r\n");
  Ini().WriteString("Pondavia", "SparNumTiendas", "2");
  Tienda(1, uno.Host(), std::to_string(uno.Port()), "01", "descarga1");
  Tienda(2, dos.Host(), std::to_string(dos.Port()), "02", "descarga2");
  for (const char* s : {"1", "2"}) {
    Ini().WriteString("Pondavia", std::string("edFTPUser_") + s,
                      testing_support::LocalFileServer::kUser);
    config_->Secretos->Write("Pondavia", std::string("edFTPPass_") + s,
                             testing_support::LocalFileServer::kPassword);
  }
  // After the form: it sets the base folder when it opens.
  TFImportacionSpar& form = Form();
  fs::create_directories(fs::path(config_->GetSparFilePath()) / "descarga1");
  fs::create_directories(fs::path(config_->GetSparFilePath()) / "descarga2");
  // Store 2's host keys are checked against its local server's known-hosts file.
  form.FicheroHostsConocidos = dos.KnownHostsFile();
  dialogs_.Clear();

  // The host-key question, then the scan's question.
  dialogs_.Expect(ui::ModalResult::Yes).Expect(ui::ModalResult::No);
  form.bbDescargarClick();

  std::vector<std::string> locales =
      testing_support::FolderNames((fs::path(config_->GetSparFilePath()) / "descarga1").string());
  std::sort(locales.begin(), locales.end());
  EXPECT_EQ(locales, (std::vector<std::string>{"A1.txt", "A2.txt", "A3.txt"}));
  // Each downloaded file is removed from the server; B.txt stays there.
  EXPECT_EQ(testing_support::FolderNames(uno.Root() + "/entrada"),
            std::vector<std::string>{"B.txt"});
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::Question);
  EXPECT_EQ(Llamada(1).text.rfind("Se han encontrado los siguientes ficheros", 0), 0u);

  std::vector<std::string> lineas;
  for (int i = form.lvIncidencias->ItemCount() - 1; i >= 0; --i)
    lineas.push_back(form.lvIncidencias->Cell(i, 2).toStdString());
  // Ten lines in all: the three download lines come from store 1, and store 2 adds its connection,
  // download and end lines.
  ASSERT_EQ(lineas.size(), 10u);
  std::sort(lineas.begin() + 4, lineas.begin() + 7);  // the server's order
  EXPECT_EQ(lineas,
            (std::vector<std::string>{
                "Inicio de descarga de datos desde el FTP.", "Iniciando conexión al servidor FTP.",
                "Buscando ficheros de datos.", "Encontrados 3 ficheros. Descargando...",
                "Descargando fichero A1.txt", "Descargando fichero A2.txt",
                "Descargando fichero A3.txt", "Iniciando conexión al servidor FTP.",
                "Descargando ficheros de datos...", "Descarga de datos finalizada."}));
  // No log line and no box may contain the password used.
  for (const auto& linea : lineas)
    EXPECT_EQ(linea.find(testing_support::LocalFileServer::kPassword), std::string::npos);
  for (const auto& llamada : dialogs_.Calls())
    EXPECT_EQ(llamada.text.find(testing_support::LocalFileServer::kPassword), std::string::npos);
  EXPECT_FALSE(form.EnProceso());
  EXPECT_TRUE(form.tsConfiguracion->isEnabled());
  EXPECT_TRUE(form.bbDescargar->isEnabled());
  // After the download, the progress bar is hidden again and the controls are enabled.
  EXPECT_TRUE(form.pbBarraProgreso->isHidden());
}

}  // namespace

namespace {

// Settings that cannot work end their own store only: an unsaved store uses
// the base folder and ends at the prefix box, a host without prefix gets
// the same box, a port that is no number only logs; the scan still follows.
TEST_F(ImportacionSparTest, EachStoreEndsOnItsOwnAndTheScanFollows) {
  Ini().WriteString("Pondavia", "SparNumTiendas", "3");
  // Store 2's host lacks the protocol prefix and store 3's port is not a number; store 1 has no
  // keys at all. Stores 2 and 3 get no local folder name.
  Tienda(2, "127.0.0.1", "22", "02", "");
  Tienda(3, "ftp://127.0.0.1", "abc", "02", "");
  TFImportacionSpar& form = Form();
  fs::create_directories(config_->GetSparFilePath());
  dialogs_.Clear();
  const std::string prefijo =
      "El servidor FTP debe comenzar por 'ftp://' o por 'sftp://'.\r\n\r\nCambie la "
      "configuración para realizar la descarga.";
  // Two prefix boxes, then the scan's "no files" box.
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  form.bbDescargarClick();

  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  EXPECT_EQ(Llamada(0).text, prefijo);
  EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::Stop);
  EXPECT_EQ(Llamada(1).text, prefijo);
  EXPECT_EQ(Llamada(2).text.rfind("No se han encontrado ficheros de Maestros", 0), 0u);
  std::vector<std::string> lineas;
  for (int i = form.lvIncidencias->ItemCount() - 1; i >= 0; --i)
    lineas.push_back(form.lvIncidencias->Cell(i, 2).toStdString());
  // The bad port only adds an error line; it opens no box.
  EXPECT_EQ(lineas,
            (std::vector<std::string>{
                "Inicio de descarga de datos desde el FTP.", "Iniciando conexión al servidor FTP.",
                "Iniciando conexión al servidor FTP.",
                "Error 'abc' no es un valor entero válido al descargar ficheros de datos.",
                "Descarga de datos finalizada."}));
  EXPECT_TRUE(form.pcSpar->isEnabled());
  EXPECT_FALSE(form.EnProceso());
}

}  // namespace

namespace {

// Store 1's FTP server and store 2's SFTP server refuse the login, store 3's
// folder is missing: the FTP store shows its box, the SFTP store only logs,
// the folder gets its box and line, and the scan still follows. No password,
// right or wrong, reaches a box or a line.
TEST_F(ImportacionSparTest, StoreFaultsReportAsTheirProtocolSaysAndTheNextStoreRuns) {
  testing_support::FileServerOptions ftp;
  testing_support::FileServerOptions sftp;
  sftp.sftp = true;
  testing_support::LocalFileServer uno(ftp);
  testing_support::LocalFileServer dos(sftp);
  for (auto* servidor : {&uno, &dos}) {
    fs::create_directories(servidor->Root() + "/entrada");
    testing_support::WriteFile(servidor->Root() + "/entrada/A1.txt", "01|x|A|S|F|F|B\r\n");
  }
  // The same wrong password is used for all three stores, and the text checks below search for it.
  const std::string mala = "Clave-Mala-3319";
  Ini().WriteString("Pondavia", "SparNumTiendas", "3");
  Tienda(1, uno.Host(), std::to_string(uno.Port()), "01", "faltas1");
  Tienda(2, dos.Host(), std::to_string(dos.Port()), "02", "faltas2");
  // Store 3 uses store 1's server, but its local folder is removed below, so it fails on the
  // folder.
  Tienda(3, uno.Host(), std::to_string(uno.Port()), "01", "faltas3");
  for (const char* s : {"1", "2", "3"}) {
    Ini().WriteString("Pondavia", std::string("edFTPUser_") + s,
                      testing_support::LocalFileServer::kUser);
    config_->Secretos->Write("Pondavia", std::string("edFTPPass_") + s, mala);
  }
  TFImportacionSpar& form = Form();
  // The base folder is a company setting, kept from the suite's first form.
  const fs::path base = config_->GetSparFilePath();
  // Cleared and rebuilt so only stores 1 and 2 have empty folders; store 3's folder is missing.
  for (const char* carpeta : {"faltas1", "faltas2", "faltas3"}) fs::remove_all(base / carpeta);
  fs::create_directories(base / "faltas1");
  fs::create_directories(base / "faltas2");
  form.FicheroHostsConocidos = dos.KnownHostsFile();
  dialogs_.Clear();
  // FTP error box, missing folder box, then the scan's "no files" box. Store 2's SFTP failure
  // opens none.
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  form.bbDescargarClick();

  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  EXPECT_EQ(Llamada(0).text.rfind("Error '", 0), 0u) << Llamada(0).text;
  EXPECT_NE(Llamada(0).text.find("' al descargar los ficheros de datos."), std::string::npos);
  EXPECT_EQ(Llamada(0).icon, ui::MsgIcon::None);
  const std::string carpeta = (base / "faltas3").string();
  EXPECT_EQ(Llamada(1).text, "La carpeta '" + carpeta +
                                 "' no existe. No se ha podido descargar el fichero de maestros.");
  EXPECT_EQ(Llamada(1).icon, ui::MsgIcon::None);
  EXPECT_EQ(Llamada(2).text.rfind("No se han encontrado ficheros de Maestros", 0), 0u);
  for (const auto& llamada : dialogs_.Calls()) EXPECT_EQ(llamada.caption, kTitulo);

  std::vector<std::string> lineas;
  for (int i = form.lvIncidencias->ItemCount() - 1; i >= 0; --i)
    lineas.push_back(form.lvIncidencias->Cell(i, 2).toStdString());
  ASSERT_EQ(lineas.size(), 8u);
  EXPECT_EQ(lineas[0], "Inicio de descarga de datos desde el FTP.");
  EXPECT_EQ(lineas[1], "Iniciando conexión al servidor FTP.");
  EXPECT_EQ(lineas[2].rfind("Error ", 0), 0u) << lineas[2];
  EXPECT_EQ(lineas[3], "Iniciando conexión al servidor FTP.");
  EXPECT_EQ(lineas[4], "Descargando ficheros de datos...");
  EXPECT_EQ(lineas[5].rfind("Error ", 0), 0u) << lineas[5];
  EXPECT_NE(lineas[5].find(" al descargar ficheros de datos."), std::string::npos);
  // The folder error appears both in a box and in the log, with the same text.
  EXPECT_EQ(lineas[6], Llamada(1).text);
  EXPECT_EQ(lineas[7], "Descarga de datos finalizada.");

  // Failed logins leave the servers' files in place and the local folders empty.
  EXPECT_TRUE(testing_support::FileExists(uno.Root() + "/entrada/A1.txt"));
  EXPECT_TRUE(testing_support::FileExists(dos.Root() + "/entrada/A1.txt"));
  EXPECT_TRUE(testing_support::FolderNames((base / "faltas1").string()).empty());
  EXPECT_TRUE(testing_support::FolderNames((base / "faltas2").string()).empty());
  std::vector<std::string> textos = lineas;
  for (const auto& llamada : dialogs_.Calls()) textos.push_back(llamada.text);
  // Neither the wrong password nor the servers' real password appears in any log line or box.
  for (const auto& texto : textos) {
    EXPECT_EQ(texto.find(mala), std::string::npos) << texto;
    EXPECT_EQ(texto.find(testing_support::LocalFileServer::kPassword), std::string::npos) << texto;
  }
  EXPECT_TRUE(form.pcSpar->isEnabled());
  EXPECT_TRUE(form.bbDescargar->isEnabled());
  EXPECT_TRUE(form.pbBarraProgreso->isHidden());
  EXPECT_FALSE(form.EnProceso());
}

// "Detener" pressed while the first store downloads: the question is asked,
// the flag drops, and the second store runs all the same.
TEST_F(ImportacionSparTest, DetenerDuringTheStoresDoesNotEndTheLoop) {
  // Two plain FTP servers with default options, each holding one file.
  testing_support::LocalFileServer uno({});
  testing_support::LocalFileServer dos({});
  for (auto* servidor : {&uno, &dos}) {
    fs::create_directories(servidor->Root() + "/entrada");
    testing_support::WriteFile(servidor->Root() + "/entrada/A1.txt", "01|x|A|S|F|F|B\r\n");
  }
  Ini().WriteString("Pondavia", "SparNumTiendas", "2");
  Tienda(1, uno.Host(), std::to_string(uno.Port()), "01", "parada1");
  Tienda(2, dos.Host(), std::to_string(dos.Port()), "02", "parada2");
  for (const char* s : {"1", "2"}) {
    Ini().WriteString("Pondavia", std::string("edFTPUser_") + s,
                      testing_support::LocalFileServer::kUser);
    config_->Secretos->Write("Pondavia", std::string("edFTPPass_") + s,
                             testing_support::LocalFileServer::kPassword);
  }
  TFImportacionSpar& form = Form();
  const fs::path base = config_->GetSparFilePath();
  // Both store folders are emptied and created again, so only this run's downloads appear in them.
  for (const char* carpeta : {"parada1", "parada2"}) {
    fs::remove_all(base / carpeta);
    fs::create_directories(base / carpeta);
  }
  dialogs_.Clear();

  // The click waits in the event queue until a store runs, then presses the
  // button as the user would once the idle update has enabled it.
  bool pulsado = false;
  // Re-queues itself until the form reports a running process, then refreshes the stop action's
  // state and clicks the stop button once. It is a std::function so that the lambda can post
  // itself again.
  std::function<void()> clic = [&] {
    if (!form.EnProceso()) {
      QMetaObject::invokeMethod(&form, clic, Qt::QueuedConnection);
      return;
    }
    pulsado = true;
    form.acDetenerUpdate();
    form.bbDetener->click();
  };
  QMetaObject::invokeMethod(&form, clic, Qt::QueuedConnection);
  // Yes to the stop question, and No to the scan's question after the downloads.
  dialogs_.Expect(ui::ModalResult::Yes).Expect(ui::ModalResult::No);
  form.bbDescargarClick();

  ASSERT_TRUE(pulsado);
  // One stop was recorded, yet both stores downloaded their file and store 2's server was emptied.
  EXPECT_EQ(form.Proceso.Paradas(), 1);
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(Llamada(0).text, "¿Desea detener el proceso?");
  EXPECT_EQ(Llamada(1).text.rfind("Se han encontrado los siguientes ficheros", 0), 0u);
  for (const char* carpeta : {"parada1", "parada2"})
    EXPECT_EQ(testing_support::FolderNames((base / carpeta).string()),
              std::vector<std::string>{"A1.txt"})
        << carpeta;
  EXPECT_TRUE(testing_support::FolderNames(dos.Root() + "/entrada").empty());
  EXPECT_FALSE(form.EnProceso());
}

}  // namespace
