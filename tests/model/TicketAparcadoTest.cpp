// The parked and reserved copies of a ticket, on the rolled-back company
// database.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/Iva.h"
#include "model/articles/Propiedad.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaVenta.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/Localizador.h"
#include "model/pos/Ticket.h"
#include "model/pos/Turno.h"
#include "platform/core/Exception.h"
#include "platform/db/DbError.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using company_db_fixture::CompanyDbFixture;

class TicketAparcadoTest : public CompanyDbFixture {
protected:
  // Ticket 40 of series 1, till 2.
  static void Preparar(TTicket& t, int32_t numero = 40) {
    t.SetNumero(numero);
    // The series is reached through the till, which is reached through the shift, so these two
    // calls fill the other parts of the key.
    t.GetTurno().GetCaja().SetCaja(2);
    t.GetTurno().GetCaja().GetSerie().SetSerie(1);
  }

  // Every parked header goes in under series 1 and till 2, with customer 9955 named 'Mesa 4',
  // total 12.5, validated and draft-printed 'S', MAXORDENVIADO 7 and an ID built from the number.
  // extra_cols and extra_vals must each start with a comma.
  void Aparcado(int32_t numero, const std::string& extra_cols = "",
                const std::string& extra_vals = "") {
    Run("INSERT INTO TICKET_APARCADO (TICKET_, SERIE_, CAJA_, CLIENTE_, NOMCLI, IMPORTETOTAL, "
        "VALIDADO, IMPRESOBORRADOR, MAXORDENVIADO, ID" +
        extra_cols + ") VALUES (" + std::to_string(numero) +
        ", 1, 2, 9955, 'Mesa 4', 12.5, 'S', 'S', 7, '{GUID-" + std::to_string(numero) + "}'" +
        extra_vals + ")");
  }

  // Each parked line gets article X<numLin>, concept 'Linea', price 3 and UDS_COMANDA 0; impresa
  // and ordenviado fill COMANDAIMPRESA and ORDENVIADO.
  void LineaAparcada(int32_t numero, int numLin, double cantidad, double cuantiaDto,
                     const std::string& impresa = "N", int ordenviado = 0) {
    Run("INSERT INTO LINEAVENTA_APARCADO (TICKET_, CAJA_, SERIE_, NUM_LIN, ARTICULO_, CONCEPTO, "
        "CANTIDAD, PRECIO, CUANTIADTO, COMANDAIMPRESA, ORDENVIADO, UDS_COMANDA) VALUES (" +
        std::to_string(numero) + ", 2, 1, " + std::to_string(numLin) + ", 'X" +
        std::to_string(numLin) + "', 'Linea', " + std::to_string(cantidad) + ", 3, " +
        std::to_string(cuantiaDto) + ", '" + impresa + "', " + std::to_string(ordenviado) + ", 0)");
  }

  // Appends an in-memory line owned by t, with price 2. The reference stays valid as the vector
  // grows because the line lives behind its unique_ptr.
  TLineaVenta& Linea(TTicket& t, const std::string& codigo, double cantidad = 1) {
    t.GetLineas()->push_back(std::make_unique<TLineaVenta>());
    TLineaVenta& l = *t.GetLineas()->back();
    l.Owner = &t;
    l.GetArticulo().SetArticulo(codigo);
    l.SetConcepto("Art " + codigo);
    l.SetCantidad(cantidad);
    l.SetPrecio(2);
    return l;
  }

  testing_support::ScriptedDialogs dialogs_;  // any box fails the test
};

// The customer 9955 has no CLIENTE row: the parked ticket loads all the same.
TEST_F(TicketAparcadoTest, SelectAparcadoLoadsTheHeaderTheParkedStateAndTheLines) {
  Aparcado(40);
  LineaAparcada(40, 0, 4, 2, "S", 1);
  LineaAparcada(40, 1, 0, 2);
  LineaAparcada(40, 2, 1, 0);
  // Kitchen lines with states 1 and 3 make the loaded ESTADO_PREP "3".
  Run("INSERT INTO LINEACOMANDA (TICKET_APARCADO, SERIE_APARCADO, ESTADO_PREP) VALUES (40, 1, 1)");
  Run("INSERT INTO LINEACOMANDA (TICKET_APARCADO, SERIE_APARCADO, ESTADO_PREP) VALUES (40, 1, 3)");

  TTicket t;
  Preparar(t);
  // Validado is set beforehand to show that the load clears it and puts the stored 'S' into
  // ValidadoAparcado instead.
  t.SetValidado(true);
  // Select returns 3, the number of parked lines. The header's name and total fill the customer
  // and ticket even though customer 9955 has no row.
  EXPECT_EQ(t.SelectAparcado(query_), 3);
  EXPECT_TRUE(t.AparcadoCargado);
  EXPECT_EQ(t.GetCliente().GetCliente(), 9955);
  EXPECT_EQ(t.GetCliente().GetNombre(), "Mesa 4");
  EXPECT_DOUBLE_EQ(t.GetTotal(), 12.5);
  EXPECT_EQ(t.TicketAparcado, 40);
  EXPECT_EQ(t.SerieAparcado, 1);
  EXPECT_EQ(t.CajaAparcado, 2);
  EXPECT_EQ(t.MAXORDENVIADO, 7);
  EXPECT_EQ(t.TICKET_DEF, 0);
  EXPECT_EQ(t.SERIE_DEF, 0);
  EXPECT_TRUE(t.IMPRESOBORRADOR);
  EXPECT_EQ(t.ESTADO_PREP, "3");
  EXPECT_FALSE(t.GetValidado());
  EXPECT_TRUE(t.GetValidadoAparcado());
  ASSERT_EQ(t.GetNumLineas(), 3);
  const TLineaVenta& primera = *t.GetLinea(0);
  EXPECT_TRUE(primera.Aparcada);
  EXPECT_DOUBLE_EQ(primera.GetImpDto(), 0.5);
  EXPECT_TRUE(primera.GetComandaImpresa());
  EXPECT_TRUE(primera.GetOrdenEnviado());
  // The stored units sent decide, over what the kitchen-printed flag set.
  EXPECT_DOUBLE_EQ(primera.GetUdsComanda(), 0);
  // The load does not work out the line total, which stays 0.
  EXPECT_DOUBLE_EQ(primera.GetImporteTotal(), 0);
  EXPECT_DOUBLE_EQ(t.GetLinea(1)->GetImpDto(), 0);
  EXPECT_FALSE(t.GetLinea(2)->GetComandaImpresa());
}

TEST_F(TicketAparcadoTest, AParkedHeaderWithoutLinesIsReadButNotReportedLoaded) {
  Aparcado(41);
  TTicket t;
  Preparar(t, 41);
  // With no lines the header still fills the ticket, but the result is 0 and AparcadoCargado stays
  // false. With no kitchen lines, ESTADO_PREP is "0".
  EXPECT_EQ(t.SelectAparcado(query_), 0);
  EXPECT_FALSE(t.AparcadoCargado);
  EXPECT_EQ(t.GetCliente().GetCliente(), 9955);
  EXPECT_EQ(t.TicketAparcado, 41);
  EXPECT_EQ(t.ESTADO_PREP, "0");

  TTicket ninguno;
  Preparar(ninguno, 99);
  EXPECT_EQ(ninguno.SelectAparcado(query_), 0);
  EXPECT_FALSE(ninguno.AparcadoCargado);
}

TEST_F(TicketAparcadoTest, UpdateAparcadoRewritesTheRowAndTheLinesUnderTheParkedKey) {
  Aparcado(42);
  LineaAparcada(42, 5, 1, 0);
  TTicket t;
  // Number 900 differs from the parked key 42, so the test shows that the update writes under the
  // parked key and leaves the number as it was.
  Preparar(t, 900);
  t.TicketAparcado = 42;
  t.SerieAparcado = 1;
  t.CajaAparcado = 2;
  t.TICKET_DEF = 777;  // no such ticket
  t.SERIE_DEF = 1;
  t.SetValidadoAparcado(false);
  t.SetValidado(true);
  // A blank loyalty number stores both loyalty columns as NULL, points included; the next test
  // stores "T1" and 4 as given.
  t.SetTfideNumero("   ");
  t.SetTfideMovPuntos(5);
  t.MAXORDENVIADO = 3;
  t.ID = "{GUID-42}";
  for (const char* codigo : {"A", "B", "C"}) Linea(t, codigo);

  EXPECT_EQ(t.UpdateAparcado(sql_), 1);
  EXPECT_TRUE(t.AparcadoCargado);
  // The final-ticket link 777 has no TICKET row, so it is cleared to 0 in memory and stored as
  // NULL.
  EXPECT_EQ(t.TICKET_DEF, 0);
  EXPECT_EQ(t.SERIE_DEF, 0);
  EXPECT_EQ(t.GetNumero(), 900);
  auto fila = Row("SELECT * FROM TICKET_APARCADO WHERE TICKET_ = 42");
  EXPECT_TRUE(fila["TICKET_DEF"].IsNull());
  EXPECT_TRUE(fila["SERIE_DEF"].IsNull());
  EXPECT_TRUE(fila["LOCALIZADOR"].IsNull());
  EXPECT_TRUE(fila["TIPOLOCALIZADOR"].IsNull());
  EXPECT_TRUE(fila["NCOMENSALES"].IsNull());
  EXPECT_TRUE(fila["TFIDE_NUMERO_"].IsNull());
  EXPECT_TRUE(fila["TFIDE_MOV_PUNTOS"].IsNull());
  EXPECT_TRUE(fila["HORAIMPCUENTA"].IsNull());
  EXPECT_TRUE(fila["HORAENVORDEN"].IsNull());
  EXPECT_EQ(fila["VALIDADO"].AsString(), "N");
  EXPECT_EQ(fila["MAXORDENVIADO"].AsInt64(), 3);
  EXPECT_EQ(fila["NUMLINEAS"].AsInt64(), 3);
  auto lineas = Rows(
      "SELECT NUM_LIN, ARTICULO_ FROM LINEAVENTA_APARCADO WHERE TICKET_ = 42 "
      "AND SERIE_ = 1 ORDER BY NUM_LIN");
  ASSERT_EQ(lineas.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lineas[i]["NUM_LIN"].AsInt64(), i);
  EXPECT_TRUE(t.GetLinea(2)->Aparcada);

  TTicket porId;
  Preparar(porId, 0);
  porId.ID = "{GUID-42}";
  // Loading by ID alone finds the row and its three lines, and takes 42 as the ticket number.
  EXPECT_EQ(porId.SelectAparcadoId(query_), 3);
  EXPECT_EQ(porId.GetNumero(), 42);
}

TEST_F(TicketAparcadoTest, AFinalTicketThatExistsStaysLinkedAndAMissingRowWritesNothing) {
  Aparcado(43);
  Run("INSERT INTO TICKET (TICKET_, SERIE_, CAJA_) VALUES (555, 1, 2)");
  TTicket t;
  Preparar(t);
  t.TicketAparcado = 43;
  t.SerieAparcado = 1;
  t.TICKET_DEF = 555;
  t.SERIE_DEF = 1;
  t.SetTfideNumero("T1");
  t.SetTfideMovPuntos(4);
  Linea(t, "A");
  EXPECT_EQ(t.UpdateAparcado(sql_), 1);
  auto fila = Row("SELECT * FROM TICKET_APARCADO WHERE TICKET_ = 43");
  EXPECT_EQ(fila["TICKET_DEF"].AsInt64(), 555);
  EXPECT_EQ(fila["TFIDE_NUMERO_"].AsString(), "T1");
  EXPECT_EQ(fila["TFIDE_MOV_PUNTOS"].AsInt64(), 4);

  TTicket sinFila;
  Preparar(sinFila);
  sinFila.TicketAparcado = 44;
  sinFila.SerieAparcado = 1;
  Linea(sinFila, "A");
  // No parked row 44 exists, so the update returns 0 and writes none of the ticket's lines.
  EXPECT_EQ(sinFila.UpdateAparcado(sql_), 0);
  EXPECT_FALSE(sinFila.AparcadoCargado);
  EXPECT_EQ(Count("LINEAVENTA_APARCADO", "TICKET_ = 44"), 0);
}

TEST_F(TicketAparcadoTest, ParkedNumbersComeFromTheirSequence) {
  TTicket t;
  Preparar(t);
  t.TicketAparcado = 8;
  // Each call draws the next value of the sequence into the ticket's number, one higher than the
  // last, and leaves TicketAparcado alone.
  const int primero = t.GetSiguienteIdAparcado(query_);
  EXPECT_EQ(t.GetNumero(), primero);
  EXPECT_EQ(t.GetSiguienteIdAparcado(query_), primero + 1);
  EXPECT_EQ(t.TicketAparcado, 8);
}

TEST_F(TicketAparcadoTest, DeleteAparcadoByNumberOrByParkedKey) {
  for (bool porClave : {true, false}) {
    SCOPED_TRACE(porClave);
    Aparcado(45);
    LineaAparcada(45, 0, 1, 0);
    TTicket t;
    // By parked key, the number 900 plays no part and survives. By number, 45 locates the row and
    // is reset to 0 afterwards.
    Preparar(t, porClave ? 900 : 45);
    t.TicketAparcado = 45;
    t.SerieAparcado = 1;
    t.CajaAparcado = 2;
    t.AparcadoCargado = true;
    t.TICKET_DEF = 3;
    t.MAXORDENVIADO = 2;
    t.ESTADO_PREP = "1";
    Linea(t, "A");
    EXPECT_EQ(t.DeleteAparcado(sql_, porClave), 1);
    EXPECT_EQ(Count("TICKET_APARCADO", "TICKET_ = 45"), 0);
    EXPECT_EQ(Count("LINEAVENTA_APARCADO", "TICKET_ = 45"), 0);
    EXPECT_EQ(t.GetNumero(), porClave ? 900 : 0);
    // Either way the parked key and the loaded flag are cleared, while the other parked fields and
    // the lines in memory stay.
    EXPECT_EQ(t.TicketAparcado, 0);
    EXPECT_EQ(t.SerieAparcado, 0);
    EXPECT_EQ(t.CajaAparcado, 0);
    EXPECT_FALSE(t.AparcadoCargado);
    EXPECT_EQ(t.TICKET_DEF, 3);
    EXPECT_EQ(t.MAXORDENVIADO, 2);
    EXPECT_EQ(t.ESTADO_PREP, "1");
    EXPECT_EQ(t.GetNumLineas(), 1);
  }
}

// The kitchen orders go only under the kitchen-order flag; their lines stay.
TEST_F(TicketAparcadoTest, TheKitchenOrdersGoWithTheParkedCopyOnlyUnderTheirFlag) {
  for (bool comanda : {false, true}) {
    SCOPED_TRACE(comanda);
    Aparcado(49);
    Run("INSERT INTO COMANDA (IDCOMANDA, TICKET_APARCADO, SERIE_APARCADO) VALUES (1, 49, 1)");
    Run("INSERT INTO LINEACOMANDA (TICKET_APARCADO, SERIE_APARCADO, ESTADO_PREP) VALUES (49, 1, "
        "1)");
    TTicket t;
    Preparar(t, 49);
    t.Comanda = comanda;
    EXPECT_EQ(t.DeleteAparcado(sql_, false), 1);
    EXPECT_EQ(Count("COMANDA", "TICKET_APARCADO = 49"), comanda ? 0 : 1);
    // Never deleted here: the first round's line is still there in the second.
    EXPECT_EQ(Count("LINEACOMANDA", "TICKET_APARCADO = 49"), comanda ? 2 : 1);
    // COMANDA is emptied so that IDCOMANDA 1 can be inserted again in the next round.
    Run("DELETE FROM COMANDA");
  }
}

TEST_F(TicketAparcadoTest, InsertingTheFinalTicketRemovesTheParkedCopy) {
  Aparcado(46);
  LineaAparcada(46, 0, 1, 0);
  LineaAparcada(46, 1, 1, 0);
  TTicket t;
  Preparar(t, 46);
  // The load records the parked key 46. Inserting under number 600 then removes that copy and
  // stores its two lines as final ones.
  ASSERT_EQ(t.SelectAparcado(query_), 2);
  t.SetNumero(600);
  EXPECT_EQ(t.Insert(sql_), 1);
  EXPECT_EQ(Count("TICKET_APARCADO", "TICKET_ = 46"), 0);
  EXPECT_EQ(Count("LINEAVENTA_APARCADO", "TICKET_ = 46"), 0);
  EXPECT_EQ(Count("LINEAVENTA", "TICKET_ = 600"), 2);
}

TEST_F(TicketAparcadoTest, AFailedParkedLinePutsTheTicketsKeyBack) {
  TTicket t;
  Preparar(t, 900);
  t.TicketAparcado = 47;
  t.SerieAparcado = 3;
  t.CajaAparcado = 4;
  Linea(t, "A");
  // This code is too long for its column, so saving this line throws.
  Linea(t, "UN-CODIGO-DEMASIADO-LARGO");
  EXPECT_ANY_THROW(t.SaveLineasAparcado(sql_));
  // After the throw, the ticket still holds its own number, series and till, not the parked 47, 3
  // and 4.
  EXPECT_EQ(t.GetNumero(), 900);
  EXPECT_EQ(t.GetTurno().GetCaja().GetSerie().GetSerie(), 1);
  EXPECT_EQ(t.GetTurno().GetCaja().GetCaja(), 2);
}

TEST_F(TicketAparcadoTest, UpdateComandaImpresaMarksTheStoredLinesOnly) {
  Aparcado(48);
  LineaAparcada(48, 0, 3, 0);
  LineaAparcada(48, 1, 2, 0);
  TTicket t;
  Preparar(t, 48);
  ASSERT_EQ(t.SelectAparcado(query_), 2);
  // Both stored lines are marked 'S' with their whole quantity as units sent, while the loaded
  // lines in memory keep their unprinted state.
  EXPECT_EQ(t.UpdateComandaImpresa(sql_), 2);
  auto lineas = Rows(
      "SELECT COMANDAIMPRESA, UDS_COMANDA, CANTIDAD FROM LINEAVENTA_APARCADO WHERE "
      "TICKET_ = 48");
  for (auto& l : lineas) {
    EXPECT_EQ(l["COMANDAIMPRESA"].AsString(), "S");
    EXPECT_DOUBLE_EQ(l["UDS_COMANDA"].AsDouble(), l["CANTIDAD"].AsDouble());
  }
  EXPECT_FALSE(t.GetLinea(0)->GetComandaImpresa());
  EXPECT_DOUBLE_EQ(t.GetLinea(0)->GetUdsComanda(), 0);
}

TEST_F(TicketAparcadoTest, TheFirstFreeReservedNumber) {
  struct Caso {
    std::vector<int> guardados;
    int esperado;
  };
  // When 1 is the lowest stored number, the result is the first gap (1, 2, 4 gives 3; 1, 2, 3
  // gives 4). With no rows, or a lowest number of 0 or below, the result is 1.
  const Caso casos[] = {{{}, 1}, {{1, 2, 3}, 4}, {{1, 2, 4}, 3}, {{0, 1, 2}, 1}, {{-3, 1}, 1}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.esperado);
    Run("DELETE FROM TICKET_RESERVADO");
    for (int n : caso.guardados)
      Run("INSERT INTO TICKET_RESERVADO (TICKET_) VALUES (" + std::to_string(n) + ")");
    TTicket t;
    EXPECT_EQ(t.GetPrimerReservadoLibre(query_), caso.esperado);
    // The number found also becomes the ticket's number.
    EXPECT_EQ(t.GetNumero(), caso.esperado);
  }
}

TEST_F(TicketAparcadoTest, AReservedTicketRoundTripsAndKeepsTheTillsSeries) {
  Run("INSERT INTO TICKET_RESERVADO (TICKET_) VALUES (7)");
  TTicket t;
  Preparar(t, 7);
  t.GetCliente().SetCliente(12);
  t.GetCliente().SetNombre("Reserva");
  t.GetLocalizador().SetLocalizador("M1");
  t.GetLocalizador().SetTipo("MESA");
  t.GetLocalizador().SetNComensales(4);
  t.SetTotal(9.5);
  Linea(t, "A", 2);
  Linea(t, "B", 3);
  // The reserved row inserted above is updated, returning 1, and both lines are written.
  EXPECT_EQ(t.UpdateReservado(sql_), 1);
  EXPECT_EQ(Count("LINEAVENTA_RESERVADO", "TICKET_ = 7"), 2);

  TTicket leido;
  Preparar(leido, 7);
  // Series 5 is set before the load and survives it, so the reserved load does not take the series
  // from the row.
  leido.GetTurno().GetCaja().GetSerie().SetSerie(5);
  EXPECT_EQ(leido.SelectReservado(query_), 1);
  EXPECT_EQ(leido.GetTurno().GetCaja().GetSerie().GetSerie(), 5);
  EXPECT_EQ(leido.GetTurno().GetCaja().GetCaja(), 2);
  EXPECT_EQ(leido.GetCliente().GetCliente(), 12);
  EXPECT_EQ(leido.GetLocalizador().GetLocalizador(), "M1");
  EXPECT_EQ(leido.GetLocalizador().GetNComensales(), 4);
  EXPECT_DOUBLE_EQ(leido.GetTotal(), 9.5);
  ASSERT_EQ(leido.GetNumLineas(), 2);
  EXPECT_EQ(leido.GetLinea(1)->GetArticulo().GetArticulo(), "B");
  EXPECT_DOUBLE_EQ(leido.GetLinea(1)->GetCantidad(), 3);
  // As with parked lines, the loaded line total is left at 0.
  EXPECT_DOUBLE_EQ(leido.GetLinea(1)->GetImporteTotal(), 0);

  // The delete removes the header and its lines together.
  EXPECT_EQ(leido.DeleteReservado(sql_), 1);
  EXPECT_EQ(Count("TICKET_RESERVADO", "TICKET_ = 7"), 0);
  EXPECT_EQ(Count("LINEAVENTA_RESERVADO", "TICKET_ = 7"), 0);
}

TEST_F(TicketAparcadoTest, AnEmptyLocatorStoresNullInTheReservedRow) {
  Run("INSERT INTO TICKET_RESERVADO (TICKET_, LOCALIZADOR) VALUES (8, 'X')");
  TTicket t;
  Preparar(t, 8);
  // An empty locator overwrites the stored 'X' with NULL, and its type and diners become NULL with
  // it.
  EXPECT_EQ(t.UpdateReservado(sql_), 1);
  auto fila = Row("SELECT * FROM TICKET_RESERVADO WHERE TICKET_ = 8");
  EXPECT_TRUE(fila["LOCALIZADOR"].IsNull());
  EXPECT_TRUE(fila["TIPOLOCALIZADOR"].IsNull());
  EXPECT_TRUE(fila["NCOMENSALES"].IsNull());
}

TEST_F(TicketAparcadoTest, SavingTheReservedLinesTwiceNumbersOnFromTheFirstSet) {
  TTicket t;
  Preparar(t, 9);
  Linea(t, "A");
  Linea(t, "B");
  // Both calls return 2, and the second appends rather than replacing, so four rows stand with
  // numbers rising across the two sets.
  EXPECT_EQ(t.SaveLineasReservado(sql_), 2);
  EXPECT_EQ(t.SaveLineasReservado(sql_), 2);
  auto lineas = Rows(
      "SELECT NUM_LIN, ARTICULO_ FROM LINEAVENTA_RESERVADO WHERE TICKET_ = 9 ORDER BY NUM_LIN");
  ASSERT_EQ(lineas.size(), 4u);
  const char* orden[] = {"A", "B", "A", "B"};
  for (size_t i = 1; i < lineas.size(); ++i)
    EXPECT_LT(lineas[i - 1]["NUM_LIN"].AsInt64(), lineas[i]["NUM_LIN"].AsInt64());
  for (size_t i = 0; i < lineas.size(); ++i) EXPECT_EQ(lineas[i]["ARTICULO_"].AsString(), orden[i]);
}

// A reserved line matches its chosen values against the article's stored
// variants; values no stored variant has join the article's list selected,
// without being made one of its stored variants.
TEST_F(TicketAparcadoTest, AReservedLineSelectsTheStoredVariantOrAddsTheChosenOne) {
  Run("INSERT INTO IVA VALUES (92, 21, 5.2)");
  TArticuloConCompanias articulo;
  articulo->SetArticulo("ART");
  articulo->SetNombre("Camisa");
  // The article's VAT type 92 is the row inserted just above.
  articulo->GetIva()->SetCodigoIva(92);
  ASSERT_EQ(articulo->Insert(sql_), 1);
  const char* propiedades[] = {"P1", "P2"};
  const char* valores[] = {"ROJO", "XL"};
  for (int i = 0; i < 2; ++i) {
    const std::string p = propiedades[i];
    Run("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE) VALUES ('" + p + "', 'Nombre " + p + "')");
    Run("INSERT INTO ART_PROP (ARTICULO_, PROPIEDAD_) VALUES ('ART', '" + p + "')");
    Run("INSERT INTO VALOR_PROP (PROPIEDAD_, VALOR, DESCRIPCION, ORDEN) VALUES ('" + p + "', '" +
        valores[i] + "', 'Desc', 1)");
  }
  // Variant 7 is the article's only stored variant, holding ROJO for P1 and XL for P2.
  Run("INSERT INTO DESGLOSE (DESGLOSE_, ARTICULO_, FACTOR) VALUES (7, 'ART', 1)");
  for (int i = 0; i < 2; ++i)
    Run(std::string(
            "INSERT INTO DESG_PROP_VAL (PROPIEDAD_, VALOR_, DESGLOSE_, ARTICULO_) VALUES ('") +
        propiedades[i] + "', '" + valores[i] + "', 7, 'ART')");
  Run("INSERT INTO TICKET_RESERVADO (TICKET_) VALUES (11)");
  const std::vector<std::vector<std::string>> elegidos = {{"ROJO", "XL"}, {"AZUL", "XL"}};
  for (int n = 0; n < 2; ++n) {
    Run("INSERT INTO LINEAVENTA_RESERVADO (TICKET_, CAJA_, NUM_LIN, ARTICULO_, CONCEPTO, CANTIDAD) "
        "VALUES (11, 2, " +
        std::to_string(n) + ", 'ART', 'Camisa', 1)");
    for (int i = 0; i < 2; ++i)
      Run("INSERT INTO VAL_PROP_LINEAVENTA_RESERVADO (TICKET_, NUM_LIN, PROPIEDAD_, DESGLOSE_, "
          "ARTICULO_, VALOR_) VALUES (11, " +
          std::to_string(n) + ", '" + propiedades[i] + "', 7, 'ART', '" + elegidos[n][i] + "')");
  }

  TTicket t;
  Preparar(t, 11);
  ASSERT_EQ(t.SelectReservado(query_), 1);
  ASSERT_EQ(t.GetNumLineas(), 2);
  const TConjuntoDesgloses& igual = t.GetLinea(0)->GetArticulo().GetDesgloses();
  // A full match selects the stored variant 7 and adds nothing.
  ASSERT_EQ(igual.Count(), 1);
  ASSERT_NE(igual.GetDesgloseSeleccionado(), nullptr);
  EXPECT_EQ(igual.GetDesgloseSeleccionado()->GetDesglose(), 7);

  const TConjuntoDesgloses& otro = t.GetLinea(1)->GetArticulo().GetDesgloses();
  // The unmatched choice adds a second, selected variant that is distinct from the stored one at
  // index 0, is new, and is not loaded.
  ASSERT_EQ(otro.Count(), 2);
  const TDesglose* elegido = otro.GetDesgloseSeleccionado();
  ASSERT_NE(elegido, nullptr);
  EXPECT_NE(elegido, otro.GetDesglose(0));
  // The joined rows bring a line's values in no set order.
  std::vector<std::string> leidos;
  for (int i = 0; i < elegido->GetValoresCount(); ++i)
    leidos.push_back(elegido->GetValor(i)->GetValor());
  EXPECT_NE(std::find(leidos.begin(), leidos.end(), "AZUL"), leidos.end());
  EXPECT_TRUE(elegido->GetNuevo());
  EXPECT_FALSE(elegido->GetCargado());
}

}  // namespace
