// The sales delivery note: totals, line discounts, notifications and stock.
#include "model/documents/AlbaranVenta.h"

#include <gtest/gtest.h>

#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/Iva.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

// A line of the note that sells the quantity at the price under a 21 % VAT.
TLineaAlmacen& Linea(TAlbaranVenta& nota, double cantidad, double precio) {
  TLineaAlmacen& linea = nota.AddLinea();
  linea.GetArticulo().GetIva()->SetIva(21);
  linea.SetCantidad(cantidad);
  linea.SetPrecio(precio);
  return linea;
}

class AlbaranVentaTest : public company_db_fixture::CompanyDbFixture {};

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

TEST_F(AlbaranVentaStockTest, ANoteNotStoredMovesNothing) {
  EXPECT_FALSE(nota_.ExisteNumero(query_));
  EXPECT_EQ(nota_.ApplyStock(sql_), 0);
  EXPECT_DOUBLE_EQ(Stock(), 100);
  EXPECT_FALSE(nota_.GetStock());
}

TEST_F(AlbaranVentaStockTest, AnArticleThatMovesNoStockMovesNothing) {
  Guardar();
  nota_.GetLineas().Get(0)->GetArticulo().SetAfectaStock(false);
  EXPECT_EQ(nota_.ApplyStock(sql_), 1);
  EXPECT_DOUBLE_EQ(Stock(), 100);
  EXPECT_EQ(FlagGuardado(), "S");
}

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

}  // namespace
