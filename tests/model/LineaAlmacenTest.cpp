/*
 * Tests TLineaAlmacen, a document line owned either by a sales document (TSalidaAlmacen, reached
 * through Owner) or by a purchase one (TEntradaAlmacen, through OwnerCompra). The first group
 * checks the amount calculations with no database: cascaded discounts, VAT and surcharge,
 * withholding, levies, boxes, and which quantity is priced for each owner kind. The second group
 * runs on the company database fixture with article ART and two variants. It checks Insert,
 * Update, Load and the single-column updates, and the rows they write to dependent tables:
 * property values, texts, Intrastat, the extension, pictures and links. Failures are shown through
 * ScriptedDialogs, which SetUp installs and TearDown removes, before the exception propagates.
 */
#include "model/invoices/LineaAlmacen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/core/ConjuntoTextos.h"
#include "model/core/EntradaAlmacen.h"
#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "platform/core/Exception.h"
#include "platform/ui/DialogService.h"
#include "tests/model/DesgloseFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using desglose_fixture::DesgloseFixture;
using desglose_fixture::kAhora;

// A time its caller gave the line (an order line takes its record's date).
const TDateTime kHoraLinea = EncodeDate(2024, 3, 1) + EncodeTime(9, 15, 0);

// Sets the key fields that the line's stored rows take, with one overload for each document side.
void Clave(TSalidaAlmacen& doc, int tipo, int serie, int numero) {
  doc.SetTipo(tipo);
  doc.GetSerie().SetSerie(serie);
  doc.SetNumero(numero);
}
void Clave(TEntradaAlmacen& doc, int tipo, int serie, int numero) {
  doc.SetTipo(tipo);
  doc.GetSerie().SetSerie(serie);
  doc.SetNumero(numero);
}

// ---------------------------------------------------------------------------
// Amounts: no database.

TEST(LineaAlmacenImportes, RecalcularCascadesTheDiscountsAndWithholds) {
  // Worked numbers: gross 10 × 2 = 20. The first discount of 10 % gives 2; the second, 5 %, is
  // taken on the 18 that remain, giving 0.9, so the base is 17.1. VAT at 21 % is 3.591 and the
  // withholding at 15 % of the base is 2.565. The total is base minus withholding plus the levy 1,
  // with no VAT in it.
  TSalidaAlmacen nota;
  Clave(nota, 10, 1, 7);
  TLineaAlmacen& l = nota.AddLinea();
  // The sales line's owner is the note's, so the two never disagree.
  EXPECT_EQ(l.Owner, &nota);
  EXPECT_EQ(l.OwnerCompra, nullptr);
  l.GetArticulo().SetArticulo("ART");
  l.GetArticulo().GetIva()->SetIva(21);
  l.GetArticulo().GetIva()->SetRec(5.2);
  l.CANTIDAD = 10;
  l.PRECIO = 2;
  l.DTO = 10;
  l.SetDto2(5);
  l.SetPorRetencion(15);
  l.SetImporteTasas(1);
  l.Recalcular();
  EXPECT_DOUBLE_EQ(l.IMPDTO, 2);
  EXPECT_DOUBLE_EQ(l.GetImpDto2(), 0.9);
  EXPECT_DOUBLE_EQ(l.IMPORTEDTO, 2.9);
  EXPECT_DOUBLE_EQ(l.BASE, 17.1);
  EXPECT_DOUBLE_EQ(l.IMPORTEIVA, 3.591);
  EXPECT_EQ(l.RECARGO, 0);  // the customer pays no surcharge
  EXPECT_EQ(l.IMPORTERECARGO, 0);
  EXPECT_DOUBLE_EQ(l.GetImpRetencion(), 2.565);
  EXPECT_DOUBLE_EQ(l.IMPORTETOTAL, 14.535 + 1);

  // The partner imports' way: every discount from the same gross.
  l.IMPDTO = 0;
  l.SetImpDto2(0);
  // Both discounts taken from gross 20 (2 and 1) give base 17. The withholding stays at the 2.565
  // that Recalcular computed, and the total is 17 − 2.565 without the levy.
  l.RecalcularImportes(false);
  EXPECT_DOUBLE_EQ(l.IMPDTO, 2);
  EXPECT_DOUBLE_EQ(l.GetImpDto2(), 1);
  EXPECT_DOUBLE_EQ(l.BASE, 17);
  EXPECT_DOUBLE_EQ(l.IMPORTETOTAL, 17 - 2.565);
  // The first discount kept as the caller set it.
  l.IMPDTO = 0.5;
  l.SetImpDto2(0);
  // Only the second discount is recomputed, 20 × 5 % = 1, so the base is 18.5.
  l.RecalcularImportes(true);
  EXPECT_DOUBLE_EQ(l.IMPDTO, 0.5);
  EXPECT_DOUBLE_EQ(l.BASE, 20 - 0.5 - 1);
}

// Priced quantity by owner kind. Kind 10 uses the served quantity unless it is 0, then the full
// 10. Kind 9 uses the ordered quantity unless it is 0. Kind 8 always uses the full quantity. Kind
// 20, and a line with no owner, give base 0.
TEST(LineaAlmacenImportes, EffectiveQuantityByOwnerKind) {
  struct Caso {
    int tipo;  // 0: no owner
    double servida, pedida, esperada;
  };
  const Caso casos[] = {
      {10, 4, 0, 4}, {10, 0, 0, 10}, {9, 0, 0, 10}, {9, 0, 3, 3},
      {8, 4, 3, 10}, {20, 4, 3, 0},  {0, 4, 3, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    TSalidaAlmacen nota;
    Clave(nota, c.tipo, 1, 7);
    std::unique_ptr<TLineaAlmacen> suelta;
    // For kind 0 the line is built standalone and owned by suelta, so it has no owner at all;
    // otherwise AddLinea returns a line the note owns.
    TLineaAlmacen& l = c.tipo ? nota.AddLinea() : *(suelta = std::make_unique<TLineaAlmacen>());
    l.GetArticulo().SetArticulo("ART");
    l.CANTIDAD = 10;
    l.PRECIO = 1;
    l.SetCantServida(c.servida);
    l.SetCantPedida(c.pedida);
    l.RecalcularImportes(false);
    EXPECT_DOUBLE_EQ(l.BASE, c.esperada);
  }
}

// The discounts are taken on the units that are served, as the base is.
TEST(LineaAlmacenImportes, DiscountsFollowTheEffectiveQuantity) {
  // Kind 10 with 4 served: 10 % of 4 is a discount of 0.4, giving base 3.6. Kind 20 prices
  // nothing, so both are 0.
  for (int tipo : {10, 20}) {
    SCOPED_TRACE(tipo);
    TSalidaAlmacen nota;
    Clave(nota, tipo, 1, 7);
    TLineaAlmacen& l = nota.AddLinea();
    l.GetArticulo().SetArticulo("ART");
    l.CANTIDAD = 10;
    l.SetCantServida(4);
    l.PRECIO = 1;
    l.DTO = 10;
    l.Recalcular();
    EXPECT_DOUBLE_EQ(l.IMPDTO, tipo == 10 ? 0.4 : 0);
    EXPECT_DOUBLE_EQ(l.BASE, tipo == 10 ? 3.6 : 0);
  }
}

TEST(LineaAlmacenImportes, BoxesAndUnits) {
  TSalidaAlmacen nota;
  Clave(nota, 10, 1, 7);
  TLineaAlmacen& l = nota.AddLinea();
  l.GetArticulo().SetArticulo("ART");
  // In boxes of 12, 2.5 boxes are 30 units priced at 3, giving 90, while the box count keeps only
  // 2.
  l.GetArticulo().GetMagnitud()->SetPorCajas(true);
  l.GetArticulo().SetFactor(12);
  l.CANTIDAD = 2.5;
  l.PRECIO = 3;
  EXPECT_DOUBLE_EQ(l.GetUnidades(), 30);
  l.Recalcular();
  EXPECT_EQ(l.CAJAS, 2);
  EXPECT_DOUBLE_EQ(l.BASE, 30 * 3);

  // A factor of 1/3 gives units rounded to two decimals, 0.33, and a quantity of -1 keeps its
  // sign.
  l.GetArticulo().SetFactor(1.0 / 3);
  l.CANTIDAD = 1;
  EXPECT_DOUBLE_EQ(l.GetUnidades(), 0.33);
  l.CANTIDAD = -1;
  EXPECT_DOUBLE_EQ(l.GetUnidades(), -0.33);
  // Not in boxes: no boxes.
  l.GetArticulo().GetMagnitud()->SetPorCajas(false);
  EXPECT_EQ(l.CalculaCajas(), 0);
}

// An exempt customer gets zero VAT and surcharge rates and amounts, on the article and on the
// levy, even with the surcharge flag set.
TEST(LineaAlmacenImportes, ExemptCustomerPaysNoVatNorLevyVat) {
  TSalidaAlmacen nota;
  Clave(nota, 10, 1, 7);
  nota.GetCliente().SetExentoIVA(true);
  nota.GetCliente().SetConRecargo(true);
  TLineaAlmacen& l = nota.AddLinea();
  l.GetArticulo().SetArticulo("ART");
  l.GetArticulo().GetIva()->SetIva(21);
  l.GetArticulo().GetIva()->SetRec(5.2);
  l.CANTIDAD = 1;
  l.PRECIO = 10;
  l.SetImporteTasas(2);
  l.SetIvaTasas(21);
  l.SetRecargoTasas(5.2);
  l.Recalcular();
  EXPECT_EQ(l.IVA, 0);
  EXPECT_EQ(l.RECARGO, 0);
  EXPECT_EQ(l.GetIvaTasas(), 0);
  EXPECT_EQ(l.GetRecargoTasas(), 0);
  EXPECT_EQ(l.IMPORTEIVA, 0);
  EXPECT_EQ(l.IMPORTERECARGO, 0);
  EXPECT_EQ(l.GetImpIvaTasas(), 0);
  EXPECT_EQ(l.GetImpRecargoTasas(), 0);
}

TEST(LineaAlmacenImportes, PurchaseWithholdingBySupplier) {
  struct Caso {
    int tipoRetencion;
    const char* tipoOper;
    double retencion, total;
  };
  // BASE 20, VAT 4.2, 15 % withheld.
  const Caso casos[] = {
      {5, "02", (20 + 4.2) * 15 / 100, 20},
      {5, "01", 2.0 * 10 * 15 / 100, 20},
      {1, "01", 2.0 * 10 * 15 / 100, 20 - 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.tipoRetencion) + c.tipoOper);
    TEntradaAlmacen albaran;
    Clave(albaran, 10, 1, 7);
    albaran.GetProveedor().GetDatos().TIPORETENCION = c.tipoRetencion;
    albaran.GetProveedor().GetDatos().TIPOOPER = c.tipoOper;
    TLineaAlmacen& l = albaran.AddLinea();
    // Mirror of the sales case: the purchase document is OwnerCompra and Owner stays null.
    EXPECT_EQ(l.OwnerCompra, &albaran);
    EXPECT_EQ(l.Owner, nullptr);
    l.GetArticulo().SetArticulo("ART");
    l.GetArticulo().GetIvaCompra().SetIva(21);
    l.GetArticulo().GetIva()->SetIva(10);  // the sale VAT plays no part
    l.CANTIDAD = 10;
    l.PRECIO = 2;
    l.SetPorRetencion(15);
    l.SetImporteTasas(5);
    l.Recalcular();
    EXPECT_EQ(l.GetImporteTasas(), 0);
    EXPECT_DOUBLE_EQ(l.IMPORTEIVA, 4.2);
    EXPECT_DOUBLE_EQ(l.GetImpRetencion(), c.retencion);
    EXPECT_DOUBLE_EQ(l.IMPORTETOTAL, c.total);
  }
}

// ---------------------------------------------------------------------------
// Storing, on the rolled-back company database with the article "ART" and
// its variants.

class LineaAlmacenTest : public DesgloseFixture {
protected:
  // Variant 2 gets sales factor 6 and purchase factor 24, the values the stored FACTORV and
  // FACTORC are checked against. The note key 10/1/7 is the one Donde filters on.
  void SetUp() override {
    DesgloseFixture::SetUp();
    ui::SetDialogs(&dialogs_);
    Propiedad("COLOR", {"ROJO", "AZUL"});
    Propiedad("TALLA", {"S", "M"});
    Variante(1, {{"COLOR", "ROJO"}, {"TALLA", "S"}});
    Variante(2, {{"COLOR", "AZUL"}, {"TALLA", "M"}});
    Run("UPDATE DESGLOSE SET FACTOR = 6, FACTORCOMPRA = 24 WHERE DESGLOSE_ = 2");
    Clave(nota_, 10, 1, 7);
  }
  // Clears the global dialog service, so nothing reaches dialogs_ once this fixture is gone.
  void TearDown() override { ui::SetDialogs(nullptr); }

  // A line of the article with its second variant selected.
  void ConVariante(TLineaAlmacen& l) {
    l.GetArticulo().SetArticulo("ART");
    l.GetArticulo().LoadPropiedades(query_);
    // Expected to rebuild exactly both variants; index 1 is variant 2, whose stored values are
    // AZUL and M.
    l.GetArticulo().GetDesgloses().Load(query_, true);
    ASSERT_EQ(l.GetArticulo().GetDesgloses().Count(), 2);
    l.GetArticulo().GetDesgloses().GetDesglose(1)->SetSeleccionado(true);
  }

  // A sales line with everything the insert writes elsewhere: an EU customer with Intrastat data,
  // a CN8 code, two texts and an extension flag. Commission 10 % of base 50 makes IMPCOMI 5.
  TLineaAlmacen& LineaCompleta() {
    nota_.GetCliente().SetCEE('S');
    nota_.GetCliente().SetIntstCondiciones("FOB");
    nota_.GetCliente().SetIntstNaturaleza(11);
    TLineaAlmacen& l = nota_.AddLinea();
    ConVariante(l);
    l.GetArticulo().SetIntstCN8(8471);
    l.SetNumLin(0);
    l.GetAlmacen().SetCodigoAlmacen("A01");
    l.CANTIDAD = 5;
    l.BASE = 50;
    l.PORCOMI = 10;
    l.HORA = kHoraLinea;  // kept by the insert
    l.GetTextos().Add("primero");
    l.GetTextos().Add("segundo");
    l.SetIndicarRefAlb(true);
    return l;
  }

  // The alias, when given, is put before each key column for use in joined queries.
  std::string Donde(const char* alias = "") const {
    const std::string a = alias;
    return a + "TIPO_ = 10 AND " + a + "SERIE_ = 1 AND " + a + "NUMERO_ = 7";
  }

  testing_support::ScriptedDialogs dialogs_;
  TSalidaAlmacen nota_;
};

// One Insert writes the line row plus its dependent rows. These are one property value for each
// property of the selected variant, the texts numbered from 0, an Intrastat row marked 'S', and an
// extension row where only INDICAR_REF_ALB is set.
TEST_F(LineaAlmacenTest, SalesInsertWritesTheRowAndEveryDependentRow) {
  TLineaAlmacen& l = LineaCompleta();
  ASSERT_EQ(l.Insert(sql_), 1);

  auto fila = Row("SELECT * FROM LINEASALIDA WHERE " + Donde());
  ASSERT_FALSE(fila.empty());
  EXPECT_EQ(fila["ARTICULO_"].AsString(), "ART");
  EXPECT_EQ(fila["ALMACEN_"].AsString(), "A01");
  EXPECT_EQ(fila["HORA"].AsDateTime(), kHoraLinea);
  // References the line leaves empty are stored as NULL.
  for (const char* nula : {"OFERTA_", "ES_MANO_OBRA", "VENDEDOR_", "CODBARRAS", "TASA_", "LSIMG"})
    EXPECT_TRUE(fila[nula].IsNull()) << nula;
  EXPECT_EQ(fila["FACTORV"].AsDouble(), 6);
  EXPECT_EQ(fila["IMPCOMI"].AsDouble(), 5);
  EXPECT_EQ(l.IMPCOMI, 5);

  auto valores = Rows("SELECT * FROM VAL_PROP_LIN_SAL WHERE " + Donde() + " ORDER BY PROPIEDAD_");
  ASSERT_EQ(valores.size(), 2u);
  EXPECT_EQ(valores[0]["VALOR_"].AsString(), "AZUL");
  EXPECT_EQ(valores[1]["VALOR_"].AsString(), "M");
  for (auto& v : valores) EXPECT_EQ(v["DESGLOSE_"].AsInt64(), 2);
  EXPECT_EQ(Count("TEXTOS_SALIDA", Donde() + " AND LIN IN (0, 1)"), 2);

  auto intrastat = Rows("SELECT * FROM INTST_DECLARACION WHERE " + Donde());
  ASSERT_EQ(intrastat.size(), 1u);
  EXPECT_EQ(intrastat[0]["ES"].AsString(), "S");
  EXPECT_EQ(intrastat[0]["CN8_"].AsInt64(), 8471);
  EXPECT_EQ(intrastat[0]["CONDICIONES_"].AsString(), "FOB");

  auto extension = Row("SELECT * FROM FACE_AMP_LIN_FAC WHERE " + Donde());
  ASSERT_FALSE(extension.empty());
  for (auto& [columna, valor] : extension) {
    if (columna == "INDICAR_REF_ALB") {
      EXPECT_EQ(valor.AsString(), "S");
    } else if (columna != "TIPO_" && columna != "SERIE_" && columna != "NUMERO_" &&
               columna != "NUM_LIN") {
      EXPECT_TRUE(valor.IsNull()) << columna;
    }
  }

  // Read back into a new line: one variant rebuilt, the article's own chosen.
  TLineaAlmacen& leida = nota_.AddLinea();
  leida.SetNumLin(0);
  EXPECT_EQ(leida.Load(query_, false), 2);
  EXPECT_EQ(leida.GetArticulo().GetArticulo(), "ART");
  EXPECT_EQ(leida.GetAlmacen().GetCodigoAlmacen(), "A01");
  EXPECT_EQ(leida.GetTextos().GetCount(), 2);
  EXPECT_TRUE(leida.GetIndicarRefAlb());
  EXPECT_FALSE(leida.GetIndicarNumAlb());
  const TConjuntoDesgloses& desgloses = leida.GetArticulo().GetDesgloses();
  EXPECT_EQ(desgloses.Count(), 2);
  ASSERT_NE(desgloses.GetDesgloseSeleccionado(), nullptr);
  EXPECT_EQ(desgloses.GetDesgloseSeleccionado()->GetDesglose(), 2);

  // A stored "N" still marks the flag; a NULL bar code leaves the line's.
  Run("UPDATE FACE_AMP_LIN_FAC SET INDICAR_NUM_ALB = 'N' WHERE " + Donde());
  TLineaAlmacen& otra = nota_.AddLinea();
  otra.SetNumLin(0);
  otra.CODBARRAS = "84000";
  otra.Load(query_, false);
  EXPECT_TRUE(otra.GetIndicarNumAlb());
  EXPECT_EQ(otra.CODBARRAS, "84000");
}

// HORA 0 counts as no time, so the fixture's clock kAhora is stored. A non-zero HORA is kept as
// given, as the previous test shows.
TEST_F(LineaAlmacenTest, AnInsertedLineWithoutATimeOfItsOwnTakesTheMomentOfSaving) {
  TLineaAlmacen& l = LineaCompleta();
  l.HORA = 0;
  ASSERT_EQ(l.Insert(sql_), 1);
  EXPECT_EQ(Row("SELECT HORA FROM LINEASALIDA WHERE " + Donde())["HORA"].AsDateTime(), kAhora);
}

TEST_F(LineaAlmacenTest, UpdateRewritesTheRowsAndTheServedState) {
  TLineaAlmacen& l = LineaCompleta();
  ASSERT_EQ(l.Insert(sql_), 1);
  // The row's time is the update's moment, whatever the line holds.
  ASSERT_EQ(l.Update(sql_), 1);
  EXPECT_EQ(Row("SELECT HORA FROM LINEASALIDA WHERE " + Donde())["HORA"].AsDateTime(), kAhora);
  // Without a variant the stored values go; the Intrastat row goes whatever
  // the party, and the extension with nothing set.
  l.GetArticulo().GetDesgloses().GetDesglose(1)->SetSeleccionado(false);
  nota_.GetCliente().SetCEE('N');
  l.SetIndicarRefAlb(false);
  l.GetTextos().Add("tercero");
  l.SetServido(7);
  // With CANTIDAD 5: nothing served stores 0, part of it (3) stores 2 and exactly 5 stores 1. More
  // than 5 (6) keeps the state the line already had: first the 7 from SetServido, later the 1 left
  // by the previous update.
  const std::pair<double, int> casos[] = {{6, 7}, {0, 0}, {3, 2}, {5, 1}, {6, 1}};
  for (const auto& [servida, estado] : casos) {
    SCOPED_TRACE(servida);
    l.SetCantServida(servida);
    ASSERT_EQ(l.Update(sql_), 1);
    EXPECT_EQ(Row("SELECT SERVIDO FROM LINEASALIDA WHERE " + Donde())["SERVIDO"].AsInt64(), estado);
  }
  EXPECT_EQ(Count("VAL_PROP_LIN_SAL", Donde()), 0);
  EXPECT_EQ(Count("INTST_DECLARACION", Donde()), 0);
  EXPECT_EQ(Count("FACE_AMP_LIN_FAC", Donde()), 0);
  // The texts are written again in full, three of them now.
  EXPECT_EQ(Count("TEXTOS_SALIDA", Donde()), 3);

  // And back: the variant's values written again.
  l.GetArticulo().GetDesgloses().GetDesglose(0)->SetSeleccionado(true);
  l.Update(sql_);
  EXPECT_EQ(Count("VAL_PROP_LIN_SAL", Donde() + " AND DESGLOSE_ = 1"), 2);
}

// A purchase line stores the purchase VAT number 4, not the sale's 1, and the purchase factor 24.
// An Intrastat row already under its key is gone after the insert, even with an EU supplier.
TEST_F(LineaAlmacenTest, PurchaseLineStoresThePurchaseVatAndClearsItsIntrastat) {
  TEntradaAlmacen albaran;
  Clave(albaran, 10, 1, 7);
  albaran.GetProveedor().GetDatos().CEE = 'S';
  TLineaAlmacen& l = albaran.AddLinea();
  ConVariante(l);
  l.GetArticulo().GetIvaCompra().SetCodigoIva(4);
  l.GetArticulo().GetIva()->SetCodigoIva(1);
  l.SetNumLin(0);
  Run("INSERT INTO INTST_DECLARACION (ES, TIPO_, SERIE_, NUMERO_, NUM_LIN) VALUES "
      "('E', 10, 1, 7, 0)");
  ASSERT_EQ(l.Insert(sql_), 1);
  auto fila = Row("SELECT IVA_, FACTORC FROM LINEAENTRADA WHERE " + Donde());
  EXPECT_EQ(fila["IVA_"].AsInt64(), 4);
  EXPECT_EQ(fila["FACTORC"].AsDouble(), 24);
  EXPECT_EQ(Count("INTST_DECLARACION", Donde()), 0);
  EXPECT_EQ(Count("VAL_PROP_LIN_ENT", Donde()), 2);
}

// A new variant is stored with the line unless the line is a link's partner
// (its document already has it) or its values are variable (no DESGLOSE row).
TEST_F(LineaAlmacenTest, ANewVariantIsStoredWithItsFirstLine) {
  // The third argument marks LOTE's values as variable; the last case uses it to make the variant
  // variable.
  Propiedad("LOTE", {}, true);
  struct Caso {
    bool enlace, variable;
    int desgloseGuardado, filasDesglose;
  };
  // Plain new variant 3: its DESGLOSE row is added and the values refer to 3. As a link's partner
  // the values still refer to 3 but no DESGLOSE row is added. With a variable property the values
  // are stored under 0 and no DESGLOSE row exists.
  const Caso casos[] = {{false, false, 3, 1}, {true, false, 3, 0}, {false, true, 0, 0}};
  int numLin = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(numLin);
    TLineaAlmacen& l = nota_.AddLinea();
    l.GetArticulo().SetArticulo("ART");
    l.SetNumLin(numLin);
    TLineaAlmacen otra;
    // A non-null LineaEnlace marks the line as a link's partner; otra only has to outlive the
    // insert.
    if (c.enlace) l.LineaEnlace = &otra;
    auto desglose = std::make_unique<TDesglose>();
    desglose->SetDesglose(3);
    const std::vector<std::pair<std::string, std::string>> valores = {
        {"COLOR", "ROJO"}, {c.variable ? "LOTE" : "TALLA", "M"}};
    for (size_t i = 0; i < valores.size(); ++i) {
      desglose->AddValor()->SetValor(valores[i].second);
      TPropiedad* propiedad = desglose->NuevaPropiedadCopia(static_cast<int>(i));
      propiedad->SetPropiedad(valores[i].first);
      propiedad->SetValoresVariables(valores[i].first == "LOTE");
    }
    desglose->SetNuevo(true);
    desglose->SetSeleccionado(true);
    l.GetArticulo().GetDesgloses().Add(std::move(desglose));
    ASSERT_EQ(l.Insert(sql_), 1);
    EXPECT_EQ(Count("DESGLOSE", "ARTICULO_ = 'ART' AND DESGLOSE_ = 3"), c.filasDesglose);
    EXPECT_EQ(
        Count("VAL_PROP_LIN_SAL", Donde() + " AND NUM_LIN = " + std::to_string(numLin) +
                                      " AND DESGLOSE_ = " + std::to_string(c.desgloseGuardado)),
        2);
    // Removes variant 3 so that the next case starts without it.
    Run("DELETE FROM DESGLOSE WHERE DESGLOSE_ = 3");
    ++numLin;
  }
}

// The picture is kept as bytes; bytes that are no picture are stored NULL.
TEST_F(LineaAlmacenTest, ThePictureIsStoredAndReadBackAsBytes) {
  const std::string png("\x89PNG\r\n\x1a\n-datos-", 14);
  for (const std::string& bytes : {png, std::string("no es imagen")}) {
    TSalidaAlmacen nota;
    Clave(nota, 10, 1, 9);
    TLineaAlmacen& l = nota.AddLinea();
    // The two cases use different line numbers under note 10/1/9, so both inserts can succeed.
    l.SetNumLin(bytes == png ? 0 : 1);
    l.GetArticulo().SetArticulo("ART");
    l.SetImagen(bytes);
    ASSERT_EQ(l.Insert(sql_), 1);
    TLineaAlmacen& leida = nota.AddLinea();
    leida.SetNumLin(l.NUM_LIN);
    leida.SetImagen("antes");
    EXPECT_EQ(leida.LoadLsImg(query_), 1);
    // The picture is replaced only when the stored column holds one. For the non-picture bytes the
    // column is NULL and "antes" remains.
    EXPECT_EQ(leida.GetImagen(), bytes == png ? png : "antes");
  }
}

TEST_F(LineaAlmacenTest, AFailedInsertIsShownOnceAndRaisedOn) {
  TLineaAlmacen& l = nota_.AddLinea();
  l.GetArticulo().SetArticulo("ART");
  l.SetNumLin(0);
  ASSERT_EQ(l.Insert(sql_), 1);
  dialogs_.Expect(ui::ModalResult::OK);
  // Inserting the same key twice fails. The error is shown once, then raised as ELineaMostrada.
  EXPECT_THROW(l.Insert(sql_), ELineaMostrada);  // the key is taken
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  // rfind from position 0 checks that the text starts with the prefix; the size check below
  // requires the database message after it.
  EXPECT_EQ(dialogs_.Calls()[0].text.rfind("Error guardando línea documento: \n\n", 0), 0u);
  EXPECT_GT(dialogs_.Calls()[0].text.size(),
            std::string("Error guardando línea documento: \n\n").size());
}

TEST_F(LineaAlmacenTest, AFailedUpdateIsShownOnceAndRaisedOn) {
  TLineaAlmacen& l = nota_.AddLinea();
  l.GetArticulo().SetArticulo("ART");
  l.SetNumLin(0);
  ASSERT_EQ(l.Insert(sql_), 1);
  // A four-character warehouse code makes the update fail, as it does an insert in the
  // overlong-text test.
  l.GetAlmacen().SetCodigoAlmacen("A012");
  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_THROW(l.Update(sql_), ELineaMostrada);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text.rfind("Update - Línea: \n\n", 0), 0u);
}

// Only the day of an extension date is stored, and a date without one is
// none.
TEST_F(LineaAlmacenTest, ExtensionDatesKeepTheirDayOnly) {
  TLineaAlmacen& l = nota_.AddLinea();
  l.GetArticulo().SetArticulo("ART");
  l.SetNumLin(0);
  // 45000.75 is stored as day 45000. 0.5 has no whole day, so it is stored as NULL and read back
  // as 0.
  l.SetFechaContratoEmi(45000.75);
  l.SetFechaOpeEmi(0.5);
  l.SetNumLinPedido(3);
  ASSERT_EQ(l.Insert(sql_), 1);
  auto fila = Row("SELECT * FROM FACE_AMP_LIN_FAC WHERE " + Donde());
  EXPECT_EQ(fila["FECHA_CONTRATO_EMI"].AsDateTime(), 45000);
  EXPECT_TRUE(fila["FECHA_OPE_EMI"].IsNull());
  EXPECT_EQ(fila["NUM_LIN_PEDIDO"].AsDouble(), 3);
  EXPECT_TRUE(fila["INDICAR_REF_ALB"].IsNull());

  TLineaAlmacen& leida = nota_.AddLinea();
  leida.SetNumLin(0);
  leida.Load(query_, false);
  EXPECT_EQ(leida.GetFechaContratoEmi(), 45000);
  EXPECT_EQ(leida.GetFechaOpeEmi(), 0);
  EXPECT_EQ(leida.GetNumLinPedido(), 3);
}

// A 15-character article code or a 4-character warehouse code makes the insert raise. The dialog
// names the column and no line row remains.
TEST_F(LineaAlmacenTest, AnOverlongTextRaisesNamingItAndWritesNothing) {
  const std::pair<const char*, const char*> casos[] = {{"ARTICULO_", "ART45678901234X"},
                                                       {"ALMACEN_", "A012"}};
  for (const auto& [campo, valor] : casos) {
    SCOPED_TRACE(campo);
    TSalidaAlmacen nota;
    Clave(nota, 10, 1, 8);
    TLineaAlmacen& l = nota.AddLinea();
    l.SetNumLin(0);
    l.GetArticulo().SetArticulo(std::string(campo) == "ARTICULO_" ? valor : "ART");
    l.GetAlmacen().SetCodigoAlmacen(std::string(campo) == "ALMACEN_" ? valor : "A01");
    dialogs_.Expect(ui::ModalResult::OK);
    EXPECT_THROW(l.Insert(sql_), Exception);
    ASSERT_FALSE(dialogs_.Calls().empty());
    EXPECT_NE(dialogs_.Calls().back().text.find(campo), std::string::npos);
    EXPECT_EQ(Count("LINEASALIDA", "NUMERO_ = 8"), 0);
  }
}

// Loading a line number with no stored row returns 0 and keeps the line's fields, though its texts
// are emptied. LoadDescuentos likewise returns 0 and keeps the second discount.
TEST_F(LineaAlmacenTest, LoadOfALineNotStoredChangesNothing) {
  TLineaAlmacen& l = nota_.AddLinea();
  l.SetNumLin(3);
  l.CONCEPTO = "mío";
  l.SetDto2(7);
  l.GetTextos().Add("se va");
  EXPECT_EQ(l.Load(query_, false), 0);
  EXPECT_EQ(l.CONCEPTO, "mío");
  EXPECT_EQ(l.GetTextos().GetCount(), 0);
  EXPECT_EQ(l.LoadDescuentos(query_), 0);
  EXPECT_EQ(l.GetDto2(), 7);
}

TEST_F(LineaAlmacenTest, LinkRowsAndSingleColumnUpdates) {
  TSalidaAlmacen pedido;
  Clave(pedido, 9, 2, 5);
  TLineaAlmacen& deNota = nota_.AddLinea();
  deNota.SetNumLin(1);
  TLineaAlmacen& dePedido = pedido.AddLinea();
  dePedido.SetNumLin(4);
  // Writes one REFERENCIASSALIDA row from the note line to the order line, with both sides 'S'. A
  // null target writes nothing and returns 0.
  EXPECT_EQ(deNota.InsertReferencia(sql_, &deNota, &dePedido), 1);
  auto refs = Rows("SELECT * FROM REFERENCIASSALIDA");
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0]["ES"].AsString(), "S");
  EXPECT_EQ(refs[0]["ES_REF"].AsString(), "S");
  EXPECT_EQ(refs[0]["TIPO_"].AsInt64(), 10);
  EXPECT_EQ(refs[0]["TIPO_REF"].AsInt64(), 9);
  EXPECT_EQ(refs[0]["NUM_LIN_REF"].AsInt64(), 4);
  EXPECT_EQ(deNota.InsertReferencia(sql_, &deNota, nullptr), 0);
  // No entries loaded: the stored rows stay.
  EXPECT_EQ(deNota.UpdateReferencias(sql_), 0);
  EXPECT_EQ(Count("REFERENCIASSALIDA", "1 = 1"), 1);

  deNota.GetArticulo().SetArticulo("ART");
  deNota.SetCantServida(3);
  ASSERT_EQ(deNota.Insert(sql_), 1);
  // The addition happens in the database only: the row goes from 3 to 5 while the object keeps 3.
  EXPECT_EQ(deNota.AddCantServida(sql_, 2), 1);
  EXPECT_EQ(Row("SELECT CANT_SERVIDA FROM LINEASALIDA WHERE " + Donde())["CANT_SERVIDA"].AsDouble(),
            5);
  EXPECT_EQ(deNota.GetCantServida(), 3);

  deNota.RAPEL_GENERADO = 1.5;
  // A rapel code of 0 is stored as NULL.
  deNota.RAPEL_CODIGO = 0;
  EXPECT_EQ(deNota.UpdateRapel(sql_), 1);
  auto rapel = Row("SELECT RAPEL_GENERADO, RAPEL_CODIGO FROM LINEASALIDA WHERE " + Donde());
  EXPECT_EQ(rapel["RAPEL_GENERADO"].AsDouble(), 1.5);
  EXPECT_TRUE(rapel["RAPEL_CODIGO"].IsNull());

  deNota.SetComprado(2);
  // The object takes 4 as its bought quantity, while the stored COMPRADO is the line's state 2.
  EXPECT_EQ(deNota.UpdateCantComprada(sql_, 4), 1);
  EXPECT_EQ(deNota.GetCantComprada(), 4);
  EXPECT_EQ(Row("SELECT COMPRADO FROM LINEASALIDA WHERE " + Donde())["COMPRADO"].AsInt64(), 2);

  TEntradaAlmacen compra;
  Clave(compra, 10, 1, 7);
  TLineaAlmacen& deCompra = compra.AddLinea();
  sql_.SetSQL("SELECT 1 FROM RDB$DATABASE");
  // A purchase line has no bought quantity to update: the call returns 0, leaves sql_'s text
  // unchanged and keeps the quantity at 0.
  EXPECT_EQ(deCompra.UpdateCantComprada(sql_, 4), 0);
  EXPECT_EQ(sql_.SQL(), "SELECT 1 FROM RDB$DATABASE");  // no statement of its own
  EXPECT_EQ(deCompra.GetCantComprada(), 0);
}

// Numbers are reused: a line deleted by the document leaves no property
// values or extension behind for the next line under its key.
TEST_F(LineaAlmacenTest, DeletedLinesTakeTheirValuesAndExtensionWithThem) {
  // Three lines, each with a two-value variant, give 3 × 2 = 6 property values on insert.
  for (int i = 0; i < 3; ++i) {
    TLineaAlmacen& l = nota_.AddLinea();
    ConVariante(l);
    l.SetIndicarRefAlb(true);
  }
  nota_.InsertLineas(sql_);
  ASSERT_EQ(Count("VAL_PROP_LIN_SAL", Donde()), 6);
  nota_.GetLineas().Delete(2);
  nota_.SaveLineas(sql_);
  EXPECT_EQ(Count("VAL_PROP_LIN_SAL", Donde() + " AND NUM_LIN = 2"), 0);
  EXPECT_EQ(Count("FACE_AMP_LIN_FAC", Donde() + " AND NUM_LIN = 2"), 0);
  nota_.DeleteAllLineas(sql_);
  EXPECT_EQ(Count("VAL_PROP_LIN_SAL", Donde()), 0);
  EXPECT_EQ(Count("FACE_AMP_LIN_FAC", Donde()), 0);
}

}  // namespace
