/*
 * Checks the terminal configuration kept in two INI files: a shared one and a local one named
 * later. Reload reads both files into public fields, taking defaults for missing or non-numeric
 * values. Save writes a fixed set of keys in a fixed order and stops at the first write that
 * fails. Until the local file is named and reloaded, the local keys are read from the shared file.
 * Four General keys are written back as the file held them, whatever the fields say.
 */
#include "config/ConfigFile.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/pos/PerfilTerminal.h"
#include "platform/core/Exception.h"
#include "platform/ini/IniFile.h"
#include "tests/config/ConfigTestFolders.h"

namespace {

using Lines = std::vector<std::string>;
using config_test::Folders;
using config_test::WriteText;

// The buffer starts zeroed, and the returned string ends at the first null byte.
std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  ::gethostname(name, sizeof name);
  return name;
}

// Two files that do not exist read as defaults, with the host name as both terminal and profile,
// and reading creates neither file. Save then writes exactly these keys, in this order, split
// between the two files.
TEST(ConfigFile, TwoMissingFilesAreReadAsDefaultsAndSavedExactly) {
  Folders f;
  const std::string shared = f.CommonFile("7KWOB.ini");
  const std::string local = f.UserFile("7KWOB.ini");
  const std::string host = HostName();
  ASSERT_FALSE(host.empty());

  TConfigFile cfg(shared);
  cfg.SetRutaIniLocal(local);
  cfg.Reload();
  EXPECT_FALSE(std::filesystem::exists(shared));
  EXPECT_FALSE(std::filesystem::exists(local));
  EXPECT_EQ(cfg.IPServidor, "127.0.0.1");
  EXPECT_EQ(cfg.PortServidor, 3050);
  EXPECT_EQ(cfg.RutaBD, "");
  EXPECT_EQ(cfg.ConexionDefecto, 0);
  EXPECT_EQ(cfg.IDTerminal, host);
  EXPECT_EQ(cfg.PerfilTerminal->GetPerfil(), host);
  EXPECT_FALSE(cfg.ImpresorasImportadas);
  EXPECT_FALSE(cfg.MantenSearchFirstPage);
  EXPECT_FALSE(cfg.MantenFirstRegBlank);
  EXPECT_EQ(cfg.RutaIniLocal, local);

  cfg.Save();
  const TIniFile s(shared);
  EXPECT_EQ(s.ReadSections(), (Lines{"Sistema", "General"}));
  EXPECT_EQ(s.ReadSectionValues("Sistema"),
            (Lines{"IPServidor=127.0.0.1", "PortServidor=3050", "RutaBD="}));
  EXPECT_EQ(s.ReadSectionValues("General"),
            (Lines{"ImpresorasImportadas=0", "IDTerminal=" + host, "IDPerfilTerminal=" + host}));
  const TIniFile l(local);
  EXPECT_EQ(l.ReadSections(), (Lines{"Sistema", "General"}));
  EXPECT_EQ(l.ReadSectionValues("Sistema"), (Lines{"ConexionDefecto=0"}));
  EXPECT_EQ(l.ReadSectionValues("General"),
            (Lines{"MantenSearchFirstPage=0", "MantenFirstRegBlank=0"}));
}

// An empty or blank terminal ID, or one that starts with '?', becomes X, while a '?' elsewhere is
// kept. The profile follows the terminal unless it is given, and Save writes back what was read.
TEST(ConfigFile, TerminalIdentifierRule) {
  struct Case {
    std::string generalSection;
    std::string terminal;
    std::string profile;
  };
  const Case cases[] = {
      {"IDTerminal=?abc\n", "X", "X"},
      {"IDTerminal=\n", "X", "X"},
      {"IDTerminal=   \n", "X", "X"},
      {"IDTerminal=ab?c\n", "ab?c", "ab?c"},
      {"IDTerminal=?abc\nIDPerfilTerminal=CAJA\n", "X", "CAJA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generalSection);
    Folders f;
    const std::string shared = f.CommonFile("1KWOB.ini");
    WriteText(shared, "[General]\n" + c.generalSection);
    TConfigFile cfg(shared);
    EXPECT_EQ(cfg.IDTerminal, c.terminal);
    EXPECT_EQ(cfg.PerfilTerminal->GetPerfil(), c.profile);
    cfg.Save();
    const TIniFile s(shared);
    EXPECT_EQ(s.ReadString("General", "IDTerminal", "?"), c.terminal);
    EXPECT_EQ(s.ReadString("General", "IDPerfilTerminal", "?"), c.profile);
  }
}

// ImpresorasImportadas=5 reads as true and is saved as 1. Text such as true or yes is not a
// number, so it reads as false and is saved as 0. A non-numeric port reads and saves as 3050.
TEST(ConfigFile, UnreadableValuesAreReadAsDefaultsAndRewritten) {
  Folders f;
  const std::string shared = f.CommonFile("1KWOB.ini");
  WriteText(shared,
            "[Sistema]\nPortServidor=abc\n"
            "[General]\nImpresorasImportadas=5\nMantenSearchFirstPage=true\n"
            "MantenFirstRegBlank=yes\n");
  TConfigFile cfg(shared);
  EXPECT_EQ(cfg.PortServidor, 3050);
  EXPECT_TRUE(cfg.ImpresorasImportadas);
  // Not a number: the default, however the text reads to a person.
  EXPECT_FALSE(cfg.MantenSearchFirstPage);
  EXPECT_FALSE(cfg.MantenFirstRegBlank);

  cfg.Save();
  const TIniFile s(shared);
  EXPECT_EQ(s.ReadString("Sistema", "PortServidor", ""), "3050");
  EXPECT_EQ(s.ReadString("General", "ImpresorasImportadas", ""), "1");
  EXPECT_EQ(s.ReadString("General", "MantenSearchFirstPage", ""), "0");
  EXPECT_EQ(s.ReadString("General", "MantenFirstRegBlank", ""), "0");
}

// With no local file named, ConexionDefecto and both Manten keys come from the shared file (4,
// true, false). Only Reload after naming the local file reads 9, false, true.
TEST(ConfigFile, LocalSettingsComeFromTheSharedFileUntilTheLocalOneIsNamedAndReloaded) {
  Folders f;
  const std::string shared = f.CommonFile("2KWOB.ini");
  const std::string local = f.UserFile("2KWOB.ini");
  WriteText(shared, "[Sistema]\nConexionDefecto=4\n[General]\nMantenSearchFirstPage=1\n");
  WriteText(local, "[Sistema]\nConexionDefecto=9\n[General]\nMantenFirstRegBlank=1\n");

  TConfigFile cfg(shared);
  EXPECT_EQ(cfg.ConexionDefecto, 4);
  EXPECT_TRUE(cfg.MantenSearchFirstPage);
  EXPECT_FALSE(cfg.MantenFirstRegBlank);

  cfg.SetRutaIniLocal(local);
  EXPECT_EQ(cfg.ConexionDefecto, 4);  // naming the file reads nothing
  cfg.Reload();
  EXPECT_EQ(cfg.ConexionDefecto, 9);
  EXPECT_FALSE(cfg.MantenSearchFirstPage);
  EXPECT_TRUE(cfg.MantenFirstRegBlank);

  // Clearing the name empties RutaIniLocal but keeps the open local file, so the next Reload still
  // reads 9.
  cfg.SetRutaIniLocal("");
  EXPECT_EQ(cfg.RutaIniLocal, "");
  EXPECT_EQ(cfg.IniLocal->FileName(), local);
  cfg.Reload();
  EXPECT_EQ(cfg.ConexionDefecto, 9);
}

TEST(ConfigFile, WithoutALocalFileAllNineKeysGoToTheSharedOneAndOfferedValuesStayFixed) {
  Folders f;
  const std::string shared = f.CommonFile("3KWOB.ini");
  WriteText(shared,
            "[General]\nIPServidorBD=10.9.9.9\nRutaBDAlmacen=/x/ALM.FDB\nIvaIncPrecios=0\n"
            "RecIncPrecios=1\n");
  TConfigFile cfg(shared);
  EXPECT_EQ(cfg.IPServidorBD, "");
  EXPECT_EQ(cfg.RutaBDAlmacen, "");
  EXPECT_TRUE(cfg.IvaIncPrecios);
  EXPECT_FALSE(cfg.RecIncPrecios);

  cfg.IPServidorBD = "10.1.1.1";
  cfg.Save();
  const TIniFile s(shared);
  EXPECT_EQ(s.ReadSectionValues("Sistema"),
            (Lines{"IPServidor=127.0.0.1", "PortServidor=3050", "RutaBD=", "ConexionDefecto=0"}));
  const Lines general = s.ReadSectionValues("General");
  ASSERT_EQ(general.size(), 9u);
  EXPECT_EQ(general[0], "IPServidorBD=10.9.9.9");
  EXPECT_EQ(general[3], "RecIncPrecios=1");
  EXPECT_EQ(general[8], "MantenFirstRegBlank=0");
}

// The local file lies in a folder that does not exist. The shared [Sistema] keys are written,
// appended after Otro, then ConexionDefecto fails, so [General] is never added. The other sections
// keep their place, and the folder is not created.
TEST(ConfigFile, ARefusedWriteStopsTheSaveAndOtherKeysKeepTheirPlace) {
  Folders f;
  const std::string shared = f.CommonFile("4KWOB.ini");
  WriteText(shared,
            "[Caja]\nImpresora=EPSON TM\n"
            "[Sistema]\nIPServidor=10.0.0.1\nOtro=valor\n"
            "[Fuentes]\nNombre=Arial\n");
  TConfigFile cfg(shared);
  cfg.SetRutaIniLocal(f.User() + "/no-existe/4KWOB.ini");
  cfg.Reload();
  EXPECT_THROW(cfg.Save(), Exception);

  const TIniFile s(shared);
  EXPECT_EQ(s.ReadSections(), (Lines{"Caja", "Sistema", "Fuentes"}));
  EXPECT_EQ(s.ReadSectionValues("Caja"), (Lines{"Impresora=EPSON TM"}));
  EXPECT_EQ(s.ReadSectionValues("Sistema"),
            (Lines{"IPServidor=10.0.0.1", "Otro=valor", "PortServidor=3050", "RutaBD="}));
  EXPECT_EQ(s.ReadSectionValues("Fuentes"), (Lines{"Nombre=Arial"}));
  EXPECT_FALSE(std::filesystem::exists(f.User() + "/no-existe"));
}

}  // namespace
