/*
 * Tests TSerie, the invoicing series record, against a real company database: insert, select,
 * update, assign, clear, the per-counter setters, and loading rows that lack columns. Rellenar
 * gives every field a value derived from k, ExpectIgual compares two records field by field, and
 * Columna reads a stored column directly to show what the table really holds. ScriptedDialogs
 * records each message box; a test that expects a failure scripts one OK reply and then checks the
 * box's caption, icon and text. SerieCargaTest builds a select without some columns, and
 * SerieTablaAntiguaTest drops a column from a fresh database, to show how older table layouts are
 * read and written.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/core/Serie.h"
#include "model/core/TableColumns.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;
using Contador = TSerie::Contador;
using Documento = TSerie::Documento;

// Turns a loop index into the enum, so loops up to kNumContadores and kNumDocumentos can reach
// each counter or document by position.
Contador ContadorN(size_t i) { return static_cast<Contador>(i); }
Documento DocumentoN(size_t i) { return static_cast<Documento>(i); }

// Gives every field of the series a value of its own, derived from k.
void Rellenar(TSerie& s, int k) {
  const std::string n = std::to_string(k);
  s.SetPrefijo("P" + n);
  s.SetSufijo("S" + n);
  s.SetDescripcion("Serie número " + n);
  s.SetNif("B1234567" + n);
  s.SetNombreFiscal("Distribuciones Ñandú " + n + ", S.L.");
  s.SetNombreComercial("Bebidas " + n);
  s.SetDireccion("Calle Mayor " + n);
  s.SetPoblacion("Lugo " + n);
  s.SetCPostal("2700" + n);
  s.SetEmail("serie" + n + "@example.com");
  s.SetWww("www.example" + n + ".com");
  s.SetTelefono1("982000" + n);
  s.SetTelefono2("982111" + n);
  s.SetFax("982222" + n);
  s.SetCtaConVentas("7000" + n);
  s.SetCtaConIvaRep("4770" + n);
  s.SetCtaConRetenciones("4730" + n);
  s.SetCtaConCompras("6000" + n);
  s.SetCtaConIvaSop("4720" + n);
  s.SetCtaConRetenCompras("4751" + n);
  s.SetRegMercantil("Registro Mercantil de Lugo, tomo " + n);
  s.SetEan13("84" + n);
  s.SetIdDispositivo("PDA-" + n);
  s.SetTextoRgpd("Aviso legal " + n + ":\nsus datos están protegidos.");
  // Even k gives criterion "S" and odd k gives "N", and each yes/no flag flips with k's parity, so
  // two consecutive values of k change every flag.
  s.SetCriterioCaja(k % 2 == 0 ? "S" : "N");
  const bool si = k % 2 == 1;
  s.SetRectificativa(si);
  s.SetRetenciones(!si);
  s.SetTasas(si);
  s.SetImpEspeciales(!si);
  s.SetErpMobile(si);
  s.SetRetSobreTotal(!si);
  // Counter i gets 100*k+i, so each counter is told apart by its column: k=5 stores 501 for
  // SIGUIENTEFACTURA, and k=2 stores 224 for INIOFERTACLI and 223 for INIOFERTACOM.
  for (size_t i = 0; i < TSerie::kNumContadores; ++i)
    s.SetContador(ContadorN(i), static_cast<int32_t>(100 * k + i));
  for (size_t i = 0; i < TSerie::kNumDocumentos; ++i) {
    s.SetFmt(DocumentoN(i), "fmt" + n + "_" + std::to_string(i) + ".rpt");
    s.SetPrinterFmt(DocumentoN(i), "Impresora " + n + "-" + std::to_string(i));
  }
  s.SetFmtRecibo("recibo" + n + ".rpt");
  s.SetPrinterFmtRecibo("Impresora recibos " + n);
  s.SetFmtPagare("pagare" + n + ".rpt");
  s.SetPrinterFmtPagare("Impresora pagarés " + n);
  // The province takes code k and the country takes 200+k; PAIS has 201 only when a test inserts
  // it, so k=2 leaves a country code that has no PAIS row.
  s.GetProvincia().SetProvincia(k);
  s.GetProvincia().SetNombre("Provincia " + n);
  s.SetTextoProvincia("Provincia " + n);
  s.GetPais().SetPais(200 + k);
}

// Every field but the code; SIGMOVIMIENTOCAJA only when asked (the save does
// not write it).
void ExpectIgual(const TSerie& a, const TSerie& b, bool conMovimientoCaja = true) {
  EXPECT_EQ(a.GetPrefijo(), b.GetPrefijo());
  EXPECT_EQ(a.GetSufijo(), b.GetSufijo());
  EXPECT_EQ(a.GetDescripcion(), b.GetDescripcion());
  EXPECT_EQ(a.GetNif(), b.GetNif());
  EXPECT_EQ(a.GetNombreFiscal(), b.GetNombreFiscal());
  EXPECT_EQ(a.GetNombreComercial(), b.GetNombreComercial());
  EXPECT_EQ(a.GetDireccion(), b.GetDireccion());
  EXPECT_EQ(a.GetPoblacion(), b.GetPoblacion());
  EXPECT_EQ(a.GetTextoProvincia(), b.GetTextoProvincia());
  EXPECT_EQ(a.GetCPostal(), b.GetCPostal());
  EXPECT_EQ(a.GetEmail(), b.GetEmail());
  EXPECT_EQ(a.GetWww(), b.GetWww());
  EXPECT_EQ(a.GetTelefono1(), b.GetTelefono1());
  EXPECT_EQ(a.GetTelefono2(), b.GetTelefono2());
  EXPECT_EQ(a.GetFax(), b.GetFax());
  EXPECT_EQ(a.GetCtaConVentas(), b.GetCtaConVentas());
  EXPECT_EQ(a.GetCtaConIvaRep(), b.GetCtaConIvaRep());
  EXPECT_EQ(a.GetCtaConRetenciones(), b.GetCtaConRetenciones());
  EXPECT_EQ(a.GetCtaConCompras(), b.GetCtaConCompras());
  EXPECT_EQ(a.GetCtaConIvaSop(), b.GetCtaConIvaSop());
  EXPECT_EQ(a.GetCtaConRetenCompras(), b.GetCtaConRetenCompras());
  EXPECT_EQ(a.GetRegMercantil(), b.GetRegMercantil());
  EXPECT_EQ(a.GetEan13(), b.GetEan13());
  EXPECT_EQ(a.GetIdDispositivo(), b.GetIdDispositivo());
  EXPECT_EQ(a.GetTextoRgpd(), b.GetTextoRgpd());
  EXPECT_EQ(a.GetCriterioCaja(), b.GetCriterioCaja());
  EXPECT_EQ(a.GetRectificativa(), b.GetRectificativa());
  EXPECT_EQ(a.GetRetenciones(), b.GetRetenciones());
  EXPECT_EQ(a.GetTasas(), b.GetTasas());
  EXPECT_EQ(a.GetImpEspeciales(), b.GetImpEspeciales());
  EXPECT_EQ(a.GetErpMobile(), b.GetErpMobile());
  EXPECT_EQ(a.GetRetSobreTotal(), b.GetRetSobreTotal());
  for (size_t i = 0; i < TSerie::kNumContadores; ++i) {
    // Skipped when the save cannot have written it, since Insert and Update leave that column to
    // its own setter.
    if (!conMovimientoCaja && ContadorN(i) == Contador::SIGMOVIMIENTOCAJA) continue;
    EXPECT_EQ(a.GetContador(ContadorN(i)), b.GetContador(ContadorN(i)))
        << TSerie::ColumnaContador(ContadorN(i));
  }
  for (size_t i = 0; i < TSerie::kNumDocumentos; ++i) {
    EXPECT_EQ(a.GetFmt(DocumentoN(i)), b.GetFmt(DocumentoN(i)));
    EXPECT_EQ(a.GetPrinterFmt(DocumentoN(i)), b.GetPrinterFmt(DocumentoN(i)));
  }
  EXPECT_EQ(a.GetFmtRecibo(), b.GetFmtRecibo());
  EXPECT_EQ(a.GetPrinterFmtRecibo(), b.GetPrinterFmtRecibo());
  EXPECT_EQ(a.GetFmtPagare(), b.GetFmtPagare());
  EXPECT_EQ(a.GetPrinterFmtPagare(), b.GetPrinterFmtPagare());
  // The country is compared by code only, because its name comes from PAIS through Select and not
  // from the row's own columns.
  EXPECT_EQ(a.GetProvincia().GetProvincia(), b.GetProvincia().GetProvincia());
  EXPECT_EQ(a.GetProvincia().GetNombreProvincia(), b.GetProvincia().GetNombreProvincia());
  EXPECT_EQ(a.GetPais().GetPais(), b.GetPais().GetPais());
}

class SerieTest : public ::testing::Test {
protected:
  // One column of a stored series, as the table holds it.
  Variant Columna(const std::string& columna, int32_t serie) {
    // The query runs in the test's transaction, so it sees the rows the test has written but not
    // committed; an empty result is reported with the series code.
    db::Query raw(database, tr);
    raw.SetSQL("SELECT " + columna + " FROM SERIE WHERE SERIE_ = :SERIE_");
    raw.ParamByName("SERIE_").SetInteger(serie);
    raw.Open();
    EXPECT_FALSE(raw.IsEmpty()) << "no hay serie " << serie;
    return raw.Fields(0).AsVariant();
  }
  // Runs a statement in the test's transaction, for seed rows such as an extra PAIS row.
  void Ejecutar(const std::string& texto) {
    db::Statement st(database, tr);
    st.SetSQL(texto);
    st.ExecQuery();
  }
  // An Insert that does not report exactly one row fails the test.
  void Guardar(TSerie& serie) { ASSERT_EQ(serie.Insert(sql), 1); }

  ScriptedDialogs dialogs;  // nothing is scripted: any box fails the test
  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr{database};  // rolled back at the end of each test
  // q and sql come after tr because members are built in declaration order, and both take database
  // and tr.
  db::Query q{database, tr};
  db::Statement sql{database, tr};
};

// A fresh series has country 724, criterion "N" and no province; after Insert it is neither new
// nor modified, and it is still not marked as loaded.
TEST_F(SerieTest, NewSeriesTakesSpainNoProvinceAndCountersAtOne) {
  TSerie serie;
  EXPECT_TRUE(serie.GetNuevo());
  EXPECT_EQ(serie.GetCriterioCaja(), "N");
  EXPECT_EQ(serie.GetPais().GetPais(), 724);
  serie.SetSerie(901);
  serie.SetDescripcion("Principal");
  Guardar(serie);
  EXPECT_FALSE(serie.GetNuevo());
  EXPECT_FALSE(serie.GetModificado());
  EXPECT_FALSE(serie.GetCargado());

  EXPECT_EQ(Columna("PAIS_", 901).AsInteger(), 724);
  EXPECT_TRUE(Columna("PROVINCIA_", 901).IsNull());
  EXPECT_EQ(Columna("CRITERIOCAJA", 901).AsString(), "N");
  EXPECT_EQ(Columna("RECTIFICATIVA", 901).AsString(), "N");
  // Every counter column holds 1, the starting value a new series keeps in memory.
  for (size_t i = 0; i < TSerie::kNumContadores; ++i)
    EXPECT_EQ(Columna(TSerie::ColumnaContador(ContadorN(i)), 901).AsInteger(), 1)
        << TSerie::ColumnaContador(ContadorN(i));
}

TEST_F(SerieTest, EveryFieldSurvivesInsertLoadUpdateLoad) {
  // Rellenar(…, 1) gives country 201, so this row lets Select find the name "Francia".
  Ejecutar(
      "INSERT INTO PAIS (PAIS_, PAIS, ISO3166_2, ISO3166_3) VALUES (201, 'Francia', 'FR', 'FRA')");
  TSerie original;
  original.SetSerie(902);
  Rellenar(original, 1);
  Guardar(original);

  TSerie cargada;
  cargada.SetSerie(902);
  ASSERT_EQ(cargada.Select(q), 1);
  EXPECT_TRUE(cargada.GetCargado());
  EXPECT_FALSE(cargada.GetNuevo());
  // SIGMOVIMIENTOCAJA is never written by the insert: the table's default.
  ExpectIgual(cargada, original, false);
  EXPECT_EQ(cargada.GetContador(Contador::SIGMOVIMIENTOCAJA), 1);
  EXPECT_EQ(cargada.GetPais().GetNombrePais(), "Francia");
  // For this row GetNombre gives the description, and GetNombreSecundario is empty.
  EXPECT_EQ(cargada.GetNombre(), "Serie número 1");
  EXPECT_EQ(cargada.GetNombreSecundario(), "");

  // Every field changed; the province text is what was loaded, but the
  // province object's name is what the table gets.
  Rellenar(cargada, 2);
  cargada.SetTextoProvincia("no se guarda");
  cargada.SetModificado(true);
  ASSERT_EQ(cargada.Update(sql), 1);
  EXPECT_TRUE(cargada.GetCargado());
  EXPECT_FALSE(cargada.GetModificado());
  // The table gets the province object's name, "Provincia 2", and not the text set to "no se
  // guarda".
  EXPECT_EQ(Columna("PROVINCIA", 902).AsString(), "Provincia 2");

  TSerie otra;
  otra.SetSerie(902);
  ASSERT_EQ(otra.Select(q), 1);
  // The loaded text is aligned with what was stored, so ExpectIgual compares like with like.
  cargada.SetTextoProvincia("Provincia 2");
  ExpectIgual(otra, cargada, false);
  EXPECT_EQ(otra.GetContador(Contador::SIGMOVIMIENTOCAJA), 1);
  // With k=2 these are 200+24 and 200+23, so each of the two counters came back from its own
  // column.
  EXPECT_EQ(otra.GetContador(Contador::INIOFERTACLI), 224);
  EXPECT_EQ(otra.GetContador(Contador::INIOFERTACOM), 223);
  // A country missing from PAIS keeps its code.
  EXPECT_EQ(otra.GetPais().GetPais(), 202);
}

// Assign copies every field and the code, but the target keeps its own flags: copia stays new,
// modified and not loaded, although origen is loaded.
TEST_F(SerieTest, AssignCopiesTheRecordAndKeepsTheFlags) {
  TSerie origen;
  origen.SetSerie(903);
  Rellenar(origen, 3);
  Guardar(origen);
  // Clearing and selecting again leaves origen flagged as loaded, which shows that Assign does not
  // copy that flag.
  origen.Clear();
  origen.SetSerie(903);
  ASSERT_EQ(origen.Select(q), 1);

  TSerie copia;
  copia.SetModificado(true);
  copia.Assign(origen);
  EXPECT_EQ(copia.GetSerie(), 903);
  ExpectIgual(copia, origen);
  EXPECT_TRUE(copia.GetNuevo());
  EXPECT_TRUE(copia.GetModificado());
  EXPECT_FALSE(copia.GetCargado());

  // Clear gives the same values as a default-built series, with code 0 and the modified flag off.
  copia.Clear();
  TSerie nueva;
  ExpectIgual(copia, nueva);
  EXPECT_EQ(copia.GetSerie(), 0);
  EXPECT_FALSE(copia.GetModificado());
}

TEST_F(SerieTest, YesNoColumnsAreTrueOnlyForS) {
  TSerie serie;
  serie.SetSerie(904);
  Guardar(serie);
  const struct {
    const char* valor;  // null: NULL
    bool esperado;
  } casos[] = {{"S", true}, {"N", false}, {"s", false}, {"1", false}, {nullptr, false}};
  for (const auto& caso : casos) {
    db::Statement st(database, tr);
    // One parameter sets both yes/no columns, so each case checks both getters against the same
    // stored value.
    st.SetSQL("UPDATE SERIE SET RECTIFICATIVA = :V, RetSobreTotal = :V WHERE SERIE_ = 904");
    if (caso.valor)
      st.ParamByName("V").SetString(caso.valor);
    else
      st.ParamByName("V").SetNull();
    st.ExecQuery();
    TSerie cargada;
    cargada.SetSerie(904);
    ASSERT_EQ(cargada.Select(q), 1);
    EXPECT_EQ(cargada.GetRectificativa(), caso.esperado) << (caso.valor ? caso.valor : "NULL");
    EXPECT_EQ(cargada.GetRetSobreTotal(), caso.esperado) << (caso.valor ? caso.valor : "NULL");
  }
}

// An empty cash criterion and code 0 for the country and province are stored as NULL.
TEST_F(SerieTest, NoCashCriterionAndNoCodesAreStoredAsNull) {
  TSerie serie;
  serie.SetSerie(905);
  serie.SetCriterioCaja("");
  serie.GetPais().SetPais(0);
  Guardar(serie);
  EXPECT_TRUE(Columna("CRITERIOCAJA", 905).IsNull());
  EXPECT_TRUE(Columna("PAIS_", 905).IsNull());
  EXPECT_TRUE(Columna("PROVINCIA_", 905).IsNull());

  TSerie cargada;
  cargada.SetSerie(905);
  ASSERT_EQ(cargada.Select(q), 1);
  // A NULL criterion loads as "", and the Update that follows writes NULL again.
  EXPECT_EQ(cargada.GetCriterioCaja(), "");
  ASSERT_EQ(cargada.Update(sql), 1);
  EXPECT_TRUE(Columna("CRITERIOCAJA", 905).IsNull());

  // Here "Sí" is stored as "S".
  cargada.SetCriterioCaja("Sí");
  ASSERT_EQ(cargada.Update(sql), 1);
  EXPECT_EQ(Columna("CRITERIOCAJA", 905).AsString(), "S");
}

TEST_F(SerieTest, TheRowGivesTheCountryItsCodeOnlySelectFillsIt) {
  // 250 is France among the seeded countries.
  TSerie serie;
  serie.SetSerie(906);
  serie.GetPais().SetPais(250);
  serie.GetProvincia().SetProvincia(7);
  serie.GetProvincia().SetNombre("Baleares");
  Guardar(serie);

  // SetDatos only reads the row: it takes country code 250, and the province also takes that
  // country code, but the country name stays "España" from the cleared object.
  q.SetSQL("SELECT * FROM SERIE WHERE SERIE_ = 906");
  q.Open();
  TSerie cargada;
  cargada.SetDatos(q);
  q.Close();
  EXPECT_EQ(cargada.GetPais().GetPais(), 250);
  EXPECT_EQ(cargada.GetPais().GetNombrePais(), "España");  // still the cleared one
  EXPECT_EQ(cargada.GetProvincia().GetPais().GetPais(), 250);
  EXPECT_EQ(cargada.GetProvincia().GetProvincia(), 7);
  EXPECT_EQ(cargada.GetProvincia().GetNombreProvincia(), "Baleares");

  // Select also looks up the country, which fills in its name.
  ASSERT_EQ(cargada.Select(q), 1);
  EXPECT_EQ(cargada.GetPais().GetNombrePais(), "Francia");
}

// ---------------------------------------------------------------------------
// Rows of older layouts

class SerieCargaTest : public SerieTest {
protected:
  // Before each test, series 910 is stored with k=4 in the fixture's transaction.
  void SetUp() override {
    TSerie serie;
    serie.SetSerie(910);
    Rellenar(serie, 4);
    Guardar(serie);
  }
  // The stored series through a select that lacks some columns (and may
  // replace others).
  void CargarSin(TSerie& serie, const std::set<std::string>& sin,
                 const std::string& sustituto = {}) {
    // The select lists the table's columns minus those in sin; a substitute, such as "'doce' AS
    // SIGPEDIDOVENTA", is appended last under the replaced column's name.
    std::string lista;
    for (const std::string& c : tablecolumns::Of(q, "SERIE")) {
      if (sin.count(c)) continue;
      lista += (lista.empty() ? "" : ", ") + c;
    }
    if (!sustituto.empty()) lista += ", " + sustituto;
    q.SetSQL("SELECT " + lista + " FROM SERIE WHERE SERIE_ = 910");
    q.Open();
    serie.SetDatos(q);
    q.Close();
  }
};

// Missing optional texts keep their earlier values, while every other field is read and the record
// is marked as loaded.
TEST_F(SerieCargaTest, OptionalTextsMissingKeepTheirValues) {
  TSerie serie;
  serie.SetPrefijo("antes");
  serie.SetSufijo("antes");
  serie.SetTextoRgpd("antes");
  CargarSin(serie, {"PREFIJO", "SUFIJO", "TEXTORGPD"});
  EXPECT_EQ(serie.GetPrefijo(), "antes");
  EXPECT_EQ(serie.GetSufijo(), "antes");
  EXPECT_EQ(serie.GetTextoRgpd(), "antes");
  EXPECT_EQ(serie.GetDescripcion(), "Serie número 4");
  EXPECT_TRUE(serie.GetCargado());
}

// Fields of the group before SIGPEDIDOVENTA load their k=4 values (404 is 400+4); every field
// after it keeps its earlier value, such as "antes" instead of the stored register text, province
// 0 instead of 4, and country 724 instead of 204.
TEST_F(SerieCargaTest, TheNewerGroupStopsAtItsFirstMissingOrUnreadableColumn) {
  // Missing, or holding what no counter can be: both end the group there.
  const struct {
    std::set<std::string> sin;
    std::string sustituto;
  } casos[] = {
      {{"SIGPEDIDOVENTA"}, ""},
      {{"SIGPEDIDOVENTA"}, "'doce' AS SIGPEDIDOVENTA"},
  };
  for (const auto& caso : casos) {
    // Names the failing case in the output, since both cases share one loop.
    SCOPED_TRACE(caso.sustituto.empty() ? "falta" : "ilegible");
    TSerie serie;
    serie.SetRegMercantil("antes");
    serie.SetRetenciones(true);
    CargarSin(serie, caso.sin, caso.sustituto);
    EXPECT_EQ(serie.GetCtaConCompras(), "60004");
    EXPECT_EQ(serie.GetCtaConRetenCompras(), "47514");
    EXPECT_EQ(serie.GetContador(Contador::SIGALBARANCOMPRA), 404);
    // Every later field of the group keeps its value.
    EXPECT_EQ(serie.GetContador(Contador::SIGPEDIDOVENTA), 1);
    EXPECT_EQ(serie.GetContador(Contador::INIOFERTACLI), 1);
    EXPECT_EQ(serie.GetRegMercantil(), "antes");
    EXPECT_TRUE(serie.GetRetenciones());
    EXPECT_EQ(serie.GetProvincia().GetProvincia(), 0);
    EXPECT_EQ(serie.GetPais().GetPais(), 724);
    // The formats are a group of their own.
    EXPECT_EQ(serie.GetFmt(Documento::AlbaranVenta), "fmt4_0.rpt");
    EXPECT_EQ(serie.GetPrinterFmtPagare(), "Impresora pagarés 4");
    EXPECT_EQ(serie.GetCriterioCaja(), "S");
    EXPECT_TRUE(serie.GetCargado());
  }
}

// A missing CTACON_VENTAS throws an Exception after the earlier fields (description, web) are set;
// later fields keep their values, and the record stays new and not loaded.
TEST_F(SerieCargaTest, AMissingRequiredColumnRaisesAfterTheEarlierFields) {
  TSerie serie;
  serie.SetCtaConIvaRep("antes");
  EXPECT_THROW(CargarSin(serie, {"CTACON_VENTAS"}), Exception);
  EXPECT_EQ(serie.GetDescripcion(), "Serie número 4");
  EXPECT_EQ(serie.GetWww(), "www.example4.com");
  EXPECT_EQ(serie.GetCtaConIvaRep(), "antes");
  EXPECT_EQ(serie.GetContador(Contador::SIGUIENTETICKET), 1);
  EXPECT_TRUE(serie.GetNuevo());
  EXPECT_FALSE(serie.GetCargado());

  TSerie sinCriterio;
  // CRITERIOCAJA is required in the same way.
  EXPECT_THROW(CargarSin(sinCriterio, {"CRITERIOCAJA"}), Exception);
  EXPECT_FALSE(sinCriterio.GetCargado());
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(SerieTest, AnExistingKeyIsShownAndGivesZero) {
  // A duplicate key makes Insert show one box and return 0; the text begins with the operation and
  // the table's title and names the PK_SERIE constraint, and the record stays new while its
  // modified flag is cleared.
  TSerie primera;
  primera.SetSerie(920);
  Guardar(primera);

  // One OK reply is scripted for the expected box; any other box fails the test.
  dialogs.Expect(ui::ModalResult::OK);
  TSerie repetida;
  repetida.SetSerie(920);
  repetida.SetModificado(true);
  EXPECT_EQ(repetida.Insert(sql), 0);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  const auto& box = dialogs.Calls()[0];
  EXPECT_EQ(box.caption, "");  // the application's title
  EXPECT_EQ(box.icon, ui::MsgIcon::None);
  const std::string prefijo = "Save - Series de facturación: \n\n";
  EXPECT_EQ(box.text.substr(0, prefijo.size()), prefijo);
  EXPECT_NE(box.text.find("PK_SERIE"), std::string::npos) << box.text;
  EXPECT_TRUE(repetida.GetNuevo());
  EXPECT_FALSE(repetida.GetModificado());
}

// A NIF of 21 characters makes the update fail: Update returns 0, shows one box whose text begins
// "Update - …" and mentions NIF, clears the new and modified flags, and leaves the stored NIF
// empty.
TEST_F(SerieTest, AFailingUpdateIsShownAndGivesZero) {
  TSerie serie;
  serie.SetSerie(921);
  Guardar(serie);

  dialogs.Expect(ui::ModalResult::OK);
  serie.SetNif(std::string(21, '9'));
  serie.SetNuevo(true);
  EXPECT_EQ(serie.Update(sql), 0);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  const std::string prefijo = "Update - Series de facturación: \n\n";
  EXPECT_EQ(dialogs.Calls()[0].text.substr(0, prefijo.size()), prefijo);
  EXPECT_NE(dialogs.Calls()[0].text.find("NIF"), std::string::npos);
  EXPECT_FALSE(serie.GetNuevo());
  EXPECT_FALSE(serie.GetModificado());
  EXPECT_EQ(Columna("NIF", 921).AsString(), "");
}

// With no row for code 929, Update returns 0 and shows no box, yet it marks the record as loaded
// and clears the new and modified flags.
TEST_F(SerieTest, UpdateOfACodeWithoutARowGivesZeroQuietly) {
  TSerie serie;
  serie.SetSerie(929);
  EXPECT_EQ(serie.Update(sql), 0);
  EXPECT_TRUE(dialogs.Calls().empty());
  EXPECT_TRUE(serie.GetCargado());
  EXPECT_FALSE(serie.GetNuevo());
  EXPECT_FALSE(serie.GetModificado());
}

// ---------------------------------------------------------------------------
// Counters

TEST_F(SerieTest, ASetterMovesMemoryOnlyWhenItHitTheRow) {
  // Each counter setter writes its own column and returns the number of rows it hit; memory
  // changes only when one row was hit, so code 939, which has no row, keeps 5.
  TSerie sinFila;
  sinFila.SetSerie(939);
  sinFila.SetContador(Contador::SIGALBARANVENTA, 5);
  EXPECT_EQ(sinFila.SetSigAlbaranVenta(sql, 40), 0);
  EXPECT_EQ(sinFila.GetContador(Contador::SIGALBARANVENTA), 5);

  TSerie serie;
  serie.SetSerie(930);
  Guardar(serie);
  EXPECT_EQ(serie.SetSigAlbaranVenta(sql, 40), 1);
  EXPECT_EQ(serie.GetContador(Contador::SIGALBARANVENTA), 40);
  EXPECT_EQ(Columna("SIGALBARANVENTA", 930).AsInteger(), 40);
  EXPECT_EQ(serie.SetSigMovimientoCaja(sql, 17), 1);
  EXPECT_EQ(Columna("SIGMOVIMIENTOCAJA", 930).AsInteger(), 17);
  // Setting a counter back (a failed import gives its number back).
  EXPECT_EQ(serie.SetSigPedidoVenta(sql, 3), 1);
  // A setter also accepts a value below the current one.
  EXPECT_EQ(serie.SetSigPedidoVenta(sql, 2), 1);
  EXPECT_EQ(Columna("SIGPEDIDOVENTA", 930).AsInteger(), 2);

  // The save leaves the cash movements' counter to its setter.
  serie.SetContador(Contador::SIGMOVIMIENTOCAJA, 99);
  ASSERT_EQ(serie.Update(sql), 1);
  EXPECT_EQ(Columna("SIGMOVIMIENTOCAJA", 930).AsInteger(), 17);
}

// ResetContadores puts every counter in memory back to 1 and changes nothing else; the row still
// holds 501 (k=5, index 1).
TEST_F(SerieTest, ResetContadoresTouchesOnlyMemory) {
  TSerie serie;
  serie.SetSerie(931);
  Rellenar(serie, 5);
  Guardar(serie);
  TSerie cargada;
  cargada.SetSerie(931);
  ASSERT_EQ(cargada.Select(q), 1);
  cargada.ResetContadores();
  for (size_t i = 0; i < TSerie::kNumContadores; ++i)
    EXPECT_EQ(cargada.GetContador(ContadorN(i)), 1);
  EXPECT_EQ(Columna("SIGUIENTEFACTURA", 931).AsInteger(), 501);
  EXPECT_EQ(cargada.GetDescripcion(), "Serie número 5");
}

// ---------------------------------------------------------------------------
// A company database of an older layout

class SerieTablaAntiguaTest : public ::testing::Test {
protected:
  // A fresh company database whose SERIE lacks the column.
  void AbrirSin(const std::string& columna) {
    // The column is dropped through a separate connection inside the block, which ends before the
    // fixture's database opens the same file.
    const std::string path = TestDatabase::Get().NewCompanyDatabase();
    {
      db::Database ddl;
      TestDatabase::OpenEmbedded(ddl, path);
      TestDatabase::RunScript(ddl, "ALTER TABLE SERIE DROP " + columna + ";");
    }
    TestDatabase::OpenEmbedded(database, path);
  }
  // Unlike SerieTest::Columna, this does not check for an empty result.
  Variant Columna(const std::string& columna, int32_t serie) {
    db::Query raw(database, tr);
    raw.SetSQL("SELECT " + columna + " FROM SERIE WHERE SERIE_ = :SERIE_");
    raw.ParamByName("SERIE_").SetInteger(serie);
    raw.Open();
    return raw.Fields(0).AsVariant();
  }

  ScriptedDialogs dialogs;
  // Built unopened, so tr, sql and q are tied to it before AbrirSin opens it.
  db::Database database;
  db::Transaction tr{database};
  db::Statement sql{database, tr};
  db::Query q{database, tr};
};

// With SIGORDENREPARACION gone, Insert writes only the older columns (description,
// SIGUIENTEFACTURA 601 for k=6, criterion "S", province 6), and the newer ones keep the table's
// defaults.
TEST_F(SerieTablaAntiguaTest, InsertAndUpdateWriteTheOlderColumnsOnly) {
  AbrirSin("SIGORDENREPARACION");
  TSerie serie;
  serie.SetSerie(1);
  Rellenar(serie, 6);
  ASSERT_EQ(serie.Insert(sql), 1);
  EXPECT_EQ(Columna("DESCRIPCION", 1).AsString(), "Serie número 6");
  EXPECT_EQ(Columna("SIGUIENTEFACTURA", 1).AsInteger(), 601);
  EXPECT_EQ(Columna("CRITERIOCAJA", 1).AsString(), "S");
  EXPECT_EQ(Columna("PROVINCIA_", 1).AsInteger(), 6);
  // Left to the table.
  EXPECT_TRUE(Columna("CTACON_COMPRAS", 1).IsNull());
  EXPECT_EQ(Columna("SIGALBARANVENTA", 1).AsInteger(), 1);
  EXPECT_TRUE(Columna("FmtAlbaranVenta", 1).IsNull());
  EXPECT_TRUE(Columna("TEXTORGPD", 1).IsNull());

  serie.SetDescripcion("Cambiada");
  serie.SetCriterioCaja("N");
  serie.SetCtaConCompras("600");
  ASSERT_EQ(serie.Update(sql), 1);
  EXPECT_EQ(Columna("DESCRIPCION", 1).AsString(), "Cambiada");
  // The older update writes neither CRITERIOCAJA nor CTACON_COMPRAS, so both keep what the insert
  // left.
  EXPECT_EQ(Columna("CRITERIOCAJA", 1).AsString(), "S");  // not in the older update
  EXPECT_TRUE(Columna("CTACON_COMPRAS", 1).IsNull());
  EXPECT_TRUE(dialogs.Calls().empty());

  // Loading it stops the newer group where the table ends it.
  TSerie cargada;
  cargada.SetSerie(1);
  // 77 is set before loading; it survives the load, which shows that the newer group was not read
  // past the dropped column.
  cargada.SetContador(Contador::SIGNUMCOMANDA, 77);
  ASSERT_EQ(cargada.Select(q), 1);
  EXPECT_EQ(cargada.GetContador(Contador::SIGPARTEFABRICACION), 1);
  EXPECT_EQ(cargada.GetContador(Contador::SIGNUMCOMANDA), 77);
  EXPECT_EQ(cargada.GetDescripcion(), "Cambiada");
}

TEST_F(SerieTablaAntiguaTest, ALackingColumnThatIsNotProbedIsAnError) {
  // Only the probed columns choose the older statement; anything else that
  // fails is reported, never saved with fewer columns.
  AbrirSin("TEXTORGPD");
  TSerie serie;
  serie.SetSerie(2);
  dialogs.Expect(ui::ModalResult::OK);
  // The failed insert returns 0 and shows one box that names the missing column.
  EXPECT_EQ(serie.Insert(sql), 0);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_NE(dialogs.Calls()[0].text.find("TEXTORGPD"), std::string::npos)
      << dialogs.Calls()[0].text;
}

}  // namespace
