// The point-of-sale ticket and invoice as the dues and the loyalty points use
// them.
#include "model/pos/Ticket.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/articles/Articulo.h"
#include "model/invoices/LineaVenta.h"
#include "model/pos/FacturaTPV.h"
#include "model/pos/TarjetaFidelizacion.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "model/pos/Turno.h"
#include "platform/core/DateTime.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using company_db_fixture::CompanyDbFixture;

TEST(TicketTest, TicketsAndPointOfSaleInvoicesOwnTheirListsAndName) {
  TTicket ticket;
  TFacturaTPV factura;
  EXPECT_EQ(ticket.GetNombreClase(), "TTicket");
  EXPECT_EQ(factura.GetNombreClase(), "TFacturaTPV");
  EXPECT_TRUE(ticket.GetEsDocumentoTPV());
  EXPECT_TRUE(factura.GetEsDocumentoTPV());
  ASSERT_NE(ticket.GetLineas(), nullptr);
  EXPECT_NE(ticket.GetImportesFP(), nullptr);
  EXPECT_NO_THROW(factura.SetOtrasFP(3));
  ticket.GetLineas()->push_back(std::make_unique<TLineaVenta>());
  ticket.ClearLineas();
  EXPECT_TRUE(ticket.GetLineas()->empty());
}

class TicketPuntosTest : public CompanyDbFixture {
protected:
  testing_support::ScriptedDialogs dialogs_;  // any box fails the test
};

// A real ticket earns over its own lines with its taxes, as the loyalty rule
// has always counted point-of-sale documents.
TEST_F(TicketPuntosTest, ATicketEarnsOverItsOwnLines) {
  Run("INSERT INTO FIDE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_TODOS_ART, FIDE_TT_PUNTOS_ACUM, "
      "FIDE_TT_IMPORTE_ACUM, FIDE_TT_IMP_MIN_VENTA) VALUES (9811, 'S', 1, 0.20, 0)");
  TTarjetaFidelizacion tarjeta;
  tarjeta.GetTipoTarjeta().SetTipo(9811);
  ASSERT_EQ(tarjeta.GetTipoTarjeta().Select(query_), 1);

  TTicket ticket;
  ticket.GetTurno().SetFechaApertura(EncodeDate(2024, 4, 1));
  ticket.SetTotal(0.60);
  for (double importe : {0.30, 0.20}) {
    auto linea = std::make_unique<TLineaVenta>();
    linea->GetArticulo().SetArticulo("A1");
    linea->SetImporteTotal(importe);
    linea->SetImporteIva(importe == 0.30 ? 0.10 : 0);
    ticket.GetLineas()->push_back(std::move(linea));
  }
  ticket.CalculatePuntosFidelizacion(query_, tarjeta);
  EXPECT_EQ(ticket.GetTfideMovPuntos(), 3);
}

}  // namespace
