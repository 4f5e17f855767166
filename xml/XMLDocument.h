#pragma once
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Exception.h"
#include "xml/XMLErrors.h"

class IXMLNode;
class TXMLDocument;

// Base of the objects that the document makes for its nodes (lists, records,
// plain nodes); the document owns them, so they live exactly as long as it
// does, also after their node left it.
class TXMLNodeObject {
public:
  TXMLNodeObject(TXMLDocument& document, pugi::xml_node node) : document_(document), node_(node) {}
  virtual ~TXMLNodeObject() = default;
  TXMLNodeObject(const TXMLNodeObject&) = delete;
  TXMLNodeObject& operator=(const TXMLNodeObject&) = delete;

  TXMLDocument& Document() const { return document_; }
  // The node this object stands for; EXMLNodeRemoved once a list removed it.
  pugi::xml_node Node() const;
  // A child node of this one as the class this one makes for the child's
  // name (a list's records, a record's child lists' records), or as a plain
  // node.
  virtual std::shared_ptr<IXMLNode> ChildHandle(pugi::xml_node child);
  // The node left the document and pugixml freed it: from now on every use
  // raises. A record hands this on to the child lists it holds.
  virtual void MarkRemoved();

protected:
  TXMLDocument& document_;

private:
  pugi::xml_node node_;
  std::string removedName_;  // what the error names once node_ is gone
};

// One parsed partner XML document. Callers never hold it directly: every
// handle to a list or record of the document shares its ownership (an
// aliasing shared_ptr), so the document lives while any handle does and
// releasing the last frees it with all its node objects.
class TXMLDocument : public std::enable_shared_from_this<TXMLDocument> {
public:
  // Reads and parses the file at once; raises EXMLDocError when it cannot be
  // opened or read or is not well-formed XML.
  static std::shared_ptr<TXMLDocument> LoadFromFile(const std::string& fileName);
  // The same for bytes already in memory (a file's whole content).
  static std::shared_ptr<TXMLDocument> LoadFromBytes(std::string_view bytes);
  // An empty document holding only the declaration, version "1.0".
  static std::shared_ptr<TXMLDocument> NewDocument();

  // The whole document as UTF-8 text, declaration included when it has one.
  std::string GetXML() const;

  // The document element bound as `Clase` under interface `I`: an empty handle
  // when the element has another name; a document without one gets it.
  template <class Clase, class I>
  std::shared_ptr<I> BindRoot(const char* rootName) {
    const pugi::xml_node root = RootElement(rootName);
    if (!root) return nullptr;
    return Handle<I>(&NodeObject<Clase>(root));
  }

  // The node object of `element`, made as `Clase` on first touch. An element
  // gets its class from the one place that asks for it (its parent's list by
  // the item tag), so it is always asked for under the same class.
  template <class Clase>
  Clase& NodeObject(pugi::xml_node element) {
    std::unique_ptr<TXMLNodeObject>& slot = nodes_[element.internal_object()];
    if (slot) {
      // Replacing it would leave the handles to the old object dangling.
      if (auto* made = dynamic_cast<Clase*>(slot.get())) return *made;
      throw Exception(std::string("El elemento \"") + element.name() + "\" ya tiene otra clase");
    }
    auto object = std::make_unique<Clase>(*this, element);
    Clase& result = *object;
    slot = std::move(object);
    return result;
  }

  // A handle to one of this document's objects that keeps the document alive.
  template <class I>
  std::shared_ptr<I> Handle(I* object) {
    return std::shared_ptr<I>(shared_from_this(), object);
  }

  // Takes `node` and everything below it out of the document. pugixml frees
  // the nodes and may hand their memory to the next node it makes, so their
  // objects leave the lookup at once; they are kept, marked removed, until
  // the document goes, because a caller may still hold handles to them.
  void RemoveNode(pugi::xml_node node);
  // How many elements were removed so far: a list's remembered position is
  // good only while this stays the same.
  unsigned long ElementsRemoved() const { return elementsRemoved_; }

private:
  TXMLDocument() = default;
  pugi::xml_node RootElement(const char* rootName);
  void Retire(pugi::xml_node node);

  pugi::xml_document document_;
  std::unordered_map<pugi::xml_node_struct*, std::unique_ptr<TXMLNodeObject>> nodes_;
  std::vector<std::unique_ptr<TXMLNodeObject>> removed_;
  unsigned long elementsRemoved_ = 0;
};
