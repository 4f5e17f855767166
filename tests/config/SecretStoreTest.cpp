/*
 * Tests TSecretStore, a section/key store kept in an INI-style file that a TIniFile can also read.
 * While the file is absent, the store answers with database-account defaults; the first write
 * creates the file, and writes leave it at mode 0600. Written values come back byte for byte
 * whatever they contain, and values typed as plain text still read back. TakeOver moves a clear
 * value into the store once and runs a callback so the caller can blank its own copy.
 */
#include "config/SecretStore.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "platform/ini/IniFile.h"
#include "tests/config/ConfigTestFolders.h"

namespace {

using config_test::Folders;

// Returns only the permission bits, or 0 when stat fails, so a missing file never passes a check
// for 0600.
unsigned Mode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

TEST(SecretStore, DatabaseAccountDefaultsAndOwnerOnlyFile) {
  Folders f;
  const std::string file = f.UserFile(TSecretStore::NombreFichero);
  TSecretStore store(file);
  EXPECT_EQ(store.GetUsuarioBD(), "SYSDBA");
  EXPECT_EQ(store.GetContrasenaBD(), "brunevoqt");
  // Reading the defaults creates no file.
  EXPECT_FALSE(std::filesystem::exists(file));

  store.SetContrasenaBD("otra");
  // The first write creates the file readable and writable by its owner alone.
  EXPECT_EQ(Mode(file), 0600u);
  // A fresh store on the same file sees the new value, so each write reaches disk at once.
  EXPECT_EQ(TSecretStore(file).GetContrasenaBD(), "otra");
  EXPECT_EQ(store.GetUsuarioBD(), "SYSDBA");

  // A file that was widened by hand is narrowed again on the next write.
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  store.Write("Archivo", "Clave", "x");
  EXPECT_EQ(Mode(file), 0600u);

  store.Delete("Archivo", "Clave");
  EXPECT_FALSE(store.Exists("Archivo", "Clave"));
  // Deleting one key leaves the others in the file.
  EXPECT_EQ(store.GetContrasenaBD(), "otra");
}

TEST(SecretStore, TakeOverMovesAClearValueOnce) {
  Folders f;
  TSecretStore store(f.UserFile(TSecretStore::NombreFichero));
  int blanked = 0;
  // Nothing is stored yet, so the clear value is stored and returned, and the callback runs once.
  EXPECT_EQ(store.TakeOver("S", "K", "clara", [&] { ++blanked; }), "clara");
  EXPECT_EQ(blanked, 1);
  // Once a value is stored, an empty clear value returns the stored one and the callback is not
  // run again.
  EXPECT_EQ(store.TakeOver(
                "S", "K", "", [&] { ++blanked; }, "def"),
            "clara");
  EXPECT_EQ(blanked, 1);
  // With nothing stored and no clear value, the default is returned, and a null callback is
  // accepted.
  EXPECT_EQ(store.TakeOver("S", "Otra", "", nullptr, "def"), "def");
}

TEST(SecretStore, AMissingFolderIsReported) {
  Folders f;
  TSecretStore store(f.User() + "/no-existe/" + TSecretStore::NombreFichero);
  // Write throws when the file's folder does not exist rather than creating it.
  EXPECT_THROW(store.Write("S", "K", "v"), Exception);
}

TEST(SecretStore, EveryValueComesBackByteForByte) {
  Folders f;
  const std::string file = f.UserFile(TSecretStore::NombreFichero);
  TSecretStore store(file);
  const std::string values[] = {
      " clave con blancos ",
      "\tclave",
      "\"entre comillas\"",
      "'simples'",
      "\"",
      "'a\"",
      "a=b=c",
      "x;y ; z",
      "dos\nlíneas\r\ny tres",
      "contraseña áéíóú €",
      "",
      "=",
      ";",
      "[Sistema]",
      "{base64}abcd",
      "{base64}",
      "pe\xF1\x61",  // "peña" in Windows-1252 bytes
      std::string("a\0b", 3),
      "clave",
  };
  // Each value overwrites the last under the same key and is read back through a new store, so the
  // check is against the file and not a cache.
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    store.Write("Archivo", "Clave", value);
    EXPECT_EQ(TSecretStore(file).Read("Archivo", "Clave", "def"), value);
    EXPECT_TRUE(store.Exists("Archivo", "Clave"));
  }
  // A plain value stays readable as plain text in the file.
  EXPECT_EQ(TIniFile(file).ReadString("Archivo", "Clave", ""), "clave");
}

TEST(SecretStore, ValuesStoredPlainStillReadAsBefore) {
  Folders f;
  const std::string file = f.UserFile(TSecretStore::NombreFichero);
  {
    std::ofstream out(file);
    // Blanks around a plain value are trimmed and a quoted value loses its quotes; text after a
    // {base64} prefix that does not decode comes back as written, and text without the prefix is
    // never decoded.
    out << "[BaseDatos]\nContrasena= vieja \n[S]\nA=\"x\"\nB={base64}no es base64!\nC=c3Vl\n";
  }
  TSecretStore store(file);
  EXPECT_EQ(store.GetContrasenaBD(), "vieja");
  EXPECT_EQ(store.Read("S", "A"), "x");
  EXPECT_EQ(store.Read("S", "B"), "{base64}no es base64!");
  EXPECT_EQ(store.Read("S", "C"), "c3Vl");
  EXPECT_EQ(store.Read("S", "Falta", "def"), "def");
}

}  // namespace
