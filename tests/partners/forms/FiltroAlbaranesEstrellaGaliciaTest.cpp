/*
 * Tests the Estrella Galicia export filter dialog through the fixture's dialog stub. On OK,
 * Execute writes SQL and parameters into a query and leaves it closed; filling the HR start field
 * adds one line and two parameters. On Cancel, the query's SQL is left as it was. bbAceptarClick
 * compares each start/end pair, shows one stop message and moves focus to the end field of the
 * failing pair. Enter, Escape and End move focus between fields.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "partners/estrellagalicia/forms/uFFiltroAlbaranesEstrellaGalicia.h"
#include "platform/db/Query.h"
#include "tests/partners/FormularioSocioFixture.h"

namespace {

using partners_test::FormularioSocioTest;

// Counts newlines plus one, so "A\nB" gives 2 and text with no newline gives 1.
int Lineas(const std::string& sql) {
  return static_cast<int>(std::count(sql.begin(), sql.end(), '\n')) + 1;
}

// Sent straight to the widget with no text, so the form's key handling sees it whether or not that
// widget has focus.
void Tecla(QWidget* w, int key) {
  QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &ev);
}

class FiltroAlbaranesEstrellaGaliciaTest : public FormularioSocioTest {
protected:
  // Built on the fixture's database and main transaction, so the SQL and parameters Execute writes
  // can be read back afterwards.
  db::Query query_{db_, main_};
};

TEST_F(FiltroAlbaranesEstrellaGaliciaTest, PorDefectoVeintiseisLineasYOchoParametros) {
  TFFiltroAlbaranesEstrellaGalicia form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Filtro de exportación de datos"));
  EXPECT_EQ(form.deFechaIni->date(), QDate(2005, 1, 1));
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::OK; });
  EXPECT_EQ(form.Execute(query_), 1);
  EXPECT_EQ(Lineas(query_.SQL()), 26);
  // The code range condition stays out while its start field is empty.
  EXPECT_EQ(query_.SQL().find("C.CODIGO_ESTRELLAGALICIA>="), std::string::npos);
  EXPECT_EQ(query_.ParamCount(), 8);
  EXPECT_EQ(query_.ParamByName("NUMERO_FIN").Value().AsString(), "9999999");
  EXPECT_FALSE(query_.Active());
}

TEST_F(FiltroAlbaranesEstrellaGaliciaTest, CodigoHRAnadeLineaYDosParametros) {
  TFFiltroAlbaranesEstrellaGalicia form;
  form.edHRIni->setText("A");
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::OK; });
  EXPECT_EQ(form.Execute(query_), 1);
  EXPECT_EQ(Lineas(query_.SQL()), 27);
  EXPECT_EQ(query_.ParamCount(), 10);
}

TEST_F(FiltroAlbaranesEstrellaGaliciaTest, CancelarDejaLaConsulta) {
  query_.SetSQL("SELECT 1 FROM RDB$DATABASE");
  TFFiltroAlbaranesEstrellaGalicia form;
  dialogs_.ExpectForm([](ui::ModalForm& f) {
    auto& d = dynamic_cast<TFFiltroAlbaranesEstrellaGalicia&>(f);
    d.show();
    // Escape on the first field closes the dialog with result 2, which the stub maps to Cancel.
    Tecla(d.edSerieIni, Qt::Key_Escape);  // the first field: Cancel
    return d.result() == 2 ? ui::ModalResult::Cancel : ui::ModalResult::OK;
  });
  EXPECT_NE(form.Execute(query_), 1);
  EXPECT_EQ(query_.SQL(), "SELECT 1 FROM RDB$DATABASE");
}

// The two series cases show that series are compared as text: "10" against "9" passes because "1"
// sorts before "9", while "0010" against "0009" fails.
TEST_F(FiltroAlbaranesEstrellaGaliciaTest, RangosYTeclas) {
  struct Caso {
    const char* nombre;
    void (*prepara)(TFFiltroAlbaranesEstrellaGalicia&);
    const char* foco;  // null: accepted
  } casos[] = {
      {"serie", [](auto& f) { f.edSerieIni->setText("0010"), f.edSerieFin->setText("0009"); },
       "edSerieFin"},
      {"serie como texto", [](auto& f) { f.edSerieIni->setText("10"), f.edSerieFin->setText("9"); },
       nullptr},
      {"fechas iguales", [](auto& f) { f.deFechaFin->setDate(f.deFechaIni->date()); }, nullptr},
      {"fechas", [](auto& f) { f.deFechaFin->setDate(QDate(2004, 12, 31)); }, "deFechaFin"},
      {"hr", [](auto& f) { f.edHRIni->setText("B"), f.edHRFin->setText("A"); }, "edHRFin"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TFFiltroAlbaranesEstrellaGalicia form;
    form.show();
    // Cleared first, so a result of 1 can only come from the click.
    form.setResult(0);
    c.prepara(form);
    dialogs_.Clear();
    // Only refused cases expect a message box; the stub answers it with OK.
    if (c.foco != nullptr) dialogs_.Expect(ui::ModalResult::OK);
    form.bbAceptarClick();
    if (c.foco == nullptr) {
      EXPECT_EQ(form.result(), 1);
      EXPECT_TRUE(dialogs_.Calls().empty());
      continue;
    }
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].caption, "Error en datos");
    EXPECT_EQ(dialogs_.Calls()[0].text, "Filtro Inicial mayor a Filtro Final...\n\n");
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
    ASSERT_NE(form.focusWidget(), nullptr);
    // Focus lands on the end field of the pair that failed.
    EXPECT_EQ(form.focusWidget()->objectName(), c.foco);
    EXPECT_EQ(form.result(), 0);
  }

  // Enter moves on, Escape moves back, End goes to "Aceptar".
  TFFiltroAlbaranesEstrellaGalicia form;
  form.show();
  form.edNumAlbaranIni->setFocus();
  // On a shown form, Return moves focus forward and Escape moves it back.
  Tecla(form.edNumAlbaranIni, Qt::Key_Return);
  EXPECT_EQ(form.focusWidget(), form.edNumAlbaranFin);
  Tecla(form.edNumAlbaranFin, Qt::Key_Escape);
  EXPECT_EQ(form.focusWidget(), form.edNumAlbaranIni);
  Tecla(form.edNumAlbaranIni, Qt::Key_End);
  EXPECT_EQ(form.focusWidget(), form.bbAceptar);
}

}  // namespace
