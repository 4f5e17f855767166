#pragma once
#include <functional>
#include <string>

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
  void SetPassword(std::string password) { password_ = std::move(password); }
  void SetVerbose(bool on) { verbose_ = on; }
  bool Verbose() const { return verbose_; }

  // True while Run is working (the callback may ask).
  bool Active() const { return active_; }

  // Starts the service and waits for its end, handing over each line of its
  // output as it comes (verbose lines, one per call). Raises DbError with the
  // server's text when the service cannot start or ends with an error.
  void Run(const std::function<void(const std::string& line)>& onLine = {});

protected:
  Service() = default;
  // The start request: the action and its parameters.
  virtual std::string StartRequest() const = 0;

private:
  DestinoConexion destino_;
  std::string user_ = "SYSDBA";
  std::string password_;
  bool verbose_ = true;
  bool active_ = false;
};

}  // namespace db
