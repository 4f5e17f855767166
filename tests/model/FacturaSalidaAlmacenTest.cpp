// The sales invoice over the real company schema: invoicing delivery notes,
// its totals and number, its dues with the advances they use, its save,
// update and delete, and the rectifying invoice.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/Iva.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranVenta.h"
#include "model/invoices/FacturaSalidaAlmacen.h"
#include "model/invoices/FacturaSalidaRectificativa.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/pos/TipoVenta.h"
#include "model/treasury/VencimientoCobro.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "platform/core/Exception.h"
#include "platform/db/DbError.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;
using Contador = TSerie::Contador;

// Renders an integer as decimal text so it can be spliced into the SQL strings built by the
// helpers below.
std::string N(int64_t numero) { return std::to_string(numero); }
// Shows a NULL column as "<NULL>", so expectations can tell a NULL apart from an empty text.
std::string Texto(const Fila& fila, const std::string& columna) {
  return fila.at(columna).IsNull() ? std::string("<NULL>") : fila.at(columna).AsString();
}

// Closing date-time of the invoices. Date-only columns such as FECHA_APERTURA and FECHAFAC are
// compared with EncodeDate(2024, 3, 5), and FECHACIERRE and the due dates with the full value.
const TDateTime kCierre = EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0);
// Same instant as the FECHA that NotaGuardada writes ('2024-02-20 09:15:00'), so a note's FECHA
// can be checked unchanged after invoicing.
const TDateTime kFechaNota = EncodeDate(2024, 2, 20) + EncodeTime(9, 15, 0, 0);

// Series 2 (SIGUIENTEFACTURA 3, INIFACTURAVENTA 1) and 3, customer 1 with a
// stored debit of 500 and credit of 200, customer 2, and notes 51 and 52 of
// series 2 for customer 1.
class FacturaVentaTest : public CompanyDbFixture {
protected:
  // The loop inserts series 1, 2 and 3 with the same two counters. The ASSERT inside the loop
  // stops SetUp at the first series that fails to insert.
  void SetUp() override {
    for (int codigo : {1, 2, 3}) {
      TSerie serie;
      serie.SetSerie(codigo);
      serie.SetContador(Contador::SIGUIENTEFACTURA, 3);
      serie.SetContador(Contador::INIFACTURAVENTA, 1);
      ASSERT_EQ(serie.Insert(sql_), 1);
    }
    // Customer 1 is stored with SALDO 0 although DEBE minus HABER is 300. The import test expects
    // SALDO 300 after the invoice is stored.
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, DEBE, HABER, SALDO) "
        "VALUES (1, 'Bar Central', 500, 200, 0)");
    // Customer 2 differs from customer 1 only in code and name, which lets the matching tests
    // offer a note of another customer.
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (2, 'Bar Otro')");
    // Portfolio concept 5 is the one the advance in FacturaAnticipoTest is saved with through
    // SetConCartera(5).
    Run("INSERT INTO CONCEPTOCARTERA (CONCEPTO_, TIPO_, DESCRIPCION, PARTIDA, CONTRAPARTIDA) "
        "VALUES (5, 'C', 'Cobro anticipo', 'H', '57000001')");
    // Both notes are type 10, series 2 and customer 1, so they match each other when added to one
    // invoice.
    for (int numero : {51, 52}) NotaGuardada(numero);
  }

  // extra and valores are appended after the fixed column and value lists, so each must start with
  // a comma. Every note is written as type 10, series 2, customer 1, with FACTURADO, FINALIZADO,
  // COBRADO and STOCK all 'N'.
  void NotaGuardada(int numero, const std::string& extra = {}, const std::string& valores = {}) {
    Run("INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, FECHA, FACTURADO, "
        "FINALIZADO, COBRADO, STOCK" +
        extra + ") VALUES (10, 2, " + N(numero) + ", 1, '2024-02-20 09:15:00', 'N', 'N', 'N', 'N'" +
        valores + ")");
  }

  // A note of customer 1 as a caller holds it.
  static std::unique_ptr<TAlbaranVenta> Nota(int numero, bool cobrado = false, int cliente = 1,
                                             int serie = 2) {
    // Builds the note in memory only, without reading SALIDAALMACEN. The fields set here are those
    // the tests go on to check: series, number, customer, name, collected flag and date. The
    // series defaults to 2.
    auto nota = std::make_unique<TAlbaranVenta>();
    nota->GetSerie().SetSerie(serie);
    nota->SetNumero(numero);
    nota->GetCliente().SetCliente(cliente);
    // The name for customer 1 matches the CLIENTE row, which is what the import test expects to
    // find in NOMCLI.
    nota->GetCliente().SetNombre(cliente == 1 ? "Bar Central" : "Bar Otro");
    nota->SetCobrado(cobrado);
    nota->FECHA = kFechaNota;
    return nota;
  }

  // Gives an empty Fila when no invoice has that key; the tests check absence with empty().
  Fila Factura(int serie, int numero) {
    return Row("SELECT * FROM FACTURA WHERE SERIE_=" + N(serie) + " AND FACTURA_=" + N(numero));
  }
  Fila NotaFila(int numero) {
    return Row("SELECT * FROM SALIDAALMACEN WHERE TIPO_=10 AND SERIE_=2 AND NUMEROSALIDA_=" +
               N(numero));
  }
  Fila ClienteFila(int cliente) {
    return Row("SELECT DEBE, HABER, SALDO FROM CLIENTE WHERE CLIENTE_=" + N(cliente));
  }
  // Same extra/valores convention as NotaGuardada. The invoice always belongs to customer 1 and
  // starts with COBRADO 'N'.
  void FacturaGuardada(int serie, int numero, const std::string& extra = {},
                       const std::string& valores = {}) {
    Run("INSERT INTO FACTURA (SERIE_, FACTURA_, CLIENTE_, COBRADO" + extra + ") VALUES (" +
        N(serie) + ", " + N(numero) + ", 1, 'N'" + valores + ")");
  }

  // Tests that expect a message box script its answer with Expect and afterwards read caption,
  // text and icon from Calls().
  testing_support::ScriptedDialogs dialogs_;  // any box not expected fails
};

// ---------------------------------------------------------------------------
// The import's sequence

TEST_F(FacturaVentaTest, TheImportSequenceNumbersStoresAndMarksTheNotes) {
  // Series 2 counts from 3 while invoices 3, 4 and 6 already exist. The expectation at the
  // GetSiguienteNumero call is 5: the taken 3 and 4 are passed over, and 5 is the first free
  // number.
  for (int numero : {3, 4, 6}) FacturaGuardada(2, numero);
  auto n1 = Nota(51);
  auto n2 = Nota(52, true);
  TSerie serie;
  serie.SetSerie(2);
  // The series is read from the database so that its counters are known before notes are added
  // with it.
  ASSERT_EQ(serie.Select(query_), 1);

  TFacturaSalidaAlmacen factura;
  ASSERT_EQ(factura.AddAlbaran(n1.get(), &query_, &serie), 1);
  ASSERT_EQ(factura.AddAlbaran(n2.get(), &query_, &serie), 1);
  factura.SetFechaCierre(kCierre);
  factura.SetReferencia("EG-0001");
  // Set to 15 here, yet the stored row is expected to hold PORRETENCION 0.
  factura.PORRETENCION = 15;
  factura.CalculateTotales(query_);
  // GetSiguienteNumero also assigns the number to the invoice, as the next expectation checks.
  EXPECT_EQ(factura.GetSiguienteNumero(query_).AsInt64(), 5);
  EXPECT_EQ(factura.GetNumero(), 5);
  // The series counter is moved past the number taken before the invoice row is written. The SERIE
  // row read below must show 6, which is 5 + 1.
  ASSERT_EQ(factura.GetSerie().SetSiguienteFactura(sql_, factura.GetNumero() + 1), 1);
  // The grouping flag is on, but no advance is set, so no dues are expected (no VENCIMIENTOCOBRO
  // rows for 2/5 below).
  factura.CreateVencimientos(query_, true);
  ASSERT_EQ(factura.Insert(sql_), 1);

  EXPECT_EQ(Row("SELECT SIGUIENTEFACTURA FROM SERIE WHERE SERIE_=2")["SIGUIENTEFACTURA"].AsInt64(),
            6);
  Fila fila = Factura(2, 5);
  ASSERT_FALSE(fila.empty());
  EXPECT_EQ(fila["NUMLINEAS"].AsInt64(), 2);
  EXPECT_EQ(fila["TIPO_FACTURA"].AsInt64(), 2);
  EXPECT_EQ(fila["ALMACEN_"].AsInt64(), 0);
  EXPECT_EQ(fila["TURNO"].AsInt64(), 0);
  EXPECT_EQ(fila["PORRETENCION"].AsDouble(), 0);
  // FECHA_APERTURA holds only the date of kCierre, while FECHACIERRE keeps the time too.
  EXPECT_EQ(fila["FECHA_APERTURA"].AsDouble(), EncodeDate(2024, 3, 5));
  EXPECT_DOUBLE_EQ(fila["FECHACIERRE"].AsDouble(), kCierre);
  EXPECT_EQ(Texto(fila, "COBRADO"), "N");  // note 51 is not collected
  EXPECT_EQ(Texto(fila, "REFERENCIA"), "EG-0001");
  EXPECT_EQ(Texto(fila, "NOMCLI"), "Bar Central");
  EXPECT_FALSE(factura.GetCobrado());
  // After a successful insert the invoice no longer counts as new.
  EXPECT_FALSE(factura.GetNuevo());

  for (int numero : {51, 52}) {
    SCOPED_TRACE(numero);
    Fila nota = NotaFila(numero);
    EXPECT_EQ(nota["SERIEFAC_"].AsInt64(), 2);
    EXPECT_EQ(nota["NUMEROFAC_"].AsInt64(), 5);
    // Each note gets the invoice's series, number and closing date, and is marked invoiced. Its
    // own FECHA is untouched.
    EXPECT_EQ(nota["FECHAFAC"].AsDouble(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(Texto(nota, "FACTURADO"), "S");
    EXPECT_DOUBLE_EQ(nota["FECHA"].AsDouble(), kFechaNota);
    // Each note keeps its own collected flag: 52 was collected, 51 was not.
    EXPECT_EQ(Texto(nota, "COBRADO"), numero == 52 ? "S" : "N");
  }
  EXPECT_EQ(Count("VENCIMIENTOCOBRO", "SERIE_=2 AND FACTURA_=5"), 0);
  // The customer object was never loaded: the stored balance is kept.
  Fila cliente = ClienteFila(1);
  EXPECT_EQ(cliente["DEBE"].AsDouble(), 500);
  EXPECT_EQ(cliente["HABER"].AsDouble(), 200);
  // 300 is DEBE 500 minus HABER 200.
  EXPECT_EQ(cliente["SALDO"].AsDouble(), 300);
}

TEST_F(FacturaVentaTest, AnInvoiceIsCollectedOnlyWhenAllItsNotesAre) {
  auto n1 = Nota(51, true);
  auto n2 = Nota(52, true);
  TFacturaSalidaAlmacen factura;
  // Null query and series are accepted. The invoice then takes series 2 from the note, which is
  // why the row is looked up as 2/8.
  factura.AddAlbaran(n1.get(), nullptr, nullptr);
  factura.AddAlbaran(n2.get(), nullptr, nullptr);
  factura.SetNumero(8);
  ASSERT_EQ(factura.Insert(sql_), 1);
  // Both notes are collected, so the invoice is stored and held as collected.
  EXPECT_EQ(Texto(Factura(2, 8), "COBRADO"), "S");
  EXPECT_TRUE(factura.GetCobrado());

  // A collected invoice marks every note collected, whatever the note says.
  Run("UPDATE SALIDAALMACEN SET COBRADO='N'");
  // Only the first in-memory note is set to not collected. MarkAlbaranesFacturados still writes
  // 'S' to both rows and returns 2, one per note.
  factura.GetAlbaranes().Get(0)->SetCobrado(false);
  EXPECT_EQ(factura.MarkAlbaranesFacturados(sql_), 2);
  EXPECT_EQ(Texto(NotaFila(51), "COBRADO"), "S");
  EXPECT_EQ(Texto(NotaFila(52), "COBRADO"), "S");
}

TEST_F(FacturaVentaTest, AnInvoiceWithoutNotesStoresItsEmptyValuesAsNull) {
  TFacturaSalidaAlmacen factura;
  factura.GetSerie().SetSerie(3);
  factura.SetNumero(9);
  factura.GetCliente().SetCliente(1);
  factura.SetLiteralLegal("Exento art. 20");
  // An insert without any notes still succeeds.
  ASSERT_EQ(factura.Insert(sql_), 1);

  Fila fila = Factura(3, 9);
  EXPECT_EQ(fila["NUMLINEAS"].AsInt64(), 0);
  // With no notes there is no uncollected one, so COBRADO is 'S'.
  EXPECT_EQ(Texto(fila, "COBRADO"), "S");
  // -1 is the carriage VAT code of an invoice that has none.
  EXPECT_EQ(fila["CODIVAPORTES"].AsInt64(), -1);
  EXPECT_EQ(Texto(fila, "CCARTANTICIPO"), "0");
  for (const char* columna :
       {"FECHA_RECEP_FACE", "ENTIDAD_COBRO", "SUCURSAL_COBRO", "CUENTA_COBRO", "CAJA_", "VENDEDOR_",
        "NUMEROCONT_", "ID_TERMINAL", "TIPOVENTA_", "DESCTIPOVENTA", "FV_FIRMA", "FV_FECHAFIRMA"}) {
    SCOPED_TRACE(columna);
    EXPECT_TRUE(fila[columna].IsNull());
  }
  // A FACE_AMP_CABE_FAC row is written because a legal literal was set. Its other columns stay
  // NULL.
  Fila face = Row("SELECT * FROM FACE_AMP_CABE_FAC WHERE SERIE_=3 AND FACTURA_=9");
  ASSERT_FALSE(face.empty());
  EXPECT_EQ(Texto(face, "LITERAL_LEGAL"), "Exento art. 20");
  EXPECT_TRUE(face["FECHA_OPERACION"].IsNull());
  EXPECT_TRUE(face["PERIODO_FAC_INI"].IsNull());

  // Nothing of the four left: the update deletes the row and writes none.
  factura.SetLiteralLegal("");
  // Update still answers 1 when the only effect on that table is removing the row.
  EXPECT_EQ(factura.Update(sql_), 1);
  EXPECT_EQ(Count("FACE_AMP_CABE_FAC", "SERIE_=3 AND FACTURA_=9"), 0);
}

TEST_F(FacturaVentaTest, ATextLongerThanItsColumnIsRefusedNamingIt) {
  TFacturaSalidaAlmacen factura;
  factura.GetSerie().SetSerie(3);
  factura.SetNumero(10);
  // 41 characters. The test expects the model itself to refuse this with an Exception whose text
  // names REFERENCIA.
  factura.SetReferencia(std::string(41, 'R'));
  try {
    factura.Insert(sql_);
    FAIL() << "stored a reference too long";
  } catch (const db::DbError& e) {
    FAIL() << "the database refused it: " << e.what();
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("REFERENCIA"), std::string::npos) << e.what();
  }
  // The refused insert leaves no FACTURA row.
  EXPECT_TRUE(Factura(3, 10).empty());
}

// ---------------------------------------------------------------------------
// Adding notes

TEST_F(FacturaVentaTest, AnInvoicedNoteIsRefusedEvenAsTheFirst) {
  auto nota = Nota(51);
  // Already invoiced, so AddAlbaran must refuse it even though the invoice has no notes yet.
  nota->SetFacturado(true);
  TFacturaSalidaAlmacen factura;
  EXPECT_EQ(factura.AddAlbaran(nota.get(), nullptr, nullptr), 0);
  // A null note is refused the same way.
  EXPECT_EQ(factura.AddAlbaran(nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(factura.GetAlbaranes().Empty());
  // After both refusals the invoice is untouched: no series, no customer, not new, and the note
  // has no link back to it.
  EXPECT_EQ(factura.GetSerieCodigo(), 0);
  EXPECT_EQ(factura.GetCliente().GetCliente(), 0);
  EXPECT_FALSE(factura.GetNuevo());
  EXPECT_EQ(nota->Factura, nullptr);
}

TEST_F(FacturaVentaTest, TheFirstNoteSetsTheInvoiceAndLaterNotesMustMatchIt) {
  auto primera = Nota(51);
  // Carriage VAT and sale type are taken from this first note. Every later note must match them.
  primera->GetIvaPortes().SetCodigoIva(1);
  primera->GetTipoVenta().SetTipoVenta("BAR");
  primera->GetTipoVenta().SetDescripcion("Hostelería");
  TSerie serie;
  // Series 3 is only set in memory, not read from the database.
  serie.SetSerie(3);
  TFacturaSalidaAlmacen factura;
  ASSERT_EQ(factura.AddAlbaran(primera.get(), nullptr, &serie), 1);
  EXPECT_EQ(factura.GetSerieCodigo(), 3);  // the given series, not the note's
  EXPECT_EQ(factura.GetCliente().GetCliente(), 1);
  EXPECT_EQ(factura.GetTipoVenta().GetTipoVenta(), "BAR");
  // Accepting the first note makes the invoice new and modified. The note is linked back to it and
  // marked invoiced and finalised.
  EXPECT_TRUE(factura.GetNuevo());
  EXPECT_TRUE(factura.GetModificado());
  EXPECT_EQ(primera->Factura, &factura);
  EXPECT_TRUE(primera->GetFacturado());
  EXPECT_TRUE(primera->FINALIZADO);
  EXPECT_EQ(factura.GetAlbaranes().Get(0)->Factura, &factura);

  // Each case changes one of customer, carriage VAT, sale-type code or sale-type description
  // against the first note. Only the case with everything equal is accepted.
  struct Caso {
    const char* que;
    int cliente, iva;
    const char* tipo;
    const char* descripcion;
    int esperado;
  };
  const Caso casos[] = {
      {"same in all", 1, 1, "BAR", "Hostelería", 1},
      {"another customer", 2, 1, "BAR", "Hostelería", 0},
      {"another carriage VAT", 1, 2, "BAR", "Hostelería", 0},
      {"another sale type code", 1, 1, "TIE", "Hostelería", 0},
      {"another sale type description", 1, 1, "BAR", "Tienda", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // Another series passes: a given series is not compared.
    auto nota = Nota(60, false, c.cliente, 4);
    nota->GetIvaPortes().SetCodigoIva(c.iva);
    nota->GetTipoVenta().SetTipoVenta(c.tipo);
    nota->GetTipoVenta().SetDescripcion(c.descripcion);
    // The list must grow by exactly the expected result: one for an accepted note, none for a
    // refused one.
    const int antes = factura.GetAlbaranes().Count();
    EXPECT_EQ(factura.AddAlbaran(nota.get(), nullptr, &serie), c.esperado);
    EXPECT_EQ(factura.GetAlbaranes().Count(), antes + c.esperado);
    // A refused note is not marked invoiced.
    EXPECT_EQ(nota->GetFacturado(), c.esperado == 1);
  }

  // Without a series the later note's series is compared.
  auto otraSerie = Nota(61, false, 1, 4);
  otraSerie->GetIvaPortes().SetCodigoIva(1);
  otraSerie->GetTipoVenta().SetTipoVenta("BAR");
  otraSerie->GetTipoVenta().SetDescripcion("Hostelería");
  // This note is refused because its series 4 differs from the invoice's 3 once no series is
  // passed in.
  EXPECT_EQ(factura.AddAlbaran(otraSerie.get(), nullptr, nullptr), 0);
}

TEST_F(FacturaVentaTest, WithoutCarriageVatOnTheFirstNoteTheLastAcceptedSetsIt) {
  TFacturaSalidaAlmacen factura;
  // Nota sets no carriage VAT, so this first note carries none. Comparing carriage VAT is
  // therefore deferred.
  auto primera = Nota(51);  // code -1
  ASSERT_EQ(factura.AddAlbaran(primera.get(), nullptr, nullptr), 1);
  // A plain goods-out document is never compared by sale type.
  auto plana = std::make_unique<TSalidaAlmacen>();
  plana->SetTipo(10);
  plana->GetSerie().SetSerie(2);
  plana->SetNumero(52);
  plana->GetCliente().SetCliente(1);
  plana->GetIvaPortes().SetCodigoIva(3);
  // Accepted: customer 1 and series 2 match the first note. Its carriage VAT 3 becomes the
  // invoice's.
  ASSERT_EQ(factura.AddAlbaran(plana.get(), nullptr, nullptr), 1);
  EXPECT_EQ(factura.GetIvaPortes().GetCodigoIva(), 3);
  // The sale type stays empty, because neither accepted note set one.
  EXPECT_EQ(factura.GetTipoVenta().GetTipoVenta(), "");
  // From now on the carriage VAT is compared.
  auto otra = Nota(53);
  otra->GetIvaPortes().SetCodigoIva(4);
  // Refused, since 4 differs from the carriage VAT 3 now held by the invoice.
  EXPECT_EQ(factura.AddAlbaran(otra.get(), nullptr, nullptr), 0);
}

// ---------------------------------------------------------------------------
// Totals

TEST_F(FacturaVentaTest, TotalsTakeEachNotesDiscountAndLeaveThePerRateFieldsAtZero) {
  TFacturaSalidaAlmacen factura;
  // Stale values are planted here to show that CalculateTotales resets them even when there are no
  // notes.
  factura.BASE1 = factura.IMPORTEIVA2 = factura.RECARGO3 = factura.TOTALTASAS = 7;
  factura.CalculateTotales(query_);
  EXPECT_EQ(factura.GetTotal(), 0);
  EXPECT_EQ(factura.BASE, 0);
  EXPECT_EQ(factura.BASE1, 0);

  auto nota = Nota(51);
  // The note's 10% discount is applied to its lines. IMPORTEDTO is set to the matching 10.
  nota->PORDTO = 10;
  nota->IMPORTEDTO = 10;
  TLineaAlmacen& linea = nota->AddLinea();
  linea.GetArticulo().SetArticulo("DOCENA");
  linea.GetArticulo().GetIva()->SetIva(21);
  linea.SetCantidad(1);
  // Worked total: 1 × 100 = 100 gross; less the note's 10% gives base 90; VAT 21% of 90 is 18.9;
  // the total is 90 + 18.9 = 108.9.
  linea.SetPrecio(100);
  ASSERT_EQ(factura.AddAlbaran(nota.get(), nullptr, nullptr), 1);
  // These invoice-level values are expected to be zeroed by the calculation, not added into the
  // total.
  factura.PORDTO = 5;
  factura.IMPRETENCION = factura.IMPORTEIVA1 = factura.BASEEXENTA = 3;
  int antes = 0, despues = 0;
  // Each hook is counted, and each must fire exactly once per CalculateTotales call.
  factura.OnBeforeCalculate = [&] { ++antes; };
  factura.OnChange = [&] { ++despues; };
  factura.CalculateTotales(query_);

  EXPECT_DOUBLE_EQ(factura.BASE, 90);
  EXPECT_DOUBLE_EQ(factura.CUANTIAIVA, 18.9);
  EXPECT_DOUBLE_EQ(factura.SUBTOTAL, 90);  // 100 less the note's discount
  EXPECT_DOUBLE_EQ(factura.IMPORTEDTO, 10);
  EXPECT_DOUBLE_EQ(factura.GetTotal(), 108.9);
  // The per-rate fields (BASE1, IMPORTEIVA1, RECARGO3) and the fee totals are all expected to stay
  // at 0.
  for (double campo : {factura.PORDTO, factura.GetPorRecFinanciero(), factura.IMPRETENCION,
                       factura.IMPORTEIVA1, factura.BASEEXENTA, factura.BASE1, factura.RECARGO3,
                       factura.TOTALTASAS, factura.TOTALIVA_TASAS, factura.TOTALRECARGO_TASAS})
    EXPECT_EQ(campo, 0);
  EXPECT_EQ(antes, 1);
  EXPECT_EQ(despues, 1);
}

// ---------------------------------------------------------------------------
// Dues

TEST_F(FacturaVentaTest, DuesComeOnlyWithTheGroupingFlagAndAnAdvance) {
  struct Caso {
    const char* que;
    bool agrupar, rectificativa;
    double total, anticipo;
    size_t dues;
    const char* concepto;
  };
  // Dues appear only with the grouping flag and a nonzero advance. A rectifying series changes the
  // prefix of the remainder's concept to "Vto. Fra/Rect.". The total of 121.005 checks only that
  // the two dues add up to the total.
  const Caso casos[] = {
      {"flag clear", false, false, 121, 21, 0, ""},
      {"no advance", true, false, 121, 0, 0, ""},
      {"advance", true, false, 121, 21, 2, "Vto. Fra. 0002/0000007-02"},
      {"rectifying series", true, true, 121, 21, 2, "Vto. Fra/Rect. 0002/0000007-02"},
      {"three decimals", true, false, 121.005, 21, 2, "Vto. Fra. 0002/0000007-02"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    auto nota = Nota(51);
    TFacturaSalidaAlmacen factura;
    factura.AddAlbaran(nota.get(), nullptr, nullptr);
    // The rectifying flag of the series is what selects the concept prefix of the remainder due.
    factura.GetSerie().SetRectificativa(c.rectificativa);
    factura.SetNumero(7);
    factura.SetFechaCierre(kCierre);
    factura.SetTotal(c.total);
    factura.SetAnticipoTotal(c.anticipo);
    // CreateVencimientos answers 0 in every case, whether or not it builds dues.
    EXPECT_EQ(factura.CreateVencimientos(query_, c.agrupar), 0);
    ASSERT_EQ(factura.GetVencimientos().Count(), static_cast<int>(c.dues));
    if (c.dues == 0) continue;
    // In memory the remainder due comes first, numbered 2, and the advance due second, numbered 1.
    const TVencimientoCobro& resto = *factura.GetVencimientos().Get(0);
    const TVencimientoCobro& anticipo = *factura.GetVencimientos().Get(1);
    EXPECT_EQ(resto.GetNumero(), 2);
    EXPECT_EQ(resto.GetConcepto(), c.concepto);
    EXPECT_EQ(anticipo.GetNumero(), 1);
    EXPECT_EQ(anticipo.GetConcepto(), "Cobro por Anticipo");
    EXPECT_DOUBLE_EQ(anticipo.GetImporte(), 21);
    // The remainder is the total less the advance: for 121 and 21 it is 100.
    EXPECT_DOUBLE_EQ(resto.GetImporte() + anticipo.GetImporte(), c.total);
    if (c.total == 121) {
      EXPECT_DOUBLE_EQ(resto.GetImporte(), 100);
    }
    for (const TVencimientoCobro* v : {&resto, &anticipo}) {
      // Both dues carry the closing date, the invoice and the customer of the first note.
      EXPECT_EQ(v->GetFecha(), kCierre);
      EXPECT_EQ(v->GetFactura(), &factura);
      EXPECT_EQ(v->GetCliente().GetCliente(), 1);
    }
  }
}

// Note 51 carries an advance of 21 collected on it; the invoice of 121 uses it.
class FacturaAnticipoTest : public FacturaVentaTest {
protected:
  // Saves an advance of 21 with concept 5 on note 51. It goes through a plain TSalidaAlmacen that
  // has the same type, series, number and customer as the stored note.
  void SetUp() override {
    FacturaVentaTest::SetUp();
    TSalidaAlmacen dueno;
    dueno.SetTipo(10);
    dueno.GetSerie().SetSerie(2);
    dueno.SetNumero(51);
    dueno.GetCliente().SetCliente(1);
    // Add keeps ownership of the advance in the owner's list and hands back a raw pointer to it.
    TVtoAnticipoCobro* a = dueno.GetAnticipos().Add(std::make_unique<TVtoAnticipoCobro>());
    a->SetFecha(EncodeDate(2024, 2, 20));
    a->SetImporte(21);
    a->SetNumero(1);
    a->SetConCartera(5);
    ASSERT_EQ(dueno.SaveAnticipos(sql_), 1);
    // Id of the due created for the advance. Usado and the reference checks look rows up by it.
    anticipo_ = a->GetVencimiento();
    // The stored note row gets the same advance that Facturar later puts on the in-memory note.
    Run("UPDATE SALIDAALMACEN SET ANTICIPO=21, ANTICIPOTOTAL=21 WHERE TIPO_=10 AND SERIE_=2 AND "
        "NUMEROSALIDA_=51");
  }

  // Builds invoice 2/7 of 121 over the note, with an advance of 21. With the grouping flag it ends
  // up with two dues: 100 and 21.
  void Facturar(TFacturaSalidaAlmacen& factura, TAlbaranVenta& nota) {
    nota.ANTICIPO = nota.ANTICIPOTOTAL = 21;
    ASSERT_EQ(factura.AddAlbaran(&nota, nullptr, nullptr), 1);
    factura.SetNumero(7);
    factura.SetFechaCierre(kCierre);
    factura.SetTotal(121);
    factura.SetAnticipoTotal(21);
    factura.CreateVencimientos(query_, true);
  }

  // Reads USADO of the movement numbered 2 on the advance's due, that is, how much of the advance
  // is used.
  double Usado() {
    return Row("SELECT USADO FROM MOVIMIENTOCARTERA WHERE NUMERO=2 AND VENCIMIENTO_=" +
               N(anticipo_))["USADO"]
        .AsDouble();
  }

  int32_t anticipo_ = 0;
};

TEST_F(FacturaAnticipoTest, InsertRecordsTheUsedAdvanceAndMovesTheBalance) {
  auto nota = Nota(51);
  TFacturaSalidaAlmacen factura;
  Facturar(factura, *nota);
  ASSERT_EQ(factura.Insert(sql_), 1);

  // Dues are read in order of their VENCIMIENTO_ id, so the expectations below follow the order in
  // which they were stored.
  auto vtos = Rows(
      "SELECT C.NUMERO, V.IMPORTE, V.FECHA, V.CONCEPTO, V.VENCIMIENTO_ FROM VENCIMIENTOCOBRO C "
      "JOIN VENCIMIENTO V ON V.VENCIMIENTO_=C.VENCIMIENTO_ WHERE C.SERIE_=2 AND C.FACTURA_=7 "
      "ORDER BY V.VENCIMIENTO_");
  ASSERT_EQ(vtos.size(), 2u);
  EXPECT_EQ(vtos[0]["NUMERO"].AsInt64(), 1);  // the advance due goes first
  EXPECT_EQ(vtos[0]["IMPORTE"].AsDouble(), 21);
  EXPECT_EQ(vtos[1]["NUMERO"].AsInt64(), 2);
  EXPECT_EQ(vtos[1]["IMPORTE"].AsDouble(), 100);
  EXPECT_EQ(Texto(vtos[1], "CONCEPTO"), "Vto. Fra. 0002/0000007-02");
  EXPECT_EQ(vtos[1]["FECHA"].AsDouble(), EncodeDate(2024, 3, 5));

  // The reference ties the advance due to invoice 2/7 for 21, and to note 10/51 as the document
  // the advance came from.
  Fila ref = Row("SELECT * FROM REFERENCIASVTO WHERE FACTURA_REF IS NOT NULL");
  ASSERT_FALSE(ref.empty());
  EXPECT_EQ(ref["VENCIMIENTO_"].AsInt64(), anticipo_);
  EXPECT_EQ(Texto(ref, "ES"), "S");
  EXPECT_EQ(ref["SERIE_REF"].AsInt64(), 2);
  EXPECT_EQ(ref["FACTURA_REF"].AsInt64(), 7);
  EXPECT_EQ(ref["IMPORTE_REF"].AsDouble(), 21);
  EXPECT_EQ(ref["TIPODOC_"].AsInt64(), 10);
  EXPECT_EQ(ref["NUMERODOC_"].AsInt64(), 51);
  EXPECT_TRUE(ref["NUMDOC_REF"].IsNull());

  EXPECT_EQ(Usado(), 21);
  // The SUBTIPO 'F' movement on the invoice's advance due applies 21 and points back to the
  // original advance due through VTO_REF.
  Fila aplicado = Row("SELECT * FROM MOVIMIENTOCARTERA WHERE SUBTIPO='F' AND VENCIMIENTO_=" +
                      vtos[0]["VENCIMIENTO_"].AsString());
  ASSERT_FALSE(aplicado.empty());
  EXPECT_EQ(aplicado["HABER"].AsDouble() + aplicado["DEBE"].AsDouble(), 21);
  EXPECT_EQ(aplicado["VTO_REF"].AsInt64(), anticipo_);

  // Balance: DEBE 500 + 121 = 621; HABER 200 + 21 = 221; SALDO 621 - 221 = 400.
  Fila cliente = ClienteFila(1);
  EXPECT_DOUBLE_EQ(cliente["DEBE"].AsDouble(), 621);
  EXPECT_DOUBLE_EQ(cliente["HABER"].AsDouble(), 221);
  EXPECT_DOUBLE_EQ(cliente["SALDO"].AsDouble(), 400);
}

TEST_F(FacturaAnticipoTest, DuesAddedByTheCallerBelongToTheInvoiceAlsoWithAnAdvance) {
  auto nota = Nota(51);
  TFacturaSalidaAlmacen factura;
  Facturar(factura, *nota);
  // The caller's own dues are given no invoice, customer or number here. After the insert both
  // must still be stored with customer 1 under invoice 2/7.
  factura.ClearVencimientos();
  for (double importe : {100.0, 21.0}) {  // the advance's due last
    TVencimientoCobro* v = factura.GetVencimientos().Add(std::make_unique<TVencimientoCobro>());
    v->SetFecha(kCierre);
    v->SetImporte(importe);
  }
  ASSERT_EQ(factura.Insert(sql_), 1);
  EXPECT_EQ(Count("VENCIMIENTOCOBRO", "SERIE_=2 AND FACTURA_=7 AND CLIENTE_=1"), 2);
  EXPECT_EQ(Usado(), 21);
}

TEST_F(FacturaAnticipoTest, AUseWithoutAmountGetsNoReference) {
  // Note 52 used the same advance for nothing.
  Run("INSERT INTO REFERENCIASVTO (VENCIMIENTO_, SERIE_, NUMERODOC_, TIPODOC_, TIPO_REF, "
      "SERIE_REF, NUMDOC_REF, IMPORTE_REF, ES) VALUES (" +
      N(anticipo_) + ", 2, 51, 10, 10, 2, 52, 0, 'S')");
  auto nota = Nota(51);
  auto otra = Nota(52);
  TFacturaSalidaAlmacen factura;
  // Note 52 is added first; Facturar then adds note 51 with its advance.
  ASSERT_EQ(factura.AddAlbaran(otra.get(), nullptr, nullptr), 1);
  Facturar(factura, *nota);
  ASSERT_EQ(factura.Insert(sql_), 1);
  // Two uses of the advance are found, but only the one with an amount gets a reference to invoice
  // 7. USADO stays 21.
  EXPECT_EQ(factura.GetAnticiposUsados().size(), 2u);
  EXPECT_EQ(Count("REFERENCIASVTO", "FACTURA_REF=7"), 1);
  EXPECT_EQ(Usado(), 21);
}

TEST_F(FacturaAnticipoTest, DeleteGivesTheUseBackAndRemovesDuesAndReferences) {
  auto nota = Nota(51);
  TFacturaSalidaAlmacen factura;
  Facturar(factura, *nota);
  ASSERT_EQ(factura.Insert(sql_), 1);
  ASSERT_EQ(Usado(), 21);

  // The invoice to delete is known only by series and number.
  TFacturaSalidaAlmacen borrar;
  borrar.GetSerie().SetSerie(2);
  borrar.SetNumero(7);
  EXPECT_EQ(borrar.Delete(sql_), 1);
  // Deleting gives the 21 back, so USADO returns to 0. The dues and references of 2/7 are removed
  // too.
  EXPECT_EQ(Usado(), 0);
  EXPECT_EQ(Count("VENCIMIENTOCOBRO", "SERIE_=2 AND FACTURA_=7"), 0);
  EXPECT_EQ(Count("REFERENCIASVTO", "FACTURA_REF=7"), 0);
  EXPECT_TRUE(Factura(2, 7).empty());
  // A plain invoice leaves its notes as they were.
  EXPECT_EQ(Texto(NotaFila(51), "FACTURADO"), "S");
}

TEST_F(FacturaVentaTest, AnInvoiceWithACollectedOrRemittedDueIsNotDeleted) {
  struct Caso {
    const char* que;
    const char* remesado;
    const char* cobrado;
  };
  // One case leaves the due remitted, the other collected. Either must block the delete.
  for (const Caso& c : {Caso{"remitted", "S", "N"}, Caso{"collected", "N", "S"}}) {
    SCOPED_TRACE(c.que);
    // The dialogs and both tables are cleared so that each case starts from only its own invoice
    // and due.
    dialogs_.Clear();
    Run("DELETE FROM VENCIMIENTO");
    Run("DELETE FROM FACTURA");
    FacturaGuardada(1, 42);
    // Due 900 is a collection ('C') of 10 and belongs to invoice 1/42 through the VENCIMIENTOCOBRO
    // row below.
    Run(std::string("INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO, IMPORTE, REMESADO) VALUES (900, "
                    "'C', 10, '") +
        c.remesado + "')");
    Run(std::string("INSERT INTO VENCIMIENTOCOBRO (VENCIMIENTO_, CLIENTE_, SERIE_, FACTURA_, "
                    "NUMERO, COBRADO) VALUES (900, 1, 1, 42, 1, '") +
        c.cobrado + "')");
    TFacturaSalidaAlmacen factura;
    factura.GetSerie().SetSerie(1);
    factura.SetNumero(42);
    // The box is scripted to answer OK. Delete must show exactly one warning and answer 0.
    dialogs_.Expect(ui::ModalResult::OK);
    EXPECT_EQ(factura.Delete(sql_), 0);
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].caption, "Eliminar factura");
    // The text shows the series padded to 4 digits and the number to 7: 0001/0000042.
    EXPECT_EQ(dialogs_.Calls()[0].text,
              "No se puede eliminar la factura 0001/0000042 ya que tiene vencimientos cobrados "
              "y/o remesados");
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Warning);
    // The refused delete keeps both the invoice and its due.
    EXPECT_FALSE(Factura(1, 42).empty());
    EXPECT_EQ(Count("VENCIMIENTO", "VENCIMIENTO_=900"), 1);
  }
}

TEST_F(FacturaVentaTest, ADirectInvoiceTakesItsNotesWithIt) {
  // FDIRECTA 1 marks 2/11 as a direct invoice.
  FacturaGuardada(2, 11, ", FDIRECTA", ", 1");
  // Links note 51 to invoice 2/11, so Select loads it as the invoice's only note.
  Run("UPDATE SALIDAALMACEN SET SERIEFAC_=2, NUMEROFAC_=11, FACTURADO='S' WHERE NUMEROSALIDA_=51");
  TFacturaSalidaAlmacen factura;
  factura.GetSerie().SetSerie(2);
  factura.SetNumero(11);
  ASSERT_EQ(factura.Select(query_), 1);
  EXPECT_EQ(factura.GetFDirecta(), 1);
  ASSERT_EQ(factura.GetAlbaranes().Count(), 1);
  // Deleting a direct invoice also deletes its linked note row. Note 52, which is not linked,
  // remains.
  EXPECT_EQ(factura.Delete(sql_), 1);
  EXPECT_TRUE(NotaFila(51).empty());
  EXPECT_FALSE(NotaFila(52).empty());
  EXPECT_TRUE(Factura(2, 11).empty());
}

// ---------------------------------------------------------------------------
// Update

TEST_F(FacturaVentaTest, UpdateReleasesADroppedNoteAndKeepsCollectedOfAnInvoiceWithAdvance) {
  auto n1 = Nota(51);
  auto n2 = Nota(52);
  TFacturaSalidaAlmacen factura;
  factura.AddAlbaran(n1.get(), nullptr, nullptr);
  factura.AddAlbaran(n2.get(), nullptr, nullptr);
  factura.SetNumero(12);
  ASSERT_EQ(factura.Insert(sql_), 1);
  // Every note is set finalised, so the test can see FINALIZADO go back to 'N' on the released
  // note.
  Run("UPDATE SALIDAALMACEN SET FINALIZADO='S'");

  TFacturaSalidaAlmacen cargada;
  cargada.GetSerie().SetSerie(2);
  cargada.SetNumero(12);
  ASSERT_EQ(cargada.Select(query_), 1);
  ASSERT_EQ(cargada.GetAlbaranes().Count(), 2);
  // Drops the second note loaded, which is note 52.
  cargada.GetAlbaranes().Delete(1);
  // The stored COBRADO is 'S' while the object says not collected.
  Run("UPDATE FACTURA SET COBRADO='S' WHERE SERIE_=2 AND FACTURA_=12");
  cargada.SetCobrado(false);
  cargada.SetAnticipoTotal(5);  // an advance: COBRADO is the dues' to keep
  EXPECT_EQ(cargada.Update(sql_), 1);

  // Note 51 stays linked to 12. Note 52 is released: its flags go back to 'N' and its invoice
  // columns to NULL.
  Fila quedada = NotaFila(51);
  EXPECT_EQ(Texto(quedada, "FACTURADO"), "S");
  EXPECT_EQ(quedada["NUMEROFAC_"].AsInt64(), 12);
  Fila soltada = NotaFila(52);
  EXPECT_EQ(Texto(soltada, "FACTURADO"), "N");
  EXPECT_EQ(Texto(soltada, "FINALIZADO"), "N");
  EXPECT_TRUE(soltada["NUMEROFAC_"].IsNull());
  EXPECT_TRUE(soltada["SERIEFAC_"].IsNull());
  Fila fila = Factura(2, 12);
  EXPECT_EQ(Texto(fila, "COBRADO"), "S");
  // NUMLINEAS now counts only the note that is left.
  EXPECT_EQ(fila["NUMLINEAS"].AsInt64(), 1);

  // Without an advance the object's own COBRADO, false, is written, so the row becomes 'N'.
  cargada.SetAnticipoTotal(0);
  EXPECT_EQ(cargada.Update(sql_), 1);
  EXPECT_EQ(Texto(Factura(2, 12), "COBRADO"), "N");
}

TEST_F(FacturaVentaTest, AFailedUpdateLeavesNothingAndAnswersZero) {
  auto n1 = Nota(51);
  TFacturaSalidaAlmacen factura;
  factura.AddAlbaran(n1.get(), nullptr, nullptr);
  factura.SetNumero(13);
  ASSERT_EQ(factura.Insert(sql_), 1);

  factura.GetAlbaranes().Clear();               // the note would be released ...
  factura.SetReferencia(std::string(41, 'R'));  // ... but the header fails
  // Update answers 0 and note 51 is still invoiced, so the release does not persist when the
  // header write fails.
  EXPECT_EQ(factura.Update(sql_), 0);
  EXPECT_EQ(Texto(NotaFila(51), "FACTURADO"), "S");

  TFacturaSalidaAlmacen ausente;
  ausente.GetSerie().SetSerie(2);
  ausente.SetNumero(99);
  // Update of an invoice that has no row answers 0.
  EXPECT_EQ(ausente.Update(sql_), 0);
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(FacturaVentaTest, LoadingReadsTheHeaderAndTheRectifyingFlags) {
  // Invoice 2/153 is stored with a cash criterion, a reference, a total and a customer name.
  FacturaGuardada(2, 153, ", CRITERIOCAJA, REFERENCIA, IMPORTETOTAL, NOMCLI",
                  ", 'S', 'R-1', 121.5, 'Bar Antiguo'");
  // Invoice 3/1 rectifies 2/153.
  FacturaGuardada(3, 1, ", SERIEFRA_RECTIFICADA_, NUMFRA_RECTIFICADA_", ", 2, 153");
  Run("INSERT INTO FACE_AMP_CABE_FAC (SERIE_, FACTURA_, LITERAL_LEGAL) VALUES (2, 153, 'Texto')");

  TFacturaSalidaAlmacen factura;
  factura.GetSerie().SetSerie(2);
  factura.SetNumero(153);
  // The description is built from series and number alone, before anything is read.
  EXPECT_EQ(factura.GetDescripcion(), "Factura de Venta : 0002/0000153");
  EXPECT_TRUE(factura.ReloadCabecera(query_));
  ASSERT_EQ(factura.Select(query_), 1);
  // 2/153 is flagged as rectified because invoice 3/1 names it. It is not itself a rectifying
  // invoice.
  EXPECT_TRUE(factura.FRARECTIFICADA);
  EXPECT_FALSE(factura.FRARECTIFICATIVA);
  EXPECT_EQ(factura.CRITERIOCAJA, 'S');
  EXPECT_EQ(factura.REFERENCIA, "R-1");
  EXPECT_EQ(factura.NOMCLI, "Bar Antiguo");
  // The stored NOMCLI also becomes the loaded customer's name.
  EXPECT_EQ(factura.GetCliente().GetDatos().NOMBRE, "Bar Antiguo");
  EXPECT_DOUBLE_EQ(factura.GetTotal(), 121.5);
  EXPECT_EQ(factura.LITERAL_LEGAL, "Texto");
  // With no carriage VAT code in the row, the code reads as -1.
  EXPECT_EQ(factura.GetIvaPortes().GetCodigoIva(), -1);

  TFacturaSalidaAlmacen rectificativa;  // the plain class
  rectificativa.GetSerie().SetSerie(3);
  rectificativa.SetNumero(1);
  // Only the header is read. The query is closed afterwards before it is reused.
  ASSERT_EQ(rectificativa.SelectCabecera(query_), 1);
  query_.Close();
  EXPECT_TRUE(rectificativa.FRARECTIFICATIVA);
  // CRITERIOCAJA was not written for 3/1 and reads as '\0'.
  EXPECT_EQ(rectificativa.CRITERIOCAJA, '\0');

  TFacturaSalidaAlmacen ausente;
  ausente.GetSerie().SetSerie(2);
  ausente.SetNumero(154);
  // Reloading an invoice without a row answers false.
  EXPECT_FALSE(ausente.ReloadCabecera(query_));
}

// ---------------------------------------------------------------------------
// Rectifying invoice

TEST_F(FacturaVentaTest, ARectifyingInvoiceNeedsTheInvoiceItRectifies) {
  struct Caso {
    bool update;
    const char* titulo;
  };
  // Insert and Update show the same refusal, each under its own caption.
  for (const Caso& c : {Caso{false, "Guardar Factura Rectificativa"},
                        Caso{true, "Actualizar Factura Rectificativa"}}) {
    SCOPED_TRACE(c.titulo);
    dialogs_.Clear();
    TFacturaSalidaRectificativa factura;
    factura.GetSerie().SetSerie(3);
    factura.SetNumero(20);
    // The rectified invoice 2/404 has no row.
    factura.FacturaRectificada = std::make_unique<TFacturaSalidaAlmacen>();
    factura.FacturaRectificada->GetSerie().SetSerie(2);
    factura.FacturaRectificada->SetNumero(404);
    dialogs_.Expect(ui::ModalResult::OK);
    // Both calls answer 0 after a single Stop box, and nothing is stored.
    EXPECT_EQ(c.update ? factura.Update(sql_) : factura.Insert(sql_), 0);
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].caption, c.titulo);
    EXPECT_EQ(dialogs_.Calls()[0].text, "¡La factura a rectificar no existe!");
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
    EXPECT_TRUE(Factura(3, 20).empty());
  }
}

TEST_F(FacturaVentaTest, ARectifyingInvoiceWithoutDuesTakesTheCollectedStateOfTheRectified) {
  FacturaGuardada(2, 30);
  // The rectified invoice 2/30 is stored as collected.
  Run("UPDATE FACTURA SET COBRADO='S' WHERE SERIE_=2 AND FACTURA_=30");
  auto nota = Nota(51);  // not collected: the sales invoice part writes "N"
  TFacturaSalidaRectificativa factura;
  factura.AddAlbaran(nota.get(), nullptr, nullptr);
  factura.GetSerie().SetSerie(3);
  factura.SetNumero(21);
  factura.FacturaRectificada = std::make_unique<TFacturaSalidaAlmacen>();
  factura.FacturaRectificada->GetSerie().SetSerie(2);
  factura.FacturaRectificada->SetNumero(30);
  EXPECT_EQ(factura.Insert(sql_), 1);

  Fila fila = Factura(3, 21);
  // Stored 'S', taken from the rectified invoice, while the object's own collected flag stays
  // false.
  EXPECT_EQ(Texto(fila, "COBRADO"), "S");
  EXPECT_EQ(fila["SERIEFRA_RECTIFICADA_"].AsInt64(), 2);
  EXPECT_EQ(fila["NUMFRA_RECTIFICADA_"].AsInt64(), 30);
  EXPECT_FALSE(factura.GetCobrado());

  TFacturaSalidaRectificativa cargada;
  cargada.GetSerie().SetSerie(3);
  cargada.SetNumero(21);
  // Select rebuilds FacturaRectificada from the stored columns SERIEFRA_RECTIFICADA_ and
  // NUMFRA_RECTIFICADA_.
  ASSERT_EQ(cargada.Select(query_), 1);
  ASSERT_NE(cargada.FacturaRectificada, nullptr);
  EXPECT_EQ(cargada.FacturaRectificada->GetSerieCodigo(), 2);
  EXPECT_EQ(cargada.FacturaRectificada->GetNumero(), 30);
}

// ---------------------------------------------------------------------------
// Two workstations numbering invoices of one series

TEST(FacturaVentaNumeracionTest, TheSecondWorkstationWaitsForTheSeriesThenGetsTheNextNumber) {
  using testing_support::TestDatabase;
  // One company database file is opened by two connections, standing for two workstations.
  const std::string path = TestDatabase::Get().NewCompanyDatabase();
  // Each workstation has its own connection and transaction. "nowait" makes a lock conflict fail
  // at once instead of waiting for the other transaction.
  struct Puesto {
    explicit Puesto(const std::string& path) {
      TestDatabase::OpenEmbedded(database, path);
      tr.SetParamsText("read_committed,rec_version,nowait");
    }
    db::Database database;
    db::Transaction tr{database};
  };
  Puesto a(path), b(path);
  {
    // Series 5 is created and committed by A, so that B's transaction can see it.
    db::Statement sql(a.database, a.tr);
    TSerie serie;
    serie.SetSerie(5);
    serie.SetContador(Contador::SIGUIENTEFACTURA, 3);
    ASSERT_EQ(serie.Insert(sql), 1);
    a.tr.Commit();
  }
  // Two quick tries for the invoices numbered here, the program's own after.
  struct Rapidos {
    // Replaces the default retries with 2 tries and a wait that returns at once. The destructor
    // restores the previous defaults.
    Rapidos() {
      TNumeracion::Reintentos rapidos;
      rapidos.intentos = 2;
      rapidos.esperar = [](std::chrono::milliseconds) {};
      TNumeracion::SetReintentosPorDefecto(rapidos);
    }
    ~Rapidos() { TNumeracion::SetReintentosPorDefecto(antes); }
    // As a member initializer, antes is read before the constructor body runs, so it holds the
    // defaults from before the change.
    const TNumeracion::Reintentos antes = TNumeracion::ReintentosPorDefecto();
  } rapidos;

  // Takes the next number, closes the query, moves the series counter past it, stores an invoice
  // for customer 1 and returns the number. It does not commit.
  auto numerar = [](Puesto& p) {
    db::Query query(p.database, p.tr);
    db::Statement sql(p.database, p.tr);
    TFacturaSalidaAlmacen factura;
    factura.GetSerie().SetSerie(5);
    const int32_t numero = static_cast<int32_t>(factura.GetSiguienteNumero(query).AsInt64());
    query.Close();
    factura.GetSerie().SetSiguienteFactura(sql, numero + 1);
    factura.GetCliente().SetCliente(1);
    factura.Insert(sql);
    return numero;
  };
  // A takes 3 and keeps its transaction open, still holding its change to series 5.
  EXPECT_EQ(numerar(a), 3);
  try {
    // B's attempt must fail after the two quick tries with an Exception naming series 5.
    numerar(b);
    ADD_FAILURE() << "B numbered while A held the series";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "No se ha podido numerar: la serie 5 está bloqueada por otro usuario. Inténtelo "
                 "de nuevo.");
  }
  // B rolls back its failed attempt; A commits, which frees the series.
  b.tr.Rollback();
  a.tr.Commit();
  // B now reads the counter A left behind and gets 4.
  EXPECT_EQ(numerar(b), 4);
  b.tr.Commit();
}

}  // namespace
