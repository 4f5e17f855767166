#include <functional>
#include <memory>

#include <QDialog>
#include <QLabel>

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

namespace {

using partners_test::FormularioSocioTest;
using testing_support::SendKey;

template <class Formulario>
TEstadoProceso& EstadoDe(QDialog& ventana) {
  return static_cast<Formulario&>(ventana).Estado();
}

class CierreSocioTest : public FormularioSocioTest {};

// Every partner window refuses "Cerrar", Esc and its close box while a run
// goes on, its handler on the stack, and says in its status bar why; once the
// handler has returned it closes, also where a loop left its flag up.
TEST_F(CierreSocioTest, EveryPartnerWindowRefusesToCloseDuringARunAndSaysWhy) {
  struct Caso {
    const char* socio;
    TCreaFormularioSocio crea;
    std::function<TEstadoProceso&(QDialog&)> estado;
    const char* panel;  // where the reason shows
  } casos[] = {
      {"Begano", &CreaImportarBegano,
       [](QDialog& v) -> TEstadoProceso& { return static_cast<TFImportarBegano&>(v).Proceso; },
       "Panel1"},
      {"Spar", &CreaImportacionSpar,
       [](QDialog& v) -> TEstadoProceso& { return static_cast<TFImportacionSpar&>(v).Proceso; },
       "Panel1"},
      {"Heineken", &CreaImpExpHeineken, &EstadoDe<TFImpExpHeineken>, "StatusPanel1"},
      {"Estrella Galicia", &CreaImpExpEstrellaGalicia, &EstadoDe<TFImpExpEstrellaGalicia>,
       "StatusPanel1"},
      {"Tien21", &CreaImportacionTien21, &EstadoDe<TFImportacionTien21>, "StatusPanel1"},
      {"Cacaolat", &CreaExpCacaolat, &EstadoDe<TFExpCacaolat>, "StatusPanel1"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.socio);
    std::unique_ptr<TFormularioSocio> formulario = caso.crea(nullptr);
    auto& ventana = dynamic_cast<QDialog&>(*formulario);
    int cierres = 0;
    QObject::connect(&ventana, &QDialog::finished, [&cierres] { ++cierres; });
    TEstadoProceso& estado = caso.estado(ventana);
    auto* panel = ventana.findChild<QLabel*>(caso.panel);
    ASSERT_NE(panel, nullptr);

    {
      const TEstadoProceso::TEjecucion ejecucion(estado);
      panel->clear();
      SendKey(&ventana, Qt::Key_Escape);
      EXPECT_EQ(panel->text(), kPulseDetener);
      panel->clear();
      ventana.reject();  // what "Cerrar" and the close box run
      EXPECT_EQ(panel->text(), kPulseDetener);
    }
    EXPECT_EQ(cierres, 0);

    estado.SetEnProceso(true);
    ventana.reject();
    EXPECT_EQ(cierres, 1);
  }
}

}  // namespace
