/*
 * Tests how XmlDocument turns raw bytes into text before parsing. Each byte string is loaded,
 * mapped through GetListaClientes, and the first client's name is compared as UTF-8. Cases cover
 * declared single-byte encodings, the UTF-8 and UTF-16 byte-order marks, encoding names iconv does
 * not know, and bytes that are not valid in the named encoding. A last case checks that a document
 * type declaration neither fetches nor expands anything.
 */
#include "xml/XMLDocument.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/xml/XMLTestSupport.h"
#include "xml/listaClientes.h"

// A partner XML file is read in the encoding its declaration names.

namespace {

std::string NombreDelPrimero(std::string_view bytes) {
  // The document must hold at least one cliente, since index 0 is read.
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
  // A hex escape is split from a following a because a is a hex digit and would be taken into the
  // escape. An ISO-8859-1 declaration still reads bytes 0x80 to 0x9F as Windows-1252 characters,
  // which is how the euro and the curly quotes are expected.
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
      {"ISO-8859-1 as the partners' Windows programs write it",
       "<?xml version='1.0' encoding='ISO-8859-1'?>" + cliente + "\x80 \x93x\x94" + fin, "€ “x”"},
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
  // The FF FE mark selects little-endian UTF-16, so each ASCII byte is followed by a zero byte.
  std::string bytes = "\xFF\xFE";
  for (size_t i = 0; i < text.size(); ++i) {
    // Ñ is two bytes in this UTF-8 source but one UTF-16 unit, D1 00. The extra ++i skips its
    // second byte.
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

// A file is text in one encoding: bytes that are none in the encoding it
// names are no well-formed document, wherever they stand.
TEST(XMLDocumentTest, BytesThatAreNoTextInTheNamedEncodingAreTheXmlError) {
  const std::string cliente = "<listaClientes><cliente><nombre>";
  const std::string fin = "</nombre></cliente></listaClientes>";
  // The lengths of the strings with zero bytes in them are given explicitly. The cases place the
  // bad bytes in element text, after the root element, and in the declaration's own layer.
  const struct {
    const char* what;
    std::string bytes;
  } casos[] = {
      {"Windows-1252 under a UTF-8 declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
                                                     cliente +
                                                     "Ca\xF1"
                                                     "a" +
                                                     fin},
      {"Windows-1252 without a declaration", cliente +
                                                 "Ca\xF1"
                                                 "a" +
                                                 fin},
      {"Windows-1252 behind a UTF-8 mark", "\xEF\xBB\xBF" + cliente +
                                               "Ca\xF1"
                                               "a" +
                                               fin},
      {"in a comment", cliente + fin + "<!-- \xF1 -->"},
      {"a lone surrogate in UTF-16", std::string("\xFF\xFE<\0a\0>\0\x34\xD8<\0/\0a\0>\0", 18)},
      {"UTF-8 under a Windows-1252 declaration",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + cliente + "\xC3\x81vila" + fin},
      {"a byte ISO-8859-1 read as Windows-1252 does not define",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + cliente + "\x9D" + fin},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.what);
    try {
      XmlDocument(c.bytes);
      ADD_FAILURE() << "loaded";
    } catch (const EXMLDocError& e) {
      // rfind at position 0 tests only that the message starts with the generic invalid-document
      // prefix.
      EXPECT_EQ(e.Message().rfind("El documento XML no es válido: ", 0), 0u) << e.Message();
    }
  }
}

// No external DTD is fetched and no entity of one expanded: the files come
// from the partner's server.
TEST(XMLDocumentTest, ADocumentTypeDeclarationExpandsNothing) {
  // The declaration names an external DTD and a system entity. The name must come back as the
  // literal entity reference, showing that nothing was loaded or substituted.
  const std::string bytes =
      "<?xml version=\"1.0\"?><!DOCTYPE listaClientes SYSTEM \"http://127.0.0.1:9/x.dtd\" "
      "[<!ENTITY e SYSTEM \"file:///etc/passwd\">]><listaClientes><cliente><nombre>&e;</nombre>"
      "</cliente></listaClientes>";
  EXPECT_EQ(NombreDelPrimero(bytes), "&e;");
}

}  // namespace
