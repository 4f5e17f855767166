/*
 * Tests the Tien21 loading code in two layers: first the free helpers that split a line into
 * fields, format amounts and percentages, match file masks and read a file in three encodings;
 * then TCargaTien21 against files written into a temporary folder. Each fixture test starts with
 * an existence check that answers true only for "A1" and counts its calls per code, and with the
 * process state already marked as running. Articles are read at load but checked and filled only
 * when a row is first shown; delivery rows come out formatted straight from the load. Results are
 * read back from the loaded rows, the incidence log and recording views or destinations.
 */
#include "partners/tien21/CargaTien21.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "partners/tien21/FicherosTien21.h"
#include "platform/core/Exception.h"
#include "tests/support/LocalFileServers.h"

namespace {

using namespace tien21;

// An article line of 18 fields with the code, the tariff price and the first
// discount given.
std::string LineaArticulo(const std::string& codigo, const std::string& precio = "12.5",
                          const std::string& dto = "5") {
  // The quoted description holds a comma, so it only stays one field if the splitter honours
  // quotes; counted from zero, the price is field 5, the 3.1 is field 6, the discount field 12 and
  // the date field 13, which the later SubItem checks rely on.
  return codigo + ",\"AGUA MINERAL, 1L\",MARCA,G1,FAM," + precio + ",3.1,S,A,N,S,8410000000001," +
         dto + ",20240101,0,,0,";
}

// A delivery line of 28 fields of note `numero`; `importe` is field 21.
std::string LineaAlbaran(const std::string& numero, const std::string& importe = "30.75") {
  // The trailing ",," gives two empty last fields, 26 and 27, which brings the count to 28; the
  // tax rate 21 lands in field 18 and 1.2 in field 10.
  return "C1,2024-03-05,X," + numero +
         ",1,A001,8410000000001,AGUA MINERAL,M,F,1.2,6,12.5,5,0,0,0,0,21,5.2,CON," + importe +
         ",V,30,M,1,,";
}

// Binary mode keeps "\r\n" and the raw bytes exactly as given; the temporary stream is flushed and
// closed at the end of the statement, before the file is read.
void Escribe(const std::string& ruta, const std::string& bytes) {
  std::ofstream(ruta, std::ios::binary) << bytes;
}

TEST(FicherosTien21Test, SplitsALineByCommasWithItsQuotingRules) {
  struct Caso {
    std::string linea;
    std::vector<std::string> campos;
  } casos[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"  a , b ,c", {"a", "b", "c"}},
      // Blanks inside an unquoted field stay: the description is one field.
      {"1,AGUA MINERAL,3", {"1", "AGUA MINERAL", "3"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"dice \"\"hola\"\"\", x", {"dice \"hola\"", "x"}},
      {"a,,b", {"a", "", "b"}},
      {"a,b,", {"a", "b", ""}},
      {"", {}},
      {"   \t ", {}},
      {"\"sin cerrar", {"sin cerrar"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea);
    // An empty or blank line gives no fields at all, while "a,b," keeps an empty last field; an
    // unclosed quote takes the rest of the line.
    EXPECT_EQ(ParteLinea(c.linea), c.campos);
  }
  // Ties the two line builders to the field counts the loader demands, so the fixture tests below
  // start from well-formed lines.
  EXPECT_EQ(ParteLinea(LineaArticulo("A1")).size(), kCamposArticulo);
  EXPECT_EQ(ParteLinea(LineaAlbaran("A")).size(), kCamposAlbaran);
}

TEST(FicherosTien21Test, FormatsAmountsAndPercentagesAndRefusesWhatIsNoNumber) {
  EXPECT_EQ(Importe("12.5"), "12,50");
  EXPECT_EQ(Importe("0"), "0,00");
  // Two decimals with a comma separator, rounding the third decimal: .005 becomes ,01.
  EXPECT_EQ(Importe("1234567.005"), "1234567,01");
  EXPECT_EQ(Porcentaje("5"), "5,00%");
  EXPECT_EQ(Porcentaje("21.5"), "21,50%");
  EXPECT_THROW(Importe("abc"), Exception);
  EXPECT_THROW(Porcentaje(""), Exception);
}

TEST(FicherosTien21Test, MatchesPatternsWithoutRegardToCase) {
  EXPECT_TRUE(CoincideMascara("RU000001.csv", "RU*.CSV"));
  EXPECT_TRUE(CoincideMascara("articulos.csv", "ARTICULOS.CSV"));
  EXPECT_TRUE(CoincideMascara("RU12.csv", "RU??.csv"));
  // '?' stands for exactly one character, so four characters after RU do not match a mask with
  // two.
  EXPECT_FALSE(CoincideMascara("RU123.csv", "RU??.csv"));
  // The mask must match the whole name from its first character, not just a part inside it.
  EXPECT_FALSE(CoincideMascara("XRU1.csv", "RU*"));
  EXPECT_TRUE(CoincideMascara("a.b.c", "*.*"));
}

TEST(FicherosTien21Test, ReadsWindows1252Utf8AndUtf16AsTheSameText) {
  testing_support::TempFolder carpeta;
  const std::string ansi = carpeta.Path() + "/ansi.csv";
  const std::string utf8 = carpeta.Path() + "/utf8.csv";
  const std::string utf16 = carpeta.Path() + "/utf16.csv";
  // Windows-1252 text with no BOM, where 0xD1 is the single byte for Ñ, and a "\r\n" line end.
  Escribe(ansi,
          "ESPA\xD1"
          "A\r\nb");
  // A UTF-8 BOM followed by the two-byte form of Ñ and a bare "\n" line end.
  Escribe(utf8,
          "\xEF\xBB\xBF"
          "ESPA\xC3\x91"
          "A\nb");
  // A UTF-16LE BOM and two bytes per character; the length of 18 (2 for the BOM plus 8 characters
  // times 2) must be given because the literal holds NUL bytes that would otherwise end the
  // string; here the lines are split by a lone "\r".
  Escribe(utf16, std::string("\xFF\xFE"
                             "E\0S\0P\0A\0\xD1\0A\0\r\0b\0",
                             18));
  const std::vector<std::string> esperado{"ESPAÑA", "b"};
  EXPECT_EQ(LeeLineas(ansi), esperado);
  EXPECT_EQ(LeeLineas(utf8), esperado);
  EXPECT_EQ(LeeLineas(utf16), esperado);
  // A file that cannot be opened throws instead of giving an empty list.
  EXPECT_THROW(LeeLineas(carpeta.Path() + "/no-existe.csv"), Exception);
}

class CargaTien21Test : public ::testing::Test {
protected:
  // Only "A1" exists; every call adds one to consultas_, so the tests can prove how many lookups a
  // load and its displays cost.
  CargaTien21Test() {
    carga_.SetExisteArticulo([this](const std::string& codigo) {
      ++consultas_[codigo];
      return codigo == "A1";
    });
    estado_.SetEnProceso(true);
  }
  std::string Carpeta() const { return carpeta_.Path(); }
  std::vector<std::string> Log() const {
    std::vector<std::string> textos;
    for (const auto& l : estado_Incidencias()) textos.push_back(l.texto);
    return textos;
  }
  // Incidencias() is reached through a non-const state, hence the cast; in the expectations below,
  // index 0 holds the most recent line.
  const std::deque<TIncidencia>& estado_Incidencias() const {
    return const_cast<TEstadoProceso&>(estado_).Incidencias()->Lineas();
  }

  testing_support::TempFolder carpeta_;
  TEstadoProceso estado_;
  TCargaTien21 carga_;
  // Lookup count per article code, filled by the existence check above.
  std::map<std::string, int> consultas_;
};

TEST_F(CargaTien21Test, ArticleRowsAreCompletedOnFirstDisplayWithOneLookUpPerLine) {
  // The third line is short of kCamposArticulo fields, so it becomes the error row at index 2.
  Escribe(Carpeta() + "/ARTICULOS.CSV", LineaArticulo("A1") + "\r\n" + LineaArticulo("B2") +
                                            "\r\n" + "X,solo,diecisiete,campos,,,,,,,,,,,,,\r\n");
  carga_.LoadArticulos(Carpeta(), "ARTICULOS.CSV", estado_);
  TRegistrosCargados& filas = carga_.Articulos();
  ASSERT_EQ(filas.Count(), 3u);
  EXPECT_TRUE(consultas_.empty());  // nothing is looked up at load

  // Three passes over the rows, with ArticuloRelleno guarding each fill, must still call the
  // lookup once per valid code and never for the error row.
  for (int vuelta = 0; vuelta < 3; ++vuelta)
    for (size_t i = 0; i < 3; ++i)
      if (!carga_.ArticuloRelleno(i)) carga_.FillArticulo(i);
  EXPECT_EQ(consultas_, (std::map<std::string, int>{{"A1", 1}, {"B2", 1}}));
  EXPECT_EQ(filas.Caption(0), "El artículo ya existe.");
  EXPECT_EQ(filas.Imagen(0), kImagenExiste);
  EXPECT_EQ(filas.Caption(1), "El artículo no existe.");
  EXPECT_EQ(filas.Imagen(1), kImagenNoExiste);
  EXPECT_EQ(filas.SubItem(0, 0), "A1");
  EXPECT_EQ(filas.SubItem(0, 1), "AGUA MINERAL, 1L");
  EXPECT_EQ(filas.SubItem(0, 5), "12,50");
  EXPECT_EQ(filas.SubItem(0, 6), "3,10");
  EXPECT_EQ(filas.SubItem(0, 12), "5,00%");
  EXPECT_EQ(filas.SubItem(0, 13), "20240101");
  EXPECT_EQ(filas.SubItem(2, 0), "ERROR");
  EXPECT_EQ(filas.SubItem(2, 1), "ARTICULO ERRONEO EN FICHERO DE DATOS");
  // One state per row in row order, and each one differs: existing, missing and error.
  EXPECT_EQ(carga_.EstadosArticulos, (std::vector<std::string>{"6", "7", "0"}));

  // A new load looks every article up again.
  carga_.LoadArticulos(Carpeta(), "ARTICULOS.CSV", estado_);
  // A reload clears what was filled, so the same code costs a second lookup.
  carga_.FillArticulo(0);
  EXPECT_EQ(consultas_["A1"], 2);
}

TEST_F(CargaTien21Test, AnArticleWithANumberThatIsNoneBecomesTheEmptyErrorRow) {
  // A price of "abc" cannot be formatted, so that whole row becomes a one-cell error row.
  Escribe(Carpeta() + "/ARTICULOS.CSV", LineaArticulo("A1", "abc") + "\n" + LineaArticulo("B2"));
  carga_.LoadArticulos(Carpeta(), "ARTICULOS.CSV", estado_);
  carga_.FillArticulo(0);
  carga_.FillArticulo(1);
  ASSERT_EQ(carga_.Articulos().Count(), 2u);
  EXPECT_EQ(carga_.Articulos().Imagen(0), kImagenError);
  EXPECT_EQ(carga_.Articulos().Celdas(0), 1u);
  EXPECT_EQ(carga_.Articulos().SubItem(1, 0), "B2");  // the next row keeps its line
}

TEST_F(CargaTien21Test, OnlyTheLastMatchingFileInNameOrderIsLoaded) {
  Escribe(Carpeta() + "/ART2.CSV", LineaArticulo("A2"));
  Escribe(Carpeta() + "/ART1.CSV", LineaArticulo("A1") + "\n" + LineaArticulo("B1"));
  // The mask is lower case while the files are upper case; of ART1 and ART2, only ART2 is loaded,
  // although ART1 has more lines.
  carga_.LoadArticulos(Carpeta(), "art*.csv", estado_);
  ASSERT_EQ(carga_.LineasArticulos.size(), 1u);
  carga_.FillArticulo(0);
  EXPECT_EQ(carga_.Articulos().SubItem(0, 0), "A2");
}

// The files are found without regard to case, and so the last one is the
// last without regard to case: the newer route, whatever case it came in.
TEST_F(CargaTien21Test, TheLastMatchingFileIsTheLastWhateverTheCaseOfItsName) {
  Escribe(Carpeta() + "/RU000003.csv", LineaAlbaran("NUEVA"));
  Escribe(Carpeta() + "/ru000002.csv", LineaAlbaran("VIEJA"));
  // By byte order 'R' (0x52) sorts before 'r' (0x72), so a case-sensitive sort would put ru000002
  // last; compared without regard to case, RU000003 comes last and is loaded.
  carga_.LoadAlbaranes(Carpeta(), "RU*.csv", estado_);
  ASSERT_EQ(carga_.Albaranes().Count(), 1u);
  EXPECT_EQ(carga_.Albaranes().SubItem(0, 3), "NUEVA");
  std::vector<std::string> nombres;
  for (const TEntradaCarpeta& e : BuscaEntradas(Carpeta() + "/ru*.CSV"))
    nombres.push_back(e.nombre);
  EXPECT_EQ(nombres, (std::vector<std::string>{"ru000002.csv", "RU000003.csv"}));
}

TEST_F(CargaTien21Test, MissingFilesAreLoggedAndTheFinalTextsAreExact) {
  std::vector<std::string> estados;
  struct TRecorder : TVistaProceso {
    std::vector<std::string>* estados;
    void ProgresoCambiado(const TProgreso& p) override { estados->push_back(p.estado); }
  } vista;
  vista.estados = &estados;
  // The view is unbound before it leaves scope because estado_ outlives it.
  estado_.Vincula(&vista);
  carga_.LoadArticulos(Carpeta(), "ARTICULOS.CSV", estado_);
  carga_.LoadAlbaranes(Carpeta(), "RU*.csv", estado_);
  estado_.Vincula(nullptr);
  // Newest first: each load logs "loading", then "no file", then "finished", and the delivery load
  // runs second.
  EXPECT_EQ(
      Log(),
      (std::vector<std::string>{
          "Carga de albaranes finalizada.", "No existe fichero de albaranes (RUXXXXXX.csv).",
          "Cargando albaranes para mostrar.", "Carga de artículos finalizada.",
          "No existe fichero de artículos (Articulos.csv).", "Cargando artículos para mostrar."}));
  // The double space in the final status text is part of the expected text.
  EXPECT_EQ(estados.back(), "Carga de albaranes finalizada  correctamente.");
  EXPECT_NE(
      std::find(estados.begin(), estados.end(), "Carga de artículos finalizada  correctamente."),
      estados.end());
}

TEST_F(CargaTien21Test, DeliveryLinesAreShownFormattedAndABadNumberGivesTheErrorRow) {
  Escribe(Carpeta() + "/RU000001.csv", LineaAlbaran("A") + "\r\n   \r\n" +
                                           LineaAlbaran("A", "abc") + "\r\n" + LineaAlbaran("B") +
                                           "\r\n");
  carga_.LoadAlbaranes(Carpeta(), "RU*.csv", estado_);
  TRegistrosCargados& filas = carga_.Albaranes();
  // Four lines are read (the total progress below is 4, counting the blank one) but only three
  // rows are made.
  ASSERT_EQ(filas.Count(), 3u);  // the line of blanks is skipped
  EXPECT_EQ(filas.Imagen(0), kImagenAlbaran);
  EXPECT_EQ(filas.Caption(0), "");
  EXPECT_EQ(filas.SubItem(0, 3), "A");
  EXPECT_EQ(filas.SubItem(0, 10), "1,20");
  EXPECT_EQ(filas.SubItem(0, 11), "6");
  EXPECT_EQ(filas.SubItem(0, 12), "12,50");
  EXPECT_EQ(filas.SubItem(0, 13), "5,00%");
  // Field 18 is shown as a percentage and field 21 as an amount, while the quantity in field 11 is
  // shown unchanged.
  EXPECT_EQ(filas.SubItem(0, 18), "21,00%");
  EXPECT_EQ(filas.SubItem(0, 21), "30,75");
  EXPECT_EQ(filas.SubItem(0, 27), "");
  EXPECT_EQ(filas.Imagen(1), kImagenError);
  EXPECT_EQ(filas.Celdas(1), 1u);
  EXPECT_EQ(filas.SubItem(2, 3), "B");
  EXPECT_EQ(estado_.Progreso().total, 4);
}

TEST_F(CargaTien21Test, AShortDeliveryLineStopsTheLoadAndTakesItsRowsAway) {
  Escribe(Carpeta() + "/RU000001.csv", LineaAlbaran("A") + "\n" + "A,B,C\n" + LineaAlbaran("B"));
  struct TDestino : TDestinoCargaTien21 {
    std::vector<std::string> mensajes;
    void Mensaje(const std::string& t) override { mensajes.push_back(t); }
  } destino;
  carga_.LoadAlbaranes(Carpeta(), "RU*.csv", estado_, &destino);
  const std::string texto =
      "La línea 2 del fichero de albaranes tiene menos de 28 campos. No se ha cargado el fichero.";
  EXPECT_EQ(carga_.Albaranes().Count(), 0u);
  EXPECT_EQ(destino.mensajes, std::vector<std::string>{texto});
  const auto& log = estado_Incidencias();
  ASSERT_GE(log.size(), 2u);
  // The error is the second-newest log line, and the destination gets the same text.
  EXPECT_EQ(log[1].texto, texto);
  EXPECT_EQ(log[1].imagen, kImagenError);
}

// UTF-8 sent as Windows-1252 ("Á" is C3 81, and 0x81 is no Windows-1252
// character): either file is refused whole before any row, with a box and an
// error incidence naming it, and its load still ends, giving the window back.
TEST_F(CargaTien21Test, AFileNotInWindows1252IsRefusedWithItsBoxAndTheLoadEnds) {
  struct TDestino : TDestinoCargaTien21 {
    std::vector<std::string> mensajes;
    int terminadas = 0;
    void Mensaje(const std::string& t) override { mensajes.push_back(t); }
    void Termina(TListaTien21) override { ++terminadas; }
  };
  const struct {
    const char* fichero;
    std::string bytes;
    bool articulos;
    const char* fin;
  } casos[] = {
      {"ARTICULOS.CSV", LineaArticulo("A1") + "\r\n\xC3\x81VILA", true,
       "Carga de artículos finalizada."},
      {"RU000001.csv", LineaAlbaran("A") + "\r\n\xC3\x81VILA", false,
       "Carga de albaranes finalizada."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.fichero);
    const std::string ruta = Carpeta() + "/" + caso.fichero;
    Escribe(ruta, caso.bytes);
    TDestino destino;
    if (caso.articulos)
      carga_.LoadArticulos(Carpeta(), caso.fichero, estado_, &destino);
    else
      carga_.LoadAlbaranes(Carpeta(), caso.fichero, estado_, &destino);
    const std::string texto =
        "Fichero \"" + ruta + "\": el texto no es Windows-1252 válido (byte 0x81 en la posición " +
        std::to_string(caso.bytes.size() - 5) + "). No se ha cargado el fichero.";
    EXPECT_EQ(destino.mensajes, std::vector<std::string>{texto});
    // Termina runs exactly once even though the file was refused.
    EXPECT_EQ(destino.terminadas, 1);
    EXPECT_EQ((caso.articulos ? carga_.Articulos() : carga_.Albaranes()).Count(), 0u);
    const auto& log = estado_Incidencias();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].texto, caso.fin);
    EXPECT_EQ(log[1].texto, texto);
    EXPECT_EQ(log[1].imagen, kImagenError);
    // Removing the file means each case finds only its own file in the folder.
    std::filesystem::remove(ruta);
  }
}

TEST_F(CargaTien21Test, AStopEndsTheDeliveryLoadAfterTheCurrentLine) {
  Escribe(Carpeta() + "/RU000001.csv",
          LineaAlbaran("A") + "\n" + LineaAlbaran("A") + "\n" + LineaAlbaran("B"));
  struct TPara : TVistaProceso {
    TEstadoProceso* estado;
    void ProcesaEventos() override {
      // ProcesaEventos is called during the load; stopping once one line is done lets that line
      // keep its row and loads no more.
      if (estado->Progreso().hecho == 1) estado->Detener();
    }
  } vista;
  vista.estado = &estado_;
  estado_.Vincula(&vista);
  carga_.LoadAlbaranes(Carpeta(), "RU*.csv", estado_);
  estado_.Vincula(nullptr);
  EXPECT_EQ(carga_.Albaranes().Count(), 1u);
}

}  // namespace
