// The point-of-sale ticket and invoice as the dues and the loyalty points use
// them.
#include "model/pos/Ticket.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/Combinado.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/ExtraArticulo.h"
#include "model/articles/Grupo.h"
#include "model/articles/Iva.h"
#include "model/articles/Pack.h"
#include "model/articles/Propiedad.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaVenta.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/FacturaTPV.h"
#include "model/pos/Localizador.h"
#include "model/pos/MenuTPV.h"
#include "model/pos/TarjetaFidelizacion.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "model/pos/Turno.h"
#include "model/pricing/OfertaXY.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/DbError.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;

TEST(TicketTest, TicketsAndPointOfSaleInvoicesOwnTheirListsAndName) {
  TTicket ticket;
  TFacturaTPV factura;
  EXPECT_EQ(ticket.GetNombreClase(), "TTicket");
  EXPECT_EQ(factura.GetNombreClase(), "TFacturaTPV");
  EXPECT_TRUE(ticket.GetEsDocumentoTPV());
  EXPECT_TRUE(factura.GetEsDocumentoTPV());
  ASSERT_NE(ticket.GetLineas(), nullptr);
  EXPECT_NE(ticket.GetImportesFP(), nullptr);
  EXPECT_NO_THROW(factura.SetOtrasFP(3));
  ticket.GetLineas()->push_back(std::make_unique<TLineaVenta>());
  // ClearLineas empties the owned list, so the line pushed just before it is gone afterwards.
  ticket.ClearLineas();
  EXPECT_TRUE(ticket.GetLineas()->empty());
}

// Fixture for the loyalty-point calculation, which reads the card type through the fixture's query
// on the company database.
class TicketPuntosTest : public CompanyDbFixture {
protected:
  testing_support::ScriptedDialogs dialogs_;  // any box fails the test
};

// A real ticket earns over its own lines with its taxes, as the loyalty rule
// has always counted point-of-sale documents.
TEST_F(TicketPuntosTest, ATicketEarnsOverItsOwnLines) {
  // Card type 9811 applies to every article ('S'), holds 1 and 0.20 in its accumulation columns
  // and has no minimum sale, so the expected points follow straight from the amounts below.
  Run("INSERT INTO FIDE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_TODOS_ART, FIDE_TT_PUNTOS_ACUM, "
      "FIDE_TT_IMPORTE_ACUM, FIDE_TT_IMP_MIN_VENTA) VALUES (9811, 'S', 1, 0.20, 0)");
  TTarjetaFidelizacion tarjeta;
  tarjeta.GetTipoTarjeta().SetTipo(9811);
  // The type must be read back before the calculation; Select returns the number of rows found,
  // here exactly one.
  ASSERT_EQ(tarjeta.GetTipoTarjeta().Select(query_), 1);

  TTicket ticket;
  ticket.GetTurno().SetFechaApertura(EncodeDate(2024, 4, 1));
  ticket.SetTotal(0.60);
  for (double importe : {0.30, 0.20}) {
    auto linea = std::make_unique<TLineaVenta>();
    linea->GetArticulo().SetArticulo("A1");
    linea->SetImporteTotal(importe);
    // Only the first line carries VAT, 0.10, so the lines with their VAT add up to 0.30 + 0.10 +
    // 0.20 = 0.60, the same as the ticket total. Comparing with the literal 0.30 is exact because
    // both are the same double.
    linea->SetImporteIva(importe == 0.30 ? 0.10 : 0);
    ticket.GetLineas()->push_back(std::move(linea));
  }
  ticket.CalculatePuntosFidelizacion(query_, tarjeta);
  // 3 is 0.60 over 0.20; the lines without their VAT, 0.50, would not give a whole 3.
  EXPECT_EQ(ticket.GetTfideMovPuntos(), 3);
}

// ---------------------------------------------------------------------------
// The stored ticket, on the rolled-back company database.

// Ticket 123 of series 1, till 2, for customer 9701 (stored under another
// name and discount than the ticket's).
void Preparar(TTicket& ticket, int32_t numero = 123) {
  ticket.SetNumero(numero);
  ticket.GetTurno().GetCaja().SetCaja(2);
  ticket.GetTurno().GetCaja().GetSerie().SetSerie(1);
  // Customer 9701 is the one TicketDbTest::SetUp stores, with a name and discount that differ from
  // what the ticket carries.
  ticket.GetCliente().SetCliente(9701);
}

class TicketDbTest : public CompanyDbFixture {
protected:
  // Each test starts with VAT type 91 at 21 % with a 5.2 surcharge and customer 9701 stored, and
  // with ticket_ keyed as ticket 123 of series 1, till 2.
  void SetUp() override {
    Run("INSERT INTO IVA VALUES (91, 21, 5.2)");
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, DTO) VALUES (9701, 'Guardado', 3)");
    Preparar(ticket_);
  }

  // Stores an article under VAT type 91, so lines that read it back load the 21 % type. The ASSERT
  // only returns from this helper, not from the calling test.
  void Articulo(const std::string& codigo) {
    TArticuloConCompanias articulo;
    articulo->SetArticulo(codigo);
    articulo->SetNombre("Art " + codigo);
    articulo->GetIva()->SetCodigoIva(91);
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }

  // Appends a line owned by the given ticket, with the VAT rates written onto the line's own
  // article copy rather than read. Because the list holds unique_ptrs, the returned reference
  // stays valid after later pushes.
  TLineaVenta& Linea(TTicket& ticket, const std::string& codigo, double cantidad = 1,
                     double precio = 10) {
    ticket.GetLineas()->push_back(std::make_unique<TLineaVenta>());
    TLineaVenta& linea = *ticket.GetLineas()->back();
    linea.Owner = &ticket;
    linea.GetArticulo().SetArticulo(codigo);
    linea.GetArticulo().GetIva()->SetCodigoIva(91);
    linea.GetArticulo().GetIva()->SetIva(21);
    linea.GetArticulo().GetIva()->SetRec(5.2);
    linea.SetConcepto("Art " + codigo);
    linea.SetCantidad(cantidad);
    linea.SetPrecio(precio);
    return linea;
  }
  TLineaVenta& Linea(const std::string& codigo, double cantidad = 1, double precio = 10) {
    return Linea(ticket_, codigo, cantidad, precio);
  }

  // Reads a ticket back into a fresh object keyed like ticket_. The customer is zeroed first, so
  // whatever it holds afterwards came from the select. A count other than one is reported, but the
  // object is returned anyway.
  std::unique_ptr<TTicket> Leer(int32_t numero = 123) {
    auto leido = std::make_unique<TTicket>();
    Preparar(*leido, numero);
    leido->GetCliente().SetCliente(0);
    EXPECT_EQ(leido->Select(query_), 1);
    return leido;
  }

  testing_support::ScriptedDialogs dialogs_;  // any box fails the test
  TTicket ticket_;
};

// Saves a ticket with four kinds of line: a plain one, a menu with groups and one extra, a variant
// of stored breakdown 7, and an XY offer. It then checks that each comes back from the database
// with its structure.
TEST_F(TicketDbTest, AStoredTicketComesBackWithItsPlainMenuVariantAndOfferLines) {
  Articulo("A1");
  Articulo("ART");
  // Article ART gets three properties with one value each, and breakdown 7 ties one value of each
  // property to ART.
  const char* propiedades[] = {"P1", "P2", "P3"};
  for (const char* p : propiedades) {
    Run(std::string("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE) VALUES ('") + p + "', 'Nombre " +
        p + "')");
    Run(std::string("INSERT INTO ART_PROP (ARTICULO_, PROPIEDAD_) VALUES ('ART', '") + p + "')");
  }
  Run("INSERT INTO DESGLOSE (DESGLOSE_, ARTICULO_, FACTOR) VALUES (7, 'ART', 1)");
  const char* valores[] = {"ROJO", "XL", "LISO"};
  for (int i = 0; i < 3; ++i)
    Run(std::string("INSERT INTO VALOR_PROP (PROPIEDAD_, VALOR, DESCRIPCION, ORDEN) VALUES ('") +
        propiedades[i] + "', '" + valores[i] + "', 'Desc', 1)");
  for (int i = 0; i < 3; ++i)
    Run(std::string("INSERT INTO DESG_PROP_VAL (PROPIEDAD_, VALOR_, DESGLOSE_, ARTICULO_) "
                    "VALUES ('") +
        propiedades[i] + "', '" + valores[i] + "', 7, 'ART')");
  // Offer 5 is stored in OFERTA with its promotion code and in OFERTA_XY with the same type 2; the
  // line read back carries the code.
  Run("INSERT INTO OFERTA (OFERTA_, TIPO_, CODIGO_PROMOCION) VALUES (5, 2, 'PROMO5')");
  Run("INSERT INTO OFERTA_XY (OFERTA_, TIPO_, X, Y) VALUES (5, 2, 3, 2)");

  Linea("A1", 2, 10);
  TLineaVenta& menu = Linea("MENU1", 1, 15);
  menu.Menu = std::make_unique<TMenuTPV>();
  menu.Menu->SetCodigoKit("MENU1");
  // Two groups of two dishes each; both the group order and the dish order are checked after the
  // reload.
  const std::vector<std::vector<std::string>> platos = {{"SOPA", "ENSALADA"}, {"PESCADO", "CARNE"}};
  for (size_t g = 0; g < platos.size(); ++g) {
    TGrupo* grupo = menu.Menu->AddGrupo();
    grupo->SetDescripcion(g == 0 ? "Primeros" : "Segundos");
    for (const std::string& codigo : platos[g]) grupo->NewArticulo()->SetArticulo(codigo);
  }
  // Only PESCADO, the first dish of the second group, gets an extra, SALSA.
  menu.Menu->GetGrupo(1)->GetArticulo(0)->NewExtraArticulo()->CrearArticulo()->SetArticulo("SALSA");
  TLineaVenta& variante = Linea("ART", 1, 4);
  auto desglose = std::make_unique<TDesglose>();
  desglose->SetDesglose(7);
  desglose->SetNuevo(false);  // the stored variant the sale chose
  for (int i = 0; i < 3; ++i) {
    desglose->AddValor()->SetValor(valores[i]);
    desglose->NuevaPropiedadCopia(i)->SetPropiedad(propiedades[i]);
  }
  // Marks this breakdown as the one the line chose; the reload must find it through
  // GetDesgloseSeleccionado.
  desglose->SetSeleccionado(true);
  variante.GetArticulo().GetDesgloses().Add(std::move(desglose));
  TLineaVenta& oferta = Linea("A1", 3, 2);
  oferta.Oferta = std::make_unique<TOfertaXY>();
  oferta.Oferta->SetOferta(5);

  // Save returns a positive count on success and leaves the ticket no longer new.
  ASSERT_GT(ticket_.Save(sql_), 0);
  EXPECT_FALSE(ticket_.GetNuevo());
  const Fila fila = Row("SELECT * FROM TICKET WHERE TICKET_ = 123 AND SERIE_ = 1 AND CAJA_ = 2");
  // SELECT * returns every TICKET column, so this count ties the test to the schema's 56 columns.
  EXPECT_EQ(fila.size(), 56u);
  EXPECT_EQ(fila.at("NUMLINEAS").AsInt64(), 4);
  // IMPRESO is stored as 'S' although nothing here set the printed flag.
  EXPECT_EQ(fila.at("IMPRESO").AsString(), "S");

  const std::unique_ptr<TTicket> leer = Leer();
  TTicket& leido = *leer;
  ASSERT_EQ(leido.GetNumLineas(), 4);
  // Lines come back numbered 0 to 3, in the order they were added.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(leido.GetLinea(i)->GetNumLin(), i);
  EXPECT_EQ(leido.GetLinea(0)->GetArticulo().GetArticulo(), "A1");
  EXPECT_DOUBLE_EQ(leido.GetLinea(0)->GetCantidad(), 2);
  // The article copy is the stored article, with its VAT type loaded.
  EXPECT_EQ(leido.GetLinea(0)->GetArticulo().GetNombre(), "Art A1");
  EXPECT_DOUBLE_EQ(leido.GetLinea(0)->GetArticulo().GetIva()->GetIva(), 21);

  const TLineaVenta& m = *leido.GetLinea(1);
  // The menu line is rebuilt with its TMenuTPV and flagged LineaMenu, a flag the saved line never
  // had set.
  ASSERT_TRUE(m.Menu);
  EXPECT_TRUE(m.LineaMenu);
  ASSERT_EQ(m.Menu->GetGruposCount(), 2);
  for (int g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    const TGrupo* grupo = m.Menu->GetGrupo(g);
    EXPECT_EQ(grupo->GetOrdGrupo(), g);
    EXPECT_EQ(grupo->GetDescripcion(), g == 0 ? "Primeros" : "Segundos");
    ASSERT_EQ(grupo->GetArticulosCount(), 2);
    for (int p = 0; p < 2; ++p) EXPECT_EQ(grupo->GetArticulo(p)->GetArticulo(), platos[g][p]);
  }
  const TArticulo& pescado = *m.Menu->GetGrupo(1)->GetArticulo(0);
  ASSERT_EQ(pescado.GetExtrasCount(), 1);
  EXPECT_EQ(pescado.GetExtra(0)->GetArticulo()->GetArticulo(), "SALSA");
  EXPECT_EQ(m.Menu->GetGrupo(1)->GetArticulo(1)->GetExtrasCount(), 0);

  // The variant line's article holds one breakdown, the chosen 7, with its three values.
  const TConjuntoDesgloses& desgloses = leido.GetLinea(2)->GetArticulo().GetDesgloses();
  ASSERT_EQ(desgloses.Count(), 1);
  const TDesglose* elegido = desgloses.GetDesgloseSeleccionado();
  ASSERT_NE(elegido, nullptr);
  EXPECT_EQ(elegido->GetDesglose(), 7);
  EXPECT_EQ(elegido->GetValoresCount(), 3);

  // The offer comes back as a TOfertaXY carrying the promotion code read from OFERTA, while the
  // plain line gets none.
  const auto* copia = dynamic_cast<const TOfertaXY*>(leido.GetLinea(3)->Oferta.get());
  ASSERT_NE(copia, nullptr);
  EXPECT_EQ(copia->GetOferta(), 5);
  EXPECT_EQ(copia->GetCodigoPromocion(), "PROMO5");
  EXPECT_EQ(leido.GetLinea(0)->Oferta, nullptr);

  // Totals computed when the ticket was saved are stored and read back unchanged.
  EXPECT_DOUBLE_EQ(leido.GetTotal(), ticket_.GetTotal());
  EXPECT_DOUBLE_EQ(leido.BASE, ticket_.BASE);
  EXPECT_DOUBLE_EQ(leido.CUANTIAIVA, ticket_.CUANTIAIVA);
  EXPECT_DOUBLE_EQ(leido.APAGAR, ticket_.APAGAR);
  // The ticket's name and discount (none) overwrite the customer's stored
  // ones.
  EXPECT_EQ(leido.GetCliente().GetNombre(), ticket_.GetCliente().GetNombre());
  EXPECT_DOUBLE_EQ(leido.GetCliente().GetDatos().DTO, 0);
}

// Whitespace-only texts, and values that depend on an absent key, are written as NULL. The filled
// ticket stores every one of the same columns.
TEST_F(TicketDbTest, BlankOptionalValuesAreStoredAsNull) {
  TTicket vacio;
  Preparar(vacio, 1);
  // Three spaces, one space and two spaces: any whitespace-only text counts as blank.
  vacio.SetIdTerminal("   ");
  vacio.SetId(" ");
  vacio.SetTfideNumero("  ");
  // With a blank card number, the 5 points are stored as NULL too.
  vacio.SetTfideMovPuntos(5);
  // 0.75, less than one whole day, comes out NULL, while 45000.5 on the filled ticket is kept.
  vacio.SetHoraImpCuenta(0.75);
  // Locator type and diners are set, but with no locator code both are stored as NULL.
  vacio.GetLocalizador().SetTipo("MESA");
  vacio.GetLocalizador().SetNComensales(4);
  ASSERT_EQ(vacio.Insert(sql_), 1);

  TTicket lleno;
  Preparar(lleno, 2);
  lleno.SetIdTerminal("T1");
  lleno.SetId("{GUID}");
  lleno.SetTfideNumero("C1");
  lleno.SetTfideMovPuntos(5);
  lleno.SetHoraImpCuenta(45000.5);
  lleno.GetLocalizador().SetLocalizador("M1");
  lleno.GetLocalizador().SetTipo("MESA");
  lleno.GetLocalizador().SetNComensales(4);
  ASSERT_EQ(lleno.Insert(sql_), 1);

  const char* columnas[] = {"LOCALIZADOR", "TIPOLOCALIZADOR", "NCOMENSALES",      "ID_TERMINAL",
                            "ID",          "TFIDE_NUMERO_",   "TFIDE_MOV_PUNTOS", "HORAIMPCUENTA"};
  const Fila nulos = Row("SELECT * FROM TICKET WHERE TICKET_ = 1");
  const Fila valores = Row("SELECT * FROM TICKET WHERE TICKET_ = 2");
  for (const char* c : columnas) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(nulos.at(c).IsNull());
    EXPECT_FALSE(valores.at(c).IsNull());
  }
}

// Once inserted, Update leaves the terminal, GUID and TicketBAI id as first stored. IMPRESO and
// FECHA_APERTURA are kept only while the ticket has a final one (TicketDef 1) and the keep flag is
// set.
TEST_F(TicketDbTest, AnUpdateKeepsWhatTheTicketMustNotRewrite) {
  ticket_.SetIdTerminal("T1");
  ticket_.SetId("{GUID-1}");
  ticket_.TICKETBAI_ID = 77;
  ticket_.GetTurno().SetFechaApertura(EncodeDate(2024, 5, 1));
  ASSERT_EQ(ticket_.Insert(sql_), 1);

  ticket_.SetIdTerminal("T2");
  ticket_.SetId("{GUID-2}");
  ticket_.TICKETBAI_ID = 78;
  ticket_.SetImpreso(false);
  ticket_.SetTicketDef(1);
  ticket_.SetMantenerFechaApertura(true);
  ticket_.GetTurno().SetFechaApertura(EncodeDate(2024, 6, 1));
  ticket_.SetObservaciones("cambiado");
  ASSERT_EQ(ticket_.Update(sql_), 1);
  Fila fila = Row("SELECT * FROM TICKET WHERE TICKET_ = 123");
  EXPECT_EQ(fila.at("ID_TERMINAL").AsString(), "T1");
  EXPECT_EQ(fila.at("ID").AsString(), "{GUID-1}");
  EXPECT_EQ(fila.at("TICKETBAI_ID").AsInt64(), 77);
  EXPECT_EQ(fila.at("IMPRESO").AsString(), "S");
  EXPECT_DOUBLE_EQ(fila.at("FECHA_APERTURA").AsDateTime(), EncodeDate(2024, 5, 1));
  // Remarks, unlike the columns checked above, take the new value.
  EXPECT_EQ(fila.at("OBSERVACIONES").AsString(), "cambiado");

  // Without a final ticket and without the flag both are rewritten.
  ticket_.SetTicketDef(0);
  ticket_.SetMantenerFechaApertura(false);
  ASSERT_EQ(ticket_.Update(sql_), 1);
  fila = Row("SELECT * FROM TICKET WHERE TICKET_ = 123");
  EXPECT_EQ(fila.at("IMPRESO").AsString(), "N");
  EXPECT_DOUBLE_EQ(fila.at("FECHA_APERTURA").AsDateTime(), EncodeDate(2024, 6, 1));
}

// Marfelo is stored and read as a float, so 0.1f comes back equal to 0.1f but not to the double
// 0.1. With TICKETBAI_ID left at 0, no TicketBAI record is attached on read.
TEST_F(TicketDbTest, MarfeloComesBackInSinglePrecisionAndTicketBaiOnlyForAPositiveId) {
  ticket_.SetMarfelo(0.1f);
  ASSERT_EQ(ticket_.Insert(sql_), 1);
  const std::unique_ptr<TTicket> leer = Leer();
  TTicket& leido = *leer;
  EXPECT_EQ(leido.GetMarfelo(), 0.1f);
  EXPECT_NE(static_cast<double>(leido.GetMarfelo()), 0.1);
  EXPECT_EQ(leido.GetTicketBai(), nullptr);
  EXPECT_EQ(leido.TICKETBAI_ID, 0);
}

// SetDatos must read a TICKET row through a query that lacks NUMCOMANDA, REFERENCIA, ID,
// ID_TERMINAL and TICKETBAI_ID, among others, without throwing.
TEST_F(TicketDbTest, AHeaderWithoutTheOptionalColumnsStillLoads) {
  ticket_.SetNumComanda(9);
  ticket_.SetReferencia("R");
  ASSERT_EQ(ticket_.Insert(sql_), 1);
  // What an older database's TICKET holds.
  query_.SetSQL(
      "SELECT TICKET_, CAJA_, TURNO, VENDEDOR_, NOMVENDEDOR, ALMACEN_, SERIE_, FECHA_APERTURA, "
      "CLIENTE_, LOCALIZADOR, TIPOLOCALIZADOR, NCOMENSALES, FECHAAPERTURA, FECHACIERRE, NOMCLI, "
      "PORDTO, IMPORTEDTO, PORCOMI_VENDEDOR, BASE, CUANTIAIVA, CUANTIARECARGO, IMPORTETOTAL, "
      "CONTADO, CUENTA, TARJETA, VALE, MARFELO, HABITACION_MARFELO, BASE1, BASE2, BASE3, "
      "BASEEXENTA, IMPORTEIVA1, IMPORTEIVA2, IMPORTEIVA3, RECARGO1, RECARGO2, RECARGO3, CAMBIO, "
      "IMPRESO, VALIDADO, BONIFICACION, APAGAR, SINCRONIZADO, OBSERVACIONES FROM TICKET");
  query_.Open();
  TTicket leido;
  // 4 differs from the stored 9: with the column absent, the field keeps what the object held
  // before the read.
  leido.SetNumComanda(4);
  ASSERT_NO_THROW(leido.SetDatos(query_));
  query_.Close();
  EXPECT_EQ(leido.GetNumero(), 123);
  EXPECT_EQ(leido.GetNumComanda(), 4);
  EXPECT_EQ(leido.GetTicketBai(), nullptr);
}

// The first free number is the lowest positive number unused by any till of the ticket's series,
// and it is also set on the ticket. No stored rows give 1. Numbers 1, 2 and 4 on tills 2 and 5
// leave 3. Numbers 0 to 3 give 4, so a stored 0 is not taken as the gap.
TEST_F(TicketDbTest, TheFirstFreeNumberCountsEveryTillOfTheSeries) {
  struct Caso {
    std::vector<std::pair<int, int>> guardados;  // (number, till)
    int esperado;
  };
  const Caso casos[] = {
      {{}, 1},
      {{{1, 2}, {2, 5}, {4, 2}}, 3},
      {{{0, 2}, {1, 2}, {2, 2}, {3, 7}}, 4},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.esperado);
    // Each case starts from an empty TICKET table inside the fixture's transaction.
    Run("DELETE FROM TICKET");
    for (auto [numero, caja] : caso.guardados)
      Run("INSERT INTO TICKET (TICKET_, SERIE_, CAJA_) VALUES (" + std::to_string(numero) +
          ", 1, " + std::to_string(caja) + ")");
    // Another series' numbers never count.
    Run("INSERT INTO TICKET (TICKET_, SERIE_, CAJA_) VALUES (" + std::to_string(caso.esperado) +
        ", 8, 2)");
    TTicket ticket;
    // Number 0, series 1 and till 2 come from Preparar; the till does not narrow the search.
    Preparar(ticket, 0);
    EXPECT_EQ(ticket.GetPrimerNumeroLibre(query_).AsInt64(), caso.esperado);
    EXPECT_EQ(ticket.GetNumero(), caso.esperado);
  }
}

// The last number, unlike the free one, is the highest of the ticket's series and till only. Till
// 2 has 9 and till 3's 40 is ignored. An unused till 4 gives 0, and the ticket's own number stays
// 123.
TEST_F(TicketDbTest, TheLastNumberIsPerSeriesAndTill) {
  Run("INSERT INTO TICKET (TICKET_, SERIE_, CAJA_) VALUES (9, 1, 2)");
  Run("INSERT INTO TICKET (TICKET_, SERIE_, CAJA_) VALUES (40, 1, 3)");
  EXPECT_EQ(ticket_.GetUltimoNumero(query_), 9);
  ticket_.GetTurno().GetCaja().SetCaja(4);
  EXPECT_EQ(ticket_.GetUltimoNumero(query_), 0);
  EXPECT_EQ(ticket_.GetNumero(), 123);
}

// A trigger rejects the second line's insert. Save must then leave no header, lines or dues, and
// keep the ticket new with its number.
TEST_F(TicketDbTest, AFailedLineInsertLeavesNothingAndTheNumberAsItWas) {
  // The trigger is committed on a transaction of its own, so that the rows
  // the other tests roll back stay uncommitted.
  auto ddl = [&](const std::string& texto) {
    // Runs one DDL statement on a transaction of its own and commits it.
    db::Transaction tr(db_);
    db::Statement sql(db_, tr);
    sql.SetSQL(texto);
    sql.ExecQuery();
    sql.Close();
    tr.Commit();
  };
  ddl("CREATE EXCEPTION E_TICKET_PRUEBA 'linea rechazada'");
  ddl("CREATE TRIGGER T_LINEAVENTA_PRUEBA FOR LINEAVENTA BEFORE INSERT AS BEGIN "
      "IF (NEW.ARTICULO_ = 'MALO') THEN EXCEPTION E_TICKET_PRUEBA; END");
  // Drops the trigger and the exception when the test body ends, also after a failed ASSERT
  // returns from it early.
  struct Quitar {
    std::function<void()> f;
    ~Quitar() { f(); }
  } quitar{[&] {
    // The fixture's transaction is rolled back first, so it holds nothing pending when the objects
    // are dropped.
    if (tr_.InTransaction()) tr_.Rollback();
    ddl("DROP TRIGGER T_LINEAVENTA_PRUEBA");
    ddl("DROP EXCEPTION E_TICKET_PRUEBA");
  }};

  Linea("BUENO");
  Linea("MALO");
  int resultado = -1;
  // A database error is mapped to 0, so either way Save can report the rejection meets the same
  // check.
  try {
    resultado = ticket_.Save(sql_);
  } catch (const db::DbError&) {
    resultado = 0;
  }
  EXPECT_EQ(resultado, 0);
  // The ticket keeps number 123 and stays new after the failed save.
  EXPECT_EQ(ticket_.GetNumero(), 123);
  EXPECT_TRUE(ticket_.GetNuevo());
  EXPECT_EQ(Count("TICKET", "TICKET_ = 123"), 0);
  EXPECT_EQ(Count("LINEAVENTA", "TICKET_ = 123"), 0);
  EXPECT_EQ(Count("VENCIMIENTOTPV", "TICKET_ = 123"), 0);
}

// Clear resets the lines, GUID, TicketBAI id and record, and number, and sets the printed flag
// back on. The order number, reference and terminal survive it.
TEST_F(TicketDbTest, ClearForgetsTheGuidAndTheFiscalRecordButKeepsTheOrder) {
  ticket_.SetId("{GUID}");
  ticket_.TICKETBAI_ID = 5;
  ticket_.SetNumComanda(3);
  ticket_.SetReferencia("R");
  ticket_.SetIdTerminal("T1");
  ticket_.SetImpreso(false);
  Linea("A1");
  ticket_.Clear();
  EXPECT_EQ(ticket_.GetNumLineas(), 0);
  EXPECT_EQ(ticket_.GetId(), "");
  EXPECT_EQ(ticket_.TICKETBAI_ID, 0);
  EXPECT_EQ(ticket_.GetTicketBai(), nullptr);
  EXPECT_EQ(ticket_.GetNumero(), 0);
  EXPECT_TRUE(ticket_.GetImpreso());
  EXPECT_EQ(ticket_.GetNumComanda(), 3);
  EXPECT_EQ(ticket_.GetReferencia(), "R");
  EXPECT_EQ(ticket_.GetIdTerminal(), "T1");
}

TEST_F(TicketDbTest, DeleteTakesTheLinesAndTheHeader) {
  Linea("A1");
  int cambios = 0;
  ticket_.OnCambio = [&] { ++cambios; };
  ticket_.SetModificado(true);
  // Insert writes the header and its line, raises OnCambio once, and clears both the new and the
  // modified flags.
  ASSERT_EQ(ticket_.Insert(sql_), 1);
  // The insert leaves a stored, unmodified ticket and says so.
  EXPECT_EQ(cambios, 1);
  EXPECT_FALSE(ticket_.GetNuevo());
  EXPECT_FALSE(ticket_.GetModificado());
  ASSERT_EQ(Count("LINEAVENTA", "TICKET_ = 123"), 1);
  // Delete returns 1 and removes the lines together with the header.
  EXPECT_EQ(ticket_.Delete(sql_), 1);
  EXPECT_EQ(Count("TICKET", "TICKET_ = 123"), 0);
  EXPECT_EQ(Count("LINEAVENTA", "TICKET_ = 123"), 0);
}

TEST_F(TicketDbTest, ATextLongerThanItsColumnIsRefusedBeforeAnyStatement) {
  // 81 characters are over the NOMCLI width. Insert throws an Exception naming the column before
  // any row is written, so neither the header nor the line appears.
  ticket_.GetCliente().SetNombre(std::string(81, 'x'));
  Linea("A1");
  try {
    ticket_.Insert(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("NOMCLI"), std::string::npos);
  }
  EXPECT_EQ(Count("TICKET", "TICKET_ = 123"), 0);
  EXPECT_EQ(Count("LINEAVENTA", "TICKET_ = 123"), 0);
}

// Stored rows written by hand: the kits a line gets, its rebuilt surcharge
// percentage, offers of an unknown kind, links to cancelled lines and the
// extras groups of the line's own article.
TEST_F(TicketDbTest, LinesGetTheirKitSurchargeOfferAndCancelledLineFromTheirOwnRows) {
  // A1 and PK1 are stored articles; only PK1 belongs to the extras group SALSAS.
  Articulo("A1");
  Articulo("PK1");
  Run("INSERT INTO COMBINADO (COMBINADO_, ARTICULO_, NOMBRE) VALUES ('CB1', 'A1', 'Comb')");
  Run("INSERT INTO PACK (PACK_, NOMBRE) VALUES ('PK1', 'Pack')");
  Run("INSERT INTO GRUPOEXTRA VALUES ('SALSAS', 'Salsas', NULL, NULL)");
  Run("INSERT INTO ARTGRUPOEXTRA (GRUPOEXTRA_, ARTICULO_) VALUES ('SALSAS', 'PK1')");
  // Type 7 is the unknown offer kind, so the line that refers to offer 9 gets no offer.
  Run("INSERT INTO OFERTA (OFERTA_, TIPO_) VALUES (9, 7)");
  // The header must exist before the hand-written lines that refer to ticket 123, till 2, series
  // 1.
  ASSERT_EQ(ticket_.Insert(sql_), 1);
  struct Fila_ {
    int numLin;
    const char* articulo;
    const char* codigoMenu;  // nullptr: NULL
    const char* combinado;
    double base, recargo;
    const char* anulada;
    const char* oferta;
  };
  const Fila_ filas[] = {
      {10, "A1", "0", "CB1", 10, -0.52, "2", "NULL"},
      {11, "PK1", "", nullptr, 0, 1, "99", "9"},
      {12, "A1", nullptr, "NOEXISTE", 4, 0.2, "NULL", "NULL"},
  };
  // Quotes a text for the SQL, or gives NULL for nullptr.
  auto texto = [](const char* t) { return t ? "'" + std::string(t) + "'" : std::string("NULL"); };
  for (const Fila_& f : filas)
    Run("INSERT INTO LINEAVENTA (TICKET_, CAJA_, SERIE_, NUM_LIN, ARTICULO_, CODIGOMENU, "
        "COMBINADO_, BASE, RECARGO, NUM_LIN_ANULADA, OFERTA_, ESEXTRA, CANTIDAD, PRECIO) VALUES "
        "(123, 2, 1, " +
        std::to_string(f.numLin) + ", " + texto(f.articulo) + ", " + texto(f.codigoMenu) + ", " +
        texto(f.combinado) + ", " + std::to_string(f.base) + ", " + std::to_string(f.recargo) +
        ", " + f.anulada + ", " + f.oferta + ", 0, 1, 1)");

  const std::unique_ptr<TTicket> leer = Leer();
  TTicket& leido = *leer;
  ASSERT_EQ(leido.GetNumLineas(), 3);
  const TLineaVenta& combinado = *leido.GetLinea(0);
  // Stored numbers 10, 11 and 12 come back as 0, 1 and 2.
  EXPECT_EQ(combinado.GetNumLin(), 0);
  // A menu code of '0' on a kit line gives no menu.
  EXPECT_EQ(combinado.Menu, nullptr);
  EXPECT_NE(dynamic_cast<const TCombinado*>(combinado.Kit.get()), nullptr);
  EXPECT_TRUE(combinado.LineaKit);
  // The percentage is rebuilt from the amount over the base: 0.52 over 10 is 5.2, and the negative
  // sign is not kept.
  EXPECT_NEAR(combinado.GetRecargo(), 5.2, 1e-9);
  // A link to a line read after its own is set all the same.
  EXPECT_EQ(combinado.LineaAnulada, leido.GetLinea(2));

  const TLineaVenta& pack = *leido.GetLinea(1);
  EXPECT_NE(dynamic_cast<const TPack*>(pack.Kit.get()), nullptr);
  // With a zero base, the percentage is 0.
  EXPECT_DOUBLE_EQ(pack.GetRecargo(), 0);
  EXPECT_EQ(pack.Oferta, nullptr);
  EXPECT_EQ(pack.LineaAnulada, nullptr);
  // The extras group comes from the line's article, PK1, through ARTGRUPOEXTRA.
  EXPECT_EQ(pack.GetArticulo().GetGruposExtraCount(), 1);

  const TLineaVenta& nada = *leido.GetLinea(2);
  EXPECT_EQ(nada.Kit, nullptr);
  EXPECT_FALSE(nada.LineaKit);
  // 0.2 over a base of 4 gives 5.
  EXPECT_NEAR(nada.GetRecargo(), 5, 1e-9);
  EXPECT_EQ(nada.GetArticulo().GetGruposExtraCount(), 0);
}

// With a final ticket set, SaveLineas writes the lines under the stored till 2, not the in-memory
// till 9, and leaves the in-memory till at 9.
TEST_F(TicketDbTest, TheLinesOfATicketWithAFinalOneKeepTheStoredTill) {
  ASSERT_EQ(ticket_.Insert(sql_), 1);
  Linea("A1");
  ticket_.SetTicketDef(1);
  ticket_.GetTurno().GetCaja().SetCaja(9);
  ticket_.SaveLineas(sql_);
  EXPECT_EQ(Count("LINEAVENTA", "TICKET_ = 123 AND CAJA_ = 2"), 1);
  EXPECT_EQ(ticket_.GetTurno().GetCaja().GetCaja(), 9);
}

TEST_F(TicketDbTest, TheFlagUpdatesWriteTheirColumnsOnly) {
  ASSERT_EQ(ticket_.Insert(sql_), 1);
  // Another till's ticket of the same number and series: the flag updates
  // name the till, the cash and remarks updates do not.
  Run("INSERT INTO TICKET (TICKET_, SERIE_, CAJA_) VALUES (123, 1, 3)");
  ticket_.SetValidado(true);
  ticket_.SetImpreso(false);
  ticket_.TICKETBAI_ID = 12;
  ticket_.CONTADO = 7.5;
  ticket_.CAMBIO = 2.5;
  ticket_.SetObservaciones("nota");
  // The validated, printed and TicketBAI updates touch only till 2's row. The cash and
  // change-with-remarks updates hit both rows of number 123, series 1.
  EXPECT_EQ(ticket_.UpdateValidado(sql_), 1);
  EXPECT_EQ(ticket_.UpdateImpreso(sql_), 1);
  EXPECT_EQ(ticket_.UpdateTicketBaiId(sql_), 1);
  EXPECT_EQ(ticket_.UpdateContado(sql_), 2);
  EXPECT_EQ(ticket_.UpdateCambioObservaciones(sql_), 2);
  const Fila fila = Row("SELECT * FROM TICKET WHERE TICKET_ = 123 AND CAJA_ = 2");
  EXPECT_EQ(fila.at("VALIDADO").AsString(), "S");
  EXPECT_EQ(fila.at("IMPRESO").AsString(), "N");
  EXPECT_EQ(fila.at("TICKETBAI_ID").AsInt64(), 12);
  EXPECT_DOUBLE_EQ(fila.at("CONTADO").AsDouble(), 7.5);
  EXPECT_DOUBLE_EQ(fila.at("CAMBIO").AsDouble(), 2.5);
  EXPECT_EQ(fila.at("OBSERVACIONES").AsString(), "nota");
  // Till 3's row keeps its NULL TicketBAI id, which shows that the TicketBAI update named the
  // till.
  EXPECT_TRUE(Row("SELECT * FROM TICKET WHERE CAJA_ = 3").at("TICKETBAI_ID").IsNull());

  // Two rows of the number and series are not the one header the reload
  // wants.
  EXPECT_FALSE(ticket_.ReloadCabecera(query_));
  Run("DELETE FROM TICKET WHERE CAJA_ = 3");
  // With one row left, the header reloads. ticket_ has no lines, so GetLinea(0) throws
  // std::out_of_range rather than returning null.
  EXPECT_TRUE(ticket_.ReloadCabecera(query_));
  EXPECT_THROW(ticket_.GetLinea(0), std::out_of_range);
}

// ---------------------------------------------------------------------------
// Totals, in memory.

class TicketTotalesTest : public testing::Test {
protected:
  // Like TicketDbTest::Linea but with no database: the VAT and surcharge percentages go straight
  // onto the line's article, 21 and 5.2 unless given.
  TLineaVenta& Linea(double cantidad, double precio, double iva = 21, double rec = 5.2) {
    ticket_.GetLineas()->push_back(std::make_unique<TLineaVenta>());
    TLineaVenta& linea = *ticket_.GetLineas()->back();
    linea.Owner = &ticket_;
    linea.GetArticulo().SetArticulo("A");
    linea.GetArticulo().GetIva()->SetIva(iva);
    linea.GetArticulo().GetIva()->SetRec(rec);
    linea.SetCantidad(cantidad);
    linea.SetPrecio(precio);
    return linea;
  }
  TTicket ticket_;
};

// CalculateTotales takes the customer's discount off the base and rounds VAT and total to cents.
// It sets the amount due to the total less the allowance of 1, and fires OnAntesRecalcular before
// its single OnCambio.
TEST_F(TicketTotalesTest, CalculateTotalesAppliesTheCustomersDiscountAndRounds) {
  struct Caso {
    double dto;
    std::vector<std::pair<double, double>> lineas;  // (quantity, price)
    double iva;                                     // the lines' VAT percentage
    double total, cuantiaIva, importeDto;
  };
  // Case one: 3 × 1.115 + 0.335 = 3.68, the VAT 0.7728 rounds to 0.77 and the total 4.4528 to
  // 4.45. Case two: 10 % of 3.68 is 0.368, leaving 3.312; the total 3.312 + 0.69552 = 4.00752
  // rounds to 4.01 and the VAT to 0.70.
  const Caso casos[] = {
      // Base 3.68, VAT 0.7728.
      {0, {{3, 1.115}, {1, 0.335}}, 21, 4.45, 0.77, 0},
      // Base 3.312, VAT 0.69552 after 10 %.
      {10, {{3, 1.115}, {1, 0.335}}, 21, 4.01, 0.70, 0.368},
      // Halves go away from zero, also for a return.
      {0, {{1, 0.125}}, 0, 0.13, 0, 0},
      {0, {{-1, 0.125}}, 0, -0.13, 0, 0},
  };
  // The query runs on a transaction of the company database, though the lines carry their rates
  // directly.
  db::Database& dbc = testing_support::TestDatabase::Get().Company();
  db::Transaction tr(dbc);
  db::Query query(dbc, tr);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.total);
    // The lines are cleared so each case starts from its own lines only.
    ticket_.GetLineas()->clear();
    for (auto [cantidad, precio] : caso.lineas) Linea(cantidad, precio, caso.iva);
    ticket_.GetCliente().SetDto(caso.dto);
    ticket_.SetBonificacion(1);
    int antes = 0;
    int cambios = 0;
    ticket_.OnAntesRecalcular = [&] { ++antes; };
    ticket_.OnCambio = [&] {
      // OnCambio must come after exactly one OnAntesRecalcular.
      EXPECT_EQ(antes, 1);
      ++cambios;
    };
    ticket_.CalculateTotales(query);
    EXPECT_EQ(cambios, 1);
    EXPECT_DOUBLE_EQ(ticket_.PORDTO, caso.dto);
    EXPECT_NEAR(ticket_.IMPORTEDTO, caso.importeDto, 1e-9);
    EXPECT_DOUBLE_EQ(ticket_.CUANTIAIVA, caso.cuantiaIva);
    EXPECT_DOUBLE_EQ(ticket_.GetTotal(), caso.total);
    // The base is checked as the total less the VAT: 4.45 - 0.77 = 3.68 in the first case.
    EXPECT_DOUBLE_EQ(ticket_.BASE, ticket_.GetTotal() - ticket_.CUANTIAIVA);
    EXPECT_DOUBLE_EQ(ticket_.APAGAR, ticket_.GetTotal() - 1);
  }
}

// ClearTotales zeroes the base and the total, so the amount due is the allowance taken off
// nothing: 0 - 2.5.
TEST_F(TicketTotalesTest, ATicketWithoutLinesOwesMinusItsAllowance) {
  ticket_.SetBonificacion(2.5);
  ticket_.SetBase(9);
  ticket_.ClearTotales();
  EXPECT_DOUBLE_EQ(ticket_.BASE, 0);
  EXPECT_DOUBLE_EQ(ticket_.GetTotal(), 0);
  EXPECT_DOUBLE_EQ(ticket_.APAGAR, -2.5);
}

TEST_F(TicketTotalesTest, RecalculateTotalesFollowsPricesAndTheCustomersTaxes) {
  struct Caso {
    const char* nombre;
    bool conIva, conRecargo, exento, clienteRecargo;
    double base, iva, recargo, total;
  };
  // One line of 2 × 12.10 with a unit discount of 0.
  const Caso casos[] = {
      {"prices without VAT", false, false, false, false, 24.20, 5.08, 0, 29.28},
      {"prices with VAT", true, false, false, false, 20.00, 4.20, 0, 24.20},
      {"VAT-exempt customer", true, false, true, false, 24.20, 0, 0, 24.20},
      {"surcharge customer, prices without VAT", false, false, false, true, 24.20, 5.08, 1.26,
       30.54},
      // The surcharge comes out of a price that holds it: VAT amount = gross -
      // gross / 1.262, then the base loses the surcharge again.
      {"surcharge customer, prices with VAT and surcharge", true, true, false, true, 18.23, 5.02,
       0.95, 24.20},
  };
  // Prices without VAT: 24.20 × 0.21 = 5.082, giving 5.08 and a total of 29.28. Prices with VAT:
  // 24.20 / 1.21 = 20.00, plus 4.20. Exempt customer: all 24.20 is base. Surcharge customer: 24.20
  // × 0.052 = 1.2584, giving 1.26 and a total of 30.54. Prices holding both: 24.20 - 24.20 / 1.262
  // = 5.02, and 19.18 less the surcharge gives a base of 18.23, whose 5.2 % is 0.95, adding back
  // up to 24.20.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    ticket_.GetLineas()->clear();
    Linea(2, 12.10);
    ticket_.GetCliente().SetExentoIVA(caso.exento);
    ticket_.GetCliente().SetConRecargo(caso.clienteRecargo);
    ticket_.SetBonificacion(3);
    ticket_.SetMarfelo(2);
    db::Database& dbc = testing_support::TestDatabase::Get().Company();
    db::Transaction tr(dbc);
    db::Query query(dbc, tr);
    bool avisado = false;
    ticket_.OnCambio = [&] { avisado = true; };
    ticket_.RecalculateTotales(caso.conIva, caso.conRecargo, false, query);
    EXPECT_FALSE(avisado);
    EXPECT_NEAR(ticket_.CUANTIAIVA, caso.iva, 0.005);
    EXPECT_NEAR(ticket_.CUANTIARECARGO, caso.recargo, 0.005);
    // The base gets a one-cent margin, where the other amounts get half a cent.
    EXPECT_NEAR(ticket_.BASE, caso.base, 0.011);
    EXPECT_NEAR(ticket_.GetTotal(), caso.total, 0.005);
    EXPECT_DOUBLE_EQ(ticket_.APAGAR, ticket_.GetTotal());
    EXPECT_DOUBLE_EQ(ticket_.BONIFICACION, 0);
    EXPECT_EQ(ticket_.GetMarfelo(), 0);
    // The line's own total is not altered by the repricing.
    EXPECT_DOUBLE_EQ(ticket_.GetLinea(0)->GetImporteTotal(), 24.20);
  }
}

}  // namespace
