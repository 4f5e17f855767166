// The advance dues of orders and delivery notes, and the uses of advances, as
// the goods-out and goods-in documents load, save and delete them over the
// real company schema.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/core/EntradaAlmacen.h"
#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/MovimientoCartera.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "model/treasury/VtoAnticipoPago.h"
#include "platform/core/Exception.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;

// A null column reads as "<NULL>", so a null can never pass for an empty or zero value in the
// checks.
std::string Texto(const Fila& fila, const std::string& columna) {
  return fila.at(columna).IsNull() ? std::string("<NULL>") : fila.at(columna).AsString();
}
double Doble(const Fila& fila, const std::string& columna) { return fila.at(columna).AsDouble(); }
std::string N(int32_t numero) { return std::to_string(numero); }

// Concept 5 exists on both sides, collection 'C' and payment 'P'. Every advance carries it, and
// every loaded advance and use must come back with it.
constexpr int32_t kConcepto = 5;

class AnticiposAlmacenTest : public CompanyDbFixture {
protected:
  // Each side's row has its own entry side and counter-account. Collections land in HABER against
  // 57000001 and payments in DEBE against 57000002, as the saved movements show.
  void SetUp() override {
    Run("INSERT INTO CONCEPTOCARTERA (CONCEPTO_, TIPO_, DESCRIPCION, PARTIDA, CONTRAPARTIDA) "
        "VALUES (5, 'C', 'Cobro anticipo', 'H', '57000001')");
    Run("INSERT INTO CONCEPTOCARTERA (CONCEPTO_, TIPO_, DESCRIPCION, PARTIDA, CONTRAPARTIDA) "
        "VALUES (5, 'P', 'Pago anticipo', 'D', '57000002')");
  }

  // Builds a goods-out document of the given kind, series and number for customer 7. The
  // unique_ptr keeps it alive for as long as the advances point at it.
  static std::unique_ptr<TSalidaAlmacen> Salida(int32_t tipo, int32_t serie, int32_t numero) {
    auto documento = std::make_unique<TSalidaAlmacen>();
    documento->SetTipo(tipo);
    documento->GetSerie().SetSerie(serie);
    documento->SetNumero(numero);
    documento->GetCliente().SetCliente(7);
    return documento;
  }

  // The goods-in counterpart, built the same way for supplier "PV7".
  static std::unique_ptr<TEntradaAlmacen> Entrada(int32_t tipo, int32_t serie, int32_t numero) {
    auto documento = std::make_unique<TEntradaAlmacen>();
    documento->SetTipo(tipo);
    documento->GetSerie().SetSerie(serie);
    documento->SetNumero(numero);
    documento->GetProveedor().SetProveedor("PV7");
    return documento;
  }

  // An advance in the document's list, its owner left to the save.
  template <class TAnticipo, class TDoc>
  TAnticipo& Anticipo(TDoc& documento, double importe, int numero = 1, int32_t vencimiento = 0) {
    // The document's list owns the new advance; the returned reference stays valid while the
    // document lives. Due 0 lets the save assign the number, which the tests read back through
    // GetVencimiento; a given due such as 9100 is kept.
    TAnticipo* a = documento.GetAnticipos().Add(std::make_unique<TAnticipo>());
    a->SetVencimiento(vencimiento);
    a->SetFecha(EncodeDate(2024, 6, 3));
    a->SetImporte(importe);
    a->SetNumero(numero);
    // Every advance is filed under concept 5, which is what gives its collection or payment
    // movement its side and counter-account.
    a->SetConCartera(kConcepto);
    return *a;
  }

  // A use of an advance in the document's reference list.
  template <class TAnticipo, class TDoc>
  TAnticipo& Referencia(TDoc& documento, TDoc* dueno, int32_t vencimiento, double importe,
                        int32_t factura) {
    // A use names the due and the owner whose advance it is, and records the user as kind 10,
    // series 2, number 55. Invoice 0 marks a use that is not through an invoice.
    TAnticipo* r = documento.GetReferenciasVto().Add(std::make_unique<TAnticipo>());
    r->SetVencimiento(vencimiento);
    r->SetDocumento(dueno);
    r->SetTipoRef(10);
    r->SetSerieRef(2);
    r->SetNumDocRef(55);
    r->SetImporteRef(importe);
    r->SetFacturaRef(factura);
    return *r;
  }

  // Inserts a bare due of type 'A', so uses can be written without saving a whole advance.
  void Vencimiento(int32_t numero) {
    Run("INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO) VALUES (" + N(numero) + ", 'A')");
  }

  // Writes a use row directly. dueno and usuario are each a "kind, series, number" SQL list for
  // the owner and the user, the amount is always 10, and es picks the side: 'S' for sales, 'E' for
  // purchases.
  void UsoVto(int32_t vencimiento, const std::string& dueno, const std::string& usuario,
              const std::string& es) {
    Run("INSERT INTO REFERENCIASVTO (VENCIMIENTO_, TIPODOC_, SERIE_, NUMERODOC_, TIPO_REF, "
        "SERIE_REF, NUMDOC_REF, IMPORTE_REF, ES) VALUES (" +
        N(vencimiento) + ", " + dueno + ", " + usuario + ", 10, '" + es + "')");
  }
};

TEST_F(AnticiposAlmacenTest, TheConceptNamesTheOwnersKindSeriesAndNumber) {
  struct Caso {
    int32_t tipo, serie, numero;
    const char* concepto;
  };
  // The concept is "Anticipo ", then "Pedido" for kind 9, "Albarán" for kind 10 and nothing for
  // kind 8, then the series padded to 4 digits and the number to 7: series 3, number 12 gives
  // "0003/0000012".
  const Caso casos[] = {{9, 3, 12, "Anticipo Pedido 0003/0000012"},
                        {10, 2, 55, "Anticipo Albarán 0002/0000055"},
                        {8, 3, 12, "Anticipo 0003/0000012"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.concepto);
    auto documento = Salida(c.tipo, c.serie, c.numero);
    auto& a = Anticipo<TVtoAnticipoCobro>(*documento, 40);
    EXPECT_EQ(documento->SaveAnticipos(sql_), 1);
    EXPECT_EQ(a.GetConcepto(), c.concepto);
    EXPECT_EQ(
        Texto(Row("SELECT CONCEPTO FROM VENCIMIENTO WHERE VENCIMIENTO_=" + N(a.GetVencimiento())),
              "CONCEPTO"),
        c.concepto);
  }
}

// The save makes the saving document the owner of an advance when it has none or when its owner's
// number is 0, as with borrador. An advance owned by another numbered document keeps that owner,
// and its concept names that owner.
TEST_F(AnticiposAlmacenTest, AnAdvanceOfAnUnnumberedOwnerTakesThisDocument) {
  auto documento = Salida(9, 3, 12);
  auto borrador = Salida(10, 1, 0);
  auto otro = Salida(10, 4, 8);
  auto& sinNumero = Anticipo<TVtoAnticipoCobro>(*documento, 10, 1);
  sinNumero.SetDocumento(borrador.get());
  auto& ajeno = Anticipo<TVtoAnticipoCobro>(*documento, 20, 2);
  ajeno.SetDocumento(otro.get());
  auto& sinDueno = Anticipo<TVtoAnticipoCobro>(*documento, 30, 3);

  ASSERT_EQ(documento->SaveAnticipos(sql_), 3);
  EXPECT_EQ(sinNumero.GetDocumento(), documento.get());
  EXPECT_EQ(sinNumero.GetConcepto(), "Anticipo Pedido 0003/0000012");
  EXPECT_EQ(ajeno.GetDocumento(), otro.get());
  EXPECT_EQ(ajeno.GetConcepto(), "Anticipo Albarán 0004/0000008");
  EXPECT_EQ(sinDueno.GetDocumento(), documento.get());

  // The link row takes the owner's kind, series, number and customer, plus the advance's own
  // number.
  Fila link = Row("SELECT * FROM VTOANTICOBRO WHERE VENCIMIENTO_=" + N(sinNumero.GetVencimiento()));
  EXPECT_EQ(Texto(link, "TIPO_"), "9");
  EXPECT_EQ(Texto(link, "SERIE_"), "3");
  EXPECT_EQ(Texto(link, "NUMEROSALIDA_"), "12");
  EXPECT_EQ(Texto(link, "CLIENTE_"), "7");
  EXPECT_EQ(Texto(link, "NUMERO"), "1");
}

TEST_F(AnticiposAlmacenTest, SavedAdvancesCarryTheirCollectionAndLoadInLinkOrder) {
  auto albaran = Salida(10, 2, 55);
  // The two advances are added out of number order, to show that loading sorts them.
  auto& segundo = Anticipo<TVtoAnticipoCobro>(*albaran, 25, 2);
  segundo.GetVendedor().SetVendedor("VEN1");
  Anticipo<TVtoAnticipoCobro>(*albaran, 15, 1);
  ASSERT_EQ(albaran->SaveAnticipos(sql_), 2);

  // The collection: movement 2 under the concept, on its side, with the
  // counter-account and the advance's salesperson.
  Fila cobro = Row("SELECT * FROM MOVIMIENTOCARTERA WHERE NUMERO=2 AND VENCIMIENTO_=" +
                   N(segundo.GetVencimiento()));
  ASSERT_FALSE(cobro.empty());
  EXPECT_EQ(Texto(cobro, "CONCEPTO_"), "5");
  EXPECT_EQ(Texto(cobro, "TIPO_"), "C");
  EXPECT_EQ(Texto(cobro, "SUBTIPO"), "A");
  EXPECT_DOUBLE_EQ(Doble(cobro, "HABER"), 25);
  EXPECT_DOUBLE_EQ(Doble(cobro, "DEBE"), 0);
  EXPECT_EQ(Texto(cobro, "CONTRAPARTIDA"), "57000001");
  EXPECT_EQ(Texto(cobro, "CONCEPTO"), "Anticipo Albarán 0002/0000055");
  EXPECT_EQ(Texto(cobro, "VENDEDOR_"), "VEN1");
  EXPECT_DOUBLE_EQ(Doble(cobro, "USADO"), 0);
  // Each saved advance carries two movements, and number 2 is the collection checked above.
  EXPECT_EQ(segundo.GetMovimientos().Count(), 2);

  auto leido = Salida(10, 2, 55);
  // The count of 2 covers both advances and no uses. They come back by link number, so 15 (number
  // 1) loads first though it was added second, and each is owned by the loading document.
  EXPECT_EQ(leido->LoadAnticipos(query_), 2);
  ASSERT_EQ(leido->GetAnticipos().Count(), 2);
  const std::vector<double> importes = {leido->GetAnticipos().Get(0)->GetImporte(),
                                        leido->GetAnticipos().Get(1)->GetImporte()};
  EXPECT_EQ(importes, (std::vector<double>{15, 25}));
  for (TVtoAnticipoCobro& a : leido->GetAnticipos()) {
    EXPECT_EQ(a.GetNumero(), a.GetImporte() == 15 ? 1 : 2);
    EXPECT_EQ(a.GetConCartera(), kConcepto);
    EXPECT_EQ(a.GetMovimientos().Count(), 2);
    EXPECT_EQ(a.GetDocumento(), leido.get());
  }
  EXPECT_EQ(leido->GetAnticipos().Get(1)->GetVendedor().Vendedor, "VEN1");
  EXPECT_TRUE(leido->GetReferenciasVto().Empty());
}

TEST_F(AnticiposAlmacenTest, TheCollectionsUsedPartCountsOnlyUsesThroughInvoices) {
  struct Caso {
    const char* nombre;
    int32_t factura;
    double usado;
  };
  const Caso casos[] = {{"by invoice", 7, 30}, {"by document only", 0, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each case runs under its own savepoint on the fixture transaction, since both cases save due
    // 9100.
    db::PuntoGuardado punto(tr_);
    auto pedido = Salida(9, 3, 12);
    Anticipo<TVtoAnticipoCobro>(*pedido, 50, 1, 9100);
    Referencia<TVtoAnticipoCobro>(*pedido, pedido.get(), 9100, 30, c.factura);
    ASSERT_EQ(pedido->SaveAnticipos(sql_), 1);
    // USADO counts a use only when it goes through an invoice: 30 with invoice 7, and 0 with no
    // invoice.
    EXPECT_DOUBLE_EQ(
        Doble(Row("SELECT USADO FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_=9100 AND NUMERO=2"),
              "USADO"),
        c.usado);
  }
}

TEST_F(AnticiposAlmacenTest, ReferencesWriteOnlyUsedAmountsAndNullForNoInvoice) {
  Vencimiento(9200);
  Vencimiento(9201);
  Vencimiento(9202);
  auto albaran = Salida(10, 2, 55);
  auto pedido = Salida(9, 3, 12);
  Referencia<TVtoAnticipoCobro>(*albaran, pedido.get(), 9200, 0, 4);
  Referencia<TVtoAnticipoCobro>(*albaran, pedido.get(), 9201, 12.5, 0);
  Referencia<TVtoAnticipoCobro>(*albaran, pedido.get(), 9202, 7, 4);

  // Only uses with a nonzero amount are written, so 2 of the 3. Invoice 0 is stored as a null
  // FACTURA_REF. The owner's key goes to TIPODOC_, SERIE_ and NUMERODOC_, the user's to the _REF
  // columns.
  EXPECT_EQ(albaran->InsertReferenciasVto(sql_), 2);
  EXPECT_EQ(Count("REFERENCIASVTO", "VENCIMIENTO_=9200"), 0);
  Fila sinFactura = Row("SELECT * FROM REFERENCIASVTO WHERE VENCIMIENTO_=9201");
  EXPECT_EQ(Texto(sinFactura, "FACTURA_REF"), "<NULL>");
  EXPECT_DOUBLE_EQ(Doble(sinFactura, "IMPORTE_REF"), 12.5);
  EXPECT_EQ(Texto(sinFactura, "ES"), "S");
  EXPECT_EQ(Texto(sinFactura, "TIPODOC_") + " " + Texto(sinFactura, "SERIE_") + " " +
                Texto(sinFactura, "NUMERODOC_"),
            "9 3 12");
  EXPECT_EQ(Texto(sinFactura, "TIPO_REF") + " " + Texto(sinFactura, "SERIE_REF") + " " +
                Texto(sinFactura, "NUMDOC_REF"),
            "10 2 55");
  EXPECT_EQ(
      Texto(Row("SELECT FACTURA_REF FROM REFERENCIASVTO WHERE VENCIMIENTO_=9202"), "FACTURA_REF"),
      "4");

  // A use with no owner cannot say whose advance it was.
  auto huerfano = Salida(10, 2, 56);
  // The template arguments are given explicitly because a nullptr owner cannot deduce TDoc.
  // Writing such a use throws.
  Referencia<TVtoAnticipoCobro, TSalidaAlmacen>(*huerfano, nullptr, 9200, 5, 0);
  EXPECT_THROW(huerfano->InsertReferenciasVto(sql_), Exception);
}

TEST_F(AnticiposAlmacenTest, DeletingReferencesTakesBothRolesOfTheDocumentOnItsSide) {
  Vencimiento(9300);
  UsoVto(9300, "9, 3, 12", "10, 2, 55", "S");   // it used an order's advance
  UsoVto(9300, "10, 2, 55", "10, 2, 70", "S");  // a later note used its advance
  UsoVto(9300, "9, 3, 12", "10, 2, 56", "S");   // another note's use
  UsoVto(9300, "9, 3, 12", "10, 2, 55", "E");   // the purchase side's namesake

  auto albaran = Salida(10, 2, 55);
  // Only sales-side rows where 10/2/55 is either owner or user are deleted, 2 of the 4. The use by
  // note 56 and the purchase row with the same numbers stay.
  EXPECT_EQ(albaran->DeleteReferenciasVto(sql_), 2);
  EXPECT_EQ(Count("REFERENCIASVTO", "VENCIMIENTO_=9300"), 2);
  EXPECT_EQ(Count("REFERENCIASVTO", "NUMDOC_REF=56 AND ES='S'"), 1);
  EXPECT_EQ(Count("REFERENCIASVTO", "ES='E'"), 1);
}

TEST_F(AnticiposAlmacenTest, DeletingAdvancesLeavesNoLinkMovementOrUseBehind) {
  auto pedido = Salida(9, 3, 12);
  auto& a = Anticipo<TVtoAnticipoCobro>(*pedido, 50, 1);
  Anticipo<TVtoAnticipoCobro>(*pedido, 20, 2);
  auto otro = Salida(9, 3, 13);
  auto& ajeno = Anticipo<TVtoAnticipoCobro>(*otro, 10, 1);
  ASSERT_EQ(pedido->SaveAnticipos(sql_), 2);
  ASSERT_EQ(otro->SaveAnticipos(sql_), 1);
  UsoVto(a.GetVencimiento(), "9, 3, 12", "10, 2, 55", "S");
  const std::string suyos = "VENCIMIENTO_ IN (" + N(a.GetVencimiento()) + ", " +
                            N(pedido->GetAnticipos().Get(1)->GetVencimiento()) + ")";
  // Two advances with two movements each give 4.
  ASSERT_EQ(Count("MOVIMIENTOCARTERA", suyos), 4);

  // For each of its advances, the delete removes the due, the link, the movements and any uses.
  // The other order's advance keeps its link and both movements.
  EXPECT_EQ(pedido->DeleteAnticipos(sql_), 2);
  for (const char* tabla : {"VENCIMIENTO", "VTOANTICOBRO", "MOVIMIENTOCARTERA", "REFERENCIASVTO"})
    EXPECT_EQ(Count(tabla, suyos), 0) << tabla;
  EXPECT_EQ(Count("VTOANTICOBRO", "VENCIMIENTO_=" + N(ajeno.GetVencimiento())), 1);
  EXPECT_EQ(Count("MOVIMIENTOCARTERA", "VENCIMIENTO_=" + N(ajeno.GetVencimiento())), 2);
}

TEST_F(AnticiposAlmacenTest, ADueWithSeveralLaterMovementsLoadsAndSavesOnce) {
  auto albaran = Salida(10, 2, 55);
  auto& a = Anticipo<TVtoAnticipoCobro>(*albaran, 50, 1);
  ASSERT_EQ(albaran->SaveAnticipos(sql_), 1);
  const std::string n = N(a.GetVencimiento());
  // Adds a third movement under another concept, 99, to the same due.
  Run("INSERT INTO MOVIMIENTOCARTERA (VENCIMIENTO_, NUMERO, TIPO_, CONCEPTO_, HABER) VALUES (" + n +
      ", 3, 'C', 99, 5)");
  // A use by this note, whose advance has the three movements too.
  UsoVto(a.GetVencimiento(), "9, 3, 12", "10, 2, 55", "S");

  auto leido = Salida(10, 2, 55);
  // The 2 is one advance plus one use. Extra movement rows do not repeat the advance, which keeps
  // concept 5 despite the movement under 99.
  EXPECT_EQ(leido->LoadAnticipos(query_), 2);
  ASSERT_EQ(leido->GetAnticipos().Count(), 1);
  ASSERT_EQ(leido->GetReferenciasVto().Count(), 1);
  EXPECT_EQ(leido->GetAnticipos().Get(0)->GetConCartera(), kConcepto);
  EXPECT_EQ(leido->GetReferenciasVto().Get(0)->GetConCartera(), kConcepto);
  EXPECT_EQ(leido->GetAnticipos().Get(0)->GetMovimientos().Count(), 3);

  leido->DeleteAnticipos(sql_);
  // After the delete, saving the loaded advance again writes one link row, not one per movement.
  EXPECT_EQ(leido->SaveAnticipos(sql_), 1);
  EXPECT_EQ(Count("VTOANTICOBRO", "TIPO_=10 AND SERIE_=2 AND NUMEROSALIDA_=55"), 1);
}

TEST_F(AnticiposAlmacenTest, OnlyOrdersAndDeliveryNotesReadUses) {
  Vencimiento(9400);
  UsoVto(9400, "9, 3, 12", "10, 2, 55", "S");
  UsoVto(9400, "8, 3, 12", "10, 2, 55", "S");
  // The advance's link row, so that the uses join.
  Run("INSERT INTO VTOANTICOBRO (VENCIMIENTO_, CLIENTE_, SERIE_, NUMEROSALIDA_, TIPO_, NUMERO) "
      "VALUES (9400, 7, 3, 12, 9, 1)");
  // Only orders (9) and delivery notes (10) read uses. Kinds 8 and 20 with the same series and
  // number get none.
  for (int32_t tipo : {8, 20}) {
    SCOPED_TRACE(tipo);
    auto documento = Salida(tipo, 3, 12);
    documento->LoadAnticipos(query_);
    EXPECT_TRUE(documento->GetReferenciasVto().Empty());
  }
  auto pedido = Salida(9, 3, 12);
  // The order matches only the use it owns; the use owned by kind 8 is not attached.
  EXPECT_EQ(pedido->LoadAnticipos(query_), 2);  // its advance and its one use
  EXPECT_EQ(pedido->GetReferenciasVto().Count(), 1);
}

TEST_F(AnticiposAlmacenTest, EachLoadedUseOwnsADocumentOfItsOwn) {
  auto pedido = Salida(9, 3, 12);
  pedido->GetCliente().SetCliente(4321);
  Anticipo<TVtoAnticipoCobro>(*pedido, 50, 1, 9500);
  Anticipo<TVtoAnticipoCobro>(*pedido, 60, 2, 9501);
  ASSERT_EQ(pedido->SaveAnticipos(sql_), 2);
  auto albaran = Salida(10, 2, 55);
  Referencia<TVtoAnticipoCobro>(*albaran, pedido.get(), 9500, 10, 0);
  Referencia<TVtoAnticipoCobro>(*albaran, pedido.get(), 9501, 15, 0);
  ASSERT_EQ(albaran->InsertReferenciasVto(sql_), 2);

  auto leido = Salida(10, 2, 55);
  // Each use loads with a newly built owner of its own: not the loader, not the original order and
  // not the other use's owner. That owner is filled from the link row, so its customer is 4321
  // rather than the default 7.
  EXPECT_EQ(leido->LoadAnticipos(query_), 2);
  ASSERT_EQ(leido->GetReferenciasVto().Count(), 2);
  std::vector<const TSalidaAlmacen*> duenos;
  double usado = 0;
  for (TVtoAnticipoCobro& r : leido->GetReferenciasVto()) {
    const TSalidaAlmacen* dueno = r.GetDocumento();
    ASSERT_NE(dueno, nullptr);
    EXPECT_NE(dueno, leido.get());
    EXPECT_NE(dueno, pedido.get());
    EXPECT_EQ(dueno->GetTipo(), 9);
    EXPECT_EQ(dueno->GetSerieCodigo(), 3);
    EXPECT_EQ(dueno->GetNumero(), 12);
    EXPECT_EQ(dueno->GetCliente().GetCliente(), 4321);
    EXPECT_EQ(r.GetTipoRef(), 10);
    EXPECT_EQ(r.GetNumDocRef(), 55);
    EXPECT_EQ(r.GetFacturaRef(), 0);
    EXPECT_EQ(r.GetMovimientos().Count(), 2);
    duenos.push_back(dueno);
    usado += r.GetImporteRef();
  }
  EXPECT_NE(duenos[0], duenos[1]);
  // 10 + 15 = 25: each use keeps its own amount.
  EXPECT_DOUBLE_EQ(usado, 25);

  // A second load frees the first one's items and their documents.
  EXPECT_EQ(leido->LoadAnticipos(query_), 2);
  // Clearing returns 2, not 4, so the reload replaced the first load's uses instead of adding to
  // them.
  EXPECT_EQ(leido->ClearReferenciasVto(), 2);
}

TEST_F(AnticiposAlmacenTest, ThePurchaseSideWritesAndReadsItsOwnTablesAndSum) {
  auto pedido = Entrada(9, 3, 12);
  auto& a = Anticipo<TVtoAnticipoPago>(*pedido, 80, 1, 9600);
  Referencia<TVtoAnticipoPago>(*pedido, pedido.get(), 9600, 30, 7);
  // On the purchase side the link goes to VTOANTIPAGO with NUMEROENTRADA_ and PROVEEDOR_, and the
  // use is stored with ES 'E'. The payment lands in DEBE against 57000002, with USADO 30 because
  // the use names invoice 7.
  ASSERT_EQ(pedido->SaveAnticipos(sql_), 1);

  EXPECT_EQ(a.GetConcepto(), "Anticipo Pedido 0003/0000012");
  Fila link = Row("SELECT * FROM VTOANTIPAGO WHERE VENCIMIENTO_=9600");
  EXPECT_EQ(Texto(link, "NUMEROENTRADA_"), "12");
  EXPECT_EQ(Texto(link, "PROVEEDOR_"), "PV7");
  EXPECT_EQ(Count("REFERENCIASVTO", "VENCIMIENTO_=9600 AND ES='E'"), 1);
  Fila pago = Row("SELECT * FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_=9600 AND NUMERO=2");
  EXPECT_EQ(Texto(pago, "TIPO_"), "P");
  EXPECT_DOUBLE_EQ(Doble(pago, "DEBE"), 80);
  EXPECT_EQ(Texto(pago, "CONTRAPARTIDA"), "57000002");
  EXPECT_DOUBLE_EQ(Doble(pago, "USADO"), 30);

  auto leido = Entrada(9, 3, 12);
  // The 2 is the advance plus its use. The use's owner is a new goods-in document carrying
  // supplier PV7 and kind 9.
  EXPECT_EQ(leido->LoadAnticipos(query_), 2);
  ASSERT_EQ(leido->GetAnticipos().Count(), 1);
  EXPECT_EQ(leido->GetAnticipos().Get(0)->GetConCartera(), kConcepto);
  EXPECT_EQ(leido->GetAnticipos().Get(0)->GetDocumento(), leido.get());
  ASSERT_EQ(leido->GetReferenciasVto().Count(), 1);
  const TEntradaAlmacen* dueno = leido->GetReferenciasVto().Get(0)->GetDocumento();
  ASSERT_NE(dueno, nullptr);
  EXPECT_EQ(dueno->GetProveedor().GetProveedor(), "PV7");
  EXPECT_EQ(dueno->GetTipo(), 9);

  // The sales side sees none of it, and a sales delete leaves it.
  auto venta = Salida(9, 3, 12);
  // A sales document with the same kind, series and number loads 0 and deletes 0, and the purchase
  // use survives.
  EXPECT_EQ(venta->LoadAnticipos(query_), 0);
  EXPECT_EQ(venta->DeleteAnticipos(sql_), 0);
  EXPECT_EQ(Count("REFERENCIASVTO", "VENCIMIENTO_=9600"), 1);

  // The purchase delete removes the due, the link, the movements and the use of 9600.
  EXPECT_EQ(leido->DeleteAnticipos(sql_), 1);
  for (const char* tabla : {"VENCIMIENTO", "VTOANTIPAGO", "MOVIMIENTOCARTERA", "REFERENCIASVTO"})
    EXPECT_EQ(Count(tabla, "VENCIMIENTO_=9600"), 0) << tabla;
}

}  // namespace
