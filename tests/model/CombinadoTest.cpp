/*
 * Tests TCombinado, a combination whose header lives in COMBINADO, whose components live in
 * ARTCOMBINADO and whose own article lives in ARTICULO. The fixture stores three base articles
 * with known costs. Guardado writes stored combinations straight into the tables, and Componentes
 * reads the components back. The tests then check several behaviours: Clear restores the article
 * defaults, Insert and Update create or rewrite the own article only when it shares the
 * combination code, blank codes become nulls, and Select, Exists, LoadArticulos, SetDatosCabecera
 * and Assign each fill the object as shown.
 */
#include "model/articles/Combinado.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/ArticuloFixture.h"
#include "tests/support/FixedClock.h"
#include "tests/support/TestDatabase.h"

namespace {

using Fila = std::map<std::string, Variant>;

// Fixed instant handed to clock_, so the insert test can compare FECHAALTA with kAhora exactly.
const TDateTime kAhora = EncodeDate(2024, 5, 20) + EncodeTime(9, 15, 0);

// The shared company database in a transaction rolled back after each test,
// with a base article and two components.
class CombinadoTest : public articulo_fixture::ArticuloFixture {
protected:
  // Costs 3, 0.5 and 0.1 are chosen so that an expected combination cost can be traced by hand,
  // e.g. 2 × 0.5 + 1 × 0.1 = 1.1.
  void SetUp() override {
    Articulo("CAMISETA", "Camiseta", 3);
    Articulo("TINTE", "Tinte", 0.5);
    Articulo("ETIQUETA", "Etiqueta", 0.1);
  }

  // Stores the article marked as synchronized, so a later 'S' in SINCRONIZADO proves that a
  // combination save left the row untouched, since a written article comes back as 'N'.
  void Articulo(const std::string& codigo, const std::string& nombre, double coste) {
    TArticuloConCompanias articulo;
    articulo->SetArticulo(codigo);
    articulo->SetNombre(nombre);
    articulo->SetPrecioCoste(coste);
    articulo->SetSincronizado(true);
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }

  // Returns the components as "CODExFACTOR", sorted by component code; std::to_string prints the
  // double with six decimals, so factor 2 reads "2.000000".
  std::vector<std::string> Componentes(const std::string& combinado) {
    db::Query q(db_, tr_);
    q.SetSQL("SELECT ARTICULO_, FACTOR FROM ARTCOMBINADO WHERE COMBINADO_ = '" + combinado +
             "' ORDER BY ARTICULO_");
    q.Open();
    std::vector<std::string> result;
    for (; !q.Eof(); q.Next())
      result.push_back(q.FieldByName("ARTICULO_").AsString() + "x" +
                       std::to_string(q.FieldByName("FACTOR").AsDouble()));
    q.Close();
    return result;
  }

  // A combination of the base article dyed red, stored straight into the
  // tables.
  void Guardado(const std::string& combinado, const std::string& base) {
    // The base article is a parameter, so the header can point at an article whose code differs
    // from the combination code.
    Run("INSERT INTO COMBINADO (COMBINADO_, ARTICULO_, NOMBRE, PROPIEDAD_, VALOR_PROP) VALUES ('" +
        combinado + "', '" + base + "', 'Camiseta roja', 'COLOR', 'ROJO')");
    // Factors 2 for TINTE and 1 for ETIQUETA; the update test recomputes its cost from these.
    Run("INSERT INTO ARTCOMBINADO (COMBINADO_, ARTICULO_, FACTOR) VALUES ('" + combinado +
        "', 'TINTE', 2)");
    Run("INSERT INTO ARTCOMBINADO (COMBINADO_, ARTICULO_, FACTOR) VALUES ('" + combinado +
        "', 'ETIQUETA', 1)");
  }

  testing_support::FixedClock clock_{kAhora};
};

// Checks the fixed settings and that the property value points at the combination's own property.
// It then dirties every part and checks that Clear brings back the defaults and the new flag.
TEST_F(CombinadoTest, ANewCombinationHasItsSettingsAndArticleDefaults) {
  TCombinado combinado;
  EXPECT_EQ(combinado.GetTitulo(), "Combinado");
  EXPECT_EQ(combinado.GetCodigoObjeto(), "COMBI");
  EXPECT_EQ(combinado.GetTabla(), "COMBINADO");
  EXPECT_EQ(combinado.GetCampoClave(), "COMBINADO_");
  EXPECT_EQ(combinado.GetLongitudCodigo(), 14);
  EXPECT_EQ(combinado.GetValorPropiedad().GetPropiedad(), &combinado.GetPropiedad());

  combinado.SetCodigoKit("X");
  combinado.GetPropiedad().SetPropiedad("COLOR");
  combinado.GetValorPropiedad().SetValor("ROJO");
  // IVA 21 is set so that seeing 10 after Clear shows the default was reapplied rather than left
  // over.
  combinado.GetArticuloKit().GetIva()->SetCodigoIva(21);
  Componente(combinado, "TINTE", 1);
  combinado.SetNuevo(false);
  combinado.Clear();
  TArticulo& articulo = combinado.GetArticuloKit();
  EXPECT_EQ(articulo.GetArticulo(), "");
  EXPECT_EQ(articulo.GetFamilia()->GetFamilia(), "COM");
  EXPECT_EQ(articulo.GetSubFamilia()->GetSubFamilia(), "COMB");
  EXPECT_EQ(articulo.GetIva()->GetCodigoIva(), 10);
  EXPECT_EQ(articulo.GetIvaCompra().GetCodigoIva(), 10);
  EXPECT_EQ(articulo.GetMagnitud()->GetMagnitud(), "U");
  EXPECT_EQ(combinado.GetPropiedad().GetPropiedad(), "");
  EXPECT_EQ(combinado.GetValorPropiedad().GetValor(), "");
  EXPECT_EQ(combinado.GetArticulosCount(), 0);
  EXPECT_TRUE(combinado.GetNuevo());
}

// The own article is never set here, yet Insert writes an ARTICULO row under CAMROJA with the
// combination's name, the COM/COMB/10/U defaults, 'N' for synchronized and the clock's date.
TEST_F(CombinadoTest, InsertCreatesTheMissingOwnArticle) {
  TCombinado combinado;
  combinado.SetCodigoKit("CAMROJA");
  combinado.SetNombre("Camiseta roja");
  combinado.SetPrecio(12);
  combinado.GetPropiedad().SetPropiedad("COLOR");
  combinado.GetValorPropiedad().SetValor("ROJO");
  // With costs 0.5 and 0.1 per unit and factors 2 and 1, the expected PRECIOCOSTE is 2 × 0.5 + 1 ×
  // 0.1 = 1.1.
  Componente(combinado, "TINTE", 2, 0.5);
  Componente(combinado, "ETIQUETA", 1, 0.1);
  ASSERT_EQ(combinado.Insert(sql_), 1);

  Fila articulo = Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = 'CAMROJA'");
  ASSERT_FALSE(articulo.empty());
  EXPECT_EQ(articulo["NOMBRE"].AsString(), "Camiseta roja");
  EXPECT_EQ(articulo["FAMILIA_"].AsString(), "COM");
  EXPECT_EQ(articulo["SUBFAMILIA_"].AsString(), "COMB");
  EXPECT_EQ(articulo["IVA_"].AsInteger(), 10);
  EXPECT_EQ(articulo["IVACOMPRA_"].AsInteger(), 10);
  EXPECT_EQ(articulo["MAGNITUD_"].AsString(), "U");
  EXPECT_EQ(articulo["SINCRONIZADO"].AsString(), "N");
  EXPECT_DOUBLE_EQ(articulo["FECHAALTA"].AsDateTime(), kAhora);
  EXPECT_DOUBLE_EQ(articulo["PRECIOCOSTE"].AsDouble(), 1.1);

  Fila fila = Row("SELECT * FROM COMBINADO WHERE COMBINADO_ = 'CAMROJA'");
  EXPECT_EQ(fila["ARTICULO_"].AsString(), "CAMROJA");
  EXPECT_EQ(fila["NOMBRE"].AsString(), "Camiseta roja");
  EXPECT_EQ(fila["PROPIEDAD_"].AsString(), "COLOR");
  EXPECT_EQ(fila["VALOR_PROP"].AsString(), "ROJO");
  // ETIQUETA comes first only because Componentes orders by article code.
  EXPECT_EQ(Componentes("CAMROJA"),
            (std::vector<std::string>{"ETIQUETAx1.000000", "TINTEx2.000000"}));
  EXPECT_FALSE(combinado.GetNuevo());
}

// ARTICULO_ is null when the article code is empty or only whitespace. PROPIEDAD_ and VALOR_PROP
// are both null unless both are non-blank. For example, case C5 has property COLOR but value " ",
// so both columns are null. Explicitly blanking the article also means no ARTICULO row appears
// under the combination code.
TEST_F(CombinadoTest, BlankCodesAndHalfPropertyValuesAreStoredAsNull) {
  struct Caso {
    const char* articulo;
    const char* propiedad;
    const char* valor;
    bool conArticulo;
    bool conPropiedad;
  };
  const Caso casos[] = {
      {"", "COLOR", "ROJO", false, true},      {" \t", "COLOR", "", false, false},
      {"CAMISETA", "", "ROJO", true, false},   {"CAMISETA", " \n", "ROJO", true, false},
      {"CAMISETA", "COLOR", " ", true, false},
  };
  int n = 0;
  for (const Caso& caso : casos) {
    // The codes C1..C5 keep the cases' rows apart inside one transaction.
    const std::string codigo = "C" + std::to_string(++n);
    TCombinado combinado;
    combinado.SetCodigoKit(codigo);
    combinado.GetArticuloKit().SetArticulo(caso.articulo);
    combinado.GetPropiedad().SetPropiedad(caso.propiedad);
    combinado.GetValorPropiedad().SetValor(caso.valor);
    ASSERT_EQ(combinado.Insert(sql_), 1) << codigo;
    Fila fila = Row("SELECT * FROM COMBINADO WHERE COMBINADO_ = '" + codigo + "'");
    EXPECT_EQ(!fila["ARTICULO_"].IsNull(), caso.conArticulo) << codigo;
    EXPECT_EQ(!fila["PROPIEDAD_"].IsNull(), caso.conPropiedad) << codigo;
    EXPECT_EQ(!fila["VALOR_PROP"].IsNull(), caso.conPropiedad) << codigo;
    EXPECT_TRUE(Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = '" + codigo + "'").empty());
  }
  // The existing base article was left as it was.
  EXPECT_EQ(Row("SELECT SINCRONIZADO FROM ARTICULO WHERE ARTICULO_ = 'CAMISETA'")["SINCRONIZADO"]
                .AsString(),
            "S");
}

// Runs a stored combination whose base article is CAMISETA through Select, Update and Delete. The
// base row keeps its name, 'S' and cost 3, and no article is created under CAMROJA.
TEST_F(CombinadoTest, ABaseArticleUnderAnotherCodeIsNeverWritten) {
  Guardado("CAMROJA", "CAMISETA");
  TCombinado combinado;
  combinado.SetCodigoKit("CAMROJA");
  EXPECT_TRUE(combinado.Exists(query_));
  ASSERT_EQ(combinado.Select(query_), 1);
  EXPECT_EQ(combinado.GetCodigoKit(), "CAMROJA");
  EXPECT_EQ(combinado.GetNombre(), "Camiseta roja");
  EXPECT_EQ(combinado.GetArticuloKit().GetArticulo(), "CAMISETA");
  EXPECT_EQ(combinado.GetPropiedad().GetPropiedad(), "COLOR");
  EXPECT_EQ(combinado.GetValorPropiedad().GetValor(), "ROJO");
  EXPECT_TRUE(combinado.GetCargado());
  ASSERT_EQ(combinado.GetArticulosCount(), 2);
  std::map<std::string, double> factores;
  // Gathered into a map so the check does not depend on the order in which Select returns the
  // components.
  for (int i = 0; i < 2; ++i)
    factores[combinado.GetArticulo(i)->GetArticulo()] = combinado.GetArticulo(i)->GetFactor();
  EXPECT_EQ(factores, (std::map<std::string, double>{{"ETIQUETA", 1}, {"TINTE", 2}}));
  // The component's name comes from its ARTICULO row, whichever component sits at index 0.
  EXPECT_EQ(combinado.GetArticulo(0)->GetNombre(),
            combinado.GetArticulo(0)->GetArticulo() == "TINTE" ? "Tinte" : "Etiqueta");

  combinado.SetNombre("Camiseta granate");
  combinado.GetValorPropiedad().SetValor("GRANATE");
  // Update replaces the stored component rows with the list in memory; after clearing and adding
  // TINTE×3, only that row remains.
  combinado.ClearArticulos();
  Componente(combinado, "TINTE", 3);
  EXPECT_EQ(combinado.Update(sql_), 1);
  Fila fila = Row("SELECT * FROM COMBINADO WHERE COMBINADO_ = 'CAMROJA'");
  EXPECT_EQ(fila["NOMBRE"].AsString(), "Camiseta granate");
  EXPECT_EQ(fila["ARTICULO_"].AsString(), "CAMISETA");
  EXPECT_EQ(fila["VALOR_PROP"].AsString(), "GRANATE");
  EXPECT_EQ(Componentes("CAMROJA"), (std::vector<std::string>{"TINTEx3.000000"}));
  Fila base = Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = 'CAMISETA'");
  EXPECT_EQ(base["NOMBRE"].AsString(), "Camiseta");
  EXPECT_EQ(base["SINCRONIZADO"].AsString(), "S");
  EXPECT_EQ(base["PRECIOCOSTE"].AsDouble(), 3);
  EXPECT_TRUE(Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = 'CAMROJA'").empty());

  // Delete removes the header and its components but never the base article.
  EXPECT_EQ(combinado.Delete(sql_), 1);
  EXPECT_TRUE(Row("SELECT * FROM COMBINADO WHERE COMBINADO_ = 'CAMROJA'").empty());
  EXPECT_TRUE(Componentes("CAMROJA").empty());
  EXPECT_FALSE(Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = 'CAMISETA'").empty());
}

// When the base article shares the combination code, Update writes the name and 'N' to it. It also
// recomputes the cost from the stored factors and costs: 2 × 0.5 + 1 × 0.1.
TEST_F(CombinadoTest, UpdateWritesItsOwnArticleAndInsertsAMissingOne) {
  Guardado("PROPIO", "PROPIO");
  // Stored after Guardado so the row starts with the name "Antes" and cost 0, and both visibly
  // change.
  Articulo("PROPIO", "Antes", 0);
  TCombinado combinado;
  combinado.SetCodigoKit("PROPIO");
  ASSERT_EQ(combinado.Select(query_), 1);
  combinado.SetNombre("Después");
  ASSERT_EQ(combinado.Update(sql_), 1);
  Fila articulo = Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = 'PROPIO'");
  EXPECT_EQ(articulo["NOMBRE"].AsString(), "Después");
  EXPECT_EQ(articulo["SINCRONIZADO"].AsString(), "N");
  EXPECT_DOUBLE_EQ(articulo["PRECIOCOSTE"].AsDouble(), 2 * 0.5 + 0.1);

  // A base article that has gone is stored again, keeping its date.
  Guardado("HUERFANO", "PERDIDO");
  // The object is reused, so Select has to replace the PROPIO state with the HUERFANO header.
  combinado.SetCodigoKit("HUERFANO");
  combinado.GetArticuloKit().SetArticulo("PERDIDO");
  ASSERT_EQ(combinado.Select(query_), 1);
  EXPECT_EQ(combinado.GetArticuloKit().GetArticulo(), "PERDIDO");
  // A recognisable date that differs from the clock's shows that the re-inserted article keeps the
  // article's own date.
  combinado.GetArticuloKit().SetFechaAlta(EncodeDate(2020, 1, 1));
  ASSERT_EQ(combinado.Update(sql_), 1);
  articulo = Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = 'PERDIDO'");
  ASSERT_FALSE(articulo.empty());
  EXPECT_EQ(articulo["SINCRONIZADO"].AsString(), "N");
  EXPECT_EQ(articulo["FECHAALTA"].AsDateTime(), EncodeDate(2020, 1, 1));
}

// The match is exact: a lowercase code, the base article's code, a longer prefix match and a code
// over 14 characters all give false. Exists also leaves the object new.
TEST_F(CombinadoTest, ExistsLooksOnlyAtTheCombinationCode) {
  Guardado("CAMROJA", "CAMISETA");
  TCombinado combinado;
  for (const auto& [codigo, existe] :
       std::vector<std::pair<std::string, bool>>{{"CAMROJA", true},
                                                 {"camroja", false},
                                                 {"CAMISETA", false},
                                                 {"CAMROJAX", false},
                                                 {"UNCODIGODEMASDE14", false}}) {
    combinado.SetCodigoKit(codigo);
    EXPECT_EQ(combinado.Exists(query_), existe) << codigo;
  }
  EXPECT_TRUE(combinado.GetNuevo());
}

// LoadArticulos returns 0 here yet fills the header, the base article and the components; the
// article takes the header's name, and the object stays new.
TEST_F(CombinadoTest, LoadArticulosAndTheHeaderRow) {
  Guardado("CAMROJA", "CAMISETA");
  TCombinado combinado;
  combinado.SetCodigoKit("CAMROJA");
  EXPECT_EQ(combinado.LoadArticulos(query_), 0);
  EXPECT_EQ(combinado.GetArticuloKit().GetArticulo(), "CAMISETA");
  EXPECT_EQ(combinado.GetNombre(), "Camiseta roja");
  EXPECT_EQ(combinado.GetArticuloKit().GetNombre(), "Camiseta roja");
  ASSERT_EQ(combinado.GetArticulosCount(), 2);
  EXPECT_EQ(combinado.GetArticulo(0)->GetArticulo(), "ETIQUETA");
  // Index 1 is TINTE, factor 2, because the components come back ETIQUETA first.
  EXPECT_EQ(combinado.GetArticulo(1)->GetFactor(), 2);
  EXPECT_TRUE(combinado.GetNuevo());

  // The header alone marks a combination loaded.
  query_.SetSQL("SELECT * FROM COMBINADO WHERE COMBINADO_ = 'CAMROJA'");
  query_.Open();
  TCombinado cabecera;
  cabecera.SetDatosCabecera(query_);
  query_.Close();
  EXPECT_EQ(cabecera.GetCodigoKit(), "CAMROJA");
  EXPECT_EQ(cabecera.GetNombre(), "Camiseta roja");
  // SetDatosCabecera fills only the header fields; the base article code stays empty even though
  // the row holds CAMISETA.
  EXPECT_EQ(cabecera.GetArticuloKit().GetArticulo(), "");
  EXPECT_TRUE(cabecera.GetCargado());
  EXPECT_FALSE(cabecera.GetNuevo());
}

// origen is destroyed inside the block before anything is checked, so every check reads state the
// copy owns.
TEST_F(CombinadoTest, AssignCopiesThePropertyValue) {
  TCombinado copia;
  {
    TCombinado origen;
    origen.SetCodigoKit("CAMROJA");
    origen.SetNombre("Camiseta roja");
    origen.GetArticuloKit().SetArticulo("CAMISETA");
    origen.GetPropiedad().SetPropiedad("COLOR");
    origen.GetValorPropiedad().SetValor("ROJO");
    Componente(origen, "TINTE", 2);
    copia.Assign(origen);
  }
  EXPECT_EQ(copia.GetCodigoKit(), "CAMROJA");
  EXPECT_EQ(copia.GetArticuloKit().GetArticulo(), "CAMISETA");
  EXPECT_EQ(copia.GetPropiedad().GetPropiedad(), "COLOR");
  EXPECT_EQ(copia.GetValorPropiedad().GetValor(), "ROJO");
  // The copy's property value points at the copy's own property, not at the destroyed origin's.
  EXPECT_EQ(copia.GetValorPropiedad().GetPropiedad(), &copia.GetPropiedad());
  ASSERT_EQ(copia.GetArticulosCount(), 1);
  EXPECT_EQ(copia.GetArticulo(0)->GetFactor(), 2);
}

}  // namespace
