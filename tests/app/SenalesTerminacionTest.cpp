#include "app/SenalesTerminacion.h"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "tests/app/ProgramaPreparado.h"
#include "tests/partners/core/BeganoLineas.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestDatabase.h"

namespace {

#if defined(TARVEX_PROGRAM) && defined(TARVEX_PREPARA_DEMO)

namespace fs = std::filesystem;

// The program prepared on data folders of its own. The embedded engine
// installs its own SIGINT and SIGTERM handlers on that first attachment; the
// program must still end cleanly.
class SenalesProgramaTest : public ProgramaPreparado {
protected:
  void SetUp() override {
    ASSERT_TRUE(datos_.isValid());
    Prepara(datos_.path());
  }

  // Not named after the application, whose title other tests set with accents.
  QTemporaryDir datos_{QDir::tempPath() + "/tarvex-senales-XXXXXX"};
};

TEST_F(SenalesProgramaTest, SigtermAndCtrlCEndTheProgramCleanlyAndFreeItsGuardAndDatabase) {
  for (int senal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(senal);
    auto proceso = Arranca();
    EsperaAbierto(*proceso);
    if (HasFatalFailure()) return;
    TerminaCon(*proceso, senal);
    // Its database is closed: the embedded engine lets another process in.
    db::Database database;
    testing_support::TestDatabase::OpenEmbedded(database, sistema_);
    db::Transaction tr(database);
    db::Query query(database, tr);
    query.SetSQL("SELECT COUNT(*) FROM CONEXIONBD");
    query.Open();
    EXPECT_EQ(query.Fields(0).AsInteger(), 1);
    database.Close();
  }
  // The guard went with it: a new copy starts, gets as far again, and ends
  // the same way.
  auto siguiente = Arranca();
  EsperaAbierto(*siguiente);
  if (HasFatalFailure()) return;
  TerminaCon(*siguiente, SIGTERM);
}

#endif

#if defined(TARVEX_PRUEBA_SENAL)

// A termination signal in the middle of an import acts as "Detener" answered
// Yes: the customer run of the Begano window (one transaction for the whole
// page) stops at its next customer and leaves none of them behind. Once the
// run has unwound the window closes as its "Cerrar" does, keeping the folder
// typed into it, and the program ends at once, with 0, without a second
// signal.
TEST(SenalDuranteImportacionTest, TheRunStopsRollsBackTheWindowKeepsItsFolderAndTheProgramEnds) {
  testing_support::QtApp();
  for (int senal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(senal);
    const std::string empresa = testing_support::TestDatabase::Get().NewCompanyDatabase();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    constexpr int kClientes = 6000;
    {
      std::ofstream clie((carpeta.path() + "/CLIE.TXT").toStdString(), std::ios::binary);
      for (int i = 1; i <= kClientes; ++i)
        clie << begano_test::Linea(374, {{1, "C" + std::to_string(i)},
                                         {11, "BAR NUMERO " + std::to_string(i)},
                                         {186, "B" + std::to_string(10000000 + i)},
                                         {363, "20190305"},
                                         {374, "N"}})
             << "\r\n";
    }
    const QString iniEmpresa = carpeta.filePath("1KWOB.ini");
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("QT_QPA_PLATFORM", "offscreen");
    entorno.insert("TARVEX_USER_APPDATA", carpeta.filePath("usuario"));
    entorno.insert("TARVEX_COMMON_APPDATA", carpeta.filePath("comun"));
    proceso.setProcessEnvironment(entorno);
    proceso.start(QStringLiteral(TARVEX_PRUEBA_SENAL),
                  {QString::fromStdString(empresa), carpeta.path(), iniEmpresa});
    ASSERT_TRUE(proceso.waitForStarted(30000));
    QString salida;
    ASSERT_TRUE(testing_support::WaitFor(
        [&] {
          proceso.waitForReadyRead(20);
          salida += QString::fromUtf8(proceso.readAllStandardOutput());
          return salida.contains("en marcha") || proceso.state() != QProcess::Running;
        },
        120000))
        << salida.toStdString();
    ASSERT_TRUE(salida.contains("en marcha")) << salida.toStdString();
    ::kill(static_cast<pid_t>(proceso.processId()), senal);
    const bool termino = proceso.waitForFinished(60000);
    if (!termino) proceso.kill();
    ASSERT_TRUE(termino) << "the program did not end after the signal";
    EXPECT_EQ(proceso.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proceso.exitCode(), 0);
    salida += QString::fromUtf8(proceso.readAllStandardOutput());
    const QRegularExpressionMatch fin = QRegularExpression("fin (\\d+)/(\\d+)").match(salida);
    ASSERT_TRUE(fin.hasMatch()) << salida.toStdString();
    EXPECT_LT(fin.captured(1).toInt(), kClientes / 2) << "the run went on after the signal";

    db::Database database;
    testing_support::TestDatabase::OpenEmbedded(database, empresa);
    db::Transaction tr(database);
    db::Query query(database, tr);
    query.SetSQL("SELECT COUNT(*) FROM CLIENTE");
    query.Open();
    EXPECT_EQ(query.Fields(0).AsInteger(), 0);
    query.Close();
    tr.Rollback();
    database.Close();

    EXPECT_EQ(TIniFile(iniEmpresa.toStdString()).ReadString("Ulvestra", "BeganoPath", "<ninguna>"),
              carpeta.path().toStdString());
  }
}

#endif

}  // namespace
