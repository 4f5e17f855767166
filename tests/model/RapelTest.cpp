// Customer rebates: the computation over the customer's sales, the line's
// share, the tiers' rates, the load with its customer and scope, the save
// with its tiers renumbered.
#include "model/pricing/Rapel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/SubFamilia.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "platform/core/Exception.h"
#include "platform/db/DbError.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;

// A tier as the fixture writes it. Its band is (inicial, final], and a final of 0 leaves the band
// open above, as the rate test shows.
struct Tramo {
  int inicial;
  int final;
  double cuantia;
};

// (0, 100] at 1 and above 100 at 2.
const std::vector<Tramo> kDosTramos = {{0, 100, 1}, {100, 0, 2}};

// Customer 7 bought article A (1.5 litres a unit, family F1, subfamily S1)
// in 2024: 60 units on a stock-applied sales delivery note, 30 on a ticket and
// 11 on a POS invoice: 101 units, 151.5 litres, a net 1500 and a gross 1815.
// The same note carries 4 units of B (F1, S2) and 2 of C (F2, S3). A note
// whose stock is not applied, an order and another customer's ticket carry
// 500 units of A each, which never count.
class RapelTest : public CompanyDbFixture {
protected:
  // Only F1 and S1 get master rows. F2, S2 and S3 exist only as codes on articles and lines.
  void SetUp() override {
    for (int cliente : {7, 8, 9})
      Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (" + std::to_string(cliente) +
          ", 'Cliente " + std::to_string(cliente) + "')");
    Run("INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F1', 'Cervezas')");
    Run("INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S1', 'F1', 'Rubias')");
    // At 1.5 litres a unit, A's 101 counted units make 151.5 litres.
    Articulo("A", "F1", "S1", 1.5, "P1", "REF-A");
    Articulo("B", "F1", "S2", 1, "P1", "REF-B");
    Articulo("C", "F2", "S3", 0.33, "P2", "REF-C");
    // D has an empty supplier and no sales; it only shows that an empty supplier never yields
    // REF-D.
    Articulo("D", "F2", "S3", 1, "", "REF-D");

    // The 60-unit A line, base 1000 plus VAT 210, which LineaDeSesenta mirrors.
    Albaran(10, 1, "S", 7, "2024-06-10 10:00");
    LineaAlbaran(10, 1, 1, "A", 60, 1000, 210);
    LineaAlbaran(10, 1, 2, "B", 4, 40, 8.4);
    LineaAlbaran(10, 1, 3, "C", 2, 20, 4.2);
    // Customer 7's A sums: units 60 + 30 + 11 = 101, net 1000 + 300 + 200 = 1500, gross 1500 + 210
    // + 63 + 42 = 1815.
    Ticket(1, 7, "2024-06-15 12:00");
    LineaTicket(1, 1, "A", 30, 300, 63);
    Factura(1, 7, "2024-07-01 09:00");
    LineaFactura(1, 1, "A", 11, 200, 42);

    // Stock flag N: these 500 units must not count.
    Albaran(10, 2, "N", 7, "2024-06-11 10:00");
    LineaAlbaran(10, 2, 1, "A", 500, 5000, 1050);
    // Type 9 rather than 10: even with stock applied, these 500 units must not count.
    Albaran(9, 3, "S", 7, "2024-06-12 10:00");
    LineaAlbaran(9, 3, 1, "A", 500, 5000, 1050);
    // Customer 8's ticket, outside any rebate of customer 7.
    Ticket(2, 8, "2024-06-15 12:00");
    LineaTicket(2, 1, "A", 500, 5000, 1050);
  }

  // Inserts an article whose name equals its code, then closes sql_ as Rapel does after each
  // insert.
  void Articulo(const std::string& codigo, const std::string& familia,
                const std::string& subFamilia, double litros, const std::string& proveedor,
                const std::string& referencia) {
    sql_.SetSQL(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, FAMILIA_, SUBFAMILIA_, LITROS, PROVEEDOR_, "
        "REFPROVEEDOR) VALUES (:A, :A, :F, :S, :L, :P, :R)");
    sql_.ParamByName("A").SetString(codigo);
    sql_.ParamByName("F").SetString(familia);
    sql_.ParamByName("S").SetString(subFamilia);
    sql_.ParamByName("L").SetDouble(litros);
    sql_.ParamByName("P").SetString(proveedor);
    sql_.ParamByName("R").SetString(referencia);
    sql_.ExecQuery();
    sql_.Close();
  }

  // The classification a line stores is its article's.
  static std::string Clasificacion(const std::string& articulo) {
    // Any article other than A and B, D included, falls into F2, S3.
    if (articulo == "A") return "'F1', 'S1'";
    if (articulo == "B") return "'F1', 'S2'";
    return "'F2', 'S3'";
  }

  // A goods-out header. The date and the applied-stock flag, S or N, go in as quoted SQL literals.
  void Albaran(int tipo, int numero, const char* stock, int cliente, const char* fecha) {
    Run("INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, FECHA, STOCK) VALUES "
        "(" +
        std::to_string(tipo) + ", 1, " + std::to_string(numero) + ", " + std::to_string(cliente) +
        ", '" + fecha + "', '" + stock + "')");
  }
  // A delivery note line. It copies its article's family and subfamily, so a scope by family or
  // subfamily finds it.
  void LineaAlbaran(int tipo, int numero, int linea, const std::string& articulo, double cantidad,
                    double base, double iva) {
    Run("INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, FAMILIA_, "
        "SUBFAMILIA_, CANTIDAD, BASE, IMPORTEIVA) VALUES (" +
        std::to_string(tipo) + ", 1, " + std::to_string(numero) + ", " + std::to_string(linea) +
        ", '" + articulo + "', " + Clasificacion(articulo) + ", " + Numero(cantidad) + ", " +
        Numero(base) + ", " + Numero(iva) + ")");
  }
  // A ticket header, always on till 1 and series 1, dated by FECHA_APERTURA.
  void Ticket(int numero, int cliente, const char* apertura) {
    Run("INSERT INTO TICKET (TICKET_, SERIE_, CAJA_, CLIENTE_, FECHA_APERTURA) VALUES (" +
        std::to_string(numero) + ", 1, 1, " + std::to_string(cliente) + ", '" + apertura + "')");
  }
  void LineaTicket(int numero, int linea, const std::string& articulo, double cantidad, double base,
                   double iva) {
    Run("INSERT INTO LINEAVENTA (TICKET_, CAJA_, SERIE_, NUM_LIN, ARTICULO_, FAMILIA_, "
        "SUBFAMILIA_, CANTIDAD, BASE, CUANTIAIVA) VALUES (" +
        std::to_string(numero) + ", 1, 1, " + std::to_string(linea) + ", '" + articulo + "', " +
        Clasificacion(articulo) + ", " + Numero(cantidad) + ", " + Numero(base) + ", " +
        Numero(iva) + ")");
  }
  // A POS invoice, also dated by FECHA_APERTURA. Like ticket lines, its lines carry VAT in
  // CUANTIAIVA.
  void Factura(int numero, int cliente, const char* apertura) {
    Run("INSERT INTO FACTURA (SERIE_, FACTURA_, CAJA_, CLIENTE_, FECHA_APERTURA) VALUES (1, " +
        std::to_string(numero) + ", 1, " + std::to_string(cliente) + ", '" + apertura + "')");
  }
  void LineaFactura(int numero, int linea, const std::string& articulo, double cantidad,
                    double base, double iva) {
    Run("INSERT INTO LINEAFACTURA (FACTURA_, CAJA_, SERIE_, NUM_LIN, ARTICULO_, FAMILIA_, "
        "SUBFAMILIA_, CANTIDAD, BASE, CUANTIAIVA) VALUES (" +
        std::to_string(numero) + ", 1, 1, " + std::to_string(linea) + ", '" + articulo + "', " +
        Clasificacion(articulo) + ", " + Numero(cantidad) + ", " + Numero(base) + ", " +
        Numero(iva) + ")");
  }
  // Formats a double for the SQL text that the helpers build by hand.
  static std::string Numero(double valor) {
    std::string texto = std::to_string(valor);  // "%f": a point, never a comma
    return texto;
  }

  // A rebate row of customer `cliente` over the period, with its tiers.
  // Null codes leave the scope open.
  void Rapel(int codigo, int cliente, int tipo, const char* articulo, const char* familia,
             const char* subFamilia, const std::vector<Tramo>& tramos,
             const char* desde = "2024-01-01", const char* hasta = "2024-12-31",
             double cantidadVendida = 0) {
    // IMPORTE_GENERADO starts at -1, so a stored result is told apart from an untouched row.
    // CANTIDAD_VENDIDA takes the measure a case preloads.
    sql_.SetSQL(
        "INSERT INTO RAPEL (RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, ARTICULO_, FAMILIA_, "
        "SUBFAMILIA_, TIPO_RAPEL, IMPORTE_GENERADO, IMPORTE_PAGADO, CANTIDAD_VENDIDA, CERRADO) "
        "VALUES (:R, 'Rappel', :C, :D, :H, :A, :F, :S, :T, -1, 0, :V, 'N')");
    sql_.ParamByName("R").SetInteger(codigo);
    sql_.ParamByName("C").SetInteger(cliente);
    sql_.ParamByName("D").SetString(desde);
    sql_.ParamByName("H").SetString(hasta);
    auto codigoONulo = [&](const char* nombre, const char* valor) {
      if (valor)
        sql_.ParamByName(nombre).SetString(valor);
      else
        sql_.ParamByName(nombre).SetNull();
    };
    codigoONulo("A", articulo);
    codigoONulo("F", familia);
    codigoONulo("S", subFamilia);
    sql_.ParamByName("T").SetInteger(tipo);
    sql_.ParamByName("V").SetDouble(cantidadVendida);
    sql_.ExecQuery();
    sql_.Close();
    // Tiers are numbered 1, 2, … in list order.
    int numero = 0;
    for (const Tramo& t : tramos)
      Run("INSERT INTO RAPEL_TRAMO (RAPEL_, TRAMO_, UDS_INICIAL, UDS_FINAL, CUANTIA) VALUES (" +
          std::to_string(codigo) + ", " + std::to_string(++numero) + ", " +
          std::to_string(t.inicial) + ", " + std::to_string(t.final) + ", " + Numero(t.cuantia) +
          ")");
  }

  // Reads the stored measure and amount, to check the computation saved them and did not only set
  // them on the object.
  Fila Guardado(int codigo) {
    return Row("SELECT CANTIDAD_VENDIDA, IMPORTE_GENERADO FROM RAPEL WHERE RAPEL_ = " +
               std::to_string(codigo));
  }

  // The 60-unit line of the note, as the delivery note holds it.
  static void LineaDeSesenta(TLineaAlmacen& linea) {
    // This line's shares: 60 units, 90 litres, net 1000 and gross 1210.
    linea.SetCantidad(60);
    linea.SetBase(1000);
    linea.SetImporteIva(210);
    linea.GetArticulo().SetLitros(1.5);
  }
};

TEST_F(RapelTest, CountsTheCustomersStockAppliedNotesTicketsAndPosInvoices) {
  Rapel(1, 7, TRapel::kUnidades, "A", nullptr, nullptr, kDosTramos);
  TRapel rapel;
  rapel.SetRapel(1);
  ASSERT_EQ(rapel.Select(query_), 1);
  // Runs on the loaded rebate: customer 7, scope A, the two tiers.
  rapel.CalculaRapel(query_);

  // The whole total takes the second tier's rate: 101 × 2.
  const Fila fila = Guardado(1);
  EXPECT_DOUBLE_EQ(fila.at("CANTIDAD_VENDIDA").AsDouble(), 101);
  EXPECT_DOUBLE_EQ(fila.at("IMPORTE_GENERADO").AsDouble(), 202);
  EXPECT_DOUBLE_EQ(rapel.GetCantidadVendida(), 101);
  EXPECT_DOUBLE_EQ(rapel.GetImporteGenerado(), 202);
  // The tiers were stored again as they were.
  EXPECT_EQ(Count("RAPEL_TRAMO", "RAPEL_ = 1"), 2);

  // The line's share takes the rate of the computed total: 60 units at 2 gives 120.
  TLineaAlmacen linea;
  LineaDeSesenta(linea);
  EXPECT_DOUBLE_EQ(rapel.CalculaImporteLinea(linea), 120);
}

TEST_F(RapelTest, MeasureRateAndLineShareByCase) {
  struct Caso {
    const char* nombre;
    int cliente;
    int tipo;
    std::vector<Tramo> tramos;
    const char* antes;  // changes the sales first; undone after the case
    double cantidadVendida;
    double importe;
    double linea;  // the share of the 60-unit line
  };
  // Traces. Litres: 151.5 is above 100, so 2 × 151.5 = 303, and the line's 90 litres give 180.
  // Net: 2 % of 1500 is 30, and of the line's 1000 is 20. Gross: 2 % of 1815, and of 1000 + 210.
  const std::vector<Caso> casos = {
      {"a total of exactly 100 takes the first tier", 7, TRapel::kUnidades, kDosTramos,
       "UPDATE LINEAFACTURA SET CANTIDAD = 10", 100, 100, 60},
      {"type 2 counts litres", 7, TRapel::kLitros, kDosTramos, nullptr, 151.5, 303, 180},
      {"type 3 is a percentage of the net", 7, TRapel::kNeto, {{0, 0, 2}}, nullptr, 1500, 30, 20},
      {"type 4 is a percentage of base plus VAT",
       7,
       TRapel::kBruto,
       {{0, 0, 2}},
       nullptr,
       1815,
       2.0 / 100 * 1815,
       2.0 / 100 * 1210},
      // The loaded measure (42) stays.
      {"type 0 generates nothing", 7, 0, kDosTramos, nullptr, 42, 0, 0},
      {"no tiers generate nothing", 7, TRapel::kUnidades, {}, nullptr, 101, 0, 0},
      {"a customer without sales in the period", 9, TRapel::kUnidades, kDosTramos, nullptr, 0, 0,
       0},
  };
  // Codes 101 onwards, one per case.
  int codigo = 100;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The savepoint undoes the case's UPDATE and its rebate rows, so every case starts from the
    // SetUp sales.
    db::PuntoGuardado punto(tr_);
    if (c.antes) Run(c.antes);
    // Each rebate preloads 42 as its measure; only the type 0 case expects it to stay.
    Rapel(++codigo, c.cliente, c.tipo, "A", nullptr, nullptr, c.tramos, "2024-01-01", "2024-12-31",
          42);
    TRapel rapel;
    rapel.SetRapel(codigo);
    ASSERT_EQ(rapel.Select(query_), 1);
    rapel.CalculaRapel(query_);
    const Fila fila = Guardado(codigo);
    EXPECT_DOUBLE_EQ(fila.at("CANTIDAD_VENDIDA").AsDouble(), c.cantidadVendida);
    EXPECT_DOUBLE_EQ(fila.at("IMPORTE_GENERADO").AsDouble(), c.importe);
    TLineaAlmacen linea;
    LineaDeSesenta(linea);
    EXPECT_DOUBLE_EQ(rapel.CalculaImporteLinea(linea), c.linea);
    punto.Rollback();
  }
}

// The bounds run from midnight of the first day to the end of the last. 5 units at 18:00 on 30
// June and 3 at 00:00 on 20 June count, but 7 at 00:00 on 1 July do not, giving 8. All of SetUp's
// sales fall outside this window.
TEST_F(RapelTest, ThePeriodsBoundsAreWholeDays) {
  // The last day's note of 18:00 counts; the next day's of midnight does not.
  Albaran(10, 4, "S", 7, "2024-06-30 18:00");
  LineaAlbaran(10, 4, 1, "A", 5, 50, 10.5);
  Albaran(10, 5, "S", 7, "2024-07-01 00:00");
  LineaAlbaran(10, 5, 1, "A", 7, 70, 14.7);
  Albaran(10, 6, "S", 7, "2024-06-20 00:00");
  LineaAlbaran(10, 6, 1, "A", 3, 30, 6.3);
  Rapel(1, 7, TRapel::kUnidades, "A", nullptr, nullptr, {{0, 0, 1}}, "2024-06-20", "2024-06-30");
  TRapel rapel;
  rapel.SetRapel(1);
  ASSERT_EQ(rapel.Select(query_), 1);
  rapel.CalculaRapel(query_);
  EXPECT_DOUBLE_EQ(rapel.GetCantidadVendida(), 8);
}

TEST_F(RapelTest, ABranchWithoutVatAmountsKeepsItsBaseInTheGross) {
  // With ticket VAT null, the gross still counts the ticket's base 300 but loses its VAT 63: 1815
  // − 63 = 1752.
  Run("UPDATE LINEAVENTA SET CUANTIAIVA = NULL");
  Rapel(1, 7, TRapel::kBruto, "A", nullptr, nullptr, {{0, 0, 1}});
  TRapel rapel;
  rapel.SetRapel(1);
  ASSERT_EQ(rapel.Select(query_), 1);
  rapel.CalculaRapel(query_);
  EXPECT_DOUBLE_EQ(rapel.GetCantidadVendida(), 1815 - 63);
}

// Family F1 counts A and B, 101 + 4 = 105, even when subfamily S2 is also given. S2 alone counts
// B's 4. No scope counts all three sold articles, 101 + 4 + 2 = 107.
TEST_F(RapelTest, ScopeOfTheComputationAndOfTheSupplierReference) {
  struct Caso {
    const char* nombre;
    const char* articulo;
    const char* familia;
    const char* subFamilia;
    double unidades;
    const char* proveedor;
    std::vector<std::string> referencias;  // any of them
  };
  const std::vector<Caso> casos = {
      // The reference ignores the article: P2's only article is C.
      {"article", "A", nullptr, nullptr, 101, "P2", {"REF-C"}},
      // The whole family counts; the reference looks in the subfamily.
      {"family and subfamily", nullptr, "F1", "S2", 105, "P1", {"REF-B"}},
      {"family", nullptr, "F1", nullptr, 105, "P1", {"REF-A", "REF-B"}},
      {"subfamily", nullptr, nullptr, "S2", 4, "P1", {"REF-B"}},
      {"none", nullptr, nullptr, nullptr, 107, "P2", {"REF-C"}},
      // An article without supplier is never taken.
      {"an empty supplier", nullptr, nullptr, nullptr, 107, "", {""}},
      {"a supplier wider than its column", nullptr, nullptr, nullptr, 107, "P1-TOO-WIDE", {""}},
  };
  // Rebates 1 to 7 pile up in the same transaction, kept apart by their codes.
  int codigo = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Rapel(++codigo, 7, TRapel::kUnidades, c.articulo, c.familia, c.subFamilia, {{0, 0, 1}});
    TRapel rapel;
    rapel.SetRapel(codigo);
    ASSERT_EQ(rapel.Select(query_), 1);
    rapel.CalculaRapel(query_);
    EXPECT_DOUBLE_EQ(rapel.GetCantidadVendida(), c.unidades);
    // Checked against a set of acceptable answers, since a family scope with supplier P1 may yield
    // REF-A or REF-B.
    const std::string referencia = rapel.GetRefProveedor(query_, c.proveedor);
    EXPECT_NE(std::find(c.referencias.begin(), c.referencias.end(), referencia),
              c.referencias.end())
        << referencia;
  }
}

TEST_F(RapelTest, SelectLoadsCustomerScopeAndTiers) {
  // All three scope codes are set, so the load must fetch an article, a subfamily and a family.
  Rapel(5, 7, TRapel::kLitros, "A", "F1", "S1", kDosTramos, "2024-01-01", "2024-12-31", 50);
  // Sets fields that Rapel leaves at their defaults, so each one's load is checked.
  Run("UPDATE RAPEL SET PERIODICIDAD = 'Anual', REFERENCIA_PAGO = 'pago 1', IMPORTE_PAGADO = 3.5, "
      "CERRADO = 'S' WHERE RAPEL_ = 5");
  TRapel rapel;
  rapel.SetRapel(5);
  ASSERT_EQ(rapel.Select(query_), 1);
  EXPECT_FALSE(rapel.GetNuevo());
  EXPECT_FALSE(rapel.GetModificado());
  EXPECT_TRUE(rapel.GetCargado());
  EXPECT_EQ(rapel.GetNombre(), "Rappel");
  EXPECT_EQ(rapel.GetPeriodicidad(), "Anual");
  EXPECT_EQ(DateOf(rapel.GetFechaIni()), DateOf(EncodeDate(2024, 1, 1)));
  EXPECT_EQ(DateOf(rapel.GetFechaFin()), DateOf(EncodeDate(2024, 12, 31)));
  EXPECT_EQ(rapel.GetTipoRapel(), TRapel::kLitros);
  EXPECT_DOUBLE_EQ(rapel.GetImporteGenerado(), -1);
  EXPECT_DOUBLE_EQ(rapel.GetImportePagado(), 3.5);
  EXPECT_EQ(rapel.GetReferenciaPago(), "pago 1");
  EXPECT_DOUBLE_EQ(rapel.GetCantidadVendida(), 50);
  EXPECT_TRUE(rapel.GetCerrado());
  ASSERT_TRUE(rapel.GetCliente());
  EXPECT_EQ(rapel.GetCliente()->GetDatos().NOMBRE, "Cliente 7");
  ASSERT_TRUE(rapel.GetArticulo());
  EXPECT_DOUBLE_EQ(rapel.GetArticulo()->GetLitros(), 1.5);
  ASSERT_TRUE(rapel.GetSubFamilia());
  EXPECT_EQ(rapel.GetSubFamilia()->GetNombre(), "Rubias");
  ASSERT_TRUE(rapel.GetFamilia());
  EXPECT_EQ(rapel.GetFamilia()->GetNombre(), "Cervezas");
  ASSERT_EQ(rapel.GetTramosCount(), 2);
  // GetTramo is zero-based. Index 1 is the second tier: lower bound 100, rate 2, pointing back at
  // rebate 5.
  EXPECT_DOUBLE_EQ(rapel.GetTramo(1)->GetUdsInicial(), 100);
  EXPECT_DOUBLE_EQ(rapel.GetTramo(1)->GetCuantia(), 2);
  EXPECT_EQ(rapel.GetTramo(1)->GetRapel(), 5);

  // Before any computation the line's share takes the loaded measure: 50
  // units are in the first tier, whatever was sold since.
  TLineaAlmacen linea;
  linea.SetCantidad(60);
  linea.GetArticulo().SetLitros(1.5);
  // 60 × 1.5 = 90 litres at the first tier's rate 1.
  EXPECT_DOUBLE_EQ(rapel.CalculaImporteLinea(linea), 90);

  // A closed rebate is computed and stored all the same.
  rapel.CalculaRapel(query_);
  // 151.5 litres pass 100, so the second tier's rate 2 applies.
  EXPECT_DOUBLE_EQ(Guardado(5).at("IMPORTE_GENERADO").AsDouble(), 2 * 151.5);
}

TEST_F(RapelTest, SelectOfAMissingCodeOrOfARebateWithoutTiers) {
  TRapel rapel;
  // Clear leaves one default tier, which the second half relies on.
  rapel.Clear();
  rapel.SetRapel(404);
  rapel.SetNombre("sin tocar");
  // A missing row returns 0 and leaves the fields as they were set.
  EXPECT_EQ(rapel.Select(query_), 0);
  EXPECT_EQ(rapel.GetNombre(), "sin tocar");
  EXPECT_TRUE(rapel.GetNuevo());
  EXPECT_FALSE(rapel.GetCliente());

  // Without tier rows the object keeps the tiers it held: Clear's one.
  Rapel(6, 7, TRapel::kUnidades, nullptr, nullptr, nullptr, {});
  // Marks the default tier so the check can tell it was kept and not reloaded.
  rapel.GetTramo(0)->SetCuantia(9);
  rapel.SetRapel(6);
  ASSERT_EQ(rapel.Select(query_), 1);
  ASSERT_EQ(rapel.GetTramosCount(), 1);
  EXPECT_DOUBLE_EQ(rapel.GetTramo(0)->GetCuantia(), 9);
  EXPECT_FALSE(rapel.GetArticulo());
  EXPECT_FALSE(rapel.GetFamilia());
  EXPECT_FALSE(rapel.GetSubFamilia());
}

// Insert ignores the in-memory numbers 3, 7, 9 and stores 1, 2, 3. Bounds lose their fraction:
// -0.5 becomes 0, 99.7 becomes 99, and both 200.2 and 200.9 become 200.
TEST_F(RapelTest, InsertRenumbersTheTiersAndStoresWholeBounds) {
  TRapel rapel;
  rapel.Clear();
  rapel.SetRapel(8);
  rapel.SetNombre("Verano");
  rapel.SetCliente(7);
  // Only the subfamily is set, so article and family must be stored as NULL.
  rapel.SetSubFamilia("S1");
  rapel.SetFechaIni(EncodeDate(2024, 6, 1));
  rapel.SetFechaFin(EncodeDate(2024, 8, 31));
  rapel.SetTipoRapel(TRapel::kNeto);
  // Drops Clear's default tier, so only the three tiers below are saved.
  rapel.ClearTramos();
  struct EnMemoria {
    int tramo;
    double inicial;
    double final;
    double cuantia;
  };
  for (const EnMemoria& t :
       {EnMemoria{3, -0.5, 99.7, 7}, EnMemoria{7, 99.7, 200.2, 9}, EnMemoria{9, 200.9, 0, 11}}) {
    TRapelTramo* tramo = rapel.AddTramo();
    tramo->SetTramo(t.tramo);
    tramo->SetUdsInicial(t.inicial);
    tramo->SetUdsFinal(t.final);
    tramo->SetCuantia(t.cuantia);
  }
  ASSERT_EQ(rapel.Insert(sql_), 1);
  // After Insert the object counts as neither new, modified nor loaded; after the Update below it
  // counts as loaded.
  EXPECT_FALSE(rapel.GetNuevo() || rapel.GetModificado() || rapel.GetCargado());

  const auto filas = Rows(
      "SELECT TRAMO_, UDS_INICIAL, UDS_FINAL, CUANTIA FROM RAPEL_TRAMO WHERE RAPEL_ = 8 ORDER BY "
      "TRAMO_");
  ASSERT_EQ(filas.size(), 3u);
  const int esperados[][3] = {{1, 0, 99}, {2, 99, 200}, {3, 200, 0}};
  const double cuantias[] = {7, 9, 11};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(filas[i].at("TRAMO_").AsInt64(), esperados[i][0]);
    EXPECT_EQ(filas[i].at("UDS_INICIAL").AsInt64(), esperados[i][1]);
    EXPECT_EQ(filas[i].at("UDS_FINAL").AsInt64(), esperados[i][2]);
    EXPECT_DOUBLE_EQ(filas[i].at("CUANTIA").AsDouble(), cuantias[i]);
  }
  const Fila fila = Row("SELECT * FROM RAPEL WHERE RAPEL_ = 8");
  EXPECT_EQ(fila.at("CLIENTE_").AsInt64(), 7);
  EXPECT_TRUE(fila.at("ARTICULO_").IsNull());
  EXPECT_TRUE(fila.at("FAMILIA_").IsNull());
  EXPECT_EQ(fila.at("SUBFAMILIA_").AsString(), "S1");
  EXPECT_EQ(fila.at("TIPO_RAPEL").AsInt64(), TRapel::kNeto);
  EXPECT_EQ(fila.at("CERRADO").AsString(), "N");

  // Read back, the bounds are the stored whole numbers.
  TRapel leido;
  leido.SetRapel(8);
  ASSERT_EQ(leido.Select(query_), 1);
  ASSERT_EQ(leido.GetTramosCount(), 3);
  EXPECT_DOUBLE_EQ(leido.GetTramo(0)->GetUdsInicial(), 0);
  EXPECT_DOUBLE_EQ(leido.GetTramo(0)->GetUdsFinal(), 99);
  EXPECT_EQ(leido.GetTramo(2)->GetTramo(), 3);
  EXPECT_EQ(DateOf(leido.GetFechaFin()), DateOf(EncodeDate(2024, 8, 31)));

  // Update replaces the stored tiers by the list, renumbered again.
  leido.GetTramo(0)->SetTramo(40);
  // The tier number 40 set above is not kept: after Update no stored tier is above 3 and there are
  // still three.
  leido.SetCerrado(true);
  ASSERT_EQ(leido.Update(sql_), 1);
  EXPECT_TRUE(leido.GetCargado());
  EXPECT_EQ(Rows("SELECT TRAMO_ FROM RAPEL_TRAMO WHERE RAPEL_ = 8 AND TRAMO_ > 3").size(), 0u);
  EXPECT_EQ(Count("RAPEL_TRAMO", "RAPEL_ = 8"), 3);
  EXPECT_EQ(Row("SELECT CERRADO FROM RAPEL WHERE RAPEL_ = 8").at("CERRADO").AsString(), "S");

  // Delete removes the rebate's tiers along with it.
  ASSERT_EQ(leido.Delete(sql_), 1);
  EXPECT_EQ(Count("RAPEL", "RAPEL_ = 8"), 0);
  EXPECT_EQ(Count("RAPEL_TRAMO", "RAPEL_ = 8"), 0);
}

TEST_F(RapelTest, AWiderCodeIsRefusedNamingTheColumn) {
  TRapel rapel;
  rapel.Clear();
  rapel.SetRapel(9);
  rapel.SetCliente(7);
  // F123 does not fit FAMILIA_, so the insert must fail with an error that names that column.
  rapel.SetFamilia("F123");
  try {
    rapel.Insert(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("FAMILIA_"), std::string::npos) << e.what();
  }
  // The computation with the same code throws as well, and no row was written.
  EXPECT_THROW(rapel.CalculaRapel(query_), Exception);
  EXPECT_EQ(Count("RAPEL", "RAPEL_ = 9"), 0);
}

TEST(Rapel, ClearGivesOneDefaultTierAndKeepsWhatWasPaid) {
  // A fresh object has no tiers until Clear. Clear keeps the payment reference and the closed
  // flag, but resets the amount paid and drops customer and article.
  TRapel rapel;
  EXPECT_EQ(rapel.GetTramosCount(), 0);
  rapel.SetReferenciaPago("pagado en marzo");
  rapel.SetCerrado(true);
  rapel.SetCliente(7);
  rapel.SetArticulo("A");
  rapel.SetImportePagado(10);
  rapel.Clear();
  EXPECT_EQ(rapel.GetReferenciaPago(), "pagado en marzo");
  EXPECT_TRUE(rapel.GetCerrado());
  EXPECT_DOUBLE_EQ(rapel.GetImportePagado(), 0);
  EXPECT_FALSE(rapel.GetCliente());
  EXPECT_FALSE(rapel.GetArticulo());
  // Clear's period spans 1 January 1899 to 1 January 2999.
  EXPECT_EQ(DateOf(rapel.GetFechaIni()), DateOf(EncodeDate(1899, 1, 1)));
  EXPECT_EQ(DateOf(rapel.GetFechaFin()), DateOf(EncodeDate(2999, 1, 1)));
  ASSERT_EQ(rapel.GetTramosCount(), 1);
  EXPECT_EQ(rapel.GetTramo(0)->GetTramo(), 1);
  EXPECT_EQ(rapel.GetTramo(0)->GetPropietario(), &rapel);
  EXPECT_TRUE(rapel.GetNuevo());
  // With one tier, index 1 is out of range and throws.
  EXPECT_THROW(rapel.GetTramo(1), Exception);
}

// The first tier whose band (inicial, final] holds the total gives the rate, a final of 0 meaning
// no upper bound. When no band holds it, the rate is 0.
TEST(Rapel, TheRateIsTheFirstTierWhoseBandHoldsTheTotal) {
  struct Caso {
    std::vector<Tramo> tramos;
    double total;
    double cuantia;
  };
  const Caso casos[] = {
      {{{10, 20, 1}}, 10, 0},  // the lower bound is outside
      {{{10, 20, 1}}, 10.5, 1},
      {{{10, 20, 1}}, 20, 1},  // the upper bound is inside
      {{{10, 20, 1}}, 20.5, 0},
      {{{0, 0, 3}}, 0, 0},  // no band takes 0
      {{{0, 0, 3}}, 0.01, 3},
      {{{0, 0, 3}}, 1e9, 3},
      {{{0, 0, 5}, {10, 20, 1}}, 15, 5},  // the first that holds it
      {{{10, 20, 1}, {0, 0, 5}}, 15, 1},
      {{}, 15, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.total);
    TRapel rapel;
    for (const Tramo& t : c.tramos) {
      TRapelTramo* tramo = rapel.AddTramo();
      tramo->SetUdsInicial(t.inicial);
      tramo->SetUdsFinal(t.final);
      tramo->SetCuantia(t.cuantia);
    }
    EXPECT_DOUBLE_EQ(rapel.GetCuantiaTramo(c.total), c.cuantia);
  }
}

TEST(Rapel, ARebateWithoutCustomerComputesNothing) {
  db::Database& db = testing_support::TestDatabase::Get().Company();
  db::Transaction tr(db);
  db::Query query(db, tr);
  TRapel rapel;
  // Without SetRapel, Select or a customer, the computation leaves ImporteGenerado at the 7 set
  // here.
  rapel.SetImporteGenerado(7);
  rapel.CalculaRapel(query);
  EXPECT_DOUBLE_EQ(rapel.GetImporteGenerado(), 7);
}

// Another workstation holds the rebate's row: the save at the end of the
// computation fails, and the caller hears of it to roll back.
TEST(Rapel, ADatabaseErrorOfTheComputationReachesTheCaller) {
  db::Database& db = testing_support::TestDatabase::Get().Company();
  // Runs one statement in the given transaction and closes it.
  auto ejecutar = [&](db::Transaction& tr, const std::string& texto) {
    db::Statement sql(db, tr);
    sql.SetSQL(texto);
    sql.ExecQuery();
    sql.Close();
  };
  {
    // Committed first, so another transaction can lock the row.
    db::Transaction alta(db);
    ejecutar(alta,
             "INSERT INTO RAPEL (RAPEL_, CLIENTE_, FECHAINI, FECHAFIN, TIPO_RAPEL, CERRADO) "
             "VALUES (990001, 7, '2024-01-01', '2024-12-31', 1, 'N')");
    alta.Commit();
  }
  // The cleanup runs in a destructor, so the committed rows go even when an ASSERT returns early.
  // Being declared before otra, it is destroyed after otra.
  struct Limpieza {
    std::function<void()> f;
    ~Limpieza() { f(); }
  } limpieza{[&] {
    db::Transaction limpia(db);
    ejecutar(limpia, "DELETE FROM RAPEL_TRAMO WHERE RAPEL_ = 990001");
    ejecutar(limpia, "DELETE FROM RAPEL WHERE RAPEL_ = 990001");
    limpia.Commit();
  }};

  // nowait makes a lock conflict fail at once instead of waiting.
  db::Transaction otra(db, {"read_committed", "rec_version", "nowait"});
  // This uncommitted update holds the row until otra rolls back.
  ejecutar(otra, "UPDATE RAPEL SET NOMBRE = 'ocupado' WHERE RAPEL_ = 990001");
  {
    db::Transaction tr(db, {"read_committed", "rec_version", "nowait"});
    db::Query query(db, tr);
    TRapel rapel;
    rapel.SetRapel(990001);
    ASSERT_EQ(rapel.Select(query), 1);
    // Select only reads and succeeds. The save at the end of CalculaRapel meets the held row and
    // must throw DbError.
    EXPECT_THROW(rapel.CalculaRapel(query), db::DbError);
    tr.Rollback();
  }
  // Releases the row before the cleanup deletes it.
  otra.Rollback();
}

}  // namespace
