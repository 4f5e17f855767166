/*
 * Implements the shared node-object behaviour, element-name matching, typed field access and item
 * positioning for the list bindings. Field reads and writes both go through XMLFieldElement, so
 * reading a missing field appends an empty element to the record. Written text is removed through
 * the document, so any handle to the old text node is marked removed. Item counting and lookup see
 * only children matching the tag; insertion positions count every child.
 */
#include "xml/XMLNode.h"

#include <cstring>

#include "xml/XMLValue.h"

namespace {

bool IsText(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The one text node of a field element, or none when it is empty; anything
// else (a child element, a comment, several pieces) has no single value.
pugi::xml_node SingleTextNode(pugi::xml_node field) {
  // An empty field gives the null node, whose value() is "", so FieldText reads "" for it.
  const pugi::xml_node first = field.first_child();
  if (!first) return first;
  if (!IsText(first) || first.next_sibling()) throw EXMLNotSingleTextNode(field.name());
  return first;
}

std::string FieldText(pugi::xml_node record, const char* name) {
  return SingleTextNode(XMLFieldElement(record, name)).value();
}

}  // namespace

pugi::xml_node TXMLNodeObject::Node() const {
  if (!node_) throw EXMLNodeRemoved(removedName_);
  return node_;
}

std::shared_ptr<IXMLNode> TXMLNodeObject::ChildHandle(pugi::xml_node child) {
  return document_.Handle<IXMLNode>(&document_.NodeObject<TXMLPlainNode>(child));
}

void TXMLNodeObject::MarkRemoved() {
  // The name is taken before node_ is cleared, because afterwards nothing is left to name; Node()
  // then raises EXMLNodeRemoved with it.
  removedName_ = XMLNodeName(node_);
  node_ = {};
}

bool XMLNameMatches(pugi::xml_node node, std::string_view name) {
  if (node.type() != pugi::node_element) return false;
  const std::string_view qualified = node.name();
  if (qualified == name) return true;
  const size_t colon = qualified.find(':');
  // Only the part after the first colon is compared: "cbc:Numero" matches "Numero", but
  // "cbc:numero" does not.
  return colon != std::string_view::npos && qualified.substr(colon + 1) == name;
}

std::string XMLElementText(pugi::xml_node element) {
  XMLStringWriter writer;
  element.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return writer.text;
}

std::string XMLNodeName(pugi::xml_node node) {
  switch (node.type()) {
    case pugi::node_pcdata:
      return "#text";
    case pugi::node_cdata:
      return "#cdata-section";
    case pugi::node_comment:
      return "#comment";
    default:
      return node.name();
  }
}

pugi::xml_node XMLFieldElement(pugi::xml_node record, const char* name) {
  for (pugi::xml_node child : record.children())
    if (XMLNameMatches(child, name)) return child;
  // Reading appends the element too, so even reading a field changes the document.
  return record.append_child(name);
}

template <>
xmlcampo::Texto XMLReadField<xmlcampo::Texto>(pugi::xml_node record, const char* name) {
  return FieldText(record, name);
}

template <>
xmlcampo::Entero XMLReadField<xmlcampo::Entero>(pugi::xml_node record, const char* name) {
  const std::string text = FieldText(record, name);
  // Empty text gives 0 without calling the conversion; only non-empty text can make it raise.
  return text.empty() ? 0 : XMLTextToInteger(text);
}

template <>
xmlcampo::Real XMLReadField<xmlcampo::Real>(pugi::xml_node record, const char* name) {
  const std::string text = FieldText(record, name);
  return text.empty() ? 0 : XMLTextToFloat(text);
}

void XMLWriteField(TXMLDocument& document, pugi::xml_node record, const char* name,
                   const xmlcampo::Texto& value) {
  pugi::xml_node field = XMLFieldElement(record, name);
  pugi::xml_node text = SingleTextNode(field);
  if (value.empty()) {
    // Removing through the document marks a held handle to this text node removed instead of
    // leaving it pointing at freed memory.
    if (text) document.RemoveNode(text);
    return;
  }
  if (!text) text = field.append_child(pugi::node_pcdata);
  text.set_value(value.c_str());
}

void XMLWriteField(TXMLDocument& document, pugi::xml_node record, const char* name,
                   xmlcampo::Entero value) {
  XMLWriteField(document, record, name, XMLIntegerText(value));
}

void XMLWriteField(TXMLDocument& document, pugi::xml_node record, const char* name,
                   xmlcampo::Real value) {
  XMLWriteField(document, record, name, XMLFloatText(value));
}

int XMLCountItems(pugi::xml_node host, const char* tag) {
  int count = 0;
  for (pugi::xml_node child : host.children())
    if (XMLNameMatches(child, tag)) ++count;
  return count;
}

pugi::xml_node XMLItemAt(pugi::xml_node host, const char* tag, int index) {
  if (index >= 0) {
    int position = 0;
    for (pugi::xml_node child : host.children())
      if (XMLNameMatches(child, tag) && position++ == index) return child;
  }
  throw EListError(index);
}

pugi::xml_node XMLInsertItem(pugi::xml_node host, const char* tag, int index) {
  // -1 appends without walking the children.
  if (index == -1) return host.append_child(tag);
  if (index >= 0) {
    int position = 0;
    for (pugi::xml_node child : host.children())
      if (position++ == index) return host.insert_child_before(tag, child);
    // Here position is the number of all children: with 3 children, index 3 appends and index 4
    // raises EListError.
    if (position == index) return host.append_child(tag);
  }
  throw EListError(index);
}
