#pragma once
#include <functional>
#include <string>
#include <vector>

namespace db {
class BackupService;
class RestoreService;
}  // namespace db

// The company database's backup and restore as the backup form runs them,
// with the file work that keeps either from costing what was there: a backup
// reaches the name the user chose only once it is whole, and a restore
// replaces the company database only with one that is complete and opens.
// Both raise db::DbError with the reason in Spanish, and hand over the
// services' output lines as they come. The services come configured (their
// server, account and options); these set their files.

using LineaServicio = std::function<void(const std::string& linea)>;

// Backs the service's database up into `fichero`. On this machine the engine
// writes a file of the run's own, readable by its owner only, in a folder
// of the owner's only beside it (NombreEnCurso), and that file takes the
// name once the service has ended without an error and its output shows
// the last step; on a failure it goes, and a file of that name that was
// there stays as it was. Two backups to one name at once each write their
// own and give the name only their own whole backup. A backup a server
// writes goes straight to the name: its files are beyond our reach.
//
// The run's claim on its file, which keeps other runs from taking it for a
// leftover, is a lock on a small file of its own beside it: no lock stands
// on the file the engine writes, which a share that makes locks mandatory
// (SMB) would then refuse to let the engine write.
//
// Refused before anything is written: a `fichero` that is the database
// itself (the same file, whatever the path or link that names it), and a
// name beside it that no backup made (a file, folder or link of the user's
// at `NombreEnCurso(fichero)`), which is named and left untouched. What a
// backup cut short left there is cleared, on a disk that gives locks (NFS
// too); on one that gives none it stays, to be removed by hand.
void RealizaCopia(db::BackupService& backup, const std::string& fichero,
                  const LineaServicio& linea);

// Restores the backup `copia` over the database `destino`. On this machine
// the engine restores into a folder of the owner's only beside it
// (NombreEnCurso), run apart so that it can ask no one anything; the new
// file must reach the last step and open with every table the restore
// named, and then it takes the old one's place, with the old one's mode.
// Until then `destino` is left exactly as it was, and so it is on any
// failure. A database in use is not replaced. No file but those the restore
// made is removed or replaced, `destino` aside.
//
// On a server, whose files we cannot move, the backup is first restored into
// a database beside the target and checked the same way, and only then over
// the target; the one beside it is dropped.
//
// A name beside the target that the restore did not make (a file or folder
// `NombreEnCurso(destino)` of the user's) is refused, named, untouched. A
// company left set aside by a restore cut short between the two renames of
// its swap (where the disk has no hard links) goes back to its name first,
// and a line says so; beside another file at that name the restore is
// refused, naming where the old company is.
void RestauraCopia(db::RestoreService& restore, const std::string& copia,
                   const std::string& destino, const LineaServicio& linea);

// One file of the company's settings that travels with a backup: its copy
// beside the backup, and the file the restored company reads it from.
struct TAjusteCopia {
  std::string junto;
  std::string destino;
};

// After a restore, brings the settings beside the backup back, all of them
// or none: a company moved onto settings of which only part came would read
// the rest as their defaults (an empty user name, a partner's folder that is
// not there). Nothing is put in place until every copy beside the backup has
// been read and written whole under a temporary name (AtomicFile); should
// putting one in place still fail, the files this call made before it go
// again. Each copy that could not be read or written gets a line, then a
// last line says that the company keeps its own configuration number and
// settings. True when every file came.
bool RestauraAjustes(const std::vector<TAjusteCopia>& ajustes, const LineaServicio& linea);

// The name beside the target that a run works under: the folder of a
// backup or a restore on this machine, the database a server restores into
// first.
std::string NombreEnCurso(const std::string& fichero);

// The file-system calls of the restore's swap: link() and rename(). A test
// stands in for a disk without hard links (FAT, some network shares) or for
// a swap cut between its two renames; the program never changes them.
struct TLlamadasCambio {
  int (*Enlaza)(const char* existente, const char* nuevo);
  int (*Renombra)(const char* origen, const char* destino);
};
TLlamadasCambio& LlamadasCambio();

// The lock a backup takes on its claim, and that its clean-up tries on what
// a run cut short left: flock(). A test stands in for a network disk that
// locks otherwise (NFS, where an exclusive lock needs a descriptor open for
// writing); the program never changes it.
struct TLlamadasBloqueo {
  int (*Bloquea)(int fd, int operacion);
};
TLlamadasBloqueo& LlamadasBloqueo();
