#pragma once
#include <string>
#include <string_view>

namespace db {

// Where a Firebird database lives: the server, its port and the path of the
// file on that server. An empty server or "0.0.0.0" is the embedded engine of
// this machine, which opens the path alone.
//
// Every text the program writes or reads for a database's whereabouts comes
// from here, so that the rules for the embedded engine, the default port and
// Windows drive letters are kept in one place: the forms and the start-up
// never paste a server, a colon and a path together themselves.
class DestinoConexion {
public:
  static constexpr int kPuertoDefecto = 3050;

  DestinoConexion() = default;
  // The server without surrounding blanks. An address that carries its own
  // port ("127.0.0.1/3055", as the INI's IPServidor may) gives the port, over
  // the one passed. A port of 0 or less is the default one.
  DestinoConexion(std::string_view servidor, int puerto, std::string ruta);

  // Reads every form the program writes or stores: a local path (Linux, or
  // Windows with its drive letter, "C:\DATOS\EMP.FDB"), "server:path" and
  // "server/port:path", also with "0.0.0.0" or nothing as the server
  // ("0.0.0.0/3050:C:\x.fdb", "/3050:/datos/e.fdb"). As Firebird does, a
  // single letter before the first colon is a drive, not a server; a text
  // whose part before the colon is no "server[/port]" is a path.
  static DestinoConexion Parse(std::string_view texto);

  // Firebird reads a colon in a database's name as the end of a server's:
  // "/datos/a:b/EMP.FDB" is a file "b/EMP.FDB" on a server "/datos/a", and
  // opening it fails as a network error about that host. Only a Windows
  // drive letter ("C:\DATOS") may carry one. Empty when `ruta` can be opened,
  // else why not, in words for the user.
  static std::string ProblemaRuta(std::string_view ruta);

  const std::string& Servidor() const { return servidor_; }
  // As given or written: 0 when none was.
  int Puerto() const { return puerto_; }
  // The port a server is reached on: the given one, or the default.
  int PuertoEfectivo() const { return puerto_ > 0 ? puerto_ : kPuertoDefecto; }
  const std::string& Ruta() const { return ruta_; }
  // The embedded engine opens the file itself: no server, or "0.0.0.0".
  bool Embebido() const { return servidor_.empty() || servidor_ == "0.0.0.0"; }

  // The name a database is opened by: the path alone for the embedded engine,
  // else "server:path", or "server/port:path" for a port other than 3050.
  std::string NombreApertura() const;
  // The same, but a server always with its port ("server/port:path"): the
  // name the database generator records for the sibling programs.
  std::string NombreAperturaConPuerto() const;
  // "server/port:path" whatever the server, so "0.0.0.0/3050:path" and, with
  // no server, "/3050:path": how the restore shows its target and hands it to
  // the backup form, which reads it back with Parse.
  std::string TextoConPuerto() const;
  // The service manager of the target's server, as the backup and restore
  // services attach to it: "service_mgr" for the embedded engine, else
  // "server:service_mgr" or "server/port:service_mgr" as for a database.
  std::string NombreServicio() const;

  bool operator==(const DestinoConexion&) const = default;

private:
  std::string servidor_;
  int puerto_ = 0;
  std::string ruta_;
};

}  // namespace db
