/*
 * Tests the delivery-note list document: loading from a fixture file or inline text, building a
 * new list, and the field and child-list rules every list document shares. Fields are child
 * elements found by exact name, and reading or writing a missing one appends it empty at the
 * record's end, so the order of first touch becomes element order. A record's cabecera and detalle
 * lists are views over the same children, so insert positions count both kinds. Errors come back
 * as typed exceptions whose messages are checked.
 */
#include "xml/listaAlbaranes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Exception.h"
#include "tests/xml/XMLTestSupport.h"

// The delivery-note list, and with it the rules every list document shares.

namespace {

// Parses inline text and returns its root as the delivery-note list.
_di_IXMLlistaAlbaranes Albaranes(std::string_view xml) {
  return GetListaAlbaranes(XmlDocument(xml));
}

// Requires the call to raise EListError with the index in its message; if the call returns
// normally, FAIL records a failure.
void ExpectListIndexError(const std::function<void()>& call, int index) {
  try {
    call();
    FAIL() << "no error for index " << index;
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "Índice de lista fuera de límites (" + std::to_string(index) + ")");
  }
}

TEST(ListaAlbaranesTest, FixtureLoadsWithItsCountsAndValues) {
  const _di_IXMLlistaAlbaranes lista = LoadListaAlbaranes(XmlFixture("albaranes.xml"));
  ASSERT_TRUE(lista);
  // Albaran and nota are no delivery notes.
  ASSERT_EQ(lista->GetCount(), 2);
  // The two counts below show each record's header and detail lists counted apart.
  const _di_IXMLalbaran primero = lista->GetAlbaran(0);
  ASSERT_EQ(primero->GetCabecera()->GetCount(), 1);
  ASSERT_EQ(primero->GetDetalle()->GetCount(), 2);
  const _di_IXMLcabeceraAlbaran cabecera = primero->GetCabecera()->GetItem(0);
  EXPECT_EQ(cabecera->GetNumero(), "A-000123");
  EXPECT_EQ(cabecera->GetCliente(), "000123");  // text keeps its leading zeros
  EXPECT_EQ(cabecera->GetNombreCliente(), "Bar O Muíño");
  // A text field comes back verbatim, with its comma and leading zeros, with no numeric reading.
  EXPECT_EQ(cabecera->GetImporteNetoAlbaran(), "0012,50");
  EXPECT_EQ(cabecera->GetIdVendedor(), 7);
  EXPECT_EQ(cabecera->GetDescuentoTarifa(), 3);
  EXPECT_EQ(primero->GetDetalle()->GetItem(0)->GetCodigoProducto(), "EG1");
  EXPECT_EQ(primero->GetDetalle()->GetItem(0)->GetUnidades(), 24);
  // A negative number of units reads as a signed integer.
  EXPECT_EQ(primero->GetDetalle()->GetItem(1)->GetUnidades(), -6);

  const _di_IXMLcabeceraAlbaran segunda = lista->GetAlbaran(1)->GetCabecera()->GetItem(0);
  EXPECT_EQ(segunda->GetNumero(), "A-000124");
  // A field that is absent or empty in the second record reads as an empty string.
  EXPECT_EQ(segunda->GetCamion(), "");
  // Index 2 equals the count and -1 is below zero; each raises and names its own index.
  ExpectListIndexError([&] { lista->GetAlbaran(2); }, 2);
  ExpectListIndexError([&] { lista->GetAlbaran(-1); }, -1);
}

TEST(ListaAlbaranesTest, MissingOrMalformedFileRaises) {
  // A missing file raises, unlike a file holding another kind of document, which gives an empty
  // handle.
  EXPECT_THROW(LoadListaAlbaranes(XmlFixture("no-existe.xml")), EXMLDocError);
  const std::filesystem::path malformed =
      std::filesystem::temp_directory_path() / "tarvex_albaranes_malformado.xml";
  // The albaran is never closed, so the text is malformed; the temporary stream is flushed and
  // closed at the end of this statement, before the load.
  std::ofstream(malformed) << "<listaAlbaranes><albaran></listaAlbaranes>";
  EXPECT_THROW(LoadListaAlbaranes(malformed.string()), EXMLDocError);
  std::filesystem::remove(malformed);
  // Empty input is a parse error as well.
  EXPECT_THROW(XmlDocument(""), EXMLDocError);
}

TEST(ListaAlbaranesTest, ANewListBuiltInCallOrderGivesThatText) {
  const _di_IXMLlistaAlbaranes lista = NewListaAlbaranes();
  EXPECT_EQ(lista->GetCount(), 0);
  const _di_IXMLalbaran albaran = lista->Add();
  const _di_IXMLcabeceraAlbaran cabecera = albaran->GetCabecera()->Add();
  cabecera->SetNumero("A-1");
  cabecera->SetFecha("05/03/2024");
  const _di_IXMLdetalleAlbaran detalle = albaran->GetDetalle()->Add();
  detalle->SetCodigoProducto("EG1");
  detalle->SetUnidades(24);
  // Elements appear in the order the setters first touched them, nested under the record and list
  // they were added to.
  EXPECT_EQ(lista->GetXML(),
            "<listaAlbaranes><albaran><cabecera><numero>A-1</numero><fecha>05/03/2024</fecha>"
            "</cabecera><detalle><codigoProducto>EG1</codigoProducto><unidades>24</unidades>"
            "</detalle></albaran></listaAlbaranes>");
  const std::string document = lista->GetOwnerDocument()->GetXML();
  // rfind from position 0 only matches at the start, so the whole document begins with the
  // declaration, which the list's own GetXML leaves out.
  EXPECT_EQ(document.rfind("<?xml version=\"1.0\"?>", 0), 0u) << document;
}

TEST(ListaAlbaranesTest, FieldsAreFoundByExactNameAndCreatedWhenMissing) {
  const _di_IXMLlistaAlbaranes lista = Albaranes(
      "<listaAlbaranes><albaran><cabecera><Numero>7</Numero><fecha/><idVendedor></idVendedor>"
      "<comentario>uno</comentario><comentario>dos</comentario></cabecera>"
      "<detalle><unidades>doce</unidades></detalle></albaran></listaAlbaranes>");
  const _di_IXMLalbaran albaran = lista->GetAlbaran(0);
  const _di_IXMLcabeceraAlbaran cabecera = albaran->GetCabecera()->GetItem(0);
  EXPECT_EQ(cabecera->GetNumero(), "");  // Numero is another element
  EXPECT_EQ(cabecera->GetFecha(), "");
  // An empty element reads as integer 0, the same as a missing one.
  EXPECT_EQ(cabecera->GetIdVendedor(), 0);
  EXPECT_EQ(cabecera->GetDelegacion(), 0);  // missing integer
  // The first of two elements of one name is the field.
  EXPECT_EQ(cabecera->GetComentario(), "uno");
  // The write goes into the first comentario and leaves the second as it was.
  cabecera->SetComentario("tres");
  // Reads appended the missing elements, in the order they were touched.
  EXPECT_EQ(cabecera->GetXML(),
            "<cabecera><Numero>7</Numero><fecha/><idVendedor/><comentario>tres</comentario>"
            "<comentario>dos</comentario><numero/><delegacion/></cabecera>");
  // Text that is no number raises on an integer read.
  EXPECT_THROW(albaran->GetDetalle()->GetItem(0)->GetUnidades(), Exception);
}

TEST(ListaAlbaranesTest, SettersPlaceElementsInOrderOfFirstTouch) {
  const _di_IXMLcabeceraAlbaran cabecera = NewListaAlbaranes()->Add()->GetCabecera()->Add();
  cabecera->SetNumero("1");
  cabecera->SetFecha("01/01/2024");
  cabecera->SetNumeroPedido("P7");
  cabecera->SetPaisFiscalCliente("ES");
  // Setting numero again rewrites its element in place and does not move it to the end.
  cabecera->SetNumero("2");
  cabecera->SetIdVendedor(-5);
  // An empty value keeps the element, written self-closing.
  cabecera->SetFecha("");
  EXPECT_EQ(cabecera->GetXML(),
            "<cabecera><numero>2</numero><fecha/><numeroPedido>P7</numeroPedido>"
            "<paisFiscalCliente>ES</paisFiscalCliente><idVendedor>-5</idVendedor></cabecera>");
  EXPECT_EQ(cabecera->GetIdVendedor(), -5);
}

TEST(ListaAlbaranesTest, ChildListsShareTheirRecordsChildren) {
  const _di_IXMLlistaAlbaranes lista = Albaranes(
      "<listaAlbaranes><albaran><cabecera><numero>1</numero></cabecera>"
      "<detalle><codigoProducto>a</codigoProducto></detalle>"
      "<detalle><codigoProducto>b</codigoProducto></detalle>"
      "<cabecera><numero>2</numero></cabecera></albaran><albaran/></listaAlbaranes>");
  const _di_IXMLalbaran albaran = lista->GetAlbaran(0);
  // Each call returns the same list object, and so does a fresh GetAlbaran(0).
  EXPECT_EQ(albaran->GetCabecera(), albaran->GetCabecera());
  EXPECT_EQ(lista->GetAlbaran(0)->GetCabecera(), albaran->GetCabecera());
  // The cabecera and detalle children interleave in the record, yet each list counts only its own
  // kind.
  ASSERT_EQ(albaran->GetCabecera()->GetCount(), 2);
  ASSERT_EQ(albaran->GetDetalle()->GetCount(), 2);
  EXPECT_EQ(albaran->GetCabecera()->GetItem(1)->GetNumero(), "2");
  EXPECT_EQ(albaran->GetDetalle()->GetItem(1)->GetCodigoProducto(), "b");

  // Insert counts every child of the record, of either list.
  albaran->GetDetalle()->Insert(0)->SetCodigoProducto("z");
  // After the detalle inserted at 0, position 2 falls between the first cabecera and detalle a, so
  // the new cabecera becomes cabecera item 1.
  albaran->GetCabecera()->Insert(2)->SetNumero("m");
  EXPECT_EQ(albaran->GetDetalle()->GetItem(0)->GetCodigoProducto(), "z");
  EXPECT_EQ(albaran->GetXML(),
            "<albaran><detalle><codigoProducto>z</codigoProducto></detalle>"
            "<cabecera><numero>1</numero></cabecera><cabecera><numero>m</numero></cabecera>"
            "<detalle><codigoProducto>a</codigoProducto></detalle>"
            "<detalle><codigoProducto>b</codigoProducto></detalle>"
            "<cabecera><numero>2</numero></cabecera></albaran>");
  EXPECT_EQ(albaran->GetCabecera()->GetItem(1)->GetNumero(), "m");
  EXPECT_EQ(albaran->GetCabecera()->GetCount(), 3);
  // The record now has six children and 7 is past their end, so the insert raises with that index.
  ExpectListIndexError([&] { albaran->GetDetalle()->Insert(7); }, 7);

  const _di_IXMLalbaran vacio = lista->GetAlbaran(1);
  EXPECT_EQ(vacio->GetCabecera()->GetCount(), 0);
  // A record with no children has no cabecera, so item 0 is out of range.
  ExpectListIndexError([&] { vacio->GetCabecera()->GetItem(0); }, 0);

  // A new albaran at the front moves the old first record to index 1.
  lista->Insert(0);
  EXPECT_EQ(lista->GetCount(), 3);
  EXPECT_EQ(lista->GetAlbaran(1)->GetCabecera()->GetItem(0)->GetNumero(), "1");
}

TEST(ListaAlbaranesTest, AFieldHoldingMoreThanOneTextNodeRaisesOnReadAndWrite) {
  const _di_IXMLcabeceraAlbaran cabecera =
      Albaranes(
          "<listaAlbaranes><albaran><cabecera><numero><x/></numero><fecha><!--?--></fecha>"
          "<cliente>12<![CDATA[3]]></cliente><camion><![CDATA[<7>]]></camion></cabecera>"
          "</albaran></listaAlbaranes>")
          ->GetAlbaran(0)
          ->GetCabecera()
          ->GetItem(0);
  // An element inside numero or a comment inside fecha is no single text node, so reads and writes
  // raise; in cliente, text followed by character data makes two nodes and raises too.
  EXPECT_THROW(cabecera->GetNumero(), EXMLNotSingleTextNode);
  EXPECT_THROW(cabecera->SetNumero("1"), EXMLNotSingleTextNode);
  EXPECT_THROW(cabecera->GetFecha(), EXMLNotSingleTextNode);
  EXPECT_THROW(cabecera->SetFecha("1"), EXMLNotSingleTextNode);
  EXPECT_THROW(cabecera->GetCliente(), EXMLNotSingleTextNode);
  EXPECT_EQ(cabecera->GetCamion(), "<7>");  // one character-data section is one text
}

TEST(ListaAlbaranesTest, AnyHandleKeepsTheDocumentAlive) {
  _di_IXMLdetalleAlbaran detalle;
  {
    // The list handle goes at the end of this block, and the detalle handle alone must keep the
    // document usable.
    const _di_IXMLlistaAlbaranes lista = NewListaAlbaranes();
    detalle = lista->Add()->GetDetalle()->Add();
  }
  detalle->SetUnidades(3);
  EXPECT_EQ(detalle->GetUnidades(), 3);
  EXPECT_NE(detalle->GetOwnerDocument()->GetXML().find("<listaAlbaranes><albaran><detalle>"),
            std::string::npos);
}

}  // namespace
