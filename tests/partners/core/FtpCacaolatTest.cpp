/*
 * Tests SendFicheros, which uploads the kFicherosCacaolat generated files from a local folder to
 * the FTP login folder and deletes the local copies only once every file is up. The fixture starts
 * a LocalFileServer, optionally with a fault string or an account list, and writes the files named
 * by NombresFicheros for a fixed date. It records every TAvisosFtp callback, so tests can check
 * log lines prefixed with their image number, messages, states and progress. Each test calls
 * Arranca before Envia.
 */
#include "partners/cacaolat/FtpCacaolat.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LocalFileServers.h"

namespace {

using namespace cacaolat;
using testing_support::FileExists;
using testing_support::FileServerOptions;
using testing_support::LocalFileServer;
using testing_support::WriteFile;
namespace fs = std::filesystem;

// Six generated files in the local folder and a server whose login folder
// receives them.
class FtpCacaolatTest : public ::testing::Test {
protected:
  // Each call replaces the server, so a test may call it again for a fresh one. The files are
  // written after the server exists because their folder comes from it.
  void Arranca(std::string fallo = {}, std::vector<std::string> cuentas = {}) {
    FileServerOptions options;
    options.fault = std::move(fallo);
    options.accounts = std::move(cuentas);
    server_ = std::make_unique<LocalFileServer>(options);
    fs::create_directories(server_->LocalFolder());
    // Each file is "fichero k|#|\r\n" (14 bytes) plus filler of 10 bytes, or 300000 for k == 4.
    // That gives sizes of 24 and 300014 bytes, so progress in whole KiB is not zero.
    for (size_t k = 0; k < kFicherosCacaolat; ++k)
      WriteFile(Local(k), "fichero " + std::to_string(k) + "|#|\r\n" +
                              std::string(k == 4 ? 300000 : 10, 'x'));
    // Host and port come from the running server; the last argument is a time-out.
    conexion_ = ConexionCacaolat(server_->Host(), std::to_string(server_->Port()),
                                 LocalFileServer::kUser, LocalFileServer::kPassword, 10000);
    avisos_.incidencia = [this](const std::string& t, int imagen) {
      log_.push_back(std::to_string(imagen) + " " + t);
    };
    avisos_.mensaje = [this](const std::string& t) { mensajes_.push_back(t); };
    avisos_.estado = [this](const std::string& t) { estados_.push_back(t); };
    avisos_.maximo = [this](int m) { maximo_ = m; };
    // Only the highest position reported is kept, which is the value the tests compare.
    avisos_.posicion = [this](int p) { posicionMaxima_ = std::max(posicionMaxima_, p); };
  }
  std::string Local(size_t k) const { return server_->LocalFolder() + "/" + nombres_[k]; }
  std::string Remoto(size_t k) const { return server_->Root() + "/" + nombres_[k]; }
  bool Envia() { return SendFicheros(conexion_, server_->LocalFolder(), nombres_, avisos_); }

  // Names come from a fixed date, so every run uses the same ones.
  TNombresFicheros nombres_ = NombresFicheros(EncodeDate(2026, 12, 10));
  std::unique_ptr<LocalFileServer> server_;
  TConexionFtp conexion_;
  TAvisosFtp avisos_;
  std::vector<std::string> log_, mensajes_, estados_;
  int maximo_ = -99, posicionMaxima_ = 0;
};

TEST_F(FtpCacaolatTest, TheSixFilesArriveInTheLoginFolderAndLeaveTheLocalOne) {
  Arranca();
  std::vector<std::string> bytes;
  for (size_t k = 0; k < kFicherosCacaolat; ++k)
    bytes.push_back(testing_support::ReadFile(Local(k)));
  ASSERT_TRUE(Envia()) << (mensajes_.empty() ? "" : mensajes_.back());
  for (size_t k = 0; k < kFicherosCacaolat; ++k) {
    EXPECT_EQ(testing_support::ReadFile(Remoto(k)), bytes[k]) << nombres_[k];
    EXPECT_FALSE(FileExists(Local(k)));
  }
  EXPECT_EQ(log_, (std::vector<std::string>{"9 Conectando al servidor FTP.",
                                            "9 Subiendo ficheros de datos.",
                                            "9 Envio de datos finalizado."}));
  EXPECT_TRUE(mensajes_.empty());
  // The maximum is the total in whole KiB: (5 × 24 + 300014) / 1024 = 300134 / 1024 = 293. The top
  // position is the big file alone, 300014 / 1024 = 292, not the running total, which reaches 293
  // by then.
  EXPECT_EQ(maximo_, (5 * 24 + 300014) / 1024);
  EXPECT_EQ(posicionMaxima_, 300014 / 1024);
}

TEST_F(FtpCacaolatTest, AMissingFileStopsTheUploadThereAndDeletesNothing) {
  Arranca();
  fs::remove(Local(2));  // routes: its query had no rows
  EXPECT_FALSE(Envia());
  EXPECT_TRUE(FileExists(Remoto(0)));
  EXPECT_TRUE(FileExists(Remoto(1)));
  // Files before the gap are uploaded and none after it.
  EXPECT_FALSE(FileExists(Remoto(3)));
  // No local copy is deleted, not even for files that already arrived.
  EXPECT_TRUE(FileExists(Local(0)));
  ASSERT_EQ(mensajes_.size(), 1u);
  EXPECT_EQ(mensajes_[0].rfind("Error '", 0), 0u);
  EXPECT_NE(mensajes_[0].find("' al subir al FTP los ficheros de datos."), std::string::npos);
  EXPECT_EQ(estados_.back(), "Error subiendo ficheros de datos.");
  EXPECT_EQ(log_.back(), "4 " + mensajes_[0]);
  // The maximum still comes out at 293 with the file gone.
  EXPECT_EQ(maximo_, (4 * 24 - 1 + 300014) / 1024);
}

TEST_F(FtpCacaolatTest, ConnectionFailuresGiveTheUploadError) {
  // Three ways to fail: a wrong password, a fault string given to the server, and a stopped
  // server.
  for (const char* caso : {"contrasena", "caida", "parado"}) {
    SCOPED_TRACE(caso);
    // The lists are cleared here because the fixture keeps them across Arranca calls.
    log_.clear();
    mensajes_.clear();
    Arranca(std::string(caso) == "caida" ? "drop-upload:1000" : "");
    if (std::string(caso) == "contrasena") conexion_.contrasena = "otra";
    if (std::string(caso) == "parado") server_->Stop();
    EXPECT_FALSE(Envia());
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_NE(mensajes_[0].find("' al subir al FTP los ficheros de datos."), std::string::npos);
    for (size_t k = 0; k < kFicherosCacaolat; ++k) EXPECT_TRUE(FileExists(Local(k)));
    // The password never shows in what the user reads.
    for (const std::string& l : log_)
      EXPECT_EQ(l.find(LocalFileServer::kPassword), std::string::npos);
  }
}

TEST_F(FtpCacaolatTest, APortThatIsNoNumberFailsBeforeConnecting) {
  Arranca();
  conexion_.puerto = "";
  // An empty port throws instead of reporting, and does so before any log line is written.
  EXPECT_THROW(Envia(), Exception);
  EXPECT_TRUE(log_.empty());
}

}  // namespace
