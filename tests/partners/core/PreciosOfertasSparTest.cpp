/*
 * Tests the import of price and offer rows from "|" lines, end to end against an embedded company
 * database. Each test builds records with Precio and Oferta and loads them into rows through
 * Carga. It then passes those rows, with a TContextoSpar built from the fixture's flags, to
 * ImportPreciosSpar or ImportOfertasSpar. Results are read back from table contents through Valor,
 * Doble and Cuenta, from each row's image and caption, and from the run state's counters, progress
 * and the incidents held in grabadora_. Setup SQL and the import share the one transaction tr_, so
 * setup must Commit before an import runs.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/pricing/OfertaDto.h"
#include "partners/core/EstadoProceso.h"
#include "partners/spar/ImportacionSpar.h"
#include "partners/spar/MaestrosSpar.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/partners/LecturaBase.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

using testing_support::TestDatabase;

namespace {

// Receives the loaded rows: Lista picks a slot by the enum's integer value, so every TListaSpar
// value must stay below kListasSpar. Slots live for the whole test; Carga clears only the one it
// fills.
class Listas : public TDestinoMaestros {
public:
  TRegistrosCargados& Lista(TListaSpar lista) override { return listas[static_cast<int>(lista)]; }
  TRegistrosCargados listas[kListasSpar];
};

// A day counted from today, as the file writes it ("YYYYMMDD") and as SQL
// reads it ('YYYY-MM-DD').
std::string Dia(int desdeHoy, bool sql = false) {
  // DateOf drops the time of day, so adding desdeHoy moves by whole days and offer windows stay
  // relative to the day the tests run.
  const DateParts p = DecodeDateTime(DateOf(Now()) + desdeHoy);
  char texto[16];
  // The zero-padded widths make month 3, day 5 come out as "0305" in the file form and "03-05" in
  // the SQL form.
  std::snprintf(texto, sizeof texto, sql ? "%04d-%02d-%02d" : "%04d%02d%02d", p.year, p.month,
                p.day);
  return texto;
}

// Builds a "04" record in the order type, fixed field, modification kind, article, tariff, price,
// date. The price is in cents: "1210" reads back as PTV 12.1. The date becomes the line's
// TIMEUPDATE at midnight.
std::string Precio(const std::string& modif, const std::string& articulo, const std::string& tarifa,
                   const std::string& precio, const std::string& fecha = "20240315") {
  return "04|20240101|" + modif + "|" + articulo + "|" + tarifa + "|" + precio + "|" + fecha +
         "\r\n";
}

// Builds a "06" record: type, fixed field, modification kind, article, price in cents ("250" is
// stored as PRECIO 2.5), first day, last day, both counted from today.
std::string Oferta(const std::string& modif, const std::string& articulo, int desde, int hasta,
                   const std::string& precio = "250") {
  return "06|20240101|" + modif + "|" + articulo + "|" + precio + "|" + Dia(desde) + "|" +
         Dia(hasta) + "\r\n";
}

// A fresh company database, the run state bound to a recorder, the rows
// listed by the load from "|" lines as Grupo Cuevas writes them.
class PreciosOfertasSparTest : public ::testing::Test {
protected:
  // The state is bound to the recorder so that incidents land in grabadora_.incidencias.
  // SetEnProceso(true) marks a run in progress before any import is called.
  PreciosOfertasSparTest() {
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    estado_.Vincula(&grabadora_);
    estado_.SetEnProceso(true);
  }
  ~PreciosOfertasSparTest() override {
    // Rolls back whatever a failed expectation left open, so no pending work outlives the test.
    if (tr_.InTransaction()) tr_.Rollback();
  }

  // Runs on tr_ without committing; the caller commits, and the import later reuses the same
  // transaction.
  void Exec(const std::string& sql) {
    db::Statement s(db_, tr_);
    s.SetSQL(sql);
    s.ExecQuery();
  }
  void Commit() { tr_.Commit(); }
  // What another workstation sees.
  std::string Valor(const std::string& sql) {
    // TNulo::Marcado returns a NULL column as the text "NULL", which the VAT cases compare
    // against.
    return partners_test::Valor(db_, sql, partners_test::TNulo::Marcado);
  }
  double Doble(const std::string& sql) { return partners_test::Doble(db_, sql); }
  int Cuenta(const std::string& donde) { return partners_test::Cuenta(db_, donde); }
  // Needs an exact whole-line match; partial texts are searched by hand, as at the TARIFART_
  // check.
  bool Registrado(const std::string& texto) const {
    for (const std::string& l : grabadora_.incidencias)
      if (l == texto) return true;
    return false;
  }

  // Clearing first keeps rows from an earlier load in the same test out of this import. The load
  // result is discarded; only the rows are used.
  TRegistrosCargados& Carga(TListaSpar lista, const std::string& lineas) {
    listas_.Lista(lista).Clear();
    TResultadoCarga resultado;
    CargaLineas(lineas, "01", estado_, listas_, resultado);
    return listas_.Lista(lista);
  }
  TContextoSpar Contexto() {
    // The four flags are copied from fixture members on every call, so a test can change them
    // between imports, as the VAT cases do.
    TContextoSpar c{db_, tr_, estado_, "Spar", "Tarvex", "PRV1", false, false, {}};
    c.usarPrecioEnTarifa = usarPrecioEnTarifa_;
    c.sparIva = sparIva_;
    c.ivaIncPrecios = ivaIncPrecios_;
    c.recIncPrecios = recIncPrecios_;
    return c;
  }
  // Loads and imports in one call. The overload taking rows lets a test edit cells with SetSubItem
  // between the load and the import.
  TRegistrosCargados& Precios(const std::string& lineas) {
    return Precios(Carga(TListaSpar::Precios, lineas));
  }
  TRegistrosCargados& Precios(TRegistrosCargados& filas) {
    TContextoSpar c = Contexto();
    ImportPreciosSpar(c, filas);
    return filas;
  }
  TRegistrosCargados& Ofertas(const std::string& lineas) {
    return Ofertas(Carga(TListaSpar::Ofertas, lineas));
  }
  TRegistrosCargados& Ofertas(TRegistrosCargados& filas) {
    TContextoSpar c = Contexto();
    ImportOfertasSpar(c, filas);
    return filas;
  }
  // Counters add up over the whole fixture: the first price test reads 3 imported, then 7 after a
  // second load of four rows.
  int Contador(const char* nombre) const { return estado_.Contador(nombre); }

  // A stored offer of the company: its kind's row from one day to another
  // (counted from today) and one scope row per code given ("A:x", "M:x",
  // "S:x").
  void OfertaEmpresa(int numero, int desde, int hasta, const std::vector<std::string>& ambito,
                     const std::string& promocion = "EMP", int tipo = TOferta::kTipoDto) {
    // tipo chooses both the header table and the detail's TIPO text: OFERTA_DTO with "DTO", or
    // OFERTA_VOL with "VOL". Header, period and scope rows are written on tr_ and committed
    // together.
    const std::string n = std::to_string(numero), t = std::to_string(tipo);
    const char* tabla = tipo == TOferta::kTipoDto ? "OFERTA_DTO" : "OFERTA_VOL";
    const char* detalle = tipo == TOferta::kTipoDto ? "DTO" : "VOL";
    Exec("INSERT INTO OFERTA (OFERTA_, TIPO_, CODIGO_PROMOCION) VALUES (" + n + ", " + t + ", '" +
         promocion + "')");
    Exec(std::string("INSERT INTO ") + tabla +
         " (OFERTA_, TIPO_, FECHAINI, HORAINI, FECHAFIN, HORAFIN, PRECIO) VALUES (" + n + ", " + t +
         ", '" + Dia(desde, true) + "', '00:00:00', '" + Dia(hasta, true) + "', '23:59:59', 1)");
    for (const std::string& a : ambito) {
      // 'A' means ARTICULO and 'M' means MARCA_; any other letter falls through to SUBFAMILIA.
      // substr(2) drops the letter and the colon, so "A:000123" stores "000123".
      const char* columna = a[0] == 'A' ? "ARTICULO" : a[0] == 'M' ? "MARCA_" : "SUBFAMILIA";
      Exec(std::string("INSERT INTO OFERTADETALLE (OFERTA_, TIPO, TIPO_, ") + columna +
           ") VALUES (" + n + ", '" + detalle + "', " + t + ", '" + a.substr(2) + "')");
    }
    Commit();
  }

  void Iva21() {
    // VAT code 3 at 21% with a 5.2% surcharge. With VAT included in the price, 1210 cents gives
    // 12.10 / 1.21 = 10. With the surcharge included as well, 1262 cents gives 12.62 / 1.262 = 10.
    Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (3, 21, 5.2)");
    Commit();
  }

  db::Database db_;
  // After an import, the tests expect InTransaction() to be false, so the import itself ends the
  // work it did on this transaction.
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  partners_test::Grabadora grabadora_;
  TEstadoProceso estado_;
  Listas listas_;
  testing_support::ScriptedDialogs dialogs_;
  // Defaults for Contexto: the price is not copied into the article's tariff, no default VAT code
  // is set, VAT counts as included and the surcharge does not.
  bool usarPrecioEnTarifa_ = false;
  int sparIva_ = 0;
  bool ivaIncPrecios_ = true;
  bool recIncPrecios_ = false;
};

// ---- tariff prices

TEST_F(PreciosOfertasSparTest, PricesWriteOneLinePerTariffAndArticle) {
  // "t1" and "T1" name the same tariff, so T1 gets two lines (000001 and 000002) and T2 gets one.
  // The row with an empty article is the only failure: 3 imported, 1 error, 2 tariffs.
  TRegistrosCargados& filas =
      Precios(Precio("A", "000001", "t1", "1210") + Precio("M", "000002", "t1", "500") +
              Precio("A", "000001", "T2", "300") + Precio("A", "", "T1", "1"));
  // The unknown tariff is created once, in capitals, and every line says so.
  EXPECT_EQ(Cuenta("TARIFARTICULO"), 2);
  EXPECT_EQ(Valor("SELECT DESCTARIFART FROM TARIFARTICULO WHERE TARIFART_ = 'T1'"), "T1");
  EXPECT_TRUE(Registrado("Tarifa T1 no existe. Intentando crearla."));
  EXPECT_EQ(Cuenta("TARIFARTLIN WHERE TARIFART_ = 'T1'"), 2);
  // All three written lines carry the same fixed field values and the price date at midnight.
  EXPECT_EQ(Cuenta("TARIFARTLIN WHERE DESGLOSE_ = 0 AND SINCRONIZADO = 'S' AND CONCEPTO = '' AND "
                   "PTVS = 0 AND TIMEUPDATE = '2024-03-15 00:00:00'"),
            3);
  // With VAT counted as included by default, there is no division: 1210 cents is 12.1.
  EXPECT_NEAR(Doble("SELECT PTV FROM TARIFARTLIN WHERE TARIFART_ = 'T1' AND ARTICULO_ = '000001'"),
              12.1, 1e-9);
  // The articles a price named are created bare.
  EXPECT_EQ(Valor("SELECT NOMBRE FROM ARTICULO WHERE ARTICULO_ = '000002'"), "000002");
  EXPECT_EQ(Cuenta("ARTICULO"), 2);
  EXPECT_EQ(filas.Imagen(0), 9);
  EXPECT_EQ(filas.Caption(1), "Importado/actualizado correctamente");
  EXPECT_TRUE(Registrado("Precio del artículo 000001 añadido/actualizado correctamente."));
  EXPECT_EQ(filas.Imagen(3), 7);
  EXPECT_EQ(filas.Caption(3), "Artículo vacío. No importado.");
  EXPECT_EQ(Contador("PreciosImportados"), 3);
  EXPECT_EQ(Contador("PreciosErrores"), 1);
  // Progress reads rows handled over rows loaded.
  EXPECT_EQ(estado_.Progreso().estado, "Importando precios (4/4)");
  EXPECT_FALSE(tr_.InTransaction());

  // A second price overwrites the line; "B" removes the line an "A" wrote;
  // another kind writes nothing and still counts.
  TRegistrosCargados& segunda =
      Precios(Precio("A", "000001", "t1", "990", "20240401") + Precio("B", "000002", "T1", "0") +
              Precio("B", "000009", "T1", "0") + Precio("X", "000003", "T1", "1"));
  // 990 cents overwrites the same line as 9.9, keeping one line per tariff and article.
  EXPECT_NEAR(Doble("SELECT PTV FROM TARIFARTLIN WHERE TARIFART_ = 'T1' AND ARTICULO_ = '000001'"),
              9.9, 1e-9);
  EXPECT_EQ(Cuenta("TARIFARTLIN WHERE TIMEUPDATE = '2024-04-01 00:00:00'"), 1);
  EXPECT_EQ(Cuenta("TARIFARTLIN WHERE ARTICULO_ = '000002'"), 0);
  // The remaining lines are T1/000001 and T2/000001. The "B" row for 000009 matched nothing and is
  // still reported as removed.
  EXPECT_EQ(Cuenta("TARIFARTLIN"), 2);
  // Image 13 marks a removal, and 12 marks an unknown modification kind ("X").
  EXPECT_EQ(segunda.Imagen(1), 13);
  EXPECT_EQ(segunda.Caption(2), "Eliminado correctamente");
  EXPECT_EQ(segunda.Imagen(3), 12);
  // Neither a "B" row nor an unknown kind creates its article.
  EXPECT_EQ(Cuenta("ARTICULO WHERE ARTICULO_ IN ('000003', '000009')"), 0);
  // 3 + 4: every row of the second load counts, including the unmatched "B" and the "X".
  EXPECT_EQ(Contador("PreciosImportados"), 7);
}

TEST_F(PreciosOfertasSparTest, ThePriceRuleDividesByTheArticlesVatWhateverTheSetting) {
  Iva21();
  // Each case uses its own article code: "E" codes already exist with IVA_ 3 and TARIFA1 7, "N"
  // codes are new. Columns give the fixture flags before the import, the expected TARIFA1 (-1
  // keeps the stored 7), the expected PTV and the article's IVA_ afterwards.
  const struct {
    const char* codigo;
    bool existe, usar, ivaInc, recInc;
    int sparIva;
    const char* precio;
    double tarifa1;  // -1: as stored
    double ptv;
    const char* iva;  // the article's IVA_ afterwards
  } casos[] = {
      {"E1", true, true, false, false, 0, "1210", 10, 10, "3"},
      {"E2", true, true, false, true, 0, "1262", 10, 10, "3"},
      {"E3", true, false, false, false, 0, "1210", -1, 10, "3"},
      {"E4", true, true, true, false, 0, "1210", 12.1, 12.1, "3"},
      {"N1", false, true, false, false, 3, "1210", 10, 10, "3"},
      {"N2", false, false, false, false, 3, "1210", 0, 10, "3"},
      {"N3", false, true, false, false, 9, "1210", 12.1, 12.1, "NULL"},
      {"N4", false, true, true, false, 3, "1210", 12.1, 12.1, "NULL"},
  };
  // Traces: E1 divides 12.10 by 1.21 into both TARIFA1 and PTV. E3 leaves TARIFA1 at 7 but still
  // writes PTV 10. N3's default code 9 has no IVA row, so IVA_ stays NULL and nothing is divided.
  // N4 includes VAT, so it keeps 12.1 and IVA_ stays NULL.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    const std::string codigo = caso.codigo;
    if (caso.existe) {
      Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE, IVA_, TARIFA1) VALUES ('" + codigo +
           "', 'Guardado', 3, 7)");
      Commit();
    }
    usarPrecioEnTarifa_ = caso.usar;
    ivaIncPrecios_ = caso.ivaInc;
    recIncPrecios_ = caso.recInc;
    sparIva_ = caso.sparIva;
    Precios(Precio("A", codigo, "T1", caso.precio));
    const std::string donde = " FROM ARTICULO WHERE ARTICULO_ = '" + codigo + "'";
    // COALESCE turns a new article's unset TARIFA1 into 0, as case N2 expects.
    EXPECT_NEAR(Doble("SELECT COALESCE(TARIFA1, 0)" + donde), caso.tarifa1 < 0 ? 7 : caso.tarifa1,
                1e-9);
    EXPECT_NEAR(Doble("SELECT PTV FROM TARIFARTLIN WHERE ARTICULO_ = '" + codigo + "'"), caso.ptv,
                1e-9);
    EXPECT_EQ(Valor("SELECT IVA_" + donde), caso.iva);
    if (caso.existe) {
      EXPECT_EQ(Valor("SELECT NOMBRE" + donde), "Guardado");
    }
  }
  EXPECT_TRUE(Registrado("Actualizando tarifa 1 en artículo E1."));
  EXPECT_EQ(Contador("PreciosErrores"), 0);
}

TEST_F(PreciosOfertasSparTest, ABadPriceRowIsAnErrorOfItsOwn) {
  // The exception and the trigger are committed one at a time. The trigger refuses any TARIFARTLIN
  // insert for article MALA.
  Exec("CREATE EXCEPTION E_SPAR_PRUEBA 'línea rechazada'");
  Commit();
  Exec(
      "CREATE TRIGGER T_SPAR_PRUEBA FOR TARIFARTLIN BEFORE INSERT AS BEGIN "
      "IF (NEW.ARTICULO_ = 'MALA') THEN EXCEPTION E_SPAR_PRUEBA; END");
  Commit();
  // Rows 0 to 4 each fail in their own way: a non-numeric price, month 13, a long tariff code, a
  // 15-character article, and the trigger's refusal. Only row 5 succeeds.
  TRegistrosCargados& filas = Carga(
      TListaSpar::Precios,
      Precio("A", "000001", "T1", "100") + Precio("A", "000002", "T1", "100", "20241340") +
          Precio("A", "000003", "TARIFA123", "100") + Precio("A", "123456789012345", "T1", "100") +
          Precio("A", "MALA", "T2", "100") + Precio("A", "000004", "T1", "100"));
  // Counting the record type as field 0, field 5 is the price.
  filas.SetSubItem(0, 5, "doce");
  Precios(filas);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(filas.Imagen(i), 4) << i;
  EXPECT_EQ(filas.Imagen(5), 9);
  EXPECT_EQ(Contador("PreciosErrores"), 5);
  EXPECT_EQ(Contador("PreciosImportados"), 1);
  EXPECT_TRUE(Registrado("Error importando precios"));
  // Nothing before the failure of the first two rows.
  EXPECT_EQ(Cuenta("ARTICULO WHERE ARTICULO_ IN ('000001', '000002')"), 0);
  // The longer tariff finds no header and its insert is refused naming the
  // column; the article the row created stays.
  bool columna = false;
  // Only a part of this incident's text is checked: some incident must mention the column.
  for (const std::string& l : grabadora_.incidencias)
    columna = columna || l.find("TARIFART_") != std::string::npos;
  EXPECT_TRUE(columna);
  EXPECT_EQ(Cuenta("ARTICULO WHERE ARTICULO_ = '000003'"), 1);
  // The code is not cut.
  EXPECT_EQ(filas.Caption(3),
            "El código de artículo 123456789012345 tiene más caracteres de los soportados por "
            "Tarvex ERP. No importado.");
  EXPECT_EQ(Cuenta("ARTICULO WHERE ARTICULO_ STARTING WITH '1234'"), 0);
  // A failed line leaves the article and the header its row created.
  EXPECT_EQ(Cuenta("ARTICULO WHERE ARTICULO_ = 'MALA'"), 1);
  EXPECT_EQ(Cuenta("TARIFARTICULO WHERE TARIFART_ = 'T2'"), 1);
  // Only 000004's line is left.
  EXPECT_EQ(Cuenta("TARIFARTLIN"), 1);
  EXPECT_FALSE(tr_.InTransaction());
}

// ---- offers

TEST_F(PreciosOfertasSparTest, ASparOfferIsWrittenOnceAndFoundAgain) {
  // The missing article is created under its own code as its name. The offer gets number 1 and
  // promotion code "SP" plus that number, with TIPO_ 1.
  TRegistrosCargados& filas = Ofertas(Oferta("A", "000123", 10, 20, "250"));
  EXPECT_EQ(filas.Imagen(0), 9);
  EXPECT_EQ(filas.Caption(0), "Importada correctamente");
  EXPECT_TRUE(Registrado("Artículo 000123 no existe. Intentando crearlo."));
  EXPECT_TRUE(Registrado("Oferta del artículo 000123 añadida correctamente."));
  EXPECT_EQ(Valor("SELECT NOMBRE FROM ARTICULO WHERE ARTICULO_ = '000123'"), "000123");
  EXPECT_EQ(Valor("SELECT CODIGO_PROMOCION || '/' || TIPO_ FROM OFERTA WHERE OFERTA_ = 1"),
            "SP1/1");
  EXPECT_EQ(Cuenta("OFERTA_DTO WHERE OFERTA_ = 1 AND FECHAINI = '" + Dia(10, true) +
                   "' AND FECHAFIN = '" + Dia(20, true) +
                   "' AND HORAINI = '00:00:00' AND HORAFIN = '23:59:59' AND PRECIO = 2.5 AND DTO "
                   "= 0 AND DIASEMANA = '1111111'"),
            1);
  EXPECT_EQ(Cuenta("OFERTADETALLE WHERE OFERTA_ = 1 AND ARTICULO = '000123' AND TIPO = 'DTO'"), 1);
  EXPECT_EQ(Cuenta("OFERTADETALLE"), 1);

  // Sent again, at another price: the same offer, nothing written.
  TRegistrosCargados& otra = Ofertas(Oferta("A", "000123", 10, 20, "199"));
  EXPECT_EQ(otra.Imagen(0), 6);
  EXPECT_EQ(otra.Caption(0), "Oferta ya existente.");
  EXPECT_TRUE(Registrado("Oferta del artículo 000123 ya existente. No se importará."));
  EXPECT_EQ(Cuenta("OFERTA"), 1);
  EXPECT_NEAR(Doble("SELECT PRECIO FROM OFERTA_DTO WHERE OFERTA_ = 1"), 2.5, 1e-9);
  EXPECT_EQ(Contador("OfertasImportadas"), 2);
  EXPECT_EQ(Contador("OfertasErrores"), 0);
  // Progress reflects only the last load of one row.
  EXPECT_EQ(estado_.Progreso().estado, "Importando ofertas (1/1)");
}

TEST_F(PreciosOfertasSparTest, TheCompanysSingleArticleOfferIsCutShort) {
  Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('000123', 'Agua')");
  Commit();
  // Company offer 1 runs from day 30 to day 60 on a single article; the imported one (days 44 to
  // 49) falls inside it.
  OfertaEmpresa(1, 30, 60, {"A:000123"});
  Ofertas(Oferta("A", "000123", 44, 49));
  // It ends on the Spar offer's first day at 23:59:59, and the Spar offer
  // follows.
  EXPECT_EQ(Cuenta("OFERTA_DTO WHERE OFERTA_ = 1 AND FECHAINI = '" + Dia(30, true) +
                   "' AND FECHAFIN = '" + Dia(44, true) + "' AND HORAFIN = '23:59:59'"),
            1);
  // The imported offer takes the next number, 2, with code "SP2".
  EXPECT_EQ(Valor("SELECT CODIGO_PROMOCION FROM OFERTA WHERE OFERTA_ = 2"), "SP2");
  EXPECT_EQ(Cuenta("OFERTADETALLE WHERE OFERTA_ = 1"), 1);
  EXPECT_EQ(Contador("OfertasImportadas"), 1);

  // Starting on the Spar offer's first day, it is cut short all the same and
  // still overlaps: the row is refused naming it.
  OfertaEmpresa(3, 74, 90, {"A:000123"});
  TRegistrosCargados& filas = Ofertas(Oferta("A", "000123", 74, 79));
  EXPECT_EQ(Cuenta("OFERTA_DTO WHERE OFERTA_ = 3 AND FECHAFIN = '" + Dia(74, true) +
                   "' AND HORAFIN = '23:59:59'"),
            1);
  EXPECT_TRUE(Registrado("La oferta del artículo 000123 entra en conflicto con las ofertas: 3"));
  EXPECT_EQ(filas.Caption(0), "No guardada. Oferta en conflicto con las ofertas: 3");
  EXPECT_EQ(filas.Imagen(0), 4);
  EXPECT_EQ(Cuenta("OFERTA"), 3);
  EXPECT_EQ(Contador("OfertasErrores"), 1);
}

TEST_F(PreciosOfertasSparTest, OtherOverlapsRefuseTheRowAndStayAsTheyAre) {
  // Brand and subfamily scopes are no conflict; an offer of several
  // articles, a volume offer and two offers at once are.
  OfertaEmpresa(1, 10, 20, {"M:MARCA", "S:SUBF"});
  OfertaEmpresa(2, 30, 40, {"A:000002", "A:000099"});
  OfertaEmpresa(3, 50, 60, {"A:000003"}, "VOL", TOferta::kTipoVol);
  OfertaEmpresa(4, 70, 80, {"A:000004"}, "SP4");
  OfertaEmpresa(5, 72, 80, {"A:000004"});
  TRegistrosCargados& filas =
      Ofertas(Oferta("A", "000001", 12, 15) + Oferta("A", "000002", 32, 35) +
              Oferta("A", "000003", 52, 55) + Oferta("A", "000004", 71, 75));
  EXPECT_EQ(filas.Imagen(0), 9);
  EXPECT_EQ(filas.Caption(1), "No guardada. Oferta en conflicto con las ofertas: 2");
  EXPECT_EQ(filas.Caption(2), "No guardada. Oferta en conflicto con las ofertas: 3");
  // Several conflicts are listed by number, joined by commas.
  EXPECT_EQ(filas.Caption(3), "No guardada. Oferta en conflicto con las ofertas: 4,5");
  // Nothing was cut short, the volume offer is still one.
  EXPECT_EQ(Cuenta("OFERTA_DTO WHERE OFERTA_ = 2 AND FECHAFIN = '" + Dia(40, true) + "'"), 1);
  EXPECT_EQ(Cuenta("OFERTA_VOL WHERE OFERTA_ = 3 AND FECHAFIN = '" + Dia(60, true) + "'"), 1);
  EXPECT_EQ(Cuenta("OFERTA_DTO WHERE OFERTA_ = 3"), 0);
  EXPECT_EQ(Cuenta("OFERTA_DTO WHERE OFERTA_ = 5 AND FECHAFIN = '" + Dia(80, true) + "'"), 1);
  // Five company offers plus the one imported for 000001.
  EXPECT_EQ(Cuenta("OFERTA"), 6);
  // The articles the rows named were created, refused offers or not.
  EXPECT_EQ(Cuenta("ARTICULO"), 4);
  EXPECT_EQ(Contador("OfertasErrores"), 3);
  EXPECT_EQ(Contador("OfertasImportadas"), 1);
}

TEST_F(PreciosOfertasSparTest, TheOverlapRuleCountsDaysNotTimes) {
  // Against the window of days 10 to 20, an offer conflicts when it ends after the first day and
  // begins no later than the last day. So offer 2, ending on day 10, is left out, while offer 5,
  // beginning on day 20, is in.
  OfertaEmpresa(1, 0, 9, {"A:X"});    // ends the day before
  OfertaEmpresa(2, 0, 10, {"A:X"});   // ends on the first day
  OfertaEmpresa(3, 0, 11, {"A:X"});   // ends after it
  OfertaEmpresa(4, 10, 12, {"A:X"});  // begins on the first day
  OfertaEmpresa(5, 20, 30, {"A:X"});  // begins on the last day
  OfertaEmpresa(6, 21, 30, {"A:X"});  // begins after it
  OfertaEmpresa(7, 10, 20, {"A:Y"});  // another article
  TOfertaDto oferta;
  oferta.SetOferta(99);
  oferta.SetFechaIni(DateOf(Now()) + 10);
  oferta.SetFechaFin(DateOf(Now()) + 20);
  oferta.AddArticulo("X");
  // No stored row holds this code, so it adds no conflicts.
  oferta.AddArticulo("ABCDEFGHIJKLMNOPQ");  // wider than the column: in no row
  db::Query q(db_, tr_);
  std::vector<std::string> numeros = GetOfertasConflictoSpar(q, oferta);
  std::sort(numeros.begin(), numeros.end());
  EXPECT_EQ(numeros, (std::vector<std::string>{"3", "4", "5"}));
  TOfertaDto sinAmbito;
  // An offer with no articles finds no conflict.
  EXPECT_TRUE(GetOfertasConflictoSpar(q, sinAmbito).empty());
}

TEST_F(PreciosOfertasSparTest, EndingRowsEndRunningOffersOnly) {
  // Offer 1 is running today; offer 2 ended in the past. Both have the same article and the same
  // dates as the first two "B" rows.
  OfertaEmpresa(1, -5, 5, {"A:000123"}, "SP1");
  OfertaEmpresa(2, -40, -30, {"A:000123"}, "SP2");
  TRegistrosCargados& filas =
      Ofertas(Oferta("B", "000123", -5, 5) + Oferta("B", "000123", -40, -30) +
              Oferta("B", "000123", 1, 2) + Oferta("M", "000123", 1, 2) + Oferta("A", "", 1, 2));
  // The running offer is ended today by setting both days to the current date with equal start and
  // end times.
  EXPECT_EQ(Cuenta("OFERTA_DTO WHERE OFERTA_ = 1 AND FECHAINI = CURRENT_DATE AND FECHAFIN = "
                   "CURRENT_DATE AND HORAINI = HORAFIN"),
            1);
  // The past offer keeps its days and end time.
  EXPECT_EQ(Cuenta("OFERTA_DTO WHERE OFERTA_ = 2 AND FECHAINI = '" + Dia(-40, true) +
                   "' AND FECHAFIN = '" + Dia(-30, true) + "' AND HORAFIN = '23:59:59'"),
            1);
  // Matched or not, the ending is reported alike.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(filas.Imagen(i), 13);
    EXPECT_EQ(filas.Caption(i), "Dada de baja correctamente");
  }
  EXPECT_TRUE(Registrado("Oferta del artículo 000123 dada de baja correctamente."));
  // Only "A" and "B" are handled; "M" is refused with image 7. That row and the empty article are
  // the 2 errors, and endings are not counted as imported.
  EXPECT_EQ(filas.Imagen(3), 7);
  EXPECT_EQ(filas.Caption(3), "Modificación o baja no soportada. Oferta no procesada.");
  EXPECT_EQ(filas.Caption(4), "Artículo vacío. Oferta no importada.");
  EXPECT_EQ(Contador("OfertasErrores"), 2);
  EXPECT_EQ(Contador("OfertasImportadas"), 0);
  // No row here creates an article, the refused ones included.
  EXPECT_EQ(Cuenta("ARTICULO"), 0);
}

TEST_F(PreciosOfertasSparTest, ABadOfferRowIsAnErrorOfItsOwn) {
  TRegistrosCargados& filas = Carga(TListaSpar::Ofertas, Oferta("A", "000001", 1, 2) +
                                                             Oferta("A", "123456789012345", 1, 2) +
                                                             Oferta("A", "000003", 1, 2));
  // Field 5 of an offer record is its first day; month 13 is not a valid date.
  filas.SetSubItem(0, 5, "20241340");
  Ofertas(filas);
  EXPECT_EQ(filas.Imagen(0), 4);
  EXPECT_EQ(filas.Caption(0), "Error importando oferta. Revise incidencias.");
  EXPECT_TRUE(Registrado("Error importando ofertas"));
  EXPECT_EQ(filas.Imagen(1), 4);
  EXPECT_EQ(filas.Imagen(2), 9);
  // Only row 2 left anything behind: its article and its offer. The failed first row created no
  // article.
  EXPECT_EQ(Cuenta("ARTICULO"), 1);
  EXPECT_EQ(Cuenta("OFERTA"), 1);
  EXPECT_EQ(Contador("OfertasErrores"), 2);
}

TEST_F(PreciosOfertasSparTest, MatchComparesDaysTimesCodeAndArticleNotPrice) {
  TOfertaDto nueva, almacenada;
  // Both offers get the same days, start time and single article; they differ only in price until
  // the steps below.
  for (TOfertaDto* o : {&nueva, &almacenada}) {
    o->SetFechaIni(EncodeDate(2024, 3, 15));
    o->SetFechaFin(EncodeDate(2024, 3, 20));
    o->SetHoraIni(0);
    o->AddArticulo("000123");
  }
  nueva.SetPrecio(1);
  almacenada.SetPrecio(2);
  almacenada.SetCodigoPromocion("SP7");
  // Different prices still match.
  EXPECT_TRUE(MatchOfertaSpar(nueva, almacenada));
  // Code "XSP7" no longer matches where "SP7" does.
  almacenada.SetCodigoPromocion("XSP7");
  EXPECT_FALSE(MatchOfertaSpar(nueva, almacenada));
  almacenada.SetCodigoPromocion("SP7");
  almacenada.SetHoraFin(EncodeTime(23, 0, 0));
  EXPECT_FALSE(MatchOfertaSpar(nueva, almacenada));
  // Restores the end time so that only the extra article differs.
  almacenada.SetHoraFin(nueva.GetHoraFin());
  almacenada.AddArticulo("000124");
  EXPECT_FALSE(MatchOfertaSpar(nueva, almacenada));
  TOfertaDto sinArticulos;
  // An offer without articles never matches.
  EXPECT_FALSE(MatchOfertaSpar(sinArticulos, almacenada));
}

}  // namespace
