#include <functional>
#include <memory>

#include <QDialog>

#include "partners/begano/forms/FormulariosBegano.h"
#include "partners/begano/forms/uImportarBegano.h"
#include "partners/cacaolat/forms/FormulariosCacaolat.h"
#include "partners/cacaolat/forms/uExpCacaolat.h"
#include "partners/estrellagalicia/forms/FormulariosEstrellaGalicia.h"
#include "partners/estrellagalicia/forms/uImpExpEstrellaGalicia.h"
#include "partners/forms/ArmazonSocio.h"
#include "partners/heineken/forms/FormulariosHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "partners/spar/forms/FormulariosSpar.h"
#include "partners/spar/forms/uImportacionSpar.h"
#include "partners/tien21/forms/FormulariosTien21.h"
#include "partners/tien21/forms/uImportacionTien21.h"
#include "tests/partners/FormularioSocioFixture.h"
#include "ui/StatusBar.h"

namespace {

using partners_test::FormularioSocioTest;
using testing_support::SendKey;

template <class Formulario>
TEstadoProceso& EstadoDe(QDialog& ventana) {
  return static_cast<Formulario&>(ventana).Estado();
}

class CierreSocioTest : public FormularioSocioTest {};

// Every partner window refuses "Cerrar", Esc and its close box while a run
// goes on, its handler on the stack, and says in its status bar why: how to
// stop the run where the window has "Detener", else that it closes once the
// run is over. The reason stays while the run writes its progress, to that
// same panel in most windows; once the handler has returned the run's own
// last text shows, and the window closes, also where a loop left its flag up.
TEST_F(CierreSocioTest, EveryPartnerWindowRefusesToCloseDuringARunAndSaysWhy) {
  struct Caso {
    const char* socio;
    TCreaFormularioSocio crea;
    std::function<TEstadoProceso&(QDialog&)> estado;
    const char* panel;  // where the reason shows
    const char* razon;
    bool progresoEnElPanel;  // the run's status text goes to that panel too
  } casos[] = {
      {"Begano", &CreaImportarBegano,
       [](QDialog& v) -> TEstadoProceso& { return static_cast<TFImportarBegano&>(v).Proceso; },
       "Panel1", kPulseDetener, false},
      {"Spar", &CreaImportacionSpar,
       [](QDialog& v) -> TEstadoProceso& { return static_cast<TFImportacionSpar&>(v).Proceso; },
       "Panel1", kPulseDetener, true},
      {"Heineken", &CreaImpExpHeineken, &EstadoDe<TFImpExpHeineken>, "StatusPanel1",
       kCierreAlAcabar, true},
      {"Estrella Galicia", &CreaImpExpEstrellaGalicia, &EstadoDe<TFImpExpEstrellaGalicia>,
       "StatusPanel1", kPulseDetener, true},
      {"Tien21", &CreaImportacionTien21, &EstadoDe<TFImportacionTien21>, "StatusPanel1",
       kPulseDetener, true},
      {"Cacaolat", &CreaExpCacaolat, &EstadoDe<TFExpCacaolat>, "StatusPanel1", kPulseDetener, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.socio);
    std::unique_ptr<TFormularioSocio> formulario = caso.crea(nullptr);
    auto& ventana = dynamic_cast<QDialog&>(*formulario);
    int cierres = 0;
    QObject::connect(&ventana, &QDialog::finished, [&cierres] { ++cierres; });
    TEstadoProceso& estado = caso.estado(ventana);
    auto* panel = ventana.findChild<TPanelBarra*>(caso.panel);
    ASSERT_NE(panel, nullptr);
    panel->setText("Antes");

    {
      const TEstadoProceso::TEjecucion ejecucion(estado);
      estado.InicioProgreso(2);
      estado.SetEstado("Registro 1 de 2");
      SendKey(&ventana, Qt::Key_Escape);
      EXPECT_EQ(panel->TextoMostrado().toStdString(), caso.razon);
      // The run goes on writing its progress.
      estado.PasoProgreso();
      estado.SetEstado("Registro 2 de 2");
      EXPECT_EQ(panel->TextoMostrado().toStdString(), caso.razon);
      ventana.reject();  // what "Cerrar" and the close box run
      estado.SetEstado("Proceso terminado");
      estado.FinProgreso();
      EXPECT_EQ(panel->TextoMostrado().toStdString(), caso.razon);
    }
    EXPECT_EQ(cierres, 0);
    EXPECT_EQ(panel->TextoMostrado().toStdString(),
              caso.progresoEnElPanel ? "Proceso terminado" : "Antes");

    estado.SetEnProceso(true);
    ventana.reject();
    EXPECT_EQ(cierres, 1);
  }
}

}  // namespace
