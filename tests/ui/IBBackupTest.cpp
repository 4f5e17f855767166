#include "config/forms/uFIBBackup.h"

#include <sys/stat.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include "tests/support/DiscoLleno.h"
#include "tests/support/FixedClock.h"
#include "tests/ui/DatabaseAdminFixture.h"
#include "ui/ListView.h"

namespace {

namespace fs = std::filesystem;
using admin_test::DatabaseAdminTest;
using testing_support::TestDatabase;
using ui::ModalResult;

TEST(IBBackupNamesTest, DatabaseTextAsFirebirdReadsIt) {
  struct Case {
    const char* text;
    const char* servidor;
    const char* puerto;
    const char* ruta;
  };
  const Case cases[] = {
      {"srv/3050:D:\\DATOS\\EMPRESA.FDB", "srv", "3050", "D:\\DATOS\\EMPRESA.FDB"},
      {"srv:D:\\DATOS\\EMPRESA.FDB", "srv", "", "D:\\DATOS\\EMPRESA.FDB"},
      {"D:\\DATOS\\EMPRESA.FDB", "", "", "D:\\DATOS\\EMPRESA.FDB"},
      {"srv:/datos/e.fdb", "srv", "", "/datos/e.fdb"},
      {"0.0.0.0/3050:/datos/e.fdb", "", "", "/datos/e.fdb"},
      {"/datos/e.fdb", "", "", "/datos/e.fdb"},
  };
  for (const Case& c : cases) {
    QString servidor = "x", puerto = "x", ruta;
    TFIBBackup::SeparaNombreBD(c.text, servidor, puerto, ruta);
    EXPECT_EQ(servidor, c.servidor) << c.text;
    EXPECT_EQ(puerto, c.puerto) << c.text;
    EXPECT_EQ(ruta, c.ruta) << c.text;
  }
}

TEST(IBBackupNamesTest, ProposedBackupName) {
  const TDateTime when = EncodeDateTime({2025, 3, 9, 14, 5, 7});
  EXPECT_EQ(TFIBBackup::NombreCopia("D:\\DATOS\\EMPRESA.FDB", when),
            "D:\\DATOS\\EMPRESA.20250309.140507.FBK");
  // Every occurrence of the extension goes, as the user then sees.
  EXPECT_EQ(TFIBBackup::NombreCopia("/datos.FDB/EMPRESA.FDB", when),
            "/datos/EMPRESA.20250309.140507.FBK");
  EXPECT_EQ(TFIBBackup::NombreCopia("/datos.v2/empresa", when),
            "/datos.v2/empresa.20250309.140507.FBK");
}

class IBBackupTest : public DatabaseAdminTest {
protected:
  IBBackupTest() {
    fs::copy_file(TestDatabase::Get().NewCompanyDatabase(), Source());
    db::Database database;
    TestDatabase::OpenEmbedded(database, Source());
    TestDatabase::RunScript(database,
                            "CREATE TABLE BK_FILAS (ID INTEGER);\n"
                            "INSERT INTO BK_FILAS VALUES (1);\nINSERT INTO BK_FILAS VALUES (2);\n"
                            "INSERT INTO BK_FILAS VALUES (3);\n");
  }
  std::string Source() const { return Work("EMPRESA.FDB"); }
  std::string Copy() const { return Work("EMPRESA.20250309.140507.FBK"); }
  std::string CommonIni() const {
    return folders.Common() + "/Vorteq sistemas/Tarvex ERP/7KWOB.ini";
  }
  std::string UserIni() const { return folders.User() + "/Vorteq sistemas/Tarvex ERP/7KWOB.ini"; }

  void WritePair(const std::string& tag) {
    fs::create_directories(fs::path(CommonIni()).parent_path());
    fs::create_directories(fs::path(UserIni()).parent_path());
    config_test::WriteText(CommonIni(), "[Sistema]\nRutaBD=" + tag + "-comun\n");
    config_test::WriteText(UserIni(), "[General]\nUsuario=" + tag + "-usuario\n");
  }

  // Backs the source up as the user would, at the fixed time.
  void MakeBackup() {
    testing_support::FixedClock clock(EncodeDateTime({2025, 3, 9, 14, 5, 7}));
    TFIBBackup form(nullptr, QString::fromStdString(Source()), 'B', nullptr, "7", "KWOB.ini");
    dialogs.Expect(ModalResult::OK).ExpectPath(Copy()).Expect(ModalResult::OK);
    form.acBackupExecute();
    lines = form.lvStatus->ItemCount();
  }

  int lines = 0;
};

TEST_F(IBBackupTest, BackupThenRestoreOntoANewPathWithTheIniPair) {
  WritePair("original");
  MakeBackup();
  const auto& calls = dialogs.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].caption, "Copia de seguridad");
  EXPECT_EQ(calls[0].text,
            "Durante la copia, se recomienda no usar la aplicación en los puestos que trabajan "
            "con esta Base de Datos.");
  EXPECT_EQ(calls[1].text, Copy());  // the proposed name
  EXPECT_TRUE(calls[1].save);
  EXPECT_EQ(calls[2].caption, "Backup");
  EXPECT_EQ(calls[2].text, "Backup acabado con éxito!");
  EXPECT_EQ(calls[2].icon, ui::MsgIcon::Information);
  EXPECT_GT(lines, 5);
  EXPECT_GT(fs::file_size(Copy()), 0u);
  EXPECT_EQ(config_test::ReadText(Copy() + ".general.KWOB.ini"),
            config_test::ReadText(CommonIni()));
  EXPECT_EQ(config_test::ReadText(Copy() + ".user.KWOB.ini"), config_test::ReadText(UserIni()));

  WritePair("cambiado");
  const std::string target = Work("RESTAURADA.FDB");
  db::Database program;
  TestDatabase::OpenEmbedded(program, Source());
  TFIBBackup form(nullptr, QString::fromStdString(target), 'R', &program, "7", "KWOB.ini");
  EXPECT_EQ(form.lbBaseCaption->text(), "Restaurar Copia de Seguridad");
  EXPECT_EQ(form.edTargetDB->text().toStdString(), target);
  dialogs.Clear();
  dialogs.Expect(ModalResult::OK);
  EXPECT_TRUE(form.RestoreCopia(QString::fromStdString(Copy())));
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].caption, "Restore");
  EXPECT_EQ(dialogs.Calls()[0].text, "Restauración acabada con éxito!");
  EXPECT_FALSE(program.Connected());
  EXPECT_EQ(Count(target, "SELECT COUNT(*) FROM BK_FILAS"), 3);
  EXPECT_EQ(config_test::ReadText(CommonIni()), "[Sistema]\nRutaBD=original-comun\n");
  EXPECT_EQ(config_test::ReadText(UserIni()), "[General]\nUsuario=original-usuario\n");
}

TEST_F(IBBackupTest, AnIniCopyThatFailsIsListedInTheStatus) {
  // No company INI pair to copy: the backup itself still succeeds.
  testing_support::FixedClock clock(EncodeDateTime({2025, 3, 9, 14, 5, 7}));
  TFIBBackup form(nullptr, QString::fromStdString(Source()), 'B', nullptr, "7", "KWOB.ini");
  dialogs.Expect(ModalResult::OK).ExpectPath(Copy()).Expect(ModalResult::OK);
  form.acBackupExecute();
  ASSERT_EQ(dialogs.Calls().size(), 3u);
  EXPECT_EQ(dialogs.Calls()[2].text, "Backup acabado con éxito!");
  EXPECT_GT(fs::file_size(Copy()), 0u);
  const int rows = form.lvStatus->ItemCount();
  ASSERT_GE(rows, 2);
  for (int row : {rows - 2, rows - 1}) {
    const std::string line = form.lvStatus->Cell(row, 0).toStdString();
    EXPECT_EQ(line.rfind("No se ha podido copiar ", 0), 0u) << line;
  }
  EXPECT_NE(form.lvStatus->Cell(rows - 2, 0).toStdString().find(CommonIni()), std::string::npos);
  EXPECT_NE(form.lvStatus->Cell(rows - 1, 0).toStdString().find(UserIni()), std::string::npos);
  EXPECT_FALSE(fs::exists(Copy() + ".general.KWOB.ini"));
}

// The lines that name a file and a reason are the long ones, and used to be
// cut with "…" at the form's 640 pixels, past the reach of the scroll bar:
// in both runs the column takes the longest line whole, the scroll bar
// reaches its end, each row's tooltip holds its text, and a new run gives
// the column back its 640.
TEST_F(IBBackupTest, EveryLineOfTheListCanBeReadToItsEnd) {
  const std::string carpeta =
      Work("copias de seguridad de la empresa guardadas por el encargado del almacen");
  fs::create_directories(carpeta);
  const std::string copia = carpeta + "/EMPRESA.FBK";
  const auto seLeeEntera = [](TFIBBackup& form) {
    QCoreApplication::processEvents();
    const TListView& lista = *form.lvStatus;
    int masLarga = 0;
    int sinAyuda = 0;  // rows whose tooltip is not their whole text
    for (int fila = 0; fila < lista.ItemCount(); ++fila) {
      const QString texto = lista.Cell(fila, 0);
      masLarga = std::max(masLarga, lista.fontMetrics().horizontalAdvance(texto));
      if (lista.model()->data(lista.model()->index(fila, 0), Qt::ToolTipRole).toString() != texto)
        ++sinAyuda;
    }
    EXPECT_EQ(sinAyuda, 0);
    EXPECT_GT(masLarga, 640);
    EXPECT_GE(lista.columnWidth(0), masLarga);
    EXPECT_GE(lista.horizontalScrollBar()->maximum() + lista.viewport()->width(),
              lista.columnWidth(0));
  };

  // No settings to copy: both copies fail, naming the long folder.
  TFIBBackup backup(nullptr, QString::fromStdString(Source()), 'B', nullptr, "7", "KWOB.ini");
  backup.show();
  dialogs.Expect(ModalResult::OK).ExpectPath(copia).Expect(ModalResult::OK);
  backup.acBackupExecute();
  ASSERT_EQ(dialogs.Calls().back().text, "Backup acabado con éxito!");
  {
    SCOPED_TRACE("backup");
    seLeeEntera(backup);
  }
  dialogs.Clear();
  dialogs.Expect(ModalResult::OK).ExpectPath("", false);
  backup.acBackupExecute();
  EXPECT_EQ(backup.lvStatus->ItemCount(), 0);
  EXPECT_EQ(backup.lvStatus->columnWidth(0), 640);

  TFIBBackup restore(nullptr, QString::fromStdString(Work("RESTAURADA.FDB")), 'R', nullptr, "7",
                     "KWOB.ini");
  dialogs.Clear();
  dialogs.Expect(ModalResult::OK);
  ASSERT_TRUE(restore.RestoreCopia(QString::fromStdString(copia)));
  const int filas = restore.lvStatus->ItemCount();
  ASSERT_GE(filas, 3);
  EXPECT_EQ(restore.lvStatus->Cell(filas - 3, 0)
                .toStdString()
                .rfind("No se ha podido copiar " + copia + ".general.KWOB.ini a ", 0),
            0u);
  EXPECT_EQ(restore.lvStatus->Cell(filas - 1, 0).toStdString(),
            "La copia no trae los ajustes de la empresa: la empresa conserva su número de "
            "configuración y sus ajustes actuales.");
  SCOPED_TRACE("restore");
  seLeeEntera(restore);
}

// Spar's question makes its backup with neither a prefix nor an INI file
// name, so the pair names the settings folders: nothing is copied, and one
// line says the settings did not come along, where two failed copies of a
// folder used to stand under the success box.
TEST_F(IBBackupTest, ABackupWithoutAnIniFileNameSaysItCarriesNoSettings) {
  WritePair("original");
  testing_support::FixedClock clock(EncodeDateTime({2025, 3, 9, 14, 5, 7}));
  TFIBBackup form(nullptr, QString::fromStdString(Source()), 'B', nullptr, "", "");
  dialogs.Expect(ModalResult::OK).ExpectPath(Copy()).Expect(ModalResult::OK);
  form.acBackupExecute();
  ASSERT_EQ(dialogs.Calls().size(), 3u);
  EXPECT_EQ(dialogs.Calls()[2].text, "Backup acabado con éxito!");
  EXPECT_GT(fs::file_size(Copy()), 0u);
  const int filas = form.lvStatus->ItemCount();
  ASSERT_GE(filas, 1);
  for (int fila = 0; fila < filas; ++fila)
    EXPECT_FALSE(form.lvStatus->Cell(fila, 0).startsWith("No se ha podido copiar"));
  EXPECT_EQ(form.lvStatus->Cell(filas - 1, 0).toStdString(),
            "La copia no lleva los ajustes de la empresa: no se ha indicado su fichero de "
            "configuración.");
  std::vector<std::string> junto;
  for (const auto& entrada : fs::directory_iterator(Work("")))
    if (entrada.path().filename().string().rfind("EMPRESA.", 0) == 0)
      junto.push_back(entrada.path().filename().string());
  std::sort(junto.begin(), junto.end());
  EXPECT_EQ(junto, (std::vector<std::string>{"EMPRESA.20250309.140507.FBK", "EMPRESA.FDB"}));
}

// The backup holds the users' passwords and badge ids, the INI copies the
// company's settings: new files are the user's only, whatever the umask, and
// so is a backup written over an older one; an INI copy that is there
// already keeps the mode it has. So does a database a restore replaces,
// while a new one is the user's only.
TEST_F(IBBackupTest, BackupsAreTheOwnersOnlyAndOtherOldFilesKeepTheirMode) {
  const fs::perms propio = fs::perms::owner_read | fs::perms::owner_write;
  const fs::perms legible = propio | fs::perms::group_read | fs::perms::others_read;
  const auto modo = [](const std::string& path) {
    return fs::status(path).permissions() & fs::perms::all;
  };
  struct Mascara {
    mode_t antes = ::umask(022);
    ~Mascara() { ::umask(antes); }
  } mascara;
  WritePair("original");
  const std::string previa = Copy() + ".user.KWOB.ini";
  config_test::WriteText(previa, "vieja");
  fs::permissions(previa, legible);
  MakeBackup();
  EXPECT_EQ(modo(Copy()), propio);
  EXPECT_EQ(modo(Copy() + ".general.KWOB.ini"), propio);
  EXPECT_EQ(config_test::ReadText(previa), config_test::ReadText(UserIni()));
  EXPECT_EQ(modo(previa), legible);

  // A second backup over the first, left readable by all.
  fs::permissions(Copy(), legible);
  dialogs.Clear();
  MakeBackup();
  EXPECT_EQ(dialogs.Calls().back().text, "Backup acabado con éxito!");
  EXPECT_EQ(modo(Copy()), propio);

  for (const bool existe : {false, true}) {
    SCOPED_TRACE(existe ? "over a database" : "a new database");
    const std::string target = Work("RESTAURADA.FDB");
    if (existe) fs::permissions(target, fs::perms::group_read, fs::perm_options::add);
    const fs::perms antes = existe ? modo(target) : propio;
    TFIBBackup form(nullptr, QString::fromStdString(target), 'R', nullptr, "7", "KWOB.ini");
    dialogs.Clear();
    dialogs.Expect(ModalResult::OK);
    EXPECT_TRUE(form.RestoreCopia(QString::fromStdString(Copy())));
    EXPECT_EQ(modo(target), antes);
  }
}

// A full disk under the copy of the settings, in a backup and in a restore:
// the old file stays whole and no cut or temporary file is left beside it.
// The run still ends with its success box, and the list says which copy
// failed and why. A copy written in place used to leave the settings cut
// inside a value, under "con éxito".
TEST_F(IBBackupTest, AFullDiskUnderTheSettingsCopyLeavesTheOldFileWhole) {
  constexpr uintmax_t kLleno = 2 << 20;
  // Small, so that only the settings outgrow the disk.
  const std::string pequena = TestDatabase::NewSmallDatabase(Work("PEQUENA.FDB"));
  const std::string copia = Work("PEQUENA.FBK");
  std::string grande = "[Sistema]\n";
  for (int i = 0; grande.size() <= kLleno; ++i)
    grande += "Clave" + std::to_string(i) + "=valor de la copia\n";
  const auto restos = [](const std::string& path) {
    std::vector<std::string> nombres;
    const std::string prefijo = fs::path(path).filename().string() + ".";
    for (const auto& entrada : fs::directory_iterator(fs::path(path).parent_path()))
      if (entrada.path().filename().string().rfind(prefijo, 0) == 0)
        nombres.push_back(entrada.path().filename().string());
    return nombres;
  };
  const auto ultimaLinea = [](const TFIBBackup& form) {
    return form.lvStatus->Cell(form.lvStatus->ItemCount() - 1, 0).toStdString();
  };
  WritePair("original");
  config_test::WriteText(CommonIni(), grande);
  const std::string junto = copia + ".general.KWOB.ini";
  config_test::WriteText(junto, "copia anterior");
  {
    TFIBBackup form(nullptr, QString::fromStdString(pequena), 'B', nullptr, "7", "KWOB.ini");
    dialogs.Expect(ModalResult::OK).ExpectPath(copia).Expect(ModalResult::OK);
    {
      testing_support::DiscoLleno lleno(kLleno);
      form.acBackupExecute();
    }
    ASSERT_EQ(dialogs.Calls().size(), 3u);
    EXPECT_EQ(dialogs.Calls()[2].text, "Backup acabado con éxito!");
    EXPECT_TRUE(config_test::ReadText(junto) == "copia anterior");
    EXPECT_EQ(restos(junto), std::vector<std::string>{});
    // The other copy of the pair went through.
    EXPECT_EQ(config_test::ReadText(copia + ".user.KWOB.ini"), config_test::ReadText(UserIni()));
    ASSERT_GE(form.lvStatus->ItemCount(), 1);
    EXPECT_EQ(ultimaLinea(form), "No se ha podido copiar " + CommonIni() + " a " + junto + ": " +
                                     testing_support::DiscoLleno::Motivo());
  }

  config_test::WriteText(junto, grande);
  const std::string empresa = "[Sistema]\nRutaBD=de la empresa\n";
  config_test::WriteText(CommonIni(), empresa);
  TFIBBackup form(nullptr, QString::fromStdString(Work("RESTAURADA.FDB")), 'R', nullptr, "7",
                  "KWOB.ini");
  dialogs.Clear();
  dialogs.Expect(ModalResult::OK);
  {
    testing_support::DiscoLleno lleno(kLleno);
    EXPECT_TRUE(form.RestoreCopia(QString::fromStdString(copia)));
  }
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].text, "Restauración acabada con éxito!");
  EXPECT_TRUE(config_test::ReadText(CommonIni()) == empresa);
  EXPECT_EQ(restos(CommonIni()), std::vector<std::string>{});
  const int filas = form.lvStatus->ItemCount();
  ASSERT_GE(filas, 2);
  EXPECT_EQ(form.lvStatus->Cell(filas - 2, 0).toStdString(),
            "No se ha podido copiar " + junto + " a " + CommonIni() + ": " +
                testing_support::DiscoLleno::Motivo());
  // Neither file of the pair is copied, so the company stays on its own.
  EXPECT_EQ(ultimaLinea(form),
            "Los ajustes de la copia no se han podido copiar: la empresa conserva su número de "
            "configuración y sus ajustes actuales.");
  EXPECT_FALSE(form.AjustesRestaurados);
  EXPECT_EQ(Count(Work("RESTAURADA.FDB"), "SELECT COUNT(*) FROM RELLENO"), 0);
}

TEST_F(IBBackupTest, WhileAServiceRunsBothActionsAreOffAndTheDialogStaysOpen) {
  WritePair("x");
  TFIBBackup form(nullptr, QString::fromStdString(Source()), 'B', nullptr, "7", "KWOB.ini");
  EXPECT_EQ(form.lbBaseCaption->text(), "Realizar Copia de Seguridad");
  EXPECT_FALSE(form.acRestore->isVisible());
  form.show();
  bool seen = false, backupOn = true, restoreOn = true, visible = false;
  QTimer::singleShot(0, &form, [&] {
    seen = true;
    backupOn = form.acBackup->isEnabled();
    restoreOn = form.acRestore->isEnabled();
    form.close();
    visible = form.isVisible();
  });
  testing_support::FixedClock clock(EncodeDateTime({2025, 3, 9, 14, 5, 7}));
  dialogs.Expect(ModalResult::OK).ExpectPath(Copy()).Expect(ModalResult::OK);
  form.acBackupExecute();
  ASSERT_TRUE(seen);
  EXPECT_FALSE(backupOn);
  EXPECT_FALSE(restoreOn);
  EXPECT_TRUE(visible);
  EXPECT_TRUE(form.acBackup->isEnabled());
  EXPECT_TRUE(form.FormCloseQuery());
  form.close();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(IBBackupTest, CancelledDialogsAndAFailedRestore) {
  {
    TFIBBackup form(nullptr, QString::fromStdString(Source()), 'B', nullptr, "7", "KWOB.ini");
    dialogs.Expect(ModalResult::OK).ExpectPath("", false);
    form.acBackupExecute();
    EXPECT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(form.lvStatus->ItemCount(), 0);
  }
  TFIBBackup form(nullptr, QString::fromStdString(Work("OTRA.FDB")), 'R', nullptr, "7", "KWOB.ini");
  dialogs.Clear();
  dialogs.Expect(ModalResult::No);
  form.acRestoreExecute();
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].caption, "Restaurar copia");
  EXPECT_EQ(dialogs.Calls()[0].defaultButton, ui::mbNo);
  dialogs.Clear();
  dialogs.Expect(ModalResult::Yes).ExpectPath("", false);
  form.acRestoreExecute();
  EXPECT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_FALSE(fs::exists(Work("OTRA.FDB")));

  // A backup file that is not there: the service's error, no success.
  dialogs.Clear();
  dialogs.Expect(ModalResult::OK);
  EXPECT_FALSE(form.RestoreCopia(QString::fromStdString(Work("no-existe.FBK"))));
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].caption, "Backup");
  EXPECT_EQ(dialogs.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(dialogs.Calls()[0].text.rfind("Excepción haciendo restauración: ", 0), 0u);
  EXPECT_TRUE(form.acRestore->isEnabled());
}

// What a killed backup leaves (its first half) used to restore "with
// success" into a database without the tables after the cut. The box says
// why after its usual words, and the company's database stays as it was.
TEST_F(IBBackupTest, ACutBackupIsRefusedAndTheCompanyStaysAsItWas) {
  MakeBackup();
  const std::string cortada = Work("CORTADA.FBK");
  const std::string bytes = config_test::ReadText(Copy());
  config_test::WriteText(cortada, bytes.substr(0, bytes.size() / 2));
  const std::string antes = config_test::ReadText(Source());
  TFIBBackup form(nullptr, QString::fromStdString(Source()), 'R', nullptr, "7", "KWOB.ini");
  dialogs.Clear();
  dialogs.Expect(ModalResult::OK);
  EXPECT_FALSE(form.RestoreCopia(QString::fromStdString(cortada)));
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].caption, "Backup");
  EXPECT_EQ(dialogs.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(dialogs.Calls()[0].text,
            "Excepción haciendo restauración: La restauración no ha terminado: el servicio no ha "
            "llegado al final de la copia, que puede estar cortada o dañada.");
  EXPECT_GT(form.lvStatus->ItemCount(), 5);  // the lines up to the cut
  EXPECT_TRUE(config_test::ReadText(Source()) == antes);
  EXPECT_EQ(Count(Source(), "SELECT COUNT(*) FROM BK_FILAS"), 3);
}

// A target folder that is not there (a path proposed under a folder that was
// never made) is named in Spanish before the company database is closed.
TEST_F(IBBackupTest, ARestoreIntoAMissingFolderSaysSo) {
  MakeBackup();
  db::Database abierta;
  TestDatabase::OpenEmbedded(abierta, Source());
  const std::string falta = Work("no-existe");
  TFIBBackup form(nullptr, QString::fromStdString(falta + "/EMPRESA.FDB"), 'R', &abierta, "7",
                  "KWOB.ini");
  dialogs.Clear();
  dialogs.Expect(ModalResult::OK);
  EXPECT_FALSE(form.RestoreCopia(QString::fromStdString(Copy())));
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(dialogs.Calls()[0].text.rfind(
                "No existe la carpeta de destino de la restauración:\n" + falta + "\n", 0),
            0u)
      << dialogs.Calls()[0].text;
  EXPECT_TRUE(abierta.Connected());
  EXPECT_FALSE(fs::exists(falta));
}

}  // namespace
