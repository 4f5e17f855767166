/*
 * Exercises a set-menu group of dishes. Load reads the ARTMENU rows that match its menu's code and
 * its group number, turning them into dishes joined with the stored articles. Assign copies a
 * group together with its dishes. A TPack stands for the menu, so its kit code must be set before
 * Load can find anything.
 */
#include "model/articles/Grupo.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/Familia.h"
#include "model/articles/Pack.h"
#include "model/articles/SubFamilia.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/ArticuloFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

class GrupoTest : public articulo_fixture::ArticuloFixture {
protected:
  // Stores an article whose name is built from its code, so loaded dishes can be checked against
  // it.
  void Plato(const std::string& codigo) { GuardarArticulo(codigo, "Plato " + codigo); }

  // Any kit stands for the set menu the group reads its code from.
  TPack menu_;
};

TEST_F(GrupoTest, LoadNeedsAMenuAndRows) {
  TGrupo grupo;
  EXPECT_EQ(grupo.GetMinPlatos(), 0);
  EXPECT_EQ(grupo.GetMaxPlatos(), 1);
  // This dish is gone after Load even though no menu is set and nothing is read.
  grupo.NewArticulo();
  query_.SetSQL("SELECT 1 FROM RDB$DATABASE");
  EXPECT_EQ(grupo.Load(query_), 0);
  EXPECT_EQ(grupo.GetArticulosCount(), 0);
  EXPECT_EQ(query_.SQL(), "SELECT 1 FROM RDB$DATABASE");  // nothing read

  menu_.SetCodigoKit("MENU1");
  grupo.SetMenu(&menu_);
  grupo.SetOrdGrupo(0);
  grupo.SetDescripcion("Primeros");
  grupo.SetMaxPlatos(2);
  // With a menu but no rows, Load returns 0 and keeps the description and limits already set on
  // the object.
  EXPECT_EQ(grupo.Load(query_), 0);
  EXPECT_EQ(grupo.GetDescripcion(), "Primeros");
  EXPECT_EQ(grupo.GetMinPlatos(), 0);
  EXPECT_EQ(grupo.GetMaxPlatos(), 2);
}

TEST_F(GrupoTest, LoadFillsTheDishesOfItsGroup) {
  Plato("SOPA");
  Plato("ENSALADA");
  Plato("FILETE");
  Run("INSERT INTO ARTMENU (MENU_, ORDGRUPO, ARTICULO_, CANTIDAD, DESCRIPCION, INCPRECIO, "
      "MINPLATOS, MAXPLATOS, MORDART) VALUES ('MENU1', 1, 'SOPA', 1, 'Primeros', 0, 1, 1, 2)");
  Run("INSERT INTO ARTMENU (MENU_, ORDGRUPO, ARTICULO_, CANTIDAD, DESCRIPCION, INCPRECIO, "
      "MINPLATOS, MAXPLATOS, MORDART) VALUES ('MENU1', 1, 'ENSALADA', 2, 'Primeros', 1.5, 1, 1, "
      "1)");
  Run("INSERT INTO ARTMENU (MENU_, ORDGRUPO, ARTICULO_, CANTIDAD, DESCRIPCION, INCPRECIO, "
      "MINPLATOS, MAXPLATOS, MORDART) VALUES ('MENU1', 2, 'FILETE', 1, 'Segundos', 0, 1, 1, 1)");
  menu_.SetCodigoKit("MENU1");
  TGrupo grupo;
  grupo.SetMenu(&menu_);
  grupo.SetOrdGrupo(1);
  // Load returns 1 for the group, not 2 for its dishes, and takes the title and limits from its
  // rows.
  EXPECT_EQ(grupo.Load(query_), 1);
  EXPECT_EQ(grupo.GetDescripcion(), "Primeros");
  EXPECT_EQ(grupo.GetMinPlatos(), 1);
  EXPECT_EQ(grupo.GetMaxPlatos(), 1);
  ASSERT_EQ(grupo.GetArticulosCount(), 2);
  // The order of the dishes is not asserted, so each one is matched by its code.
  for (int i = 0; i < 2; ++i) {
    TArticulo* plato = grupo.GetArticulo(i);
    EXPECT_EQ(plato->GetNombre(), "Plato " + plato->GetArticulo());
    // Loaded dishes are not linked back to the group.
    EXPECT_EQ(plato->GetGrupoMenu(), nullptr);
    if (plato->GetArticulo() == "ENSALADA") {
      EXPECT_EQ(plato->GetFactor(), 2);
      EXPECT_EQ(plato->GetIncPrecio(), 1.5);
      EXPECT_EQ(plato->GetOrdArt(), 1);
    } else {
      EXPECT_EQ(plato->GetArticulo(), "SOPA");
      EXPECT_EQ(plato->GetOrdArt(), 2);
    }
  }
}

TEST_F(GrupoTest, AssignCopiesDishesButNotTheMenu) {
  TGrupo copia;
  {
    TGrupo origen;
    origen.SetMenu(&menu_);
    origen.SetOrdGrupo(3);
    origen.SetDescripcion("Postres");
    origen.SetMinPlatos(1);
    origen.SetMaxPlatos(2);
    TArticulo* flan = origen.NewArticulo();
    flan->SetArticulo("FLAN");
    flan->GetFamilia()->SetFamilia("POS");
    flan->SetFactor(2);
    flan->SetIncPrecio(0.75);
    flan->SetOrdArt(5);
    flan->SetOrdEnviado(true);
    // The origin dies at the end of this block, so every check below proves that the copy owns its
    // own dishes.
    copia.Assign(origen);
  }
  // The menu is not copied, while each copied dish points to the copy as its group.
  EXPECT_EQ(copia.GetMenu(), nullptr);
  EXPECT_EQ(copia.GetOrdGrupo(), 3);
  EXPECT_EQ(copia.GetDescripcion(), "Postres");
  EXPECT_EQ(copia.GetMinPlatos(), 1);
  EXPECT_EQ(copia.GetMaxPlatos(), 2);
  ASSERT_EQ(copia.GetArticulosCount(), 1);
  TArticulo* flan = copia.GetArticulo(0);
  EXPECT_EQ(flan->GetArticulo(), "FLAN");
  EXPECT_EQ(flan->GetFactor(), 2);
  EXPECT_EQ(flan->GetIncPrecio(), 0.75);
  EXPECT_EQ(flan->GetOrdArt(), 5);
  EXPECT_TRUE(flan->GetOrdEnviado());
  EXPECT_EQ(flan->GetGrupoMenu(), &copia);
  // The family set on the dish is reached again through its subfamily.
  ASSERT_NE(flan->GetSubFamilia()->GetFamilia(), nullptr);
  EXPECT_EQ(flan->GetSubFamilia()->GetFamilia()->GetFamilia(), "POS");
}

}  // namespace
