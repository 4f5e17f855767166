#include "partners/estrellagalicia/FtpEstrellaGalicia.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/support/LocalFileServers.h"

namespace {

using estrellagalicia::TAvisosFtp;
using estrellagalicia::TConexionFtp;
using testing_support::FileExists;
using testing_support::FileServerOptions;
using testing_support::LocalFileServer;
using testing_support::WriteFile;

const std::vector<std::string> kLeidos = {"Art_1.xml", "Cli_1.xml", "Alb_1.xml", "Fac_1.xml"};

// A server whose "/ENVIO" holds the four files of a run, two it did not read
// and the history folder.
class FtpEstrellaGaliciaTest : public ::testing::Test {
protected:
  void Arranca(std::vector<std::string> cuentas = {}) {
    FileServerOptions options;
    options.accounts = std::move(cuentas);
    server_ = std::make_unique<LocalFileServer>(options);
    envio_ = server_->Root() + "/ENVIO";
    std::filesystem::create_directories(envio_ + "/HISTORICO");
    std::filesystem::create_directories(server_->LocalFolder());
    for (const auto& nombre : kLeidos)
      WriteFile(envio_ + "/" + nombre, "<datos>" + nombre + "</datos>");
    WriteFile(envio_ + "/readme.txt", "léame");
    WriteFile(envio_ + "/Alb_0.xml", "<datos/>");
    conexion_ = {server_->Host(), std::to_string(server_->Port()), LocalFileServer::kUser,
                 LocalFileServer::kPassword};
    avisos_.incidencia = [this](const std::string& texto, int imagen) {
      log_.push_back(std::to_string(imagen) + " " + texto);
    };
    avisos_.mensaje = [this](const std::string& texto) { mensajes_.push_back(texto); };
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
  EXPECT_TRUE(EnEnvio("readme.txt"));
  EXPECT_TRUE(EnEnvio("Alb_0.xml"));
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.back(), "9 Actualización del servidor FTP completa.");
  EXPECT_TRUE(mensajes_.empty());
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
  for (const auto& linea : log_)
    EXPECT_EQ(linea.find(LocalFileServer::kPassword), std::string::npos);
}

TEST_F(FtpEstrellaGaliciaTest, APortOfLettersIsReportedThroughTheErrorPath) {
  Arranca();
  conexion_.puerto = "abc";
  EXPECT_FALSE(
      estrellagalicia::MoverFicherosHistorico(conexion_, server_->LocalFolder(), kLeidos, avisos_));
  ASSERT_EQ(mensajes_.size(), 1u);
  for (const auto& nombre : kLeidos) EXPECT_TRUE(EnEnvio(nombre)) << nombre;
}

// Without the rename right, and with the delete refused as well, each file
// ends in both folders: never in neither.
TEST_F(FtpEstrellaGaliciaTest, AUserThatMayNotDeleteLeavesEachFileInBothFolders) {
  Arranca({std::string(LocalFileServer::kUser) + ":" + LocalFileServer::kPassword + ":elrw"});
  EXPECT_FALSE(
      estrellagalicia::MoverFicherosHistorico(conexion_, server_->LocalFolder(), kLeidos, avisos_));
  EXPECT_TRUE(EnEnvio("Art_1.xml"));
  EXPECT_TRUE(EnHistorico("Art_1.xml"));
}

}  // namespace
