// The purchase delivery note: numbering and the columns its insert writes,
// the undoing of a failed save, the checks and the advance, the totals, the
// stock it brings in and takes back, loading and renumbering.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/Iva.h"
#include "model/articles/Propiedad.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/TituloAplicacion.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/model/DesgloseFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using Contador = TSerie::Contador;
using company_db_fixture::Fila;

// A proposal or an order as far as the note's save branches on them: the
// kind alone (their own classes come with them).
class TDocumentoCompraDeTipo : public TAlbaranCompra {
public:
  // Sets the kind through the base setter, so the save takes the branch for kind 8 (proposal) or 9
  // (order) instead of 10.
  explicit TDocumentoCompraDeTipo(int32_t tipo) { TEntradaAlmacen::SetTipo(tipo); }
};

// Series 3 (SIGALBARANCOMPRA 5, INIALBARANCOMPRA 20) holding notes 20 and
// 21, supplier "P1", warehouse "01"; article "CAJA" moves stock and comes in
// boxes of 6 but has no stock row yet, "SERV" moves none.
class AlbaranCompraTest : public company_db_fixture::CompanyDbFixture {
protected:
  // With the counter at 5, below the start of 20 and the stored notes 20 and 21, a new note's
  // number cannot come from the counter alone.
  void SetUp() override {
    TSerie serie;
    serie.SetSerie(3);
    serie.SetContador(Contador::SIGALBARANCOMPRA, 5);
    serie.SetContador(Contador::INIALBARANCOMPRA, 20);
    ASSERT_EQ(serie.Insert(sql_), 1);
    for (int numero : {20, 21})
      Run("INSERT INTO ENTRADAALMACEN (TIPO_, SERIE_, NUMEROENTRADA_) VALUES (10, 3, " +
          std::to_string(numero) + ")");
    Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, TIPOIVA, CEE) VALUES ('P1', 'Bebidas Norte', "
        "1, 'N')");
    Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')");
    Run("INSERT INTO ARTICULO (ARTICULO_, FACTORCOMPRA, AFECTA_STOCK) VALUES ('CAJA', 6, 'S')");
    Run("INSERT INTO ARTICULO (ARTICULO_, AFECTA_STOCK) VALUES ('SERV', 'N')");
  }

  // A new note of "P1" into "01" with one line of 2 boxes of "CAJA" at 10.
  void Preparar(TAlbaranCompra& nota) {
    nota.GetSerie().SetSerie(3);
    nota.GetProveedor().SetProveedor("P1");
    nota.GetProveedor().SetNombre("Bebidas Norte");
    nota.GetAlmacen().SetCodigoAlmacen("01");
    TLineaAlmacen& linea = nota.AddLinea();
    linea.GetArticulo().SetArticulo("CAJA");
    // The factor of 6 set on the line's article makes 2 boxes count as 12 units once stock is
    // applied.
    linea.GetArticulo().SetFactorCompra(6);
    linea.GetArticulo().SetAfectaStock(true);
    linea.SetCantidad(2);
    linea.SetPrecio(10);
  }

  // Re-reads series 3 from the database, so the value is what the save wrote, not what any
  // in-memory series holds.
  int32_t ValorContador() {
    TSerie serie;
    serie.SetSerie(3);
    serie.Select(query_);
    return serie.GetContador(Contador::SIGALBARANCOMPRA);
  }
  // Whole header row of one document; it is empty when no row matches.
  Fila Cabecera(int numero, int tipo = 10) {
    return Row("SELECT * FROM ENTRADAALMACEN WHERE TIPO_=" + std::to_string(tipo) +
               " AND SERIE_=3 AND NUMEROENTRADA_=" + std::to_string(numero));
  }
  // One entry per ARTALMACEN row of the article in warehouse 01; an empty vector means no stock
  // row exists.
  std::vector<Fila> Stock(const std::string& articulo) {
    return Rows("SELECT STOCK FROM ARTALMACEN WHERE ALMACEN_='01' AND ARTICULO_='" + articulo +
                "'");
  }

  testing_support::ScriptedDialogs dialogs_;  // any box not expected fails
};

TEST_F(AlbaranCompraTest, ANewNoteTakesTheFirstFreeNumberFromTheStartANumberedOneKeepsIts) {
  TAlbaranCompra nota;
  Preparar(nota);
  // The stored name is the supplier object's, not the note's own copy.
  nota.SetNomProveedor("Nombre antiguo");
  ASSERT_EQ(nota.Insert(sql_), 1);

  // Scanning from the start of 20 skips the stored 20 and 21 and gives 22; the counter becomes one
  // past it, 23, not 6.
  EXPECT_EQ(nota.GetNumero(), 22);
  EXPECT_EQ(ValorContador(), 23);
  EXPECT_FALSE(nota.GetNuevo());
  Fila fila = Cabecera(22);
  ASSERT_FALSE(fila.empty());
  EXPECT_EQ(fila["NOMPROVEEDOR"].AsString(), "Bebidas Norte");
  EXPECT_EQ(fila["PORRETENCION"].AsDouble(), 0);
  EXPECT_EQ(fila["SERVIDO"].AsInt64(), 0);
  EXPECT_EQ(fila["PEDIDO"].AsInt64(), 0);
  EXPECT_EQ(fila["STOCK"].AsString(), "N");
  EXPECT_EQ(fila["FACTURADO"].AsString(), "N");
  // NUMLINEAS holds the count of lines written with the header, here the single line from
  // Preparar.
  EXPECT_EQ(fila["NUMLINEAS"].AsInt64(), 1);
  // Payment method 0, no salesperson and the advance's account: NULL.
  for (const char* columna : {"FORMAPAGO_", "VENDEDOR_", "CCARTANTICIPO", "EA_FIRMA"}) {
    SCOPED_TRACE(columna);
    EXPECT_TRUE(fila[columna].IsNull());
  }
  EXPECT_EQ(Count("LINEAENTRADA", "TIPO_=10 AND SERIE_=3 AND NUMERO_=22"), 1);

  TAlbaranCompra numerada;
  Preparar(numerada);
  numerada.SetNumero(40);
  // A note given its own number keeps 40 and leaves the counter at 23.
  ASSERT_EQ(numerada.Insert(sql_), 1);
  EXPECT_EQ(numerada.GetNumero(), 40);
  EXPECT_EQ(ValorContador(), 23);
}

// The order the Tien21 import calls in: the number taken and the counter
// moved by the import itself, the lines, the totals, the insert checked and
// only then the stock.
TEST_F(AlbaranCompraTest, TheImportOrderStoresTheNoteAndThenBringsItsStockIn) {
  TAlbaranCompra nota;
  Preparar(nota);
  TLineaAlmacen& servicio = nota.AddLinea();
  servicio.GetArticulo().SetArticulo("SERV");
  servicio.GetArticulo().SetAfectaStock(false);
  servicio.SetCantidad(5);
  // The number and the counter are taken before the insert, so Insert keeps 22 and the counter
  // stays at 23.
  nota.GetSiguienteNumero(query_);
  nota.GetSerie().SetSigAlbaranCompra(sql_, nota.GetNumero() + 1);

  EXPECT_EQ(nota.ApplyStock(sql_), 0);  // not stored yet: nothing moves
  EXPECT_TRUE(Stock("CAJA").empty());
  EXPECT_FALSE(nota.GetStock());

  // Totals are computed before the insert so that the header is stored with them.
  nota.CalculateTotales(query_);
  ASSERT_EQ(nota.Insert(sql_), 1);
  EXPECT_EQ(nota.GetNumero(), 22);
  EXPECT_EQ(ValorContador(), 23);

  // Stock comes in only after the insert: 2 boxes times the factor of 6 give 12 units, and the
  // header's STOCK flag turns to S.
  EXPECT_EQ(nota.ApplyStock(sql_), 1);
  ASSERT_EQ(Stock("CAJA").size(), 1u);  // the missing row was made
  EXPECT_DOUBLE_EQ(Stock("CAJA")[0]["STOCK"].AsDouble(), 12);
  EXPECT_TRUE(Stock("SERV").empty());  // an article that moves no stock
  EXPECT_EQ(Cabecera(22)["STOCK"].AsString(), "S");
  EXPECT_EQ(nota.ApplyStock(sql_), 0);  // applied once only
  EXPECT_DOUBLE_EQ(Stock("CAJA")[0]["STOCK"].AsDouble(), 12);

  // Reverting takes the same 12 back and clears the flag; a second revert finds the flag at N and
  // does nothing.
  EXPECT_EQ(nota.RevertStock(sql_), 1);
  EXPECT_DOUBLE_EQ(Stock("CAJA")[0]["STOCK"].AsDouble(), 0);
  EXPECT_EQ(Cabecera(22)["STOCK"].AsString(), "N");
  EXPECT_EQ(nota.RevertStock(sql_), 0);
}

TEST_F(AlbaranCompraTest, RevertingCreatesNoRowAndProposalsAndOrdersNeverMoveStock) {
  TAlbaranCompra nota;
  Preparar(nota);
  nota.SetNumero(22);
  ASSERT_EQ(nota.Insert(sql_), 1);
  // The flag is forced on although no stock was ever applied.
  nota.SetStock(true);
  // The revert still returns 1 and clears the flag, but it creates no stock row for the article it
  // finds missing.
  EXPECT_EQ(nota.RevertStock(sql_), 1);
  EXPECT_TRUE(Stock("CAJA").empty());
  EXPECT_EQ(Cabecera(22)["STOCK"].AsString(), "N");

  for (const int tipo : {8, 9}) {
    SCOPED_TRACE(tipo);
    TDocumentoCompraDeTipo documento(tipo);
    Preparar(documento);
    documento.SetNumero(30);
    ASSERT_EQ(documento.Insert(sql_), 1);
    // For kinds 8 and 9, ApplyStock returns 0 and no stock row appears.
    EXPECT_EQ(documento.ApplyStock(sql_), 0);
    EXPECT_TRUE(Stock("CAJA").empty());
  }
}

// The note's advance check (the saves' shared tests hold its cases) is the
// note's alone: a proposal keeps an advance above its total.
TEST_F(AlbaranCompraTest, AProposalIsNotHeldToTheAdvance) {
  TDocumentoCompraDeTipo propuesta(8);
  Preparar(propuesta);
  propuesta.SetNumero(40);
  // An advance of 150 above a total of 100: the proposal's insert still succeeds, and the document
  // is not marked as paid.
  propuesta.ANTICIPOTOTAL = 150;
  propuesta.SetTotal(100);
  EXPECT_EQ(propuesta.Insert(sql_), 1);
  EXPECT_FALSE(propuesta.GetCobrado());
  EXPECT_EQ(Cabecera(40, 8)["PAGADO"].AsString(), "N");
}

TEST_F(AlbaranCompraTest, TheChecksOfTheHeader) {
  struct Caso {
    const char* nombre;
    int tipo;
    void (*romper)(TAlbaranCompra&);
    const char* mensaje;
  };
  const Caso casos[] = {
      {"sin proveedor", 10, [](TAlbaranCompra& n) { n.GetProveedor().SetProveedor(""); },
       "Save - Albarán de Compra: \n\n¡El proveedor indicado no existe!"},
      {"código más largo que la columna", 10,
       [](TAlbaranCompra& n) { n.GetProveedor().SetProveedor("P1234567890"); },
       "Save - Albarán de Compra: \n\n¡El proveedor indicado no existe!"},
      {"pedido sin proveedor ni posible", 9,
       [](TAlbaranCompra& n) { n.GetProveedor().SetProveedor(""); },
       "Save - Pedido de Compra: \n\n¡Indique un proveedor/posible proveedor!"},
      {"serie", 10, [](TAlbaranCompra& n) { n.GetSerie().SetSerie(99); },
       "Save - Albarán de Compra: \n\n¡La serie indicada no existe!"},
      {"almacén", 10, [](TAlbaranCompra& n) { n.GetAlmacen().SetCodigoAlmacen("ZZ"); },
       "Save - Albarán de Compra: \n\n¡El almacén indicado no existe!"},
  };
  // For each broken header, the insert returns 0 after one OK box with the case's text, takes no
  // number and leaves the counter at 5, so a refused save uses up no number.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Drops the previous case's calls, so Calls holds only this case's box.
    dialogs_.Clear();
    TDocumentoCompraDeTipo nota(caso.tipo);
    Preparar(nota);
    caso.romper(nota);
    dialogs_.Expect(ui::ModalResult::OK);
    EXPECT_EQ(nota.Insert(sql_), 0);
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text, caso.mensaje);
    EXPECT_EQ(nota.GetNumero(), 0);
    EXPECT_EQ(ValorContador(), 5);
  }
  // An order saved without the supplier check takes its party as it comes.
  TDocumentoCompraDeTipo pedido(9);
  Preparar(pedido);
  pedido.GetProveedor().SetProveedor("");
  // With the check switched off by the second argument, an order with an empty supplier is stored.
  EXPECT_EQ(pedido.DoInsert(sql_, false), 1);
}

TEST_F(AlbaranCompraTest, Totals) {
  struct Caso {
    const char* nombre;
    double pordto;
    char cee;
    const char* tipooper;
    double iva;
    double subtotal, importedto, totalbase, totaliva, total;
  };
  // Worked case: lines of 10.006 and 20.004 round to 10.01 and 20.00 for a subtotal of 30.01; a
  // 10% discount takes 3.00 off to leave 27.01; 21% VAT on 30.01 gives 6.30.
  const Caso casos[] = {
      {"sin descuento", 0, 'N', "", 0, 30.01, 0, 30.01, 0, 30.01},
      {"descuento 10", 10, 'N', "", 0, 27.01, 3.00, 27.01, 0, 27.01},
      {"con IVA", 0, 'N', "", 21, 30.01, 0, 30.01, 6.3, 36.31},
      // No VAT and nothing rounded for a supplier in the EU or of kind 04.
      {"CEE", 0, 'S', "", 21, 30.01, 0, 10.006 + 20.004, 0, 10.006 + 20.004},
      {"operación 04", 0, 'N', "04", 21, 30.01, 0, 10.006 + 20.004, 0, 10.006 + 20.004},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TAlbaranCompra nota;
    TProveedor::Datos& proveedor = nota.GetProveedor().GetDatos();
    proveedor.TIPOIVA = 1;
    proveedor.CEE = caso.cee;
    proveedor.TIPOOPER = caso.tipooper;
    nota.PORDTO = caso.pordto;
    for (const double importe : {10.006, 20.004}) {
      TLineaAlmacen& linea = nota.AddLinea();
      linea.SetCantidad(1);
      linea.SetPrecio(importe);
      linea.GetArticulo().GetIvaCompra().SetIva(caso.iva);
    }
    nota.CalculateTotales(query_);
    // SUBTOTAL is checked only for the ordinary supplier; the EU and kind 04 cases check the
    // unrounded base instead.
    if (caso.cee == 'N' && caso.tipooper[0] == '\0') {
      EXPECT_DOUBLE_EQ(nota.SUBTOTAL, caso.subtotal);
    }
    EXPECT_DOUBLE_EQ(nota.IMPORTEDTO, caso.importedto);
    EXPECT_DOUBLE_EQ(nota.TOTALBASE, caso.totalbase);
    EXPECT_DOUBLE_EQ(nota.TOTALIVA, caso.totaliva);
    EXPECT_DOUBLE_EQ(nota.GetTotal(), caso.total);
    EXPECT_EQ(nota.NUMBULTOS, 1);  // packages summing to 0 keep the note's
  }
}

// The line of a withholding of kind 5 is not net of it, so the note must not
// add it back: the base is the goods' 100 either way.
TEST_F(AlbaranCompraTest, AWithholdingOfKind5StaysOutOfTheBase) {
  for (const int tipo : {0, 5}) {
    SCOPED_TRACE(tipo);
    TAlbaranCompra nota;
    nota.GetProveedor().GetDatos().TIPORETENCION = tipo;
    TLineaAlmacen& linea = nota.AddLinea();
    linea.SetCantidad(1);
    linea.SetPrecio(100);
    linea.SetPorRetencion(15);
    nota.CalculateTotales(query_);
    // Under kind 0, the line is net of the 15%, giving 85, and the note adds the 15 back; under
    // kind 5, the line keeps 100. Either way the base is 100 and IMPRETENCION is 15.
    EXPECT_DOUBLE_EQ(linea.GetImporteTotal(), tipo == 5 ? 100 : 85);
    EXPECT_DOUBLE_EQ(nota.IMPRETENCION, 15);
    EXPECT_DOUBLE_EQ(nota.TOTALBASE, 100);
  }
}

TEST_F(AlbaranCompraTest, SelectOfAKeyNotStoredThenUpdateWritesNothing) {
  TAlbaranCompra nota;
  Preparar(nota);
  nota.SetNumero(50);
  nota.SetReferencia("R-1");
  // Select of number 50, which is not stored, returns 0, yet it marks the note as not new, empties
  // its lines and keeps the header fields set before it.
  EXPECT_EQ(nota.Select(query_), 0);
  EXPECT_FALSE(nota.GetNuevo());
  EXPECT_EQ(nota.GetLineas().Count(), 0);
  EXPECT_EQ(nota.REFERENCIA, "R-1");

  // Lines are added again because Select cleared them; Update then finds no row and writes neither
  // a header nor lines.
  Preparar(nota);
  EXPECT_EQ(nota.Update(sql_), 0);
  EXPECT_TRUE(Cabecera(50).empty());
  EXPECT_EQ(Count("LINEAENTRADA", "TIPO_=10 AND SERIE_=3 AND NUMERO_=50"), 0);
}

TEST_F(AlbaranCompraTest, SaveThenSelectAndUpdateAndDelete) {
  TAlbaranCompra nota;
  Preparar(nota);
  nota.SetReferencia("R-7");
  nota.GetLineas().Get(0)->GetArticulo().GetIvaCompra().SetIva(21);
  // Save on a new note inserts it and takes number 22.
  ASSERT_EQ(nota.Save(sql_), 1);
  // The invoice columns are set by hand so that the later update can be shown to leave them.
  Run("UPDATE ENTRADAALMACEN SET FACTURADO='S', SERIEFAC_=1, FACTURA_=5, FECHAFAC='2024-01-02' "
      "WHERE TIPO_=10 AND SERIE_=3 AND NUMEROENTRADA_=22");
  Run("UPDATE LINEAENTRADA SET CANT_SERVIDA=1.5 WHERE TIPO_=10 AND SERIE_=3 AND NUMERO_=22");

  // Loaded by its invoice, the note shows the invoice's series, number and
  // date.
  TFacturaEntradaAlmacen factura;
  factura.GetSerie().SetSerie(2);
  factura.SetNumero(9);
  factura.SetFecha(EncodeDate(2024, 5, 6));
  TAlbaranCompra leida;
  // With Factura set, Select takes the series, number and date from that object rather than from
  // the stored invoice columns.
  leida.Factura = &factura;
  leida.GetSerie().SetSerie(3);
  leida.SetNumero(22);
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(leida.GetTipo(), 10);
  EXPECT_EQ(leida.REFERENCIA, "R-7");
  EXPECT_EQ(leida.GetProveedor().GetDatos().NOMBRE, "Bebidas Norte");
  EXPECT_EQ(leida.SERIEFAC_, 2);
  EXPECT_EQ(leida.FACTURA_, 9);
  EXPECT_EQ(leida.FECHAFAC, EncodeDate(2024, 5, 6));
  ASSERT_EQ(leida.GetLineas().Count(), 1);
  EXPECT_DOUBLE_EQ(leida.GetLineas().Get(0)->GetCantidad(), 1.5);  // what was served
  EXPECT_DOUBLE_EQ(leida.GetLineas().Get(0)->GetArticulo().GetFactorCompra(), 6);
  // The line is recomputed with the VAT it was stored with.
  leida.CalculateTotales(query_);
  // The line is loaded with the served quantity of 1.5 at price 10 and VAT 21: 1.5 × 10 = 15, and
  // 21% of 15 is 3.15.
  EXPECT_DOUBLE_EQ(leida.TOTALIVA, 3.15);

  leida.SetReferencia("R-8");
  EXPECT_EQ(leida.Save(sql_), 1);  // stored: an update
  EXPECT_EQ(Cabecera(22)["REFERENCIA"].AsString(), "R-8");
  EXPECT_EQ(Cabecera(22)["FACTURADO"].AsString(), "S");  // the update leaves it

  Run("INSERT INTO REFERENCIASENTRADA (TIPO_REF, SERIE_REF, NUMERO_REF, NUM_LIN_REF, TIPO_, "
      "SERIE_, NUMERO_, NUM_LIN, ES, ES_REF) VALUES (9, 3, 1, 0, 10, 3, 22, 0, 'E', 'E')");
  // Delete removes the header, its lines and the REFERENCIASENTRADA rows that point at the note.
  EXPECT_EQ(leida.Delete(sql_), 1);
  EXPECT_TRUE(Cabecera(22).empty());
  EXPECT_EQ(Count("LINEAENTRADA", "TIPO_=10 AND SERIE_=3 AND NUMERO_=22"), 0);
  EXPECT_EQ(Count("REFERENCIASENTRADA", "NUMERO_=22"), 0);
}

TEST_F(AlbaranCompraTest, AFailedUpdateLeavesTheStoredNoteAsItWasAndNeverNotifies) {
  TAlbaranCompra nota;
  Preparar(nota);
  nota.SetReferencia("R-1");
  ASSERT_EQ(nota.Insert(sql_), 1);
  // OnChange is attached only after the first insert, so only the failing update could fire it.
  int avisos = 0;
  nota.OnChange = [&avisos] { ++avisos; };

  nota.SetReferencia("R-2");
  // A 60-character article code makes the line's write fail; the line shows its own box, and the
  // whole update is undone.
  nota.AddLinea().GetArticulo().SetArticulo(std::string(60, 'X'));
  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_EQ(nota.Update(sql_), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);  // the line's own box
  EXPECT_EQ(Cabecera(22)["REFERENCIA"].AsString(), "R-1");
  EXPECT_EQ(Count("LINEAENTRADA", "TIPO_=10 AND SERIE_=3 AND NUMERO_=22"), 1);
  EXPECT_EQ(avisos, 0);
}

TEST_F(AlbaranCompraTest, RenumberingMovesEveryRowOfTheDocumentOrNone) {
  TAlbaranCompra nota;
  Preparar(nota);
  nota.SetNumero(22);
  ASSERT_EQ(nota.Insert(sql_), 1);
  Run("INSERT INTO INTST_DECLARACION (ES, TIPO_, SERIE_, NUMERO_, NUM_LIN) VALUES ('E', 10, 3, "
      "22, 0)");
  Run("INSERT INTO REFERENCIASSALIDA (TIPO_REF, SERIE_REF, NUMERO_REF, NUM_LIN_REF, TIPO_, "
      "SERIE_, NUMERO_, NUM_LIN, ES, ES_REF) VALUES (10, 3, 22, 0, 10, 1, 1, 0, 'S', 'E')");
  // A declaration already under number 30 stops the fifth statement.
  Run("INSERT INTO INTST_DECLARACION (ES, TIPO_, SERIE_, NUMERO_, NUM_LIN) VALUES ('E', 10, 3, "
      "30, 0)");

  nota.SetNumero(30);
  dialogs_.Expect(ui::ModalResult::OK);
  // The clash with declaration 30 fails the renumbering: one box titled for UpdateNumeración
  // appears, and every earlier statement is undone, so the header, lines and references stay on
  // 22.
  EXPECT_EQ(nota.UpdateNumeracion(sql_, 3, 22), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text.rfind("UpdateNumeración - Albarán de Compra: \n\n", 0), 0u);
  EXPECT_FALSE(Cabecera(22).empty());
  EXPECT_TRUE(Cabecera(30).empty());
  EXPECT_EQ(Count("LINEAENTRADA", "TIPO_=10 AND SERIE_=3 AND NUMERO_=22"), 1);
  EXPECT_EQ(Count("REFERENCIASSALIDA", "NUMERO_REF=22"), 1);

  Run("DELETE FROM INTST_DECLARACION WHERE NUMERO_=30");
  // Once the clash is gone, the header, lines, declarations and the REFERENCIASSALIDA rows naming
  // the note as their source all move to 30.
  EXPECT_EQ(nota.UpdateNumeracion(sql_, 3, 22), 1);
  EXPECT_TRUE(Cabecera(22).empty());
  EXPECT_FALSE(Cabecera(30).empty());
  EXPECT_EQ(Count("LINEAENTRADA", "TIPO_=10 AND SERIE_=3 AND NUMERO_=30"), 1);
  EXPECT_EQ(Count("INTST_DECLARACION", "ES='E' AND NUMERO_=30"), 1);
  EXPECT_EQ(Count("REFERENCIASSALIDA", "NUMERO_REF=30 AND ES_REF='E'"), 1);
}

// Article "ART" with colour, size and pack of the DesgloseFixture: variant
// 1 is blue M 6.
class AlbaranCompraLineasTest : public desglose_fixture::DesgloseFixture {
protected:
  void SetUp() override {
    DesgloseFixture::SetUp();
    Propiedad("COLOR", {"AZUL", "ROJO"});
    Propiedad("TALLA", {"M", "XL"});
    Propiedad("PACK", {"6", "12"});
    Variante(1, {{"COLOR", "AZUL"}, {"TALLA", "M"}, {"PACK", "6"}});
    Run("UPDATE ARTICULO SET AFECTA_STOCK='S', FACTORCOMPRA=1 WHERE ARTICULO_='ART'");
    Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')");
  }
  void Linea(int tipo, int numero, double cantidad, double pedida,
             std::initializer_list<std::pair<const char*, const char*>> valores) {
    const std::string clave = std::to_string(tipo) + ", 3, " + std::to_string(numero) + ", 0";
    Run("INSERT INTO LINEAENTRADA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
        "CANT_PEDIDA) VALUES (" +
        clave + ", 'ART', " + std::to_string(cantidad) + ", " + std::to_string(pedida) + ")");
    for (const auto& [propiedad, valor] : valores)
      Run(std::string("INSERT INTO VAL_PROP_LIN_ENT (TIPO_, SERIE_, NUMERO_, NUM_LIN, "
                      "PROPIEDAD_, DESGLOSE_, ARTICULO_, VALOR_) VALUES (") +
          clave + ", '" + propiedad + "', 0, 'ART', '" + valor + "')");
  }
};

TEST_F(AlbaranCompraLineasTest, ThreeValuesMakeOneLineWithOneVariantAndAnOrderLoadsItsQuantity) {
  Linea(10, 1, 4, 0, {{"COLOR", "ROJO"}, {"PACK", "12"}, {"TALLA", "XL"}});
  TAlbaranCompra nota;
  nota.GetSerie().SetSerie(3);
  nota.SetNumero(1);
  // LoadLineas returns 3 here, while the three value rows fold into a single line whose selected
  // variant holds all three values.
  EXPECT_EQ(nota.LoadLineas(query_), 3);
  ASSERT_EQ(nota.GetLineas().Count(), 1);
  const TConjuntoDesgloses& desgloses = nota.GetLineas().Get(0)->GetArticulo().GetDesgloses();
  const TDesglose* elegido = desgloses.GetDesgloseSeleccionado();
  ASSERT_NE(elegido, nullptr);
  EXPECT_EQ(elegido->GetValoresCount(), 3);

  // An order line with no values; the order loads its CANTIDAD of 7, unlike a note, which shows
  // what was served.
  Linea(9, 2, 7, 0, {});
  TDocumentoCompraDeTipo pedido(9);
  pedido.GetSerie().SetSerie(3);
  pedido.SetNumero(2);
  pedido.LoadLineas(query_);
  query_.Close();
  ASSERT_EQ(pedido.GetLineas().Count(), 1);
  EXPECT_DOUBLE_EQ(pedido.GetLineas().Get(0)->GetCantidad(), 7);
}

TEST_F(AlbaranCompraLineasTest, AFixedVariantNotStoredIsInsertedWithItsStockRowThenMoved) {
  Run("INSERT INTO ENTRADAALMACEN (TIPO_, SERIE_, NUMEROENTRADA_) VALUES (10, 3, 5)");
  TAlbaranCompra nota;
  nota.GetSerie().SetSerie(3);
  nota.SetNumero(5);
  nota.GetAlmacen().SetCodigoAlmacen("01");
  TLineaAlmacen& linea = nota.AddLinea();
  // Copies the fixture's article, with its three properties, into the line.
  linea.GetArticulo().Assign(*articulo_);
  linea.GetArticulo().SetAfectaStock(true);
  linea.SetCantidad(3);
  // Red XL 12: a combination the article has no variant for yet.
  TDesglose* nuevo = linea.GetArticulo().GetDesgloses().Add(std::make_unique<TDesglose>());
  // Variant 7 gets a value and a copy of the article's property at each index, making a fixed
  // combination that DESGLOSE does not hold yet.
  nuevo->SetDesglose(7);
  nuevo->SetOwner(&linea.GetArticulo());
  const std::vector<std::pair<int, const char*>> valores = {{0, "ROJO"}, {1, "XL"}, {2, "12"}};
  for (const auto& [indice, valor] : valores) {
    nuevo->AddValor()->SetValor(valor);
    nuevo->NuevaPropiedadCopia(indice)->SetPropiedad(
        articulo_->GetPropiedades().GetPropiedad(indice)->GetPropiedad());
  }
  nuevo->SetSeleccionado(true);
  ASSERT_TRUE(nuevo->IsDesgloseFijo());

  // Applying stock first inserts the missing DESGLOSE row and its DESG_ALMACEN row, then adds 3
  // both to that row and to the article's ARTALMACEN row.
  EXPECT_EQ(nota.ApplyStock(sql_), 1);
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_='ART' AND DESGLOSE_=7"), 1);
  Fila fila =
      Row("SELECT STOCK FROM DESG_ALMACEN WHERE ARTICULO_='ART' AND DESGLOSE_=7 AND "
          "ALMACEN_='01'");
  ASSERT_FALSE(fila.empty());
  EXPECT_DOUBLE_EQ(fila["STOCK"].AsDouble(), 3);
  EXPECT_DOUBLE_EQ(
      Row("SELECT STOCK FROM ARTALMACEN WHERE ARTICULO_='ART' AND ALMACEN_='01'")["STOCK"]
          .AsDouble(),
      3);
}

}  // namespace
