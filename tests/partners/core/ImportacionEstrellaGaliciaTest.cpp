/*
 * Tests the Estrella Galicia import of articles and customers against a fresh embedded company
 * database. Each test writes partner XML into its own temporary folder, loads it into rows with
 * the Carga functions, then runs the Import functions through a context that bundles database,
 * transaction, run state, folder and box caption. Results are read from four places: committed
 * data, the per-row captions and images in filas_, the run state's incidence lines (newest first)
 * and counters, and the scripted dialog calls. The fixture's constructor sets all of this up
 * before each test, and its destructor rolls back any open transaction and deletes the folder.
 */
#include "partners/estrellagalicia/ImportacionEstrellaGalicia.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "partners/core/EstadoProceso.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/partners/LecturaBase.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace fs = std::filesystem;

namespace {

using testing_support::TestDatabase;

// A fresh company database with a unit and the VAT types of the settings,
// the run state bound to a recorder, the scripted boxes and a temporary
// folder of the test's own; the lists are loaded from the same files as the
// download would.
class ImportacionEstrellaGaliciaTest : public ::testing::Test {
protected:
  ImportacionEstrellaGaliciaTest() {
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    // Two units go in, UN before CJ, and the first article test expects CJ. VAT types 2 and 3 are
    // the ones ajustes_ points to below, so articles can reference them.
    TestDatabase::RunScript(db_,
                            "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('UN', 'U');"
                            "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('CJ', 'C');"
                            "INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4);"
                            "INSERT INTO IVA (IVA_, IVA, REC) VALUES (3, 4, 0.5);");
    // The process id and test name keep parallel processes and separate tests out of each other's
    // folders. remove_all then clears anything left by an earlier run that died before its
    // destructor ran.
    carpeta_ = fs::temp_directory_path() /
               ("import_eg_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
    // The recorder collects what the run reports: the encoding test searches
    // grabadora_.incidencias, and the Detener test hooks alProcesarEventos. The run starts flagged
    // as in progress, and the Detener test expects that flag cleared at the end.
    estado_.Vincula(&grabadora_);
    estado_.SetEnProceso(true);
    // Articles flagged as envase 1 go to family and subfamily ENV. New families and subfamilies
    // take these two accounts. VAT 2 and 3 show up as IVA_ and IVACOMPRA_ on imported articles.
    ajustes_.familiaEnvases = "ENV";
    ajustes_.ctaVentas = "7000001";
    ajustes_.ctaCompras = "6000001";
    ajustes_.ivaVentas = 2;
    ajustes_.ivaCompras = 3;
  }
  ~ImportacionEstrellaGaliciaTest() override {
    // Rolls back a transaction that a failing test left open, so the database is never dropped
    // mid-transaction.
    if (tr_.InTransaction()) tr_.Rollback();
    fs::remove_all(carpeta_);
  }

  void Exec(const std::string& sql) { TestDatabase::RunScript(db_, sql); }
  void Escribe(const std::string& nombre, const std::string& xml) {
    // Binary mode writes the bytes unchanged, which the encoding test needs for its lone \xF1
    // byte.
    std::ofstream(carpeta_ / nombre, std::ios::binary) << xml;
  }
  // What another workstation sees: committed rows only.
  std::string Valor(const std::string& sql) { return partners_test::Valor(db_, sql); }
  TContextoImportEG Contexto() {
    // "Estrella" is the caption every box shown during the import is expected to carry.
    return TContextoImportEG{db_, tr_, estado_, carpeta_.string(), "Estrella", nullptr};
  }
  std::string Articulos() {
    // Load and import share filas_. The import returns the name of the file it processed, or ""
    // when it stopped before finishing one.
    CargaArticulosEG(carpeta_.string(), filas_, estado_);
    TContextoImportEG c = Contexto();
    return ImportArticulosEG(c, filas_, ajustes_);
  }
  std::string Clientes() {
    CargaClientesEG(carpeta_.string(), filas_, estado_);
    TContextoImportEG c = Contexto();
    return ImportClientesEG(c, filas_);
  }
  const TIncidencia& Linea(size_t desdeElFinal) {
    const auto& l = estado_.Incidencias()->Lineas();
    // at() throws if fewer lines exist, so a missing incidence fails the test instead of reading
    // past the end.
    return l.at(desdeElFinal);  // 0 is the newest
  }
  int Contador(const char* nombre) { return estado_.Contador(nombre); }

  db::Database db_;
  // Built from db_, so it must stay declared after db_. The destructor body rolls it back before
  // members are destroyed.
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  fs::path carpeta_;
  partners_test::Grabadora grabadora_;
  TEstadoProceso estado_;
  TRegistrosCargados filas_;
  TAjustesArticulosEG ajustes_;
  // A test that expects a box first calls Expect with the answer to give, then inspects Calls()
  // for caption and text.
  testing_support::ScriptedDialogs dialogs_;
};

std::string Articulo(const std::string& cuerpo) { return "<articulo>" + cuerpo + "</articulo>"; }
std::string ListaArticulos(const std::string& articulos) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaArticulos>" + articulos +
         "</listaArticulos>";
}

// ---- articles

TEST_F(ImportacionEstrellaGaliciaTest, NewArticlesAreCreatedWithTheirFamiliesOnceAndKnownOnesKept) {
  // K1 exists beforehand; the import must not overwrite its name with the file's, yet its row
  // still gets the imported image.
  Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('K1', 'Conocido');");
  // N1's name starts with two spaces. The first 35 characters are those spaces plus "Estrella
  // Galicia especial botella" (33 characters), and trimming drops the spaces. "1,5" with a comma
  // becomes PESO 1.5, and 02/03/2021 reads as day 2, month 3. ean13 and ean14UV are equal, so only
  // two bar codes result.
  Escribe("Art_20240101.xml",
          ListaArticulos(
              Articulo("<codigo>K1</codigo><nombre>Otro nombre</nombre><codigoFamilia>7"
                       "</codigoFamilia>") +
              Articulo("<codigo>N1</codigo><nombre>  Estrella Galicia especial botella de "
                       "un tercio caja</nombre><envase>0</envase><codigoFamilia>7</codigoFamilia>"
                       "<pesoBruto>1,5</pesoBruto><impuestoEspecial>0.5</impuestoEspecial>"
                       "<fechaAlta>02/03/2021</fechaAlta><envaseAsociado>C1</envaseAsociado>"
                       "<iva>21</iva><ean13>8410000000017</ean13><ean14UV>8410000000017</ean14UV>"
                       "<ean14>18410000000014</ean14>") +
              Articulo("<codigo>N2</codigo><nombre>Barril</nombre><codigoFamilia>7</codigoFamilia>"
                       "<impuestoEspecial>0</impuestoEspecial><ean14UV>28410000000011</ean14UV>") +
              Articulo("<codigo>C1</codigo><nombre>Caja</nombre><envase>1</envase>"
                       "<codigoFamilia>7</codigoFamilia>")));
  EXPECT_EQ(Articulos(), "Art_20240101.xml");

  // A closed transaction here means the import committed its own work.
  EXPECT_FALSE(tr_.InTransaction());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO"), "4");
  EXPECT_EQ(Valor("SELECT NOMBRE FROM ARTICULO WHERE ARTICULO_ = 'K1'"), "Conocido");
  // Family 7 is created once even though three imported articles name it, and it takes both
  // accounts from the settings.
  EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MIN(CTACON) || '|' || MIN(CTACON_COMPRAS) FROM "
                  "FAMILIA WHERE FAMILIA_ = '7'"),
            "1|7000001|6000001");
  EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MIN(FAMILIA_) || '|' || MIN(CTACON) || '|' || "
                  "MIN(CTACON_COMPRAS) FROM SUBFAMILIA WHERE SUBFAMILIA_ = '7'"),
            "1|7|7000001|6000001");
  // C1 carries envase 1, so it goes to ENV instead of its codigoFamilia 7. A single ENV family row
  // exists after the import.
  EXPECT_EQ(Valor("SELECT FAMILIA_ || '|' || SUBFAMILIA_ FROM ARTICULO WHERE ARTICULO_ = 'C1'"),
            "ENV|ENV");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FAMILIA WHERE FAMILIA_ = 'ENV'"), "1");
  // The name cut to 35 characters, then trimmed; VAT and unit from the
  // settings and the first unit, not from the partner's "iva".
  EXPECT_EQ(Valor("SELECT NOMBRE || '|' || REFPROVEEDOR || '|' || FAMILIA_ || '|' || SUBFAMILIA_ "
                  "|| '|' || MAGNITUD_ || '|' || IVA_ || '|' || IVACOMPRA_ || '|' || PESO || '|' "
                  "|| IMPTASA || '|' || ART_ASOCIADO_ || '|' || EXTRACT(DAY FROM FECHAALTA) || "
                  "'/' || EXTRACT(MONTH FROM FECHAALTA) || '|' || COALESCE(PROVEEDOR_, '-') || '|' "
                  "|| COALESCE(TASA_, '-') "
                  "FROM ARTICULO WHERE ARTICULO_ = 'N1'"),
            "Estrella Galicia especial botella|N1|7|7|CJ|2|3|1.500000000000000|0.5000000000000000"
            "|C1|2/3||-");
  // An impuestoEspecial of 0 leaves IMPTASA null or zero, not a stored zero rate.
  EXPECT_EQ(Valor("SELECT IIF(COALESCE(IMPTASA, 0) = 0, 'sin', 'con') FROM ARTICULO WHERE "
                  "ARTICULO_ = 'N2'"),
            "sin");
  // N1 holds its ean14 as EAN14 and the shared ean13/ean14UV value once, as EAN13. N2's lone
  // ean14UV is stored as EAN14.
  EXPECT_EQ(Valor("SELECT LIST(CODIGO_ || ':' || TIPO, ' ') FROM (SELECT CODIGO_, TIPO FROM "
                  "CODIGOBARRAS WHERE ARTICULO_ = 'N1' ORDER BY CODIGO_)"),
            "18410000000014:EAN14 8410000000017:EAN13");
  EXPECT_EQ(Valor("SELECT TIPO FROM CODIGOBARRAS WHERE ARTICULO_ = 'N2'"), "EAN14");

  // One row per article, in file order; row 0 is K1 and row 3 is C1.
  ASSERT_EQ(filas_.Count(), 4u);
  EXPECT_EQ(filas_.Caption(0), "El artículo ya existe en la BBDD.");
  EXPECT_EQ(filas_.Imagen(0), kImagenImportadoEG);
  EXPECT_EQ(filas_.Caption(3), "Artículo importado correctamente.");
  EXPECT_EQ(filas_.Imagen(3), kImagenImportadoEG);
  // 4 loaded = 1 existing + 3 imported + 0 errors. The finishing line is written just before this
  // summary.
  EXPECT_EQ(Linea(0).texto, "4 cargados. 1 ya existentes. 3 importados/actualizados. 0 errores.");
  EXPECT_EQ(Linea(1).texto, "Se ha finalizado la importación de artículos.");
  // After the run, the progress area shows the summary and is hidden.
  EXPECT_EQ(estado_.Progreso().estado, Linea(0).texto);
  EXPECT_FALSE(estado_.Progreso().visible);
  EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(ImportacionEstrellaGaliciaTest, AFailedOrRefusedArticleStandsAloneAndLeavesNothing) {
  // F1 carries an impossible date (31 February), the second article has no code, the third code
  // has 15 characters, and only F2 is valid.
  Escribe("Art_1.xml",
          ListaArticulos(Articulo("<codigo>F1</codigo><codigoFamilia>9</codigoFamilia>"
                                  "<fechaAlta>31/02/2020</fechaAlta>") +
                         Articulo("<nombre>Sin código</nombre>") +
                         Articulo("<codigo>ABCDEFGHIJKLMNO</codigo>") +
                         Articulo("<codigo>F2</codigo><codigoFamilia>8</codigoFamilia>")));
  EXPECT_EQ(Articulos(), "Art_1.xml");

  // Each article succeeds or fails on its own: F1's failure does not stop F2.
  EXPECT_EQ(Valor("SELECT LIST(ARTICULO_) FROM ARTICULO"), "F2");
  // The family the failed article created went with it.
  EXPECT_EQ(Valor("SELECT LIST(FAMILIA_) FROM FAMILIA"), "8");
  EXPECT_EQ(Valor("SELECT LIST(SUBFAMILIA_) FROM SUBFAMILIA"), "8");

  // m is whatever error text the import produced, taken from between "Error " and the fixed tail.
  // The test only requires that m mentions the bad date.
  const std::string caption(filas_.Caption(0));
  ASSERT_EQ(caption.rfind("Error ", 0), 0u) << caption;
  const std::string cola = " al importar el artículo.";
  const std::string m = caption.substr(6, caption.size() - 6 - cola.size());
  EXPECT_EQ(caption, "Error " + m + " al importar el artículo.");
  EXPECT_NE(m.find("31/02/2020"), std::string::npos) << m;
  EXPECT_EQ(filas_.Imagen(0), kImagenErrorEG);
  const auto& lineas = estado_.Incidencias()->Lineas();
  auto tiene = [&](const std::string& texto, int imagen) {
    for (const TIncidencia& l : lineas)
      if (l.texto == texto && l.imagen == imagen) return true;
    return false;
  };
  // The incidence reuses the same m, names the code and uses image 4, while the row itself uses
  // kImagenErrorEG.
  EXPECT_TRUE(tiene("Error " + m + " al insertar el artículo código F1. No importado.", 4));

  EXPECT_EQ(filas_.Caption(1), "El artículo no tiene código. No importado.");
  EXPECT_EQ(filas_.Imagen(1), kImagenErrorEG);
  EXPECT_TRUE(tiene("Artículo sin código.", 4));

  const std::string largo =
      "El código de artículo ABCDEFGHIJKLMNO tiene más caracteres de los soportados por Tarvex "
      "ERP. No importado.";
  EXPECT_EQ(filas_.Caption(2), largo);
  EXPECT_TRUE(tiene(largo, 4));
  EXPECT_EQ(filas_.Caption(3), "Artículo importado correctamente.");
  // The three refused articles each count as an error; F2 is the single import.
  EXPECT_EQ(Linea(0).texto, "4 cargados. 0 ya existentes. 1 importados/actualizados. 3 errores.");
  EXPECT_TRUE(dialogs_.Calls().empty());  // articles show no box
}

TEST_F(ImportacionEstrellaGaliciaTest, BarCodesOfOthersAndFamiliesThatExist) {
  // Family 5 already exists with its own account 700. Code 111 belongs to OTRO1 alone; 222 belongs
  // to both OTRO1 and OTRO2.
  Exec(
      "INSERT INTO FAMILIA (FAMILIA_, NOMBRE, CTACON) VALUES ('5', 'Cervezas', '700');"
      "INSERT INTO ARTICULO (ARTICULO_) VALUES ('OTRO1');"
      "INSERT INTO ARTICULO (ARTICULO_) VALUES ('OTRO2');"
      "INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_) VALUES ('111', 'OTRO1');"
      "INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_) VALUES ('222', 'OTRO1');"
      "INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_) VALUES ('222', 'OTRO2');");
  Escribe("Art_1.xml", ListaArticulos(Articulo("<codigo>B1</codigo><codigoFamilia>5"
                                               "</codigoFamilia><ean13>111</ean13><ean14>222"
                                               "</ean14>")));
  // The returned file name is not checked here.
  Articulos();

  EXPECT_EQ(Valor("SELECT FAMILIA_ || SUBFAMILIA_ FROM ARTICULO WHERE ARTICULO_ = 'B1'"), "55");
  // Only the subfamily was missing; the family keeps its own data.
  EXPECT_EQ(Valor("SELECT NOMBRE || '|' || CTACON FROM FAMILIA WHERE FAMILIA_ = '5'"),
            "Cervezas|700");
  // The subfamily created for an existing family takes the settings' sales account, not the
  // family's 700.
  EXPECT_EQ(Valor("SELECT FAMILIA_ || '|' || CTACON FROM SUBFAMILIA WHERE SUBFAMILIA_ = '5'"),
            "5|7000001");
  // The code one other article holds is left out; the one two hold is added.
  EXPECT_EQ(Valor("SELECT LIST(CODIGO_) FROM CODIGOBARRAS WHERE ARTICULO_ = 'B1'"), "222");
  EXPECT_EQ(filas_.Caption(0), "Artículo importado correctamente.");
}

TEST_F(ImportacionEstrellaGaliciaTest, NoArticleFileOrAnEmptyOne) {
  // While a directory named Art_2 sits in the folder, Art_1.xml is not imported and the run
  // reports no article file.
  fs::create_directories(carpeta_ / "Art_2");
  Escribe("Art_1.xml", ListaArticulos(Articulo("<codigo>X</codigo>")));
  EXPECT_EQ(Articulos(), "");
  EXPECT_EQ(Linea(0).texto, "No existe fichero de artículos.");
  EXPECT_EQ(Linea(0).imagen, kImagenPendienteEG);
  EXPECT_FALSE(tr_.InTransaction());

  // With the directory gone, the empty list is found and processed: it returns its name and all
  // four counts are zero.
  fs::remove_all(carpeta_ / "Art_2");
  Escribe("Art_1.xml", ListaArticulos(""));
  EXPECT_EQ(Articulos(), "Art_1.xml");
  EXPECT_EQ(Linea(0).texto, "0 cargados. 0 ya existentes. 0 importados/actualizados. 0 errores.");
}

TEST_F(ImportacionEstrellaGaliciaTest, AnArticleFileThatIsNoXmlIsTheFileError) {
  // Truncated XML. The test does not call the load step and goes straight to the import.
  Escribe("Art_1.xml", "<listaArticulos><articulo><codigo>X</codigo></artic");
  dialogs_.Expect(ui::ModalResult::OK);
  TContextoImportEG c = Contexto();
  EXPECT_EQ(ImportArticulosEG(c, filas_, ajustes_), "");
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Estrella");
  const std::string& texto = dialogs_.Calls()[0].text;
  // The box quotes the parser's message inside "Error '...'". The same text becomes the third
  // newest incidence line.
  EXPECT_EQ(texto.rfind("Error '", 0), 0u);
  EXPECT_NE(texto.find("' al procesar el fichero de artículos."), std::string::npos);
  EXPECT_EQ(Linea(2).texto, texto);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO"), "0");
}

// ---- customers

std::string ListaClientes(const std::string& clientes) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaClientes>" + clientes +
         "</listaClientes>";
}
std::string Cliente(const std::string& codigo, const std::string& resto = "") {
  // Each customer's name is "Bar " plus its code, so names are easy to trace in the checks.
  return "<cliente><codigo>" + codigo + "</codigo><nombre>Bar " + codigo + "</nombre>" + resto +
         "</cliente>";
}

TEST_F(ImportacionEstrellaGaliciaTest, CustomersTakeTheEndOfTheirCodeAndAreCommittedOnce) {
  Exec("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (500, 'Previo');");
  // Codes keep their last six characters. ABCDEF123456 becomes 123456 and 77 stays 77. XX12AB ends
  // in letters and fails to convert. "" has no code. ZZ123456 becomes 123456, already imported,
  // and 000500 becomes 500, inserted above.
  Escribe("Cli_1.xml",
          ListaClientes(
              Cliente("ABCDEF123456",
                      "<provincia>A Coruña</provincia><cp>15001</cp><pais>España</pais>"
                      "<cif>B12345678901234567</cif><nombreFiscal>Hostelería SL</nombreFiscal>"
                      "<telefono>981000000</telefono><recargoEquivalencia>1</recargoEquivalencia>"
                      "<iva>0</iva><tipo>3</tipo><categoria>A</categoria>"
                      "<codigoExterno>EXT9</codigoExterno>") +
              Cliente("77", "<iva>1</iva>") + Cliente("XX12AB") + Cliente("") +
              Cliente("ZZ123456") + Cliente("000500")));
  // A single answer is scripted, because only the conversion failure shows a box.
  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_EQ(Clientes(), "Cli_1.xml");

  EXPECT_FALSE(tr_.InTransaction());
  EXPECT_EQ(Valor("SELECT LIST(CLIENTE_) FROM (SELECT CLIENTE_ FROM CLIENTE ORDER BY CLIENTE_)"),
            "77,500,123456");
  // The 18-character cif is stored as its first 14 characters, B1234567890123. recargoEquivalencia
  // 1 gives CONRECARGO S, and iva 0 gives EXENTOIVA N.
  EXPECT_EQ(Valor("SELECT NOMCOMERCIAL || '|' || NOMBRE || '|' || NIF || '|' || PROVINCIA || '|' "
                  "|| PAIS || '|' || CPOSTAL || '|' || TLFFIJO || '|' || ACTIVO || CEE || '|' || "
                  "CONRECARGO || EXENTOIVA || '|' || TIPOCLIENTE_ESTRELLAGALICIA || '|' || "
                  "CATEGORIA_ESTRELLAGALICIA || '|' || CODIGO_ESTRELLAGALICIA FROM CLIENTE "
                  "WHERE CLIENTE_ = 123456"),
            "Bar ABCDEF123456|Hostelería SL|B1234567890123|A Coruña|España|15001|981000000|SS|"
            "SN|3|A|EXT9");
  // Customer 77 had no recargoEquivalencia, so CONRECARGO is N, and its iva 1 gives EXENTOIVA S.
  EXPECT_EQ(Valor("SELECT ACTIVO || CEE || CONRECARGO || EXENTOIVA FROM CLIENTE WHERE "
                  "CLIENTE_ = 77"),
            "SSNS");
  EXPECT_EQ(Valor("SELECT NOMBRE FROM CLIENTE WHERE CLIENTE_ = 500"), "Previo");

  // The code ending in letters: its box holds the conversion message alone.
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  const std::string m = dialogs_.Calls()[0].text;
  EXPECT_NE(m.find("XX12AB"), std::string::npos) << m;
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Estrella");
  EXPECT_EQ(filas_.Caption(2), "Error " + m + " al importar el cliente.");
  EXPECT_EQ(filas_.Imagen(2), kImagenErrorEG);
  EXPECT_EQ(filas_.Caption(3), "El cliente no tiene código. No importado.");
  EXPECT_EQ(filas_.Imagen(3), kImagenErrorEG);
  // The same last six characters, and a number that was there.
  EXPECT_EQ(filas_.Caption(4), "El cliente ya existe, no se importó.");
  EXPECT_EQ(filas_.Caption(5), "El cliente ya existe, no se importó.");
  EXPECT_EQ(filas_.Caption(0), "Cliente importado correctamente.");
  EXPECT_EQ(filas_.Imagen(0), kImagenImportadoEG);

  const auto& lineas = estado_.Incidencias()->Lineas();
  auto tiene = [&](const std::string& texto) {
    for (const TIncidencia& l : lineas)
      if (l.texto == texto && l.imagen == kImagenErrorEG) return true;
    return false;
  };
  EXPECT_TRUE(tiene("Error " + m + " al importar el cliente XX12AB"));
  EXPECT_TRUE(tiene("El cliente no tiene código. No importado."));
  // 6 loaded: 123456 and 77 imported, ZZ123456 and 000500 existing, XX12AB and the empty code
  // errors.
  EXPECT_EQ(Linea(0).texto, "6 cargados. 2 existentes. 2 importados. 2 errores.");
  EXPECT_EQ(Linea(1).texto, "Se ha finalizado la importación de clientes.");
}

// The country comes as text: its code only where a country is stored under
// exactly that name; any other text is stored as it came, with no code and
// not as Spain. No country keeps a new customer's own.
TEST_F(ImportacionEstrellaGaliciaTest, ACustomersCountryTakesTheCodeOfExactlyItsName) {
  // Matching is exact and case-sensitive: "portugal" in lower case and "Portugalia" get no code.
  Escribe("Cli_1.xml", ListaClientes(Cliente("1", "<pais>Portugal</pais>") +
                                     Cliente("2", "<pais>España</pais>") +
                                     Cliente("3", "<pais>Portugalia</pais>") +
                                     Cliente("4", "<pais>portugal</pais>") + Cliente("5")));
  // No box is expected, so no answer is scripted.
  Clientes();
  EXPECT_EQ(Valor("SELECT LIST(CLIENTE_ || '=' || PAIS || '/' || COALESCE(PAIS_, 'sin código'), "
                  "' ') FROM (SELECT * FROM CLIENTE ORDER BY CLIENTE_)"),
            "1=Portugal/620 2=España/724 3=Portugalia/sin código 4=portugal/sin código "
            "5=España/724");
}

TEST_F(ImportacionEstrellaGaliciaTest, ACustomerTooLongForItsColumnFailsAlone) {
  // The 81-character nombreFiscal goes to NOMBRE, which it overflows; customers 1 and 3 around it
  // must still import.
  Escribe("Cli_1.xml",
          ListaClientes(Cliente("1") +
                        Cliente("2", "<nombreFiscal>" + std::string(81, 'n') + "</nombreFiscal>") +
                        Cliente("3")));
  dialogs_.Expect(ui::ModalResult::OK);
  Clientes();

  EXPECT_EQ(Valor("SELECT LIST(CLIENTE_) FROM (SELECT CLIENTE_ FROM CLIENTE ORDER BY CLIENTE_)"),
            "1,3");
  // The failed customer leaves no observations row behind either.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM OBSERVACIONES WHERE CLIENTE_ = 2"), "0");
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  const std::string m = dialogs_.Calls()[0].text;
  EXPECT_NE(m.find("NOMBRE"), std::string::npos) << m;
  EXPECT_EQ(filas_.Caption(1), "Error " + m + " al importar el cliente.");
  // Counters are read by name from the run state: one error and two imports.
  EXPECT_EQ(Contador("ClientesErrores"), 1);
  EXPECT_EQ(Contador("ClientesImportados"), 2);
}

// "Łódź" is UTF-8 the XML may carry and a Windows-1252 database cannot
// store: the customer fails alone with the engine's message, and its
// incidence then says in Spanish which field held which character.
TEST_F(ImportacionEstrellaGaliciaTest, ACustomerTheDatabaseCannotStoreNamesTheField) {
  Escribe("Cli_1.xml", ListaClientes(Cliente("1", "<poblacion>Łódź</poblacion>") +
                                     Cliente("2", "<poblacion>Caña € “x”</poblacion>")));
  dialogs_.Expect(ui::ModalResult::OK);
  Clientes();

  EXPECT_EQ(Valor("SELECT LIST(CLIENTE_ || '=' || POBLACION) FROM CLIENTE"), "2=Caña € “x”");
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  const std::string m = dialogs_.Calls()[0].text;
  EXPECT_EQ(filas_.Caption(0), "Error " + m + " al importar el cliente.");
  EXPECT_EQ(Contador("ClientesErrores"), 1);
  const std::string incidencia = "Error " + m +
                                 " al importar el cliente 1. El campo POBLACION no se puede "
                                 "guardar: el carácter «Ł» de «Łódź» no existe en el juego de "
                                 "caracteres de la base de datos.";
  // The full incidence is looked up anywhere in the recorder's list, since its position among the
  // other lines is not fixed.
  EXPECT_NE(std::find(grabadora_.incidencias.begin(), grabadora_.incidencias.end(), incidencia),
            grabadora_.incidencias.end())
      << testing::PrintToString(grabadora_.incidencias);
}

TEST_F(ImportacionEstrellaGaliciaTest, DetenerUndoesTheWholeCustomerFile) {
  // Three customers, so the stop after the second leaves the third untouched.
  Escribe("Cli_1.xml", ListaClientes(Cliente("1") + Cliente("2") + Cliente("3")));
  CargaClientesEG(carpeta_.string(), filas_, estado_);
  // The user's Yes on "Detener" after the second customer: the form clears
  // the flag and rolls the main transaction back.
  int registros = 0;
  // Only events whose progress status holds a per-customer summary ("cargados.") are counted. On
  // the second one, Detener runs with a callback that rolls the main transaction back.
  grabadora_.alProcesarEventos = [&] {
    if (estado_.Progreso().estado.find("cargados.") == std::string::npos) return;
    if (++registros == 2) estado_.Detener([&] { tr_.Rollback(); });
  };
  TContextoImportEG c = Contexto();
  EXPECT_EQ(ImportClientesEG(c, filas_), "");

  // Stopping clears the in-progress flag. The import returns "", and the two customers already
  // written vanish with the rollback. The counter still reports 2, and the third row keeps its
  // initial caption.
  EXPECT_FALSE(estado_.EnProceso());
  EXPECT_FALSE(tr_.InTransaction());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE"), "0");
  EXPECT_EQ(Contador("ClientesImportados"), 2);
  EXPECT_EQ(filas_.Caption(2), "Cliente a importar.");
}

TEST_F(ImportacionEstrellaGaliciaTest, ABrokenOrEmptyCustomerFile) {
  // Two complete customers followed by a cut-off one. As in the article test, the file is handed
  // straight to the import.
  Escribe("Cli_1.xml", "<listaClientes>" + Cliente("1") + Cliente("2") + "<cliente><cod");
  dialogs_.Expect(ui::ModalResult::OK);
  TContextoImportEG c = Contexto();
  EXPECT_EQ(ImportClientesEG(c, filas_), "");
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_NE(dialogs_.Calls()[0].text.find("' al procesar el fichero de clientes."),
            std::string::npos);
  // Nothing from the two complete customers is kept when the file as a whole cannot be read.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE"), "0");
  EXPECT_FALSE(tr_.InTransaction());

  // An empty but valid list, by contrast, is a processed file with zero counts and no open
  // transaction.
  Escribe("Cli_1.xml", ListaClientes(""));
  EXPECT_EQ(Clientes(), "Cli_1.xml");
  EXPECT_EQ(Linea(0).texto, "0 cargados. 0 existentes. 0 importados. 0 errores.");
  EXPECT_FALSE(tr_.InTransaction());
}

// A file that says UTF-8 and holds Windows-1252 bytes is no XML document:
// the load says so, the import stops at the file with its box, and the file
// is not counted as read, so it stays on the server for the partner to mend.
TEST_F(ImportacionEstrellaGaliciaTest, ACustomerFileNotInItsDeclaredEncodingIsTheFileError) {
  // \xF1 is a single byte that is not valid UTF-8, inside a file that declares UTF-8.
  Escribe("Cli_1.xml", ListaClientes(Cliente("1") + Cliente("2",
                                                            "<poblacion>A Coru\xF1"
                                                            "a</poblacion>")));
  // The load produces no rows. Its file error is the second newest incidence line.
  CargaClientesEG(carpeta_.string(), filas_, estado_);
  EXPECT_EQ(filas_.Count(), 0u);
  EXPECT_NE(Linea(1).texto.find("' al procesar el fichero de clientes."), std::string::npos);

  dialogs_.Expect(ui::ModalResult::OK);
  TContextoImportEG c = Contexto();
  // The import returns "" and shows a box that mentions UTF-8. The error counter stays 0, because
  // no customer was attempted.
  EXPECT_EQ(ImportClientesEG(c, filas_), "");
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_NE(dialogs_.Calls()[0].text.find("UTF-8"), std::string::npos);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE"), "0");
  EXPECT_EQ(Contador("ClientesErrores"), 0);
  EXPECT_FALSE(tr_.InTransaction());
}

}  // namespace
