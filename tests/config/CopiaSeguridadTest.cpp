#include "config/CopiaSeguridad.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/BackupService.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/RestoreService.h"
#include "platform/db/Transaction.h"
#include "tests/support/DiscoLleno.h"
#include "tests/support/ProcesoHijo.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DiscoLleno;
using testing_support::ProcesoHijo;
using testing_support::TestDatabase;

std::string Lee(const std::string& ruta) {
  std::ifstream in(ruta, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Escribe(const std::string& ruta, const std::string& bytes) {
  std::ofstream(ruta, std::ios::binary) << bytes;
}

fs::perms Modo(const std::string& ruta) { return fs::status(ruta).permissions() & fs::perms::all; }

// Stops the run it is handed to at the first line holding `senal`: says
// `aviso` to the test and waits there to be killed.
LineaServicio EsperaMuerte(const char* senal, const char* aviso) {
  return [senal, aviso](const std::string& linea) {
    if (linea.find(senal) == std::string::npos) return;
    std::printf("%s\n", aviso);
    std::fflush(stdout);
    for (;;) ::pause();
  };
}

// A restore (backup, database) stopped half way, for the test to kill.
int RestauraHastaQueLaMaten(const std::vector<std::string>& argumentos) {
  db::RestoreService restore;
  RestauraCopia(restore, argumentos.at(0), argumentos.at(1),
                EsperaMuerte("gbak:restoring data for table", "restaurando"));
  return 0;  // the run ended before the kill
}
const bool kRestauraRegistrado =
    testing_support::RegistraHijo("restaura-hasta-que-la-maten", RestauraHastaQueLaMaten);

// A backup (database, file) stopped half way, for the test to kill.
int CopiaHastaQueLaMaten(const std::vector<std::string>& argumentos) {
  db::BackupService backup;
  backup.SetDatabaseName(argumentos.at(0));
  RealizaCopia(backup, argumentos.at(1), EsperaMuerte("writing data for table", "copiando"));
  return 0;
}
const bool kCopiaRegistrado =
    testing_support::RegistraHijo("copia-hasta-que-la-maten", CopiaHastaQueLaMaten);

// A restore (terminal, backup, database) by a program started from a
// terminal: the terminal is its controlling one and its standard input.
int RestauraDesdeTerminal(const std::vector<std::string>& argumentos) {
  if (::setsid() < 0) return 3;
  const int terminal = ::open(argumentos.at(0).c_str(), O_RDWR);
  if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0 || ::dup2(terminal, 0) < 0) return 3;
  db::RestoreService restore;
  try {
    RestauraCopia(restore, argumentos.at(1), argumentos.at(2), {});
    std::printf("restaurada\n");
  } catch (const db::DbError& error) {
    std::printf("fallo\n%s\n", error.what());
  }
  return 0;
}
const bool kTerminalRegistrado =
    testing_support::RegistraHijo("restaura-desde-terminal", RestauraDesdeTerminal);

class CopiaSeguridadTest : public ::testing::Test {
protected:
  CopiaSeguridadTest() {
    carpeta_ = fs::path(TestDatabase::Get().Folder()) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(carpeta_);
    fs::copy_file(TestDatabase::Get().NewCompanyDatabase(), Empresa());
    db::Database base;
    TestDatabase::OpenEmbedded(base, Empresa());
    TestDatabase::RunScript(base,
                            "CREATE TABLE BK_FILAS (ID INTEGER);\n"
                            "INSERT INTO BK_FILAS VALUES (1);\nINSERT INTO BK_FILAS VALUES (2);\n");
  }
  ~CopiaSeguridadTest() override {
    std::error_code ignorado;
    fs::remove_all(carpeta_, ignorado);
  }

  std::string Ruta(const std::string& nombre) const { return (carpeta_ / nombre).string(); }
  std::string Empresa() const { return Ruta("EMPRESA.FDB"); }

  // A good backup of a database that differs from the company's (one more
  // row), so a restore that took effect shows.
  std::string CopiaBuena() {
    const std::string otra = Ruta("OTRA.FDB");
    fs::copy_file(Empresa(), otra);
    {
      db::Database base;
      TestDatabase::OpenEmbedded(base, otra);
      TestDatabase::RunScript(base, "INSERT INTO BK_FILAS VALUES (3);\n");
    }
    const std::string copia = Ruta("OTRA.FBK");
    db::BackupService backup;
    backup.SetDatabaseName(otra);
    backup.SetBackupFile(copia);
    backup.Run();
    return copia;
  }

  static int Filas(const std::string& ruta) {
    db::Database base;
    TestDatabase::OpenEmbedded(base, ruta);
    db::Transaction tr(base);
    db::Query q(base, tr);
    q.SetSQL("SELECT COUNT(*) FROM BK_FILAS");
    q.Open();
    return q.Fields(0).AsInteger();
  }

  // Nothing of a run is left beside the file it worked on.
  void SinRestos(const std::string& ruta) const {
    EXPECT_FALSE(fs::exists(NombreEnCurso(ruta))) << ruta;
  }

  fs::path carpeta_;
};

// What a killed backup leaves (its first half), an empty file and a damaged
// one: the company's database stays byte for byte what it was. A cut backup
// used to restore "successfully" into a database without the tables after
// the cut.
TEST_F(CopiaSeguridadTest, ABadBackupLeavesTheCompanyAsItWas) {
  const std::string buena = Lee(CopiaBuena());
  std::string danada = buena;
  for (size_t i = danada.size() / 3; i < danada.size() / 3 + 2000; ++i) danada[i] ^= 0x5A;
  struct Caso {
    const char* nombre;
    std::string bytes;
    const char* motivo;  // the start of the reason: ours, or the engine's
  };
  const Caso casos[] = {
      {"cortada", buena.substr(0, buena.size() / 2), "La restauración no ha terminado"},
      {"vacia", "", "expected backup description record"},
      {"danada", danada, "string truncated"},
  };
  const std::string antes = Lee(Empresa());
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const std::string copia = Ruta(std::string(caso.nombre) + ".FBK");
    Escribe(copia, caso.bytes);
    db::RestoreService restore;
    try {
      RestauraCopia(restore, copia, Empresa(), {});
      ADD_FAILURE() << "restored";
    } catch (const db::DbError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(caso.motivo, 0), 0u) << error.what();
    }
    EXPECT_TRUE(Lee(Empresa()) == antes);
    SinRestos(Empresa());
  }
  EXPECT_EQ(Filas(Empresa()), 2);
}

// A restore killed half way (a crash, a power cut) leaves the company's
// database as it was; the next restore goes through over what it left. What
// it left, a copy of the company with the users' passwords, is its owner's
// only: the engine makes the file readable by its group (0660) whatever the
// umask, so it is made inside a folder no one else may enter.
TEST_F(CopiaSeguridadTest, AKillDuringTheRestoreLeavesTheCompanyAsItWas) {
  const std::string copia = CopiaBuena();
  const std::string antes = Lee(Empresa());
  {
    ProcesoHijo hijo("restaura-hasta-que-la-maten", {copia, Empresa()});
    ASSERT_TRUE(hijo.EsperaLinea("restaurando"));
    ASSERT_TRUE(hijo.Mata()) << "the restore ended before the kill";
  }
  EXPECT_TRUE(Lee(Empresa()) == antes);
  EXPECT_EQ(Filas(Empresa()), 2);
  const std::string dejado = NombreEnCurso(Empresa());
  ASSERT_TRUE(fs::is_directory(fs::symlink_status(dejado)));
  EXPECT_EQ(Modo(dejado), fs::perms::owner_all);
  EXPECT_GT(fs::file_size(dejado + "/EMPRESA.FDB"), 0u);

  const fs::perms modo = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(Empresa(), modo);
  db::RestoreService restore;
  RestauraCopia(restore, copia, Empresa(), {});
  EXPECT_EQ(Filas(Empresa()), 3);
  EXPECT_EQ(Modo(Empresa()), modo);
  SinRestos(Empresa());
}

// The restore removes or replaces no file but its own and the company's: a
// copy the user keeps beside the database, under a name such as the one the
// old database once went aside under, stays as it was.
TEST_F(CopiaSeguridadTest, AUsersFileBesideTheCompanyStaysAsItWas) {
  const std::string copia = CopiaBuena();
  const std::string suya = Empresa() + ".anterior";
  Escribe(suya, "copia a mano");
  db::RestoreService restore;
  RestauraCopia(restore, copia, Empresa(), {});
  EXPECT_EQ(Filas(Empresa()), 3);
  EXPECT_TRUE(Lee(suya) == "copia a mano");
  SinRestos(Empresa());
}

// Started from a terminal, the engine would ask there for the next volume of
// a cut backup and wait for an answer. The restore asks no one: it fails,
// and nothing reaches the terminal.
TEST_F(CopiaSeguridadTest, ARestoreNeverAsksTheTerminal) {
  const std::string buena = Lee(CopiaBuena());
  const std::string cortada = Ruta("cortada.FBK");
  Escribe(cortada, buena.substr(0, buena.size() / 2));
  const int maestro = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(maestro, 0);
  ASSERT_EQ(::grantpt(maestro), 0);
  ASSERT_EQ(::unlockpt(maestro), 0);
  const std::string esclavo = ::ptsname(maestro);
  // Held open here too, so what the child wrote stays readable after it.
  const int abierto = ::open(esclavo.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(abierto, 0);
  {
    ProcesoHijo hijo("restaura-desde-terminal", {esclavo, cortada, Empresa()});
    EXPECT_TRUE(hijo.EsperaLinea("fallo"));
  }
  ::fcntl(maestro, F_SETFL, O_NONBLOCK);
  char leido[256];
  EXPECT_LE(::read(maestro, leido, sizeof leido), 0) << "the terminal was written to";
  ::close(abierto);
  ::close(maestro);
  EXPECT_EQ(Filas(Empresa()), 2);
  SinRestos(Empresa());
}

// A database still open elsewhere is not replaced under its attachment, as
// the engine itself refuses.
TEST_F(CopiaSeguridadTest, ADatabaseInUseIsNotReplaced) {
  const std::string copia = CopiaBuena();
  db::Database abierta;
  TestDatabase::OpenEmbedded(abierta, Empresa());
  db::RestoreService restore;
  try {
    RestauraCopia(restore, copia, Empresa(), {});
    ADD_FAILURE() << "restored";
  } catch (const db::DbError& error) {
    EXPECT_EQ(std::string(error.what()),
              "La base de datos " + Empresa() +
                  " está en uso: cierre las conexiones a ella antes de restaurar la copia.");
  }
  abierta.Close();
  EXPECT_EQ(Filas(Empresa()), 2);
  SinRestos(Empresa());
}

// A backup cut short leaves nothing under the chosen name: an older file of
// that name stays as it was. The next backup goes through over what it left,
// readable by its owner only like a new one.
TEST_F(CopiaSeguridadTest, ABackupCutShortLeavesNoFileUnderTheChosenName) {
  const std::string copia = Ruta("EMPRESA.FBK");
  Escribe(copia, "copia anterior");
  fs::permissions(copia, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
  {
    ProcesoHijo hijo("copia-hasta-que-la-maten", {Empresa(), copia});
    ASSERT_TRUE(hijo.EsperaLinea("copiando"));
    ASSERT_TRUE(hijo.Mata()) << "the backup ended before the kill";
  }
  EXPECT_TRUE(Lee(copia) == "copia anterior");

  // A service that fails at once: the same.
  db::BackupService falla;
  falla.SetDatabaseName(Ruta("no-existe.FDB"));
  EXPECT_THROW(RealizaCopia(falla, copia, {}), db::DbError);
  EXPECT_TRUE(Lee(copia) == "copia anterior");
  EXPECT_FALSE(fs::exists(NombreEnCurso(copia)));

  db::BackupService backup;
  backup.SetDatabaseName(Empresa());
  RealizaCopia(backup, copia, {});
  EXPECT_EQ(Modo(copia), fs::perms::owner_read | fs::perms::owner_write);
  SinRestos(copia);
  db::RestoreService restore;
  RestauraCopia(restore, copia, Ruta("DE-LA-COPIA.FDB"), {});
  EXPECT_EQ(Filas(Ruta("DE-LA-COPIA.FDB")), 2);
}

// A disk that fills up during the run: the restore leaves the company's
// database as it was, the backup leaves the chosen name as it was.
TEST_F(CopiaSeguridadTest, AFullDiskCostsNothing) {
  constexpr uintmax_t kLleno = 2 << 20;
  const std::string copia = CopiaBuena();
  ASSERT_GT(fs::file_size(Empresa()), kLleno);  // so its restore meets the limit
  const std::string antes = Lee(Empresa());
  // Backed up, a small database whose data outgrows the limit.
  const std::string pequena = TestDatabase::NewSmallDatabase(Ruta("PEQUENA.FDB"), 3 << 20);
  const std::string anterior = Ruta("EMPRESA.FBK");
  Escribe(anterior, "copia anterior");
  std::string restauracion, copiaDeSeguridad;
  {
    DiscoLleno lleno(kLleno);
    db::RestoreService restore;
    try {
      RestauraCopia(restore, copia, Empresa(), {});
    } catch (const db::DbError& error) {
      restauracion = error.what();
    }
    db::BackupService backup;
    backup.SetDatabaseName(pequena);
    try {
      RealizaCopia(backup, anterior, {});
    } catch (const db::DbError& error) {
      copiaDeSeguridad = error.what();
    }
  }
  // The restore's helper sets its signals to their defaults: the limit ends it.
  EXPECT_NE(restauracion.find("señal " + std::to_string(SIGXFSZ)), std::string::npos)
      << restauracion;
  EXPECT_TRUE(Lee(Empresa()) == antes);
  SinRestos(Empresa());
  EXPECT_EQ(Filas(Empresa()), 2);
  // The engine's words for a write cut short.
  EXPECT_NE(copiaDeSeguridad.find("free disk space exhausted"), std::string::npos)
      << copiaDeSeguridad;
  EXPECT_TRUE(Lee(anterior) == "copia anterior");
  SinRestos(anterior);
}

}  // namespace
