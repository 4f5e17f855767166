#include "partners/forms/FSocioPendiente.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include "tests/support/QtApp.h"

namespace {

// "Interfaz" is feminine, and the notice starts at the top of the window:
// the spare height goes between it and the button.
TEST(FSocioPendienteTest, TheNoticeReadsFromTheTopInGoodSpanish) {
  testing_support::QtApp();
  TFSocioPendiente form(nullptr, "FBegano", "Begano");
  EXPECT_EQ(form.lbAviso->text(),
            "La interfaz «Begano» todavía no está disponible en esta versión.");
  form.show();
  const int margen = form.layout()->contentsMargins().top();
  EXPECT_LE(form.lbAviso->geometry().top(), margen);
  EXPECT_LE(form.lbAviso->height(), 2 * form.lbAviso->sizeHint().height());
  EXPECT_TRUE(form.lbAviso->alignment().testFlag(Qt::AlignTop));
  EXPECT_GE(form.btnCerrar->geometry().bottom(), form.height() - margen - 1);
}

}  // namespace
