#include "xml/listaArticulos.h"

#include <gtest/gtest.h>

#include "tests/xml/XMLTestSupport.h"
#include "xml/listaAlbaranes.h"
#include "xml/listaClientes.h"
#include "xml/listaFacturas.h"

namespace {

// The fixture is declared windows-1252, with CR LF line ends and blanks
// between the elements, as the partner's server sends it.
TEST(ListaArticulosTest, Windows1252FixtureLoadsWithItsCountsAndValues) {
  const _di_IXMLlistaArticulos lista = LoadListaArticulos(XmlFixture("articulos.xml"));
  ASSERT_TRUE(lista);
  ASSERT_EQ(lista->GetCount(), 2);
  const _di_IXMLarticulo articulo = lista->GetArticulo(0);
  EXPECT_EQ(articulo->GetCodigo(), "0001");
  EXPECT_EQ(articulo->GetNombre(), "Estrella Galicia Caña 20 cl");
  EXPECT_EQ(articulo->GetDescripcionIva(), "IVA 21% (1,50 €)");
  EXPECT_EQ(articulo->GetEnvase(), 0);
  EXPECT_DOUBLE_EQ(articulo->GetPesoNeto(), 0.2);
  EXPECT_DOUBLE_EQ(articulo->GetGrados(), 5.5);
  EXPECT_DOUBLE_EQ(articulo->GetImpuestoEspecial(), 0.0123);
  EXPECT_EQ(articulo->GetCodigoMarca(), 12);
  EXPECT_EQ(articulo->GetEan14UV(), "18410128000013");

  const _di_IXMLarticulo barril = lista->GetArticulo(1);
  EXPECT_EQ(barril->GetEnvase(), 1);
  EXPECT_DOUBLE_EQ(barril->GetPesoNeto(), 0);  // missing: read as 0, then there, empty
  EXPECT_EQ(barril->GetXML(),
            "<articulo><codigo>0002</codigo><nombre>Barril 30 l</nombre><envase>1</envase>"
            "<pesoNeto/></articulo>");
}

TEST(ListaArticulosTest, AChildOfAnotherLetterCaseIsNotTheField) {
  const _di_IXMLarticulo articulo =
      GetListaArticulos(XmlDocument("<listaArticulos><Articulo/><articulo><ean14uv>1</ean14uv>"
                                    "</articulo></listaArticulos>"))
          ->GetArticulo(0);
  EXPECT_EQ(articulo->GetEan14UV(), "");
  EXPECT_EQ(articulo->GetXML(), "<articulo><ean14uv>1</ean14uv><ean14UV/></articulo>");
}

// Each document's Load answers a file of another document with an empty
// handle, not an error: the partner's folder holds all four kinds.
TEST(ListaArticulosTest, EveryLoadGivesAnEmptyHandleForAnotherDocument) {
  EXPECT_FALSE(LoadListaArticulos(XmlFixture("clientes.xml")));
  EXPECT_FALSE(LoadListaClientes(XmlFixture("articulos.xml")));
  EXPECT_FALSE(LoadListaAlbaranes(XmlFixture("facturas.xml")));
  EXPECT_FALSE(LoadListaFacturas(XmlFixture("albaranes.xml")));
}

}  // namespace

namespace {

// Items are read one after another from the last one read; an insert, a step
// back or a jump finds them again from the start.
TEST(ListaArticulosTest, ItemsReadInAnyOrderAroundAnInsert) {
  const _di_IXMLlistaArticulos lista =
      GetListaArticulos(XmlDocument("<listaArticulos><articulo><codigo>a</codigo></articulo><otro/>"
                                    "<articulo><codigo>b</codigo></articulo>"
                                    "<articulo><codigo>c</codigo></articulo></listaArticulos>"));
  auto codigo = [&](int i) { return lista->GetArticulo(i)->GetCodigo(); };
  EXPECT_EQ(codigo(0), "a");
  EXPECT_EQ(codigo(1), "b");
  EXPECT_EQ(codigo(1), "b");
  EXPECT_EQ(codigo(2), "c");
  EXPECT_THROW(lista->GetArticulo(3), std::exception);
  EXPECT_EQ(codigo(0), "a");
  lista->Insert(1)->SetCodigo("n");
  EXPECT_EQ(codigo(1), "n");
  EXPECT_EQ(codigo(2), "b");
  EXPECT_EQ(codigo(3), "c");
}

}  // namespace
