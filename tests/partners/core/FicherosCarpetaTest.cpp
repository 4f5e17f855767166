/*
 * Tests the folder helpers. CoincideMascara matches a whole name against a wildcard mask ignoring
 * case, with '?' taking one character even when it is two UTF-8 bytes. BuscaFichero finds a file
 * by name ignoring case, in a folder that may be typed with backslashes. EntradasCarpeta lists the
 * matching entries, subfolders included. A folder that exists but cannot be read raises an
 * Exception naming the system's reason, while a missing folder yields no entries.
 */
#include "partners/core/FicherosCarpeta.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Exception.h"
#include "tests/support/LocalFileServers.h"
#include "tests/support/UsuarioCorriente.h"

namespace {

TEST(FicherosCarpetaTest, NamesAndPatternsMatchWhateverTheCase) {
  const struct {
    const char* nombre;
    const char* mascara;
    bool coincide;
  } casos[] = {
      {"clientes.dat", "CLIENTES.DAT", true},
      {"año.txt", "AÑO.TXT", true},
      {"A20240315.TXT", "a*.txt", true},
      {"Ñ1.txt", "?1.txt", true},  // one character, two bytes
      {"A.txt", "A?.txt", false},
      {"BA1.txt", "A*.txt", false},
      {"A1.txt.bak", "A*.txt", false},
  };
  // The mask must cover the whole name: "A1.txt.bak" fails on its trailing ".bak" and "BA1.txt" on
  // its first letter.
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.nombre) + " / " + c.mascara);
    EXPECT_EQ(CoincideMascara(c.nombre, c.mascara), c.coincide);
  }
}

TEST(FicherosCarpetaTest, AFolderIsFoundAsTypedAndItsFilesWhateverTheirCase) {
  testing_support::TempFolder carpeta;
  const std::filesystem::path base = carpeta.Path();
  std::ofstream(base / "Clientes.Dat") << "x";
  std::ofstream(base / "a2.TXT") << "x";
  std::filesystem::create_directory(base / "A1.txt");
  std::filesystem::create_directory(base / "ARTICULO.DAT");

  // A folder as a Windows user types it.
  std::string tecleada = carpeta.Path();
  // Separators are turned into backslashes, as typed on Windows, and the lookup still resolves the
  // folder.
  for (char& c : tecleada)
    if (c == '/') c = '\\';
  EXPECT_EQ(BuscaFichero(tecleada, "CLIENTES.DAT").filename(), "Clientes.Dat");
  // A directory whose name matches is not returned; the result is an empty path.
  EXPECT_TRUE(BuscaFichero(carpeta.Path(), "ARTICULO.DAT").empty());  // a folder is no file
  EXPECT_TRUE(BuscaFichero(carpeta.Path() + "/no", "CLIENTES.DAT").empty());

  // The test expects case-insensitive name order, so "A1.txt" comes before "a2.TXT", with
  // subfolders flagged in carpeta and ruta built as folder plus "/" plus name.
  const std::vector<TEntradaCarpeta> entradas = EntradasCarpeta(carpeta.Path(), "A*.txt");
  ASSERT_EQ(entradas.size(), 2u);
  EXPECT_EQ(entradas[0].nombre, "A1.txt");
  EXPECT_TRUE(entradas[0].carpeta);
  EXPECT_EQ(entradas[1].nombre, "a2.TXT");
  EXPECT_EQ(entradas[1].ruta, carpeta.Path() + "/a2.TXT");
  EXPECT_FALSE(entradas[1].carpeta);
}

// A folder that is there but cannot be read is not one without files: the
// partner would tell the user there is nothing to import.
TEST(FicherosCarpetaTest, AFolderThatCannotBeReadIsSaidSoAndAMissingOneHasNoFiles) {
  testing_support::TempFolder carpeta;
  namespace fs = std::filesystem;
  const fs::path cerrada = fs::path(carpeta.Path()) / "cerrada";
  fs::create_directory(cerrada);
  std::ofstream(cerrada / "A1.txt") << "x";
  std::ofstream(fs::path(carpeta.Path()) / "fichero") << "x";  // where the folder should be
  fs::permissions(fs::path(carpeta.Path()) / "fichero",
                  fs::perms::owner_all | fs::perms::others_read);
  fs::permissions(carpeta.Path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  // With no permissions at all the folder exists but cannot be listed, which must not pass for
  // empty.
  fs::permissions(cerrada, fs::perms::none);
  struct Caso {
    std::string carpeta;
    std::string motivo;
  };
  const Caso casos[] = {{cerrada.string(), "Permission denied"},
                        {carpeta.Path() + "/fichero", "Not a directory"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.carpeta);
    const std::string texto = "No se puede leer la carpeta " + c.carpeta + ": " + c.motivo;
    testing_support::UsuarioCorriente usuario;
    try {
      EntradasCarpeta(c.carpeta, "A*.txt");
      ADD_FAILURE() << "listed as empty";
    } catch (const Exception& e) {
      EXPECT_EQ(e.what(), texto);
    }
    try {
      BuscaFichero(c.carpeta, "A1.TXT");
      ADD_FAILURE() << "not found";
    } catch (const Exception& e) {
      EXPECT_EQ(e.what(), texto);
    }
  }
  // A folder that does not exist gives an empty list and no exception.
  EXPECT_TRUE(EntradasCarpeta(carpeta.Path() + "/no", "A*.txt").empty());
  // Restores access so the temporary folder can be removed when carpeta goes out of scope.
  fs::permissions(cerrada, fs::perms::owner_all);
}

}  // namespace
