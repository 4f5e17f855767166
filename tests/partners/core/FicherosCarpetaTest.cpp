#include "partners/core/FicherosCarpeta.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/LocalFileServers.h"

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
  for (char& c : tecleada)
    if (c == '/') c = '\\';
  EXPECT_EQ(BuscaFichero(tecleada, "CLIENTES.DAT").filename(), "Clientes.Dat");
  EXPECT_TRUE(BuscaFichero(carpeta.Path(), "ARTICULO.DAT").empty());  // a folder is no file
  EXPECT_TRUE(BuscaFichero(carpeta.Path() + "/no", "CLIENTES.DAT").empty());

  const std::vector<TEntradaCarpeta> entradas = EntradasCarpeta(carpeta.Path(), "A*.txt");
  ASSERT_EQ(entradas.size(), 2u);
  EXPECT_EQ(entradas[0].nombre, "A1.txt");
  EXPECT_TRUE(entradas[0].carpeta);
  EXPECT_EQ(entradas[1].nombre, "a2.TXT");
  EXPECT_EQ(entradas[1].ruta, carpeta.Path() + "/a2.TXT");
  EXPECT_FALSE(entradas[1].carpeta);
}

}  // namespace
