/*
 * Lets a test start its own binary again as a child process that runs one named role. Roles go
 * into a function-local static map through RegistraHijo. When argv[1] is "--hijo=<rol>", main()
 * hands control to EjecutaHijo, which runs that role instead of the tests. ProcesoHijo starts such
 * a child with posix_spawn and reads the child's standard output from a pipe. EsperaLinea keeps
 * unread text in leido_ between calls, so a partial line survives to the next call. Mata kills and
 * reaps the child, and the destructor calls Mata if that has not happened yet.
 */
#include "tests/support/ProcesoHijo.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>

extern char** environ;

namespace testing_support {

namespace {

constexpr const char* kPrefijo = "--hijo=";

// The map is a function-local static, so a RegistraHijo call from another file's static
// initialiser finds it built whatever the initialisation order.
std::map<std::string, FuncionHijo>& Roles() {
  static std::map<std::string, FuncionHijo> roles;
  return roles;
}

}  // namespace

bool RegistraHijo(const char* rol, FuncionHijo funcion) {
  // emplace leaves an existing entry alone, so a second registration of the same name returns
  // false and the first function stays.
  return Roles().emplace(rol, funcion).second;
}

bool EjecutaHijo(int argc, char** argv, int& codigo) {
  if (argc < 2) return false;
  const std::string primero = argv[1];
  // rfind from position 0 can only match at the start, so this is a prefix test on the first
  // argument.
  if (primero.rfind(kPrefijo, 0) != 0) return false;
  const auto it = Roles().find(primero.substr(std::string(kPrefijo).size()));
  // An unknown role still answers true with code 2, so main() runs no tests for a mistyped role.
  if (it == Roles().end()) {
    codigo = 2;
    return true;
  }
  // The role gets the arguments after the role flag; with argc of 2 the vector is empty.
  codigo = it->second(std::vector<std::string>(argv + 2, argv + argc));
  return true;
}

ProcesoHijo::ProcesoHijo(const std::string& rol, const std::vector<std::string>& argumentos) {
  // /proc/self/exe names the running binary whatever path or working directory it was started
  // from.
  std::vector<std::string> args = {std::filesystem::read_symlink("/proc/self/exe").string(),
                                   kPrefijo + rol};
  args.insert(args.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv;
  // argv holds pointers into the strings of args, which stays alive past the posix_spawn call
  // below.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int tubo[2];
  // O_CLOEXEC keeps both original pipe ends out of the child; only the dup2 copy on the child's
  // standard output survives the exec.
  if (::pipe2(tubo, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
  const int rc = posix_spawn(&pid_, argv[0], &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  ::close(tubo[1]);
  if (rc != 0) {
    ::close(tubo[0]);
    // pid_ is reset so the destructor does not try to kill a child that never started.
    pid_ = -1;
    throw std::runtime_error("cannot start the child " + rol);
  }
  salida_ = tubo[0];
}

ProcesoHijo::~ProcesoHijo() {
  if (pid_ > 0) Mata();
  if (salida_ >= 0) ::close(salida_);
}

bool ProcesoHijo::EsperaLinea(const std::string& linea, int segundos) {
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
  for (;;) {
    // Every complete line is taken out of the buffer, and lines that do not match are dropped. A
    // trailing partial line stays in leido_ for the next read.
    for (size_t fin; (fin = leido_.find('\n')) != std::string::npos;) {
      const std::string una = leido_.substr(0, fin);
      leido_.erase(0, fin + 1);
      if (una == linea) return true;
    }
    // The time left is recomputed on each pass, so repeated reads never stretch the total wait
    // past the deadline.
    const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(
        hasta - std::chrono::steady_clock::now());
    if (resto.count() <= 0 || salida_ < 0) return false;
    pollfd espera{salida_, POLLIN, 0};
    const int listos = ::poll(&espera, 1, static_cast<int>(resto.count()));
    if (listos < 0 && errno == EINTR) continue;
    // A poll result of 0 means the time ran out; any other error ends the wait the same way.
    if (listos <= 0) return false;
    char buffer[512];
    const ssize_t n = ::read(salida_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 is end of file: every write end is closed, which is why the parent closes its
    // own copy right after spawning.
    if (n <= 0) return false;
    leido_.append(buffer, static_cast<size_t>(n));
  }
}

bool ProcesoHijo::Mata() {
  if (pid_ <= 0) return false;
  ::kill(pid_, SIGKILL);
  int estado = 0;
  // waitpid is retried after a signal interruption; reaping the child keeps it from lingering as a
  // zombie.
  while (::waitpid(pid_, &estado, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // A child that had already exited on its own reports a normal exit here, so the result is false.
  return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
}

}  // namespace testing_support
