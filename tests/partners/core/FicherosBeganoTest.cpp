/*
 * Tests how the Begano import files are read: lines are cut into fixed-width fields, dates and
 * amounts are converted, keys are built, and rows are loaded into TRegistrosCargados lists with an
 * image and a caption. The sample lines are built with Linea, which places each marker at its
 * 1-based position in an otherwise blank line of the given width. Several tests write real files
 * to a temporary folder to check encodings, file lookup and what a loader does when a file is
 * refused or missing.
 */
#include "partners/begano/FicherosBegano.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"
#include "tests/partners/core/BeganoLineas.h"

namespace fs = std::filesystem;
using begano_test::Linea;

namespace {

// One line of each file with a marker of its own in every field, and where
// each marker must land.
const std::string kCliente = Linea(374, {{1, "C000000001"},
                                         {11, "NOMBRE"},
                                         {51, "DIR"},
                                         {81, "DIR2"},
                                         {111, "POB"},
                                         {141, "PROV"},
                                         {161, "15001"},
                                         {166, "PAIS"},
                                         {186, "B123"},
                                         {198, "4300"},
                                         {208, "COMERC"},
                                         {248, "DIRCOM"},
                                         {278, "DIRCOM2"},
                                         {308, "POBC"},
                                         {338, "PROVC"},
                                         {358, "15002"},
                                         {363, "20190305"},
                                         {371, "EUR"},
                                         {374, "R"}});
// The amount at 93 is read as 12,5, and sub-item 0 stays empty until a matching article key is
// known.
const std::string kArticulo = Linea(115, {{1, "BEG01"},
                                          {17, "8410000000017"},
                                          {32, "CERVEZA"},
                                          {82, "1"},
                                          {83, "PROV01"},
                                          {93, "       12.5000"},
                                          {108, "20240131"}});
// The series "A " and the number " 0123 " are joined into the key "A/000123".
const std::string kCabecera = Linea(313, {{1, "A "},
                                          {3, " 0123 "},
                                          {9, "20240215"},
                                          {17, "CLI1"},
                                          {27, "BAR PEPE"},
                                          {67, "ENVIO"},
                                          {107, "DIRECCION"},
                                          {137, "DIRECCION2"},
                                          {167, "POBLACION"},
                                          {197, "PROVINCIA"},
                                          {217, "15003"},
                                          {222, "B99"},
                                          {234, "20240216"},
                                          {242, "20240217"},
                                          {250, "R"},
                                          {251, "        100.00"},
                                          {266, "         21.00"},
                                          {281, "          1.50"},
                                          {296, "          0.25"},
                                          {311, "EUR"}});
// The quantity, prices and amounts are read with the comma, and 0001.23456789 is rounded to
// 1,234568.
const std::string kLinea = Linea(207, {{1, "A "},
                                       {3, "000123"},
                                       {9, "20240215"},
                                       {17, "001"},
                                       {20, "1"},
                                       {21, "  BEG01"},
                                       {37, " CERVEZA RUBIA"},
                                       {87, "2"},
                                       {88, "        1.2345"},
                                       {103, "        1.4937"},
                                       {118, "         24.00"},
                                       {133, "         29.63"},
                                       {148, "         35.85"},
                                       {163, "        0.1000"},
                                       {178, "        0.1210"},
                                       {193, "0001.23456789"}});

TEST(FicherosBeganoTest, EveryFieldLandsInItsSubItem) {
  struct Caso {
    TFicheroBegano fichero;
    const std::string* linea;
    size_t subItem;
    std::string esperado;
  } casos[] = {
      {TFicheroBegano::Clientes, &kCliente, 0, "C000000001"},
      {TFicheroBegano::Clientes, &kCliente, 1, "NOMBRE" + std::string(34, ' ')},
      {TFicheroBegano::Clientes, &kCliente, 3, "DIR2" + std::string(26, ' ')},
      {TFicheroBegano::Clientes, &kCliente, 6, "15001"},
      {TFicheroBegano::Clientes, &kCliente, 8, "B123        "},
      {TFicheroBegano::Clientes, &kCliente, 9, "4300      "},
      {TFicheroBegano::Clientes, &kCliente, 12, "DIRCOM2" + std::string(23, ' ')},
      {TFicheroBegano::Clientes, &kCliente, 15, "15002"},
      {TFicheroBegano::Clientes, &kCliente, 16, "05/03/2019"},
      {TFicheroBegano::Clientes, &kCliente, 17, "EUR"},
      {TFicheroBegano::Clientes, &kCliente, 18, "R"},
      {TFicheroBegano::Articulos, &kArticulo, 0, ""},
      {TFicheroBegano::Articulos, &kArticulo, 1, "BEG01" + std::string(11, ' ')},
      {TFicheroBegano::Articulos, &kArticulo, 2, "8410000000017  "},
      {TFicheroBegano::Articulos, &kArticulo, 4, "10%"},
      {TFicheroBegano::Articulos, &kArticulo, 5, "PROV01    "},
      {TFicheroBegano::Articulos, &kArticulo, 6, "12,5"},
      {TFicheroBegano::Articulos, &kArticulo, 7, "31/01/2024"},
      {TFicheroBegano::Pedidos, &kCabecera, 0, "A/000123"},
      {TFicheroBegano::Pedidos, &kCabecera, 1, "15/02/2024"},
      {TFicheroBegano::Pedidos, &kCabecera, 2, "CLI1      "},
      {TFicheroBegano::Pedidos, &kCabecera, 6, "DIRECCION2" + std::string(20, ' ')},
      {TFicheroBegano::Pedidos, &kCabecera, 9, "15003"},
      {TFicheroBegano::Pedidos, &kCabecera, 10, "B99         "},
      {TFicheroBegano::Pedidos, &kCabecera, 11, "16/02/2024"},
      {TFicheroBegano::Pedidos, &kCabecera, 12, "17/02/2024"},
      {TFicheroBegano::Pedidos, &kCabecera, 13, "R"},
      {TFicheroBegano::Pedidos, &kCabecera, 14, "100"},
      {TFicheroBegano::Pedidos, &kCabecera, 15, "21"},
      {TFicheroBegano::Pedidos, &kCabecera, 16, "1,5"},
      {TFicheroBegano::Pedidos, &kCabecera, 17, "0,25"},
      {TFicheroBegano::Pedidos, &kCabecera, 18, "EUR"},
      {TFicheroBegano::Lineas, &kLinea, 0, "A/000123"},
      {TFicheroBegano::Lineas, &kLinea, 2, "001"},
      {TFicheroBegano::Lineas, &kLinea, 3, "1"},
      {TFicheroBegano::Lineas, &kLinea, 4, "BEG01"},
      {TFicheroBegano::Lineas, &kLinea, 5, "CERVEZA RUBIA"},
      {TFicheroBegano::Lineas, &kLinea, 6, "21%"},
      {TFicheroBegano::Lineas, &kLinea, 7, "1,2345"},
      {TFicheroBegano::Lineas, &kLinea, 8, "1,4937"},
      {TFicheroBegano::Lineas, &kLinea, 9, "24"},
      {TFicheroBegano::Lineas, &kLinea, 10, "29,63"},
      {TFicheroBegano::Lineas, &kLinea, 11, "35,85"},
      {TFicheroBegano::Lineas, &kLinea, 12, "0,1"},
      {TFicheroBegano::Lineas, &kLinea, 13, "0,121"},
      {TFicheroBegano::Lineas, &kLinea, 14, "1,234568"},
  };
  // For each case the row must have as many cells as the file's design has columns, and the chosen
  // sub-item must equal the text expected.
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(DisenoBegano(c.fichero).nombre) + " sub-item " +
                 std::to_string(c.subItem));
    const std::vector<std::string> celdas = begano::Celdas(c.fichero, *c.linea);
    ASSERT_EQ(celdas.size(), DisenoBegano(c.fichero).columnas.size());
    EXPECT_EQ(celdas[c.subItem], c.esperado);
  }
}

// Fields past the end of a line come back empty, and fields it cuts short come back short.
TEST(FicherosBeganoTest, AShortLineGivesShortOrEmptyFields) {
  const std::vector<std::string> cliente = begano::Celdas(TFicheroBegano::Clientes, "C1");
  EXPECT_EQ(cliente[0], "C1");
  EXPECT_EQ(cliente[1], "");
  // The date field of "C1" is empty, so its conversion leaves only the two slashes.
  EXPECT_EQ(cliente[16], "//");
  const std::vector<std::string> cortada =
      begano::Celdas(TFicheroBegano::Clientes, kCliente.substr(0, 190));
  // Field 8 starts at 186 and the line ends at 190, so it yields the five characters "B123 ".
  EXPECT_EQ(cortada[8], "B123 ");  // up to the end of the line
  EXPECT_EQ(cortada[18], "");
  // The amounts of a short header are blank, and blank reads as 0.
  const std::vector<std::string> cabecera =
      begano::Celdas(TFicheroBegano::Pedidos, kCabecera.substr(0, 30));
  EXPECT_EQ(cabecera[3], "BAR ");
  EXPECT_EQ(cabecera[14], "0");
  EXPECT_EQ(cabecera[17], "0");
}

// Windows-1252 text as UTF-16 behind its mark: one unit per character.
std::string Utf16(const std::string& ansi, bool bigEndian) {
  // Each byte is zero-extended into a unit, which matches UTF-16 only where the Windows-1252 byte
  // equals the code point, as Ñ (0xD1) does.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ansi) {
    const char unidad[2] = {bigEndian ? '\0' : c, bigEndian ? c : '\0'};
    bytes.append(unidad, 2);
  }
  return bytes;
}

TEST(FicherosBeganoTest, FilesAreCutByCharactersInEveryEncodingAMarkNames) {
  const fs::path carpeta = fs::temp_directory_path() / "begano_codificacion";
  fs::remove_all(carpeta);
  fs::create_directories(carpeta);
  const std::string linea = Linea(60, {{1, "C1"}, {11, "X"}, {51, "DIR"}});
  std::string ansi = linea, utf8 = linea;
  ansi.replace(10, 1, "\xD1");                                                // Ñ in Windows-1252
  utf8 = "\xEF\xBB\xBF" + utf8.substr(0, 10) + "\xC3\x91" + utf8.substr(11);  // Ñ in UTF-8
  // UTF-16 (as Notepad saves "Unicode") carries its line end in the encoding.
  const std::string le = Utf16(ansi + "\r\n", false), be = Utf16(ansi + "\r\n", true);
  // The same line is written in Windows-1252, in UTF-8 with its mark, and in UTF-16 little- and
  // big-endian, and each must read back the same.
  for (const std::string& bytes : {ansi + "\r\n", utf8 + "\r\n", le, be}) {
    std::ofstream(carpeta / "clie.txt", std::ios::binary | std::ios::trunc) << bytes;
    const std::vector<std::string> lineas = begano::LeeLineas(carpeta / "clie.txt");
    ASSERT_EQ(lineas.size(), 1u);
    const std::vector<std::string> celdas = begano::Celdas(TFicheroBegano::Clientes, lineas[0]);
    // The name field holds 40 characters whatever bytes Ñ takes, so the Ñ in UTF-8 is followed by
    // 39 blanks and the next field still starts at DIR.
    EXPECT_EQ(celdas[1], "\xC3\x91" + std::string(39, ' '));
    EXPECT_EQ(celdas[2], "DIR" + std::string(7, ' '));
  }
  fs::remove_all(carpeta);
}

// UTF-8 sent as Windows-1252 ("Á" is C3 81, and 0x81 is no Windows-1252
// character): the file is refused whole, naming it, before any row is
// listed; "Cargar" shows that in its box.
TEST(FicherosBeganoTest, AFileNotInWindows1252IsRefusedBeforeAnyRow) {
  const fs::path carpeta = fs::temp_directory_path() / "begano_no_1252";
  fs::remove_all(carpeta);
  fs::create_directories(carpeta);
  std::string segunda = Linea(60, {{1, "C2"}, {11, "X"}});
  // The first line's 60 characters plus CR LF take 62 bytes, and 10 more put C3 at 72 and 0x81 at
  // 73, counting from zero, as the message states.
  segunda.replace(10, 1, "\xC3\x81");
  std::ofstream(carpeta / "CLIE.TXT", std::ios::binary)
      << Linea(60, {{1, "C1"}, {11, "X"}}) << "\r\n"
      << segunda << "\r\n";
  TCargaBegano carga;
  TRegistrosCargados lista;
  TClavesBegano claves;
  try {
    LoadClientesBegano(carpeta.string(), claves, lista, carga, nullptr);
    ADD_FAILURE() << "loaded";
  } catch (const EncodingError& e) {
    EXPECT_EQ(e.Message(), "Fichero \"" + (carpeta / "CLIE.TXT").string() +
                               "\": el texto no es Windows-1252 válido (byte 0x81 en la "
                               "posición 73)");
  }
  // The first line was valid, yet no row of it was added.
  EXPECT_TRUE(lista.Empty());
  fs::remove_all(carpeta);
}

// Importe takes out every blank before reading, while Cantidad keeps them, so "  1 2.5" is 12,5 as
// an amount and fails as a quantity.
TEST(FicherosBeganoTest, AmountsAreCleanedReadWithTheCommaAndWrittenByPattern) {
  struct Caso {
    const char* campo;
    const char* patron;
    bool cantidad;
    bool ok;
    const char* esperado;
  } casos[] = {
      {"   12.50", begano::kPatron2, false, true, "12,5"},
      {"               ", begano::kPatron2, false, true, "0"},
      {"0001.23456789", begano::kPatron6, false, true, "1,234568"},
      {"   -3.456", begano::kPatron2, false, true, "-3,46"},
      {"  1 2.5", begano::kPatron4, false, true, "12,5"},  // CleanImporte drops every blank
      {"12a", begano::kPatron2, false, false, ""},
      {"   12.50", begano::kPatron2, true, true, "12,5"},
      {"  1 2.5", begano::kPatron2, true, false, ""},  // the quantity keeps its blanks
      {"      ", begano::kPatron2, true, false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("'") + c.campo + "'");
    std::string texto;
    const bool ok = c.cantidad ? begano::Cantidad(c.campo, c.patron, texto)
                               : begano::Importe(c.campo, c.patron, texto);
    EXPECT_EQ(ok, c.ok);
    if (ok) {
      EXPECT_EQ(texto, c.esperado);
    }
  }
  EXPECT_EQ(begano::CleanImporte("   "), "0");
  // A blank VAT code and "2" both give 21%.
  EXPECT_EQ(begano::Iva(" "), "21%");
  EXPECT_EQ(begano::Iva("2"), "21%");
}

TEST(FicherosBeganoTest, NumbersGiveOneSixDigitKeyAndLinesKeepTheirSeriesAsCut) {
  // The number is trimmed and zero-filled to six digits; true trims the series to "1", false keeps
  // it as "1 ".
  for (const char* numero : {"123", " 0123 ", "000123", "123   "}) {
    SCOPED_TRACE(numero);
    EXPECT_EQ(begano::Clave("1 ", numero, true), "1/000123");
    EXPECT_EQ(begano::Clave("1 ", numero, false), "1 /000123");
  }
}

TEST(FicherosBeganoTest, KeysMatchAsTheDatabaseComparesTexts) {
  TClavesBegano claves;
  claves.AddCliente("B12345678");
  claves.AddArticulo("BEG0000000000001", "A1");
  claves.AddArticulo("BEG0000000000001  ", "A2");  // a later one with the same reference
  // Trailing blanks are ignored in a match and leading ones are not; an empty tax number only
  // matches once an empty one is added.
  EXPECT_TRUE(claves.ExisteCliente("B12345678   "));
  EXPECT_FALSE(claves.ExisteCliente(" B12345678"));
  EXPECT_FALSE(claves.ExisteCliente(""));
  // The first article added for a reference is the one kept; a shorter reference matches nothing.
  EXPECT_EQ(claves.Articulo("BEG0000000000001"), "A1");
  EXPECT_EQ(claves.Articulo("BEG000000000000"), "");

  // An empty customer line is a row looked up with an empty tax number: new
  // unless some customer has an empty one.
  TRegistrosCargados lista;
  // False with the Importar image when the customer is new, true with Existe when it is already
  // known.
  EXPECT_FALSE(AddClienteBegano(lista, "", claves));
  claves.AddCliente("");
  EXPECT_TRUE(AddClienteBegano(lista, "", claves));
  ASSERT_EQ(lista.Count(), 2u);
  EXPECT_EQ(lista.Imagen(0), imagen_begano::Importar);
  EXPECT_EQ(lista.Imagen(1), imagen_begano::Existe);
  EXPECT_EQ(lista.Celdas(0), 20u);
}

TEST(FicherosBeganoTest, RowsCarryTheirTextImageAndAnErrorRowInPlaceOfAFailure) {
  TClavesBegano claves;
  claves.AddArticulo("BEG01", "000042");
  TRegistrosCargados articulos;
  // A known article fills sub-item 0 with its code from the keys, 000042.
  EXPECT_TRUE(AddArticuloBegano(articulos, kArticulo, claves));
  std::string mala = kArticulo;
  // Offset 92 is the amount at position 93; "12,x" does not read, so the row becomes an error row
  // with one cell.
  mala.replace(92, 15, "      12,x     ");
  EXPECT_FALSE(AddArticuloBegano(articulos, mala.replace(0, 5, "OTRO1"), claves));
  ASSERT_EQ(articulos.Count(), 2u);
  EXPECT_EQ(articulos.Caption(0), "El artículo ya existe en la BBDD. No se importará.");
  EXPECT_EQ(articulos.Imagen(0), imagen_begano::Existe);
  EXPECT_EQ(articulos.SubItem(0, 0), "000042");
  EXPECT_EQ(articulos.Imagen(1), imagen_begano::Error);
  EXPECT_EQ(articulos.Celdas(1), 1u);

  TRegistrosCargados pedidos;
  AddPedidoBegano(pedidos, kCabecera);
  std::string cabeceraMala = kCabecera;
  // Offset 250 is the base at position 251; the failed header still gets all 21 cells, with the
  // message in sub-item 2.
  AddPedidoBegano(pedidos, cabeceraMala.replace(250, 15, "     1x00      "));
  EXPECT_EQ(pedidos.Caption(0), "El pedido se importará a la base de datos.");
  EXPECT_EQ(pedidos.Imagen(0), imagen_begano::Importar);
  EXPECT_EQ(pedidos.Imagen(1), imagen_begano::Error);
  EXPECT_EQ(pedidos.Celdas(1), 21u);  // the caption and twenty sub-items
  EXPECT_EQ(pedidos.SubItem(1, 2).substr(0, 34), "No se ha podido cargar el pedido. ");
  // Its key and "Fecha" are read all the same, for the sharing out of the
  // lines, and the list shows neither.
  EXPECT_EQ(pedidos.SubItem(1, 1), "");
  // CabeceraNoCargadaBegano tells the error row from a loaded header, and its key and date can
  // still be read for its lines.
  EXPECT_FALSE(CabeceraNoCargadaBegano(pedidos, 0));
  EXPECT_TRUE(CabeceraNoCargadaBegano(pedidos, 1));
  EXPECT_EQ(pedidos.Texto(1, "CLAVE"), "A/000123");
  EXPECT_EQ(FechaCabeceraBegano(pedidos, 1), "15/02/2024");
}

TEST(FicherosBeganoTest, OrderLinesAreTheTypeOneLinesOfTheKeyUpToABadQuantity) {
  // Puts the given series over the first two characters of a line.
  const auto deSerie = [](std::string linea, const char* serie) {
    return linea.replace(0, 2, serie);
  };
  // A header alone with its key takes the key's lines of any date.
  const std::string linea = deSerie(kLinea, "AB");
  std::string tipo2 = linea, otroAno = linea, mala = linea;
  // Offset 19 is the line type at position 20, and offset 8 is the year of the date.
  tipo2.replace(19, 1, "2");
  otroAno.replace(8, 4, "2025");
  mala.replace(117, 15, "        1 2.00 ");
  TRegistrosCargados pedidos;
  AddPedidoBegano(pedidos, deSerie(kCabecera, "AB"));
  AddPedidoBegano(pedidos, kCabecera);
  TRegistrosCargados lineas;
  // For header 0 (series AB) the type-2 line, the empty line and the line of series "A " are
  // skipped, while the 2025 line is kept, so three rows remain.
  AddLineasPedidoBegano(lineas, {linea, kLinea, tipo2, otroAno, "", linea}, pedidos, 0);
  ASSERT_EQ(lineas.Count(), 3u);
  EXPECT_EQ(lineas.Texto(1, "FECHA"), "15/02/2025");
  // The header's key trims its series: "A/000123" matches no line of "A ".
  lineas.Clear();
  AddLineasPedidoBegano(lineas, {kLinea}, pedidos, 1);
  EXPECT_EQ(lineas.Count(), 0u);
  // The quantity with a blank in it throws after the first line was added, and that row stays in
  // the list.
  EXPECT_THROW(AddLineasPedidoBegano(lineas, {linea, mala, linea}, pedidos, 0), Exception);
  EXPECT_EQ(lineas.Count(), 1u);
}

TEST(FicherosBeganoTest, TheDetailPanelAddsBaseAndVatAndTellsTheSurcharge) {
  TRegistrosCargados pedidos;
  AddPedidoBegano(pedidos, kCabecera);
  std::string sinRecargo = kCabecera;
  // Offset 249 is the surcharge flag at position 250; "R" is shown as "Si" and "N" as "No".
  AddPedidoBegano(pedidos, sinRecargo.replace(249, 1, "N"));
  const TDetallePedido d = DetallePedidoBegano(pedidos, 0);
  EXPECT_EQ(d.fecha, "15/02/2024");
  EXPECT_EQ(d.nombreCliente, "BAR PEPE" + std::string(32, ' '));
  EXPECT_EQ(d.codigoCliente, "CLI1      ");
  EXPECT_EQ(d.base, "100 €");
  EXPECT_EQ(d.dto, "1,5 €");
  EXPECT_EQ(d.puntoVerde, "0,25 €");
  // The total adds base and VAT: 100 + 21 = 121.
  EXPECT_EQ(d.total, "121 €");
  EXPECT_EQ(d.recargo, "Si");
  EXPECT_EQ(DetallePedidoBegano(pedidos, 1).recargo, "No");
}

TEST(FicherosBeganoTest, FilesAreFoundWhateverTheirCaseAndAFolderIsNoFile) {
  const fs::path carpeta = fs::temp_directory_path() / "begano_busqueda";
  fs::remove_all(carpeta);
  // A folder named CLIE.TXT, with files named in mixed and upper case beside it.
  fs::create_directories(carpeta / "CLIE.TXT");
  std::ofstream(carpeta / "Cabe.Txt") << "x";
  std::ofstream(carpeta / "deta.txt") << "x";
  std::ofstream(carpeta / "DETA.TXT") << "x";
  EXPECT_FALSE(begano::ExistsFichero(carpeta.string(), "CLIE.TXT"));
  // Names are matched in any case, and where deta.txt and DETA.TXT both exist the exact name is
  // returned.
  EXPECT_EQ(begano::BuscaFichero(carpeta.string(), "CABE.TXT").filename(), "Cabe.Txt");
  EXPECT_EQ(begano::BuscaFichero(carpeta.string(), "DETA.TXT").filename(), "DETA.TXT");
  EXPECT_FALSE(begano::ExistsFichero((carpeta / "no").string(), "DETA.TXT"));

  TCargaBegano carga;
  TRegistrosCargados lista;
  TClavesBegano claves;
  EXPECT_FALSE(LoadClientesBegano(carpeta.string(), claves, lista, carga, nullptr));
  EXPECT_FALSE(LoadArticulosBegano(carpeta.string(), claves, lista, carga, nullptr));
  // Each loader that finds no file returns false, and the notice gathers the missing names and
  // data sets from both calls.
  EXPECT_EQ(carga.Aviso(),
            "No se encuentran los ficheros 'CLIE.TXT', 'ARTI.TXT' en el \nPor lo que no se han "
            "podido cargar los datos de Clientes, Artículos.   \n");
  fs::remove_all(carpeta);
}

}  // namespace
