/*
 * Checks how a failing master-data lookup reports its error: as a modal box when no route is
 * active, or through a TDesvioAvisos route while one lives. The fixture builds TObjetoQueFalla,
 * whose lookup cannot succeed, and counts the boxes that ScriptedDialogs records. Routes nest:
 * destroying the inner one puts the outer one back.
 */
#include "model/core/DesvioAvisos.h"

#include <gtest/gtest.h>

#include <string>

#include "model/core/ObjetoGestion.h"
#include "partners/core/EstadoProceso.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;

// Any master-data object whose generic lookup fails (its table is missing).
class TObjetoQueFalla : public TObjetoGestion {
public:
  TObjetoQueFalla() {
    // The test database has no such table, so Select fails and its message text is built from
    // titulo_, giving "Consulta - Prueba".
    tabla_ = "DA_NO_EXISTE";
    campoClave_ = "CODIGO_";
    claveNumerica_ = true;
    titulo_ = "Prueba";
  }
  void Clear() override {}
  void SetDatos(db::Command&) override {}
  Variant GetCodigo() const override { return Variant(int64_t{0}); }
};

class DesvioAvisosTest : public ::testing::Test {
protected:
  int Consulta() {
    TObjetoQueFalla objeto;
    // Select returns 0 on this failed lookup, and each test expects that.
    return objeto.Select(query);
  }

  db::Database& empresa = TestDatabase::Get().Company();
  db::Transaction tr{empresa};
  db::Query query{empresa, tr};
  ScriptedDialogs dialogs;
};

TEST_F(DesvioAvisosTest, OutsideARoutedRunTheBoxIsShown) {
  dialogs.Expect(ui::ModalResult::OK);
  EXPECT_EQ(Consulta(), 0);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].caption, "Error");
  EXPECT_EQ(dialogs.Calls()[0].text, "Consulta - Prueba\n\n");
  EXPECT_EQ(dialogs.Calls()[0].icon, ui::MsgIcon::Stop);
}

TEST_F(DesvioAvisosTest, ARunRoutingItsBoxesLogsTheTextAsAnIncidenceForItsLength) {
  TEstadoProceso estado;
  {
    // While desvio lives, the error text goes to estado's incidence list with image 4 instead of
    // to a box, so dialogs records no call.
    TDesvioAvisos desvio(AvisosComoIncidencias(estado, 4));
    EXPECT_EQ(Consulta(), 0);  // no box: nothing is scripted
    ASSERT_EQ(estado.Incidencias()->Count(), 1u);
    EXPECT_EQ((*estado.Incidencias())[0].texto, "Consulta - Prueba\n\n");
    EXPECT_EQ((*estado.Incidencias())[0].imagen, 4);
  }
  // The run is over: the box is back.
  dialogs.Expect(ui::ModalResult::OK);
  EXPECT_EQ(Consulta(), 0);
  EXPECT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(estado.Incidencias()->Count(), 1u);
}

TEST_F(DesvioAvisosTest, NestedRoutesRestoreEachOther) {
  int exterior = 0, interior = 0;
  TDesvioAvisos a([&](const ui::MessageRequest&) { ++exterior; });
  {
    // b shadows a only inside this block. "uno" reaches b, and after b is destroyed "dos" reaches
    // a again, so each counter ends at 1.
    TDesvioAvisos b([&](const ui::MessageRequest&) { ++interior; });
    MostrarAviso({"", "uno"});
  }
  MostrarAviso({"", "dos"});
  EXPECT_EQ(interior, 1);
  EXPECT_EQ(exterior, 1);
}

}  // namespace
