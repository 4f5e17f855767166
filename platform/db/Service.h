#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/DestinoConexion.h"

namespace db {

// One run of a Firebird service (backup, restore) through the service
// manager of the target's server (DestinoConexion::NombreServicio): the local
// one of the embedded engine for an empty or "0.0.0.0" server. Paths are
// paths of the machine the service runs on. The user and password are those
// of the database account; the embedded engine ignores the password.
class Service {
public:
  virtual ~Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // The server (and port) whose service manager runs the service; the
  // database the service works on is set apart.
  void SetDestino(DestinoConexion destino) { destino_ = std::move(destino); }
  const DestinoConexion& Destino() const { return destino_; }
  void SetUser(std::string user) { user_ = std::move(user); }
  const std::string& User() const { return user_; }
  void SetPassword(std::string password) { password_ = std::move(password); }
  const std::string& Password() const { return password_; }
  void SetVerbose(bool on) { verbose_ = on; }
  bool Verbose() const { return verbose_; }

  // True while Run is working (the callback may ask).
  bool Active() const { return active_; }

  // Starts the service and waits for its end, handing over each line of its
  // output as it comes (verbose lines, one per call). Raises DbError with the
  // server's text when the service cannot start or ends with an error, and
  // with verbose output also when that output does not reach the service's
  // last step: the engine lets some runs that stopped half way end without
  // an error (a backup file cut short is read up to where it ends, and then
  // the restore reports success). The output has ended only when the engine
  // says so (ReadServiceLine), and on this machine the run returns once the
  // engine's thread of the service has ended too.
  void Run(const std::function<void(const std::string& line)>& onLine = {});

  // The same, run by a helper process: this program started again (see
  // EjecutaServicioAparte), marked as the helper in its environment
  // (kMarcaServicioAparte), in a session of its own, without a terminal,
  // with an empty standard input, and killed should this program end. When the
  // embedded engine reaches the end of a backup file cut short, it asks on
  // the terminal for the next volume and waits for an answer; the helper has
  // no terminal, so the question gets no answer and the run ends, as a
  // failure. The lines come in this thread as the helper writes them.
  void RunApart(const std::function<void(const std::string& line)>& onLine = {});

protected:
  // In a helper of RunApart (its parent marks it so), a service made is a
  // program whose main() did not hand the helper to EjecutaServicioAparte:
  // it would start a run of its own, whose helper would do the same, without
  // end. It ends there, at once, saying so on its standard error and, as its
  // answer, to the parent, with a status other than 0.
  Service();
  // The start request: the action and its parameters.
  virtual std::string StartRequest() const = 0;
  // The verbose line of the service's last step: a run whose output never
  // shows it did not finish, whatever the engine says.
  virtual const char* LastStepLine() const = 0;
  // What the user is told when it did not.
  virtual const char* UnfinishedText() const = 0;

private:
  DestinoConexion destino_;
  std::string user_ = "SYSDBA";
  std::string password_;
  bool verbose_ = true;
  bool active_ = false;
};

// The first argument that starts this program as the helper of RunApart.
inline constexpr const char* kServicioAparte = "--servicio-bd-aparte";
// Set by RunApart in its helper's environment, so that the helper knows it
// is one even when nothing reads its arguments.
inline constexpr const char* kMarcaServicioAparte = "TARVEX_SERVICIO_BD_APARTE";
// The status of a helper that ended so (see Service()).
inline constexpr int kAyudanteSinGancho = 4;
// What it says.
inline constexpr const char* kTextoAyudanteSinGancho =
    "Este programa se ha iniciado para ejecutar aparte un servicio de la base de datos, pero "
    "no lo atiende: su función main() no llama a db::EjecutaServicioAparte. El servicio no se "
    "ha ejecutado.";

// Called first thing by main() of every program that may run a service apart
// (the program itself and the test binaries): when the arguments ask for the
// helper, runs it, puts its exit status in `codigo` and answers true. The
// helper of a program that does not call it ends as Service() says.
bool EjecutaServicioAparte(int argc, char** argv, int& codigo);

// Gives this process the UTF-8 character type (LC_CTYPE) that the engine
// needs to open a file by the name the program gives it: every name travels
// as UTF-8 (as Qt keeps them on disk, whatever the locale), and the engine
// turns it into the character type's set before it opens the file, once and
// for good at its first use. In the C locale, whose set is ASCII, a folder
// named "almacén" could then not be opened at all. The environment's own
// character type where it is UTF-8, else C.UTF-8; messages, numbers and
// dates stay as they are. Called by main() of every program that uses the
// engine before its first use, and again after anything that sets the
// locale from the environment (QApplication does); the helper of RunApart
// calls it itself.
void CaracteresUtf8ParaMotor();

// Shuts the engine of the client library down: every attachment and
// service of this process goes, and the engine's own threads end. Called
// last by a process that used the engine (the helper once its answer is
// written, main() before it returns): left running, an engine thread may
// still work while the library's static objects are destroyed, and the
// process that did its work ends by a crash. The shutdown does not wait for
// the thread of a service, which is why a run waits for it (Run). Nothing
// may use the engine after it.
void ApagaMotor();

// What one answer of the service manager to a request for a line of output
// (isc_info_svc_line) says: the line, if it holds one, and whether the
// output has ended. Only an empty line that the engine does not mark as
// "not ready yet" is the end: while the service runs, an empty line with
// that mark means no whole line was there when asked, and an answer cut
// short (truncated) holds nothing to go by; either way, ask again.
struct ServiceLineAnswer {
  std::optional<std::string> line;
  bool ended = false;
};
ServiceLineAnswer ReadServiceLine(std::string_view answer);

}  // namespace db
