/*
 * Exercises the customer and article imports end to end against a fresh company database.
 * Fixed-width records are built column by column, loaded into the row lists `clientes_` and
 * `articulos_` by `CargaClientes`/`CargaArticulos`, and then written by
 * `ImportClientesHeineken`/`ImportArticulosHeineken` through a `TContextoHeineken` that shares the
 * fixture's database, transaction and run state. Each test checks three things: the stored rows,
 * each list row's icon and caption, and the boxes recorded by `ScriptedDialogs`. Every box a run
 * shows must have an answer queued with `Expect` before the call.
 */
#include "partners/heineken/ImportacionHeineken.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "partners/core/EstadoProceso.h"
#include "partners/heineken/FicherosHeineken.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/partners/LecturaBase.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace heineken;
using testing_support::TestDatabase;

// Starts from `largo` spaces and writes each text at its 1-based column, so `Linea(5, {{2,
// "ab"}})` gives " ab  ". Columns the map does not name stay blank.
std::string Linea(size_t largo, const std::map<int, std::string>& textos) {
  std::string linea(largo, ' ');
  for (const auto& [pos, texto] : textos)
    linea.replace(static_cast<size_t>(pos - 1), texto.size(), texto);
  return linea;
}

// Builds one 185-column customer record ending in CRLF, with the date at column 11 as YYYYMMDD,
// the code at 20, the tax id at 30, the situation at 183 and the record type at 185. The tests
// show what each type does: "A" inserts, "M" overwrites an existing customer, "B" sets ACTIVO to
// 'N', and a blank type is left alone.
std::string Cliente(const std::string& codigo, const std::string& tipo, const std::string& cif,
                    const std::string& fecha = "20240315", const std::string& situacion = "A") {
  return Linea(185, {{1, "CONC000001"},
                     {11, fecha},
                     {19, "1"},
                     {20, codigo},
                     {30, cif},
                     {39, "01"},
                     {41, "BAR " + codigo},
                     {71, "RAZON " + codigo},
                     {101, "CALLE MAYOR 1"},
                     {131, "27001"},
                     {136, "LUGO"},
                     {164, "982000000"},
                     {183, situacion},
                     {185, tipo}}) +
         "\r\n";
}

// Builds one 137-column article record ending in CRLF, with the reference at column 22, the
// description at 40, the weight field at 94, the barcode at 99 and the record type at 137.
std::string Articulo(const std::string& codigo, const std::string& tipo,
                     const std::string& descripcion = "CERVEZA TERCIO",
                     const std::string& barras = "8410000000001",
                     const std::string& fecha = "20240301") {
  return Linea(137, {{1, "CONC000001"},
                     {11, fecha},
                     {19, "EUR"},
                     {22, codigo},
                     {40, descripcion},
                     {80, "2100"},
                     {84, "00330"},
                     {94, "00500"},
                     {99, barras},
                     {112, "0001250"},
                     {137, tipo}}) +
         "\r\n";
}

// A fresh company database, the run state bound to a recorder and the
// scripted boxes; the rows are listed as "Cargar" lists them.
class ImportacionHeinekenTest : public ::testing::Test {
protected:
  // Each test gets its own new company database. Every counter in `kContadores` starts at zero, so
  // the counts in the summary text come from the test alone.
  ImportacionHeinekenTest() {
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    estado_.Vincula(&grabadora_);
    for (const char* c : kContadores) estado_.SetContador(c, 0);
  }
  // A failed assertion can leave `tr_` open, so it is rolled back here before the database closes.
  ~ImportacionHeinekenTest() override {
    if (tr_.InTransaction()) tr_.Rollback();
  }

  // Runs inside `tr_` and stays uncommitted until `Confirma`, so a following `Codigos` or `Valor`
  // does not see it yet.
  void Exec(const std::string& sql) {
    db::Statement s(db_, tr_);
    s.SetSQL(sql);
    s.ExecQuery();
  }
  void Confirma() { tr_.Commit(); }
  // What another workstation sees.
  std::string Valor(const std::string& sql) { return partners_test::Valor(db_, sql); }
  // Reads in a separate transaction and joins the first column of each row with commas, for
  // example "1,2,3". It gives an empty string when there are no rows. That transaction only reads,
  // so it is rolled back.
  std::string Codigos(const std::string& sql) {
    db::Transaction otra(db_);
    db::Query q(db_, otra);
    q.SetSQL(sql);
    std::string v;
    q.ForEachRow([&](db::Query& f) {
      v += (v.empty() ? "" : ",") + f.Fields(0).AsString();
      return true;
    });
    q.Close();
    otra.Rollback();
    return v;
  }

  void CargaClientes(const std::string& lineas) {
    db::Query q(db_, tr_);
    const TCodigosClientes codigos = LeeCodigosClientes(q);
    // The existing codes are read first and `tr_` is then closed, so the load runs with no
    // transaction open. `EnProceso` is true only for the duration of the load call.
    tr_.Rollback();
    estado_.SetEnProceso(true);
    heineken::CargaClientes(LineasHeineken(lineas), codigos, clientes_, estado_);
    estado_.SetEnProceso(false);
  }
  void CargaArticulos(const std::string& lineas) {
    db::Query q(db_, tr_);
    const TCodigosArticulos codigos = LeeCodigosArticulos(q);
    tr_.Rollback();
    estado_.SetEnProceso(true);
    heineken::CargaArticulos(LineasHeineken(lineas), codigos, articulos_, estado_);
    estado_.SetEnProceso(false);
  }
  // The caption given here is the one the article boxes show. The lambda keeps the summary line,
  // which the tests compare with the second line of the final box.
  TContextoHeineken Contexto() {
    return TContextoHeineken{db_,      tr_, estado_,
                             "Tarvex", {},  [this](const std::string& r) { resumen_ = r; }};
  }
  void ImportaClientes() {
    TContextoHeineken c = Contexto();
    ImportClientesHeineken(c, clientes_);
  }
  bool ImportaArticulos(const TOpcionesArticulosHeineken& o) {
    TContextoHeineken c = Contexto();
    return ImportArticulosHeineken(c, articulos_, o);
  }
  // The reference data a new article takes: the first rows in key order
  // are F1, S1 and CA; VAT types 1 (sales) and 2 (purchases).
  void Maestros() {
    // The rows go in out of key order (F2 before F1, S2 before S1, UN before CA), so the expected
    // F1, S1 and CA can only come from a pick by key, not by insertion order.
    Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F2', 'B')");
    Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F1', 'A')");
    Exec("INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S2', 'F2', 'B')");
    Exec("INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S1', 'F2', 'A')");
    Exec("INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('UN', 'Unidades')");
    Exec("INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('CA', 'Cajas')");
    // The columns are IVA_, rate and surcharge. `Opciones` uses 1 for sales and 2 for purchases,
    // and a new article's IVA_ || IVACOMPRA_ therefore reads "12".
    Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2)");
    Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4)");
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central')");
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('002', 'Norte')");
    Confirma();
  }
  TOpcionesArticulosHeineken Opciones() {
    TOpcionesArticulosHeineken o;
    o.almacen = "001";
    o.ivaVentas = 1;
    o.ivaCompras = 2;
    return o;
  }
  // Needs at least one recorded call, so the tests assert the call count before using it.
  const testing_support::ScriptedDialogs::Call& Ultima() const { return dialogs_.Calls().back(); }

  db::Database db_;
  // `nowait` makes a lock conflict fail at once rather than block the test.
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  partners_test::Grabadora grabadora_;
  TEstadoProceso estado_{false};
  std::string resumen_;
  TRegistrosCargados clientes_;
  TRegistrosCargados articulos_;
  testing_support::ScriptedDialogs dialogs_;
};

// ---- customers

TEST_F(ImportacionHeinekenTest, NewCustomersTakeTheLowestFreeCodesAndChangesKeepTheRest) {
  // Codes 1, 2 and 5 are taken and 3 is added below, so 4 and 6 are the lowest free codes left for
  // the two new customers.
  for (const char* c : {"1", "2", "5"})
    Exec(std::string("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (") + c + ", 'X')");
  Exec("UPDATE CLIENTE SET CODIGO_HEINEKEN = 'HB' WHERE CLIENTE_ = 5");
  Exec(
      "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, CODIGO_HEINEKEN, VENDEDOR_CLI, RUTA_, FORMAPAGO_, "
      "FECHAALTA) VALUES (3, 'VIEJO', 'HM', 'V1', 'R1', 2, '2001-02-03')");
  Exec("INSERT INTO DIRECCIONENVIO (CLIENTE_, NUMERO, ENVIO_DIRECCION) VALUES (3, 1, 'Puerto')");
  Exec("INSERT INTO CONTACTOCLI (CLIENTE_, NUMEROCONT_, CONTACTO_NOMBRE) VALUES (3, 1, 'Ana')");
  Confirma();
  // The rows are H10 new, H11 new with a day of 00, HM changed with an all-zero date, HB removed,
  // and HM again with a blank type.
  CargaClientes(Cliente("H10", "A", "B00000010") + Cliente("H11", "A", "B00000011", "20240300") +
                Cliente("HM", "M", "B00000003", "00000000") +
                Cliente("HB", "B", "B00000005", "20240315", "A") + Cliente("HM", " ", "B00000003"));

  dialogs_.Expect(ui::ModalResult::OK);
  ImportaClientes();

  // H10 takes 4, the first gap, and H11 takes 6, because 5 is already used.
  EXPECT_EQ(Codigos("SELECT CLIENTE_ FROM CLIENTE ORDER BY CLIENTE_"), "1,2,3,4,5,6");
  // The stored code is padded to ten characters, the width of the code field that runs from column
  // 20 to column 29.
  EXPECT_EQ(Valor("SELECT CODIGO_HEINEKEN FROM CLIENTE WHERE CLIENTE_ = 4"), "H10       ");
  EXPECT_EQ(Valor("SELECT FECHAALTA FROM CLIENTE WHERE CLIENTE_ = 4"), "15/03/2024");
  EXPECT_EQ(Valor("SELECT ACTIVO || TRIM(NOMBRE) || '|' || NIF FROM CLIENTE WHERE CLIENTE_ = 4"),
            "SBAR H10|B00000010");
  EXPECT_EQ(Valor("SELECT CODIGO_HEINEKEN FROM CLIENTE WHERE CLIENTE_ = 6"), "H11       ");
  // A zero day gives no date from the file: the insert's own, today.
  EXPECT_EQ(Valor("SELECT IIF(FECHAALTA = CURRENT_DATE, 'hoy', FECHAALTA) FROM CLIENTE "
                  "WHERE CLIENTE_ = 6"),
            "hoy");
  // The changed customer: the file's fields over the stored ones, its date
  // kept (the file gives none), everything else as it was.
  EXPECT_EQ(Valor("SELECT TRIM(NOMBRE) || '|' || TRIM(NOMCOMERCIAL) || '|' || VENDEDOR_CLI || "
                  "'|' || RUTA_ || '|' || FORMAPAGO_ FROM CLIENTE WHERE CLIENTE_ = 3"),
            "BAR HM|RAZON HM|V1|R1|2");
  EXPECT_EQ(Valor("SELECT FECHAALTA FROM CLIENTE WHERE CLIENTE_ = 3"), "03/02/2001");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM DIRECCIONENVIO WHERE CLIENTE_ = 3"), "1");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTACTOCLI WHERE CLIENTE_ = 3"), "1");
  EXPECT_EQ(Valor("SELECT ACTIVO FROM CLIENTE WHERE CLIENTE_ = 5"), "N");

  // The four rows with a type all end with the same caption and done icon, whether they were
  // inserted, changed or removed.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(clientes_.Caption(i), "Cliente actualizado");
    EXPECT_EQ(clientes_.Imagen(i), kIconoHecho);
  }
  // With a blank type the row gets no caption and no icon, and it is not counted as imported;
  // still, the summary says 5 loaded.
  EXPECT_EQ(clientes_.Caption(4), "");
  EXPECT_EQ(clientes_.Imagen(4), kSinIcono);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Ultima().caption, "Importación de clientes");
  EXPECT_EQ(Ultima().icon, ui::MsgIcon::None);
  EXPECT_EQ(Ultima().text,
            "Se ha finalizado la importación de clientes:\n5 cargados. 0 ya "
            "existentes. 4 importados/actualizados. 0 errores.");
  EXPECT_EQ(resumen_, "5 cargados. 0 ya existentes. 4 importados/actualizados. 0 errores.");
  EXPECT_FALSE(estado_.EnProceso());
  EXPECT_FALSE(tr_.InTransaction());

  // A second press writes nothing more; the imported count is not reset.
  dialogs_.Expect(ui::ModalResult::OK);
  // The rows are already marked done, so nothing is written again, and the imported counter stays
  // at 4 instead of growing to 8.
  ImportaClientes();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE"), "6");
  EXPECT_EQ(estado_.Contador(kClientesImportados), 4);
  EXPECT_EQ(dialogs_.Calls().size(), 2u);
}

// A changed or removed row writes the file's fields only: a country kept as
// text without a code (as the Begano import stores it) and the columns
// nobody filled in stay as they were, not "España" and 30/12/1899.
TEST_F(ImportacionHeinekenTest, AChangedCustomerKeepsItsCountryTextAndItsEmptyColumns) {
  for (const char* c : {"3, 'HM'", "4, 'HB'"})
    Exec(std::string("INSERT INTO CLIENTE (CLIENTE_, CODIGO_HEINEKEN, PROVINCIA, PAIS) VALUES (") +
         c + ", 'Algarve', 'Portugal')");
  Confirma();
  CargaClientes(Cliente("HM", "M", "B00000003", "00000000") +
                Cliente("HB", "B", "B00000004", "00000000"));
  dialogs_.Expect(ui::ModalResult::OK);
  ImportaClientes();

  for (const char* cliente : {"3", "4"}) {
    SCOPED_TRACE(cliente);
    EXPECT_EQ(
        Valor("SELECT TRIM(NOMBRE) || '|' || PROVINCIA || '|' || PAIS || '|' || "
              "COALESCE(PAIS_, 'sin código') FROM CLIENTE WHERE CLIENTE_ = " +
              std::string(cliente)),
        std::string("BAR H") + (cliente[0] == '3' ? "M" : "B") + "|Algarve|Portugal|sin código");
    // The import writes none of these columns, so each one still reads NULL after the change or
    // removal.
    for (const char* columna :
         {"FECHAALTA", "FECHA_NAC", "FECHAULTFACTURA", "ULT_FELICITACION", "TIMEUPDATE",
          "APELLIDO1", "APELLIDO2", "EMAIL", "WWW", "OBSERVACIONES", "CTACONTABLE", "EAN13",
          "OBS_ESTADO", "ORDENRUTA", "TIPOCLIENTE_ESTRELLAGALICIA", "CODIGO_CLAS", "PROVINCIA_"})
      EXPECT_EQ(Valor(std::string("SELECT IIF(") + columna +
                      " IS NULL, 'NULO', 'DATO') FROM CLIENTE WHERE CLIENTE_ = " + cliente),
                "NULO")
          << columna;
  }
  EXPECT_EQ(Valor("SELECT ACTIVO FROM CLIENTE WHERE CLIENTE_ = 4"), "N");
}

TEST_F(ImportacionHeinekenTest, AFailedCustomerRowIsReportedAloneAndTheOthersGoOn) {
  // The exception is committed before the trigger that raises it is created, because the trigger's
  // DDL can only name an exception that already exists.
  Exec("CREATE EXCEPTION E_NIF_RECHAZADO 'NIF rechazado por la prueba'");
  Confirma();
  Exec(
      "CREATE TRIGGER T_NIF_RECHAZADO FOR CLIENTE BEFORE INSERT AS BEGIN "
      "IF (NEW.NIF = 'B00000666') THEN EXCEPTION E_NIF_RECHAZADO; END");
  Confirma();
  // H7's date has month 13, so its insert fails as well. HX is a removal of a customer that does
  // not exist.
  CargaClientes(Cliente("H1", "A", "B00000001") + Cliente("H6", "A", "B00000666") +
                Cliente("H7", "A", "B00000777", "20241315") + Cliente("HX", "B", "B00000008") +
                Cliente("H2", "A", "B00000002"));
  // An unknown record type the load leaves as it came.
  clientes_.SetSubItem(4, lcTipoRegistro, "Z");
  // The extra sixth row copies row 0 under the code H3 with its own tax id, so a later insert that
  // works shows the run keeps going past the failures.
  clientes_.Add(clientes_[0]);
  clientes_.SetSubItem(5, lcCodigoHesa, "H3");
  clientes_.SetSubItem(5, lcCif, "B00000003 ");

  // There are two error boxes (H6 and H7) plus the final one. HX and the unknown type "Z" get the
  // error icon without any box.
  for (int i = 0; i < 3; ++i) dialogs_.Expect(ui::ModalResult::OK);
  ImportaClientes();

  EXPECT_EQ(Codigos("SELECT TRIM(CODIGO_HEINEKEN) FROM CLIENTE ORDER BY CLIENTE_"), "H1,H3");
  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  const auto& nif = dialogs_.Calls()[0];
  EXPECT_EQ(nif.caption, "");
  EXPECT_EQ(nif.icon, ui::MsgIcon::None);
  EXPECT_EQ(nif.text.rfind("Error '", 0), 0u);
  EXPECT_NE(nif.text.find("NIF rechazado por la prueba"), std::string::npos);
  EXPECT_TRUE(nif.text.ends_with("' al insertar el cliente con NIF/CIF B00000666. No importado."));
  EXPECT_TRUE(dialogs_.Calls()[1].text.ends_with(
      "' al insertar el cliente con NIF/CIF B00000777. No importado."));
  // Rows that could not be written keep what the load said; the ones with
  // nothing to update get the error icon without a box.
  const int iconos[] = {kIconoHecho, kIconoAlta, kIconoAlta, kIconoError, kIconoError, kIconoHecho};
  for (size_t i = 0; i < std::size(iconos); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(clientes_.Imagen(i), iconos[i]);
  }
  EXPECT_EQ(clientes_.Caption(1), "El cliente no existe, se dará de alta.");
  // The four errors are H6, H7, HX and the "Z" row. The two imported are H1 and H3.
  EXPECT_EQ(estado_.Contador(kErroresClientes), 4);
  EXPECT_EQ(estado_.Contador(kClientesImportados), 2);
  EXPECT_NE(Ultima().text.find("2 importados/actualizados. 4 errores."), std::string::npos);
}

TEST_F(ImportacionHeinekenTest, NoRowsShowsTheCountsAndWritesNothing) {
  estado_.SetContador(kClientesImportados, 3);
  estado_.SetContador(kErroresClientes, 2);
  dialogs_.Expect(ui::ModalResult::OK);
  ImportaClientes();
  // The preset imported count of 3 shows up in the text, but the preset error count of 2 shows as
  // 0.
  EXPECT_EQ(Ultima().text,
            "Se ha finalizado la importación de clientes:\n0 cargados. 0 ya "
            "existentes. 3 importados/actualizados. 0 errores.");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE"), "0");
}

TEST_F(ImportacionHeinekenTest, TheFirstFreeCodeWalksOnFromTheLastOneStored) {
  for (const char* c : {"1", "2", "3", "5"})
    Exec(std::string("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (") + c + ", 'X')");
  Confirma();
  db::Query q(db_, tr_);
  TCodigosClienteHeineken codigos;
  // Codes 1, 2 and 3 are taken, so 4 is the first free one. Once `Usado(4)` marks it, the walk
  // skips the stored 5 and gives 6. After `kUltimo` is marked, no code is left and `Siguiente`
  // throws.
  EXPECT_EQ(codigos.Siguiente(q), 4);
  codigos.Usado(4);
  EXPECT_EQ(codigos.Siguiente(q), 6);
  codigos.Usado(TCodigosClienteHeineken::kUltimo);
  EXPECT_THROW(codigos.Siguiente(q), std::exception);
}

// ---- articles

TEST_F(ImportacionHeinekenTest, NewArticlesTakeHeinekensCodeAndTheFirstReferenceRows) {
  Maestros();
  // The 18-character reference turns into the article code ABCDEF. The 41-character description
  // also has to fit the stored name.
  CargaArticulos(Articulo("123456789012ABCDEF", "A", "CERVEZA ESPECIAL DE TRIGO TOSTADA 1L CAJA") +
                 Articulo("HK77", "A", "AGUA", "8410000000002"));
  dialogs_.Expect(ui::ModalResult::OK);
  ASSERT_TRUE(ImportaArticulos(Opciones()));

  EXPECT_EQ(Codigos("SELECT ARTICULO_ FROM ARTICULO ORDER BY ARTICULO_"), "ABCDEF,HK77");
  // NOMBRE keeps only the first 35 characters of the description, REFPROVEEDOR keeps the whole
  // reference, and F1, S1 and CA come from `Maestros`.
  EXPECT_EQ(Valor("SELECT NOMBRE || '|' || REFPROVEEDOR || '|' || FAMILIA_ || SUBFAMILIA_ || "
                  "MAGNITUD_ || '|' || IVA_ || IVACOMPRA_ FROM ARTICULO WHERE ARTICULO_='ABCDEF'"),
            "CERVEZA ESPECIAL DE TRIGO TOSTADA 1|123456789012ABCDEF|F1S1CA|12");
  // The "00500" written at column 94 is stored as PESO 5.
  EXPECT_EQ(Valor("SELECT PESO FROM ARTICULO WHERE ARTICULO_='ABCDEF'"), "5");
  EXPECT_EQ(Codigos("SELECT CODIGO_ FROM CODIGOBARRAS ORDER BY CODIGO_"),
            "8410000000001,8410000000002");
  EXPECT_EQ(Codigos("SELECT ALMACEN_ || ARTICULO_ FROM ARTALMACEN ORDER BY ARTICULO_"),
            "001ABCDEF,001HK77");
  EXPECT_EQ(articulos_.SubItem(0, laCodigoArticulo), "ABCDEF");
  EXPECT_EQ(articulos_.Imagen(0), kIconoHecho);
  EXPECT_EQ(articulos_.Imagen(1), kIconoHecho);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Ultima().caption, "Tarvex");
  EXPECT_EQ(Ultima().text,
            "Se ha finalizado la importación de artículos:\n2 cargados. 0 ya "
            "existentes. 2 importados/actualizados. 0 errores.");
  EXPECT_EQ(resumen_, "2 cargados. 0 ya existentes. 2 importados/actualizados. 0 errores.");
  EXPECT_FALSE(tr_.InTransaction());
}

TEST_F(ImportacionHeinekenTest, AnUpdateKeepsWhatTheFileDoesNotGive) {
  Maestros();
  Exec(
      "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_, SUBFAMILIA_, MAGNITUD_, "
      "IVA_, IVACOMPRA_) VALUES ('ART1', 'GUARDADO', 'HK-1', 'F2', 'S2', 'UN', 2, 1)");
  Exec("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('002', 'ART1', 7)");
  Exec("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_) VALUES ('OTRO', 'ART1')");
  Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('ART2', 'POR NOMBRE')");
  Confirma();
  // The rows are HK-1 changed, HK-1 removed on 17/04/2024 with barcode OTRO, HK-9 changed (unknown
  // reference, known name), HK-8 removed but never stored, HK-1 changed with a bad weight, and
  // HK-1 new, which the load finds already stored.
  CargaArticulos(Articulo("HK-1", "M") + Articulo("HK-1", "B", "X", "OTRO", "20240417") +
                 Articulo("HK-9", "M", "POR NOMBRE", "8410000000009") +
                 Articulo("HK-8", "B", "NADIE") + Articulo("HK-1", "M") +
                 Articulo("HK-1", "A", "YA ESTA", "8410000000077"));
  // The weight "1,2x" does not convert, so that row ends in the box whose text the caption at row
  // 4 repeats.
  articulos_.SetSubItem(4, laPeso, "1,2x");
  for (int i = 0; i < 2; ++i) dialogs_.Expect(ui::ModalResult::OK);
  ASSERT_TRUE(ImportaArticulos(Opciones()));

  EXPECT_EQ(Valor("SELECT FAMILIA_ || SUBFAMILIA_ || MAGNITUD_ || IVA_ || IVACOMPRA_ || NOMBRE "
                  "FROM ARTICULO WHERE ARTICULO_ = 'ART1'"),
            "F2S2UN21GUARDADO");
  EXPECT_EQ(Valor("SELECT FECHABAJA FROM ARTICULO WHERE ARTICULO_ = 'ART1'"), "17/04/2024");
  // The update adds a stock row for warehouse 001 with stock 0 and leaves warehouse 002's stock of
  // 7 as it was.
  EXPECT_EQ(Codigos("SELECT ALMACEN_ || ':' || CAST(STOCK AS INTEGER) FROM ARTALMACEN WHERE "
                    "ARTICULO_ = 'ART1' "
                    "ORDER BY ALMACEN_"),
            "001:0,002:7");
  // The file's barcode is added next to OTRO, and the removal row's OTRO creates no second copy.
  EXPECT_EQ(Codigos("SELECT CODIGO_ FROM CODIGOBARRAS WHERE ARTICULO_ = 'ART1' ORDER BY CODIGO_"),
            "8410000000001,OTRO");
  // Found by its name when the reference is unknown.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTALMACEN WHERE ARTICULO_ = 'ART2'"), "1");
  EXPECT_EQ(articulos_.SubItem(2, laCodigoArticulo), "ART2");

  EXPECT_EQ(articulos_.Imagen(0), kIconoHecho);
  EXPECT_EQ(articulos_.Imagen(1), kIconoActualizar);  // its stock row was there already
  EXPECT_EQ(articulos_.Imagen(3), kIconoError);
  EXPECT_EQ(articulos_.Caption(3),
            "Modificación de un artículo no existente. Importación cancelada.");
  EXPECT_EQ(articulos_.Imagen(4), kIconoError);
  const auto& peso = dialogs_.Calls()[0];
  EXPECT_EQ(peso.caption, "");
  EXPECT_EQ(articulos_.Caption(4), "Error " + peso.text + " al importar el artículo.");
  EXPECT_EQ(estado_.Contador(kErroresArticulos), 2);
  // Rows 0, 1 and 2 count as imported. Rows 3 and 4 count as errors. Row 5 counts as neither.
  EXPECT_EQ(estado_.Contador(kArticulosImportados), 3);
  // A row the load marked as stored already is skipped.
  EXPECT_EQ(articulos_.Imagen(5), kIconoHecho);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CODIGOBARRAS WHERE CODIGO_ = '8410000000077'"), "0");
}

TEST_F(ImportacionHeinekenTest, ATakenCodeIsAskedForAndAnswersAsTheUserChose) {
  Maestros();
  Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('ABCDEF', 'OTRO')");
  Confirma();
  CargaArticulos(Articulo("1ABCDEF", "A") + Articulo("2ABCDEF", "A", "B", "2") +
                 Articulo("3ABCDEF", "A", "C", "3") + Articulo("HK4", "A", "D", "4"));
  std::vector<int> respuestas = {1, 2, 3};
  std::vector<std::string> preguntas;
  TOpcionesArticulosHeineken o = Opciones();
  // The callback gets the article after its code has been derived, which is why all three
  // questions show ABCDEF. Its answer decides the row: 1 keeps the code the callback set, 2 skips
  // the row with an error, and 3 ends the run.
  o.pideCodigo = [&](TArticulo& a) {
    preguntas.push_back(a.GetArticulo() + "/" + a.GetNombre() + "/" + a.GetRefProveedor());
    // `at` throws if a fourth question comes, so an unexpected question fails the test.
    const int r = respuestas.at(preguntas.size() - 1);
    if (r == 1) a.SetArticulo("X1");
    return r;
  };
  dialogs_.Expect(ui::ModalResult::OK);
  ASSERT_TRUE(ImportaArticulos(o));

  EXPECT_EQ(preguntas, (std::vector<std::string>{"ABCDEF/CERVEZA TERCIO/1ABCDEF",
                                                 "ABCDEF/B/2ABCDEF", "ABCDEF/C/3ABCDEF"}));
  // The stored ABCDEF has no reference, so it reads as plain "ABCDEF", while X1 keeps the
  // reference 1ABCDEF.
  EXPECT_EQ(
      Codigos("SELECT ARTICULO_ || COALESCE(REFPROVEEDOR, '') FROM ARTICULO ORDER BY ARTICULO_"),
      "ABCDEF,X11ABCDEF");
  EXPECT_EQ(articulos_.Imagen(1), kIconoError);
  EXPECT_EQ(articulos_.Caption(1),
            "No se ha introducido codigo para este artículo. El artículo no se importará.");
  // Abortar: the run ends after that row, which stays as it was.
  EXPECT_EQ(articulos_.Imagen(2), kIconoAlta);
  EXPECT_EQ(articulos_.Caption(2), "El artículo NO EXISTE en la BBDD. Se importará.");
  EXPECT_EQ(articulos_.Imagen(3), kIconoAlta);
  EXPECT_EQ(estado_.Contador(kErroresArticulos), 1);
  EXPECT_EQ(Ultima().text,
            "Se ha finalizado la importación de artículos:\n4 cargados. 0 ya "
            "existentes. 1 importados/actualizados. 1 errores.");
}

TEST_F(ImportacionHeinekenTest, TheWarehouseDecidesWhetherAndWhereStockRowsGo) {
  Maestros();
  CargaArticulos(Articulo("HK1", "A") + Articulo("HK2", "A", "B", "2"));
  const auto antes = articulos_[0];
  // No warehouse chosen: the message, nothing else.
  TOpcionesArticulosHeineken o = Opciones();
  // An empty warehouse stops the run before any row is touched. The call returns false and shows
  // only the Stop box.
  o.almacen.clear();
  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_FALSE(ImportaArticulos(o));
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Ultima().text,
            "Debe haber seleccionado un almacén en la pestaña 'Configuración' para dar de alta "
            "los artículos.");
  EXPECT_EQ(Ultima().icon, ui::MsgIcon::Stop);
  EXPECT_EQ(articulos_[0].imagen, antes.imagen);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO"), "0");

  // A warehouse that does not exist: each article saved without a stock row.
  dialogs_.Clear();
  // With a warehouse that does not exist, each article shows one box and is saved with no stock
  // row. Its icon becomes `kIconoActualizar`, not the done icon.
  o.almacen = "999";
  for (int i = 0; i < 3; ++i) dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_TRUE(ImportaArticulos(o));
  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Alta Artículo Almacén");
  EXPECT_EQ(dialogs_.Calls()[0].text, "No existe almacén para dar de alta el artículo.");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO"), "2");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTALMACEN"), "0");
  EXPECT_EQ(articulos_.Imagen(0), kIconoActualizar);
  EXPECT_EQ(articulos_.Imagen(1), kIconoActualizar);
}

TEST_F(ImportacionHeinekenTest, AFailedSaveIsReportedAndRolledBack) {
  Maestros();
  Exec("CREATE EXCEPTION E_ART_RECHAZADO 'Articulo rechazado'");
  Confirma();
  // The trigger fails only HK1's stock insert, and that is enough to roll back HK1's article and
  // barcode as well. HK2 and its barcode "2" are still saved.
  Exec(
      "CREATE TRIGGER T_ART_RECHAZADO FOR ARTALMACEN BEFORE INSERT AS BEGIN "
      "IF (NEW.ARTICULO_ = 'HK1') THEN EXCEPTION E_ART_RECHAZADO; END");
  Confirma();
  CargaArticulos(Articulo("HK1", "A") + Articulo("HK2", "A", "B", "2"));
  for (int i = 0; i < 2; ++i) dialogs_.Expect(ui::ModalResult::OK);
  ASSERT_TRUE(ImportaArticulos(Opciones()));
  const auto& fallo = dialogs_.Calls()[0];
  EXPECT_EQ(fallo.caption, "Tarvex");
  EXPECT_EQ(fallo.icon, ui::MsgIcon::Stop);
  EXPECT_EQ(fallo.text.rfind("Se ha producido un error ", 0), 0u);
  EXPECT_TRUE(fallo.text.ends_with(" guardando el artículo HK1 en la base de datos."));
  EXPECT_EQ(Codigos("SELECT ARTICULO_ FROM ARTICULO"), "HK2");
  EXPECT_EQ(Codigos("SELECT CODIGO_ FROM CODIGOBARRAS"), "2");
  EXPECT_EQ(articulos_.Imagen(0), kIconoError);
  EXPECT_EQ(estado_.Contador(kErroresArticulos), 1);
}

}  // namespace
