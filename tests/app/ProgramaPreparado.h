#pragma once
#include <signal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/QtApp.h"

#if defined(TARVEX_PROGRAM) && defined(TARVEX_PREPARA_DEMO) && defined(TARVEX_DB_SCRIPTS)

// The real program on data folders of its own, prepared as the run command
// prepares a first start: it opens the system database and waits in the
// chooser.
class ProgramaPreparado : public testing::Test {
protected:
  // Prepares the data folders under `raiz`, in our environment with `extra`
  // ("NAME", "value") set over it; the program then starts in the same one.
  void Prepara(const QString& raiz, const std::vector<std::pair<QString, QString>>& extra = {}) {
    testing_support::QtApp();
    ASSERT_TRUE(runtime_.isValid());
    entorno_ = QProcessEnvironment::systemEnvironment();
    entorno_.insert("QT_QPA_PLATFORM", "offscreen");
    entorno_.insert("XDG_RUNTIME_DIR", runtime_.path());
    entorno_.insert("TARVEX_USER_APPDATA", raiz + "/user");
    entorno_.insert("TARVEX_COMMON_APPDATA", raiz + "/common");
    entorno_.insert("TARVEX_USER_DOCUMENTS", raiz + "/udocs");
    entorno_.insert("TARVEX_COMMON_DOCUMENTS", raiz + "/cdocs");
    for (const auto& [nombre, valor] : extra) entorno_.insert(nombre, valor);
    QProcess prepara;
    prepara.setProcessEnvironment(entorno_);
    prepara.start(QStringLiteral(TARVEX_PREPARA_DEMO), {QStringLiteral(TARVEX_DB_SCRIPTS)});
    ASSERT_TRUE(prepara.waitForFinished(120000));
    ASSERT_EQ(prepara.exitCode(), 0) << prepara.readAllStandardError().toStdString();
    salida_ = QString::fromUtf8(prepara.readAllStandardOutput());
    carpetaDatos_ = (raiz + "/common/Vorteq sistemas/Tarvex ERP/Data").toStdString();
    sistema_ = carpetaDatos_ + "/TARVEXERP.SISTEMA.FDB";
    ASSERT_TRUE(std::filesystem::exists(sistema_));
  }

  std::unique_ptr<QProcess> Arranca() {
    auto proceso = std::make_unique<QProcess>();
    proceso->setProcessEnvironment(entorno_);
    proceso->setProcessChannelMode(QProcess::ForwardedChannels);
    proceso->start(QStringLiteral(TARVEX_PROGRAM));
    return proceso;
  }

  // Whether the process holds the system database's file open: it has got
  // past the single-instance guard and attached the engine.
  bool TieneAbierto(const QProcess& proceso) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path fds = "/proc/" + std::to_string(proceso.processId()) + "/fd";
    for (const fs::directory_entry& fd : fs::directory_iterator(fds, ec))
      if (fs::read_symlink(fd.path(), ec) == sistema_) return true;
    return false;
  }

  void EsperaAbierto(QProcess& proceso) {
    ASSERT_TRUE(proceso.waitForStarted(30000));
    ASSERT_TRUE(testing_support::WaitFor(
        [&] { return proceso.state() != QProcess::Running || TieneAbierto(proceso); }, 120000));
    ASSERT_EQ(proceso.state(), QProcess::Running) << "the program ended on its own";
  }

  void TerminaCon(QProcess& proceso, int senal) {
    ::kill(static_cast<pid_t>(proceso.processId()), senal);
    const bool termino = proceso.waitForFinished(60000);
    if (!termino) proceso.kill();
    ASSERT_TRUE(termino) << "the program did not end after signal " << senal;
    EXPECT_EQ(proceso.exitStatus(), QProcess::NormalExit) << "killed by the signal";
    EXPECT_EQ(proceso.exitCode(), 0);
  }

  QTemporaryDir runtime_{QStringLiteral("/tmp/tarvex-senal-XXXXXX")};  // short socket paths
  QProcessEnvironment entorno_;
  QString salida_;            // what the preparation printed
  std::string carpetaDatos_;  // the folder of both databases
  std::string sistema_;       // the system database
};

#endif
