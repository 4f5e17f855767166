// The handlers' error step: a raised error becomes a box with the handler's
// caption and the error's own text, and the handler learns the step failed.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/core/Exception.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ConErrores.h"

namespace {

using testing_support::ScriptedDialogs;

TEST(ConErroresTest, ARaisedErrorIsShownWithTheCaptionAndItsOwnText) {
  struct Caso {
    const char* nombre;
    std::function<void()> paso;
    const char* texto;
  };
  const Caso casos[] = {
      {"the program's error", [] { throw Exception("¡La serie indicada no existe!"); },
       "¡La serie indicada no existe!"},
      {"a library's error", [] { throw std::runtime_error("disco lleno"); }, "disco lleno"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    ScriptedDialogs dialogs;
    dialogs.Expect(ui::ModalResult::OK);
    EXPECT_FALSE(ui::ConErrores("Selección de Base de Datos", caso.paso));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    const ScriptedDialogs::Call& box = dialogs.Calls()[0];
    EXPECT_EQ(box.kind, ScriptedDialogs::Call::Kind::Message);
    EXPECT_EQ(box.caption, "Selección de Base de Datos");
    EXPECT_EQ(box.text, caso.texto);
    EXPECT_EQ(box.icon, ui::MsgIcon::Stop);
    EXPECT_EQ(box.buttons, ui::mbOK);
  }
}

TEST(ConErroresTest, AStepThatEndsShowsNothingAndRunsOnce) {
  ScriptedDialogs dialogs;  // any box fails the test
  int veces = 0;
  EXPECT_TRUE(ui::ConErrores("Error", [&] { ++veces; }));
  EXPECT_EQ(veces, 1);
  EXPECT_TRUE(dialogs.Calls().empty());
}

}  // namespace
