#pragma once
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "xml/XMLDocument.h"
#include "xml/XMLErrors.h"

// The binding core shared by the four partner list documents: what every
// record and list offers, the lookups by element name, and typed field access.

// The kinds of a field's value, as the field tables (*.def) name them; in a
// namespace of their own so that the short names clash with nothing.
namespace xmlcampo {
using Texto = std::string;  // UTF-8, as the business objects hold text
using Entero = int;
using Real = double;
}  // namespace xmlcampo

// What every bound element offers.
class IXMLNode {
public:
  virtual ~IXMLNode() = default;
  virtual std::string GetNodeName() const = 0;
  // The element's own text, UTF-8, without declaration or indentation: the
  // Estrella Galicia export writes its files from the root's.
  virtual std::string GetXML() const = 0;
  virtual std::shared_ptr<TXMLDocument> GetOwnerDocument() const = 0;
};

// What every list offers beside its typed operations.
class IXMLNodeCollection : public IXMLNode {
public:
  virtual int GetCount() const = 0;
};

// ---- element helpers ---------------------------------------------------------

// An element bears `name` when its qualified or its local name is exactly
// `name` (letter case counts: "Numero" is not "numero").
bool XMLNameMatches(pugi::xml_node node, std::string_view name);
std::string XMLElementText(pugi::xml_node element);  // GetXML of one element

// The first child element of `record` bearing `name`; when there is none an
// empty one is appended and returned, on reading as on writing.
pugi::xml_node XMLFieldElement(pugi::xml_node record, const char* name);

// Typed field access: a missing or empty element reads "", 0 or 0.
template <class T>
T XMLReadField(pugi::xml_node record, const char* name);
template <>
xmlcampo::Texto XMLReadField<xmlcampo::Texto>(pugi::xml_node record, const char* name);
template <>
xmlcampo::Entero XMLReadField<xmlcampo::Entero>(pugi::xml_node record, const char* name);
template <>
xmlcampo::Real XMLReadField<xmlcampo::Real>(pugi::xml_node record, const char* name);
// The field's content becomes one text node; "" leaves it empty.
void XMLWriteField(pugi::xml_node record, const char* name, const xmlcampo::Texto& value);
void XMLWriteField(pugi::xml_node record, const char* name, xmlcampo::Entero value);
void XMLWriteField(pugi::xml_node record, const char* name, xmlcampo::Real value);

// Items of a list: the children of `host` bearing `tag`, in document order.
int XMLCountItems(pugi::xml_node host, const char* tag);
pugi::xml_node XMLItemAt(pugi::xml_node host, const char* tag, int index);  // EListError
// A new empty `tag` element before child `index` of all of host's children
// (any kind, items or not); -1 or the number of children appends.
pugi::xml_node XMLInsertItem(pugi::xml_node host, const char* tag, int index);

// Writes pugixml's output into a string.
struct XMLStringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

// ---- base classes of the bindings ------------------------------------------

// A bound element: a record, or (through TXMLNodeCollection) a list.
template <class Interfaz>
class TXMLNode : public Interfaz, public TXMLNodeObject {
public:
  // `document` owns this object.
  TXMLNode(TXMLDocument& document, pugi::xml_node element)
      : document_(document), element_(element) {}
  std::string GetNodeName() const override { return element_.name(); }
  std::string GetXML() const override { return XMLElementText(element_); }
  std::shared_ptr<TXMLDocument> GetOwnerDocument() const override {
    return document_.shared_from_this();
  }

protected:
  TXMLDocument& document_;
  pugi::xml_node element_;
};

// A list of items of one tag. A root list works on its own element; a child
// list has none of its own and works on its record's element, whose children
// it shares with the record's other list.
template <class Interfaz, class ClaseItem, class InterfazItem>
class TXMLNodeCollection : public TXMLNode<Interfaz> {
public:
  TXMLNodeCollection(TXMLDocument& document, pugi::xml_node host, const char* itemTag)
      : TXMLNode<Interfaz>(document, host), itemTag_(itemTag) {}
  int GetCount() const override { return XMLCountItems(this->element_, itemTag_); }

protected:
  std::shared_ptr<InterfazItem> ItemHandle(pugi::xml_node item) {
    return this->document_.template Handle<InterfazItem>(
        &this->document_.template NodeObject<ClaseItem>(item));
  }
  std::shared_ptr<InterfazItem> Item(int index) {
    // A list read item by item would walk its children from the start for
    // each one (a file of a hundred thousand items never ends); the next
    // item is found from the last one read.
    pugi::xml_node item;
    if (ultimo_ && index == ultimoIndice_) {
      item = ultimo_;
    } else if (ultimo_ && index == ultimoIndice_ + 1) {
      item = ultimo_.next_sibling();
      while (item && !XMLNameMatches(item, itemTag_)) item = item.next_sibling();
      if (!item) item = XMLItemAt(this->element_, itemTag_, index);  // raises EListError
    } else {
      item = XMLItemAt(this->element_, itemTag_, index);
    }
    ultimoIndice_ = index;
    ultimo_ = item;
    return ItemHandle(item);
  }
  std::shared_ptr<InterfazItem> AddItem(int index) {
    ultimo_ = {};  // positions after the new item move on by one
    return ItemHandle(XMLInsertItem(this->element_, itemTag_, index));
  }

private:
  const char* itemTag_;    // a literal of the document's unit
  pugi::xml_node ultimo_;  // the item last read, and its index
  int ultimoIndice_ = -1;
};

// The accessors of a field table (*.def): for an interface, then for the class
// that implements it. Each unit defines the bodies with XMLReadField and
// XMLWriteField on the same table.
#define XML_GETTER_DECLARADO(elemento, Nombre, Tipo) virtual xmlcampo::Tipo Get##Nombre() = 0;
#define XML_SETTER_DECLARADO(elemento, Nombre, Tipo) \
  virtual void Set##Nombre(xmlcampo::Tipo value) = 0;
#define XML_GETTER_PROPIO(elemento, Nombre, Tipo) xmlcampo::Tipo Get##Nombre() override;
#define XML_SETTER_PROPIO(elemento, Nombre, Tipo) void Set##Nombre(xmlcampo::Tipo value) override;
#define XML_ACCESOS_DEFINIDOS(Clase, elemento, Nombre, Tipo)  \
  xmlcampo::Tipo Clase::Get##Nombre() {                       \
    return XMLReadField<xmlcampo::Tipo>(element_, #elemento); \
  }                                                           \
  void Clase::Set##Nombre(xmlcampo::Tipo value) { XMLWriteField(element_, #elemento, value); }
