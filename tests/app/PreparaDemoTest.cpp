#include <signal.h>

#include <filesystem>
#include <utility>
#include <vector>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "config/Usuario.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "tests/app/ProgramaPreparado.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestDatabase.h"

namespace {

#if defined(TARVEX_PROGRAM) && defined(TARVEX_PREPARA_DEMO) && defined(TARVEX_DB_SCRIPTS)

// The run command's first-start preparation, on data folders of its own.
class PreparaDemoTest : public ProgramaPreparado {};

TEST_F(PreparaDemoTest, FirstStartIsEmbeddedAndTheAdministratorLogsInWithThePrintedPassword) {
  // A name of our own: the default takes the application's name, which other
  // tests set to the title.
  QTemporaryDir datos(QDir::tempPath() + "/tarvex-prepara-XXXXXX");
  ASSERT_TRUE(datos.isValid());
  Prepara(datos.path());
  if (HasFatalFailure()) return;
  const QRegularExpressionMatch contrasena =
      QRegularExpression("Contraseña: (\\S+)").match(salida_);
  ASSERT_TRUE(contrasena.hasMatch()) << salida_.toStdString();

  // No server runs on a fresh machine: the settings name the embedded
  // engine, and new connections start from them.
  const QString carpeta = datos.filePath("common/Vorteq sistemas/Tarvex ERP");
  TIniFile comun((carpeta + "/KWOB.ini").toStdString());
  EXPECT_EQ(comun.ReadString("Sistema", "IPServidor", "?"), "0.0.0.0");
  EXPECT_EQ(comun.ReadString("Sistema", "RutaBD", "?"), (carpeta + "/Data").toStdString());

  // Both databases hold what only their owner should read (the demo's users'
  // passwords among it), whatever the engine's own mode for new files.
  for (const char* fichero : {"/Data/DEMO.FDB", "/Data/TARVEXERP.SISTEMA.FDB"}) {
    EXPECT_EQ(std::filesystem::status((carpeta + fichero).toStdString()).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << fichero;
  }

  db::Database database;
  testing_support::TestDatabase::OpenEmbedded(database, (carpeta + "/Data/DEMO.FDB").toStdString());
  db::Transaction tr(database);
  db::Query query(database, tr);
  TUsuario usuario;
  usuario.SetLogin("kelpo");
  usuario.SetPass(contrasena.captured(1).toStdString());
  EXPECT_GT(usuario.Login(query, ""), 0);
}

// The run command's first start for a user whose data folder's name holds
// accents (a home folder "José"), in the session's own locale and in one
// that is plain C: the preparation builds both databases there, the demo
// company opens, and the program opens the system database. The engine is
// handed the names as UTF-8 and turns them into the character set of the
// process's locale, which in the C locale is ASCII.
TEST_F(PreparaDemoTest, DataFoldersNamedWithAccentsArePreparedAndOpened) {
  struct Caso {
    const char* nombre;
    std::vector<std::pair<QString, QString>> entorno;
  };
  const Caso casos[] = {{"the session's locale", {}},
                        {"plain C", {{"LC_ALL", "C"}, {"LANG", "C"}}}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    QTemporaryDir raiz(QDir::tempPath() + "/tarvex-prepara-XXXXXX");
    ASSERT_TRUE(raiz.isValid());
    Prepara(raiz.filePath("José/común"), caso.entorno);
    if (HasFatalFailure()) return;
    db::Database demo;
    testing_support::TestDatabase::OpenEmbedded(demo, carpetaDatos_ + "/DEMO.FDB");
    demo.Close();
    auto programa = Arranca();
    EsperaAbierto(*programa);
    if (HasFatalFailure()) return;
    TerminaCon(*programa, SIGTERM);
  }
}

#endif

}  // namespace
