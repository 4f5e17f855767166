#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/DateTime.h"
#include "update/Entradas.h"
#include "update/Programa.h"

namespace net {
class HttpClient;
}

// One update the service offers, and the download of its installer into the
// maker's updates folder under the user's application data.
class TActualizacion {
public:
  TActualizacion();
  ~TActualizacion();
  TActualizacion(const TActualizacion&) = delete;
  TActualizacion& operator=(const TActualizacion&) = delete;

  // fecha ("dd/mm/yyyy hh:nn:ss"), the four addresses, major, minor,
  // release, build and sha256; an unreadable fecha or number raises the
  // conversion error and leaves the record as it was.
  void LoadDatos(const TEntradas& entradas);

  // Fetches urlInstalacion into the program's download folder as
  // "<base name> <version><extension>". The file is kept only when its
  // SHA-256 is the one the service gave; then its path goes into
  // rutaInstalador and the answer is true. Every outcome is reported
  // through OnEstado; nothing is raised.
  bool DownloadInstalacion(std::string& rutaInstalador);
  // Ends a running download; it reports "Descarga cancelada".
  void CancelDescarga();

  // The file name the installer is saved under: "Setup.exe" of 4.6.2.10 is
  // "Setup 4.6.2.10.exe". Raises Exception for an address that is not http
  // or https or whose last component is no plain file name.
  std::string NombreFichero() const;
  std::string GetTextoVersion() const;

  std::string urlActualizacion;
  std::string urlInstruccionesActualizacion;
  std::string urlInstalacion;
  std::string urlInstruccionesInstalacion;
  // 64 hexadecimal digits: the installer's SHA-256 as the service gives it.
  std::string sha256;
  int32_t Major = 1;
  int32_t Minor = 0;
  int32_t Release = 0;
  int32_t Build = 0;
  TDateTime fecha;
  net::HttpClient* Cliente = nullptr;  // not owned; none: one of our own
  bool Cancelado = false;
  TEstadoActualizacion OnEstado;
  // Bytes so far and the total of the running download (the progress row).
  std::function<void(int64_t, int64_t)> OnProgreso;
  TPrograma* Programa = nullptr;  // not owned

private:
  void Estado(const std::string& texto, int imagen);
};
