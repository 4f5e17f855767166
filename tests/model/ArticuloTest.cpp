/*
 * Checks how TArticulo, held through TArticuloConCompanias, reads and writes its ARTICULO row and
 * its satellite tables in the rolled-back company database. Each test stores articles with Insert,
 * Update or the fixture's GuardarArticulo, changes rows behind them with raw SQL through Run, and
 * reads the outcome back with Articulo, Row or Count. The clock is fixed at kAhora so the insert
 * date can be compared exactly. The satellite tests share one rule: an update deletes rows of a
 * satellite list only after that list was loaded, and otherwise only adds what is listed.
 */
#include "model/articles/Articulo.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Almacen.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Marca.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "model/articles/Tasa.h"
#include "model/parties/Proveedor.h"
#include "model/parties/RefProveedor.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/ArticuloFixture.h"
#include "tests/support/FixedClock.h"
#include "tests/support/TestDatabase.h"

namespace {

using Fila = std::map<std::string, Variant>;

// The instant clock_ is fixed at; a new article's FECHAALTA is expected to equal it.
const TDateTime kAhora = EncodeDateTime({2024, 3, 5, 10, 20, 30, 0});

// Works on the shared company database in a transaction that is rolled back.
class ArticuloTest : public articulo_fixture::ArticuloFixture {
protected:
  testing_support::FixedClock clock_{kAhora};

  // The article's row as column to value, or an empty map when no row has the code; the code is
  // pasted into the SQL unescaped.
  Fila Articulo(const std::string& codigo) {
    return Row("SELECT * FROM ARTICULO WHERE ARTICULO_='" + codigo + "'");
  }
};

// A fresh article carries the title, object code and 14-character code length shown, is no longer
// new after Insert but not loaded either, and writes NULL to each listed column and the fixed
// values checked below.
TEST_F(ArticuloTest, ANewArticleStoresItsDefaults) {
  TArticuloConCompanias articulo;
  EXPECT_EQ(articulo->GetTitulo(), "Artículo");
  EXPECT_EQ(articulo->GetCodigoObjeto(), "ARTIC");
  EXPECT_EQ(articulo->GetLongitudCodigo(), 14);
  articulo->SetArticulo("NUEVO");
  ASSERT_EQ(articulo->Insert(sql_), 1);
  EXPECT_FALSE(articulo->GetNuevo());
  EXPECT_FALSE(articulo->GetCargado());

  Fila fila = Articulo("NUEVO");
  for (const char* columna :
       {"IVA_", "IVACOMPRA_", "MAGNITUD_", "SUBFAMILIA_", "FAMILIA_", "MARCA_", "GRUPO_", "TASA_",
        "PORTASA", "IMPTASA", "CTACONTASAVEN", "CTACONTASACOM", "FECHABAJA", "INTST_CN8",
        "PORDTO_MAXIMO", "DESCRIPCION2N", "TIPO2N"}) {
    EXPECT_TRUE(fila[columna].IsNull()) << columna;
  }
  EXPECT_EQ(fila["COLORBOTON"].AsInteger(), 6671237);
  EXPECT_EQ(fila["FACTOR"].AsDouble(), 1);
  EXPECT_EQ(fila["FACTORCOMPRA"].AsDouble(), 1);
  EXPECT_EQ(fila["ORDART"].AsInteger(), 1);
  EXPECT_EQ(fila["EXTRASAUTO"].AsInteger(), 1);
  EXPECT_EQ(fila["AFECTA_STOCK"].AsString(), "S");
  EXPECT_EQ(fila["CANJEABLE"].AsString(), "N");
  EXPECT_EQ(fila["ARTWEB"].AsInteger(), 0);
  EXPECT_NEAR(fila["FECHAALTA"].AsDateTime(), kAhora, 1e-8);
  EXPECT_EQ(fila["ULTPROVEEDOR"].AsString(), "");
  EXPECT_EQ(fila["FONTNAME"].AsString(), "Tahoma");
  EXPECT_TRUE(fila["FONTSTYLE"].IsNull());
}

// Each case stores a fresh article, changes its row by raw UPDATE and loads it with SetDatos into
// an object that already has font colour 4242 and a levy, showing which stored values SetDatos
// takes, which it replaces with defaults and which it leaves.
TEST_F(ArticuloTest, LoadRules) {
  struct Caso {
    const char* set;  // assignments of an UPDATE of the stored row
    std::function<void(const TArticulo&)> check;
  };
  const std::vector<Caso> casos = {
      {"COLORBOTON=NULL", [](const TArticulo& a) { EXPECT_EQ(a.GetColorBoton(), 6266376); }},
      {"COLORBOTON=255", [](const TArticulo& a) { EXPECT_EQ(a.GetColorBoton(), 255); }},
      {"FONTNAME='', FONTCOLOR=99, FONTSIZE=30, FONTSTYLE=3",
       [](const TArticulo& a) {
         // An empty font name discards the stored colour, size and style: the font becomes Arial,
         // size 7, bold, and the colour stays the object's 4242.
         EXPECT_EQ(a.GetFont(), (TFuenteBoton{"Arial", 4242, 7, TFuenteBoton::fsBold}));
       }},
      {"FONTNAME='Verdana', FONTCOLOR=99, FONTSIZE=12, FONTSTYLE=4",
       [](const TArticulo& a) {
         // A stored style of 4 is expected to load as no style at all.
         EXPECT_EQ(a.GetFont(), (TFuenteBoton{"Verdana", 99, 12, 0}));
       }},
      {"FONTNAME='Verdana', FONTSTYLE=NULL",
       [](const TArticulo& a) { EXPECT_EQ(a.GetFont().estilo, TFuenteBoton::fsBold); }},
      {"FONTNAME='Verdana', FONTSTYLE=2",
       [](const TArticulo& a) { EXPECT_EQ(a.GetFont().estilo, TFuenteBoton::fsUnderline); }},
      {"PORDTO_MAXIMO=NULL", [](const TArticulo& a) { EXPECT_EQ(a.GetPorDtoMaximo(), -1); }},
      {"PORDTO_MAXIMO=15", [](const TArticulo& a) { EXPECT_EQ(a.GetPorDtoMaximo(), 15); }},
      {"TASA_=NULL", [](const TArticulo& a) { EXPECT_EQ(a.GetTasa(), nullptr); }},
      {"TASA_=7",
       [](const TArticulo& a) {
         // With TASA_ 7 a levy object with that code is expected, while with NULL the levy set on
         // the object beforehand is dropped.
         ASSERT_NE(a.GetTasa(), nullptr);
         EXPECT_EQ(a.GetTasa()->GetTasa(), 7);
       }},
      {"MARGENFIJO=2, ARTWEB=3, EXTRASAUTO=0, AFECTA_STOCK='s', CANJEABLE='S', SINCRONIZADO='S'",
       [](const TArticulo& a) {
         EXPECT_TRUE(a.GetMargenFijo());
         EXPECT_TRUE(a.GetArtWeb());
         EXPECT_FALSE(a.GetExtrasAuto());
         // The lowercase 's' loads as false, while CANJEABLE's 'S' loads as true; MARGENFIJO 2 and
         // ARTWEB 3 both load as true.
         EXPECT_FALSE(a.GetAfectaStock());
         EXPECT_TRUE(a.GetCanjeable());
         EXPECT_TRUE(a.GetSincronizado());
       }},
  };
  int n = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.set);
    // Distinct codes, LR1 to LR11, because every case's row stays in the same uncommitted
    // transaction.
    const std::string codigo = "LR" + std::to_string(++n);
    GuardarArticulo(codigo);
    Run(std::string("UPDATE ARTICULO SET ") + caso.set + " WHERE ARTICULO_='" + codigo + "'");

    TArticuloConCompanias articulo;
    // This colour is what the empty-font-name case expects to survive the load.
    articulo->GetFont().color = 4242;
    articulo->SetTasa(std::make_unique<TTasa>());  // a levy left from before goes
    query_.SetSQL("SELECT * FROM ARTICULO WHERE ARTICULO_='" + codigo + "'");
    query_.Open();
    // The caller opens the query and closes it after SetDatos has read the current row.
    articulo->SetDatos(query_);
    query_.Close();
    EXPECT_TRUE(articulo->GetCargado());
    EXPECT_FALSE(articulo->GetNuevo());
    caso.check(*articulo);
  }
}

// Only one style survives in FONTSTYLE: with several bits set, the stored number is that of the
// last one in the order bold 0, italic 1, underline 2, strikeout 3, and no style is stored as
// NULL; e.g. bold|italic gives 1.
TEST_F(ArticuloTest, FontStyleStoresTheLastStylePresent) {
  struct Caso {
    uint8_t estilo;
    int almacenado;  // -1: NULL
  };
  using F = TFuenteBoton;
  const Caso casos[] = {{F::fsBold | F::fsItalic | F::fsUnderline, 2},
                        {F::fsBold | F::fsItalic, 1},
                        {F::fsBold | F::fsStrikeOut, 3},
                        {F::fsBold, 0},
                        {0, -1}};
  int n = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.almacenado);
    const std::string codigo = "FS" + std::to_string(++n);
    TArticuloConCompanias articulo;
    articulo->SetArticulo(codigo);
    articulo->GetFont().estilo = caso.estilo;
    ASSERT_EQ(articulo->Insert(sql_), 1);
    const Variant stored = Articulo(codigo)["FONTSTYLE"];
    if (caso.almacenado < 0)
      EXPECT_TRUE(stored.IsNull());
    else
      EXPECT_EQ(stored.AsInteger(), caso.almacenado);
  }
}

// The values set before SetDatos are the ones expected after it, because the selected row has none
// of these columns.
TEST_F(ArticuloTest, OptionalColumnsAreKeptWhenTheRowLacksThemButArtWebIsRequired) {
  GuardarArticulo("OP1");
  const char* opcionales[] = {"ARTALIAS",     "DTO_MATERIALREP", "ORDART",       "EXTRASAUTO",
                              "AFECTA_STOCK", "CANJEABLE",       "PUNTOS_CANJE", "FORMULASTOCK"};
  // Builds a SELECT naming every ARTICULO column in table order, read from the system table
  // RDB$RELATION_FIELDS, except those listed in sin.
  auto select = [&](const std::vector<std::string>& sin) {
    std::string columnas;
    db::Query q(db_, tr_);
    q.SetSQL(
        "SELECT TRIM(RDB$FIELD_NAME) AS C FROM RDB$RELATION_FIELDS WHERE "
        "RDB$RELATION_NAME='ARTICULO' ORDER BY RDB$FIELD_POSITION");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const std::string c = q.FieldByName("C").AsString();
      if (std::find(sin.begin(), sin.end(), c) != sin.end()) continue;
      columnas += (columnas.empty() ? "" : ", ") + c;
    }
    return "SELECT " + columnas + " FROM ARTICULO WHERE ARTICULO_='OP1'";
  };

  TArticuloConCompanias articulo;
  articulo->SetArtAlias("alias");
  articulo->SetDtoMaterialRep(3);
  articulo->SetOrdArt(5);
  articulo->SetExtrasAuto(false);
  articulo->SetAfectaStock(false);
  articulo->SetCanjeable(true);
  articulo->SetPuntosCanje(7);
  articulo->SetFormulaStock("f");
  query_.SetSQL(select({std::begin(opcionales), std::end(opcionales)}));
  query_.Open();
  articulo->SetDatos(query_);
  query_.Close();
  EXPECT_EQ(articulo->GetArticulo(), "OP1");
  EXPECT_EQ(articulo->GetArtAlias(), "alias");
  EXPECT_EQ(articulo->GetDtoMaterialRep(), 3);
  EXPECT_EQ(articulo->GetOrdArt(), 5);
  EXPECT_FALSE(articulo->GetExtrasAuto());
  EXPECT_FALSE(articulo->GetAfectaStock());
  EXPECT_TRUE(articulo->GetCanjeable());
  EXPECT_EQ(articulo->GetPuntosCanje(), 7);
  EXPECT_EQ(articulo->GetFormulaStock(), "f");

  // Only ARTWEB is left out this time, and its absence makes SetDatos throw.
  query_.SetSQL(select({"ARTWEB"}));
  query_.Open();
  EXPECT_THROW(articulo->SetDatos(query_), Exception);
  query_.Close();
}

// The IVA rows hold code, rate and surcharge; levy 5 points at 93 for sales and 94 for purchases,
// so the loaded article shows rates and surcharges it never stored itself.
TEST_F(ArticuloTest, SelectReadsTheJoinedVatTypesAndTheProfilesGroup) {
  Run("INSERT INTO IVA VALUES (91, 21, 5.2)");
  Run("INSERT INTO IVA VALUES (92, 10, 1.4)");
  Run("INSERT INTO IVA VALUES (93, 4, 0.5)");
  Run("INSERT INTO IVA VALUES (94, 7, 1)");
  Run("INSERT INTO TASAS (TASA_, NOMBRE_TASA, IVAVENTA_TASA_, IVACOMPRA_TASA_) "
      "VALUES (5, 'Envases', 93, 94)");
  Run("INSERT INTO MAGNITUD VALUES ('KG', 'Kilos', 'N', 'N')");
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("SEL1");
    articulo->SetNombre("Cerveza Rubia");
    articulo->GetIva()->SetCodigoIva(91);
    articulo->GetIvaCompra().SetCodigoIva(92);
    articulo->GetMagnitud()->SetMagnitud("KG");
    articulo->SetTasa(std::make_unique<TTasa>());
    articulo->GetTasa()->SetTasa(5);
    articulo->SetGrupo("G1");
    articulo->SetPosicion(3);
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  // A profile row for CAJA giving group G2 and position 9, expected to be read only once the
  // article's profile is set.
  Run("INSERT INTO ART_PERFIL VALUES ('CAJA', 'SEL1', 'G2', 9)");

  TArticuloConCompanias articulo;
  articulo->SetArticulo("SEL1");
  ASSERT_EQ(articulo->Select(query_), 1);
  EXPECT_TRUE(articulo->GetCargado());
  EXPECT_FALSE(articulo->GetNuevo());
  EXPECT_EQ(articulo->GetIva()->GetIva(), 21);
  EXPECT_EQ(articulo->GetIva()->GetRec(), 5.2);
  EXPECT_EQ(articulo->GetIvaCompra().GetCodigoIva(), 92);
  EXPECT_EQ(articulo->GetIvaCompra().GetIva(), 10);
  EXPECT_EQ(articulo->GetIvaCompra().GetRec(), 1.4);
  EXPECT_EQ(articulo->GetMagnitud()->GetDescripcion(), "Kilos");
  ASSERT_NE(articulo->GetTasa(), nullptr);
  EXPECT_EQ(articulo->GetTasa()->GetIvaVenta().GetIva(), 4);
  EXPECT_EQ(articulo->GetTasa()->GetIvaVenta().GetRec(), 0.5);
  EXPECT_EQ(articulo->GetTasa()->GetIvaCompra().GetIva(), 7);
  EXPECT_EQ(articulo->GetTasa()->GetIvaCompra().GetRec(), 1);
  EXPECT_EQ(articulo->GetGrupo(), "G1");
  EXPECT_EQ(articulo->GetPosicion(), 3);

  articulo->SetPerfil("CAJA");
  ASSERT_EQ(articulo->Select(query_), 1);
  EXPECT_EQ(articulo->GetGrupo(), "G2");
  EXPECT_EQ(articulo->GetPosicion(), 9);

  // With no code, Select is expected to find the article by name regardless of case and to load
  // the stored spelling.
  TArticuloConCompanias porNombre;
  porNombre->SetNombre("CERVEZA rubia");
  ASSERT_EQ(porNombre->Select(query_), 1);
  EXPECT_EQ(porNombre->GetArticulo(), "SEL1");
  EXPECT_EQ(porNombre->GetNombre(), "Cerveza Rubia");
}

// Neither a missing code nor a 15-character one is cut down to the stored 14-character
// ABCDEFGHIJKLMN: Select finds nothing, Exists is false, and the object keeps its name and stays
// new.
TEST_F(ArticuloTest, AMissingOrOverlongCodeIsNeverCut) {
  GuardarArticulo("ABCDEFGHIJKLMN");
  Run("UPDATE ARTICULO SET NOMBRE='Otro' WHERE ARTICULO_='ABCDEFGHIJKLMN'");
  for (const char* codigo : {"NOEXISTE", "ABCDEFGHIJKLMNO"}) {
    SCOPED_TRACE(codigo);
    TArticuloConCompanias articulo;
    articulo->SetArticulo(codigo);
    articulo->SetNombre("antes");
    EXPECT_EQ(articulo->Select(query_), 0);
    EXPECT_FALSE(articulo->Exists(query_));
    EXPECT_EQ(articulo->GetNombre(), "antes");
    EXPECT_TRUE(articulo->GetNuevo());
  }

  TArticuloConCompanias largo;
  largo->SetArticulo("ABCDEFGHIJKLMNO");
  // Runs Insert and Update through member pointers; both must reject the 15-character code with
  // the same message, and the stored 14-character row keeps the name Otro.
  for (auto write : {&TArticulo::Insert, &TArticulo::Update}) {
    try {
      ((*largo).*write)(sql_);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "El código de artículo ABCDEFGHIJKLMNO tiene más de 14 caracteres.");
    }
  }
  EXPECT_EQ(Articulo("ABCDEFGHIJKLMN")["NOMBRE"].AsString(), "Otro");
}

// A withdrawal "date" holding only a time is no date at all.
TEST_F(ArticuloTest, AWithdrawalTimeWithoutADateIsStoredAsNull) {
  TArticuloConCompanias articulo;
  articulo->SetArticulo("FB1");
  // 0.75 is a time of day with a zero date part; it is expected to be stored as NULL, and a date
  // plus that time to be stored as the date alone.
  articulo->SetFechaBaja(0.75);
  ASSERT_EQ(articulo->Insert(sql_), 1);
  EXPECT_TRUE(Articulo("FB1")["FECHABAJA"].IsNull());
  articulo->SetFechaBaja(EncodeDate(2024, 6, 1) + 0.75);
  ASSERT_EQ(articulo->Update(sql_), 1);
  EXPECT_DOUBLE_EQ(Articulo("FB1")["FECHABAJA"].AsDateTime(), EncodeDate(2024, 6, 1));  // a date
}

// Exists is expected to copy only the name from the row, leaving the other fields as set and the
// article still new and not loaded.
TEST_F(ArticuloTest, ExistsRefreshesCodeAndNameOnly) {
  GuardarArticulo("EX1");
  Run("UPDATE ARTICULO SET NOMBRE='Agua' WHERE ARTICULO_='EX1'");
  TArticuloConCompanias articulo;
  articulo->SetArticulo("EX1");
  articulo->SetTexto("texto");
  EXPECT_TRUE(articulo->Exists(query_));
  EXPECT_EQ(articulo->GetNombre(), "Agua");
  EXPECT_EQ(articulo->GetTexto(), "texto");
  EXPECT_TRUE(articulo->GetNuevo());
  EXPECT_FALSE(articulo->GetCargado());
}

// A plain TArticulo has none of the companion objects: Insert throws an error naming TMagnitud,
// Clear throws as well, and no row is written.
TEST_F(ArticuloTest, AMissingCompanionIsNamed) {
  TArticulo articulo;
  articulo.SetArticulo("SOLO");
  try {
    articulo.Insert(sql_);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("TMagnitud"), std::string::npos) << e.Message();
  }
  EXPECT_THROW(articulo.Clear(), Exception);
  EXPECT_TRUE(Articulo("SOLO").empty());
}

// Every field changed, written and read back: a second load and update
// writes the same row again.
TEST_F(ArticuloTest, EveryColumnSurvivesAnUpdateAndAReload) {
  // The row starts from GuardarArticulo's defaults; the block then sets every field on a selected
  // article and writes it with one Update.
  GuardarArticulo("RT1");
  {
    TArticuloConCompanias a;
    a->SetArticulo("RT1");
    ASSERT_EQ(a->Select(query_), 1);
    a->SetNombre("Nombre");
    a->SetArtAlias("Alias");
    a->SetFechaAlta(EncodeDateTime({2023, 1, 2, 3, 4, 5, 0}));
    a->SetFechaBaja(EncodeDate(2025, 1, 31));
    a->GetMagnitud()->SetMagnitud("UD");
    a->GetIva()->SetCodigoIva(1);
    a->GetIvaCompra().SetCodigoIva(2);
    a->GetSubFamilia()->SetSubFamilia("SF1");
    a->GetSubFamilia()->GetFamilia()->SetFamilia("F1");
    a->GetProveedor()->SetProveedor("P1");
    a->GetMarca().SetCodigoMarca("M1");
    a->SetTarifa1(1.1);
    a->SetTarifa1S(1.2);
    a->SetTarifa2(2.1);
    a->SetTarifa2S(2.2);
    a->SetTarifa3(3.1);
    a->SetTarifa3S(3.2);
    a->SetPtp(4);
    a->SetPrecioCoste(5);
    a->SetPuntoVerde(0.06);
    a->SetMargenFijo(true);
    // Each of the three rates gets four margins, 11..13, 21..23, 31..33 and 41..43, so a value
    // written to the wrong rate or margin kind is caught; e.g. MARGENCOMT2S must hold 42.
    for (int t = 1; t <= 3; ++t) {
      a->SetMargenT(t, 10 + t);
      a->SetMargenTS(t, 20 + t);
      a->SetMargenComT(t, 30 + t);
      a->SetMargenComTS(t, 40 + t);
    }
    a->SetFactor(6);
    a->SetFactorCompra(24);
    a->SetTexto("Texto");
    a->SetCtaConVen("7000");
    a->SetCtaConCom("6000");
    a->SetRefProveedor("REF");
    a->SetGrupo("G1");
    a->SetPosicion(4);
    a->SetImagen("img.png");
    a->SetColorBoton(123);
    a->SetFont({"Verdana", 255, 12, TFuenteBoton::fsItalic});
    a->SetTasa(std::make_unique<TTasa>());
    a->GetTasa()->SetTasa(5);
    a->SetPorTasa(1.5);
    a->SetImpTasa(0.25);
    a->SetCtaConTasaVen("7001");
    a->SetCtaConTasaCom("6001");
    a->SetTextoAmpliado("Ampliado");
    a->SetPeso(1.25);
    a->SetPortes(2.5);
    a->SetFianza(0.1);
    a->SetArtAsociado("ASOC");
    a->SetSincronizado(true);
    a->SetTimeUpdate(EncodeDateTime({2024, 2, 3, 4, 5, 6, 0}));
    a->SetIntstCN8(22030001);
    a->SetDtoCompra(3);
    a->SetCosteBruto(4.5);
    a->SetDtoMaterialRep(6);
    a->SetLitros(0.33);
    a->SetPorDtoMaximo(25);
    a->SetOrdArt(9);
    a->SetExtrasAuto(false);
    a->SetAfectaStock(false);
    a->SetCanjeable(true);
    a->SetPuntosCanje(100);
    a->SetFormulaStock("F*2");
    a->SetArtWeb(true);
    ASSERT_EQ(a->Update(sql_), 1);
    EXPECT_TRUE(a->GetCargado());
  }
  const Fila primera = Articulo("RT1");
  // A sample of columns with what the update must have written; ULTPROVEEDOR also gets the
  // supplier P1, and FONTSTYLE 1 stands for italic.
  const std::map<std::string, Variant> esperado = {{"MAGNITUD_", "UD"},
                                                   {"IVA_", 1},
                                                   {"IVACOMPRA_", 2},
                                                   {"SUBFAMILIA_", "SF1"},
                                                   {"FAMILIA_", "F1"},
                                                   {"NOMBRE", "Nombre"},
                                                   {"ARTALIAS", "Alias"},
                                                   {"TARIFA3S", 3.2},
                                                   {"MARGENFIJO", 1},
                                                   {"MARGENCOMT2S", 42.0},
                                                   {"FACTORCOMPRA", 24.0},
                                                   {"ULTPROVEEDOR", "P1"},
                                                   {"PROVEEDOR_", "P1"},
                                                   {"GRUPO_", "G1"},
                                                   {"POSICION", 4},
                                                   {"COLORBOTON", 123},
                                                   {"FONTNAME", "Verdana"},
                                                   {"FONTSTYLE", 1},
                                                   {"TASA_", 5},
                                                   {"PORTASA", 1.5},
                                                   {"CTACONTASACOM", "6001"},
                                                   {"SINCRONIZADO", "S"},
                                                   {"INTST_CN8", 22030001},
                                                   {"PORDTO_MAXIMO", 25.0},
                                                   {"ORDART", 9},
                                                   {"EXTRASAUTO", 0},
                                                   {"AFECTA_STOCK", "N"},
                                                   {"CANJEABLE", "S"},
                                                   {"MARCA_", "M1"},
                                                   {"ARTWEB", 1}};
  for (const auto& [columna, valor] : esperado) {
    const Variant& actual = primera.at(columna);
    // Double expectations compare with a tolerance; the rest compare as text, so an integer column
    // is matched against 1 and a flag column against "S".
    if (valor.GetType() == Variant::Type::Double)
      EXPECT_DOUBLE_EQ(actual.AsDouble(), valor.AsDouble()) << columna;
    else
      EXPECT_EQ(actual.AsString(), valor.AsString()) << columna;
  }

  // A second article loads the row, writes it back unchanged and must leave every column as it
  // was, at least 76 of them.
  TArticuloConCompanias b;
  b->SetArticulo("RT1");
  ASSERT_EQ(b->Select(query_), 1);
  EXPECT_EQ(b->GetMargenComT(3), 33);
  EXPECT_EQ(b->GetFont(), (TFuenteBoton{"Verdana", 255, 12, TFuenteBoton::fsItalic}));
  EXPECT_DOUBLE_EQ(b->GetFechaBaja(), EncodeDate(2025, 1, 31));
  ASSERT_EQ(b->Update(sql_), 1);
  const Fila segunda = Articulo("RT1");
  ASSERT_EQ(primera.size(), segunda.size());
  int comparadas = 0;
  for (const auto& [columna, valor] : primera) {
    EXPECT_TRUE(segunda.at(columna) == valor) << columna;
    ++comparadas;
  }
  EXPECT_GE(comparadas, 76);

  // UpdateTarifas is expected to write only the rates: the changed name stays Nombre in the row.
  b->SetTarifa1(9.5);
  b->SetTarifa3S(8.5);
  b->SetNombre("no se escribe");
  EXPECT_EQ(b->UpdateTarifas(sql_), 1);
  const Fila tercera = Articulo("RT1");
  EXPECT_EQ(tercera.at("TARIFA1").AsDouble(), 9.5);
  EXPECT_EQ(tercera.at("TARIFA3S").AsDouble(), 8.5);
  EXPECT_EQ(tercera.at("NOMBRE").AsString(), "Nombre");
}

TEST_F(ArticuloTest, ASubfamilyWithoutFamilyTakesTheArticlesFamily) {
  GuardarArticulo("SF1");
  Run("UPDATE ARTICULO SET SUBFAMILIA_='S1', FAMILIA_='F9' WHERE ARTICULO_='SF1'");
  // With FamiliaDeSubFamilia::Ninguna, the loaded subfamily is expected to share the article's
  // family object, which holds F9 from the row.
  TArticuloConCompanias::Ptr articulo =
      TArticuloConCompanias::Crear(TArticuloConCompanias::FamiliaDeSubFamilia::Ninguna);

  articulo->SetArticulo("SF1");
  ASSERT_EQ(articulo->Select(query_), 1);
  EXPECT_EQ(articulo->GetSubFamilia()->GetFamilia(), articulo->GetFamilia());
  EXPECT_EQ(articulo->GetFamilia()->GetFamilia(), "F9");

  // The row's family is the subfamily's family's code.
  TFamilia otra;
  otra.SetFamilia("F2");
  // The article is pointed at another family, yet the update writes FAMILIA_ from the subfamily's
  // family, still F9.
  articulo->SetFamilia(&otra);
  ASSERT_EQ(articulo->Update(sql_), 1);
  EXPECT_EQ(Articulo("SF1")["FAMILIA_"].AsString(), "F9");
  // Points the article back at the shared family so that it no longer refers to the local otra
  // when it is destroyed.
  articulo->SetFamilia(articulo->GetSubFamilia()->GetFamilia());
  // Freed once when the pointer goes.
}

// AddArticulo takes ownership: Release leaves the wrapper empty, and ClearArticulos frees both
// articles, the second sharing one family object with its subfamily.
TEST(ArticuloConCompaniasTest, ASubfamilysArticleListFreesEachArticleWithItsCompanions) {
  TSubFamilia subFamilia;
  TArticuloConCompanias articulo;
  articulo->SetArticulo("L1");
  TArticulo* puntero = articulo.Get();
  subFamilia.AddArticulo(articulo.Release());
  EXPECT_EQ(articulo.Get(), nullptr);

  // A loaded article may share one family object with its subfamily.
  TArticuloConCompanias::Ptr compartida =
      TArticuloConCompanias::Crear(TArticuloConCompanias::FamiliaDeSubFamilia::LaDelArticulo);
  subFamilia.AddArticulo(std::move(compartida));

  ASSERT_EQ(subFamilia.GetArticulosCount(), 2);
  EXPECT_EQ(subFamilia.GetArticulo(0), puntero);
  subFamilia.ClearArticulos();
  EXPECT_EQ(subFamilia.GetArticulosCount(), 0);
}

// ---------------------------------------------------------------------------
// Satellite tables

TEST_F(ArticuloTest, StockRowsAreDeletedOnlyFromALoadedList) {
  Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('A', 'Uno')");
  Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('B', 'Dos')");
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("ALM1");
    articulo->RegistrarEnAlmacen("A");
    articulo->RegistrarEnAlmacen("B");
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  // Stock is set behind the article's back, so the loaded and stored values can be told apart from
  // the defaults.
  Run("UPDATE ARTALMACEN SET STOCK=7 WHERE ARTICULO_='ALM1'");

  // Selected without its stock rows: the update deletes none.
  TArticuloConCompanias articulo;
  articulo->SetArticulo("ALM1");
  ASSERT_EQ(articulo->Select(query_), 1);
  // Select does not load the stock rows, so the update below must not touch them.
  EXPECT_FALSE(articulo->GetAlmacenesCargados());
  ASSERT_EQ(articulo->Update(sql_), 1);
  EXPECT_EQ(Count("ARTALMACEN", "ARTICULO_='ALM1'"), 2);

  ASSERT_EQ(articulo->LoadAlmacenes(query_), 2);
  EXPECT_TRUE(articulo->GetAlmacenesCargados());
  EXPECT_EQ(articulo->GetAlmacen(1)->GetAlmacen(), "B");
  EXPECT_EQ(articulo->GetAlmacen(1)->GetNombre(), "Dos");
  // Loading fills the name from the store table, the stock from the link row, and sets the article
  // as owner.
  EXPECT_EQ(articulo->GetAlmacen(1)->GetStock(), 7);
  EXPECT_EQ(articulo->GetAlmacen(1)->GetOwner(), articulo.Get());
  EXPECT_TRUE(articulo->ExistsArtAlmacen(query_, "B"));
  articulo->DeleteAlmacen(1);
  articulo->GetAlmacen(0)->SetStock(100);  // not written without conStock
  ASSERT_EQ(articulo->Update(sql_), 1);
  EXPECT_EQ(Count("ARTALMACEN", "ARTICULO_='ALM1'"), 1);
  EXPECT_EQ(Row("SELECT STOCK FROM ARTALMACEN WHERE ARTICULO_='ALM1' AND ALMACEN_='A'")["STOCK"]
                .AsDouble(),
            7);
  EXPECT_FALSE(articulo->ExistsArtAlmacen(query_, "B"));
}

// References are matched by reference and supplier: X1 keeps the MAGNITUD_ set by hand through the
// update, so it is neither deleted nor rewritten, while Y1 goes and N1 comes in.
TEST_F(ArticuloTest, SupplierReferencesAreSyncedByReferenceAndSupplier) {
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("REF1");
    articulo->GetProveedor()->SetProveedor("HAB");
    for (auto [proveedor, referencia] :
         {std::pair{"P1", "R'12"}, std::pair{"P2", "X1"}, std::pair{"P3", "Y1"}}) {
      TRefProveedor* ref = articulo->AddRefProveedor();
      ref->SetArticulo("REF1");
      ref->SetProveedor(proveedor);
      ref->SetRefArticulo(referencia);
    }
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  EXPECT_EQ(Count("REFSPROVEEDOR", "ARTICULO_='REF1' AND PROVEEDORHABITUAL_='HAB'"), 3);
  Run("UPDATE REFSPROVEEDOR SET MAGNITUD_='ZZ' WHERE REFARTICULO_='X1'");

  TArticuloConCompanias articulo;
  articulo->SetArticulo("REF1");
  ASSERT_EQ(articulo->Select(query_), 1);
  ASSERT_EQ(articulo->LoadRefsProveedor(query_), 3);
  for (int i = 0; i < articulo->GetRefsProveedorCount(); ++i)
    if (articulo->GetRefProveedor(i)->GetRefArticulo() == "Y1") articulo->DeleteRefProveedor(i);
  TRefProveedor* nueva = articulo->AddRefProveedor();
  nueva->SetArticulo("REF1");
  nueva->SetProveedor("P4");
  nueva->SetRefArticulo("N1");
  ASSERT_EQ(articulo->Update(sql_), 1);

  EXPECT_EQ(Count("REFSPROVEEDOR", "ARTICULO_='REF1'"), 3);
  EXPECT_EQ(Count("REFSPROVEEDOR", "REFARTICULO_='R''12' AND PROVEEDOR_='P1'"), 1);
  EXPECT_EQ(Count("REFSPROVEEDOR", "REFARTICULO_='X1' AND MAGNITUD_='ZZ'"), 1);
  EXPECT_EQ(Count("REFSPROVEEDOR", "REFARTICULO_='Y1'"), 0);
  EXPECT_EQ(Count("REFSPROVEEDOR", "REFARTICULO_='N1'"), 1);

  // Selected without its references: the update deletes none.
  TArticuloConCompanias otro;
  otro->SetArticulo("REF1");
  ASSERT_EQ(otro->Select(query_), 1);
  ASSERT_EQ(otro->Update(sql_), 1);
  EXPECT_EQ(Count("REFSPROVEEDOR", "ARTICULO_='REF1'"), 3);
}

// A standalone reference is expected to insert nothing until it has both reference text and an
// owner article; once written, ARTICULO_ is its own code SUYO, the classification columns follow
// the owner, all empty here, and the habitual supplier is not NULL.
TEST_F(ArticuloTest, AReferenceWritesItsOwnCodesAndTheOwnersClassification) {
  TArticuloConCompanias articulo;
  articulo->SetArticulo("OWN");
  TRefProveedor ref;
  ref.SetArticulo("SUYO");
  ref.SetProveedor("P1");
  EXPECT_EQ(ref.Insert(sql_), 0);  // neither reference text nor owner
  ref.SetRefArticulo("R1");
  EXPECT_EQ(ref.Insert(sql_), 0);  // no owner
  ref.SetOwner(articulo.Get());
  EXPECT_EQ(ref.Insert(sql_), 1);
  Fila fila = Row("SELECT * FROM REFSPROVEEDOR WHERE REFARTICULO_='R1'");
  EXPECT_EQ(fila["ARTICULO_"].AsString(), "SUYO");
  for (const char* columna : {"MAGNITUD_", "IVA_", "SUBFAMILIA_", "FAMILIA_"})
    EXPECT_TRUE(fila[columna].IsNull()) << columna;
  EXPECT_FALSE(fila["PROVEEDORHABITUAL_"].IsNull());

  EXPECT_TRUE(ref.Exists(query_));
  ref.SetProveedor("P2");
  // Exists matches on the supplier too: with P2 the stored row is no longer found.
  EXPECT_FALSE(ref.Exists(query_));
}

// With a profile, group and position go to ART_PERFIL, and a group of blanks and a tab counts as
// none and deletes that row; without a profile they stay in ARTICULO, where an empty group becomes
// NULL while the position is kept.
TEST_F(ArticuloTest, TheProfileHoldsGroupAndPositionOrTheRowDoes) {
  TArticuloConCompanias conPerfil;
  conPerfil->SetArticulo("PF1");
  conPerfil->SetPerfil("CAJA-PRINCIPAL");  // stored under its first ten characters
  conPerfil->SetGrupo("G1");
  conPerfil->SetPosicion(2);
  ASSERT_EQ(conPerfil->Insert(sql_), 1);
  Fila perfil = Row("SELECT * FROM ART_PERFIL WHERE ARTICULO_='PF1'");
  EXPECT_EQ(perfil["PERFIL_"].AsString(), "CAJA-PRINC");
  EXPECT_EQ(perfil["GRUPO_"].AsString(), "G1");
  EXPECT_EQ(perfil["POSICION"].AsInteger(), 2);

  conPerfil->SetGrupo(" \t ");
  ASSERT_EQ(conPerfil->Update(sql_), 1);
  EXPECT_EQ(Count("ART_PERFIL", "ARTICULO_='PF1'"), 0);

  TArticuloConCompanias sinPerfil;
  sinPerfil->SetArticulo("PF2");
  sinPerfil->SetGrupo("G3");
  sinPerfil->SetPosicion(5);
  ASSERT_EQ(sinPerfil->Insert(sql_), 1);
  EXPECT_EQ(Articulo("PF2")["GRUPO_"].AsString(), "G3");
  sinPerfil->SetGrupo("");
  ASSERT_EQ(sinPerfil->Update(sql_), 1);
  EXPECT_TRUE(Articulo("PF2")["GRUPO_"].IsNull());
  EXPECT_EQ(Articulo("PF2")["POSICION"].AsInteger(), 5);
  EXPECT_EQ(Count("ART_PERFIL", "ARTICULO_='PF2'"), 0);
}

TEST_F(ArticuloTest, PropertyLinksAreRewrittenOnlyFromALoadedSet) {
  Run("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE) VALUES ('COLOR', 'Color')");
  // TALLA is the only property flagged for dynamic values, which HasValoresDinamicos is expected
  // to report once TALLA is linked.
  Run("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE, VALORESDINAMICOS) VALUES ('TALLA', 'Talla', 1)");
  Run("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE) VALUES ('SABOR', 'Sabor')");
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("PR1");
    articulo->GetPropiedades().Add()->SetPropiedad("COLOR");
    articulo->GetPropiedades().Add()->SetPropiedad("TALLA");
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  EXPECT_EQ(Count("ART_PROP", "ARTICULO_='PR1'"), 2);

  // Never loaded: the listed link is added, none is taken away.
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("PR1");
    articulo->GetPropiedades().Add()->SetPropiedad("SABOR");
    db::Query q(db_, tr_);
    // UpdateArticulo on an article that was never selected adds the SABOR link next to the two
    // stored ones.
    ASSERT_EQ(articulo->UpdateArticulo(sql_, q, false), 1);
    EXPECT_EQ(Count("ART_PROP", "ARTICULO_='PR1'"), 3);
  }

  TArticuloConCompanias articulo;
  articulo->SetArticulo("PR1");
  ASSERT_EQ(articulo->Select(query_), 1);  // loads the properties
  ASSERT_EQ(articulo->GetPropiedades().GetCount(), 3);
  EXPECT_TRUE(articulo->HasValoresDinamicos());
  // TALLA is expected third, after COLOR and SABOR.
  EXPECT_EQ(articulo->GetPropiedades().GetPropiedad(2)->GetPropiedad(), "TALLA");
  articulo->GetPropiedades().Delete(2);
  ASSERT_EQ(articulo->Update(sql_), 1);
  EXPECT_EQ(Count("ART_PROP", "ARTICULO_='PR1'"), 2);
  EXPECT_EQ(Count("ART_PROP", "ARTICULO_='PR1' AND PROPIEDAD_='TALLA'"), 0);

  // A link that cannot be written is the update's error, never a saved
  // article with fewer links: the caller rolls back.
  articulo->GetPropiedades().Add()->SetPropiedad("COLOR");  // listed twice
  EXPECT_THROW(articulo->Update(sql_), Exception);
}

// Builds one row in each satellite table, the bar code by hand; then a Delete by code alone,
// without Select, must leave none.
TEST_F(ArticuloTest, DeleteTakesEverySatelliteWithTheRow) {
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("DEL1");
    articulo->SetPerfil("CAJA");
    articulo->SetGrupo("G1");
    articulo->RegistrarEnAlmacen("A");
    TRefProveedor* ref = articulo->AddRefProveedor();
    ref->SetArticulo("DEL1");
    ref->SetProveedor("P1");
    ref->SetRefArticulo("R1");
    articulo->GetPropiedades().Add()->SetPropiedad("COLOR");
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  Run("INSERT INTO CODIGOBARRAS VALUES ('8410000000001', 'EAN13', 'DEL1', NULL, NULL, NULL, "
      "NULL, 0)");
  const char* tablas[] = {"ARTICULO",      "ARTALMACEN", "CODIGOBARRAS",
                          "REFSPROVEEDOR", "ART_PROP",   "ART_PERFIL"};
  for (const char* tabla : tablas) ASSERT_EQ(Count(tabla, "ARTICULO_='DEL1'"), 1) << tabla;

  TArticuloConCompanias articulo;
  articulo->SetArticulo("DEL1");
  EXPECT_EQ(articulo->Delete(sql_), 1);
  for (const char* tabla : tablas) EXPECT_EQ(Count(tabla, "ARTICULO_='DEL1'"), 0) << tabla;
}

}  // namespace
