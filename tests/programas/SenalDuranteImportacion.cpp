// A partner run inside the program's own event loop and with the program's
// own handling of the termination signals, for the test that sends Ctrl+C
// or SIGTERM in the middle of an import (tests/app/SenalesTerminacionTest).
//
//   tarvex-prueba-senal <company database> <folder holding CLIE.TXT> <company INI>
//
// It opens the Begano window over the company, with the module settings on
// the given company INI, types the folder into it, loads the customers and
// imports them, all through the dialog service as the program does, with
// every box answered Yes or OK. Once the run has handled its first customers
// it prints "en marcha" and how far it is, and waits for the signal; when it
// ends it prints how far it got, and the process ends with 0.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include "app/AppRuntime.h"
#include "app/SenalesTerminacion.h"
#include "config/ConfigAlmacen.h"
#include "partners/begano/forms/uImportarBegano.h"
#include "platform/db/Database.h"
#include "platform/db/Service.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "tests/support/TestDatabase.h"
#include "ui/ConexionFormularios.h"

namespace {

// The user who says yes to everything: boxes get Yes (or OK), forms run.
class TRespuestasAfirmativas : public ui::DialogService {
public:
  ui::ModalResult MessageBox(const ui::MessageRequest& request) override {
    return (request.buttons & ui::mbYes) != 0 ? ui::ModalResult::Yes : ui::ModalResult::OK;
  }
  bool InputBox(const ui::InputRequest&, std::string&) override { return false; }
  bool PickFile(const ui::FileRequest&, std::string&) override { return false; }
  bool PickFolder(const std::string&, const std::string&, std::string&) override { return false; }
  ui::ModalResult RunModal(ui::ModalForm& form) override { return form.ExecModal(); }
  int CustomMessageBox(const std::string&, const std::string&, unsigned flags, int, bool) override {
    return (flags & 0x0Fu) == 3 || (flags & 0x0Fu) == 4 ? 6 : 1;
  }
  void MessageBeep(unsigned) override {}
  bool OpenFolder(const std::string&) override { return false; }
};

void Escribe(const std::string& texto) {
  std::printf("%s\n", texto.c_str());
  std::fflush(stdout);
}

// Holds the run until the test's signal has come (blocked, it waits to be
// read), so that how far the run gets does not depend on how soon a loaded
// machine lets the test send it. A minute at most: the run then goes on.
void EsperaLaSenal() {
  for (int i = 0; i < 60000; ++i) {
    sigset_t pendientes;
    sigpending(&pendientes);
    for (int senal : {SIGINT, SIGTERM, SIGHUP})
      if (sigismember(&pendientes, senal) == 1) return;
    ::usleep(1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "uso: %s <base de datos de empresa> <carpeta de CLIE.TXT> <INI de empresa>\n",
                 argv[0]);
    return 2;
  }
  TSenalesTerminacion::Bloquea();
  QApplication qt(argc, argv);
  db::CaracteresUtf8ParaMotor();
  TSenalesTerminacion senales([](int) { TSenalesTerminacion::TerminaPrograma(); });
  TRespuestasAfirmativas respuestas;
  TTerminatingDialogs dialogos(respuestas);
  ui::SetDialogs(&dialogos);

  db::Database empresa;
  testing_support::TestDatabase::OpenEmbedded(empresa, argv[1]);
  db::Transaction principal(empresa, {"read_committed", "rec_version", "nowait"});
  db::Transaction auxiliar(empresa, {"read_committed", "rec_version", "nowait"});
  std::string descripcion = "Prueba";
  TConfigAlmacen ajustes(std::string(argv[3]) + ".comun");
  ajustes.SetRutaIniEmpresa(argv[3]);
  ConexionFormularios() = {&empresa, &principal, &ajustes, nullptr, &descripcion, &auxiliar};

  // The main form stands by while the partner window runs over it.
  QWidget ventanaPrincipal;
  ventanaPrincipal.show();
  std::unique_ptr<TFImportarBegano> begano;
  QTimer::singleShot(0, &ventanaPrincipal, [&] {
    begano = std::make_unique<TFImportarBegano>(nullptr);
    begano->edDirectorioExp->setText(QString::fromLocal8Bit(argv[2]));
    TFImportarBegano& form = *begano;
    QTimer::singleShot(0, &form, [&form] {
      form.bbAceptarClick();
      form.bbImportarClick();
      Escribe("fin " + std::to_string(form.Proceso.Progreso().hecho) + "/" +
              std::to_string(form.Proceso.Progreso().total));
    });
    auto* aviso = new QTimer(&form);
    QObject::connect(aviso, &QTimer::timeout, &form, [&form, aviso] {
      if (!form.Proceso.EnProceso() || form.Proceso.Progreso().hecho < 10) return;
      Escribe("en marcha " + std::to_string(form.Proceso.Progreso().hecho) + "/" +
              std::to_string(form.Proceso.Progreso().total));
      aviso->stop();
      EsperaLaSenal();
    });
    aviso->start(10);
    form.ShowModal();
  });
  Application().Run();
  begano.reset();
  ConexionFormularios() = {};
  ui::SetDialogs(nullptr);
  return 0;
}
