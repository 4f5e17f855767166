/*
 * Checks how the "|" records of families, bar codes and articles are stored, and also the VAT
 * look-up by percentage and the moving of imported files. Each test starts on a new company
 * database, writes reference rows through tr_ and commits them, loads lines with CargaLineas into
 * listas_, and runs one import step through a context built on db_, tr_ and estado_. It then reads
 * the stored rows through the partners_test helpers outside tr_, and checks each listed row's mark
 * and caption, the incidences the recorder caught and the run state's counters. Because those
 * reads go outside tr_, reference rows are committed before a step runs, and a step is expected to
 * leave tr_ closed.
 */
#include "partners/spar/ImportacionSpar.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "partners/core/EstadoProceso.h"
#include "partners/spar/MaestrosSpar.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/partners/LecturaBase.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace fs = std::filesystem;
using testing_support::TestDatabase;

namespace {

// One list per TListaSpar value, the value cast to its index; CargaLineas fills them and Lista
// hands each to its step.
class Listas : public TDestinoMaestros {
public:
  TRegistrosCargados& Lista(TListaSpar lista) override { return listas[static_cast<int>(lista)]; }
  TRegistrosCargados listas[kListasSpar];
};

// A fresh company database, the run state bound to a recorder, the rows
// listed by the load from "|" lines as Grupo Cuevas writes them.
class ImportacionSparTest : public ::testing::Test {
protected:
  // The state is bound so incidences reach grabadora_.incidencias, which Registrado searches, and
  // is marked in process for the whole test.
  ImportacionSparTest() {
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    estado_.Vincula(&grabadora_);
    estado_.SetEnProceso(true);
  }
  ~ImportacionSparTest() override {
    if (tr_.InTransaction()) tr_.Rollback();
  }

  // Runs one statement inside tr_; the reads see nothing of it until Commit.
  void Exec(const std::string& sql) {
    db::Statement s(db_, tr_);
    s.SetSQL(sql);
    s.ExecQuery();
  }
  void Commit() { tr_.Commit(); }
  // What another workstation sees.
  std::string Valor(const std::string& sql) {
    // TNulo::Marcado returns a NULL as the text "NULL", which the article test compares against.
    return partners_test::Valor(db_, sql, partners_test::TNulo::Marcado);
  }
  double Doble(const std::string& sql) { return partners_test::Doble(db_, sql); }
  int Cuenta(const std::string& donde) { return partners_test::Cuenta(db_, donde); }

  // listas_ is a member, so its rows stay between calls; tests that load the same list again clear
  // it first. The load's TResultadoCarga is dropped.
  TRegistrosCargados& Carga(TListaSpar lista, const std::string& lineas) {
    TResultadoCarga resultado;
    CargaLineas(lineas, "01", estado_, listas_, resultado);
    return listas_.Lista(lista);
  }
  // A new context for each step; Articulos sets the two purchase-price flags on it afterwards.
  TContextoSpar Contexto() {
    return TContextoSpar{db_, tr_, estado_, "Spar", "Tarvex", "PRV1", false, false, {}};
  }
  // Matches whole lines only; part of a text is not found.
  bool Registrado(const std::string& texto) const {
    for (const std::string& l : grabadora_.incidencias)
      if (l == texto) return true;
    return false;
  }
  void Familias(const std::string& lineas) {
    TContextoSpar c = Contexto();
    ImportFamiliasSpar(c, Carga(TListaSpar::Familias, lineas));
  }
  void CodigosBarras(const std::string& lineas) {
    TContextoSpar c = Contexto();
    ImportCodigosBarrasSpar(c, Carga(TListaSpar::CodigosBarras, lineas));
  }
  // ivaInc and recInc set whether the purchase price includes VAT and surcharge, which changes the
  // cost stored (see the cost test).
  void Articulos(const std::string& lineas, bool ivaInc = false, bool recInc = false) {
    TContextoSpar c = Contexto();
    c.ivaIncPreciosCompras = ivaInc;
    c.recIncPreciosCompras = recInc;
    ImportArticulosSpar(c, Carga(TListaSpar::Articulos, lineas));
  }
  int Contador(const char* nombre) const { return estado_.Contador(nombre); }
  TRegistrosCargados& Lista(TListaSpar lista) { return listas_.Lista(lista); }

  // The reference data the articles take over.
  void Maestros(bool conIva21 = true) {
    if (conIva21) Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (3, 21, 5.2)");
    Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 10, 1.4)");
    Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('BEB', 'Bebidas')");
    Exec("INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('AGUA', 'BEB', 'Aguas')");
    Exec("INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('LI', 'Litros')");
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')");
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('02', 'Norte')");
    // Committed so the reads outside tr_ see these rows and the step starts with tr_ closed.
    Commit();
  }

  db::Database db_;
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  partners_test::Grabadora grabadora_;
  TEstadoProceso estado_;
  Listas listas_;
  testing_support::ScriptedDialogs dialogs_;
};

// Fields in the order the field-name test lists them: type 03, date, change letter, code, name,
// short name, VAT in hundredths (2100 is 21%), subfamily, purchase price in thousandths (1500 is
// 1.5), three flags, UdsFrac 1000, UdsForm 6000, unit and capacity 1500.
std::string Articulo(const std::string& codigo, const std::string& modif = "A",
                     const std::string& iva = "2100", const std::string& sub = "AGUA",
                     const std::string& magn = "LITROS", const std::string& fecha = "20240315") {
  return "03|" + fecha + "|" + modif + "|" + codigo + "|Agua mineral|Agua|" + iva + "|" + sub +
         "|1500|S|N|X|1000|6000|" + magn + "|1500\r\n";
}

TEST_F(ImportacionSparTest, FamiliesAreWrittenRowByRowWithTheirMarks) {
  // The existing family has an account, which the update must keep.
  Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE, CTACON) VALUES ('BEB', 'Viejo', '70000')");
  Commit();
  // Six rows: an update of BEB with AGUA, a "B", an "M" creating REF, a four-letter family code, a
  // five-letter subfamily code and an empty one. Rows 0, 2, 4 and 5 count as imported (4), row 3
  // as an error (1).
  Familias(
      "01|20240315|A|AGUA|Aguas minerales naturales|BEB|Bebidas sin alcohol y refrescos\r\n"
      "01|20240315|B|ZUMO|Zumos|ZUM|Zumos\r\n"
      "01|20240315|M|REFR|Refrescos|REF|Refrescos\r\n"
      "01|20240315|A|VINO|Vinos|ABCD|Vinos\r\n"
      "01|20240315|A|ABCDE|Cervezas|CER|Cervezas\r\n"
      "01|20240315|A||Nada|LIC|Licores\r\n");
  const TRegistrosCargados& filas = Lista(TListaSpar::Familias);

  // An existing family is updated: the name cut to 15, the accounts kept.
  EXPECT_EQ(Valor("SELECT NOMBRE FROM FAMILIA WHERE FAMILIA_ = 'BEB'"), "Bebidas sin alc");
  EXPECT_EQ(Valor("SELECT CTACON FROM FAMILIA WHERE FAMILIA_ = 'BEB'"), "70000");
  EXPECT_EQ(Valor("SELECT NOMBRE FROM SUBFAMILIA WHERE SUBFAMILIA_ = 'AGUA'"), "Aguas minerales");
  EXPECT_EQ(filas.Imagen(0), 6);
  EXPECT_EQ(filas.Caption(0), "Creada correctamente");
  EXPECT_TRUE(Registrado("Se ha actualizado la familia BEB"));
  // "B" writes nothing, counts nothing, keeps its mark.
  EXPECT_EQ(Cuenta("FAMILIA WHERE FAMILIA_ = 'ZUM'"), 0);
  EXPECT_EQ(filas.Imagen(1), 12);
  // "M" for an unknown family creates it.
  EXPECT_EQ(Valor("SELECT FAMILIA_ FROM SUBFAMILIA WHERE SUBFAMILIA_ = 'REFR'"), "REF");
  EXPECT_EQ(filas.Imagen(2), 9);
  // A family code of four: an error, its subfamily not looked at.
  EXPECT_TRUE(Registrado("La familia ABCD no se importará"));
  EXPECT_EQ(Cuenta("SUBFAMILIA WHERE SUBFAMILIA_ = 'VINO'"), 0);
  EXPECT_EQ(filas.Imagen(3), 7);
  // A subfamily code of five or none: the family only, marked 7.
  EXPECT_TRUE(Registrado("La subfamilia ABCDE no se importará"));
  EXPECT_EQ(Cuenta("FAMILIA WHERE FAMILIA_ IN ('CER', 'LIC')"), 2);
  EXPECT_EQ(filas.Imagen(4), 7);
  EXPECT_EQ(filas.Imagen(5), 7);
  // Only AGUA and REFR become subfamilies: row 3's subfamily is skipped and rows 4 and 5 store
  // none.
  EXPECT_EQ(Cuenta("SUBFAMILIA"), 2);
  EXPECT_EQ(Contador("FamiliasImportadas"), 4);
  EXPECT_EQ(Contador("FamiliasErrores"), 1);
  // The progress text shows the last row of six.
  EXPECT_EQ(estado_.Progreso().estado, "Importando famílias/subfamilias (6/6)");
  // The step commits and closes tr_ before it returns.
  EXPECT_FALSE(tr_.InTransaction());
}

// S1's property row must follow it from family X to Y.
TEST_F(ImportacionSparTest, ASubfamilyMovesToTheRecordsFamilyWithItsProperties) {
  Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('X', 'Equis')");
  Exec("INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S1', 'X', 'Uno')");
  Exec("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE) VALUES ('TALLA', 'Talla')");
  Exec("INSERT INTO SUBF_PROP (SUBFAMILIA_, PROPIEDAD_) VALUES ('S1', 'TALLA')");
  // Stored under a family that has no row.
  Exec("INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S2', 'ZZ', 'Dos')");
  Commit();
  Familias(
      "01|20240315|A|S1|Uno nuevo|Y|Ye\r\n"
      "01|20240315|A|S2|Dos nuevo|ZZ|Zeta\r\n");
  EXPECT_EQ(Valor("SELECT FAMILIA_ FROM SUBFAMILIA WHERE SUBFAMILIA_ = 'S1'"), "Y");
  EXPECT_EQ(Valor("SELECT NOMBRE FROM SUBFAMILIA WHERE SUBFAMILIA_ = 'S1'"), "Uno nuevo");
  EXPECT_EQ(Valor("SELECT PROPIEDAD_ FROM SUBF_PROP WHERE SUBFAMILIA_ = 'S1'"), "TALLA");
  EXPECT_TRUE(Registrado("Se ha actualizado la subfamilia S1"));
  // The missing family is created and the subfamily found, not inserted twice.
  EXPECT_EQ(Valor("SELECT NOMBRE FROM FAMILIA WHERE FAMILIA_ = 'ZZ'"), "Zeta");
  EXPECT_EQ(Valor("SELECT NOMBRE FROM SUBFAMILIA WHERE SUBFAMILIA_ = 'S2'"), "Dos nuevo");
  EXPECT_EQ(Contador("FamiliasImportadas"), 2);
  EXPECT_EQ(Contador("FamiliasErrores"), 0);
}

TEST_F(ImportacionSparTest, ADatabaseErrorOnASubfamilyCostsThatRowOnly) {
  // The exception is committed before the trigger that raises it is created, and the trigger
  // before the import runs.
  Exec("CREATE EXCEPTION E_SPAR_PRUEBA 'subfamilia rechazada'");
  Commit();
  Exec(
      "CREATE TRIGGER T_SPAR_PRUEBA FOR SUBFAMILIA BEFORE INSERT AS BEGIN "
      "IF (NEW.SUBFAMILIA_ = 'MAL') THEN EXCEPTION E_SPAR_PRUEBA; END");
  Commit();
  // MAL's family F1 is stored although its subfamily is refused; BIEN goes on as normal, so one
  // row is imported and one is an error.
  Familias(
      "01|20240315|A|MAL|Mala|F1|Uno\r\n"
      "01|20240315|A|BIEN|Buena|F2|Dos\r\n");
  const TRegistrosCargados& filas = Lista(TListaSpar::Familias);
  EXPECT_EQ(filas.Imagen(0), 4);
  EXPECT_EQ(Cuenta("FAMILIA WHERE FAMILIA_ = 'F1'"), 1);
  EXPECT_EQ(Cuenta("SUBFAMILIA WHERE SUBFAMILIA_ = 'MAL'"), 0);
  EXPECT_TRUE(Registrado("Error importando familia/subfamilia"));
  EXPECT_EQ(filas.Imagen(1), 9);
  EXPECT_EQ(Cuenta("SUBFAMILIA WHERE SUBFAMILIA_ = 'BIEN'"), 1);
  EXPECT_EQ(Contador("FamiliasImportadas"), 1);
  EXPECT_EQ(Contador("FamiliasErrores"), 1);
}

// Both records name article 000001, which does not exist: the first creates it bare, named by its
// own code, and both codes are stored with no unit, VAT, family or subfamily.
TEST_F(ImportacionSparTest, BarCodesCreateTheBareArticleAndAreWrittenOnce) {
  const std::string lineas =
      "02|20240315|A|8410000000011|000001\r\n"
      "02|20240315|M|8410000000028|000001\r\n";
  CodigosBarras(lineas);
  const TRegistrosCargados& filas = Lista(TListaSpar::CodigosBarras);
  EXPECT_EQ(Valor("SELECT NOMBRE FROM ARTICULO WHERE ARTICULO_ = '000001'"), "000001");
  EXPECT_TRUE(Registrado("Creado el artículo 000001 asociado a un código de barras recibido"));
  EXPECT_EQ(Cuenta("CODIGOBARRAS WHERE ARTICULO_ = '000001' AND TIPO = 'EAN13' AND DESGLOSE_ = 0 "
                   "AND MAGNITUD_ IS NULL AND IVA_ IS NULL AND SUBFAMILIA_ IS NULL "
                   "AND FAMILIA_ IS NULL"),
            2);
  EXPECT_EQ(filas.Imagen(0), 9);
  EXPECT_EQ(filas.Caption(1), "Creado correctamente");
  EXPECT_EQ(Contador("CodigosBarrasImportados"), 2);

  // The same codes again: found, nothing written, marked 6, still counted.
  listas_.Lista(TListaSpar::CodigosBarras).Clear();
  CodigosBarras(lineas);
  EXPECT_TRUE(Registrado("Ya existe el código de barras 8410000000011 del artículo 000001"));
  EXPECT_EQ(Lista(TListaSpar::CodigosBarras).Imagen(0), 6);
  EXPECT_EQ(Lista(TListaSpar::CodigosBarras).Caption(0), "Actualizado correctamente");
  EXPECT_EQ(Cuenta("CODIGOBARRAS"), 2);
  EXPECT_EQ(Cuenta("ARTICULO"), 1);
  EXPECT_EQ(Contador("CodigosBarrasImportados"), 4);
}

TEST_F(ImportacionSparTest, BarCodeRowsOfEveryOtherKind) {
  Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('OTRO', 'Otro')");
  Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('OTRO2', 'Otro 2')");
  Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('000002', 'Dos')");
  Exec("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_, DESGLOSE_) VALUES ('111', 'OTRO', 0)");
  Exec("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_, DESGLOSE_) VALUES ('222', 'OTRO', 0)");
  Exec("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_, DESGLOSE_) VALUES ('222', 'OTRO2', 0)");
  Exec("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_, DESGLOSE_) VALUES ('333', '000002', 0)");
  Commit();
  CodigosBarras(
      "02|20240315|A|111|000002\r\n"           // held by exactly one other article
      "02|20240315|A|222|000002\r\n"           // held by two other articles
      "02|20240315|A|   |000002\r\n"           // blank code
      "02|20240315|B|333|000002\r\n"           // deleted
      "02|20240315|B|444|NUEVO\r\n"            // deleted for an unknown article
      "02|20240315|X|555|000002\r\n"           // another kind
      "02|20240315|A|666|123456789012345\r\n"  // a code wider than ARTICULO_
  );
  const TRegistrosCargados& filas = Lista(TListaSpar::CodigosBarras);
  // 111 already belongs to one other article and is refused; 222 belongs to two, and a third row
  // is added for 000002.
  const std::string pertenece = "El código de barras 111 pertenece al artículo OTRO. No importado.";
  EXPECT_TRUE(Registrado(pertenece));
  EXPECT_EQ(filas.Caption(0), pertenece);
  EXPECT_EQ(filas.Imagen(0), 7);
  EXPECT_EQ(Cuenta("CODIGOBARRAS WHERE CODIGO_ = '111'"), 1);
  EXPECT_TRUE(Registrado("Se ha creado el código de barras 222 del artículo 000002"));
  EXPECT_EQ(Cuenta("CODIGOBARRAS WHERE CODIGO_ = '222'"), 3);
  EXPECT_EQ(filas.Imagen(2), 7);
  EXPECT_EQ(filas.Caption(2), "Código de barras o artículo vacío. No importado.");
  EXPECT_EQ(Cuenta("CODIGOBARRAS WHERE CODIGO_ = '333'"), 0);
  EXPECT_EQ(filas.Imagen(3), 13);
  EXPECT_EQ(filas.Caption(3), "Eliminado correctamente");
  // "B" creates no article for a code it deletes.
  EXPECT_EQ(Cuenta("ARTICULO WHERE ARTICULO_ = 'NUEVO'"), 0);
  EXPECT_EQ(filas.Imagen(4), 13);
  EXPECT_EQ(filas.Imagen(5), 12);
  EXPECT_EQ(Cuenta("CODIGOBARRAS WHERE CODIGO_ = '555'"), 0);
  EXPECT_EQ(filas.Imagen(6), 4);
  EXPECT_TRUE(
      Registrado("El código de artículo 123456789012345 tiene más caracteres de los "
                 "soportados por Tarvex ERP. No importado."));
  // Only the three inserted articles remain: neither NUEVO nor the fifteen-character code becomes
  // an article.
  EXPECT_EQ(Cuenta("ARTICULO"), 3);
  EXPECT_EQ(Contador("CodigosBarrasImportados"), 4);
  EXPECT_EQ(Contador("CodigosBarrasErrores"), 3);
}

TEST_F(ImportacionSparTest, ANewArticleTakesTheRowsValues) {
  Maestros();
  // A 70-character name and a 30-character short name: the article keeps 60 and 25 characters.
  Articulos("03|20240315|A|000123|" + std::string(70, 'N') + "|" + std::string(30, 'c') +
            "|2100|AGUA|1500|S|N|X|1000|6000|LITROS|1500\r\n");
  EXPECT_EQ(Lista(TListaSpar::Articulos).Imagen(0), 9);
  EXPECT_EQ(Lista(TListaSpar::Articulos).Caption(0), "Artículo importado.");
  const std::string donde = " FROM ARTICULO WHERE ARTICULO_ = '000123'";
  EXPECT_EQ(Valor("SELECT CHAR_LENGTH(NOMBRE)" + donde), "60");
  EXPECT_EQ(Valor("SELECT CHAR_LENGTH(ARTALIAS)" + donde), "25");
  EXPECT_EQ(Valor("SELECT PROVEEDOR_" + donde), "PRV1");
  EXPECT_EQ(Valor("SELECT ULTPROVEEDOR" + donde), "PRV1");
  EXPECT_EQ(Valor("SELECT REFPROVEEDOR" + donde), "000123");
  EXPECT_EQ(Valor("SELECT SUBFAMILIA_ || '/' || FAMILIA_" + donde), "AGUA/BEB");
  EXPECT_EQ(Valor("SELECT MAGNITUD_" + donde), "LI");
  // VAT 2100 is 21%, which finds type 3 for both sales and purchases.
  EXPECT_EQ(Valor("SELECT IVA_ || '/' || IVACOMPRA_" + donde), "3/3");
  // 6 and 1 come from UdsForm 6000 and UdsFrac 1000, both read in thousandths.
  EXPECT_EQ(Valor("SELECT CAST(FACTOR AS INTEGER) || '/' || CAST(FACTORCOMPRA AS INTEGER)" + donde),
            "6/1");
  EXPECT_EQ(Valor("SELECT EXTRACT(YEAR FROM FECHAALTA)" + donde), "2024");
  // Only warehouse "01" gets a row, though "02" exists too.
  EXPECT_EQ(Cuenta("ARTALMACEN WHERE ARTICULO_ = '000123' AND ALMACEN_ = '01'"), 1);
  EXPECT_TRUE(Registrado("Importando artículo 000123."));
  EXPECT_EQ(Contador("ArticulosImportados"), 1);
}

TEST_F(ImportacionSparTest, TheCostFollowsThePurchasePriceFlags) {
  Maestros();
  const struct {
    const char* codigo;
    bool ivaInc, recInc;
    double coste;
  } casos[] = {{"C1", false, false, 1.5}, {"C2", true, false, 1.815}, {"C3", true, true, 1.893}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    Articulos(Articulo(caso.codigo), caso.ivaInc, caso.recInc);
    EXPECT_NEAR(Doble("SELECT COSTE_BRUTO FROM ARTICULO WHERE ARTICULO_ = '" +
                      std::string(caso.codigo) + "'"),
                caso.coste, 1e-9);
    // Cleared so each case's step sees only its own row.
    listas_.Lista(TListaSpar::Articulos).Clear();
  }
}

TEST_F(ImportacionSparTest, AnExistingArticleKeepsWhatTheRowDoesNotName) {
  Maestros();
  // 000123 is already withdrawn and holds stock 5 in "01"; 000124 has a stock row in "02" only.
  Exec(
      "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, SUBFAMILIA_, FAMILIA_, MAGNITUD_, REFPROVEEDOR, "
      "FECHABAJA) VALUES ('000123', 'Viejo', 'AGUA', 'BEB', 'LI', 'REF-VIEJA', '2020-01-01')");
  Exec("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('01', '000123', 5)");
  Exec("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('02', '000124', 5)");
  Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('000124', 'Otro')");
  Commit();
  // Empty subfamily and unit; the second article lies in another warehouse.
  Articulos(Articulo("000123", "A", "2100", "", "") + Articulo("000124", "M", "2100", "NOSE"));
  const std::string donde = " FROM ARTICULO WHERE ARTICULO_ = '000123'";
  EXPECT_EQ(Lista(TListaSpar::Articulos).Imagen(0), 6);
  EXPECT_EQ(Valor("SELECT NOMBRE" + donde), "Agua mineral");
  EXPECT_EQ(Valor("SELECT SUBFAMILIA_ || '/' || MAGNITUD_" + donde), "AGUA/LI");
  EXPECT_EQ(Valor("SELECT REFPROVEEDOR" + donde), "REF-VIEJA");
  EXPECT_EQ(Valor("SELECT EXTRACT(YEAR FROM FECHABAJA)" + donde), "2020");
  // The existing stock row is kept, not rewritten.
  EXPECT_EQ(Cuenta("ARTALMACEN WHERE ARTICULO_ = '000123'"), 1);
  EXPECT_EQ(Valor("SELECT CAST(STOCK AS INTEGER) FROM ARTALMACEN WHERE ARTICULO_ = '000123'"), "5");
  // A subfamily no row has clears it; the unknown unit too.
  EXPECT_EQ(Valor("SELECT SUBFAMILIA_ FROM ARTICULO WHERE ARTICULO_ = '000124'"), "NULL");
  // 000124 gains a row in "01" with stock 0 beside its row in "02".
  EXPECT_EQ(Cuenta("ARTALMACEN WHERE ARTICULO_ = '000124'"), 2);
  EXPECT_EQ(Valor("SELECT CAST(STOCK AS INTEGER) FROM ARTALMACEN WHERE ARTICULO_ = '000124' AND "
                  "ALMACEN_ = '01'"),
            "0");
  EXPECT_TRUE(Registrado("Actualizando artículo 000123."));
  EXPECT_EQ(Contador("ArticulosImportados"), 2);
}

TEST_F(ImportacionSparTest, RefusedArticlesWriteNothing) {
  Maestros(false);
  // Without the 21% type 000123 is refused; the fifteen-character code is refused too, both marked
  // 4 and counted as errors.
  Articulos(Articulo("000123") + Articulo("123456789012345"));
  const std::string texto =
      "El IVA con porcentaje 21,00% no existe. El artículo 000123 no se importará.";
  EXPECT_TRUE(Registrado(texto));
  EXPECT_EQ(Lista(TListaSpar::Articulos).Imagen(0), 4);
  EXPECT_EQ(Lista(TListaSpar::Articulos).Caption(0), texto);
  EXPECT_EQ(Lista(TListaSpar::Articulos).Imagen(1), 4);
  EXPECT_EQ(Cuenta("ARTICULO"), 0);
  EXPECT_EQ(Contador("ArticulosErrores"), 2);
  EXPECT_EQ(Contador("ArticulosImportados"), 0);
}

TEST_F(ImportacionSparTest, AWithdrawalSetsTheDateAndALaterAdditionKeepsIt) {
  Maestros();
  Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('000123', 'Viejo')");
  Commit();
  // Withdrawals of 000123, with the record's date, and of NOHAY, which does not exist; both count
  // as imported.
  Articulos(Articulo("000123", "B", "2100", "AGUA", "LITROS", "20240401") + Articulo("NOHAY", "B"));
  const TRegistrosCargados& filas = Lista(TListaSpar::Articulos);
  EXPECT_EQ(filas.Imagen(0), 6);
  EXPECT_EQ(filas.Caption(0), "Artículo dado de baja correctamente.");
  EXPECT_EQ(filas.Imagen(1), 7);
  EXPECT_EQ(filas.Caption(1), "Artículo de baja no existente.");
  EXPECT_EQ(Contador("ArticulosImportados"), 2);
  EXPECT_EQ(Cuenta("ARTICULO"), 1);

  listas_.Lista(TListaSpar::Articulos).Clear();
  // A later "A" record updates the name but leaves FECHABAJA at month 4, the withdrawal's month.
  Articulos(Articulo("000123"));
  EXPECT_EQ(Valor("SELECT EXTRACT(MONTH FROM FECHABAJA) FROM ARTICULO WHERE ARTICULO_ = '000123'"),
            "4");
  EXPECT_EQ(Valor("SELECT NOMBRE FROM ARTICULO WHERE ARTICULO_ = '000123'"), "Agua mineral");
}

TEST_F(ImportacionSparTest, ACapacityThatIsNoNumberEndsTheArticleStep) {
  Maestros();
  std::string mala = Articulo("000002");
  // The capacity is the last field, so rfind finds its "1500" and not the purchase price.
  mala.replace(mala.rfind("1500"), 4, "mucha");
  TRegistrosCargados& filas =
      Carga(TListaSpar::Articulos, Articulo("000001") + mala + Articulo("000003"));
  // One box; 000001 is stored before the bad record ends the step, and 000003, never tried, keeps
  // mark 12.
  dialogs_.Expect(ui::ModalResult::OK);
  TContextoSpar c = Contexto();
  ImportArticulosSpar(c, filas);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Spar");
  EXPECT_EQ(dialogs_.Calls()[0].text.rfind("Error importando artículos ", 0), 0u);
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(Cuenta("ARTICULO"), 1);
  EXPECT_EQ(filas.Imagen(2), 12);
}

// An article code the database cannot hold fails its existence check,
// which ends the article step: its box and its incidence name the field and
// the code after the engine's text. What came before it is stored; the rows
// after it are not tried.
TEST_F(ImportacionSparTest, ACodeTheDatabaseCannotLookUpEndsTheArticleStepNamingItsField) {
  Maestros();
  // The "M" case runs on the database the "A" case left, so 000001, stored there, is the only
  // article in both; the code after the bad one is never stored.
  const struct {
    const char* modif;
    std::string antes, mala, despues;
    const char* guardados;
  } casos[] = {
      {"A", Articulo("000001"), Articulo("00076\xC5\x81", "A"), Articulo("000003"), "000001"},
      {"M", "", Articulo("00077\xC5\x81", "M"), Articulo("000013"), "000001"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.modif);
    dialogs_.Clear();
    grabadora_.incidencias.clear();
    Lista(TListaSpar::Articulos).Clear();
    TRegistrosCargados& filas =
        Carga(TListaSpar::Articulos, "\xEF\xBB\xBF" + caso.antes + caso.mala + caso.despues);
    ASSERT_EQ(filas.Count(), caso.antes.empty() ? 2u : 3u);
    dialogs_.Expect(ui::ModalResult::OK);
    TContextoSpar c = Contexto();
    EXPECT_FALSE(ImportArticulosSpar(c, filas));
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    const std::string& texto = dialogs_.Calls()[0].text;
    // Offset 14 skips "03|", the eight-digit date with its bar and the change letter with its bar
    // (3 + 9 + 2); seven bytes take the whole code.
    const std::string codigo = caso.mala.substr(14, 7);
    const std::string nota = "El campo ARTICULO_ no se puede buscar: el carácter «Ł» de «" +
                             codigo + "» no existe en el juego de caracteres de la base de datos.";
    EXPECT_EQ(texto.rfind("Error importando artículos ", 0), 0u) << texto;
    EXPECT_EQ(texto.size() >= nota.size() ? texto.substr(texto.size() - nota.size()) : texto, nota);
    ASSERT_FALSE(grabadora_.incidencias.empty());
    // The box's text is also the last incidence.
    EXPECT_EQ(grabadora_.incidencias.back(), texto);
    EXPECT_EQ(Valor("SELECT LIST(TRIM(ARTICULO_)) FROM ARTICULO"), caso.guardados);
    EXPECT_EQ(filas.Imagen(filas.Count() - 1), 12);
  }
}

// Types 2 and 3 share 21%, and the look-up returns 2; 10.004 is found for 10, and 4, matching no
// type, gives -1.
TEST_F(ImportacionSparTest, TheVatTypeIsFoundByItsRoundedPercentage) {
  Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 10.004, 0)");
  Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 21, 0)");
  Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (3, 21, 0)");
  Commit();
  db::Query q(db_, tr_);
  EXPECT_EQ(FindCodigoIvaSpar(q, 10), 1);
  EXPECT_EQ(FindCodigoIvaSpar(q, 21.0), 2);
  EXPECT_EQ(FindCodigoIvaSpar(q, 4), -1);
}

// Only the files given move, and each only while it is the file the load
// read: one appended to since stays, and the incidences say so.
TEST_F(ImportacionSparTest, OnlyTheFilesGivenAndUnchangedAreMovedAndAMissingFolderKeepsThem) {
  // The run's random seed names the folder; only t1 has an importados folder.
  const fs::path raiz =
      fs::temp_directory_path() /
      ("spar_mueve_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(raiz);
  fs::create_directories(raiz / "t1" / "importados");
  fs::create_directories(raiz / "t2");
  for (const char* f : {"t1/A1.txt", "t1/A2.txt", "t1/A4.txt", "t2/A3.txt"})
    std::ofstream(raiz / f) << "x\r\n";
  std::vector<TFicheroLeido> leidos;
  // Each fingerprint is taken at load time, before A4 is appended to below; A2 is never listed.
  for (const char* f : {"t1/A1.txt", "t1/A4.txt", "t2/A3.txt"})
    leidos.push_back({raiz / f, f, *HuellaFichero(raiz / f)});
  std::ofstream(raiz / "t1" / "A4.txt", std::ios::app) << "y\r\n";
  // A1 moves; A2, never listed, stays; A4 stays because it changed; A3 stays since t2 has no
  // importados folder, with no incidence of its own.
  MueveImportados(leidos, estado_);
  EXPECT_TRUE(fs::exists(raiz / "t1" / "importados" / "A1.txt"));
  EXPECT_TRUE(fs::exists(raiz / "t1" / "A2.txt"));
  EXPECT_TRUE(fs::exists(raiz / "t1" / "A4.txt"));
  EXPECT_FALSE(fs::exists(raiz / "t1" / "importados" / "A4.txt"));
  EXPECT_TRUE(fs::exists(raiz / "t2" / "A3.txt"));
  EXPECT_EQ(grabadora_.incidencias,
            (std::vector<std::string>{"El fichero t1/A4.txt ha cambiado desde que se cargó y se "
                                      "queda en su carpeta: vuelva a cargarlo para importar lo "
                                      "que ha cambiado."}));
  fs::remove_all(raiz);
}

}  // namespace

namespace {

// One field of an article record, written as Grupo Cuevas might: the value
// the load reads from it, and where the article step stores it.
TEST_F(ImportacionSparTest, WhatTheArticleStepStoresIsTheValueTheLoadRead) {
  // Prices in thousandths: 1500 is 1.5, "1500-" and "12-50" are negative (-1.5, -1.25), and "1.5"
  // is 0.0015, rounded to 0.002. UdsFrac "0000125" is 0.125 and VAT "1000" is 10 in hundredths.
  struct Caso {
    const char* que;
    const char* campo;    // the record's field name
    const char* texto;    // as written in the file
    double leido;         // what the load reads
    const char* columna;  // where the step stores it
  } casos[] = {
      {"implied thousandths", "PrecioCompra", "1500", 1.5, "COSTE_BRUTO"},
      {"a sign after the digits", "PrecioCompra", "1500-", -1.5, "COSTE_BRUTO"},
      {"a sign between the digits", "PrecioCompra", "12-50", -1.25, "COSTE_BRUTO"},
      // Shown "0,002": the list rounds it, and so does what is stored.
      {"a decimal point", "PrecioCompra", "1.5", 0.002, "COSTE_BRUTO"},
      {"blanks around", "PrecioCompra", " 2500 ", 2.5, "COSTE_BRUTO"},
      {"leading zeros", "UdsFrac", "0000125", 0.125, "FACTORCOMPRA"},
      {"hundredths", "Iva", "1000", 10, "(SELECT IVA FROM IVA I WHERE I.IVA_ = A.IVA_)"},
      {"a date", "Fecha", "20240315", EncodeDate(2024, 3, 15),
       "CAST(FECHAALTA AS DATE) - DATE '1899-12-30'"},
  };
  Maestros();
  std::string lineas;
  for (size_t k = 0; k < std::size(casos); ++k) {
    // The default record, with purchase price 0 and unit LI; one field is then replaced by the
    // case's text.
    std::string campos[] = {"03",   "20240101", "A",    "V" + std::to_string(k),
                            "Agua", "Agua",     "2100", "AGUA",
                            "0",    "S",        "N",    "X",
                            "1000", "1000",     "LI",   "1500"};
    const char* nombres[] = {"Tipo",         "Fecha",     "Modif", "CodArticulo",
                             "Descripcion",  "DescCorta", "Iva",   "CodSubfamilia",
                             "PrecioCompra", "Fijo",      "Bloq",  "N",
                             "UdsFrac",      "UdsForm",   "Magn",  "Capac"};
    // The field the case names gets its text; the others keep these defaults.
    for (size_t c = 0; c < std::size(nombres); ++c)
      if (std::string_view(nombres[c]) == casos[k].campo) campos[c] = casos[k].texto;
    for (size_t c = 0; c < std::size(campos); ++c) lineas += (c ? "|" : "") + campos[c];
    lineas += "\r\n";
  }
  TRegistrosCargados& filas = Carga(TListaSpar::Articulos, lineas);
  ASSERT_EQ(filas.Count(), std::size(casos));
  std::vector<double> leidos;
  // Read from the list before the step, so what is stored is compared with what the load read, as
  // well as with the expected number.
  for (size_t k = 0; k < std::size(casos); ++k) leidos.push_back(filas.Valor(k, casos[k].campo));
  TContextoSpar c = Contexto();
  ASSERT_TRUE(ImportArticulosSpar(c, filas));

  for (size_t k = 0; k < std::size(casos); ++k) {
    SCOPED_TRACE(casos[k].que);
    EXPECT_EQ(leidos[k], casos[k].leido);
    // The date column is turned into days since 1899-12-30 to compare with EncodeDate's number.
    EXPECT_EQ(Doble(std::string("SELECT ") + casos[k].columna + " FROM ARTICULO A WHERE " +
                    "ARTICULO_ = 'V" + std::to_string(k) + "'"),
              leidos[k]);
  }
}

// The stores' program turned every "." of a number into "," and read it with
// the decimal comma: a field written with either separator is the same
// number, in the list and in the article; only what is no number is refused.
TEST_F(ImportacionSparTest, NumbersReadTheDecimalPointAndTheDecimalCommaAlike) {
  // "7.25" in thousandths is 0.00725, shown and stored as 0.007; "-1,5" gives -0.0015, shown
  // -0,002; "1500,0" is 1.5. Two separators or letters make no number.
  const struct {
    const char* texto;     // "Uds. Frac.", in thousandths
    const char* mostrado;  // nullptr: no number
    double guardado;
  } casos[] = {
      {"7.25", "0,007", 0.007},   {"7,25", "0,007", 0.007}, {" 7,25 ", "0,007", 0.007},
      {"-1,5", "-0,002", -0.002}, {"1500,0", "1,500", 1.5}, {"1.5.0", nullptr, 0},
      {"abc", nullptr, 0},
  };
  Maestros();
  for (size_t k = 0; k < std::size(casos); ++k) {
    SCOPED_TRACE(std::string("'") + casos[k].texto + "'");
    const std::string codigo = "D" + std::to_string(k);
    // A new Listas per case, so the list holds only the record just loaded.
    Listas listas;
    TResultadoCarga resultado;
    CargaLineas("03|20240315|A|" + codigo + "|Agua mineral|Agua|2100|AGUA|1500|S|N|X|" +
                    casos[k].texto + "|6000|LI|1500\r\n",
                "01", estado_, listas, resultado);
    TRegistrosCargados& filas = listas.Lista(TListaSpar::Articulos);
    ASSERT_EQ(filas.Count(), 1u);
    if (casos[k].mostrado == nullptr) {
      // A field that is no number leaves the row marked as an error with a single cell.
      EXPECT_EQ(filas.Imagen(0), imagen_spar::Error);
      EXPECT_EQ(filas.Celdas(0), 1u);
      continue;
    }
    // Column 12 shows UdsFrac with the decimal comma.
    EXPECT_EQ(filas.SubItem(0, 12), casos[k].mostrado);
    TContextoSpar c = Contexto();
    ASSERT_TRUE(ImportArticulosSpar(c, filas));
    EXPECT_EQ(Doble("SELECT FACTORCOMPRA FROM ARTICULO WHERE ARTICULO_ = '" + codigo + "'"),
              casos[k].guardado);
  }
}

}  // namespace
