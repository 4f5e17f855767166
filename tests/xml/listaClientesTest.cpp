/*
 * Tests the customer list: loading a fixture that begins with a byte order mark, reading its text
 * and integer fields, and building a new customer whose elements follow the order of their first
 * setter call.
 */
#include "xml/listaClientes.h"

#include <gtest/gtest.h>

#include "tests/xml/XMLTestSupport.h"

namespace {

TEST(ListaClientesTest, FixtureWithByteOrderMarkLoads) {
  const _di_IXMLlistaClientes lista = LoadListaClientes(XmlFixture("clientes.xml"));
  ASSERT_TRUE(lista);
  ASSERT_EQ(lista->GetCount(), 2);  // Cliente is no customer
  const _di_IXMLcliente cliente = lista->GetCliente(0);
  EXPECT_EQ(cliente->GetCodigo(), "000123");
  EXPECT_EQ(cliente->GetNombre(), "Bar O Muíño");
  EXPECT_EQ(cliente->GetRecargoEquivalencia(), 1);
  EXPECT_EQ(cliente->GetIva(), 0);
  EXPECT_EQ(cliente->GetTipo(), 2);
  const _di_IXMLcliente segundo = lista->GetCliente(1);
  EXPECT_EQ(segundo->GetCodigo(), "000124");
  EXPECT_EQ(segundo->GetIva(), 0);
  EXPECT_EQ(segundo->GetCif(), "");
  // Reading iva and cif added them as empty elements after nombre, as a read does with a missing
  // field.
  EXPECT_EQ(segundo->GetXML(),
            "<cliente><codigo>000124</codigo><nombre>Taberna A Ponte</nombre><iva/><cif/>"
            "</cliente>");
}

TEST(ListaClientesTest, ANewCustomerHoldsItsFieldsInSetterOrder) {
  const _di_IXMLlistaClientes lista = NewListaClientes();
  EXPECT_EQ(lista->GetCount(), 0);
  const _di_IXMLcliente cliente = lista->Add();
  cliente->SetCodigo("000123");
  cliente->SetNombre("Bar O Muíño");
  cliente->SetRecargoEquivalencia(1);
  cliente->SetIva(0);
  // Setting codigo again replaces its text in place, so codigo stays first and holds 000125.
  cliente->SetCodigo("000125");
  EXPECT_EQ(lista->GetXML(),
            "<listaClientes><cliente><codigo>000125</codigo><nombre>Bar O Muíño</nombre>"
            "<recargoEquivalencia>1</recargoEquivalencia><iva>0</iva></cliente></listaClientes>");
}

}  // namespace
