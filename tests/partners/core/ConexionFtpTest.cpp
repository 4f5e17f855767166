/*
 * Checks that each partner's connection builder reads the port text by one shared rule, refuses
 * bad values with its own wording, and passes the account on into net::ConnectionSettings. The
 * Socios table gives each partner a builder from a port text, whether "0" is accepted, and its
 * expected refusal text; the test crosses every partner with every port case.
 */
#include "partners/core/ConexionFtp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "partners/cacaolat/FtpCacaolat.h"
#include "partners/estrellagalicia/FtpEstrellaGalicia.h"
#include "partners/spar/DescargaSpar.h"
#include "partners/tien21/DescargaTien21.h"

namespace {

// Each partner's account as its form builds it from a port text; what the
// client would be handed.
struct Socio {
  const char* nombre;
  std::function<net::ConnectionSettings(const std::string&)> ajustes;
  // True for Spar only: there, "0" is taken as a port of 0 instead of being refused.
  bool ceroEsElDelProtocolo;
  std::function<std::string(const std::string&)> error;
};

const std::vector<Socio>& Socios() {
  static const std::vector<Socio> socios = {
      {"Cacaolat",
       [](const std::string& p) {
         return AjustesConexion(cacaolat::ConexionCacaolat("ftp.example", p, "u", "c"));
       },
       false, [](const std::string& p) { return "'" + p + "' no es un valor entero válido"; }},
      {"Estrella Galicia",
       [](const std::string& p) {
         return AjustesConexion(
             estrellagalicia::ConexionEstrellaGalicia("ftp.example", p, "u", "c"));
       },
       false,
       [](const std::string& p) {
         return "El puerto del servidor FTP ('" + p +
                "') no es un número válido: indíquelo en la pestaña de Configuración (el "
                "habitual es 21)";
       }},
      {"Spar",
       [](const std::string& p) {
         TConfigTiendaSpar tienda;
         tienda.host = "sftp://ftp.example";
         tienda.puerto = p;
         // For Spar, the settings come from the store configuration, with the protocol prefix kept
         // in the host.
         return ConexionTiendaSpar(tienda);
       },
       true, [](const std::string& p) { return "'" + p + "' no es un valor entero válido"; }},
      {"Tien21",
       [](const std::string& p) {
         return AjustesConexion(tien21::ConexionTien21("ftp.example", p, "u", "c"));
       },
       false, [](const std::string& p) { return "'" + p + "' no es un valor entero válido"; }},
  };
  return socios;
}

TEST(ConexionFtpTest, EveryPartnerReadsAPortByTheOneRuleAndRefusesWithItsOwnText) {
  struct Caso {
    const char* texto;
    int puerto;  // -1: refused
  } casos[] = {
      {" 21", 21}, {"21", 21},    {"21 ", 21},    {"65535", 65535}, {"1", 1}, {"0", -1},
      {"-1", -1},  {"65536", -1}, {"123456", -1}, {"0x15", -1},     {"", -1}, {"  ", -1},
      {"2 1", -1}, {"+21", -1},   {"21a", -1},    {"021", 21},
  };
  for (const Socio& socio : Socios()) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(socio.nombre) + " '" + c.texto + "'");
      // A store whose port key was never saved reads "0": the protocol's own.
      const bool ceroAdmitido = socio.ceroEsElDelProtocolo && std::string(c.texto) == "0";
      const int esperado = ceroAdmitido ? 0 : c.puerto;
      if (esperado >= 0) {
        EXPECT_EQ(socio.ajustes(c.texto).port, esperado);
        continue;
      }
      // A refusal must be a net::NetError with the partner's exact text; any other exception
      // escapes the test and fails it.
      try {
        socio.ajustes(c.texto);
        ADD_FAILURE() << "accepted";
      } catch (const net::NetError& e) {
        EXPECT_EQ(std::string(e.what()), socio.error(c.texto));
      }
    }
  }
}

TEST(ConexionFtpTest, TheAccountReachesTheClientAsTheSettingsHoldIt) {
  const net::ConnectionSettings cacaolat =
      AjustesConexion(cacaolat::ConexionCacaolat("ftp.example", "2121", "usuario", "clave", 900));
  EXPECT_EQ(cacaolat.host, "ftp.example");
  EXPECT_EQ(cacaolat.user, "usuario");
  EXPECT_EQ(cacaolat.password, "clave");
  EXPECT_EQ(cacaolat.connectTimeoutMs, 900);
  EXPECT_EQ(cacaolat.defaultProtocol, net::Protocol::Ftp);
  EXPECT_TRUE(cacaolat.ipv4Only);
  EXPECT_TRUE(cacaolat.noProxy);

  const net::ConnectionSettings tien21 =
      AjustesConexion(tien21::ConexionTien21("ftp.example", "21", "u", "c"));
  EXPECT_EQ(tien21.connectTimeoutMs, 600);
  EXPECT_FALSE(tien21.ipv4Only);

  TConfigTiendaSpar tienda;
  tienda.host = "sftp://tienda.example";
  tienda.puerto = "22";
  tienda.knownHostsFile = "/tmp/known_hosts";
  const net::ConnectionSettings spar = ConexionTiendaSpar(tienda);
  EXPECT_EQ(spar.host, "sftp://tienda.example");
  // Spar's timeouts are fixed at 5000 ms to connect and 10000 ms idle, and its known-hosts path
  // passes through unchanged.
  EXPECT_EQ(spar.connectTimeoutMs, 5000);
  EXPECT_EQ(spar.idleTimeoutMs, 10000);
  EXPECT_EQ(spar.knownHostsFile, "/tmp/known_hosts");
}

}  // namespace
