/*
 * Tests TFGeneraBD, the form that creates a company database from a packaged archive or alters an
 * existing one with a script, together with its static path and configuration-file helpers. Each
 * test gets its own executable folder under the temp directory, where the form writes conf.ini.
 * NewForm fills in the directory and alias for a local EMPRESA database. Dialogs are scripted: a
 * test queues the modal results the form will receive, then checks the recorded captions, texts
 * and icons in order. The checks cover input validation order, a missing archive, cleanup after a
 * failed creation, alter mode, file permissions and the sub-folder the form swaps in.
 */
#include "config/forms/uFGeneraBD.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "config/Usuario.h"
#include "config/uCreaBDData.h"
#include "config/uEncryptedZipFile.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "tests/ui/DatabaseAdminFixture.h"
#include "util/AppFolders.h"
#include "util/VistaPaths.h"

namespace {

namespace fs = std::filesystem;
using admin_test::DatabaseAdminTest;
using ui::ModalResult;

// A new database's box must start with this text followed by a blank line; a successful alter
// shows it alone.
const char* const kExito = "LA BASE DE DATOS SE HA GENERADO O MODIFICADO CORRECTAMENTE!";
const char* const kCaption = "Generación de base de datos";

class GeneraBDTest : public DatabaseAdminTest {
protected:
  // The executable's folder must not hold the sibling programs' names (the
  // test folders hold "tarvex").
  GeneraBDTest()
      : bin_(fs::temp_directory_path() /
             ("bin_" + std::to_string(::getpid()) + "_" +
              testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::create_directories(bin_);
  }
  ~GeneraBDTest() override {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(bin_, ignored);
  }
  std::string Bin(const std::string& name = {}) const { return (bin_ / name).string(); }

  // A generator for a local database EMPRESA in the work folder; the
  // executable's folder holds none of the sibling programs' names.
  std::unique_ptr<TFGeneraBD> NewForm(const QString& servidor = "0.0.0.0") {
    auto form = std::make_unique<TFGeneraBD>(nullptr, servidor, 3050);
    form->SetCarpetaEjecutable(bin_.string());
    form->EditDirectorio->setText(QString::fromStdString(Work()));
    form->EditAlias->setText("EMPRESA");
    return form;
  }
  std::string Target() const { return Work("EMPRESA.FDB"); }

  fs::path bin_;

  // The generator's final message keeps its text and adds the
  // administrator's password; the login accepts exactly that password.
  void ExpectAdministratorShownAndAccepted(const TFGeneraBD& form, const std::string& message) {
    // The generated administrator password is 12 characters long.
    ASSERT_EQ(form.ContrasenaAdministrador.size(), 12u);
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(message.rfind(std::string(kExito) + "\n\n", 0), 0u) << message;
    EXPECT_NE(message.find("kelpo"), std::string::npos) << message;
    EXPECT_NE(message.find(form.ContrasenaAdministrador), std::string::npos) << message;
    db::Database database;
    testing_support::TestDatabase::OpenEmbedded(database, Target());
    db::Transaction tr(database);
    db::Query query(database, tr);
    // The generated password must log in, while the login name used as its own password must be
    // refused.
    for (const auto& [pass, accepted] :
         {std::pair{form.ContrasenaAdministrador, true}, std::pair{std::string("kelpo"), false}}) {
      TUsuario usuario;
      usuario.SetLogin("kelpo");
      usuario.SetPass(pass);
      EXPECT_EQ(usuario.Login(query, "") > 0, accepted) << pass;
    }
  }

  // Replaces the packaged archive with one holding the given creation script and an empty data
  // script, both stored uncompressed, so a test can make creation fail at a chosen statement.
  void WriteArchive(const std::string& creacion) {
    fs::create_directories(folders.Common() + "/utils");
    TEncryptedZipFile zip;
    zip.Open(folders.Common() + "/utils/database.zip", TZipMode::zmWrite);
    zip.Add(creacion, "CREATE_DB.sql", TZipCompression::zcStored);
    zip.Add("", "DATA_DB.sql", TZipCompression::zcStored);
    zip.Close();
  }
};

TEST_F(GeneraBDTest, CreatesTheCompanyDatabaseAndRegistersItBesideTheExecutable) {
  InstallDatabaseZip();
  auto form = NewForm();
  EXPECT_EQ(form->EditUserName->text(), "SYSDBA");
  EXPECT_EQ(form->EditPass->text(), "brunevoqt");  // the secret file's default
  EXPECT_EQ(form->lbVersion->text(), "Versión : 7.5.0.0");
  // Building the form switches the shared sub-folder;
  // TheProgramsSubFolderComesBackWhenTheGeneratorGoes checks it is put back.
  EXPECT_EQ(TVistaPaths::GetInstance().GetSubFolder(), "/Vorteq sistemas/");

  // One OK answers the single success box.
  dialogs.Expect(ModalResult::OK);
  form->acGenerarDBExecute();
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].caption, kCaption);
  ExpectAdministratorShownAndAccepted(*form, dialogs.Calls()[0].text);
  EXPECT_EQ(dialogs.Calls()[0].icon, ui::MsgIcon::Information);

  EXPECT_EQ(form->RutaBDGenerada, Target());
  // It will hold the users' passwords: the engine's 0660 becomes the owner's only.
  EXPECT_EQ(fs::status(Target()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Count(Target(),
                  "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('CONFIG', 'USR', "
                  "'ARTICULO', 'VENDEDOR')"),
            4);
  EXPECT_GE(Count(Target(), "SELECT COUNT(*) FROM CONFIG"), 1);
  // The generator sets the new database's sweep interval to 5000.
  EXPECT_EQ(Count(Target(), "SELECT MON$SWEEP_INTERVAL FROM MON$DATABASE"), 5000);

  TIniFile conf(Bin("conf.ini"));
  const std::pair<const char*, const char*> keys[] = {{"Sistema", "IPServidor"},
                                                      {"Sistema", "PortServidor"},
                                                      {"Sistema", "RutaBD"},
                                                      {"Sistema", "ConexionDefecto"},
                                                      {"General", "ImpresorasImportadas"},
                                                      {"General", "IDTerminal"},
                                                      {"General", "IDPerfilTerminal"},
                                                      {"General", "MantenSearchFirstPage"},
                                                      {"General", "MantenFirstRegBlank"}};
  // Only presence is checked here; the two lines below check the values that depend on the input.
  for (const auto& [section, key] : keys) EXPECT_TRUE(conf.ValueExists(section, key)) << key;
  // The server address is stored as given, and the warehouse path is the local file path.
  EXPECT_EQ(conf.ReadString("General", "IPServidorBD", "?"), "0.0.0.0");
  EXPECT_EQ(conf.ReadString("General", "RutaBDAlmacen", "?"), Target());
}

TEST_F(GeneraBDTest, InputIsCheckedInOrderBeforeAnythingElse) {
  struct Case {
    const char* directorio;
    const char* alias;
    const char* usuario;
    const char* pass;
    const char* passBis;
    const char* message;
  };
  // Each row fills in one more field correctly than the row before, so each message shows which
  // check runs next. "Clave" against "clave" shows the password comparison is case-sensitive.
  const Case cases[] = {
      {"", "", "", "", "x", "El directorio no es válido!"},
      {"d", "", "", "", "x", "Debes escribir un nombre válido de alias!"},
      {"d", "A", "", "", "x", "Debes escribir un nombre válido de usuario!"},
      {"d", "A", "U", "", "x", "Debes escribir una contraseña!"},
      {"d", "A", "U", "Clave", "clave", "Las contraseñas no coinciden!"},
      // Before the archive is looked for: the engine would look for a server.
      {"/datos/copia:1", "A", "U", "Clave", "Clave",
       "La ruta de la base de datos \"/datos/copia:1/A.FDB\" lleva el carácter \":\", que se toma "
       "por el final del nombre de un servidor. Elija una carpeta y un nombre de fichero sin "
       "\":\"."},
  };
  // No archive is installed in this test, so every case must stop before the archive lookup, whose
  // box would differ.
  auto form = NewForm();
  for (const Case& c : cases) {
    form->EditDirectorio->setText(c.directorio);
    form->EditAlias->setText(c.alias);
    form->EditUserName->setText(c.usuario);
    form->EditPass->setText(c.pass);
    form->EditPassBis->setText(c.passBis);
    dialogs.Clear();
    dialogs.Expect(ModalResult::OK);
    form->acGenerarDBExecute();
    ASSERT_EQ(dialogs.Calls().size(), 1u) << c.message;
    EXPECT_EQ(dialogs.Calls()[0].text, c.message);
    EXPECT_EQ(dialogs.Calls()[0].caption, kCaption);
    EXPECT_EQ(dialogs.Calls()[0].icon, ui::MsgIcon::Information);
  }
  // No case got far enough to record a path or show the progress bar.
  EXPECT_TRUE(form->RutaBDGenerada.empty());
  EXPECT_TRUE(form->pbProgreso->isHidden());
}

TEST_F(GeneraBDTest, MissingArchiveStopsBeforeTheServerIsTouched) {
  // Both create mode and alter mode need the archive, so both must stop at the same box.
  for (bool alterar : {false, true}) {
    auto form = NewForm();
    if (alterar) form->EditScript->setText(QString::fromStdString(Work("cambios.sql")));
    dialogs.Clear();
    // Two OKs: one for the error box and one for the following "Operation aborted" box.
    dialogs.Expect(ModalResult::OK).Expect(ModalResult::OK);
    form->acGenerarDBExecute();
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[0].text,
              "No se encuentra el fichero\n" + folders.Common() +
                  "/utils/database.zip\n\nRepare la instalación y vuelva a intentarlo");
    EXPECT_EQ(dialogs.Calls()[0].caption, "Error");
    EXPECT_EQ(dialogs.Calls()[0].icon, ui::MsgIcon::Stop);
    EXPECT_EQ(dialogs.Calls()[1].text, "Operation aborted");
    EXPECT_EQ(dialogs.Calls()[1].caption, kCaption);
    EXPECT_FALSE(fs::exists(Target()));
  }
}

TEST_F(GeneraBDTest,
       EmptyDatabaseRunsOnlyTheCreationScriptAndAlterModeRunsTheUsersFileInOneTransaction) {
  InstallDatabaseZip();
  auto form = NewForm();
  // An empty database runs only the creation script: CONFIG stays empty, and USR holds just the
  // administrator row.
  form->cbBDVacia->setChecked(true);
  dialogs.Expect(ModalResult::OK);
  form->acGenerarDBExecute();
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  ExpectAdministratorShownAndAccepted(*form, dialogs.Calls()[0].text);
  EXPECT_EQ(Count(Target(), "SELECT COUNT(*) FROM CONFIG"), 0);
  EXPECT_EQ(Count(Target(), "SELECT COUNT(*) FROM USR"), 1);

  // A failing DDL file leaves the database as it was; SET TERM inside works.
  const std::string ddl = Work("cambios.sql");
  config_test::WriteText(ddl,
                         "CREATE TABLE NUEVA (ID INTEGER);\n"
                         "SET TERM ^ ;\n"
                         "CREATE PROCEDURE P_NUEVA AS BEGIN EXIT; END^\n"
                         "SET TERM ; ^\n"
                         "CREATE TABLE NUEVA (ID INTEGER);\n");
  // Setting EditScript makes the form alter the existing EMPRESA.FDB with that file instead of
  // creating the database.
  auto alter = NewForm();
  alter->EditScript->setText(QString::fromStdString(ddl));
  dialogs.Clear();
  // Answering No to "see the error?" keeps the run to this one box.
  dialogs.Expect(ModalResult::No);
  alter->acGenerarDBExecute();
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].icon, ui::MsgIcon::Question);
  EXPECT_EQ(dialogs.Calls()[0].buttons, ui::mbYesNoCancel);
  EXPECT_EQ(
      dialogs.Calls()[0].text,
      "Algún problema con el servidor de datos Firebird\r\r\t¿Desea ver el mensaje de error?");
  EXPECT_TRUE(fs::exists(Target()));  // an existing database is never dropped
  // The first statement's table is gone too, so the whole file ran in one transaction that was
  // rolled back.
  EXPECT_EQ(Count(Target(), "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NUEVA'"),
            0);
  EXPECT_TRUE(alter->RutaBDGenerada.empty());

  // Without the repeated table it runs, with the packaged terminator.
  config_test::WriteText(ddl,
                         "CREATE TABLE NUEVA (ID INTEGER);\n"
                         "SET TERM ^ ;\n"
                         "CREATE PROCEDURE P_NUEVA AS BEGIN EXIT; END^\n"
                         "SET TERM ; ^\n");
  dialogs.Clear();
  dialogs.Expect(ModalResult::OK);
  alter->acGenerarDBExecute();
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].text, kExito);  // an existing database gets no new account
  EXPECT_EQ(Count(Target(), "SELECT COUNT(*) FROM USR"), 1);
  EXPECT_EQ(
      Count(Target(), "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'P_NUEVA'"),
      1);
}

// 127.0.0.1 is the default address of a connection, and nothing answers
// there on a fresh machine: the error says so and points at "0.0.0.0".
TEST_F(GeneraBDTest, NoServerAtTheAddressIsSaidInTheErrorText) {
  InstallDatabaseZip();
  auto form = std::make_unique<TFGeneraBD>(nullptr, "127.0.0.1", 1);  // a port nobody listens on
  form->SetCarpetaEjecutable(bin_.string());
  form->EditDirectorio->setText(QString::fromStdString(Work()));
  form->EditAlias->setText("EMPRESA");
  // Yes opens the error text, and OK closes it; that second box is the one checked.
  dialogs.Expect(ModalResult::Yes).Expect(ModalResult::OK);
  form->acGenerarDBExecute();
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  const std::string& texto = dialogs.Calls()[1].text;
  EXPECT_NE(texto.find("127.0.0.1"), std::string::npos) << texto;  // the engine's own text stays
  EXPECT_NE(texto.find("No responde ningún servidor de bases de datos en esa dirección"),
            std::string::npos)
      << texto;
  EXPECT_NE(texto.find("\"0.0.0.0\""), std::string::npos) << texto;
  EXPECT_FALSE(fs::exists(Target()));
}

// A restore later in the same run builds its folders from the sub-folder:
// the program's own must be back once the generator is gone.
TEST_F(GeneraBDTest, TheProgramsSubFolderComesBackWhenTheGeneratorGoes) {
  TVistaPaths& paths = TVistaPaths::GetInstance();
  // Sets the program's own sub-folder first, so the restore after the form is gone can be
  // observed.
  paths.SetSubFolder(AppFolders::SubFolderERP());
  const std::string propia = paths.GetSubFolder();
  {
    auto form = NewForm();
    EXPECT_EQ(paths.GetSubFolder(), "/Vorteq sistemas/");
  }
  EXPECT_EQ(paths.GetSubFolder(), propia);
  EXPECT_NE(propia.find("Tarvex ERP"), std::string::npos);
}

TEST_F(GeneraBDTest, ACreationThatFailsRemovesTheDatabaseItCreated) {
  // Only this script is in the archive, so creation makes the database file and then fails
  // partway. The file, the recorded path and conf.ini must all be gone afterwards.
  WriteArchive("TERMINATOR=;\nCREATE TABLE A (X INTEGER);\nESTO NO ES SQL;\n");
  auto form = NewForm();
  // Yes asks to see the error, and OK closes the error box, which must name the failing line.
  dialogs.Expect(ModalResult::Yes).Expect(ModalResult::OK);
  form->acGenerarDBExecute();
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_EQ(dialogs.Calls()[1].caption, "Error");
  EXPECT_EQ(dialogs.Calls()[1].icon, ui::MsgIcon::Stop);
  EXPECT_NE(dialogs.Calls()[1].text.find("Línea 2"), std::string::npos) << dialogs.Calls()[1].text;
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_TRUE(form->RutaBDGenerada.empty());
  EXPECT_FALSE(fs::exists(Bin("conf.ini")));
}

TEST(GeneraBDNamesTest, LocalPathAndDatabaseName) {
  struct Case {
    const char* servidor;
    const char* directorio;
    const char* local;
    const char* nombre;
  };
  const Case cases[] = {
      {"srv", "D:\\DATOS", "D:\\DATOS\\EMPRESA.FDB", "srv/3050:D:\\DATOS\\EMPRESA.FDB"},
      {" srv ", "D:\\DATOS\\", "D:\\DATOS\\\\EMPRESA.FDB", "srv/3050:D:\\DATOS\\\\EMPRESA.FDB"},
      {"", "/datos", "/datos/EMPRESA.FDB", "/datos/EMPRESA.FDB"},
      {"   ", "/datos", "/datos/EMPRESA.FDB", "/datos/EMPRESA.FDB"},
      {"0.0.0.0", "/datos/", "/datos//EMPRESA.FDB", "/datos//EMPRESA.FDB"},
  };
  for (const Case& c : cases) {
    const std::string local = TFGeneraBD::RutaLocal(c.directorio, "EMPRESA");
    EXPECT_EQ(local, c.local);
    EXPECT_EQ(TFGeneraBD::NombreBaseDatos(c.servidor, 3050, local), c.nombre);
  }
}

TEST_F(GeneraBDTest, SiblingConfigurationFileByTheExecutablesFolder) {
  auto form = NewForm();
  const std::string base = folders.Common() + "/Vorteq sistemas/";
  struct Case {
    const char* carpeta;
    std::string fichero;
  };
  // A sibling program's name found in the executable's folder picks that program's INI under the
  // common folder; any other folder gets its own conf.ini. The fourth path holds two names and
  // expects the first case's file, which is why the fixture keeps bin_ away from the test folders.
  const Case cases[] = {
      {"/opt/Ocotemi/bin", base + "Ocotemi/ocotemi.ini"},
      {"/opt/sabrenti", base + "Sabrenti/sabrenti.ini"},
      {"/usr/lib/tarvex-tpv", base + "Tarvex TPV/Tarvex TPV.ini"},
      {"/opt/ocotemi-tarvex", base + "Ocotemi/ocotemi.ini"},
      {"/opt/otro", "/opt/otro/conf.ini"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TFGeneraBD::FicheroConfiguracion(c.carpeta), c.fichero) << c.carpeta;
}

}  // namespace
