// The sales delivery note: totals, line discounts, notifications and stock.
#include "model/documents/AlbaranVenta.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/Iva.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/Contacto.h"
#include "model/parties/Subcuenta.h"
#include "model/pricing/Oferta.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/model/DesgloseFixture.h"

namespace {

// A line of the note that sells the quantity at the price under a 21 % VAT.
TLineaAlmacen& Linea(TAlbaranVenta& nota, double cantidad, double precio) {
  // The VAT is set on the article's own Iva object, reached through the pointer GetIva returns.
  TLineaAlmacen& linea = nota.AddLinea();
  linea.GetArticulo().GetIva()->SetIva(21);
  linea.SetCantidad(cantidad);
  linea.SetPrecio(precio);
  return linea;
}

class AlbaranVentaTest : public company_db_fixture::CompanyDbFixture {};

// The description pads the series to four digits and the number to seven: 3 and 42 become
// 0003/0000042.
TEST_F(AlbaranVentaTest, ANewNoteIsASalesDeliveryNote) {
  TAlbaranVenta nota;
  EXPECT_EQ(nota.TIPO_, 10);
  EXPECT_EQ(nota.GetTitulo(), "Albarán Venta");
  EXPECT_EQ(nota.GetCodigoObjeto(), "ALBV");
  EXPECT_EQ(nota.GetNombreClase(), "TAlbaranVenta");
  nota.GetSerie().SetSerie(3);
  nota.SetNumero(42);
  EXPECT_EQ(nota.GetDescripcion(), "Albarán de Venta : 0003/0000042");
}

// Two lines of 50 make 100. Ten per cent off gives IMPORTEDTO 10 and SUBTOTAL 90, and the carriage
// of 5 at 21 % adds 1.05 of VAT. The base is 95, the VAT 19.95 and the total 114.95. The customer
// is not marked with surcharge here, so RECPORTES stays 0.
TEST_F(AlbaranVentaTest, TotalsWithDiscountAndCarriage) {
  TAlbaranVenta nota;
  Linea(nota, 1, 50);
  Linea(nota, 1, 50);
  nota.PORDTO = 10;
  nota.PORTES = 5;
  nota.GetIvaPortes().SetIva(21);
  nota.GetIvaPortes().SetRec(5.2);
  nota.CalculateTotales(query_);

  EXPECT_DOUBLE_EQ(nota.SUBTOTAL, 90);
  EXPECT_DOUBLE_EQ(nota.IMPORTEDTO, 10);
  EXPECT_DOUBLE_EQ(nota.IVAPORTES, 1.05);
  EXPECT_DOUBLE_EQ(nota.RECPORTES, 0);
  EXPECT_DOUBLE_EQ(nota.TOTALBASE, 95);
  EXPECT_DOUBLE_EQ(nota.TOTALIVA, 19.95);
  EXPECT_DOUBLE_EQ(nota.GetTotal(), 114.95);
  EXPECT_EQ(nota.GetLineas().Get(1)->GetNumLin(), 1);
  // Lines without packages leave the note's.
  EXPECT_EQ(nota.NUMBULTOS, 1);
}

// With surcharge, a carriage of 10 carries 2.1 VAT and 0.52 surcharge. For a VAT-exempt customer
// both are 0.
TEST_F(AlbaranVentaTest, CarriageOfAVatExemptCustomerCarriesNoTax) {
  for (const bool exento : {false, true}) {
    SCOPED_TRACE(exento);
    TAlbaranVenta nota;
    nota.GetCliente().SetExentoIVA(exento);
    nota.GetCliente().SetConRecargo(true);
    nota.PORTES = 10;
    nota.GetIvaPortes().SetIva(21);
    nota.GetIvaPortes().SetRec(5.2);
    nota.CalculateTotales(query_);
    EXPECT_DOUBLE_EQ(nota.IVAPORTES, exento ? 0 : 2.1);
    EXPECT_DOUBLE_EQ(nota.RECPORTES, exento ? 0 : 0.52);
  }
}

// A 15 % withholding cuts the line's total to 85, but the base stays 100. The note's total is 100
// + 21 = 121, with the 15 kept apart in IMPRETENCION.
TEST_F(AlbaranVentaTest, TheWithholdingIsInTheBaseButNotTakenOffTheTotal) {
  TAlbaranVenta nota;
  TLineaAlmacen& linea = Linea(nota, 1, 100);
  linea.SetPorRetencion(15);
  nota.CalculateTotales(query_);
  ASSERT_DOUBLE_EQ(linea.GetImporteTotal(), 85);
  EXPECT_DOUBLE_EQ(nota.TOTALBASE, 100);
  EXPECT_DOUBLE_EQ(nota.IMPRETENCION, 15);
  EXPECT_DOUBLE_EQ(nota.GetTotal(), 121);
}

// The line packages add up: 2 + (−2) = 0 leaves the note's 4. After the change, 2 + 3 = 5 replaces
// it.
TEST_F(AlbaranVentaTest, PackagesOfTheLinesReplaceTheNotesOnlyWhenAboveZero) {
  TAlbaranVenta nota;
  nota.NUMBULTOS = 4;
  Linea(nota, 1, 1).SetBultosLin(2);
  Linea(nota, 1, 1).SetBultosLin(-2);
  nota.CalculateTotales(query_);
  EXPECT_EQ(nota.NUMBULTOS, 4);
  nota.GetLineas().Get(1)->SetBultosLin(3);
  nota.CalculateTotales(query_);
  EXPECT_EQ(nota.NUMBULTOS, 5);
}

// 10 × 10 = 100. The first discount takes 10, the second 5 % of the 90 left, 4.5. The unset third
// and fourth are 0.
TEST_F(AlbaranVentaTest, LineDiscountsEachOnWhatTheOnesBeforeLeft) {
  TAlbaranVenta nota;
  TLineaAlmacen& linea = Linea(nota, 10, 10);
  linea.SetDto(10);
  linea.SetDto2(5);
  linea.SetImporteDto(99);
  linea.SetBase(77);
  nota.CalculateDescuentosLinea(linea);
  EXPECT_DOUBLE_EQ(linea.GetImpDto(), 10);
  EXPECT_DOUBLE_EQ(linea.GetImpDto2(), 4.5);
  EXPECT_DOUBLE_EQ(linea.GetImpDto3(), 0);
  EXPECT_DOUBLE_EQ(linea.GetImpDto4(), 0);
  // Nothing else moves.
  EXPECT_EQ(linea.GetImporteDto(), 99);
  EXPECT_EQ(linea.GetBase(), 77);
}

// The note stored with its key (series 1, number 7) and a line of quantity 3
// of an article sold in dozens, from warehouse "01" holding 100.
class AlbaranVentaStockTest : public company_db_fixture::CompanyDbFixture {
protected:
  // The stock row starts at 100 and synchronised 'S'. The note has its key, but its header is
  // stored only when a test calls Guardar.
  void SetUp() override {
    Run("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK, SINCRONIZADO_ARTALM) VALUES "
        "('01', 'DOCENA', 100, 'S')");
    nota_.GetSerie().SetSerie(1);
    nota_.SetNumero(7);
    nota_.GetAlmacen().SetCodigoAlmacen("01");
    TLineaAlmacen& linea = nota_.AddLinea();
    linea.GetArticulo().SetArticulo("DOCENA");
    linea.GetArticulo().SetFactor(12);
    linea.GetArticulo().SetAfectaStock(true);
    linea.SetCantidad(3);
  }

  // Stores the header with the stock flag 'N', the state a note has before its stock moves.
  void Guardar() {
    Run("INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, STOCK) VALUES (10, 1, 7, 'N')");
  }

  double Stock() {
    return Row("SELECT STOCK FROM ARTALMACEN WHERE ARTICULO_='DOCENA'")["STOCK"].AsDouble();
  }
  std::string Sincronizado() {
    return Row("SELECT SINCRONIZADO_ARTALM FROM ARTALMACEN WHERE ARTICULO_='DOCENA'")
        ["SINCRONIZADO_ARTALM"]
            .AsString();
  }
  std::string FlagGuardado() {
    return Row("SELECT STOCK FROM SALIDAALMACEN WHERE TIPO_=10 AND SERIE_=1 AND NUMEROSALIDA_=7")
        ["STOCK"]
            .AsString();
  }

  TAlbaranVenta nota_;
};

// 3 × 12 = 36 takes the stock from 100 to 64. It marks the row unsynchronised, flags the header
// 'S' and fires OnChange once. The flag makes a second apply, and a second revert, return 0 and
// move nothing.
TEST_F(AlbaranVentaStockTest, ApplyAndRevertMoveAStoredNoteOnce) {
  Guardar();
  int cambios = 0;
  nota_.OnChange = [&] { ++cambios; };

  EXPECT_EQ(nota_.ApplyStock(sql_), 1);
  EXPECT_DOUBLE_EQ(Stock(), 64);
  EXPECT_EQ(Sincronizado(), "N");
  EXPECT_TRUE(nota_.GetStock());
  EXPECT_EQ(FlagGuardado(), "S");
  EXPECT_EQ(cambios, 1);
  // The line without a warehouse of its own took the note's.
  EXPECT_EQ(nota_.GetLineas().Get(0)->GetAlmacen().GetCodigoAlmacen(), "01");

  EXPECT_EQ(nota_.ApplyStock(sql_), 0);
  EXPECT_DOUBLE_EQ(Stock(), 64);

  EXPECT_EQ(nota_.RevertStock(sql_), 1);
  EXPECT_DOUBLE_EQ(Stock(), 100);
  EXPECT_FALSE(nota_.GetStock());
  EXPECT_EQ(FlagGuardado(), "N");

  EXPECT_EQ(nota_.RevertStock(sql_), 0);
  EXPECT_DOUBLE_EQ(Stock(), 100);
}

// Without a stored header, ApplyStock returns 0 and the note's stock state stays false.
TEST_F(AlbaranVentaStockTest, ANoteNotStoredMovesNothing) {
  EXPECT_FALSE(nota_.ExisteNumero(query_));
  EXPECT_EQ(nota_.ApplyStock(sql_), 0);
  EXPECT_DOUBLE_EQ(Stock(), 100);
  EXPECT_FALSE(nota_.GetStock());
}

// The apply still succeeds and flags the header 'S', but an article that moves no stock leaves the
// 100 untouched.
TEST_F(AlbaranVentaStockTest, AnArticleThatMovesNoStockMovesNothing) {
  Guardar();
  nota_.GetLineas().Get(0)->GetArticulo().SetAfectaStock(false);
  EXPECT_EQ(nota_.ApplyStock(sql_), 1);
  EXPECT_DOUBLE_EQ(Stock(), 100);
  EXPECT_EQ(FlagGuardado(), "S");
}

// CalculateTotales calls OnBeforeCalculate before OnChange. Assign carries both handlers to the
// copy. A new note's handlers are empty, and calculating with them calls nothing.
TEST_F(AlbaranVentaStockTest, NotificationsAroundTheTotalsAndKeptByACopy) {
  std::string llamadas;
  nota_.OnBeforeCalculate = [&] { llamadas += "B"; };
  nota_.OnChange = [&] { llamadas += "C"; };
  nota_.CalculateTotales(query_);
  EXPECT_EQ(llamadas, "BC");

  TAlbaranVenta copia;
  copia.Assign(nota_);
  llamadas.clear();
  copia.CalculateTotales(query_);
  EXPECT_EQ(llamadas, "BC");

  TAlbaranVenta nueva;
  EXPECT_FALSE(nueva.OnChange);
  EXPECT_FALSE(nueva.OnBeforeCalculate);
  nueva.CalculateTotales(query_);  // unassigned: nothing to call
}

}  // namespace

namespace {

// AssignLineas appends copies of the source's three lines after the two lines already there and
// returns the note itself. Each copy has its served and ordered states cleared and points back to
// the receiving note. The source's warehouse and carriage are taken as well.
TEST_F(AlbaranVentaTest, AssignLineasAppendsCopiesWithClearedStates) {
  TAlbaranVenta origen;
  origen.GetAlmacen().SetCodigoAlmacen("02");
  origen.PORTES = 7;
  for (int i = 0; i < 3; ++i) {
    TLineaAlmacen& linea = Linea(origen, i + 1, 2);
    linea.SetServido(1);
    linea.SetPedido(2);
  }
  TAlbaranVenta nota;
  Linea(nota, 1, 1);
  Linea(nota, 1, 1);

  // Quantities 1, 2 and 3 land at positions 2 to 4, hence the i − 1 checked below.
  EXPECT_EQ(&nota.AssignLineas(origen), &nota);
  ASSERT_EQ(nota.GetLineas().Count(), 5);
  for (int i = 2; i < 5; ++i) {
    const TLineaAlmacen& linea = *nota.GetLineas().Get(i);
    EXPECT_EQ(linea.GetServido(), 0);
    EXPECT_EQ(linea.GetPedido(), 0);
    EXPECT_EQ(linea.Salida, &nota);
    EXPECT_EQ(linea.GetCantidad(), i - 1);
  }
  EXPECT_EQ(nota.GetAlmacen().GetCodigoAlmacen(), "02");
  EXPECT_EQ(nota.PORTES, 7);
}

// Note 1 of series 3 for customer 1, naming its contact 2 and sub-account
// 1, with an Intrastat declaration; article "ART" has colour and size, and
// variant 1 is blue M. Line 0 sells that variant under an offer of kind 4,
// line 1 red XL (no stored variant) under a kind 1 offer.
class AlbaranVentaLoadTest : public desglose_fixture::DesgloseFixture {
protected:
  void SetUp() override {
    DesgloseFixture::SetUp();
    Propiedad("COLOR", {"AZUL", "ROJO"});
    Propiedad("TALLA", {"M", "XL"});
    Variante(1, {{"COLOR", "AZUL"}, {"TALLA", "M"}});
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (1, 'Bar Central')");
    Run("INSERT INTO CONTACTOCLI (CLIENTE_, NUMEROCONT_, CONTACTO_NOMBRE) VALUES (1, 1, 'Ana')");
    Run("INSERT INTO CONTACTOCLI (CLIENTE_, NUMEROCONT_, CONTACTO_NOMBRE) VALUES (1, 2, 'Luis')");
    Run("INSERT INTO SUBCUENTA (CLIENTE_, NUMERO, DESCRIPCION) VALUES (1, 1, 'Obra Norte')");
    // The header names warehouse "A01". Its lines are stored with "XX", yet they load with the
    // header's warehouse.
    Run("INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, ALMACEN_, "
        "NUMEROCONT_, SUBCUENTA) VALUES (10, 3, 1, 1, 'A01', 2, 1)");
    Run("INSERT INTO INTST_DECLARACION (ES, TIPO_, SERIE_, NUMERO_, NUM_LIN, CONDICIONES_, "
        "NATURALEZA_) VALUES ('S', 10, 3, 1, 0, 'FOB', 11)");
    Run("INSERT INTO OFERTA (OFERTA_, TIPO_) VALUES (4, 4)");
    Run("INSERT INTO OFERTA (OFERTA_, TIPO_) VALUES (1, 1)");
    Linea(0, 4, {{"COLOR", "AZUL", 1}, {"TALLA", "M", 1}});
    Linea(1, 1, {{"COLOR", "ROJO", 0}, {"TALLA", "XL", 0}});
  }

  struct Valor {
    const char* propiedad;
    const char* valor;
    int desglose;
  };
  // Inserts one line row of quantity 2 and one value row per property, so each line here has two
  // value rows.
  void Linea(int numLin, int oferta, std::initializer_list<Valor> valores) {
    const std::string n = std::to_string(numLin);
    Run("INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, ALMACEN_, CANTIDAD, "
        "OFERTA_) VALUES (10, 3, 1, " +
        n + ", 'ART', 'XX', 2, " + std::to_string(oferta) + ")");
    for (const Valor& v : valores)
      Run(std::string("INSERT INTO VAL_PROP_LIN_SAL (TIPO_, SERIE_, NUMERO_, NUM_LIN, PROPIEDAD_, "
                      "DESGLOSE_, ARTICULO_, VALOR_) VALUES (10, 3, 1, ") +
          n + ", '" + v.propiedad + "', " + std::to_string(v.desglose) + ", 'ART', '" + v.valor +
          "')");
  }

  // Collects the variant's values in their stored order.
  static std::vector<std::string> Valores(const TDesglose& desglose) {
    std::vector<std::string> valores;
    for (int i = 0; i < desglose.GetValoresCount(); ++i)
      valores.push_back(desglose.GetValor(i)->GetValor());
    return valores;
  }

  TAlbaranVenta nota_;
};

// Select joins the contact, sub-account and Intrastat rows. It must pick contact 2 out of the
// customer's two contacts, and put the Intrastat terms into the customer's data.
TEST_F(AlbaranVentaLoadTest, SelectLoadsTheHeaderWithItsJoinedRowsAndOneLinePerLine) {
  nota_.GetSerie().SetSerie(3);
  nota_.SetNumero(1);
  EXPECT_EQ(nota_.Select(query_), 1);

  ASSERT_NE(nota_.GetContacto(), nullptr);
  EXPECT_EQ(nota_.GetContacto()->GetNumeroCont(), 2);
  EXPECT_EQ(nota_.GetContacto()->GetNombre(), "Luis");
  EXPECT_EQ(nota_.GetCliente().GetDatos().INTST_CONDICIONES_, "FOB");
  EXPECT_EQ(nota_.GetCliente().GetDatos().INTST_NATURALEZA_, 11);
  EXPECT_EQ(nota_.GetSubcuenta().GetNumero(), 1);
  EXPECT_EQ(nota_.GetSubcuenta().GetDatos().DESCRIPCION, "Obra Norte");

  // Two rows for each line's two values, yet one line each.
  ASSERT_EQ(nota_.GetLineas().Count(), 2);
  const TLineaAlmacen& conocida = *nota_.GetLineas().Get(0);
  EXPECT_EQ(conocida.GetNumLin(), 0);
  EXPECT_EQ(conocida.GetAlmacen().GetCodigoAlmacen(), "A01");
  const TDesglose* elegido = conocida.GetArticulo().GetDesgloses().GetDesgloseSeleccionado();
  ASSERT_NE(elegido, nullptr);
  EXPECT_EQ(elegido->GetDesglose(), 1);
  EXPECT_EQ(Valores(*elegido), (std::vector<std::string>{"AZUL", "M"}));
  EXPECT_EQ(conocida.GetArticulo().GetDesgloses().Count(), 1);
  // An offer of a kind the program does not know loads none.
  EXPECT_EQ(conocida.Oferta, nullptr);

  // A combination the article has no variant for becomes a new one, chosen.
  const TLineaAlmacen& nueva = *nota_.GetLineas().Get(1);
  EXPECT_EQ(nueva.GetNumLin(), 1);
  const TConjuntoDesgloses& desgloses = nueva.GetArticulo().GetDesgloses();
  ASSERT_EQ(desgloses.Count(), 2);
  const TDesglose* anadido = desgloses.GetDesgloseSeleccionado();
  // The new variant follows the article's existing one at index 1 and comes out not new.
  ASSERT_EQ(anadido, desgloses.GetDesglose(1));
  EXPECT_EQ(Valores(*anadido), (std::vector<std::string>{"ROJO", "XL"}));
  EXPECT_FALSE(anadido->GetNuevo());
  ASSERT_NE(nueva.Oferta, nullptr);
  EXPECT_EQ(nueva.Oferta->GetOferta(), 1);

  // The statement's own count is one row per stored value.
  EXPECT_EQ(nota_.LoadLineas(query_), 4);
  EXPECT_EQ(nota_.GetLineas().Count(), 2);
}

}  // namespace
