#include "config/CopiaSeguridad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "platform/db/BackupService.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/RestoreService.h"
#include "platform/db/Transaction.h"
#include "util/FicheroPrivado.h"

namespace fs = std::filesystem;

namespace {

// Firebird's code for a database file another process has open: the
// embedded engine opens a file for one process at a time.
constexpr int64_t kAbiertaEnOtroProceso = 335545107;  // isc_already_opened

[[noreturn]] void FalloFichero(const std::string& que, const std::string& ruta,
                               const std::error_code& ec) {
  throw db::DbError(0, "No se ha podido " + que + " " + ruta + ": " + ec.message());
}

std::error_code UltimoError() { return {errno, std::generic_category()}; }

// A file of ours left by a run that was cut short (a kill, a power cut).
void BorraSobrante(const std::string& ruta) {
  std::error_code ec;
  fs::remove(ruta, ec);
  if (ec) FalloFichero("borrar el fichero sobrante", ruta, ec);
}

// What was written reaches the disk before its name does: after a power cut
// the name holds either the old file or the whole new one.
void Sincroniza(const std::string& ruta) {
  const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const std::error_code ec = UltimoError();
    if (fd >= 0) ::close(fd);
    FalloFichero("escribir en el disco", ruta, ec);
  }
  ::close(fd);
}

void SincronizaCarpeta(const std::string& ruta) {
  const fs::path carpeta = fs::path(ruta).parent_path();
  const int fd =
      ::open(carpeta.empty() ? "." : carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // a folder that cannot be synced has its names written by now
  ::close(fd);
}

void Renombra(const std::string& origen, const std::string& destino) {
  if (::rename(origen.c_str(), destino.c_str()) != 0)
    FalloFichero("dar el nombre " + destino + " a", origen, UltimoError());
}

// Removes a file of ours when the run ends before it was moved in.
class Temporal {
public:
  explicit Temporal(std::string ruta) : ruta_(std::move(ruta)) {}
  ~Temporal() {
    if (!ruta_.empty()) ::unlink(ruta_.c_str());
  }
  Temporal(const Temporal&) = delete;
  Temporal& operator=(const Temporal&) = delete;
  void Conserva() { ruta_.clear(); }

private:
  std::string ruta_;
};

db::DestinoConexion En(const db::Service& servicio, const std::string& ruta) {
  return db::DestinoConexion(servicio.Destino().Servidor(), servicio.Destino().Puerto(), ruta);
}

void Abre(db::Database& base, const db::Service& servicio, const std::string& ruta) {
  base.SetDatabaseName(En(servicio, ruta).NombreApertura());
  base.SetUser(servicio.User());
  base.SetPassword(servicio.Password());
  base.Open();
}

// The tables a restore names as it makes them ("gbak:restoring table X ").
class TablasRestauradas {
public:
  void Mira(const std::string& linea) {
    static const std::string kPrefijo = "gbak:restoring table ";
    if (linea.rfind(kPrefijo, 0) != 0) return;
    std::string tabla = linea.substr(kPrefijo.size());
    while (!tabla.empty() && tabla.back() == ' ') tabla.pop_back();
    if (!tabla.empty()) tablas_.push_back(std::move(tabla));
  }
  const std::vector<std::string>& Tablas() const { return tablas_; }

private:
  std::vector<std::string> tablas_;
};

// The restore into `ruta`, checked: its output reached the last step (the
// service raises otherwise), and the database opens and holds every table
// the restore named. A truncated backup may give a database that opens and
// lacks the tables that came after the cut.
void RestauraComprobada(db::RestoreService& restore, const std::string& copia,
                        const std::string& ruta, const LineaServicio& linea) {
  restore.SetBackupFile(copia);
  restore.SetDatabaseName(ruta);
  TablasRestauradas nombradas;
  restore.RunApart([&](const std::string& texto) {
    nombradas.Mira(texto);
    if (linea) linea(texto);
  });

  std::set<std::string> halladas;
  db::Database base;
  try {
    Abre(base, restore, ruta);
    db::Transaction tr(base);
    db::Query q(base, tr);
    q.SetSQL("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS");
    q.ForEachRow([&](db::Query& fila) { halladas.insert(fila.Fields(0).AsString()); });
  } catch (const db::DbError& error) {
    throw db::DbError(error.Code(), std::string("La base de datos restaurada no se puede abrir: ") +
                                        error.what());
  }
  for (const std::string& tabla : nombradas.Tablas())
    if (halladas.count(tabla) == 0)
      throw db::DbError(0, "A la base de datos restaurada le falta la tabla " + tabla + ".");
}

// Swapping the file under a live attachment would leave that attachment
// writing into the old file, lost with it; the engine itself refuses to
// replace a database in use, and so do we. A file that does not open as a
// database is what a restore is for.
void CompruebaSinUso(const db::Service& servicio, const std::string& destino) {
  const std::string enUso = "La base de datos " + destino +
                            " está en uso: cierre las conexiones a ella antes de restaurar la "
                            "copia.";
  db::Database base;
  try {
    Abre(base, servicio, destino);
  } catch (const db::DbError& error) {
    if (error.HasCode(kAbiertaEnOtroProceso)) throw db::DbError(error.Code(), enUso);
    return;
  }
  db::Transaction tr(base);
  db::Query q(base, tr);
  q.SetSQL(
      "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
      "MON$SYSTEM_FLAG = 0");
  q.Open();
  if (q.Fields(0).AsInteger() > 0) throw db::DbError(0, enUso);
}

// The folder a local restore works in, `<target>.parcial`, made by us and
// its owner's only: the engine makes every database it creates readable by
// its group (0660), whatever the umask, and a restore holds the users'
// passwords. In it the new database is restored, under the target's own
// name, and the old one is set aside while the new one moves in; both names
// are held by nothing but us, and what is left of a run cut short (a kill, a
// power cut) stays out of everyone else's reach until the next restore
// clears it. The folder and what we made in it go when the run ends.
class CarpetaEnCurso {
public:
  explicit CarpetaEnCurso(const std::string& destino)
      : destino_(destino),
        ruta_(NombreEnCurso(destino)),
        nueva_(ruta_ + "/" + fs::path(destino).filename().string()),
        anterior_(nueva_ + ".anterior") {
    Quita(true);
    if (::mkdir(ruta_.c_str(), 0700) != 0) FalloFichero("crear la carpeta", ruta_, UltimoError());
    creada_ = true;
    // The umask may only take bits away; a mask such as 0277 would leave us
    // unable to write in it.
    if (::chmod(ruta_.c_str(), 0700) != 0)
      FalloFichero("dar sus permisos a la carpeta", ruta_, UltimoError());
  }
  ~CarpetaEnCurso() {
    if (creada_) Quita(false);
  }
  CarpetaEnCurso(const CarpetaEnCurso&) = delete;
  CarpetaEnCurso& operator=(const CarpetaEnCurso&) = delete;

  // The new database, and the old one's second name during the swap.
  const std::string& Nueva() const { return nueva_; }
  const std::string& Anterior() const { return anterior_; }

private:
  // Only the names we give: a folder that holds anything else is not ours,
  // and is refused rather than emptied. A plain file of that name is a
  // restore's left by an older version of the program; a link goes as a
  // link, whatever it points at. The old database's second name goes only
  // while the target is there: without it (a swap by renames cut short
  // between the two) that name holds the company's only copy, and stays.
  void Quita(bool avisa) const {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(ruta_, ec))) {
      ::unlink(nueva_.c_str());
      if (fs::exists(destino_, ec)) ::unlink(anterior_.c_str());
    }
    fs::remove(ruta_, ec);
    if (ec && avisa) FalloFichero("borrar lo que dejó una restauración anterior en", ruta_, ec);
  }

  std::string destino_;
  std::string ruta_;
  std::string nueva_;
  std::string anterior_;
  bool creada_ = false;
};

// Moves the new database in. The old one is first linked under a second
// name (`anterior`, in our folder), so that `destino` names a whole database
// at every moment and the old one is still there should the move fail; that
// name goes once the new one is in. Where the file system has no links, the
// old one is renamed aside instead, and back on a failure.
void PonEnSuSitio(const std::string& nueva, const std::string& destino,
                  const std::string& anterior) {
  std::error_code ec;
  if (!fs::exists(destino, ec)) {
    Renombra(nueva, destino);
    SincronizaCarpeta(destino);
    return;
  }
  const bool enlazada = ::link(destino.c_str(), anterior.c_str()) == 0;
  if (!enlazada) Renombra(destino, anterior);
  if (::rename(nueva.c_str(), destino.c_str()) != 0) {
    const std::error_code fallo = UltimoError();
    if (enlazada)
      ::unlink(anterior.c_str());
    else
      ::rename(anterior.c_str(), destino.c_str());
    FalloFichero("dar el nombre " + destino + " a", nueva, fallo);
  }
  SincronizaCarpeta(destino);
  ::unlink(anterior.c_str());
}

void RestauraEnServidor(db::RestoreService& restore, const std::string& copia,
                        const std::string& destino, const LineaServicio& linea) {
  const std::string nueva = NombreEnCurso(destino);
  struct Quita {
    db::RestoreService& restore;
    const std::string& nueva;
    ~Quita() {
      try {
        db::Database base;
        Abre(base, restore, nueva);
        base.DropDatabase();
      } catch (const db::DbError&) {
        // Nothing restored there, or nothing we can reach.
      }
    }
  } quita{restore, nueva};
  RestauraComprobada(restore, copia, nueva, linea);
  RestauraComprobada(restore, copia, destino, linea);
}

}  // namespace

std::string NombreEnCurso(const std::string& fichero) { return fichero + ".parcial"; }

void RealizaCopia(db::BackupService& backup, const std::string& fichero,
                  const LineaServicio& linea) {
  if (!backup.Destino().Embebido()) {
    backup.SetBackupFile(fichero);
    backup.Run(linea);
    return;
  }
  // The copy holds the users' passwords and badge ids as the ERP stores
  // them: it is written into a file made readable by its owner only, and
  // keeps that mode under its name whatever file was there.
  const std::string parcial = NombreEnCurso(fichero);
  BorraSobrante(parcial);
  std::error_code ec;
  CreaFicheroPrivado(parcial, ec);
  if (ec) FalloFichero("crear el fichero", parcial, ec);
  Temporal temporal(parcial);
  backup.SetBackupFile(parcial);
  backup.Run(linea);
  Sincroniza(parcial);
  Renombra(parcial, fichero);
  temporal.Conserva();
  SincronizaCarpeta(fichero);
}

void RestauraCopia(db::RestoreService& restore, const std::string& copia,
                   const std::string& destino, const LineaServicio& linea) {
  if (!restore.Destino().Embebido()) {
    RestauraEnServidor(restore, copia, destino, linea);
    return;
  }
  // Noted before anything is written: a database that was there keeps its
  // mode, a new one is its owner's only.
  const TFicheroDelMotor modo(destino);
  const CarpetaEnCurso carpeta(destino);
  RestauraComprobada(restore, copia, carpeta.Nueva(), linea);
  std::error_code ec;
  modo.AplicaA(carpeta.Nueva(), ec);
  if (ec) FalloFichero("dar sus permisos a", carpeta.Nueva(), ec);
  Sincroniza(carpeta.Nueva());
  CompruebaSinUso(restore, destino);
  PonEnSuSitio(carpeta.Nueva(), destino, carpeta.Anterior());
}
