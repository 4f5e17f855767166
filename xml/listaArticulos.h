#pragma once
#include <memory>
#include <string>

#include "xml/XMLNode.h"

// The article list Estrella Galicia sends us:
// listaArticulos > articulo, each article a flat record of fields.

class IXMLarticulo : public IXMLNode {
public:
#define XML_CAMPO XML_GETTER_DECLARADO
#include "xml/listaArticulosArticulo.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_DECLARADO
#include "xml/listaArticulosArticulo.def"
#undef XML_CAMPO
};
using _di_IXMLarticulo = std::shared_ptr<IXMLarticulo>;

class IXMLlistaArticulos : public IXMLNodeCollection {
public:
  virtual _di_IXMLarticulo GetArticulo(int index) = 0;
  virtual _di_IXMLarticulo Add() = 0;
  virtual _di_IXMLarticulo Insert(int index) = 0;
};
using _di_IXMLlistaArticulos = std::shared_ptr<IXMLlistaArticulos>;

class ARTXMLarticulo final : public TXMLNode<IXMLarticulo> {
public:
  using TXMLNode::TXMLNode;
#define XML_CAMPO XML_GETTER_PROPIO
#include "xml/listaArticulosArticulo.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_PROPIO
#include "xml/listaArticulosArticulo.def"
#undef XML_CAMPO
};

class ARTXMLlistaArticulos final
    : public TXMLNodeCollection<IXMLlistaArticulos, ARTXMLarticulo, IXMLarticulo> {
public:
  ARTXMLlistaArticulos(TXMLDocument& document, pugi::xml_node element)
      : TXMLNodeCollection(document, element, "articulo") {}
  _di_IXMLarticulo GetArticulo(int index) override { return Item(index); }
  _di_IXMLarticulo Add() override { return AddItem(-1); }
  _di_IXMLarticulo Insert(int index) override { return AddItem(index); }
};

// The root of a document already in memory; empty when its document element
// is not listaArticulos.
_di_IXMLlistaArticulos GetListaArticulos(const std::shared_ptr<TXMLDocument>& document);
// Reads and parses the file (EXMLDocError when it cannot); an empty handle
// when the file holds another document.
_di_IXMLlistaArticulos LoadListaArticulos(const std::string& fileName);
// We only read the partner's article lists, so there is no New function.
