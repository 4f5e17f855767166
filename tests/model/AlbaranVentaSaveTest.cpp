// The sales delivery note's save: numbering, the columns it writes, the
// undoing of a failed save and the stock after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranVenta.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/pos/TarjetaFidelizacion.h"
#include "model/treasury/FormaPago.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Monitor.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/TituloAplicacion.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using Contador = TSerie::Contador;
using company_db_fixture::Fila;

// Series 3 (SIGALBARANVENTA 5, INIALBARANVENTA 1) holding notes 5, 6 and 8,
// customer 1, warehouse "01" where article "DOCENA" (sold in dozens, moving
// stock) has 100.
class AlbaranVentaSaveTest : public company_db_fixture::CompanyDbFixture {
protected:
  // Series 3 starts its counter at 5, but notes 5 and 6 already exist and 8 is taken, so the first
  // free number at or above the counter is 7. The save tests below expect 7 and a counter of 8.
  void SetUp() override {
    TSerie serie;
    serie.SetSerie(3);
    serie.SetContador(Contador::SIGALBARANVENTA, 5);
    serie.SetContador(Contador::INIALBARANVENTA, 1);
    // Insert returns the count of rows stored. The ASSERT stops SetUp when the series row is not
    // there, because every test numbers its notes in series 3.
    ASSERT_EQ(serie.Insert(sql_), 1);
    // TIPO_ 10 is the sales note's type, as the other test file's default TIPO_ shows. Only rows
    // of that type and series 3 stand in the way of the numbering.
    for (int numero : {5, 6, 8})
      Run("INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_) VALUES (10, 3, " +
          std::to_string(numero) + ")");
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (1, 'Bar Central')");
    Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')");
    // FACTOR 12 with AFECTA_STOCK 'S' makes each unit sold move 12 of stock. The quantities 3 and
    // 1 of Preparar therefore take 36 and 12.
    Run("INSERT INTO ARTICULO (ARTICULO_, FACTOR, AFECTA_STOCK) VALUES ('DOCENA', 12, 'S')");
    Run("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('01', 'DOCENA', 100)");
  }

  // A new note of customer 1 from "01" with two lines of 50 and the carriage
  // and discount of the 114.95 example.
  void Preparar(TAlbaranVenta& nota) {
    nota.GetSerie().SetSerie(3);
    nota.GetCliente().SetCliente(1);
    nota.GetCliente().SetNombre("Bar Central");
    nota.GetAlmacen().SetCodigoAlmacen("01");
    // The two lines are worth 100. Ten per cent off leaves 90, the carriage of 5 makes the base
    // 95, and 21 % VAT on 95 is 19.95, which gives the total of 114.95.
    nota.PORDTO = 10;
    nota.PORTES = 5;
    nota.GetIvaPortes().SetIva(21);
    for (int i = 0; i < 2; ++i) {
      TLineaAlmacen& linea = nota.AddLinea();
      linea.GetArticulo().SetArticulo("DOCENA");
      linea.GetArticulo().SetFactor(12);
      linea.GetArticulo().SetAfectaStock(true);
      linea.GetArticulo().GetIva()->SetIva(21);
      linea.SetCantidad(i == 0 ? 3 : 1);
      // 3 × 50/3 and 1 × 50 are both 50. The lines are equal in value but move different stock: 36
      // and 12.
      linea.SetPrecio(i == 0 ? 50.0 / 3 : 50);
    }
  }

  // Reads the series row back from the database rather than the note's copy, so the test sees the
  // counter the save wrote.
  int32_t ValorContador(Contador contador) {
    TSerie serie;
    serie.SetSerie(3);
    serie.Select(query_);
    return serie.GetContador(contador);
  }
  // Returns an empty row when no header has that number. The tests use emptiness to tell whether a
  // note is stored.
  Fila Cabecera(int numero) {
    return Row("SELECT * FROM SALIDAALMACEN WHERE TIPO_=10 AND SERIE_=3 AND NUMEROSALIDA_=" +
               std::to_string(numero));
  }
  // ARTALMACEN holds only the "DOCENA" row, so the filter by article alone is enough.
  double Stock() {
    return Row("SELECT STOCK FROM ARTALMACEN WHERE ARTICULO_='DOCENA'")["STOCK"].AsDouble();
  }

  testing_support::ScriptedDialogs dialogs_;  // any box not expected fails
};

// The counter is 5 and notes 5 and 6 exist, so the save takes 7. It leaves the counter at 8, one
// past the number used.
TEST_F(AlbaranVentaSaveTest, SaveNumbersFromTheFirstFreeNumberAndStoresTheHeader) {
  TAlbaranVenta nota;
  Preparar(nota);
  ASSERT_EQ(nota.Save(sql_), 1);

  EXPECT_EQ(nota.GetNumero(), 7);
  EXPECT_EQ(ValorContador(Contador::SIGALBARANVENTA), 8);
  EXPECT_FALSE(nota.GetNuevo());
  Fila fila = Cabecera(7);
  ASSERT_FALSE(fila.empty());
  EXPECT_EQ(fila["NUMLINEAS"].AsInt64(), 2);
  // Fields the note never set are stored as zero here. The stock flag stays 'N', because Save
  // alone does not move stock.
  EXPECT_EQ(fila["CAJA_"].AsInt64(), 0);
  EXPECT_EQ(fila["PORRETENCION"].AsDouble(), 0);
  EXPECT_EQ(fila["SERVIDO"].AsInt64(), 0);
  EXPECT_EQ(fila["PEDIDO"].AsInt64(), 0);
  EXPECT_EQ(fila["COMPRADO"].AsInt64(), 0);
  EXPECT_EQ(fila["STOCK"].AsString(), "N");
  EXPECT_EQ(fila["NOMCLI"].AsString(), "Bar Central");
  EXPECT_DOUBLE_EQ(fila["TOTAL"].AsDouble(), 114.95);
  EXPECT_DOUBLE_EQ(fila["TOTALBASE"].AsDouble(), 95);
  // Every one of these columns belongs to something Preparar left unset. Each must be written as
  // NULL, not as zero or an empty string.
  for (const char* columna :
       {"CCARTANTICIPO", "FORMAPAGO_", "FORMAENVIO_", "REPARTIDOR", "NOMREPARTIDOR",
        "TRANSPORTISTA", "CONDUCTOR", "MATRICULA", "SUBCUENTA", "NUMEROCONT_", "ID_TERMINAL",
        "TIPOVENTA_", "DESCTIPOVENTA", "TFIDE_NUMERO_", "TFIDE_MOV_PUNTOS", "SA_FIRMA"}) {
    // Names the column in any failure message of the loop.
    SCOPED_TRACE(columna);
    EXPECT_TRUE(fila[columna].IsNull());
  }
  // One LINEASALIDA row is stored for each of the note's two lines.
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=10 AND SERIE_=3 AND NUMERO_=7"), 2);
}

// A number given by the caller is kept as it is. The series counter stays at the 5 of SetUp.
TEST_F(AlbaranVentaSaveTest, ANoteThatComesNumberedKeepsItsNumber) {
  TAlbaranVenta nota;
  Preparar(nota);
  nota.SetNumero(20);
  ASSERT_EQ(nota.Save(sql_), 1);
  EXPECT_EQ(nota.GetNumero(), 20);
  EXPECT_EQ(ValorContador(Contador::SIGALBARANVENTA), 5);
  EXPECT_FALSE(Cabecera(20).empty());
}

// ApplyStock on a number not yet stored returns 0 and moves nothing. After Insert it moves 36 + 12
// = 48, leaving 52, and flags the header's STOCK 'S'.
TEST_F(AlbaranVentaSaveTest, TheImportOrderInsertsThenMovesTheStock) {
  TAlbaranVenta nota;
  Preparar(nota);
  nota.SetNumero(30);
  EXPECT_EQ(nota.ApplyStock(sql_), 0);  // not stored yet: nothing moves
  EXPECT_DOUBLE_EQ(Stock(), 100);

  // Insert is called directly rather than through Save, so the totals are computed first, as the
  // lambda of a later test also does.
  nota.CalculateTotales(query_);
  ASSERT_EQ(nota.Insert(sql_), 1);
  EXPECT_EQ(nota.ApplyStock(sql_), 1);
  EXPECT_DOUBLE_EQ(Stock(), 100 - 36 - 12);
  EXPECT_EQ(Cabecera(30)["STOCK"].AsString(), "S");
}

// Each case breaks one field (or two) of a prepared note. Save must then return 0, show exactly
// one box of the "Save - Albarán de Venta" prefix with that case's message, and take no number.
TEST_F(AlbaranVentaSaveTest, TheChecksOfTheHeader) {
  struct Caso {
    const char* nombre;
    void (*romper)(TAlbaranVenta&);
    const char* mensaje;
  };
  const Caso casos[] = {
      {"cliente 0", [](TAlbaranVenta& n) { n.GetCliente().SetCliente(0); },
       "¡El cliente indicado no existe!"},
      {"serie", [](TAlbaranVenta& n) { n.GetSerie().SetSerie(99); },
       "¡La serie indicada no existe!"},
      {"almacén", [](TAlbaranVenta& n) { n.GetAlmacen().SetCodigoAlmacen("ZZ"); },
       "¡El almacén indicado no existe!"},
      {"almacén más ancho que su columna",
       [](TAlbaranVenta& n) { n.GetAlmacen().SetCodigoAlmacen("0001"); },
       "¡El almacén indicado no existe!"},
      {"forma de pago", [](TAlbaranVenta& n) { n.GetFormaPago().SetFormaPago(99); },
       "¡La forma de pago indicada no existe!"},
      // Each check speaks in its turn, whatever else is wrong after it.
      {"forma de pago y cliente",
       [](TAlbaranVenta& n) {
         n.GetFormaPago().SetFormaPago(99);
         n.GetCliente().SetCliente(0);
       },
       "¡La forma de pago indicada no existe!"},
      {"serie y almacén",
       [](TAlbaranVenta& n) {
         n.GetSerie().SetSerie(99);
         n.GetAlmacen().SetCodigoAlmacen("ZZ");
       },
       "¡La serie indicada no existe!"},
  };
  // A fresh note per case, with the dialog log cleared, so each case's single box is counted
  // alone.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    dialogs_.Clear();
    TAlbaranVenta nota;
    Preparar(nota);
    caso.romper(nota);
    // The one box the refused save shows is answered OK. Any other box fails the test.
    dialogs_.Expect(ui::ModalResult::OK);
    EXPECT_EQ(nota.Save(sql_), 0);
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text,
              std::string("Save - Albarán de Venta: \n\n") + caso.mensaje);
    // A refused save leaves the note unnumbered.
    EXPECT_EQ(nota.GetNumero(), 0);
  }
}

// A run that saves many notes of one series hands each a copy of the series
// and warehouse it read once; the save then reads neither row, yet stores
// the same note and still refuses a series that has gone since.
TEST_F(AlbaranVentaSaveTest, ANoteHandedItsSeriesReadStoresTheSameRowsInFewStatements) {
  // Keeps only the first line of each executed statement, so the failure message below lists one
  // short line per statement.
  struct Sentencias : db::Monitor {
    void OnEvent(db::TraceFlag, const std::string& texto, TDateTime) override {
      textos.push_back(texto.substr(0, texto.find('\n')));
    }
    std::vector<std::string> textos;
  };
  TSerie serie;
  serie.SetSerie(3);
  ASSERT_EQ(serie.Select(query_), 1);
  TAlmacen almacen;
  almacen.SetCodigoAlmacen("01");
  ASSERT_EQ(almacen.Select(query_), 1);
  // Builds a five-line note and inserts it and applies its stock, returning 2 when both succeed.
  // With copias it is handed the series and warehouse read once above; a null monitor leaves the
  // save unrecorded.
  auto guarda = [&](int numero, bool copias, Sentencias* sentencias) {
    TAlbaranVenta nota;
    Preparar(nota);
    for (int i = 0; i < 3; ++i) nota.AddLinea().Assign(*nota.GetLineas().Get(0));
    if (copias) {
      nota.GetSerie().Assign(serie);
      nota.GetAlmacen().Assign(almacen);
    }
    nota.SetNumero(numero);
    nota.SetFecha(EncodeDate(2024, 6, 3));
    nota.CalculateTotales(query_);
    // The monitor is set only around Insert and ApplyStock, so the reads of CalculateTotales are
    // not counted.
    db_.SetMonitor(sentencias);
    db_.SetTraceFlags(db::tfQExecute);
    const int guardada = nota.Insert(sql_) + nota.ApplyStock(sql_);
    db_.SetMonitor(nullptr);
    return guardada;
  };
  Sentencias sentencias;
  // Note 30 reads its own rows and is the reference. Note 31, with copies, is the one whose
  // statements are counted.
  ASSERT_EQ(guarda(30, false, nullptr), 2);
  ASSERT_EQ(guarda(31, true, &sentencias), 2);

  Fila leida = Cabecera(30);
  Fila copiada = Cabecera(31);
  // Every header column except the key must come out the same whichever way the series and
  // warehouse were obtained.
  for (const auto& [columna, valor] : leida) {
    SCOPED_TRACE(columna);
    if (columna != "NUMEROSALIDA_") {
      EXPECT_EQ(valor, copiada[columna]);
    }
  }
  const std::string lineas =
      "SELECT NUM_LIN, ARTICULO_, ALMACEN_, CANTIDAD, PRECIO, IMPORTETOTAL, IVA FROM LINEASALIDA "
      "WHERE TIPO_=10 AND SERIE_=3 AND NUMERO_=";
  EXPECT_EQ(Row(lineas + "30 AND NUM_LIN=3"), Row(lineas + "31 AND NUM_LIN=3"));
  // 156 of stock per note, twice: 100 − 312 = −212.
  EXPECT_DOUBLE_EQ(Stock(), 100 - 2 * (4 * 36 + 12));

  // Its savepoint, one read for the header's checks, the header and five
  // lines, the savepoint's end, one read for the stored key and a rebate,
  // five stock moves and the stock flag.
  std::string todas;
  // Joins the recorded statements and streams them into the failure message, so an excess shows
  // what ran.
  for (const std::string& texto : sentencias.textos) todas += texto + "\n";
  EXPECT_LE(sentencias.textos.size(), 16u) << todas;

  // The series row goes after its copy was taken. The save must still check it and refuse,
  // returning 0 with one box.
  Run("DELETE FROM SERIE WHERE SERIE_ = 3");
  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_EQ(guarda(32, true, nullptr), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "Save - Albarán de Venta: \n\n¡La serie indicada no existe!");
}

// Delete throws while the note carries a loyalty points movement and leaves the header in place.
// With no movement it removes the header and the lines, and sets FINALIZADA and FACTURADA back to
// 'N' on the repair order pointing at note 10/3/7.
TEST_F(AlbaranVentaSaveTest, DeleteRefusesLoyaltyPointsElseRemovesEverything) {
  TAlbaranVenta nota;
  Preparar(nota);
  ASSERT_EQ(nota.Save(sql_), 1);
  Run("INSERT INTO ORDEN_REPARACION (ORDEN_REPARACION_, FINALIZADA, FACTURADA, TIPO_ALB_, "
      "SERIE_ALB_, NUMERO_ALB_) VALUES (1, 'S', 'S', 10, 3, 7)");

  nota.SetTfideMovPuntos(15);
  // The inner catch checks the message, then rethrows, so EXPECT_THROW still sees an Exception.
  EXPECT_THROW(
      {
        try {
          nota.Delete(sql_);
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(),
                    "No se pueden eliminar documentos con movimiento de puntos de fidelización");
          throw;
        }
      },
      Exception);
  EXPECT_FALSE(Cabecera(7).empty());

  nota.SetTfideMovPuntos(0);
  EXPECT_EQ(nota.Delete(sql_), 1);
  EXPECT_TRUE(Cabecera(7).empty());
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=10 AND SERIE_=3 AND NUMERO_=7"), 0);
  Fila orden = Row("SELECT FINALIZADA, FACTURADA FROM ORDEN_REPARACION");
  EXPECT_EQ(orden["FINALIZADA"].AsString(), "N");
  EXPECT_EQ(orden["FACTURADA"].AsString(), "N");
}

}  // namespace

namespace {

TEST_F(AlbaranVentaSaveTest, SelectReloadsTheSavedNote) {
  TAlbaranVenta nota;
  Preparar(nota);
  nota.TRANSPORTISTA = "Transportes Sil";
  nota.GetLineas().Get(1)->SetCantServida(0);
  ASSERT_EQ(nota.Save(sql_), 1);
  Run("UPDATE LINEASALIDA SET CANT_SERVIDA=2, ALMACEN_='XX', PEDIDO=0 WHERE TIPO_=10 AND "
      "SERIE_=3 AND NUMERO_=7 AND NUM_LIN=0");

  TAlbaranVenta leida;
  leida.GetSerie().SetSerie(3);
  leida.SetNumero(7);
  EXPECT_EQ(leida.Select(query_), 1);
  EXPECT_FALSE(leida.GetNuevo());
  EXPECT_EQ(leida.GetCliente().GetCliente(), 1);
  EXPECT_EQ(leida.GetCliente().GetDatos().NOMBRE, "Bar Central");
  EXPECT_EQ(leida.TRANSPORTISTA, "Transportes Sil");
  EXPECT_DOUBLE_EQ(leida.GetTotal(), 114.95);
  ASSERT_EQ(leida.GetLineas().Count(), 2);
  // A note's line loads its served quantity when there is one, else its own.
  EXPECT_DOUBLE_EQ(leida.GetLineas().Get(0)->GetCantidad(), 2);
  EXPECT_DOUBLE_EQ(leida.GetLineas().Get(1)->GetCantidad(), 1);
  EXPECT_EQ(leida.GetLineas().Get(0)->GetPedido(), 1);
  EXPECT_EQ(leida.GetLineas().Get(0)->GetAlmacen().GetCodigoAlmacen(), "01");

  // Saved again, it updates.
  leida.TRANSPORTISTA.clear();
  // A loaded note is not new, so Save updates it. The cleared carrier is stored as NULL and the
  // lines stay at two, not duplicated.
  EXPECT_EQ(leida.Save(sql_), 1);
  EXPECT_TRUE(Cabecera(7)["TRANSPORTISTA"].IsNull());
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=10 AND SERIE_=3 AND NUMERO_=7"), 2);
}

// Select of a number with no row returns 0 yet marks the note not new. Save then takes the update
// path, returns 0 and stores neither header nor lines.
TEST_F(AlbaranVentaSaveTest, UpdateOfANoteNotStoredWritesNothing) {
  TAlbaranVenta nota;
  Preparar(nota);
  nota.SetNumero(50);
  EXPECT_EQ(nota.Select(query_), 0);  // nothing found, yet no longer new
  EXPECT_FALSE(nota.GetNuevo());
  Preparar(nota);
  EXPECT_EQ(nota.Save(sql_), 0);
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=10 AND SERIE_=3 AND NUMERO_=50"), 0);
  EXPECT_TRUE(Cabecera(50).empty());
}

// A negative card balance asks a Yes/No/Cancel question before the update. Only Yes stores the
// change. No and Cancel show "Edición cancelada", return 0 and reload the note, so both the note's
// and the row's reference are empty.
TEST_F(AlbaranVentaSaveTest, ANegativeCardBalanceAsksBeforeTheUpdate) {
  TAlbaranVenta nota;
  Preparar(nota);
  ASSERT_EQ(nota.Save(sql_), 1);
  for (const ui::ModalResult respuesta :
       {ui::ModalResult::No, ui::ModalResult::Cancel, ui::ModalResult::Yes}) {
    dialogs_.Clear();
    nota.GetCliente().GetTarjetaFidelizacion().SetSaldo(-5);
    nota.REFERENCIA = "cambiada";
    dialogs_.Expect(respuesta);
    // The refused answers lead to a second box, the cancel notice, answered OK.
    if (respuesta != ui::ModalResult::Yes) dialogs_.Expect(ui::ModalResult::OK);
    const int resultado = nota.Update(sql_);
    ASSERT_GE(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text,
              "El saldo de puntos del cliente quedará en NEGATIVO.\n¿Está seguro de continuar?");
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Question);
    EXPECT_EQ(dialogs_.Calls()[0].buttons, ui::mbYesNoCancel);
    if (respuesta == ui::ModalResult::Yes) {
      EXPECT_EQ(resultado, 1);
      EXPECT_EQ(Cabecera(7)["REFERENCIA"].AsString(), "cambiada");
    } else {
      EXPECT_EQ(resultado, 0);
      ASSERT_EQ(dialogs_.Calls().size(), 2u);
      EXPECT_EQ(dialogs_.Calls()[1].text, "Edición cancelada");
      EXPECT_EQ(nota.REFERENCIA, "");  // reloaded
      EXPECT_EQ(Cabecera(7)["REFERENCIA"].AsString(), "");
    }
  }
}

// Invoice 1 of series 3 covers notes 5 and 6, both collected, and then the saved note 7. Saving
// note 7 with collected false and then true must set the invoice's COBRADO to 'N' and then 'S'.
TEST_F(AlbaranVentaSaveTest, UpdatingANoteRefreshesItsInvoicesCollectedState) {
  Run("INSERT INTO FACTURA (SERIE_, FACTURA_, COBRADO) VALUES (3, 1, 'N')");
  for (int numero : {5, 6})
    Run("UPDATE SALIDAALMACEN SET FACTURADO='S', SERIEFAC_=3, NUMEROFAC_=1, COBRADO='S' WHERE "
        "NUMEROSALIDA_=" +
        std::to_string(numero));
  TAlbaranVenta nota;
  Preparar(nota);
  ASSERT_EQ(nota.Save(sql_), 1);
  Run("UPDATE SALIDAALMACEN SET FACTURADO='S', SERIEFAC_=3, NUMEROFAC_=1 WHERE NUMEROSALIDA_=7");
  nota.GetSerie().SetSerie(3);
  // Reloads the row so the note carries the invoice columns just written into it.
  ASSERT_EQ(nota.Select(query_), 1);

  for (const bool cobrado : {false, true}) {
    SCOPED_TRACE(cobrado);
    nota.SetCobrado(cobrado);
    ASSERT_EQ(nota.Save(sql_), 1);
    EXPECT_EQ(
        Row("SELECT COBRADO FROM FACTURA WHERE SERIE_=3 AND FACTURA_=1")["COBRADO"].AsString(),
        cobrado ? "S" : "N");
  }
}

}  // namespace

namespace {

TEST_F(AlbaranVentaSaveTest, TheStockMarksTheLinesWithTheirRebate) {
  // Both in force today, the last day of each: the lowest code wins,
  // whatever its scope.
  Run("INSERT INTO RAPEL (RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, FAMILIA_, TIPO_RAPEL, "
      "CERRADO) VALUES (3, 'Familia', 1, '2020-01-01', CURRENT_DATE, 'F1', 1, 'N')");
  Run("INSERT INTO RAPEL (RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, ARTICULO_, TIPO_RAPEL, "
      "CERRADO) VALUES (7, 'Artículo', 1, '2020-01-01', CURRENT_DATE, 'DOCENA', 1, 'N')");
  TAlbaranVenta nota;
  Preparar(nota);
  // Family "F1" on every line makes the family rebate 3 apply as well as the article rebate 7.
  for (TLineaAlmacen& linea : nota.GetLineas()) linea.GetArticulo().GetFamilia()->SetFamilia("F1");
  ASSERT_EQ(nota.Save(sql_), 1);

  const std::string donde =
      "SELECT RAPEL_CODIGO, RAPEL_GENERADO FROM LINEASALIDA WHERE TIPO_=10 AND SERIE_=3 AND "
      "NUMERO_=7 AND NUM_LIN=0";
  ASSERT_EQ(nota.ApplyStock(sql_), 1);
  EXPECT_EQ(Row(donde)["RAPEL_CODIGO"].AsInt64(), 3);
  EXPECT_EQ(nota.GetLineas().Get(0)->GetRapelCodigo(), 3);

  // Reverting the stock clears the mark: RAPEL_CODIGO becomes NULL and RAPEL_GENERADO 0.
  ASSERT_EQ(nota.RevertStock(sql_), 1);
  EXPECT_TRUE(Row(donde)["RAPEL_CODIGO"].IsNull());
  EXPECT_EQ(Row(donde)["RAPEL_GENERADO"].AsDouble(), 0);
}

}  // namespace

namespace {

// An advance of 20 under collection concept 5, saved with the note, stores one VTOANTICOBRO row
// for the note, one due of TIPO 'A' and two portfolio movements for that due. A later Select loads
// the advance back.
TEST_F(AlbaranVentaSaveTest, TheAdvanceDueIsStoredWithTheNoteAndReloaded) {
  Run("INSERT INTO CONCEPTOCARTERA (CONCEPTO_, TIPO_, DESCRIPCION, PARTIDA, CONTRAPARTIDA) "
      "VALUES (5, 'C', 'Cobro anticipo', 'H', '57000001')");
  TAlbaranVenta nota;
  Preparar(nota);
  // Add takes the unique_ptr and returns a raw pointer. That pointer lives as long as the note's
  // list, and the test uses it to read the due number the save assigned.
  TVtoAnticipoCobro* anticipo = nota.GetAnticipos().Add(std::make_unique<TVtoAnticipoCobro>());
  anticipo->SetFecha(EncodeDate(2024, 6, 3));
  anticipo->SetImporte(20);
  anticipo->SetNumero(1);
  anticipo->SetConCartera(5);
  ASSERT_EQ(nota.Save(sql_), 1);

  EXPECT_EQ(Count("VTOANTICOBRO", "TIPO_=10 AND SERIE_=3 AND NUMEROSALIDA_=7"), 1);
  EXPECT_EQ(Count("VENCIMIENTO",
                  "TIPO='A' AND VENCIMIENTO_=" + std::to_string(anticipo->GetVencimiento())),
            1);
  EXPECT_EQ(
      Count("MOVIMIENTOCARTERA", "VENCIMIENTO_=" + std::to_string(anticipo->GetVencimiento())), 2);

  TAlbaranVenta leida;
  leida.GetSerie().SetSerie(3);
  leida.SetNumero(7);
  ASSERT_EQ(leida.Select(query_), 1);
  ASSERT_EQ(leida.GetAnticipos().Count(), 1);
  EXPECT_DOUBLE_EQ(leida.GetAnticipos().Get(0)->GetImporte(), 20);

  // The header alone, with none of its objects loaded.
  TAlbaranVenta cabecera;
  cabecera.GetSerie().SetSerie(3);
  cabecera.SetNumero(7);
  // ReloadCabecera reads the header and its customer but leaves the lines empty. A number with no
  // row returns 0, yet the note is left not new.
  EXPECT_EQ(cabecera.ReloadCabecera(query_), 1);
  EXPECT_DOUBLE_EQ(cabecera.GetTotal(), 114.95);
  EXPECT_EQ(cabecera.GetCliente().GetCliente(), 1);
  EXPECT_EQ(cabecera.GetLineas().Count(), 0);
  cabecera.SetNumero(99);
  EXPECT_EQ(cabecera.ReloadCabecera(query_), 0);
  EXPECT_FALSE(cabecera.GetNuevo());
}

}  // namespace
