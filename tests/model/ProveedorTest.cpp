/*
 * Checks how suppliers are cleared, written, loaded, copied and deleted against the company
 * database, with the clock fixed at kAhora. The helpers read stored rows and build selects that
 * leave out chosen columns. With them, SetDatosConResultado can be fed a dataset lacking exactly
 * those columns. Insert and Update write the supplier row and, for Update, its contacts, bank
 * account and bank. The load fills the supplier and its owned objects from one joined row. Assign
 * and AssignPosibleProveedor fill a supplier from another supplier or from a prospect.
 */
#include "model/parties/Proveedor.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/parties/ContactoProveedor.h"
#include "model/parties/PosibleProveedor.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/Banco.h"
#include "model/treasury/CarteraPagos.h"
#include "model/treasury/CuentaBancaria.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/FixedClock.h"

namespace {

// kHoy is the date part of kAhora; the FECHAALTA column is a DATE, so kAhora reads back from it as
// kHoy.
const TDateTime kAhora = EncodeDateTime({2024, 3, 5, 10, 20, 30, 0});
const TDateTime kHoy = EncodeDate(2024, 3, 5);

class ProveedorTest : public company_db_fixture::CompanyDbFixture {
protected:
  // Insert stamps FECHAALTA from this clock, replacing any date set on the supplier beforehand.
  testing_support::FixedClock clock_{kAhora};

  company_db_fixture::Fila Proveedor(const std::string& codigo) {
    return Row("SELECT * FROM PROVEEDOR WHERE PROVEEDOR_ = '" + codigo + "'");
  }

  // The supplier's columns but the ones named, as one select of its row:
  // a dataset that lacks exactly those.
  std::string SelectSin(const std::vector<std::string>& sin, const std::string& codigo) {
    std::string lista;
    // Firebird pads system-table names with blanks, hence the TRIM; the position order keeps the
    // dataset's column order as in the table.
    for (auto& f : Rows("SELECT TRIM(RDB$FIELD_NAME) AS N FROM RDB$RELATION_FIELDS WHERE "
                        "RDB$RELATION_NAME = 'PROVEEDOR' ORDER BY RDB$FIELD_POSITION")) {
      const std::string n = f["N"].AsString();
      bool fuera = false;
      // Names must match exactly; each column left is joined with ", ". For example, sin =
      // {"PROVINCIA"} selects every other column of the supplier.
      for (const std::string& s : sin) fuera = fuera || s == n;
      if (fuera) continue;
      lista += (lista.empty() ? "" : ", ") + n;
    }
    return "SELECT " + lista + " FROM PROVEEDOR WHERE PROVEEDOR_ = '" + codigo + "'";
  }

  // Returns what SetDatosConResultado returns: 1 when every required column was read, 0 when one
  // was missing. The query is closed either way.
  int Cargar(TProveedor& p, const std::string& select) {
    query_.SetSQL(select);
    query_.Open();
    const int r = p.SetDatosConResultado(query_);
    query_.Close();
    return r;
  }

  // Ordered by contact number, so index 0 is the lowest number.
  std::vector<company_db_fixture::Fila> Contactos(const std::string& codigo) {
    return Rows("SELECT * FROM CONTACTOPROV WHERE PROVEEDOR_ = '" + codigo +
                "' ORDER BY NUMEROCONT_");
  }
};

TEST_F(ProveedorTest, AClearedSupplierInsertedUnchangedStoresTheDefaultsAndNulls) {
  TProveedor p;
  p.Clear();
  const TProveedor::Datos& d = p.GetDatos();
  // Clear sets these values; construction, tested at the end, leaves TIPOOPER empty instead of
  // "01".
  EXPECT_EQ(d.ACTIVO, 'S');
  EXPECT_EQ(d.TIPOIVA, 1);
  EXPECT_EQ(d.TIPOOPER, "01");
  EXPECT_EQ(d.CEE, 'N');
  EXPECT_EQ(d.CONTROL_RIESGO, 'N');
  EXPECT_EQ(d.CONTROL_RIESGO_EN, 'F');
  EXPECT_EQ(d.CRITERIOCAJA, 'N');
  EXPECT_EQ(p.GetProvinciaProveedor().GetProvincia(), 0);
  EXPECT_EQ(p.GetPaisProveedor().GetPais(), 724);
  EXPECT_TRUE(p.GetNuevo());
  // The payment portfolio points back at the supplier that owns it.
  EXPECT_EQ(p.GetCarteraPagos().GetProveedor(), &p);

  p.SetProveedor("PRV1");
  p.SetFechaAlta(EncodeDate(2001, 1, 1));
  EXPECT_EQ(p.Insert(sql_), 1);
  EXPECT_FALSE(p.GetNuevo());
  EXPECT_FALSE(p.GetCargado());
  // The date set just above is replaced by the fixed clock's time.
  EXPECT_EQ(p.GetDatos().FECHAALTA, kAhora);

  auto fila = Proveedor("PRV1");
  // Codes left at 0 or empty are stored as NULL rather than as zeros or blanks.
  for (const char* nula : {"PROVINCIA_", "FORMAPAGO_", "ENTIDAD", "SUCURSAL", "CUENTA_",
                           "ENTIDAD_PAGO", "SUCURSAL_PAGO", "CUENTA_PAGO", "VENDEDOR_PRO",
                           "INTST_CONDICIONES_", "INTST_NATURALEZA_", "INTST_REG_"}) {
    SCOPED_TRACE(nula);
    EXPECT_TRUE(fila[nula].IsNull());
  }
  EXPECT_EQ(fila["PAIS_"].AsInteger(), 724);
  // The country name is written alongside code 724, while the unset province name is stored as an
  // empty string.
  EXPECT_EQ(fila["PAIS"].AsString(), "España");
  EXPECT_EQ(fila["PROVINCIA"].AsString(), "");
  EXPECT_EQ(fila["INTST_TIPO"].AsString(), "I");
  EXPECT_EQ(fila["ACTIVO"].AsString(), "S");
  EXPECT_EQ(fila["TIPOOPER"].AsString(), "01");
  EXPECT_EQ(fila["PRVVALIDADO"].AsString(), "N");
  EXPECT_EQ(fila["FECHAALTA"].AsDateTime(), kHoy);  // a DATE: the time is not stored
  EXPECT_EQ(Count("CONTACTOPROV", "PROVEEDOR_ = 'PRV1'"), 0);
}

TEST_F(ProveedorTest, InsertSortsThePaymentDaysAndUpdateWritesThemAsHeld) {
  TProveedor p;
  p.Clear();
  p.SetProveedor("PRV1");
  p.GetDatos().DIAPAGO1 = 15;
  p.GetDatos().DIAPAGO2 = 0;
  p.GetDatos().DIAPAGO3 = 5;
  // Insert sorts the three payment days in place: 15, 0, 5 become 0, 5, 15, both in memory and in
  // the row.
  p.Insert(sql_);
  EXPECT_EQ(p.GetDatos().DIAPAGO1, 0);
  EXPECT_EQ(p.GetDatos().DIAPAGO2, 5);
  EXPECT_EQ(p.GetDatos().DIAPAGO3, 15);
  auto fila = Proveedor("PRV1");
  EXPECT_EQ(fila["DIAPAGO1"].AsInteger(), 0);
  EXPECT_EQ(fila["DIAPAGO2"].AsInteger(), 5);
  EXPECT_EQ(fila["DIAPAGO3"].AsInteger(), 15);

  p.GetDatos().DIAPAGO1 = 15;
  p.GetDatos().DIAPAGO2 = 0;
  p.GetDatos().DIAPAGO3 = 5;
  p.SetFechaAlta(EncodeDate(2001, 1, 1));
  Run("UPDATE PROVEEDOR SET INTST_TIPO = 'X' WHERE PROVEEDOR_ = 'PRV1'");
  // Update writes the days as held, unsorted. It keeps the set FECHAALTA rather than the clock's
  // and marks the supplier loaded.
  EXPECT_EQ(p.Update(sql_), 1);
  EXPECT_TRUE(p.GetCargado());
  fila = Proveedor("PRV1");
  EXPECT_EQ(fila["DIAPAGO1"].AsInteger(), 15);
  EXPECT_EQ(fila["DIAPAGO2"].AsInteger(), 0);
  EXPECT_EQ(fila["DIAPAGO3"].AsInteger(), 5);
  EXPECT_EQ(fila["FECHAALTA"].AsDateTime(), EncodeDate(2001, 1, 1));
  EXPECT_EQ(fila["INTST_TIPO"].AsString(), "X");  // the update leaves it
}

TEST_F(ProveedorTest, TheStateRemarkAndTheSalespersonFollowTheirRules) {
  struct Caso {
    const char* codigo;
    char activo;
    const char* vendedor;
    Variant obsEstado;
    Variant vendedorPro;
  };
  // An active supplier stores an empty remark even though one is held. Salesperson "" and "0" are
  // stored as NULL, and "V1" as itself.
  const Caso casos[] = {
      {"A1", 'S', "", Variant(std::string()), Variant()},
      {"A2", 'N', "0", Variant(std::string("de baja")), Variant()},
      {"A3", 'N', "V1", Variant(std::string("de baja")), Variant(std::string("V1"))},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    TProveedor p;
    p.Clear();
    p.SetProveedor(c.codigo);
    p.GetDatos().ACTIVO = c.activo;
    p.GetDatos().OBS_ESTADO = "de baja";
    p.GetVendedor().SetVendedor(c.vendedor);
    p.Insert(sql_);
    auto fila = Proveedor(c.codigo);
    EXPECT_EQ(fila["OBS_ESTADO"], c.obsEstado);
    EXPECT_EQ(fila["VENDEDOR_PRO"], c.vendedorPro);
  }
}

// One load scenario. comprobar checks the supplier after the load.
struct CasoCarga {
  const char* nombre;
  const char* cambio;            // run on the stored row first, when given
  std::vector<std::string> sin;  // columns the dataset lacks
  int resultado;
  std::function<void(const TProveedor&)> comprobar;
};

// Each case starts from the same P1 row. The fields are preloaded with markers such as "OLD", 99
// and 'Z', so a marker that survives shows its column was not read.
TEST_F(ProveedorTest, TheLoadReadsEachColumnByItsRule) {
  const CasoCarga casos[] = {
      {"a NULL risk control is none, counted on invoices",
       "UPDATE PROVEEDOR SET CONTROL_RIESGO = NULL, CONTROL_RIESGO_EN = 'X'",
       {},
       1,
       [](const TProveedor& p) {
         // A NULL CONTROL_RIESGO reads as 'N' and forces the basis to 'F', ignoring the stored
         // 'X'.
         EXPECT_EQ(p.GetDatos().CONTROL_RIESGO, 'N');
         EXPECT_EQ(p.GetDatos().CONTROL_RIESGO_EN, 'F');
       }},
      {"an empty risk basis loads NUL",
       "UPDATE PROVEEDOR SET CONTROL_RIESGO = 'S', CONTROL_RIESGO_EN = ''",
       {},
       1,
       [](const TProveedor& p) {
         EXPECT_EQ(p.GetDatos().CONTROL_RIESGO, 'S');
         // An empty basis column loads as the NUL character, not as a default.
         EXPECT_EQ(p.GetDatos().CONTROL_RIESGO_EN, '\0');
       }},
      {"the optional columns missing keep their fields",
       nullptr,
       {"VENDEDOR_PRO", "PATH_CARPETA_DOCUMENTACION", "INTST_CONDICIONES_", "INTST_NATURALEZA_",
        "INTST_TRANSPORTE_", "INTST_PUERTO_", "INTST_REG_", "CRITERIOCAJA"},
       1,
       [](const TProveedor& p) {
         // Each optional column that is absent leaves its field at the marker, while the columns
         // present, such as the name, still load.
         EXPECT_EQ(p.GetVendedor().Vendedor, "OLD");
         EXPECT_EQ(p.GetDatos().PATH_CARPETA_DOCUMENTACION, "old");
         EXPECT_EQ(p.GetDatos().INTST_CONDICIONES_, "OLD");
         EXPECT_EQ(p.GetDatos().INTST_REG_, 99);
         EXPECT_EQ(p.GetDatos().CRITERIOCAJA, 'Z');
         EXPECT_EQ(p.GetDatos().INTST_TIPO, 73);
         EXPECT_EQ(p.GetNombre(), "Bodegas Sil");
       }},
      {"without the province the rest loads",
       nullptr,
       {"PROVINCIA"},
       1,
       [](const TProveedor& p) {
         // Without PROVINCIA, the province and country names and both codes keep their markers,
         // yet the other columns still load.
         EXPECT_EQ(p.GetDatos().provincia, "old");
         EXPECT_EQ(p.GetDatos().pais, "old");
         EXPECT_EQ(p.GetProvinciaProveedor().GetProvincia(), 99);
         EXPECT_EQ(p.GetPaisProveedor().GetPais(), 99);
         EXPECT_EQ(p.GetDatos().TLFFIJO, "982000000");
         EXPECT_EQ(p.GetDatos().CRITERIOCAJA, 'S');
       }},
      {"a NULL state remark is empty",
       "UPDATE PROVEEDOR SET OBS_ESTADO = NULL",
       {},
       1,
       [](const TProveedor& p) {
         // A NULL remark loads as an empty string, and the next column still loads.
         EXPECT_EQ(p.GetDatos().OBS_ESTADO, "");
         EXPECT_EQ(p.GetDatos().LIMITECOMPRA, 500.0);
       }},
      {"a required column missing ends the load with what came before it",
       nullptr,
       {"OBS_ESTADO"},
       0,
       [](const TProveedor& p) {
         // Columns read before the missing OBS_ESTADO are filled (DIAPAGO3 20, salesperson V1);
         // those after it keep the constructed zeros. The result is 0.
         EXPECT_EQ(p.GetDatos().DIAPAGO3, 20);
         EXPECT_EQ(p.GetVendedor().Vendedor, "V1");
         EXPECT_EQ(p.GetDatos().LIMITECOMPRA, 0.0);  // after it: as it was
         EXPECT_EQ(p.GetDatos().INTST_TIPO, 0);
       }},
  };
  for (const CasoCarga& c : casos) {
    SCOPED_TRACE(c.nombre);
    Run("DELETE FROM PROVEEDOR");
    Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, PROVINCIA, PAIS, PROVINCIA_, PAIS_, TLFFIJO, "
        "OBS_ESTADO, LIMITECOMPRA, DIAPAGO3, VENDEDOR_PRO, CONTROL_RIESGO, CONTROL_RIESGO_EN, "
        "CRITERIOCAJA) VALUES ('P1', 'Bodegas Sil', 'Lugo', 'España', 27, 724, '982000000', "
        "'x', 500, 20, 'V1', 'S', 'A', 'S')");
    if (c.cambio) Run(c.cambio);
    TProveedor p;
    p.GetVendedor().SetVendedor("OLD");
    p.GetDatos().PATH_CARPETA_DOCUMENTACION = "old";
    p.GetDatos().INTST_CONDICIONES_ = "OLD";
    p.GetDatos().INTST_REG_ = 99;
    p.GetDatos().CRITERIOCAJA = 'Z';
    p.GetDatos().provincia = "old";
    p.GetDatos().pais = "old";
    p.GetProvinciaProveedor().SetProvincia(99);
    p.GetPaisProveedor().SetPais(99);
    EXPECT_EQ(Cargar(p, SelectSin(c.sin, "P1")), c.resultado);
    // Even a load that stops early marks the supplier loaded and not new.
    EXPECT_TRUE(p.GetCargado());
    EXPECT_FALSE(p.GetNuevo());
    c.comprobar(p);
  }
}

TEST_F(ProveedorTest, SelectOfAMissingOrOverlongCodeChangesNothing) {
  TProveedor p;
  p.SetNombre("antes");
  p.GetContactos().Add()->SetNombre("Ana");
  // "MUCHO-MAS-LARGO" is longer than the eight-character code. Neither code finds a row, so the
  // name and contacts stay as held and the query is left closed.
  for (const char* codigo : {"NADIE", "MUCHO-MAS-LARGO"}) {
    SCOPED_TRACE(codigo);
    p.SetProveedor(codigo);
    EXPECT_EQ(p.Select(query_), 0);
    EXPECT_EQ(p.GetNombre(), "antes");
    EXPECT_EQ(p.GetContactos().Count(), 1);
    EXPECT_TRUE(p.GetNuevo());
    EXPECT_FALSE(query_.Active());
  }
}

// The joined row repeats ENTIDAD, SUCURSAL, CUENTA_, FORMAPAGO_, the payment
// account's columns, CTACONTABLE, PROVINCIA_ and PAIS_: each owned object
// reads the first copy of a name unless it asks for a suffixed one.
TEST_F(ProveedorTest, SelectLoadsTheJoinedObjectsFromTheCopiesTheyRead) {
  // The payment method, bank and account each carry a CTACONTABLE, and the bank has its own
  // province and country. This makes the joined row repeat those column names.
  Run("INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION, CTACONTABLE, ENTIDAD_PAGO) VALUES (77, "
      "'Giro 30', '4000', 3000)");
  Run("INSERT INTO BANCO (ENTIDAD, SUCURSAL, NOMBREENTIDAD, BIC, PROVINCIA_, PAIS_, "
      "CTACONTABLE) VALUES (2100, 17, 'Caja', 'CAIXESBB', 8, 250, '5720')");
  Run("INSERT INTO CUENTABANCARIA (ENTIDAD, SUCURSAL, CUENTA_, DC, CTACONTABLE, PROPIA, IBAN) "
      "VALUES (2100, 17, 1234567890, 45, '572', 'N', 'ES7621000017451234567890')");
  Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, CTACON, FORMAPAGO_, ENTIDAD, SUCURSAL, "
      "CUENTA_, ENTIDAD_PAGO, SUCURSAL_PAGO, CUENTA_PAGO, PROVINCIA_, PAIS_, VENDEDOR_PRO, "
      "CONTROL_RIESGO) VALUES ('P7', 'Bodegas Sil', '4000007', 77, 2100, 17, 1234567890, 182, "
      "9, 555, 27, 724, 'V1', 'N')");
  Run("INSERT INTO CONTACTOPROV (PROVEEDOR_, NUMEROCONT_, CONTACTO_NOMBRE) VALUES ('P7', 2, "
      "'Luis')");
  Run("INSERT INTO CONTACTOPROV (PROVEEDOR_, NUMEROCONT_, CONTACTO_NOMBRE) VALUES ('P7', 1, "
      "'Ana')");

  TProveedor p;
  p.SetProveedor("P7");
  ASSERT_EQ(p.Select(query_), 1);
  EXPECT_EQ(p.GetNombre(), "Bodegas Sil");
  EXPECT_EQ(p.GetDatos().CTACON, "4000007");
  // The payment method reads FORMAPAGO_ and its description from the joined row.
  EXPECT_EQ(p.GetFormaPago().GetFormaPago(), 77);
  EXPECT_EQ(p.GetFormaPago().GetDescripcion(), "Giro 30");
  EXPECT_EQ(p.GetFormaPago().GetCtaContable(), "4000");  // the first CTACONTABLE
  // The payment method reads the supplier's ENTIDAD_PAGO, which comes first.
  EXPECT_EQ(p.GetFormaPago().GetBancoPago().GetEntidad(), 182u);
  // The account's number and IBAN come from the joined CUENTABANCARIA row.
  EXPECT_EQ(p.GetCuentaBancaria().GetCuenta(), 1234567890.0);
  EXPECT_EQ(p.GetCuentaBancaria().GetCtaContable(), "572");  // CTACONTABLE1
  EXPECT_EQ(p.GetCuentaBancaria().GetIBAN(), "ES7621000017451234567890");
  // The account's bank comes from the joined BANCO row, name and BIC included.
  EXPECT_EQ(p.GetBancoCuenta().GetEntidad(), 2100u);
  EXPECT_EQ(p.GetBancoCuenta().GetSucursal(), 17u);
  EXPECT_EQ(p.GetBancoCuenta().GetNombreEntidad(), "Caja");
  EXPECT_EQ(p.GetBancoCuenta().GetBIC(), "CAIXESBB");
  // The payment bank and account are taken from the supplier's ENTIDAD_PAGO, SUCURSAL_PAGO and
  // CUENTA_PAGO, with no joined row of their own.
  EXPECT_EQ(p.GetBancoPago().GetEntidad(), 182u);
  EXPECT_EQ(p.GetBancoPago().GetSucursal(), 9u);
  EXPECT_EQ(p.GetCuentaPago().GetCuenta(), 555.0);
  // The province and country are the supplier's 27 and 724, not the bank's 8 and 250, because the
  // first copy of each name wins.
  EXPECT_EQ(p.GetProvinciaProveedor().GetProvincia(), 27);
  EXPECT_EQ(p.GetPaisProveedor().GetPais(), 724);
  EXPECT_EQ(p.GetVendedor().Vendedor, "V1");
  EXPECT_EQ(p.GetDatos().INTST_TIPO, 73);
  // The contacts were inserted as Luis (2) then Ana (1) and load sorted by number.
  ASSERT_EQ(p.GetContactos().Count(), 2);
  EXPECT_EQ(p.GetContactos().Get(0)->GetNombre(), "Ana");
  EXPECT_EQ(p.GetContactos().Get(1)->GetNombre(), "Luis");
  EXPECT_TRUE(p.GetCargado());
  EXPECT_FALSE(p.GetNuevo());
  EXPECT_FALSE(query_.Active());

  query_.SetSQL(
      "SELECT * FROM PROVEEDOR P LEFT OUTER JOIN FORMAPAGO FP ON P.FORMAPAGO_=FP.FORMAPAGO_ "
      "LEFT OUTER JOIN CUENTABANCARIA CB ON P.CUENTA_=CB.CUENTA_ AND P.ENTIDAD=CB.ENTIDAD AND "
      "P.SUCURSAL=CB.SUCURSAL LEFT OUTER JOIN BANCO B ON CB.ENTIDAD=B.ENTIDAD AND "
      "CB.SUCURSAL=B.SUCURSAL WHERE P.PROVEEDOR_ = 'P7'");
  query_.Open();
  // The raw join shows the naming: the first PROVINCIA_ is the supplier's, the second PAIS_ is
  // PAIS_1 (the bank's 250), and the payment method's ENTIDAD_PAGO is ENTIDAD_PAGO1 (3000).
  EXPECT_EQ(query_.FieldByName("PROVINCIA_").AsInteger(), 27);       // the supplier's
  EXPECT_EQ(query_.FieldByName("PAIS_1").AsInteger(), 250);          // the bank's
  EXPECT_EQ(query_.FieldByName("ENTIDAD_PAGO1").AsInteger(), 3000);  // the payment method's
  query_.Close();
}

TEST_F(ProveedorTest, UpdateReplacesTheContactsAndDeleteLeavesThem) {
  TProveedor p;
  p.Clear();
  p.SetProveedor("P1");
  p.GetContactos().Add()->SetNombre("Ana");
  p.Insert(sql_);
  EXPECT_EQ(Count("CONTACTOPROV", "PROVEEDOR_ = 'P1'"), 0);  // Insert writes none

  // A stored contact numbered 7 that Update must replace.
  Run("INSERT INTO CONTACTOPROV (PROVEEDOR_, NUMEROCONT_, CONTACTO_NOMBRE) VALUES ('P1', 7, "
      "'vieja')");
  TContactoProveedor* luis = p.GetContactos().Add();
  luis->SetNombre("Luis");
  luis->SetNumeroCont(9);
  luis->GetProvincia().SetProvincia(27);
  luis->SetPaisTexto("texto propio");
  luis->GetPais().SetPais(0);
  // Update deletes the stored contacts and writes the held ones numbered from 1, so Luis's 9
  // becomes 2.
  p.Update(sql_);
  auto filas = Contactos("P1");
  ASSERT_EQ(filas.size(), 2u);
  EXPECT_EQ(filas[0]["NUMEROCONT_"].AsInteger(), 1);
  EXPECT_EQ(filas[0]["CONTACTO_NOMBRE"].AsString(), "Ana");
  // A contact with no country set is written with 724 and a NULL province. Luis's country code 0
  // is written as NULL with his own country text kept.
  EXPECT_EQ(filas[0]["PAIS_"].AsInteger(), 724);
  EXPECT_TRUE(filas[0]["PROVINCIA_"].IsNull());
  EXPECT_EQ(filas[1]["NUMEROCONT_"].AsInteger(), 2);
  EXPECT_EQ(filas[1]["CONTACTO_NOMBRE"].AsString(), "Luis");
  EXPECT_TRUE(filas[1]["PAIS_"].IsNull());
  EXPECT_EQ(filas[1]["CONTACTO_PAIS"].AsString(), "texto propio");  // no row for code 0

  p.ClearContactos();
  // With no contacts held, Update leaves none stored.
  p.Update(sql_);
  EXPECT_EQ(Count("CONTACTOPROV", "PROVEEDOR_ = 'P1'"), 0);

  Run("INSERT INTO CONTACTOPROV (PROVEEDOR_, NUMEROCONT_) VALUES ('P1', 1)");
  // Delete removes only the supplier row; the contact row inserted just before stays.
  EXPECT_EQ(p.Delete(sql_), 1);
  EXPECT_EQ(Count("PROVEEDOR", "PROVEEDOR_ = 'P1'"), 0);
  EXPECT_EQ(Count("CONTACTOPROV", "PROVEEDOR_ = 'P1'"), 1);
}

TEST_F(ProveedorTest, ALoadedSupplierUpdatedUnchangedKeepsItsStoredNames) {
  Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, PROVINCIA, PAIS, PROVINCIA_, PAIS_, "
      "CONTROL_RIESGO) VALUES ('P1', 'Bodegas Sil', 'Lugo', 'España', 27, 724, 'N')");
  Run("INSERT INTO CONTACTOPROV (PROVEEDOR_, NUMEROCONT_, CONTACTO_PROVINCIA, CONTACTO_PAIS, "
      "PROVINCIA_, PAIS_) VALUES ('P1', 1, 'Lugo', 'España', 27, 724)");
  TProveedor p;
  p.SetProveedor("P1");
  ASSERT_EQ(p.Select(query_), 1);
  // Updating a loaded supplier without changes writes back the same province and country names for
  // the supplier and its contact.
  p.Update(sql_);
  auto fila = Proveedor("P1");
  EXPECT_EQ(fila["PROVINCIA"].AsString(), "Lugo");
  EXPECT_EQ(fila["PAIS"].AsString(), "España");
  auto contacto = Contactos("P1").at(0);
  EXPECT_EQ(contacto["CONTACTO_PROVINCIA"].AsString(), "Lugo");
  EXPECT_EQ(contacto["CONTACTO_PAIS"].AsString(), "España");
}

TEST_F(ProveedorTest, UpdateWritesIbanAndBicOnlyWhenMarkedModified) {
  Run("INSERT INTO BANCO (ENTIDAD, SUCURSAL, BIC) VALUES (2100, 17, 'OLDBIC')");
  Run("INSERT INTO CUENTABANCARIA (ENTIDAD, SUCURSAL, CUENTA_, DC, IBAN) VALUES (2100, 17, 123, "
      "1, 'OLDIBAN')");
  TProveedor p;
  p.Clear();
  p.SetProveedor("P1");
  p.GetBancoCuenta().SetEntidad(2100);
  p.GetBancoCuenta().SetSucursal(17);
  p.GetCuentaBancaria().SetCuenta(123);
  p.Insert(sql_);
  p.GetCuentaBancaria().SetIBAN("NEWIBAN");
  p.GetBancoCuenta().SetBIC("NEWBIC");
  // Neither IBAN nor BIC is written while their objects are not marked modified.
  p.Update(sql_);
  EXPECT_EQ(Row("SELECT IBAN FROM CUENTABANCARIA")["IBAN"].AsString(), "OLDIBAN");
  EXPECT_EQ(Row("SELECT BIC FROM BANCO")["BIC"].AsString(), "OLDBIC");

  // Marking the account writes its IBAN but not the bank's BIC; marking the bank writes the BIC
  // and clears its flag again.
  p.GetCuentaBancaria().SetModificado(true);
  p.Update(sql_);
  EXPECT_EQ(Row("SELECT IBAN FROM CUENTABANCARIA")["IBAN"].AsString(), "NEWIBAN");
  EXPECT_EQ(Row("SELECT BIC FROM BANCO")["BIC"].AsString(), "OLDBIC");
  p.GetBancoCuenta().SetModificado(true);
  p.Update(sql_);
  EXPECT_EQ(Row("SELECT BIC FROM BANCO")["BIC"].AsString(), "NEWBIC");
  EXPECT_FALSE(p.GetBancoCuenta().GetModificado());
}

TEST_F(ProveedorTest, BalancesWriteTheirColumnsOnly) {
  Run("INSERT INTO PROVEEDOR (PROVEEDOR_, SALDO, DEBE, HABER) VALUES ('P1', 1, 2, 3)");
  TProveedor p;
  p.SetProveedor("P1");
  p.SetSaldo(40);
  // UpdateDebeHaber writes the given 10 and 50 without changing the held DEBE. UpdateSaldo then
  // writes the held 40, and neither call overwrites the other's columns.
  EXPECT_EQ(p.UpdateDebeHaber(sql_, 10, 50), 1);
  EXPECT_EQ(p.GetDatos().DEBE, 0.0);
  EXPECT_EQ(p.UpdateSaldo(sql_), 1);
  auto fila = Proveedor("P1");
  EXPECT_EQ(fila["SALDO"].AsDouble(), 40.0);
  EXPECT_EQ(fila["DEBE"].AsDouble(), 10.0);
  EXPECT_EQ(fila["HABER"].AsDouble(), 50.0);
}

TEST_F(ProveedorTest, DeleteBindsAKeyWithAQuote) {
  TProveedor p;
  p.Clear();
  // The quote in the key must be bound as a parameter for Insert, Exists and Delete to work; the
  // check below doubles it inside the SQL literal.
  p.SetProveedor("PRV'1");
  p.Insert(sql_);
  EXPECT_TRUE(p.Exists(query_));
  EXPECT_EQ(p.Delete(sql_), 1);
  EXPECT_EQ(Count("PROVEEDOR", "PROVEEDOR_ = 'PRV''1'"), 0);
}

TEST_F(ProveedorTest, ATextLongerThanItsColumnIsRefusedBeforeAnyRowIsWritten) {
  TProveedor p;
  p.Clear();
  p.SetProveedor("P1");
  // 21 characters, one more than the column holds in this test's expectation; the error names the
  // column and no row is written.
  p.GetDatos().CTACON = std::string(21, '4');
  try {
    p.Insert(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("CTACON"), std::string::npos);
  }
  EXPECT_EQ(Count("PROVEEDOR", "PROVEEDOR_ = 'P1'"), 0);
}

TEST(Proveedor, AssignCopiesTheFieldsButNotContactsPortfolioOrBanks) {
  TProveedor origen;
  origen.Clear();
  origen.SetProveedor("P1");
  origen.SetNombre("Bodegas Sil");
  origen.GetDatos().WWW = "sil.es";
  origen.GetDatos().CRITERIOCAJA = 'S';
  origen.GetDatos().INTST_TIPO = 73;
  origen.GetVendedor().SetVendedor("V1");
  origen.GetFormaPago().SetFormaPago(77);
  origen.GetCuentaBancaria().SetCuenta(123);
  origen.GetBancoCuenta().SetEntidad(2100);
  origen.GetBancoPago().SetEntidad(182);
  origen.GetProvinciaProveedor().SetProvincia(27);
  origen.GetContactos().Add()->SetNombre("Ana");
  origen.SetCargado(true);

  TProveedor copia;
  // Assign copies the fields, salesperson, payment method, account and province. It leaves both
  // banks at 0 and the contacts empty, keeps the copy's portfolio pointing at the copy, and does
  // not copy the loaded flag.
  copia.Assign(origen);
  EXPECT_EQ(copia.GetProveedor(), "P1");
  EXPECT_EQ(copia.GetNombre(), "Bodegas Sil");
  EXPECT_EQ(copia.GetDatos().WWW, "sil.es");
  EXPECT_EQ(copia.GetDatos().CRITERIOCAJA, 'S');
  EXPECT_EQ(copia.GetDatos().INTST_TIPO, 73);
  EXPECT_EQ(copia.GetVendedor().Vendedor, "V1");
  EXPECT_EQ(copia.GetFormaPago().GetFormaPago(), 77);
  EXPECT_EQ(copia.GetCuentaBancaria().GetCuenta(), 123.0);
  EXPECT_EQ(copia.GetProvinciaProveedor().GetProvincia(), 27);
  EXPECT_EQ(copia.GetBancoCuenta().GetEntidad(), 0u);
  EXPECT_EQ(copia.GetBancoPago().GetEntidad(), 0u);
  EXPECT_EQ(copia.GetContactos().Count(), 0);
  EXPECT_EQ(copia.GetCarteraPagos().GetProveedor(), &copia);
  EXPECT_FALSE(copia.GetCargado());
}

TEST(Proveedor, AssignPosibleProveedorTakesTheProspectsDataAndToday) {
  testing_support::FixedClock clock{kAhora};
  TPosibleProveedor posible;
  posible.SetPosibleProveedor("POS1");
  posible.GetDatos().NOMBRE = "Bodegas Sil";
  posible.GetDatos().PROVINCIA = "Lugo";
  posible.GetDatos().OBSERVACIONES = "nota";
  posible.GetProvincia().SetProvincia(27);
  posible.GetVendedor().SetVendedor("V1");

  TProveedor p;
  p.Clear();
  p.GetDatos().WWW = "sil.es";
  p.SetCargado(true);
  // The prospect's code, name, province, remarks and salesperson replace the supplier's. FECHAALTA
  // becomes today's date from the clock, while unrelated fields and the loaded flag stay as they
  // were.
  p.AssignPosibleProveedor(posible);
  EXPECT_EQ(p.GetProveedor(), "POS1");
  EXPECT_EQ(p.GetNombre(), "Bodegas Sil");
  EXPECT_EQ(p.GetDatos().provincia, "Lugo");
  EXPECT_EQ(p.GetDatos().OBSERVACIONES, "nota");
  EXPECT_EQ(p.GetProvinciaProveedor().GetProvincia(), 27);
  EXPECT_EQ(p.GetVendedor().Vendedor, "V1");
  EXPECT_EQ(p.GetDatos().FECHAALTA, kHoy);
  EXPECT_EQ(p.GetDatos().WWW, "sil.es");
  EXPECT_TRUE(p.GetCargado());
}

}  // namespace

namespace {

// Imports build a supplier per article and fill it without a Clear.
TEST(Proveedor, ConstructionGivesTheFourClearValuesAndClearKeepsTheIntrastatType) {
  // A constructed supplier has these four values plus country 724. TIPOOPER and FECHAALTA stay
  // empty, and the table, key and code length are fixed by the type.
  TProveedor p;
  EXPECT_EQ(p.GetDatos().CEE, 'N');
  EXPECT_EQ(p.GetDatos().TIPOIVA, 1);
  EXPECT_EQ(p.GetDatos().DTO, 0.0);
  EXPECT_EQ(p.GetDatos().ACTIVO, 'S');
  EXPECT_EQ(p.GetDatos().TIPOOPER, "");
  EXPECT_EQ(p.GetDatos().FECHAALTA, 0.0);
  EXPECT_EQ(p.GetDatos().INTST_TIPO, 0);
  EXPECT_EQ(p.GetPaisProveedor().GetPais(), 724);
  EXPECT_EQ(p.GetTabla(), "PROVEEDOR");
  EXPECT_EQ(p.GetCampoClave(), "PROVEEDOR_");
  EXPECT_FALSE(p.GetClaveNumerica());
  EXPECT_EQ(p.GetLongitudCodigo(), 8);
  EXPECT_EQ(p.GetTitulo(), "Proveedor");
  EXPECT_EQ(p.GetCodigoObjeto(), "PROV");

  p.GetDatos().INTST_TIPO = 73;
  p.GetFormaPago().SetFormaPago(5);
  // Clear resets the payment method but keeps the Intrastat type set just before.
  p.Clear();
  EXPECT_EQ(p.GetDatos().INTST_TIPO, 73);
  EXPECT_EQ(p.GetFormaPago().GetFormaPago(), 0);
}

}  // namespace
