#include "partners/heineken/ArchivoTransmision.h"

#include <exception>
#include <filesystem>
#include <set>

#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"

namespace fs = std::filesystem;

namespace heineken {

namespace {

std::string ProgramaArj(const std::string& carpetaArj) {
  std::error_code ec;
  fs::path carpeta = fs::absolute(carpetaArj, ec);
  if (ec) carpeta = carpetaArj;
  return (carpeta / "arj").string();
}

// The password as `arj` reads it at its prompt: Windows-1252 bytes and a line
// end, `veces` times. Its conversion error would quote the password's
// character, so it says nothing of it.
std::string EntradaContrasena(const std::string& contrasena, int veces) {
  std::string bytes;
  if (!TryUtf8ToWin1252(contrasena, bytes) || bytes.find_first_of("\r\n") != std::string::npos)
    throw Exception("La contraseña de transmisión contiene caracteres no admitidos.");
  std::string entrada;
  for (int i = 0; i < veces; ++i) entrada += bytes + "\n";
  return entrada;
}

TOrdenArj Orden(const std::string& carpetaArj, const char* orden, const std::string& archivo,
                const std::vector<std::string>& switches, const std::string& contrasena,
                int veces) {
  TOrdenArj resultado;
  resultado.argumentos = {ProgramaArj(carpetaArj), orden, archivo};
  resultado.argumentos.insert(resultado.argumentos.end(), switches.begin(), switches.end());
  if (contrasena.empty()) {
    resultado.argumentos.push_back("-g");
  } else {
    resultado.argumentos.push_back("-g?");
    resultado.entrada = EntradaContrasena(contrasena, veces);
  }
  return resultado;
}

process::RunResult Ejecuta(const TOrdenArj& orden, std::chrono::milliseconds limite) {
  process::RunOptions opciones;
  opciones.input = orden.entrada;
  opciones.timeLimit = limite;
  return process::Run(orden.argumentos.front(), orden.argumentos, opciones);
}

bool Existe(const std::string& ruta) {
  std::error_code ec;
  return fs::exists(ruta, ec);
}

// `arj` builds the archive in a work file ARJTEMP.$nn beside it and renames
// it at the end; a run killed half-way leaves that file behind.
std::set<std::string> TemporalesArj(const fs::path& carpeta) {
  std::set<std::string> nombres;
  std::error_code ec;
  for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
    const std::string nombre = it->path().filename().string();
    if (nombre.rfind("ARJTEMP.$", 0) == 0) nombres.insert(nombre);
  }
  return nombres;
}

// A free name beside the archive for the one found there before the run.
std::string NombreApartado(const std::string& archivo) {
  std::string nombre = archivo + ".anterior";
  for (int n = 1; Existe(nombre); ++n) nombre = archivo + ".anterior" + std::to_string(n);
  return nombre;
}

}  // namespace

std::string BaseTransmision(const std::string& carpetaExport, const std::string& codigo) {
  std::error_code ec;
  fs::path carpeta = fs::absolute(carpetaExport, ec);
  if (ec) carpeta = carpetaExport;
  return (carpeta / codigo).string();
}

std::vector<std::string> FicherosPresentes(const std::string& base) {
  std::vector<std::string> presentes;
  for (const char* nombre : kFicherosTransmision)
    if (Existe(base + nombre)) presentes.push_back(base + nombre);
  return presentes;
}

TOrdenArj OrdenEmpaquetar(const std::string& carpetaArj, const std::string& base,
                          const std::vector<std::string>& ficheros, const std::string& contrasena) {
  std::vector<std::string> switches = {"-jm1", "-hf4"};
  switches.insert(switches.end(), ficheros.begin(), ficheros.end());
  return Orden(carpetaArj, "a", base + kExtensionTransmision, switches, contrasena, 2);
}

TOrdenArj OrdenComprobar(const std::string& carpetaArj, const std::string& archivo,
                         const std::string& contrasena) {
  return Orden(carpetaArj, "t", archivo, {}, contrasena, 1);
}

bool CompresionCorrecta(const process::RunResult& empaquetado, const std::string& carpetaArj,
                        const std::string& archivo, const std::string& contrasena,
                        std::chrono::milliseconds limite) {
  if (!empaquetado.ExitedWith(0) || !Existe(archivo)) return false;
  return Ejecuta(OrdenComprobar(carpetaArj, archivo, contrasena), limite).ExitedWith(0);
}

std::string PackFicheros(const TDatosTransmision& datos) {
  const std::string base = BaseTransmision(datos.carpetaExport, datos.codigo);
  const std::string archivo = base + kExtensionTransmision;
  const std::vector<std::string> ficheros = FicherosPresentes(base);
  // An archive of that name is left alone here: it may be one not sent yet.
  if (ficheros.empty()) return kCompresionSinFicheros;

  TOrdenArj orden;
  try {
    orden = OrdenEmpaquetar(datos.carpetaArj, base, ficheros, datos.contrasena);
  } catch (const std::exception&) {
    return kCompresionError;
  }

  // `arj a` adds to an archive that exists, so the old one goes aside first;
  // it comes back if this run fails.
  std::error_code ec;
  std::string apartado;
  if (Existe(archivo)) {
    apartado = NombreApartado(archivo);
    fs::rename(archivo, apartado, ec);
    if (ec) return kCompresionError;
  }
  const fs::path carpeta = fs::path(archivo).parent_path();
  const std::set<std::string> temporales = TemporalesArj(carpeta);

  const process::RunResult empaquetado = Ejecuta(orden, datos.limite);
  if (CompresionCorrecta(empaquetado, datos.carpetaArj, archivo, datos.contrasena, datos.limite)) {
    // Every name goes, present or not; one that cannot be removed is no
    // reason to call a good archive a failure.
    for (const char* nombre : kFicherosTransmision) fs::remove(base + nombre, ec);
    if (!apartado.empty()) fs::remove(apartado, ec);
    return archivo;
  }

  fs::remove(archivo, ec);
  for (const std::string& nombre : TemporalesArj(carpeta))
    if (temporales.count(nombre) == 0) fs::remove(carpeta / nombre, ec);
  if (!apartado.empty()) fs::rename(apartado, archivo, ec);
  return kCompresionError;
}

}  // namespace heineken
