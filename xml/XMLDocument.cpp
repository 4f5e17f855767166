#include "xml/XMLDocument.h"

#include <fstream>
#include <iterator>

#include "platform/core/Encoding.h"
#include "xml/XMLErrors.h"
#include "xml/XMLNode.h"

namespace {

// Whitespace-only text between elements is dropped (the default); comments
// are kept as nodes, so a field holding one is no single text node. No DTD
// is loaded and no entity of one is expanded: pugixml does neither, and the
// files come from the partner's server.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The encoding named by the declaration at the very start of the bytes, or ""
// when there is no ASCII declaration or it names none.
std::string DeclaredEncoding(std::string_view bytes) {
  if (bytes.substr(0, 5) != "<?xml") return "";
  const size_t close = bytes.find("?>");
  const std::string_view declaration = bytes.substr(0, close);
  size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return "";
  at = declaration.find_first_not_of(" \t\r\n", at + 8);
  if (at == std::string_view::npos || declaration[at] != '=') return "";
  at = declaration.find_first_not_of(" \t\r\n", at + 1);
  if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\''))
    return "";
  const size_t end = declaration.find(declaration[at], at + 1);
  if (end == std::string_view::npos) return "";
  return std::string(declaration.substr(at + 1, end - at - 1));
}

bool HasUnicodeBom(std::string_view bytes) {
  return bytes.substr(0, 2) == "\xFE\xFF" || bytes.substr(0, 2) == "\xFF\xFE" ||
         bytes.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4);
}

// The encoding a UTF-16 byte-order mark names; null for none (a UTF-32
// little-endian mark starts like one and is left to pugixml).
const char* Utf16Mark(std::string_view bytes) {
  if (bytes.substr(0, 2) == "\xFE\xFF") return "UTF-16BE";
  if (bytes.substr(0, 2) == "\xFF\xFE" && bytes.substr(2, 2) != std::string_view("\0\0", 2))
    return "UTF-16LE";
  return nullptr;
}

}  // namespace

std::shared_ptr<TXMLDocument> TXMLDocument::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EXMLDocError("No se puede abrir el fichero \"" + fileName + "\"");
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EXMLDocError("No se puede leer el fichero \"" + fileName + "\"");
  try {
    return LoadFromBytes(bytes);
  } catch (const EXMLDocError& e) {
    throw EXMLDocError("Fichero \"" + fileName + "\": " + e.Message());
  }
}

std::shared_ptr<TXMLDocument> TXMLDocument::LoadFromBytes(std::string_view bytes) {
  std::shared_ptr<TXMLDocument> document(new TXMLDocument);
  // A byte-order mark says more than any declaration; without one the
  // declaration names the encoding, and UTF-8 is XML's own default.
  std::string converted;
  pugi::xml_encoding encoding = pugi::encoding_utf8;
  if (HasUtf8Bom(bytes)) {
    bytes.remove_prefix(3);
  } else if (const char* utf16 = Utf16Mark(bytes)) {
    // pugixml would drop a lone surrogate without a word; iconv refuses it.
    try {
      converted = ConvertToUtf8(bytes.substr(2), utf16);
    } catch (const Exception& e) {
      throw EXMLDocError("El documento XML no es válido: " + e.Message());
    }
    bytes = converted;
  } else if (HasUnicodeBom(bytes) ||
             (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0'))) {
    encoding = pugi::encoding_auto;  // UTF-32, or UTF-16 without a mark: pugixml tells them apart
  } else {
    const std::string declared = DeclaredEncoding(bytes);
    const std::string name = Upper(declared);
    if (name.empty() || name == "UTF-8" || name == "UTF8" || name == "US-ASCII" ||
        name == "ASCII") {
      encoding = pugi::encoding_utf8;
    } else {
      // ISO-8859-1 is read as Windows-1252 there (see ConvertToUtf8).
      try {
        converted = ConvertToUtf8(bytes, declared);
      } catch (const EncodingError& e) {
        throw EXMLDocError("El documento XML no es válido: " + e.Message());
      } catch (const Exception& e) {
        throw EXMLDocError("No se puede leer la codificación \"" + declared + "\": " + e.Message());
      }
      bytes = converted;
    }
  }
  // pugixml takes UTF-8 as it comes: Windows-1252 bytes in a file that says
  // UTF-8 would reach the database as text it refuses, record by record.
  if (encoding == pugi::encoding_utf8) {
    if (const size_t at = FirstInvalidUtf8(bytes); at != std::string_view::npos)
      throw EXMLDocError("El documento XML no es válido: el texto no es UTF-8 válido (posición " +
                         std::to_string(at) + ")");
  }
  const pugi::xml_parse_result result =
      document->document_.load_buffer(bytes.data(), bytes.size(), kParseOptions, encoding);
  if (!result)
    throw EXMLDocError(std::string("El documento XML no es válido: ") + result.description() +
                       " (posición " + std::to_string(result.offset) + ")");
  return document;
}

std::shared_ptr<TXMLDocument> TXMLDocument::NewDocument() {
  std::shared_ptr<TXMLDocument> document(new TXMLDocument);
  pugi::xml_node declaration = document->document_.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  return document;
}

std::string TXMLDocument::GetXML() const {
  XMLStringWriter writer;
  document_.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return writer.text;
}

pugi::xml_node TXMLDocument::RootElement(const char* rootName) {
  pugi::xml_node root = document_.document_element();
  if (!root) return document_.append_child(rootName);
  return XMLNameMatches(root, rootName) ? root : pugi::xml_node();
}

void TXMLDocument::RemoveNode(pugi::xml_node node) {
  // Every node below `node`, parents before children, without recursion: a
  // partner file may nest deeper than the stack would like.
  Retire(node);
  for (pugi::xml_node n = node.first_child(); n;) {
    Retire(n);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n != node && !n.next_sibling()) n = n.parent();
    n = n == node ? pugi::xml_node() : n.next_sibling();
  }
  if (node.type() == pugi::node_element) ++elementsRemoved_;
  node.parent().remove_child(node);
}

void TXMLDocument::Retire(pugi::xml_node node) {
  const auto it = nodes_.find(node.internal_object());
  if (it == nodes_.end()) return;
  it->second->MarkRemoved();
  removed_.push_back(std::move(it->second));
  nodes_.erase(it);
}
