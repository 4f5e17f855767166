/*
 * Checks TCliente against the company test database. Select loads the customer's fields, its
 * joined payment method, route, bank account, bank, group and card type, and its address, contact
 * and note lists. Each column rule of SetDatosConResultado is fed through a one-row select, and
 * Assign, Delete, Clear and a new customer's defaults are checked too. The fixture seeds with Run
 * inside its transaction and reads back with Rows and Count. One deletion test opens its own
 * transactions so that another one can hold a lock.
 */
#include "model/parties/Cliente.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/parties/CentrosAdministrativos.h"
#include "model/parties/ContactoCliente.h"
#include "model/parties/DireccionEnvio.h"
#include "model/parties/GrupoCliente.h"
#include "model/parties/ObservacionSeguimiento.h"
#include "model/parties/Ruta.h"
#include "model/pos/TarjetaFidelizacion.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "model/treasury/Banco.h"
#include "model/treasury/CarteraCobros.h"
#include "model/treasury/CuentaBancaria.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

class ClienteTest : public company_db_fixture::CompanyDbFixture {
protected:
  testing_support::ScriptedDialogs dialogs_;  // any box fails the test

  // Customer 7 with everything hung on it: payment method, route, bank
  // account and bank, group, card type, two addresses, two contacts and three
  // notes.
  void SeedCliente7() {
    // Referenced rows go in first; the customer row then points at each of them through its key
    // columns.
    Run("INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION) VALUES (77, 'Giro 30')");
    Run("INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES ('R7', 'Ruta norte')");
    Run("INSERT INTO BANCO (ENTIDAD, SUCURSAL, NOMBREENTIDAD) VALUES (2100, 17, 'Caja')");
    Run("INSERT INTO CUENTABANCARIA (ENTIDAD, SUCURSAL, CUENTA_, DC, CTACONTABLE, PROPIA, IBAN) "
        "VALUES (2100, 17, 1234567890, 45, '572', 'N', 'ES7621000017451234567890')");
    Run("INSERT INTO GRUPO_CLIENTE (GRUPO_CLIENTE_, DESC_GRUPO_CLIENTE) VALUES ('HOST', "
        "'Hostelería')");
    Run("INSERT INTO FIDE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_DESCRIPCION) VALUES (3, 'Oro')");
    // CTACONTABLE here differs from the bank account's, so the column-order test can tell which
    // column a name returns. Province 15 and country 724 are not seeded, so the names the Select
    // test expects for them must already be in the company database.
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, FORMAPAGO_, RUTA_, ENTIDAD, SUCURSAL, CUENTA_, "
        "GRUPO, TFIDE_NUMERO_, TFIDE_TIPO_, TFIDE_SALDO, TFIDE_ACTIVA, PROVINCIA_, PAIS_, "
        "CTACONTABLE) VALUES (7, 'Bar Sol', 77, 'R7', 2100, 17, 1234567890, 'HOST', 'T-7', 3, "
        "120, 'S', 15, 724, '4300007')");
    // Number 2 goes in before number 1 and the notes go in out of date order, so the orders
    // checked after Select come from the load and not from insertion.
    Run("INSERT INTO DIRECCIONENVIO (CLIENTE_, NUMERO, ENVIO_DIRECCION) VALUES (7, 2, 'Dos')");
    Run("INSERT INTO DIRECCIONENVIO (CLIENTE_, NUMERO, ENVIO_DIRECCION) VALUES (7, 1, 'Uno')");
    Run("INSERT INTO CONTACTOCLI (CLIENTE_, NUMEROCONT_, CONTACTO_NOMBRE) VALUES (7, 1, 'Ana')");
    Run("INSERT INTO CONTACTOCLI (CLIENTE_, NUMEROCONT_, CONTACTO_NOMBRE) VALUES (7, 2, 'Luis')");
    Run("INSERT INTO OBSERVACIONES (CLIENTE_, FECHA, OBSERVACIONES) VALUES (7, '2024-01-10', "
        "'primera')");
    Run("INSERT INTO OBSERVACIONES (CLIENTE_, FECHA, OBSERVACIONES) VALUES (7, '2024-03-10', "
        "'tercera')");
    Run("INSERT INTO OBSERVACIONES (CLIENTE_, FECHA, OBSERVACIONES) VALUES (7, '2024-02-10', "
        "'segunda')");
  }

  // A row of its own, carrying only the columns the statement names.
  void OnRow(const std::string& select, const std::function<void(db::Query&)>& f) {
    db::Query q(db_, tr_);
    // RDB$DATABASE is Firebird's one-row system table, so the statement yields exactly one row
    // whose columns are the selected aliases.
    q.SetSQL(select + " FROM RDB$DATABASE");
    q.Open();
    // The callback runs while the query is open on that row.
    f(q);
    q.Close();
  }
};

TEST_F(ClienteTest, SelectFillsTheJoinedObjectsAndTheListsOnTheSameQuery) {
  SeedCliente7();
  TCliente cliente;
  cliente.SetCliente(7);
  ASSERT_EQ(cliente.Select(query_), 1);

  EXPECT_EQ(cliente.GetNombre(), "Bar Sol");
  EXPECT_EQ(cliente.GetDatos().CTACONTABLE, "4300007");
  EXPECT_EQ(cliente.GetRuta().GetDescripcion(), "Ruta norte");
  EXPECT_EQ(cliente.GetGrupoCliente().GetDescripcion(), "Hostelería");
  EXPECT_EQ(cliente.GetFormaPago().GetFormaPago(), 77);
  EXPECT_EQ(cliente.GetFormaPago().GetDescripcion(), "Giro 30");
  EXPECT_EQ(cliente.GetCuentaBancaria().GetCuenta(), 1234567890.0);
  EXPECT_EQ(cliente.GetCuentaBancaria().GetIBAN(), "ES7621000017451234567890");
  EXPECT_EQ(cliente.GetBancoCuenta().GetNombreEntidad(), "Caja");
  EXPECT_EQ(cliente.GetBancoCuenta().GetEntidad(), 2100u);
  EXPECT_EQ(cliente.GetTarjetaFidelizacion().GetNumero(), "T-7");
  EXPECT_EQ(cliente.GetTarjetaFidelizacion().GetSaldo(), 120);
  EXPECT_TRUE(cliente.GetTarjetaFidelizacion().GetActiva());
  EXPECT_EQ(cliente.GetTarjetaFidelizacion().GetCodigoCliente(), 7);
  // The card points back at this customer object.
  EXPECT_EQ(cliente.GetTarjetaFidelizacion().GetCliente(), &cliente);
  EXPECT_EQ(cliente.GetTarjetaFidelizacion().GetTipoTarjeta().GetNombre(), "Oro");
  // These are the names for province 15 and country 724, neither of which the seed inserts.
  EXPECT_EQ(cliente.GetProvinciaCliente().GetNombreProvincia(), "A Coruña");
  EXPECT_EQ(cliente.GetPaisCliente().GetNombrePais(), "España");

  ASSERT_EQ(cliente.GetDireccionesEnvio().Count(), 2);
  // Address number 1 comes first even though it was inserted second.
  EXPECT_EQ(cliente.GetDireccionesEnvio().Get(0)->GetDireccion(), "Uno");
  EXPECT_EQ(cliente.GetContactos().Count(), 2);
  EXPECT_EQ(cliente.GetContactos().Get(1)->GetNombre(), "Luis");
  auto& notas = cliente.GetObservacionesSeguimiento();
  ASSERT_EQ(notas.Count(), 3);
  EXPECT_EQ(notas.Get(0)->GetObservaciones(), "tercera");  // newest first
  EXPECT_EQ(notas.Get(2)->GetObservaciones(), "primera");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(notas.Get(i)->GetCliente(), &cliente);

  // The query ends closed with the notes query as its last SQL, so the lists are read through the
  // same query after the main row.
  EXPECT_FALSE(query_.Active());
  EXPECT_NE(query_.SQL().find("FROM OBSERVACIONES"), std::string::npos);
  EXPECT_TRUE(cliente.GetCargado());
  EXPECT_FALSE(cliente.GetNuevo());
}

// The joined row repeats names; each load reads the first column of a name
// unless it asks for a suffixed one. These orders decide what it gets.
TEST_F(ClienteTest, TheJoinedTablesKeepTheColumnOrderTheLoadsRelyOn) {
  // Column names in declaration order, read from Firebird's RDB$RELATION_FIELDS.
  std::vector<std::string> cliente, formaPago;
  for (auto& f : Rows("SELECT TRIM(RDB$FIELD_NAME) AS N FROM RDB$RELATION_FIELDS WHERE "
                      "RDB$RELATION_NAME = 'CLIENTE' ORDER BY RDB$FIELD_POSITION"))
    cliente.push_back(f["N"].AsString());
  for (auto& f : Rows("SELECT TRIM(RDB$FIELD_NAME) AS N FROM RDB$RELATION_FIELDS WHERE "
                      "RDB$RELATION_NAME = 'FORMAPAGO' ORDER BY RDB$FIELD_POSITION"))
    formaPago.push_back(f["N"].AsString());
  // Adding, removing or moving a CLIENTE column breaks these checks, since such a change can shift
  // which repeated name a load reads.
  ASSERT_EQ(cliente.size(), 108u);
  EXPECT_EQ(cliente.front(), "CLIENTE_");
  EXPECT_EQ(cliente.back(), "IDSINQRO");
  // The customer's CTACONTABLE comes first, the payment method's second: the
  // account then reads CTACONTABLE1.
  EXPECT_NE(std::find(formaPago.begin(), formaPago.end(), "CTACONTABLE"), formaPago.end());

  SeedCliente7();
  // A name repeated in a later table gets a numeric suffix for each repeat. The customer's
  // CTACONTABLE keeps the bare name, the payment method's becomes CTACONTABLE1 and the bank
  // account's becomes CTACONTABLE2.
  query_.SetSQL(
      "SELECT C.*, FP.*, RT.*, CB.*, B.*, GC.*, FTT.* FROM CLIENTE C "
      "LEFT OUTER JOIN FORMAPAGO FP ON C.FORMAPAGO_=FP.FORMAPAGO_ "
      "LEFT OUTER JOIN RUTA RT ON C.RUTA_=RT.RUTA_ "
      "LEFT OUTER JOIN CUENTABANCARIA CB ON C.CUENTA_=CB.CUENTA_ AND C.ENTIDAD=CB.ENTIDAD AND "
      "C.SUCURSAL=CB.SUCURSAL "
      "LEFT OUTER JOIN BANCO B ON CB.ENTIDAD=B.ENTIDAD AND CB.SUCURSAL=B.SUCURSAL "
      "LEFT OUTER JOIN GRUPO_CLIENTE GC ON GC.GRUPO_CLIENTE_=C.GRUPO "
      "LEFT OUTER JOIN FIDE_TIPO_TARJETA FTT ON FTT.FIDE_TT_TIPO_=C.TFIDE_TIPO_ "
      "WHERE C.CLIENTE_ = 7");
  query_.Open();
  EXPECT_EQ(query_.FieldByName("CTACONTABLE").AsString(), "4300007");
  // This one is NULL because payment method 77 was seeded without an account.
  EXPECT_TRUE(query_.FieldByName("CTACONTABLE1").IsNull());         // the payment method's
  EXPECT_EQ(query_.FieldByName("CTACONTABLE2").AsString(), "572");  // the account's
  // The bare name resolves to the customer's column because CLIENTE comes first in the select
  // list.
  EXPECT_EQ(query_.FieldByName("PROVINCIA_").AsInteger(), 15);      // the customer's
  query_.Close();
}

// One load case: a one-row select, an optional step run on the fresh customer before loading (null
// to skip), and the checks made after it.
struct CasoCarga {
  const char* nombre;
  const char* select;
  std::function<void(TCliente&)> antes;
  std::function<void(const TCliente&)> comprobar;
};

TEST_F(ClienteTest, SetDatosReadsEachColumnByItsRule) {
  using D = TCliente::Datos;
  // An empty ACTIVO gives '\0', and a lower-case 's' leaves CONRECARGO false even after true.
  // 70000 in NCOPIASDOCS keeps 16 bits: 70000 − 65536 = 4464. LOPD_FIRMADO is true only for 1; 0,
  // NULL and −1 give false.
  const std::vector<CasoCarga> casos = {
      {"empty ACTIVO", "SELECT CAST('' AS VARCHAR(1)) AS ACTIVO", nullptr,
       [](const TCliente& c) { EXPECT_EQ(c.GetDatos().ACTIVO, '\0'); }},
      {"lower-case s", "SELECT CAST('s' AS VARCHAR(1)) AS CONRECARGO",
       [](TCliente& c) { c.GetDatos().conrecargo = true; },
       [](const TCliente& c) { EXPECT_FALSE(c.GetDatos().conrecargo); }},
      {"TIPOOPER trimmed", "SELECT CAST(' 01 ' AS VARCHAR(4)) AS TIPOOPER", nullptr,
       [](const TCliente& c) { EXPECT_EQ(c.GetDatos().TIPOOPER, "01"); }},
      {"CONTROL_RIESGO NULL",
       "SELECT CAST(NULL AS VARCHAR(1)) AS CONTROL_RIESGO, 'X' AS CONTROL_RIESGO_EN",
       [](TCliente& c) {
         c.GetDatos().CONTROL_RIESGO = 'S';
         c.GetDatos().CONTROL_RIESGO_EN = 'A';
       },
       [](const TCliente& c) {
         // A NULL CONTROL_RIESGO rewrites both fields: the flag becomes 'N' and CONTROL_RIESGO_EN
         // becomes 'F', whatever that column holds.
         EXPECT_EQ(c.GetDatos().CONTROL_RIESGO, 'N');
         EXPECT_EQ(c.GetDatos().CONTROL_RIESGO_EN, 'F');
       }},
      {"no CONTROL_RIESGO", "SELECT 'X' AS CONTROL_RIESGO_EN",
       [](TCliente& c) {
         c.GetDatos().CONTROL_RIESGO = 'S';
         c.GetDatos().CONTROL_RIESGO_EN = 'A';
       },
       [](const TCliente& c) {
         // Without a CONTROL_RIESGO column neither field changes, so CONTROL_RIESGO_EN is not read
         // on its own.
         EXPECT_EQ(c.GetDatos().CONTROL_RIESGO, 'S');
         EXPECT_EQ(c.GetDatos().CONTROL_RIESGO_EN, 'A');
       }},
      {"NCOPIASDOCS 16 bits", "SELECT 70000 AS NCOPIASDOCS", nullptr,
       [](const TCliente& c) { EXPECT_EQ(c.GetDatos().NCOPIASDOCS, 4464); }},
      {"LOPD 0", "SELECT 0 AS LOPD_FIRMADO", [](TCliente& c) { c.GetDatos().LOPD_FIRMADO = true; },
       [](const TCliente& c) { EXPECT_FALSE(c.GetDatos().LOPD_FIRMADO); }},
      {"LOPD NULL", "SELECT CAST(NULL AS SMALLINT) AS LOPD_FIRMADO",
       [](TCliente& c) { c.GetDatos().LOPD_FIRMADO = true; },
       [](const TCliente& c) { EXPECT_FALSE(c.GetDatos().LOPD_FIRMADO); }},
      {"LOPD 1", "SELECT 1 AS LOPD_FIRMADO", nullptr,
       [](const TCliente& c) { EXPECT_TRUE(c.GetDatos().LOPD_FIRMADO); }},
      {"LOPD -1", "SELECT -1 AS LOPD_FIRMADO",
       [](TCliente& c) { c.GetDatos().LOPD_FIRMADO = true; },
       [](const TCliente& c) { EXPECT_FALSE(c.GetDatos().LOPD_FIRMADO); }},
      {"PAIS_ 250", "SELECT 250 AS PAIS_", nullptr,
       [](const TCliente& c) {
         // The getters used here are non-const, hence the cast; nothing is changed through it.
         auto& cc = const_cast<TCliente&>(c);
         EXPECT_EQ(cc.GetPaisCliente().GetPais(), 250);
         // Country 250 reaches both the customer's country and its province's country.
         EXPECT_EQ(cc.GetProvinciaCliente().GetPais().GetPais(), 250);
       }},
      {"no customer column", "SELECT 1 AS NADA_QUE_VER",
       [](TCliente& c) { c.GetDatos().NOMBRE = "antes"; },
       [](const TCliente& c) {
         // With no known column the load still returns 1 and marks the customer loaded, but
         // changes no field; TARIFA keeps its default.
         EXPECT_EQ(c.GetDatos().NOMBRE, "antes");
         EXPECT_EQ(c.GetDatos().TARIFA, "1");
         EXPECT_TRUE(c.GetCargado());
       }},
  };
  for (const CasoCarga& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TCliente cliente;
    if (caso.antes) caso.antes(cliente);
    OnRow(caso.select, [&](db::Query& q) { EXPECT_EQ(cliente.SetDatosConResultado(q), 1); });
    caso.comprobar(cliente);
  }
  (void)sizeof(D);
}

// 'abc' cannot be converted for DTO: the load returns 0, keeps the NOMBRE already read and leaves
// the customer not loaded.
TEST_F(ClienteTest, ALoadThatCannotConvertStopsWithZeroAndKeepsWhatItRead) {
  TCliente cliente;
  OnRow("SELECT 'Bar' AS NOMBRE, 'abc' AS DTO",
        [&](db::Query& q) { EXPECT_EQ(cliente.SetDatosConResultado(q), 0); });
  EXPECT_EQ(cliente.GetNombre(), "Bar");
  EXPECT_FALSE(cliente.GetCargado());
}

// For a code without a row, Select returns 0 and keeps the name, the lists and the new flag. Once
// the row exists, the three lists are replaced by what the database holds, which for customer 8 is
// nothing.
TEST_F(ClienteTest, SelectWithoutARowChangesNothingAndAFoundOneReplacesTheLists) {
  SeedCliente7();
  TCliente cliente;
  cliente.SetCliente(8);
  cliente.SetNombre("sin fila");
  cliente.GetDireccionesEnvio().Add();
  EXPECT_EQ(cliente.Select(query_), 0);
  EXPECT_EQ(cliente.GetNombre(), "sin fila");
  EXPECT_EQ(cliente.GetDireccionesEnvio().Count(), 1);
  EXPECT_TRUE(cliente.GetNuevo());

  Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (8, 'Solo')");
  cliente.GetContactos().Add();
  cliente.GetObservacionesSeguimiento().Add();
  EXPECT_EQ(cliente.Select(query_), 1);
  EXPECT_EQ(cliente.GetDireccionesEnvio().Count(), 0);
  EXPECT_EQ(cliente.GetContactos().Count(), 0);
  EXPECT_EQ(cliente.GetObservacionesSeguimiento().Count(), 0);
}

// Unknown country 999 is kept with an empty name. A NULL PAIS_ loads as 0, not as the 724 a new
// customer starts with.
TEST_F(ClienteTest, AStoredCountryTheTableLacksIsKeptAndNoneStaysNone) {
  Run("INSERT INTO CLIENTE (CLIENTE_, PAIS_) VALUES (91, 999)");
  Run("INSERT INTO CLIENTE (CLIENTE_, PAIS_) VALUES (92, NULL)");
  TCliente desconocido;
  desconocido.SetCliente(91);
  ASSERT_EQ(desconocido.Select(query_), 1);
  EXPECT_EQ(desconocido.GetPaisCliente().GetPais(), 999);
  EXPECT_EQ(desconocido.GetPaisCliente().GetNombrePais(), "");
  TCliente sinPais;
  sinPais.SetCliente(92);
  ASSERT_EQ(sinPais.Select(query_), 1);
  EXPECT_EQ(sinPais.GetPaisCliente().GetPais(), 0);
  EXPECT_EQ(sinPais.GetPaisCliente().GetNombrePais(), "");
}

// Assign copies the fields and the payment method but zeroes ULT_FELICITACION and IDSINQRO. It
// replaces the destination's five addresses with three new copies owned by the destination. It
// copies no contacts, keeps the destination's own notes, and leaves the portfolio pointing at the
// destination.
TEST_F(ClienteTest, AssignCopiesTheAddressesButNotContactsNotesOrPortfolio) {
  TCliente origen, destino;
  origen.SetNombre("Origen");
  for (const char* d : {"a", "b", "c"}) origen.GetDireccionesEnvio().Add()->SetDireccion(d);
  origen.GetContactos().Add();
  origen.GetObservacionesSeguimiento().Add();
  origen.GetDatos().ULT_FELICITACION = 45000;
  origen.GetDatos().IDSINQRO = 5;
  origen.GetFormaPago().SetFormaPago(9);
  for (int i = 0; i < 5; ++i) destino.GetDireccionesEnvio().Add();
  destino.GetObservacionesSeguimiento().Add()->SetObservaciones("propia");

  destino.Assign(origen);
  EXPECT_EQ(destino.GetNombre(), "Origen");
  EXPECT_EQ(destino.GetFormaPago().GetFormaPago(), 9);
  EXPECT_EQ(destino.GetDatos().ULT_FELICITACION, 0);
  EXPECT_EQ(destino.GetDatos().IDSINQRO, 0);
  ASSERT_EQ(destino.GetDireccionesEnvio().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    TDireccionEnvio* d = destino.GetDireccionesEnvio().Get(i);
    EXPECT_NE(d, origen.GetDireccionesEnvio().Get(i));
    EXPECT_EQ(d->GetDireccion(), origen.GetDireccionesEnvio().Get(i)->GetDireccion());
    EXPECT_EQ(d->GetCliente(), &destino);
  }
  EXPECT_EQ(destino.GetContactos().Count(), 0);
  ASSERT_EQ(destino.GetObservacionesSeguimiento().Count(), 1);
  EXPECT_EQ(destino.GetObservacionesSeguimiento().Get(0)->GetObservaciones(), "propia");
  EXPECT_EQ(destino.GetCarteraCobros().GetCliente(), &destino);
}

// Delete returns 1 after removing the notes and the row, and the seeded addresses and contacts
// stay, two of each.
TEST_F(ClienteTest, DeleteRemovesNotesAndRowButLeavesAddressesAndContacts) {
  SeedCliente7();
  TCliente cliente;
  cliente.SetCliente(7);
  EXPECT_EQ(cliente.Delete(sql_), 1);
  EXPECT_EQ(Count("CLIENTE", "CLIENTE_ = 7"), 0);
  EXPECT_EQ(Count("OBSERVACIONES", "CLIENTE_ = 7"), 0);
  EXPECT_EQ(Count("DIRECCIONENVIO", "CLIENTE_ = 7"), 2);
  EXPECT_EQ(Count("CONTACTOCLI", "CLIENTE_ = 7"), 2);
}

// The row is refused while another transaction holds it: the error reaches
// the caller, whose rollback brings the notes back.
TEST(ClienteDelete, ARefusedDeletionReachesTheCallerAndTheRollbackKeepsTheNotes) {
  // Uses the shared test database directly, without the fixture, because it needs committed data
  // and several independent transactions.
  db::Database& db = testing_support::TestDatabase::Get().Company();
  auto ejecutar = [&](db::Transaction& tr, const std::string& texto) {
    db::Statement s(db, tr);
    s.SetSQL(texto);
    s.ExecQuery();
    s.Close();
  };
  {
    db::Transaction alta(db);
    ejecutar(alta, "INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (9901, 'Bloqueado')");
    ejecutar(alta,
             "INSERT INTO OBSERVACIONES (CLIENTE_, FECHA, OBSERVACIONES) VALUES (9901, "
             "'2024-01-01', 'nota')");
    // Committed so that both later transactions see the customer and its note.
    alta.Commit();
  }
  // The update leaves the row locked by this transaction until it rolls back.
  db::Transaction otra(db, {"read_committed", "rec_version", "nowait"});
  ejecutar(otra, "UPDATE CLIENTE SET NOMBRE = 'Otro' WHERE CLIENTE_ = 9901");

  // nowait makes the conflicting deletion fail at once instead of waiting for the other
  // transaction.
  db::Transaction tr(db, {"read_committed", "rec_version", "nowait"});
  db::Statement sql(db, tr);
  TCliente cliente;
  cliente.SetCliente(9901);
  // Delete does not catch the lock error; it reaches the test as an exception.
  EXPECT_ANY_THROW(cliente.Delete(sql));
  sql.Close();
  tr.Rollback();
  otra.Rollback();

  // A fresh transaction confirms the note is still there, then removes the committed rows, which
  // no fixture rollback would undo.
  db::Transaction limpia(db);
  db::Query q(db, limpia);
  q.SetSQL("SELECT COUNT(*) AS N FROM OBSERVACIONES WHERE CLIENTE_ = 9901");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
  q.Close();
  ejecutar(limpia, "DELETE FROM OBSERVACIONES WHERE CLIENTE_ = 9901");
  ejecutar(limpia, "DELETE FROM CLIENTE WHERE CLIENTE_ = 9901");
  limpia.Commit();
}

// A portfolio whose Clear always throws, used to drive the error path of the customer's Clear.
class CarteraQueFalla : public TCarteraCobros {
public:
  void Clear() override { throw Exception("Cartera bloqueada"); }
};

TEST(ClienteClear, APortfolioThatFailsShowsItsErrorAndTheClearGoesOn) {
  testing_support::ScriptedDialogs dialogs;
  dialogs.Expect(ui::ModalResult::OK);
  // The customer takes ownership of the injected portfolio.
  TCliente cliente(std::make_unique<CarteraQueFalla>());
  cliente.SetNombre("x");
  cliente.GetDatos().ACTIVO = 'N';
  cliente.GetDireccionesEnvio().Add();
  cliente.GetTarjetaFidelizacion().SetNumero("T");
  cliente.GetDatos().IDSINQRO = 3;
  cliente.Clear();
  // The portfolio's exception becomes one box with its message, and Clear carries on: defaults
  // come back, the start date is set, the addresses and card number are emptied, and the customer
  // is new again.
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].text, "Cartera bloqueada");
  EXPECT_EQ(cliente.GetNombre(), "");
  EXPECT_EQ(cliente.GetDatos().ACTIVO, 'S');
  EXPECT_EQ(cliente.GetDatos().CEE, 'N');
  EXPECT_EQ(cliente.GetDatos().TIPOOPER, "01");
  EXPECT_GT(cliente.GetDatos().FECHAALTA, 0);
  // IDSINQRO survives Clear, unlike Assign, which zeroes it.
  EXPECT_EQ(cliente.GetDatos().IDSINQRO, 3);
  EXPECT_EQ(cliente.GetDireccionesEnvio().Count(), 0);
  EXPECT_EQ(cliente.GetTarjetaFidelizacion().GetNumero(), "");
  EXPECT_TRUE(cliente.GetNuevo());
}

TEST(Cliente, ANewCustomerHoldsTheClearedFlagsAndSetCodigoNeedsAnInteger) {
  TCliente cliente;
  EXPECT_EQ(cliente.GetDatos().ACTIVO, 'S');
  EXPECT_EQ(cliente.GetDatos().CEE, 'N');
  EXPECT_FALSE(cliente.GetDatos().SINCRONIZADO);
  EXPECT_EQ(cliente.GetDatos().TARIFA, "1");
  EXPECT_EQ(cliente.GetPaisCliente().GetPais(), 724);
  EXPECT_EQ(cliente.GetCarteraCobros().GetCliente(), &cliente);
  EXPECT_EQ(cliente.GetNombreSecundario(), "");
  // A Variant holding non-numeric text throws, while an integer Variant sets the code.
  EXPECT_ANY_THROW(cliente.SetCodigo(Variant(std::string("abc"))));
  cliente.SetCodigo(Variant(12));
  EXPECT_EQ(cliente.GetCodigo().AsInteger(), 12);
}

}  // namespace
