#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/process/ProcessRunner.h"
#include "tests/support/TestDatabase.h"

// A database administrator builds a company database by hand with Firebird's
// own isql: the creation and data scripts must run there as they run in the
// program's generator, and leave the same tables, columns and rows.

namespace {

namespace fs = std::filesystem;
using testing_support::TestDatabase;

constexpr const char* kIsql = "/usr/bin/isql-fb";

// Runs one script through isql on the embedded database at `path`; what isql
// printed (it prints nothing for a script that runs clean).
std::string Isql(const std::string& path, const std::string& script, const std::string& salida) {
  process::RunOptions options;
  options.outputPath = salida;
  options.timeLimit = std::chrono::minutes(5);
  const process::RunResult result =
      process::Run(kIsql,
                   {kIsql, "-q", "-user", "SYSDBA", "-i",
                    std::string(TARVEX_DB_SCRIPTS_DIR) + "/" + script, path},
                   options);
  std::ifstream in(salida);
  std::stringstream texto;
  texto << in.rdbuf();
  EXPECT_TRUE(result.ExitedWith(0)) << script << ":\n" << texto.str();
  return texto.str();
}

// Every column of every table of ours in order, with its type, and the rows
// each table holds.
std::map<std::string, std::string> Contenido(const std::string& path) {
  db::Database database;
  TestDatabase::OpenEmbedded(database, path);
  std::map<std::string, std::string> contenido;
  {
    db::Transaction tr(database);
    db::Query q(database, tr);
    q.SetSQL(
        "SELECT TRIM(RF.RDB$RELATION_NAME) AS TABLA, TRIM(RF.RDB$FIELD_NAME) AS COLUMNA, "
        "F.RDB$FIELD_TYPE AS TIPO, F.RDB$FIELD_LENGTH AS LONGITUD, RF.RDB$NULL_FLAG AS NO_NULO "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = "
        "RF.RDB$RELATION_NAME JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE R.RDB$SYSTEM_FLAG = 0 ORDER BY 1, RF.RDB$FIELD_POSITION");
    q.ForEachRow([&](db::Query& fila) {
      contenido[fila.FieldByName("TABLA").AsString()] +=
          fila.FieldByName("COLUMNA").AsString() + " " + fila.FieldByName("TIPO").AsString() + "(" +
          fila.FieldByName("LONGITUD").AsString() + ")" +
          (fila.FieldByName("NO_NULO").AsInteger() == 1 ? " NOT NULL" : "") + ", ";
    });
  }
  // The names come from the database's own catalogue, never from outside.
  for (auto& [tabla, texto] : contenido) {
    db::Transaction tr(database);
    db::Query q(database, tr);
    q.SetSQL("SELECT COUNT(*) AS FILAS FROM \"" + tabla + "\"");
    q.Open();
    texto += "filas: " + q.FieldByName("FILAS").AsString();
  }
  database.Close();
  return contenido;
}

TEST(ScriptsIsqlTest, CreationAndDataScriptsRunCleanInIsqlAndBuildWhatTheGeneratorBuilds) {
  ASSERT_TRUE(fs::exists(kIsql)) << "isql-fb (firebird3.0-utils) is missing";
  TestDatabase& bases = TestDatabase::Get();
  const std::string path = bases.Folder() + "/isql.fdb";
  {
    db::Database vacia;
    vacia.SetDatabaseName(path);
    vacia.SetUser("SYSDBA");
    vacia.CreateDatabase("PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252");
    vacia.Close();
  }
  for (const char* script : {"CREATE_DB.sql", "DATA_DB.sql"}) {
    SCOPED_TRACE(script);
    const std::string salida = Isql(path, script, bases.Folder() + "/isql.txt");
    // isql goes on after a failed statement: each line it printed is one.
    std::istringstream lineas(salida);
    std::vector<std::string> errores;
    for (std::string linea; std::getline(lineas, linea);)
      if (!linea.empty()) errores.push_back(linea);
    EXPECT_TRUE(errores.empty()) << salida;
  }
  // The blocks that add a column only where a table lacks it report nothing
  // when they fail to see the table: the outcome is compared too.
  const std::map<std::string, std::string> isql = Contenido(path);
  const std::map<std::string, std::string> generador = Contenido(bases.NewCompanyDatabase());
  EXPECT_GT(isql.size(), 100u);
  for (const auto& [tabla, texto] : generador) {
    const auto it = isql.find(tabla);
    ASSERT_NE(it, isql.end()) << tabla;
    EXPECT_EQ(it->second, texto) << tabla;
  }
  EXPECT_EQ(isql.size(), generador.size());
  fs::remove(path);
}

}  // namespace
