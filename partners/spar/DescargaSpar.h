#pragma once
#include <functional>
#include <string>

#include "platform/net/NetClient.h"

// The download of the Spar stores' master files: store after store, every
// A*.txt of the server folder "entrada" into the store's local folder, each
// remote file removed once its local copy is in place. No Qt here: the form
// hands a view of its status bar, bar, log and boxes.

// One store's saved settings, as the INI file and the secret file hold them.
struct TConfigTiendaSpar {
  std::string host;    // as stored, untrimmed: its prefix chooses the protocol
  std::string puerto;  // "0" when the key is missing
  std::string usuario;
  std::string contrasena;
  std::string carpetaLocal;
};

// What the download shows. Panel numbers and images are the form's.
class TVistaDescargaSpar {
public:
  virtual ~TVistaDescargaSpar() = default;
  virtual void Estado(int panel, const std::string& texto) = 0;
  virtual void Incidencia(const std::string& texto, int imagen) = 0;
  // A box with an OK button; `parada` asks for the stop icon.
  virtual void Mensaje(const std::string& texto, bool parada) = 0;
  virtual void SetMaximoBarra(int maximo) = 0;
  virtual int MaximoBarra() const = 0;
  virtual void SetPosicionBarra(int posicion) = 0;
  virtual void SetFicheroDescarga(const std::string& nombre) = 0;
  virtual const std::string& FicheroDescarga() const = 0;
  virtual void ProcesaEventos() {}
};

// Where the SFTP host keys are checked and who is asked about a new one.
struct TRedSpar {
  std::string knownHostsFile;  // empty: the user's own
  net::HostKeyQuestion* preguntaClave = nullptr;
  // Where the downloaded bytes are written; empty: the disk (tests hand a
  // disk that fills up).
  net::FileSinkFactory sumidero;
};

// The store's folder: the base folder and the local folder, both trimmed,
// joined by "/"; the whole trimmed again.
std::string CarpetaTiendaSpar(const std::string& base, const std::string& carpetaLocal);

// Whether a listed name is one of the master files: "A*.txt", case-sensitive.
bool EsMaestroSpar(const std::string& nombre);

// One store (number n, from 1); `numTiendas` is the stored text of the count,
// for the status panel. Never raises: every error ends in the store's log.
void DownloadTiendaSpar(int n, const std::string& numTiendas, const std::string& carpetaBase,
                        const TConfigTiendaSpar& tienda, TVistaDescargaSpar& vista,
                        const TRedSpar& red);

// The panel-1 text while an SFTP file arrives.
std::string TextoProgresoSpar(const std::string& fichero, long long bytes, int maximo);
