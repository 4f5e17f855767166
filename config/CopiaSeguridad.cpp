#include "config/CopiaSeguridad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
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

void Renombra(const std::string& origen, const std::string& destino,
              int (*renombra)(const char*, const char*) = ::rename) {
  if (renombra(origen.c_str(), destino.c_str()) != 0)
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
//
// The first thing written into the folder is a marker (kMarca): a file or
// folder of that name without it is the user's, and so is a folder that
// holds any other name; either is refused, named, and nothing of it is
// touched. The old database's second name goes only while it is the same
// file as the one at the target's name (a link of it); a swap by renames cut
// short between the two leaves there the company's only copy, which the next
// restore puts back before anything else, or refuses to go on beside another
// file at the target's name.
class CarpetaEnCurso {
public:
  CarpetaEnCurso(const std::string& destino, const LineaServicio& linea)
      : destino_(destino),
        ruta_(NombreEnCurso(destino)),
        nueva_(ruta_ + "/" + fs::path(destino).filename().string()),
        anterior_(nueva_ + ".anterior"),
        marca_(ruta_ + "/" + kMarca) {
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
  static constexpr const char* kMarca = ".tarvex-restauracion";
  static constexpr const char* kTextoMarca =
      "Carpeta de trabajo de una restauración de la base de datos de la empresa.\n";

  // The old database's second name is a link of the file at the target's
  // name, not a copy of its own.
  static bool MismoFichero(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }

  void Prepara(const LineaServicio& linea) {
    struct stat datos {};
    if (::lstat(ruta_.c_str(), &datos) == 0) {
      CompruebaQueEsNuestra(datos);
      Recupera(linea);
    } else if (errno == ENOENT) {
      Crea();
    } else {
      FalloFichero("consultar", ruta_, UltimoError());
    }
    creada_ = true;
    // The umask may only take bits away; a mask such as 0277 would leave us
    // unable to write in it.
    if (::chmod(ruta_.c_str(), 0700) != 0)
      FalloFichero("dar sus permisos a la carpeta", ruta_, UltimoError());
  }

  void Crea() {
    if (::mkdir(ruta_.c_str(), 0700) != 0) {
      const std::error_code ec = UltimoError();
      if (ec == std::errc::read_only_file_system || ec == std::errc::permission_denied ||
          ec == std::errc::operation_not_permitted) {
        const fs::path carpeta = fs::path(destino_).parent_path();
        throw db::DbError(0, "No se puede escribir en la carpeta " +
                                 (carpeta.empty() ? std::string(".") : carpeta.string()) + " (" +
                                 ec.message() +
                                 "): la restauración prepara allí la base de datos nueva antes "
                                 "de que ocupe el lugar de la actual.");
      }
      FalloFichero("crear la carpeta", ruta_, ec);
    }
    creada_ = true;
    const int fd = ::open(marca_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) FalloFichero("crear el fichero", marca_, UltimoError());
    const std::string_view texto = kTextoMarca;
    const ssize_t escrito = ::write(fd, texto.data(), texto.size());
    const std::error_code ec =
        escrito < 0 ? UltimoError() : std::make_error_code(std::errc::no_space_on_device);
    ::close(fd);
    if (escrito != static_cast<ssize_t>(texto.size())) FalloFichero("escribir en", marca_, ec);
  }

  // Ours: a folder (not a link to one) with our marker, holding no name
  // but the marker, the new database and the old one's second name, each a
  // plain file.
  void CompruebaQueEsNuestra(const struct stat& datos) const {
    const std::string tocar =
        " No se ha tocado nada; la restauración necesita ese nombre: cámbielo o muévalo antes "
        "de restaurar la copia.";
    if (!S_ISDIR(datos.st_mode))
      throw db::DbError(
          0, "Ya existe " + ruta_ + ", que no es una carpeta de una restauración." + tocar);
    struct stat marca {};
    const bool marcada = ::lstat(marca_.c_str(), &marca) == 0;
    if (!marcada && errno != ENOENT) FalloFichero("leer la carpeta", ruta_, UltimoError());
    if (!marcada || !S_ISREG(marca.st_mode))
      throw db::DbError(0, "Ya existe la carpeta " + ruta_ +
                               ", que no es la carpeta de trabajo de una restauración." + tocar);
    std::error_code ec;
    for (fs::directory_iterator it(ruta_, ec), fin; !ec && it != fin; it.increment(ec)) {
      const std::string ruta = it->path().string();
      struct stat fichero {};
      const bool nuestro = (ruta == marca_ || ruta == nueva_ || ruta == anterior_) &&
                           ::lstat(ruta.c_str(), &fichero) == 0 && S_ISREG(fichero.st_mode);
      if (!nuestro)
        throw db::DbError(0, "La carpeta " + ruta_ +
                                 ", que dejó una restauración anterior, contiene " + ruta +
                                 ", que no es de la restauración. No se ha tocado nada de la "
                                 "carpeta; mueva ese fichero antes de restaurar la copia.");
    }
    if (ec) FalloFichero("leer la carpeta", ruta_, ec);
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
    ::unlink(marca_.c_str());
    ::rmdir(ruta_.c_str());
  }

  std::string destino_;
  std::string ruta_;
  std::string nueva_;
  std::string anterior_;
  std::string marca_;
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

}  // namespace

std::string NombreEnCurso(const std::string& fichero) { return fichero + ".parcial"; }

TLlamadasCambio& LlamadasCambio() {
  static TLlamadasCambio llamadas{::link, ::rename};
  return llamadas;
}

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
