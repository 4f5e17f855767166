#include "update/Actualizacion.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Sha256.h"
#include "util/AppFolders.h"
#include "util/VistaPaths.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = Lower(c);
  return text;
}

// Blanks and characters outside ASCII are sent percent-encoded, as the
// service's own clients send them.
std::string EncodeUrl(const std::string& url) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : url) {
    if (c <= ' ' || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`' || c == '{' ||
        c == '}' || c == '|' || c == '^') {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Puts the folder object's sub-folder back when the download ends, however
// it ends: the partner forms and the database generator build their folders
// from it and start-up goes on after a download.
class RestauraSubcarpeta {
public:
  RestauraSubcarpeta() : anterior_(TVistaPaths::GetInstance().GetSubFolder()) {}
  ~RestauraSubcarpeta() { TVistaPaths::GetInstance().SetSubFolder(anterior_); }

private:
  std::string anterior_;
};

}  // namespace

TActualizacion::TActualizacion() : fecha(Now()) {}

TActualizacion::~TActualizacion() = default;

void TActualizacion::LoadDatos(const TEntradas& entradas) {
  // Everything is read before anything is kept: an answer with a bad date or
  // number leaves the record as it was.
  const TDateTime nuevaFecha = StrToDateTime(entradas.Value("fecha"));
  const int32_t major = EntradaEntera(entradas.Value("major"));
  const int32_t minor = EntradaEntera(entradas.Value("minor"));
  const int32_t release = EntradaEntera(entradas.Value("release"));
  const int32_t build = EntradaEntera(entradas.Value("build"));
  fecha = nuevaFecha;
  urlActualizacion = entradas.Value("urlActualizacion");
  urlInstruccionesActualizacion = entradas.Value("urlInstruccionesActualizacion");
  urlInstalacion = entradas.Value("urlInstalacion");
  urlInstruccionesInstalacion = entradas.Value("urlInstruccionesInstalacion");
  Major = major;
  Minor = minor;
  Release = release;
  Build = build;
  sha256 = entradas.Value("sha256");
}

std::string TActualizacion::GetTextoVersion() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Release) + "." +
         std::to_string(Build);
}

std::string TActualizacion::NombreFichero() const {
  if (!StartsWithNoCase(urlInstalacion, "http://") &&
      !StartsWithNoCase(urlInstalacion, "https://")) {
    throw Exception("La dirección de la instalación no es http ni https: " + urlInstalacion);
  }
  // The path only: the query and the fragment name no file.
  std::string ruta = urlInstalacion.substr(0, urlInstalacion.find_first_of("?#"));
  size_t separador = ruta.find_last_of("/\\");
  std::string fichero = ruta.substr(separador + 1);
  if (separador < ruta.find("://") + 3 || fichero.empty() || fichero == "." || fichero == "..") {
    throw Exception("La dirección de la instalación no nombra un fichero: " + urlInstalacion);
  }
  size_t punto = fichero.rfind('.');
  std::string extension = punto == std::string::npos ? std::string() : fichero.substr(punto);
  std::string base = fichero;
  if (!extension.empty()) {
    for (size_t at = base.find(extension); at != std::string::npos; at = base.find(extension, at)) {
      base.erase(at, extension.size());
    }
  }
  return base + " " + GetTextoVersion() + extension;
}

void TActualizacion::Estado(const std::string& texto, int imagen) {
  if (OnEstado) OnEstado(texto, imagen);
}

bool TActualizacion::DownloadInstalacion(std::string& rutaInstalador) {
  RestauraSubcarpeta restaura;
  std::string parcial;
  try {
    std::string nombre = NombreFichero();
    std::string codigo = Programa ? Programa->CodigoAplicacion : std::string();
    if (codigo.find_first_of("/\\") != std::string::npos || codigo == "." || codigo == "..") {
      throw Exception("Código de aplicación no válido: " + codigo);
    }
    std::string subcarpeta = "/" + std::string(AppFolders::kMaker) + "/" +
                             std::string(AppFolders::kUpdates) + "/" + codigo;
    TVistaPaths& paths = TVistaPaths::GetInstance();
    paths.SetSubFolder(subcarpeta);
    std::string carpeta = paths.GetAppData() + subcarpeta;
    std::filesystem::create_directories(carpeta);
    std::string destino = carpeta + "/" + nombre;
    parcial = destino + ".part";

    std::unique_ptr<net::HttpClient> propio;
    net::HttpClient* cliente = Cliente;
    if (!cliente) {
      propio = std::make_unique<net::HttpClient>();
      cliente = propio.get();
    }
    Cancelado = false;
    cliente->SetProgress([this](int64_t actual, int64_t total) {
      if (OnProgreso) OnProgreso(actual, total);
      return !Cancelado;
    });
    try {
      cliente->GetToFile(EncodeUrl(urlInstalacion), parcial);
    } catch (const net::HttpAborted&) {
      // Cancelado is set: reported below.
    }
    cliente->SetProgress(nullptr);
    cliente->Disconnect();

    if (Cancelado) {
      std::filesystem::remove(parcial);
      Estado("Descarga cancelada", 1);
      return false;
    }
    // Checked before it takes its name, which the user is then shown to
    // install it where it belongs: only the file whose SHA-256 the service
    // gave over its checked connection may be taken for the installer.
    std::ifstream in(parcial, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    in.close();
    if (sha256.empty()) {
      throw Exception("El servicio no ha dado la firma SHA-256 de la instalación.");
    }
    if (ToHex(net::Sha256(bytes.str())) != Lowered(sha256)) {
      throw Exception("La instalación descargada no coincide con su firma SHA-256.");
    }
    std::filesystem::remove(destino);
    std::filesystem::rename(parcial, destino);
    parcial.clear();
    Estado("Descarga completa", 0);
    rutaInstalador = destino;
    return true;
  } catch (const std::exception& e) {
    if (Cliente) Cliente->SetProgress(nullptr);
    if (!parcial.empty()) {
      std::error_code ignorado;
      std::filesystem::remove(parcial, ignorado);
    }
    Estado("Error descargando actualización:", 1);
    Estado(e.what(), -1);
    return false;
  }
}

void TActualizacion::CancelDescarga() {
  // The transfer's progress hook sees the flag and ends it.
  Cancelado = true;
}
