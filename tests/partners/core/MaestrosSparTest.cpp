/*
 * Tests the loading of store master files. CargaLineas splits pipe-separated lines and puts each
 * record kind into its own list of a TDestinoMaestros. ScanFicheros looks through each store's
 * folder and builds the list of files plus the question text shown to the user. LoadFicheros reads
 * those files, tags each row with its store's almacen and reports through a TEstadoProceso. The
 * fixture links that state to a Grabadora, whose incidencias the tests read, and gives each test a
 * temporary folder of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "partners/core/EstadoProceso.h"
#include "partners/spar/MaestrosSpar.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/UsuarioCorriente.h"

namespace fs = std::filesystem;

namespace {

// Test destination with one TRegistrosCargados per TListaSpar, indexed by the enum's int value. It
// also records the list the loader makes active, which one test checks.
class Listas : public TDestinoMaestros {
public:
  TRegistrosCargados& Lista(TListaSpar lista) override { return listas[static_cast<int>(lista)]; }
  void ListaActiva(TListaSpar lista) override { activa = lista; }
  TRegistrosCargados& operator[](TListaSpar lista) { return Lista(lista); }
  TRegistrosCargados listas[kListasSpar];
  TListaSpar activa = TListaSpar::Familias;
};

// A complete type 03 record that several tests reuse. Its number fields give the expected texts:
// "2100" shows as "21,00", "1234-" as "-1,234" and "1500" as "1,500".
const char* const kArticulo =
    "03|20240315|A|000123|Agua|Agua 1,5|2100|SUB1|1234-|S|N|X|1000|6000|L|1500";

class MaestrosSpar : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder name combines the random seed with the test name, so no two tests share a folder.
    // remove_all then clears anything left behind by an aborted run.
    raiz = fs::temp_directory_path() /
           ("spar_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(raiz);
    fs::create_directories(raiz);
    // The state reports to the recorder, and it starts marked as in process before any load runs.
    estado.Vincula(&grabadora);
    estado.SetEnProceso(true);
  }
  void TearDown() override { fs::remove_all(raiz); }

  void Escribe(const std::string& relativo, const std::string& bytes) {
    fs::create_directories((raiz / relativo).parent_path());
    // Binary mode writes "\r", "\n" and "\r\n" exactly as given, which the line-end tests depend
    // on.
    std::ofstream(raiz / relativo, std::ios::binary) << bytes;
  }
  TTiendaSpar Tienda(int n, const std::string& carpeta, const std::string& almacen) {
    // The folder path joins the root and the folder name with a backslash. The scan output shows
    // file names in the same form, such as "tienda1\\A20240315.txt".
    return {n, carpeta, raiz.string() + "\\" + carpeta, almacen};
  }
  // Loads bytes from memory straight into the fixture's lists, skipping the folder scan, with
  // almacen "01" unless another is given.
  TResultadoCarga Carga(const std::string& bytes, const std::string& almacen = "01") {
    TResultadoCarga resultado;
    CargaLineas(bytes, almacen, estado, listas, resultado);
    return resultado;
  }

  fs::path raiz;
  partners_test::Grabadora grabadora;
  TEstadoProceso estado;
  Listas listas;
};

TEST_F(MaestrosSpar, CadaTipoDaSuFilaConSusColumnas) {
  Carga(std::string("01|20240315|A|SUB1|Refrescos|REF|Bebidas\r\n") +
        "02|20240315|A|8410000000001|000123\r\n" + kArticulo + "\r\n" +
        "04|20240315|M|000123|T1|-250|20240301\r\n" +
        "06|20240315|A|000123|199-|20240301|20240331\r\n");

  const TFilaCargada familia = listas[TListaSpar::Familias][0];
  // The caption takes the sixth field ("REF"), while subItems keep all seven fields as they were
  // read.
  EXPECT_EQ(familia.caption, "Familia REF");
  EXPECT_EQ(familia.imagen, imagen_spar::Cargado);
  EXPECT_EQ(familia.subItems, (std::vector<std::string>{"01", "20240315", "A", "SUB1", "Refrescos",
                                                        "REF", "Bebidas"}));

  const TFilaCargada barras = listas[TListaSpar::CodigosBarras][0];
  EXPECT_EQ(barras.caption, "Artículo 000123");
  // The barcode row puts the article code before the barcode, the reverse of their order in the
  // record.
  EXPECT_EQ(barras.SubItem(3), "000123");
  EXPECT_EQ(barras.SubItem(4), "8410000000001");

  const TFilaCargada articulo = listas[TListaSpar::Articulos][0];
  EXPECT_EQ(articulo.caption, "Artículo 000123");
  EXPECT_EQ(articulo.SubItem(5), "Agua 1,5");
  // Numbers come out with a decimal comma and a sign that may trail in the file: "2100" gives
  // "21,00" and "1234-" gives "-1,234". Column 16 holds the almacen the load was given, beyond the
  // record's own fields.
  EXPECT_EQ(articulo.SubItem(6), "21,00");
  EXPECT_EQ(articulo.SubItem(8), "-1,234");
  EXPECT_EQ(articulo.SubItem(12), "1,000");
  EXPECT_EQ(articulo.SubItem(13), "6,000");
  EXPECT_EQ(articulo.SubItem(15), "1,500");
  EXPECT_EQ(articulo.SubItem(16), "01");

  // A price's leading "-250" and an offer's trailing "199-" both come out negative: "-2,50" and
  // "-1,99".
  EXPECT_EQ(listas[TListaSpar::Precios][0].SubItem(5), "-2,50");
  EXPECT_EQ(listas[TListaSpar::Ofertas][0].SubItem(4), "-1,99");
  EXPECT_EQ(listas[TListaSpar::Ofertas][0].SubItem(6), "20240331");
  EXPECT_TRUE(listas[TListaSpar::CodigosDun].Empty());
  EXPECT_EQ(listas.activa, TListaSpar::Ofertas);
}

TEST_F(MaestrosSpar, LineasQueNoSonRegistroNoDanFila) {
  // A trailing "|", another type, an empty line, a short line, a bare
  // separator and bytes outside ASCII.
  Carga(std::string("01|20240315|A|SUB1|Refrescos|REF|Bebidas|\r\n") +
        "05|20240315|A|x|y|z|w\r\n\r\n|\r\n02|20240315|A|84\r\n" +
        "01|20240315|A|S\xD1O|Ca\xF1"
        "a|R\xE9|B\r\n" +
        "03|20240315|A|000123|Ag\r\n");
  // Only the record with non-ASCII bytes gives a row. Its bytes are converted, so it reads "Caña"
  // and "Ré". The line with a trailing "|", the short 02 and 03 lines and the blank lines give
  // nothing.
  EXPECT_EQ(listas[TListaSpar::Familias].Count(), 1u);
  EXPECT_EQ(listas[TListaSpar::Familias][0].SubItem(4), "Caña");
  EXPECT_EQ(listas[TListaSpar::Familias][0].caption, "Familia Ré");
  for (TListaSpar l : {TListaSpar::CodigosBarras, TListaSpar::Articulos})
    EXPECT_TRUE(listas[l].Empty());
}

TEST_F(MaestrosSpar, NumeroMaloDejaFilaVaciaYCodigosLargosSeMarcan) {
  std::string mala = kArticulo;
  // Turns field 12 ("1000") into "1x00". That row stays in place but has an empty caption, a
  // single cell and the Error image, and the good line after it still loads.
  mala.replace(mala.find("|1000|"), 6, "|1x00|");
  const TResultadoCarga r =
      Carga(mala + "\r\n" + kArticulo + "\r\n" + "01|20240315|A|SUB1|Refrescos|REFX|Bebidas\r\n" +
            "01|20240315|A|SUB12|Refrescos|REF|Bebidas\r\n");
  const TRegistrosCargados& articulos = listas[TListaSpar::Articulos];
  ASSERT_EQ(articulos.Count(), 2u);
  EXPECT_EQ(articulos.Caption(0), "");
  EXPECT_EQ(articulos.Celdas(0), 1u);
  EXPECT_EQ(articulos.Imagen(0), imagen_spar::Error);
  EXPECT_EQ(articulos.Imagen(1), imagen_spar::Cargado);

  const TRegistrosCargados& familias = listas[TListaSpar::Familias];
  // "REFX" and "SUB12" are longer than the loader accepts. Each still gives a row, marked Aviso,
  // whose caption names the code at fault, and the result raises codigosLargos.
  EXPECT_EQ(familias.Caption(0), "Código de familia demasiado largo");
  EXPECT_EQ(familias.Imagen(0), imagen_spar::Aviso);
  EXPECT_EQ(familias.Caption(1), "Código de subfamilia demasiado largo");
  EXPECT_TRUE(r.codigosLargos);
  EXPECT_FALSE(r.articulosSinFamilia);
  // An rfind at position 0 is a starts-with test on the warning text.
  EXPECT_EQ(r.Aviso().rfind("Existen códigos de Familia o Subfamilia", 0), 0u);
}

TEST_F(MaestrosSpar, ExploraPorTiendaYCargaConElAlmacenDeCadaUna) {
  Escribe("tienda2/A20240316.txt", std::string(kArticulo) + "\r\n");
  Escribe("tienda1/A20240315.txt", std::string(kArticulo) + "\r\n");
  // Neither this file nor "Año.txt" is offered. Files are listed by store order rather than by the
  // order they were written, and each date is shown as dd/mm/yyyy.
  Escribe("tienda1/B20240315.txt", "x");
  Escribe("tienda1/Año.txt", std::string(kArticulo) + "\r\n");  // no date: not offered
  fs::create_directories(raiz / "tienda1" / "A20240399.txt");   // a folder: passed over
  const std::vector<TTiendaSpar> tiendas = {Tienda(1, "tienda1", "01"), Tienda(2, "tienda2", "02")};

  const TExploracionSpar e = ScanFicheros(tiendas);
  EXPECT_EQ(e.pregunta,
            "Se han encontrado los siguientes ficheros para importar:\r\n\n"
            "tienda1\\A20240315.txt   (Fecha: 15/03/2024)\n"
            "tienda2\\A20240316.txt   (Fecha: 16/03/2024)\n"
            "\r\n¿Desea cargarlos para su importación?");

  // Each file's rows carry the almacen of their own store, as columns 224 and 225 show.
  const TResultadoCarga r = LoadFicheros(e.ficheros, estado, listas);
  EXPECT_EQ(r.ficheros, 2);
  ASSERT_EQ(r.leidos.size(), 2u);
  EXPECT_EQ(r.leidos[0].nombre, "tienda1\\A20240315.txt");
  ASSERT_EQ(listas[TListaSpar::Articulos].Count(), 2u);
  EXPECT_EQ(listas[TListaSpar::Articulos].SubItem(0, 16), "01");
  EXPECT_EQ(listas[TListaSpar::Articulos].SubItem(1, 16), "02");
  EXPECT_EQ(grabadora.incidencias.back(), "Carga de datos finalizada.");

  // A store whose folder has no files leaves encontrados false.
  EXPECT_FALSE(ScanFicheros({Tienda(1, "nada", "01")}).encontrados);
}

TEST_F(MaestrosSpar, FicheroIlegibleSeAnotaYLaCargaSigue) {
  Escribe("t/A20240315.txt", "");
  Escribe("t/A20240316.txt", std::string(kArticulo) + "\r\n");
  // LoadFicheros takes a reader callback. Here it throws for one file: the message goes to
  // incidencias, the other file still loads, and ficheros still counts both.
  const TResultadoCarga r = LoadFicheros(ScanFicheros({Tienda(1, "t", "01")}).ficheros, estado,
                                         listas, [](const fs::path& ruta) {
                                           if (ruta.filename() == "A20240315.txt")
                                             throw Exception("fichero bloqueado");
                                           return std::string(kArticulo) + "\r\n";
                                         });
  EXPECT_EQ(r.ficheros, 2);
  EXPECT_EQ(listas[TListaSpar::Articulos].Count(), 1u);
  EXPECT_NE(
      std::find(grabadora.incidencias.begin(), grabadora.incidencias.end(), "fichero bloqueado"),
      grabadora.incidencias.end());
}

TEST_F(MaestrosSpar, ParadaConservaLoLeidoYTerminaLaCarga) {
  Escribe("t/A20240315.txt",
          std::string(kArticulo) + "\r\n" + kArticulo + "\r\n" + kArticulo + "\r\n");
  Escribe("t/A20240316.txt", std::string(kArticulo) + "\r\n");
  int lineas = 0;
  grabadora.alProcesarEventos = [&] {
    // The hook runs each time events are processed. It stops the load the first time progress
    // reports 2 done; lineas keeps it from calling Detener again.
    if (estado.Progreso().hecho == 2 && ++lineas == 1) estado.Detener();
  };
  const TResultadoCarga r =
      LoadFicheros(ScanFicheros({Tienda(1, "t", "01")}).ficheros, estado, listas);
  EXPECT_EQ(r.ficheros, 2);
  // The rows read before the stop are kept, and the closing incidence is still written.
  EXPECT_EQ(listas[TListaSpar::Articulos].Count(), 2u);
  EXPECT_EQ(grabadora.incidencias.back(), "Carga de datos finalizada.");
}

// Grupo Cuevas ends every record with its line end. A last line without one
// is a record still being written: a cut field would load a wrong value
// ("15" of "1500" as 0,015), so it gives no row, in whichever list its kind
// goes to, and its file stays for the next load. Any line end will do.
TEST_F(MaestrosSpar, UnaUltimaLineaSinFinDeLineaEsUnRegistroIncompleto) {
  const std::string entero = std::string(kArticulo) + "\r\n";
  std::string cortado = kArticulo;
  // Drops "00", so the last line ends in "|15" with no line end.
  cortado.resize(cortado.size() - 2);  // "...|15"
  Escribe("t/A20240315.txt", entero + cortado);
  Escribe("t/A20240316.txt", std::string(kArticulo) + "\n");
  Escribe("t/A20240317.txt", std::string(kArticulo) + "\r");
  Escribe("t/A20240318.txt", "");
  Escribe("t/A20240319.txt", entero + "0");  // cut before its type was written: no row
  const TResultadoCarga r =
      LoadFicheros(ScanFicheros({Tienda(1, "t", "01")}).ficheros, estado, listas);

  const TRegistrosCargados& articulos = listas[TListaSpar::Articulos];
  // The complete lines of the files ending in 15, 16, 17 and 19 give the four rows. The empty file
  // gives none.
  ASSERT_EQ(articulos.Count(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(articulos.Imagen(i), imagen_spar::Cargado) << i;
    EXPECT_EQ(articulos.SubItem(i, 15), "1,500") << i;
  }

  std::vector<std::string> leidos;
  for (const TFicheroLeido& f : r.leidos) leidos.push_back(f.ruta.filename().string());
  // The files with a cut last line are left out of leidos. The empty file counts as read.
  EXPECT_EQ(leidos, (std::vector<std::string>{"A20240316.txt", "A20240317.txt", "A20240318.txt"}));
  for (const char* nombre : {"A20240315.txt", "A20240319.txt"})
    EXPECT_NE(std::find(grabadora.incidencias.begin(), grabadora.incidencias.end(),
                        "El fichero t\\" + std::string(nombre) +
                            " acaba en una línea sin fin de línea: es un registro incompleto (el "
                            "fichero aún se está escribiendo). Ese registro no se carga y el "
                            "fichero se queda en su carpeta para una próxima carga."),
              grabadora.incidencias.end())
        << nombre;

  // Every kind of record alike: the complete one gives its row, the cut one none.
  const std::pair<TListaSpar, std::string> registros[] = {
      {TListaSpar::Familias, "01|20240315|A|SUB1|Refrescos|REF|Bebidas"},
      {TListaSpar::CodigosBarras, "02|20240315|A|8410000000001|000123"},
      {TListaSpar::Articulos, kArticulo},
      {TListaSpar::Precios, "04|20240315|M|000123|T1|250|20240301"},
      {TListaSpar::Ofertas, "06|20240315|A|000123|199|20240301|20240331"}};
  for (const auto& [lista, registro] : registros) {
    SCOPED_TRACE(registro);
    Listas otras;
    TResultadoCarga resultado;
    // CargaLineas returns false when the last line is cut. The complete line before it must land
    // in its own list and no other.
    EXPECT_FALSE(CargaLineas(registro + "\r\n" + registro.substr(0, registro.size() - 2), "01",
                             estado, otras, resultado));
    for (int k = 0; k < kListasSpar; ++k)
      EXPECT_EQ(otras.listas[k].Count(), static_cast<int>(lista) == k ? 1u : 0u) << k;
    EXPECT_EQ(otras[lista].Imagen(0), imagen_spar::Cargado);
  }
}

// A store whose folder is there but cannot be read is that store's error:
// its files are not "none", and the other stores' are offered all the same.
// A file where the folder should be fails for every user; a folder of mode
// 0 fails for an ordinary one, as which the scan reads here even as root.
TEST_F(MaestrosSpar, UnaCarpetaIlegibleEsErrorDeSuTiendaYLasDemasSeExploran) {
  Escribe("tienda2/A20240316.txt", std::string(kArticulo) + "\r\n");
  Escribe("fichero", "no es una carpeta");
  fs::create_directories(raiz / "cerrada");
  Escribe("cerrada/A20240315.txt", std::string(kArticulo) + "\r\n");
  // Mode 0 makes the folder unreadable for an ordinary user, which UsuarioCorriente switches to
  // for the scan alone.
  fs::permissions(raiz / "cerrada", fs::perms::none);
  const std::pair<std::string, std::string> casos[] = {{"fichero", "Not a directory"},
                                                       {"cerrada", "Permission denied"}};
  for (const auto& [carpeta, motivo] : casos) {
    SCOPED_TRACE(carpeta);
    TExploracionSpar e;
    {
      testing_support::UsuarioCorriente usuario;
      e = ScanFicheros({Tienda(1, carpeta, "01"), Tienda(2, "tienda2", "02")});
    }
    // The reason is the system's error text, so the expected strings are those of this platform.
    EXPECT_EQ(e.errores, (std::vector<std::string>{"No se puede leer la carpeta " +
                                                   (raiz / carpeta).string() + ": " + motivo}));
    // The other store's file is still found and offered, and it is the only one loaded.
    EXPECT_TRUE(e.encontrados);
    EXPECT_EQ(e.pregunta,
              "Se han encontrado los siguientes ficheros para importar:\r\n\n"
              "tienda2\\A20240316.txt   (Fecha: 16/03/2024)\n"
              "\r\n¿Desea cargarlos para su importación?");
    std::vector<std::string> leidos;
    for (const TFicheroLeido& f : LoadFicheros(e.ficheros, estado, listas).leidos)
      leidos.push_back(f.nombre);
    EXPECT_EQ(leidos, std::vector<std::string>{"tienda2\\A20240316.txt"});
  }
  // Restores access so TearDown can delete the folder, then checks that a scan of the good store
  // alone reports no errors.
  fs::permissions(raiz / "cerrada", fs::perms::owner_all);
  EXPECT_TRUE(ScanFicheros({Tienda(1, "tienda2", "02")}).errores.empty());
}

}  // namespace

namespace {

// A number field's text is the one the mask writes for the number the field
// holds, whichever way it is reached: the plain digits of the files are only
// shifted, the rest goes through a conversion.
TEST(MaestrosSparNumero, AFieldReadsAsTheMaskWritesItsNumber) {
  struct Caso {
    const char* campo;
    double divisor;
    bool signo;
    const char* mascara;
    double valor;  // what the field holds; NaN: no number
  };
  // NaN marks the cases where Numero must return false.
  const double nada = std::nan("");
  // Plain digits are divided by the divisor ("5" / 1000 gives 0.005). A sign is accepted only when
  // signo is set, even in the middle ("12-34" gives -12.34). Other text is converted first: "1.5"
  // / 100 gives 0.015.
  const Caso casos[] = {
      {"2100", 100, false, "#0.00", 21},
      {"0000125", 1000, false, "##0.000", 0.125},
      {"5", 1000, false, "##0.000", 0.005},
      {"1234-", 1000, true, "##0.000", -1.234},
      {"12-34", 100, true, "##0.00", -12.34},
      {"-0", 1000, true, "##0.000", 0},
      {"000", 100, false, "#0.00", 0},
      {"123456789012345", 1000, false, "##0.000", 123456789012.345},
      {"9999999999999999", 1000, false, "##0.000", 9999999999999.999},
      {"1.5", 100, false, "#0.00", 0.015},
      {" 100", 100, false, "#0.00", 1},
      {"1x00", 1000, false, "##0.000", nada},
      {"", 100, false, "#0.00", nada},
      {"-", 100, true, "#0.00", nada},
      {"12-", 100, false, "#0.00", nada},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.campo);
    std::string texto = "sin tocar";
    double valor = -1;
    const bool leido =
        maestros_spar::Numero(caso.campo, caso.divisor, caso.signo, caso.mascara, texto, valor);
    ASSERT_EQ(leido, !std::isnan(caso.valor));
    if (!leido) continue;
    // The text must be what FormatFloat writes for the expected value. Re-reading that text must
    // give the stored value exactly, so the import stores the rounded number that the list shows.
    EXPECT_EQ(texto, FormatFloat(caso.mascara, caso.valor));
    // What the import stores is the number the list shows, to the bit.
    EXPECT_EQ(valor, StrToFloat(texto));
  }
}

}  // namespace
