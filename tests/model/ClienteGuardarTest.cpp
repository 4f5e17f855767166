// The customer's insert and update: the CLIENTE row by its value rules, the
// child rows written by replacement, the bank details, and the savepoint
// that leaves nothing of a failed call.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/parties/Automovil.h"
#include "model/parties/Cliente.h"
#include "model/parties/ContactoCliente.h"
#include "model/parties/DireccionEnvio.h"
#include "model/parties/ObservacionSeguimiento.h"
#include "model/parties/Ruta.h"
#include "model/parties/Subcuenta.h"
#include "model/parties/Vendedor.h"
#include "model/pos/TarjetaFidelizacion.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "model/treasury/Banco.h"
#include "model/treasury/CuentaBancaria.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using company_db_fixture::Fila;

// A stored value as the test tables write it: NULL apart from the empty text.
std::string Valor(const Variant& v) { return v.IsNull() ? "NULL" : v.AsString(); }

// The frozen clock's instant: Clear stamps it as FECHAALTA and saves write it as TIMEUPDATE, so
// the expected rows hold fixed dates.
const TDateTime kHoy = EncodeDate(2024, 5, 6) + EncodeTime(12, 30, 0);

class ClienteGuardarTest : public company_db_fixture::CompanyDbFixture {
protected:
  testing_support::ScriptedDialogs dialogs_;  // any box fails the test
  // Replaces the system clock for the whole test, so every date written from "now" equals kHoy.
  testing_support::FixedClock reloj_{kHoy};

  // A cleared customer with the handful of fields an import sets.
  void Preparar(TCliente& c, int32_t codigo = 501) {
    // Clear resets every field and takes FECHAALTA from the fixed clock, so each case starts from
    // the same defaults.
    c.Clear();
    c.SetCliente(codigo);
    c.SetNombre("Bar Mar");
    c.SetNIF("B1234567");
    c.GetProvinciaCliente().SetProvincia(15);
    c.GetPaisCliente().SetPais(724);
    c.GetRuta().SetRuta("R1");
    // Salesperson code 0 is written as NULL in VENDEDOR_CLI, as the expected row shows.
    c.GetVendedor().SetVendedor("0");
    // Payment method -1 is stored as NULL on insert; the column-rule cases show an update writes
    // -1.
    c.GetFormaPago().SetFormaPago(-1);
    // Entity 0 with branch 5 for both banks: the expected row has ENTIDAD 0 but ENTIDAD_COBRO
    // NULL, so the two bank columns follow different rules.
    c.GetBancoCuenta().SetEntidad(0);
    c.GetBancoCuenta().SetSucursal(5);
    c.GetBancoCobro().SetEntidad(0);
    c.GetBancoCobro().SetSucursal(5);
  }

  // The whole CLIENTE row, keyed by column name.
  Fila Cliente(int32_t codigo) {
    return Row("SELECT * FROM CLIENTE WHERE CLIENTE_ = " + std::to_string(codigo));
  }
  std::string Columna(int32_t codigo, const std::string& columna) {
    return Valor(Cliente(codigo)[columna]);
  }
  // The first column of each row as stored text, NULL as the word NULL; each query passed here
  // selects one expression.
  std::vector<std::string> Lista(const std::string& texto) {
    std::vector<std::string> valores;
    for (Fila& f : Rows(texto)) valores.push_back(Valor(f.begin()->second));
    return valores;
  }

  // Customer 7 with province and country names stored beside their codes in
  // its row and every child table; one address keeps a text without code.
  void SeedCliente7() {
    // Codes stored beside their texts and IDSINQRO 55, so an update can be checked for keeping
    // both.
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, PROVINCIA_, PROVINCIA, PAIS_, PAIS, IDSINQRO) "
        "VALUES (7, 'Bar Sol', 36, 'Pontevedra', 724, 'España', 55)");
    Run("INSERT INTO DIRECCIONENVIO (CLIENTE_, NUMERO, ENVIO_DIRECCION, PROVINCIA_, "
        "ENVIO_PROVINCIA, PAIS_, ENVIO_PAIS) VALUES (7, 4, 'Uno', 15, 'A Coruña', 724, 'España')");
    Run("INSERT INTO DIRECCIONENVIO (CLIENTE_, NUMERO, ENVIO_DIRECCION, PROVINCIA_, "
        "ENVIO_PROVINCIA, PAIS_, ENVIO_PAIS) VALUES (7, 9, 'Dos', 0, 'Oporto', 620, 'Portugal')");
    Run("INSERT INTO DIRECCIONENVIO (CLIENTE_, NUMERO, ENVIO_DIRECCION, PROVINCIA_, "
        "ENVIO_PROVINCIA, PAIS_, ENVIO_PAIS) VALUES (7, 12, 'Tres', 36, 'Pontevedra', 724, "
        "'España')");
    Run("INSERT INTO CONTACTOCLI (CLIENTE_, NUMEROCONT_, CONTACTO_NOMBRE, PROVINCIA_, "
        "CONTACTO_PROVINCIA, PAIS_, CONTACTO_PAIS) VALUES (7, 3, 'Ana', 15, 'A Coruña', 724, "
        "'España')");
    Run("INSERT INTO CONTACTOCLI (CLIENTE_, NUMEROCONT_, CONTACTO_NOMBRE, PROVINCIA_, "
        "CONTACTO_PROVINCIA, PAIS_, CONTACTO_PAIS) VALUES (7, 8, 'Luis', 36, 'Pontevedra', 724, "
        "'España')");
    Run("INSERT INTO OBSERVACIONES (CLIENTE_, FECHA, OBSERVACIONES) VALUES (7, '2024-01-10', "
        "'primera')");
    // The sub-account has its own coordinates, which must survive a change to the customer's
    // LONGITUD and LATITUD.
    Run("INSERT INTO SUBCUENTA (CLIENTE_, NUMERO, DESCRIPCION, PROVINCIA_, PROVINCIA, PAIS_, PAIS, "
        "SCLONGITUD, SCLATITUD) VALUES (7, 3, 'Terraza', 15, 'A Coruña', 724, 'España', -8.4, "
        "43.3)");
    Run("INSERT INTO AUTOMOVIL (MATRICULA_, CLIENTE_, MODELO) VALUES ('1234ABC', 7, 'Furgón')");
  }

  // Customer 7 as Select loads it, with its stored sub-accounts loaded as a
  // caller would.
  void Cargar(TCliente& c) {
    c.SetCliente(7);
    ASSERT_EQ(c.Select(query_), 1);
    db::Query q(db_, tr_);
    q.SetSQL("SELECT * FROM SUBCUENTA WHERE CLIENTE_ = 7 ORDER BY NUMERO");
    q.Open();
    // Each SUBCUENTA row fills a new entry through SetDatos, in NUMERO order.
    for (q.First(); !q.Eof(); q.Next()) c.GetSubcuentas().Add()->SetDatos(q);
    q.Close();
  }
};

TEST_F(ClienteGuardarTest, AClearedCustomerIsStoredColumnByColumnByTheValueRules) {
  TCliente cliente;
  Preparar(cliente);
  ASSERT_EQ(cliente.Insert(sql_), 1);

  // The expected stored text of every column after inserting the prepared customer; NULL marks a
  // SQL NULL and "" an empty text.
  const std::map<std::string, std::string> esperado = {
      {"CLIENTE_", "501"},
      {"CONRECARGO", "N"},
      {"EXENTOIVA", "N"},
      {"FECHAALTA", "06/05/2024"},  // Clear's now, its day only
      {"NOMBRE", "Bar Mar"},
      {"APELLIDO1", ""},
      {"APELLIDO2", ""},
      {"NIF", "B1234567"},
      {"DIRECCION", ""},
      {"POBLACION", ""},
      {"PROVINCIA", "A Coruña"},
      {"CPOSTAL", ""},
      {"PAIS", "España"},
      {"DTO", "0"},
      {"EMAIL", ""},
      {"WWW", ""},
      {"NOMCOMERCIAL", ""},
      {"TARIFA", "1"},
      {"DIAPAGO1", "0"},
      {"DIAPAGO2", "0"},
      {"DIAPAGO3", "0"},
      {"FORMAPAGO_", "NULL"},
      {"RUTA_", "R1"},
      {"ORDENRUTA", ""},
      {"TLFFIJO", ""},
      {"TLFMOVIL", ""},
      {"FAX", ""},
      {"FECHAULTFACTURA", "NULL"},  // no date, no 30/12/1899
      {"GRUPO", "NULL"},
      {"ACTIVO", "S"},
      {"CEE", "N"},
      {"TIPOOPER", "01"},
      {"IMPRIESGO", "0"},
      {"OBSERVACIONES", ""},
      {"CTACONTABLE", ""},
      {"ENTIDAD", "0"},
      {"SUCURSAL", "5"},
      {"CUENTA_", "NULL"},
      {"SALDO", "0"},
      {"DEBE", "0"},
      {"HABER", "0"},
      {"RECFINANCIERO", "0"},
      {"VENDEDOR_CLI", "NULL"},
      {"OBS_ESTADO", ""},
      {"TABLA_DTOS", "NULL"},
      {"NCOPIASDOCS", "1"},
      {"PORRETENCION", "0"},
      {"CLIVALIDADO", "N"},
      {"INCREMENTO", "0"},
      {"EAN13", ""},
      {"CTACONANTICIPOS", ""},
      {"ANTICIPOS", "0"},
      {"EFACTURABLE", "N"},
      {"TIPOEFACTURA", "0"},
      {"FECHA_NAC", "NULL"},  // no date, no 30/12/1899
      {"AVISO_CUMPLE", "N"},
      {"AGRUPAR_SCTA", "N"},
      {"ROMPER_ALB", "N"},
      {"PATH_CARPETA_DOCUMENTACION", ""},
      {"CODIGO_HEINEKEN", ""},
      {"TIPOCLIENTE_HEINEKEN", ""},
      {"TIPOESTABLECIMIENTO_HEINEKEN", ""},
      {"CODIGO_ESTRELLAGALICIA", ""},
      {"TIPOCLIENTE_ESTRELLAGALICIA", ""},
      {"CATEGORIA_ESTRELLAGALICIA", ""},
      {"CODIGO_CLAS", ""},
      {"DTO_MAT", "0"},
      {"DTO_MO", "0"},
      {"DTO_MAQ", "0"},
      {"DTO_ITEMS", "0"},
      {"SINCRONIZADO", "N"},
      {"TIMEUPDATE", "06/05/2024 12:30:00"},
      {"PROVINCIA_", "15"},
      {"PAIS_", "724"},
      {"INTST_CONDICIONES_", "NULL"},
      {"INTST_NATURALEZA_", "NULL"},
      {"INTST_TRANSPORTE_", "NULL"},
      {"INTST_PUERTO_", "NULL"},
      {"INTST_REG_", "NULL"},
      {"INTST_TIPO", "E"},
      {"CONTROL_RIESGO", "N"},
      {"CONTROL_RIESGO_EN", "F"},
      {"TARIFA_REP", "1"},
      {"ROMPER_POR_ORDEN", "N"},
      {"AGRUPAR_POR_MATRICULA", "N"},
      {"LONGITUD", "0"},
      {"LATITUD", "0"},
      {"OC_CODIGO", "NULL"},
      {"OG_CODIGO", "NULL"},
      {"UT_CODIGO", "NULL"},
      {"ENTIDAD_COBRO", "NULL"},
      {"SUCURSAL_COBRO", "5"},
      {"CUENTA_COBRO", "NULL"},
      {"ENVIO_DOCS_EMAIL", "N"},
      {"TFIDE_NUMERO_", "NULL"},
      {"TFIDE_TIPO_", "NULL"},
      {"TFIDE_SALDO", "NULL"},
      {"TFIDE_ACTIVA", "NULL"},
      {"TFIDE_SALDO_CONSOL", "NULL"},
      {"TFIDE_FECHA_CONSOL", "NULL"},
      {"LOPD_FECFIRMA", "NULL"},
      {"LOPD_FIRMADO", "NULL"},
      {"SEXO", "NULL"},
      {"ENVIO_FELICITACIONES", "S"},
      {"ENVIO_PROMOCIONES", "N"},
      {"ENVIO_RECORDCITAS", "S"},
      {"ULT_FELICITACION", "NULL"},  // no date, no 30/12/1899
      {"IDSINQRO", "0"},
  };
  const Fila fila = Cliente(501);
  // 108 columns in both table and map: a column added to CLIENTE without an expected value here
  // fails the test.
  ASSERT_EQ(fila.size(), 108u);
  ASSERT_EQ(esperado.size(), 108u);
  for (const auto& [columna, valor] : fila) {
    SCOPED_TRACE(columna);
    // Every stored column must have an entry, so none is written unchecked.
    ASSERT_TRUE(esperado.count(columna));
    EXPECT_EQ(Valor(valor), esperado.at(columna));
  }
  // After Insert the object is neither new, modified nor loaded.
  EXPECT_FALSE(cliente.GetNuevo());
  EXPECT_FALSE(cliente.GetModificado());
  EXPECT_FALSE(cliente.GetCargado());
}

// The rules that differ between the two statements, or that read another
// field than their own.
TEST_F(ClienteGuardarTest, EachColumnRuleGivesItsValueOnInsertAndOnUpdate) {
  // Each case names a column, a change to the prepared customer and the stored text expected after
  // Insert and after the following Update.
  struct Caso {
    const char* nombre;
    std::function<void(TCliente&)> preparar;
    const char* columna;
    const char* alInsertar;
    const char* alActualizar;
  };
  // A FECHAALTA of 0 gets today on insert but NULL on update; payment method -1 is NULL on insert
  // and -1 on update, 0 is NULL both times.
  const Caso casos[] = {
      {"FECHAALTA 0", [](TCliente& c) { c.SetFechaAlta(0); }, "FECHAALTA", "06/05/2024", "NULL"},
      {"payment method -1", [](TCliente& c) { c.GetFormaPago().SetFormaPago(-1); }, "FORMAPAGO_",
       "NULL", "-1"},
      {"payment method 0", [](TCliente& c) { c.GetFormaPago().SetFormaPago(0); }, "FORMAPAGO_",
       "NULL", "NULL"},
      {"payment method 3", [](TCliente& c) { c.GetFormaPago().SetFormaPago(3); }, "FORMAPAGO_", "3",
       "3"},
      {"active with a remark",
       [](TCliente& c) {
         c.SetActivo('S');
         // OBS_ESTADO is blanked while the customer is active, so this remark is stored empty.
         c.GetDatos().OBS_ESTADO = "moroso";
       },
       "OBS_ESTADO", "", ""},
      {"inactive with a remark",
       [](TCliente& c) {
         // Inactive, so the remark is stored as set.
         c.SetActivo('N');
         c.GetDatos().OBS_ESTADO = "moroso";
       },
       "OBS_ESTADO", "moroso", "moroso"},
      {"ACTIVO NUL, as an empty stored text loads", [](TCliente& c) { c.SetActivo('\0'); },
       "ACTIVO", "", ""},
      {"salesperson empty", [](TCliente& c) { c.GetVendedor().SetVendedor(""); }, "VENDEDOR_CLI",
       "NULL", "NULL"},
      {"salesperson V1", [](TCliente& c) { c.GetVendedor().SetVendedor("V1"); }, "VENDEDOR_CLI",
       "V1", "V1"},
      {"bank 0 and 0",
       [](TCliente& c) {
         // With both branches 0, the account's SUCURSAL is written NULL.
         c.GetBancoCuenta().SetSucursal(0);
         c.GetBancoCobro().SetSucursal(0);
       },
       "SUCURSAL", "NULL", "NULL"},
      {"collection entity without branch",
       [](TCliente& c) {
         // The collection entity is written even though its branch is 0.
         c.GetBancoCobro().SetEntidad(2100);
         c.GetBancoCobro().SetSucursal(0);
       },
       "ENTIDAD_COBRO", "2100", "2100"},
      {"collection account truncated",
       [](TCliente& c) { c.GetCuentaCobro().SetCuenta(1234567890.9); }, "CUENTA_COBRO",
       "1234567890", "1234567890"},
      {"card type without a number",
       [](TCliente& c) {
         // A card type and balance without a card number write no card columns, so TFIDE_TIPO_
         // stays NULL.
         c.GetTarjetaFidelizacion().GetTipoTarjeta().SetTipo(3);
         c.GetTarjetaFidelizacion().SetSaldo(40);
       },
       "TFIDE_TIPO_", "NULL", "NULL"},
      {"card with a number",
       [](TCliente& c) {
         // With a card number, the balance is written.
         c.GetTarjetaFidelizacion().SetNumero("T-9");
         c.GetTarjetaFidelizacion().SetSaldo(40);
       },
       "TFIDE_SALDO", "40", "40"},
      {"consent signed", [](TCliente& c) { c.GetDatos().LOPD_FIRMADO = true; }, "LOPD_FIRMADO", "1",
       "1"},
      {"consent signed at a time without a day",
       [](TCliente& c) { c.GetDatos().LOPD_FECFIRMA = 0.5; }, "LOPD_FECFIRMA", "NULL", "NULL"},
      {"consent signed before the epoch", [](TCliente& c) { c.GetDatos().LOPD_FECFIRMA = -3.25; },
       "LOPD_FECFIRMA", "NULL", "NULL"},
      {"consent signed on a day", [](TCliente& c) { c.GetDatos().LOPD_FECFIRMA = kHoy; },
       "LOPD_FECFIRMA", "06/05/2024 12:30:00", "06/05/2024 12:30:00"},
      {"rate for sales reps", [](TCliente& c) { c.GetDatos().TARIFA_REP = 12; }, "TARIFA_REP", "12",
       "12"},
      {"Intrastat conditions", [](TCliente& c) { c.SetIntstCondiciones("FOB"); },
       "INTST_CONDICIONES_", "FOB", "FOB"},
      {"a note's time of day is not kept",
       [](TCliente& c) {
         // A note dated kHoy is stored with its day only; the empty column name makes leido read
         // OBSERVACIONES instead of CLIENTE.
         auto* nota = c.GetObservacionesSeguimiento().Add();
         nota->SetFecha(kHoy);
         nota->SetObservaciones("llamar");
       },
       "", "06/05/2024", "06/05/2024"},
  };
  // Also covered: LOPD_FECFIRMA values without a whole day, 0.5 or -3.25, are written NULL, and
  // the account 1234567890.9 is stored as 1234567890.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Each case rolls back, so customer 501 can be inserted again by the next.
    db::PuntoGuardado punto(tr_);
    TCliente cliente;
    Preparar(cliente);
    caso.preparar(cliente);
    // Insert fills a zero FECHAALTA with today, so whether it was zero is taken before the call.
    const bool fechaCero = cliente.GetDatos().FECHAALTA == 0;
    ASSERT_EQ(cliente.Insert(sql_), 1);
    auto leido = [&] {
      if (*caso.columna) return Columna(501, caso.columna);
      return Lista("SELECT FECHA FROM OBSERVACIONES WHERE CLIENTE_ = 501")[0];
    };
    EXPECT_EQ(leido(), caso.alInsertar);
    // Zeroed again so the Update sees 0 and applies its own rule, NULL.
    if (fechaCero) {
      EXPECT_EQ(cliente.GetDatos().FECHAALTA, kHoy);
      cliente.SetFechaAlta(0);
    }
    // The row inserted above exists, so Update finds it and returns 1.
    ASSERT_EQ(cliente.Update(sql_), 1);
    EXPECT_EQ(leido(), caso.alActualizar);
    punto.Rollback();
  }
}

TEST_F(ClienteGuardarTest, InsertWritesTheRowAndNotesOnlyAndAnUpdateKeepsIdSinqro) {
  TCliente cliente;
  Preparar(cliente);
  // IDSINQRO 55 is written on insert; the later change to 99 must not reach the row.
  cliente.GetDatos().IDSINQRO = 55;
  cliente.GetDireccionesEnvio().Add()->SetDireccion("Muelle");
  cliente.GetContactos().Add()->SetNombre("Ana");
  cliente.GetSubcuentas().Add()->SetNumero(1);
  cliente.GetAutomoviles().Add()->SetMatricula("9999ZZZ");
  // The save flags and a modified bank account are set, yet Insert still writes only the CLIENTE
  // row and the notes.
  cliente.SetGuardarSubcuentas(true);
  cliente.SetGuardarAutomoviles(true);
  // An existing account row whose empty IBAN must stay empty after the insert.
  Run("INSERT INTO CUENTABANCARIA (ENTIDAD, SUCURSAL, CUENTA_, IBAN) VALUES (0, 5, 0, '')");
  cliente.GetCuentaBancaria().SetIBAN("ES00");
  cliente.GetCuentaBancaria().SetModificado(true);
  cliente.GetObservacionesSeguimiento().Add()->SetObservaciones("alta");
  ASSERT_EQ(cliente.Insert(sql_), 1);

  EXPECT_EQ(Count("OBSERVACIONES", "CLIENTE_ = 501"), 1);
  EXPECT_EQ(Count("DIRECCIONENVIO", "CLIENTE_ = 501"), 0);
  EXPECT_EQ(Count("CONTACTOCLI", "CLIENTE_ = 501"), 0);
  EXPECT_EQ(Count("SUBCUENTA", "CLIENTE_ = 501"), 0);
  EXPECT_EQ(Count("AUTOMOVIL", "CLIENTE_ = 501"), 0);
  EXPECT_EQ(Lista("SELECT IBAN FROM CUENTABANCARIA WHERE ENTIDAD = 0 AND SUCURSAL = 5"),
            (std::vector<std::string>{""}));
  EXPECT_EQ(Columna(501, "IDSINQRO"), "55");

  cliente.GetDatos().IDSINQRO = 99;
  cliente.SetGuardarSubcuentas(false);
  cliente.SetGuardarAutomoviles(false);
  cliente.GetCuentaBancaria().SetModificado(false);
  // Update with IDSINQRO changed to 99 leaves the stored 55.
  ASSERT_EQ(cliente.Update(sql_), 1);
  EXPECT_EQ(Columna(501, "IDSINQRO"), "55");
  // Update, unlike Insert, marks the object loaded.
  EXPECT_TRUE(cliente.GetCargado());
}

// An import that knows only the province's text (no code) keeps it; a country
// text gives way to the name of the country code the object holds.
TEST_F(ClienteGuardarTest, AProvinceTextWithoutCodeIsStoredAndACountryCodeWinsOverItsText) {
  TCliente cliente;
  Preparar(cliente);
  // Province code 0 with a text: PROVINCIA_ becomes NULL and the text is stored as given.
  cliente.GetProvinciaCliente().SetProvincia(0);
  cliente.SetProvincia("Lugo (Galicia)");
  // The prepared country code is still held, so the stored PAIS is that code's name and not this
  // text.
  cliente.SetPais("Spain");
  ASSERT_EQ(cliente.Insert(sql_), 1);
  EXPECT_EQ(Columna(501, "PROVINCIA"), "Lugo (Galicia)");
  EXPECT_EQ(Columna(501, "PROVINCIA_"), "NULL");
  EXPECT_EQ(Columna(501, "PAIS"), "España");
}

TEST_F(ClienteGuardarTest, AnUnchangedUpdateKeepsEveryStoredProvinceAndCountryText) {
  SeedCliente7();
  const char* textos[] = {
      "SELECT PROVINCIA || '/' || PAIS FROM CLIENTE WHERE CLIENTE_ = 7",
      "SELECT ENVIO_PROVINCIA || '/' || ENVIO_PAIS FROM DIRECCIONENVIO WHERE CLIENTE_ = 7 ORDER "
      "BY NUMERO",
      "SELECT CONTACTO_PROVINCIA || '/' || CONTACTO_PAIS FROM CONTACTOCLI WHERE CLIENTE_ = 7 "
      "ORDER BY NUMEROCONT_",
      "SELECT PROVINCIA || '/' || PAIS || '/' || SCLONGITUD || '/' || SCLATITUD FROM SUBCUENTA "
      "WHERE CLIENTE_ = 7 ORDER BY NUMERO",
  };
  // The stored texts of each table before the load and save, to compare with after.
  std::vector<std::vector<std::string>> antes;
  for (const char* t : textos) antes.push_back(Lista(t));
  ASSERT_EQ(antes[1],
            (std::vector<std::string>{"A Coruña/España", "Oporto/Portugal", "Pontevedra/España"}));

  TCliente cliente;
  Cargar(cliente);
  cliente.GetDatos().LONGITUD = 1;  // the sub-account keeps its own place
  cliente.GetDatos().LATITUD = 2;
  // Sub-accounts are rewritten too, so their texts and coordinates are checked as well.
  cliente.SetGuardarSubcuentas(true);
  ASSERT_EQ(cliente.Update(sql_), 1);
  for (size_t i = 0; i < std::size(textos); ++i) {
    SCOPED_TRACE(textos[i]);
    EXPECT_EQ(Lista(textos[i]), antes[i]);
  }
  // Replacement keeps only the one stored sub-account, under its number 3.
  EXPECT_EQ(Lista("SELECT NUMERO FROM SUBCUENTA WHERE CLIENTE_ = 7"),
            (std::vector<std::string>{"3"}));
}

// A customer loaded and saved again is stored as it was: what the ERP's
// other programs or a partner import left NULL stays NULL (no 30/12/1899,
// '', 0 or "N" in its place), a country kept as text without a code keeps
// its text, and a code stored with its own name stays as it is. Every case
// starts from a row whose nullable columns are all NULL; INTST_TIPO keeps
// the 'E' every save writes.
TEST_F(ClienteGuardarTest, ALoadAndASaveLeaveTheRowAsItWas) {
  // Builds an assignment of NULL for each nullable CLIENTE column, read from the Firebird system
  // tables; RDB$NULL_FLAG is NULL for a column without NOT NULL.
  std::string nulos;
  for (const Fila& f :
       Rows("SELECT TRIM(RDB$FIELD_NAME) AS C FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
            "'CLIENTE' AND RDB$NULL_FLAG IS NULL AND RDB$FIELD_NAME NOT IN ('INTST_TIPO')")) {
    nulos += (nulos.empty() ? "" : ", ") + f.at("C").AsString() + " = NULL";
  }
  const struct {
    const char* nombre;
    const char* valores;  // over the NULLs
  } casos[] = {
      {"every nullable column NULL", nullptr},
      {"a country as text without a code", "PAIS = 'Portugal'"},
      {"a province and a country as text", "PROVINCIA = 'Algarve', PAIS = 'Portugal'"},
      {"codes with their own names",
       "PROVINCIA_ = 15, PROVINCIA = 'A Coruña', PAIS_ = 724, "
       "PAIS = 'España'"},
      {"a country code the table lacks", "PAIS_ = 999, PAIS = 'Atlántida'"},
      {"dates, texts and numbers",
       "FECHAALTA = '2001-02-03', FECHA_NAC = '1970-05-06', "
       "TIMEUPDATE = '2024-01-02 10:11:12', NOMBRE = '', DTO = 0, "
       "CONRECARGO = 'N', CONTROL_RIESGO = 'S'"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    db::PuntoGuardado punto(tr_);
    // A bare row is inserted and then every nullable column is nulled, so column defaults do not
    // leak into the case.
    Run("INSERT INTO CLIENTE (CLIENTE_) VALUES (601)");
    Run("UPDATE CLIENTE SET " + nulos + " WHERE CLIENTE_ = 601");
    // The case's values are laid over the NULLs; the first case adds nothing.
    if (caso.valores)
      Run(std::string("UPDATE CLIENTE SET ") + caso.valores + " WHERE CLIENTE_ = 601");
    const Fila antes = Cliente(601);

    TCliente cliente;
    cliente.SetCliente(601);
    ASSERT_EQ(cliente.Select(query_), 1);
    ASSERT_EQ(cliente.Update(sql_), 1);

    const Fila despues = Cliente(601);
    // Every column read before must read the same after Select and Update, compared as stored
    // text.
    for (const auto& [columna, valor] : antes) {
      SCOPED_TRACE(columna);
      EXPECT_EQ(Valor(despues.at(columna)), Valor(valor));
    }
    punto.Rollback();
  }
}

TEST_F(ClienteGuardarTest, UpdateRenumbersAddressesAndContactsInListOrderOrLeavesNoneForEmpty) {
  SeedCliente7();
  TCliente cliente;
  Cargar(cliente);
  // Newest first: the reverse of the stored order.
  cliente.GetDireccionesEnvio().Ordenar([](const TDireccionEnvio& a, const TDireccionEnvio& b) {
    return a.GetDireccion() > b.GetDireccion();
  });
  // Names descending put Luis before Ana, so Luis becomes contact 1.
  cliente.GetContactos().Ordenar([](const TContactoCliente& a, const TContactoCliente& b) {
    return a.GetNombre() > b.GetNombre();
  });
  ASSERT_EQ(cliente.Update(sql_), 1);
  EXPECT_EQ(Lista("SELECT NUMERO || ':' || ENVIO_DIRECCION FROM DIRECCIONENVIO WHERE CLIENTE_ = 7 "
                  "ORDER BY NUMERO"),
            (std::vector<std::string>{"1:Uno", "2:Tres", "3:Dos"}));
  EXPECT_EQ(Lista("SELECT NUMEROCONT_ || ':' || CONTACTO_NOMBRE FROM CONTACTOCLI WHERE CLIENTE_ = "
                  "7 ORDER BY NUMEROCONT_"),
            (std::vector<std::string>{"1:Luis", "2:Ana"}));
  // The one stored note is rewritten, not duplicated.
  EXPECT_EQ(Count("OBSERVACIONES", "CLIENTE_ = 7"), 1);
  EXPECT_EQ(cliente.GetDireccionesEnvio().Count(), 3);

  // Emptied lists make the next Update delete every child row of that kind.
  cliente.ClearDireccionesEnvio();
  cliente.ClearContactos();
  cliente.ClearObservaciones();
  ASSERT_EQ(cliente.Update(sql_), 1);
  EXPECT_EQ(Count("DIRECCIONENVIO", "CLIENTE_ = 7"), 0);
  EXPECT_EQ(Count("CONTACTOCLI", "CLIENTE_ = 7"), 0);
  EXPECT_EQ(Count("OBSERVACIONES", "CLIENTE_ = 7"), 0);
}

TEST_F(ClienteGuardarTest, AnUpdateWithoutRowReturnsZeroAndStillWritesTheChildRows) {
  TCliente cliente;
  Preparar(cliente, 777);
  cliente.GetDireccionesEnvio().Add()->SetDireccion("Huérfana");
  // No CLIENTE row 777 exists, so Update changes no row and returns 0, yet the address is still
  // inserted.
  EXPECT_EQ(cliente.Update(sql_), 0);
  EXPECT_EQ(Count("DIRECCIONENVIO", "CLIENTE_ = 777"), 1);
}

TEST_F(ClienteGuardarTest, SubAccountsVehiclesAndBankDetailsAreWrittenOnlyWhenAsked) {
  SeedCliente7();
  Run("INSERT INTO BANCO (ENTIDAD, SUCURSAL, NOMBREENTIDAD) VALUES (2100, 17, 'Caja')");
  Run("INSERT INTO CUENTABANCARIA (ENTIDAD, SUCURSAL, CUENTA_, DC, IBAN) VALUES (2100, 17, "
      "1234567890, 45, '')");
  Run("UPDATE CLIENTE SET ENTIDAD = 2100, SUCURSAL = 17, CUENTA_ = 1234567890 WHERE CLIENTE_ = 7");
  TCliente cliente;
  Cargar(cliente);
  // Sub-accounts, vehicles and bank details are changed while no save flag is set: the first
  // Update must leave all of them as stored.
  cliente.GetSubcuentas().Get(0)->SetNumero(5);
  TSubcuenta* nueva = cliente.GetSubcuentas().Add();
  nueva->SetNumero(8);
  nueva->GetDatos().SCLONGITUD = 2.5;
  cliente.GetAutomoviles().Add()->SetMatricula("5555XYZ");
  // The list holds only the vehicle just added; it is tied to customer 7 and replaces 1234ABC
  // after the flagged save.
  cliente.GetAutomoviles().Get(0)->GetCliente().SetCliente(7);
  cliente.GetCuentaBancaria().SetIBAN("ES7621000017451234567890");
  cliente.GetCuentaBancaria().SetDC(45);
  cliente.GetBancoCuenta().SetBIC("CAIXESBBXXX");

  ASSERT_EQ(cliente.Update(sql_), 1);
  EXPECT_EQ(Lista("SELECT NUMERO FROM SUBCUENTA WHERE CLIENTE_ = 7"),
            (std::vector<std::string>{"3"}));
  EXPECT_EQ(Lista("SELECT MATRICULA_ FROM AUTOMOVIL WHERE CLIENTE_ = 7"),
            (std::vector<std::string>{"1234ABC"}));
  EXPECT_EQ(Lista("SELECT IBAN FROM CUENTABANCARIA WHERE ENTIDAD = 2100"),
            (std::vector<std::string>{""}));
  EXPECT_EQ(Lista("SELECT COALESCE(BIC, '-') FROM BANCO WHERE ENTIDAD = 2100"),
            (std::vector<std::string>{"-"}));

  // With both flags set and the account and bank marked modified, the next Update writes all four.
  cliente.SetGuardarSubcuentas(true);
  cliente.SetGuardarAutomoviles(true);
  cliente.GetCuentaBancaria().SetModificado(true);
  cliente.GetBancoCuenta().SetModificado(true);
  ASSERT_EQ(cliente.Update(sql_), 1);
  // Sub-account 3, renumbered 5, keeps its longitude; the new one stores 2.5.
  EXPECT_EQ(Lista("SELECT NUMERO || ':' || SCLONGITUD FROM SUBCUENTA WHERE CLIENTE_ = 7 ORDER BY "
                  "NUMERO"),
            (std::vector<std::string>{"5:-8.400000000000000", "8:2.500000000000000"}));
  EXPECT_EQ(Lista("SELECT MATRICULA_ FROM AUTOMOVIL WHERE CLIENTE_ = 7"),
            (std::vector<std::string>{"5555XYZ"}));
  EXPECT_EQ(Lista("SELECT IBAN || '/' || DC FROM CUENTABANCARIA WHERE ENTIDAD = 2100"),
            (std::vector<std::string>{"ES7621000017451234567890/45"}));
  EXPECT_EQ(Lista("SELECT BIC FROM BANCO WHERE ENTIDAD = 2100"),
            (std::vector<std::string>{"CAIXESBBXXX"}));
  // The flags and lists stay for the next save.
  EXPECT_TRUE(cliente.GetGuardarSubcuentas());
  EXPECT_TRUE(cliente.GetGuardarAutomoviles());
  EXPECT_EQ(cliente.GetSubcuentas().Count(), 2);
}

TEST_F(ClienteGuardarTest, TooLongATextRaisesNamingItBeforeAnyStatement) {
  SeedCliente7();
  TCliente cliente;
  Cargar(cliente);
  cliente.SetNombre("Bar nuevo");
  // 21 characters exceed the column; Update raises naming it, and the name change above is never
  // written.
  cliente.GetDatos().CODIGO_HEINEKEN = std::string(21, 'x');
  try {
    cliente.Update(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("CODIGO_HEINEKEN"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Columna(7, "NOMBRE"), "Bar Sol");
  // The object stays loaded after the refused save.
  EXPECT_TRUE(cliente.GetCargado());
}

TEST_F(ClienteGuardarTest, AnInsertOfATakenCodeRaisesAndLeavesNothingWhileTheTransactionGoesOn) {
  SeedCliente7();
  TCliente cliente;
  Preparar(cliente, 7);
  cliente.GetObservacionesSeguimiento().Add()->SetObservaciones("repetida");
  // Code 7 is taken, so Insert raises; the object stays new, keeps the FECHAALTA Clear gave it,
  // and neither the row nor the notes change.
  EXPECT_THROW(cliente.Insert(sql_), Exception);
  EXPECT_TRUE(cliente.GetNuevo());
  EXPECT_FALSE(cliente.GetCargado());
  EXPECT_EQ(cliente.GetDatos().FECHAALTA, kHoy);
  EXPECT_EQ(Columna(7, "NOMBRE"), "Bar Sol");
  EXPECT_EQ(Count("OBSERVACIONES", "CLIENTE_ = 7"), 1);
  // The same statement and transaction serve the next customer.
  Preparar(cliente, 8);
  // The same statement and transaction then insert customer 8.
  EXPECT_EQ(cliente.Insert(sql_), 1);
}

// The row went in before the note failed: the savepoint takes it back.
TEST_F(ClienteGuardarTest, AnInsertWhoseNoteFailsTakesItsRowBack) {
  TCliente cliente;
  Preparar(cliente, 502);
  cliente.GetObservacionesSeguimiento().Add()->SetObservaciones("buena");
  cliente.GetObservacionesSeguimiento().Add()->SetFecha(1e9);  // no valid day
  // The row went in before the failing note; after the throw neither it nor the first note
  // remains.
  EXPECT_THROW(cliente.Insert(sql_), Exception);
  EXPECT_TRUE(cliente.GetNuevo());
  EXPECT_EQ(Count("CLIENTE", "CLIENTE_ = 502"), 0);
  EXPECT_EQ(Count("OBSERVACIONES", "CLIENTE_ = 502"), 0);
}

// Another workstation holds one of the customer's addresses: the update
// fails after it rewrote the row and the notes, and takes both back.
TEST(ClienteGuardar, AnUpdateThatFailsHalfWayLeavesTheCustomerAsItWas) {
  testing_support::ScriptedDialogs dialogs;
  db::Database& db = testing_support::TestDatabase::Get().Company();
  auto ejecutar = [&](db::Transaction& tr, const std::string& texto) {
    db::Statement s(db, tr);
    s.SetSQL(texto);
    s.ExecQuery();
    s.Close();
  };
  auto lista = [&](db::Transaction& tr, const std::string& texto) {
    db::Query q(db, tr);
    q.SetSQL(texto);
    q.Open();
    std::vector<std::string> valores;
    for (q.First(); !q.Eof(); q.Next()) valores.push_back(q.Fields(0).AsString());
    q.Close();
    return valores;
  };
  {
    // Seeded and committed in its own transaction, so the other two transactions see the rows.
    db::Transaction alta(db);
    ejecutar(alta, "INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (9902, 'Antes')");
    ejecutar(alta,
             "INSERT INTO OBSERVACIONES (CLIENTE_, FECHA, OBSERVACIONES) VALUES (9902, "
             "'2024-01-01', 'nota')");
    ejecutar(alta,
             "INSERT INTO DIRECCIONENVIO (CLIENTE_, NUMERO, ENVIO_DIRECCION) VALUES (9902, "
             "1, 'Calle')");
    ejecutar(alta,
             "INSERT INTO CONTACTOCLI (CLIENTE_, NUMEROCONT_, CONTACTO_NOMBRE) VALUES (9902, "
             "1, 'Ana')");
    alta.Commit();
  }
  // Holds an update on the customer's address; with nowait, the later write of that row in tr
  // fails at once instead of waiting.
  db::Transaction otra(db, {"read_committed", "rec_version", "nowait"});
  ejecutar(otra, "UPDATE DIRECCIONENVIO SET ENVIO_OBRA = 'x' WHERE CLIENTE_ = 9902");

  // Read-committed and nowait too, so the conflict raises immediately.
  db::Transaction tr(db, {"read_committed", "rec_version", "nowait"});
  db::Statement sql(db, tr);
  db::Query query(db, tr);
  TCliente cliente;
  cliente.SetCliente(9902);
  ASSERT_EQ(cliente.Select(query), 1);
  cliente.SetNombre("Después");
  cliente.ClearObservaciones();
  cliente.ClearContactos();
  cliente.SetModificado(true);
  EXPECT_THROW(cliente.Update(sql), Exception);
  // The failed Update leaves the modified flag set.
  EXPECT_TRUE(cliente.GetModificado());
  // The caller's transaction goes on and sees the customer as it was.
  EXPECT_EQ(lista(tr, "SELECT NOMBRE FROM CLIENTE WHERE CLIENTE_ = 9902"),
            (std::vector<std::string>{"Antes"}));
  EXPECT_EQ(lista(tr, "SELECT OBSERVACIONES FROM OBSERVACIONES WHERE CLIENTE_ = 9902"),
            (std::vector<std::string>{"nota"}));
  EXPECT_EQ(lista(tr, "SELECT ENVIO_DIRECCION FROM DIRECCIONENVIO WHERE CLIENTE_ = 9902"),
            (std::vector<std::string>{"Calle"}));
  EXPECT_EQ(lista(tr, "SELECT CONTACTO_NOMBRE FROM CONTACTOCLI WHERE CLIENTE_ = 9902"),
            (std::vector<std::string>{"Ana"}));
  // Committing tr shows its transaction stayed usable after the failure; otra's rollback ends its
  // hold on the address row.
  tr.Commit();
  otra.Rollback();

  // The rows were committed outside any test savepoint, so they are deleted by hand, the child
  // tables before CLIENTE.
  db::Transaction limpia(db);
  for (const char* tabla : {"OBSERVACIONES", "DIRECCIONENVIO", "CONTACTOCLI", "CLIENTE"})
    ejecutar(limpia, std::string("DELETE FROM ") + tabla + " WHERE CLIENTE_ = 9902");
  limpia.Commit();
}

}  // namespace
