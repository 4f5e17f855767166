/*
 * Tests the dialog that asks for a new article code, against a fixture table that already holds
 * article 'EXISTE'. It checks that the dialog shows the article's description and supplier
 * reference, and that it refuses a stored code with a warning box and stays open. It also checks
 * that a code differing only in case is accepted and written to the article, that abort and cancel
 * change nothing, and that a code must be non-blank and at most fourteen characters. dialogs_ runs
 * each modal form through a callback and records every run and box in order.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "model/articles/Articulo.h"
#include "tests/ui/BusquedaFixture.h"
#include "ui/FPideCodigoArticulo.h"

using busqueda_test::BusquedaTest;
using testing_support::ShowActive;

namespace {

class PideCodigoArticuloTest : public BusquedaTest {
protected:
  // The inserted row makes 'EXISTE' a taken code; articulo_ carries the description and reference
  // the form must prefill.
  PideCodigoArticuloTest() {
    Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('EXISTE', 'Agua')");
    articulo_.SetNombre("Cerveza rubia");
    articulo_.SetRefProveedor("REF-9");
  }
  TArticulo articulo_;
};

TEST_F(PideCodigoArticuloTest, AnExistingCodeIsRefusedAndANewOneTaken) {
  TFPideCodigoArticulo form;
  EXPECT_EQ(form.windowTitle(), "Introducir código de artículo");
  dialogs_.ExpectForm([this](ui::ModalForm& modal) {
    auto& f = dynamic_cast<TFPideCodigoArticulo&>(modal);
    EXPECT_TRUE(ShowActive(&f));
    EXPECT_EQ(f.EdDescripcion->text(), "Cerveza rubia");
    EXPECT_EQ(f.EdRefProveedor->text(), "REF-9");
    EXPECT_EQ(f.focusWidget(), f.EdCodArticulo);
    f.EdCodArticulo->setText("EXISTE");
    // Queued answer for the warning box that this click raises, since the code is already stored.
    dialogs_.Expect(ui::ModalResult::OK);
    f.bbAceptar->click();
    EXPECT_TRUE(f.isVisible());
    f.EdCodArticulo->setText("existe");  // as typed: another code
    f.bbAceptar->click();
    EXPECT_FALSE(f.isVisible());
    return ui::ModalResultFromCode(f.ModalResult());
  });
  // Execute returns 1 only because the second click accepted 'existe'.
  EXPECT_EQ(form.Execute(articulo_), 1);
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  // Entry 0 is the form's own run, so the warning box is entry 1.
  const auto& box = dialogs_.Calls()[1];
  EXPECT_EQ(box.text, "El código de artículo ya existe.");
  EXPECT_EQ(box.caption, QApplication::applicationName().toStdString());
  EXPECT_EQ(box.icon, ui::MsgIcon::Warning);
  EXPECT_EQ(box.buttons, ui::mbOK);
  EXPECT_EQ(articulo_.GetArticulo(), "existe");
  EXPECT_TRUE(form.EdCodArticulo->text().isEmpty());
}

TEST_F(PideCodigoArticuloTest, AbortAndCancelCheckNothing) {
  struct Caso {
    const char* boton;
    int resultado;
  } casos[] = {{"BitBtn1", 3}, {"bbCancelar", 2}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.boton);
    TFPideCodigoArticulo form;
    articulo_.SetArticulo("ANTES");
    dialogs_.ExpectForm([&caso](ui::ModalForm& modal) {
      auto& f = dynamic_cast<TFPideCodigoArticulo&>(modal);
      EXPECT_TRUE(ShowActive(&f));
      f.EdCodArticulo->setText("EXISTE");
      f.findChild<QPushButton*>(caso.boton)->click();
      return ui::ModalResultFromCode(f.ModalResult());
    });
    EXPECT_EQ(form.Execute(articulo_), caso.resultado);
    EXPECT_EQ(articulo_.GetArticulo(), "ANTES");
    EXPECT_EQ(dialogs_.Calls().size(), 1u);  // the run itself, no box
    // Cleared so the next case counts its own calls from zero.
    dialogs_.Clear();
  }
}

TEST_F(PideCodigoArticuloTest, NoEmptyCodeAndAtMostFourteenCharacters) {
  TFPideCodigoArticulo form;
  ASSERT_TRUE(ShowActive(&form));
  EXPECT_FALSE(form.bbAceptar->isEnabled());
  // A code of spaces counts as empty: OK stays disabled, and calling the action directly still
  // leaves the form open.
  form.EdCodArticulo->setText("   ");
  EXPECT_FALSE(form.bbAceptar->isEnabled());
  form.acAceptarExecute();
  EXPECT_TRUE(form.isVisible());
  // Eighteen digits typed are cut to the first fourteen, which enables OK.
  form.EdCodArticulo->setText("123456789012345678");
  EXPECT_EQ(form.EdCodArticulo->text(), "12345678901234");
  EXPECT_TRUE(form.bbAceptar->isEnabled());
  // Closing without accepting gives 2, the same code as cancel.
  form.close();
  EXPECT_EQ(form.ModalResult(), 2);
}

}  // namespace
