// Numbers delivery notes of one series from 1, 2, 4 and 8 processes at once
// on a Firebird server, the way workstations of a shop do, and prints the
// documents per second and the saves refused because the series stayed locked.
// Each process runs TNumeracion::Numerar with the program's own retries and
// inserts a row per number, one transaction per document, with the program's
// transaction parameters. At the end every series is checked: as many rows as
// documents saved, numbers 1..n without a gap, the counter one past the last.
//
// The benchmark starts a server of its own (firebird3.0-server) on 127.0.0.1
// and a free port, in a temporary folder with its own configuration and
// security database, and stops it at the end. Not run by the tests.
//
//   numeracion_bench [documents per process] [process counts]
//   numeracion_bench 500 1,2,4,8          (the defaults)
//
// A locked series is waited for inside the engine (TNumeracion). To compare:
// NUMERACION_BENCH_PAUSAS=1 sleeps between tries instead, with the growing
// pauses (25 ms to 250 ms) the numbering used before; NUMERACION_BENCH_FIJO=1
// with the retries as they were before those (five tries, 200 ms apart).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kFirebirdRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
constexpr const char* kServer = "/usr/sbin/firebird";
constexpr const char* kUser = "SYSDBA";
constexpr const char* kPassword = "bench";  // of this run's own security database
constexpr const char* kTransaccion = "read_committed,rec_version,nowait";
constexpr int kTipoAlbaran = 10;

int64_t AhoraMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TNumerosUsados UsadosBench(int32_t serie) {
  return TNumerosUsados{
      "SELECT NUMEROSALIDA_ FROM ALBARANBENCH WHERE TIPO_ = :TIPO_ AND SERIE_ = :SERIE_ AND "
      "NUMEROSALIDA_ >= :salidaIni ORDER BY NUMEROSALIDA_ ASC",
      "salidaIni", [serie](db::Command& q) {
        q.ParamByName("TIPO_").SetInteger(kTipoAlbaran);
        q.ParamByName("SERIE_").SetInteger(serie);
      }};
}

void Conectar(db::Database& database, const std::string& nombre) {
  database.SetDatabaseName(nombre);
  database.SetUser(kUser);
  database.SetPassword(kPassword);
  database.Open();
}

bool Activa(const char* variable) {
  const char* v = std::getenv(variable);
  return v != nullptr && std::string(v) == "1";
}
bool ReintentosFijos() { return Activa("NUMERACION_BENCH_FIJO"); }
bool ConPausas() { return Activa("NUMERACION_BENCH_PAUSAS"); }

TNumeracion::Reintentos ReintentosBench() {
  if (!ReintentosFijos()) {
    TNumeracion::Reintentos r = TNumeracion::ReintentosPorDefecto();
    // A pause of our own takes the place of the engine's wait.
    if (ConPausas())
      r.esperar = [](std::chrono::milliseconds p) { std::this_thread::sleep_for(p); };
    return r;
  }
  TNumeracion::Reintentos r;
  r.intentos = 5;
  r.espera = r.esperaMaxima = std::chrono::milliseconds(200);
  r.esperar = [](std::chrono::milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  };
  return r;
}

// ---------------------------------------------------------------------------
// One workstation: a process of its own.

struct Resultado {
  int guardados = 0;
  int rechazados = 0;  // "serie bloqueada" after the last try
  int errores = 0;     // anything else
  int64_t peor = 0;    // the longest save, in ms: mostly waiting for the lock
  int64_t fin = 0;
};

Resultado Puesto(const std::string& nombre, int32_t codigoSerie, int documentos, int64_t inicio) {
  db::Database database;
  Conectar(database, nombre);
  db::Transaction tr(database);
  tr.SetParamsText(kTransaccion);
  db::Query q(database, tr);
  db::Statement sql(database, tr);
  const TNumeracion numeracion(ReintentosBench());  // the program's own
  const auto* contador =
      TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, kTipoAlbaran);
  const TNumerosUsados usados = UsadosBench(codigoSerie);

  // Every process starts together, once all are connected.
  while (AhoraMs() < inicio) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Resultado r;
  for (int i = 0; i < documentos; ++i) {
    const int64_t desde = AhoraMs();
    try {
      TSerie serie;
      serie.SetSerie(codigoSerie);
      const int32_t numero = numeracion.Numerar(serie, contador, q, sql, usados);
      sql.SetSQL(
          "INSERT INTO ALBARANBENCH (TIPO_, SERIE_, NUMEROSALIDA_) VALUES (:TIPO_, :SERIE_, "
          ":NUMERO)");
      sql.ParamByName("TIPO_").SetInteger(kTipoAlbaran);
      sql.ParamByName("SERIE_").SetInteger(codigoSerie);
      sql.ParamByName("NUMERO").SetInteger(numero);
      sql.ExecQuery();
      tr.Commit();
      ++r.guardados;
    } catch (const db::DbError& e) {
      std::fprintf(stderr, "puesto %d: %s\n", static_cast<int>(getpid()), e.what());
      ++r.errores;
      if (tr.InTransaction()) tr.Rollback();
    } catch (const Exception& e) {
      ++r.rechazados;
      if (tr.InTransaction()) tr.Rollback();
    }
    r.peor = std::max(r.peor, AhoraMs() - desde);
  }
  r.fin = AhoraMs();
  return r;
}

int MainPuesto(char** argv) {
  const Resultado r = Puesto(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoll(argv[5]));
  std::printf("%d %d %d %lld %lld\n", r.guardados, r.rechazados, r.errores,
              static_cast<long long>(r.peor), static_cast<long long>(r.fin));
  return 0;
}

// ---------------------------------------------------------------------------
// The server

int PuertoLibre() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("no free port");
  close(s);
  return ntohs(a.sin_port);
}

bool Escucha(int puerto) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

pid_t Lanzar(const std::vector<std::string>& args, int salida = -1) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  if (salida >= 0) posix_spawn_file_actions_adddup2(&acciones, salida, STDOUT_FILENO);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  if (rc != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
  return pid;
}

// A Firebird server in a folder of its own: its configuration (this port,
// 127.0.0.1 only), a security database holding the one user, and links to
// the installed plugins, character sets and messages.
class Servidor {
public:
  Servidor() {
    std::string plantilla = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").string();
    if (mkdtemp(plantilla.data()) == nullptr) throw std::runtime_error("no temporary folder");
    carpeta_ = plantilla;
    puerto_ = PuertoLibre();
    for (const char* f : {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf"})
      if (fs::exists(fs::path(kFirebirdRoot) / f))
        fs::create_symlink(fs::path(kFirebirdRoot) / f, carpeta_ / f);
    // The character sets are copied: linked, the engine finds the module
    // outside its root and does not install WIN1252.
    fs::create_directory(carpeta_ / "intl");
    for (const auto& f : fs::directory_iterator(fs::path(kFirebirdRoot) / "intl"))
      fs::copy_file(fs::canonical(f.path()), carpeta_ / "intl" / f.path().filename());
    fs::create_directory(carpeta_ / "lock");
    std::ofstream(carpeta_ / "databases.conf");
    std::ofstream(carpeta_ / "firebird.conf")
        << "RemoteServicePort = " << puerto_ << "\n"
        << "RemoteBindAddress = 127.0.0.1\n"
        << "ServerMode = Super\n"
        << "SecurityDatabase = " << (carpeta_ / "security3.fdb").string() << "\n"
        << "AuthServer = Srp\nUserManager = Srp\n";
    // The server, isql and this process's own client read the folder.
    setenv("FIREBIRD", carpeta_.c_str(), 1);
    setenv("FIREBIRD_LOCK", (carpeta_ / "lock").c_str(), 1);
    CrearSeguridad();
    pid_ = Lanzar({kServer});
    for (int i = 0; i < 200 && !Escucha(puerto_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!Escucha(puerto_)) throw std::runtime_error("the Firebird server did not start");
  }
  ~Servidor() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(carpeta_, ignored);
  }

  std::string Base(const std::string& fichero) const {
    return "127.0.0.1/" + std::to_string(puerto_) + ":" + (carpeta_ / fichero).string();
  }

private:
  // Embedded, through isql, before the server runs: this process never
  // loads the engine itself.
  void CrearSeguridad() const {
    const std::string orden = "isql-fb -q > /dev/null";
    FILE* isql = popen(orden.c_str(), "w");
    if (isql == nullptr) throw std::runtime_error("cannot run isql-fb");
    std::fprintf(isql,
                 "CREATE DATABASE '%s' USER %s;\n"
                 "CREATE USER %s PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n",
                 (carpeta_ / "security3.fdb").c_str(), kUser, kUser, kPassword);
    if (pclose(isql) != 0)
      throw std::runtime_error("isql-fb could not create the security database");
  }

  fs::path carpeta_;
  int puerto_ = 0;
  pid_t pid_ = -1;
};

void CrearEmpresa(const std::string& nombre, const std::vector<int>& series) {
  db::Database database;
  database.SetDatabaseName(nombre);
  database.SetUser(kUser);
  database.SetPassword(kPassword);
  database.CreateDatabase("PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252");
  db::Transaction tr(database);
  db::ScriptRunner runner(database, tr);
  runner.RunFile(std::string(TARVEX_DB_SCRIPTS_DIR) + "/CREATE_DB.sql");
  std::string script =
      "CREATE TABLE ALBARANBENCH (\n"
      "  TIPO_ INTEGER NOT NULL, SERIE_ INTEGER NOT NULL, NUMEROSALIDA_ INTEGER NOT NULL,\n"
      "  CONSTRAINT PK_ALBARANBENCH PRIMARY KEY (TIPO_, SERIE_, NUMEROSALIDA_));\n";
  for (const int s : series)
    script += "INSERT INTO SERIE (SERIE_) VALUES (" + std::to_string(s) + ");\n";
  runner.Run(script);
}

// ---------------------------------------------------------------------------
// One round: n processes on a series of their own.

struct Ronda {
  int procesos = 0;
  Resultado total;
  double segundos = 0;
  bool integra = false;
};

bool Comprobar(const std::string& nombre, int32_t serie, int guardados) {
  db::Database database;
  Conectar(database, nombre);
  db::Transaction tr(database);
  db::Query q(database, tr);
  q.SetSQL(
      "SELECT COUNT(*), COUNT(DISTINCT NUMEROSALIDA_), MIN(NUMEROSALIDA_), MAX(NUMEROSALIDA_), "
      "(SELECT SIGALBARANVENTA FROM SERIE WHERE SERIE_ = :SERIE_) FROM ALBARANBENCH "
      "WHERE TIPO_ = 10 AND SERIE_ = :SERIE_");
  q.ParamByName("SERIE_").SetInteger(serie);
  q.Open();
  const int filas = q.Fields(0).AsInteger();
  const int distintos = q.Fields(1).AsInteger();
  const int menor = q.Fields(2).AsInteger();
  const int mayor = q.Fields(3).AsInteger();
  const int siguiente = q.Fields(4).AsInteger();
  return filas == guardados && distintos == filas &&
         (filas == 0 || (menor == 1 && mayor == filas)) && siguiente == filas + 1;
}

Ronda Correr(const std::string& yo, const std::string& nombre, int procesos, int documentos) {
  const int32_t serie = 100 + procesos;
  const int64_t inicio = AhoraMs() + 1500 + 100 * procesos;  // time to connect
  std::vector<std::pair<pid_t, FILE*>> puestos;
  for (int i = 0; i < procesos; ++i) {
    int tubo[2];
    if (pipe(tubo) != 0) throw std::runtime_error("pipe");
    const pid_t pid = Lanzar({yo, "--puesto", nombre, std::to_string(serie),
                              std::to_string(documentos), std::to_string(inicio)},
                             tubo[1]);
    close(tubo[1]);
    puestos.emplace_back(pid, fdopen(tubo[0], "r"));
  }
  Ronda ronda;
  ronda.procesos = procesos;
  int64_t fin = inicio;
  for (auto& [pid, salida] : puestos) {
    Resultado r;
    long long peor = 0, f = 0;
    if (std::fscanf(salida, "%d %d %d %lld %lld", &r.guardados, &r.rechazados, &r.errores, &peor,
                    &f) != 5)
      r.errores = documentos;
    ronda.total.peor = std::max<int64_t>(ronda.total.peor, peor);
    std::fclose(salida);
    waitpid(pid, nullptr, 0);
    ronda.total.guardados += r.guardados;
    ronda.total.rechazados += r.rechazados;
    ronda.total.errores += r.errores;
    fin = std::max<int64_t>(fin, f);
  }
  ronda.segundos = (fin - inicio) / 1000.0;
  ronda.integra = Comprobar(nombre, serie, ronda.total.guardados);
  return ronda;
}

std::vector<int> Lista(const std::string& texto) {
  std::vector<int> lista;
  std::stringstream in(texto);
  for (std::string parte; std::getline(in, parte, ',');) lista.push_back(std::stoi(parte));
  return lista;
}

}  // namespace

int main(int argc, char** argv) {
  db::CaracteresUtf8ParaMotor();
  if (argc == 6 && std::string(argv[1]) == "--puesto") {
    try {
      return MainPuesto(argv);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "puesto: %s\n", e.what());
      return 1;
    }
  }
  try {
    const int documentos = argc > 1 ? std::atoi(argv[1]) : 500;
    const std::vector<int> rondas = Lista(argc > 2 ? argv[2] : "1,2,4,8");
    const std::string yo = fs::read_symlink("/proc/self/exe").string();

    Servidor servidor;
    const std::string nombre = servidor.Base("EMPRESA.FDB");
    std::vector<int> series;
    for (const int n : rondas) series.push_back(100 + n);
    CrearEmpresa(nombre, series);

    const TNumeracion::Reintentos r = ReintentosBench();
    std::printf("numbering delivery notes on a Firebird server, %d per process\n", documentos);
    if (ReintentosFijos())
      std::printf("retries: %d tries, 200 ms apart (as before the growing pauses)\n", r.intentos);
    else if (ConPausas())
      std::printf("retries: first pause %lld ms, at most %lld ms, %lld ms in all, %d tries\n",
                  static_cast<long long>(r.espera.count()),
                  static_cast<long long>(r.esperaMaxima.count()),
                  static_cast<long long>(r.esperaTotal.count()), r.intentos);
    else
      std::printf("retries: waiting in the engine for the series, %lld ms in all, %d tries\n",
                  static_cast<long long>(r.esperaTotal.count()), r.intentos);
    std::printf("%9s %10s %9s %7s %9s %8s %12s %s\n", "processes", "documents", "refused", "errors",
                "seconds", "docs/s", "longest ms", "numbers");
    bool bien = true;
    for (const int n : rondas) {
      const Ronda ronda = Correr(yo, nombre, n, documentos);
      std::printf("%9d %10d %9d %7d %9.2f %8.1f %12lld %s\n", n, ronda.total.guardados,
                  ronda.total.rechazados, ronda.total.errores, ronda.segundos,
                  ronda.segundos > 0 ? ronda.total.guardados / ronda.segundos : 0.0,
                  static_cast<long long>(ronda.total.peor),
                  ronda.integra ? "1..n, no gap, no repeat" : "WRONG");
      std::fflush(stdout);
      bien = bien && ronda.integra && ronda.total.errores == 0;
    }
    return bien ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "numeracion_bench: %s\n", e.what());
    return 1;
  }
}
