/*
 * Tests of the Begano customer and article import against a fresh embedded company database.
 * Cliente and Articulo build fixed-width lines. AddClienteBegano and AddArticuloBegano parse them
 * into loaded rows, using keys read from the database. ImportClientesBegano or
 * ImportArticulosBegano then runs over those rows with a context that shares the fixture's
 * transaction and run state, the ok_ flag and a callback that stores the summary. The checks read
 * committed data (Cuenta, Valor), the scripted dialogs, the recorder's incidence lines, the row
 * images and the counters.
 */
#include "partners/begano/ImportacionBegano.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/parties/Cliente.h"
#include "partners/begano/FicherosBegano.h"
#include "partners/core/EstadoProceso.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/partners/LecturaBase.h"
#include "tests/partners/core/BeganoLineas.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using begano_test::Linea;
using testing_support::TestDatabase;
using Kind = testing_support::ScriptedDialogs::Call::Kind;

// Each pair gives a position and its text in a line of 374. The key is "C" followed by the NIF.
// The date is yyyymmdd. The "S" at the end comes back as CONRECARGO S. The two address fields are
// stored joined with one space.
std::string Cliente(const std::string& nif, const std::string& fecha = "20190305",
                    const std::string& nombre = "BAR PEPE", const std::string& pais = "") {
  return Linea(374, {{1, "C" + nif},
                     {11, nombre},
                     {51, std::string(28, 'd') + "r1"},
                     {81, "dir2"},
                     {111, "LUGO"},
                     {166, pais},
                     {186, nif},
                     {363, fecha},
                     {374, "S"}});
}

// The name is padded with spaces and stored trimmed. Class "1" maps to the fixture's type 2 (10%)
// and class "2" to type 1 (21%). A price that does not parse, such as "1x00", fails the line at
// load.
std::string Articulo(const std::string& referencia, const std::string& barras,
                     const char* claseIva = "1", const char* precio = "      10.00") {
  return Linea(115, {{1, referencia},
                     {17, barras},
                     {32, "  CERVEZA TOSTADA  "},
                     {82, claseIva},
                     {93, precio},
                     {108, "20240131"}});
}

// A fresh company database with the run state bound to a recorder and the
// scripted boxes; the rows are listed as "Cargar" lists them.
class ImportacionBeganoTest : public ::testing::Test {
protected:
  // The run's summary is built from these six counters, so they start at 0.
  ImportacionBeganoTest() {
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    estado_.Vincula(&grabadora_);
    for (const char* c : {"ClientesExistentes", "ClientesImportados", "ClientesErrores",
                          "ArticulosExistentes", "ArticulosImportados", "ArticulosErrores"})
      estado_.SetContador(c, 0);
  }
  ~ImportacionBeganoTest() override {
    if (tr_.InTransaction()) tr_.Rollback();
  }

  // Runs in the shared transaction. Nothing is visible to Cuenta or Valor until the test commits.
  void Exec(const std::string& sql) {
    db::Statement s(db_, tr_);
    s.SetSQL(sql);
    s.ExecQuery();
  }
  // What another workstation sees.
  int Cuenta(const std::string& donde) { return partners_test::Cuenta(db_, donde); }
  std::string Valor(const std::string& sql) { return partners_test::Valor(db_, sql); }
  // The keys are read inside the transaction, which is then ended. The import starts with no
  // transaction open, and the tests later check that it leaves none.
  void CargaClientes(const std::vector<std::string>& lineas) {
    TClavesBegano claves;
    claves.Lee(db_, tr_);
    tr_.Rollback();
    for (const std::string& l : lineas) AddClienteBegano(clientes_, l, claves);
  }
  void CargaArticulos(const std::vector<std::string>& lineas) {
    TClavesBegano claves;
    claves.Lee(db_, tr_);
    tr_.Rollback();
    for (const std::string& l : lineas) AddArticuloBegano(articulos_, l, claves);
  }
  // The run sets ok_ to false on any error and passes its summary line to resumen_.
  TContextoBegano Contexto() {
    return TContextoBegano{
        db_, tr_, estado_, ok_, "Tarvex", {}, [this](const std::string& r) { resumen_ = r; }};
  }
  // The reference data an article takes over.
  void Maestros() {
    Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F2', 'B')");
    Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F1', 'A')");
    Exec("INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S1', 'F2', 'A')");
    Exec("INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('UN', 'Unidades')");
    Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2)");
    Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4)");
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central')");
    tr_.Commit();
  }
  TOpcionesArticulosBegano Opciones(bool generar = true) {
    TOpcionesArticulosBegano o;
    o.almacen = "001";
    o.generarCodigos = generar;
    o.ivaIncPrecios = true;
    return o;
  }
  // Counts back from the newest line: 0 is the last line the run recorded.
  const std::string& Incidencia(size_t desdeElFinal) {
    return grabadora_.incidencias.at(grabadora_.incidencias.size() - 1 - desdeElFinal);
  }

  db::Database db_;
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  partners_test::Grabadora grabadora_;
  TEstadoProceso estado_;
  bool ok_ = true;
  std::string resumen_;
  TRegistrosCargados clientes_;
  TRegistrosCargados articulos_;
  testing_support::ScriptedDialogs dialogs_;
};

// ---- customers

TEST_F(ImportacionBeganoTest, NewCustomersTakeTheFreeCodesAndAreCommittedOnce) {
  // Codes 1, 2 and 4 are taken, so the three new customers get 3, 5 and 6.
  for (int c : {1, 2, 4})
    Exec("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (" + std::to_string(c) + ", 'X')");
  tr_.Commit();
  // 20200229 is a leap day that must be stored as 29 February.
  CargaClientes({Cliente("B1"), Cliente("B2", "20200229"), Cliente("B3")});
  dialogs_.Expect(ui::ModalResult::OK);
  TContextoBegano c = Contexto();
  ImportClientesBegano(c, clientes_);

  // The run commits once and leaves no transaction open.
  EXPECT_FALSE(tr_.InTransaction());
  EXPECT_EQ(Valor("SELECT LIST(CLIENTE_) FROM (SELECT CLIENTE_ FROM CLIENTE WHERE NIF LIKE 'B%' "
                  "ORDER BY CLIENTE_)"),
            "3,5,6");
  // The full 30 characters of the first address field, then a space, then the second.
  EXPECT_EQ(Valor("SELECT DIRECCION FROM CLIENTE WHERE CLIENTE_ = 3"),
            std::string(28, 'd') + "r1 dir2");
  EXPECT_EQ(Valor("SELECT NOMBRE || '|' || POBLACION || '|' || CONRECARGO FROM CLIENTE WHERE "
                  "CLIENTE_ = 5"),
            "BAR PEPE|LUGO|S");
  EXPECT_EQ(Valor("SELECT EXTRACT(DAY FROM FECHAALTA) || '/' || EXTRACT(MONTH FROM FECHAALTA) "
                  "FROM CLIENTE WHERE CLIENTE_ = 5"),
            "29/2");
  // Imported rows are marked as existing.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(clientes_.Imagen(i), imagen_begano::Existe);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Tarvex");
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Se ha finalizado la importación de clientes:\n3 cargados. 0 ya existentes. 3 "
            "importados. 0 errores.");
  // The summary callback gets the dialog's second line without the heading.
  EXPECT_EQ(resumen_, "3 cargados. 0 ya existentes. 3 importados. 0 errores.");
  EXPECT_EQ(grabadora_.incidencias[0],
            "Inicio del proceso de importación de clientes desde Begano a ERP");
  EXPECT_EQ(grabadora_.incidencias[1],
            "El cliente con NIF/CIF B1 ha sido importado correctacmente. No importado.");
  EXPECT_TRUE(ok_);
  // The run clears the in-process flag when it ends.
  EXPECT_FALSE(estado_.EnProceso());

  // The columns the statement does not name hold what a new customer holds.
  TCliente leido;
  leido.SetCliente(3);
  db::Query query(db_, tr_);
  ASSERT_GT(leido.Select(query), 0);
  const TCliente nuevo;
  const TCliente::Datos& l = leido.GetDatos();
  const TCliente::Datos& n = nuevo.GetDatos();
  EXPECT_EQ(l.TARIFA, n.TARIFA);
  EXPECT_EQ(l.NCOPIASDOCS, n.NCOPIASDOCS);
  EXPECT_EQ(l.CONTROL_RIESGO, n.CONTROL_RIESGO);
  EXPECT_EQ(l.CONTROL_RIESGO_EN, n.CONTROL_RIESGO_EN);
  EXPECT_EQ(l.ENVIO_DOCS_EMAIL, n.ENVIO_DOCS_EMAIL);
  EXPECT_EQ(l.ENVIO_FELICITACIONES, n.ENVIO_FELICITACIONES);
  EXPECT_EQ(l.ENVIO_PROMOCIONES, n.ENVIO_PROMOCIONES);
  EXPECT_EQ(l.ENVIO_RECORDCITAS, n.ENVIO_RECORDCITAS);
  EXPECT_EQ(l.TARIFA_REP, n.TARIFA_REP);
  EXPECT_EQ(l.exentoiva, n.exentoiva);
  EXPECT_EQ(l.CLIVALIDADO, n.CLIVALIDADO);
  EXPECT_EQ(l.EFACTURABLE, n.EFACTURABLE);
  EXPECT_EQ(l.ACTIVO, n.ACTIVO);
  EXPECT_EQ(l.CEE, n.CEE);
}

// The import stores the file's country as text, without a code. The
// customer object that loads and saves that customer later (an edit, a
// document) keeps the text and no code, and leaves what the import did not
// write as NULL as it found it.
TEST_F(ImportacionBeganoTest, ACountryStoredAsTextSurvivesTheCustomersNextSave) {
  CargaClientes({Cliente("B1", "20190305", "BAR PEPE", "Portugal")});
  dialogs_.Expect(ui::ModalResult::OK);
  TContextoBegano c = Contexto();
  ImportClientesBegano(c, clientes_);
  ASSERT_EQ(Valor("SELECT PAIS || '|' || COALESCE(PAIS_, 'sin código') FROM CLIENTE"),
            "Portugal|sin código");

  // Loads and saves customer 1 the way later editing code would, then commits the result.
  TCliente cliente;
  cliente.SetCliente(1);
  db::Query query(db_, tr_);
  db::Statement sql(db_, tr_);
  ASSERT_EQ(cliente.Select(query), 1);
  ASSERT_EQ(cliente.Update(sql), 1);
  tr_.Commit();
  EXPECT_EQ(Valor("SELECT PAIS || '|' || COALESCE(PAIS_, 'sin código') FROM CLIENTE"),
            "Portugal|sin código");
  // Columns the import did not write are still NULL after the save.
  EXPECT_EQ(Valor("SELECT IIF(FECHA_NAC IS NULL AND FECHAULTFACTURA IS NULL AND "
                  "ULT_FELICITACION IS NULL AND TIMEUPDATE IS NULL AND APELLIDO1 IS NULL AND "
                  "EMAIL IS NULL, 'NULO', 'DATO') FROM CLIENTE"),
            "NULO");
  EXPECT_EQ(Valor("SELECT FECHAALTA FROM CLIENTE"), "05/03/2019");
}

// Each case gives the codes already stored and the lowest free code expected from 1 up. 0 and
// negative codes do not count, so "0,1,2" gives 3 and "-5,9998" gives 1.
TEST_F(ImportacionBeganoTest, TheFreeCodeIsTheLowestFromOneAndRunsOut) {
  struct Caso {
    const char* codigos;
    int esperado;
  } casos[] = {{"0,1,2", 3}, {"", 1}, {"1,2,4", 3}, {"-5,9998", 1}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.codigos);
    Exec(std::string("DELETE FROM CLIENTE"));
    std::string codigos = caso.codigos;
    // Splits the list on commas. The last piece has no comma, so p is npos and erase clears the
    // rest.
    for (size_t p = 0; !codigos.empty(); codigos.erase(0, p == std::string::npos ? p : p + 1)) {
      p = codigos.find(',');
      Exec("INSERT INTO CLIENTE (CLIENTE_) VALUES (" + codigos.substr(0, p) + ")");
    }
    db::Query query(db_, tr_);
    TCodigosClienteBegano libres;
    EXPECT_EQ(libres.Siguiente(query), caso.esperado);
    // Once the code is marked used, the next call must return a higher one without reading it back
    // from the table.
    libres.Usado(caso.esperado);
    EXPECT_GT(libres.Siguiente(query), caso.esperado);
  }
  // Throws away the rows of all the cases.
  tr_.Rollback();

  // Every code up to 9999 taken: each customer fails alone, nothing stored.
  Exec(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 9999) DO BEGIN "
      "INSERT INTO CLIENTE (CLIENTE_) VALUES (:I); I = I + 1; END END");
  tr_.Commit();
  CargaClientes({Cliente("B1"), Cliente("B2")});
  const char* agotado = "No quedan códigos de cliente libres entre 1 y 9999.";
  // Two error boxes and the final summary.
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  TContextoBegano c = Contexto();
  ImportClientesBegano(c, clientes_);
  EXPECT_EQ(dialogs_.Calls()[0].text, agotado);
  EXPECT_EQ(Incidencia(0), std::string("Error ") + agotado +
                               " al insertar el cliente con NIF/CIF B2. No importado.");
  EXPECT_EQ(estado_.Contador("ClientesErrores"), 2);
  // A failed customer's row stays marked for import.
  EXPECT_EQ(clientes_.Imagen(0), imagen_begano::Importar);
  EXPECT_EQ(Cuenta("CLIENTE WHERE NIF IS NOT NULL"), 0);
  EXPECT_FALSE(ok_);
}

TEST_F(ImportacionBeganoTest, ABadDateFailsItsCustomerAloneAndALoadFailureIsNotWritten) {
  // B1's date is blank and B3's is 31 February, so both fail. B2 gets code 1.
  CargaClientes({Cliente("B1", "        "), Cliente("B2"), Cliente("B3", "20200231")});
  // A row already marked as failed at load, with no data.
  clientes_.Add(std::string_view(), imagen_begano::Error, {});  // a line that failed to load
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  TContextoBegano c = Contexto();
  ImportClientesBegano(c, clientes_);

  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  // The error boxes show no caption and no icon.
  EXPECT_EQ(dialogs_.Calls()[0].caption, "");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::None);
  // Incidence 0 is the start line and incidence 2 is B2's success. Each failure line repeats its
  // box's text.
  EXPECT_EQ(grabadora_.incidencias[1], "Error " + dialogs_.Calls()[0].text +
                                           " al insertar el cliente con NIF/CIF B1. No importado.");
  EXPECT_EQ(grabadora_.incidencias[3], "Error " + dialogs_.Calls()[1].text +
                                           " al insertar el cliente con NIF/CIF B3. No importado.");
  // The row that failed at load is logged last and never written.
  EXPECT_EQ(Incidencia(0), "El cliente no se ha podido cargar del fichero. No importado.");
  EXPECT_EQ(estado_.Contador("ClientesErrores"), 3);
  EXPECT_EQ(estado_.Contador("ClientesImportados"), 1);
  EXPECT_FALSE(ok_);
  EXPECT_EQ(Cuenta("CLIENTE WHERE NIF = 'B2' AND CLIENTE_ = 1"), 1);
  EXPECT_EQ(clientes_.Imagen(0), imagen_begano::Importar);
  // The count of loaded rows includes the one that failed to load.
  EXPECT_EQ(dialogs_.Calls()[2].text,
            "Se ha finalizado la importación de clientes:\n4 cargados. 0 ya existentes. 1 "
            "importados. 3 errores.");
}

// The user stops the run after the second row, while three customers are loading.
TEST_F(ImportacionBeganoTest, AStoppedCustomerRunLeavesNothingAndUnmarksItsRows) {
  CargaClientes({Cliente("B1"), Cliente("B2"), Cliente("B3")});
  // The counter starts at 5, so the test can see that a stopped run adds nothing to it.
  estado_.SetContador("ClientesImportados", 5);  // an earlier run's
  int filas = 0;
  grabadora_.alProcesarEventos = [&] {
    // The user's "Yes" to the stop after the second row.
    if (++filas == 2) estado_.Detener([this] { tr_.Rollback(); });
  };
  dialogs_.Expect(ui::ModalResult::OK);
  TContextoBegano c = Contexto();
  ImportClientesBegano(c, clientes_);

  EXPECT_EQ(Cuenta("CLIENTE"), 0);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(clientes_.Imagen(i), imagen_begano::Importar);
  // The increments of the stopped run are taken back, so the earlier 5 remains.
  EXPECT_EQ(estado_.Contador("ClientesImportados"), 5);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Se ha finalizado la importación de clientes:\n3 cargados. 0 ya existentes. 5 "
            "importados. 0 errores.");
  EXPECT_FALSE(tr_.InTransaction());
}

// ---- articles

TEST_F(ImportacionBeganoTest, NewArticlesTakeTheirCodeVatPriceBarCodeAndStockRow) {
  // Two new articles: BEG01 at class "1" with a bar code, and BEG02 at class "2" with no bar code.
  Maestros();
  CargaArticulos({Articulo("BEG01", "8410000000011"), Articulo("BEG02", "", "2")});
  dialogs_.Expect(ui::ModalResult::OK);
  TContextoBegano c = Contexto();
  ASSERT_TRUE(ImportArticulosBegano(c, articulos_, Opciones()));

  EXPECT_EQ(Valor("SELECT ARTICULO_ || '|' || REFPROVEEDOR || '|' || NOMBRE || '|' || FAMILIA_ "
                  "|| '|' || SUBFAMILIA_ || '|' || MAGNITUD_ || '|' || IVA_ || '|' || IVACOMPRA_ "
                  "FROM ARTICULO WHERE ARTICULO_ = 'BEG01'"),
            "BEG01|BEG01|CERVEZA TOSTADA|F1|S1|UN|2|2");
  EXPECT_EQ(Valor("SELECT IVA_ FROM ARTICULO WHERE ARTICULO_ = 'BEG02'"), "1");
  // BEG02's price 10 with VAT included at 21% gives 12,1.
  EXPECT_EQ(Valor("SELECT TARIFA1 FROM ARTICULO WHERE ARTICULO_ = 'BEG02'"), "12,1");
  EXPECT_EQ(Valor("SELECT CODIGO_ FROM CODIGOBARRAS WHERE ARTICULO_ = 'BEG01'"), "8410000000011");
  // An empty bar code refuses nothing; the article keeps no bar-code row.
  EXPECT_EQ(Cuenta("CODIGOBARRAS WHERE ARTICULO_ = 'BEG02'"), 0);
  // Each article gets a stock row of 0 in the chosen warehouse.
  EXPECT_EQ(Cuenta("ARTALMACEN WHERE ALMACEN_ = '001' AND STOCK = 0"), 2);
  // With generated codes, the article code is the same as the reference.
  EXPECT_EQ(articulos_.SubItem(0, 0), "BEG01");
  EXPECT_EQ(articulos_.Imagen(1), imagen_begano::Existe);
  EXPECT_EQ(Incidencia(1), "El artículo código BEG01 ha sido importado correctamente.");
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Se ha finalizado la importación de artículos:\n2 cargados. 0 ya existentes. 2 "
            "importados. 0 errores.");
  EXPECT_TRUE(ok_);
}

// R1's bar code belongs to one other article, and R3's class needs the deleted 10% type. R4's code
// is too long, and R5's price does not parse.
TEST_F(ImportacionBeganoTest, ArticleRefusalsWriteNothingAndSayWhy) {
  Maestros();
  // BAR1 held by one article, BAR2 by two.
  Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('A1', 'A')");
  Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('A2', 'B')");
  Exec("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_) VALUES ('BAR1', 'A1')");
  Exec("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_) VALUES ('BAR2', 'A1')");
  Exec("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_) VALUES ('BAR2', 'A2')");
  Exec("DELETE FROM IVA WHERE IVA_ = 2");
  tr_.Commit();
  // R2's bar code is held by two articles, and R2 is stored anyway.
  CargaArticulos({Articulo("R1", "BAR1", "2"), Articulo("R2", "BAR2", "2"),
                  Articulo("R3", "X", "1"), Articulo("R4567890123456789", "Y", "2"),
                  Articulo("R5", "Z", "2", "      1x00")});
  for (int i = 0; i < 5; ++i) dialogs_.Expect(ui::ModalResult::OK);
  TContextoBegano c = Contexto();
  ImportArticulosBegano(c, articulos_, Opciones());

  const auto texto = [&](size_t i) { return dialogs_.Calls().at(i).text; };
  EXPECT_EQ(texto(0),
            "El código de barras ya existe para el artículo A1. El artículo no se importará.");
  EXPECT_EQ(texto(1), "El IVA con porcentaje 10% no existe. El artículo no se importará.");
  // The message shows the code as the loader kept it.
  EXPECT_EQ(texto(2),
            "El código de artículo R456789012345678 tiene más caracteres de los soportados por "
            "Tarvex ERP. No importado.");
  EXPECT_EQ(Cuenta("ARTICULO WHERE ARTICULO_ = 'R2'"), 1);
  // The three stored articles are A1, A2 and R2.
  EXPECT_EQ(Cuenta("ARTICULO"), 3);
  // An article refused by a box keeps its row marked for import.
  EXPECT_EQ(articulos_.Imagen(0), imagen_begano::Importar);  // unchanged
  EXPECT_EQ(articulos_.Imagen(2), imagen_begano::Importar);
  EXPECT_EQ(articulos_.Imagen(3), imagen_begano::Error);
  EXPECT_EQ(articulos_.Imagen(4), imagen_begano::Error);  // the load failed
  // R1, R3, R4 and R5 each count as one error.
  EXPECT_EQ(estado_.Contador("ArticulosErrores"), 4);
  EXPECT_EQ(estado_.Contador("ArticulosImportados"), 1);
  EXPECT_FALSE(ok_);
}

// The chosen warehouse does not exist, so the article is stored without a stock row and reported
// for information.
TEST_F(ImportacionBeganoTest, AnUnknownWarehouseStoresWithoutStockRowAndASecondRunSkipsIt) {
  Maestros();
  CargaArticulos({Articulo("BEG01", "B1")});
  TOpcionesArticulosBegano o = Opciones();
  o.almacen = "ZZZ";
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  TContextoBegano c = Contexto();
  ImportArticulosBegano(c, articulos_, o);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Alta Artículo Almacén");
  EXPECT_EQ(dialogs_.Calls()[0].text, "No existe almacén para dar de alta el artículo.");
  EXPECT_EQ(Incidencia(0),
            "El artículo código BEG01 ha sido importado correctamente pero NO ha sido dado de "
            "alta en ningún almacén.");
  EXPECT_EQ(articulos_.Imagen(0), imagen_begano::Informacion);
  EXPECT_EQ(Cuenta("ARTALMACEN"), 0);
  EXPECT_EQ(Cuenta("ARTICULO"), 1);

  // BEG01 now exists, so the second run skips it and the imported counter stays at 1.
  dialogs_.Expect(ui::ModalResult::OK);
  ImportArticulosBegano(c, articulos_, o);
  EXPECT_EQ(Incidencia(0), "El artículo código BEG01 ya existe. No importado.");
  EXPECT_EQ(estado_.Contador("ArticulosImportados"), 1);

  // No warehouse at all: no run.
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  // With no warehouse chosen, the run refuses to start and returns false after one box.
  o.almacen.clear();
  EXPECT_FALSE(ImportArticulosBegano(c, articulos_, o));
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Debe haber seleccionado un almacén para dar de alta los artículos.");
}

TEST_F(ImportacionBeganoTest, TheCodePromptAcceptsCancelsAndAborts) {
  Maestros();
  CargaArticulos(
      {Articulo("R1", "B1"), Articulo("R2", "B2"), Articulo("R3", "B3"), Articulo("R4", "B4")});
  int pregunta = 0;
  TOpcionesArticulosBegano o = Opciones(false);
  // The answer picks the path. 1 keeps the code the prompt set. 2 means no code was entered, and
  // the article is refused. Any other value cancels the rest of the run.
  o.pideCodigo = [&](TArticulo& articulo) {
    switch (++pregunta) {
      case 1:
        articulo.SetArticulo("NEW1");
        return 1;
      case 2:
        return 2;
      default:
        return 3;
    }
  };
  for (int i = 0; i < 3; ++i) dialogs_.Expect(ui::ModalResult::OK);
  TContextoBegano c = Contexto();
  ImportArticulosBegano(c, articulos_, o);

  // R4 was never asked about, because the third answer ended the run.
  EXPECT_EQ(pregunta, 3);
  EXPECT_EQ(Valor("SELECT REFPROVEEDOR FROM ARTICULO WHERE ARTICULO_ = 'NEW1'"), "R1");
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "No se ha introducido codigo para este artículo. El artículo no se importará.");
  EXPECT_EQ(dialogs_.Calls()[1].text, "Importación de artículos cancelada.");
  // R2 failed for lack of a code. R3 was cancelled and stays marked for import.
  EXPECT_EQ(articulos_.Imagen(1), imagen_begano::Error);
  EXPECT_EQ(articulos_.Imagen(2), imagen_begano::Importar);
  EXPECT_EQ(estado_.Contador("ArticulosErrores"), 1);
  EXPECT_EQ(dialogs_.Calls()[2].text,
            "Se ha finalizado la importación de artículos:\n4 cargados. 0 ya existentes. 1 "
            "importados. 1 errores.");
  EXPECT_FALSE(ok_);
}

// The trigger refuses MALO's stock row, which is written after its article and bar code. All three
// rows must go together.
TEST_F(ImportacionBeganoTest, AFailedInsertRollsBackThatArticleOnly) {
  Maestros();
  // A trigger refuses one article once its bar code and stock row are written.
  Exec("CREATE EXCEPTION E_PRUEBA 'refusado'");
  // The exception is committed before the trigger that raises it is created, and the trigger is
  // committed before the run.
  tr_.Commit();
  Exec(
      "CREATE TRIGGER T_PRUEBA FOR ARTALMACEN BEFORE INSERT AS BEGIN IF (NEW.ARTICULO_ = "
      "'MALO') THEN EXCEPTION E_PRUEBA; END");
  tr_.Commit();
  CargaArticulos({Articulo("MALO", "B1"), Articulo("BUENO", "B2")});
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  TContextoBegano c = Contexto();
  ImportArticulosBegano(c, articulos_, Opciones());
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Se ha producido un error guardando el artículo MALOen la base de datos.");
  // MALO's article and bar code rows were rolled back with it, while BUENO was stored.
  EXPECT_EQ(Cuenta("ARTICULO WHERE ARTICULO_ = 'MALO'"), 0);
  EXPECT_EQ(Cuenta("CODIGOBARRAS WHERE ARTICULO_ = 'MALO'"), 0);
  EXPECT_EQ(Cuenta("ARTICULO WHERE ARTICULO_ = 'BUENO'"), 1);
  EXPECT_EQ(articulos_.Imagen(0), imagen_begano::Error);
  EXPECT_EQ(estado_.Contador("ArticulosErrores"), 1);
  EXPECT_FALSE(ok_);
}

// A failure outside any one customer ends the run, rolls it all back and unmarks every row.
TEST_F(ImportacionBeganoTest, AFailedCustomerRunRollsBackAndUnmarksItsRows) {
  CargaClientes({Cliente("B1"), Cliente("B2")});
  // The incidence list's look-up fails on the second customer's line.
  estado_.Incidencias()->SetCeldas([](const std::string& clave) -> std::vector<std::string> {
    if (clave == "B2") throw std::runtime_error("conexión perdida");
    return {clave};
  });
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  TContextoBegano c = Contexto();
  ImportClientesBegano(c, clientes_);

  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  // The box shows the error's message, with the stop icon.
  EXPECT_EQ(dialogs_.Calls()[0].text, "Error importando\n\nMensaje: conexión perdida");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  // The summary counts no imports, because B1's insert was rolled back with the run.
  EXPECT_EQ(dialogs_.Calls()[1].text,
            "Se ha finalizado la importación de clientes:\n2 cargados. 0 ya existentes. 0 "
            "importados. 0 errores.");
  EXPECT_EQ(Cuenta("CLIENTE"), 0);
  EXPECT_EQ(clientes_.Imagen(0), imagen_begano::Importar);
  EXPECT_EQ(clientes_.Imagen(1), imagen_begano::Importar);
  EXPECT_FALSE(tr_.InTransaction());
  EXPECT_FALSE(ok_);
  // The run leaves no transaction open and the in-process flag cleared, even after the exception.
  EXPECT_FALSE(estado_.EnProceso());
}

}  // namespace
