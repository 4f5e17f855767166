#pragma once
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Exception.h"

// Base of the objects that the document makes for its elements (records,
// lists); the document owns them, so they live exactly as long as it does.
class TXMLNodeObject {
public:
  virtual ~TXMLNodeObject() = default;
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

private:
  TXMLDocument() = default;
  pugi::xml_node RootElement(const char* rootName);

  pugi::xml_document document_;
  std::unordered_map<pugi::xml_node_struct*, std::unique_ptr<TXMLNodeObject>> nodes_;
};
