#include "xml/XMLNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/xml/XMLTestSupport.h"
#include "xml/listaAlbaranes.h"
#include "xml/listaArticulos.h"
#include "xml/listaClientes.h"
#include "xml/listaFacturas.h"

// What every list of the four documents offers beside its typed operations:
// child nodes, node by index, clear, delete and remove, on the root lists and
// on the child lists of a record; and handles that outlive their node.

namespace {

struct Lista {
  const char* nombre;
  std::function<_di_IXMLNodeCollection(const std::shared_ptr<TXMLDocument>&)> lista;
  const char* raiz;
  const char* registro;  // the record holding a child list; null for a root list
  const char* item;
  const char* otro;  // a child of another name between the first two items
};

// Three items with values 0, 1 and 2, and the other child after the first.
// On a record the other child is the other list's item, so each list's
// positions count its own items only.
std::string Xml(const Lista& l) {
  auto item = [&](int valor) {
    return std::string("<") + l.item + "><n>" + std::to_string(valor) + "</n></" + l.item + ">";
  };
  std::string hijos = item(0) + "<" + l.otro + "/>" + item(1) + item(2);
  if (l.registro != nullptr)
    hijos = std::string("<") + l.registro + ">" + hijos + "</" + l.registro + ">";
  return std::string("<") + l.raiz + ">" + hijos + "</" + l.raiz + ">";
}

std::vector<Lista> Listas() {
  return {
      {"listaAlbaranes", [](const auto& d) { return GetListaAlbaranes(d); }, "listaAlbaranes",
       nullptr, "albaran", "nota"},
      {"listaArticulos", [](const auto& d) { return GetListaArticulos(d); }, "listaArticulos",
       nullptr, "articulo", "nota"},
      {"listaClientes", [](const auto& d) { return GetListaClientes(d); }, "listaClientes", nullptr,
       "cliente", "Cliente"},
      {"listaFacturas", [](const auto& d) { return GetListaFacturas(d); }, "listaFacturas", nullptr,
       "factura", "nota"},
      {"albaran/cabecera",
       [](const auto& d) { return GetListaAlbaranes(d)->GetAlbaran(0)->GetCabecera(); },
       "listaAlbaranes", "albaran", "cabecera", "detalle"},
      {"albaran/detalle",
       [](const auto& d) { return GetListaAlbaranes(d)->GetAlbaran(0)->GetDetalle(); },
       "listaAlbaranes", "albaran", "detalle", "cabecera"},
      {"factura/cabecera",
       [](const auto& d) { return GetListaFacturas(d)->GetFactura(0)->GetCabecera(); },
       "listaFacturas", "factura", "cabecera", "detalle"},
      {"factura/detalle",
       [](const auto& d) { return GetListaFacturas(d)->GetFactura(0)->GetDetalle(); },
       "listaFacturas", "factura", "detalle", "cabecera"},
  };
}

// The text of an item's only field, read through the plain nodes below it.
std::string Valor(const _di_IXMLNode& item) {
  const std::vector<_di_IXMLNode> campos = item->GetChildNodes();
  if (campos.size() != 1) return "?";
  return campos[0]->GetChildNodes().at(0)->GetXML();
}

void ExpectRemoved(const _di_IXMLNode& node) {
  EXPECT_THROW(node->GetNodeName(), EXMLNodeRemoved);
  EXPECT_THROW(node->GetXML(), EXMLNodeRemoved);
  EXPECT_THROW(node->GetChildNodes(), EXMLNodeRemoved);
  EXPECT_THROW(node->GetOwnerDocument(), EXMLNodeRemoved);
}

TEST(XMLNodeTest, ChildNodesAndNodeByIndex) {
  for (const Lista& l : Listas()) {
    SCOPED_TRACE(l.nombre);
    const std::shared_ptr<TXMLDocument> documento = XmlDocument(Xml(l));
    const _di_IXMLNodeCollection lista = l.lista(documento);
    ASSERT_EQ(lista->GetCount(), 3);
    const std::vector<_di_IXMLNode> hijos = lista->GetChildNodes();
    ASSERT_EQ(hijos.size(), 4u);
    // Items come back as the very records the list hands out; the other
    // child is a plain node, or the other list's record on a record.
    EXPECT_EQ(hijos[0], lista->GetNode(0));
    EXPECT_EQ(hijos[2], lista->GetNode(1));
    EXPECT_EQ(hijos[3], lista->GetNode(2));
    EXPECT_NE(hijos[1], lista->GetNode(1));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(lista->GetNode(i)->GetNodeName(), l.item);
      EXPECT_EQ(Valor(lista->GetNode(i)), std::to_string(i));
      EXPECT_EQ(lista->GetNode(i)->GetOwnerDocument(), documento);
    }
    EXPECT_THROW(lista->GetNode(3), EListError);
    EXPECT_THROW(lista->GetNode(-1), EListError);
  }
}

TEST(XMLNodeTest, DeleteRemoveAndClearTakeOnlyItems) {
  for (const Lista& l : Listas()) {
    SCOPED_TRACE(l.nombre);
    const std::shared_ptr<TXMLDocument> documento = XmlDocument(Xml(l));
    const _di_IXMLNodeCollection lista = l.lista(documento);
    const std::vector<_di_IXMLNode> antes = lista->GetChildNodes();
    const _di_IXMLNode otro = antes[1];

    lista->Delete(1);
    ASSERT_EQ(lista->GetCount(), 2);
    EXPECT_EQ(Valor(lista->GetNode(1)), "2");
    ExpectRemoved(antes[2]);
    EXPECT_THROW(lista->Delete(2), EListError);

    // Another list's node, another document's item, a plain node: no items.
    EXPECT_EQ(lista->Remove(otro), -1);
    EXPECT_EQ(lista->Remove(l.lista(XmlDocument(Xml(l)))->GetNode(0)), -1);
    EXPECT_EQ(lista->Remove(lista->GetNode(0)->GetChildNodes()[0]), -1);
    EXPECT_EQ(lista->Remove(nullptr), -1);
    EXPECT_EQ(lista->GetCount(), 2);
    EXPECT_EQ(lista->Remove(antes[3]), 1);
    ExpectRemoved(antes[3]);
    EXPECT_THROW(lista->Remove(antes[3]), EXMLNodeRemoved);
    ASSERT_EQ(lista->GetCount(), 1);
    EXPECT_EQ(Valor(lista->GetNode(0)), "0");

    const _di_IXMLNode campo = antes[0]->GetChildNodes()[0];
    lista->Clear();
    EXPECT_EQ(lista->GetCount(), 0);
    ExpectRemoved(antes[0]);
    ExpectRemoved(campo);  // everything below an item goes with it
    EXPECT_EQ(otro->GetNodeName(), l.otro);
    ASSERT_EQ(lista->GetChildNodes().size(), 1u);
  }
}

TEST(XMLNodeTest, AHandleKnowsItsNodeIsGoneAlsoWhenNewNodesTakeItsMemory) {
  const _di_IXMLlistaAlbaranes lista = NewListaAlbaranes();
  std::vector<_di_IXMLalbaran> viejos;
  for (int i = 0; i < 50; ++i) {
    viejos.push_back(lista->Add());
    viejos.back()->GetCabecera()->Add()->SetNumero(std::to_string(i));
  }
  const _di_IXMLcabeceraAlbaranList cabeceras = viejos[7]->GetCabecera();
  const _di_IXMLcabeceraAlbaran cabecera = cabeceras->GetItem(0);
  lista->Clear();
  for (int i = 0; i < 50; ++i) lista->Add()->GetDetalle()->Add()->SetUnidades(i);

  EXPECT_THROW(viejos[7]->GetCabecera(), EXMLNodeRemoved);
  EXPECT_THROW(cabeceras->GetCount(), EXMLNodeRemoved);
  EXPECT_THROW(cabeceras->Add(), EXMLNodeRemoved);
  EXPECT_THROW(cabecera->GetNumero(), EXMLNodeRemoved);
  EXPECT_THROW(cabecera->SetNumero("1"), EXMLNodeRemoved);
  try {
    cabecera->GetNumero();
  } catch (const EXMLNodeRemoved& e) {
    EXPECT_EQ(e.Message(), "El nodo \"cabecera\" ya no forma parte del documento");
  }
  ASSERT_EQ(lista->GetCount(), 50);
  // The list read item by item after the removals finds the new items.
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(lista->GetAlbaran(i)->GetDetalle()->GetItem(0)->GetUnidades(), i);
}

TEST(XMLNodeTest, EmptyingAFieldRemovesItsTextNode) {
  const _di_IXMLcabeceraAlbaran cabecera = NewListaAlbaranes()->Add()->GetCabecera()->Add();
  cabecera->SetNumero("A-1");
  const std::vector<_di_IXMLNode> campos = cabecera->GetChildNodes();
  ASSERT_EQ(campos.size(), 1u);
  EXPECT_EQ(campos[0]->GetNodeName(), "numero");
  const _di_IXMLNode texto = campos[0]->GetChildNodes().at(0);
  EXPECT_EQ(texto->GetNodeName(), "#text");
  EXPECT_EQ(texto->GetXML(), "A-1");
  cabecera->SetNumero("");
  EXPECT_THROW(texto->GetXML(), EXMLNodeRemoved);
  EXPECT_TRUE(campos[0]->GetChildNodes().empty());
  EXPECT_EQ(cabecera->GetXML(), "<cabecera><numero/></cabecera>");
}

TEST(XMLNodeTest, ChildNodesAreAskedForTheirInterface) {
  const _di_IXMLlistaFacturas lista = GetListaFacturas(
      XmlDocument("<listaFacturas><factura><detalle/><cabecera/><!--x--></factura><nota/>"
                  "</listaFacturas>"));
  const std::vector<_di_IXMLNode> raiz = lista->GetChildNodes();
  ASSERT_EQ(raiz.size(), 2u);
  const _di_IXMLfactura factura = std::dynamic_pointer_cast<IXMLfactura>(raiz[0]);
  ASSERT_TRUE(factura);
  EXPECT_EQ(std::dynamic_pointer_cast<IXMLfactura>(raiz[1]), nullptr);
  // A child list gives its record's children, made as the record makes them.
  const std::vector<_di_IXMLNode> hijos = factura->GetDetalle()->GetChildNodes();
  ASSERT_EQ(hijos.size(), 3u);
  EXPECT_EQ(std::dynamic_pointer_cast<IXMLdetalleFactura>(hijos[0]),
            factura->GetDetalle()->GetItem(0));
  EXPECT_EQ(std::dynamic_pointer_cast<IXMLcabeceraFactura>(hijos[1]),
            factura->GetCabecera()->GetItem(0));
  EXPECT_EQ(hijos[2]->GetNodeName(), "#comment");
  EXPECT_EQ(factura->GetChildNodes(), hijos);
}

}  // namespace
