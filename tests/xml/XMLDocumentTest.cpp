#include "xml/XMLDocument.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/xml/XMLTestSupport.h"
#include "xml/listaClientes.h"

// A partner XML file is read in the encoding its declaration names.

namespace {

std::string NombreDelPrimero(std::string_view bytes) {
  return GetListaClientes(XmlDocument(bytes))->GetCliente(0)->GetNombre();
}

TEST(XMLDocumentTest, TextIsReadInTheDeclaredEncoding) {
  struct Caso {
    const char* what;
    std::string bytes;
    const char* nombre;
  };
  const std::string cliente = "<listaClientes><cliente><nombre>";
  const std::string fin = "</nombre></cliente></listaClientes>";
  const Caso casos[] = {
      {"UTF-8 by default", cliente + "Caña €" + fin, "Caña €"},
      {"windows-1252",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + cliente +
           "Ca\xF1"
           "a \x80" +
           fin,
       "Caña €"},
      {"ISO-8859-1",
       "<?xml version='1.0' encoding='iso-8859-1'?>" + cliente +
           "Ca\xF1"
           "a" +
           fin,
       "Caña"},
      {"ISO-8859-15 through iconv",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>" + cliente +
           "Ca\xF1"
           "a \xA4" +
           fin,
       "Caña €"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + cliente + "Caña" + fin, "Caña"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NombreDelPrimero(c.bytes), c.nombre);
  }
}

TEST(XMLDocumentTest, Utf16WithByteOrderMarkIsRead) {
  const std::string text = "<listaClientes><cliente><nombre>Ñ</nombre></cliente></listaClientes>";
  std::string bytes = "\xFF\xFE";
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "Ñ") == 0) {  // U+00D1
      bytes += "\xD1";
      bytes += '\0';
      ++i;
      continue;
    }
    bytes += text[i];
    bytes += '\0';
  }
  EXPECT_EQ(NombreDelPrimero(bytes), "Ñ");
}

TEST(XMLDocumentTest, AnEncodingIconvDoesNotKnowFailsToLoad) {
  EXPECT_THROW(XmlDocument("<?xml version=\"1.0\" encoding=\"x-tarvex-7\"?><listaClientes/>"),
               EXMLDocError);
  // Bytes that make no text in the declared encoding, too.
  EXPECT_THROW(XmlDocument("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?><a/>"), EXMLDocError);
}

// No external DTD is fetched and no entity of one expanded: the files come
// from the partner's server.
TEST(XMLDocumentTest, ADocumentTypeDeclarationExpandsNothing) {
  const std::string bytes =
      "<?xml version=\"1.0\"?><!DOCTYPE listaClientes SYSTEM \"http://127.0.0.1:9/x.dtd\" "
      "[<!ENTITY e SYSTEM \"file:///etc/passwd\">]><listaClientes><cliente><nombre>&e;</nombre>"
      "</cliente></listaClientes>";
  EXPECT_EQ(NombreDelPrimero(bytes), "&e;");
}

}  // namespace
