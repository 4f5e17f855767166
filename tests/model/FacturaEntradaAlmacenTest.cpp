// The purchase invoice over the real company schema: invoicing delivery
// notes, its number and totals, its dues with the advances its notes carried,
// the supplier's balance, its update, load and delete.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/articles/Iva.h"
#include "model/core/EntradaAlmacen.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "model/treasury/VencimientoPago.h"
#include "model/treasury/VtoAnticipoPago.h"
#include "platform/core/Exception.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;
using Contador = TSerie::Contador;

// Turns a number into text so it can be spliced straight into the SQL strings the tests build.
std::string N(int64_t numero) { return std::to_string(numero); }
// A NULL column comes back as "<NULL>", so it never equals an expected flag such as "N" or "S" and
// a failing check prints something readable.
std::string Texto(const Fila& fila, const std::string& columna) {
  return fila.at(columna).IsNull() ? std::string("<NULL>") : fila.at(columna).AsString();
}

// The time of day, 10:30, lets a test tell whether a stored date kept its time part or was cut to
// the bare date, as with FECHAFAC and the updated FECHA_CONTABLE.
const TDateTime kFecha = EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0);

// Series 2 (SIGFACTURACOMPRA 5, INIFACTURACOMPRA 1), supplier "PV1" with a
// stored debit of 500 and credit of 200, supplier "pv1", and notes 51 and 52
// of series 2 for "PV1".
class FacturaCompraTest : public CompanyDbFixture {
protected:
  // The purchase counter starts at 5, so number tests expect nothing lower. The lower-case
  // supplier "pv1" exists only to show that supplier codes are compared with their case. Cartera
  // concept 5 is the one the advance fixture attaches to its advance. The two notes are type 10,
  // unbilled, unpaid and unfinished.
  void SetUp() override {
    TSerie serie;
    serie.SetSerie(2);
    serie.SetContador(Contador::SIGFACTURACOMPRA, 5);
    serie.SetContador(Contador::INIFACTURACOMPRA, 1);
    // An ASSERT here stops SetUp, so no test body runs against a series that was never stored.
    ASSERT_EQ(serie.Insert(sql_), 1);
    Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, DEBE, HABER, SALDO) "
        "VALUES ('PV1', 'Bebidas Norte', 500, 200, 0)");
    Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE) VALUES ('pv1', 'Otro')");
    Run("INSERT INTO CONCEPTOCARTERA (CONCEPTO_, TIPO_, DESCRIPCION, PARTIDA, CONTRAPARTIDA) "
        "VALUES (5, 'P', 'Pago anticipo', 'D', '57000002')");
    for (int numero : {51, 52}) NotaGuardada(numero);
  }

  // Writes the note row directly with SQL, without going through the note object, so only the
  // columns named here are set.
  void NotaGuardada(int numero) {
    Run("INSERT INTO ENTRADAALMACEN (TIPO_, SERIE_, NUMEROENTRADA_, PROVEEDOR_, FECHA, "
        "FACTURADO, FINALIZADO, PAGADO, STOCK) VALUES (10, 2, " +
        N(numero) + ", 'PV1', '2024-02-20 09:15:00', 'N', 'N', 'N', 'N')");
  }

  // A note of "PV1" as a caller holds it.
  static std::unique_ptr<TAlbaranCompra> Nota(int numero, bool pagado = false,
                                              const std::string& proveedor = "PV1", int serie = 2) {
    // The note is built in memory and never loaded. Its series, number and supplier match the
    // stored rows 51 and 52, so an invoice insert finds and updates those rows. The pagado
    // argument becomes the note's paid flag through SetCobrado.
    auto nota = std::make_unique<TAlbaranCompra>();
    nota->GetSerie().SetSerie(serie);
    nota->SetNumero(numero);
    nota->GetProveedor().SetProveedor(proveedor);
    nota->GetProveedor().SetNombre("Bebidas Norte");
    nota->SetCobrado(pagado);
    return nota;
  }

  // The due is owned by the invoice's list and returned by reference, so a test can still change
  // it. Every due gets the same date and concept, which leaves the amount as the only thing that
  // tells dues apart.
  static TVencimientoPago& Vto(TFacturaEntradaAlmacen& factura, double importe) {
    TVencimientoPago* v = factura.GetVencimientos().Add(std::make_unique<TVencimientoPago>());
    v->SetFecha(EncodeDate(2024, 4, 5));
    v->SetImporte(importe);
    v->SetConcepto("Vto. compra");
    return *v;
  }

  Fila Factura(int numero) {
    return Row("SELECT * FROM FACTURACOMPRA WHERE SERIEFAC_=2 AND FACTURA_=" + N(numero));
  }
  Fila NotaFila(int numero) {
    return Row("SELECT * FROM ENTRADAALMACEN WHERE TIPO_=10 AND SERIE_=2 AND NUMEROENTRADA_=" +
               N(numero));
  }
  Fila ProveedorFila() {
    return Row("SELECT DEBE, HABER, SALDO FROM PROVEEDOR WHERE PROVEEDOR_='PV1'");
  }
  // Both extra and valores must start with a comma to join the column and value lists, for example
  // FacturaGuardada(42, ", FDIRECTA", ", 1"). The defaults add nothing.
  void FacturaGuardada(int numero, const std::string& extra = {}, const std::string& valores = {}) {
    Run("INSERT INTO FACTURACOMPRA (SERIEFAC_, FACTURA_, PROVEEDOR_, PAGADO" + extra +
        ") VALUES (2, " + N(numero) + ", 'PV1', 'N'" + valores + ")");
  }
  // The invoice's dues' amounts in the order they were stored.
  std::vector<double> Importes(int numero) {
    // Amounts live in VENCIMIENTO, while the link to the invoice is in VENCIMIENTOPAGO, hence the
    // join on the due id.
    std::vector<double> importes;
    for (Fila& f : Rows("SELECT V.IMPORTE FROM VENCIMIENTOPAGO P JOIN VENCIMIENTO V ON "
                        "V.VENCIMIENTO_=P.VENCIMIENTO_ WHERE P.SERIE_=2 AND P.FACTURA_=" +
                        N(numero) + " ORDER BY V.VENCIMIENTO_"))
      importes.push_back(f["IMPORTE"].AsDouble());
    return importes;
  }

  testing_support::ScriptedDialogs dialogs_;  // any box not expected fails
};

// ---------------------------------------------------------------------------
// Number

TEST_F(FacturaCompraTest, TheNumberIsTheFirstFreeFromTheCounter) {
  struct Caso {
    std::vector<int> guardadas;
    int esperado;
  };
  // With the counter at 5, the expected number is the lowest free one from 5 upward. For {5,6,8}
  // that is 7, for {5,6,7} it is 8, and with no invoices it is 5. For {2,3} it is still 5, because
  // numbers below the counter are never reused.
  const Caso casos[] = {{{5, 6, 8}, 7}, {{5, 6, 7}, 8}, {{}, 5}, {{2, 3}, 5}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    // Each case starts from an empty invoice table, so rows from one case cannot decide the next.
    Run("DELETE FROM FACTURACOMPRA");
    for (int numero : c.guardadas) FacturaGuardada(numero);
    TFacturaEntradaAlmacen factura;
    factura.GetSerie().SetSerie(2);
    // The series is loaded from its stored row before the invoice is asked for a number.
    ASSERT_EQ(factura.GetSerie().Select(query_), 1);
    // GetSiguienteNumero both returns the number and gives it to the invoice, which is why
    // GetNumero matches it next.
    EXPECT_EQ(factura.GetSiguienteNumero(query_).AsInt64(), c.esperado);
    EXPECT_EQ(factura.GetNumero(), c.esperado);
    // The counter is the caller's to move.
    EXPECT_EQ(
        Row("SELECT SIGFACTURACOMPRA FROM SERIE WHERE SERIE_=2")["SIGFACTURACOMPRA"].AsInt64(), 5);
  }
}

// ---------------------------------------------------------------------------
// Notes

TEST_F(FacturaCompraTest, TheFirstNoteSetsTheInvoiceAndLaterNotesMustMatchIt) {
  auto primera = Nota(51);
  // Carriage VAT code 2 on the first note is what later notes are checked against.
  primera->GetIvaPortes().SetCodigoIva(2);
  TFacturaEntradaAlmacen factura;
  ASSERT_TRUE(factura.AddAlbaran(primera.get()));
  // Adding notes writes nothing, so the invoice is still new until Insert.
  EXPECT_TRUE(factura.GetNuevo());
  EXPECT_EQ(factura.GetSerieCodigo(), 2);
  EXPECT_EQ(factura.GetProveedor().GetProveedor(), "PV1");
  EXPECT_EQ(factura.GetIvaPortes().GetCodigoIva(), 2);
  // AddAlbaran fills in the invoice date, which an untouched invoice leaves at 0.
  EXPECT_NE(factura.FECHA, 0);
  // The note is marked invoiced and finished and points back at the invoice, both through the
  // caller's pointer and through the invoice's own list.
  EXPECT_TRUE(primera->GetFacturado());
  EXPECT_TRUE(primera->FINALIZADO);
  EXPECT_EQ(primera->Factura, &factura);
  EXPECT_EQ(factura.GetAlbaranes().Get(0)->Factura, &factura);

  // Invoiced already, another series, the supplier's code in other letters,
  // another carriage VAT type.
  auto facturada = Nota(52);
  facturada->SetFacturado(true);
  auto otraSerie = Nota(52, false, "PV1", 3);
  auto minusculas = Nota(52, false, "pv1");
  auto otroIva = Nota(52);
  otroIva->GetIvaPortes().SetCodigoIva(3);
  // Each note is refused for one reason only: it is already invoiced, it has series 3, its
  // supplier "pv1" differs from "PV1" only in case, or its carriage VAT code 3 differs from 2. A
  // refused note keeps a null Factura.
  for (TAlbaranCompra* n : {facturada.get(), otraSerie.get(), minusculas.get(), otroIva.get()}) {
    EXPECT_FALSE(factura.AddAlbaran(n));
    EXPECT_EQ(n->Factura, nullptr);
  }
  // A null note is refused as well, and the list still holds only the first note.
  EXPECT_FALSE(factura.AddAlbaran(nullptr));
  EXPECT_EQ(factura.GetAlbaranes().Count(), 1);
}

TEST_F(FacturaCompraTest, WithoutCarriageVatOnTheFirstNoteALaterNoteSetsIt) {
  auto primera = Nota(51);
  auto segunda = Nota(52);
  segunda->GetIvaPortes().SetCodigoIva(3);
  TFacturaEntradaAlmacen factura;
  ASSERT_TRUE(factura.AddAlbaran(primera.get()));
  // A first note with no carriage VAT leaves the code at -1. The second note's code 3 is then
  // taken on instead of being refused, unlike the 2-against-3 case above.
  ASSERT_EQ(factura.GetIvaPortes().GetCodigoIva(), -1);
  EXPECT_TRUE(factura.AddAlbaran(segunda.get()));
  EXPECT_EQ(factura.GetIvaPortes().GetCodigoIva(), 3);
}

// ---------------------------------------------------------------------------
// Totals

TEST_F(FacturaCompraTest, TotalsTakeEachNotesDiscountAndCarriage) {
  auto nota = Nota(51);
  // PORDTO reduces the VAT and IMPORTEDTO reduces the base. IVAPORTES is the VAT already worked
  // out on the carriage of 5.
  nota->PORDTO = 10;
  nota->IMPORTEDTO = 15;
  nota->PORTES = 5;
  nota->IVAPORTES = 1.05;
  for (double base : {100.0, 50.0}) {
    TLineaAlmacen& linea = nota->AddLinea();
    linea.SetImporteTotal(base);
    // The two lines give bases of 100 + 50 = 150 and VAT of 21 + 10.5 = 31.5.
    linea.SetImporteIva(base * 0.21);
  }
  TFacturaEntradaAlmacen factura;
  ASSERT_TRUE(factura.AddAlbaran(nota.get()));
  factura.CalculateTotales(query_);
  EXPECT_DOUBLE_EQ(factura.TOTALBASE, 140);  // 150 - 15 + 5
  EXPECT_DOUBLE_EQ(factura.SUBTOTAL, 135);   // 150 - the note's discount
  EXPECT_DOUBLE_EQ(factura.IMPORTEDTO, 15);
  EXPECT_DOUBLE_EQ(factura.PORTES, 5);
  // The VAT is cut by the note's 10 percent discount (31.5 × 10% = 3.15) and then the carriage VAT
  // is added. The total is 140 + 29.4 = 169.4.
  EXPECT_DOUBLE_EQ(factura.TOTALIVA, 29.4);  // 31.5 - 3.15 + 1.05
  EXPECT_DOUBLE_EQ(factura.GetTotal(), 169.4);
  // The lines carry no VAT type, so the first per-type bucket stays empty.
  EXPECT_EQ(factura.BASE1, 0);
  EXPECT_EQ(factura.IVA1, 0);
}

TEST_F(FacturaCompraTest, AnIntraCommunitySupplierPaysNoVat) {
  struct Caso {
    char cee;
    const char* tipoOper;
  };
  // Each case alone makes the supplier VAT-free: CEE 'S' with no operation type, or CEE 'N' with
  // operation type "04".
  for (const Caso& c : {Caso{'S', ""}, Caso{'N', "04"}}) {
    SCOPED_TRACE(c.tipoOper);
    auto nota = Nota(51);
    nota->SetImporteRecFinanciero(2);
    TLineaAlmacen& linea = nota->AddLinea();
    linea.SetImporteTotal(100);
    linea.SetImporteIva(21);
    linea.SetImporteRecargo(5.2);
    TFacturaEntradaAlmacen factura;
    ASSERT_TRUE(factura.AddAlbaran(nota.get()));
    // The supplier data is changed after the note is added and before the totals are worked out,
    // so CalculateTotales reads it at that moment.
    factura.GetProveedor().GetDatos().CEE = c.cee;
    factura.GetProveedor().GetDatos().TIPOOPER = c.tipoOper;
    factura.CalculateTotales(query_);
    // VAT 21 and surcharge 5.2 are both dropped. The base of 100 plus the financial surcharge of 2
    // gives 102 for both the base and the total.
    EXPECT_DOUBLE_EQ(factura.GetTotal(), 102);
    EXPECT_DOUBLE_EQ(factura.TOTALBASE, 102);
    EXPECT_EQ(factura.TOTALIVA, 0);
    EXPECT_EQ(factura.TOTALRECARGO, 0);
  }
}

// ---------------------------------------------------------------------------
// Insert

TEST_F(FacturaCompraTest, InsertMarksTheNotesAndWritesTheStoredBalanceBack) {
  struct Caso {
    bool pagada51, pagada52;
    const char* pagado;
  };
  // The invoice is stored paid only when both of its notes are paid. With one unpaid note it is
  // stored unpaid.
  for (const Caso& c : {Caso{true, true, "S"}, Caso{true, false, "N"}}) {
    SCOPED_TRACE(c.pagado);
    // Invoice rows and note flags from the previous case are cleared, so each case starts from the
    // same stored state.
    Run("DELETE FROM FACTURACOMPRA");
    Run("UPDATE ENTRADAALMACEN SET PAGADO='N', FACTURADO='N'");
    auto n1 = Nota(51, c.pagada51);
    auto n2 = Nota(52, c.pagada52);
    TFacturaEntradaAlmacen factura;
    ASSERT_TRUE(factura.AddAlbaran(n1.get()));
    ASSERT_TRUE(factura.AddAlbaran(n2.get()));
    factura.SetNumero(5);
    factura.SetFecha(kFecha);
    factura.SetReferencia("FP-0001");
    factura.SetFechaContable(kFecha);
    ASSERT_EQ(factura.Insert(sql_), 1);

    Fila fila = Factura(5);
    ASSERT_FALSE(fila.empty());
    EXPECT_EQ(Texto(fila, "PAGADO"), c.pagado);
    EXPECT_EQ(fila["NUMLINEAS"].AsInt64(), 2);
    EXPECT_EQ(Texto(fila, "PROVEEDOR_"), "PV1");
    EXPECT_EQ(Texto(fila, "NOMPROVEEDOR"), "Bebidas Norte");
    EXPECT_EQ(Texto(fila, "REFERENCIA"), "FP-0001");
    EXPECT_DOUBLE_EQ(fila["FECHA"].AsDouble(), kFecha);
    // The insert keeps the accounting date's time; the update drops it.
    EXPECT_DOUBLE_EQ(fila["FECHA_CONTABLE"].AsDouble(), kFecha);
    EXPECT_EQ(fila["PORRETENCION"].AsDouble(), 0);
    EXPECT_TRUE(fila["CUENTA_PAGO"].IsNull());
    EXPECT_FALSE(factura.GetNuevo());
    for (int numero : {51, 52}) {
      SCOPED_TRACE(numero);
      Fila nota = NotaFila(numero);
      EXPECT_EQ(nota["SERIEFAC_"].AsInt64(), 2);
      EXPECT_EQ(nota["FACTURA_"].AsInt64(), 5);
      // The notes get only the date part of kFecha, without the 10:30.
      EXPECT_EQ(nota["FECHAFAC"].AsDouble(), EncodeDate(2024, 3, 5));
      EXPECT_EQ(Texto(nota, "FACTURADO"), "S");
      // A note ends up paid if the invoice is paid or if the note was already paid on its own.
      const bool pagada = std::string(c.pagado) == "S" || (numero == 51 ? c.pagada51 : c.pagada52);
      EXPECT_EQ(Texto(nota, "PAGADO"), pagada ? "S" : "N");
    }
    // The supplier object was never loaded: the stored balance is kept.
    Fila proveedor = ProveedorFila();
    EXPECT_EQ(proveedor["DEBE"].AsDouble(), 500);
    EXPECT_EQ(proveedor["HABER"].AsDouble(), 200);
    // SALDO is rewritten as HABER minus DEBE, so 200 − 500 = −300, even though SetUp stored 0.
    EXPECT_EQ(proveedor["SALDO"].AsDouble(), -300);
  }
}

TEST_F(FacturaCompraTest, AnInvoiceWithoutNotesIsStoredPaid) {
  TFacturaEntradaAlmacen factura;
  // Without notes nothing sets the series, so the test sets it itself.
  factura.GetSerie().SetSerie(2);
  factura.SetNumero(9);
  ASSERT_EQ(factura.Insert(sql_), 1);
  Fila fila = Factura(9);
  EXPECT_EQ(fila["NUMLINEAS"].AsInt64(), 0);
  // With no notes, the check that every note is paid finds no unpaid one, so the invoice is stored
  // paid.
  EXPECT_EQ(Texto(fila, "PAGADO"), "S");
  EXPECT_EQ(fila["CODIVAPORTES"].AsInt64(), -1);
  // With no notes or supplier, the defaults are stored: carriage VAT -1, advance concept "0", cash
  // criterion "N", and NULL for the supplier and payment columns.
  EXPECT_EQ(Texto(fila, "CCARTANTICIPO"), "0");
  EXPECT_EQ(Texto(fila, "CRITERIOCAJA"), "N");
  for (const char* columna : {"PROVEEDOR_", "VENDEDOR_", "ENTIDAD_PAGO", "SUCURSAL_PAGO",
                              "CUENTA_PAGO", "FC_FIRMA", "FC_FECHAFIRMA"}) {
    SCOPED_TRACE(columna);
    EXPECT_TRUE(fila[columna].IsNull());
  }
}

TEST_F(FacturaCompraTest, DuesAddedByTheCallerAreStoredAndCreditTheSupplier) {
  auto nota = Nota(51);
  TFacturaEntradaAlmacen factura;
  ASSERT_TRUE(factura.AddAlbaran(nota.get()));
  factura.SetNumero(5);
  Vto(factura, 100);
  Vto(factura, 50);
  ASSERT_EQ(factura.Insert(sql_), 1);
  EXPECT_EQ(Importes(5), (std::vector<double>{100, 50}));
  // Each due row records the invoice's supplier.
  EXPECT_EQ(Count("VENCIMIENTOPAGO", "SERIE_=2 AND FACTURA_=5 AND PROVEEDOR_='PV1'"), 2);
  Fila proveedor = ProveedorFila();
  // The dues credit the supplier by 100 + 50, so HABER goes from 200 to 350 and SALDO becomes 350
  // − 500 = −150.
  EXPECT_DOUBLE_EQ(proveedor["HABER"].AsDouble(), 350);
  EXPECT_DOUBLE_EQ(proveedor["SALDO"].AsDouble(), -150);
}

TEST_F(FacturaCompraTest, WithAnAdvanceTheLastDueGoesFirstAndCentlessDuesAreDropped) {
  auto nota = Nota(51);
  TFacturaEntradaAlmacen factura;
  ASSERT_TRUE(factura.AddAlbaran(nota.get()));
  factura.SetNumero(5);
  // An advance total is set, which changes how the dues are stored.
  factura.SetAnticipoTotal(10);
  Vto(factura, 30.004);
  // A due of 0.004 rounds to zero cents and is dropped. A due of 30.004 still has cents and is
  // kept.
  Vto(factura, 0.004);
  Vto(factura, 70);
  ASSERT_EQ(factura.Insert(sql_), 1);
  const std::vector<double> importes = Importes(5);
  ASSERT_EQ(importes.size(), 2u);
  // The last due added, 70, is stored first, and the remaining ones follow.
  EXPECT_DOUBLE_EQ(importes[0], 70);
  EXPECT_DOUBLE_EQ(importes[1], 30.004);
  // HABER rises by 100, from 200 to 300.
  EXPECT_DOUBLE_EQ(ProveedorFila()["HABER"].AsDouble(), 300);
}

TEST_F(FacturaCompraTest, AnAdvanceTotalWithoutDuesIsRefusedBeforeWriting) {
  auto nota = Nota(51);
  TFacturaEntradaAlmacen factura;
  ASSERT_TRUE(factura.AddAlbaran(nota.get()));
  factura.SetNumero(5);
  factura.SetAnticipoTotal(20);
  // Insert must throw. If it returns normally, the FAIL line ends the test.
  try {
    factura.Insert(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "La factura tiene anticipos pero ningún vencimiento al que aplicarlos.");
  }
  // The refusal comes before any write: no invoice row exists and note 51 is still unbilled.
  EXPECT_TRUE(Factura(5).empty());
  EXPECT_EQ(Texto(NotaFila(51), "FACTURADO"), "N");
}

// ---------------------------------------------------------------------------
// Advances

// Note 51 carries an advance of 200 paid on it.
class FacturaCompraAnticipoTest : public FacturaCompraTest {
protected:
  // An advance of 200 is stored on note 51 with cartera concept 5 through SaveAnticipos. anticipo_
  // keeps the due id assigned on that save. The note row's advance columns are then set to 200 to
  // match.
  void SetUp() override {
    FacturaCompraTest::SetUp();
    TEntradaAlmacen dueno;
    dueno.SetTipo(10);
    dueno.GetSerie().SetSerie(2);
    dueno.SetNumero(51);
    dueno.GetProveedor().SetProveedor("PV1");
    TVtoAnticipoPago* a = dueno.GetAnticipos().Add(std::make_unique<TVtoAnticipoPago>());
    a->SetFecha(EncodeDate(2024, 2, 20));
    a->SetImporte(200);
    a->SetNumero(1);
    a->SetConCartera(5);
    ASSERT_EQ(dueno.SaveAnticipos(sql_), 1);
    anticipo_ = a->GetVencimiento();
    Run("UPDATE ENTRADAALMACEN SET ANTICIPO=200, ANTICIPOTOTAL=200 WHERE NUMEROENTRADA_=51");
  }

  void Facturar(TFacturaEntradaAlmacen& factura, TAlbaranCompra& nota) {
    // The in-memory note gets the same advance as its stored row. The invoice, number 7, carries
    // the full 200 advance against a single due of 300.
    nota.ANTICIPO = nota.ANTICIPOTOTAL = 200;
    ASSERT_TRUE(factura.AddAlbaran(&nota));
    factura.SetNumero(7);
    factura.SetFecha(kFecha);
    factura.SetAnticipoTotal(200);
    Vto(factura, 300);
  }

  double Usado() {
    // Reads how much of the advance is marked as used, from the advance's movement row with NUMERO
    // 2.
    return Row("SELECT USADO FROM MOVIMIENTOCARTERA WHERE NUMERO=2 AND VENCIMIENTO_=" +
               N(anticipo_))["USADO"]
        .AsDouble();
  }

  // Holds 0 until SetUp stores the advance.
  int32_t anticipo_ = 0;
};

TEST_F(FacturaCompraAnticipoTest, InsertAppliesTheNotesAdvanceToTheLastDue) {
  auto nota = Nota(51);
  TFacturaEntradaAlmacen factura;
  Facturar(factura, *nota);
  ASSERT_EQ(factura.Insert(sql_), 1);

  auto refs = Rows("SELECT * FROM REFERENCIASVTO WHERE FACTURA_REF IS NOT NULL");
  // A single reference links the advance due, through note 51 (type 10), to invoice 7 of series 2.
  // The note-target columns stay NULL because the target is an invoice.
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0]["VENCIMIENTO_"].AsInt64(), anticipo_);
  EXPECT_EQ(Texto(refs[0], "ES"), "E");
  EXPECT_EQ(refs[0]["IMPORTE_REF"].AsDouble(), 200);
  EXPECT_EQ(refs[0]["TIPODOC_"].AsInt64(), 10);
  EXPECT_EQ(refs[0]["NUMERODOC_"].AsInt64(), 51);
  EXPECT_EQ(refs[0]["SERIE_REF"].AsInt64(), 2);
  EXPECT_EQ(refs[0]["FACTURA_REF"].AsInt64(), 7);
  EXPECT_TRUE(refs[0]["NUMDOC_REF"].IsNull());
  EXPECT_TRUE(refs[0]["TIPO_REF"].IsNull());

  // The whole advance of 200 is marked used.
  EXPECT_EQ(Usado(), 200);
  // There is only one due here, so entry 0 is the last due that received the advance.
  const int32_t ultimo = factura.GetVencimientos().Get(0)->GetVencimiento();
  Fila aplicado =
      Row("SELECT * FROM MOVIMIENTOCARTERA WHERE SUBTIPO='F' AND VENCIMIENTO_=" + N(ultimo));
  ASSERT_FALSE(aplicado.empty());
  // That due gets a movement with subtype 'F' that debits 200 and points back to the advance due
  // and its number 2.
  EXPECT_EQ(aplicado["DEBE"].AsDouble(), 200);
  EXPECT_EQ(aplicado["VTO_REF"].AsInt64(), anticipo_);
  EXPECT_EQ(aplicado["NUM_REF"].AsInt64(), 2);

  Fila proveedor = ProveedorFila();
  // The advance adds 200 to DEBE (500 to 700) and the due adds 300 to HABER (200 to 500), so SALDO
  // is 500 − 700 = −200.
  EXPECT_DOUBLE_EQ(proveedor["DEBE"].AsDouble(), 700);
  EXPECT_DOUBLE_EQ(proveedor["HABER"].AsDouble(), 500);
  EXPECT_DOUBLE_EQ(proveedor["SALDO"].AsDouble(), -200);

  // Loaded back, the invoice shows the advance applied to it.
  TFacturaEntradaAlmacen leida;
  leida.GetSerie().SetSerie(2);
  leida.SetNumero(7);
  ASSERT_EQ(leida.Select(query_), 1);
  // On load, the advance comes back with the amount applied to this invoice and with its source
  // note, 51.
  ASSERT_EQ(leida.GetAnticipos().Count(), 1);
  const TVtoAnticipoPago& a = *leida.GetAnticipos().Get(0);
  EXPECT_EQ(a.GetVencimiento(), anticipo_);
  EXPECT_EQ(a.GetImporteRef(), 200);
  ASSERT_NE(a.GetDocumento(), nullptr);
  EXPECT_EQ(a.GetDocumento()->GetNumero(), 51);
  EXPECT_EQ(leida.GetVencimientos().Count(), 1);
}

TEST_F(FacturaCompraAnticipoTest, AUseWithoutAmountGetsNoReference) {
  // Note 52 used the same advance for nothing.
  Run("INSERT INTO REFERENCIASVTO (VENCIMIENTO_, SERIE_, NUMERODOC_, TIPODOC_, TIPO_REF, "
      "SERIE_REF, NUMDOC_REF, IMPORTE_REF, ES) VALUES (" +
      N(anticipo_) + ", 2, 51, 10, 10, 2, 52, 0, 'E')");
  auto nota = Nota(51);
  auto otra = Nota(52);
  TFacturaEntradaAlmacen factura;
  // Note 52 goes in first, and Facturar then adds note 51 along with the number, advance and due.
  ASSERT_TRUE(factura.AddAlbaran(otra.get()));
  Facturar(factura, *nota);
  ASSERT_EQ(factura.Insert(sql_), 1);
  // Both uses of the advance count as applied, but only the one with an amount gets a reference to
  // invoice 7, and USADO stays at 200.
  EXPECT_EQ(factura.GetAnticiposAplicados().size(), 2u);
  EXPECT_EQ(Count("REFERENCIASVTO", "FACTURA_REF=7"), 1);
  EXPECT_EQ(Usado(), 200);
}

TEST_F(FacturaCompraAnticipoTest, DeleteGivesTheUseBackAndRemovesDuesAndReferences) {
  auto nota = Nota(51);
  TFacturaEntradaAlmacen factura;
  Facturar(factura, *nota);
  ASSERT_EQ(factura.Insert(sql_), 1);
  ASSERT_EQ(Usado(), 200);

  // A bare object holding only the series and number is enough to delete the stored invoice.
  TFacturaEntradaAlmacen borrar;
  borrar.GetSerie().SetSerie(2);
  borrar.SetNumero(7);
  EXPECT_EQ(borrar.Delete(sql_), 1);
  // The delete returns the advance's use to 0 and removes the dues, the references and the header.
  // Note 51 becomes unbilled, with a NULL invoice number.
  EXPECT_EQ(Usado(), 0);
  EXPECT_EQ(Count("VENCIMIENTOPAGO", "SERIE_=2 AND FACTURA_=7"), 0);
  EXPECT_EQ(Count("REFERENCIASVTO", "FACTURA_REF=7"), 0);
  EXPECT_TRUE(Factura(7).empty());
  Fila liberada = NotaFila(51);
  EXPECT_EQ(Texto(liberada, "FACTURADO"), "N");
  EXPECT_TRUE(liberada["FACTURA_"].IsNull());
}

// ---------------------------------------------------------------------------
// Delete, update and load

TEST_F(FacturaCompraTest, AnInvoiceWithAPaidOrRemittedDueIsNotDeleted) {
  struct Caso {
    const char* que;
    const char* remesado;
    const char* pagado;
    int directa;
  };
  // The three cases are a remitted due, a paid due, and a paid due on a direct invoice. Each one
  // blocks the delete.
  const Caso casos[] = {{"remitted", "S", "N", 0}, {"paid", "N", "S", 0}, {"direct", "N", "S", 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // Clear drops the dialog calls and expectations left from the previous case.
    dialogs_.Clear();
    Run("DELETE FROM VENCIMIENTO");
    Run("DELETE FROM FACTURACOMPRA");
    // The FDIRECTA column and its value are spliced into the insert, which marks invoice 42 direct
    // or not.
    FacturaGuardada(42, ", FDIRECTA", ", " + N(c.directa));
    Run("UPDATE ENTRADAALMACEN SET SERIEFAC_=2, FACTURA_=42, FACTURADO='S' WHERE "
        "NUMEROENTRADA_=51");
    Run(std::string("INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO, IMPORTE, REMESADO) VALUES (900, "
                    "'P', 10, '") +
        c.remesado + "')");
    Run(std::string("INSERT INTO VENCIMIENTOPAGO (VENCIMIENTO_, PROVEEDOR_, SERIE_, FACTURA_, "
                    "NUMERO, PAGADO) VALUES (900, 'PV1', 2, 42, 1, '") +
        c.pagado + "')");
    TFacturaEntradaAlmacen factura;
    factura.GetSerie().SetSerie(2);
    factura.SetNumero(42);
    factura.SetFDirecta(c.directa);
    // Only one box is scripted, and it answers OK. Any further box makes the test fail.
    dialogs_.Expect(ui::ModalResult::OK);
    EXPECT_EQ(factura.Delete(sql_), 0);
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].caption, "Eliminar factura");
    // The invoice is named as a four-digit series and a seven-digit number, so series 2 and number
    // 42 read "0002/0000042".
    EXPECT_EQ(dialogs_.Calls()[0].text,
              "No se puede eliminar la factura 0002/0000042 ya que tiene vencimientos pagados "
              "y/o remesados");
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Warning);
    // A refused delete leaves everything: the header, the due, and note 51's link to invoice 42.
    EXPECT_FALSE(Factura(42).empty());
    EXPECT_EQ(Count("VENCIMIENTO", "VENCIMIENTO_=900"), 1);
    Fila nota = NotaFila(51);
    ASSERT_FALSE(nota.empty());
    EXPECT_EQ(nota["FACTURA_"].AsInt64(), 42);
  }
}

TEST_F(FacturaCompraTest, ADirectInvoiceTakesItsNotesWithIt) {
  // Only note 51 is linked to direct invoice 11. Note 52 is left out to show that the delete
  // reaches only linked notes.
  FacturaGuardada(11, ", FDIRECTA", ", 1");
  Run("UPDATE ENTRADAALMACEN SET SERIEFAC_=2, FACTURA_=11, FACTURADO='S' WHERE "
      "NUMEROENTRADA_=51");
  TFacturaEntradaAlmacen factura;
  factura.GetSerie().SetSerie(2);
  factura.SetNumero(11);
  factura.SetFDirecta(1);
  // No box is scripted, so the delete must not ask anything.
  EXPECT_EQ(factura.Delete(sql_), 1);
  EXPECT_TRUE(Factura(11).empty());
  EXPECT_TRUE(NotaFila(51).empty());
  EXPECT_FALSE(NotaFila(52).empty());
}

TEST_F(FacturaCompraTest, UpdateRelinksTheNotesAndWritesPaidOnlyWithoutDues) {
  auto n1 = Nota(51);
  auto n2 = Nota(52);
  TFacturaEntradaAlmacen factura;
  ASSERT_TRUE(factura.AddAlbaran(n1.get()));
  ASSERT_TRUE(factura.AddAlbaran(n2.get()));
  factura.SetNumero(5);
  ASSERT_EQ(factura.Insert(sql_), 1);
  ASSERT_EQ(Texto(Factura(5), "PAGADO"), "N");

  // Note 52 leaves the invoice; the paid flag goes along without dues.
  factura.GetAlbaranes().Delete(1);
  factura.SetCobrado(true);
  factura.SetFechaContable(kFecha);
  factura.SetObservaciones("Revisada");
  EXPECT_EQ(factura.Update(sql_), 1);
  Fila fila = Factura(5);
  EXPECT_EQ(Texto(fila, "PAGADO"), "S");
  EXPECT_EQ(Texto(fila, "OBSERVACIONES"), "Revisada");
  EXPECT_EQ(fila["FECHA_CONTABLE"].AsDouble(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(Texto(NotaFila(51), "FACTURADO"), "S");
  EXPECT_EQ(Texto(NotaFila(52), "FACTURADO"), "N");
  EXPECT_TRUE(NotaFila(52)["FACTURA_"].IsNull());

  // With a due, the header leaves PAGADO to the dues.
  Vto(factura, 10);
  factura.SetCobrado(false);
  EXPECT_EQ(factura.Update(sql_), 1);
  EXPECT_EQ(Texto(Factura(5), "PAGADO"), "S");
}

TEST_F(FacturaCompraTest, AFailedUpdateLeavesNothingAndAnswersZero) {
  auto n1 = Nota(51);
  TFacturaEntradaAlmacen factura;
  ASSERT_TRUE(factura.AddAlbaran(n1.get()));
  factura.SetNumero(5);
  factura.SetReferencia("Antes");
  ASSERT_EQ(factura.Insert(sql_), 1);

  // Clearing the notes is part of the update that fails, so its effect on the notes must not stay
  // either.
  factura.GetAlbaranes().Clear();
  // A 41-character reference makes the write fail.
  factura.SetReferencia(std::string(41, 'x'));
  EXPECT_EQ(factura.Update(sql_), 0);
  EXPECT_EQ(Texto(Factura(5), "REFERENCIA"), "Antes");
  // Note 51 is still invoiced, so the unlinking of notes did not survive the failure.
  EXPECT_EQ(Texto(NotaFila(51), "FACTURADO"), "S");

  // An invoice that is not stored writes nothing either.
  TFacturaEntradaAlmacen ausente;
  ausente.GetSerie().SetSerie(2);
  ausente.SetNumero(99);
  // Updating an invoice with no stored row returns 0.
  EXPECT_EQ(ausente.Update(sql_), 0);
}

TEST_F(FacturaCompraTest, SelectLoadsHeaderNotesAndDuesAndAMissingOneAnswersZero) {
  // The supplier is renamed before the insert. The loaded invoice still shows the old name, so the
  // name comes from the invoice's own row and not from the current supplier row.
  Run("UPDATE PROVEEDOR SET NOMBRE='Nombre nuevo' WHERE PROVEEDOR_='PV1'");
  auto n1 = Nota(51, true);
  TFacturaEntradaAlmacen factura;
  ASSERT_TRUE(factura.AddAlbaran(n1.get()));
  factura.SetNumero(5);
  factura.SetFecha(kFecha);
  factura.CRITERIOCAJA = 'S';
  Vto(factura, 80);
  // Note 51 is paid, so the invoice is paid. CRITERIOCAJA 'S' and the due of 80 must come back on
  // load.
  ASSERT_EQ(factura.Insert(sql_), 1);

  TFacturaEntradaAlmacen leida;
  leida.GetSerie().SetSerie(2);
  leida.SetNumero(5);
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_FALSE(leida.GetNuevo());
  EXPECT_EQ(leida.GetProveedor().GetProveedor(), "PV1");
  EXPECT_EQ(leida.GetProveedor().GetDatos().NOMBRE, "Bebidas Norte");
  EXPECT_DOUBLE_EQ(leida.FECHA, kFecha);
  EXPECT_TRUE(leida.GetCobrado());
  EXPECT_EQ(leida.CRITERIOCAJA, 'S');
  EXPECT_EQ(leida.GetIvaPortes().GetCodigoIva(), -1);
  ASSERT_EQ(leida.GetAlbaranes().Count(), 1);
  const TEntradaAlmacen& nota = *leida.GetAlbaranes().Get(0);
  // The loaded notes are purchase notes that point back to the loaded invoice, and the due also
  // points back to it.
  EXPECT_NE(dynamic_cast<const TAlbaranCompra*>(&nota), nullptr);
  EXPECT_EQ(nota.GetNumero(), 51);
  EXPECT_EQ(nota.Factura, &leida);
  ASSERT_EQ(leida.GetVencimientos().Count(), 1);
  EXPECT_EQ(leida.GetVencimientos().Get(0)->GetImporte(), 80);
  EXPECT_EQ(leida.GetVencimientos().Get(0)->GetFactura(), &leida);
  // The description uses the same zero-padded series/number form, here "0002/0000005".
  EXPECT_EQ(leida.GetDescripcion(), "Factura de Compra : 0002/0000005");

  TFacturaEntradaAlmacen ausente;
  ausente.GetSerie().SetSerie(2);
  ausente.SetNumero(6);
  // The new flag is set first, to show that a Select that finds nothing still clears it and loads
  // no notes or dues.
  ausente.SetNuevo(true);
  EXPECT_EQ(ausente.Select(query_), 0);
  EXPECT_FALSE(ausente.GetNuevo());
  EXPECT_EQ(ausente.GetAlbaranes().Count(), 0);
  EXPECT_EQ(ausente.GetVencimientos().Count(), 0);
}

}  // namespace
