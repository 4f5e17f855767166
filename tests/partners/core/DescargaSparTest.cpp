#include "partners/spar/DescargaSpar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/LocalFileServers.h"

namespace {

using testing_support::FileExists;
using testing_support::FileServerOptions;
using testing_support::FolderNames;
using testing_support::LocalFileServer;
using testing_support::WriteFile;

// Records what the form would show.
class VistaGrabada : public TVistaDescargaSpar {
public:
  void Estado(int panel, const std::string& texto) override {
    paneles[panel] = texto;
    if (panel == 1) estados.push_back(texto);
  }
  void Incidencia(const std::string& texto, int imagen) override {
    incidencias.push_back(texto);
    imagenes.push_back(imagen);
  }
  void Mensaje(const std::string& texto, bool parada) override {
    mensajes.push_back(texto);
    paradas.push_back(parada);
  }
  void SetMaximoBarra(int maximo) override { maximo_ = maximo; }
  int MaximoBarra() const override { return maximo_; }
  void SetPosicionBarra(int valor) override { posicion = valor; }
  void SetFicheroDescarga(const std::string& nombre) override { fichero_ = nombre; }
  const std::string& FicheroDescarga() const override { return fichero_; }

  std::string paneles[3];
  std::vector<std::string> estados, incidencias, mensajes;
  std::vector<int> imagenes;
  std::vector<bool> paradas;
  int posicion = 0;

private:
  int maximo_ = 0;
  std::string fichero_;
};

class Pregunta : public net::HostKeyQuestion {
public:
  bool AcceptUnknownHostKey(const net::UnknownHostKey&) override {
    ++veces;
    return true;
  }
  int veces = 0;
};

std::vector<std::string> Ordenados(std::vector<std::string> nombres) {
  std::sort(nombres.begin(), nombres.end());
  return nombres;
}

bool Contiene(const std::vector<std::string>& lineas, const std::string& texto) {
  return std::find(lineas.begin(), lineas.end(), texto) != lineas.end();
}

struct Tienda {
  explicit Tienda(bool sftp, std::string fault = {}, std::string clave = "real",
                  std::vector<std::string> cuentas = {}, std::vector<std::string> extra = {})
      : servidor([&] {
          FileServerOptions opciones;
          opciones.sftp = sftp;
          opciones.fault = std::move(fault);
          opciones.knownHostsKey = std::move(clave);
          opciones.accounts = std::move(cuentas);
          opciones.extraNames = std::move(extra);
          return opciones;
        }()) {
    std::filesystem::create_directories(Entrada());
    std::filesystem::create_directories(servidor.LocalFolder() + "/tienda1");
    config.host = servidor.Host();
    config.puerto = std::to_string(servidor.Port());
    config.usuario = LocalFileServer::kUser;
    config.contrasena = LocalFileServer::kPassword;
    config.carpetaLocal = " tienda1 ";
    config.knownHostsFile = servidor.KnownHostsFile();
    config.preguntaClave = &pregunta;
  }
  std::string Entrada() const { return servidor.Root() + "/entrada"; }
  std::string Carpeta() const { return servidor.LocalFolder() + "/tienda1"; }
  void Descarga() { DownloadTiendaSpar(1, "2", servidor.LocalFolder(), config, vista); }

  LocalFileServer servidor;
  TConfigTiendaSpar config;
  Pregunta pregunta;
  VistaGrabada vista;
};

TEST(DescargaSparTest, AnFtpStoreFetchesTheMasterFilesAndRemovesThemFromTheServer) {
  Tienda tienda(false);
  for (const char* nombre : {"A1.txt", "A2.txt", "A3.txt", "B.txt", "a4.txt"})
    WriteFile(tienda.Entrada() + "/" + nombre, std::string("01|") + nombre + "\r\n");
  tienda.Descarga();

  EXPECT_EQ(Ordenados(FolderNames(tienda.Carpeta())),
            (std::vector<std::string>{"A1.txt", "A2.txt", "A3.txt"}));
  EXPECT_EQ(Ordenados(FolderNames(tienda.Entrada())),
            (std::vector<std::string>{"B.txt", "a4.txt"}));
  // The files come in the server's order.
  auto& incidencias = tienda.vista.incidencias;
  ASSERT_EQ(incidencias.size(), 6u);
  std::sort(incidencias.begin() + 3, incidencias.end());
  EXPECT_EQ(incidencias, (std::vector<std::string>{
                             "Iniciando conexión al servidor FTP.", "Buscando ficheros de datos.",
                             "Encontrados 3 ficheros. Descargando...", "Descargando fichero A1.txt",
                             "Descargando fichero A2.txt", "Descargando fichero A3.txt"}));
  EXPECT_TRUE(tienda.vista.mensajes.empty());
  EXPECT_TRUE(Contiene(tienda.vista.estados, "Conectando al servidor FTP."));
  EXPECT_EQ(tienda.vista.paneles[1], "");
  EXPECT_EQ(tienda.vista.paneles[2], "");
}

TEST(DescargaSparTest, AnSftpFileShowsItsProgressAndIsRemovedOnlyOnceInPlace) {
  Tienda tienda(true, {}, "none");
  WriteFile(tienda.Entrada() + "/A5.txt", std::string(5242880, 'x'));
  tienda.Descarga();

  EXPECT_EQ(tienda.pregunta.veces, 1);
  EXPECT_EQ(std::filesystem::file_size(tienda.Carpeta() + "/A5.txt"), 5242880u);
  EXPECT_FALSE(FileExists(tienda.Entrada() + "/A5.txt"));
  EXPECT_TRUE(Contiene(tienda.vista.estados, "Descargando fichero 'A5.txt' (5120/5120kb)"));
  EXPECT_EQ(tienda.vista.posicion, 5120);
  EXPECT_TRUE(Contiene(tienda.vista.incidencias, "Descarga correcta. Eliminando del FTP."));

  // The key is remembered: the next download asks nothing.
  WriteFile(tienda.Entrada() + "/A6.txt", "01|\r\n");
  tienda.Descarga();
  EXPECT_EQ(tienda.pregunta.veces, 1);
  EXPECT_TRUE(FileExists(tienda.Carpeta() + "/A6.txt"));
}

TEST(DescargaSparTest, AChangedSftpHostKeyTransfersAndRemovesNothing) {
  Tienda tienda(true, {}, "other");
  WriteFile(tienda.Entrada() + "/A1.txt", "01|\r\n");
  tienda.Descarga();

  EXPECT_TRUE(FileExists(tienda.Entrada() + "/A1.txt"));
  EXPECT_TRUE(FolderNames(tienda.Carpeta()).empty());
  ASSERT_FALSE(tienda.vista.incidencias.empty());
  EXPECT_EQ(tienda.vista.imagenes.back(), 4);
  EXPECT_EQ(tienda.vista.incidencias.back().rfind("Error ", 0), 0u);
  EXPECT_TRUE(tienda.vista.mensajes.empty());
}

TEST(DescargaSparTest, ARefusedFtpLoginIsShownAndLoggedWithoutThePassword) {
  Tienda tienda(false);
  tienda.config.contrasena = "otra-clave-9";
  tienda.Descarga();

  ASSERT_EQ(tienda.vista.mensajes.size(), 1u);
  const std::string& caja = tienda.vista.mensajes[0];
  EXPECT_EQ(caja.rfind("Error '", 0), 0u);
  EXPECT_NE(caja.find("' al descargar los ficheros de datos."), std::string::npos);
  EXPECT_TRUE(Contiene(tienda.vista.estados, "Error descargando ficheros de datos."));
  EXPECT_EQ(tienda.vista.incidencias.back().rfind("Error ", 0), 0u);
  EXPECT_EQ(tienda.vista.imagenes.back(), 4);
  std::vector<std::string> todo = tienda.vista.incidencias;
  todo.insert(todo.end(), tienda.vista.mensajes.begin(), tienda.vista.mensajes.end());
  todo.insert(todo.end(), tienda.vista.estados.begin(), tienda.vista.estados.end());
  for (const auto& linea : todo) EXPECT_EQ(linea.find("otra-clave-9"), std::string::npos) << linea;
}

// A connection dropped in the middle of a file keeps that file and every
// later one on the server, and leaves no file of its name in the store.
class DescargaCortadaTest : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Protocolos, DescargaCortadaTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sftp" : "Ftp"; });

TEST_P(DescargaCortadaTest, ADroppedTransferKeepsTheRemoteFiles) {
  Tienda tienda(GetParam(), "drop-download:100000");
  WriteFile(tienda.Entrada() + "/A1.txt", std::string(5242880, 'x'));
  WriteFile(tienda.Entrada() + "/A2.txt", std::string(5242880, 'y'));
  tienda.Descarga();

  EXPECT_TRUE(FileExists(tienda.Entrada() + "/A1.txt"));
  EXPECT_TRUE(FileExists(tienda.Entrada() + "/A2.txt"));
  EXPECT_FALSE(FileExists(tienda.Carpeta() + "/A1.txt"));
  EXPECT_TRUE(FolderNames(tienda.Carpeta()).empty());  // no temporary file left
  if (GetParam()) {
    EXPECT_TRUE(Contiene(tienda.vista.incidencias, "Error descargando fichero A1.txt"));
    EXPECT_FALSE(Contiene(tienda.vista.incidencias, "Descarga correcta. Eliminando del FTP."));
  }
}

// A disk that is full from the first byte.
class DiscoLleno : public net::FileSink {
public:
  bool Write(const char*, size_t) override { return false; }
  bool Close() override { return true; }
};

class ADisco : public net::FileSink {
public:
  explicit ADisco(const std::string& ruta) : fichero_(ruta, std::ios::binary) {}
  bool Write(const char* datos, size_t n) override {
    fichero_.write(datos, static_cast<std::streamsize>(n));
    return static_cast<bool>(fichero_);
  }
  bool Close() override {
    fichero_.close();
    return !fichero_.fail();
  }

private:
  std::ofstream fichero_;
};

TEST_P(DescargaCortadaTest, ALocalCopyThatCannotBeWrittenKeepsTheRemoteFile) {
  Tienda tienda(GetParam());
  WriteFile(tienda.Entrada() + "/A1.txt", std::string(300000, 'x'));
  tienda.config.sumidero = [](const std::string&) { return std::make_unique<DiscoLleno>(); };
  tienda.Descarga();

  EXPECT_TRUE(FileExists(tienda.Entrada() + "/A1.txt"));
  EXPECT_TRUE(FolderNames(tienda.Carpeta()).empty());
  // Over FTP a failed file logs nothing further; over SFTP it is the store's error.
  if (GetParam())
    EXPECT_EQ(tienda.vista.incidencias.back().rfind("Error ", 0), 0u);
  else
    EXPECT_EQ(tienda.vista.incidencias.back(), "Descargando fichero A1.txt");
}

// A folder stands under the file's name in the store's folder: the finished
// copy cannot be put in place, so the remote file stays and the temporary
// one is gone.
TEST_P(DescargaCortadaTest, AFolderWhereTheLocalCopyGoesKeepsTheRemoteFile) {
  Tienda tienda(GetParam());
  WriteFile(tienda.Entrada() + "/A1.txt", std::string(300000, 'x'));
  std::filesystem::create_directories(tienda.Carpeta() + "/A1.txt");
  tienda.Descarga();

  EXPECT_EQ(std::filesystem::file_size(tienda.Entrada() + "/A1.txt"), 300000u);
  EXPECT_TRUE(std::filesystem::is_directory(tienda.Carpeta() + "/A1.txt"));
  EXPECT_EQ(FolderNames(tienda.Carpeta()), std::vector<std::string>{"A1.txt"});
  EXPECT_FALSE(Contiene(tienda.vista.incidencias, "Descarga correcta. Eliminando del FTP."));
  if (GetParam()) {
    EXPECT_TRUE(Contiene(tienda.vista.incidencias, "Error descargando fichero A1.txt"));
    EXPECT_EQ(tienda.vista.incidencias.back().rfind("Error ", 0), 0u);
  } else {
    EXPECT_EQ(tienda.vista.incidencias.back(), "Descargando fichero A1.txt");
  }
  EXPECT_TRUE(tienda.vista.mensajes.empty());
}

// An SFTP server that refuses the login: "Descargando ficheros de datos..." is
// logged all the same, then the store's error line; no box, nothing moved,
// and the password nowhere.
TEST(DescargaSparTest, ARefusedSftpLoginOnlyLogsAndTransfersNothing) {
  Tienda tienda(true);
  WriteFile(tienda.Entrada() + "/A1.txt", "01|\r\n");
  tienda.config.contrasena = "otra-clave-9";
  tienda.Descarga();

  EXPECT_TRUE(FileExists(tienda.Entrada() + "/A1.txt"));
  EXPECT_TRUE(FolderNames(tienda.Carpeta()).empty());
  EXPECT_TRUE(tienda.vista.mensajes.empty());
  const auto& incidencias = tienda.vista.incidencias;
  ASSERT_EQ(incidencias.size(), 3u);
  EXPECT_EQ(incidencias[0], "Iniciando conexión al servidor FTP.");
  EXPECT_EQ(incidencias[1], "Descargando ficheros de datos...");
  EXPECT_EQ(incidencias[2].rfind("Error ", 0), 0u);
  EXPECT_NE(incidencias[2].find(" al descargar ficheros de datos."), std::string::npos);
  EXPECT_EQ(tienda.vista.imagenes.back(), 4);
  EXPECT_TRUE(Contiene(tienda.vista.estados, "Error descargando ficheros de datos."));
  for (const auto& linea : incidencias) EXPECT_EQ(linea.find("otra-clave-9"), std::string::npos);
  for (const auto& linea : tienda.vista.estados)
    EXPECT_EQ(linea.find("otra-clave-9"), std::string::npos);
}

// An FTP account that may not remove: each file is fetched and stays on the
// server for the next time; the store goes on without a box.
TEST(DescargaSparTest, AnFtpRemovalTheServerRefusesLeavesTheFileAndGoesOn) {
  Tienda tienda(false, {}, "real",
                {std::string(LocalFileServer::kUser) + ":" + LocalFileServer::kPassword + ":elrw"});
  for (const char* nombre : {"A1.txt", "A2.txt"})
    WriteFile(tienda.Entrada() + "/" + nombre, std::string("01|") + nombre + "\r\n");
  tienda.Descarga();

  EXPECT_EQ(Ordenados(FolderNames(tienda.Carpeta())),
            (std::vector<std::string>{"A1.txt", "A2.txt"}));
  EXPECT_EQ(Ordenados(FolderNames(tienda.Entrada())),
            (std::vector<std::string>{"A1.txt", "A2.txt"}));
  EXPECT_TRUE(tienda.vista.mensajes.empty());
  EXPECT_EQ(tienda.vista.incidencias.back().rfind("Descargando fichero A", 0), 0u);
}

// Over SFTP the first failed file ends the fetching: the later ones only log.
TEST(DescargaSparTest, AnSftpFileThatFailsKeepsItAndEveryLaterFileOnTheServer) {
  Tienda tienda(true);
  for (const char* nombre : {"A1.txt", "A2.txt", "A3.txt", "A4.txt"})
    WriteFile(tienda.Entrada() + "/" + nombre, std::string(1000, 'x'));
  int llamadas = 0;
  tienda.config.sumidero = [&llamadas](const std::string& ruta) -> std::unique_ptr<net::FileSink> {
    if (++llamadas == 2) return std::make_unique<DiscoLleno>();
    return std::make_unique<ADisco>(ruta);
  };
  tienda.Descarga();

  // The files in the order they were tried, from the log.
  std::vector<std::string> orden;
  for (const auto& linea : tienda.vista.incidencias)
    if (linea.rfind("Descargando fichero ", 0) == 0) orden.push_back(linea.substr(20));
  ASSERT_EQ(orden.size(), 4u);
  EXPECT_EQ(FolderNames(tienda.Carpeta()), std::vector<std::string>{orden[0]});
  EXPECT_EQ(Ordenados(FolderNames(tienda.Entrada())),
            Ordenados(std::vector<std::string>{orden[1], orden[2], orden[3]}));
  for (size_t i = 1; i < 4; ++i)
    EXPECT_TRUE(Contiene(tienda.vista.incidencias, "Error descargando fichero " + orden[i]));
  EXPECT_EQ(tienda.vista.imagenes.back(), 4);
}

// What a hostile or careless server lists beside the store's files: a name
// with a folder part, one with a control character, a folder that matches
// A*.txt. Each is logged and skipped, nothing is asked of the server about it,
// and the real files come as ever, over either protocol.
class DescargaNombresTest : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Protocolos, DescargaNombresTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sftp" : "Ftp"; });

TEST_P(DescargaNombresTest, AnUnusableNameOrAFolderIsSkippedWithItsLineAndTheRestFetched) {
  const bool sftp = GetParam();
  // The FTP server lists names no file has; on the SFTP server's disk a
  // control character can be a real file's.
  Tienda tienda(
      sftp, {}, "real", {},
      sftp ? std::vector<std::string>{}
           : std::vector<std::string>{"A/../../evil.txt", "A3\x01.txt", "A../../x/A5.txt"});
  for (const char* nombre : {"A1.txt", "A2.txt"})
    WriteFile(tienda.Entrada() + "/" + nombre, std::string("01|") + nombre + "\r\n");
  std::filesystem::create_directories(tienda.Entrada() + "/A9.txt");
  if (sftp) WriteFile(tienda.Entrada() + "/A3\x01.txt", "01|x\r\n");
  tienda.Descarga();

  EXPECT_EQ(Ordenados(FolderNames(tienda.Carpeta())),
            (std::vector<std::string>{"A1.txt", "A2.txt"}));
  std::vector<std::string> quedan{"A9.txt"};
  if (sftp) quedan.insert(quedan.begin(), "A3\x01.txt");
  EXPECT_EQ(Ordenados(FolderNames(tienda.Entrada())), quedan);
  std::vector<std::string> omitidos{"A9.txt", "A3\x01.txt"};
  if (!sftp) omitidos.insert(omitidos.end(), {"A/../../evil.txt", "A../../x/A5.txt"});
  for (const std::string& nombre : omitidos)
    EXPECT_TRUE(Contiene(tienda.vista.incidencias,
                         "Se omite el fichero '" + nombre + "': nombre no válido."))
        << nombre;
  EXPECT_TRUE(tienda.vista.mensajes.empty());
  for (const std::string& linea : tienda.vista.incidencias)
    EXPECT_EQ(linea.find("Error"), std::string::npos) << linea;
  // Nothing walked out of the server's folder.
  EXPECT_FALSE(FileExists(tienda.servidor.Root() + "/../evil.txt"));
}

// The listing itself fails (the server goes away while it lists): the store
// says so like any other failure of its transfer, never as "no file".
TEST(DescargaSparTest, AnFtpListingThatFailsIsTheStoresError) {
  Tienda tienda(false, "drop-list:2");
  WriteFile(tienda.Entrada() + "/A1.txt", "01|A1\r\n");
  tienda.Descarga();

  ASSERT_EQ(tienda.vista.mensajes.size(), 1u);
  EXPECT_EQ(tienda.vista.mensajes[0].rfind("Error '", 0), 0u);
  EXPECT_NE(tienda.vista.mensajes[0].find("' al descargar los ficheros de datos."),
            std::string::npos);
  EXPECT_EQ(tienda.vista.incidencias.back().rfind("Error ", 0), 0u);
  EXPECT_EQ(tienda.vista.imagenes.back(), 4);
  EXPECT_TRUE(FolderNames(tienda.Carpeta()).empty());
  EXPECT_TRUE(FileExists(tienda.Entrada() + "/A1.txt"));
}

TEST(DescargaSparTest, SettingsThatCannotWorkEndTheStoreWithTheirMessage) {
  const std::string base = testing_support::TempFolder().Path();  // gone at once
  {
    // A host without prefix (or with a blank before it): the stop box only.
    testing_support::TempFolder carpeta;
    for (const std::string host : {"127.0.0.1", " sftp://127.0.0.1", ""}) {
      VistaGrabada vista;
      TConfigTiendaSpar config;
      config.host = host;
      config.puerto = "0";
      DownloadTiendaSpar(1, "1", carpeta.Path(), config, vista);
      ASSERT_EQ(vista.mensajes.size(), 1u) << host;
      EXPECT_EQ(vista.mensajes[0],
                "El servidor FTP debe comenzar por 'ftp://' o por 'sftp://'.\r\n\r\nCambie la "
                "configuración para realizar la descarga.");
      EXPECT_TRUE(vista.paradas[0]);
      EXPECT_EQ(vista.incidencias, std::vector<std::string>{"Iniciando conexión al servidor FTP."});
    }
    // A port that is no number: the error line, no box.
    VistaGrabada vista;
    TConfigTiendaSpar config;
    config.host = "ftp://127.0.0.1";
    config.puerto = "abc";
    DownloadTiendaSpar(1, "1", carpeta.Path(), config, vista);
    EXPECT_TRUE(vista.mensajes.empty());
    ASSERT_EQ(vista.incidencias.size(), 1u);
    EXPECT_EQ(vista.incidencias[0],
              "Error 'abc' no es un valor entero válido al descargar ficheros de datos.");
    EXPECT_EQ(vista.imagenes[0], 4);
  }
  // A store folder that does not exist: box and error line.
  VistaGrabada vista;
  TConfigTiendaSpar config;
  config.host = "ftp://127.0.0.1";
  config.puerto = "0";
  config.carpetaLocal = "tienda9";
  DownloadTiendaSpar(1, "1", base, config, vista);
  const std::string texto =
      "La carpeta '" + base +
      "/tienda9' no existe. No se ha podido descargar el fichero de maestros.";
  EXPECT_EQ(vista.mensajes, std::vector<std::string>{texto});
  EXPECT_EQ(vista.incidencias, std::vector<std::string>{texto});
  EXPECT_EQ(vista.imagenes, std::vector<int>{4});
}

}  // namespace
