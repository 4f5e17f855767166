/*
 * Tests the writers of Heineken's fixed-width exchange files: the padding helpers, record slots,
 * whole-file replacement, and the record builders for CLIENTES.DAT, ALBAT_0n.DAT and VENTAS.DAT.
 * Each builder takes one list row as string_views plus a parameter struct and returns a record of
 * fixed length, which the tests check by 1-based position. A value too long for a numeric slot
 * throws Exception with a message naming the field and its width, while text slots are cut.
 * GuardaFichero and TFicheroTemporal write the records with CR LF endings, so the target file is
 * either fully replaced or left as it was.
 */
#include "partners/heineken/EscritorHeineken.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/Exception.h"

namespace {

using namespace heineken;
namespace fs = std::filesystem;

std::string Lee(const fs::path& p) {
  // Binary mode keeps the CR LF endings exactly as they were written.
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(EscritorHeineken, ZeroPaddingNeverCutsAndRefusesWhatDoesNotFit) {
  // Ceros left-pads with '0' up to the width. A value exactly the width comes back unchanged, and
  // an empty one becomes all zeros.
  EXPECT_EQ(Ceros("4711", 10, "x"), "0000004711");
  EXPECT_EQ(Ceros("", 4, "x"), "0000");
  EXPECT_EQ(Ceros("12", 2, "x"), "12");
  try {
    // Eleven characters cannot fit ten positions, so it throws instead of cutting, and the message
    // uses the field label passed in.
    Ceros("12345678901", 10, kCampoConcesionario);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "El valor '12345678901' del campo 'Código concesionario' no cabe en 10 "
                 "posiciones.");
  }
}

TEST(EscritorHeineken, SignedNumbersDropSeparatorsAndSign) {
  // The first position is a sign flag, 1 for negative and 0 otherwise. The remaining width holds
  // the digits with the separator dropped: 12.5 formats as "12.5" and becomes 0 + "0000125", while
  // -3 becomes 1 + "00003". 123456 needs more than 3 digit positions and throws.
  EXPECT_EQ(NumeroConSigno(12.5, "##########0.##", 8, "Imp."), "00000125");
  EXPECT_EQ(NumeroConSigno(-3, "###########0.###", 6, "Uds."), "100003");
  EXPECT_EQ(NumeroConSigno(0, "###########0.###", 4, "Uds."), "0000");
  EXPECT_THROW(NumeroConSigno(123456, "###########0.###", 4, "Uds."), Exception);
}

TEST(EscritorHeineken, SlotsCutTextsAndPadCodes) {
  // A 20-byte record starts as spaces, and slot starts are 1-based.
  TRegistroHeineken r(20);
  TCampoHeineken texto{{.nombre = "T", .inicio = 1, .ancho = 4}, TRelleno::Texto};
  TCampoHeineken textoCeros{{.nombre = "TC", .inicio = 5, .ancho = 5}, TRelleno::TextoCeros};
  TCampoHeineken ceros{{.nombre = "Z", .inicio = 10, .ancho = 3}, TRelleno::Ceros};
  TCampoHeineken fijo{{.nombre = "", .inicio = 19, .ancho = 2}, TRelleno::Fijo};
  r.Escribe(texto, "Población");  // one character per byte in the file
  r.Escribe(textoCeros, "1500");
  r.Escribe(ceros, "7");
  r.Escribe(fijo, "AB");
  // Traced: "Población" is cut to "Pobl" (1-4), "1500" is zero-padded to "01500" (5-9), "7"
  // becomes "007" (10-12), 13-18 stay blank, and "AB" fills 19-20.
  EXPECT_EQ(r.Texto(), std::string("Pobl01500007      AB"));
  TRegistroHeineken n(6);
  n.Escribe(TCampoHeineken{{.nombre = "T", .inicio = 1, .ancho = 6}, TRelleno::Texto}, "Año");
  // ñ is stored as the single byte 0xF1, so three characters plus three spaces fill the six bytes.
  EXPECT_EQ(n.Texto(), "A\xf1o   ");
}

TEST(EscritorHeineken, FileIsReplacedWholeOrNotAtAll) {
  // The process id keeps concurrent test runs from sharing a folder.
  const fs::path carpeta =
      fs::temp_directory_path() / ("escritor_heineken_" + std::to_string(::getpid()));
  fs::remove_all(carpeta);
  // A missing folder is made with its parents; CR LF after the last record too.
  GuardaFichero((carpeta / "a" / "b").string(), "X.DAT", {"uno", "dos"});
  EXPECT_EQ(Lee(carpeta / "a" / "b" / "X.DAT"), "uno\r\ndos\r\n");
  // An empty list writes an empty file, not a bare line ending.
  GuardaFichero((carpeta / "a" / "b").string(), "X.DAT", {});
  EXPECT_EQ(Lee(carpeta / "a" / "b" / "X.DAT"), "");
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(carpeta / "a" / "b"), fs::directory_iterator()),
            1);

  // A folder that cannot be written keeps its old file.
  const fs::path cerrada = carpeta / "cerrada";
  fs::create_directories(cerrada);
  std::ofstream(cerrada / "X.DAT") << "viejo";
  // Read and execute only: the folder can be listed but no new entry can be made in it.
  fs::permissions(cerrada, fs::perms::owner_read | fs::perms::owner_exec);
  // Root ignores these permissions, so the refusal is only checked for other users.
  if (::geteuid() != 0) {
    EXPECT_THROW(GuardaFichero(cerrada.string(), "X.DAT", {"nuevo"}), Exception);
    EXPECT_EQ(Lee(cerrada / "X.DAT"), "viejo");
  }
  // Write permission is restored so remove_all can delete the folder.
  fs::permissions(cerrada, fs::perms::owner_all);
  fs::remove_all(carpeta);
}

// ---- CLIENTES.DAT

struct Cliente {
  std::vector<std::string> celdas = {
      "07/03/2024", "2",          "123",   "H1",      "B12345678", "06", "BAR PEPE",
      "PEPE SL",    "C/ MAYOR 1", "15001", "CORUÑA",  "981000000", "",   "Activo",
      "V1",         "Vendedora",  "12",    "Ruta 12", "10/03/2024"};
  // The views point into celdas, so a Cliente must outlive every use of its Vista.
  std::vector<std::string_view> Vista() const { return {celdas.begin(), celdas.end()}; }
};

TParametrosClientes Marzo() {
  // Concessionaire 4711 appears zero-padded as the record's first ten bytes.
  return {.concesionario = "4711",
          .anioIni = "2024",
          .mesIni = "3",
          .diaIni = "1",
          .anioFin = "2024",
          .mesFin = "3",
          .diaFin = "31"};
}

std::string Pos(const std::string& r, int inicio, int ancho) {
  // Converts a 1-based position to an offset: Pos(r, 30, 9) is r.substr(29, 9).
  return r.substr(static_cast<size_t>(inicio - 1), static_cast<size_t>(ancho));
}

TEST(RegistroClienteHeineken, TheCustomerRecordSlotBySlot) {
  Cliente c;
  const std::string r = RegistroCliente(c.Vista(), Marzo());
  ASSERT_EQ(r.size(), 369u);
  // Bytes 11-18 hold the first cell's date reordered to 20240307, and customer code 123 ends the
  // group padded to 8.
  EXPECT_EQ(r.substr(0, 29),
            "0000004711"
            "2024"
            "03"
            "07"
            "2"
            "00"
            "00000123");
  EXPECT_EQ(Pos(r, 30, 9), "B12345678");
  EXPECT_EQ(Pos(r, 39, 2), "06");
  // Text slots are space-padded: 8 letters plus 22 spaces make 30.
  EXPECT_EQ(Pos(r, 41, 30), "BAR PEPE" + std::string(22, ' '));
  EXPECT_EQ(Pos(r, 71, 30), "PEPE SL" + std::string(23, ' '));
  EXPECT_EQ(Pos(r, 131, 5), "15001");
  // Ñ is one byte, so "CORUÑA" takes 6 of the 20 positions.
  EXPECT_EQ(Pos(r, 136, 20),
            "CORU\xd1"
            "A" +
                std::string(14, ' '));
  EXPECT_EQ(Pos(r, 156, 8), "00000000");
  EXPECT_EQ(Pos(r, 164, 9), "981000000");
  EXPECT_EQ(Pos(r, 173, 9), "000000000");
  // "Activo" is written as A; the next test shows "Inactivo" written as I.
  EXPECT_EQ(Pos(r, 182, 1), "A");
  EXPECT_EQ(Pos(r, 183, 96),
            " 0  000000000  000000000  000000000  000000000  000000000  "
            "000000000  000000000  000000000000000");
  // Zero padding applies even to the non-digit code "V1".
  EXPECT_EQ(Pos(r, 279, 10), "00000000V1");
  EXPECT_EQ(Pos(r, 289, 30), "Vendedora" + std::string(21, ' '));
  EXPECT_EQ(Pos(r, 319, 10), "0000000012");
  EXPECT_EQ(Pos(r, 329, 30), "Ruta 12" + std::string(23, ' '));
  // Position 369 is A here because the first date, 07/03/2024, falls inside the March range.
  EXPECT_EQ(r.substr(358), "0000000000A");
}

TEST(RegistroClienteHeineken, EdgeCellsAndTheNewOrModifiedFlag) {
  {
    Cliente c;
    // Only the date part is used: position 11 shows 20190307 and the time is ignored.
    c.celdas[ceFechaAlta] = "07/03/2019 10:15:00";
    c.celdas[ceFechaModif] = "15/03/2024 09:00:00";
    c.celdas[ceCodPostal] = "1500";
    c.celdas[ceCif] = "ES123456789";
    c.celdas[ceCodRuta] = " 12 ";
    c.celdas[ceSituacion] = "Inactivo";
    const std::string r = RegistroCliente(c.Vista(), Marzo());
    EXPECT_EQ(Pos(r, 11, 8), "20190307");
    // M because the first date lies outside March 2024 but the change date 15/03/2024 lies inside
    // it.
    EXPECT_EQ(Pos(r, 369, 1), "M");
    EXPECT_EQ(Pos(r, 131, 5), "01500");
    // An over-long tax number is cut to 9, not refused.
    EXPECT_EQ(Pos(r, 30, 9), "ES1234567");
    // The spaces around " 12 " are dropped before zero padding.
    EXPECT_EQ(Pos(r, 319, 10), "0000000012");
    EXPECT_EQ(Pos(r, 182, 1), "I");
  }
  {
    // Neither date in range, no salesperson, no route, names swapped; an
    // empty change date is outside the range.
    Cliente c;
    c.celdas[ceFechaAlta] = "07/03/2019";
    c.celdas[ceFechaModif] = "";
    for (int i : {ceCodVendedor, ceVendedor, ceCodRuta, ceRuta}) c.celdas[i].clear();
    TParametrosClientes p = Marzo();
    // With nombreInvertir the two name slots swap places.
    p.nombreInvertir = true;
    const std::string r = RegistroCliente(c.Vista(), p);
    ASSERT_EQ(r.size(), 369u);
    EXPECT_EQ(Pos(r, 369, 1), " ");
    EXPECT_EQ(Pos(r, 41, 7), "PEPE SL");
    EXPECT_EQ(Pos(r, 71, 8), "BAR PEPE");
    EXPECT_EQ(Pos(r, 279, 10), "0000000000");
    EXPECT_EQ(Pos(r, 289, 30), std::string(30, ' '));
    EXPECT_EQ(Pos(r, 319, 10), "0000000000");
    EXPECT_EQ(Pos(r, 329, 30), std::string(30, ' '));
  }
}

TEST(RegistroClienteHeineken, BadDatesRangesAndOversizedCodesAreRefused) {
  Cliente c;
  TParametrosClientes cancelado = Marzo();
  // A start date of 0/0/0 is refused.
  cancelado.anioIni = cancelado.mesIni = cancelado.diaIni = "0";
  EXPECT_THROW(RegistroCliente(c.Vista(), cancelado), Exception);
  // 31/02/2024 is no real date and throws.
  c.celdas[ceFechaAlta] = "31/02/2024";
  EXPECT_THROW(RegistroCliente(c.Vista(), Marzo()), Exception);
  Cliente largo;
  largo.celdas[ceCodCliente] = "123456789";
  try {
    RegistroCliente(largo.Vista(), Marzo());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "El valor '123456789' del campo 'Cod. Cliente' no cabe en 8 posiciones.");
  }
}

}  // namespace

namespace {

TEST(EscritorHeineken, AHeldBackFileReachesItsNameOnlyWhenPlaced) {
  const fs::path carpeta =
      fs::temp_directory_path() / ("escritor_temporal_" + std::to_string(::getpid()));
  fs::remove_all(carpeta);
  fs::create_directories(carpeta);
  std::ofstream(carpeta / "X.DAT") << "viejo";
  {
    // The new content sits under Temporal() while X.DAT still holds the old text.
    TFicheroTemporal dejado(carpeta.string(), "X.DAT", {"nuevo"});
    EXPECT_EQ(Lee(dejado.Temporal()), "nuevo\r\n");
    EXPECT_EQ(Lee(carpeta / "X.DAT"), "viejo");
  }
  // Dropped unplaced: only the old file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()), 1);
  EXPECT_EQ(Lee(carpeta / "X.DAT"), "viejo");
  {
    TFicheroTemporal colocado(carpeta.string(), "X.DAT", {"nuevo"});
    // Coloca moves the temporary file onto X.DAT. Without it, destruction removes the temporary
    // file.
    colocado.Coloca();
  }
  EXPECT_EQ(Lee(carpeta / "X.DAT"), "nuevo\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()), 1);
  fs::remove_all(carpeta);
}

// ---- ALBAT_0n.DAT

// One delivery-note line as the list holds it: series 1, note 123, line 2,
// 05/03/2024, customer 4711, article 12345, quantity 24, lot L01.
struct LineaAlbaran {
  std::vector<std::string> celdas = {"0001/000123", "4711",    "05/03/2024", "7/3/2024",
                                     "12345",       "Cerveza", "V",          "24",
                                     "2",           "2",       "L01"};
  // Cells are indexed by the cae constants; quantity "24" becomes 24000, three implied decimals.
  std::vector<std::string_view> Vista() const { return {celdas.begin(), celdas.end()}; }
};

TParametrosAlbaranes Envio(int tipo = 0) {
  return {.resumen = "15",
          .concesionario = "999",
          .serieEnvio = "1",
          .anioEnvio = "2024",
          .mesEnvio = "3",
          .diaEnvio = "7",
          .tipoTransmision = tipo};
}

TEST(RegistrosAlbaranHeineken, TheThreeRecordsOfOneLine) {
  const LineaAlbaran l;
  // ALBAT_02, 104 bytes: note number 000123 taken from after the slash, customer 4711 padded to
  // 10, dates 20240305 and 20240307, article padded to 18, kind, sign 0, quantity, 20 blanks, and
  // the lot padded to 15.
  EXPECT_EQ(RegistroAlbat02(l.Vista(), Envio()),
            "000123"
            "01"
            "0000004711"
            "2024"
            "03"
            "05"
            "2024"
            "03"
            "07"
            "000000000000012345"
            "V"
            "0"
            "000000000024000" +
                std::string(20, ' ') + "L01" + std::string(12, ' '));
  // The summary takes resumen 15 padded to 8 and concessionaire 999 padded to 10.
  EXPECT_EQ(RegistroAlbat01("05/03/2024", "12345", 24, "L01", Envio()),
            "00000015"
            "0000000999"
            "2024"
            "03"
            "05"
            "2024"
            "03"
            "07"
            "000000000000012345"
            "V"
            "1"
            "000000000024000" +
                std::string(20, ' ') + "L01" + std::string(12, ' '));
  // ALBAT_00 is a 63-byte header; offset 52 holds the customer type, 2 here.
  EXPECT_EQ(RegistroAlbat00(l.Vista(), Envio()),
            "2024"
            "03"
            "05"
            "2024"
            "03"
            "07"
            "00000015"
            "0000000999"
            "000123"
            "01"
            "0000004711"
            "2"
            "0000000999");
}

TEST(RegistrosAlbaranHeineken, QuantitiesKindsLotsAndCustomerTypes) {
  struct Caso {
    int tipo;
    const char* cantidad;
    const char* lote;
    const char* tipoCliente;
    std::string en53a69;  // kind, sign and digits of ALBAT_02
    std::string lote90;   // positions 90-104
  } casos[] = {
      {1, "-2", "", "", "D1000000000002000", std::string(15, ' ')},
      {3, "12,5", "L01", "3", "D0000000000012500", "L01" + std::string(12, ' ')},
      {2, "0", "ABCDEFGHIJKLMNOPQRST", "4", "V0000000000000000", "ABCDEFGHIJKLMNO"},
      {-1, "1,2345", "", "2", "D0000000000001235", std::string(15, ' ')},
  };
  // Traced: -2 gives sign 1 and 002000; "12,5" reads the comma as decimal, giving 12500; 1,2345
  // rounds to 1235 thousandths. A 20-character lot is cut to 15, and an empty customer type leaves
  // a space in the header.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cantidad);
    LineaAlbaran l;
    l.celdas[caeCantidad] = c.cantidad;
    l.celdas[caeLote] = c.lote;
    l.celdas[caeTipoClienteHesa] = c.tipoCliente;
    const std::string r = RegistroAlbat02(l.Vista(), Envio(c.tipo));
    ASSERT_EQ(r.size(), 104u);
    EXPECT_EQ(r.substr(52, 17), c.en53a69);
    EXPECT_EQ(r.substr(69, 20), std::string(20, ' '));
    EXPECT_EQ(r.substr(89), c.lote90);
    const std::string cabecera = RegistroAlbat00(l.Vista(), Envio(c.tipo));
    ASSERT_EQ(cabecera.size(), 63u);
    EXPECT_EQ(cabecera.substr(52, 1), *c.tipoCliente ? c.tipoCliente : " ");
  }
  // The summary quantity is written with its sign turned.
  struct Grupo {
    double cantidad;
    const char* escrito;
  } grupos[] = {{24, "1000000000024000"}, {-2, "0000000000002000"}, {0, "0000000000000000"}};
  // 24 is written as 1 then 000000000024000, and -2 as 0 then 000000000002000.
  for (const Grupo& g : grupos)
    EXPECT_EQ(RegistroAlbat01("05/03/2024", "1", g.cantidad, "", Envio()).substr(53, 16), g.escrito)
        << g.cantidad;
}

TEST(RegistrosAlbaranHeineken, AValueTooLongForItsSlotOrAQuantityThatIsNoNumberIsRefused) {
  struct Caso {
    int celda;  // -1: a setting
    const char* valor;
    const char* error;
  } casos[] = {
      {caeNumAlbaran, "0001/1234567",
       "El valor '1234567' del campo 'Num. Albarán' no cabe en 6 posiciones."},
      {caeClienteHesa, "123456789012",
       "El valor '123456789012' del campo 'Cliente HESA' no cabe en 10 posiciones."},
      {-1, "123", "El valor '123' del campo 'Serie envío a Heineken' no cabe en 2 posiciones."},
      {caeCantidad, "doce", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    LineaAlbaran l;
    TParametrosAlbaranes p = Envio();
    if (c.celda < 0)
      p.serieEnvio = c.valor;
    else
      l.celdas[static_cast<size_t>(c.celda)] = c.valor;
    try {
      RegistroAlbat02(l.Vista(), p);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      if (c.error != nullptr) {
        EXPECT_STREQ(e.what(), c.error);
      }
    }
  }
  TParametrosAlbaranes p = Envio();
  // Eleven digits overflow the ten-place concessionaire slot in both ALBAT_01 and ALBAT_00.
  p.concesionario = "12345678901";
  EXPECT_THROW(RegistroAlbat01("05/03/2024", "1", 1, "", p), Exception);
  EXPECT_THROW(RegistroAlbat00(LineaAlbaran().Vista(), p), Exception);
}

}  // namespace

namespace {

// ---- VENTAS.DAT

// One sales row as the list holds it: 15/03/2024, customer 123 of type 2,
// reference 98765, 10 units for 25.50 €, discount 1.20 €, no rebate.
struct FilaVenta {
  // Amounts carry a decimal comma and a trailing " €"; cells are indexed by the cve constants.
  std::vector<std::string> celdas = {"15/03/2024", "2",   "123", "A1",  "98765", "10", "25,5 €",
                                     "0",          "0 €", "0",   "0 €", "1,2 €", "0",  "0 €"};
  std::vector<std::string_view> Vista() const { return {celdas.begin(), celdas.end()}; }
};

TParametrosVentas Mes(bool completo = true) {
  return {.concesionario = "999",
          .mesCompleto = completo,
          .anioEnvio = "2024",
          .mesEnvio = "3",
          .diaEnvio = "7"};
}

const std::string kZ13(13, '0'), kZ14(14, '0'), kZ15(15, '0'), kZ16(16, '0');

TEST(RegistroVentaHeineken, OneRowWholeMonthAndDayBased) {
  const FilaVenta f;
  TSumasVenta s;
  // Suma adds the row into s, and RegistroVenta reads the totals from s rather than from the row.
  s.Suma(f.Vista());
  const std::string esperado =
      "0000000999"
      "2024"
      "03"
      "2"
      "00"
      "00000123"
      "0000000000"
      "EUR"
      "000000000000098765"
      "0"
      "000000000010000"
      "0" +
      kZ15 + "0" + kZ15 + kZ16 + "0" + "0000000002550" + "0" + kZ13 + "0" + kZ13 + kZ14 + "0" +
      "0000000000120" + kZ14;
  // Ten units become 0 + 000000000010000, 25,5 € becomes 0 + 0000000002550, and the 1,2 € discount
  // becomes 0 + 0000000000120. A whole month ends in 99; otherwise the send day 07 is written.
  EXPECT_EQ(RegistroVenta(f.Vista(), s, kSinRapel, Mes()), esperado + "99");
  EXPECT_EQ(RegistroVenta(f.Vista(), s, kSinRapel, Mes(false)), esperado + "07");
  // A rebate of 12.34 fills the 14 bytes before the ending as 00000000001234.
  EXPECT_EQ(RegistroVenta(f.Vista(), s, ImporteVenta(12.34), Mes()).substr(192),
            "0000000000123499");
}

TEST(RegistroVentaHeineken, SumsOfPromotionsReturnsAndDiscounts) {
  FilaVenta entrega, promocion, devolucion;
  promocion.celdas = {"16/03/2024", "2",   "123", "A1",    "98765", "0", "0 €",
                      "0",          "0 €", "4",   "8,5 €", "0 €",   "0", "0 €"};
  devolucion.celdas = {"17/03/2024", "2",      "123", "A1",  "98765",  "0", "0 €",
                       "-3",         "-7,5 €", "0",   "0 €", "-0,4 €", "0", "0 €"};
  TSumasVenta s;
  // Totals traced: delivered 10 + 4 = 14, returned -3, promoted 4, amounts 25.5 + 8.5 = 34 and
  // -7.5, discount 1.2 - 0.4 = 0.8, written as 80.
  for (const FilaVenta* f : {&entrega, &promocion, &devolucion}) s.Suma(f->Vista());
  const std::string r = RegistroVenta(entrega.Vista(), s, kSinRapel, Mes());
  ASSERT_EQ(r.size(), 208u);
  EXPECT_EQ(r.substr(10, 4) + r.substr(14, 2), "202403");  // the first row's date
  // Promotions count as delivered and on their own.
  EXPECT_EQ(r.substr(58, 16), "0000000000014000");
  EXPECT_EQ(r.substr(74, 16), "1000000000003000");
  EXPECT_EQ(r.substr(90, 16), "0000000000004000");
  EXPECT_EQ(r.substr(122, 14), "00000000003400");
  EXPECT_EQ(r.substr(136, 14), "10000000000750");
  EXPECT_EQ(r.substr(150, 14), "00000000000850");
  EXPECT_EQ(r.substr(178, 14), "00000000000080");

  // Only returns, and a negative discount.
  TSumasVenta d;
  d.Suma(devolucion.Vista());
  const std::string soloDevolucion = RegistroVenta(devolucion.Vista(), d, kSinRapel, Mes());
  EXPECT_EQ(soloDevolucion.substr(58, 16), "0" + kZ15);
  EXPECT_EQ(soloDevolucion.substr(122, 14), "0" + kZ13);
  // A negative discount total of -0.4 gets sign 1 and 40.
  EXPECT_EQ(soloDevolucion.substr(178, 14), "10000000000040");

  // A cell with the euro sign but no number throws.
  EXPECT_THROW(NumeroCelda("doce €"), Exception);
}

TEST(RegistroVentaHeineken, OverlongCodesAreRefused) {
  FilaVenta f;
  f.celdas[cveCodCli] = "123456789";
  TSumasVenta s;
  try {
    RegistroVenta(f.Vista(), s, kSinRapel, Mes());
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "El valor '123456789' del campo 'Cod. Cli.' no cabe en 8 posiciones.");
  }
  TParametrosVentas p = Mes();
  p.concesionario = "12345678901";
  EXPECT_THROW(RegistroVenta(FilaVenta().Vista(), s, kSinRapel, p), Exception);
  // The closing record is refused for the same oversized concessionaire.
  EXPECT_THROW(
      RegistroCierreRapel({.tipoCliente = "2", .cliente = "1", .referencia = "", .importe = 0}, p),
      Exception);
}

TEST(RegistroVentaHeineken, ClosingRecordsCarryTheAmountPaidAtClosing) {
  // After the header come 134 zeros, sign 0, 20 written as 0000000002000, and 99. The next call
  // shows -20 with sign 1 and empty type and reference written as zeros.
  const std::string r = RegistroCierreRapel(
      {.tipoCliente = "2", .cliente = "123", .referencia = "98765", .importe = 20}, Mes());
  EXPECT_EQ(r,
            "0000000999"
            "2024"
            "03"
            "2"
            "00"
            "00000123"
            "0000000000"
            "EUR"
            "000000000000098765" +
                std::string(134, '0') + "0" + "0000000002000" + "99");
  // No customer type, no reference: zeros.
  EXPECT_EQ(RegistroCierreRapel(
                {.tipoCliente = "", .cliente = "123", .referencia = "", .importe = -20}, Mes(false))
                .substr(16),
            "0"
            "00"
            "00000123"
            "0000000000"
            "EUR" +
                std::string(18, '0') + std::string(134, '0') + "1" + "0000000002000" + "07");
}

}  // namespace
