/*
 * Tests the invoice list: loading a Latin-1 fixture with its records in document order, and
 * writing numeric fields with a decimal point while the process locale uses a comma.
 */
#include "xml/listaFacturas.h"

#include <gtest/gtest.h>

#include "tests/xml/XMLTestSupport.h"

namespace {

TEST(ListaFacturasTest, Latin1FixtureLoadsInDocumentOrder) {
  const _di_IXMLlistaFacturas lista = LoadListaFacturas(XmlFixture("facturas.xml"));
  ASSERT_TRUE(lista);
  ASSERT_EQ(lista->GetCount(), 1);
  const _di_IXMLfactura factura = lista->GetFactura(0);
  ASSERT_EQ(factura->GetCabecera()->GetCount(), 1);
  ASSERT_EQ(factura->GetDetalle()->GetCount(), 3);
  const _di_IXMLcabeceraFactura cabecera = factura->GetCabecera()->GetItem(0);
  // In an invoice numero is an integer field; in a delivery note it is text.
  EXPECT_EQ(cabecera->GetNumero(), 315);
  EXPECT_EQ(cabecera->GetNombreCliente(), "Mesón Peña");
  EXPECT_EQ(cabecera->GetTotalFactura(), "0012,50");
  EXPECT_EQ(cabecera->GetIdVendedor(), 0);
  // "12,5" and "1.5": the partner has written both.
  EXPECT_DOUBLE_EQ(factura->GetDetalle()->GetItem(0)->GetUnidades(), 1.5);
  // Units are floating point, read whether the fixture writes a point or a comma.
  EXPECT_DOUBLE_EQ(factura->GetDetalle()->GetItem(1)->GetUnidades(), 12.5);
  EXPECT_DOUBLE_EQ(factura->GetDetalle()->GetItem(2)->GetUnidades(), 24);
  // The detail's numeroFactura is an integer, here equal to the header's numero.
  EXPECT_EQ(factura->GetDetalle()->GetItem(2)->GetNumeroFactura(), 315);
}

TEST(ListaFacturasTest, NumbersAreWrittenWithAPoint) {
  // Keeps comma-decimal locales alive through the test, so "0.5" in the output shows the point
  // does not depend on the locale.
  const ComaDecimalEnElProceso coma;
  const _di_IXMLfactura factura = NewListaFacturas()->Add();
  const _di_IXMLcabeceraFactura cabecera = factura->GetCabecera()->Add();
  cabecera->SetNumero(-5);
  const _di_IXMLdetalleFactura media = factura->GetDetalle()->Add();
  media->SetUnidades(0.5);
  const _di_IXMLdetalleFactura doce = factura->GetDetalle()->Add();
  doce->SetUnidades(12);
  EXPECT_EQ(factura->GetXML(),
            "<factura><cabecera><numero>-5</numero></cabecera>"
            "<detalle><unidades>0.5</unidades></detalle>"
            "<detalle><unidades>12</unidades></detalle></factura>");
  // Reading the written text back gives the same value.
  EXPECT_DOUBLE_EQ(media->GetUnidades(), 0.5);
}

}  // namespace
