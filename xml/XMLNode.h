#pragma once
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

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

// What every bound node offers. A handle whose node a list removed raises
// EXMLNodeRemoved on every call.
class IXMLNode {
public:
  virtual ~IXMLNode() = default;
  // The element's name; "#text", "#cdata-section" or "#comment" for those.
  virtual std::string GetNodeName() const = 0;
  // The element's own text, UTF-8, without declaration or indentation: the
  // Estrella Galicia export writes its files from the root's.
  virtual std::string GetXML() const = 0;
  virtual std::shared_ptr<TXMLDocument> GetOwnerDocument() const = 0;
  // Every child node (elements, text, comments) in document order, each as
  // the class its parent makes for it: a list's records, a record's child
  // lists' records, anything else a plain node. A child list, which has no
  // element of its own, gives its record's children.
  virtual std::vector<std::shared_ptr<IXMLNode>> GetChildNodes() = 0;
};
using _di_IXMLNode = std::shared_ptr<IXMLNode>;

// What every list offers beside its typed operations. Positions count the
// list's items only, from 0; children of other names stay where they are.
class IXMLNodeCollection : public IXMLNode {
public:
  virtual int GetCount() const = 0;
  // Item `index` as a node (EListError outside the list).
  virtual _di_IXMLNode GetNode(int index) = 0;
  // Removes every item.
  virtual void Clear() = 0;
  // Removes item `index` (EListError outside the list).
  virtual void Delete(int index) = 0;
  // Removes `node` when it is an item of this list and answers the position
  // it had; -1, and nothing removed, for any other node.
  virtual int Remove(const _di_IXMLNode& node) = 0;
};
using _di_IXMLNodeCollection = std::shared_ptr<IXMLNodeCollection>;

// ---- element helpers ---------------------------------------------------------

// An element bears `name` when its qualified or its local name is exactly
// `name` (letter case counts: "Numero" is not "numero").
bool XMLNameMatches(pugi::xml_node node, std::string_view name);
std::string XMLElementText(pugi::xml_node element);  // GetXML of one element
std::string XMLNodeName(pugi::xml_node node);        // GetNodeName of one node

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
// The field's content becomes one text node; "" leaves it empty (the text
// node it had leaves through the document, which may hold a handle to it).
void XMLWriteField(TXMLDocument& document, pugi::xml_node record, const char* name,
                   const xmlcampo::Texto& value);
void XMLWriteField(TXMLDocument& document, pugi::xml_node record, const char* name,
                   xmlcampo::Entero value);
void XMLWriteField(TXMLDocument& document, pugi::xml_node record, const char* name,
                   xmlcampo::Real value);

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

// A bound node: a record, a plain node, or (through TXMLNodeCollection) a
// list.
template <class Interfaz>
class TXMLNode : public Interfaz, public TXMLNodeObject {
public:
  // `document` owns this object.
  TXMLNode(TXMLDocument& document, pugi::xml_node node) : TXMLNodeObject(document, node) {}
  std::string GetNodeName() const override { return XMLNodeName(Node()); }
  std::string GetXML() const override { return XMLElementText(Node()); }
  std::shared_ptr<TXMLDocument> GetOwnerDocument() const override {
    (void)Node();  // a removed node has no document any more
    return document_.shared_from_this();
  }
  std::vector<_di_IXMLNode> GetChildNodes() override {
    std::vector<_di_IXMLNode> nodes;
    for (pugi::xml_node child : Node().children()) nodes.push_back(ChildHandle(child));
    return nodes;
  }
};

// Any node no binding class stands for: a field element, a text, an element
// of a name no list knows.
class TXMLPlainNode final : public TXMLNode<IXMLNode> {
public:
  using TXMLNode::TXMLNode;
};

// A list of items of one tag. A root list works on its own element; a child
// list has none of its own and works on its record's element, whose children
// it shares with the record's other list.
template <class Interfaz, class ClaseItem, class InterfazItem>
class TXMLNodeCollection : public TXMLNode<Interfaz> {
public:
  // A root list, on its own element.
  TXMLNodeCollection(TXMLDocument& document, pugi::xml_node element, const char* itemTag)
      : TXMLNode<Interfaz>(document, element), itemTag_(itemTag) {}
  // A child list, on the element of `record`, which owns it.
  TXMLNodeCollection(TXMLNodeObject& record, const char* itemTag)
      : TXMLNode<Interfaz>(record.Document(), record.Node()), itemTag_(itemTag), record_(&record) {}

  int GetCount() const override { return XMLCountItems(this->Node(), itemTag_); }
  _di_IXMLNode GetNode(int index) override { return Item(index); }
  void Clear() override {
    const pugi::xml_node host = this->Node();
    for (pugi::xml_node child = host.first_child(); child;) {
      const pugi::xml_node next = child.next_sibling();
      if (XMLNameMatches(child, itemTag_)) this->document_.RemoveNode(child);
      child = next;
    }
  }
  void Delete(int index) override {
    this->document_.RemoveNode(XMLItemAt(this->Node(), itemTag_, index));
  }
  int Remove(const _di_IXMLNode& node) override {
    const auto* object = dynamic_cast<const TXMLNodeObject*>(node.get());
    if (object == nullptr || &object->Document() != &this->document_) return -1;
    const pugi::xml_node item = object->Node();
    if (item.parent() != this->Node() || !XMLNameMatches(item, itemTag_)) return -1;
    int index = 0;
    for (pugi::xml_node n = item.previous_sibling(); n; n = n.previous_sibling())
      if (XMLNameMatches(n, itemTag_)) ++index;
    this->document_.RemoveNode(item);
    return index;
  }

  // The handle of `child` when it is an item of this list, else empty: how a
  // record with child lists makes its children.
  std::shared_ptr<InterfazItem> ItemHandleOf(pugi::xml_node child) {
    return XMLNameMatches(child, itemTag_) ? ItemHandle(child) : nullptr;
  }
  std::shared_ptr<IXMLNode> ChildHandle(pugi::xml_node child) override {
    if (record_ != nullptr) return record_->ChildHandle(child);
    if (std::shared_ptr<InterfazItem> item = ItemHandleOf(child)) return item;
    return TXMLNodeObject::ChildHandle(child);
  }

protected:
  std::shared_ptr<InterfazItem> ItemHandle(pugi::xml_node item) {
    return this->document_.template Handle<InterfazItem>(
        &this->document_.template NodeObject<ClaseItem>(item));
  }
  std::shared_ptr<InterfazItem> Item(int index) {
    const pugi::xml_node host = this->Node();
    // A list read item by item would walk its children from the start for
    // each one (a file of a hundred thousand items never ends); the next
    // item is found from the last one read, unless an element was removed
    // since, which may have been that one.
    if (ultimo_ && ultimoRemovidos_ != this->document_.ElementsRemoved()) ultimo_ = {};
    pugi::xml_node item;
    if (ultimo_ && index == ultimoIndice_) {
      item = ultimo_;
    } else if (ultimo_ && index == ultimoIndice_ + 1) {
      item = ultimo_.next_sibling();
      while (item && !XMLNameMatches(item, itemTag_)) item = item.next_sibling();
      if (!item) item = XMLItemAt(host, itemTag_, index);  // raises EListError
    } else {
      item = XMLItemAt(host, itemTag_, index);
    }
    ultimoIndice_ = index;
    ultimo_ = item;
    ultimoRemovidos_ = this->document_.ElementsRemoved();
    return ItemHandle(item);
  }
  std::shared_ptr<InterfazItem> AddItem(int index) {
    ultimo_ = {};  // positions after the new item move on by one
    return ItemHandle(XMLInsertItem(this->Node(), itemTag_, index));
  }

private:
  const char* itemTag_;               // a literal of the document's unit
  TXMLNodeObject* record_ = nullptr;  // a child list's record, which owns it
  pugi::xml_node ultimo_;             // the item last read, and its index
  int ultimoIndice_ = -1;
  unsigned long ultimoRemovidos_ = 0;
};

// The accessors of a field table (*.def): for an interface, then for the class
// that implements it. Each unit defines the bodies with XMLReadField and
// XMLWriteField on the same table.
#define XML_GETTER_DECLARADO(elemento, Nombre, Tipo) virtual xmlcampo::Tipo Get##Nombre() = 0;
#define XML_SETTER_DECLARADO(elemento, Nombre, Tipo) \
  virtual void Set##Nombre(xmlcampo::Tipo value) = 0;
#define XML_GETTER_PROPIO(elemento, Nombre, Tipo) xmlcampo::Tipo Get##Nombre() override;
#define XML_SETTER_PROPIO(elemento, Nombre, Tipo) void Set##Nombre(xmlcampo::Tipo value) override;
#define XML_ACCESOS_DEFINIDOS(Clase, elemento, Nombre, Tipo)                                      \
  xmlcampo::Tipo Clase::Get##Nombre() { return XMLReadField<xmlcampo::Tipo>(Node(), #elemento); } \
  void Clase::Set##Nombre(xmlcampo::Tipo value) {                                                 \
    XMLWriteField(document_, Node(), #elemento, value);                                           \
  }
