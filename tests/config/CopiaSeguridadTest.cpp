#include "config/CopiaSeguridad.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "platform/db/BackupService.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/RestoreService.h"
#include "platform/db/Transaction.h"
#include "platform/process/ProcessRunner.h"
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

// A backup (database, file, pause) that stops at its first table's data,
// says "copiando" and waits there until the test lets it go on (Pausa);
// then says "copiada", or "fallo" and, on its standard error, why.
int CopiaConPausa(const std::vector<std::string>& argumentos) {
  db::BackupService backup;
  backup.SetDatabaseName(argumentos.at(0));
  const std::string pausa = argumentos.at(2);
  bool parada = false;
  try {
    RealizaCopia(backup, argumentos.at(1), [&](const std::string& linea) {
      if (parada || linea.find("writing data for table") == std::string::npos) return;
      parada = true;
      const int fd = ::open(pausa.c_str(), O_RDONLY | O_CLOEXEC);
      std::printf("copiando\n");
      std::fflush(stdout);
      char sigue = 0;
      while (::read(fd, &sigue, 1) < 0 && errno == EINTR) {
      }
      ::close(fd);
    });
    std::printf("copiada\n");
  } catch (const db::DbError& error) {
    std::printf("fallo\n");
    std::fprintf(stderr, "%s\n", error.what());
  }
  return 0;
}
const bool kPausaRegistrado = testing_support::RegistraHijo("copia-con-pausa", CopiaConPausa);

// Where a child of CopiaConPausa waits: a pipe by name, held open here for
// writing from the start, so that the child never waits to open it and a
// child gone early never leaves the test waiting.
class Pausa {
public:
  explicit Pausa(std::string ruta) : ruta_(std::move(ruta)) {
    if (::mkfifo(ruta_.c_str(), 0600) == 0) fd_ = ::open(ruta_.c_str(), O_RDWR | O_CLOEXEC);
  }
  ~Pausa() {
    if (fd_ >= 0) ::close(fd_);
  }
  Pausa(const Pausa&) = delete;
  Pausa& operator=(const Pausa&) = delete;
  const std::string& Ruta() const { return ruta_; }
  bool Abierta() const { return fd_ >= 0; }
  void Sigue() const { EXPECT_EQ(::write(fd_, "s", 1), 1); }

private:
  std::string ruta_;
  int fd_ = -1;
};

// The rows of the test's table in the company at `ruta`.
int Filas(const std::string& ruta) {
  db::Database base;
  TestDatabase::OpenEmbedded(base, ruta);
  db::Transaction tr(base);
  db::Query q(base, tr);
  q.SetSQL("SELECT COUNT(*) FROM BK_FILAS");
  q.Open();
  return q.Fields(0).AsInteger();
}

// Under `raiz`, in folders named as Spanish users name theirs: a company
// kept in "Distribución/Müller" (a copy of `empresa`) gets a row, is backed
// up into "Copias año 2026/almacén", gets another row, and is restored over
// itself from that backup, through the helper as the program runs it. Empty
// when the company then holds the backup's rows, else what went wrong.
std::string CopiaYRestauraConAcentos(const fs::path& raiz, const std::string& empresa) {
  const fs::path carpetaEmpresa = raiz / "Distribución" / "Müller";
  const fs::path carpetaCopia = raiz / "Copias año 2026" / "almacén";
  const std::string destino = (carpetaEmpresa / "EMPRESA.FDB").string();
  const std::string copia = (carpetaCopia / "c.FBK").string();
  const auto anade = [&destino](int fila) {
    db::Database base;
    TestDatabase::OpenEmbedded(base, destino);
    TestDatabase::RunScript(base, "INSERT INTO BK_FILAS VALUES (" + std::to_string(fila) + ");\n");
  };
  try {
    fs::create_directories(carpetaEmpresa);
    fs::create_directories(carpetaCopia);
    fs::copy_file(empresa, destino, fs::copy_options::overwrite_existing);
    anade(3);
    db::BackupService backup;
    backup.SetDatabaseName(destino);
    RealizaCopia(backup, copia, {});
    anade(4);
    db::RestoreService restore;
    RestauraCopia(restore, copia, destino, {});
    const int filas = Filas(destino);
    return filas == 3 ? "" : "la empresa restaurada tiene " + std::to_string(filas) + " filas";
  } catch (const std::exception& error) {
    return error.what();
  }
}

// CopiaYRestauraConAcentos (folder, company) in a process of its own: says
// "bien", or "fallo" and what went wrong.
int CopiaYRestauraConAcentosAparte(const std::vector<std::string>& argumentos) {
  const std::string fallo = CopiaYRestauraConAcentos(argumentos.at(0), argumentos.at(1));
  std::printf(fallo.empty() ? "bien\n" : "fallo\n%s\n", fallo.c_str());
  return 0;
}
const bool kAcentosRegistrado =
    testing_support::RegistraHijo("copia-y-restaura-con-acentos", CopiaYRestauraConAcentosAparte);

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

// A disk without hard links, as FAT or some network shares: link() fails as
// it does there. Set while it lives.
int SinEnlaces(const char*, const char*) {
  errno = EPERM;
  return -1;
}
class DiscoSinEnlaces {
public:
  DiscoSinEnlaces() : antes_(LlamadasCambio()) { LlamadasCambio().Enlaza = SinEnlaces; }
  ~DiscoSinEnlaces() { LlamadasCambio() = antes_; }
  DiscoSinEnlaces(const DiscoSinEnlaces&) = delete;
  DiscoSinEnlaces& operator=(const DiscoSinEnlaces&) = delete;

private:
  TLlamadasCambio antes_;
};

// A network disk that locks as NFS does: flock() becomes a lock of the
// whole file as fcntl() takes it, and an exclusive one on a descriptor not
// open for writing fails with EBADF. Set while it lives.
int BloqueaComoNfs(int fd, int operacion) {
  if ((operacion & LOCK_EX) != 0 && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return -1;
  }
  return ::flock(fd, operacion);
}
class DiscoComoNfs {
public:
  DiscoComoNfs() : antes_(LlamadasBloqueo()) { LlamadasBloqueo().Bloquea = BloqueaComoNfs; }
  ~DiscoComoNfs() { LlamadasBloqueo() = antes_; }
  DiscoComoNfs(const DiscoComoNfs&) = delete;
  DiscoComoNfs& operator=(const DiscoComoNfs&) = delete;

private:
  TLlamadasBloqueo antes_;
};

// A file as /proc/locks names it: the device of its file system (major and
// minor in hex) and its inode.
std::string NombreEnLocks(const struct stat& datos) {
  char nombre[64];
  std::snprintf(nombre, sizeof nombre, "%02x:%02x:%lu", major(datos.st_dev), minor(datos.st_dev),
                static_cast<unsigned long>(datos.st_ino));
  return nombre;
}

// The files on which the kernel holds a lock now, whoever holds it, named
// as NombreEnLocks names them.
std::set<std::string> Bloqueados() {
  std::set<std::string> bloqueados;
  std::ifstream locks("/proc/locks");
  for (std::string linea; std::getline(locks, linea);) {
    std::istringstream campos(linea);
    for (std::string campo; campos >> campo;)
      if (std::count(campo.begin(), campo.end(), ':') == 2) bloqueados.insert(campo);
  }
  return bloqueados;
}

// The swap's second rename (the new database to the company's name) says
// "entre los renombres" and waits there to be killed.
int RenombraHastaElSegundo(const char* origen, const char* destino) {
  static int llamadas = 0;
  if (++llamadas == 2) {
    std::printf("entre los renombres\n");
    std::fflush(stdout);
    for (;;) ::pause();
  }
  return ::rename(origen, destino);
}

// A restore (backup, database) on a disk without hard links, cut between
// the two renames of its swap.
int RestauraSinEnlacesCortada(const std::vector<std::string>& argumentos) {
  const DiscoSinEnlaces sinEnlaces;
  LlamadasCambio().Renombra = RenombraHastaElSegundo;
  db::RestoreService restore;
  RestauraCopia(restore, argumentos.at(0), argumentos.at(1), {});
  return 0;  // the run ended before the kill
}
const bool kSinEnlacesRegistrado =
    testing_support::RegistraHijo("restaura-sin-enlaces-cortada", RestauraSinEnlacesCortada);

// Makes `carpeta` read-only for this process and those it starts, in a
// mount namespace of its own: as root, or as any user through a user
// namespace of its own (a chmod would not stop root). Empty when done, else
// why it could not be.
std::string SoloLectura(const std::string& carpeta) {
  const auto fallo = [](const char* que) { return std::string(que) + ": " + std::strerror(errno); };
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t usuario = ::getuid();
    const gid_t grupo = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return fallo("unshare");
    const auto escribe = [](const char* ruta, const std::string& texto) {
      std::ofstream(ruta) << texto;
    };
    escribe("/proc/self/setgroups", "deny");
    escribe("/proc/self/uid_map", std::to_string(usuario) + " " + std::to_string(usuario) + " 1");
    escribe("/proc/self/gid_map", std::to_string(grupo) + " " + std::to_string(grupo) + " 1");
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return fallo("mount --make-rprivate /");
  if (::mount(carpeta.c_str(), carpeta.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return fallo("mount --bind");
  // A mount made by another namespace keeps its flags: they go again with
  // the remount, or it is refused.
  struct statvfs datos {};
  if (::statvfs(carpeta.c_str(), &datos) != 0) return fallo("statvfs");
  unsigned long banderas = MS_BIND | MS_REMOUNT | MS_RDONLY;
  for (const auto& [st, ms] :
       {std::pair{ST_NOSUID, MS_NOSUID}, std::pair{ST_NODEV, MS_NODEV},
        std::pair{ST_NOEXEC, MS_NOEXEC}, std::pair{ST_NOATIME, MS_NOATIME},
        std::pair{ST_NODIRATIME, MS_NODIRATIME}, std::pair{ST_RELATIME, MS_RELATIME}})
    if ((datos.f_flag & st) != 0) banderas |= ms;
  if (::mount(nullptr, carpeta.c_str(), nullptr, banderas, nullptr) != 0)
    return fallo("mount -o remount,bind,ro");
  return {};
}

// A restore (backup, database) whose folder is read-only: says "restaurada"
// or "fallo" and the reason, or "sin solo lectura" and why it could not be
// set up.
int RestauraEnSoloLectura(const std::vector<std::string>& argumentos) {
  const std::string destino = argumentos.at(1);
  if (const std::string motivo = SoloLectura(fs::path(destino).parent_path().string());
      !motivo.empty()) {
    std::printf("sin solo lectura\n%s\n", motivo.c_str());
    return 0;
  }
  db::RestoreService restore;
  try {
    RestauraCopia(restore, argumentos.at(0), destino, {});
    std::printf("restaurada\n");
  } catch (const db::DbError& error) {
    std::printf("fallo\n%s\n", error.what());
  }
  return 0;
}
const bool kSoloLecturaRegistrado =
    testing_support::RegistraHijo("restaura-en-solo-lectura", RestauraEnSoloLectura);

// `ruta` and every file under it with a hash of its bytes, short enough to
// be shown when two differ; a link, with a hash of where it leads.
std::map<std::string, size_t> Contenido(const std::string& ruta) {
  std::map<std::string, size_t> ficheros;
  const std::hash<std::string> hash;
  const fs::file_status estado = fs::symlink_status(ruta);
  if (!fs::exists(estado)) return ficheros;
  if (fs::is_symlink(estado)) {
    ficheros[ruta] = hash("-> " + fs::read_symlink(ruta).string());
    return ficheros;
  }
  if (!fs::is_directory(estado)) {
    ficheros[ruta] = hash(Lee(ruta));
    return ficheros;
  }
  ficheros[ruta] = hash("/");
  for (const fs::directory_entry& entrada : fs::recursive_directory_iterator(ruta))
    ficheros[entrada.path().string()] = entrada.is_regular_file() ? hash(Lee(entrada.path())) : 0;
  return ficheros;
}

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

  // A database that differs from the company's (one more row).
  std::string Otra() {
    const std::string otra = Ruta("OTRA.FDB");
    fs::copy_file(Empresa(), otra);
    db::Database base;
    TestDatabase::OpenEmbedded(base, otra);
    TestDatabase::RunScript(base, "INSERT INTO BK_FILAS VALUES (3);\n");
    return otra;
  }

  // A good backup of Otra, so a restore that took effect shows.
  std::string CopiaBuena() {
    const std::string otra = Otra();
    const std::string copia = Ruta("OTRA.FBK");
    db::BackupService backup;
    backup.SetDatabaseName(otra);
    backup.SetBackupFile(copia);
    backup.Run();
    return copia;
  }

  // The rows of what `copia` restores to at `destino`, or -1 when it does
  // not restore.
  static int FilasRestauradas(const std::string& copia, const std::string& destino) {
    db::RestoreService restore;
    try {
      RestauraCopia(restore, copia, destino, {});
    } catch (const db::DbError& error) {
      ADD_FAILURE() << copia << " does not restore: " << error.what();
      return -1;
    }
    return Filas(destino);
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

// The restore's folder is known by what it writes into it first: a plain
// file of its name, a folder without that mark, or the restore's own folder
// once it holds a file of the user's, is refused, named, and nothing of it
// is touched. Before, the plain file was deleted under a success, and the
// user's folder lost the two files named as the restore's before the
// refusal.
TEST_F(CopiaSeguridadTest, ANameBesideTheCompanyTheRestoreDidNotMakeIsRefusedUntouched) {
  const std::string copia = CopiaBuena();
  const std::string parcial = NombreEnCurso(Empresa());
  const std::string leeme = parcial + "/LEEME.txt";
  const auto ficheroSuyo = [&] { Escribe(parcial, "mío"); };
  const auto carpetaSuya = [&] {
    fs::create_directory(parcial);
    for (const char* nombre : {"EMPRESA.FDB", "EMPRESA.FDB.anterior", "LEEME.txt"})
      Escribe(parcial + "/" + nombre, std::string("suyo: ") + nombre);
  };
  const auto nuestraConLoSuyo = [&] {
    {
      ProcesoHijo hijo("restaura-hasta-que-la-maten", {copia, Empresa()});
      ASSERT_TRUE(hijo.EsperaLinea("restaurando"));
      ASSERT_TRUE(hijo.Mata()) << "the restore ended before the kill";
    }
    Escribe(leeme, "suyo");
  };
  struct Caso {
    const char* nombre;
    std::function<void()> prepara;
    std::string nombrado;  // what the refusal names
  };
  const Caso casos[] = {
      {"a file of the user's", ficheroSuyo, parcial},
      {"a folder of the user's", carpetaSuya, parcial},
      {"the restore's folder with a file of the user's", nuestraConLoSuyo, leeme},
  };
  const std::string antes = Lee(Empresa());
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    caso.prepara();
    const std::map<std::string, size_t> suyo = Contenido(parcial);
    db::RestoreService restore;
    try {
      RestauraCopia(restore, copia, Empresa(), {});
      ADD_FAILURE() << "restored";
    } catch (const db::DbError& error) {
      EXPECT_NE(std::string(error.what()).find(caso.nombrado + ","), std::string::npos)
          << error.what();
      EXPECT_NE(std::string(error.what()).find("No se ha tocado nada"), std::string::npos)
          << error.what();
    }
    EXPECT_EQ(Contenido(parcial), suyo);
    EXPECT_TRUE(Lee(Empresa()) == antes);
    fs::remove_all(parcial);
  }
  EXPECT_EQ(Filas(Empresa()), 2);
}

// Where the disk has no hard links, the swap renames the company aside and
// the new database in: a kill between the two leaves the company's only copy
// in the restore's folder and nothing at its name. The next restore puts it
// back first and says so; beside another file at the company's name it
// refuses, naming where the company is, and touches neither. Before, every
// later restore was refused ("Directory not empty") saying nothing of the
// company, and once a file was at its name the next one deleted that copy.
TEST_F(CopiaSeguridadTest, ACompanySetAsideByASwapCutShortIsPutBackNeverDeleted) {
  const std::string copia = CopiaBuena();
  {
    ProcesoHijo hijo("restaura-sin-enlaces-cortada", {copia, Empresa()});
    ASSERT_TRUE(hijo.EsperaLinea("entre los renombres"));
    ASSERT_TRUE(hijo.Mata()) << "the restore ended before the kill";
  }
  // The company as the swap left it (its check that no one used it wrote
  // to its header).
  const std::string apartada = NombreEnCurso(Empresa()) + "/EMPRESA.FDB.anterior";
  ASSERT_FALSE(fs::exists(fs::symlink_status(Empresa())));
  const std::string antes = Lee(apartada);

  // Another file at the company's name: neither is touched.
  Escribe(Empresa(), "otra cosa");
  try {
    db::RestoreService restore;
    RestauraCopia(restore, copia, Empresa(), {});
    ADD_FAILURE() << "restored";
  } catch (const db::DbError& error) {
    EXPECT_EQ(std::string(error.what()),
              "La base de datos anterior de la empresa está en " + apartada +
                  ", apartada por una restauración que no terminó, y en " + Empresa() +
                  " hay otro fichero. No se ha tocado ninguno de los dos: compruebe cuál es la "
                  "base de datos de la empresa y mueva el otro antes de restaurar la copia.");
  }
  EXPECT_TRUE(Lee(apartada) == antes);
  EXPECT_TRUE(Lee(Empresa()) == "otra cosa");
  fs::remove(Empresa());

  // Nothing there: the company goes back first, even when this restore then
  // fails (an empty backup).
  const std::string vacia = Ruta("vacia.FBK");
  Escribe(vacia, "");
  std::vector<std::string> lineas;
  db::RestoreService falla;
  EXPECT_THROW(RestauraCopia(falla, vacia, Empresa(),
                             [&lineas](const std::string& linea) { lineas.push_back(linea); }),
               db::DbError);
  ASSERT_FALSE(lineas.empty());
  EXPECT_EQ(lineas.front(), "La base de datos de la empresa estaba apartada en " + apartada +
                                " por una restauración que no terminó; se ha devuelto a " +
                                Empresa() + ".");
  EXPECT_TRUE(Lee(Empresa()) == antes);
  SinRestos(Empresa());
  EXPECT_EQ(Filas(Empresa()), 2);

  // And a whole restore on that disk goes through by renames.
  const DiscoSinEnlaces sinEnlaces;
  db::RestoreService restore;
  RestauraCopia(restore, copia, Empresa(), {});
  EXPECT_EQ(Filas(Empresa()), 3);
  SinRestos(Empresa());
}

// A folder that cannot be written is said so, naming it: nothing of an
// earlier restore was there to be removed, as the message used to say.
TEST_F(CopiaSeguridadTest, AFolderThatCannotBeWrittenIsSaidSo) {
  const std::string copia = CopiaBuena();
  const std::string antes = Lee(Empresa());
  std::vector<std::string> salida;
  process::RunOptions opciones;
  opciones.onOutputLine = [&salida](const std::string& linea) { salida.push_back(linea); };
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const process::RunResult resultado =
      process::Run(self, {self, "--hijo=restaura-en-solo-lectura", copia, Empresa()}, opciones);
  ASSERT_TRUE(resultado.ExitedWith(0));
  ASSERT_EQ(salida.size(), 2u);
  if (salida[0] == "sin solo lectura")
    GTEST_SKIP() << "no mount namespace for a read-only folder here: " << salida[1];
  EXPECT_EQ(salida[0], "fallo");
  EXPECT_EQ(salida[1], "No se puede escribir en la carpeta " + carpeta_.string() +
                           " (Read-only file system): la restauración prepara allí la base de "
                           "datos nueva antes de que ocupe el lugar de la actual.");
  EXPECT_TRUE(Lee(Empresa()) == antes);
  SinRestos(Empresa());
}

// The engine is handed every file name as UTF-8 and turns it into the
// character set of the process's locale before it opens the file: in the C
// locale, whose set is ASCII, a folder named "almacén" could not be opened
// ("Cannot transliterate character between character sets"). A connection
// to a company kept in such a folder, its backup into another and its
// restore, through the helper, work under the test's own locale and in a
// session whose locale is plain C, where the whole run happens in a process
// of its own as it would in the program started there.
TEST_F(CopiaSeguridadTest, FoldersNamedWithAccentsAreBackedUpIntoAndRestoredFrom) {
  EXPECT_EQ(CopiaYRestauraConAcentos(carpeta_ / "propio", Empresa()), "");

  std::vector<std::string> salida;
  process::RunOptions opciones;
  opciones.environment = {"LC_ALL=C", "LANG=C"};
  opciones.onOutputLine = [&salida](const std::string& linea) { salida.push_back(linea); };
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const process::RunResult resultado = process::Run(
      self, {self, "--hijo=copia-y-restaura-con-acentos", (carpeta_ / "c").string(), Empresa()},
      opciones);
  ASSERT_TRUE(resultado.ExitedWith(0));
  EXPECT_EQ(salida, std::vector<std::string>{"bien"});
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

// A backup writes over neither the company's database nor a name beside
// its file that no backup made. The company chosen as the backup's file, by
// its path or through a link, is refused before anything is written: the
// backup used to take its place and say it had succeeded, and the company
// no longer opened (a link to the company itself was replaced instead). A
// file, an empty folder or a link of the user's at the backup's working
// name, or the backup's folder once it holds a file of the user's, is
// refused, named, untouched: all but the last used to be deleted under a
// success. What a killed backup left there is still cleared, and the backup
// goes on.
TEST_F(CopiaSeguridadTest, ABackupTouchesNeitherTheCompanyNorANameItDidNotMake) {
  const std::string copia = Ruta("EMPRESA.FBK");
  const std::string parcial = NombreEnCurso(copia);
  const std::string enlace = Ruta("ENLACE.FBK");
  const auto matada = [&] {
    ProcesoHijo hijo("copia-hasta-que-la-maten", {Empresa(), copia});
    ASSERT_TRUE(hijo.EsperaLinea("copiando"));
    ASSERT_TRUE(hijo.Mata()) << "the backup ended before the kill";
  };
  const std::string noEsSuya = ", que no es una carpeta de una copia de seguridad.";
  const std::string tocar =
      " No se ha tocado nada; la copia de seguridad necesita ese nombre: cámbielo o muévalo "
      "antes de hacer la copia.";
  const std::string esLaEmpresa = ", es la propia base de datos que se copia (" + Empresa() +
                                  "): la copia la reemplazaría. No se ha tocado nada; elija otro "
                                  "nombre para la copia de seguridad.";
  struct Caso {
    const char* nombre;
    std::function<void()> prepara;
    std::string destino;             // the backup's chosen file
    std::vector<std::string> suyos;  // what stays as it was
    std::string mensaje;             // the refusal; empty: the backup goes through
  };
  const Caso casos[] = {
      {"a file of the user's",
       [&] { Escribe(parcial, "mío"); },
       copia,
       {parcial},
       "Ya existe " + parcial + noEsSuya + tocar},
      {"an empty folder of the user's",
       [&] { fs::create_directory(parcial); },
       copia,
       {parcial},
       "Ya existe la carpeta " + parcial +
           ", que no es la carpeta de trabajo de una copia de seguridad." + tocar},
      {"a link of the user's to a file",
       [&] {
         Escribe(Ruta("suyo.txt"), "suyo");
         fs::create_symlink(Ruta("suyo.txt"), parcial);
       },
       copia,
       {parcial, Ruta("suyo.txt")},
       "Ya existe " + parcial + noEsSuya + tocar},
      {"a link of the user's to a folder",
       [&] {
         fs::create_directory(Ruta("suya"));
         Escribe(Ruta("suya/LEEME.txt"), "suyo");
         fs::create_directory_symlink(Ruta("suya"), parcial);
       },
       copia,
       {parcial, Ruta("suya")},
       "Ya existe " + parcial + noEsSuya + tocar},
      {"the backup's folder with a file of the user's",
       [&] {
         matada();
         Escribe(parcial + "/LEEME.txt", "suyo");
       },
       copia,
       {parcial},
       "La carpeta " + parcial + ", que dejó una copia de seguridad anterior, contiene " + parcial +
           "/LEEME.txt, que no es de la copia de seguridad. No se ha tocado nada de la carpeta; "
           "mueva ese fichero antes de hacer la copia."},
      {"what a killed backup left", matada, copia, {}, ""},
      {"the company by its path",
       [] {},
       Empresa(),
       {Empresa()},
       "El fichero elegido para la copia, " + Empresa() + esLaEmpresa},
      {"the company through a link to it",
       [&] { fs::create_symlink(Empresa(), enlace); },
       enlace,
       {enlace, Empresa()},
       "El fichero elegido para la copia, " + enlace + esLaEmpresa},
      {"the company through a link to its folder",
       [&] { fs::create_directory_symlink(carpeta_, enlace); },
       enlace + "/EMPRESA.FDB",
       {enlace, Empresa()},
       "El fichero elegido para la copia, " + enlace + "/EMPRESA.FDB" + esLaEmpresa},
  };
  const auto contenido = [](const std::vector<std::string>& rutas) {
    std::map<std::string, size_t> todo;
    for (const std::string& ruta : rutas) todo.merge(Contenido(ruta));
    return todo;
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    caso.prepara();
    const std::map<std::string, size_t> antes = contenido(caso.suyos);
    const bool habia = fs::exists(fs::symlink_status(caso.destino));
    db::BackupService backup;
    backup.SetDatabaseName(Empresa());
    try {
      RealizaCopia(backup, caso.destino, {});
      EXPECT_TRUE(caso.mensaje.empty()) << "backed up";
    } catch (const db::DbError& error) {
      EXPECT_EQ(std::string(error.what()), caso.mensaje);
    }
    EXPECT_EQ(contenido(caso.suyos), antes);
    if (std::find(caso.suyos.begin(), caso.suyos.end(), NombreEnCurso(caso.destino)) ==
        caso.suyos.end())
      SinRestos(caso.destino);
    if (caso.mensaje.empty()) {
      EXPECT_EQ(FilasRestauradas(caso.destino, Ruta("DE-LA-COPIA.FDB")), 2);
    } else if (!habia) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(caso.destino)));
    }
    for (const std::string& ruta : {parcial, copia, enlace}) fs::remove_all(ruta);
  }
  EXPECT_EQ(Filas(Empresa()), 2);
}

// Two backups to one name at once (two workstations, one shared folder),
// each of its own company, the first ending while the second still writes:
// each writes into a file of its own, and each gives the name its own whole
// backup. The second used to remove the first's file as a leftover and
// write there; the first then gave the name the second's unfinished file
// and said it had succeeded.
TEST_F(CopiaSeguridadTest, TwoBackupsToOneNameAtOnceEachGiveItTheirOwnWholeBackup) {
  const std::string otra = Otra();
  const std::string copia = Ruta("COPIA.FBK");
  const Pausa pausaPrimera(Ruta("pausa-1"));
  const Pausa pausaSegunda(Ruta("pausa-2"));
  ASSERT_TRUE(pausaPrimera.Abierta() && pausaSegunda.Abierta()) << std::strerror(errno);
  ProcesoHijo primera("copia-con-pausa", {Empresa(), copia, pausaPrimera.Ruta()});
  ASSERT_TRUE(primera.EsperaLinea("copiando"));
  ProcesoHijo segunda("copia-con-pausa", {otra, copia, pausaSegunda.Ruta()});
  ASSERT_TRUE(segunda.EsperaLinea("copiando"));

  pausaPrimera.Sigue();
  ASSERT_TRUE(primera.EsperaLinea("copiada"));
  EXPECT_EQ(FilasRestauradas(copia, Ruta("DE-LA-PRIMERA.FDB")), 2);

  pausaSegunda.Sigue();
  ASSERT_TRUE(segunda.EsperaLinea("copiada"));
  EXPECT_EQ(FilasRestauradas(copia, Ruta("DE-LA-SEGUNDA.FDB")), 3);
  EXPECT_EQ(Modo(copia), fs::perms::owner_read | fs::perms::owner_write);
  SinRestos(copia);
}

// While a backup runs, no lock stands on the file the engine writes, the
// one that becomes the backup: a share that makes locks mandatory (SMB)
// fails every write to a locked file through another descriptor, and the
// backup with it. The run's claim, that keeps other runs from taking its
// file for a leftover, is a lock on another file of its folder.
TEST_F(CopiaSeguridadTest, NoLockStandsOnTheFileTheEngineWrites) {
  {
    // Some file systems (btrfs, overlayfs) give stat() a device other than
    // the one /proc/locks prints: there this reading would prove nothing.
    const std::string prueba = Ruta("prueba-de-bloqueo");
    const int fd = ::open(prueba.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    struct stat datos {};
    const bool leido = ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &datos) == 0 &&
                       Bloqueados().count(NombreEnLocks(datos)) == 1;
    ::close(fd);
    ::unlink(prueba.c_str());
    if (!leido) GTEST_SKIP() << "/proc/locks names the files of this disk otherwise";
  }
  const std::string copia = Ruta("EMPRESA.FBK");
  std::set<std::string> bloqueados;
  std::set<std::string> enLaCarpeta;
  db::BackupService backup;
  backup.SetDatabaseName(Empresa());
  RealizaCopia(backup, copia, [&](const std::string& linea) {
    if (!bloqueados.empty() || linea.find("writing data for table") == std::string::npos) return;
    bloqueados = Bloqueados();
    for (const fs::directory_entry& entrada : fs::directory_iterator(NombreEnCurso(copia))) {
      struct stat datos {};
      if (::lstat(entrada.path().c_str(), &datos) == 0) enLaCarpeta.insert(NombreEnLocks(datos));
    }
  });
  struct stat datos {};
  ASSERT_EQ(::stat(copia.c_str(), &datos), 0);
  const std::string escrito = NombreEnLocks(datos);
  ASSERT_EQ(enLaCarpeta.count(escrito), 1u) << "the backup was not written in its folder";
  EXPECT_EQ(bloqueados.count(escrito), 0u) << "a lock stood on the file the engine wrote";
  enLaCarpeta.erase(escrito);
  EXPECT_TRUE(std::any_of(enLaCarpeta.begin(), enLaCarpeta.end(), [&](const std::string& otro) {
    return bloqueados.count(otro) > 0;
  })) << "no file of the run's folder was locked";
  SinRestos(copia);
}

// On a disk that locks as NFS does, what a killed backup left is cleared
// by the next one, which goes through: the clean-up used to try its lock on
// a descriptor open for reading only, never got it, and left there every
// whole-size file of a run cut short, and the folder.
TEST_F(CopiaSeguridadTest, OnADiskThatLocksAsNfsDoesTheNextBackupClearsWhatAKilledOneLeft) {
  const std::string copia = Ruta("EMPRESA.FBK");
  {
    ProcesoHijo hijo("copia-hasta-que-la-maten", {Empresa(), copia});
    ASSERT_TRUE(hijo.EsperaLinea("copiando"));
    ASSERT_TRUE(hijo.Mata()) << "the backup ended before the kill";
  }
  ASSERT_TRUE(fs::is_directory(NombreEnCurso(copia)));
  {
    const DiscoComoNfs nfs;
    db::BackupService backup;
    backup.SetDatabaseName(Empresa());
    RealizaCopia(backup, copia, {});
  }
  SinRestos(copia);
  EXPECT_EQ(FilasRestauradas(copia, Ruta("DE-LA-COPIA.FDB")), 2);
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
