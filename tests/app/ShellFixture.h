/*
 * Gives the shell tests a fresh setting per test. That means a temporary data root, the user and
 * common application-data variables pointed at it, the path singleton and application reset, and a
 * new company database loaded with kUsuarios. The common KWOB.ini names the test database folder.
 * Selector stands in for the start-up chooser: tests queue answers, and each dialog made by its
 * factory consumes the next one. Arranca queues the company choice and builds TPondaviaData on the
 * prepared environment. Identifica scripts the next login form. The destructor drops the data
 * module before it resets the singletons and deletes the folder.
 */
#pragma once
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <QLineEdit>

#include <gtest/gtest.h>

#include "app/AppRuntime.h"
#include "app/FLogin.h"
#include "app/PondaviaData.h"
#include "app/StartupSeams.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "util/VistaPaths.h"

namespace shell_test {

namespace fs = std::filesystem;

inline constexpr const char* kTitulo = "Módulo Distribución - Tarvex ERP";
inline constexpr const char* kSubcarpeta = "/Vorteq sistemas/Tarvex ERP";

// The company's accounts: the administrator of USR, a salesperson, and two
// salespeople whose names only look like the administrator's.
inline constexpr const char* kUsuarios =
    "INSERT INTO USR (LOGIN, PASS) VALUES ('kelpo', 'secreto');\n"
    "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, LOGIN, PASS) VALUES ('V1', 'Ana', 'ana', 'pw-ana');\n"
    "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, LOGIN, PASS) VALUES ('V2', 'Falso', 'kelpo', "
    "'otra');\n"
    "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, LOGIN, PASS) VALUES ('V3', 'Mayus', 'KELPO', "
    "'pw3');\n";

// The database chooser of the start-up: each run takes the next answer.
// An answer of 1 picks the test's company ("Demo", configuration 7).
class Selector {
public:
  // Each answer edits the server, port, path, description and prefix in place and returns the
  // chooser result: 1 for a choice, 2 as Cancela gives.
  std::deque<std::function<int(std::string&, int&, std::string&, std::string&, std::string&)>>
      respuestas;

  void Elige(const std::string& ruta) {
    // ruta is captured by value, because the answer runs later, after the caller's string may be
    // gone.
    respuestas.push_back([ruta](std::string& servidor, int& puerto, std::string& path,
                                std::string& descripcion, std::string& prefijo) {
      servidor = "0.0.0.0";
      puerto = 3050;
      path = ruta;
      descripcion = "Demo";
      prefijo = "7";
      return 1;
    });
  }
  void Cancela() {
    respuestas.push_back(
        [](std::string&, int&, std::string&, std::string&, std::string&) { return 2; });
  }

  // The dialogs keep a reference to this Selector, so it must outlive the data module that runs
  // them. ShellTest resets data_ first and declares selector_ before it.
  TCrearSeleccionaBD Factory() {
    return [this] { return std::make_unique<Dialogo>(*this); };
  }

private:
  struct Dialogo : ISeleccionaBD {
    explicit Dialogo(Selector& owner) : owner(owner) {}
    int Execute(db::DestinoConexion& destino, std::string& descripcion,
                std::string& prefijo) override {
      // An extra run records a failure and answers 2 instead of crashing, so the test goes on and
      // reports the rest.
      if (owner.respuestas.empty()) {
        ADD_FAILURE() << "chooser run once too often";
        return 2;
      }
      auto respuesta = std::move(owner.respuestas.front());
      owner.respuestas.pop_front();
      // The answer starts from the current destination's values, so an answer that changes nothing
      // hands them back unchanged.
      std::string servidor = destino.Servidor(), ruta = destino.Ruta();
      int puerto = destino.Puerto();
      const int result = respuesta(servidor, puerto, ruta, descripcion, prefijo);
      // The destination is rebuilt only on a choice. Any other result leaves it as it was, even if
      // the answer wrote to the locals.
      if (result == 1) destino = db::DestinoConexion(servidor, puerto, ruta);
      return result;
    }
    Selector& owner;
  };
};

// Fresh data folders, a fresh company database with the accounts above and a
// clean application per test; the system database is the binary's own.
class ShellTest : public testing::Test {
protected:
  ShellTest() {
    testing_support::QtApp();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's names keep concurrent processes and different tests apart.
    // remove_all clears anything a crashed earlier run left there.
    root_ = fs::temp_directory_path() / ("tarvex_shell_" + std::to_string(::getpid()) + "_" +
                                         info->test_suite_name() + "_" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "user");
    fs::create_directories(root_ / "common");
    ::setenv("TARVEX_USER_APPDATA", (root_ / "user").c_str(), 1);
    ::setenv("TARVEX_COMMON_APPDATA", (root_ / "common").c_str(), 1);
    // Cleared after the variables change, and again in the destructor, so no path instance or
    // application state crosses from one test to the next.
    TVistaPaths::FreeInstance();
    Application().Reset();

    auto& databases = testing_support::TestDatabase::Get();
    empresa_ = databases.NewCompanyDatabase();
    // Needs empresa_ already set, since Ejecuta opens that database in embedded mode for every
    // script.
    Ejecuta(kUsuarios);
    fs::create_directories(Comun());
    std::ofstream(Comun() / "KWOB.ini")
        << "[Sistema]\nIPServidor=0.0.0.0\nRutaBD=" << databases.Folder() << "\n";
    entorno_.CrearSeleccionaBD = selector_.Factory();
    entorno_.CarpetaPrograma = root_.string();
  }
  ~ShellTest() override {
    data_.reset();
    TVistaPaths::FreeInstance();
    Application().Reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The common root plus kSubcarpeta, the folder where KWOB.ini is written above.
  fs::path Comun() const { return root_ / ("common" + std::string(kSubcarpeta)); }
  fs::path Usuario() const { return root_ / ("user" + std::string(kSubcarpeta)); }

  void Ejecuta(const std::string& sql) {
    db::Database database;
    testing_support::TestDatabase::OpenEmbedded(database, empresa_);
    testing_support::TestDatabase::RunScript(database, sql);
  }

  // The data module on the test's company.
  void Arranca() {
    // The answer is queued before the data module is built, so it is waiting when the start-up
    // asks the chooser.
    selector_.Elige(empresa_);
    data_ = std::make_unique<TPondaviaData>(entorno_);
  }

  // The next login types these credentials and presses Aceptar; `revisa`
  // looks at the shown dialog first.
  void Identifica(const std::string& usuario, const std::string& contrasena,
                  std::function<void(TFLogin&)> revisa = {}) {
    // Captured by copy because the form is answered later, when the login dialog is shown, long
    // after Identifica returns.
    dialogs_.ExpectForm([=](ui::ModalForm& modal) {
      auto& form = dynamic_cast<TFLogin&>(modal);
      EXPECT_TRUE(testing_support::ShowActive(&form));
      if (revisa) revisa(form);
      form.EUsuario->setText(QString::fromStdString(usuario));
      form.EPassword->setText(QString::fromStdString(contrasena));
      form.acOkExecute();
      // A refused login leaves the form open, so visibility here tells a refusal from an
      // acceptance.
      EXPECT_FALSE(form.isVisible()) << "the login was refused";
      return ui::ModalResultFromCode(form.ResultCode());
    });
  }

  testing_support::ScriptedDialogs dialogs_;
  fs::path root_;
  std::string empresa_;
  Selector selector_;
  TEntornoPondavia entorno_;
  std::unique_ptr<TPondaviaData> data_;
};

}  // namespace shell_test
