#pragma once
#include <memory>
#include <string>

#include "xml/XMLNode.h"

// The customer list that travels between us and Estrella Galicia:
// listaClientes > cliente, each customer a flat record of fields.

class IXMLcliente : public IXMLNode {
public:
#define XML_CAMPO XML_GETTER_DECLARADO
#include "xml/listaClientesCliente.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_DECLARADO
#include "xml/listaClientesCliente.def"
#undef XML_CAMPO
};
using _di_IXMLcliente = std::shared_ptr<IXMLcliente>;

class IXMLlistaClientes : public IXMLNodeCollection {
public:
  virtual _di_IXMLcliente GetCliente(int index) = 0;
  virtual _di_IXMLcliente Add() = 0;
  virtual _di_IXMLcliente Insert(int index) = 0;
};
using _di_IXMLlistaClientes = std::shared_ptr<IXMLlistaClientes>;

class CLIXMLcliente final : public TXMLNode<IXMLcliente> {
public:
  using TXMLNode::TXMLNode;
#define XML_CAMPO XML_GETTER_PROPIO
#include "xml/listaClientesCliente.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_PROPIO
#include "xml/listaClientesCliente.def"
#undef XML_CAMPO
};

class CLIXMLlistaClientes final
    : public TXMLNodeCollection<IXMLlistaClientes, CLIXMLcliente, IXMLcliente> {
public:
  CLIXMLlistaClientes(TXMLDocument& document, pugi::xml_node element)
      : TXMLNodeCollection(document, element, "cliente") {}
  _di_IXMLcliente GetCliente(int index) override { return Item(index); }
  _di_IXMLcliente Add() override { return AddItem(-1); }
  _di_IXMLcliente Insert(int index) override { return AddItem(index); }
};

// The root of a document already in memory; empty when its document element
// is not listaClientes.
_di_IXMLlistaClientes GetListaClientes(const std::shared_ptr<TXMLDocument>& document);
// Reads and parses the file (EXMLDocError when it cannot); an empty handle
// when the file holds another document.
_di_IXMLlistaClientes LoadListaClientes(const std::string& fileName);
// A new document: the declaration (version "1.0") and an empty listaClientes.
_di_IXMLlistaClientes NewListaClientes();
