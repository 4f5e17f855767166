// The receivable and payable portfolios over the real company schema: which
// movements each load appends, in which order, with which due and document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/core/EntradaAlmacen.h"
#include "model/core/SalidaAlmacen.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/invoices/FacturaSalidaAlmacen.h"
#include "model/invoices/FacturaSalidaRectificativa.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "model/pos/FacturaTPV.h"
#include "model/pos/Ticket.h"
#include "model/treasury/CarteraCobros.h"
#include "model/treasury/CarteraPagos.h"
#include "model/treasury/MovimientoCartera.h"
#include "model/treasury/VencimientoCobro.h"
#include "model/treasury/VencimientoPago.h"
#include "model/treasury/VencimientoTPV.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "model/treasury/VtoAnticipoPago.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::CompanyDbFixture;

// Shortens integer-to-text conversion when building SQL literals.
std::string N(int64_t numero) { return std::to_string(numero); }

class CarteraTest : public CompanyDbFixture {
protected:
  // Two customers and two suppliers let each test check that another party's dues are left out;
  // concept 5 is the one every Movimiento row uses.
  void SetUp() override {
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (1, 'Bar Central')");
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (2, 'Bar Otro')");
    Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE) VALUES ('PV1', 'Bebidas Norte')");
    Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE) VALUES ('PV2', 'Bebidas Sur')");
    Run("INSERT INTO CONCEPTOCARTERA (CONCEPTO_, TIPO_, DESCRIPCION, PARTIDA) VALUES (5, 'C', "
        "'Cobro', 'H')");
  }

  // extra and valores append further columns and their values to the VENCIMIENTO insert; each must
  // begin with a comma because it is joined straight after IMPORTE and the amount.
  void Vencimiento(int32_t vto, char tipo, double importe, const char* extra = "",
                   const char* valores = "") {
    Run("INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO, IMPORTE" + std::string(extra) + ") VALUES (" +
        N(vto) + ", '" + std::string(1, tipo) + "', " + std::to_string(importe) + valores + ")");
  }
  // lado goes to TIPO_, 'C' on the receivable side and 'P' on the payable side in these tests;
  // usado goes to USADO, the part of an advance movement already applied.
  void Movimiento(int32_t vto, int numero, char lado, double debe, double haber, double usado = 0) {
    Run("INSERT INTO MOVIMIENTOCARTERA (VENCIMIENTO_, NUMERO, FECHA, TIPO_, CONCEPTO_, DEBE, "
        "HABER, SUBTIPO, USADO) VALUES (" +
        N(vto) + ", " + N(numero) + ", '2024-03-01', '" + std::string(1, lado) + "', 5, " +
        std::to_string(debe) + ", " + std::to_string(haber) + ", 'A', " + std::to_string(usado) +
        ")");
  }
  // A sales-invoice due of a customer with its opening movement.
  void VtoCobro(int32_t vto, int cliente, int serie, int factura, int numero = 1,
                const char* cobrado = "N") {
    Vencimiento(vto, 'C', 100);
    Run("INSERT INTO VENCIMIENTOCOBRO (VENCIMIENTO_, CLIENTE_, SERIE_, FACTURA_, NUMERO, "
        "COBRADO) VALUES (" +
        N(vto) + ", " + N(cliente) + ", " + N(serie) + ", " + N(factura) + ", " + N(numero) +
        ", '" + cobrado + "')");
    Movimiento(vto, 1, 'C', 100, 0);
  }
  // A customer advance with its opening movement and its collection.
  void AnticipoCobro(int32_t vto, int cliente, double usado = 0) {
    Vencimiento(vto, 'A', 50);
    Run("INSERT INTO VTOANTICOBRO (VENCIMIENTO_, CLIENTE_, SERIE_, NUMEROSALIDA_, TIPO_, NUMERO) "
        "VALUES (" +
        N(vto) + ", " + N(cliente) + ", 2, 51, 10, 1)");
    Movimiento(vto, 1, 'C', 50, 0);
    Movimiento(vto, 2, 'C', 0, 50, usado);
  }
  // factura and ticket are SQL literals, a number or NULL, so a test can leave out either
  // document.
  void VtoTPV(int32_t vto, int cliente, const char* factura, const char* ticket) {
    Vencimiento(vto, 'T', 30);
    Run("INSERT INTO VENCIMIENTOTPV (VENCIMIENTO_, CLIENTE_, SERIE_, CAJA_, FACTURA_, TICKET_, "
        "NUMERO) VALUES (" +
        N(vto) + ", " + N(cliente) + ", 4, 1, " + factura + ", " + ticket + ", 1)");
    Movimiento(vto, 1, 'C', 30, 0);
  }

  // Encodes each listed movement as due times 10 plus movement number, e.g. due 100, movement 2
  // gives 1002. Order and identity then fit in one comparable vector, which holds while movement
  // numbers stay below 10.
  static std::vector<int32_t> Vencimientos(const TCartera& cartera) {
    std::vector<int32_t> vtos;
    for (const TMovimientoCartera& m : cartera.GetMovimientos())
      vtos.push_back(m.GetVencimiento()->GetVencimiento() * 10 + m.GetNumero());
    return vtos;
  }
};

// ---------------------------------------------------------------------------
// Receivables

TEST_F(CarteraTest, AReceivableLoadListsInvoiceDuesThenAdvancesThenPointOfSale) {
  VtoTPV(300, 1, "NULL", "8");
  AnticipoCobro(200, 1);
  VtoCobro(101, 1, 2, 7, 3);
  VtoCobro(100, 1, 2, 6);
  VtoCobro(150, 2, 2, 9);  // another customer's
  Movimiento(100, 2, 'C', 0, 40);

  TCliente cliente;
  cliente.SetCliente(1);
  TCarteraCobros& cartera = cliente.GetCarteraCobros();
  for (int vez : {1, 2}) {
    SCOPED_TRACE(vez);
    // Returns 3, the rows of invoice dues 100 and 101, though five movements are listed: advance
    // and point-of-sale movements are appended without being counted. Due 101 sorts after 100
    // although it was inserted first, and the second pass gives the same list, with no duplicates.
    EXPECT_EQ(cartera.LoadMovimientosVencimientos(query_, false), 3);
    // Movement 1 of an advance is its opening and is never listed.
    EXPECT_EQ(Vencimientos(cartera), (std::vector<int32_t>{1001, 1002, 1011, 2002, 3001}));
  }

  // The due's instalment is its own NUMERO, the movement's is M.NUMERO.
  const TMovimientoCartera& m = *cartera.GetMovimientos().Get(2);
  EXPECT_EQ(m.GetNumero(), 1);
  auto* vto = dynamic_cast<TVencimientoCobro*>(m.GetVencimiento());
  ASSERT_NE(vto, nullptr);
  EXPECT_EQ(vto->GetNumero(), 3);
  EXPECT_EQ(vto->GetImporte(), 100);
  EXPECT_EQ(vto->GetCobrado(), 'N');
  EXPECT_EQ(vto->GetCliente().GetCliente(), 1);
  ASSERT_NE(vto->GetFactura(), nullptr);
  EXPECT_EQ(vto->GetFactura()->GetNumero(), 7);
  EXPECT_EQ(vto->GetFactura()->GetSerieCodigo(), 2);
  EXPECT_EQ(m.GetConcepto(), 5);

  // Index 3 is advance 200's movement 2; its document is the one AnticipoCobro names, exit 51 of
  // type 10.
  auto* anticipo =
      dynamic_cast<TVtoAnticipoCobro*>(cartera.GetMovimientos().Get(3)->GetVencimiento());
  ASSERT_NE(anticipo, nullptr);
  ASSERT_NE(anticipo->GetDocumento(), nullptr);
  EXPECT_EQ(anticipo->GetDocumento()->GetNumero(), 51);
  EXPECT_EQ(anticipo->GetDocumento()->GetTipo(), 10);
  EXPECT_EQ(anticipo->GetTercero().GetCliente(), 1);

  auto* tpv = dynamic_cast<TVencimientoTPV*>(cartera.GetMovimientos().Get(4)->GetVencimiento());
  ASSERT_NE(tpv, nullptr);
  ASSERT_NE(tpv->GetTicket(), nullptr);
  EXPECT_EQ(tpv->GetTicket()->GetNumero(), 8);
  // Only TICKET_ was set for due 300, so the invoice link stays null.
  EXPECT_EQ(tpv->GetFacturaTPV(), nullptr);

  // Clear empties the list of loaded movements.
  cartera.Clear();
  EXPECT_EQ(cartera.GetMovimientos().Count(), 0);
}

TEST_F(CarteraTest, WithoutAnOwnerEveryCustomersDuesAreLoaded) {
  VtoCobro(100, 1, 2, 6);
  VtoCobro(150, 2, 2, 9);
  TCarteraCobros cartera;
  // A portfolio not reached through a customer has no owner condition, so customer 2's due 150 is
  // included.
  EXPECT_EQ(cartera.LoadMovimientosVencimientos(query_, false), 2);
  EXPECT_EQ(Vencimientos(cartera), (std::vector<int32_t>{1001, 1501}));
}

TEST_F(CarteraTest, ThePendingOnlyFlagJoinsTheOwnersCondition) {
  TCarteraCobros sinDueno;
  // The SQL text is checked as written: without an owner, the pending condition opens the WHERE;
  // with one, it follows the customer condition as an AND on its own line.
  EXPECT_NE(sinDueno.TextoVencimientos(true).find("\nWHERE V.COBRADO='N'\nORDER BY"),
            std::string::npos);
  TCliente cliente;
  cliente.SetCliente(1);
  const std::string texto = cliente.GetCarteraCobros().TextoVencimientos(true);
  EXPECT_NE(texto.find("WHERE V.CLIENTE_=:CLIENTE_\nAND V.COBRADO='N'\nORDER BY"),
            std::string::npos);
  EXPECT_EQ(cliente.GetCarteraCobros().TextoVencimientos(false).find("COBRADO='N'"),
            std::string::npos);

  VtoCobro(100, 1, 2, 6, 1, "S");
  VtoCobro(101, 1, 2, 7, 1, "N");
  // Due 100 is marked 'S' and drops out, leaving only due 101's single movement.
  EXPECT_EQ(cliente.GetCarteraCobros().LoadMovimientosVencimientos(query_, true), 1);
  EXPECT_EQ(Vencimientos(cliente.GetCarteraCobros()), (std::vector<int32_t>{1011}));
}

TEST_F(CarteraTest, OnlyADirectAdvanceLoadWithTheFlagLeavesOutUsedAdvances) {
  AnticipoCobro(200, 1, 50);  // used whole
  AnticipoCobro(201, 1, 10);
  TCliente cliente;
  cliente.SetCliente(1);
  TCarteraCobros& cartera = cliente.GetCarteraCobros();
  // Advances are not counted in the return, hence 0; movement 2 of both is still listed, including
  // the one whose 50 is fully used.
  EXPECT_EQ(cartera.LoadMovimientosVencimientos(query_, false), 0);
  EXPECT_EQ(Vencimientos(cartera), (std::vector<int32_t>{2002, 2012}));
  cartera.ClearMovimientos();
  // The direct advance load with the pending flag drops due 200, whose used 50 equals its amount,
  // and counts the one row it keeps.
  EXPECT_EQ(cartera.LoadMovimientosAnticipos(query_, true), 1);
  EXPECT_EQ(Vencimientos(cartera), (std::vector<int32_t>{2012}));
}

TEST_F(CarteraTest, RectifyingInvoicesAreLinkedBothWays) {
  // Series 9 is flagged rectifying, so invoice 9/3 loads as a TFacturaSalidaRectificativa pointing
  // back to 2/7, and invoice 2/7 gets a link forward to 9/3.
  Run("INSERT INTO SERIE (SERIE_, RECTIFICATIVA) VALUES (2, 'N')");
  Run("INSERT INTO SERIE (SERIE_, RECTIFICATIVA) VALUES (9, 'S')");
  Run("INSERT INTO FACTURA (SERIE_, FACTURA_, CLIENTE_, FECHA_APERTURA) VALUES (2, 7, 1, "
      "'2024-02-01 10:00:00')");
  Run("INSERT INTO FACTURA (SERIE_, FACTURA_, CLIENTE_, SERIEFRA_RECTIFICADA_, "
      "NUMFRA_RECTIFICADA_) VALUES (9, 3, 1, 2, 7)");
  VtoCobro(100, 1, 2, 7);
  VtoCobro(101, 1, 9, 3);

  TCarteraCobros cartera;
  ASSERT_EQ(cartera.LoadMovimientosVencimientos(query_, false), 2);
  auto* rectificada =
      dynamic_cast<TVencimientoCobro*>(cartera.GetMovimientos().Get(0)->GetVencimiento());
  ASSERT_NE(rectificada->GetFactura(), nullptr);
  EXPECT_EQ(dynamic_cast<TFacturaSalidaRectificativa*>(rectificada->GetFactura()), nullptr);
  // The original invoice's FECHA_APERTURA is read into FECHACIERRE with its time kept.
  EXPECT_EQ(rectificada->GetFactura()->FECHACIERRE,
            EncodeDate(2024, 2, 1) + EncodeTime(10, 0, 0, 0));
  ASSERT_NE(rectificada->GetFactura()->GetFacturaRectificativa(), nullptr);
  EXPECT_EQ(rectificada->GetFactura()->GetFacturaRectificativa()->GetNumero(), 3);
  EXPECT_EQ(rectificada->GetFactura()->GetFacturaRectificativa()->GetSerieCodigo(), 9);

  auto* vto = dynamic_cast<TVencimientoCobro*>(cartera.GetMovimientos().Get(1)->GetVencimiento());
  auto* rectificativa = dynamic_cast<TFacturaSalidaRectificativa*>(vto->GetFactura());
  ASSERT_NE(rectificativa, nullptr);
  EXPECT_EQ(rectificativa->GetNumero(), 3);
  ASSERT_NE(rectificativa->FacturaRectificada, nullptr);
  EXPECT_EQ(rectificativa->FacturaRectificada->GetNumero(), 7);
  EXPECT_EQ(rectificativa->FacturaRectificada->GetSerieCodigo(), 2);
}

TEST_F(CarteraTest, APointOfSaleDueGetsItsInvoiceItsTicketOrNoDocument) {
  // Due 300 carries invoice 5, while due 301 has neither document; LoadMovimientosTPV returns and
  // lists both.
  VtoTPV(300, 1, "5", "NULL");
  VtoTPV(301, 1, "NULL", "NULL");
  TCarteraCobros cartera;
  EXPECT_EQ(cartera.LoadMovimientosTPV(query_), 2);
  ASSERT_EQ(cartera.GetMovimientos().Count(), 2);
  auto* conFactura =
      dynamic_cast<TVencimientoTPV*>(cartera.GetMovimientos().Get(0)->GetVencimiento());
  ASSERT_NE(conFactura->GetFacturaTPV(), nullptr);
  EXPECT_EQ(conFactura->GetFacturaTPV()->GetNumero(), 5);
  EXPECT_EQ(conFactura->GetTicket(), nullptr);
  auto* sinDocumento =
      dynamic_cast<TVencimientoTPV*>(cartera.GetMovimientos().Get(1)->GetVencimiento());
  EXPECT_EQ(sinDocumento->GetFacturaTPV(), nullptr);
  EXPECT_EQ(sinDocumento->GetTicket(), nullptr);
}

// ---------------------------------------------------------------------------
// Payables

TEST_F(CarteraTest, APayableLoadListsInvoiceDuesThenOnlyPayableAdvanceMovements) {
  // The purchase invoice exists only for PV1's due 100, so its date and supplier can be checked on
  // the loaded invoice.
  Run("INSERT INTO FACTURACOMPRA (SERIEFAC_, FACTURA_, PROVEEDOR_, FECHA) VALUES (2, 15, 'PV1', "
      "'2024-04-20')");
  Vencimiento(100, 'P', 120);
  Run("INSERT INTO VENCIMIENTOPAGO (VENCIMIENTO_, PROVEEDOR_, SERIE_, FACTURA_, NUMERO, PAGADO) "
      "VALUES (100, 'PV1', 2, 15, 2, 'S')");
  Movimiento(100, 1, 'P', 0, 120);
  Vencimiento(110, 'P', 80);
  Run("INSERT INTO VENCIMIENTOPAGO (VENCIMIENTO_, PROVEEDOR_, SERIE_, FACTURA_, NUMERO) VALUES "
      "(110, 'PV2', 2, 16, 1)");
  Movimiento(110, 1, 'P', 0, 80);

  Run("INSERT INTO ENTRADAALMACEN (TIPO_, SERIE_, NUMEROENTRADA_, PROVEEDOR_, FECHA) VALUES (9, "
      "3, 12, 'PV1', '2024-03-10')");
  Vencimiento(200, 'B', 60);
  Run("INSERT INTO VTOANTIPAGO (VENCIMIENTO_, PROVEEDOR_, SERIE_, NUMEROENTRADA_, TIPO_, NUMERO) "
      "VALUES (200, 'PV1', 3, 12, 9, 1)");
  Movimiento(200, 1, 'P', 0, 60);
  Movimiento(200, 2, 'P', 60, 0);
  Movimiento(200, 3, 'C', 5, 0);  // a row of the other side

  TProveedor proveedor;
  proveedor.SetProveedor("PV1");
  TCarteraPagos& cartera = proveedor.GetCarteraPagos();
  for (int vez : {1, 2}) {
    SCOPED_TRACE(vez);
    // Returns 1 for PV1's single invoice due, leaving out PV2's due 110. Of advance 200, only
    // movement 2 is listed, since the opening movement 1 is skipped as on the receivable side.
    EXPECT_EQ(cartera.LoadMovimientosVencimientos(query_), 1);
    EXPECT_EQ(Vencimientos(cartera), (std::vector<int32_t>{1001, 2002}));
  }

  auto* vto = dynamic_cast<TVencimientoPago*>(cartera.GetMovimientos().Get(0)->GetVencimiento());
  ASSERT_NE(vto, nullptr);
  EXPECT_EQ(vto->GetNumero(), 2);
  EXPECT_EQ(vto->GetPagado(), 'S');
  EXPECT_EQ(vto->GetProveedor().GetProveedor(), "PV1");
  ASSERT_NE(vto->GetFactura(), nullptr);
  EXPECT_EQ(vto->GetFactura()->GetNumero(), 15);
  EXPECT_EQ(vto->GetFactura()->GetFecha(), EncodeDate(2024, 4, 20));
  EXPECT_EQ(vto->GetFactura()->GetProveedor().GetProveedor(), "PV1");

  auto* anticipo =
      dynamic_cast<TVtoAnticipoPago*>(cartera.GetMovimientos().Get(1)->GetVencimiento());
  ASSERT_NE(anticipo, nullptr);
  // The advance's supplier is loaded with its data, so the name comes from the PROVEEDOR row.
  EXPECT_EQ(anticipo->GetTercero().GetDatos().NOMBRE, "Bebidas Norte");
  ASSERT_NE(anticipo->GetDocumento(), nullptr);
  EXPECT_EQ(anticipo->GetDocumento()->GetNumero(), 12);
  // The order it was paid on is an order, as on the receivable side.
  EXPECT_EQ(anticipo->GetDocumento()->GetTipo(), 9);
  EXPECT_EQ(anticipo->GetDocumento()->FECHA, EncodeDate(2024, 3, 10));

  // The other side's row is passed over but counted.
  cartera.ClearMovimientos();
  // The count of 2 covers advance 200's movements 2 and 3, but the list only gets movement 2.
  EXPECT_EQ(cartera.LoadMovimientosAnticipos(query_), 2);
  EXPECT_EQ(cartera.GetMovimientos().Count(), 1);
}

}  // namespace
