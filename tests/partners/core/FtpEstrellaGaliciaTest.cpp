/*
 * Tests the Estrella Galicia FTP steps against a LocalFileServer. MoverFicherosHistorico moves the
 * files a run read from "/ENVIO" into "/ENVIO/HISTORICO". DescargarFicheros empties the local
 * folder and fetches the plain files of "/ENVIO", and SubirFicheros puts local files into
 * "/RECEPCION" and deletes them. The fixture sets up the server with optional accounts, a fault
 * and extra listing names, lays out the four files of a run beside two it did not read, and
 * records each TAvisosFtp callback. Failure tests check that no file is lost or half-written, that
 * errors reach the message, log and state, and that the password never appears.
 */
#include "partners/estrellagalicia/FtpEstrellaGalicia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "tests/support/LocalFileServers.h"

namespace {

using testing_support::FileExists;
using testing_support::FileServerOptions;
using testing_support::LocalFileServer;
using testing_support::WriteFile;

// The four file names a run read; the move must touch only these.
const std::vector<std::string> kLeidos = {"Art_1.xml", "Cli_1.xml", "Alb_1.xml", "Fac_1.xml"};

// A server whose "/ENVIO" holds the four files of a run, two it did not read
// and the history folder.
class FtpEstrellaGaliciaTest : public ::testing::Test {
protected:
  // Each call replaces the server; cuentas, fallo and nombresExtra go straight into
  // FileServerOptions.
  void Arranca(std::vector<std::string> cuentas = {}, std::string fallo = {},
               std::vector<std::string> nombresExtra = {}) {
    FileServerOptions options;
    options.accounts = std::move(cuentas);
    options.fault = std::move(fallo);
    options.extraNames = std::move(nombresExtra);
    server_ = std::make_unique<LocalFileServer>(options);
    envio_ = server_->Root() + "/ENVIO";
    std::filesystem::create_directories(envio_ + "/HISTORICO");
    std::filesystem::create_directories(server_->LocalFolder());
    // Each file's contents name the file, so a read shows which file it came from.
    for (const auto& nombre : kLeidos)
      WriteFile(envio_ + "/" + nombre, "<datos>" + nombre + "</datos>");
    // readme.txt and Alb_0.xml sit in "/ENVIO" but are not in kLeidos.
    WriteFile(envio_ + "/readme.txt", "léame");
    WriteFile(envio_ + "/Alb_0.xml", "<datos/>");
    conexion_ = estrellagalicia::ConexionEstrellaGalicia(
        server_->Host(), std::to_string(server_->Port()), LocalFileServer::kUser,
        LocalFileServer::kPassword, 10000);
    // Log lines carry the image number first, as the tests compare them: "9 " with progress and "4
    // " with errors.
    avisos_.incidencia = [this](const std::string& texto, int imagen) {
      log_.push_back(std::to_string(imagen) + " " + texto);
    };
    avisos_.mensaje = [this](const std::string& texto) { mensajes_.push_back(texto); };
    avisos_.estado = [this](const std::string& texto) { estados_.push_back(texto); };
  }
  bool Mover() {
    return estrellagalicia::MoverFicherosHistorico(conexion_, server_->LocalFolder(), kLeidos,
                                                   avisos_);
  }
  bool Descargar() {
    return estrellagalicia::DescargarFicheros(conexion_, server_->LocalFolder(), avisos_);
  }
  // Leaves only the four data files in "/ENVIO", for download tests that expect exactly them.
  void SoloDatos() {
    std::filesystem::remove(envio_ + "/readme.txt");
    std::filesystem::remove(envio_ + "/Alb_0.xml");
  }
  size_t Lineas(const std::string& inicio) {
    // rfind from position 0 matches only at the start, so this counts log lines beginning with the
    // prefix.
    return static_cast<size_t>(std::count_if(
        log_.begin(), log_.end(), [&](const std::string& l) { return l.rfind(inicio, 0) == 0; }));
  }

  std::vector<std::string> Locales() {
    return testing_support::FolderNames(server_->LocalFolder());
  }
  bool EnEnvio(const std::string& nombre) { return FileExists(envio_ + "/" + nombre); }
  bool EnHistorico(const std::string& nombre) {
    return FileExists(envio_ + "/HISTORICO/" + nombre);
  }

  std::unique_ptr<LocalFileServer> server_;
  std::string envio_;
  TConexionFtp conexion_;
  TAvisosFtp avisos_;
  std::vector<std::string> log_;
  std::vector<std::string> mensajes_;
  std::vector<std::string> estados_;
};

TEST_F(FtpEstrellaGaliciaTest, TheMoveTakesOnlyTheFilesTheRunReadIntoHistorico) {
  Arranca();
  EXPECT_TRUE(
      estrellagalicia::MoverFicherosHistorico(conexion_, server_->LocalFolder(), kLeidos, avisos_));
  for (const auto& nombre : kLeidos) {
    EXPECT_TRUE(EnHistorico(nombre)) << nombre;
    EXPECT_FALSE(EnEnvio(nombre)) << nombre;
  }
  EXPECT_EQ(testing_support::ReadFile(envio_ + "/HISTORICO/Art_1.xml"), "<datos>Art_1.xml</datos>");
  // Files the run did not read stay in "/ENVIO" untouched.
  EXPECT_TRUE(EnEnvio("readme.txt"));
  EXPECT_TRUE(EnEnvio("Alb_0.xml"));
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.back(), "9 Actualización del servidor FTP completa.");
  EXPECT_TRUE(mensajes_.empty());
}

TEST_F(FtpEstrellaGaliciaTest, AUserThatMayNotRenameStillMovesTheFiles) {
  // This is the account that, per the next test's comment, lacks the rename right and copies
  // through the local folder; the move must still succeed.
  Arranca({std::string(LocalFileServer::kUser) + ":" + LocalFileServer::kPassword + ":elradw"});
  EXPECT_TRUE(
      estrellagalicia::MoverFicherosHistorico(conexion_, server_->LocalFolder(), kLeidos, avisos_));
  for (const auto& nombre : kLeidos) {
    EXPECT_TRUE(EnHistorico(nombre)) << nombre;
    EXPECT_FALSE(EnEnvio(nombre)) << nombre;
  }
}

// The connection dies in the middle of the second file, which an account
// without the rename right copies through the local folder: every file is
// still whole in one folder or the other.
TEST_F(FtpEstrellaGaliciaTest, AMoveWhoseConnectionDropsLosesNoFile) {
  // A download drop fault plus a 3 MiB Cli_1.xml makes the copy of the second file fail partway.
  Arranca({std::string(LocalFileServer::kUser) + ":" + LocalFileServer::kPassword + ":elradw"},
          "drop-download:1000000");
  const std::string grande(3 * 1024 * 1024, 'c');
  WriteFile(envio_ + "/Cli_1.xml", grande);
  EXPECT_FALSE(
      estrellagalicia::MoverFicherosHistorico(conexion_, server_->LocalFolder(), kLeidos, avisos_));
  // Art_1.xml had finished moving before the drop, and the later files never started.
  EXPECT_TRUE(EnHistorico("Art_1.xml"));
  EXPECT_FALSE(EnEnvio("Art_1.xml"));
  for (const std::string nombre : {"Cli_1.xml", "Alb_1.xml", "Fac_1.xml"}) {
    EXPECT_TRUE(EnEnvio(nombre)) << nombre;
  }
  // The interrupted file is still whole on the server, byte for byte.
  EXPECT_EQ(testing_support::ReadFile(envio_ + "/Cli_1.xml"), grande);
  ASSERT_EQ(mensajes_.size(), 1u);
  EXPECT_NE(mensajes_[0].find("' al actualizar los ficheros en el servidor."), std::string::npos);
}

TEST_F(FtpEstrellaGaliciaTest, TheMoveIsARenameOnTheServerThatReplacesAnOlderCopy) {
  Arranca();
  // An older copy in HISTORICO must be overwritten rather than block the move.
  WriteFile(envio_ + "/HISTORICO/Art_1.xml", "<viejo/>");
  EXPECT_TRUE(Mover());
  EXPECT_EQ(testing_support::ReadFile(envio_ + "/HISTORICO/Art_1.xml"), "<datos>Art_1.xml</datos>");
  for (const auto& nombre : kLeidos) EXPECT_FALSE(EnEnvio(nombre)) << nombre;
  // The server moved them itself: nothing came through the local folder.
  EXPECT_TRUE(Locales().empty());
  // There is one "Moviendo" line per file moved.
  EXPECT_EQ(Lineas("9 Moviendo ficheros en el servidor FTP."), kLeidos.size());
}

// The server goes away before the move or between its first and second
// file: each file is whole in "/ENVIO" or in "/ENVIO/HISTORICO", and the
// move reports through its error path.
TEST_F(FtpEstrellaGaliciaTest, AMoveWhoseServerStopsLeavesEachFileWholeInOneFolder) {
  // With pararEn 0, the server stops before the move. With pararEn 2, it stops when the second
  // "Moviendo" line is logged, before the second file moves.
  for (int pararEn : {0, 2}) {
    SCOPED_TRACE(pararEn);
    Arranca();
    log_.clear();
    mensajes_.clear();
    estados_.clear();
    int movidos = 0;
    // This handler replaces the fixture's so it can stop the server from inside the move at the
    // pararEn-th "Moviendo" line; with 0 the count never matches.
    avisos_.incidencia = [&](const std::string& texto, int imagen) {
      log_.push_back(std::to_string(imagen) + " " + texto);
      if (texto == "Moviendo ficheros en el servidor FTP." && ++movidos == pararEn) server_->Stop();
    };
    if (pararEn == 0) server_->Stop();
    EXPECT_FALSE(Mover());
    for (size_t i = 0; i < kLeidos.size(); ++i) {
      // Only files logged before the stop count as moved: with pararEn 2, i < 1 leaves just
      // Art_1.xml, and with 0, none.
      const bool movido = pararEn > 0 && static_cast<int>(i) < pararEn - 1;
      EXPECT_EQ(EnHistorico(kLeidos[i]), movido) << kLeidos[i];
      EXPECT_EQ(EnEnvio(kLeidos[i]), !movido) << kLeidos[i];
      const std::string carpeta = movido ? envio_ + "/HISTORICO/" : envio_ + "/";
      // Wherever each file ended, its contents are whole.
      EXPECT_EQ(testing_support::ReadFile(carpeta + kLeidos[i]),
                "<datos>" + kLeidos[i] + "</datos>");
    }
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0].rfind("Error '", 0), 0u) << mensajes_[0];
    EXPECT_NE(mensajes_[0].find("' al actualizar los ficheros en el servidor."), std::string::npos);
    // The error message is also logged with image 4, and the state names the failed update.
    EXPECT_EQ(log_.back(), "4 " + mensajes_[0]);
    EXPECT_EQ(estados_.back(), "Error actualizando ficheros de datos.");
  }
}

TEST_F(FtpEstrellaGaliciaTest, AMoveThatCannotConnectReportsAndLeavesEveryFileInEnvio) {
  Arranca();
  conexion_.contrasena = "otra";
  EXPECT_FALSE(
      estrellagalicia::MoverFicherosHistorico(conexion_, server_->LocalFolder(), kLeidos, avisos_));
  for (const auto& nombre : kLeidos) EXPECT_TRUE(EnEnvio(nombre)) << nombre;
  ASSERT_EQ(mensajes_.size(), 1u);
  EXPECT_EQ(mensajes_[0].rfind("Error '", 0), 0u) << mensajes_[0];
  EXPECT_NE(mensajes_[0].find("' al actualizar los ficheros en el servidor."), std::string::npos);
  EXPECT_EQ(log_.back(), "4 " + mensajes_[0]);
  // No log line may contain the password, even after a refused login.
  for (const auto& linea : log_)
    EXPECT_EQ(linea.find(LocalFileServer::kPassword), std::string::npos);
}

TEST_F(FtpEstrellaGaliciaTest, APortOfLettersIsReportedThroughTheErrorPath) {
  Arranca();
  // Letters in the port are reported through the message instead of stopping the call, and nothing
  // moves.
  conexion_.puerto = "abc";
  EXPECT_FALSE(
      estrellagalicia::MoverFicherosHistorico(conexion_, server_->LocalFolder(), kLeidos, avisos_));
  ASSERT_EQ(mensajes_.size(), 1u);
  for (const auto& nombre : kLeidos) EXPECT_TRUE(EnEnvio(nombre)) << nombre;
}

// Without the rename right, and with the delete refused as well, each file
// ends in both folders: never in neither.
TEST_F(FtpEstrellaGaliciaTest, AUserThatMayNotDeleteLeavesEachFileInBothFolders) {
  // Per the comment above, the copy into HISTORICO succeeds but the delete from ENVIO is refused,
  // so the move reports false.
  Arranca({std::string(LocalFileServer::kUser) + ":" + LocalFileServer::kPassword + ":elrw"});
  EXPECT_FALSE(
      estrellagalicia::MoverFicherosHistorico(conexion_, server_->LocalFolder(), kLeidos, avisos_));
  EXPECT_TRUE(EnEnvio("Art_1.xml"));
  EXPECT_TRUE(EnHistorico("Art_1.xml"));
}

TEST_F(FtpEstrellaGaliciaTest, TheDownloadEmptiesTheLocalFolderAndFetchesEveryDataFile) {
  Arranca();
  std::filesystem::remove(envio_ + "/readme.txt");
  std::filesystem::remove(envio_ + "/Alb_0.xml");
  // A stale local file that the download must remove.
  WriteFile(server_->LocalFolder() + "/viejo.xml", "<viejo/>");
  EXPECT_TRUE(estrellagalicia::DescargarFicheros(conexion_, server_->LocalFolder(), avisos_));
  std::vector<std::string> esperados = kLeidos;
  std::sort(esperados.begin(), esperados.end());
  std::vector<std::string> locales = Locales();
  std::sort(locales.begin(), locales.end());
  EXPECT_EQ(locales, esperados);
  EXPECT_EQ(testing_support::ReadFile(server_->LocalFolder() + "/Fac_1.xml"),
            "<datos>Fac_1.xml</datos>");
  // Two connection lines plus one "Descargando fichero" line per data file: 2 + 4 = 6.
  ASSERT_EQ(log_.size(), 6u);
  EXPECT_EQ(log_[0], "9 Iniciando conexión al servidor FTP.");
  EXPECT_EQ(log_[1], "9 Conectado al servidor FTP.");
  EXPECT_EQ(log_[2].rfind("9 Descargando fichero ", 0), 0u);
  EXPECT_TRUE(mensajes_.empty());
  // Downloading copies, so the server files stay in ENVIO.
  for (const auto& nombre : kLeidos) EXPECT_TRUE(EnEnvio(nombre)) << nombre;
}

TEST_F(FtpEstrellaGaliciaTest, ALowerCaseHistoricoIsADataFileAndAnEmptyEnvioDownloadsNothing) {
  Arranca();
  for (const auto& nombre : kLeidos) std::filesystem::remove(envio_ + "/" + nombre);
  std::filesystem::remove(envio_ + "/readme.txt");
  std::filesystem::remove(envio_ + "/Alb_0.xml");
  // With only the HISTORICO folder left there is nothing to fetch, so the call returns false,
  // shows the message and logs it with image 7.
  EXPECT_FALSE(estrellagalicia::DescargarFicheros(conexion_, server_->LocalFolder(), avisos_));
  EXPECT_EQ(mensajes_, std::vector<std::string>{"No hay ficheros para descargar."});
  EXPECT_EQ(log_.back(), "7 No hay ficheros para descargar.");
  EXPECT_TRUE(Locales().empty());

  // A name with a folder part is logged and skipped.
  WriteFile(envio_ + "/historico", "x");
  // A backslash counts as a folder part, so "a\\b" is logged with image 4 and skipped.
  // "historico", which differs from "HISTORICO" in case, is fetched.
  WriteFile(envio_ + "/a\\b", "x");
  EXPECT_TRUE(estrellagalicia::DescargarFicheros(conexion_, server_->LocalFolder(), avisos_));
  EXPECT_EQ(Locales(), std::vector<std::string>{"historico"});
  EXPECT_NE(
      std::find(log_.begin(), log_.end(), "4 Nombre de fichero no válido en el servidor: a\\b"),
      log_.end());
}

// A hostile listing: names with a folder part are refused and logged, the
// download's own skips ("HISTORICO", "." and "..") pass in silence.
TEST_F(FtpEstrellaGaliciaTest, OnlyPlainNamesOfTheListingAreFetched) {
  // The server lists four extra names beside the real files: two with a folder part, plus "." and
  // "..".
  Arranca({}, {}, {"../x", "a/b", "..", "."});
  for (const auto& nombre : kLeidos) std::filesystem::remove(envio_ + "/" + nombre);
  SoloDatos();
  WriteFile(envio_ + "/Alb_2.xml", "<listaAlbaranes/>");
  EXPECT_TRUE(Descargar());
  EXPECT_EQ(Locales(), std::vector<std::string>{"Alb_2.xml"});
  EXPECT_EQ(Lineas("9 Descargando fichero "), 1u);
  // Exactly two error lines, one for each name with a folder part; "." and ".." are skipped with
  // no log.
  EXPECT_EQ(Lineas("4 "), 2u);
  for (const char* nombre : {"../x", "a/b"}) {
    EXPECT_NE(std::find(log_.begin(), log_.end(),
                        std::string("4 Nombre de fichero no válido en el servidor: ") + nombre),
              log_.end())
        << nombre;
  }
  EXPECT_TRUE(mensajes_.empty());
}

// The second download empties the local folder before it connects: a
// refused login leaves nothing of the first behind. Folders stay.
TEST_F(FtpEstrellaGaliciaTest, TwoDownloadsInARowStartFromAnEmptyFolder) {
  Arranca();
  SoloDatos();
  // A subfolder of the local folder must survive every emptying.
  std::filesystem::create_directories(server_->LocalFolder() + "/sub");
  EXPECT_TRUE(Descargar());
  // Four files plus "sub".
  EXPECT_EQ(Locales().size(), kLeidos.size() + 1);
  conexion_.contrasena = "otra";
  EXPECT_FALSE(Descargar());
  // The second download cleared the files before it failed to log in.
  EXPECT_EQ(Locales(), std::vector<std::string>{"sub"});
  ASSERT_EQ(mensajes_.size(), 1u);
  // The message starts with the disconnected notice and a blank line, followed by the reason.
  EXPECT_EQ(mensajes_[0].rfind("El servidor FTP está desconectado.\n\n", 0), 0u);
}

TEST_F(FtpEstrellaGaliciaTest, AnEmptyHostOrARefusedLoginDownloadsNothing) {
  Arranca();
  // An empty host stops before any connection, with a configuration message and an image-7 log
  // line.
  conexion_.host.clear();
  EXPECT_FALSE(estrellagalicia::DescargarFicheros(conexion_, server_->LocalFolder(), avisos_));
  EXPECT_EQ(mensajes_, std::vector<std::string>{
                           "Debe configurar el host del FTP en la pestaña de Configuración."});
  EXPECT_EQ(log_, std::vector<std::string>{"7 Servidor FTP no configurado."});

  Arranca();
  conexion_.contrasena = "otra";
  // With the partner's own connect time-out: the test server, as many do,
  // waits seconds before it refuses a password, and that is no silence.
  conexion_.esperaConexionMs = 600;
  EXPECT_FALSE(estrellagalicia::DescargarFicheros(conexion_, server_->LocalFolder(), avisos_));
  // The box says why, naming the server and port tried.
  EXPECT_EQ(mensajes_.back(),
            "El servidor FTP está desconectado.\n\nNo se ha podido conectar con "
            "127.0.0.1 (puerto " +
                std::to_string(server_->Port()) +
                "): el servidor no acepta ese usuario y contraseña");
  // The log keeps the short text; the server, port and reason go only to the message.
  EXPECT_EQ(log_.back(), "4 No se ha podido conectar al servidor FTP.");
  for (const auto& nombre : kLeidos) EXPECT_TRUE(EnEnvio(nombre)) << nombre;
  EXPECT_TRUE(Locales().empty());

  // A port that is no number names the setting to correct.
  for (const char* puerto : {"abc", ""}) {
    // Both "abc" and "" give a message quoting the bad value and pointing to the Configuración
    // tab.
    conexion_.puerto = puerto;
    EXPECT_FALSE(estrellagalicia::DescargarFicheros(conexion_, server_->LocalFolder(), avisos_));
    EXPECT_EQ(mensajes_.back(), "Error 'El puerto del servidor FTP ('" + std::string(puerto) +
                                    "') no es un número válido: indíquelo en la pestaña de "
                                    "Configuración (el habitual es 21)' al descargar los "
                                    "ficheros de datos.");
  }
}

TEST_F(FtpEstrellaGaliciaTest, ADroppedDownloadLeavesNoFileUnderItsName) {
  // A download drop fault with a 5 MiB file interrupts the download.
  Arranca({}, "drop-download:1000000");
  for (const auto& nombre : kLeidos) std::filesystem::remove(envio_ + "/" + nombre);
  std::filesystem::remove(envio_ + "/readme.txt");
  std::filesystem::remove(envio_ + "/Alb_0.xml");
  WriteFile(envio_ + "/Art_9.xml", std::string(5 * 1024 * 1024, 'a'));
  EXPECT_FALSE(estrellagalicia::DescargarFicheros(conexion_, server_->LocalFolder(), avisos_));
  // No partial file is left under its name locally, and the server file stays in ENVIO.
  EXPECT_TRUE(Locales().empty());
  EXPECT_TRUE(EnEnvio("Art_9.xml"));
  ASSERT_FALSE(mensajes_.empty());
  EXPECT_EQ(mensajes_.back().rfind("Error '", 0), 0u) << mensajes_.back();
  EXPECT_EQ(log_.back().rfind("4 Error ", 0), 0u) << log_.back();
}

TEST_F(FtpEstrellaGaliciaTest, TheUploadReplacesTheFilesInRecepcionAndDeletesTheLocalCopies) {
  Arranca();
  // An older "/RECEPCION/Alb_X.xml" must be replaced by the upload.
  std::filesystem::create_directories(server_->Root() + "/RECEPCION");
  WriteFile(server_->Root() + "/RECEPCION/Alb_X.xml", "viejo");
  const std::vector<std::string> ficheros = {"Alb_X.xml", "Fac_X.xml", "Cli_X.xml"};
  for (const auto& nombre : ficheros) WriteFile(server_->LocalFolder() + "/" + nombre, nombre);
  EXPECT_TRUE(estrellagalicia::SubirFicheros(conexion_, server_->LocalFolder(), ficheros, avisos_));
  for (const auto& nombre : ficheros) {
    EXPECT_EQ(testing_support::ReadFile(server_->Root() + "/RECEPCION/" + nombre), nombre);
  }
  // The local copies are deleted after a successful upload.
  EXPECT_TRUE(Locales().empty());
  EXPECT_EQ(log_.back(), "9 Envio de datos finalizado.");
  EXPECT_EQ(log_[log_.size() - 2], "9 Subiendo ficheros de datos.");
}

TEST_F(FtpEstrellaGaliciaTest, AnUploadWithTheServerStoppedKeepsTheLocalFiles) {
  Arranca();
  const std::vector<std::string> ficheros = {"Alb_X.xml", "Fac_X.xml", "Cli_X.xml"};
  // A separate temporary folder holds the files, because server_ is null after the reset and its
  // local folder can no longer be asked for.
  testing_support::TempFolder local;
  for (const auto& nombre : ficheros) WriteFile(local.Path() + "/" + nombre, nombre);
  // With the server destroyed, nothing listens on its port.
  server_.reset();
  EXPECT_FALSE(estrellagalicia::SubirFicheros(conexion_, local.Path(), ficheros, avisos_));
  ASSERT_EQ(mensajes_.size(), 1u);
  // The message starts with the connect error and names the host and port tried.
  EXPECT_EQ(mensajes_[0].rfind("Error. Imposible conectar al FTP.\n\nNo se ha podido conectar con "
                               "127.0.0.1 (puerto ",
                               0),
            0u)
      << mensajes_[0];
  EXPECT_EQ(log_.back(), "4 Error. Imposible conectar al FTP.");
  // All three local files are kept.
  EXPECT_EQ(testing_support::FolderNames(local.Path()).size(), 3u);
}

TEST_F(FtpEstrellaGaliciaTest, AnUploadWithAPortOfLettersReportsThroughItsErrorPath) {
  Arranca();
  const std::vector<std::string> ficheros = {"Alb_X.xml", "Fac_X.xml", "Cli_X.xml"};
  for (const auto& nombre : ficheros) WriteFile(server_->LocalFolder() + "/" + nombre, nombre);
  conexion_.puerto = "abc";
  EXPECT_FALSE(
      estrellagalicia::SubirFicheros(conexion_, server_->LocalFolder(), ficheros, avisos_));
  ASSERT_EQ(mensajes_.size(), 1u);
  EXPECT_EQ(mensajes_[0].rfind("Error '", 0), 0u) << mensajes_[0];
  EXPECT_NE(mensajes_[0].find("' al subir al FTP los ficheros de datos."), std::string::npos);
  EXPECT_EQ(estados_.back(), "Error subiendo ficheros de datos.");
  // Nothing is deleted locally when the port cannot be used.
  EXPECT_EQ(Locales().size(), 3u);
}

}  // namespace
