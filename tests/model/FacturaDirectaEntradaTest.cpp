// The direct purchase invoice over the real company schema: its checks, the
// note and the invoice it stores in one call and the invoice's number, the
// first save on the caller's query, its delete and load.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/core/FacturaDirectaEntrada.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using company_db_fixture::Fila;
using Contador = TSerie::Contador;

// Turns a number into text for the SQL the helpers below build.
std::string N(int64_t numero) { return std::to_string(numero); }

// Date and time given to every prepared note; the invoice is expected to carry the same value as
// its date.
const TDateTime kFechaNota = EncodeDate(2024, 2, 20) + EncodeTime(9, 15, 0, 0);

// Series 3 (SIGFACTURACOMPRA 7, notes from 1), supplier "P1", warehouse "01"
// and article "CAJA", bought in boxes of 6 and moving stock.
class FacturaDirectaEntradaTest : public company_db_fixture::CompanyDbFixture {
protected:
  // The cases that loop open a savepoint per case and roll back to it, so each case starts from
  // exactly what SetUp leaves.
  void SetUp() override {
    TSerie serie;
    serie.SetSerie(3);
    // An invoice saved with no number takes 7 from here and moves the counter to 8; one given its
    // own number leaves it at 7.
    serie.SetContador(Contador::SIGFACTURACOMPRA, 7);
    serie.SetContador(Contador::INIFACTURACOMPRA, 1);
    serie.SetContador(Contador::SIGALBARANCOMPRA, 1);
    serie.SetContador(Contador::INIALBARANCOMPRA, 1);
    ASSERT_EQ(serie.Insert(sql_), 1);
    Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, TIPOIVA, CEE) VALUES ('P1', 'Bebidas Norte', "
        "1, 'N')");
    Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')");
    // FACTORCOMPRA 6 with stock moving: the 2 boxes of a prepared note bring 12 units into
    // ARTALMACEN, and 3 boxes bring 18.
    Run("INSERT INTO ARTICULO (ARTICULO_, FACTORCOMPRA, AFECTA_STOCK) VALUES ('CAJA', 6, 'S')");
  }

  // A new direct invoice of "P1" into "01": 2 boxes of "CAJA" at 10.
  static void Preparar(TFacturaDirectaEntrada& directa) {
    // Only the note is filled in; the tests show the stored invoice taking its supplier and its
    // date from it.
    TAlbaranCompra& nota = directa.GetAlbaran();
    nota.GetSerie().SetSerie(3);
    nota.GetProveedor().SetProveedor("P1");
    nota.GetProveedor().SetNombre("Bebidas Norte");
    nota.GetAlmacen().SetCodigoAlmacen("01");
    nota.FECHA = kFechaNota;
    TLineaAlmacen& linea = nota.AddLinea();
    linea.GetArticulo().SetArticulo("CAJA");
    // Set on the line to match the article row inserted in SetUp: 6 units per box and stock
    // moving.
    linea.GetArticulo().SetFactorCompra(6);
    linea.GetArticulo().SetAfectaStock(true);
    linea.SetCantidad(2);
    linea.SetPrecio(10);
  }

  // Reads the counter back through a fresh series object, so it shows what the save wrote to the
  // SERIE row rather than anything held in memory.
  int32_t SigFacturaCompra() {
    TSerie serie;
    serie.SetSerie(3);
    serie.Select(query_);
    return serie.GetContador(Contador::SIGFACTURACOMPRA);
  }
  // SetUp inserts no ARTALMACEN row, so before any stock moves the query finds nothing and this
  // returns 0.
  double Stock() {
    const auto filas = Rows("SELECT STOCK FROM ARTALMACEN WHERE ARTICULO_='CAJA'");
    return filas.empty() ? 0 : filas[0].at("STOCK").AsDouble();
  }
  Fila Factura(int numero) {
    return Row("SELECT * FROM FACTURACOMPRA WHERE SERIEFAC_=3 AND FACTURA_=" + N(numero));
  }
  // The note of a direct purchase invoice is read under TIPO_ 10 in series 3.
  Fila Nota(int numero) {
    return Row("SELECT * FROM ENTRADAALMACEN WHERE TIPO_=10 AND SERIE_=3 AND NUMEROENTRADA_=" +
               N(numero));
  }

  testing_support::ScriptedDialogs dialogs_;  // any box not expected fails
};

TEST_F(FacturaDirectaEntradaTest, EachCheckRaisesBeforeAnythingIsWritten) {
  struct Caso {
    const char* mensaje;
    std::function<void(TAlbaranCompra&)> estropear;
  };
  const Caso casos[] = {
      {"¡La serie indicada no existe!", [](TAlbaranCompra& n) { n.GetSerie().SetSerie(9); }},
      {"¡El proveedor indicado no existe!",
       [](TAlbaranCompra& n) { n.GetProveedor().SetProveedor("P9"); }},
      {"¡El almacén indicado no existe!",
       [](TAlbaranCompra& n) { n.GetAlmacen().SetCodigoAlmacen("99"); }},
  };
  // Each case breaks one reference of an otherwise valid note; Insert must throw that check's
  // message and leave both tables empty and the invoice counter at 7.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.mensaje);
    TFacturaDirectaEntrada directa;
    Preparar(directa);
    caso.estropear(directa.GetAlbaran());
    try {
      // Insert's result is ignored: reaching the next line means nothing was thrown, which fails
      // the case.
      directa.Insert(sql_);
      ADD_FAILURE() << "no check refused the direct invoice";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), caso.mensaje);
    }
    EXPECT_EQ(Count("ENTRADAALMACEN", "1=1"), 0);
    EXPECT_EQ(Count("FACTURACOMPRA", "1=1"), 0);
    // Still 7: the checks run before any number is drawn from the series.
    EXPECT_EQ(SigFacturaCompra(), 7);
  }
}

TEST_F(FacturaDirectaEntradaTest, TheInsertsStoreNoteAndInvoiceOnceNumberedFromTheSeries) {
  struct Caso {
    const char* que;
    std::function<int(TFacturaDirectaEntrada&, db::Statement&, db::Query&)> guardar;
    int32_t numero;    // the invoice's number before the call
    int32_t esperado;  // the number stored
    int32_t contador;  // SIGFACTURACOMPRA after
  };
  const auto insert = [](TFacturaDirectaEntrada& d, db::Statement& s, db::Query&) {
    return d.Insert(s);
  };
  const auto conQuery = [](TFacturaDirectaEntrada& d, db::Statement& s, db::Query& q) {
    return d.InsertWithQuery(s, q);
  };
  // A new pair saved on the caller's query is inserted once, not saved and
  // then inserted again.
  const auto saveWithQuery = [](TFacturaDirectaEntrada& d, db::Statement& s, db::Query& q) {
    return d.SaveWithQuery(s, q);
  };
  // Number 0 takes 7 from the series and moves the counter to 8; number 20 is stored as 20 and
  // leaves the counter at 7, whichever save path is used.
  const Caso casos[] = {{"Insert, no number", insert, 0, 7, 8},
                        {"Insert, numbered", insert, 20, 20, 7},
                        {"InsertWithQuery", conQuery, 0, 7, 8},
                        {"SaveWithQuery of a new one", saveWithQuery, 0, 7, 8}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // Rolled back at the end of each case, so the next one finds the counter at 7 and no rows.
    db::PuntoGuardado punto(tr_);
    TFacturaDirectaEntrada directa;
    Preparar(directa);
    directa.GetFactura().SetNumero(c.numero);
    ASSERT_EQ(c.guardar(directa, sql_, query_), 1);

    EXPECT_EQ(directa.GetSerieCodigo(), 3);
    EXPECT_EQ(directa.GetNumero(), c.esperado);
    EXPECT_FALSE(directa.GetNuevo());
    EXPECT_EQ(SigFacturaCompra(), c.contador);

    Fila factura = Factura(c.esperado);
    ASSERT_FALSE(factura.empty());
    // FDIRECTA 1 marks the invoice row as a direct one.
    EXPECT_EQ(factura["FDIRECTA"].AsInt64(), 1);
    EXPECT_EQ(factura["PROVEEDOR_"].AsString(), "P1");
    EXPECT_EQ(Count("FACTURACOMPRA", "1=1"), 1);

    EXPECT_EQ(Count("ENTRADAALMACEN", "1=1"), 1);
    // The note is numbered 1 from its own counter, whatever number the invoice ends up with.
    Fila nota = Nota(1);
    ASSERT_FALSE(nota.empty());
    // The stored note is left not finalised but marked as having moved stock and as invoiced, with
    // FACTURA_ holding the invoice's number.
    EXPECT_EQ(nota["FINALIZADO"].AsString(), "N");
    EXPECT_EQ(nota["STOCK"].AsString(), "S");
    EXPECT_EQ(nota["FACTURADO"].AsString(), "S");
    EXPECT_EQ(nota["FACTURA_"].AsInt64(), c.esperado);
    EXPECT_DOUBLE_EQ(Stock(), 12);  // brought in once
    punto.Rollback();
  }
}

TEST_F(FacturaDirectaEntradaTest, TheInvoiceIsDatedAsTheNote) {
  TFacturaDirectaEntrada directa;
  Preparar(directa);
  // Save numbers the invoice 7 from the series; both the stored row and the object carry the
  // note's date.
  ASSERT_EQ(directa.Save(sql_), 1);
  EXPECT_DOUBLE_EQ(Factura(7)["FECHA"].AsDouble(), kFechaNota);
  EXPECT_DOUBLE_EQ(directa.GetFactura().GetFecha(), kFechaNota);
}

TEST_F(FacturaDirectaEntradaTest, AStoredOneSavedOnTheCallersQueryIsUpdated) {
  TFacturaDirectaEntrada directa;
  Preparar(directa);
  ASSERT_EQ(directa.Insert(sql_), 1);
  // After the insert the object is no longer new, so SaveWithQuery updates: still one note and one
  // invoice, and the invoice holds a single note.
  directa.GetAlbaran().GetLineas().Get(0)->SetCantidad(3);
  EXPECT_EQ(directa.SaveWithQuery(sql_, query_), 1);

  EXPECT_EQ(Count("ENTRADAALMACEN", "1=1"), 1);
  EXPECT_EQ(Count("FACTURACOMPRA", "1=1"), 1);
  EXPECT_EQ(directa.GetFactura().GetAlbaranes().Count(), 1);
  EXPECT_FALSE(directa.GetFactura().GetNuevo());
  EXPECT_EQ(Nota(1)["FACTURA_"].AsInt64(), 7);
}

TEST_F(FacturaDirectaEntradaTest, DeleteRevertsTheStockUnlessTheInvoiceRefuses) {
  TFacturaDirectaEntrada directa;
  Preparar(directa);
  ASSERT_EQ(directa.Insert(sql_), 1);

  // A remitted due: the invoice refuses and the whole call is undone.
  Run("INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO, IMPORTE, REMESADO) VALUES (900, 'P', 10, 'S')");
  Run("INSERT INTO VENCIMIENTOPAGO (VENCIMIENTO_, PROVEEDOR_, SERIE_, FACTURA_, NUMERO, PAGADO) "
      "VALUES (900, 'P1', 3, 7, 1, 'N')");
  // The refusal raises one box, answered OK here; an unscripted box would fail the test.
  dialogs_.Expect(ui::ModalResult::OK);
  // Delete returns 0 and, as checked below, the stock, the note's STOCK flag, its line and the
  // invoice all stay as they were.
  EXPECT_EQ(directa.Delete(sql_), 0);
  EXPECT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_DOUBLE_EQ(Stock(), 12);
  EXPECT_EQ(Nota(1)["STOCK"].AsString(), "S");
  EXPECT_EQ(Count("LINEAENTRADA", "TIPO_=10 AND SERIE_=3 AND NUMERO_=1"), 1);
  EXPECT_FALSE(Factura(7).empty());

  // With the due gone the same object deletes: the 12 units are taken back out and note, lines and
  // invoice are removed.
  Run("DELETE FROM VENCIMIENTO");
  EXPECT_EQ(directa.Delete(sql_), 1);
  EXPECT_DOUBLE_EQ(Stock(), 0);
  EXPECT_EQ(Count("ENTRADAALMACEN", "1=1"), 0);
  EXPECT_EQ(Count("LINEAENTRADA", "1=1"), 0);
  EXPECT_EQ(Count("FACTURACOMPRA", "1=1"), 0);
}

TEST_F(FacturaDirectaEntradaTest, SelectLoadsNoteAndInvoiceByTheirOwnKeys) {
  {
    TFacturaDirectaEntrada guardada;
    Preparar(guardada);
    ASSERT_EQ(guardada.Save(sql_), 1);
  }
  TFacturaDirectaEntrada directa;
  // Both keys are set, each to what the save above gave it: note 1 of series 3 and invoice 7 of
  // series 3.
  directa.GetAlbaran().GetSerie().SetSerie(3);
  directa.GetAlbaran().SetNumero(1);
  directa.GetFactura().GetSerie().SetSerie(3);
  directa.GetFactura().SetNumero(7);
  ASSERT_EQ(directa.Select(query_), 1);

  EXPECT_EQ(directa.GetSerieCodigo(), 3);
  EXPECT_EQ(directa.GetNumero(), 7);
  // The total read back equals the stored TOTAL, and the next check keeps a zero on both sides
  // from passing.
  EXPECT_DOUBLE_EQ(directa.GetTotal(), Factura(7)["TOTAL"].AsDouble());
  EXPECT_GT(directa.GetTotal(), 0);
  ASSERT_EQ(directa.GetAlbaran().GetLineas().Count(), 1);
  EXPECT_EQ(directa.GetAlbaran().GetProveedor().GetProveedor(), "P1");
}

// A stored direct invoice loaded into a fresh object and saved again is the
// same pair: the note updated, not inserted a second time, and the stock
// holding the note's new quantity once.
TEST_F(FacturaDirectaEntradaTest, ALoadedOneSavesAsAnUpdateOfTheStoredNote) {
  struct Caso {
    const char* que;
    std::function<int(TFacturaDirectaEntrada&, db::Statement&, db::Query&)> guardar;
  };
  const Caso casos[] = {
      {"Update",
       [](TFacturaDirectaEntrada& d, db::Statement& s, db::Query&) { return d.Update(s); }},
      {"SaveWithQuery", [](TFacturaDirectaEntrada& d, db::Statement& s,
                           db::Query& q) { return d.SaveWithQuery(s, q); }},
      {"Save", [](TFacturaDirectaEntrada& d, db::Statement& s, db::Query&) { return d.Save(s); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    db::PuntoGuardado punto(tr_);
    {
      TFacturaDirectaEntrada guardada;
      Preparar(guardada);
      ASSERT_EQ(guardada.Save(sql_), 1);
    }
    // 12 units from 2 boxes of 6 before the reload.
    ASSERT_DOUBLE_EQ(Stock(), 12);

    TFacturaDirectaEntrada directa;
    directa.GetAlbaran().GetSerie().SetSerie(3);
    directa.GetAlbaran().SetNumero(1);
    directa.GetFactura().GetSerie().SetSerie(3);
    directa.GetFactura().SetNumero(7);
    // Loaded this way the object is not new, so each save path below must update rather than
    // insert.
    ASSERT_EQ(directa.Select(query_), 1);
    EXPECT_FALSE(directa.GetNuevo());

    // 3 boxes now: the stock must end at 18, not 12 plus 18, so the old movement has to be taken
    // back before the new one is applied.
    directa.GetAlbaran().GetLineas().Get(0)->SetCantidad(3);
    ASSERT_EQ(c.guardar(directa, sql_, query_), 1);

    EXPECT_EQ(Count("ENTRADAALMACEN", "1=1"), 1);
    Fila nota = Nota(1);
    ASSERT_FALSE(nota.empty());
    EXPECT_EQ(nota["STOCK"].AsString(), "S");
    EXPECT_EQ(nota["FACTURADO"].AsString(), "S");
    EXPECT_EQ(nota["FACTURA_"].AsInt64(), 7);
    EXPECT_EQ(Count("LINEAENTRADA", "1=1"), 1);
    EXPECT_DOUBLE_EQ(Row("SELECT CANTIDAD FROM LINEAENTRADA")["CANTIDAD"].AsDouble(), 3);
    EXPECT_DOUBLE_EQ(Stock(), 18);  // 3 boxes of 6, brought in once

    EXPECT_EQ(Count("FACTURACOMPRA", "1=1"), 1);
    EXPECT_EQ(Factura(7)["FDIRECTA"].AsInt64(), 1);
    EXPECT_DOUBLE_EQ(Factura(7)["TOTAL"].AsDouble(), directa.GetFactura().GetTotal());
    // Counter 8: the update keeps invoice 7 and draws no new number.
    EXPECT_EQ(SigFacturaCompra(), 8);
    punto.Rollback();
  }
}

TEST_F(FacturaDirectaEntradaTest, ClearFirmaDropsBothSignatures) {
  TFacturaDirectaEntrada directa;
  for (TDocumento* documento :
       {static_cast<TDocumento*>(&directa), static_cast<TDocumento*>(&directa.GetFactura())}) {
    // The direct invoice and its inner invoice each get a signature and a date; ClearFirma must
    // drop both, a date of 0 meaning none.
    documento->SetFirma({1, 2, 3});
    documento->SetFechaFirma(kFechaNota);
  }
  directa.ClearFirma();
  EXPECT_FALSE(directa.HasFirma());
  EXPECT_EQ(directa.GetFechaFirma(), 0);
  EXPECT_FALSE(directa.GetFactura().HasFirma());
  EXPECT_EQ(directa.GetFactura().GetFechaFirma(), 0);
}

}  // namespace
