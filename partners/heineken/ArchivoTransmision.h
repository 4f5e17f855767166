#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "platform/process/ProcessRunner.h"

// The transmission archive: whatever export files lie in the export folder,
// packed by Debian's `arj` into one archive named by the transmission code
// with ".hek", garbled with the transmission password, tested, and only then
// the export files removed. Heineken unpacks it with their ARJ32, so the
// switches stay those of the old command line, except "-hg!", which Debian's
// `arj` cannot combine with a password (it aborts without an archive).
namespace heineken {

// The export files, in the order they are packed; each name follows the
// transmission code.
inline constexpr const char* kFicherosTransmision[] = {
    "ALBAT_00.DAT", "ALBAT_01.DAT", "ALBAT_02.DAT", "CLIENTES.DAT", "VENTAS.DAT"};
inline constexpr const char* kExtensionTransmision = ".hek";
// The two answers of the packing that are no archive path.
inline constexpr const char* kCompresionError = "ERROR";
inline constexpr const char* kCompresionSinFicheros = "NOFILES";

// A run of `arj`: its arguments (the first is the program itself) and what
// goes to its standard input. The password only ever travels in `entrada`.
struct TOrdenArj {
  std::vector<std::string> argumentos;
  std::string entrada;
};

// The export folder, made absolute, followed by the transmission code: every
// file of the transmission is this and its own name, so no argument built
// from it can be read as a switch.
std::string BaseTransmision(const std::string& carpetaExport, const std::string& codigo);
// Those of the five export files present, in packing order.
std::vector<std::string> FicherosPresentes(const std::string& base);

// `<carpetaArj>/arj a <base>.hek -jm1 -hf4 <ficheros…> -g?`, with the
// password twice on the input (`arj` asks it again to verify), each ending in
// a line end, in Windows-1252 as the old 8-bit command line carried it. With
// an empty password the last argument is "-g" and the input stays empty.
// Raises Exception when the password has a character Windows-1252 lacks (the
// text names no character of it).
TOrdenArj OrdenEmpaquetar(const std::string& carpetaArj, const std::string& base,
                          const std::vector<std::string>& ficheros, const std::string& contrasena);
// `<carpetaArj>/arj t <archivo> -g?` with the password once ("-g" when empty).
TOrdenArj OrdenComprobar(const std::string& carpetaArj, const std::string& archivo,
                         const std::string& contrasena);

// The packing succeeded when `arj` ended with status 0 and a test of the
// archive with the same password ends with status 0 too: an archive file
// alone may be a half-written one.
bool CompresionCorrecta(const process::RunResult& empaquetado, const std::string& carpetaArj,
                        const std::string& archivo, const std::string& contrasena,
                        std::chrono::milliseconds limite);

struct TDatosTransmision {
  std::string carpetaExport;
  std::string codigo;
  std::string carpetaArj;
  std::string contrasena;  // UTF-8, as the settings keep it
  // Each run of `arj`; past it the run has failed.
  std::chrono::milliseconds limite = std::chrono::minutes(10);
};

// Packs the export files present: the archive's path, kCompresionError or
// kCompresionSinFicheros. An archive of the same name found before is put
// aside and comes back unchanged when the packing fails (whatever the failed
// run left is removed first); after a success it is removed with the five
// export files. With no export file present nothing is run or touched.
std::string PackFicheros(const TDatosTransmision& datos);

}  // namespace heineken
