/*
 * Tests how sales delivery note lines are picked for export under a filter. A company database is
 * seeded once for the whole suite with routes, salespeople, clients, articles, notes and their
 * lines. TSeleccionCacaolat then loads it into lists that the tests read cell by cell. Each
 * fixture test works in its own transaction, which is rolled back on teardown if still open. Loads
 * follow a fixed order: the filter, then articles, routes, salespeople, clients and sales, with
 * every load reporting to a shared progress state. Tests without the fixture check the SQL built
 * by SQLFiltro, the cells of one sales line, and what a database error leaves behind.
 */
#include "partners/cacaolat/SeleccionCacaolat.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/FixedClock.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace cacaolat;
using testing_support::TestDatabase;
using Filas = std::vector<std::string>;

// December 2026, as the dialog's defaults give it.
TFiltroCacaolat Diciembre() {
  TFiltroCacaolat f;
  f.clienteIni = "0";
  f.fechaIni = EncodeDate(2026, 12, 1);
  // The end is the last millisecond of the 31st, so note 125 at 23:00 that day falls inside. Note
  // 128, at 23:59:59 on 30 November, falls before the start.
  f.fechaFin = EncodeDateTime({2026, 12, 31, 23, 59, 59, 999});
  return f;
}

// One company database for the suite, read only by the tests: three sales
// delivery notes of series 1 (123, 124, 125) with their stock moved, one
// without (126), one of another kind (127) and one of November (128).
class SeleccionCacaolatTest : public ::testing::Test {
protected:
  // Seeds the data once and commits it, so each test's separate transaction sees the same rows.
  // The doubled quotes in 'O''B' and 'P''2' are SQL escapes: they store the codes O'B and P'2 that
  // the quote cases filter on.
  static void SetUpTestSuite() {
    db_ = std::make_unique<db::Database>();
    TestDatabase::OpenEmbedded(*db_, TestDatabase::Get().NewCompanyDatabase());
    db::Transaction tr(*db_);
    db::Statement s(*db_, tr);
    for (const char* sql : {
             "INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES ('R1', 'NORTE')",
             "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, NIF) VALUES ('V1', 'ANA', '1A')",
             "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, NIF) VALUES ('V2', 'LUIS', '2B')",
             "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, NIF) VALUES ('O''B', 'OB', '3C')",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, RUTA_) VALUES (5, 'C5', 'BAR5', "
             "'R1')",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL) VALUES (12, 'C12', 'BAR12')",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL) VALUES (200, 'C200', 'BAR200')",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, FAMILIA_, SUBFAMILIA_, PROVEEDOR_) VALUES "
             "('A1', 'AGUA', 'F1', 'S1', 'P1')",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, FAMILIA_, SUBFAMILIA_, PROVEEDOR_) VALUES "
             "('A2', 'CACAO', 'F2', 'S2', 'P''2')",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, FAMILIA_, SUBFAMILIA_, PROVEEDOR_) VALUES "
             "('A3', 'NADA', 'F1', 'S1', 'P1')",
         }) {
      s.SetSQL(sql);
      s.ExecQuery();
    }
    struct Nota {
      int tipo, numero, cliente;
      const char *vendedor, *stock, *fecha;
    } notas[] = {{10, 123, 5, "V1", "S", "2026-12-01 08:00:00"},
                 {10, 124, 12, "V2", "S", "2026-12-15 10:00:00"},
                 {10, 125, 200, "O'B", "S", "2026-12-31 23:00:00"},
                 {10, 126, 5, "V1", "N", "2026-12-02 10:00:00"},
                 {9, 127, 5, "V1", "S", "2026-12-02 10:00:00"},
                 {10, 128, 5, "V1", "S", "2026-11-30 23:59:59"}};
    for (const Nota& n : notas) {
      s.SetSQL(
          "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, VENDEDOR_, STOCK, "
          "FECHA) VALUES (:T, 1, :N, :C, :V, :S, CAST(:F AS TIMESTAMP))");
      s.ParamByName("T").SetInteger(n.tipo);
      s.ParamByName("N").SetInteger(n.numero);
      s.ParamByName("C").SetInteger(n.cliente);
      s.ParamByName("V").SetString(n.vendedor);
      s.ParamByName("S").SetString(n.stock);
      s.ParamByName("F").SetString(n.fecha);
      s.ExecQuery();
    }
    struct Linea {
      int tipo, numero, lin;
      const char *articulo, *vendedor;
      double cantidad, precio, dto, base;
    } lineas[] = {
        {10, 123, 1, "A1", "V1", 12, 1.5, 1.8, 16.2}, {10, 123, 2, "A2", "V2", 0, 2, 0, 0},
        {10, 124, 1, "A1", "V2", 1, 3, 0, 3},         {10, 125, 1, "A2", "O'B", 2, 1, 0, 2},
        {10, 126, 1, "A1", "V1", 1, 1, 0, 1},         {9, 127, 1, "A1", "V1", 1, 1, 0, 1},
        {10, 128, 1, "A1", "V1", 1, 1, 0, 1}};
    for (const Linea& l : lineas) {
      s.SetSQL(
          "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CONCEPTO, "
          "VENDEDOR_, CANTIDAD, PRECIO, IMPORTEDTO, BASE) VALUES (:T, 1, :N, :L, :A, 'X', :V, "
          ":C, :P, :D, :B)");
      s.ParamByName("T").SetInteger(l.tipo);
      s.ParamByName("N").SetInteger(l.numero);
      s.ParamByName("L").SetInteger(l.lin);
      s.ParamByName("A").SetString(l.articulo);
      s.ParamByName("V").SetString(l.vendedor);
      s.ParamByName("C").SetDouble(l.cantidad);
      s.ParamByName("P").SetDouble(l.precio);
      s.ParamByName("D").SetDouble(l.dto);
      s.ParamByName("B").SetDouble(l.base);
      s.ExecQuery();
    }
    // Without the commit, the fixture's own transactions could not see these rows.
    tr.Commit();
  }
  // Runs after the last test, so every fixture's tr_ is already gone when the database is
  // released.
  static void TearDownTestSuite() { db_.reset(); }

  SeleccionCacaolatTest() { estado_.Vincula(&grabadora_); }
  ~SeleccionCacaolatTest() override {
    // A test that fails partway leaves the transaction open; rolling it back keeps the shared data
    // as seeded.
    if (tr_.InTransaction()) tr_.Rollback();
  }

  // The case loop reuses sel_ and expects every call to replace the lists that the previous filter
  // loaded.
  void Filtra(const TFiltroCacaolat& filtro) {
    db::Query q(*db_, tr_);
    sel_.Filtra(filtro);
    sel_.LoadArticulos(q, estado_);
    sel_.LoadRutas(q);
    sel_.LoadVendedores(q, estado_);
    sel_.LoadClientes(q, estado_);
    sel_.LoadVentas(q, estado_);
  }
  // Cell `k` of every row of `lista`.
  Filas Columna(TListaCacaolat lista, size_t k) const {
    Filas filas;
    const TRegistrosCargados& r = sel_.Lista(lista);
    // Cell 0 is the caption and cell k is sub-item k-1. So k = 1 reads the first sub-item, which
    // is the note number on the sales list.
    for (size_t i = 0; i < r.Count(); ++i) filas.emplace_back(r.Celda(i, k));
    return filas;
  }

  static std::unique_ptr<db::Database> db_;
  // Built from the static db_, which is safe to use here only because SetUpTestSuite runs before
  // any fixture is constructed.
  db::Transaction tr_{*db_};
  TEstadoProceso estado_;
  partners_test::Grabadora grabadora_;
  TSeleccionCacaolat sel_;
};

std::unique_ptr<db::Database> SeleccionCacaolatTest::db_;

TEST_F(SeleccionCacaolatTest, TheDefaultsSelectTheLinesOfTheMovedSalesNotesOfTheMonth) {
  Filtra(Diciembre());

  // Note 123 appears twice, once per line. The number is shown as a 4-digit series, a slash and a
  // 7-digit number.
  EXPECT_EQ(Columna(TListaCacaolat::Ventas, 1),
            (Filas{"0001/0000123", "0001/0000123", "0001/0000124", "0001/0000125"}));
  const TRegistrosCargados& ventas = sel_.Lista(TListaCacaolat::Ventas);
  EXPECT_EQ(ventas.Caption(0), "Línea de albarán a exportar.");
  EXPECT_EQ(ventas.Imagen(0), kImagenFila);
  const TFilaCargada primera = ventas[0];
  ASSERT_GE(primera.subItems.size(), 10u);
  // The date comes from the 08:00 timestamp of note 123. Amounts use a decimal comma, and the
  // discount per unit is 1.8 / 12 = 0,15 €.
  EXPECT_EQ((Filas{primera.subItems.begin(), primera.subItems.begin() + 10}),
            (Filas{"0001/0000123", "01/12/2026", "5", "BAR5", "A1", "X", "12", "1,5 €", "0,15 €",
                   "16,2 €"}));
  // Nothing sold: no discount per unit.
  EXPECT_EQ(ventas.Celda(1, 7), "0");
  EXPECT_EQ(ventas.Celda(1, 9), "0 €");
  // The writers read any column of the row by name.
  EXPECT_EQ(sel_.Campo(TListaCacaolat::Ventas, 0, "C_RUTA_"), "R1");
  EXPECT_EQ(sel_.Campo(TListaCacaolat::Ventas, 2, "SA_VENDEDOR_"), "V2");
  EXPECT_EQ(sel_.Campo(TListaCacaolat::Ventas, 0, "NO_EXISTE"), "");
  const int cantidad = sel_.IndiceCampo(TListaCacaolat::Ventas, "LS_CANTIDAD");
  EXPECT_EQ(sel_.Campo(TListaCacaolat::Ventas, 0, cantidad), "12");

  EXPECT_EQ(Columna(TListaCacaolat::Vendedores, 1), (Filas{"O'B", "V1", "V2"}));
  // Clients are in numeric order: 5, 12, 200. Ordering by text would give 12, 200, 5.
  EXPECT_EQ(Columna(TListaCacaolat::Clientes, 1), (Filas{"5", "12", "200"}));
  EXPECT_EQ(Columna(TListaCacaolat::Clientes, 2), (Filas{"BAR5", "BAR12", "BAR200"}));
  EXPECT_EQ(Columna(TListaCacaolat::Articulos, 1), (Filas{"A1", "A2", "A3"}));
  EXPECT_EQ(Columna(TListaCacaolat::Rutas, 1), (Filas{"", "R1"}));
  // The quote in the provider code reads back unescaped.
  EXPECT_EQ(sel_.Campo(TListaCacaolat::Articulos, 1, "PROVEEDOR_"), "P'2");

  // After a full load the state holds the line count, and the run flag and the progress display
  // are both cleared.
  EXPECT_EQ(estado_.Progreso().estado, "Cargadas 4 líneas de venta.");
  EXPECT_FALSE(estado_.EnProceso());
  EXPECT_FALSE(estado_.Progreso().visible);
}

TEST_F(SeleccionCacaolatTest, EachConditionNarrowsTheSelectedNotes) {
  struct Caso {
    const char* nombre;
    // Each lambda in the table captures nothing, which is what lets it convert to this function
    // pointer.
    void (*ajusta)(TFiltroCacaolat&);
    Filas notas;
  } casos[] = {
      {"clientes 5 a 100",
       [](TFiltroCacaolat& f) { f.clienteIni = "5", f.clienteFin = "100"; },
       {"0001/0000123", "0001/0000123", "0001/0000124"}},
      {"clientes 12 a 12",
       [](TFiltroCacaolat& f) { f.clienteIni = "12", f.clienteFin = "12"; },
       {"0001/0000124"}},
      {"artículos A2 a A9",
       [](TFiltroCacaolat& f) { f.articuloIni = "A2", f.articuloFin = "A9"; },
       {"0001/0000123", "0001/0000125"}},
      {"proveedor P1",
       [](TFiltroCacaolat& f) { f.proveedor = "P1"; },
       {"0001/0000123", "0001/0000124"}},
      {"proveedor con comilla",
       [](TFiltroCacaolat& f) { f.proveedor = "P'2"; },
       {"0001/0000123", "0001/0000125"}},
      {"familia F1",
       [](TFiltroCacaolat& f) { f.familias.SetTexto("'F1'"); },
       {"0001/0000123", "0001/0000124"}},
      {"subfamilias",
       [](TFiltroCacaolat& f) { f.subfamilias.SetTexto("'S2','S9'"); },
       {"0001/0000123", "0001/0000125"}},
      {"vendedor de la línea",
       [](TFiltroCacaolat& f) { f.vendedores.SetTexto("'V2'"); },
       {"0001/0000123", "0001/0000124"}},
      {"vendedor con comilla",
       [](TFiltroCacaolat& f) { f.vendedores.SetTexto("'O'B'"); },
       {"0001/0000125"}},
      {"listas de blancos",
       [](TFiltroCacaolat& f) {
         // Lists holding only blanks select as if empty: all four lines remain.
         f.familias.SetTexto("  ");
         f.subfamilias.SetTexto(" ");
         f.vendedores.SetTexto("   ");
       },
       {"0001/0000123", "0001/0000123", "0001/0000124", "0001/0000125"}},
      {"las rutas no filtran",
       [](TFiltroCacaolat& f) { f.rutas.SetTexto("'R9'"); },
       {"0001/0000123", "0001/0000123", "0001/0000124", "0001/0000125"}},
      // Codes wider than their columns select nothing, and ask nothing wrong.
      {"familia larga", [](TFiltroCacaolat& f) { f.familias.SetTexto("'F1XX'"); }, {}},
      {"subfamilia larga", [](TFiltroCacaolat& f) { f.subfamilias.SetTexto("'S1XXX'"); }, {}},
      {"vendedor largo", [](TFiltroCacaolat& f) { f.vendedores.SetTexto("'V1XXXXXXXXX'"); }, {}},
      {"proveedor largo", [](TFiltroCacaolat& f) { f.proveedor = "P1XXXXXXXXX"; }, {}},
      {"una fecha del día",
       [](TFiltroCacaolat& f) { f.fechaIni = f.fechaFin = EncodeDate(2026, 12, 31) + 0.5; },
       {"0001/0000125"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TFiltroCacaolat f = Diciembre();
    c.ajusta(f);
    Filtra(f);
    EXPECT_EQ(Columna(TListaCacaolat::Ventas, 1), c.notas);
  }
}

TEST_F(SeleccionCacaolatTest, AnEmptySelectionStillListsTheArticles) {
  TFiltroCacaolat f = Diciembre();
  f.clienteIni = f.clienteFin = "999";
  Filtra(f);
  // Salespeople and clients come out empty along with the sales, while the article list still
  // holds all three articles.
  EXPECT_TRUE(sel_.Lista(TListaCacaolat::Ventas).Empty());
  EXPECT_TRUE(sel_.Lista(TListaCacaolat::Vendedores).Empty());
  EXPECT_TRUE(sel_.Lista(TListaCacaolat::Clientes).Empty());
  EXPECT_EQ(sel_.Lista(TListaCacaolat::Articulos).Count(), 3u);
  EXPECT_EQ(estado_.Progreso().estado, "Cargadas 0 líneas de venta.");
}

// With no note selected, the articles still follow the provider and family conditions. P1 keeps A1
// and A3, and family F2 keeps only A2.
TEST_F(SeleccionCacaolatTest, ArticlesFollowTheArticleConditionsOnly) {
  TFiltroCacaolat f = Diciembre();
  f.proveedor = "P1";
  f.clienteIni = f.clienteFin = "999";
  Filtra(f);
  EXPECT_EQ(Columna(TListaCacaolat::Articulos, 1), (Filas{"A1", "A3"}));
  EXPECT_EQ(sel_.Lista(TListaCacaolat::Articulos).Caption(0), "Articulo a exportar.");
  f.proveedor.clear();
  f.familias.SetTexto("'F2'");
  // The same sel_ loaded again with the new filter shows only the second result.
  Filtra(f);
  EXPECT_EQ(Columna(TListaCacaolat::Articulos, 1), (Filas{"A2"}));
}

// Counts the window's hooks around each load.
class Destino : public TDestinoCargaCacaolat {
public:
  void Comienza(TListaCacaolat) override { ++comienzos; }
  void Termina(TListaCacaolat) override { ++terminos; }
  int comienzos = 0;
  int terminos = 0;
};

// Uses its own database, because dropping NIF would break the shared suite data.
TEST(SeleccionCacaolatErrorTest, ADatabaseErrorKeepsTheListsLoadedAndClearsTheRunFlag) {
  db::Database base;
  TestDatabase::OpenEmbedded(base, TestDatabase::Get().NewCompanyDatabase());
  {
    db::Transaction tr(base);
    db::Statement s(base, tr);
    s.SetSQL("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('A1', 'AGUA')");
    s.ExecQuery();
    // The salespeople's query names a column this database lacks.
    s.SetSQL("ALTER TABLE VENDEDOR DROP NIF");
    s.ExecQuery();
    tr.Commit();
  }
  db::Transaction tr(base);
  db::Query q(base, tr);
  TEstadoProceso estado;
  Destino destino;
  TSeleccionCacaolat sel;
  sel.Filtra(Diciembre());
  sel.LoadArticulos(q, estado, &destino);
  sel.LoadRutas(q);
  // Routes take no destination, so only the article and salesperson loads call the hooks. The
  // expected counts show that Termina is called even when the salesperson load throws. The
  // progress message stays at the text set before the failure.
  EXPECT_ANY_THROW(sel.LoadVendedores(q, estado, &destino));
  EXPECT_EQ(sel.Lista(TListaCacaolat::Articulos).Count(), 1u);
  EXPECT_FALSE(estado.EnProceso());
  EXPECT_FALSE(estado.Progreso().visible);
  EXPECT_EQ(destino.comienzos, 2);
  EXPECT_EQ(destino.terminos, 2);
  EXPECT_EQ(estado.Progreso().estado, "Cargando vendedores...");
  if (tr.InTransaction()) tr.Rollback();
}

TEST(SentenciaCacaolatTest, TheDefaultSelectionHoldsOnlyTheJoinsTheNotesAndTheDates) {
  TFiltroCacaolat f = Diciembre();
  const TSentencia s = SQLFiltro(f);
  // With only the defaults, there is no article range, no IN list and no client range. Only the
  // two date parameters remain, in start-then-end order.
  EXPECT_EQ(s.sql.find("ARTICULO_>="), std::string::npos);
  EXPECT_EQ(s.sql.find(" IN "), std::string::npos);
  EXPECT_EQ(s.sql.find("CLIENTE_>="), std::string::npos);
  ASSERT_EQ(s.parametros.size(), 2u);
  EXPECT_EQ(s.parametros[0].first, "FECHA_INI");
  EXPECT_EQ(s.parametros[1].first, "FECHA_FIN");

  f.clienteIni = "5";
  f.clienteFin = "100";
  f.familias.SetTexto("'F1','F2'");
  const TSentencia c = SQLFiltro(f);
  EXPECT_NE(c.sql.find("AND SA.CLIENTE_>=:CLIENTE_INI AND SA.CLIENTE_<=:CLIENTE_FIN "),
            std::string::npos);
  // Each family in the list gets its own numbered parameter, FAM0 and FAM1, in the order written.
  EXPECT_NE(c.sql.find("AND A.FAMILIA_ IN (:FAM0,:FAM1) "), std::string::npos);
  // Parameters 0 and 1 are the dates, so index 2 is CLIENTE_INI, bound as the integer 5.
  EXPECT_EQ(c.parametros[2].second.AsInt64(), 5);
}

TEST(SentenciaCacaolatTest, ASalesLineShowsItsNoteAndItsAmounts) {
  // A series longer than four digits is kept whole, while the note number is still padded to seven
  // digits.
  EXPECT_EQ(CeldasVenta("12345", "1", 0, "", "", "", "", 0, 0, 0, 0)[0], "12345/0000001");
  const Filas c = CeldasVenta("1", "123", EncodeDate(2026, 12, 5), "5", "BAR", "A1", "AGUA", 12,
                              1.5, 1.8, 16.2);
  EXPECT_EQ(c, (Filas{"0001/0000123", "05/12/2026", "5", "BAR", "A1", "AGUA", "12", "1,5 €",
                      "0,15 €", "16,2 €"}));
  // A price of 1.23456 is shown rounded to three decimals as 1,235 €.
  EXPECT_EQ(CeldasVenta("1", "1", 0, "", "", "", "", 3, 1.23456, 1, 0)[7], "1,235 €");
}

}  // namespace
