#pragma once
#include <string>
#include <string_view>

#include "xml/XMLDocument.h"

// Fixture files beside the tests, and small documents written inline.
inline std::string XmlFixture(const std::string& name) {
  return std::string(TARVEX_SOURCE_DIR) + "/tests/xml/fixtures/" + name;
}

inline std::shared_ptr<TXMLDocument> XmlDocument(std::string_view text) {
  return TXMLDocument::LoadFromBytes(text);
}
