// Storing sales lines: the POS line tables, customer vouchers, the rebate
// stamp and the kitchen orders, on the rolled-back company database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Bono.h"
#include "model/articles/Comentario.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/ExtraArticulo.h"
#include "model/articles/Grupo.h"
#include "model/articles/Propiedad.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaVenta.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/FacturaTPV.h"
#include "model/pos/MenuTPV.h"
#include "model/pos/MonitorCocina.h"
#include "model/pos/Ticket.h"
#include "model/pos/Turno.h"
#include "platform/core/Exception.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::Fila;

// The five line tables Save accepts by name. TheSameTicketFitsEveryLineTable saves one ticket into
// each of them.
constexpr const char* kTablas[] = {"LINEAVENTA", "LINEAFACTURA", "LINEAVENTA_TEMP",
                                   "LINEAVENTA_APARCADO", "LINEAVENTA_RESERVADO"};

// Ticket 7 of till 2, series 3, for customer 5.
template <class D>
void Preparar(D& documento) {
  // Ticket 7, till 2, series 3 and customer 5 are the values the tests below expect in every row.
  documento.SetNumero(7);
  documento.GetTurno().GetCaja().SetCaja(2);
  documento.GetTurno().GetCaja().GetSerie().SetSerie(3);
  documento.GetCliente().SetCliente(5);
}

class LineaVentaSaveTest : public company_db_fixture::CompanyDbFixture {
protected:
  void SetUp() override { Preparar(ticket_); }

  // Lines are held by unique_ptr, so a reference returned here stays valid while the vector grows.
  // Each line's number is its index: the first line is 0, the second 1.
  TLineaVenta& Nueva(const std::string& codigo, TDocumento& owner) {
    lineas_.push_back(std::make_unique<TLineaVenta>());
    TLineaVenta& linea = *lineas_.back();
    linea.Owner = &owner;
    linea.SetNumLin(static_cast<int32_t>(lineas_.size()) - 1);
    linea.GetArticulo().SetArticulo(codigo);
    linea.GetArticulo().SetNombre("Art " + codigo);
    linea.SetConcepto("Art " + codigo);
    linea.SetCantidad(1);
    return linea;
  }
  TLineaVenta& Nueva(const std::string& codigo) { return Nueva(codigo, ticket_); }

  // A menu line of two dishes in one group, the second with one extra.
  TLineaVenta& LineaMenu() {
    // The line plus its two dishes and one extra write four rows in this order: MENU1, SOPA,
    // PESCADO, SALSA.
    TLineaVenta& linea = Nueva("MENU1");
    linea.Menu = std::make_unique<TMenuTPV>();
    TGrupo* grupo = linea.Menu->AddGrupo();
    grupo->SetDescripcion("Primeros");
    grupo->NewArticulo()->SetArticulo("SOPA");
    TArticulo* segundo = grupo->NewArticulo();
    segundo->SetArticulo("PESCADO");
    segundo->NewExtraArticulo()->CrearArticulo()->SetArticulo("SALSA");
    return linea;
  }

  void Guardar(const std::string& tabla, TDocumento& documento) {
    // The counter is reset so row numbers start at 0. Each line's Save then takes its row numbers
    // from this counter in turn: six rows leave it at 6.
    documento.SetContadorLineas(0);
    for (auto& linea : lineas_) linea->Save(sql_, tabla);
  }
  void Guardar(const std::string& tabla) { Guardar(tabla, ticket_); }

  std::vector<Fila> Filas(const std::string& tabla) {
    // Sorted by NUM_LIN, so row i of the result is the i-th row written.
    return Rows("SELECT * FROM " + tabla + " ORDER BY NUM_LIN");
  }

  TTicket ticket_;
  std::vector<std::unique_ptr<TLineaVenta>> lineas_;
};

TEST_F(LineaVentaSaveTest, ALineItsDishesAndExtrasTakeConsecutiveRows) {
  LineaMenu();
  TLineaVenta& b = Nueva("B");
  b.GetArticulo().NewExtraComentario()->CrearComentario("sin sal");
  Guardar("LINEAVENTA");

  const auto filas = Filas("LINEAVENTA");
  ASSERT_EQ(filas.size(), 6u);
  struct Esperado {
    // A null articulo means the row's ARTICULO_ must be null.
    const char* articulo;
    int numLinArt;
    const char* codigoMenu;
    const char* parteDeMenu;
  };
  const Esperado esperados[] = {{"MENU1", 0, "MENU1", "N"},   {"SOPA", 0, "MENU1", "S"},
                                {"PESCADO", 0, "MENU1", "S"}, {"SALSA", 0, "MENU1", "N"},
                                {"B", 1, "0", "N"},           {nullptr, 1, "", "N"}};
  for (size_t i = 0; i < filas.size(); ++i) {
    SCOPED_TRACE(i);
    const Fila& f = filas[i];
    // NUM_LIN is the row's place in the table. NUM_LIN_ART is the number of the line the row
    // belongs to.
    EXPECT_EQ(f.at("NUM_LIN").AsInt64(), static_cast<int64_t>(i));
    EXPECT_EQ(f.at("NUM_LIN_ART").AsInt64(), esperados[i].numLinArt);
    if (esperados[i].articulo)
      EXPECT_EQ(f.at("ARTICULO_").AsString(), esperados[i].articulo);
    else
      EXPECT_TRUE(f.at("ARTICULO_").IsNull());
    // A plain line's own row stores "0" as its menu code, while its comment row stores an empty
    // string.
    EXPECT_EQ(f.at("CODIGOMENU").AsString(), esperados[i].codigoMenu);
    EXPECT_EQ(f.at("PARTEDEMENU").AsString(), esperados[i].parteDeMenu);
    EXPECT_EQ(f.at("TICKET_").AsInt64(), 7);
    EXPECT_EQ(f.at("CAJA_").AsInt64(), 2);
    EXPECT_EQ(f.at("SERIE_").AsInt64(), 3);
  }
  // Line rows have no group; the dishes and their extras carry theirs.
  EXPECT_TRUE(filas[0].at("GRUPO").IsNull());
  EXPECT_TRUE(filas[4].at("GRUPO").IsNull());
  EXPECT_EQ(filas[1].at("GRUPO").AsString(), "Primeros");
  EXPECT_EQ(filas[3].at("GRUPO").AsString(), "Primeros");
  EXPECT_EQ(filas[5].at("GRUPO").AsString(), "");
  // Dishes and extras: IVA_ 0, "0" on offer, no on-the-house flag.
  for (size_t i : {1u, 2u, 3u, 5u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(filas[i].at("IVA_").AsInt64(), 0);
    EXPECT_EQ(filas[i].at("ENOFERTA").AsString(), "0");
    EXPECT_TRUE(filas[i].at("INVITACION").IsNull());
  }
  EXPECT_EQ(filas[3].at("ESEXTRA").AsInt64(), 1);
  // An extra points at the row it follows: SALSA at PESCADO (row 2) and the comment at B (row 4).
  EXPECT_EQ(filas[3].at("NUM_LIN_REF").AsInt64(), 2);
  EXPECT_EQ(filas[5].at("NUM_LIN_REF").AsInt64(), 4);
  EXPECT_EQ(filas[5].at("CONCEPTO").AsString(), "sin sal");
  EXPECT_EQ(ticket_.GetContadorLineas(), 6);
}

TEST_F(LineaVentaSaveTest, TheSameTicketFitsEveryLineTable) {
  // Every table gets the same two lines and therefore six rows.
  LineaMenu();
  Nueva("B").GetArticulo().NewExtraComentario()->CrearComentario("sin sal");
  for (const char* tabla : kTablas) {
    SCOPED_TRACE(tabla);
    // The savepoint is rolled back at the end of each pass, so every table starts empty and its
    // rows cannot clash with an earlier pass.
    db::PuntoGuardado punto(tr_);
    TFacturaTPV factura;
    Preparar(factura);
    // The cast gives both branches of ?: one type. The invoice table is owned by the invoice,
    // which Preparar numbers like the ticket.
    TDocumento& documento =
        std::string(tabla) == "LINEAFACTURA" ? static_cast<TDocumento&>(factura) : ticket_;
    // Every line is pointed at this pass's document before saving.
    for (auto& linea : lineas_) linea->Owner = &documento;
    ASSERT_NO_THROW(Guardar(tabla, documento));
    const auto filas = Filas(tabla);
    ASSERT_EQ(filas.size(), 6u);
    EXPECT_EQ(filas[3].at("NUM_LIN_REF").AsInt64(), 2);
    EXPECT_EQ(filas[4].at("NUM_LIN_ART").AsInt64(), 1);
    // The parked ticket's dishes name IVA_ as a parameter nothing binds.
    if (std::string(tabla) == "LINEAVENTA_APARCADO") {
      EXPECT_TRUE(filas[1].at("IVA_").IsNull());
    } else {
      EXPECT_EQ(filas[1].at("IVA_").AsInt64(), 0);
    }
    punto.Rollback();
  }
}

TEST_F(LineaVentaSaveTest, ANegativeMenuWritesItsDishesAsMinusOne) {
  // Six minus-two menus: the line keeps -2 and each dish is written as -1.
  LineaMenu().SetCantidad(-2);
  Guardar("LINEAVENTA");
  const auto filas = Filas("LINEAVENTA");
  ASSERT_EQ(filas.size(), 4u);
  EXPECT_EQ(filas[0].at("CANTIDAD").AsDouble(), -2);
  EXPECT_EQ(filas[1].at("CANTIDAD").AsDouble(), -1);
  EXPECT_EQ(filas[2].at("CANTIDAD").AsDouble(), -1);
  // The extra follows the line's quantity.
  EXPECT_EQ(filas[3].at("CANTIDAD").AsDouble(), -2);
}

TEST_F(LineaVentaSaveTest, TheLineRowsOwnValuesByTable) {
  // The first line has a barcode, a terminal id of blanks, appointment 0 and a printed kitchen
  // order. The second has a terminal id with padding and appointment 4.
  TLineaVenta& linea = Nueva("A1");
  linea.SetCodBarras("8410000000017");
  linea.SetIdTerminalLin("   ");
  linea.CITA_ = 0;
  linea.SetComandaImpresa(true);
  TLineaVenta& otra = Nueva("A2");
  otra.SetIdTerminalLin(" T1 ");
  otra.CITA_ = 4;

  struct Caso {
    const char* tabla;
    const char* codBarras;  // of the first line
    bool conSerie;
    bool conUdsComanda;
  };
  // LINEAVENTA_TEMP writes the article code where the others write the barcode.
  // LINEAVENTA_RESERVADO has no SERIE_ or UDS_COMANDA column at all.
  const Caso casos[] = {
      {"LINEAVENTA", "8410000000017", true, true},
      {"LINEAVENTA_TEMP", "A1", true, true},
      {"LINEAVENTA_RESERVADO", "8410000000017", false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tabla);
    db::PuntoGuardado punto(tr_);
    Guardar(c.tabla);
    const auto filas = Filas(c.tabla);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].at("CODBARRAS").AsString(), c.codBarras);
    // A blank terminal id is stored as null; " T1 " is stored with its spaces.
    EXPECT_TRUE(filas[0].at("ID_TERMINAL_LIN").IsNull());
    EXPECT_EQ(filas[1].at("ID_TERMINAL_LIN").AsString(), " T1 ");
    EXPECT_EQ(filas[0].count("SERIE_"), c.conSerie ? 1u : 0u);
    EXPECT_EQ(filas[0].count("UDS_COMANDA"), c.conUdsComanda ? 1u : 0u);
    if (c.conUdsComanda) {
      // Printing the order set the units sent to the whole quantity, here 1.
      EXPECT_EQ(filas[0].at("UDS_COMANDA").AsDouble(), 1);
    }
    if (std::string(c.tabla) == "LINEAVENTA") {
      // Appointment 0 is written as null; 4 is written as 4.
      EXPECT_TRUE(filas[0].at("CITA_").IsNull());
      EXPECT_EQ(filas[1].at("CITA_").AsInt64(), 4);
    }
    punto.Rollback();
  }
}

// A selected variant of property TALLA (fixed values) and, when asked, of
// property TEXTO (values typed on the line).
TDesglose& Variante(TArticulo& articulo, bool variable) {
  // Variant 4 holds TALLA = XL. When variable is set, it also holds TEXTO = Ana, with the property
  // marked as taking values typed on the line. Variant 4 is left selected.
  auto nuevo = std::make_unique<TDesglose>();
  nuevo->SetDesglose(4);
  TDesglose* desglose = articulo.GetDesgloses().Add(std::move(nuevo));
  TValorPropiedad* talla = desglose->AddValor();
  desglose->NuevaPropiedadCopia(0)->SetPropiedad("TALLA");
  talla->SetValor("XL");
  talla->SetDescripcion("Extra grande");
  if (variable) {
    TValorPropiedad* texto = desglose->AddValor();
    TPropiedad* propiedad = desglose->NuevaPropiedadCopia(1);
    propiedad->SetPropiedad("TEXTO");
    propiedad->SetValoresVariables(true);
    texto->SetValor("Ana");
    texto->SetDescripcion("Ana");
  }
  articulo.GetDesgloses().SetDesgloseSeleccionado(4);
  return *desglose;
}

// A1's fixed variant is new before saving. Saving stores it in DESGLOSE and clears its new flag.
// A2's variant holds a typed value and gets no DESGLOSE row.
TEST_F(LineaVentaSaveTest, VariantValuesFollowTheirRowAndANewFixedVariantIsStoredFirst) {
  TDesglose& fijo = Variante(Nueva("A1").GetArticulo(), false);
  Variante(Nueva("A2").GetArticulo(), true);
  ASSERT_TRUE(fijo.GetNuevo());
  Guardar("LINEAVENTA_RESERVADO");

  EXPECT_FALSE(fijo.GetNuevo());
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_ = 'A1' AND DESGLOSE_ = 4"), 1);
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_ = 'A2'"), 0);
  const auto valores =
      Rows("SELECT * FROM VAL_PROP_LINEAVENTA_RESERVADO ORDER BY NUM_LIN, PROPIEDAD_");
  // Three value rows: A1's XL, then A2's TALLA and TEXTO, which are sorted by property.
  ASSERT_EQ(valores.size(), 3u);
  EXPECT_EQ(valores[0].at("NUM_LIN").AsInt64(), 0);
  EXPECT_EQ(valores[0].at("DESGLOSE_").AsInt64(), 4);
  EXPECT_EQ(valores[0].at("VALOR_").AsString(), "XL");
  EXPECT_EQ(valores[0].at("VALOR_LIN").AsString(), "Extra grande");
  // The reserved lines have no series, their values do.
  EXPECT_EQ(valores[0].at("SERIE_").AsInt64(), 3);
  EXPECT_EQ(valores[0].at("TICKET_").AsInt64(), 7);
  EXPECT_EQ(valores[0].at("CAJA_").AsInt64(), 2);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(valores[i].at("NUM_LIN").AsInt64(), 1);
    // A2's values are written under variant 0, not 4.
    EXPECT_EQ(valores[i].at("DESGLOSE_").AsInt64(), 0);
    EXPECT_EQ(valores[i].at("ARTICULO_").AsString(), "A2");
  }
}

TEST_F(LineaVentaSaveTest, AVoucherSoldOnANewTicketOrInvoiceRecordsOneVoucherPerUnitBegun) {
  struct Caso {
    const char* tabla;
    double cantidad;
    bool nuevo;
    int vouchers;
    const char* observaciones;
  };
  // One voucher for each unit begun: 2 gives 2, and 2.5 gives 3. A document that is not new, a
  // negative quantity or a parked ticket gives none. The remark reads "Ticket" or "Factura", then
  // series/number, 3/7.
  const Caso casos[] = {
      {"LINEAVENTA", 2, true, 2, "Ticket 3/7"},
      {"LINEAVENTA", 2.5, true, 3, "Ticket 3/7"},
      {"LINEAFACTURA", 2, true, 2, "Factura 3/7"},
      {"LINEAVENTA", 2, false, 0, ""},
      {"LINEAVENTA", -1, true, 0, ""},
      {"LINEAVENTA_APARCADO", 2, true, 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tabla) + " " + std::to_string(c.cantidad));
    db::PuntoGuardado punto(tr_);
    TFacturaTPV factura;
    Preparar(factura);
    const bool esFactura = std::string(c.tabla) == "LINEAFACTURA";
    TDocumento& documento = esFactura ? static_cast<TDocumento&>(factura) : ticket_;
    documento.SetNuevo(c.nuevo);
    // Each pass saves a single line numbered 0, under the ticket or the invoice.
    lineas_.clear();
    TLineaVenta& linea = Nueva("BONO1", documento);
    auto bono = std::make_unique<TBono>();
    bono->SetCodigoKit("BONO1");
    bono->SetDiasCaducidad(30);
    linea.Kit = std::move(bono);
    linea.SetCantidad(c.cantidad);
    Guardar(c.tabla, documento);

    const auto bonos = Rows("SELECT * FROM CLIBONO ORDER BY IDCLIBONO_");
    ASSERT_EQ(static_cast<int>(bonos.size()), c.vouchers);
    for (size_t i = 0; i < bonos.size(); ++i) {
      // Voucher ids start at 1 in every pass, because each pass is rolled back.
      EXPECT_EQ(bonos[i].at("IDCLIBONO_").AsInt64(), static_cast<int64_t>(i) + 1);
      EXPECT_EQ(bonos[i].at("OBSERVACIONES").AsString(), c.observaciones);
      EXPECT_EQ(bonos[i].at("CLIENTE_").AsInt64(), 5);
      EXPECT_EQ(bonos[i].at("SERIE_").AsInt64(), 3);
      EXPECT_EQ(bonos[i].at(esFactura ? "FACTURA_" : "TICKET_").AsInt64(), 7);
      // An expiry date is written because the voucher has 30 days of validity.
      EXPECT_FALSE(bonos[i].at("FECHACADUCIDAD").IsNull());
    }
    punto.Rollback();
  }
}

TEST_F(LineaVentaSaveTest, TheRebateStampWritesExactlyTheSourceTicketsLine) {
  for (const char* fila : {"(7, 2, 3, 1)", "(7, 2, 3, 2)", "(7, 2, 4, 1)", "(8, 2, 3, 1)"})
    Run(std::string("INSERT INTO LINEAVENTA (TICKET_, CAJA_, SERIE_, NUM_LIN) VALUES ") + fila);
  TLineaVenta linea;
  linea.NUM_TICKET = 7;
  linea.SERIE_TICKET = 3;
  linea.SetNumLin(1);
  linea.SetRapelGenerado(12.5);
  linea.SetRapelCodigo(9);
  // Only the first row matches on all three keys, so one row is updated.
  EXPECT_EQ(linea.UpdateRapel(sql_), 1);
  EXPECT_EQ(Count("LINEAVENTA", "RAPEL_GENERADO = 12.5 AND RAPEL_CODIGO = 9"), 1);
  EXPECT_EQ(Count("LINEAVENTA", "TICKET_ = 7 AND SERIE_ = 3 AND NUM_LIN = 1 AND RAPEL_CODIGO = 9"),
            1);
}

TEST_F(LineaVentaSaveTest, AnUnknownTableOrABadTextFailsBeforeAnyRow) {
  TLineaVenta& linea = LineaMenu();
  ticket_.SetContadorLineas(0);
  // Table names must match exactly: a trailing space, lower case, an unknown name and the empty
  // string each throw. None of them uses up a row number.
  for (const char* tabla : {"LINEAVENTA ", "lineaventa", "LINEASALIDA", ""}) {
    SCOPED_TRACE(tabla);
    EXPECT_THROW(linea.Save(sql_, tabla), Exception);
  }
  EXPECT_EQ(ticket_.GetContadorLineas(), 0);
  // CONCEPTO takes at most 100 characters. With 101, Save throws an exception naming the column,
  // and no row is written, not even the menu line's own row.
  linea.SetConcepto(std::string(101, 'x'));
  try {
    linea.Save(sql_, "LINEAVENTA");
    FAIL() << "a text longer than its column was written";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("CONCEPTO"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Count("LINEAVENTA", "1 = 1"), 0);
}

TEST_F(LineaVentaSaveTest, ADatabaseErrorLeavesTheEarlierRowsAndTheCounterAdvanced) {
  // The existing row 2 is the number the third row of the menu (PESCADO) will need.
  Run("INSERT INTO LINEAVENTA (TICKET_, CAJA_, SERIE_, NUM_LIN) VALUES (7, 2, 3, 2)");
  TLineaVenta& linea = LineaMenu();
  ticket_.SetContadorLineas(0);
  EXPECT_ANY_THROW(linea.Save(sql_, "LINEAVENTA"));
  // The first two rows stay written, and the counter has also moved past the row that failed.
  EXPECT_EQ(Count("LINEAVENTA", "ARTICULO_ IN ('MENU1', 'SOPA')"), 2);
  EXPECT_EQ(ticket_.GetContadorLineas(), 3);
}

// ---------------------------------------------------------------------------
// Kitchen orders

class LineaComandaTest : public LineaVentaSaveTest {
protected:
  void SetUp() override {
    LineaVentaSaveTest::SetUp();
    // The parked ticket's keys; each order row repeats them, and IDCOMANDA equals the parked
    // ticket's number.
    ticket_.TicketAparcado = 41;
    ticket_.SerieAparcado = 3;
    ticket_.CajaAparcado = 2;
  }

  static TArticulo* Plato(TGrupo* grupo, const char* codigo, const char* monitor, bool impreso) {
    // The dish goes to one monitor, and the flag says whether its order was already printed.
    TArticulo* plato = grupo->NewArticulo();
    plato->SetArticulo(codigo);
    plato->SetNombre(std::string("Plato ") + codigo);
    plato->AddMonitor()->SetCodigoDispositivo(monitor);
    plato->SetComandaImpresa(impreso);
    return plato;
  }

  std::vector<Fila> Comanda() {
    // NULLS FIRST puts each main row (ESEXTRA null) ahead of the extras that share its id.
    return Rows("SELECT * FROM LINEACOMANDA ORDER BY IDLIN_COMANDA, ESEXTRA NULLS FIRST");
  }
};

TEST_F(LineaComandaTest, ALineSendsWhatTheKitchenHasNotHadAndItsExtrasTheWholeQuantity) {
  // Five coffees with 2 already sent: the order row asks for 3. Its comment and its extra article
  // go with the whole 5.
  TLineaVenta& linea = Nueva("CAFE");
  linea.SetCantidad(5);
  linea.SetUdsComanda(2);
  linea.SetIdTerminalLin("  ");
  linea.GetArticulo().NewExtraComentario()->CrearComentario("con leche");
  linea.GetArticulo().NewExtraArticulo()->CrearArticulo()->SetArticulo("AZUCAR");
  // InsertComanda returns 1 here, although it writes three rows.
  EXPECT_EQ(linea.InsertComanda(sql_, "M1", 77), 1);

  const auto filas = Comanda();
  ASSERT_EQ(filas.size(), 3u);
  EXPECT_EQ(filas[0].at("CANTIDAD").AsDouble(), 3);
  EXPECT_EQ(filas[0].at("CODIGOMENU").AsString(), "0");
  EXPECT_EQ(filas[0].at("GRUPO").AsString(), "");
  EXPECT_TRUE(filas[0].at("ID_TERMINAL_LIN").IsNull());
  for (const Fila& f : filas) {
    // The main row and its extras share one order id.
    EXPECT_EQ(f.at("IDLIN_COMANDA").AsInt64(), filas[0].at("IDLIN_COMANDA").AsInt64());
    EXPECT_EQ(f.at("IDCOMANDA").AsInt64(), 41);
    EXPECT_EQ(f.at("TICKET_APARCADO").AsInt64(), 41);
    EXPECT_EQ(f.at("SERIE_APARCADO").AsInt64(), 3);
    EXPECT_EQ(f.at("CAJA_APARCADO").AsInt64(), 2);
    EXPECT_EQ(f.at("IDENVIO_COMANDA").AsInt64(), 77);
    EXPECT_EQ(f.at("NUM_LIN").AsInt64(), 0);
    EXPECT_EQ(f.at("NUM_LIN_ART").AsInt64(), 0);
    EXPECT_EQ(f.at("CODMON_").AsString(), "M1");
  }
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(filas[i].at("CANTIDAD").AsDouble(), 5);
    EXPECT_EQ(filas[i].at("ESEXTRA").AsInt64(), 1);
    EXPECT_EQ(filas[i].at("CODIGOMENU").AsString(), "");
  }
}

TEST_F(LineaComandaTest, AMenuSendsOnlyItsUnprintedDishesOfTheMonitor) {
  // Of the four dishes, ENSALADA was already printed and POSTRE goes to monitor M2, so only SOPA
  // and PESCADO are sent to M1. The return is still 1 with two dishes written.
  TLineaVenta& linea = Nueva("MENU1");
  linea.SetCantidad(-2);
  linea.SetConcepto("Menu del dia");
  linea.Menu = std::make_unique<TMenuTPV>();
  TGrupo* grupo = linea.Menu->AddGrupo();
  grupo->SetDescripcion("Primeros");
  Plato(grupo, "SOPA", "M1", false);
  Plato(grupo, "ENSALADA", "M1", true);
  Plato(grupo, "POSTRE", "M2", false);
  Plato(grupo, "PESCADO", "M1", false)->NewExtraComentario()->CrearComentario("sin espinas");
  linea.GetArticulo().NewExtraComentario()->CrearComentario("para llevar");
  EXPECT_EQ(linea.InsertComanda(sql_, "M1", 1), 1);

  const auto filas = Comanda();
  ASSERT_EQ(filas.size(), 4u);
  EXPECT_EQ(filas[0].at("ARTICULO_").AsString(), "SOPA");
  EXPECT_EQ(filas[1].at("ARTICULO_").AsString(), "PESCADO");
  for (size_t i : {0u, 1u}) {
    // Each dish goes as -1 (the sign of the menu's -2); CANTIDADMENU keeps -2.
    EXPECT_EQ(filas[i].at("CANTIDAD").AsDouble(), -1);
    EXPECT_EQ(filas[i].at("CANTIDADMENU").AsDouble(), -2);
    EXPECT_EQ(filas[i].at("CONCEPTOMENU").AsString(), "Menu del dia");
    EXPECT_EQ(filas[i].at("PARTEDEMENU").AsString(), "S");
    EXPECT_EQ(filas[i].at("CODIGOMENU").AsString(), "MENU1");
  }
  // The dish's extra and the menu's own both go with the last dish written.
  const int64_t idPescado = filas[1].at("IDLIN_COMANDA").AsInt64();
  EXPECT_GT(idPescado, filas[0].at("IDLIN_COMANDA").AsInt64());
  const std::string id = std::to_string(idPescado);
  EXPECT_EQ(Count("LINEACOMANDA",
                  "IDLIN_COMANDA = " + id + " AND CONCEPTO = 'sin espinas' AND GRUPO = 'Primeros'"),
            1);
  EXPECT_EQ(Count("LINEACOMANDA",
                  "IDLIN_COMANDA = " + id + " AND CONCEPTO = 'para llevar' AND GRUPO = ''"),
            1);
  // Both extras, the dish's and the menu's, carry the line's quantity of -2.
  EXPECT_EQ(Count("LINEACOMANDA", "CANTIDAD = -2 AND ESEXTRA = 1"), 2);
}

TEST_F(LineaComandaTest, AMenuWithNothingForTheMonitorSendsItsExtrasUnderTheLastId) {
  // Moving the generator once makes its value nonzero. A step of 0 then reads it without moving
  // it.
  Run("SELECT GEN_ID(IDLIN_COMANDA, 1) FROM RDB$DATABASE");
  const int64_t actual =
      Row("SELECT GEN_ID(IDLIN_COMANDA, 0) AS ID FROM RDB$DATABASE")["ID"].AsInt64();
  TLineaVenta& linea = Nueva("MENU1");
  linea.Menu = std::make_unique<TMenuTPV>();
  Plato(linea.Menu->AddGrupo(), "SOPA", "M2", false);
  linea.GetArticulo().NewExtraComentario()->CrearComentario("para llevar");
  // No dish is for M1, so the return is 0. The menu's comment is still written, under the
  // generator's current value rather than a new id.
  EXPECT_EQ(linea.InsertComanda(sql_, "M1", 1), 0);
  const auto filas = Comanda();
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas[0].at("IDLIN_COMANDA").AsInt64(), actual);
}

}  // namespace
