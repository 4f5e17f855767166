#pragma once
#include <memory>
#include <string>

#include "xml/XMLNode.h"

// The invoice list that travels between us and Estrella Galicia:
// listaFacturas > factura > cabecera (header) and detalle (lines), the two
// kinds of child standing directly inside factura, interleaved as they come.

class IXMLcabeceraFactura : public IXMLNode {
public:
#define XML_CAMPO XML_GETTER_DECLARADO
#include "xml/listaFacturasCabecera.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_DECLARADO
#include "xml/listaFacturasCabecera.def"
#undef XML_CAMPO
};
using _di_IXMLcabeceraFactura = std::shared_ptr<IXMLcabeceraFactura>;

class IXMLdetalleFactura : public IXMLNode {
public:
#define XML_CAMPO XML_GETTER_DECLARADO
#include "xml/listaFacturasDetalle.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_DECLARADO
#include "xml/listaFacturasDetalle.def"
#undef XML_CAMPO
};
using _di_IXMLdetalleFactura = std::shared_ptr<IXMLdetalleFactura>;

class IXMLcabeceraFacturaList : public IXMLNodeCollection {
public:
  virtual _di_IXMLcabeceraFactura Add() = 0;
  virtual _di_IXMLcabeceraFactura Insert(int index) = 0;
  virtual _di_IXMLcabeceraFactura GetItem(int index) = 0;
};
using _di_IXMLcabeceraFacturaList = std::shared_ptr<IXMLcabeceraFacturaList>;

class IXMLdetalleFacturaList : public IXMLNodeCollection {
public:
  virtual _di_IXMLdetalleFactura Add() = 0;
  virtual _di_IXMLdetalleFactura Insert(int index) = 0;
  virtual _di_IXMLdetalleFactura GetItem(int index) = 0;
};
using _di_IXMLdetalleFacturaList = std::shared_ptr<IXMLdetalleFacturaList>;

class IXMLfactura : public IXMLNode {
public:
  // The same list object on every call.
  virtual _di_IXMLcabeceraFacturaList GetCabecera() = 0;
  virtual _di_IXMLdetalleFacturaList GetDetalle() = 0;
};
using _di_IXMLfactura = std::shared_ptr<IXMLfactura>;

class IXMLlistaFacturas : public IXMLNodeCollection {
public:
  virtual _di_IXMLfactura GetFactura(int index) = 0;
  virtual _di_IXMLfactura Add() = 0;
  virtual _di_IXMLfactura Insert(int index) = 0;
};
using _di_IXMLlistaFacturas = std::shared_ptr<IXMLlistaFacturas>;

class FACXMLcabecera final : public TXMLNode<IXMLcabeceraFactura> {
public:
  using TXMLNode::TXMLNode;
#define XML_CAMPO XML_GETTER_PROPIO
#include "xml/listaFacturasCabecera.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_PROPIO
#include "xml/listaFacturasCabecera.def"
#undef XML_CAMPO
};

class FACXMLdetalle final : public TXMLNode<IXMLdetalleFactura> {
public:
  using TXMLNode::TXMLNode;
#define XML_CAMPO XML_GETTER_PROPIO
#include "xml/listaFacturasDetalle.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_PROPIO
#include "xml/listaFacturasDetalle.def"
#undef XML_CAMPO
};

class FACXMLcabeceraList final
    : public TXMLNodeCollection<IXMLcabeceraFacturaList, FACXMLcabecera, IXMLcabeceraFactura> {
public:
  // On the element of `factura`, which owns it.
  explicit FACXMLcabeceraList(TXMLNodeObject& factura) : TXMLNodeCollection(factura, "cabecera") {}
  _di_IXMLcabeceraFactura Add() override { return AddItem(-1); }
  _di_IXMLcabeceraFactura Insert(int index) override { return AddItem(index); }
  _di_IXMLcabeceraFactura GetItem(int index) override { return Item(index); }
};

class FACXMLdetalleList final
    : public TXMLNodeCollection<IXMLdetalleFacturaList, FACXMLdetalle, IXMLdetalleFactura> {
public:
  // On the element of `factura`, which owns it.
  explicit FACXMLdetalleList(TXMLNodeObject& factura) : TXMLNodeCollection(factura, "detalle") {}
  _di_IXMLdetalleFactura Add() override { return AddItem(-1); }
  _di_IXMLdetalleFactura Insert(int index) override { return AddItem(index); }
  _di_IXMLdetalleFactura GetItem(int index) override { return Item(index); }
};

class FACXMLfactura final : public TXMLNode<IXMLfactura> {
public:
  FACXMLfactura(TXMLDocument& document, pugi::xml_node element)
      : TXMLNode(document, element),
        cabecera_(std::make_unique<FACXMLcabeceraList>(*this)),
        detalle_(std::make_unique<FACXMLdetalleList>(*this)) {}
  _di_IXMLcabeceraFacturaList GetCabecera() override;
  _di_IXMLdetalleFacturaList GetDetalle() override;
  std::shared_ptr<IXMLNode> ChildHandle(pugi::xml_node child) override;
  void MarkRemoved() override;

private:
  // Declared in this order so that the lines' list goes first, as it always did.
  std::unique_ptr<FACXMLcabeceraList> cabecera_;
  std::unique_ptr<FACXMLdetalleList> detalle_;
};

class FACXMLlistaFacturas final
    : public TXMLNodeCollection<IXMLlistaFacturas, FACXMLfactura, IXMLfactura> {
public:
  FACXMLlistaFacturas(TXMLDocument& document, pugi::xml_node element)
      : TXMLNodeCollection(document, element, "factura") {}
  _di_IXMLfactura GetFactura(int index) override { return Item(index); }
  _di_IXMLfactura Add() override { return AddItem(-1); }
  _di_IXMLfactura Insert(int index) override { return AddItem(index); }
};

// The root of a document already in memory; empty when its document element
// is not listaFacturas.
_di_IXMLlistaFacturas GetListaFacturas(const std::shared_ptr<TXMLDocument>& document);
// Reads and parses the file (EXMLDocError when it cannot); an empty handle
// when the file holds another document.
_di_IXMLlistaFacturas LoadListaFacturas(const std::string& fileName);
// A new document: the declaration (version "1.0") and an empty listaFacturas.
_di_IXMLlistaFacturas NewListaFacturas();
