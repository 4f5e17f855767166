// Routes, shipping methods, departments and customer groups: the code tables
// that share one pattern of construction, clear, fill, lookup and writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/parties/Departamento.h"
#include "model/parties/FormaEnvio.h"
#include "model/parties/GrupoCliente.h"
#include "model/parties/Ruta.h"
#include "platform/core/Exception.h"
#include "platform/db/DbError.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using company_db_fixture::CompanyDbFixture;

// The three state flags of a TObjetoGestion, in the order the tests list them.
struct Flags {
  bool nuevo;
  bool modificado;
  bool cargado;
};

void ExpectFlags(const TObjetoGestion& o, Flags f) {
  EXPECT_EQ(o.GetNuevo(), f.nuevo);
  EXPECT_EQ(o.GetModificado(), f.modificado);
  EXPECT_EQ(o.GetCargado(), f.cargado);
}

// Sets the flags before an operation, so a later check shows which ones the operation moved.
void PonerFlags(TObjetoGestion& o, Flags f) {
  o.SetNuevo(f.nuevo);
  o.SetModificado(f.modificado);
  o.SetCargado(f.cargado);
}

// Lets each entry of kTablas carry a plain function pointer that builds its class.
template <class T>
std::unique_ptr<TObjetoGestion> Crear() {
  return std::make_unique<T>();
}

// Each class with its table and a row of code 'K1' described as "Uno".
struct TablaCodigo {
  const char* clase;
  const char* tabla;
  const char* clave;
  const char* fila;
  std::unique_ptr<TObjetoGestion> (*crear)();
};

// Department and customer group rows have a third column for observations.
const TablaCodigo kTablas[] = {
    {"TRuta", "RUTA", "RUTA_", "INSERT INTO RUTA VALUES ('K1', 'Uno')", Crear<TRuta>},
    {"TFormaEnvio", "FORMAENVIO", "FORMAENVIO_", "INSERT INTO FORMAENVIO VALUES ('K1', 'Uno')",
     Crear<TFormaEnvio>},
    {"TDepartamento", "DEPARTAMENTO", "DEPARTAMENTO_",
     "INSERT INTO DEPARTAMENTO VALUES ('K1', 'Uno', 'obs')", Crear<TDepartamento>},
    {"TGrupoCliente", "GRUPO_CLIENTE", "GRUPO_CLIENTE_",
     "INSERT INTO GRUPO_CLIENTE VALUES ('K1', 'Uno', 'obs')", Crear<TGrupoCliente>},
};

class TablasCodigoTest : public CompanyDbFixture {
protected:
  testing_support::ScriptedDialogs dialogs_;  // nothing is scripted: any box fails the test
};

// The state flags of every code table, one row per operation.
TEST_F(TablasCodigoTest, EveryOperationLeavesTheFlagsOfThePattern) {
  const Flags otras{true, true, false};  // set before an operation, to see it move them
  for (const TablaCodigo& t : kTablas) {
    SCOPED_TRACE(t.clase);
    // Every class gets its K1 row inside the fixture's transaction.
    Run(t.fila);

    auto o = t.crear();
    {
      SCOPED_TRACE("construction");
      // A new object is new, unmodified and not loaded, with an empty code and name.
      ExpectFlags(*o, {true, false, false});
      EXPECT_EQ(o->GetCodigo().AsString(), "");
      EXPECT_EQ(o->GetNombre(), "");
    }
    {
      SCOPED_TRACE("clear");
      o->SetCodigo(Variant("K9"));
      PonerFlags(*o, {false, true, true});
      o->Clear();
      ExpectFlags(*o, {true, false, false});
      EXPECT_EQ(o->GetCodigo().AsString(), "");
    }
    {
      SCOPED_TRACE("fill");
      query_.SetSQL(std::string("SELECT * FROM ") + t.tabla);
      query_.Open();
      PonerFlags(*o, otras);
      o->SetDatos(query_);
      query_.Close();
      // Filling from a row always leaves the object not new, unmodified and loaded, whatever the
      // flags were before.
      ExpectFlags(*o, {false, false, true});
      EXPECT_EQ(o->GetCodigo().AsString(), "K1");
      EXPECT_EQ(o->GetNombre(), "Uno");
    }
    {
      SCOPED_TRACE("lookup found");
      auto buscado = t.crear();
      buscado->SetCodigo(Variant("K1"));
      PonerFlags(*buscado, otras);
      EXPECT_EQ(buscado->Select(query_), 1);
      ExpectFlags(*buscado, {false, false, true});
      EXPECT_EQ(buscado->GetNombre(), "Uno");
      // Select closes the query it used.
      EXPECT_FALSE(query_.Active());
    }
    {
      SCOPED_TRACE("lookup not found");
      o->SetCodigo(Variant("NO"));
      PonerFlags(*o, otras);
      EXPECT_EQ(o->Select(query_), 0);
      // A miss changes neither the flags nor the fields: the name is still "Uno" from the fill
      // step.
      ExpectFlags(*o, otras);
      EXPECT_EQ(o->GetCodigo().AsString(), "NO");
      EXPECT_EQ(o->GetNombre(), "Uno");
    }
    {
      SCOPED_TRACE("insert");
      o->SetCodigo(Variant("K2"));
      PonerFlags(*o, otras);
      EXPECT_EQ(o->Insert(sql_), 1);
      // After an insert all three flags are false, so the object counts as neither new nor loaded.
      ExpectFlags(*o, {false, false, false});
      EXPECT_EQ(Count(t.tabla, std::string(t.clave) + " = 'K2'"), 1);
    }
    {
      SCOPED_TRACE("update");
      PonerFlags(*o, otras);
      EXPECT_EQ(o->Update(sql_), 1);
      // An update marks the object loaded.
      ExpectFlags(*o, {false, false, true});
    }
    {
      SCOPED_TRACE("delete");
      PonerFlags(*o, otras);
      EXPECT_EQ(o->Delete(sql_), 1);
      // A delete clears all three flags.
      ExpectFlags(*o, {false, false, false});
      EXPECT_EQ(Count(t.tabla, std::string(t.clave) + " = 'K2'"), 0);
    }
  }
}

// Firebird refuses a bound text longer than its column: a key that long
// names no row, and writing it is an error that names the column.
TEST_F(TablasCodigoTest, AKeyLongerThanItsColumnFindsNothingAndCannotBeStored) {
  for (const TablaCodigo& t : kTablas) {
    SCOPED_TRACE(t.clase);
    Run(t.fila);
    auto o = t.crear();
    o->SetCodigo(Variant("K1-DEMASIADO-LARGO"));
    // Select, Update and Delete with the over-long key each report 0 rows.
    EXPECT_EQ(o->Select(query_), 0);
    EXPECT_EQ(o->Update(sql_), 0);
    EXPECT_EQ(o->Delete(sql_), 0);
    try {
      o->Insert(sql_);
      ADD_FAILURE() << "the insert should fail";
    } catch (const Exception& e) {
      // The insert's error message must name the key column.
      EXPECT_NE(std::string(e.what()).find(t.clave), std::string::npos) << e.what();
    }
    // Only the seeded K1 row is left in the table.
    EXPECT_EQ(Count(t.tabla, "1 = 1"), 1);
  }
}

// The base's generic lookup binds the key: a quote in it is just a letter.
TEST_F(TablasCodigoTest, ExistsFindsARouteWhoseCodeHoldsAQuote) {
  // The doubled quote stores the code R'1.
  Run("INSERT INTO RUTA VALUES ('R''1', 'Con comilla')");
  TRuta ruta;
  ruta.SetRuta("R'1");
  EXPECT_TRUE(ruta.Exists(query_));
  EXPECT_EQ(ruta.GetRuta(), "R'1");
  ruta.SetRuta("R'2");
  EXPECT_FALSE(ruta.Exists(query_));
}

TEST_F(TablasCodigoTest, RouteWritesItsDescriptionUnderItsOwnColumnAndUpdatesOnlyIt) {
  TRuta ruta;
  ruta.SetRuta("R1");
  ruta.SetDescripcion("Norte");
  ASSERT_EQ(ruta.Insert(sql_), 1);
  // The route's description is stored in DESCRIPCION_RUTA.
  EXPECT_EQ(
      Row("SELECT DESCRIPCION_RUTA FROM RUTA WHERE RUTA_ = 'R1'")["DESCRIPCION_RUTA"].AsString(),
      "Norte");
  ruta.SetDescripcion("Norte y costa");
  EXPECT_EQ(ruta.Update(sql_), 1);
  EXPECT_TRUE(ruta.GetCargado());
  // GetNombre returns the route's description.
  EXPECT_EQ(ruta.GetNombre(), "Norte y costa");
  EXPECT_EQ(ruta.GetCodigo().AsString(), "R1");

  TRuta leida;
  leida.SetRuta("R1");
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(leida.GetDescripcion(), "Norte y costa");

  TRuta otra;
  otra.Assign(leida);
  otra.SetRuta("R2");
  // Update of a code that is not stored returns 0 and inserts nothing.
  EXPECT_EQ(otra.Update(sql_), 0);
  EXPECT_EQ(Count("RUTA", "RUTA_ = 'R2'"), 0);
  EXPECT_EQ(Count("RUTA", "RUTA_ = 'R1'"), 1);
}

TEST_F(TablasCodigoTest, ShippingMethodUpdatesOnlyItsDescription) {
  Run("INSERT INTO FORMAENVIO VALUES ('AGE', 'Agencia')");
  TFormaEnvio forma;
  forma.SetFormaEnvio("AGE");
  forma.SetDescripcion("Agencia urgente");
  EXPECT_EQ(forma.Update(sql_), 1);
  EXPECT_EQ(
      Row("SELECT DESCRIPCION FROM FORMAENVIO WHERE FORMAENVIO_ = 'AGE'")["DESCRIPCION"].AsString(),
      "Agencia urgente");
  forma.SetFormaEnvio("MAR");
  // Update does not insert a missing code: MAR returns 0 and the table keeps one row.
  EXPECT_EQ(forma.Update(sql_), 0);
  EXPECT_EQ(Count("FORMAENVIO", "1 = 1"), 1);
}

TEST_F(TablasCodigoTest, DepartmentUpdatesDescriptionAndObservationsAndCopiesAllThree) {
  Run("INSERT INTO DEPARTAMENTO VALUES ('VTA', 'Ventas', '')");
  TDepartamento dpto;
  dpto.SetDepartamento("VTA");
  dpto.SetDescripcion("Ventas y reparto");
  dpto.SetObservaciones("Planta baja");
  EXPECT_EQ(dpto.Update(sql_), 1);
  const auto fila = Row("SELECT * FROM DEPARTAMENTO WHERE DEPARTAMENTO_ = 'VTA'");
  EXPECT_EQ(fila.at("DESCRIPCION").AsString(), "Ventas y reparto");
  EXPECT_EQ(fila.at("OBSERVACIONES").AsString(), "Planta baja");
  dpto.SetDepartamento("XX");
  EXPECT_EQ(dpto.Update(sql_), 0);

  TDepartamento copia;
  copia.SetModificado(true);
  dpto.SetDepartamento("VTA");
  copia.Assign(dpto);
  EXPECT_EQ(copia.GetDepartamento(), "VTA");
  EXPECT_EQ(copia.GetDescripcion(), "Ventas y reparto");
  EXPECT_EQ(copia.GetObservaciones(), "Planta baja");
  // Assign copies the three values but not the flags, so the copy keeps new and modified as they
  // were.
  ExpectFlags(copia, {true, true, false});
}

// Shipping methods and departments read every column of their own tables;
// routes and customer groups also fill from other rows that carry theirs.
TEST_F(TablasCodigoTest, OnlyRoutesAndGroupsFillFromRowsLackingTheirColumns) {
  // A row with the shipping code but without a description column.
  query_.SetSQL("SELECT 'AGE' AS FORMAENVIO_, 'x' AS OTRA FROM RDB$DATABASE");
  query_.Open();
  TFormaEnvio forma;
  // Shipping methods and departments need their own columns, so the missing one raises DbError.
  EXPECT_THROW(forma.SetDatos(query_), db::DbError);
  TDepartamento dpto;
  EXPECT_THROW(dpto.SetDatos(query_), db::DbError);

  TRuta ruta;
  ruta.SetRuta("R1");
  ruta.SetDescripcion("Norte");
  // There is no RUTA_ column, so the route keeps R1 and Norte yet is still marked loaded.
  ruta.SetDatos(query_);
  EXPECT_EQ(ruta.GetRuta(), "R1");
  EXPECT_EQ(ruta.GetDescripcion(), "Norte");
  ExpectFlags(ruta, {false, false, true});

  TGrupoCliente grupo;
  grupo.SetGrupoCliente("G1");
  grupo.SetDescripcion("Bares");
  // Returns true even though no group column was present, and the group keeps its values.
  EXPECT_TRUE(grupo.SetDatosConResultado(query_));
  EXPECT_EQ(grupo.GetGrupoCliente(), "G1");
  EXPECT_EQ(grupo.GetDescripcion(), "Bares");
  ExpectFlags(grupo, {false, false, true});
  query_.Close();

  // A customer row joined with its route and group: the route fills from it;
  // a customer without a group brings three NULLs, which empty the group.
  Run("INSERT INTO RUTA VALUES ('R7', 'Sur')");
  query_.SetSQL(
      "SELECT R.*, G.* FROM RUTA R LEFT JOIN GRUPO_CLIENTE G ON G.GRUPO_CLIENTE_ = R.RUTA_ "
      "WHERE R.RUTA_ = 'R7'");
  query_.Open();
  ruta.SetDatos(query_);
  EXPECT_EQ(ruta.GetRuta(), "R7");
  EXPECT_EQ(ruta.GetDescripcion(), "Sur");
  grupo.SetObservaciones("obs");
  // No group has code R7, so the joined group columns are NULL and every text is emptied,
  // including the observations set just before.
  EXPECT_TRUE(grupo.SetDatosConResultado(query_));
  EXPECT_EQ(grupo.GetGrupoCliente(), "");
  EXPECT_EQ(grupo.GetDescripcion(), "");
  EXPECT_EQ(grupo.GetObservaciones(), "");
  query_.Close();
}

TEST_F(TablasCodigoTest, CustomerGroupHasNoCaptionAndCopiesItsTexts) {
  TGrupoCliente grupo;
  EXPECT_EQ(grupo.GetTitulo(), "");
  EXPECT_EQ(grupo.GetCodigoObjeto(), "");
  // Group codes are 8 characters long.
  EXPECT_EQ(grupo.GetLongitudCodigo(), 8);

  Run("INSERT INTO GRUPO_CLIENTE VALUES ('BARES', 'Bares', 'Hostelería')");
  grupo.SetGrupoCliente("BARES");
  ASSERT_EQ(grupo.Select(query_), 1);
  TGrupoCliente copia;
  copia.Assign(grupo);
  EXPECT_EQ(copia.GetGrupoCliente(), "BARES");
  EXPECT_EQ(copia.GetDescripcion(), "Bares");
  EXPECT_EQ(copia.GetObservaciones(), "Hostelería");
  // The copy keeps its default flags, new and unmodified, since Assign does not copy them.
  ExpectFlags(copia, {true, false, false});
}

}  // namespace
