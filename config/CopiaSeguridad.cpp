#include "config/CopiaSeguridad.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/AtomicFile.h"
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

void Renombra(const std::string& origen, const std::string& destino,
              int (*renombra)(const char*, const char*) = ::rename) {
  if (renombra(origen.c_str(), destino.c_str()) != 0)
    FalloFichero("dar el nombre " + destino + " a", origen, UltimoError());
}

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

// Two names of one file (a link, or the file a descriptor holds and the one
// its name holds now).
bool MismoFichero(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder beside a file that a run of ours works in on this machine,
// `<file>.parcial`: made by us, its owner's only, and known for ours by a
// marker, the first thing written into it, one for each kind of run. A file
// or folder of that name without the marker is the user's, and so is a
// folder that holds any name the run does not make: either is refused,
// named, and nothing of it is touched.
class CarpetaMarcada {
public:
  // Each kind of run: its marker, and the words its refusals use.
  struct Uso {
    const char* marca;
    const char* textoMarca;  // for whoever opens the marker
    const char* una;         // "una restauración"
    const char* la;          // "la restauración"
    const char* antesDe;     // what the user does once the name is free
    const char* paraQue;     // why the run needs to write beside the file
  };

  CarpetaMarcada(std::string ruta, const Uso& uso)
      : ruta_(std::move(ruta)), marca_(ruta_ + "/" + uso.marca), uso_(uso) {}

  const std::string& Ruta() const { return ruta_; }
  const std::string& Marca() const { return marca_; }

  // Makes the folder and marks it; false when a folder of that name came
  // first. A folder that could not be marked goes again.
  bool Crea(const std::string& fichero) const {
    if (::mkdir(ruta_.c_str(), 0700) != 0) {
      const std::error_code ec = UltimoError();
      if (ec == std::errc::file_exists) return false;
      if (ec == std::errc::read_only_file_system || ec == std::errc::permission_denied ||
          ec == std::errc::operation_not_permitted) {
        const fs::path carpeta = fs::path(fichero).parent_path();
        throw db::DbError(0, "No se puede escribir en la carpeta " +
                                 (carpeta.empty() ? std::string(".") : carpeta.string()) + " (" +
                                 ec.message() + "): " + uso_.paraQue + ".");
      }
      FalloFichero("crear la carpeta", ruta_, ec);
    }
    try {
      // The umask may only take bits away; a mask such as 0277 would leave
      // us unable to write in it.
      if (::chmod(ruta_.c_str(), 0700) != 0)
        FalloFichero("dar sus permisos a la carpeta", ruta_, UltimoError());
      EscribeMarca();
    } catch (...) {
      ::unlink(marca_.c_str());
      ::rmdir(ruta_.c_str());
      throw;
    }
    return true;
  }

  // Ours: a folder (not a link to one) with our marker, holding no name but
  // the marker and those `propio` takes for the run's, each a plain file.
  // `datos` is what lstat() said of the folder's name.
  void CompruebaQueEsNuestra(const struct stat& datos,
                             const std::function<bool(const std::string& ruta)>& propio) const {
    const std::string tocar = std::string(" No se ha tocado nada; ") + uso_.la +
                              " necesita ese nombre: cámbielo o muévalo antes de " + uso_.antesDe +
                              ".";
    if (!S_ISDIR(datos.st_mode))
      throw db::DbError(
          0, "Ya existe " + ruta_ + ", que no es una carpeta de " + uso_.una + "." + tocar);
    struct stat marca {};
    const bool marcada = ::lstat(marca_.c_str(), &marca) == 0;
    if (!marcada && errno != ENOENT) FalloFichero("leer la carpeta", ruta_, UltimoError());
    if (!marcada || !S_ISREG(marca.st_mode))
      throw db::DbError(0, "Ya existe la carpeta " + ruta_ +
                               ", que no es la carpeta de trabajo de " + uso_.una + "." + tocar);
    std::error_code ec;
    for (fs::directory_iterator it(ruta_, ec), fin; !ec && it != fin; it.increment(ec)) {
      const std::string ruta = it->path().string();
      struct stat fichero {};
      const bool nuestro = (ruta == marca_ || propio(ruta)) &&
                           ::lstat(ruta.c_str(), &fichero) == 0 && S_ISREG(fichero.st_mode);
      if (!nuestro)
        throw db::DbError(0, "La carpeta " + ruta_ + ", que dejó " + uso_.una +
                                 " anterior, contiene " + ruta + ", que no es de " + uso_.la +
                                 ". No se ha tocado nada de la carpeta; mueva ese fichero antes "
                                 "de " +
                                 uso_.antesDe + ".");
    }
    if (ec) FalloFichero("leer la carpeta", ruta_, ec);
  }

  // The marker goes and the folder with it, once the run has taken out
  // what it made. A name that came in meanwhile keeps the folder, and the
  // marker goes back so that the folder is still known for ours.
  void Quita() const noexcept {
    ::unlink(marca_.c_str());
    if (::rmdir(ruta_.c_str()) == 0 || errno == ENOENT) return;
    try {
      EscribeMarca();
    } catch (const db::DbError&) {
      // Left unmarked: the next run refuses it, naming it.
    }
  }

private:
  void EscribeMarca() const {
    const int fd = ::open(marca_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) FalloFichero("crear el fichero", marca_, UltimoError());
    const std::string_view texto = uso_.textoMarca;
    const ssize_t escrito = ::write(fd, texto.data(), texto.size());
    const std::error_code ec =
        escrito < 0 ? UltimoError() : std::make_error_code(std::errc::no_space_on_device);
    ::close(fd);
    if (escrito != static_cast<ssize_t>(texto.size())) FalloFichero("escribir en", marca_, ec);
  }

  std::string ruta_;
  std::string marca_;
  const Uso& uso_;
};

constexpr CarpetaMarcada::Uso kUsoRestauracion{
    ".tarvex-restauracion",
    "Carpeta de trabajo de una restauración de la base de datos de la empresa.\n",
    "una restauración",
    "la restauración",
    "restaurar la copia",
    "la restauración prepara allí la base de datos nueva antes de que ocupe el lugar de la "
    "actual"};

constexpr CarpetaMarcada::Uso kUsoCopia{
    ".tarvex-copia",
    "Carpeta de trabajo de una copia de seguridad de la base de datos de la empresa.\n",
    "una copia de seguridad",
    "la copia de seguridad",
    "hacer la copia",
    "la copia de seguridad se escribe allí antes de tomar el nombre elegido"};

// The folder a local restore works in, `<target>.parcial`, made by us and
// its owner's only: the engine makes every database it creates readable by
// its group (0660), whatever the umask, and a restore holds the users'
// passwords. In it the new database is restored, under the target's own
// name, and the old one is set aside while the new one moves in; both names
// are held by nothing but us, and what is left of a run cut short (a kill, a
// power cut) stays out of everyone else's reach until the next restore
// clears it. The folder and what we made in it go when the run ends.
//
// The folder is marked (CarpetaMarcada): a name there that the restore did
// not make is refused, untouched. The old database's second name goes only
// while it is the same file as the one at the target's name (a link of it);
// a swap by renames cut short between the two leaves there the company's
// only copy, which the next restore puts back before anything else, or
// refuses to go on beside another file at the target's name.
class CarpetaEnCurso {
public:
  CarpetaEnCurso(const std::string& destino, const LineaServicio& linea)
      : destino_(destino),
        carpeta_(NombreEnCurso(destino), kUsoRestauracion),
        nueva_(carpeta_.Ruta() + "/" + fs::path(destino).filename().string()),
        anterior_(nueva_ + ".anterior") {
    try {
      Prepara(linea);
    } catch (...) {
      if (creada_) Quita();
      throw;
    }
  }
  ~CarpetaEnCurso() {
    if (creada_) Quita();
  }
  CarpetaEnCurso(const CarpetaEnCurso&) = delete;
  CarpetaEnCurso& operator=(const CarpetaEnCurso&) = delete;

  // The new database, and the old one's second name during the swap.
  const std::string& Nueva() const { return nueva_; }
  const std::string& Anterior() const { return anterior_; }

private:
  void Prepara(const LineaServicio& linea) {
    struct stat datos {};
    if (::lstat(carpeta_.Ruta().c_str(), &datos) == 0) {
      carpeta_.CompruebaQueEsNuestra(
          datos, [this](const std::string& ruta) { return ruta == nueva_ || ruta == anterior_; });
      Recupera(linea);
    } else if (errno == ENOENT) {
      if (!carpeta_.Crea(destino_))
        FalloFichero("crear la carpeta", carpeta_.Ruta(),
                     std::make_error_code(std::errc::file_exists));
    } else {
      FalloFichero("consultar", carpeta_.Ruta(), UltimoError());
    }
    creada_ = true;
  }

  // What a run cut short left in our folder: the company set aside goes
  // back to its name, a second name of it goes, the new database goes.
  void Recupera(const LineaServicio& linea) const {
    struct stat anterior {};
    if (::lstat(anterior_.c_str(), &anterior) == 0) {
      struct stat actual {};
      if (::lstat(destino_.c_str(), &actual) != 0) {
        if (errno != ENOENT) FalloFichero("consultar", destino_, UltimoError());
        Renombra(anterior_, destino_);
        SincronizaCarpeta(destino_);
        if (linea)
          linea("La base de datos de la empresa estaba apartada en " + anterior_ +
                " por una restauración que no terminó; se ha devuelto a " + destino_ + ".");
      } else if (MismoFichero(anterior, actual)) {
        if (::unlink(anterior_.c_str()) != 0)
          FalloFichero("borrar lo que dejó una restauración anterior en", anterior_, UltimoError());
      } else {
        throw db::DbError(0, "La base de datos anterior de la empresa está en " + anterior_ +
                                 ", apartada por una restauración que no terminó, y en " +
                                 destino_ +
                                 " hay otro fichero. No se ha tocado ninguno de los dos: "
                                 "compruebe cuál es la base de datos de la empresa y mueva el "
                                 "otro antes de restaurar la copia.");
      }
    } else if (errno != ENOENT) {
      FalloFichero("consultar", anterior_, UltimoError());
    }
    if (::unlink(nueva_.c_str()) != 0 && errno != ENOENT)
      FalloFichero("borrar lo que dejó una restauración anterior en", nueva_, UltimoError());
  }

  // At the end of a run: what we made goes, but the old database's second
  // name only while the target is that same file. Otherwise it holds the
  // company's only copy, and the folder stays with its marker for the next
  // restore to put it back.
  void Quita() const noexcept {
    ::unlink(nueva_.c_str());
    struct stat anterior {};
    if (::lstat(anterior_.c_str(), &anterior) == 0) {
      struct stat actual {};
      if (::lstat(destino_.c_str(), &actual) != 0 || !MismoFichero(anterior, actual)) return;
      ::unlink(anterior_.c_str());
    }
    carpeta_.Quita();
  }

  std::string destino_;
  CarpetaMarcada carpeta_;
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
  const TLlamadasCambio& llamadas = LlamadasCambio();
  std::error_code ec;
  if (!fs::exists(destino, ec)) {
    Renombra(nueva, destino, llamadas.Renombra);
    SincronizaCarpeta(destino);
    return;
  }
  const bool enlazada = llamadas.Enlaza(destino.c_str(), anterior.c_str()) == 0;
  if (!enlazada) Renombra(destino, anterior, llamadas.Renombra);
  if (llamadas.Renombra(nueva.c_str(), destino.c_str()) != 0) {
    const std::error_code fallo = UltimoError();
    if (enlazada)
      ::unlink(anterior.c_str());
    else
      llamadas.Renombra(anterior.c_str(), destino.c_str());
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

// The file a backup on this machine is written into before it takes the
// chosen name: its own, in the backup's marked folder `<backup>.parcial`.
// Each run first makes there its claim, a small file of a name no other run
// can have (O_EXCL, `<backup>.XXXXXX.lock`), and holds a lock on it until
// the run ends; only then does it make its file, named after the claim
// (`<backup>.XXXXXX`). So two backups to one name at once (two
// workstations, one shared folder) each write into their own and give the
// name only their own whole backup. The lock stands on the claim and never
// on the file the engine writes: a share that makes locks mandatory (SMB)
// fails every write to a locked file made through another descriptor.
//
// A claim there that no run holds is what a run cut short (a kill, a power
// cut) left: the next run clears its file and then the claim, holding the
// claim's lock, and goes on. A file without a claim was made by a run that
// held its lock on the file itself, as earlier versions did; it goes once
// that lock is got. Where the disk gives no locks at all, nothing tells a
// leftover from a live run's file, and leftovers stay. The folder goes with
// the last run that was using it.
//
// The copy holds the users' passwords and badge ids as the ERP stores them:
// the file is readable by its owner only, in a folder no one else may enter,
// and the engine writes into it as it finds it, so it keeps that mode under
// its name whatever file was there.
class CopiaEnCurso {
public:
  explicit CopiaEnCurso(const std::string& fichero)
      : carpeta_(NombreEnCurso(fichero), kUsoCopia),
        prefijo_(carpeta_.Ruta() + "/" + fs::path(fichero).filename().string() + ".") {
    try {
      // Another run may remove the folder, or take a claim of ours for a
      // leftover, between two of our steps; each time we start again.
      for (int intento = 0; intento < kIntentos; ++intento)
        if (Prepara(fichero)) return;
      throw db::DbError(0, "No se ha podido preparar la copia en " + carpeta_.Ruta() +
                               ": otras copias de seguridad al mismo nombre la usaban a la vez. "
                               "Repita la copia.");
    } catch (...) {
      Termina();
      throw;
    }
  }
  ~CopiaEnCurso() { Termina(); }
  CopiaEnCurso(const CopiaEnCurso&) = delete;
  CopiaEnCurso& operator=(const CopiaEnCurso&) = delete;

  const std::string& Ruta() const { return ruta_; }

  // The whole backup reaches the disk before its name does: after a power
  // cut the name holds either the old file or the whole new one.
  void DaNombre(const std::string& fichero) {
    if (::fsync(fd_) != 0) FalloFichero("escribir en el disco", ruta_, UltimoError());
    if (!EsLaNuestra())
      throw db::DbError(0, "La copia que se escribía en " + ruta_ +
                               " ya no está allí; no se ha dado el nombre " + fichero +
                               " a nada. Repita la copia.");
    Renombra(ruta_, fichero);
    puesta_ = true;
    SincronizaCarpeta(fichero);
  }

private:
  static constexpr int kIntentos = 8;
  static constexpr size_t kLetras = 6;  // the XXXXXX of mkostemps
  static constexpr std::string_view kReserva = ".lock";

  bool Prepara(const std::string& fichero) {
    struct stat datos {};
    if (::lstat(carpeta_.Ruta().c_str(), &datos) == 0) {
      carpeta_.CompruebaQueEsNuestra(datos,
                                     [this](const std::string& ruta) { return DeUnaCopia(ruta); });
      QuitaSobrantes();
    } else if (errno != ENOENT) {
      FalloFichero("consultar", carpeta_.Ruta(), UltimoError());
    } else if (!carpeta_.Crea(fichero)) {
      return false;
    }
    nuestra_ = true;
    return CreaLaPropia();
  }

  // A run's file: the backup's name and the letters mkostemps chose.
  bool EsFichero(std::string_view ruta) const {
    if (ruta.size() != prefijo_.size() + kLetras || !ruta.starts_with(prefijo_)) return false;
    for (size_t i = prefijo_.size(); i < ruta.size(); ++i) {
      const char c = ruta[i];
      if ((c < '0' || c > '9') && (c < 'A' || c > 'Z') && (c < 'a' || c > 'z')) return false;
    }
    return true;
  }
  // A run's claim is named after its file: the file's name and kReserva.
  static std::string ReservaDe(std::string_view fichero) {
    return std::string(fichero) + std::string(kReserva);
  }
  static std::string FicheroDe(std::string_view reserva) {
    return std::string(reserva.substr(0, reserva.size() - kReserva.size()));
  }
  bool EsReserva(std::string_view ruta) const {
    return ruta.ends_with(kReserva) && EsFichero(FicheroDe(ruta));
  }
  bool DeUnaCopia(const std::string& ruta) const { return EsFichero(ruta) || EsReserva(ruta); }

  // A lock we get on a claim is one no live run holds: the claim and its
  // file are a leftover. A file with no claim beside it has its lock on
  // itself. One we cannot tell (a disk without locks) stays.
  void QuitaSobrantes() const {
    std::error_code ec;
    for (fs::directory_iterator it(carpeta_.Ruta(), ec), fin; !ec && it != fin; it.increment(ec)) {
      const std::string ruta = it->path().string();
      if (EsReserva(ruta)) {
        QuitaSiSobra(ruta, FicheroDe(ruta));
      } else if (EsFichero(ruta)) {
        struct stat datos {};
        if (::lstat(ReservaDe(ruta).c_str(), &datos) != 0 && errno == ENOENT)
          QuitaSiSobra(ruta, ruta);
      }
    }
  }

  // `fichero`, then the claim `reserva` (the same name for a file that is
  // its own claim), go when we get the claim's lock and the claim is still
  // at its name: the lock is held until both are gone, so no run takes the
  // letters between. Opened for writing, as a disk that locks through
  // fcntl() (NFS) needs for an exclusive lock.
  static void QuitaSiSobra(const std::string& reserva, const std::string& fichero) {
    const int fd = ::open(reserva.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;  // gone with its own run's end
    if (LlamadasBloqueo().Bloquea(fd, LOCK_EX | LOCK_NB) == 0 && Nombra(fd, reserva)) {
      if (fichero != reserva) ::unlink(fichero.c_str());
      ::unlink(reserva.c_str());
    }
    ::close(fd);
  }

  // The claim first, locked, then the file named after it: a run's file is
  // never without its held claim. False when another run took the new
  // claim for a leftover before we held it, when a file of its letters was
  // already there, or when the folder went with the end of another run.
  bool CreaLaPropia() {
    std::string reserva = ReservaDe(prefijo_ + std::string(kLetras, 'X'));
    const int fd = ::mkostemps(reserva.data(), static_cast<int>(kReserva.size()), O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return false;
      FalloFichero("crear un fichero en la carpeta", carpeta_.Ruta(), UltimoError());
    }
    // The lock is held from here to the run's end; before we hold it, a run
    // clearing leftovers may take the claim. Where the disk has no locks,
    // no run takes any.
    const bool tomada = LlamadasBloqueo().Bloquea(fd, LOCK_EX | LOCK_NB) == 0
                            ? !Nombra(fd, reserva)
                            : errno == EWOULDBLOCK;
    if (tomada) {
      ::close(fd);
      return false;
    }
    reservaFd_ = fd;
    reserva_ = reserva;
    // The umask may only take bits away; a mask such as 0277 would leave
    // the next run unable to open the claim for its lock should this one be
    // cut short.
    if (::fchmod(reservaFd_, 0600) != 0)
      FalloFichero("dar sus permisos a", reserva_, UltimoError());

    const std::string ruta = FicheroDe(reserva_);
    fd_ = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      if (errno != EEXIST) FalloFichero("crear el fichero", ruta, UltimoError());
      // Left by a run whose claim has gone: the next round clears it.
      SueltaReserva();
      return false;
    }
    ruta_ = ruta;
    // The umask may only take bits away; a mask such as 0277 would leave
    // the engine unable to write into it.
    if (::fchmod(fd_, 0600) != 0) FalloFichero("dar sus permisos a", ruta_, UltimoError());
    return true;
  }

  // Our file goes unless it took the name, then our claim, and the folder
  // with the last run.
  void Termina() noexcept {
    if (fd_ >= 0) {
      if (!puesta_ && EsLaNuestra()) ::unlink(ruta_.c_str());
      ::close(fd_);
      fd_ = -1;
    }
    SueltaReserva();
    if (nuestra_ && SoloQuedaLaMarca()) carpeta_.Quita();
  }

  // The claim goes, its lock with it, once its file is gone or has taken
  // the name.
  void SueltaReserva() noexcept {
    if (reservaFd_ < 0) return;
    if (Nombra(reservaFd_, reserva_)) ::unlink(reserva_.c_str());
    ::close(reservaFd_);
    reservaFd_ = -1;
  }

  // The file `fd` holds is still the one at `ruta`.
  static bool Nombra(int fd, const std::string& ruta) {
    struct stat abierto {};
    struct stat nombrado {};
    return ::fstat(fd, &abierto) == 0 && ::lstat(ruta.c_str(), &nombrado) == 0 &&
           MismoFichero(abierto, nombrado);
  }
  bool EsLaNuestra() const { return Nombra(fd_, ruta_); }

  bool SoloQuedaLaMarca() const {
    std::error_code ec;
    bool marcada = false;
    for (fs::directory_iterator it(carpeta_.Ruta(), ec), fin; !ec && it != fin; it.increment(ec)) {
      if (it->path().string() != carpeta_.Marca()) return false;
      marcada = true;
    }
    return !ec && marcada;
  }

  CarpetaMarcada carpeta_;
  std::string prefijo_;
  std::string reserva_;
  std::string ruta_;
  bool nuestra_ = false;  // the folder was found or made ours
  int reservaFd_ = -1;    // holds the lock on the claim while the run lives
  int fd_ = -1;           // the file the engine writes: no lock stands on it
  bool puesta_ = false;
};

// The backup would take the database's place under its own name, and the
// company would be left a file that opens as no database.
void CompruebaQueNoEsLaBase(const std::string& base, const std::string& fichero) {
  struct stat origen {};
  struct stat destino {};
  if (::stat(base.c_str(), &origen) != 0 || ::stat(fichero.c_str(), &destino) != 0) return;
  if (!MismoFichero(origen, destino)) return;
  throw db::DbError(0, "El fichero elegido para la copia, " + fichero +
                           ", es la propia base de datos que se copia (" + base +
                           "): la copia la reemplazaría. No se ha tocado nada; elija otro nombre "
                           "para la copia de seguridad.");
}

}  // namespace

std::string NombreEnCurso(const std::string& fichero) { return fichero + ".parcial"; }

TLlamadasCambio& LlamadasCambio() {
  static TLlamadasCambio llamadas{::link, ::rename};
  return llamadas;
}

TLlamadasBloqueo& LlamadasBloqueo() {
  static TLlamadasBloqueo llamadas{::flock};
  return llamadas;
}

void RealizaCopia(db::BackupService& backup, const std::string& fichero,
                  const LineaServicio& linea) {
  if (!backup.Destino().Embebido()) {
    backup.SetBackupFile(fichero);
    backup.Run(linea);
    return;
  }
  CompruebaQueNoEsLaBase(backup.DatabaseName(), fichero);
  CopiaEnCurso copia(fichero);
  backup.SetBackupFile(copia.Ruta());
  backup.Run(linea);
  copia.DaNombre(fichero);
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
  const CarpetaEnCurso carpeta(destino, linea);
  RestauraComprobada(restore, copia, carpeta.Nueva(), linea);
  std::error_code ec;
  modo.AplicaA(carpeta.Nueva(), ec);
  if (ec) FalloFichero("dar sus permisos a", carpeta.Nueva(), ec);
  Sincroniza(carpeta.Nueva());
  CompruebaSinUso(restore, destino);
  PonEnSuSitio(carpeta.Nueva(), destino, carpeta.Anterior());
}

namespace {

// A copy of the settings beside a backup, whole, or why not. Not a folder, a
// device or a pipe, which would wait for a writer.
bool LeeAjuste(const std::string& ruta, std::string& bytes, std::error_code& ec) {
  bytes.clear();
  const int fd = ::open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    ec = UltimoError();
    return false;
  }
  struct stat datos {};
  if (::fstat(fd, &datos) != 0) {
    ec = UltimoError();
  } else if (S_ISDIR(datos.st_mode)) {
    ec = std::make_error_code(std::errc::is_a_directory);
  } else if (!S_ISREG(datos.st_mode)) {
    ec = std::make_error_code(std::errc::invalid_argument);
  } else {
    char bloque[8192];
    ssize_t leidos = 0;
    while ((leidos = ::read(fd, bloque, sizeof bloque)) > 0)
      bytes.append(bloque, static_cast<size_t>(leidos));
    if (leidos < 0) ec = UltimoError();
  }
  ::close(fd);
  return !ec;
}

}  // namespace

bool RestauraAjustes(const std::vector<TAjusteCopia>& ajustes, const LineaServicio& linea) {
  const auto dice = [&](const std::string& texto) {
    if (linea) linea(texto);
  };
  const auto noCopiado = [&](const TAjusteCopia& ajuste, const std::error_code& ec) {
    dice("No se ha podido copiar " + ajuste.junto + " a " + ajuste.destino + ": " + ec.message());
  };
  const std::string seQueda =
      "la empresa conserva su número de configuración y sus ajustes actuales.";

  std::vector<std::string> contenidos(ajustes.size());
  size_t leidos = 0;
  for (size_t i = 0; i < ajustes.size(); ++i) {
    std::error_code ec;
    if (LeeAjuste(ajustes[i].junto, contenidos[i], ec))
      ++leidos;
    else
      noCopiado(ajustes[i], ec);
  }
  if (leidos < ajustes.size()) {
    dice(leidos == 0 ? "La copia no trae los ajustes de la empresa: " + seQueda
                     : "La copia no trae todos los ajustes de la empresa, así que no se ha "
                       "copiado ninguno: " +
                           seQueda);
    return false;
  }

  const std::string noSePudo = "Los ajustes de la copia no se han podido copiar: " + seQueda;
  // Each written whole beside its place before any takes it.
  std::vector<std::unique_ptr<AtomicFile>> escritos;
  for (size_t i = 0; i < ajustes.size(); ++i) {
    try {
      escritos.push_back(
          std::make_unique<AtomicFile>(ajustes[i].destino, AtomicFile::NewMode::Private));
      escritos.back()->Write(contenidos[i]);
    } catch (const AtomicFileError& error) {
      noCopiado(ajustes[i], error.Code());
      dice(noSePudo);
      return false;
    }
  }
  std::vector<std::string> nuevos;  // made by this call, not written over
  for (size_t i = 0; i < ajustes.size(); ++i) {
    // A name that cannot be looked at counts as there: only what this call
    // made may go.
    struct stat datos {};
    const bool estaba = ::lstat(ajustes[i].destino.c_str(), &datos) == 0 || errno != ENOENT;
    try {
      escritos[i]->Commit();
    } catch (const AtomicFileError& error) {
      noCopiado(ajustes[i], error.Code());
      for (const std::string& nuevo : nuevos) ::unlink(nuevo.c_str());
      dice(noSePudo);
      return false;
    }
    if (!estaba) nuevos.push_back(ajustes[i].destino);
  }
  return true;
}
