/*
 * Checks the module settings kept in INI files alone, with no database attached. Getters return
 * defaults and create no file. Setters write to the per-user file or the company's file, and
 * refuse while those paths are unset. ReadConexionDefecto picks the server and folder out of the
 * connection list, falling back to the terminal configuration's fields. Close saves the terminal
 * configuration and always releases it, while the destructor saves nothing.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/ConfigAlmacen.h"
#include "config/ConfigFile.h"
#include "platform/core/Exception.h"
#include "platform/ini/IniFile.h"
#include "tests/config/ConfigTestFolders.h"

namespace {

using Lines = std::vector<std::string>;
using config_test::Folders;
using config_test::WriteText;

// With no INI file present, every getter returns its default, and both folders stay empty, so
// reading never creates a file.
TEST(ConfigAlmacenIni, AFreshInstallationReadsDefaultsAndCreatesNoFile) {
  Folders f;
  TConfigAlmacen cfg(f.CommonFile("KWOB.ini"));
  cfg.SetRutaIniUsuario(f.UserFile("KWOB.ini"));

  EXPECT_EQ(cfg.GetIPServidor(), "127.0.0.1");
  EXPECT_EQ(cfg.GetRutaBD(), "");
  EXPECT_FALSE(cfg.GetIBLogActive());
  EXPECT_EQ(cfg.GetDefaultTransactionParams(), (Lines{"read_committed", "rec_version", "nowait"}));
  EXPECT_EQ(cfg.GetConexionDefecto(), -1);
  EXPECT_EQ(cfg.GetIPServidorBD(), "");
  EXPECT_FALSE(cfg.GetEPadInkEnabled());

  EXPECT_TRUE(std::filesystem::is_empty(f.User()));
  EXPECT_TRUE(std::filesystem::is_empty(f.Common()));
}

// IBLogActive=7 reads as true. The transaction parameters split at commas with the blank after
// each one dropped. The ePad field stays false until its getter first reads the file, and keeps
// the value read after that.
TEST(ConfigAlmacenIni, StoredValuesAndTheirTextForms) {
  Folders f;
  WriteText(f.CommonFile("KWOB.ini"),
            "[IB]\nIBLogActive=7\nDefaultTransactionParams=concurrency, wait\n"
            "[ePadInk]\nEnabled=1\n");
  TConfigAlmacen cfg(f.CommonFile("KWOB.ini"));
  cfg.SetRutaIniUsuario(f.UserFile("KWOB.ini"));
  cfg.SetRutaIniEmpresaUsuario(f.UserFile("5KWOB.ini"));

  EXPECT_TRUE(cfg.GetIBLogActive());
  EXPECT_EQ(cfg.GetDefaultTransactionParams(), (Lines{"concurrency", "wait"}));
  EXPECT_FALSE(cfg.EPadInkEnabled);
  EXPECT_TRUE(cfg.GetEPadInkEnabled());
  EXPECT_TRUE(cfg.EPadInkEnabled);  // the getter keeps what it read

  // ConexionDefecto goes to the user's KWOB.ini and the other two go to the company's per-user
  // file; false is stored as 0.
  cfg.SetConexionDefecto(3);
  cfg.SetBusqArtProveedor(false);
  cfg.SetUltimoUsuario("kelpo");
  const TIniFile user(f.UserFile("KWOB.ini"));
  EXPECT_EQ(user.ReadSectionValues("DATOS"), (Lines{"ConexionDefecto=3"}));
  const TIniFile company(f.UserFile("5KWOB.ini"));
  EXPECT_EQ(company.ReadString("Operativa", "BusqArtProveedor", ""), "0");
  EXPECT_EQ(company.ReadString("General", "UltimoUsuario", ""), "kelpo");
  EXPECT_FALSE(cfg.GetBusqArtProveedor());
  EXPECT_TRUE(cfg.GetBusqAlmOrigen());
}

// Only the user INI path is set, with no company paths and no storage. Getters fall back to
// defaults, and every company setter throws without creating the secret file.
TEST(ConfigAlmacenIni, BeforeTheCompanyIsOpenGettersGiveDefaultsAndSettersRefuse) {
  Folders f;
  TConfigAlmacen cfg(f.CommonFile("KWOB.ini"));
  cfg.SetRutaIniUsuario(f.UserFile("KWOB.ini"));

  // Folder defaults lie directly under the common application-data folder.
  EXPECT_EQ(cfg.GetBeganoPath(), f.Common() + "/IntercambioDatos/Begano");
  EXPECT_EQ(cfg.GetHeinekenImportPath(), f.Common() + "/IntercambioDatos/Heineken/Entradas");
  EXPECT_EQ(cfg.GetHeinekenExportPath(), f.Common() + "/IntercambioDatos/Heineken/Salidas");
  EXPECT_EQ(cfg.GetHeinekenARJ32Path(), "C:\\ARJ32");
  EXPECT_EQ(cfg.GetUltimoUsuario(), "");
  EXPECT_TRUE(cfg.GetBusqArtProveedor());
  EXPECT_EQ(cfg.GetHeinekenAlbaranResumen(), 1);
  EXPECT_EQ(cfg.GetHeinekenAlmacen(), "");
  EXPECT_EQ(cfg.GetCtaVentasArt(), "7000000000");
  EXPECT_EQ(cfg.GetCacaolatFTPContrasena(), "");

  EXPECT_THROW(cfg.SetUltimoUsuario("kelpo"), Exception);
  EXPECT_THROW(cfg.SetBeganoPath("/tmp"), Exception);
  EXPECT_THROW(cfg.SetHeinekenAlmacen("A1"), Exception);
  EXPECT_THROW(cfg.SetHeinekenAlbaranResumen(2), Exception);
  EXPECT_THROW(cfg.SetEnviarNombreComercialHeineken(true), Exception);
  EXPECT_THROW(cfg.SetCacaolatFTPContrasena("s3"), Exception);
  EXPECT_FALSE(std::filesystem::exists(f.UserFile("Secretos.ini")));

  // Without even the user INI path, ConexionDefecto reads -1 and its setter also refuses.
  TConfigAlmacen early(f.CommonFile("KWOB.ini"));
  EXPECT_EQ(early.GetConexionDefecto(), -1);
  EXPECT_THROW(early.SetConexionDefecto(1), Exception);
}

// Both values come from the fields of the assigned terminal configuration; after the setter, the
// getter returns the new path.
TEST(ConfigAlmacenIni, DatabaseLocationDefaultsComeFromTheTerminalConfiguration) {
  Folders f;
  TConfigAlmacen cfg(f.CommonFile("KWOB.ini"));
  cfg.ConfigFile = std::make_unique<TConfigFile>(f.CommonFile("1KWOB.ini"));
  cfg.ConfigFile->IPServidorBD = "10.2.2.2";
  cfg.ConfigFile->RutaBDAlmacen = "/bd/ALM.FDB";
  EXPECT_EQ(cfg.GetIPServidorBD(), "10.2.2.2");
  EXPECT_EQ(cfg.GetRutaBDAlmacen(), "/bd/ALM.FDB");
  cfg.SetRutaBDAlmacen("/otra/ALM.FDB");
  EXPECT_EQ(cfg.GetRutaBDAlmacen(), "/otra/ALM.FDB");
}

// Each entry is a bracketed list of description, server and file, and ConexionDefecto picks one by
// zero-based index; an index past the end falls back to the first entry. The folder is the path up
// to and including its last separator, so /datos/EMP.FDB gives /datos/. Without the list, the
// server and path come from [General] in the common file.
TEST(ConfigAlmacenIni, ReadConexionDefecto) {
  struct Case {
    const char* name;
    std::string commonIni;
    std::string userIni;
    std::string server;
    std::string folder;
  };
  const std::string one = "[DATOS]\nC1=(desc,srv,/datos/EMP.FDB)\n";
  const std::string two = "[DATOS]\nC1=(desc,srv,/datos/EMP.FDB)\nC2=(otra,srv2,/bd2/B.FDB)\n";
  const std::string fallback = "[General]\nIPServidorBD=10.1.1.1\nRutaBDAlmacen=/srv/bd/ALM.FDB\n";
  // In "blanks separate items" the unquoted "Mi empresa" splits in two, so the server is "empresa"
  // and "srv" is taken as the file, which has no folder. In the last case the leading server and
  // port are dropped from the stored path.
  const Case cases[] = {
      {"no default connection", one, "", "srv", "/datos/"},
      {"connection 0", one, "[DATOS]\nConexionDefecto=0\n", "srv", "/datos/"},
      {"connection 1", two, "[DATOS]\nConexionDefecto=1\n", "srv2", "/bd2/"},
      {"index past the end", two, "[DATOS]\nConexionDefecto=2\n", "srv", "/datos/"},
      {"blanks separate items", "[DATOS]\nC1=(Mi empresa,srv,/datos/EMP.FDB)\n", "", "empresa", ""},
      {"quoted description", "[DATOS]\nC1=(\"Mi empresa\",srv,/datos/EMP.FDB)\n", "", "srv",
       "/datos/"},
      {"empty section", "[DATOS]\n" + fallback, "", "10.1.1.1", "/srv/bd/"},
      {"missing section", fallback, "", "10.1.1.1", "/srv/bd/"},
      {"name stored with its server",
       "[General]\nIPServidorBD=10.1.1.1\nRutaBDAlmacen=10.1.1.1/3050:D:\\DATOS\\ALM.FDB\n", "",
       "10.1.1.1", "D:\\DATOS\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folders f;
    WriteText(f.CommonFile("KWOB.ini"), c.commonIni);
    if (!c.userIni.empty()) WriteText(f.UserFile("KWOB.ini"), c.userIni);
    TConfigAlmacen cfg(f.CommonFile("KWOB.ini"));
    cfg.SetRutaIniUsuario(f.UserFile("KWOB.ini"));
    // Preset to "?" so each case proves the call writes both outputs.
    std::string server = "?";
    std::string folder = "?";
    cfg.ReadConexionDefecto(server, folder);
    EXPECT_EQ(server, c.server);
    EXPECT_EQ(folder, c.folder);
  }
}

// Destroying the object leaves the shared file unwritten. Close with no terminal configuration
// does nothing. Otherwise Close saves the shared and local files and sets ConfigFile to null.
TEST(ConfigAlmacenIni, CloseSavesTheTerminalConfigurationAndTheDestructorDoesNot) {
  Folders f;
  const std::string shared = f.CommonFile("1KWOB.ini");
  {
    TConfigAlmacen cfg(f.CommonFile("KWOB.ini"));
    cfg.ConfigFile = std::make_unique<TConfigFile>(shared);
  }
  EXPECT_FALSE(std::filesystem::exists(shared));

  TConfigAlmacen cfg(f.CommonFile("KWOB.ini"));
  cfg.Close();  // nothing to save yet
  cfg.ConfigFile = std::make_unique<TConfigFile>(shared);
  cfg.ConfigFile->SetRutaIniLocal(f.UserFile("1KWOB.ini"));
  cfg.Close();
  EXPECT_EQ(cfg.ConfigFile, nullptr);
  EXPECT_EQ(TIniFile(shared).ReadString("Sistema", "IPServidor", ""), "127.0.0.1");
  EXPECT_EQ(TIniFile(f.UserFile("1KWOB.ini")).ReadString("Sistema", "ConexionDefecto", ""), "0");

  // A failed save is raised, and the configuration is gone all the same.
  cfg.ConfigFile = std::make_unique<TConfigFile>(shared);
  cfg.ConfigFile->SetRutaIniLocal(f.User() + "/no-existe/1KWOB.ini");
  EXPECT_THROW(cfg.Close(), Exception);
  EXPECT_EQ(cfg.ConfigFile, nullptr);
}

}  // namespace
