/*
 * Tests TUsuario logging in against the company database. In USR, only the administrator row is
 * accepted, matched exactly by login and password or by badge id. VENDEDOR rows log salespeople in
 * with the profile named in their PERFIL_ column. Registro, a db::Monitor, records each statement
 * text prepared or executed while it is installed, so tests can prove that a path ran no SQL, or
 * that passwords and badge ids never reach the trace. Loading and updating the USR row, Assign and
 * Clear are covered too.
 */
#include "config/Usuario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/Perfil.h"
#include "platform/core/Exception.h"
#include "platform/db/Monitor.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

// Every statement the company database runs while it is installed.
class Registro : public db::Monitor {
public:
  // Saves the database's trace flags, turns every flag on and installs itself as the monitor; the
  // destructor removes the monitor and restores the saved flags, so instances must not overlap on
  // one database.
  explicit Registro(db::Database& database) : db_(database), flags_(database.TraceFlags()) {
    db_.SetTraceFlags(db::tfAll);
    db_.SetMonitor(this);
  }
  ~Registro() override {
    db_.SetMonitor(nullptr);
    db_.SetTraceFlags(flags_);
  }
  // Keeps prepares, executions and plain statements; other trace kinds are dropped.
  void OnEvent(db::TraceFlag kind, const std::string& text, TDateTime) override {
    if (kind == db::tfQPrepare || kind == db::tfQExecute || kind == db::tfStmt)
      textos.push_back(text);
  }
  std::string Todo() const {
    std::string all;
    for (const auto& t : textos) all += t + "\n";
    return all;
  }
  std::vector<std::string> textos;

private:
  db::Database& db_;
  unsigned flags_;
};

// Works on the shared company database in a transaction that is rolled back.
class UsuarioTest : public testing::Test {
protected:
  void Exec(const std::string& text) {
    db::Statement s(db_, tr_);
    s.SetSQL(text);
    s.ExecQuery();
  }

  db::Database& db_ = TestDatabase::Get().Company();
  db::Transaction tr_{db_};
  db::Query query_{db_, tr_};
  db::Statement sql_{db_, tr_};
};

TEST_F(UsuarioTest, OnlyTheAdministratorRowOfUsrIsAccepted) {
  Exec("INSERT INTO USR (LOGIN, PASS) VALUES ('kelpo', 'pw')");
  Exec("INSERT INTO USR (LOGIN, PASS) VALUES ('Kelpo', 'pw2')");
  Exec("INSERT INTO USR (LOGIN, PASS) VALUES ('pepe', 'x')");
  Exec("INSERT INTO VENDEDOR (VENDEDOR_, LOGIN, PASS, PERFIL_) VALUES ('V9', 'pepe', 'x', 'VEN')");
  Exec("INSERT INTO VENDEDOR (VENDEDOR_, LOGIN, PASS) VALUES ('V8', 'Kelpo', 'pw2')");

  TUsuario admin;
  admin.SetLogin("kelpo");
  admin.SetPass("pw");
  // The administrator row logs in with a positive result and is given the ADM profile.
  EXPECT_GT(admin.Login(query_, ""), 0);
  EXPECT_EQ(admin.NombreLogin, "kelpo");
  EXPECT_EQ(admin.Perfil->GetCodigoPerfil(), "ADM");
  EXPECT_TRUE(admin.GetEsAdministrador());
  {
    // For the administrator, any right answers 15 without running a statement, as the empty trace
    // proves.
    Registro registro(db_);
    EXPECT_EQ(admin.GetPermiso(query_, "X"), 15);
    EXPECT_TRUE(registro.textos.empty()) << registro.Todo();
  }

  struct Case {
    const char* login;
    const char* pass;
  } refused[] = {
      {"Kelpo", "pw2"},  // the administrator's name in another case
      {"pepe", "x"},     // a USR row refuses even when VENDEDOR matches
      {"kelpo", "PW"},
      {"nadie", "pw"},
  };
  // Each refused login keeps the login name it was given, with no salesperson and no administrator
  // flag.
  for (const Case& c : refused) {
    TUsuario usuario;
    usuario.SetLogin(c.login);
    usuario.SetPass(c.pass);
    EXPECT_EQ(usuario.Login(query_, ""), 0) << c.login;
    EXPECT_FALSE(usuario.GetEsAdministrador()) << c.login;
    EXPECT_EQ(usuario.NombreLogin, c.login);
    EXPECT_EQ(usuario.Vendedor, "");
  }
}

TEST_F(UsuarioTest, ASalespersonLogsInWithTheProfileOfItsRow) {
  Exec("INSERT INTO PERMISO (PERMISO_, NOMBRE) VALUES ('COSTE', 'Costes')");
  Exec("INSERT INTO PERF_PERM (PERFIL_, PERMISO_, VALOR) VALUES ('VEN', 'COSTE', 8)");
  Exec(
      "INSERT INTO VENDEDOR (VENDEDOR_, LOGIN, PASS, USRTAGID, PERFIL_) "
      "VALUES ('V1', 'ana', 'a1', 'T-77', 'VEN')");
  Exec("INSERT INTO VENDEDOR (VENDEDOR_, LOGIN, PASS) VALUES ('V2', 'luis', 'l2')");
  Exec("INSERT INTO VENDEDOR (VENDEDOR_, LOGIN, PASS, PERFIL_) VALUES ('V3', 'jefe', 'j3', 'ADM')");

  TUsuario ana;
  ana.SetLogin("ana");
  ana.SetPass("a1");
  EXPECT_EQ(ana.Login(query_, ""), 1);
  EXPECT_FALSE(ana.GetEsAdministrador());
  EXPECT_EQ(ana.Vendedor, "V1");
  EXPECT_EQ(ana.UsrTagId, "T-77");
  EXPECT_EQ(ana.GetPermiso(query_, "COSTE"), 8);
  EXPECT_EQ(ana.GetPermiso(query_, "OTRO"), 0);
  // GetPermisoCoste reads through the user's general query, so it throws until SetQueryGeneral
  // supplies one; it then returns the same 8 as the COSTE right.
  EXPECT_THROW(ana.GetPermisoCoste(), Exception);
  ana.SetQueryGeneral(&query_);
  EXPECT_EQ(ana.GetPermisoCoste(), 8);

  TUsuario luis;
  luis.SetLogin("luis");
  luis.SetPass("l2");
  EXPECT_EQ(luis.Login(query_, ""), 1);
  // A salesperson row without PERFIL_ logs in with an empty profile code and holds no rights.
  EXPECT_EQ(luis.Perfil->GetCodigoPerfil(), "");
  EXPECT_EQ(luis.GetPermiso(query_, "COSTE"), 0);

  TUsuario jefe;
  jefe.SetLogin("jefe");
  jefe.SetPass("j3");
  // A salesperson with profile ADM gets 15 for any right, yet is not flagged as administrator;
  // only the USR row sets that flag.
  EXPECT_EQ(jefe.Login(query_, ""), 1);
  EXPECT_EQ(jefe.GetPermiso(query_, "CUALQUIERA"), 15);
  EXPECT_FALSE(jefe.GetEsAdministrador());

  // The tag alone is enough.
  TUsuario porTag;
  // With no login or password set, the badge id alone finds the salesperson and fills the login
  // name.
  EXPECT_EQ(porTag.Login(query_, "T-77"), 1);
  EXPECT_EQ(porTag.NombreLogin, "ana");
}

TEST_F(UsuarioTest, EmptyOrOverlongCredentialsAreRefusedWithoutADatabaseError) {
  Exec("INSERT INTO USR (LOGIN, PASS) VALUES ('kelpo', 'pw')");
  struct Case {
    std::string login;
    std::string pass;
    bool runsNoStatement;
  } cases[] = {
      {"", "pw", true},
      {"kelpo", "", true},
      {std::string(31, 'k'), "pw", true},
      {"kelpo", std::string(31, 'p'), true},
      {std::string(30, 'k'), std::string(30, 'p'), false},  // fits: looked up, not found
  };
  // Empty values and 31-character ones are refused before any statement runs; two 30-character
  // values are looked up and simply not found.
  for (const Case& c : cases) {
    TUsuario usuario;
    usuario.SetLogin(c.login);
    usuario.SetPass(c.pass);
    Registro registro(db_);
    EXPECT_EQ(usuario.Login(query_, ""), 0) << c.login << "/" << c.pass;
    if (c.runsNoStatement) {
      EXPECT_TRUE(registro.textos.empty()) << registro.Todo();
    }
  }
  TUsuario usuario;
  // A 51-character badge id is refused as well.
  EXPECT_EQ(usuario.Login(query_, std::string(51, 't')), 0);
}

TEST_F(UsuarioTest, ThePasswordNeverReachesTheSqlLog) {
  Exec("INSERT INTO USR (LOGIN, PASS) VALUES ('kelpo', 'secreto9')");
  TUsuario usuario;
  usuario.SetLogin("kelpo");
  usuario.SetPass("secreto9");
  Registro registro(db_);
  EXPECT_GT(usuario.Login(query_, ""), 0);
  usuario.Update(sql_);
  ASSERT_FALSE(registro.textos.empty());
  // Neither the login nor the update leaves the password in any traced statement text.
  EXPECT_EQ(registro.Todo().find("secreto9"), std::string::npos) << registro.Todo();
}

TEST_F(UsuarioTest, TheBadgeIdNeverReachesTheSqlLog) {
  Exec(
      "INSERT INTO VENDEDOR (VENDEDOR_, LOGIN, PASS, USRTAGID) "
      "VALUES ('V9', 'ANA', 'x', 'TARJETA-4711')");
  Exec("INSERT INTO USR (LOGIN, PASS, USRTAGID) VALUES ('kelpo', 'y', 'TARJETA-4712')");
  Registro registro(db_);
  TUsuario vendedor;
  EXPECT_EQ(vendedor.Login(query_, "TARJETA-4711"), 1);
  EXPECT_EQ(vendedor.NombreLogin, "ANA");
  TUsuario administrador;
  EXPECT_EQ(administrador.Login(query_, "TARJETA-4712"), 1);
  EXPECT_EQ(administrador.Select(query_), 1);
  administrador.SetUsrTagId("TARJETA-4713");
  EXPECT_EQ(administrador.Update(sql_), 1);
  const std::string log = registro.Todo();
  // The update's traced text shows the badge column masked with asterisks, and no badge value from
  // either login or the update appears.
  EXPECT_NE(log.find("USRTAGID = ****"), std::string::npos) << log;
  EXPECT_EQ(log.find("TARJETA-"), std::string::npos) << log;
}

TEST_F(UsuarioTest, AdministratorRowSelectAndUpdate) {
  Exec("INSERT INTO USR (LOGIN, PASS, USRTAGID) VALUES ('KELPO', 'viejo', 'TAG')");
  TUsuario usuario;
  // Select needs no key set: it loads the administrator row.
  EXPECT_EQ(usuario.Select(query_), 1);
  EXPECT_EQ(usuario.Pass, "viejo");
  EXPECT_EQ(usuario.UsrTagId, "TAG");

  usuario.SetPass("nuevo");
  // An empty badge id is stored as NULL, not as an empty string.
  usuario.SetUsrTagId("");
  EXPECT_EQ(usuario.Update(sql_), 1);
  query_.SetSQL("SELECT PASS, USRTAGID FROM USR WHERE LOGIN = 'KELPO'");
  query_.Open();
  EXPECT_EQ(query_.FieldByName("PASS").AsString(), "nuevo");
  EXPECT_TRUE(query_.FieldByName("USRTAGID").IsNull());
  query_.Close();

  usuario.SetPass(std::string(31, 'x'));
  // A 31-character password makes Update throw an Exception whose message names PASS, instead of
  // storing a cut-down value.
  try {
    usuario.Update(sql_);
    ADD_FAILURE() << "wrote a password wider than its column";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("PASS"), std::string::npos) << e.Message();
  }
  // Insert and Delete do nothing on the administrator row and return 0.
  EXPECT_EQ(usuario.Insert(sql_), 0);
  EXPECT_EQ(usuario.Delete(sql_), 0);
}

TEST(Usuario, AssignSharesTheProfileAndClearKeepsTheLogin) {
  TUsuario origen;
  origen.SetLogin("ana");
  origen.SetPass("a1");
  origen.SetVendedor("V1");
  origen.SetUsrTagId("T");
  origen.SetMascaraPermiso1(1);
  TUsuario copia;
  // Assign copies the login fields and shares one Perfil object, so setting the origin's profile
  // code shows up in the copy.
  copia.Assign(origen);
  EXPECT_EQ(copia.NombreLogin, "ana");
  EXPECT_EQ(copia.Vendedor, "V1");
  EXPECT_EQ(copia.UsrTagId, "T");
  EXPECT_EQ(copia.MascaraPermiso1, 8);
  origen.Perfil->SetPerfil("VEN");
  EXPECT_EQ(copia.Perfil->GetCodigoPerfil(), "VEN");

  copia.SetMascaraPermiso2(0);
  // Clear resets the masks, the badge and the profile code but keeps the login and password; the
  // last permission level it leaves is 15.
  copia.Clear();
  EXPECT_EQ(copia.MascaraPermiso2, 4);
  EXPECT_EQ(copia.UsrTagId, "");
  EXPECT_EQ(copia.Perfil->GetCodigoPerfil(), "");
  EXPECT_EQ(copia.NombreLogin, "ana");
  EXPECT_EQ(copia.Pass, "a1");
  EXPECT_EQ(copia.NivelesPermiso.back(), 15);
}

}  // namespace
