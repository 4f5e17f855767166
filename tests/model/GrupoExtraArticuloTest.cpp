/*
 * Exercises the group of article extras against the company database. The group's own row lives in
 * GRUPOEXTRA, where zero limits are stored as NULL. Its extras are written to EXTRAART under the
 * group's code and reloaded ordered by ORDENEXTRA, with each linked article joined in. Insert and
 * Update write the group row and also replace its extras, Delete takes both, and SetDatos and the
 * browse moves read one row without touching the list of extras. Extra inserts raw extra rows, so
 * that loading can be tested apart from writing.
 */
#include "model/articles/GrupoExtraArticulo.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/Comentario.h"
#include "model/articles/ExtraArticulo.h"
#include "model/articles/Iva.h"
#include "platform/core/Exception.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::Fila;

class GrupoExtraArticuloTest : public company_db_fixture::CompanyDbFixture {
protected:
  // The article and comment are spliced into the SQL as written, so callers pass a quoted literal
  // or NULL.
  void Extra(const std::string& grupo, int orden, const std::string& articulo,
             const std::string& comentario) {
    Run("INSERT INTO EXTRAART VALUES ('" + grupo + "', " + std::to_string(orden) + ", 1, 0, " +
        articulo + ", " + comentario + ")");
  }
};

TEST_F(GrupoExtraArticuloTest, GroupRowRoundTripWithLimitsOfZeroAsNull) {
  TGrupoExtraArticulo grupo;
  // This is the fixed identity of the class; the length of 8 is what the nine-character code
  // further down exceeds.
  EXPECT_EQ(grupo.GetTitulo(), "Grupo Extras");
  EXPECT_EQ(grupo.GetCodigoObjeto(), "GREXTR");
  EXPECT_EQ(grupo.GetLongitudCodigo(), 8);
  grupo.SetCodigo(Variant("IGNORADO"));  // the base's: does nothing
  EXPECT_EQ(grupo.GetCodigo().AsString(), "");

  // Free texts: eight characters fit, whatever their bytes.
  grupo.SetGrupoExtra("SALSAS€Ñ");
  grupo.SetDescripcion("Salsas y guarniciones ½");
  ASSERT_EQ(grupo.Insert(sql_), 1);
  // After Insert the group is no longer new, but it is not marked loaded either; Select sets that,
  // as checked below.
  EXPECT_FALSE(grupo.GetNuevo());
  EXPECT_FALSE(grupo.GetCargado());
  Fila fila = Rows("SELECT * FROM GRUPOEXTRA")[0];
  // The limits were never set, so their zeros go in as NULL.
  EXPECT_TRUE(fila["MINIMO"].IsNull());
  EXPECT_TRUE(fila["MAXIMO"].IsNull());

  TGrupoExtraArticulo leido;
  leido.SetGrupoExtra("SALSAS€Ñ");
  // Set to 7 first so the check proves Select overwrites it: a NULL limit reads back as 0.
  leido.SetMinimo(7);
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetNombre(), "Salsas y guarniciones ½");
  EXPECT_EQ(leido.GetMinimo(), 0);
  EXPECT_EQ(leido.GetMaximo(), 0);
  EXPECT_TRUE(leido.GetCargado());
  EXPECT_FALSE(leido.GetNuevo());

  leido.SetMinimo(1);
  leido.SetMaximo(3);
  ASSERT_EQ(leido.Update(sql_), 1);
  fila = Rows("SELECT * FROM GRUPOEXTRA")[0];
  EXPECT_EQ(fila["MINIMO"].AsInteger(), 1);
  EXPECT_EQ(fila["MAXIMO"].AsInteger(), 3);

  TGrupoExtraArticulo largo;
  largo.SetGrupoExtra("NUEVECHAR");
  // A ninth character makes Insert throw, and nothing is stored under that code.
  EXPECT_THROW(largo.Insert(sql_), Exception);
  EXPECT_EQ(largo.Select(query_), 0);
}

TEST_F(GrupoExtraArticuloTest, ExtrasAreWrittenWithNullsForBlankArticleOrComment) {
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("PATATAS");
    articulo->SetNombre("Patatas fritas");
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  TGrupoExtraArticulo grupo;
  grupo.SetGrupoExtra("GUARN");
  grupo.SetDescripcion("Guarnición");

  TExtraArticulo* conArticulo = grupo.AddExtra();
  conArticulo->CrearArticulo()->SetArticulo("PATATAS");
  conArticulo->GetArticulo()->SetNombre("Patatas fritas");
  conArticulo->SetOrdenExtra(1);
  conArticulo->SetFactor(2);
  conArticulo->SetIncremento(0.5);
  conArticulo->SetGrupoExtra("OTRO");  // the group's own code is written

  TExtraArticulo* articuloBlanco = grupo.AddExtra();
  // An article code of only spaces is written as NULL, and so is the comment of only blanks below.
  articuloBlanco->CrearArticulo()->SetArticulo("   ");
  articuloBlanco->SetOrdenExtra(2);

  TExtraArticulo* comentarioBlanco = grupo.AddExtra();
  comentarioBlanco->CrearComentario(" \t");
  comentarioBlanco->SetOrdenExtra(3);

  TExtraArticulo* comentario = grupo.AddExtra();
  comentario->CrearComentario(" sin sal ");
  comentario->SetOrdenExtra(4);

  // Both: the article's name goes in the comment.
  TExtraArticulo* ambos = grupo.AddExtra();
  ambos->CrearArticulo()->SetArticulo("PATATAS");
  ambos->GetArticulo()->SetNombre("Patatas fritas");
  ambos->CrearComentario("no se escribe");
  ambos->SetOrdenExtra(5);

  ASSERT_EQ(grupo.Insert(sql_), 1);
  EXPECT_EQ(grupo.InsertExtras(sql_), 5);  // the count of extras, not of rows
  // Ten rows go because the group's Insert had already written the five extras and InsertExtras
  // added five more; the second InsertExtras leaves exactly five.
  EXPECT_EQ(grupo.DeleteExtras(sql_), 10);
  EXPECT_EQ(grupo.InsertExtras(sql_), 5);

  std::vector<Fila> filas =
      Rows("SELECT * FROM EXTRAART WHERE GRUPOEXTRA_='GUARN' ORDER BY ORDENEXTRA");
  ASSERT_EQ(filas.size(), 5u);
  EXPECT_EQ(filas[0]["ARTICULO_"].AsString(), "PATATAS");
  EXPECT_TRUE(filas[0]["COMENTARIO"].IsNull());
  EXPECT_EQ(filas[0]["FACTOREXTRA"].AsDouble(), 2);
  EXPECT_EQ(filas[0]["INCEXTRA"].AsDouble(), 0.5);
  EXPECT_TRUE(filas[1]["ARTICULO_"].IsNull());
  EXPECT_TRUE(filas[2]["COMENTARIO"].IsNull());
  EXPECT_EQ(filas[3]["COMENTARIO"].AsString(), " sin sal ");  // written uncut
  EXPECT_TRUE(filas[3]["ARTICULO_"].IsNull());
  EXPECT_EQ(filas[4]["ARTICULO_"].AsString(), "PATATAS");
  // With both an article and a comment, the comment column takes the article's name and the
  // comment's own text is dropped.
  EXPECT_EQ(filas[4]["COMENTARIO"].AsString(), "Patatas fritas");
  EXPECT_EQ(Count("EXTRAART", "GRUPOEXTRA_='OTRO'"), 0);
}

TEST_F(GrupoExtraArticuloTest, LoadExtrasByPositionThroughTheArticleJoin) {
  // The article below uses tax code 71, so that row exists first.
  Run("INSERT INTO IVA VALUES (71, 21, 5.2)");
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("BACON");
    articulo->SetNombre("Bacon");
    articulo->SetTarifa1(1.25);
    articulo->SetTarifa2(1.5);
    articulo->GetIva()->SetCodigoIva(71);
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  Run("INSERT INTO GRUPOEXTRA VALUES ('BURGER', 'Hamburguesa', 1, 2)");
  // The rows go in out of order (3, 1, 2), so the load proves that extras come back sorted by
  // ORDENEXTRA.
  Extra("BURGER", 3, "NULL", "NULL");
  Extra("BURGER", 1, "'BACON'", "NULL");
  Extra("BURGER", 2, "NULL", "'Poco hecha'");

  TGrupoExtraArticulo grupo;
  grupo.SetGrupoExtra("BURGER");
  ASSERT_EQ(grupo.Select(query_), 1);
  EXPECT_EQ(grupo.GetMinimo(), 1);
  EXPECT_EQ(grupo.GetMaximo(), 2);
  ASSERT_EQ(grupo.GetExtrasCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(grupo.GetExtra(i)->GetOrdenExtra(), i + 1);

  const TExtraArticulo& bacon = *grupo.GetExtra(0);
  ASSERT_NE(bacon.GetArticulo(), nullptr);
  EXPECT_EQ(bacon.GetComentario(), nullptr);
  // The name and both tariffs come from the article join, while the extra's own group code stays
  // empty after a load.
  EXPECT_EQ(bacon.GetArticulo()->GetArticulo(), "BACON");
  EXPECT_EQ(bacon.GetDescripcion(), "Bacon");
  EXPECT_EQ(bacon.GetArticulo()->GetTarifa1(), 1.25);
  EXPECT_EQ(bacon.GetArticulo()->GetTarifa2(), 1.5);
  EXPECT_EQ(bacon.GetGrupoExtra(), "");

  const TExtraArticulo& poco = *grupo.GetExtra(1);
  EXPECT_EQ(poco.GetArticulo(), nullptr);
  ASSERT_NE(poco.GetComentario(), nullptr);
  EXPECT_EQ(poco.GetDescripcion(), "Poco hecha");

  // Neither article nor comment: loads as such and is written back so.
  const TExtraArticulo& nada = *grupo.GetExtra(2);
  EXPECT_EQ(nada.GetArticulo(), nullptr);
  EXPECT_EQ(nada.GetComentario(), nullptr);
  EXPECT_EQ(nada.GetDescripcion(), "");
  // Update rewrites the extras: the empty one again gets NULL in both columns, and the group still
  // has three rows, not six.
  ASSERT_EQ(grupo.Update(sql_), 1);
  std::vector<Fila> filas = Rows("SELECT * FROM EXTRAART WHERE ORDENEXTRA=3");
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_TRUE(filas[0]["ARTICULO_"].IsNull());
  EXPECT_TRUE(filas[0]["COMENTARIO"].IsNull());
  EXPECT_EQ(Count("EXTRAART", "GRUPOEXTRA_='BURGER'"), 3);

  // An unknown code: 0, the group as it was but without extras.
  grupo.SetGrupoExtra("NOHAY");
  EXPECT_EQ(grupo.Select(query_), 0);
  EXPECT_EQ(grupo.GetExtrasCount(), 0);
  // The description keeps the earlier group's value; only the list of extras is emptied.
  EXPECT_EQ(grupo.GetDescripcion(), "Hamburguesa");
}

TEST_F(GrupoExtraArticuloTest, UpdateReplacesTheExtrasAndDeleteTakesThem) {
  Run("INSERT INTO GRUPOEXTRA VALUES ('POSTRE', 'Postres', NULL, NULL)");
  Extra("POSTRE", 1, "NULL", "'Nata'");
  Extra("POSTRE", 2, "NULL", "'Chocolate'");

  TGrupoExtraArticulo grupo;
  grupo.SetGrupoExtra("POSTRE");
  ASSERT_EQ(grupo.Select(query_), 1);
  // With the list emptied, Update deletes every stored extra of the group.
  grupo.ClearExtras();
  EXPECT_EQ(grupo.Update(sql_), 1);
  EXPECT_EQ(Count("EXTRAART", "GRUPOEXTRA_='POSTRE'"), 0);

  // No group row: 0, and the extras are written all the same.
  TGrupoExtraArticulo huerfano;
  huerfano.SetGrupoExtra("HUERFANO");
  huerfano.AddExtra()->CrearComentario("Solo");
  // The 0 counts the group row; the extra row is written regardless, as the count of 1 shows.
  EXPECT_EQ(huerfano.Update(sql_), 0);
  EXPECT_EQ(Count("EXTRAART", "GRUPOEXTRA_='HUERFANO'"), 1);

  // Deleting the group takes its extras, so a group created again under the
  // code starts without them.
  grupo.AddExtra()->CrearComentario("Nata");
  ASSERT_EQ(grupo.Update(sql_), 1);
  EXPECT_EQ(grupo.Delete(sql_), 1);
  EXPECT_FALSE(grupo.GetCargado());
  EXPECT_EQ(Count("EXTRAART", "GRUPOEXTRA_='POSTRE'"), 0);
  TGrupoExtraArticulo nuevo;
  nuevo.SetGrupoExtra("POSTRE");
  // Inserting the code again proves that the deleted extras did not survive to reattach.
  ASSERT_EQ(nuevo.Insert(sql_), 1);
  ASSERT_EQ(nuevo.Select(query_), 1);
  EXPECT_EQ(nuevo.GetExtrasCount(), 0);
}

TEST_F(GrupoExtraArticuloTest, SetDatosReadsTheLinksLimitsLastAndLeavesTheExtras) {
  struct Caso {
    const char* select;
    int orden, minimo, maximo;
  };
  // Each case starts from limits 7 and 8 and one extra. The first proves that MINEXTRAS and
  // MAXEXTRAS win over MINIMO and MAXIMO. The second shows that without ORDENEXTRA the order is 1
  // and a NULL maximum reads as 0. The third shows that missing limit columns leave 7 and 8
  // untouched.
  const Caso casos[] = {
      {"SELECT 'G' AS GRUPOEXTRA_, 'D' AS DESCGRUPOEXTRA, 4 AS ORDENEXTRA, 1 AS MINIMO, "
       "9 AS MAXIMO, 2 AS MINEXTRAS, 5 AS MAXEXTRAS FROM RDB$DATABASE",
       4, 2, 5},
      {"SELECT 'G' AS GRUPOEXTRA_, 'D' AS DESCGRUPOEXTRA, 1 AS MINIMO, CAST(NULL AS INTEGER) "
       "AS MAXIMO FROM RDB$DATABASE",
       1, 1, 0},
      {"SELECT 'G' AS GRUPOEXTRA_, 'D' AS DESCGRUPOEXTRA FROM RDB$DATABASE", 1, 7, 8},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.select);
    TGrupoExtraArticulo grupo;
    grupo.SetMinimo(7);
    grupo.SetMaximo(8);
    grupo.AddExtra();
    query_.SetSQL(caso.select);
    query_.Open();
    grupo.SetDatos(query_);
    query_.Close();
    EXPECT_EQ(grupo.GetOrdenExtra(), caso.orden);
    EXPECT_EQ(grupo.GetMinimo(), caso.minimo);
    EXPECT_EQ(grupo.GetMaximo(), caso.maximo);
    // SetDatos leaves the extra added before it in place.
    EXPECT_EQ(grupo.GetExtrasCount(), 1);
    EXPECT_TRUE(grupo.GetCargado());
  }
}

TEST_F(GrupoExtraArticuloTest, BrowseMovesTakeTheCodeFromTheRow) {
  Run("INSERT INTO GRUPOEXTRA VALUES ('B1', 'Uno', NULL, NULL)");
  Run("INSERT INTO GRUPOEXTRA VALUES ('B2', 'Dos', NULL, NULL)");
  db::Query browse(db_, tr_);
  browse.SetSQL("SELECT * FROM GRUPOEXTRA WHERE GRUPOEXTRA_ STARTING WITH 'B' ORDER BY 1");
  browse.Open();
  TGrupoExtraArticulo grupo;
  // The group moves over an open query of the caller's instead of running one of its own.
  grupo.SetBrowse(&browse);
  ASSERT_TRUE(grupo.First());
  EXPECT_EQ(grupo.GetGrupoExtra(), "B1");
  ASSERT_TRUE(grupo.Next());
  EXPECT_EQ(grupo.GetGrupoExtra(), "B2");
  // Moving past the last row returns false.
  EXPECT_FALSE(grupo.Next());
  ASSERT_TRUE(grupo.Prior());
  EXPECT_EQ(grupo.GetGrupoExtra(), "B1");
  ASSERT_TRUE(grupo.Last());
  EXPECT_EQ(grupo.GetGrupoExtra(), "B2");
  EXPECT_EQ(grupo.GetDescripcion(), "");  // only the code is taken
}

}  // namespace
