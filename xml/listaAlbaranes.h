#pragma once
#include <memory>
#include <string>

#include "xml/XMLNode.h"

// The delivery-note list that travels between us and Estrella Galicia:
// listaAlbaranes > albaran > cabecera (header) and detalle (lines), the two
// kinds of child standing directly inside albaran, interleaved as they come.

class IXMLcabeceraAlbaran : public IXMLNode {
public:
#define XML_CAMPO XML_GETTER_DECLARADO
#include "xml/listaAlbaranesCabecera.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_DECLARADO
#include "xml/listaAlbaranesCabecera.def"
#undef XML_CAMPO
};
using _di_IXMLcabeceraAlbaran = std::shared_ptr<IXMLcabeceraAlbaran>;

class IXMLdetalleAlbaran : public IXMLNode {
public:
#define XML_CAMPO XML_GETTER_DECLARADO
#include "xml/listaAlbaranesDetalle.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_DECLARADO
#include "xml/listaAlbaranesDetalle.def"
#undef XML_CAMPO
};
using _di_IXMLdetalleAlbaran = std::shared_ptr<IXMLdetalleAlbaran>;

class IXMLcabeceraAlbaranList : public IXMLNodeCollection {
public:
  virtual _di_IXMLcabeceraAlbaran Add() = 0;
  virtual _di_IXMLcabeceraAlbaran Insert(int index) = 0;
  virtual _di_IXMLcabeceraAlbaran GetItem(int index) = 0;
};
using _di_IXMLcabeceraAlbaranList = std::shared_ptr<IXMLcabeceraAlbaranList>;

class IXMLdetalleAlbaranList : public IXMLNodeCollection {
public:
  virtual _di_IXMLdetalleAlbaran Add() = 0;
  virtual _di_IXMLdetalleAlbaran Insert(int index) = 0;
  virtual _di_IXMLdetalleAlbaran GetItem(int index) = 0;
};
using _di_IXMLdetalleAlbaranList = std::shared_ptr<IXMLdetalleAlbaranList>;

class IXMLalbaran : public IXMLNode {
public:
  // The same list object on every call.
  virtual _di_IXMLcabeceraAlbaranList GetCabecera() = 0;
  virtual _di_IXMLdetalleAlbaranList GetDetalle() = 0;
};
using _di_IXMLalbaran = std::shared_ptr<IXMLalbaran>;

class IXMLlistaAlbaranes : public IXMLNodeCollection {
public:
  virtual _di_IXMLalbaran GetAlbaran(int index) = 0;
  virtual _di_IXMLalbaran Add() = 0;
  virtual _di_IXMLalbaran Insert(int index) = 0;
};
using _di_IXMLlistaAlbaranes = std::shared_ptr<IXMLlistaAlbaranes>;

class ALBXMLcabecera final : public TXMLNode<IXMLcabeceraAlbaran> {
public:
  using TXMLNode::TXMLNode;
#define XML_CAMPO XML_GETTER_PROPIO
#include "xml/listaAlbaranesCabecera.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_PROPIO
#include "xml/listaAlbaranesCabecera.def"
#undef XML_CAMPO
};

class ALBXMLdetalle final : public TXMLNode<IXMLdetalleAlbaran> {
public:
  using TXMLNode::TXMLNode;
#define XML_CAMPO XML_GETTER_PROPIO
#include "xml/listaAlbaranesDetalle.def"
#undef XML_CAMPO
#define XML_CAMPO XML_SETTER_PROPIO
#include "xml/listaAlbaranesDetalle.def"
#undef XML_CAMPO
};

class ALBXMLcabeceraList final
    : public TXMLNodeCollection<IXMLcabeceraAlbaranList, ALBXMLcabecera, IXMLcabeceraAlbaran> {
public:
  // On the element of `albaran`, which owns it.
  explicit ALBXMLcabeceraList(TXMLNodeObject& albaran) : TXMLNodeCollection(albaran, "cabecera") {}
  _di_IXMLcabeceraAlbaran Add() override { return AddItem(-1); }
  _di_IXMLcabeceraAlbaran Insert(int index) override { return AddItem(index); }
  _di_IXMLcabeceraAlbaran GetItem(int index) override { return Item(index); }
};

class ALBXMLdetalleList final
    : public TXMLNodeCollection<IXMLdetalleAlbaranList, ALBXMLdetalle, IXMLdetalleAlbaran> {
public:
  // On the element of `albaran`, which owns it.
  explicit ALBXMLdetalleList(TXMLNodeObject& albaran) : TXMLNodeCollection(albaran, "detalle") {}
  _di_IXMLdetalleAlbaran Add() override { return AddItem(-1); }
  _di_IXMLdetalleAlbaran Insert(int index) override { return AddItem(index); }
  _di_IXMLdetalleAlbaran GetItem(int index) override { return Item(index); }
};

class ALBXMLalbaran final : public TXMLNode<IXMLalbaran> {
public:
  ALBXMLalbaran(TXMLDocument& document, pugi::xml_node element)
      : TXMLNode(document, element),
        cabecera_(std::make_unique<ALBXMLcabeceraList>(*this)),
        detalle_(std::make_unique<ALBXMLdetalleList>(*this)) {}
  _di_IXMLcabeceraAlbaranList GetCabecera() override;
  _di_IXMLdetalleAlbaranList GetDetalle() override;
  std::shared_ptr<IXMLNode> ChildHandle(pugi::xml_node child) override;
  void MarkRemoved() override;

private:
  // Declared in this order so that the lines' list goes first, as it always did.
  std::unique_ptr<ALBXMLcabeceraList> cabecera_;
  std::unique_ptr<ALBXMLdetalleList> detalle_;
};

class ALBXMLlistaAlbaranes final
    : public TXMLNodeCollection<IXMLlistaAlbaranes, ALBXMLalbaran, IXMLalbaran> {
public:
  ALBXMLlistaAlbaranes(TXMLDocument& document, pugi::xml_node element)
      : TXMLNodeCollection(document, element, "albaran") {}
  _di_IXMLalbaran GetAlbaran(int index) override { return Item(index); }
  _di_IXMLalbaran Add() override { return AddItem(-1); }
  _di_IXMLalbaran Insert(int index) override { return AddItem(index); }
};

// The root of a document already in memory; empty when its document element
// is not listaAlbaranes.
_di_IXMLlistaAlbaranes GetListaAlbaranes(const std::shared_ptr<TXMLDocument>& document);
// Reads and parses the file (EXMLDocError when it cannot); an empty handle
// when the file holds another document.
_di_IXMLlistaAlbaranes LoadListaAlbaranes(const std::string& fileName);
// A new document: the declaration (version "1.0") and an empty listaAlbaranes.
_di_IXMLlistaAlbaranes NewListaAlbaranes();
