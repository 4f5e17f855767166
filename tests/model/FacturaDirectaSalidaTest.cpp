// The direct sales invoice over the real company schema: its checks, the
// note and the invoice it stores in one call and the invoice's number, its
// update, delete and load, and two workstations numbering in one series.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/Iva.h"
#include "model/core/FacturaDirectaSalida.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranVenta.h"
#include "model/invoices/FacturaSalidaAlmacen.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using company_db_fixture::Fila;
using Contador = TSerie::Contador;
using testing_support::TestDatabase;

// Turns a number into text for the SQL the helpers below build.
std::string N(int64_t numero) { return std::to_string(numero); }

// Date and time given to every prepared note; the invoice's FECHACIERRE and the reloaded note's
// FECHA are expected to equal it.
const TDateTime kFechaNota = EncodeDate(2024, 2, 20) + EncodeTime(9, 15, 0, 0);

// Puts the series, customer 1, warehouse "01" and article "CAJA" (moving
// stock, 100 in "01") through the statement.
void DatosBase(db::Statement& sql, int32_t siguienteFactura) {
  // Takes the statement as a parameter so both the fixture and the two-workstation test, which has
  // no fixture, can load the same data on their own connection.
  TSerie serie;
  serie.SetSerie(2);
  // SIGUIENTEFACTURA is the counter an unnumbered sales invoice draws from; the value passed in is
  // the first number handed out.
  serie.SetContador(Contador::SIGUIENTEFACTURA, siguienteFactura);
  serie.SetContador(Contador::INIFACTURAVENTA, 1);
  serie.SetContador(Contador::SIGALBARANVENTA, 1);
  serie.SetContador(Contador::INIALBARANVENTA, 1);
  ASSERT_EQ(serie.Insert(sql), 1);
  for (const char* texto :
       {"INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (1, 'Bar Central')",
        "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')",
        "INSERT INTO ARTICULO (ARTICULO_, FACTOR, AFECTA_STOCK) VALUES ('CAJA', 1, 'S')",
        "INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('01', 'CAJA', 100)"}) {
    // Each text is run and closed before the next one reuses the statement; the series row goes
    // through TSerie::Insert instead.
    sql.SetSQL(texto);
    sql.ExecQuery();
    sql.Close();
  }
}

// A new direct invoice of customer 1 from "01" in series 2: one line of
// `cantidad` boxes at 10, a 10 % discount and 5 of carriage.
void Preparar(TFacturaDirectaSalida& directa, double cantidad = 3) {
  // Discount, carriage, reference and packages are set here so the tests can read them back after
  // Select and show the note is rebuilt whole from storage.
  TAlbaranVenta& nota = directa.GetAlbaran();
  nota.GetSerie().SetSerie(2);
  nota.GetCliente().SetCliente(1);
  nota.GetCliente().SetNombre("Bar Central");
  nota.GetAlmacen().SetCodigoAlmacen("01");
  nota.FECHA = kFechaNota;
  nota.PORDTO = 10;
  nota.PORTES = 5;
  nota.REFERENCIA = "PED-77";
  nota.NUMBULTOS = 4;
  // The carriage has its own VAT, so the 21 % applies to the 5 of carriage as well as to the
  // goods.
  nota.GetIvaPortes().SetIva(21);
  TLineaAlmacen& linea = nota.AddLinea();
  linea.GetArticulo().SetArticulo("CAJA");
  linea.GetArticulo().SetFactor(1);
  linea.GetArticulo().SetAfectaStock(true);
  linea.GetArticulo().GetIva()->SetIva(21);
  linea.SetCantidad(cantidad);
  linea.SetPrecio(10);
}

// Series 2 with SIGUIENTEFACTURA 7 and the base data above.
class FacturaDirectaSalidaTest : public company_db_fixture::CompanyDbFixture {
protected:
  // Counter 7, so each test's first unnumbered invoice is 7; stock starts at 100 and each prepared
  // note takes 3 out.
  void SetUp() override { DatosBase(sql_, 7); }

  // Re-reads the SERIE row on every call so it shows the stored counter after a save, not anything
  // an object holds in memory.
  int32_t Contador(Contador contador) {
    TSerie serie;
    serie.SetSerie(2);
    serie.Select(query_);
    return serie.GetContador(contador);
  }
  // DatosBase inserts the CAJA row with 100 units, so a value is there from the start of each
  // test.
  double Stock() {
    return Row("SELECT STOCK FROM ARTALMACEN WHERE ARTICULO_='CAJA'")["STOCK"].AsDouble();
  }
  Fila Factura(int numero) {
    return Row("SELECT * FROM FACTURA WHERE SERIE_=2 AND FACTURA_=" + N(numero));
  }
  // The note of a direct sales invoice is read under TIPO_ 10 in series 2.
  Fila Nota(int numero) {
    return Row("SELECT * FROM SALIDAALMACEN WHERE TIPO_=10 AND SERIE_=2 AND NUMEROSALIDA_=" +
               N(numero));
  }
  // A remitted due of the invoice, which makes it refuse its delete.
  void VencimientoRemesado(int factura) {
    // Both rows use due 900, so this can be called only once per test; the due points at invoice
    // `factura` of customer 1 in series 2.
    Run("INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO, IMPORTE, REMESADO) VALUES (900, 'C', 10, "
        "'S')");
    Run("INSERT INTO VENCIMIENTOCOBRO (VENCIMIENTO_, CLIENTE_, SERIE_, FACTURA_, NUMERO, COBRADO) "
        "VALUES (900, 1, 2, " +
        N(factura) + ", 1, 'N')");
  }

  testing_support::ScriptedDialogs dialogs_;  // any box not expected fails
};

// ---------------------------------------------------------------------------
// Insert

TEST_F(FacturaDirectaSalidaTest, EachCheckRaisesBeforeAnythingIsWritten) {
  struct Caso {
    const char* mensaje;
    std::function<void(TAlbaranVenta&)> estropear;
  };
  const Caso casos[] = {
      {"¡La serie indicada no existe!", [](TAlbaranVenta& n) { n.GetSerie().SetSerie(9); }},
      {"¡El cliente indicado no existe!", [](TAlbaranVenta& n) { n.GetCliente().SetCliente(99); }},
      {"¡El almacén indicado no existe!",
       [](TAlbaranVenta& n) { n.GetAlmacen().SetCodigoAlmacen("99"); }},
  };
  // Each case breaks one reference; the throw must come before any row, stock movement or counter
  // change, and the object stays new.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.mensaje);
    TFacturaDirectaSalida directa;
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
    EXPECT_EQ(Count("SALIDAALMACEN", "1=1"), 0);
    EXPECT_EQ(Count("FACTURA", "1=1"), 0);
    EXPECT_DOUBLE_EQ(Stock(), 100);
    // Neither counter moved: the checks run before a number is drawn for the invoice or the note.
    EXPECT_EQ(Contador(Contador::SIGUIENTEFACTURA), 7);
    EXPECT_EQ(Contador(Contador::SIGALBARANVENTA), 1);
    EXPECT_TRUE(directa.GetNuevo());
  }
}

TEST_F(FacturaDirectaSalidaTest, InsertStoresTheNoteAndTheInvoiceNumberedFromTheSeries) {
  struct Caso {
    const char* que;
    bool conQuery;
    int32_t numero;    // the invoice's number before the insert
    int32_t esperado;  // the number stored
    int32_t contador;  // SIGUIENTEFACTURA after
  };
  // Number 0 takes 7 and moves the counter to 8; number 20 is stored as 20 and leaves it at 7.
  // Each case rolls back to its savepoint, so every case starts from SetUp's state.
  for (const Caso& c :
       {Caso{"Insert, no number", false, 0, 7, 8}, Caso{"Insert, numbered", false, 20, 20, 7},
        Caso{"InsertWithQuery, no number", true, 0, 7, 8}}) {
    SCOPED_TRACE(c.que);
    db::PuntoGuardado punto(tr_);
    TFacturaDirectaSalida directa;
    Preparar(directa);
    directa.GetFactura().SetNumero(c.numero);
    ASSERT_EQ(c.conQuery ? directa.InsertWithQuery(sql_, query_) : directa.Insert(sql_), 1);

    EXPECT_EQ(directa.GetSerieCodigo(), 2);
    EXPECT_EQ(directa.GetNumero(), c.esperado);
    EXPECT_FALSE(directa.GetNuevo());
    // After a successful insert the object is neither new nor marked modified.
    EXPECT_FALSE(directa.GetModificado());
    EXPECT_EQ(Contador(Contador::SIGUIENTEFACTURA), c.contador);

    Fila factura = Factura(c.esperado);
    ASSERT_FALSE(factura.empty());
    EXPECT_EQ(factura["FDIRECTA"].AsInt64(), 1);
    EXPECT_EQ(factura["CLIENTE_"].AsInt64(), 1);
    EXPECT_EQ(Count("FACTURA", "1=1"), 1);

    // The note: stored once, not finalised, its stock moved, invoiced by it.
    const int32_t numeroNota = directa.GetAlbaran().GetNumero();
    EXPECT_EQ(numeroNota, 1);
    Fila nota = Nota(numeroNota);
    ASSERT_FALSE(nota.empty());
    EXPECT_EQ(nota["FINALIZADO"].AsString(), "N");
    EXPECT_EQ(nota["STOCK"].AsString(), "S");
    EXPECT_EQ(nota["FACTURADO"].AsString(), "S");
    // The note links to its invoice through SERIEFAC_ and NUMEROFAC_, which follow the invoice's
    // number whether it was drawn from the series or set beforehand.
    EXPECT_EQ(nota["SERIEFAC_"].AsInt64(), 2);
    EXPECT_EQ(nota["NUMEROFAC_"].AsInt64(), c.esperado);
    EXPECT_EQ(Count("SALIDAALMACEN", "1=1"), 1);
    // 100 less the 3 boxes at factor 1.
    EXPECT_DOUBLE_EQ(Stock(), 97);
    punto.Rollback();
  }
}

// Save, as the forms call it: the totals of note and invoice, then Insert.
TEST_F(FacturaDirectaSalidaTest, SaveTakesTheNotesDateAndTotals) {
  TFacturaDirectaSalida directa;
  Preparar(directa);
  ASSERT_EQ(directa.Save(sql_), 1);
  EXPECT_EQ(directa.GetNumero(), 7);
  Fila factura = Factura(7);
  // The invoice's FECHACIERRE takes the note's FECHA.
  EXPECT_DOUBLE_EQ(factura["FECHACIERRE"].AsDouble(), kFechaNota);
  // 3 x 10 less 10 % is 27, and 5 of carriage: 32 with 21 % VAT.
  EXPECT_NEAR(factura["IMPORTETOTAL"].AsDouble(), 38.72, 1e-9);
  // The note's TOTAL matches the invoice's IMPORTETOTAL.
  EXPECT_NEAR(Nota(1)["TOTAL"].AsDouble(), 38.72, 1e-9);
}

TEST_F(FacturaDirectaSalidaTest, ANoteThatIsNotStoredLeavesTheInvoiceAlone) {
  for (const bool conQuery : {false, true}) {
    SCOPED_TRACE(conQuery ? "InsertWithQuery" : "Insert");
    // Cleared on each pass so the single expected box and the call count start fresh for both
    // paths.
    dialogs_.Clear();
    TFacturaDirectaSalida directa;
    Preparar(directa);
    // Longer than the line's article column holds: the note's insert fails.
    directa.GetAlbaran().GetLineas().Get(0)->GetArticulo().SetArticulo(std::string(60, 'X'));
    dialogs_.Expect(ui::ModalResult::OK);

    // Returns 0 without throwing; the object stays new, the invoice is neither stored nor given
    // the note, and the counter and stock are untouched.
    EXPECT_EQ(conQuery ? directa.InsertWithQuery(sql_, query_) : directa.Insert(sql_), 0);
    EXPECT_EQ(dialogs_.Calls().size(), 1u);  // the note's own box
    EXPECT_TRUE(directa.GetNuevo());
    EXPECT_EQ(directa.GetFactura().GetAlbaranes().Count(), 0);
    EXPECT_EQ(Count("SALIDAALMACEN", "1=1"), 0);
    EXPECT_EQ(Count("FACTURA", "1=1"), 0);
    EXPECT_EQ(Contador(Contador::SIGUIENTEFACTURA), 7);
    EXPECT_DOUBLE_EQ(Stock(), 100);
  }
}

// ---------------------------------------------------------------------------
// Update and totals

TEST_F(FacturaDirectaSalidaTest, UpdateSavesTheNoteThenUpdatesTheInvoiceFromIt) {
  for (const bool conQuery : {false, true}) {
    SCOPED_TRACE(conQuery ? "SaveWithQuery" : "Update");
    // Rolled back at the end of each pass, so both paths start from SetUp's state with invoice 7
    // free.
    db::PuntoGuardado punto(tr_);
    TFacturaDirectaSalida directa;
    Preparar(directa);
    ASSERT_EQ(directa.Insert(sql_), 1);

    directa.GetAlbaran().GetLineas().Get(0)->SetCantidad(5);
    // The note's totals are recomputed before the save; the checks below expect the invoice to be
    // rebuilt from the saved note.
    directa.GetAlbaran().CalculateTotales(query_);
    ASSERT_EQ(conQuery ? directa.SaveWithQuery(sql_, query_) : directa.Update(sql_), 1);

    // One note in the invoice, copied after the note's save.
    TFacturaSalidaAlmacen& factura = directa.GetFactura();
    // Exactly one note copy with the new quantity: an update replaces the invoice's copy instead
    // of adding a second one.
    ASSERT_EQ(factura.GetAlbaranes().Count(), 1);
    const TSalidaAlmacen& copia = *factura.GetAlbaranes().Get(0);
    EXPECT_EQ(copia.GetNumero(), 1);
    EXPECT_DOUBLE_EQ(copia.GetLineas().Get(0)->GetCantidad(), 5);
    EXPECT_FALSE(factura.GetNuevo());
    EXPECT_FALSE(directa.GetNuevo());

    // Updated, not inserted again.
    EXPECT_EQ(Count("FACTURA", "1=1"), 1);
    Fila fila = Factura(7);
    EXPECT_EQ(fila["FDIRECTA"].AsInt64(), 1);
    // 5 x 10 less 10 % is 45, and 5 of carriage: 50 with 21 % VAT.
    EXPECT_NEAR(fila["IMPORTETOTAL"].AsDouble(), 60.5, 1e-9);
    // The note still points at invoice 7, and the count below shows it was not inserted again.
    EXPECT_EQ(Nota(1)["NUMEROFAC_"].AsInt64(), 7);
    EXPECT_EQ(Count("SALIDAALMACEN", "1=1"), 1);
    punto.Rollback();
  }
}

TEST_F(FacturaDirectaSalidaTest, AnUpdateWhoseNoteIsNotSavedTouchesNothing) {
  TFacturaDirectaSalida directa;
  Preparar(directa);
  ASSERT_EQ(directa.Insert(sql_), 1);
  // A stored note whose stock is not applied would move it on a save.
  directa.GetAlbaran().RevertStock(sql_);
  const Fila antes = Factura(7);

  // 60 characters overflow the article column, so the note's save fails with one box; the
  // invoice's total and date must stay as they were and no stock moves.
  directa.GetAlbaran().GetLineas().Get(0)->GetArticulo().SetArticulo(std::string(60, 'X'));
  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_EQ(directa.Update(sql_), 0);
  EXPECT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_DOUBLE_EQ(Stock(), 100);
  EXPECT_EQ(Nota(1)["STOCK"].AsString(), "N");
  EXPECT_DOUBLE_EQ(Factura(7)["IMPORTETOTAL"].AsDouble(), antes.at("IMPORTETOTAL").AsDouble());
  EXPECT_DOUBLE_EQ(Factura(7)["FECHACIERRE"].AsDouble(), kFechaNota);
}

TEST_F(FacturaDirectaSalidaTest, TotalsRebuildTheInvoiceAndKeepItsNewFlag) {
  TFacturaDirectaSalida directa;
  Preparar(directa);
  // CalculateTotales keeps the invoice's new flag as it found it: true stays true here, and after
  // Insert false stays false.
  directa.GetFactura().SetNuevo(true);
  // Works before any insert: the total comes from the note prepared in memory, 38.72 for 3 boxes.
  directa.CalculateTotales(query_);
  EXPECT_TRUE(directa.GetFactura().GetNuevo());
  EXPECT_NEAR(directa.GetTotal(), 38.72, 1e-9);

  ASSERT_EQ(directa.Insert(sql_), 1);
  directa.GetAlbaran().GetLineas().Get(0)->SetCantidad(5);
  directa.CalculateTotales(query_);
  EXPECT_FALSE(directa.GetFactura().GetNuevo());
  EXPECT_EQ(directa.GetFactura().GetAlbaranes().Count(), 1);
  // After a recalculation on a stored pair the invoice holds one note and no advance.
  EXPECT_EQ(directa.GetFactura().ANTICIPOTOTAL, 0);
  EXPECT_NEAR(directa.GetTotal(), 60.5, 1e-9);
}

// ---------------------------------------------------------------------------
// Delete

TEST_F(FacturaDirectaSalidaTest, DeleteRevertsTheStockAndDeletesNoteAndInvoice) {
  TFacturaDirectaSalida directa;
  Preparar(directa);
  ASSERT_EQ(directa.Insert(sql_), 1);
  ASSERT_DOUBLE_EQ(Stock(), 97);

  // Delete gives back the 3 boxes, taking the stock from 97 to 100, and removes the note, its
  // lines and the invoice.
  EXPECT_EQ(directa.Delete(sql_), 1);
  EXPECT_DOUBLE_EQ(Stock(), 100);
  EXPECT_EQ(Count("SALIDAALMACEN", "1=1"), 0);
  EXPECT_EQ(Count("LINEASALIDA", "1=1"), 0);
  EXPECT_EQ(Count("FACTURA", "1=1"), 0);
}

TEST_F(FacturaDirectaSalidaTest, ARefusedDeleteLeavesNoteLinesAndStockAsTheyWere) {
  TFacturaDirectaSalida directa;
  Preparar(directa);
  ASSERT_EQ(directa.Insert(sql_), 1);
  // Invoice 7 now has a remitted due, so its delete is refused.
  VencimientoRemesado(7);

  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_EQ(directa.Delete(sql_), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  // The one box comes from the invoice's refusal, recognised by its caption.
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Eliminar factura");
  EXPECT_DOUBLE_EQ(Stock(), 97);
  Fila nota = Nota(1);
  ASSERT_FALSE(nota.empty());
  EXPECT_EQ(nota["STOCK"].AsString(), "S");
  // The object's note keeps its stock flag true, matching the stored STOCK S.
  EXPECT_TRUE(directa.GetAlbaran().GetStock());
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=10 AND SERIE_=2 AND NUMERO_=1"), 1);
  EXPECT_FALSE(Factura(7).empty());
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(FacturaDirectaSalidaTest, SelectRebuildsTheNoteFromTheInvoice) {
  {
    TFacturaDirectaSalida guardada;
    Preparar(guardada);
    ASSERT_EQ(guardada.Save(sql_), 1);
  }
  TFacturaDirectaSalida directa;
  // Only the invoice's key is set; Select finds the note from the invoice and rebuilds it.
  directa.GetSerie().SetSerie(2);
  directa.SetNumero(7);
  ASSERT_EQ(directa.Select(query_), 1);

  EXPECT_EQ(directa.GetSerieCodigo(), 2);
  EXPECT_EQ(directa.GetNumero(), 7);
  EXPECT_NEAR(directa.GetTotal(), 38.72, 1e-9);
  EXPECT_DOUBLE_EQ(directa.GetTotal(), Factura(7)["IMPORTETOTAL"].AsDouble());

  const TAlbaranVenta& nota = directa.GetAlbaran();
  ASSERT_EQ(nota.GetLineas().Count(), 1);
  EXPECT_EQ(nota.GetLineas().Get(0)->GetArticulo().GetArticulo(), "CAJA");
  EXPECT_DOUBLE_EQ(nota.GetLineas().Get(0)->GetCantidad(), 3);
  EXPECT_EQ(nota.GetAlmacen().GetCodigoAlmacen(), "01");
  EXPECT_DOUBLE_EQ(nota.PORTES, 5);
  EXPECT_EQ(nota.GetCliente().GetCliente(), 1);
  EXPECT_EQ(nota.GetCliente().GetNombre(), "Bar Central");
  EXPECT_EQ(nota.REFERENCIA, "PED-77");
  EXPECT_EQ(nota.NUMBULTOS, 4);
  EXPECT_DOUBLE_EQ(nota.PORDTO, 10);

  // The invoice keeps no notes nor dues of its own once the note is rebuilt.
  EXPECT_EQ(directa.GetFactura().GetAlbaranes().Count(), 0);
  // No dues are kept on the rebuilt invoice either.
  EXPECT_EQ(directa.GetFactura().GetVencimientos().Count(), 0);
}

// A stored direct invoice loaded into a fresh object and saved again is the
// same pair: its note is updated under its own key, its lines rewritten, and
// the stock holds the note's new quantity once.
TEST_F(FacturaDirectaSalidaTest, ALoadedOneSavesAsAnUpdateOfTheStoredNote) {
  struct Caso {
    const char* que;
    std::function<int(TFacturaDirectaSalida&, db::Statement&, db::Query&)> guardar;
  };
  const Caso casos[] = {
      {"Update",
       [](TFacturaDirectaSalida& d, db::Statement& s, db::Query&) { return d.Update(s); }},
      {"SaveWithQuery", [](TFacturaDirectaSalida& d, db::Statement& s,
                           db::Query& q) { return d.SaveWithQuery(s, q); }},
      {"Save", [](TFacturaDirectaSalida& d, db::Statement& s, db::Query&) { return d.Save(s); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    db::PuntoGuardado punto(tr_);
    {
      TFacturaDirectaSalida guardada;
      Preparar(guardada);
      ASSERT_EQ(guardada.Save(sql_), 1);
    }
    // The first save took 3 boxes out of 100.
    ASSERT_DOUBLE_EQ(Stock(), 97);

    TFacturaDirectaSalida directa;
    directa.GetSerie().SetSerie(2);
    directa.SetNumero(7);
    ASSERT_EQ(directa.Select(query_), 1);
    // Loaded this way the object is not new, so every save path below must update rather than
    // insert.
    EXPECT_FALSE(directa.GetNuevo());
    const TAlbaranVenta& cargada = directa.GetAlbaran();
    EXPECT_EQ(cargada.GetSerieCodigo(), 2);
    EXPECT_EQ(cargada.GetNumero(), 1);
    EXPECT_DOUBLE_EQ(cargada.FECHA, kFechaNota);
    // Loaded with its stock flag set, so the save has to give the 3 back before taking the 5.
    EXPECT_TRUE(cargada.GetStock());
    EXPECT_FALSE(cargada.GetNuevo());

    directa.GetAlbaran().GetLineas().Get(0)->SetCantidad(5);
    ASSERT_EQ(c.guardar(directa, sql_, query_), 1);

    EXPECT_EQ(Count("SALIDAALMACEN", "1=1"), 1);
    Fila nota = Nota(1);
    ASSERT_FALSE(nota.empty());
    EXPECT_EQ(nota["STOCK"].AsString(), "S");
    EXPECT_EQ(nota["FACTURADO"].AsString(), "S");
    EXPECT_EQ(nota["NUMEROFAC_"].AsInt64(), 7);
    EXPECT_DOUBLE_EQ(nota["FECHA"].AsDouble(), kFechaNota);
    EXPECT_EQ(Count("LINEASALIDA", "1=1"), 1);
    EXPECT_DOUBLE_EQ(Row("SELECT CANTIDAD FROM LINEASALIDA")["CANTIDAD"].AsDouble(), 5);
    EXPECT_DOUBLE_EQ(Stock(), 95);  // the 3 given back, the 5 taken

    EXPECT_EQ(Count("FACTURA", "1=1"), 1);
    Fila factura = Factura(7);
    EXPECT_EQ(factura["FDIRECTA"].AsInt64(), 1);
    // 5 x 10 less 10 % is 45, and 5 of carriage.
    EXPECT_NEAR(factura["BASE"].AsDouble(), 50, 1e-9);
    EXPECT_DOUBLE_EQ(factura["IMPORTETOTAL"].AsDouble(), nota["TOTAL"].AsDouble());
    // SIGUIENTEFACTURA 8 and SIGALBARANVENTA 2 are what the first save left: the update draws no
    // new invoice or note number.
    EXPECT_EQ(Contador(Contador::SIGUIENTEFACTURA), 8);
    EXPECT_EQ(Contador(Contador::SIGALBARANVENTA), 2);
    punto.Rollback();
  }
}

TEST_F(FacturaDirectaSalidaTest, ALoadedOneDeletesItsNoteAndGivesTheStockBack) {
  {
    TFacturaDirectaSalida guardada;
    Preparar(guardada);
    ASSERT_EQ(guardada.Save(sql_), 1);
  }
  TFacturaDirectaSalida directa;
  directa.GetSerie().SetSerie(2);
  directa.SetNumero(7);
  ASSERT_EQ(directa.Select(query_), 1);

  // A loaded object deletes as well as a freshly inserted one: stock back to 100 and every row
  // gone.
  EXPECT_EQ(directa.Delete(sql_), 1);
  EXPECT_DOUBLE_EQ(Stock(), 100);
  EXPECT_EQ(Count("SALIDAALMACEN", "1=1"), 0);
  EXPECT_EQ(Count("LINEASALIDA", "1=1"), 0);
  EXPECT_EQ(Count("FACTURA", "1=1"), 0);
}

// The direct invoice and its inner invoice each get a signature and a date; ClearFirma must drop
// both, a date of 0 meaning none.
TEST_F(FacturaDirectaSalidaTest, ClearFirmaDropsBothSignatures) {
  TFacturaDirectaSalida directa;
  for (TDocumento* documento :
       {static_cast<TDocumento*>(&directa), static_cast<TDocumento*>(&directa.GetFactura())}) {
    documento->SetFirma({1, 2, 3});
    documento->SetFechaFirma(kFechaNota);
  }
  directa.ClearFirma();
  EXPECT_FALSE(directa.HasFirma());
  EXPECT_EQ(directa.GetFechaFirma(), 0);
  EXPECT_FALSE(directa.GetFactura().HasFirma());
  EXPECT_EQ(directa.GetFactura().GetFechaFirma(), 0);
}

// ---------------------------------------------------------------------------
// Two workstations on a database of their own

TEST(FacturaDirectaSalidaConcurrenteTest, TwoWorkstationsNeverShareAnInvoiceNumber) {
  testing_support::ScriptedDialogs dialogs;  // nothing is scripted: any box fails
  // A fresh company database of its own, so the two connections below see only each other's
  // commits and locks.
  const std::string path = TestDatabase::Get().NewCompanyDatabase();
  struct Puesto {
    explicit Puesto(const std::string& p) {
      TestDatabase::OpenEmbedded(database, p);
      // nowait makes a lock conflict fail at once instead of blocking, so B's clash with A's
      // uncommitted counter update reaches the numbering's retries.
      tr.SetParamsText("read_committed,rec_version,nowait");
    }
    db::Database database;
    db::Transaction tr{database};
  };
  Puesto a(path), b(path);
  {
    db::Statement sql(a.database, a.tr);
    DatosBase(sql, 7);
    // The base data is committed first so B's transaction can see the series, the customer and the
    // article.
    a.tr.Commit();
  }
  // B finds the series locked by A and waits; A commits during B's pause.
  int esperas = 0;
  // Overrides the default retries for the test's duration: 5 attempts, each wait running the
  // callback instead of sleeping; the destructor restores the saved defaults even when an
  // assertion returns early.
  struct Reintentos {
    explicit Reintentos(std::function<void()> alEsperar) {
      TNumeracion::Reintentos r;
      r.intentos = 5;
      r.esperar = [alEsperar](std::chrono::milliseconds) { alEsperar(); };
      TNumeracion::SetReintentosPorDefecto(r);
    }
    ~Reintentos() { TNumeracion::SetReintentosPorDefecto(antes); }
    // Initialised before the constructor body runs, so it holds the defaults from before the
    // override.
    const TNumeracion::Reintentos antes = TNumeracion::ReintentosPorDefecto();
  } reintentos([&] {
    ++esperas;
    // Only the first wait commits; on later waits A is no longer in a transaction and nothing
    // happens.
    if (a.tr.InTransaction()) a.tr.Commit();
  });

  // Each insert uses its workstation's own statement and transaction and does not commit; A
  // commits only inside B's wait.
  auto insertar = [](Puesto& p) {
    db::Statement sql(p.database, p.tr);
    TFacturaDirectaSalida directa;
    Preparar(directa);
    EXPECT_EQ(directa.Insert(sql), 1);
    return directa.GetNumero();
  };
  EXPECT_EQ(insertar(a), 7);
  EXPECT_EQ(insertar(b), 8);
  // At least one wait shows B really met A's lock rather than running after A had committed.
  EXPECT_GE(esperas, 1);
  b.tr.Commit();

  // A new transaction on A's connection reads the committed counter: two invoices numbered from 7
  // leave it at 9.
  db::Transaction tr(a.database);
  db::Query q(a.database, tr);
  q.SetSQL("SELECT SIGUIENTEFACTURA FROM SERIE WHERE SERIE_=2");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 9);
  q.Close();
  tr.Commit();
}

}  // namespace
