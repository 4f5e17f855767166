/*
 * Tests the loaders that read the partner's XML files of articles, delivery notes and customers
 * from a folder into a TRegistrosCargados list, reporting progress and incidents through
 * TEstadoProceso. Each test writes its files into a temporary folder of its own. The state is
 * linked to a Grabadora, which records incident texts and can run code while events are processed,
 * and is put in process before the load. The cases cover column formatting, the series prefix on
 * delivery notes, rows for failed entries, broken files, an empty list, a folder that cannot be
 * read and stopping in the middle of a load.
 */
#include "partners/estrellagalicia/CargaEstrellaGalicia.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/partners/core/Grabadora.h"
#include "tests/support/UsuarioCorriente.h"

namespace fs = std::filesystem;
using partners_test::Grabadora;

namespace {

class CargaEstrellaGaliciaTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder name joins gtest's random seed and the test's name, so no two tests share a
    // folder.
    carpeta_ = fs::temp_directory_path() /
               ("carga_eg_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removed first, in case an earlier run with the same seed left it behind.
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
    // Linked so that incidents reach grabadora_, and put in process before any load, since each
    // test starts a load right away.
    estado_.Vincula(&grabadora_);
    estado_.SetEnProceso(true);
  }
  void TearDown() override { fs::remove_all(carpeta_); }

  void Escribe(const std::string& nombre, const std::string& texto) {
    std::ofstream(carpeta_ / nombre, std::ios::binary) << texto;
  }
  std::string Carpeta() const { return carpeta_.string(); }
  // The most recent incident text the recorder holds.
  std::string Ultima() const { return grabadora_.incidencias.back(); }

  fs::path carpeta_;
  Grabadora grabadora_;
  TEstadoProceso estado_;
  TRegistrosCargados lista_;
};

const char* kArticulos = R"(<?xml version="1.0" encoding="UTF-8"?>
<listaArticulos>
  <articulo><codigo>A1</codigo><nombre>Especial 1/3</nombre><envase>3</envase>
    <pesoBruto>12.5</pesoBruto><retornable>1</retornable><impuestoEspecial>0.25</impuestoEspecial>
    <fechaAlta>2024-01-02</fechaAlta><unidades>24</unidades><iva>21</iva>
    <codigoFamilia>7</codigoFamilia><envaseAsociado>E9</envaseAsociado><tipo>P</tipo>
    <ean13>8410000000017</ean13><ean14>18410000000014</ean14></articulo>
  <articulo><codigo>A2</codigo><nombre>Barril</nombre><ean13></ean13><ean14>28410000000011</ean14></articulo>
</listaArticulos>)";

TEST_F(CargaEstrellaGaliciaTest, ArticulosMuestranSusColumnasYElEanQueHaya) {
  Escribe("Art_1.xml", kArticulos);
  CargaArticulosEG(Carpeta(), lista_, estado_);

  ASSERT_EQ(lista_.Count(), 2u);
  EXPECT_EQ(lista_.Caption(0), "Artículo a importar.");
  EXPECT_EQ(lista_.Imagen(0), kImagenPendienteEG);
  // Numbers come back with a comma as the decimal mark, so 12.5 becomes 12,5, and column 12 holds
  // the EAN-13 when one is given.
  const char* esperadas[] = {"A1", "Especial 1/3", "3", "12,5", "1", "0,25",         "2024-01-02",
                             "24", "21",           "7", "E9",   "P", "8410000000017"};
  for (size_t c = 0; c < std::size(esperadas); ++c)
    EXPECT_EQ(lista_.SubItem(0, c), esperadas[c]) << c;
  // A2's empty ean13 makes column 12 fall back to its ean14.
  EXPECT_EQ(lista_.SubItem(1, 12), "28410000000011");
  // The index column holds the entry's 0-based position in the file: 1 for A2, the second article.
  EXPECT_EQ(lista_.SubItem(1, kIndiceArticuloEG), "1");
  // The text has two spaces before "correctamente" and must match exactly.
  EXPECT_EQ(estado_.Progreso().estado, "Carga de artículos finalizada  correctamente.");
  EXPECT_EQ(Ultima(), "Carga de artículos finalizada.");
  // The first incident line carries the info image.
  EXPECT_EQ(estado_.Incidencias()->Lineas().front().imagen, kImagenInfoEG);
}

TEST_F(CargaEstrellaGaliciaTest, AlbaranesLlevanLaSerieYSoloElUltimoFichero) {
  // Of the two files only alb_2.xml, the later one by name, is loaded, so number 1 never appears;
  // its lower-case initial letter still matches.
  Escribe(
      "Alb_1.xml",
      R"(<listaAlbaranes><albaran><cabecera><numero>1</numero></cabecera></albaran></listaAlbaranes>)");
  Escribe("alb_2.xml", R"(<listaAlbaranes>
    <albaran><cabecera><numero>77</numero><fecha>01/02/2024</fecha><cliente>C1</cliente>
      <facturado>1</facturado><importeNetoAlbaran>10,5</importeNetoAlbaran></cabecera>
      <cabecera><numero>99</numero></cabecera></albaran>
    <albaran><cabecera><numero>78</numero></cabecera></albaran></listaAlbaranes>)");
  CargaAlbaranesEG(Carpeta(), "3", lista_, estado_);

  ASSERT_EQ(lista_.Count(), 2u);
  EXPECT_EQ(lista_.Caption(0), "Albarán a importar.");
  // The series passed in, 3, prefixes each number, giving 3/77; the second cabecera inside the
  // same albaran, number 99, is not listed.
  EXPECT_EQ(lista_.SubItem(0, 0), "3/77");
  EXPECT_EQ(lista_.SubItem(0, 5), "1");
  // The amount 10,5 is kept as written in the file.
  EXPECT_EQ(lista_.SubItem(0, 6), "10,5");
  EXPECT_EQ(lista_.SubItem(1, 0), "3/78");
  EXPECT_EQ(estado_.Progreso().estado, "Carga de albaranes finalizada  correctamente.");
}

TEST_F(CargaEstrellaGaliciaTest, AlbaranQueNoSeLeeDejaSuMediaFilaYUnaDeError) {
  // A header field that holds elements cannot be read as a field.
  Escribe("Alb_1.xml", R"(<listaAlbaranes>
    <albaran><cabecera><numero>5</numero><fecha><x/></fecha></cabecera></albaran>
    <albaran><cabecera><numero>6</numero></cabecera></albaran></listaAlbaranes>)");
  CargaAlbaranesEG(Carpeta(), "1", lista_, estado_);

  // Albaran 5 leaves the row begun before the failure, followed by one error row; albaran 6 still
  // loads after them, so one bad entry does not end the file.
  ASSERT_EQ(lista_.Count(), 3u);
  EXPECT_EQ(lista_.Caption(0), "Albarán a importar.");
  EXPECT_EQ(lista_.Imagen(1), kImagenErrorEG);
  EXPECT_EQ(lista_.Caption(1).substr(0, 7), "Error '");
  EXPECT_TRUE(lista_.Caption(1).ends_with("' al procesar el albarán."));
  EXPECT_EQ(lista_.SubItem(2, 0), "1/6");
  // The index for albaran 6 is 1, its position among the albaranes, not its row in the list, which
  // is 2.
  EXPECT_EQ(lista_.SubItem(2, kIndiceAlbaranEG), "1");
  EXPECT_EQ(estado_.Contador("AlbaranesErrores"), 1);
  EXPECT_EQ(estado_.Progreso().estado, "Carga de albaranes finalizada  con errores.");
}

TEST_F(CargaEstrellaGaliciaTest, FicheroRotoOQueNoEsXmlTerminaLaCargaConSuError) {
  // Text that is not XML, and XML cut off before its closing tags, both end the load with no rows.
  for (const char* texto : {"esto no es XML", "<listaClientes><cliente><codigo>1</codigo>"}) {
    Escribe("Cli_1.xml", texto);
    grabadora_.incidencias.clear();
    CargaClientesEG(Carpeta(), lista_, estado_);
    EXPECT_EQ(lista_.Count(), 0u) << texto;
    ASSERT_GE(grabadora_.incidencias.size(), 2u);
    // The error is the last but one incident, with one more incident recorded after it.
    const std::string error = grabadora_.incidencias[grabadora_.incidencias.size() - 2];
    EXPECT_EQ(error.substr(0, 7), "Error '") << texto;
    EXPECT_TRUE(error.ends_with("' al procesar el fichero de clientes.")) << error;
    EXPECT_EQ(estado_.Progreso().estado, "Carga de clientes finalizada  con errores.");
  }
}

TEST_F(CargaEstrellaGaliciaTest, ClientesYListaVacia) {
  Escribe("Cli_1.xml", R"(<listaClientes><cliente><codigo>C7</codigo><nombre>Bar Pepe</nombre>
    <cif>B1</cif><nombreFiscal>Pepe SL</nombreFiscal><direccion>Real 1</direccion>
    <poblacion>Ferrol</poblacion></cliente></listaClientes>)");
  CargaClientesEG(Carpeta(), lista_, estado_);
  ASSERT_EQ(lista_.Count(), 1u);
  const char* esperadas[] = {"C7", "Bar Pepe", "Pepe SL", "B1", "Real 1", "Ferrol"};
  for (size_t c = 0; c < std::size(esperadas); ++c) EXPECT_EQ(lista_.SubItem(0, c), esperadas[c]);

  // A later file holding an empty list is the one loaded, and it leaves the list empty with the
  // load ending correctly.
  Escribe("Cli_2.xml", "<listaClientes/>");
  CargaClientesEG(Carpeta(), lista_, estado_);
  EXPECT_EQ(lista_.Count(), 0u);
  EXPECT_EQ(estado_.Progreso().estado, "Carga de clientes finalizada  correctamente.");
}

TEST_F(CargaEstrellaGaliciaTest, UnaCarpetaQueVaUltimaDejaElFicheroPorFalta) {
  Escribe("Art_1.xml", kArticulos);
  // A folder named with the same prefix sorts after Art_1.xml, so it is the last entry picked and
  // no file is loaded.
  fs::create_directory(carpeta_ / "Art_zz");
  CargaArticulosEG(Carpeta(), lista_, estado_);
  EXPECT_EQ(lista_.Count(), 0u);
  const auto& lineas = estado_.Incidencias()->Lineas();
  ASSERT_GE(lineas.size(), 2u);
  // Reported as a missing file with the pending image, and the load still ends correctly.
  EXPECT_EQ(lineas[1].texto, "No existe fichero de artículos.");
  EXPECT_EQ(lineas[1].imagen, kImagenPendienteEG);
  EXPECT_EQ(estado_.Progreso().estado, "Carga de artículos finalizada  correctamente.");
}

// Una carpeta que no se puede leer no es una carpeta sin ficheros: su error
// queda en el registro como el de un fichero que no se lee.
TEST_F(CargaEstrellaGaliciaTest, UnaCarpetaQueNoSePuedeLeerEsUnErrorNoUnaFalta) {
  Escribe("Art_1.xml", kArticulos);
  // Permissions are removed only for the load and restored before the checks, so TearDown can
  // still delete the folder.
  fs::permissions(carpeta_, fs::perms::none);
  {
    testing_support::UsuarioCorriente usuario;
    CargaArticulosEG(Carpeta(), lista_, estado_);
  }
  fs::permissions(carpeta_, fs::perms::owner_all);
  EXPECT_EQ(lista_.Count(), 0u);
  const auto& lineas = estado_.Incidencias()->Lineas();
  ASSERT_GE(lineas.size(), 2u);
  // The message carries the folder path and the system's reason, and the load ends with errors.
  EXPECT_EQ(lineas[1].texto, "Error 'No se puede leer la carpeta " + Carpeta() +
                                 ": Permission denied' al procesar el fichero de artículos.");
  EXPECT_EQ(lineas[1].imagen, kImagenErrorEG);
  EXPECT_EQ(estado_.Progreso().estado, "Carga de artículos finalizada  con errores.");
}

TEST_F(CargaEstrellaGaliciaTest, DetenerDuranteLaCargaConservaLasFilas) {
  Escribe("Art_1.xml", kArticulos);
  // Runs while events are processed: once the first article is in the list it calls Detener, so A2
  // is never added.
  grabadora_.alProcesarEventos = [this] {
    if (lista_.Count() == 1) estado_.Detener();
  };
  CargaArticulosEG(Carpeta(), lista_, estado_);
  // The row loaded before the stop is kept.
  EXPECT_EQ(lista_.Count(), 1u);
  EXPECT_EQ(lista_.SubItem(0, 0), "A1");
}

}  // namespace
