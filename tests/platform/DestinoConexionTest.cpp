#include "platform/db/DestinoConexion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using db::DestinoConexion;

const std::string kLinux = "/datos/EMPRESA.FDB";
const std::string kWindows = "C:\\Datos\\EMPRESA.FDB";

TEST(DestinoConexion, EveryTextOfATargetFollowsTheServerAndPortRule) {
  struct Case {
    std::string servidor;
    int puerto;
    std::string ruta;
    std::string apertura;           // what the program opens
    std::string aperturaConPuerto;  // what the database generator records
    std::string conPuerto;          // what the restore shows
    std::string servicio;           // the backup and restore services' manager
  };
  const Case cases[] = {
      // The embedded engine opens the path alone, whatever the port.
      {"", 3050, kLinux, kLinux, kLinux, "/3050:" + kLinux, "service_mgr"},
      {"0.0.0.0", 3050, kLinux, kLinux, kLinux, "0.0.0.0/3050:" + kLinux, "service_mgr"},
      {"   ", 0, kWindows, kWindows, kWindows, "/3050:" + kWindows, "service_mgr"},
      {"0.0.0.0", 3051, kLinux, kLinux, kLinux, "0.0.0.0/3051:" + kLinux, "service_mgr"},
      // A server: the default port (given or not) is left out where Firebird
      // does not need it.
      {"192.168.1.10", 3050, kWindows, "192.168.1.10:" + kWindows, "192.168.1.10/3050:" + kWindows,
       "192.168.1.10/3050:" + kWindows, "192.168.1.10:service_mgr"},
      {"srv", 0, kLinux, "srv:" + kLinux, "srv/3050:" + kLinux, "srv/3050:" + kLinux,
       "srv:service_mgr"},
      {" srv ", 3050, kWindows, "srv:" + kWindows, "srv/3050:" + kWindows, "srv/3050:" + kWindows,
       "srv:service_mgr"},
      {"srv", 3051, kLinux, "srv/3051:" + kLinux, "srv/3051:" + kLinux, "srv/3051:" + kLinux,
       "srv/3051:service_mgr"},
      // An address that carries its port (the INI's IPServidor) keeps it,
      // over the one given beside it.
      {"127.0.0.1/3055", 0, kWindows, "127.0.0.1/3055:" + kWindows, "127.0.0.1/3055:" + kWindows,
       "127.0.0.1/3055:" + kWindows, "127.0.0.1/3055:service_mgr"},
      {"servidor/3051", 3050, kLinux, "servidor/3051:" + kLinux, "servidor/3051:" + kLinux,
       "servidor/3051:" + kLinux, "servidor/3051:service_mgr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.servidor + "' " + std::to_string(c.puerto));
    const DestinoConexion destino(c.servidor, c.puerto, c.ruta);
    EXPECT_EQ(destino.NombreApertura(), c.apertura);
    EXPECT_EQ(destino.NombreAperturaConPuerto(), c.aperturaConPuerto);
    EXPECT_EQ(destino.TextoConPuerto(), c.conPuerto);
    EXPECT_EQ(destino.NombreServicio(), c.servicio);
  }
}

TEST(DestinoConexion, ParseReadsEveryFormTheProgramWritesOrStores) {
  struct Case {
    std::string texto;
    std::string servidor;
    int puerto;
    std::string ruta;
    bool embebido;
  };
  const Case cases[] = {
      {"C:\\DATOS\\EMP.FDB", "", 0, "C:\\DATOS\\EMP.FDB", true},
      {"d:/datos/emp.fdb", "", 0, "d:/datos/emp.fdb", true},
      {"0.0.0.0/3050:C:\\x.fdb", "0.0.0.0", 3050, "C:\\x.fdb", true},
      {"0.0.0.0/3050:/datos/e.fdb", "0.0.0.0", 3050, "/datos/e.fdb", true},
      {"/3050:/datos/e.fdb", "", 3050, "/datos/e.fdb", true},
      {"/datos/e.fdb", "", 0, "/datos/e.fdb", true},
      // A colon inside a Linux path does not make a server of its folders.
      {"/datos/a:b.fdb", "", 0, "/datos/a:b.fdb", true},
      {"\\\\srv\\datos\\a:b.fdb", "", 0, "\\\\srv\\datos\\a:b.fdb", true},
      {"srv:/datos/e.fdb", "srv", 0, "/datos/e.fdb", false},
      {"srv:D:\\DATOS\\EMPRESA.FDB", "srv", 0, "D:\\DATOS\\EMPRESA.FDB", false},
      {"srv/3050:D:\\DATOS\\EMPRESA.FDB", "srv", 3050, "D:\\DATOS\\EMPRESA.FDB", false},
      {"10.0.0.9/3051:/datos/e.fdb", "10.0.0.9", 3051, "/datos/e.fdb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texto);
    const DestinoConexion destino = DestinoConexion::Parse(c.texto);
    EXPECT_EQ(destino.Servidor(), c.servidor);
    EXPECT_EQ(destino.Puerto(), c.puerto);
    EXPECT_EQ(destino.Ruta(), c.ruta);
    EXPECT_EQ(destino.Embebido(), c.embebido);
  }
}

TEST(DestinoConexion, EveryWrittenTextReadsBackAsTheSameTarget) {
  const DestinoConexion destinos[] = {
      {"", 3050, kLinux},        {"0.0.0.0", 3050, kWindows},
      {"0.0.0.0", 3051, kLinux}, {"srv", 3050, kWindows},
      {"srv", 0, kLinux},        {"10.0.0.9", 3051, kWindows},
      {"", 0, "/datos/a:b.fdb"}, {"srv", 3051, "/datos/a:b.fdb"},
  };
  for (const DestinoConexion& destino : destinos) {
    SCOPED_TRACE(destino.TextoConPuerto());
    // The restore's text keeps everything, also the embedded engine's server.
    const DestinoConexion leido = DestinoConexion::Parse(destino.TextoConPuerto());
    EXPECT_EQ(leido.Servidor(), destino.Servidor());
    EXPECT_EQ(leido.PuertoEfectivo(), destino.PuertoEfectivo());
    EXPECT_EQ(leido.Ruta(), destino.Ruta());
    // The names opened or recorded name the same database once read back.
    for (const std::string& nombre :
         {destino.NombreApertura(), destino.NombreAperturaConPuerto()}) {
      const DestinoConexion otro = DestinoConexion::Parse(nombre);
      EXPECT_EQ(otro.NombreApertura(), destino.NombreApertura()) << nombre;
      EXPECT_EQ(otro.NombreServicio(), destino.NombreServicio()) << nombre;
    }
  }
}

// Firebird reads the text before a colon as a server's name: a path holding
// one past a drive letter is refused before the engine looks for that host.
TEST(DestinoConexion, APathWithAColonPastADriveLetterIsRefused) {
  for (const char* bueno : {"/datos/EMPRESA.FDB", "C:\\Datos\\EMPRESA.FDB", "d:/x.fdb", "E.FDB"}) {
    SCOPED_TRACE(bueno);
    EXPECT_EQ(DestinoConexion::ProblemaRuta(bueno), "");
  }
  for (const char* malo : {"/datos/copia:1/E.FDB", "/datos/E:1.FDB", "C:\\a:b\\E.FDB",
                           "\\\\srv\\x:y\\E.FDB", "1:/E.FDB"}) {
    SCOPED_TRACE(malo);
    EXPECT_EQ(DestinoConexion::ProblemaRuta(malo).rfind(
                  "La ruta de la base de datos \"" + std::string(malo) + "\" lleva el carácter", 0),
              0u);
  }
}

}  // namespace
