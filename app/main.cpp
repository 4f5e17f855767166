#include <QApplication>
#include <QString>

#include "app/AppRuntime.h"
#include "app/Arranque.h"
#include "app/FPrincipal.h"
#include "app/InstanciaUnica.h"
#include "app/SeleccionaBDArranque.h"
#include "app/SenalesTerminacion.h"
#include "app/TraduccionesQt.h"
#include "app/VentanaActualizar.h"
#include "platform/db/Service.h"
#include "platform/ui/qt/QtDialogService.h"
#include "ui/FCustomMessageBox.h"
#include "update/uDMNiboClient.h"

// tarvex-distribucion: one copy per desktop; the first shows the splash,
// builds the data module (the whole start-up), the main form with the login
// and the forms it keeps, and runs until the main form closes. Always ends
// with 0.
int main(int argc, char** argv) {
  // The helper of a database service run apart (a restore) starts this
  // program again: it opens no window and takes no part in the single copy.
  if (int codigo = 0; db::EjecutaServicioAparte(argc, argv, codigo)) return codigo;
  // Before any thread exists (Qt's, the engine's), so that all of them
  // inherit the mask and the signals reach only the event loop.
  TSenalesTerminacion::Bloquea();
  FechasQtEnEspanol();
  QApplication qt(argc, argv);
  // QApplication has just set the locale from the environment; the engine is
  // used for the first time after it.
  db::CaracteresUtf8ParaMotor();
  QApplication::setApplicationVersion(QStringLiteral(TARVEX_VERSION));
  CargaTraduccionesQt(qt);
  const QString titulo = QString::fromUtf8(kTituloAplicacion);

  // Before any window: a second copy builds nothing and shows nothing.
  TInstanciaUnica guardia(titulo);
  if (!guardia.Adquiere()) {
    Application().SetTitle(kTituloAplicacion);
    guardia.PideActivacion();
    return 0;
  }
  guardia.OnActivar = [titulo] { ActivaVentanaPrincipal(FPrincipal, titulo); };
  TSenalesTerminacion senales([](int) { TSenalesTerminacion::TerminaPrograma(); });

  ui::QtDialogService ventanas;
  ventanas.SetCustomBoxRunner(&RunCustomMessageBox);
  // Once the program is ending every modal form ends at once with Cancel.
  TTerminatingDialogs dialogos(ventanas);
  ui::SetDialogs(&dialogos);

  TArranque::TEntorno entorno;
  entorno.Pondavia.CrearSeleccionaBD = CrearSeleccionaBDArranque();
  entorno.Pondavia.CrearActualizar = CrearVentanaActualizar();
  entorno.Pondavia.NumeroCliente = LeeNumeroCliente(TOpcionesNIBO::Defecto().IniPath);
  {
    TArranque arranque(std::move(entorno));
    arranque.Ejecuta();
  }
  ui::SetDialogs(nullptr);
  db::ApagaMotor();
  return 0;
}
