/*
 * Tests the writer of the six partner export files: the number, cleaning and naming rules, then a
 * full generation over a small company database. The database is filled once for the suite. Each
 * test gets its own transaction, a temporary folder named after the test, and a recording view
 * bound to the process state, which captures incidents and event calls. Filtra loads the selection
 * in a set order before a TFicherosCacaolat is built from it and Genera runs. The stop cases
 * expect the output folder to be left empty.
 */
#include "partners/cacaolat/FicherosCacaolat.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Encoding.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/net/Sha256.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/FixedClock.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace cacaolat;
using testing_support::TestDatabase;
namespace fs = std::filesystem;

// Reads the file in binary so CRLF line ends and Windows-1252 bytes reach the comparison
// unchanged.
std::string LeeFichero(const fs::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Lines of a file as the partner reads them, from UTF-8 text here.
std::string Lineas(std::initializer_list<std::string> lineas) {
  std::string texto;
  // Every line gets CRLF, the last one too, because the expected files end with a line end.
  for (const std::string& l : lineas) texto += l + "\r\n";
  std::string bytes;
  // Fails the test if a character has no Windows-1252 byte; "€" in a customer name converts
  // because that encoding holds it.
  EXPECT_TRUE(TryUtf8ToWin1252(texto, bytes));
  return bytes;
}

// Each "|#|" closes one empty column, so Vacios(3) stands for three blank fields in a row.
std::string Vacios(int n) {
  std::string t;
  for (int k = 0; k < n; ++k) t += "|#|";
  return t;
}

// Fields are q quantity, p price, u discount per unit and n net; the last four are the expected
// printed texts.
TEST(FicherosCacaolatReglas, NumbersRoundInOrderAndPrintUpToThreeDecimals) {
  struct Caso {
    double cantidad, precio, dto;
    const char *q, *p, *u, *n;
  } casos[] = {
      {12, 1.5, 1.8, "12", "1,5", "0,15", "16,2"},
      {0, 2, 1, "0", "2", "0", "0"},  // no quantity: no discount per unit
      {1, 1234567.891, 0, "1", "1234567,891", "0", "1234567,891"},
      {3, 1.0004, 1, "3", "1", "0,333", "2,001"},
      {-2, 1.25, -0.5, "-2", "1,25", "0,25", "-2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.p);
    // The expected texts follow from rounding in sequence: price to three decimals, unit discount
    // as discount over quantity, then net as quantity × (price − unit) from the rounded values.
    // Quantity 3, price 1.0004, discount 1 gives price 1, unit 0.333 and net 3 × 0.667 = 2.001.
    // Quantity −2, price 1.25, discount −0.5 gives unit 0.25 and net −2.
    const TNumerosVenta v = NumerosVenta(c.cantidad, c.precio, c.dto);
    // Printed with a comma as decimal mark and no trailing zeros: 1.5 becomes "1,5" and 16.2
    // becomes "16,2".
    EXPECT_EQ(NumeroCacaolat(v.q), c.q);
    EXPECT_EQ(NumeroCacaolat(v.p), c.p);
    EXPECT_EQ(NumeroCacaolat(v.u), c.u);
    EXPECT_EQ(NumeroCacaolat(v.n), c.n);
  }
}

// Only the whole three-character run "|#|" counts as the separator, so a lone '#' or '|' stays. In
// "|#|#|" both overlapping runs lose their '#'. CR and LF each become a space.
TEST(FicherosCacaolatReglas, ValuesThatBreakTheRecordAreCleaned) {
  struct Caso {
    const char *antes, *despues;
    bool cambia;
  } casos[] = {{"A|#|B", "A| |B", true},
               {"L1\r\nL2", "L1  L2", true},
               {"A#B|C", "A#B|C", false},
               {"|#|#|", "| | |", true}};
  for (const Caso& c : casos) {
    std::string v = c.antes;
    EXPECT_EQ(LimpiaValor(v), c.cambia) << c.antes;
    EXPECT_EQ(v, c.despues);
  }
}

// The day in each name is written day-month-year with hyphens; the time of day is dropped. Index 0
// is the products file and 5 the classifications file.
TEST(FicherosCacaolatReglas, NamesCarryTheDay) {
  const TNombresFicheros n = NombresFicheros(EncodeDateTime({2026, 12, 10, 9, 5, 0, 0}));
  EXPECT_EQ(n[0], "ProductosDistribuidor.CACAOLAT.10-12-2026.txt");
  EXPECT_EQ(n[5], "ClasificacionesDistribuidor.CACAOLAT.10-12-2026.txt");
}

// A small company: two articles (one withdrawn before now, one after), two
// salespeople, two customers (one on a route, one with "|#|" in its trade
// name), three sales lines on two notes, one without salesperson nor invoice.
class FicherosCacaolatTest : public ::testing::Test {
protected:
  // The rows are committed once for the whole suite, so each test's own transaction sees them and
  // can roll back only its own changes.
  static void SetUpTestSuite() {
    db_ = std::make_unique<db::Database>();
    TestDatabase::OpenEmbedded(*db_, TestDatabase::Get().NewCompanyDatabase());
    db::Transaction tr(*db_);
    db::Statement s(*db_, tr);
    for (const char* sql : {
             "INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES ('R1', 'NORTE')",
             "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, NIF, EMAIL, FECHAALTA, FECHABAJA) VALUES "
             "('V1', 'ANA', '1A', 'a@b.es', '1900-05-01', '2027-01-01 00:00:00')",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, RUTA_, ACTIVO, "
             "TIPOESTABLECIMIENTO_HEINEKEN) VALUES (5, 'C5', 'BAR|#|5', 'R1', 'S', '01')",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, ACTIVO) VALUES (12, 'Café€', "
             "'BAR12', 'N')",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, MAGNITUD_, MARCA_, FAMILIA_, REFPROVEEDOR, "
             "FECHABAJA) VALUES ('A1', 'AGUA', 'UD', 'M1', 'F1', 'REF1', '2026-12-11')",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, FAMILIA_, FECHABAJA) VALUES ('A2', "
             "'CACAO', 'F2', '2026-12-10')",
             "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, VENDEDOR_, STOCK, "
             "FECHA, FECHAFAC) VALUES (10, 1, 123, 5, 'V1', 'S', '2026-12-01 08:00:00', "
             "'2026-12-05')",
             "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA) "
             "VALUES (10, 1, 124, 12, 'S', '2026-12-15 10:00:00')",
             "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CONCEPTO, "
             "MAGNITUD_, ALMACEN_, CANTIDAD, PRECIO, IMPORTEDTO) VALUES (10, 1, 123, 1, 'A1', 'X', "
             "'UD', '001', 12, 1.5, 1.8)",
             "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CONCEPTO, "
             "CANTIDAD, PRECIO, IMPORTEDTO) VALUES (10, 1, 123, 2, 'A2', 'X', 0, 2, 1)",
             "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CONCEPTO, "
             "CANTIDAD, PRECIO, IMPORTEDTO) VALUES (10, 1, 124, 1, 'A1', 'X', 1, 1234567.891, 0)",
         }) {
      s.SetSQL(sql);
      s.ExecQuery();
    }
    tr.Commit();
  }
  static void TearDownTestSuite() { db_.reset(); }

  // Binds the recorder so incidents and event calls reach grabadora_. It also empties the test's
  // folder, so files from an earlier run cannot make a check pass.
  FicherosCacaolatTest() {
    estado_.Vincula(&grabadora_);
    carpeta_ = fs::temp_directory_path() /
               ("cacaolat_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
  }
  ~FicherosCacaolatTest() override {
    // Undoes changes made inside a test, such as the article rename, so the next test reads the
    // rows as inserted.
    if (tr_.InTransaction()) tr_.Rollback();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(carpeta_, ec);
  }

  // All loads share one query on the test's transaction, so uncommitted updates made in the test
  // are read. They run only after Filtra has set the filter.
  void Filtra(const TFiltroCacaolat& filtro) {
    db::Query q(*db_, tr_);
    sel_.Filtra(filtro);
    sel_.LoadArticulos(q, estado_);
    sel_.LoadRutas(q);
    sel_.LoadVendedores(q, estado_);
    sel_.LoadClientes(q, estado_);
    sel_.LoadVentas(q, estado_);
  }
  static TFiltroCacaolat Diciembre() {
    TFiltroCacaolat f;
    f.clienteIni = "0";
    f.fechaIni = EncodeDate(2026, 12, 1);
    // The window ends at the last millisecond of the month, so a sale late on the last day still
    // falls inside it.
    f.fechaFin = EncodeDateTime({2026, 12, 31, 23, 59, 59, 999});
    return f;
  }
  std::string Fichero(size_t k) const { return LeeFichero(carpeta_ / nombres_[k]); }

  static std::unique_ptr<db::Database> db_;
  // Now() reads this clock, which names the files and decides withdrawal. A2 is withdrawn at
  // midnight of the clock's day and prints "BT"; A1 is withdrawn the next day and prints "AC".
  testing_support::FixedClock reloj_{EncodeDateTime({2026, 12, 10, 12, 0, 0, 0})};
  // Declaration order matters: tr_ needs db_ from SetUpTestSuite, and nombres_ comes after reloj_
  // so its Now() reads the fixed clock.
  db::Transaction tr_{*db_};
  TEstadoProceso estado_;
  partners_test::Grabadora grabadora_;
  TSeleccionCacaolat sel_;
  fs::path carpeta_;
  TNombresFicheros nombres_ = NombresFicheros(Now());
};

std::unique_ptr<db::Database> FicherosCacaolatTest::db_;

TEST_F(FicherosCacaolatTest, TheSixFilesHoldTheFieldTables) {
  Filtra(Diciembre());
  // File indexes used below: 0 products, 1 salespeople, 2 routes, 3 customers, 4 sales, 5
  // classifications.
  TFicherosCacaolat ficheros(sel_, estado_, carpeta_.string(), nombres_);
  ASSERT_EQ(ficheros.Genera(), TFinGeneracion::Escrita);

  // A1 carries its unit, brand, family and supplier reference; A2 has none of these, so those
  // columns stay empty.
  EXPECT_EQ(Fichero(0),
            Lineas({"A1|#|AGUA|#|AC|#|UD|#|M1|#|F1|#|" + Vacios(14) + "CACAOLAT|#|REF1|#|",
                    "A2|#|CACAO|#|BT|#||#||#|F2|#|" + Vacios(14) + "CACAOLAT|#||#|"}));
  // Note 124 has no salesperson: a line of empty columns, "AC" in field 14.
  EXPECT_EQ(Fichero(1), Lineas({Vacios(13) + "AC|#|" + Vacios(4),
                                "V1|#|ANA|#|1A|#|" + Vacios(8) + "a@b.es|#||#|AC|#|01-01-2027|#|" +
                                    Vacios(3)}));
  // Customer 12 has no route.
  EXPECT_EQ(Fichero(2),
            Lineas({"|#||#||#|AC|#||#||#||#||#||#|", "R1|#|NORTE|#||#|AC|#|" + Vacios(5)}));
  // Customer 5's trade name is cleaned to "BAR| |5". Inactive customer 12 has no status or type,
  // so those columns are blank, and "Café€" is written in Windows-1252.
  EXPECT_EQ(Fichero(3), Lineas({"5|#|BAR| |5|#|C5|#|" + Vacios(14) + "AC|#|01|#|" + Vacios(8),
                                "12|#|BAR12|#|Café€|#|" + Vacios(16) + Vacios(8)}));
  // The sales file opens with a RESET line holding the filter's day range. On the A2 line the unit
  // column is empty because that sales line has no unit. Note 124 has no salesperson or route, and
  // its missing invoice date prints as 30-12-1899.
  EXPECT_EQ(Fichero(4),
            Lineas({"RESET|#|01-12-2026|#|31-12-2026|#|CACAOLAT|#|",
                    "1/123|#|2026|#|1|#|A1|#|12|#|UD|#|" + Vacios(4) +
                        "1,5|#|0,15|#|16,2|#|01-12-2026|#|001|#|" + Vacios(8) + "R1|#|V1|#|" +
                        Vacios(5) + "5|#|05-12-2026|#|",
                    "1/123|#|2026|#|2|#|A2|#|0|#||#|" + Vacios(4) + "2|#|0|#|0|#|01-12-2026|#||#|" +
                        Vacios(8) + "R1|#|V1|#|" + Vacios(5) + "5|#|05-12-2026|#|",
                    "1/124|#|2026|#|1|#|A1|#|1|#||#|" + Vacios(4) +
                        "1234567,891|#|0|#|1234567,891|#|15-12-2026|#||#|" + Vacios(8) + "|#||#|" +
                        Vacios(5) + "12|#|30-12-1899|#|"}));
  const std::string clasificaciones = Fichero(5);
  // The classifications file has the same 480 bytes even when no rows pass the filter (see below),
  // so it is checked by size and SHA-256 rather than by text.
  EXPECT_EQ(clasificaciones.size(), 480u);
  std::string hex;
  // Builds the digest as lower-case hex, high nibble first.
  for (unsigned char c : net::Sha256(clasificaciones)) {
    static const char* d = "0123456789abcdef";
    hex += d[c >> 4];
    hex += d[c & 15];
  }
  EXPECT_EQ(hex, "a44d6c7dde922dfe8c73167a631f6c2fb271f555563b7c3c00728df60cb7fb3d");

  // The cleaned trade name is reported, with its file and line.
  EXPECT_EQ(
      grabadora_.incidencias,
      std::vector<std::string>{"Registro corregido en "
                               "ClientesFinalesDistribuidor.CACAOLAT.10-12-2026.txt, línea 1: "
                               "contenía el separador |#| o saltos de línea."});
  // The counters hold the records written per kind: three sales lines and two articles.
  EXPECT_EQ(estado_.Contador("Ventas"), 3);
  EXPECT_EQ(estado_.Contador("Articulos"), 2);
}

// "AGUA|#" followed by the separator reads as "AGUA" and shifts the status
// "AC" one field on: the article is refused like a character the file cannot
// hold, and the generation leaves nothing behind.
TEST_F(FicherosCacaolatTest, AValueThatMakesTheSeparatorWithItsNeighbourIsNotWritten) {
  // Runs on the test's transaction, so the destructor's rollback restores the name for the other
  // tests.
  db::Statement s(*db_, tr_);
  s.SetSQL("UPDATE ARTICULO SET NOMBRE = 'AGUA|#' WHERE ARTICULO_ = 'A1'");
  s.ExecQuery();
  Filtra(Diciembre());
  TFicherosCacaolat ficheros(sel_, estado_, carpeta_.string(), nombres_);
  // The refused value is in the first record of the first file, and the test expects no file to
  // remain in the folder.
  EXPECT_EQ(ficheros.Genera(), TFinGeneracion::Detenida);
  EXPECT_EQ(ficheros.Error(),
            "Registro no escrito en ProductosDistribuidor.CACAOLAT.10-12-2026.txt, línea 1, "
            "campo 2: el texto forma el separador |#| junto a lo que lo rodea en la línea: "
            "AGUA|#");
  // The error text also goes to the view as the sole incident.
  EXPECT_EQ(grabadora_.incidencias, std::vector<std::string>{ficheros.Error()});
  EXPECT_TRUE(fs::is_empty(carpeta_));
}

// When no rows pass the filter, earlier files with today's names are removed rather than left
// stale. The classifications file is the exception, as it is written again with its fixed 480
// bytes.
TEST_F(FicherosCacaolatTest, AKindWithoutRowsDeletesAnEarlierFileOfItsName) {
  TFiltroCacaolat f = Diciembre();
  f.proveedor = "NADIE";  // nothing passes
  Filtra(f);
  // Seeds every file with old content so the test can see which files are deleted and which are
  // rewritten.
  for (size_t k = 0; k < kFicherosCacaolat; ++k) std::ofstream(carpeta_ / nombres_[k]) << "de ayer";
  TFicherosCacaolat ficheros(sel_, estado_, carpeta_.string(), nombres_);
  ASSERT_EQ(ficheros.Genera(), TFinGeneracion::Escrita);
  // Stops one short of the last index, which is the classifications file checked just below.
  for (size_t k = 0; k + 1 < kFicherosCacaolat; ++k)
    EXPECT_FALSE(fs::exists(carpeta_ / nombres_[k])) << nombres_[k];
  EXPECT_EQ(Fichero(5).size(), 480u);
}

TEST_F(FicherosCacaolatTest, AStopDeletesWhatTheGenerationWrote) {
  Filtra(Diciembre());
  // The stop comes in while the customers are written.
  grabadora_.alProcesarEventos = [this] {
    // The counter reaches 1 after the first customer record, so the stop arrives mid-file with the
    // earlier kinds already written; the empty folder shows those were removed too.
    if (estado_.Contador("Clientes") == 1) estado_.Detener();
  };
  TFicherosCacaolat ficheros(sel_, estado_, carpeta_.string(), nombres_);
  EXPECT_EQ(ficheros.Genera(), TFinGeneracion::Detenida);
  EXPECT_TRUE(fs::is_empty(carpeta_));
}

TEST_F(FicherosCacaolatTest, AFolderThatCannotBeWrittenStopsTheGeneration) {
  Filtra(Diciembre());
  // A path below a folder that does not exist, which Genera cannot write to.
  TFicherosCacaolat ficheros(sel_, estado_, (carpeta_ / "no" / "existe").string(), nombres_);
  EXPECT_EQ(ficheros.Genera(), TFinGeneracion::Detenida);
  EXPECT_NE(ficheros.Error().find("No se pudo escribir"), std::string::npos);
  // The error also becomes the progress status shown to the user.
  EXPECT_EQ(estado_.Progreso().estado, ficheros.Error());
}

}  // namespace
