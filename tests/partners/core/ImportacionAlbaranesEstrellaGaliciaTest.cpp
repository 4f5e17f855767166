/*
 * Tests of the Estrella Galicia delivery-note import against a fresh embedded company database.
 * Each test builds partner XML with the helpers below, writes it into a folder of its own, and
 * calls CargaAlbaranesEG to fill the loaded rows. It then calls ImportAlbaranesEG with a context
 * that shares the fixture's transaction and run state. Results are checked through committed rows
 * read apart from that transaction (Valor), the rows' captions and images, the run's counters and
 * incidence lines, and the dialogs shown. The fixture rolls back any transaction a test leaves
 * open.
 */
#include "partners/estrellagalicia/ImportacionAlbaranesEstrellaGalicia.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "partners/core/EstadoProceso.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/partners/LecturaBase.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace fs = std::filesystem;

namespace {

using testing_support::TestDatabase;

// A note header: the elements the step reads, each overridable.
struct Nota {
  // The first test finds this stored as the note's REFERENCIA; it is also the number the failure
  // messages name.
  std::string numero = "A-1";
  std::string tipo = "v";
  // The first test stores this as CLIENTE_ 123456, the customer the fixture creates; "EG0999999"
  // names no customer and makes the save fail.
  std::string cliente = "EG0123456";
  std::string fecha = "15/03/2024 10:30:00";
  // Holds the whole element, so a test sets it to an empty string to leave the element out; with
  // 123456 the first test gets salesperson 1234, its first four digits.
  std::string idVendedor = "<idVendedor>123456</idVendedor>";
  // The first test expects only the first 20 characters of this name, trailing space included, in
  // VENDEDOR.NOMBRE.
  std::string vendedor = "Xoán Pérez Vendedor de Ruta Norte";
  std::string pedido = "77";
  // Stored as the note's MATRICULA.
  std::string camion = "1234-BCD";
  // 1 marks the note as invoiced, so the run looks for its invoice in a "Fac_" file of the folder.
  int facturado = 0;
  // Matched with the invoice's serie as exact text: "a" finds no invoice "A".
  std::string serieFactura = "A";
  // Matched with the invoice's numero by value: "075" finds 75, and "76" finds none.
  std::string numeroFactura = "075";
  // Zero or more Detalle strings, written after the header.
  std::string detalles;
};

// An empty producto leaves out the product elements, which gives a line that carries only a
// container. An empty vacio leaves out the container elements. extra is placed just before the
// closing tag, which is how tests add discount elements. For example, Detalle("P1", "V1", 6) gives
// one detail that the first test stores as two lines, P1:6 and V1:6.
std::string Detalle(const std::string& producto, const std::string& vacio, int unidades,
                    const std::string& extra = "") {
  std::string x = "<detalle>";
  if (!producto.empty())
    x += "<codigoProducto>" + producto + "</codigoProducto><nombreProducto>Producto " + producto +
         "</nombreProducto>";
  x += "<unidades>" + std::to_string(unidades) + "</unidades>";
  if (!producto.empty())
    x += "<precio>10</precio><iva>21</iva><recargoEquivalencia>0</recargoEquivalencia>";
  // The container's VAT 10 with an empty surcharge matches type 3, since an empty surcharge counts
  // as 0.
  if (!vacio.empty())
    x += "<codigoVacio>" + vacio + "</codigoVacio><nombreVacio>Envase " + vacio +
         "</nombreVacio><precioVacio>2</precioVacio><ivaVacio>10</ivaVacio>"
         "<recargoEquivalenciaVacio></recargoEquivalenciaVacio>";
  return x + extra + "</detalle>";
}

// The idVendedor text goes in raw between camion and vendedor, so an empty value drops the element
// altogether.
std::string Albaran(const Nota& n) {
  return "<albaran><cabecera><numero>" + n.numero + "</numero><fecha>" + n.fecha +
         "</fecha><cliente>" + n.cliente + "</cliente><numeroPedido>" + n.pedido +
         "</numeroPedido><tipoAlbaran>" + n.tipo + "</tipoAlbaran><camion>" + n.camion +
         "</camion>" + n.idVendedor + "<vendedor>" + n.vendedor + "</vendedor><facturado>" +
         std::to_string(n.facturado) + "</facturado><numeroFactura>" + n.numeroFactura +
         "</numeroFactura><serieFactura>" + n.serieFactura + "</serieFactura></cabecera>" +
         n.detalles + "</albaran>";
}

// Wraps the notes in the list root behind a UTF-8 declaration; the unreadable-invoice test relies
// on that declaration.
std::string Albaranes(const std::string& albaranes) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaAlbaranes>" + albaranes +
         "</listaAlbaranes>";
}

// The invoice's serie, numero and fecha are what a note's serieFactura and numeroFactura are
// matched against. The matched invoice's date becomes FECHACIERRE.
std::string Factura(const std::string& serie, int numero, const std::string& fecha) {
  return "<factura><cabecera><serie>" + serie + "</serie><numero>" + std::to_string(numero) +
         "</numero><fecha>" + fecha + "</fecha></cabecera></factura>";
}

std::string Facturas(const std::string& facturas) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaFacturas>" + facturas +
         "</listaFacturas>";
}

// A fresh company database with a series, the default warehouse, the VAT
// types (21, 0), (21, 5.2) and (10, 0), the customer 123456 and four articles
// with 100 in stock each; the run state bound to a recorder, the scripted
// boxes and a temporary folder of the test's own.
class ImportacionAlbaranesEGTest : public ::testing::Test {
protected:
  // The series starts at note number 5 and invoice number 20, so one stored invoiced note leaves
  // the counters at 6 and 21.
  ImportacionAlbaranesEGTest() {
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    Exec(
        "INSERT INTO SERIE (SERIE_, DESCRIPCION, SIGALBARANVENTA, SIGUIENTEFACTURA) VALUES (1, "
        "'GENERAL', 5, 20);"
        "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central');"
        "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 0);"
        "INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 21, 5.2);"
        "INSERT INTO IVA (IVA_, IVA, REC) VALUES (3, 10, 0);"
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (123456, 'Bar Estrella');");
    // Each article starts with sale and purchase VAT type 3, that is (10, 0), and a stock of 100
    // in warehouse 01. A stored line shows up as a change from these values.
    for (const char* a : {"P1", "P2", "P3", "V1"})
      Exec(std::string("INSERT INTO ARTICULO (ARTICULO_, NOMBRE, AFECTA_STOCK, FACTOR, IVA_, "
                       "IVACOMPRA_) VALUES ('") +
           a + "', 'Artículo " + a + "', 'S', 1, 3, 3);" +
           "INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('01', '" + a + "', 100);");
    // The process id and the test name keep the folders of parallel runs and of different tests
    // apart. The import reads every partner file in this folder.
    carpeta_ = fs::temp_directory_path() /
               ("import_alb_eg_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier, interrupted run may have left, so only this test's files are loaded.
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
    estado_.Vincula(&grabadora_);
    estado_.SetEnProceso(true);
    // Notes are stored in series 1 and warehouse 01 unless a line names another.
    ajustes_.serie = 1;
    ajustes_.almacenDefecto = "01";
    ajustes_.codIvaPortes = 1;
    ajustes_.vendedorUsuario = "ADM";
  }
  // A test that stops partway leaves the shared transaction open; rolling it back keeps its work
  // out of the database.
  ~ImportacionAlbaranesEGTest() override {
    if (tr_.InTransaction()) tr_.Rollback();
    fs::remove_all(carpeta_);
  }

  void Exec(const std::string& sql) { TestDatabase::RunScript(db_, sql); }
  void Escribe(const std::string& nombre, const std::string& xml) {
    // Binary mode writes the bytes exactly as given, which the Windows-1252 byte in the invoice
    // test needs.
    std::ofstream(carpeta_ / nombre, std::ios::binary) << xml;
  }
  // What another workstation sees: committed rows only.
  std::string Valor(const std::string& sql) { return partners_test::Valor(db_, sql); }
  // The context hands the import this fixture's database, transaction and run state, so the tests
  // can inspect and roll back the same transaction.
  TContextoImportEG Contexto() {
    return TContextoImportEG{db_, tr_, estado_, carpeta_.string(), "Estrella", nullptr};
  }
  // Loads the folder's notes into filas_ and imports them. It returns the names of the files the
  // run read completely, which are the ones handed over.
  std::vector<std::string> Importa() {
    CargaAlbaranesEG(carpeta_.string(), "1", filas_, estado_);
    TContextoImportEG c = Contexto();
    return ImportAlbaranesEG(c, filas_, ajustes_);
  }
  // Compares the text and image of each incidence line exactly, so a message that differs only by
  // a trailing space does not count as logged.
  bool Logged(const std::string& texto, int imagen) {
    for (const TIncidencia& l : estado_.Incidencias()->Lineas())
      if (l.texto == texto && l.imagen == imagen) return true;
    return false;
  }
  int Contador(const char* nombre) { return estado_.Contador(nombre); }

  db::Database db_;
  // The import runs in this one transaction; a commit by the import is what makes rows visible to
  // Valor.
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  fs::path carpeta_;
  partners_test::Grabadora grabadora_;
  TEstadoProceso estado_;
  TRegistrosCargados filas_;
  TAjustesAlbaranesEG ajustes_;
  testing_support::ScriptedDialogs dialogs_;
};

// One invoiced note with a product that carries a container and a second product, plus an invoice
// file where only the A 75 invoice matches.
TEST_F(ImportacionAlbaranesEGTest, AnInvoicedNoteIsStoredWithItsStockAndItsInvoiceInOneCommit) {
  Nota n;
  n.facturado = 1;
  // P1's container V1 becomes its own line with P1's 6 units, so P1 and V1 each drop from 100 to
  // 94 and P2 drops to 96.
  n.detalles = Detalle("P1", "V1", 6) + Detalle("P2", "", 4);
  Escribe("Alb_20240315.xml", Albaranes(Albaran(n)));
  Escribe("Fac_20240315.xml",
          Facturas(Factura("B", 75, "01/01/2024") + Factura("A", 75, "16/03/2024 12:00:00")));
  const auto leidos = Importa();

  // Both files were read completely, so both are returned.
  EXPECT_EQ(leidos, (std::vector<std::string>{"Alb_20240315.xml", "Fac_20240315.xml"}));
  EXPECT_FALSE(tr_.InTransaction());
  // Type 10 and number 5, the series' next number. The date keeps only the day: 10:30 is dropped.
  EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MIN(TIPO_) || '|' || MIN(NUMEROSALIDA_) || '|' || "
                  "MIN(REFERENCIA) || '|' || MIN(STOCK) || '|' || MIN(CLIENTE_) || '|' || "
                  "MIN(VENDEDOR_) || '|' || MIN(ALMACEN_) || '|' || MIN(PEDIDO) || '|' || "
                  "MIN(MATRICULA) || '|' || MIN(CAST(FECHA AS VARCHAR(24))) || '|' || "
                  "MIN(FACTURADO) FROM SALIDAALMACEN"),
            "1|10|5|A-1|S|123456|1234|01|77|1234-BCD|2024-03-15 00:00:00.0000|S");
  EXPECT_EQ(Valor("SELECT LIST(ARTICULO_ || ':' || ALMACEN_ || ':' || CAST(CANTIDAD AS INTEGER), "
                  "' ') FROM (SELECT * FROM LINEASALIDA ORDER BY NUM_LIN)"),
            "P1:01:6 V1:01:6 P2:01:4");
  EXPECT_EQ(Valor("SELECT LIST(ARTICULO_ || ':' || CAST(STOCK AS INTEGER), ' ') FROM (SELECT * "
                  "FROM ARTALMACEN ORDER BY ARTICULO_)"),
            "P1:94 P2:96 P3:100 V1:94");
  // The articles took the line's VAT type for sale and purchase.
  EXPECT_EQ(Valor("SELECT LIST(ARTICULO_ || ':' || IVA_ || ':' || IVACOMPRA_, ' ') FROM (SELECT "
                  "* FROM ARTICULO ORDER BY ARTICULO_)"),
            "P1:1:1 P2:1:1 P3:3:3 V1:3:3");
  // Traced from the fixture: the note used 5 and the invoice used 20, so both counters moved up by
  // one.
  EXPECT_EQ(Valor("SELECT SIGALBARANVENTA || '|' || SIGUIENTEFACTURA FROM SERIE"), "6|21");
  // The B 75 invoice dated 01/01 is skipped because its series differs. The reference joins the
  // series and number as A75.
  EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MIN(FACTURA_) || '|' || MIN(REFERENCIA) || '|' || "
                  "MIN(CAST(FECHACIERRE AS VARCHAR(24))) || '|' || MIN(CLIENTE_) FROM FACTURA"),
            "1|20|A75|2024-03-16 00:00:00.0000|123456");
  // The note is linked to invoice 20 of series 1.
  EXPECT_EQ(Valor("SELECT SERIEFAC_ || '/' || NUMEROFAC_ FROM SALIDAALMACEN"), "1/20");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM VENCIMIENTO"), "0");
  // The partner's salesperson, created from the first four digits of its id.
  EXPECT_EQ(Valor("SELECT VENDEDOR_ || '|' || NOMBRE FROM VENDEDOR"), "1234|Xoán Pérez Vendedor ");

  // One row per note, and it carries the result of the note.
  ASSERT_EQ(filas_.Count(), 1u);
  EXPECT_EQ(filas_.Caption(0), "Albarán y factura importados.");
  EXPECT_EQ(filas_.Imagen(0), kImagenImportadoEG);
  EXPECT_EQ(Contador("AlbaranesImportados"), 1);
  EXPECT_EQ(Contador("AlbaranesErrores"), 0);
  const auto& lineas = estado_.Incidencias()->Lineas();
  // The summary counts loaded, existing, imported and failed notes, in that order.
  EXPECT_EQ(lineas.at(0).texto, "1 cargados. 0 existentes. 1 importados. 0 errores.");
  EXPECT_EQ(lineas.at(1).texto, "Se ha finalizado la importación de albaranes.");
  EXPECT_TRUE(Logged("Iniciando la importación de albaranes.", kImagenInfoEG));
  // A clean run shows no dialog at all.
  EXPECT_TRUE(dialogs_.Calls().empty());
}

// Traced: the price 10 less the discount 1 gives 9; the other discount 0.5 over 6 units gives 3; 9
// × 6 units gives 54.
TEST_F(ImportacionAlbaranesEGTest, LineAmountsBeforeTheRecalculation) {
  const TImportesLineaEG r = ImportesLineaEG(10, 1, 0.5, 6);
  EXPECT_DOUBLE_EQ(r.precio, 9);
  EXPECT_DOUBLE_EQ(r.impDto, 3);
  EXPECT_DOUBLE_EQ(r.importeTotal, 54);
}

// A surcharge with a comma or a point reads the same; (21, 4) has no type, so the result is -1.
TEST_F(ImportacionAlbaranesEGTest, VatTypesAreFoundByBothPercentagesAtTwoDecimals) {
  TContextoImportEG c = Contexto();
  TImportAlbaranesEG paso(c, filas_, ajustes_);
  struct Caso {
    const char* iva;
    const char* recargo;
    int codigo;
  } casos[] = {{"21", "5,2", 2}, {"21", "5.2", 2}, {"21", "0", 1},
               {"21", "", 1},    {"10", "0", 3},   {"21", "4", -1}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.iva) + "/" + k.recargo);
    // An empty surcharge is passed as 0 and so finds the (21, 0) type.
    const double recargo = *k.recargo ? StrToFloat(k.recargo) : 0;
    EXPECT_EQ(paso.FindIva(StrToFloat(k.iva), recargo), k.codigo);
  }
}

// The first note names a customer that does not exist and the second is valid. Both name
// salesperson 7777.
TEST_F(ImportacionAlbaranesEGTest, AFailedSaveLeavesNothingOfTheNoteAndTheNextOneGoesOn) {
  Nota falla;
  falla.numero = "F-1";
  falla.cliente = "EG0999999";
  falla.idVendedor = "<idVendedor>7777</idVendedor>";
  falla.detalles = Detalle("P3", "", 2);
  Nota buena;
  buena.numero = "B-1";
  buena.idVendedor = falla.idVendedor;
  buena.detalles = Detalle("P1", "", 1);
  Escribe("Alb_1.xml", Albaranes(Albaran(falla) + Albaran(buena)));
  // Answers the one box that the failed save shows.
  dialogs_.Expect(ui::ModalResult::OK);
  Importa();

  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Save - Albarán de Venta: \n\n¡El cliente indicado no existe!");
  const std::string m = "No se ha podido guardar el albarán.";
  // The caption is generic, while the logged line also names the note.
  EXPECT_EQ(filas_.Caption(0), "Error " + m + " al importar el albaran.");
  EXPECT_EQ(filas_.Imagen(0), kImagenErrorEG);
  EXPECT_TRUE(Logged("Error " + m + " al importar el albaran F-1", kImagenErrorEG));
  EXPECT_EQ(filas_.Caption(1), "Albarán importado.");
  // The failed note's number went to the next one; its salesperson, its
  // article's VAT type and stock are as they were.
  // The salesperson both name was taken back with the failed note and made
  // again by the next.
  EXPECT_EQ(Valor("SELECT LIST(REFERENCIA || ':' || NUMEROSALIDA_ || ':' || VENDEDOR_) FROM "
                  "SALIDAALMACEN"),
            "B-1:5:7777");
  // Only B-1 used a number. F-1 took 5, gave it back, and B-1 took 5 again, so the counter reads
  // 6.
  EXPECT_EQ(Valor("SELECT SIGALBARANVENTA FROM SERIE"), "6");
  EXPECT_EQ(Valor("SELECT LIST(VENDEDOR_) FROM VENDEDOR"), "7777");
  // The first line of F-1 would have set P3 to type 1 and stock 98; the rollback leaves 3 and 100.
  EXPECT_EQ(Valor("SELECT A.IVA_ || ':' || CAST(STOCK AS INTEGER) FROM ARTICULO A JOIN ARTALMACEN "
                  "S ON S.ARTICULO_ = A.ARTICULO_ WHERE A.ARTICULO_ = 'P3'"),
            "3:100");
  EXPECT_EQ(Contador("AlbaranesErrores"), 1);
  EXPECT_EQ(Contador("AlbaranesImportados"), 1);
}

// An existing row of type 9 holds the reference R-1. A reference is still taken when it belongs to
// another type.
TEST_F(ImportacionAlbaranesEGTest, ATakenOrOverlongReferenceFailsItsNoteOnly) {
  Exec(
      "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, REFERENCIA) VALUES (9, 1, 1, "
      "'R-1')");
  Nota tomada;
  tomada.numero = "R-1";
  tomada.detalles = Detalle("P1", "", 1);
  Nota larga;
  // 41 characters, which the database refuses for REFERENCIA. That error comes back in the
  // caption.
  larga.numero = std::string(41, '9');
  larga.detalles = Detalle("P1", "", 1);
  Nota buena;
  buena.numero = "R-2";
  buena.detalles = Detalle("P2", "", 1);
  Escribe("Alb_1.xml", Albaranes(Albaran(tomada) + Albaran(larga) + Albaran(buena)));
  const auto leidos = Importa();

  EXPECT_EQ(leidos, std::vector<std::string>{"Alb_1.xml"});
  EXPECT_EQ(filas_.Caption(0), "Ya existe un albaran con este número (Referencia).");
  EXPECT_EQ(filas_.Imagen(0), kImagenErrorEG);
  EXPECT_TRUE(
      Logged("Ya existe un albaran con este número en el campo Referencia: R-1", kImagenErrorEG));
  const std::string caption(filas_.Caption(1));
  // The caption starts with "Error " and then names the column, so the test checks those two parts
  // instead of the whole text.
  EXPECT_EQ(caption.rfind("Error ", 0), 0u) << caption;
  EXPECT_NE(caption.find("REFERENCIA"), std::string::npos) << caption;
  EXPECT_EQ(filas_.Caption(2), "Albarán importado.");
  // The taken reference counts as an error, not as an existing note.
  EXPECT_EQ(Contador("AlbaranesErrores"), 2);
  EXPECT_EQ(Contador("AlbaranesExistentes"), 0);
  // Only R-2 was stored as a sales note.
  EXPECT_EQ(Valor("SELECT LIST(REFERENCIA) FROM SALIDAALMACEN WHERE TIPO_ = 10"), "R-2");
  EXPECT_TRUE(dialogs_.Calls().empty());
}

// An invoiced note with no invoice file: the note is stored, but not as invoiced.
TEST_F(ImportacionAlbaranesEGTest, WithoutAnInvoiceFileTheNoteStaysAndNoInvoiceNumberIsUsed) {
  Nota n;
  n.facturado = 1;
  n.detalles = Detalle("P1", "", 1);
  Escribe("Alb_1.xml", Albaranes(Albaran(n)));
  const auto leidos = Importa();

  EXPECT_EQ(leidos, std::vector<std::string>{"Alb_1.xml"});
  EXPECT_TRUE(Logged("No se encuentra el fichero de datos ", kImagenErrorEG));
  EXPECT_EQ(filas_.Caption(0),
            "Se ha importado el albarán pero se ha producido un error al importar la factura.");
  // The pending image marks the row as still waiting for its invoice.
  EXPECT_EQ(filas_.Imagen(0), kImagenPendienteEG);
  // No invoice was stored, so the invoice counter stays at 20.
  EXPECT_EQ(Valor("SELECT SIGUIENTEFACTURA FROM SERIE"), "20");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FACTURA"), "0");
  EXPECT_EQ(Valor("SELECT REFERENCIA || ':' || FACTURADO FROM SALIDAALMACEN"), "A-1:N");
}

// Windows-1252 bytes in a file that says UTF-8: its invoices are not read,
// so the file is not handed over to leave "/ENVIO" with the notes.
TEST_F(ImportacionAlbaranesEGTest, AnInvoiceFileThatCannotBeReadIsNotHandedOver) {
  // The file holds a valid invoice list followed by a comment with a byte that is not valid UTF-8,
  // so the whole file fails to read.
  Nota n;
  n.facturado = 1;
  n.detalles = Detalle("P1", "", 1);
  Escribe("Alb_1.xml", Albaranes(Albaran(n)));
  Escribe("Fac_1.xml", Facturas(Factura("A", 75, "16/03/2024")) +
                           "<!-- Espa\xF1"
                           "a -->");
  const auto leidos = Importa();

  // Only the notes file is returned, so the invoice file stays where it is.
  EXPECT_EQ(leidos, std::vector<std::string>{"Alb_1.xml"});
  EXPECT_EQ(filas_.Caption(0),
            "Se ha importado el albarán pero se ha producido un error al importar la factura.");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FACTURA"), "0");
}

// Four invoiced notes share one invoice file that holds only A 75.
TEST_F(ImportacionAlbaranesEGTest, InvoicesMatchBySeriesTextAndNumberValue) {
  // Two notes of one invoice get one each; a series in other case and an
  // invoice the file lacks find none.
  Nota a, b, c, d;
  a.numero = "N-1";
  b.numero = "N-2";
  c.numero = "N-3";
  d.numero = "N-4";
  for (Nota* n : {&a, &b, &c, &d}) {
    n->facturado = 1;
    n->detalles = Detalle("P1", "", 1);
  }
  c.serieFactura = "a";
  d.numeroFactura = "76";
  Escribe("Alb_1.xml", Albaranes(Albaran(a) + Albaran(b) + Albaran(c) + Albaran(d)));
  Escribe("Fac_1.xml", Facturas(Factura("A", 75, "16/03/2024")));
  Importa();

  // N-1 and N-2 each get their own invoice, numbered 20 and 21, and both have the reference A75.
  EXPECT_EQ(Valor("SELECT LIST(REFERENCIA || ':' || FACTURA_, ' ') FROM (SELECT * FROM FACTURA "
                  "ORDER BY FACTURA_)"),
            "A75:20 A75:21");
  EXPECT_EQ(Valor("SELECT LIST(REFERENCIA || ':' || COALESCE(NUMEROFAC_, 0), ' ') FROM (SELECT * "
                  "FROM SALIDAALMACEN ORDER BY NUMEROSALIDA_)"),
            "N-1:20 N-2:21 N-3:0 N-4:0");
  // Two invoices used numbers 20 and 21, so the next invoice number is 22.
  EXPECT_EQ(Valor("SELECT SIGUIENTEFACTURA FROM SERIE"), "22");
  EXPECT_EQ(filas_.Caption(1), "Albarán y factura importados.");
  // The third row is N-3, stored and waiting for its invoice.
  EXPECT_EQ(filas_.Imagen(2), kImagenPendienteEG);
  // The logged line shows the series and number as the note wrote them, "a" and "075".
  EXPECT_TRUE(
      Logged("No se encuentra la factura a 075 en el fichero de datos Fac_1.xml", kImagenErrorEG));
  EXPECT_TRUE(
      Logged("No se encuentra la factura A 76 en el fichero de datos Fac_1.xml", kImagenErrorEG));
}

// The three notes fail on an unknown article, on a code too long to exist, and on a VAT pair that
// no type holds.
TEST_F(ImportacionAlbaranesEGTest, MissingArticlesAndVatTypesStopTheirNote) {
  Nota articulo;
  articulo.numero = "M-1";
  // P3 is valid and comes first, so its changes to the article must be undone along with the note.
  articulo.detalles = Detalle("P3", "", 1) + Detalle("NOEXISTE", "", 1);
  Nota largo;
  largo.numero = "M-2";
  largo.detalles = Detalle("P1", "", 1) + Detalle("P1234567890ABCD", "", 1);
  // The third note's container has VAT 7 with surcharge 0,5, and no VAT type holds that pair.
  Escribe("Alb_1.xml",
          Albaranes(Albaran(articulo) + Albaran(largo) +
                    "<albaran><cabecera><numero>M-3</numero><fecha>15/03/2024</fecha><cliente>"
                    "123456</cliente><tipoAlbaran>v</tipoAlbaran></cabecera><detalle>"
                    "<codigoProducto>P1</codigoProducto><unidades>1</unidades><iva>21</iva>"
                    "<codigoVacio>V1</codigoVacio><ivaVacio>7</ivaVacio>"
                    "<recargoEquivalenciaVacio>0,5</recargoEquivalenciaVacio></detalle>"
                    "</albaran>"));
  Importa();

  const char* falta = "Hay artículos en el albarán que no existen en la base de datos.";
  EXPECT_EQ(filas_.Caption(0), falta);
  EXPECT_EQ(filas_.Caption(1), falta);
  EXPECT_TRUE(Logged("El artículo NOEXISTE no existe en la base de datos.", kImagenErrorEG));
  EXPECT_TRUE(Logged("El artículo P1234567890ABCD no existe en la base de datos.", kImagenErrorEG));
  EXPECT_TRUE(
      Logged("El IVA con porcentaje 7% y recargo de 0,5 no existe. Añádalo antes de "
             "importar el albarán.",
             kImagenErrorEG));
  // Each of the three notes counts as one error.
  EXPECT_EQ(Contador("AlbaranesErrores"), 3);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM SALIDAALMACEN"), "0");
  // The first line's article went back with its note.
  EXPECT_EQ(Valor("SELECT LIST(IVA_) FROM ARTICULO WHERE ARTICULO_ IN ('P1', 'P3')"), "3,3");
  // None of the notes kept a number, so the counter is still 5.
  EXPECT_EQ(Valor("SELECT SIGALBARANVENTA FROM SERIE"), "5");
}

// The note typed "V" is left unimported. The second note has no salesperson id, and a container
// that stands alone keeps the discounts.
TEST_F(ImportacionAlbaranesEGTest, OnlyLowerCaseSalesNotesAndTheirSalespeopleAndContainers) {
  Nota mayuscula;
  mayuscula.numero = "V-1";
  mayuscula.tipo = "V";
  mayuscula.detalles = Detalle("P1", "", 1);
  Nota sinVendedor;
  sinVendedor.numero = "S-1";
  sinVendedor.idVendedor = "";
  sinVendedor.vendedor = "Repartidor";
  // A container alone keeps the discounts; beside its product it has none.
  sinVendedor.detalles =
      Detalle("", "V1", 3,
              "<descuento>0,5</descuento><descuentoEventual>0.25</descuentoEventual>") +
      Detalle("P1", "V1", 2, "<descuento>1</descuento><descuentoEventual>0.5</descuentoEventual>");
  Escribe("Alb_1.xml", Albaranes(Albaran(mayuscula) + Albaran(sinVendedor)));
  Importa();

  // The uppercase note stays pending, untouched.
  EXPECT_EQ(filas_.Caption(0), "Albarán a importar.");
  EXPECT_EQ(filas_.Imagen(0), kImagenPendienteEG);
  EXPECT_EQ(grabadora_.ultimoProgreso.hecho, 1);
  // With no idVendedor the note goes to salesperson 0, which is created with the vendedor name.
  EXPECT_EQ(Valor("SELECT LIST(REFERENCIA || ':' || VENDEDOR_) FROM SALIDAALMACEN"), "S-1:0");
  EXPECT_EQ(Valor("SELECT LIST(VENDEDOR_ || ':' || NOMBRE) FROM VENDEDOR"), "0:Repartidor");
  // Traced: the lone container's price 2 less 0.5 gives 1.5 for 3 units. P1's price 10 less 1
  // gives 9. The container beside P1 keeps its price of 2.
  EXPECT_EQ(Valor("SELECT LIST(ARTICULO_ || ':' || PRECIO || ':' || CAST(CANTIDAD AS INTEGER), "
                  "' ') FROM (SELECT * FROM LINEASALIDA ORDER BY NUM_LIN)"),
            "V1:1.500000000000000:3 P1:9.000000000000000:2 V1:2.000000000000000:2");
  // Only S-1 used a number.
  EXPECT_EQ(Valor("SELECT SIGALBARANVENTA FROM SERIE"), "6");
}

// P4 sells at type 1, buys at type 3 and has stock only in warehouse 02. P5 already holds type 1
// for both and a row in 01.
TEST_F(ImportacionAlbaranesEGTest, AnArticleIsWrittenBackWhereTheLineChangesIt) {
  // P4 lacks the purchase VAT type and the default warehouse; P5 holds both
  // and keeps its rows as they are.
  Exec(
      "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, AFECTA_STOCK, FACTOR, IVA_, IVACOMPRA_) VALUES "
      "('P4', 'Cuatro', 'S', 1, 1, 3);"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('02', 'Otro');"
      "INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('02', 'P4', 7);"
      "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, AFECTA_STOCK, FACTOR, IVA_, IVACOMPRA_) VALUES "
      "('P5', 'Cinco', 'S', 1, 1, 1);"
      "INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('01', 'P5', 10);");
  Nota n;
  n.detalles = Detalle("P4", "", 2) + Detalle("P5", "", 3);
  Escribe("Alb_1.xml", Albaranes(Albaran(n)));
  Importa();

  EXPECT_EQ(filas_.Caption(0), "Albarán importado.");
  EXPECT_EQ(Valor("SELECT LIST(ARTICULO_ || ':' || IVA_ || ':' || IVACOMPRA_, ' ') FROM (SELECT "
                  "* FROM ARTICULO WHERE ARTICULO_ IN ('P4', 'P5') ORDER BY ARTICULO_)"),
            "P4:1:1 P5:1:1");
  // P4 gets a row in 01 that starts at 0, so 2 units leave -2, and its 02 row keeps 7. P5 goes
  // from 10 to 7.
  EXPECT_EQ(Valor("SELECT LIST(ARTICULO_ || ':' || ALMACEN_ || ':' || CAST(STOCK AS INTEGER), ' ') "
                  "FROM (SELECT * FROM ARTALMACEN WHERE ARTICULO_ IN ('P4', 'P5') ORDER BY "
                  "ARTICULO_, ALMACEN_)"),
            "P4:01:-2 P4:02:7 P5:01:7");
  // Both lines carry the VAT of the type the partner named.
  EXPECT_EQ(Valor("SELECT LIST(ARTICULO_ || ':' || CAST(IVA AS INTEGER), ' ') FROM (SELECT * "
                  "FROM LINEASALIDA ORDER BY NUM_LIN)"),
            "P4:21 P5:21");
}

// The run keeps an article it found up to date for the lines after; a note
// that is not stored, or a line that writes the article back with another VAT
// type, must leave no copy that hides what is stored.
TEST_F(ImportacionAlbaranesEGTest, AnArticleFoundUpToDateIsWrittenBackAgainWhenItNoLongerIs) {
  // The failing note names a customer that does not exist. Its P2 changes are undone together with
  // it.
  Nota falla;  // writes P2 back, then finds it up to date, and is undone
  falla.numero = "F-1";
  falla.cliente = "EG0999999";
  falla.detalles = Detalle("P2", "", 1) + Detalle("P2", "", 1);
  std::string xml = Albaran(falla);
  const std::string detalles[] = {
      Detalle("P2", "", 1) + Detalle("P1", "", 2),  // both written back to (21, 0)
      Detalle("P1", "", 2),                         // P1 up to date: kept by the run
      Detalle("", "P1", 4),                         // P1 as a container: (10, 0)
      Detalle("P1", "", 3),                         // (21, 0) again
  };
  // The notes are numbered B-1 to B-4. They take numbers 5 to 8, since F-1 gives its number back.
  int i = 0;
  for (const std::string& d : detalles) {
    Nota n;
    n.numero = "B-" + std::to_string(++i);
    n.detalles = d;
    xml += Albaran(n);
  }
  Escribe("Alb_1.xml", Albaranes(xml));
  // Answers the box that the failed save of F-1 shows.
  dialogs_.Expect(ui::ModalResult::OK);
  Importa();

  EXPECT_EQ(Contador("AlbaranesImportados"), 4);
  EXPECT_EQ(Valor("SELECT LIST(NUMERO_ || ':' || ARTICULO_ || ':' || CAST(IVA AS INTEGER), ' ') "
                  "FROM (SELECT * FROM LINEASALIDA ORDER BY NUMERO_, NUM_LIN)"),
            "5:P2:21 5:P1:21 6:P1:21 7:P1:10 8:P1:21");
  // P1 stock: 100 − 2 − 2 − 4 − 3 = 89. P1 ends at type 1 after the last line. P2 loses only B-1's
  // unit.
  EXPECT_EQ(Valor("SELECT LIST(A.ARTICULO_ || ':' || A.IVA_ || ':' || A.IVACOMPRA_ || ':' || "
                  "CAST(S.STOCK AS INTEGER), ' ') FROM (SELECT * FROM ARTICULO WHERE ARTICULO_ IN "
                  "('P1', 'P2') ORDER BY ARTICULO_) A JOIN ARTALMACEN S ON S.ARTICULO_ = "
                  "A.ARTICULO_"),
            "P1:1:1:89 P2:1:1:99");
}

// Three notes in one file; the user stops the run partway through.
TEST_F(ImportacionAlbaranesEGTest, DetenerRollsBackTheWholeFile) {
  Nota a, b, c;
  a.numero = "D-1";
  b.numero = "D-2";
  c.numero = "D-3";
  for (Nota* n : {&a, &b, &c}) n->detalles = Detalle("P1", "", 1);
  Escribe("Alb_1.xml", Albaranes(Albaran(a) + Albaran(b) + Albaran(c)));
  CargaAlbaranesEG(carpeta_.string(), "1", filas_, estado_);
  int notas = 0;
  // Called each time the run processes events. On the second call it stops the run and rolls back
  // the shared transaction, as the form's "Detener" would.
  grabadora_.alProcesarEventos = [&] {
    if (++notas == 2)
      estado_.Detener([&] {
        if (tr_.InTransaction()) tr_.Rollback();
      });
  };
  TContextoImportEG c0 = Contexto();
  const auto leidos = ImportAlbaranesEG(c0, filas_, ajustes_);

  // A stopped file is not reported as read.
  EXPECT_TRUE(leidos.empty());
  EXPECT_FALSE(tr_.InTransaction());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM SALIDAALMACEN"), "0");
  EXPECT_EQ(Valor("SELECT SIGALBARANVENTA FROM SERIE"), "5");
  EXPECT_EQ(Valor("SELECT CAST(STOCK AS INTEGER) FROM ARTALMACEN WHERE ARTICULO_ = 'P1'"), "100");
  // The third note was never reached, so its row stays pending.
  EXPECT_EQ(filas_.Caption(2), "Albarán a importar.");
}

// Articles, customers and notes are imported twice from the same folder. The second pass must
// store nothing new.
TEST_F(ImportacionAlbaranesEGTest, TheSameFilesImportedTwiceStoreNothingTwice) {
  Escribe("Art_1.xml",
          "<listaArticulos><articulo><codigo>P1</codigo><codigoFamilia>7</codigoFamilia>"
          "</articulo></listaArticulos>");
  Escribe("Cli_1.xml",
          "<listaClientes><cliente><codigo>EG0123456</codigo></cliente></listaClientes>");
  Nota n;
  n.facturado = 1;
  n.detalles = Detalle("P1", "", 1);
  Escribe("Alb_1.xml", Albaranes(Albaran(n)));
  Escribe("Fac_1.xml", Facturas(Factura("A", 75, "16/03/2024")));
  TAjustesArticulosEG articulos;
  articulos.familiaEnvases = "ENV";
  // Each pass loads and imports articles, then customers, then notes, in that order.
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    TContextoImportEG c = Contexto();
    CargaArticulosEG(carpeta_.string(), filas_, estado_);
    ImportArticulosEG(c, filas_, articulos);
    // P1 and customer 123456 already exist, so each pass counts them as existing.
    EXPECT_EQ(Contador("ArticulosExistentes"), 1);
    CargaClientesEG(carpeta_.string(), filas_, estado_);
    ImportClientesEG(c, filas_);
    EXPECT_EQ(Contador("ClientesExistentes"), 1);
    Importa();
    // On the second pass the note's reference is taken, which counts as an error, not as an
    // existing note.
    EXPECT_EQ(Contador("AlbaranesImportados"), vez == 0 ? 1 : 0);
    EXPECT_EQ(Contador("AlbaranesErrores"), vez == 0 ? 0 : 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM SALIDAALMACEN"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM FACTURA"), "1");
    // Counters, stock and invoice count are the same after both passes, so the second pass used
    // nothing.
    EXPECT_EQ(Valor("SELECT SIGALBARANVENTA || '|' || SIGUIENTEFACTURA FROM SERIE"), "6|21");
    EXPECT_EQ(Valor("SELECT CAST(STOCK AS INTEGER) FROM ARTALMACEN WHERE ARTICULO_ = 'P1'"), "99");
  }
  EXPECT_EQ(filas_.Caption(0), "Ya existe un albaran con este número (Referencia).");
}

}  // namespace
