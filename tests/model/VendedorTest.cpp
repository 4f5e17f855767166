/*
 * Tests the salesperson record TVendedor against the company database fixture. Each test builds
 * rows either through the object's Insert, Update and Delete or through raw SQL. It then reads
 * them back with Guardado or Select and checks the stored columns and the object's new and loaded
 * flags. A FixedClock pins the current time so the default registration date of an insert can be
 * compared as text. Registro captures the traced statements so the password masking can be
 * checked. The tests share the fixture's query_ and sql_ objects and its Row, Run and Count
 * helpers.
 */
#include "model/parties/Vendedor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/Perfil.h"
#include "model/articles/Familia.h"
#include "model/articles/Magnitud.h"
#include "model/parties/Departamento.h"
#include "model/pricing/TablaComision.h"
#include "platform/core/Exception.h"
#include "platform/db/Monitor.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/FixedClock.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;
using testing_support::FixedClock;

// The texts of the statements the company database runs while it is
// installed.
class Registro : public db::Monitor {
public:
  // Saves the trace flags in effect before turning on all tracing and installing itself as
  // monitor. The destructor undoes both, so capture lasts exactly as long as the object's scope.
  explicit Registro(db::Database& database) : db_(database), flags_(database.TraceFlags()) {
    db_.SetTraceFlags(db::tfAll);
    db_.SetMonitor(this);
  }
  ~Registro() override {
    db_.SetMonitor(nullptr);
    db_.SetTraceFlags(flags_);
  }
  void OnEvent(db::TraceFlag, const std::string& text, TDateTime) override { todo += text + "\n"; }
  std::string todo;

private:
  db::Database& db_;
  // The trace flags in effect before construction, put back by the destructor.
  unsigned flags_;
};

// The columns a salesperson's load requires, and none of the optional ones.
constexpr const char* kSinOpcionales =
    "VENDEDOR_, NOMBRE, COMISION, LOGIN, PASS, IMAGEN, TABLACOMISION, COSTEMO, COSTEMO_2, "
    "TARIFAMO_1, TARIFAMO_2, CATEGORIA, NOMBRE_COMPLETO, NIF, DIRECCION, POBLACION, CPOSTAL, "
    "PROVINCIA, PAIS, PROVINCIA_, PAIS_, TLFFIJO, TLFMOVIL, EMAIL, PUESTO";

// Adding EncodeTime's day fraction to EncodeDate's whole days keeps the day part intact, so
// Marzo5(0, 0) is midnight of that day with a nonzero whole part.
TDateTime Marzo5(int hora, int minuto) {
  return EncodeDate(2024, 3, 5) + EncodeTime(hora, minuto, 0);
}

class VendedorTest : public CompanyDbFixture {
protected:
  // The row of the code with its dates as the server writes them, so that
  // a day read as a month shows.
  Fila Guardado(const std::string& codigo) {
    // The CAST makes the server format the dates itself, so the text comparisons check the stored
    // value and not this program's own conversion.
    return Row(
        "SELECT V.*, CAST(FECHAALTA AS VARCHAR(30)) AS ALTA, CAST(FECHABAJA AS VARCHAR(30)) AS "
        "BAJA "
        "FROM VENDEDOR V WHERE VENDEDOR_ = '" +
        codigo + "'");
  }
  // The key must be set before TVendedor::Select, which reads by that code. The tests expect it to
  // return 1 for a found row and 0 otherwise.
  int Select(TVendedor& vendedor, const std::string& codigo) {
    vendedor.SetVendedor(codigo);
    return vendedor.Select(query_);
  }
};

TEST_F(VendedorTest, AClearedSalespersonWithCodeAndNameStoresTheDefaults) {
  FixedClock reloj(Marzo5(10, 30));
  TVendedor vendedor;
  vendedor.Clear();
  vendedor.SetVendedor("V1");
  vendedor.SetNombre("Ana");
  // A successful Insert reports one row and leaves the object neither new nor loaded.
  EXPECT_EQ(vendedor.Insert(sql_), 1);
  EXPECT_FALSE(vendedor.GetNuevo());
  EXPECT_FALSE(vendedor.GetCargado());

  Fila f = Guardado("V1");
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f["NOMBRE"].AsString(), "Ana");
  // Link and optional columns left unset must be stored as NULL rather than as empty text or zero.
  for (const char* nula : {"PROVINCIA_", "TABLACOMISION", "MAGNITUD_", "MAGNITUD2_",
                           "DEPARTAMENTO_", "USRTAGID", "PERFIL_", "FECHABAJA"})
    EXPECT_TRUE(f[nula].IsNull()) << nula;
  // PROVINCIA, unlike PROVINCIA_, is stored as an empty text and not as NULL.
  EXPECT_EQ(f["PROVINCIA"].AsString(), "");
  EXPECT_FALSE(f["PROVINCIA"].IsNull());
  EXPECT_EQ(f["PAIS_"].AsInt64(), 724);
  EXPECT_EQ(f["PAIS"].AsString(), "España");
  // Without credentials, empty texts: the ERP's programs test them so.
  EXPECT_FALSE(f["LOGIN"].IsNull());
  EXPECT_FALSE(f["PASS"].IsNull());
  EXPECT_EQ(f["LOGIN"].AsString(), "");
  EXPECT_EQ(f["AVISO_ACCIONES"].AsString(), "N");
  EXPECT_EQ(f["REPARTIDOR"].AsInt64(), 0);
  // The registration date comes from the fixed clock. Only the first 19 characters are compared,
  // so any fractional seconds the server appends don't matter.
  EXPECT_EQ(f["ALTA"].AsString().substr(0, 19), "2024-03-05 10:30:00");
}

TEST_F(VendedorTest, DatesAreStoredAsDateTimesAndALeavingTimeWithoutDayAsNull) {
  struct Caso {
    TDateTime baja;
    const char* guardada;  // null: NULL
  };
  // Both 0 and 0.5 have a zero whole part, 0.5 being a time of day alone, so both must store a
  // NULL leaving date. Midnight of a real day stores as that day.
  const Caso casos[] = {{0, nullptr}, {0.5, nullptr}, {Marzo5(0, 0), "2024-03-05 00:00:00"}};
  int n = 0;
  for (const Caso& caso : casos) {
    const std::string codigo = "D" + std::to_string(++n);
    SCOPED_TRACE(codigo);
    TVendedor vendedor;
    vendedor.Clear();
    vendedor.SetVendedor(codigo);
    vendedor.SetFechaAlta(Marzo5(10, 30));
    vendedor.SetFechaBaja(caso.baja);
    vendedor.Insert(sql_);
    Fila f = Guardado(codigo);
    EXPECT_EQ(f["ALTA"].AsString().substr(0, 19), "2024-03-05 10:30:00");
    if (caso.guardada)
      EXPECT_EQ(f["BAJA"].AsString().substr(0, 19), caso.guardada);
    else
      EXPECT_TRUE(f["BAJA"].IsNull());

    TVendedor leido;
    ASSERT_EQ(Select(leido, codigo), 1);
    // The date read back must equal the set value exactly, not merely by day.
    EXPECT_DOUBLE_EQ(leido.GetFechaAlta(), Marzo5(10, 30));
  }
}

TEST_F(VendedorTest, UpdateAndDeleteTouchOnlyVendedor) {
  // This user row lets the test show that Update and Delete leave the USR table untouched.
  Run("INSERT INTO USR (LOGIN, PASS, USRTAGID) VALUES ('kelpo', 'admin', 'T0')");
  Run("INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, LOGIN, PASS) VALUES ('V2', 'Luis', 'luis', 'x')");
  TVendedor vendedor;
  ASSERT_EQ(Select(vendedor, "V2"), 1);
  vendedor.SetPass("nueva");
  vendedor.SetNombre("Luis M.");

  // Without a profile code, Update throws with that message before writing, so the stored password
  // is still the old one.
  try {
    vendedor.Update(sql_);
    FAIL() << "an update without profile ran";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Debe seleccionar un perfil");
  }
  EXPECT_EQ(Guardado("V2")["PASS"].AsString(), "x");

  // Perfil is reached through a pointer; giving it a code lets the update through.
  vendedor.Perfil->SetPerfil("VEN");
  EXPECT_EQ(vendedor.Update(sql_), 1);
  EXPECT_TRUE(vendedor.GetCargado());
  Fila f = Guardado("V2");
  EXPECT_EQ(f["PASS"].AsString(), "nueva");
  EXPECT_EQ(f["NOMBRE"].AsString(), "Luis M.");
  EXPECT_EQ(f["PERFIL_"].AsString(), "VEN");

  EXPECT_EQ(vendedor.Delete(sql_), 1);
  EXPECT_EQ(Count("VENDEDOR", "VENDEDOR_ = 'V2'"), 0);
  // The only USR row keeps its own password and tag after the salesperson's update and delete.
  Fila admin = Row("SELECT * FROM USR");
  EXPECT_EQ(admin["PASS"].AsString(), "admin");
  EXPECT_EQ(admin["USRTAGID"].AsString(), "T0");
  EXPECT_EQ(Count("USR", "1 = 1"), 1);
}

TEST_F(VendedorTest, ThePasswordNeverReachesTheLog) {
  TVendedor vendedor;
  vendedor.Clear();
  vendedor.SetVendedor("V3");
  vendedor.SetLogin("ana");
  vendedor.SetPass("s3creto");
  // Created after the setup calls, so only the insert's statements are captured.
  Registro registro(db_);
  vendedor.Insert(sql_);
  EXPECT_EQ(registro.todo.find("s3creto"), std::string::npos) << registro.todo;
  // The log shows the column with a masked value while the row keeps the real password.
  EXPECT_NE(registro.todo.find("PASS = ****"), std::string::npos) << registro.todo;
  EXPECT_EQ(Guardado("V3")["PASS"].AsString(), "s3creto");
}

TEST_F(VendedorTest, AnUnchangedUpdateKeepsTheProvinceAndCountryNames) {
  Run("INSERT INTO VENDEDOR (VENDEDOR_, PERFIL_, PROVINCIA_, PROVINCIA, PAIS_, PAIS) "
      "VALUES ('V4', 'VEN', 27, 'Lugo', 724, 'España')");
  // A province the reference table lacks keeps the salesperson's own text.
  Run("INSERT INTO VENDEDOR (VENDEDOR_, PERFIL_, PROVINCIA_, PROVINCIA, PAIS_, PAIS) "
      "VALUES ('V5', 'VEN', 99, 'Atlántida', 9999, 'Mu')");
  for (const char* codigo : {"V4", "V5"}) {
    SCOPED_TRACE(codigo);
    const Fila antes = Guardado(codigo);
    TVendedor vendedor;
    ASSERT_EQ(Select(vendedor, codigo), 1);
    // Select loads province and country as codes only. An Update must therefore keep the stored
    // names rather than write empty ones, whether or not the reference table knows the code.
    EXPECT_EQ(vendedor.GetProvincia().GetNombreProvincia(), "");  // codes only
    vendedor.Update(sql_);
    Fila f = Guardado(codigo);
    EXPECT_EQ(f["PROVINCIA"].AsString(), antes.at("PROVINCIA").AsString());
    EXPECT_EQ(f["PAIS"].AsString(), antes.at("PAIS").AsString());
  }
}

TEST_F(VendedorTest, TheCommissionTableCodeIsNullForZeroOrLess) {
  Run("INSERT INTO VENDEDOR (VENDEDOR_, PERFIL_) VALUES ('V6', 'VEN')");
  TVendedor vendedor;
  ASSERT_EQ(Select(vendedor, "V6"), 1);
  // A NULL commission table reads as 0, and 0 or a negative code is written back as NULL.
  EXPECT_EQ(vendedor.GetTablaComision().GetTablaComision(), 0);
  vendedor.Update(sql_);
  EXPECT_TRUE(Guardado("V6")["TABLACOMISION"].IsNull());

  vendedor.GetTablaComision().SetTablaComision(-3);
  vendedor.Update(sql_);
  EXPECT_TRUE(Guardado("V6")["TABLACOMISION"].IsNull());

  vendedor.GetTablaComision().SetTablaComision(4);
  vendedor.Update(sql_);
  EXPECT_EQ(Guardado("V6")["TABLACOMISION"].AsInt64(), 4);
}

TEST_F(VendedorTest, SetDatosReadsFlagsExactlyAndLeavesWhatTheRowLacks) {
  Run("INSERT INTO VENDEDOR (VENDEDOR_, MAGNITUD_, MAGNITUD2_, DEPARTAMENTO_, AVISO_ACCIONES, "
      "REPARTIDOR) VALUES ('V7', 'KG', 'L', 'D1', 's', 2)");
  TVendedor vendedor;
  // The flags are set true first so the test shows SetDatos overwrites them from the row, where a
  // lowercase "s" is not yes.
  vendedor.SetAvisoAcciones(true);
  vendedor.SetRepartidor(true);
  // The extra SEXAGESIMAL1 column gives the second unit a flag without a matching boxes column.
  query_.SetSQL("SELECT V.*, 'S' AS SEXAGESIMAL1 FROM VENDEDOR V WHERE VENDEDOR_ = 'V7'");
  ASSERT_TRUE(query_.OpenFirst());
  vendedor.SetDatos(query_);
  query_.Close();
  EXPECT_FALSE(vendedor.GetAvisoAcciones());
  EXPECT_FALSE(vendedor.GetRepartidor());
  // No "sexagesimal" column: the code, and the flags as cleared.
  EXPECT_EQ(vendedor.GetMagnitud().GetMagnitud(), "KG");
  EXPECT_FALSE(vendedor.GetMagnitud().GetSexagesimal());
  // The second unit's flag is read; its missing boxes column ends the step.
  EXPECT_EQ(vendedor.GetMagnitud2().GetMagnitud(), "L");
  EXPECT_TRUE(vendedor.GetMagnitud2().GetSexagesimal());
  EXPECT_EQ(vendedor.GetDepartamento().GetDepartamento(), "D1");
  EXPECT_TRUE(vendedor.GetCargado());

  // The ERP's other programs may have left any text there: only "S" is yes.
  for (const char* aviso : {"SI", "s", "S"}) {
    SCOPED_TRACE(aviso);
    query_.SetSQL(std::string("SELECT ") + kSinOpcionales + ", '" + aviso +
                  "' AS AVISO_ACCIONES FROM VENDEDOR WHERE VENDEDOR_ = 'V7'");
    ASSERT_TRUE(query_.OpenFirst());
    vendedor.SetDatos(query_);
    query_.Close();
    EXPECT_EQ(vendedor.GetAvisoAcciones(), std::string(aviso) == "S");
  }

  // A narrow select: the optional columns keep their values.
  vendedor.SetAvisoAcciones(true);
  vendedor.SetFechaBaja(Marzo5(0, 0));
  query_.SetSQL(std::string("SELECT ") + kSinOpcionales + " FROM VENDEDOR WHERE VENDEDOR_ = 'V7'");
  ASSERT_TRUE(query_.OpenFirst());
  vendedor.SetDatos(query_);
  query_.Close();
  EXPECT_TRUE(vendedor.GetAvisoAcciones());
  EXPECT_DOUBLE_EQ(vendedor.GetFechaBaja(), Marzo5(0, 0));
  EXPECT_EQ(vendedor.GetMagnitud().GetMagnitud(), "");  // no MAGNITUD_: cleared
}

TEST_F(VendedorTest, SelectLoadsBothUnitsAndNothingForAnUnknownCode) {
  // 'HR' exists in MAGNITUD, so Select fills its description and flag. 'ZZ' does not, so only its
  // code is kept.
  Run("INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION, SEXAGESIMAL, PORCAJAS) "
      "VALUES ('HR', 'Horas', 'S', 'N')");
  Run("INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, MAGNITUD_, MAGNITUD2_) "
      "VALUES ('V8', 'Eva', 'HR', 'ZZ')");
  TVendedor vendedor;
  ASSERT_EQ(Select(vendedor, "V8"), 1);
  EXPECT_EQ(vendedor.GetMagnitud().GetDescripcion(), "Horas");
  EXPECT_TRUE(vendedor.GetMagnitud().GetSexagesimal());
  EXPECT_EQ(vendedor.GetMagnitud2().GetMagnitud(), "ZZ");  // no such unit: its code
  EXPECT_FALSE(vendedor.GetNuevo());

  // Both an unknown code and one longer than the key yield 0 without an exception. The previously
  // loaded name stays, and Delete removes nothing.
  for (const char* codigo : {"NO", "DEMASIADO_LARGO"}) {
    SCOPED_TRACE(codigo);
    EXPECT_EQ(Select(vendedor, codigo), 0);
    EXPECT_EQ(vendedor.GetNombre(), "Eva");
    EXPECT_EQ(vendedor.Delete(sql_), 0);
  }
}

TEST_F(VendedorTest, ACopyHasCommissionLinesOfItsOwn) {
  TVendedor origen;
  origen.Clear();
  origen.SetVendedor("V9");
  origen.SetNombre("Sara");
  origen.SetImagen("sara.png");
  origen.GetTablaComision().SetTablaComision(2);
  auto linea = std::make_unique<TLineaTablaComision>();
  linea->GetFamilia().SetFamilia("F1");
  origen.GetTablaComision().AddLinea(std::move(linea));

  TVendedor copia;
  // Assign copies the scalar fields and shares the Perfil pointer, but gives the copy its own
  // commission lines. Renaming and clearing the copy's lines leaves origen with one line for F1.
  copia.Assign(origen);
  EXPECT_EQ(copia.Vendedor, "V9");
  // The image set through SetImagen comes back as GetNombreSecundario.
  EXPECT_EQ(copia.GetNombreSecundario(), "sara.png");
  EXPECT_EQ(copia.Perfil, origen.Perfil);  // the profile is shared
  ASSERT_EQ(copia.GetTablaComision().GetCount(), 1);
  copia.GetTablaComision().GetLinea(0)->GetFamilia().SetFamilia("F2");
  copia.GetTablaComision().ClearLineas();
  EXPECT_EQ(origen.GetTablaComision().GetCount(), 1);
  EXPECT_EQ(origen.GetTablaComision().GetLinea(0)->GetFamilia().GetFamilia(), "F1");
}

}  // namespace
