// Repeats the backup and restore beside CPU load, for what only a loaded
// machine shows: a good restore reported as cut short (the service's output
// read as ended while the service still ran), and a process that used the
// engine ending by a crash after its work was done (the engine's threads
// still working while the library's static objects go). Nothing is timed:
// each kind of run prints how many of its runs failed, and how.
//
//   copia_seguridad_bench [vueltas] [cargas]   (default 40 runs of each, 8 busy loops)
//
// While `cargas` processes spin, each kind runs `vueltas` times:
// - restore: a good backup restored over a company (RestauraCopia, whose
//   service runs in the helper), checked for its rows;
// - helper: the service's helper started as RunApart starts it, for a
//   backup; it must give its whole answer and end with status 0;
// - main: this program started again to run one backup in its own process
//   and return from main(), shutting the engine down first as every program
//   of ours does; it must end with status 0.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/CopiaSeguridad.h"
#include "platform/core/TextUtils.h"
#include "platform/db/BackupService.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/RestoreService.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
#include "platform/db/Transaction.h"
#include "platform/process/ProcessRunner.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCopiaYSale = "--copia-y-sale";
constexpr int kTablas = 40;  // each gives the restore's output a few lines
constexpr int kFilas = 300;

void Abre(db::Database& base, const std::string& ruta) {
  base.SetDatabaseName(ruta);
  base.SetUser("SYSDBA");
  base.Open();
}

// A company of kTablas tables of kFilas rows each.
void CreaEmpresa(const std::string& ruta) {
  db::Database base;
  base.SetDatabaseName(ruta);
  base.SetUser("SYSDBA");
  base.CreateDatabase();
  std::string guion;
  for (int t = 0; t < kTablas; ++t) {
    const std::string tabla = "T" + std::to_string(t);
    guion += "CREATE TABLE " + tabla +
             " (ID INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(100));\nCOMMIT;\n";
    guion += "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " +
             std::to_string(kFilas) + ") DO BEGIN INSERT INTO " + tabla +
             " VALUES (:I, 'fila ' || :I); I = I + 1; END END^\nSET TERM ; ^\n";
  }
  db::Transaction tr(base);
  db::ScriptRunner(base, tr).Run(guion);
}

int Filas(const std::string& ruta) {
  db::Database base;
  Abre(base, ruta);
  db::Transaction tr(base);
  db::Query q(base, tr);
  q.SetSQL("SELECT COUNT(*) FROM T" + std::to_string(kTablas - 1));
  q.Open();
  return q.Fields(0).AsInteger();
}

// Busy loops on every core we are given, ended (and waited for) when this
// goes; they end too should the bench die.
class Carga {
public:
  explicit Carga(int procesos) {
    for (int i = 0; i < procesos; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        volatile unsigned long vueltas = 0;
        for (;;) vueltas = vueltas + 1;
      }
      if (pid > 0) hijos_.push_back(pid);
    }
  }
  ~Carga() {
    for (const pid_t pid : hijos_) ::kill(pid, SIGKILL);
    for (const pid_t pid : hijos_) ::waitpid(pid, nullptr, 0);
  }
  Carga(const Carga&) = delete;
  Carga& operator=(const Carga&) = delete;

private:
  std::vector<pid_t> hijos_;
};

std::string ComoTermino(const process::RunResult& resultado) {
  using End = process::RunResult::End;
  switch (resultado.end) {
    case End::NotStarted:
      return "no se ha iniciado";
    case End::Signalled:
      return "señal " + std::to_string(resultado.signalNumber);
    case End::TimedOut:
      return "fuera de tiempo";
    case End::Exited:
      break;
  }
  return "código " + std::to_string(resultado.exitStatus);
}

void Informa(const char* que, int fallos, int vueltas) {
  std::printf("%-12s %d de %d fallidas\n", que, fallos, vueltas);
  std::fflush(stdout);
}

int Restauraciones(const std::string& copia, const std::string& empresa, int vueltas) {
  int fallos = 0;
  for (int i = 0; i < vueltas; ++i) {
    try {
      db::RestoreService restore;
      RestauraCopia(restore, copia, empresa, {});
      if (Filas(empresa) != kFilas) throw db::DbError(0, "faltan filas");
    } catch (const db::DbError& error) {
      ++fallos;
      std::printf("  restauración %d: %s\n", i + 1, error.what());
    }
  }
  return fallos;
}

// The helper's command line, as RunApart gives it.
class CopiaAparte : public db::BackupService {
public:
  using db::BackupService::StartRequest;
};

int Ayudantes(const std::string& empresa, const std::string& carpeta, int vueltas) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  int fallos = 0;
  for (int i = 0; i < vueltas; ++i) {
    CopiaAparte backup;
    backup.SetDatabaseName(empresa);
    backup.SetBackupFile(carpeta + "/ayudante.fbk");
    std::string ultima;
    process::RunOptions opciones;
    opciones.niceness = 0;
    opciones.ownSession = true;
    opciones.endsWithCaller = true;
    opciones.environment = {std::string(db::kMarcaServicioAparte) + "=1"};
    opciones.onOutputLine = [&ultima](const std::string& linea) { ultima = linea; };
    const process::RunResult resultado =
        process::Run(self,
                     {self, db::kServicioAparte, backup.Destino().NombreServicio(), backup.User(),
                      ToHex(backup.StartRequest())},
                     opciones);
    if (resultado.ExitedWith(0) && ultima == "F") continue;
    ++fallos;
    std::printf("  ayudante %d: %s, última respuesta «%s»\n", i + 1, ComoTermino(resultado).c_str(),
                ultima.c_str());
  }
  return fallos;
}

int Programas(const std::string& empresa, const std::string& carpeta, int vueltas) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  int fallos = 0;
  for (int i = 0; i < vueltas; ++i) {
    process::RunOptions opciones;
    opciones.niceness = 0;
    const process::RunResult resultado =
        process::Run(self, {self, kCopiaYSale, empresa, carpeta + "/programa.fbk"}, opciones);
    if (resultado.ExitedWith(0)) continue;
    ++fallos;
    std::printf("  programa %d: %s\n", i + 1, ComoTermino(resultado).c_str());
  }
  return fallos;
}

// One backup in this process, then out of main() as the program goes.
int CopiaYSale(const std::string& empresa, const std::string& copia) {
  try {
    db::BackupService backup;
    backup.SetDatabaseName(empresa);
    backup.SetBackupFile(copia);
    backup.Run();
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (int codigo = 0; db::EjecutaServicioAparte(argc, argv, codigo)) return codigo;
  db::CaracteresUtf8ParaMotor();
  if (argc == 4 && std::string_view(argv[1]) == kCopiaYSale) {
    const int codigo = CopiaYSale(argv[2], argv[3]);
    db::ApagaMotor();
    return codigo;
  }
  const int vueltas = argc > 1 ? std::atoi(argv[1]) : 40;
  const int cargas = argc > 2 ? std::atoi(argv[2]) : 8;
  if (vueltas <= 0 || cargas < 0) {
    std::fprintf(stderr, "uso: %s [vueltas] [cargas]\n", argv[0]);
    return 2;
  }
  const fs::path carpeta =
      fs::temp_directory_path() / ("copia_seguridad_bench." + std::to_string(::getpid()));
  fs::create_directories(carpeta);
  int fallos = 0;
  try {
    const std::string empresa = (carpeta / "EMPRESA.FDB").string();
    const std::string copia = (carpeta / "EMPRESA.FBK").string();
    CreaEmpresa(empresa);
    {
      db::BackupService backup;
      backup.SetDatabaseName(empresa);
      backup.SetBackupFile(copia);
      backup.Run();
    }
    std::printf("%d vueltas de cada una junto a %d procesos ocupados\n", vueltas, cargas);
    const Carga carga(cargas);
    const int restauraciones = Restauraciones(copia, empresa, vueltas);
    Informa("restauración", restauraciones, vueltas);
    const int ayudantes = Ayudantes(empresa, carpeta.string(), vueltas);
    Informa("ayudante", ayudantes, vueltas);
    const int programas = Programas(empresa, carpeta.string(), vueltas);
    Informa("programa", programas, vueltas);
    fallos = restauraciones + ayudantes + programas;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "copia_seguridad_bench: %s\n", error.what());
    fallos = 1;
  }
  std::error_code ignorado;
  fs::remove_all(carpeta, ignorado);
  db::ApagaMotor();
  return fallos == 0 ? 0 : 1;
}
