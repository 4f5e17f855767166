/*
 * Checks the database-connection record against its CONEXIONBD table and its list class, which
 * loads the records by position and writes a new order back. Most tests run inside the fixture's
 * single transaction, so the helpers that insert and read rows see the record's own uncommitted
 * writes. The record normalizes the stored path and accepts only known picture headers as a logo.
 * It picks the next free configuration number from the table and writes every field on Update
 * except the position, which UpdateOrden writes alone. The remaining tests need no database: path
 * cleaning, logo headers, and copying and clearing.
 */
#include "config/ConexionBD.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConjuntoConexiones.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;

// A picture header the record accepts, followed by ordinary text; the logo tests compare whole
// strings, so the text after the header must survive a round trip through the table.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "resto del fichero";

// Works on the shared system database in a transaction that is rolled back.
// No box is scripted: any box a test did not expect fails it.
class ConexionBDTest : public testing::Test {
protected:
  // Runs SQL in the fixture's transaction, so the change is rolled back with everything else at
  // the end of the test.
  void Exec(const std::string& text) {
    db::Statement s(db_, tr_);
    s.SetSQL(text);
    s.ExecQuery();
  }
  // Fills every column the record reads with fixed values; the description "Empresa N" follows the
  // ID, so each row stays distinguishable.
  void AddRow(int id, int prefijo, int orden) {
    db::Statement s(db_, tr_);
    s.SetSQL(
        "INSERT INTO CONEXIONBD (ID, DESCRIPCION, IP, PORT, PATH, PREFIJOCFG, ORDEN) "
        "VALUES (:ID, :D, '0.0.0.0', 3050, '/datos/e.fdb', :P, :O)");
    s.ParamByName("ID").SetInteger(id);
    s.ParamByName("D").SetString("Empresa " + std::to_string(id));
    s.ParamByName("P").SetInteger(prefijo);
    s.ParamByName("O").SetInteger(orden);
    s.ExecQuery();
  }
  // The column name is spliced into the SQL text and only parameters are bound, so callers pass
  // the test's own column names only.
  int StoredInt(int id, const std::string& column) {
    db::Query q(db_, tr_);
    q.SetSQL("SELECT " + column + " FROM CONEXIONBD WHERE ID = :ID");
    q.ParamByName("ID").SetInteger(id);
    q.Open();
    return q.FieldByName(column).AsInteger();
  }
  // Reads the column as a null check, which tells a stored null apart from a stored empty string.
  bool LogoIsNull(int id) {
    db::Query q(db_, tr_);
    q.SetSQL("SELECT LOGOEMPRESA FROM CONEXIONBD WHERE ID = :ID");
    q.ParamByName("ID").SetInteger(id);
    q.Open();
    return q.FieldByName("LOGOEMPRESA").IsNull();
  }

  // Records every dialog box raised; with nothing scripted, AMissingKeyIsNotFoundQuietly can
  // assert that the list of calls stays empty.
  ScriptedDialogs dialogs_;
  // Declared before tr_, query_ and sql_ because members initialize in declaration order and each
  // of them is built on db_.
  db::Database& db_ = TestDatabase::Get().System();
  // The shared transaction that query_, sql_ and every helper use.
  db::Transaction tr_{db_};
  db::Query query_{db_, tr_};
  db::Statement sql_{db_, tr_};
};

// The first case loses its quotes and each doubled backslash; the second, a network path, goes
// from two leading backslashes to one; paths with nothing to clean are kept as given.
TEST(ConexionBDPath, QuotesGoAndDoubledBackslashesBecomeOne) {
  struct Case {
    const char* given;
    const char* stored;
  } cases[] = {
      {R"("C:\\DATOS\\EMPRESA.FDB")", R"(C:\DATOS\EMPRESA.FDB)"},
      {R"(\\SERVIDOR\DATOS\EMPRESA.FDB)", R"(\SERVIDOR\DATOS\EMPRESA.FDB)"},
      {R"(C:\DATOS\EMPRESA.FDB)", R"(C:\DATOS\EMPRESA.FDB)"},
      {"/var/lib/tarvex/empresa.fdb", "/var/lib/tarvex/empresa.fdb"},
  };
  for (const Case& c : cases) {
    TConexionBD conexion;
    conexion.SetPath(c.given);
    EXPECT_EQ(conexion.GetPath(), c.stored) << c.given;
  }
}

// Five headers are accepted; empty text, plain text and the first three bytes of a valid header
// are all refused, so the whole header must be present.
TEST(ConexionBDLogo, OnlyPictureHeadersTheProgramCanShowAreTaken) {
  EXPECT_TRUE(TConexionBD::EsImagenReconocida(kPng));
  EXPECT_TRUE(TConexionBD::EsImagenReconocida("BM...."));
  EXPECT_TRUE(TConexionBD::EsImagenReconocida("\xff\xd8\xff\xe0"));
  EXPECT_TRUE(TConexionBD::EsImagenReconocida("GIF89a"));
  EXPECT_TRUE(TConexionBD::EsImagenReconocida(std::string("\0\0\1\0\1\0", 6)));
  EXPECT_FALSE(TConexionBD::EsImagenReconocida(""));
  EXPECT_FALSE(TConexionBD::EsImagenReconocida("texto cualquiera"));
  EXPECT_FALSE(TConexionBD::EsImagenReconocida("\x89PN"));
}

// Taken numbers {1,2,5} give the gap 3, and {5,3,1,2} gives 4 whatever the insertion order.
// {1,1,3} gives 4, so a repeated number does not leave 2 free. {0,-4,10000} gives 1, as none of
// these counts as taken.
TEST_F(ConexionBDTest, NextConfigurationNumber) {
  struct Case {
    std::vector<int> taken;
    int expected;
  } cases[] = {
      {{1, 2, 5}, 3}, {{2, 3}, 1}, {{}, 1}, {{1, 1, 3}, 4}, {{5, 3, 1, 2}, 4}, {{0, -4, 10000}, 1},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty table; without the delete, the numbers from earlier cases
    // would still count as taken.
    Exec("DELETE FROM CONEXIONBD");
    int id = 0;
    for (int n : c.taken) {
      ++id;
      AddRow(id, n, id);
    }
    TConexionBD conexion;
    EXPECT_EQ(conexion.GetSiguientePrefijoCfg(sql_), c.expected) << testing::PrintToString(c.taken);
    // The number returned is also kept in the record itself.
    EXPECT_EQ(conexion.GetPrefijoCfg(), c.expected);
  }
}

// Rows 1..9998 leave only 9999; once that number is stored too, the next request throws instead of
// repeating it or going past it.
TEST_F(ConexionBDTest, TheLastConfigurationNumberIsGivenOnceThenNoneIsLeft) {
  Exec("DELETE FROM CONEXIONBD");
  Exec(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
      "WHILE (I <= 9998) DO BEGIN "
      "INSERT INTO CONEXIONBD (ID, PREFIJOCFG, ORDEN) VALUES (:I, :I, :I); I = :I + 1; END END");
  TConexionBD conexion;
  EXPECT_EQ(conexion.GetSiguientePrefijoCfg(sql_), 9999);

  AddRow(9999, 9999, 9999);
  // Cleared first, so the last check shows that the failing call leaves the record's number
  // unchanged.
  conexion.SetPrefijoCfg(0);
  try {
    conexion.GetSiguientePrefijoCfg(sql_);
    ADD_FAILURE() << "9999 was handed out twice";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No quedan números de configuración libres.");
  }
  EXPECT_EQ(conexion.GetPrefijoCfg(), 0);
}

TEST_F(ConexionBDTest, InsertSelectUpdateAndOrder) {
  Exec("DELETE FROM CONEXIONBD");
  TConexionBD nueva;
  // A record that was never loaded reports these defaults, and position 1.
  EXPECT_EQ(nueva.GetTitulo(), "Conexión BD");
  EXPECT_EQ(nueva.GetIp(), "127.0.0.1");
  EXPECT_EQ(nueva.GetPort(), 3050);
  EXPECT_EQ(nueva.GetOrden(), 1);
  // With the table empty, the next code is 1.
  EXPECT_EQ(nueva.GetSiguienteCodigo(query_).AsInteger(), 1);
  nueva.SetId(1);
  nueva.SetDescripcion("Distribuciones Ñandú");
  nueva.SetIp("0.0.0.0");
  // Stored cleaned, as the Select below reads back C:\DATOS\EMP.FDB.
  nueva.SetPath(R"("C:\\DATOS\\EMP.FDB")");
  nueva.SetPrefijoCfg(7);
  nueva.SetOrden(4);
  nueva.SetLogoEmpresa(kPng);
  EXPECT_EQ(nueva.Insert(sql_), 1);
  EXPECT_EQ(StoredInt(1, "ORDEN"), 4);

  TConexionBD leida;
  leida.SetId(1);
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(leida.GetDescripcion(), "Distribuciones Ñandú");
  EXPECT_EQ(leida.GetPath(), R"(C:\DATOS\EMP.FDB)");
  EXPECT_EQ(leida.GetPrefijoCfg(), 7);
  EXPECT_EQ(leida.GetLogoEmpresa(), kPng);
  EXPECT_EQ(leida.GetOrden(), 4);
  EXPECT_TRUE(leida.GetCargado());

  // Update writes everything but the position; a cleared logo is stored null.
  leida.SetOrden(9);
  leida.SetDescripcion("Otra");
  leida.SetLogoEmpresa("");
  EXPECT_EQ(leida.Update(sql_), 1);
  EXPECT_EQ(StoredInt(1, "ORDEN"), 4);
  EXPECT_TRUE(LogoIsNull(1));

  // UpdateOrden writes the position only to the table.
  EXPECT_EQ(leida.UpdateOrden(sql_, 2), 1);
  EXPECT_EQ(StoredInt(1, "ORDEN"), 2);
  EXPECT_EQ(leida.GetOrden(), 9);

  // A null logo leaves the picture a connection held; so does an unreadable one.
  TConexionBD otra;
  otra.SetId(1);
  otra.SetLogoEmpresa(kPng);
  ASSERT_EQ(otra.Select(query_), 1);
  EXPECT_EQ(otra.GetLogoEmpresa(), kPng);
  // The logo column is null after the Update above, so a record that held no picture still has
  // none after the read.
  TConexionBD fresca;
  fresca.SetId(1);
  ASSERT_EQ(fresca.Select(query_), 1);
  EXPECT_FALSE(fresca.TieneLogo());
  Exec("UPDATE CONEXIONBD SET LOGOEMPRESA = 'no es una imagen' WHERE ID = 1");
  ASSERT_EQ(otra.Select(query_), 1);
  EXPECT_EQ(otra.GetLogoEmpresa(), kPng);
}

// A 61-character description is refused with a message that names the column; 60 characters insert
// under the same ID, so the refused insert left no row behind.
TEST_F(ConexionBDTest, TooLongTextsAreRefusedNamingTheColumn) {
  Exec("DELETE FROM CONEXIONBD");
  TConexionBD conexion;
  conexion.SetId(1);
  conexion.SetDescripcion(std::string(61, 'x'));
  try {
    conexion.Insert(sql_);
    ADD_FAILURE() << "inserted a description wider than its column";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("DESCRIPCION"), std::string::npos) << e.Message();
  }
  conexion.SetDescripcion(std::string(60, 'x'));
  EXPECT_EQ(conexion.Insert(sql_), 1);
}

// A missing key returns 0 rows and changes no field. The record stays new and not loaded, and no
// dialog box is shown.
TEST_F(ConexionBDTest, AMissingKeyIsNotFoundQuietly) {
  Exec("DELETE FROM CONEXIONBD");
  TConexionBD conexion;
  conexion.SetId(42);
  conexion.SetDescripcion("sin tocar");
  EXPECT_EQ(conexion.Select(query_), 0);
  EXPECT_FALSE(conexion.Exists(query_));
  EXPECT_EQ(conexion.GetDescripcion(), "sin tocar");
  EXPECT_TRUE(conexion.GetNuevo());
  EXPECT_FALSE(conexion.GetCargado());
  EXPECT_TRUE(dialogs_.Calls().empty());
}

// Assign copies every field but the position, so destino keeps 2 rather than taking origen's 8.
// Clear then resets ID, texts, IP, port and number to their defaults but keeps the logo and the
// position.
TEST(ConexionBDCopy, AssignKeepsThePositionAndClearKeepsLogoAndPosition) {
  TConexionBD origen;
  origen.SetId(3);
  origen.SetDescripcion("Origen");
  origen.SetIp("10.0.0.1");
  origen.SetPort(3051);
  origen.SetPath("/datos/o.fdb");
  origen.SetPrefijoCfg(5);
  origen.SetOrden(8);
  origen.SetLogoEmpresa(kPng);

  TConexionBD destino;
  destino.SetOrden(2);
  destino.Assign(origen);
  EXPECT_EQ(destino.GetId(), 3);
  EXPECT_EQ(destino.GetDescripcion(), "Origen");
  EXPECT_EQ(destino.GetIp(), "10.0.0.1");
  EXPECT_EQ(destino.GetPort(), 3051);
  EXPECT_EQ(destino.GetPath(), "/datos/o.fdb");
  EXPECT_EQ(destino.GetPrefijoCfg(), 5);
  EXPECT_EQ(destino.GetLogoEmpresa(), kPng);
  EXPECT_EQ(destino.GetOrden(), 2);

  destino.Clear();
  EXPECT_EQ(destino.GetId(), 0);
  EXPECT_EQ(destino.GetDescripcion(), "");
  EXPECT_EQ(destino.GetIp(), "127.0.0.1");
  EXPECT_EQ(destino.GetPort(), 3050);
  EXPECT_EQ(destino.GetPath(), "");
  EXPECT_EQ(destino.GetPrefijoCfg(), 0);
  EXPECT_EQ(destino.GetLogoEmpresa(), kPng);
  EXPECT_EQ(destino.GetOrden(), 2);
}

// The list sorts by ORDEN: rows with positions 3, 1 and 2 load as IDs 2, 3, 1. Asking for an index
// past the end throws.
TEST_F(ConexionBDTest, TheListLoadsByOrderAndSavesANewOrder) {
  Exec("DELETE FROM CONEXIONBD");
  TConjuntoConexiones lista;
  EXPECT_EQ(lista.LoadLista(query_), 0);
  EXPECT_EQ(lista.GetCount(), 0);

  AddRow(1, 1, 3);
  AddRow(2, 2, 1);
  AddRow(3, 3, 2);
  EXPECT_EQ(lista.LoadLista(query_), 1);  // rows fetched so far, as the query reports
  ASSERT_EQ(lista.GetCount(), 3);
  EXPECT_EQ(lista.GetItem(0)->GetId(), 2);
  EXPECT_EQ(lista.GetItem(1)->GetId(), 3);
  EXPECT_EQ(lista.GetItem(2)->GetId(), 1);
  EXPECT_THROW(lista.GetItem(3), Exception);

  lista.Move(2, 0);  // 1, 2, 3
  // SaveOrden writes each item's list position (1, 2, 3) to ORDEN and returns the rows written.
  EXPECT_EQ(lista.SaveOrden(sql_), 3);
  EXPECT_EQ(StoredInt(1, "ORDEN"), 1);
  EXPECT_EQ(StoredInt(2, "ORDEN"), 2);
  EXPECT_EQ(StoredInt(3, "ORDEN"), 3);
  EXPECT_EQ(lista.GetItem(0)->GetOrden(), 3);  // the objects keep what they read

  // Reloading reads the new ORDEN values, so ID 1 now comes first.
  lista.LoadLista(query_);
  ASSERT_EQ(lista.GetCount(), 3);
  EXPECT_EQ(lista.GetItem(0)->GetId(), 1);
}

}  // namespace
