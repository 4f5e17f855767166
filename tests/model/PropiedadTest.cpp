/*
 * Exercises properties, their values and sets of properties against the company database. Each
 * test builds a property in memory, writes it, then reloads it or reads the tables directly. On
 * load, values come back sorted by ORDEN, and each value points back at the property that holds
 * it. Update rewrites the stored value list from the held one, matching codes with stray blanks.
 * Where a property is flagged dynamic, loading for an article narrows its values to the ones that
 * article's variants use.
 */
#include "model/articles/Propiedad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/articles/ConjuntoPropiedades.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;
using Textos = std::vector<std::string>;

class PropiedadTest : public company_db_fixture::CompanyDbFixture {
protected:
  // Collects the first field of every row as text, in the select's order; no rows gives an empty
  // list. It closes the shared query_ so the next helper or Select can open it again.
  Textos Column(const std::string& select) {
    Textos out;
    query_.SetSQL(select);
    query_.Open();
    while (!query_.Eof()) {
      out.push_back(query_.Fields(0).AsString());
      query_.Next();
    }
    query_.Close();
    return out;
  }

  // Lists the values in the order the property holds them, which after a load is their ORDEN
  // order.
  static Textos Valores(const TPropiedad& p) {
    Textos out;
    for (const auto& v : p.GetValores()) out.push_back(v->GetValor());
    return out;
  }

  // Every value added here gets the description "Valor " plus its text, which the reload checks
  // below rely on.
  static void AddValor(TPropiedad& p, const std::string& valor, int16_t orden) {
    TValorPropiedad* v = p.AddValor();
    v->SetValor(valor);
    v->SetDescripcion("Valor " + valor);
    v->SetOrden(orden);
  }
};

TEST_F(PropiedadTest, InsertSelectAndUpdateKeepTheValueList) {
  TPropiedad talla;
  talla.SetPropiedad("TALLA");
  talla.SetNombre("Talla");
  talla.SetDescripcion("Talla de la prenda");
  talla.SetImagen("talla.png");
  talla.SetValoresVariables(true);
  talla.SetValoresFechaCad(true);
  talla.SetContadorGA(17);
  talla.SetMascaraGA("TT-####");
  talla.SetNumDigitContador(6);
  // Added out of order on purpose: L (3), S (1), M (2). Index 1 is therefore S, marked combinable,
  // and after reload S is index 0.
  AddValor(talla, "L", 3);
  AddValor(talla, "S", 1);
  AddValor(talla, "M", 2);
  talla.GetValor(1)->SetValCombinable(true);
  // A successful insert clears the new flag but does not mark the property as loaded.
  EXPECT_EQ(talla.Insert(sql_), 1);
  EXPECT_FALSE(talla.GetNuevo());
  EXPECT_FALSE(talla.GetCargado());

  TPropiedad leida;
  leida.SetPropiedad("TALLA");
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(Valores(leida), (Textos{"S", "M", "L"}));
  // Every value read back points at the property it was loaded into.
  for (const auto& v : leida.GetValores()) EXPECT_EQ(v->GetPropiedad(), &leida);
  EXPECT_TRUE(leida.GetValor(0)->GetValCombinable());
  EXPECT_FALSE(leida.GetValor(1)->GetValCombinable());
  EXPECT_EQ(leida.GetValor(2)->GetDescripcion(), "Valor L");
  // The name set with SetNombre reads back as GetNombrePropiedad, the description as GetNombre and
  // the image as GetNombreSecundario.
  EXPECT_EQ(leida.GetNombrePropiedad(), "Talla");
  EXPECT_EQ(leida.GetNombre(), "Talla de la prenda");
  EXPECT_EQ(leida.GetNombreSecundario(), "talla.png");
  EXPECT_TRUE(leida.GetValoresVariables());
  EXPECT_FALSE(leida.GetValoresNumericos());
  EXPECT_TRUE(leida.GetValoresFechaCad());
  EXPECT_EQ(leida.GetContadorGA(), 17);
  EXPECT_EQ(leida.GetMascaraGA(), "TT-####");
  EXPECT_EQ(leida.GetNumDigitContador(), 6);
  // Only a successful Select marks the property loaded, unlike the insert above.
  EXPECT_TRUE(leida.GetCargado());
  EXPECT_FALSE(leida.GetNuevo());

  // The update replaces the stored values by the list.
  leida.ClearValores();
  AddValor(leida, "XL", 1);
  AddValor(leida, "S", 2);
  EXPECT_EQ(leida.Update(sql_), 1);
  // Only the two held values remain, in their new order: XL (1) then S (2).
  EXPECT_EQ(Column("SELECT VALOR FROM VALOR_PROP WHERE PROPIEDAD_ = 'TALLA' ORDER BY ORDEN"),
            (Textos{"XL", "S"}));
  leida.ClearValores();
  // Updating with an empty list deletes every stored value of the property.
  EXPECT_EQ(leida.Update(sql_), 1);
  EXPECT_TRUE(Column("SELECT VALOR FROM VALOR_PROP WHERE PROPIEDAD_ = 'TALLA'").empty());

  // Exists loads the row but not the values.
  TPropiedad existe;
  existe.SetPropiedad("TALLA");
  // Exists reads the header row, so the description and the loaded flag are set.
  EXPECT_TRUE(existe.Exists(query_));
  EXPECT_EQ(existe.GetNombre(), "Talla de la prenda");
  EXPECT_TRUE(existe.GetCargado());
  TPropiedad falta;
  falta.SetPropiedad("NOEXISTE");
  falta.SetNombre("sin tocar");
  // For a missing code neither Exists nor Select touch the held fields, and the property stays
  // new.
  EXPECT_FALSE(falta.Exists(query_));
  EXPECT_EQ(falta.Select(query_), 0);
  EXPECT_EQ(falta.GetNombrePropiedad(), "sin tocar");
  EXPECT_TRUE(falta.GetNuevo());
}

TEST_F(PropiedadTest, FlagColumnsReadTrueOnlyForOne) {
  // The row stores 2, 1, NULL, 0 and -1 in the five flag columns, so only the numeric one should
  // read true.
  Run("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE, DESCRIPCION, VALORESVARIABLES, "
      "VALORESNUMERICOS, VALORESDINAMICOS, VALORESFECHA, VALORESFECHACAD) "
      "VALUES ('FLAGS', 'n', 'd', 2, 1, NULL, 0, -1)");
  TPropiedad p;
  // These flags are set true first to show the load overwrites every flag, not only the true ones.
  p.SetValoresVariables(true);
  p.SetValoresDinamicos(true);
  p.SetValoresFechaCad(true);
  p.SetPropiedad("FLAGS");
  ASSERT_EQ(p.Select(query_), 1);
  EXPECT_FALSE(p.GetValoresVariables());  // 2
  EXPECT_TRUE(p.GetValoresNumericos());   // 1
  EXPECT_FALSE(p.GetValoresDinamicos());  // NULL
  EXPECT_FALSE(p.GetValoresFecha());      // 0
  EXPECT_FALSE(p.GetValoresFechaCad());   // -1
  // The table's defaults for a row written by other programs.
  EXPECT_EQ(p.GetContadorGA(), 1);
  EXPECT_EQ(p.GetNumDigitContador(), 4);
}

// An article's variants 1 and 2 use "x", variant 3 "y"; "z" is another
// article's. For that article only "x" and "y" are loaded, each once.
TEST_F(PropiedadTest, DynamicValuesForAnArticleAreTheOnesItsVariantsUse) {
  // The values are inserted as y (2), x (1), z (3), so a plain Select returns x, y, z by ORDEN.
  TPropiedad lote;
  lote.SetPropiedad("LOTE");
  lote.SetValoresDinamicos(true);
  AddValor(lote, "y", 2);
  AddValor(lote, "x", 1);
  AddValor(lote, "z", 3);
  lote.Insert(sql_);
  // Article A uses x twice and y once through its variants; z belongs only to article B.
  Run("INSERT INTO DESG_PROP_VAL VALUES ('LOTE', 'x', 1, 'A')");
  Run("INSERT INTO DESG_PROP_VAL VALUES ('LOTE', 'x', 2, 'A')");
  Run("INSERT INTO DESG_PROP_VAL VALUES ('LOTE', 'y', 3, 'A')");
  Run("INSERT INTO DESG_PROP_VAL VALUES ('LOTE', 'z', 1, 'B')");

  TPropiedad p;
  p.SetPropiedad("LOTE");
  ASSERT_EQ(p.Select(query_), 1);
  EXPECT_EQ(Valores(p), (Textos{"x", "y", "z"}));
  // Loading for article A keeps x and y once each, sorted, and drops z.
  ASSERT_EQ(p.SelectForArticulo(query_, "A"), 1);
  EXPECT_EQ(Valores(p), (Textos{"x", "y"}));
  for (const auto& v : p.GetValores()) EXPECT_EQ(v->GetPropiedad(), &p);
  // Both an article with no variant rows and an article code too long to match load no values and
  // return 0.
  EXPECT_EQ(p.LoadValores(query_, "SINVARIANTES"), 0);
  EXPECT_EQ(p.LoadValores(query_, "UN CODIGO DEMASIADO LARGO"), 0);

  // Without the dynamic flag the article plays no part.
  Run("UPDATE PROPIEDAD SET VALORESDINAMICOS = 0 WHERE PROPIEDAD_ = 'LOTE'");
  // With the dynamic flag cleared in the table, the article filter no longer applies and all three
  // values load.
  ASSERT_EQ(p.SelectForArticulo(query_, "A"), 1);
  EXPECT_EQ(Valores(p), (Textos{"x", "y", "z"}));
}

TEST_F(PropiedadTest, ValueTakesTheColumnsTheRowHas) {
  struct Caso {
    const char* select;
    const char* valor;
    int orden;
    bool combinable;
  } casos[] = {
      {"SELECT 'a' AS VALOR, 'b' AS VALOR_, 5 AS ORDEN FROM RDB$DATABASE", "b", 5, false},
      {"SELECT 'a' AS VALOR, 1 AS VALCOMBINABLE FROM RDB$DATABASE", "a", 1, true},
      {"SELECT 'c' AS VALOR_, 2 AS VALCOMBINABLE FROM RDB$DATABASE", "c", 1, false},
  };
  // When both VALOR and VALOR_ are present, VALOR_ wins ("b"). A missing ORDEN reads as 1.
  // VALCOMBINABLE is true only for 1, so 2 gives false. The description is never read, so "previa"
  // survives each case.
  for (const Caso& c : casos) {
    TValorPropiedad v;
    v.SetDescripcion("previa");
    query_.SetSQL(c.select);
    query_.Open();
    v.SetDatos(query_);
    query_.Close();
    EXPECT_EQ(v.GetValor(), c.valor) << c.select;
    EXPECT_EQ(v.GetOrden(), c.orden) << c.select;
    EXPECT_EQ(v.GetValCombinable(), c.combinable) << c.select;
    EXPECT_EQ(v.GetDescripcion(), "previa") << c.select;
  }

  // A value without a property is not stored.
  TValorPropiedad suelto;
  suelto.SetValor("v");
  EXPECT_EQ(suelto.Insert(sql_), 0);
}

TEST_F(PropiedadTest, SetFindsTrimmedCodesListsByCodeAndCopies) {
  // P1 is stored with blanks around it, and P2 has a value and the dynamic flag.
  Run("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE, DESCRIPCION, VALORESDINAMICOS) "
      "VALUES ('P2', 'Dos', 'Segunda', 1)");
  Run("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE, DESCRIPCION) VALUES (' P1 ', 'Uno', 'Primera')");
  Run("INSERT INTO VALOR_PROP (PROPIEDAD_, VALOR) VALUES ('P2', 'v')");

  TConjuntoPropiedades vacio;
  TPropiedad buscada;
  buscada.SetPropiedad("P1");
  // An empty set finds nothing (-1) and has no dynamic property.
  EXPECT_EQ(vacio.IndexOf(buscada), -1);
  EXPECT_FALSE(vacio.HasValoresDinamicos());

  TConjuntoPropiedades todas;
  const int cargadas = todas.LoadLista(query_);
  ASSERT_GE(cargadas, 2);
  EXPECT_EQ(todas.GetCount(), cargadas);
  // LoadLista sorts by stored code, so ' P1 ' with its leading blank comes before 'P2'.
  for (int i = 1; i < todas.GetCount(); ++i)
    EXPECT_LT(todas.GetItem(i - 1)->GetPropiedad(), todas.GetItem(i)->GetPropiedad());
  // IndexOf compares trimmed codes: "P1" finds ' P1 ', and below "\tP2 " finds 'P2'. The stored
  // code keeps its blanks.
  const int p1 = todas.IndexOf(buscada);
  ASSERT_GE(p1, 0);
  EXPECT_EQ(todas.GetPropiedad(p1)->GetPropiedad(), " P1 ");
  buscada.SetPropiedad("\tP2 ");
  const int p2 = todas.IndexOf(buscada);
  ASSERT_GE(p2, 0);
  EXPECT_EQ(todas.GetPropiedad(p2)->GetNombre(), "Segunda");
  EXPECT_EQ(todas.GetPropiedad(p2)->GetValoresCount(), 0);  // no values in the list
  // One dynamic property in the list is enough for the set to report dynamic values.
  EXPECT_TRUE(todas.HasValoresDinamicos());
  // An index one past the last item throws instead of returning null.
  EXPECT_THROW(todas.GetItem(todas.GetCount()), Exception);

  // Copies carry their values, each pointing to the copy.
  TPropiedad original;
  // The loaded value v (no ORDEN stored, so 1) and the added w (7) keep that order through both
  // Assign calls.
  original.SetPropiedad("P2");
  ASSERT_EQ(original.Select(query_), 1);
  AddValor(original, "w", 7);
  TConjuntoPropiedades uno;
  uno.Add()->Assign(original);
  TConjuntoPropiedades copia;
  copia.Assign(uno);
  ASSERT_EQ(copia.GetCount(), 1);
  TPropiedad* p = copia.GetPropiedad(0);
  EXPECT_NE(p, &original);
  EXPECT_EQ(p->GetNombre(), "Segunda");
  EXPECT_TRUE(p->GetValoresDinamicos());
  EXPECT_EQ(Valores(*p), (Textos{"v", "w"}));
  EXPECT_EQ(p->GetValor(1)->GetOrden(), 7);
  for (const auto& v : p->GetValores()) EXPECT_EQ(v->GetPropiedad(), p);

  TValorPropiedad a;
  TValorPropiedad b;
  // The comparison trims blanks and newlines but keeps case: " x\n" equals "x", while "X" differs.
  a.SetValor(" x\n");
  b.SetValor("x");
  EXPECT_FALSE(a != b);
  b.SetValor("X");
  EXPECT_TRUE(a != b);
}

TEST_F(PropiedadTest, DeletedPropertyTakesItsValuesAlong) {
  TPropiedad color;
  color.SetPropiedad("COLOR");
  AddValor(color, "ROJO", 1);
  AddValor(color, "AZUL", 2);
  color.Insert(sql_);
  // Delete removes the property's values along with its row, so a new property with the same code
  // starts with none.
  EXPECT_EQ(color.Delete(sql_), 1);
  EXPECT_TRUE(Column("SELECT VALOR FROM VALOR_PROP WHERE PROPIEDAD_ = 'COLOR'").empty());

  TPropiedad nueva;
  nueva.SetPropiedad("COLOR");
  nueva.Insert(sql_);
  ASSERT_EQ(nueva.Select(query_), 1);
  EXPECT_EQ(nueva.GetValoresCount(), 0);
}

// Values stored under a code with stray blanks are the property's too: its
// update replaces them instead of failing on their key.
TEST_F(PropiedadTest, UpdateReplacesValuesStoredUnderTheTrimmedCode) {
  // One value is stored under ' P9' and one under 'P9'; Select matches the code exactly and loads
  // only "uno".
  Run("INSERT INTO PROPIEDAD (PROPIEDAD_) VALUES (' P9')");
  Run("INSERT INTO VALOR_PROP (PROPIEDAD_, VALOR) VALUES (' P9', 'uno')");
  Run("INSERT INTO VALOR_PROP (PROPIEDAD_, VALOR) VALUES ('P9', 'dos')");
  TPropiedad p;
  p.SetPropiedad(" P9");
  ASSERT_EQ(p.Select(query_), 1);
  ASSERT_EQ(p.GetValoresCount(), 1);
  // DeleteValores matches by trimmed code and removes both rows, which is why the later Update can
  // write "uno" back without a key clash.
  EXPECT_EQ(p.DeleteValores(sql_), 2);
  EXPECT_EQ(p.Update(sql_), 1);
  EXPECT_EQ(Column("SELECT VALOR FROM VALOR_PROP WHERE TRIM(PROPIEDAD_) = 'P9'"), (Textos{"uno"}));
}

}  // namespace
