#include "platform/db/BackupService.h"

#include <ibase.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/RestoreService.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/process/ProcessRunner.h"
#include "tests/support/ProcesoHijo.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestDatabase;

int CountRows(const std::string& path, const std::string& sql) {
  db::Database database;
  TestDatabase::OpenEmbedded(database, path);
  db::Transaction tr(database);
  db::Query q(database, tr);
  q.SetSQL(sql);
  q.Open();
  return q.Fields(0).AsInteger();
}

// A main() that does not hand its helper over: it makes a service, as it
// would to start a restore of its own, and runs on.
int ServicioSinGancho(const std::vector<std::string>&) {
  db::RestoreService restore;
  return 0;
}
const bool kSinGanchoRegistrado =
    testing_support::RegistraHijo("servicio-sin-gancho", ServicioSinGancho);

// A program whose main() does not call EjecutaServicioAparte used to fork
// itself without end: its helper ran that main() again, which started
// another restore, whose helper did the same. Marked by its parent, such a
// helper ends at once with a status other than 0 and tells its parent why,
// as its answer; unmarked, the same program runs on.
TEST(BackupServiceTest, AHelperWhoseMainDoesNotServeItEndsAtOnceSayingWhy) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  for (const bool marcado : {true, false}) {
    SCOPED_TRACE(marcado ? "marked" : "not marked");
    process::RunOptions options;
    std::vector<std::string> respuesta;
    options.onOutputLine = [&respuesta](const std::string& line) { respuesta.push_back(line); };
    if (marcado) options.environment = {std::string(db::kMarcaServicioAparte) + "=1"};
    // The test binary in a role, as ProcesoHijo starts one.
    const process::RunResult result =
        process::Run(self, {self, "--hijo=servicio-sin-gancho"}, options);
    EXPECT_TRUE(result.ExitedWith(marcado ? db::kAyudanteSinGancho : 0));
    EXPECT_EQ(respuesta,
              marcado ? std::vector<std::string>{"E0 " + std::string(db::kTextoAyudanteSinGancho)}
                      : std::vector<std::string>{});
  }
}

// The service manager's answers to a request for a line of output, byte for
// byte as the engine gives them: a line, an empty line while the service
// runs (marked not ready: no whole line was there yet, as when its output
// filled up between two queries), the empty line that ends the output, and
// answers cut short. An empty line used to end the reading whatever came
// with it, and a good run was then reported as cut on a loaded machine.
TEST(BackupServiceTest, TheOutputEndsOnlyWhenTheEngineSaysSo) {
  const auto bytes = [](std::initializer_list<int> valores) {
    std::string texto;
    for (const int valor : valores) texto += static_cast<char>(valor);
    return texto;
  };
  constexpr int kLine = isc_info_svc_line, kEnd = isc_info_end;
  struct Caso {
    const char* nombre;
    std::string respuesta;
    std::optional<std::string> linea;
    bool fin;
  };
  const Caso casos[] = {
      {"a line", bytes({kLine, 4, 0, 'g', 'b', 'a', 'k', kEnd}), "gbak", false},
      {"an empty line, not ready", bytes({kLine, 0, 0, isc_info_data_not_ready, kEnd}),
       std::nullopt, false},
      {"an empty line, timed out", bytes({kLine, 0, 0, isc_info_svc_timeout, kEnd}), std::nullopt,
       false},
      {"the empty line alone", bytes({kLine, 0, 0, kEnd}), std::nullopt, true},
      {"the empty line at the buffer's end", bytes({kLine, 0, 0}), std::nullopt, true},
      {"truncated in place of the line", bytes({isc_info_truncated, kEnd}), std::nullopt, false},
      {"a length cut short", bytes({kLine, 0}), std::nullopt, false},
      {"a line cut short", bytes({kLine, 9, 0, 'g', 'b'}), std::nullopt, false},
      {"no line asked for", bytes({kEnd}), std::nullopt, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const db::ServiceLineAnswer leida = db::ReadServiceLine(caso.respuesta);
    EXPECT_EQ(leida.line, caso.linea);
    EXPECT_EQ(leida.ended, caso.fin);
  }
}

TEST(BackupServiceTest, BacksUpAndRestoresThroughTheLocalServiceManagerLineByLine) {
  TestDatabase& fixture = TestDatabase::Get();
  const std::string source = fixture.NewCompanyDatabase();
  {
    db::Database database;
    TestDatabase::OpenEmbedded(database, source);
    TestDatabase::RunScript(database,
                            "CREATE TABLE BK_ROWS (ID INTEGER);\n"
                            "INSERT INTO BK_ROWS VALUES (1);\nINSERT INTO BK_ROWS VALUES (2);\n");
  }
  const std::string backupFile = fixture.Folder() + "/copia.fbk";

  db::BackupService backup;
  backup.SetDestino(db::DestinoConexion("0.0.0.0", 3050, source));
  backup.SetUser("SYSDBA");
  backup.SetDatabaseName(source);
  backup.SetBackupFile(backupFile);
  std::vector<std::string> lines;
  bool activeDuringRun = false;
  backup.Run([&](const std::string& line) {
    activeDuringRun = activeDuringRun || backup.Active();
    lines.push_back(line);
  });
  EXPECT_FALSE(backup.Active());
  EXPECT_TRUE(activeDuringRun);
  ASSERT_GT(lines.size(), 5u);
  for (const std::string& line : lines) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_GT(fs::file_size(backupFile), 0u);

  // Restore onto a new file (create new) and then over it again (replace).
  const std::string target = fixture.Folder() + "/restaurada.fdb";
  for (int run = 0; run < 2; ++run) {
    db::RestoreService restore;
    restore.SetUser("SYSDBA");
    restore.SetBackupFile(backupFile);
    restore.SetDatabaseName(target);
    int restoreLines = 0;
    restore.Run([&](const std::string&) { ++restoreLines; });
    EXPECT_GT(restoreLines, 5);
    EXPECT_EQ(CountRows(target, "SELECT COUNT(*) FROM BK_ROWS"), 2);
  }
}

TEST(BackupServiceTest, ServiceErrorsAreRaisedWithTheServerText) {
  const std::string folder = TestDatabase::Get().Folder();
  db::BackupService backup;
  backup.SetDatabaseName(folder + "/no-existe.fdb");
  backup.SetBackupFile(folder + "/no-existe.fbk");
  try {
    backup.Run();
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("no-existe.fdb"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(backup.Active());

  // Without replace an existing database is not overwritten.
  db::RestoreService restore;
  restore.SetReplace(false);
  restore.SetBackupFile(folder + "/no-existe.fbk");
  restore.SetDatabaseName(TestDatabase::Get().CompanyPath());
  EXPECT_THROW(restore.Run(), db::DbError);
}

}  // namespace
