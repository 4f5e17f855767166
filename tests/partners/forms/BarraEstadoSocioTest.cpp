#include <memory>

#include <QApplication>
#include <QDialog>
#include <QStatusBar>

#include "partners/begano/forms/FormulariosBegano.h"
#include "partners/cacaolat/forms/FormulariosCacaolat.h"
#include "partners/estrellagalicia/forms/FormulariosEstrellaGalicia.h"
#include "partners/forms/FormularioSocio.h"
#include "partners/heineken/forms/FormulariosHeineken.h"
#include "partners/spar/forms/FormulariosSpar.h"
#include "partners/tien21/forms/FormulariosTien21.h"
#include "tests/partners/FormularioSocioFixture.h"
#include "tests/support/PanelesEstado.h"

namespace {

class BarraEstadoSocioTest : public partners_test::FormularioSocioTest {};

// Every partner window at the size its design gives it (its smallest where
// it gives only that): the status bar lies inside the window and each of
// its panels shows whole, both edges drawn inside the window.
TEST_F(BarraEstadoSocioTest, EveryPartnerWindowShowsItsStatusPanelsWhole) {
  struct Caso {
    const char* socio;
    TCreaFormularioSocio crea;
    QSize tamano;
    int avisos = 0;  // boxes it shows as it opens: no files to load yet
  } casos[] = {
      {"Heineken", &CreaImpExpHeineken, QSize(909, 600)},
      {"Estrella Galicia", &CreaImpExpEstrellaGalicia, QSize(909, 651)},
      {"Begano", &CreaImportarBegano, QSize(800, 600)},
      {"Spar", &CreaImportacionSpar, QSize(800, 651), 1},
      {"Tien21", &CreaImportacionTien21, QSize(800, 600), 1},
      {"Cacaolat", &CreaExpCacaolat, QSize(909, 651)},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.socio);
    std::unique_ptr<TFormularioSocio> formulario = caso.crea(nullptr);
    auto& ventana = dynamic_cast<QDialog&>(*formulario);
    ventana.resize(caso.tamano);
    for (int i = 0; i < caso.avisos; ++i) dialogs_.Expect(ui::ModalResult::OK);
    ventana.show();
    QApplication::processEvents();
    EXPECT_EQ(ventana.size(), caso.tamano);
    auto* barra = ventana.findChild<QStatusBar*>();
    ASSERT_NE(barra, nullptr);
    EXPECT_EQ(testing_support::EstadoNoEntero(ventana, *barra), std::vector<std::string>{});
    ventana.hide();
  }
}

}  // namespace
