#include "partners/spar/DescargaSpar.h"

#include <filesystem>
#include <system_error>

namespace {

std::string Recorta(const std::string& texto) {
  const auto inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio == std::string::npos) return {};
  const auto fin = texto.find_last_not_of(" \t\r\n");
  return texto.substr(inicio, fin - inicio + 1);
}

bool EmpiezaPor(const std::string& texto, const std::string& prefijo) {
  return texto.compare(0, prefijo.size(), prefijo) == 0;
}

// A listed name becomes a local file only as a plain base name; anything
// else could write outside the store's folder. A folder that matches the
// pattern is no master file either: its download could only fail, and over
// SFTP a failed file ends the store's fetching.
bool NombreAceptable(const net::RemoteEntry& entrada, TVistaDescargaSpar& vista) {
  if (!EsMaestroSpar(entrada.name.display)) return false;
  if (net::NetClient::IsPlainName(entrada.name.raw) && !entrada.folder) return true;
  vista.Incidencia("Se omite el fichero '" + entrada.name.display + "': nombre no válido.", 4);
  return false;
}

void DescargaFtp(const TConfigTiendaSpar& tienda, const net::ConnectionSettings& ajustes,
                 const std::string& carpeta, TVistaDescargaSpar& vista) {
  try {
    net::NetClient cliente(ajustes);
    if (tienda.sumidero) cliente.SetFileSinkFactory(tienda.sumidero);
    cliente.Connect();
    vista.Estado(1, "Buscando ficheros de datos.");
    vista.Incidencia("Buscando ficheros de datos.", 9);
    vista.ProcesaEventos();
    cliente.ChangeDir("entrada");
    // A listing that fails is the store's error like a refused folder: taken
    // for "no file", the store's files would wait on the server unseen.
    std::vector<net::RemoteEntry> entradas;
    for (auto& entrada : cliente.List("A*.txt", true))
      if (EsMaestroSpar(entrada.name.display)) entradas.push_back(std::move(entrada));
    if (!entradas.empty()) {
      const std::string encontrados =
          "Encontrados " + std::to_string(entradas.size()) + " ficheros. Descargando...";
      vista.Estado(1, encontrados);
      vista.Incidencia(encontrados, 9);
      vista.ProcesaEventos();
      for (const auto& entrada : entradas) {
        const std::string& nombre = entrada.name.display;
        if (!NombreAceptable(entrada, vista)) continue;
        vista.Incidencia("Descargando fichero " + nombre, 9);
        vista.Estado(1, "Descargando fichero " + nombre);
        vista.ProcesaEventos();
        bool descargado = true;
        try {
          cliente.Download(entrada.name, carpeta);
        } catch (const net::NetError&) {
          // The remote file stays for the next download; the store's other
          // files go on.
          descargado = false;
        }
        vista.SetMaximoBarra(static_cast<int>(entrada.size < 0 ? 0 : entrada.size / 1024));
        // Removed only now that the copy is complete and in place. A removal
        // that fails is no failure of the store, as it never was with the
        // stores' old client: the file stays on the server and comes again
        // with the next download, and the store's other files go on.
        if (descargado) {
          try {
            cliente.Delete(entrada.name);
          } catch (const net::NetError&) {
          }
        }
      }
    }
    cliente.Disconnect();
  } catch (const std::exception& error) {
    const std::string mensaje = error.what();
    vista.Mensaje("Error '" + mensaje + "' al descargar los ficheros de datos.", false);
    vista.Estado(1, "Error descargando ficheros de datos.");
    vista.ProcesaEventos();
    vista.Incidencia("Error " + mensaje + " al descargar ficheros de datos.", 4);
  }
}

void DescargaSftp(const TConfigTiendaSpar& tienda, const net::ConnectionSettings& ajustes,
                  const std::string& carpeta, TVistaDescargaSpar& vista) {
  try {
    net::NetClient cliente(ajustes);
    if (tienda.sumidero) cliente.SetFileSinkFactory(tienda.sumidero);
    cliente.SetProgress([&vista](int64_t bytes, int64_t) {
      vista.ProcesaEventos();
      const int kb = static_cast<int>(bytes / 1024);
      vista.Estado(1, TextoProgresoSpar(vista.FicheroDescarga(), bytes, vista.MaximoBarra()));
      vista.SetPosicionBarra(kb);
    });
    // Once cleared the flag stays cleared: no later file is fetched or
    // removed, each only logs its error.
    bool correcto = true;
    std::string ultimoError;
    try {
      cliente.Connect();
    } catch (const net::NetError& error) {
      correcto = false;
      ultimoError = error.what();
    }
    vista.Estado(1, "Descargando ficheros de datos...");
    vista.Incidencia("Descargando ficheros de datos...", 9);
    vista.ProcesaEventos();
    if (!correcto) throw net::NetError(ultimoError);
    cliente.ChangeDir("entrada");
    std::vector<net::RemoteEntry> entradas = cliente.List("A*.txt", true);
    for (const auto& entrada : entradas) {
      const std::string& nombre = entrada.name.display;
      if (!NombreAceptable(entrada, vista)) continue;
      vista.SetFicheroDescarga(nombre);
      vista.Incidencia("Descargando fichero " + nombre, 9);
      vista.Estado(1, "Descargando fichero " + nombre);
      vista.ProcesaEventos();
      vista.SetMaximoBarra(static_cast<int>(entrada.size < 0 ? 0 : entrada.size / 1024));
      if (correcto) {
        try {
          cliente.Download(entrada.name, carpeta);
          vista.Incidencia("Descarga correcta. Eliminando del FTP.", 9);
          vista.Estado(1, "Eliminando del servidor...");
          vista.ProcesaEventos();
          cliente.Delete(entrada.name);
        } catch (const net::NetError& error) {
          correcto = false;
          ultimoError = error.what();
        }
      }
      if (!correcto) vista.Incidencia("Error descargando fichero " + nombre, 9);
    }
    if (!correcto) throw net::NetError(ultimoError);
    cliente.Disconnect();
  } catch (const std::exception& error) {
    vista.Estado(1, "Error descargando ficheros de datos.");
    vista.ProcesaEventos();
    vista.Incidencia("Error " + std::string(error.what()) + " al descargar ficheros de datos.", 4);
  }
}

}  // namespace

net::ConnectionSettings ConexionTiendaSpar(const TConfigTiendaSpar& tienda) {
  TConexionFtp conexion = tienda;
  conexion.ceroEsElPuertoDelProtocolo = true;
  // A store that does not answer in five seconds is not going to, and the
  // user waits for every store in turn.
  conexion.esperaConexionMs = 5000;
  conexion.esperaInactivaMs = 10000;
  return AjustesConexion(conexion);
}

std::string CarpetaTiendaSpar(const std::string& base, const std::string& carpetaLocal) {
  return Recorta(Recorta(base) + "/" + Recorta(carpetaLocal));
}

bool EsMaestroSpar(const std::string& nombre) {
  return nombre.size() >= 5 && nombre[0] == 'A' &&
         nombre.compare(nombre.size() - 4, 4, ".txt") == 0;
}

std::string TextoProgresoSpar(const std::string& fichero, long long bytes, int maximo) {
  return "Descargando fichero '" + fichero + "' (" + std::to_string(bytes / 1024) + "/" +
         std::to_string(maximo) + "kb)";
}

void DownloadTiendaSpar(int n, const std::string& numTiendas, const std::string& carpetaBase,
                        const TConfigTiendaSpar& tienda, TVistaDescargaSpar& vista) {
  vista.SetPosicionBarra(0);
  try {
    const net::ConnectionSettings ajustes = ConexionTiendaSpar(tienda);
    const std::string carpeta = CarpetaTiendaSpar(carpetaBase, tienda.carpetaLocal);
    std::error_code ec;
    if (!std::filesystem::is_directory(carpeta, ec)) {
      const std::string texto = "La carpeta '" + carpeta +
                                "' no existe. No se ha podido descargar el fichero de maestros.";
      vista.Mensaje(texto, false);
      vista.Incidencia(texto, 4);
    } else {
      vista.Estado(2, "FTP:(" + std::to_string(n) + "/" + numTiendas + ")");
      vista.Estado(1, "Conectando al servidor FTP.");
      vista.Incidencia("Iniciando conexión al servidor FTP.", 9);
      vista.ProcesaEventos();
      if (EmpiezaPor(tienda.host, "ftp://")) {
        DescargaFtp(tienda, ajustes, carpeta, vista);
      } else if (EmpiezaPor(tienda.host, "sftp://")) {
        DescargaSftp(tienda, ajustes, carpeta, vista);
      } else {
        vista.Mensaje(
            "El servidor FTP debe comenzar por 'ftp://' o por 'sftp://'.\r\n\r\nCambie la "
            "configuración para realizar la descarga.",
            true);
      }
    }
  } catch (const std::exception& error) {
    vista.Incidencia("Error " + std::string(error.what()) + " al descargar ficheros de datos.", 4);
    vista.ProcesaEventos();
  }
  vista.Estado(1, "");
  vista.Estado(2, "");
}
