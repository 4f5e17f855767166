#pragma once
#include <functional>
#include <string>

#include "partners/core/ConexionFtp.h"

// The download of the Spar stores' master files: store after store, every
// A*.txt of the server folder "entrada" into the store's local folder, each
// remote file removed once its local copy is in place. No Qt here: the form
// hands a view of its status bar, bar, log and boxes.

// One store's saved settings, as the INI file and the secret file hold them.
// The host is kept as stored, untrimmed: its prefix chooses the protocol, and
// a host without one is refused. The port reads "0" when its key is missing,
// which leaves the protocol's own port. The known-hosts file and the question
// about a new host key are the form's; tests hand a disk that fills up as the
// sink.
struct TConfigTiendaSpar : TConexionFtp {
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

// The store's account as the client takes it: the port read by the one
// rule, "0" leaving the protocol's own; five seconds to connect and ten of
// silence. Raises the platform's conversion error for a port that is no
// number.
net::ConnectionSettings ConexionTiendaSpar(const TConfigTiendaSpar& tienda);

// The store's folder: the base folder and the local folder, both trimmed,
// joined by "/"; the whole trimmed again.
std::string CarpetaTiendaSpar(const std::string& base, const std::string& carpetaLocal);

// Whether a listed name is one of the master files: "A*.txt", case-sensitive.
bool EsMaestroSpar(const std::string& nombre);

// One store (number n, from 1); `numTiendas` is the stored text of the count,
// for the status panel. Never raises: every error ends in the store's log.
void DownloadTiendaSpar(int n, const std::string& numTiendas, const std::string& carpetaBase,
                        const TConfigTiendaSpar& tienda, TVistaDescargaSpar& vista);

// The panel-1 text while an SFTP file arrives.
std::string TextoProgresoSpar(const std::string& fichero, long long bytes, int maximo);
