/*
 * Tests that the partner import turns loaded CSV lines into stored articles and purchase notes.
 * Each test writes a CSV file into a temporary folder and has the loader read it into a list of
 * rows. It then runs the article or note import against a fresh embedded company database. Finally
 * it checks the stored rows, each list row's image and caption, the recorded incidences, the
 * process counters and the dialogs shown. Dialog answers must be queued before the import runs, in
 * the order the import raises its boxes.
 */
#include "partners/tien21/ImportacionTien21.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "partners/core/EstadoProceso.h"
#include "partners/tien21/CargaTien21.h"
#include "partners/tien21/FicherosTien21.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/partners/LecturaBase.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/LocalFileServers.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace tien21;
using testing_support::TestDatabase;

// An article line of 18 fields: code, tariff price (field 5), net flag
// (field 7) and bar code (field 11).
std::string Articulo(const std::string& codigo, const std::string& precio = "10.00",
                     const std::string& neto = "S", const std::string& barras = "") {
  // Example: Articulo("A1") yields "A1,NOMBRE A1,MARCA,G1,FAM,10.00,3.1,S,A,N,S,,5,20240101,0,,0,"
  // plus CRLF. An empty bar code leaves field 11 blank, which the tests treat as an article
  // without a bar code.
  return codigo + ",NOMBRE " + codigo + ",MARCA,G1,FAM," + precio + ",3.1," + neto + ",A,N,S," +
         barras + ",5,20240101,0,,0,\r\n";
}

// An article line whose name (field 1) and family (field 4) are given.
std::string ArticuloDe(const std::string& codigo, const std::string& nombre,
                       const std::string& familia, const std::string& barras = "") {
  // Keeps Articulo's layout with a fixed price and net flag, so a test can vary only the name,
  // family or bar code, for example to overflow a column.
  return codigo + "," + nombre + ",MARCA,G1," + familia + ",10.00,3.1,S,A,N,S," + barras +
         ",5,20240101,0,,0,\r\n";
}

// A delivery line of 28 fields: note number (3), article (5), text (7),
// units (11), amount (21) and date (1).
std::string Linea(const std::string& numero, const std::string& articulo,
                  const std::string& unidades, const std::string& importe,
                  const std::string& fecha = "2024-03-07") {
  // Lines sharing a note number in field 3 form one note. A date such as "0000-00-00" passed as
  // the last argument tests how an unreadable date is stored.
  return "C1," + fecha + ",X," + numero + ",1," + articulo + ",841,TEXTO " + articulo +
         ",M,F,1.2," + unidades + ",12.5,5,0,0,0,0,21,5.2,CON," + importe + ",V,30,M,1,,\r\n";
}

// kSi is the answer queued to accept the question that opens each import, and kNo declines it. The
// tests only rely on the import telling the two apart.
constexpr int kSi = 6;
constexpr int kNo = 7;

// The fixture seeds series, warehouse, VAT, supplier and salesperson rows and points the settings
// at them. Each test therefore starts with settings that pass every check, and it changes one
// setting to reach a failing path.
class ImportacionTien21Test : public ::testing::Test {
protected:
  ImportacionTien21Test() {
    // A new company database per fixture keeps rows stored by one test out of every other.
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    // Linking the state to the recorder sends incidences and event processing to grabadora_, where
    // the tests read them.
    estado_.Vincula(&grabadora_);
    for (const char* n : {"ArticulosImportados", "ArticulosErrores", "ArticulosExistentes",
                          "AlbaranesImportados", "AlbaranesErrores", "AlbaranesExistentes"})
      estado_.SetContador(n, 0);
    // UPDATE OR INSERT ... MATCHING leaves one row per key. Series 1 starts its next purchase
    // number at 1, so two imported notes get numbers 1 and 2 and leave the counter at 3.
    Exec("UPDATE OR INSERT INTO SERIE (SERIE_, SIGALBARANCOMPRA) VALUES (1, 1) MATCHING (SERIE_)");
    Exec(
        "UPDATE OR INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('1', 'Central') MATCHING "
        "(ALMACEN_)");
    Exec("UPDATE OR INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2) MATCHING (IVA_)");
    // The supplier code contains a quote, doubled here for SQL. The setting below holds it
    // undoubled, so stored notes must show UG'ESA.
    Exec(
        "UPDATE OR INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE) VALUES ('UG''ESA', 'UGESA') "
        "MATCHING (PROVEEDOR_)");
    Exec(
        "UPDATE OR INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Ana') MATCHING "
        "(VENDEDOR_)");
    // The seed rows are committed so they are in place before any load or import.
    tr_.Commit();
    ajustes_.serie = "1";
    ajustes_.almacen = "1";
    ajustes_.iva = "21";
    ajustes_.codUgesa = "UG'ESA";
    ajustes_.almacenDefecto = "1";
    ajustes_.vendedor = "V1";
  }
  ~ImportacionTien21Test() override {
    // Exec never commits, so a test can end with work pending; rolling it back closes the
    // transaction before the database goes away.
    if (tr_.InTransaction()) tr_.Rollback();
  }

  void Exec(const std::string& sql) {
    db::Statement s(db_, tr_);
    s.SetSQL(sql);
    s.ExecQuery();
  }
  // What another workstation sees: the rows joined by ",", the fields by "|".
  std::string Valor(const std::string& sql) { return partners_test::Filas(db_, sql); }

  // The file is written in binary so the CRLF line ends reach the loader unchanged. The state is
  // marked in process only for the duration of the load.
  void CargaArticulos(const std::string& lineas) {
    std::ofstream(carpeta_.Path() + "/ARTICULOS.CSV", std::ios::binary) << lineas;
    estado_.SetEnProceso(true);
    carga_.LoadArticulos(carpeta_.Path(), "ARTICULOS.CSV", estado_);
    estado_.SetEnProceso(false);
  }
  // Every call rewrites the same file, which the RU*.CSV mask matches, so each load replaces the
  // previous note lines rather than adding to them.
  void CargaAlbaranes(const std::string& lineas) {
    std::ofstream(carpeta_.Path() + "/RU000001.CSV", std::ios::binary) << lineas;
    estado_.SetEnProceso(true);
    carga_.LoadAlbaranes(carpeta_.Path(), "RU*.CSV", estado_);
    estado_.SetEnProceso(false);
  }
  // The last string is the caption the import's error boxes carry, as the VAT check test expects.
  TContextoTien21 Contexto() {
    return TContextoTien21{db_,     tr_, estado_, carga_, ajustes_, "Importación Datos Tien21",
                           "Tarvex"};
  }
  // A new import object works over the rows already in carga_, so calling this twice re-imports
  // the same loaded lines.
  void ImportaArticulos() {
    TContextoTien21 c = Contexto();
    TImportacionTien21(c).ImportArticulos();
  }
  void ImportaAlbaranes() {
    TContextoTien21 c = Contexto();
    TImportacionTien21(c).ImportAlbaranes();
  }
  // Returns each row's image index in load order, for comparison as a whole list.
  std::vector<int> Imagenes(TRegistrosCargados& filas) {
    std::vector<int> v;
    for (size_t i = 0; i < filas.Count(); ++i) v.push_back(filas.Imagen(i));
    return v;
  }
  // Matches a whole incidence line exactly; a prefix or suffix is not enough.
  bool Registrado(const std::string& texto) const {
    for (const std::string& l : grabadora_.incidencias)
      if (l == texto) return true;
    return false;
  }
  // A stored article with its stock row in warehouse 1.
  void ArticuloGuardado(const std::string& codigo) {
    // The article gets a stock row in warehouse 1 and is committed, so it exists before any load
    // or import touches it.
    Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE, AFECTA_STOCK) VALUES ('" + codigo +
         "', 'GUARDADO', 'S')");
    Exec("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('1', '" + codigo + "', 0)");
    tr_.Commit();
  }

  db::Database db_;
  // Read committed with record versions and no wait: a locked row makes a statement fail at once
  // instead of blocking the test.
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  partners_test::Grabadora grabadora_;
  TEstadoProceso estado_;
  testing_support::TempFolder carpeta_;
  TCargaTien21 carga_;
  TAjustesTien21 ajustes_;
  // Each Expect or ExpectCustom queues one answer that the next box consumes. Calls() records the
  // caption, text and flags of every box shown.
  testing_support::ScriptedDialogs dialogs_;
};

// ---- articles

TEST_F(ImportacionTien21Test, NewCodesBecomeArticlesOnceAndASecondRunChangesNothing) {
  // The middle code has 15 characters and is refused as too long. The first and third articles are
  // stored, each with its supplier reference equal to its code.
  CargaArticulos(Articulo("A1", "10.00", "S", "8410000000001") +
                 Articulo("A23456789012345", "10.00", "S", "8410000000009") +
                 Articulo("B2", "10.00", "S", "8410000000002"));
  dialogs_.ExpectCustom(kSi);
  ImportaArticulos();

  EXPECT_EQ(Valor("SELECT TRIM(ARTICULO_), TRIM(REFPROVEEDOR), NOMBRE FROM ARTICULO ORDER BY 1"),
            "A1|A1|NOMBRE A1,B2|B2|NOMBRE B2");
  EXPECT_EQ(Valor("SELECT TRIM(ARTICULO_), CODIGO_ FROM CODIGOBARRAS ORDER BY 1"),
            "A1|8410000000001,B2|8410000000002");
  EXPECT_EQ(Valor("SELECT TRIM(ARTICULO_), ALMACEN_, STOCK FROM ARTALMACEN ORDER BY 1"),
            "A1|1|0,B2|1|0");
  // The refused row keeps its own image while both stored rows change theirs, and the rows stay in
  // load order.
  EXPECT_EQ(Imagenes(carga_.Articulos()), (std::vector<int>{9, 4, 9}));
  EXPECT_EQ(carga_.Articulos().Caption(0), "Artículo importado correctamente.");
  EXPECT_EQ(carga_.EstadosArticulos[1], "4");
  EXPECT_TRUE(
      Registrado("El código de artículo A23456789012345 tiene más caracteres de los "
                 "soportados por Tarvex ERP. No importado."));
  EXPECT_EQ(estado_.Contador("ArticulosImportados"), 2);
  EXPECT_EQ(estado_.Contador("ArticulosErrores"), 1);

  // This snapshot proves that the second run rewrites neither names nor tariffs.
  const std::string antes = Valor("SELECT ARTICULO_, NOMBRE, TARIFA1 FROM ARTICULO ORDER BY 1");
  dialogs_.ExpectCustom(kSi);
  ImportaArticulos();
  EXPECT_EQ(Valor("SELECT ARTICULO_, NOMBRE, TARIFA1 FROM ARTICULO ORDER BY 1"), antes);
  EXPECT_EQ(carga_.Articulos().Caption(0), "El artículo ya existe en la BBDD. No se importará.");
  // On the second run the two stored codes are counted as existing, not imported. The refused
  // middle row keeps its image.
  EXPECT_EQ(Imagenes(carga_.Articulos()), (std::vector<int>{6, 4, 6}));
  EXPECT_EQ(estado_.Contador("ArticulosExistentes"), 2);
}

TEST_F(ImportacionTien21Test, TheArticleIsStoredWithTheFamilyOfItsLine) {
  CargaArticulos(ArticuloDe("TV1", "TELEVISOR", "TV", "8410000000100"));
  dialogs_.ExpectCustom(kSi);
  ImportaArticulos();
  EXPECT_EQ(Valor("SELECT FAMILIA_ FROM ARTICULO WHERE ARTICULO_ = 'TV1'"), "TV");
}

// The database refuses a value wider than its column: the line's incidence
// says which field and how wide it may be.
TEST_F(ImportacionTien21Test, AValueTooWideForItsColumnIsRefusedSayingWhichAndWhy) {
  // A 70-character name exceeds NOMBRE's 60, and a 31-digit bar code exceeds CODIGO_'s 30. Only L3
  // fits, so it is the only article stored.
  CargaArticulos(ArticuloDe("L1", std::string(70, 'D'), "TV") +
                 ArticuloDe("L2", "CORTO", "TV", std::string(31, '8')) +
                 ArticuloDe("L3", "BIEN", "TV"));
  dialogs_.ExpectCustom(kSi);
  ImportaArticulos();

  EXPECT_EQ(Valor("SELECT LIST(TRIM(ARTICULO_)) FROM ARTICULO"), "L3");
  EXPECT_EQ(Imagenes(carga_.Articulos()), (std::vector<int>{4, 4, 9}));
  const auto incidencia = [&](const std::string& codigo) {
    // Returns the rest of the first incidence starting with this exact text, or "(ninguna)" when
    // none does.
    const std::string inicio =
        "Se ha producido un error guardando el artículo " + codigo + "en la base de datos. ";
    for (const std::string& l : grabadora_.incidencias)
      if (l.rfind(inicio, 0) == 0) return l.substr(inicio.size());
    return std::string("(ninguna)");
  };
  EXPECT_EQ(incidencia("L1"),
            "El campo NOMBRE admite como máximo 60 caracteres: '" + std::string(70, 'D') + "'");
  EXPECT_EQ(incidencia("L2"),
            "El campo CODIGO_ admite como máximo 30 caracteres: '" + std::string(31, '8') + "'");
}

TEST_F(ImportacionTien21Test, TheTariffFollowsTheNetFlagAndWhetherPricesIncludeVat) {
  struct Caso {
    bool ivaIncluido;
    const char* neto;
    double tarifa;
  };
  // Worked values for a price of 10 with 21% VAT. Net "S" with VAT included keeps 10, and net "S"
  // without it divides to 10 / 1.21 ≈ 8.264. Net "N" with VAT included multiplies to 12.1, and net
  // "N" without it keeps 10.
  const Caso casos[] = {
      {true, "S", 10}, {false, "S", 10 / 1.21}, {true, "N", 12.1}, {false, "N", 10}};
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.neto) + (c.ivaIncluido ? " con IVA" : " sin IVA"));
    // A new code per case makes each case store a new article instead of meeting the article
    // stored by an earlier case.
    const std::string codigo = "P" + std::to_string(++n);
    ajustes_.ivaIncPrecios = c.ivaIncluido;
    CargaArticulos(Articulo(codigo, "10.00", c.neto));
    dialogs_.ExpectCustom(kSi);
    ImportaArticulos();
    EXPECT_NEAR(
        StrToFloat(Valor("SELECT TARIFA1 FROM ARTICULO WHERE ARTICULO_ = '" + codigo + "'")),
        c.tarifa, 1e-9);
  }
}

TEST_F(ImportacionTien21Test, ABarCodeOfAnotherArticleRefusesTheRowAndAnEmptyOneIsNoCode) {
  // OTRO already owns the bar code that A1 carries, so A1 is refused. E1 and E2 have empty bar
  // codes and both are stored, and the table still holds one code, so an empty field adds no bar
  // code row.
  ArticuloGuardado("OTRO");
  Exec("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_) VALUES ('8410000000001', 'OTRO')");
  tr_.Commit();
  CargaArticulos(Articulo("A1", "10.00", "S", "8410000000001") + Articulo("E1") + Articulo("E2"));
  dialogs_.ExpectCustom(kSi);
  ImportaArticulos();

  EXPECT_TRUE(
      Registrado("El código de barras del artículo A1 ya existe en el artículo OTRO. El "
                 "nuevo artículo no se importará."));
  EXPECT_EQ(carga_.Articulos().Caption(0),
            "Error al importar el artículo. Revise las incidencias.");
  EXPECT_EQ(Imagenes(carga_.Articulos()), (std::vector<int>{4, 9, 9}));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CODIGOBARRAS"), "1");
}

TEST_F(ImportacionTien21Test, WithoutTheDefaultWarehouseTheArticleIsStoredWithoutStockRow) {
  // Warehouse 9 is not seeded: the import shows a box, answered OK, and still stores the article
  // but gives it no stock row.
  ajustes_.almacenDefecto = "9";
  CargaArticulos(Articulo("A1"));
  dialogs_.ExpectCustom(kSi).Expect(ui::ModalResult::OK);
  ImportaArticulos();

  EXPECT_EQ(dialogs_.Calls().back().caption, "Alta Artículo Almacén");
  EXPECT_EQ(dialogs_.Calls().back().text, "No existe almacén para dar de alta el artículo.");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO"), "1");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTALMACEN"), "0");
  EXPECT_TRUE(
      Registrado("El artículo código A1 ha sido importado correctamente pero NO ha sido "
                 "dado de alta en ningún almacén."));
}

TEST_F(ImportacionTien21Test, AMissingVatSettingFailsTheImportBeforeAnyQuestion) {
  // VAT code 99 does not exist. Only one box appears, the error, so this check runs before the
  // opening question is asked.
  ajustes_.iva = "99";
  CargaArticulos(Articulo("A1"));
  dialogs_.Expect(ui::ModalResult::OK);
  ImportaArticulos();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Error importando artículos.\n\nMensaje: Debe indicar el código de IVA por defecto "
            "para los artículos.");
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Tarvex");
}

// The existence check of an article code the database's character set cannot
// hold ends the article import; its box names the code's parameter and value.
TEST_F(ImportacionTien21Test, ACodeTheDatabaseCannotLookUpIsNamedInTheBoxThatEndsTheImport) {
  CargaArticulos("\xEF\xBB\xBF" + Articulo("A\xC5\x81"));
  // The first answer accepts the question and the second closes the error box that ends the
  // import. Nothing is stored.
  dialogs_.ExpectCustom(kSi).Expect(ui::ModalResult::OK);
  ImportaArticulos();
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  const std::string& texto = dialogs_.Calls()[1].text;
  EXPECT_EQ(texto.rfind("Error importando artículos.\n\nMensaje: ", 0), 0u) << texto;
  const std::string nota =
      "El campo ARTICULO_ no se puede buscar: el carácter «Ł» de «AŁ» no existe en el juego de "
      "caracteres de la base de datos.";
  EXPECT_NE(texto.find(nota), std::string::npos) << texto;
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO"), "0");
}

// The window's list looks every row's code up as it fills the row: a code
// the database cannot hold fails that look-up, whether the list showed the
// row before the import or the import filled it. The row keeps the code it
// read and fails alone; its incidence names the code and the field, and the
// rows around it are stored.
TEST_F(ImportacionTien21Test, ACodeTheListCannotLookUpFailsItsRowNamingTheCodeAndTheField) {
  // The list's fill step looks each code up through this query on the test database, so a code the
  // database cannot hold fails there.
  db::Query query(db_, tr_);
  carga_.SetExisteArticulo(ExisteEnBaseDatos(query));
  const std::string codigo = "A\xC5\x81";
  const std::string nota =
      "El campo ARTICULO_ no se puede buscar: el carácter «Ł» de «AŁ» no existe en el juego de "
      "caracteres de la base de datos.";
  const struct {
    const char* caso;
    bool mostrada;  // the list filled its rows before the import
    const char *antes, *despues;
    const char* guardados;
  } casos[] = {
      {"mostrada", true, "M1", "M3", "M1,M3"},
      {"rellenada al importar", false, "F1", "F3", "F1,F3,M1,M3"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    // Incidences and recorded boxes are cleared per case so each case's checks see only its own.
    grabadora_.incidencias.clear();
    dialogs_.Clear();
    CargaArticulos("\xEF\xBB\xBF" + Articulo(caso.antes) + Articulo(codigo) +
                   Articulo(caso.despues));
    if (caso.mostrada) {
      // Filling the three rows before the import stands for a list that was already on screen.
      for (size_t i = 0; i < 3; ++i) carga_.FillArticulo(i);
      EXPECT_EQ(carga_.Articulos().Texto(1, "CODIGO"), codigo);
      EXPECT_EQ(carga_.Articulos().Imagen(1), 4);
    }
    dialogs_.ExpectCustom(kSi);
    ImportaArticulos();
    // No box ends the import.
    EXPECT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(Valor("SELECT TRIM(ARTICULO_) FROM ARTICULO ORDER BY 1"), caso.guardados);
    EXPECT_EQ(Imagenes(carga_.Articulos()), (std::vector<int>{9, 4, 9}));
    EXPECT_EQ(carga_.Articulos().Texto(1, "CODIGO"), codigo);
    EXPECT_EQ(carga_.Articulos().Caption(1),
              "Error al importar el artículo. Revise las incidencias.");
    // An incidence must start with "Error " and end with this text; what lies between is not
    // checked.
    const std::string fin = " al insertar el artículo código " + codigo + ". No importado. " + nota;
    bool hallada = false;
    for (const std::string& l : grabadora_.incidencias)
      hallada = hallada || (l.rfind("Error ", 0) == 0 && l.size() > fin.size() &&
                            l.compare(l.size() - fin.size(), fin.size(), fin) == 0);
    EXPECT_TRUE(hallada) << testing::PrintToString(grabadora_.incidencias);
    EXPECT_EQ(estado_.Contador("ArticulosImportados"), 2);
    EXPECT_EQ(estado_.Contador("ArticulosErrores"), 1);
  }
}

// ---- delivery notes

class AlbaranesTien21Test : public ImportacionTien21Test {
protected:
  // A001 is stored with a stock row in warehouse 1, while B002 exists only in the loaded article
  // list. The note test's stock row B002|2 shows that the note import stores B002 from that list.
  AlbaranesTien21Test() {
    ArticuloGuardado("A001");
    CargaArticulos(Articulo("B002"));
  }
};

TEST_F(AlbaranesTien21Test, RunsOfOneNumberBecomeNotesWithStockAndCostsAndASecondRunStoresNothing) {
  // Two lines of note A and one line of note B, which has an unreadable date. Expected results:
  // A001's stock is 4 + 1 = 5, B002's cost is 5 / 2 = 2.5 (shown as "2,5"), and B's date becomes
  // today.
  CargaAlbaranes(Linea("A", "A001", "4", "12") + Linea("A", "B002", "2", "5") +
                 Linea("B", "A001", "1", "3", "0000-00-00"));
  dialogs_.ExpectCustom(kSi).Expect(ui::ModalResult::OK);
  ImportaAlbaranes();

  EXPECT_EQ(Valor("SELECT TIPO_, SERIE_, NUMEROENTRADA_, REFERENCIA, TRIM(PROVEEDOR_), "
                  "TRIM(VENDEDOR_), ALMACEN_ FROM ENTRADAALMACEN ORDER BY 3"),
            "10|1|1|A|UG'ESA|V1|1,10|1|2|B|UG'ESA|V1|1");
  EXPECT_EQ(Valor("SELECT NUMERO_, COUNT(*) FROM LINEAENTRADA GROUP BY 1 ORDER BY 1"), "1|2,2|1");
  EXPECT_EQ(Valor("SELECT SIGALBARANCOMPRA FROM SERIE WHERE SERIE_ = 1"), "3");
  EXPECT_EQ(Valor("SELECT TRIM(ARTICULO_), STOCK FROM ARTALMACEN ORDER BY 1"), "A001|5,B002|2");
  // The last line of A001 set its cost: 3 / 1.
  EXPECT_EQ(Valor("SELECT PRECIOCOSTE, COSTE_BRUTO FROM ARTICULO WHERE ARTICULO_ = 'A001'"), "3|3");
  EXPECT_EQ(Valor("SELECT PRECIOCOSTE FROM ARTICULO WHERE ARTICULO_ = 'B002'"), "2,5");
  EXPECT_EQ(Valor("SELECT EXTRACT(YEAR FROM FECHA) || '-' || EXTRACT(MONTH FROM FECHA) || '-' || "
                  "EXTRACT(DAY FROM FECHA) FROM ENTRADAALMACEN WHERE REFERENCIA = 'A'"),
            "2024-3-7");
  EXPECT_EQ(Valor("SELECT IIF(CAST(FECHA AS DATE) = CURRENT_DATE, 'hoy', FECHA) FROM "
                  "ENTRADAALMACEN WHERE REFERENCIA = 'B'"),
            "hoy");
  EXPECT_EQ(Imagenes(carga_.Albaranes()), (std::vector<int>{6, 6, 6}));
  EXPECT_EQ(carga_.Albaranes().Caption(2), "Albarán importado.");
  // The summary text is compared character for character, spacing included.
  EXPECT_EQ(dialogs_.Calls().back().text,
            "Se ha finalizado la importación de albaranes:\n3 líneas cargadas. 0 líneas con "
            "incidencias.2 albaranes importados. ");

  dialogs_.Clear();
  dialogs_.ExpectCustom(kSi).Expect(ui::ModalResult::OK);
  ImportaAlbaranes();
  // A second run finds each reference already stored, so every row is refused and the series
  // counter stays at 3. Such rows count as errors, not as existing notes.
  EXPECT_EQ(carga_.Albaranes().Caption(0),
            "Ya existe un albaran de compra (0001/0000001) con referencia A. No se importará.");
  EXPECT_EQ(Imagenes(carga_.Albaranes()), (std::vector<int>{7, 7, 7}));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ENTRADAALMACEN"), "2");
  EXPECT_EQ(Valor("SELECT SIGALBARANCOMPRA FROM SERIE WHERE SERIE_ = 1"), "3");
  EXPECT_EQ(estado_.Contador("AlbaranesErrores"), 3);
  EXPECT_EQ(estado_.Contador("AlbaranesExistentes"), 0);
}

TEST_F(AlbaranesTien21Test, ARefusedInsertLeavesNothingOfItsNoteAndTheNextOneFollows) {
  // The exception is committed before the trigger that raises it is created. The trigger refuses
  // only the note with reference A.
  Exec("CREATE EXCEPTION E_NO_A 'nota A rechazada'");
  tr_.Commit();
  Exec(
      "CREATE TRIGGER T_NO_A FOR ENTRADAALMACEN BEFORE INSERT AS BEGIN IF (NEW.REFERENCIA = "
      "'A') THEN EXCEPTION E_NO_A; END");
  tr_.Commit();
  CargaAlbaranes(Linea("A", "A001", "4", "12") + Linea("B", "A001", "1", "3"));
  // The second kSi answers the box, raised after A fails, that asks whether to go on with the next
  // note.
  dialogs_.ExpectCustom(kSi).ExpectCustom(kSi).Expect(ui::ModalResult::OK);
  ImportaAlbaranes();

  // B gets number 2: the refused note consumed number 1. Stock 1 comes only from B, so nothing of
  // A's line remains.
  EXPECT_EQ(Valor("SELECT REFERENCIA, NUMEROENTRADA_ FROM ENTRADAALMACEN"), "B|2");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM LINEAENTRADA"), "1");
  EXPECT_EQ(Valor("SELECT STOCK FROM ARTALMACEN WHERE ARTICULO_ = 'A001'"), "1");
  EXPECT_EQ(Imagenes(carga_.Albaranes()), (std::vector<int>{4, 6}));
  EXPECT_EQ(dialogs_.Calls()[1].text,
            "Error importando albarán \n\n ¿Desea continuar con el siguiente?");
  EXPECT_EQ(dialogs_.Calls()[1].flags, 20u);
}

TEST_F(AlbaranesTien21Test, ALineOfAnUnknownArticleFailsItsNoteAndItsNumberIsNotUsedAgain) {
  CargaAlbaranes(Linea("A", "A001", "4", "12") + Linea("A", "ZZZ", "1", "1") +
                 Linea("B", "A001", "1", "3"));
  // Clear drops this first queue, so only the queue after it is read: the opening question first,
  // then the other answers in the order the boxes appear.
  dialogs_.ExpectCustom(1).ExpectCustom(kSi).ExpectCustom(kSi).Expect(ui::ModalResult::OK);
  // The question comes first.
  dialogs_.Clear();
  dialogs_.ExpectCustom(kSi).ExpectCustom(1).ExpectCustom(kSi).Expect(ui::ModalResult::OK);
  ImportaAlbaranes();

  EXPECT_TRUE(Registrado("Artículo ZZZ no encontrado en la lista de artículos a importar"));
  // Note A fails as a whole because of its unknown article, and B still gets number 2, so A's
  // number is not reused.
  EXPECT_EQ(Valor("SELECT REFERENCIA, NUMEROENTRADA_ FROM ENTRADAALMACEN"), "B|2");
  EXPECT_EQ(Imagenes(carga_.Albaranes()), (std::vector<int>{4, 4, 6}));
  EXPECT_EQ(carga_.Albaranes().Caption(0), "Error importando albarán.");
  // The first line's article was still updated and committed.
  EXPECT_EQ(Valor("SELECT PRECIOCOSTE FROM ARTICULO WHERE ARTICULO_ = 'A001'"), "3");
}

TEST_F(AlbaranesTien21Test, ZeroUnitsOnAStoredArticleAsksAndNoStopsTheImport) {
  // Zero units on a stored article raise "Error actualizando artículo". kNo there stops the
  // import, so no note is stored and A001 keeps a null cost.
  CargaAlbaranes(Linea("A", "A001", "0", "12") + Linea("B", "A001", "1", "3"));
  dialogs_.ExpectCustom(kSi).ExpectCustom(kNo).ExpectCustom(1).Expect(ui::ModalResult::OK);
  ImportaAlbaranes();
  // Every queued answer was consumed, so no expected box was skipped.
  EXPECT_EQ(dialogs_.Pending(), 0u);
  EXPECT_EQ(Imagenes(carga_.Albaranes()), (std::vector<int>{4, 12}));

  EXPECT_EQ(dialogs_.Calls()[1].text.rfind("Error actualizando artículo\n\n", 0), 0u);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ENTRADAALMACEN"), "0");
  EXPECT_EQ(Valor("SELECT COALESCE(PRECIOCOSTE, -1) FROM ARTICULO WHERE ARTICULO_ = 'A001'"), "-1");
}

TEST_F(AlbaranesTien21Test, DecliningTheQuestionStillShowsTheCounts) {
  CargaAlbaranes(Linea("A", "A001", "4", "12"));
  // Declining the question imports nothing, but the summary with its counts is still shown.
  dialogs_.ExpectCustom(kNo).Expect(ui::ModalResult::OK);
  ImportaAlbaranes();
  EXPECT_EQ(dialogs_.Calls().back().text,
            "Se ha finalizado la importación de albaranes:\n1 líneas cargadas. 0 líneas con "
            "incidencias.0 albaranes importados. ");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ENTRADAALMACEN"), "0");
}

TEST_F(AlbaranesTien21Test, EachSettingCheckHasItsOwnText) {
  struct Caso {
    const char* serie;
    const char* almacen;
    const char* iva;
    const char* proveedor;
    const char* texto;
  };
  // Each case repairs the setting that failed in the previous case, so the next check fails. The
  // checks therefore run in the order series, warehouse, VAT, supplier, and only the first failure
  // is reported.
  const Caso casos[] = {
      {"7", "9", "99", "NO", "Debe seleccionar una serie en la que importar los albaranes."},
      {"1", "9", "99", "NO", "Debe seleccionar un almacén en el que importar los albaranes."},
      {"1", "1", "99", "NO", "Debe indicar el código de IVA por defecto para los artículos."},
      {"1", "1", "21", "NO", "Debe indicar el código de proveedor de UGESA en Tarvex ERP."},
  };
  CargaAlbaranes(Linea("A", "A001", "4", "12"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    ajustes_.serie = c.serie;
    ajustes_.almacen = c.almacen;
    ajustes_.iva = c.iva;
    ajustes_.codUgesa = c.proveedor;
    dialogs_.Clear();
    // A single answer for the error box: no opening question appears before the checks.
    dialogs_.ExpectCustom(1);
    ImportaAlbaranes();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text,
              std::string("Error importando albaranes \n\nMensaje: ") + c.texto);
  }
}

TEST_F(AlbaranesTien21Test, AStopDuringTheImportKeepsTheNotesCommittedBeforeIt) {
  CargaAlbaranes(Linea("A", "A001", "4", "12") + Linea("B", "A001", "1", "3") +
                 Linea("C", "A001", "1", "3"));
  // The hook runs whenever the import processes events. Once one note is stored, it stops the
  // process and rolls back the open transaction, so only note A and its stock of 4 remain.
  grabadora_.alProcesarEventos = [this] {
    if (Valor("SELECT COUNT(*) FROM ENTRADAALMACEN") == "1")
      estado_.Detener([this] {
        if (tr_.InTransaction()) tr_.Rollback();
      });
  };
  dialogs_.ExpectCustom(kSi).Expect(ui::ModalResult::OK);
  ImportaAlbaranes();
  grabadora_.alProcesarEventos = nullptr;
  EXPECT_EQ(Valor("SELECT REFERENCIA FROM ENTRADAALMACEN"), "A");
  EXPECT_EQ(Valor("SELECT STOCK FROM ARTALMACEN WHERE ARTICULO_ = 'A001'"), "4");
}

}  // namespace

namespace {

// What the list shows of an amount is the amount: the load keeps the number
// it shows, and the import stores that number.
TEST_F(ImportacionTien21Test, WhatTheArticleImportStoresIsThePriceTheLoadRead) {
  struct Caso {
    const char* texto;
    double leido;
  } casos[] = {{"10", 10}, {" 7.5 ", 7.5}, {"-3.25", -3.25}, {"12.555", 12.56}, {"1e2", 100}};
  std::string lineas;
  for (size_t k = 0; k < std::size(casos); ++k)
    lineas += Articulo("P" + std::to_string(k), casos[k].texto, "S", "84" + std::to_string(k));
  CargaArticulos(lineas);
  dialogs_.ExpectCustom(kSi);
  ImportaArticulos();
  const TRegistrosCargados& filas = carga_.Articulos();
  for (size_t k = 0; k < std::size(casos); ++k) {
    SCOPED_TRACE(casos[k].texto);
    EXPECT_EQ(filas.Valor(k, "PRECIO_TARIFA"), casos[k].leido);
    EXPECT_EQ(Valor("SELECT TARIFA1 FROM ARTICULO WHERE ARTICULO_ = 'P" + std::to_string(k) + "'"),
              FloatToStr(casos[k].leido));
  }
}

TEST_F(AlbaranesTien21Test, WhatTheNoteImportStoresIsWhatTheLoadRead) {
  // Expected results: the amount 12.345 is read as 12.35, the cost is 12.35 / 4 = 3.0875, and the
  // date is stored as the same day count since 1899-12-30 that EncodeDate gives.
  CargaAlbaranes(Linea("A", "A001", "4", "12.345", "2024-03-07"));
  const TRegistrosCargados& filas = carga_.Albaranes();
  // Shown "12,35": that is the amount.
  EXPECT_EQ(filas.Valor(0, "IMPORTE"), 12.35);
  EXPECT_EQ(filas.Valor(0, "UNIDADES"), 4);
  EXPECT_EQ(filas.Valor(0, "FECHA"), EncodeDate(2024, 3, 7));
  dialogs_.ExpectCustom(kSi).Expect(ui::ModalResult::OK);
  ImportaAlbaranes();
  EXPECT_EQ(Valor("SELECT PRECIOCOSTE FROM ARTICULO WHERE ARTICULO_ = 'A001'"),
            FloatToStr(12.35 / 4));
  EXPECT_EQ(Valor("SELECT STOCK FROM ARTALMACEN WHERE ARTICULO_ = 'A001'"), "4");
  EXPECT_EQ(Valor("SELECT CAST(FECHA AS DATE) - DATE '1899-12-30' FROM ENTRADAALMACEN"),
            std::to_string(static_cast<int>(EncodeDate(2024, 3, 7))));
}

// UGESA's numbers were read with every "." turned into "," and the decimal
// comma, so a field written with a comma (quoted, as the comma separates
// fields) is the same number: in the article list's price, the delivery
// list's units and amount, and the note's line. Only what is no number is
// refused.
TEST_F(AlbaranesTien21Test, NumbersReadTheDecimalPointAndTheDecimalCommaAlike) {
  // "-1,5" is shown as "-1,50" but stored as -1,5. "1.5.0" and "abc" are no numbers: their rows
  // get the error image and no note is stored for them.
  const struct {
    const char* texto;
    const char* importe;  // as the lists show an amount; nullptr: no number
    const char* cantidad;
  } casos[] = {
      {"7.25", "7,25", "7,25"},  {"7,25", "7,25", "7,25"}, {" 7,25 ", "7,25", "7,25"},
      {"-1,5", "-1,50", "-1,5"}, {"1.5.0", nullptr, ""},   {"abc", nullptr, ""},
  };
  for (size_t k = 0; k < std::size(casos); ++k) {
    SCOPED_TRACE(std::string("'") + casos[k].texto + "'");
    // The quotes keep a comma inside the value from being read as a field separator.
    const std::string campo = std::string("\"") + casos[k].texto + "\"";
    const bool numero = casos[k].importe != nullptr;
    CargaArticulos(Articulo("P" + std::to_string(k), campo));
    carga_.FillArticulo(0);
    ASSERT_EQ(carga_.Articulos().Imagen(0) == kImagenError, !numero);
    if (numero) {
      EXPECT_EQ(carga_.Articulos().SubItem(0, 5), casos[k].importe);
    }

    const std::string nota = "N" + std::to_string(k);
    // The same text goes into both units and amount, and a new note reference per case keeps the
    // notes apart.
    CargaAlbaranes(Linea(nota, "A001", campo, campo));
    const TRegistrosCargados& filas = carga_.Albaranes();
    ASSERT_EQ(filas.Count(), 1u);
    if (!numero) {
      EXPECT_EQ(filas.Imagen(0), kImagenError);
      continue;
    }
    // The units column keeps the text as it came, while the amount column shows the number
    // formatted.
    EXPECT_EQ(filas.SubItem(0, 11), casos[k].texto);  // units as they came
    EXPECT_EQ(filas.SubItem(0, 21), casos[k].importe);
    dialogs_.Clear();
    dialogs_.ExpectCustom(kSi).Expect(ui::ModalResult::OK);
    ImportaAlbaranes();
    EXPECT_EQ(Valor("SELECT L.CANTIDAD FROM LINEAENTRADA L JOIN ENTRADAALMACEN E ON E.TIPO_ = "
                    "L.TIPO_ AND E.SERIE_ = L.SERIE_ AND E.NUMEROENTRADA_ = L.NUMERO_ WHERE "
                    "E.REFERENCIA = '" +
                    nota + "'"),
              casos[k].cantidad);
  }
}

}  // namespace
