/*
 * Tests TPerfil, a user profile whose right values live in PERF_PERM rows keyed by profile and
 * right code, and TPermiso, a row of the PERMISO catalogue. Each test inserts its own rows with
 * Exec inside the fixture's transaction. It then points a profile at a code through SetPerfil or
 * SetCodigo and checks the outcome through GetValorPermiso, Select, or a COUNT read by Count.
 * Rights added to the in-memory list are written by SavePermisos, and Insert and Update write them
 * as well, while Delete removes only the profile row.
 */
#include "config/Perfil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/Permiso.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

// Works on the shared company database in a transaction that is rolled back.
class PerfilTest : public testing::Test {
protected:
  // Runs a statement that returns no rows inside tr_, so the rows it writes are seen by every
  // later query of the same test.
  void Exec(const std::string& text) {
    db::Statement s(db_, tr_);
    s.SetSQL(text);
    s.ExecQuery();
  }
  // Opens the query and reads the first column of its first row as an integer; meant for SELECT
  // COUNT(*) texts.
  int Count(const std::string& text) {
    db::Query q(db_, tr_);
    q.SetSQL(text);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // Only appends to the profile's in-memory list, which takes ownership; nothing reaches the
  // database until SavePermisos, Insert or Update.
  static void AddPermiso(TPerfil& perfil, const std::string& nombre, int valor) {
    auto permiso = std::make_unique<TPermiso>();
    permiso->SetPermiso(nombre);
    permiso->SetValor(valor);
    perfil.GetPermisos().Add(std::move(permiso));
  }

  // Members initialise in declaration order, so db_ must stay above tr_, and tr_ above query_ and
  // sql_, which both run in it and therefore see each other's writes.
  db::Database& db_ = TestDatabase::Get().Company();
  db::Transaction tr_{db_};
  db::Query query_{db_, tr_};
  db::Statement sql_{db_, tr_};
};

TEST_F(PerfilTest, StoredValueOfARight) {
  Exec("INSERT INTO PERMISO (PERMISO_, NOMBRE) VALUES ('COSTE', 'Ver costes')");
  Exec("INSERT INTO PERF_PERM (PERFIL_, PERMISO_, VALOR) VALUES ('VEN', 'COSTE', 8)");
  TPerfil perfil;
  perfil.SetPerfil("VEN");
  EXPECT_EQ(perfil.GetValorPermiso(query_, "COSTE"), 8);
  EXPECT_EQ(perfil.GetValorPermiso(query_, "OTRO"), 0);
  // A 40-character right code, longer than any stored one, reads as 0 instead of raising a
  // database error.
  EXPECT_EQ(perfil.GetValorPermiso(query_, std::string(40, 'X')), 0);
  // An over-long profile code is likewise just not found and gives 0.
  perfil.SetPerfil("OTROPERFILLARGO");
  EXPECT_EQ(perfil.GetValorPermiso(query_, "COSTE"), 0);
}

TEST_F(PerfilTest, SavingARightMissingFromTheCatalogueAddsItThenUpdatesInPlace) {
  TPerfil perfil;
  perfil.SetPerfil("VEN");
  AddPermiso(perfil, "NUEVO", 4);
  // NUEVO is not in PERMISO yet, so the save first adds a catalogue row whose name is the code
  // itself, as the next count checks.
  EXPECT_EQ(perfil.SavePermisos(sql_), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PERMISO WHERE PERMISO_ = 'NUEVO' AND NOMBRE = 'NUEVO'"), 1);
  EXPECT_EQ(perfil.GetValorPermiso(query_, "NUEVO"), 4);

  perfil.GetPermisos().GetItem(0)->SetValor(12);
  // The second save with the value changed to 12 rewrites the same PERF_PERM row, so the profile
  // still has exactly one row.
  EXPECT_EQ(perfil.SavePermisos(sql_), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PERF_PERM WHERE PERFIL_ = 'VEN'"), 1);
  EXPECT_EQ(perfil.GetValorPermiso(query_, "NUEVO"), 12);

  // An empty list writes nothing.
  perfil.GetPermisos().ClearLista();
  EXPECT_EQ(perfil.SavePermisos(sql_), 0);
}

TEST_F(PerfilTest, InsertSelectUpdateDelete) {
  TPerfil perfil;
  EXPECT_EQ(perfil.GetTitulo(), "Perfil de usuario");
  EXPECT_EQ(perfil.GetCodigoObjeto(), "PERUSR");
  perfil.SetPerfil("ALM");
  perfil.SetNombre("Almacén");
  AddPermiso(perfil, "COSTE", 8);
  EXPECT_EQ(perfil.Insert(sql_), 1);
  EXPECT_EQ(perfil.GetValorPermiso(query_, "COSTE"), 8);

  TPerfil leido;
  leido.SetCodigo(Variant("ALM"));
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetNombre(), "Almacén");
  // Select loads only the profile row; the rights list stays empty although ALM has a stored
  // right.
  EXPECT_EQ(leido.GetPermisos().GetCount(), 0);

  leido.SetNombre("Almacenes");
  EXPECT_EQ(leido.Update(sql_), 1);
  // Clear makes the object new again and drops its key, so the next Select must be keyed again
  // through SetPerfil.
  leido.Clear();
  EXPECT_TRUE(leido.GetNuevo());
  leido.SetPerfil("ALM");
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetNombre(), "Almacenes");

  EXPECT_EQ(leido.Delete(sql_), 1);
  EXPECT_EQ(leido.Select(query_), 0);
  // The profile's values stay for the ERP's programs to clean up.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PERF_PERM WHERE PERFIL_ = 'ALM'"), 1);
}

TEST_F(PerfilTest, UpdateOfAProfileWithoutRowStillSavesItsRights) {
  TPerfil perfil;
  perfil.SetPerfil("NOHAY");
  AddPermiso(perfil, "COSTE2", 2);
  // Update returns 0 because no PERFIL row exists for NOHAY, yet the rights list is still written.
  EXPECT_EQ(perfil.Update(sql_), 0);
  EXPECT_EQ(perfil.GetValorPermiso(query_, "COSTE2"), 2);
}

TEST_F(PerfilTest, AnOverlongCodeIsNotFoundButCannotBeWritten) {
  TPerfil perfil;
  perfil.SetPerfil("CODIGOLARGO");
  // An 11-character code makes Select and Delete return 0 without an error, while Insert throws.
  EXPECT_EQ(perfil.Select(query_), 0);
  EXPECT_EQ(perfil.Delete(sql_), 0);
  EXPECT_THROW(perfil.Insert(sql_), Exception);
}

TEST_F(PerfilTest, PermisoCatalogueRow) {
  TPermiso permiso;
  permiso.SetPermiso("EXPORTAR");
  permiso.SetNombre("Exportar");
  permiso.SetDescripcion("Exporta ficheros");
  EXPECT_EQ(permiso.Insert(sql_), 1);
  Exec("UPDATE PERMISO SET CATEGORIA = 'GEN', VALORACTIVO = 15 WHERE PERMISO_ = 'EXPORTAR'");

  TPermiso leido;
  leido.SetPermiso("EXPORTAR");
  leido.SetValor(6);
  // Select fills the catalogue fields and leaves untouched the value of 6 that was set before it.
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetNombrePermiso(), "Exportar");
  EXPECT_EQ(leido.GetDescripcion(), "Exporta ficheros");
  EXPECT_EQ(leido.GetCategoria(), "GEN");
  EXPECT_EQ(leido.GetValorActivo(), 15);
  EXPECT_EQ(leido.GetValor(), 6);  // the catalogue has no value

  // A row that carries the profile's value sets it.
  query_.SetSQL(
      "SELECT 'EXPORTAR' AS PERM_PERMISO_, 'n' AS PERM_NOMBRE, 'd' AS PERM_DESCRIPCION, "
      "'c' AS PERM_CATEGORIA, 1 AS PERM_VALORACTIVO, 9 AS PERM_VALOR FROM RDB$DATABASE");
  query_.Open();
  // SetDatos reads the PERM_-prefixed columns of the current row; because PERM_VALOR is present,
  // the value becomes 9.
  leido.SetDatos(query_);
  EXPECT_EQ(leido.GetValor(), 9);
  query_.Close();

  TPermiso ninguno;
  // A 31-character code is simply not found, with no error raised.
  ninguno.SetPermiso(std::string(31, 'P'));
  EXPECT_EQ(ninguno.Select(query_), 0);
}

}  // namespace
