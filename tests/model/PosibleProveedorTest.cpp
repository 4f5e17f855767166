/*
 * Tests the prospective-supplier record, whose code is text. Insert stamps the registration date
 * from a fixed clock at 5 March 2024, 10:20:30, and empty or zero codes are stored as NULL. Select
 * loads a row and closes its query, while codes with no row, or longer than the eight characters a
 * code may have, find nothing. Posible reads a stored row by code so object and row can be
 * compared, and Assign and the next-code rule are checked as well.
 */
#include "model/parties/PosibleProveedor.h"

#include <string>

#include <gtest/gtest.h>

#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/FixedClock.h"

namespace {

const TDateTime kAhora = EncodeDateTime({2024, 3, 5, 10, 20, 30, 0});

class PosibleProveedorTest : public company_db_fixture::CompanyDbFixture {
protected:
  testing_support::FixedClock clock_{kAhora};

  // The text code is quoted straight into the SQL.
  company_db_fixture::Fila Posible(const std::string& codigo) {
    return Row("SELECT * FROM POSIBLEPROVEEDOR WHERE POSIBLEPROVEEDOR_ = '" + codigo + "'");
  }
};

// Clear gives the current moment and country 724. Insert replaces the 2001 date with that moment
// and stores its day, while Update writes the 2001 date as set. Country 0, no province code,
// salesperson "0" and no supplier become NULL, and the province text "Algarve" is stored as given.
TEST_F(PosibleProveedorTest, InsertStampsTheDateAndStoresNullsForEmptyCodes) {
  TPosibleProveedor p;
  p.Clear();
  EXPECT_EQ(p.GetDatos().FECHAALTA, kAhora);
  EXPECT_EQ(p.GetPais().GetPais(), 724);
  p.SetPosibleProveedor("POS1");
  p.GetDatos().PROVINCIA = "Algarve";
  p.GetPais().SetPais(0);
  p.SetFechaAlta(EncodeDate(2001, 1, 1));
  EXPECT_EQ(p.Insert(sql_), 1);
  EXPECT_EQ(p.GetDatos().FECHAALTA, kAhora);
  EXPECT_FALSE(p.GetNuevo());
  EXPECT_FALSE(p.GetCargado());

  auto fila = Posible("POS1");
  for (const char* nula : {"PROVINCIA_", "PAIS_", "VENDEDOR_PRO", "PROVEEDOR_"}) {
    SCOPED_TRACE(nula);
    EXPECT_TRUE(fila[nula].IsNull());
  }
  EXPECT_EQ(fila["FECHAALTA"].AsDateTime(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(fila["PROVINCIA"].AsString(), "Algarve");  // its own text
  EXPECT_EQ(fila["OBSERVACIONES"].AsString(), "");

  p.SetFechaAlta(EncodeDate(2001, 1, 1));
  p.GetVendedor().SetVendedor("0");
  p.GetProveedor().SetProveedor("PRV1");
  EXPECT_EQ(p.Update(sql_), 1);
  EXPECT_TRUE(p.GetCargado());
  fila = Posible("POS1");
  EXPECT_EQ(fila["FECHAALTA"].AsDateTime(), EncodeDate(2001, 1, 1));
  EXPECT_TRUE(fila["VENDEDOR_PRO"].IsNull());
  EXPECT_EQ(fila["PROVEEDOR_"].AsString(), "PRV1");
}

// Select replaces what the object held: NULL observations become "", and a NULL PROVEEDOR_ clears
// "ANTES" to an empty code. The query is closed afterwards.
TEST_F(PosibleProveedorTest, SelectLoadsTheRowAndANullLinkLeavesNoSupplierCode) {
  Run("INSERT INTO POSIBLEPROVEEDOR (POSIBLEPROVEEDOR_, NOMBRE, PROVINCIA, PAIS, PROVINCIA_, "
      "PAIS_, OBSERVACIONES, VENDEDOR_PRO, FECHAALTA) VALUES ('POS1', 'Bodegas Sil', 'Lugo', "
      "'Reino de España', 27, 724, NULL, 'V1', '2023-06-01')");
  TPosibleProveedor p;
  p.GetProveedor().SetProveedor("ANTES");
  p.GetDatos().OBSERVACIONES = "antes";
  p.SetPosibleProveedor("POS1");
  ASSERT_EQ(p.Select(query_), 1);
  EXPECT_EQ(p.GetNombre(), "Bodegas Sil");
  EXPECT_EQ(p.GetDatos().OBSERVACIONES, "");
  EXPECT_EQ(p.GetProveedor().GetProveedor(), "");
  EXPECT_EQ(p.GetProvincia().GetProvincia(), 27);
  EXPECT_EQ(p.GetProvincia().GetPais().GetPais(), 724);
  EXPECT_EQ(p.GetVendedor().Vendedor, "V1");
  EXPECT_EQ(p.GetDatos().FECHAALTA, EncodeDate(2023, 6, 1));
  EXPECT_EQ(p.GetCodigo(), Variant(std::string("POS1")));
  EXPECT_TRUE(p.GetCargado());
  EXPECT_FALSE(query_.Active());

  // Written back, its own texts stay, whatever the tables call the codes.
  p.Update(sql_);
  auto fila = Posible("POS1");
  EXPECT_EQ(fila["PROVINCIA"].AsString(), "Lugo");
  EXPECT_EQ(fila["PAIS"].AsString(), "Reino de España");
}

// "POS1-MAS-LARGO" is 14 characters, past the 8 a code may have, and finds no row just as "NADIE"
// does. Select returns 0 and keeps the old name and Nuevo, and Delete returns 0.
TEST_F(PosibleProveedorTest, AMissingOrOverlongCodeFindsNothing) {
  Run("INSERT INTO POSIBLEPROVEEDOR (POSIBLEPROVEEDOR_, NOMBRE) VALUES ('POS1', 'x')");
  TPosibleProveedor p;
  p.GetDatos().NOMBRE = "antes";
  for (const char* codigo : {"NADIE", "POS1-MAS-LARGO"}) {
    SCOPED_TRACE(codigo);
    p.SetPosibleProveedor(codigo);
    EXPECT_FALSE(p.Exists(query_));
    p.SetNuevo(true);
    EXPECT_EQ(p.Select(query_), 0);
    EXPECT_EQ(p.GetNombre(), "antes");
    EXPECT_TRUE(p.GetNuevo());
    EXPECT_EQ(p.Delete(sql_), 0);
  }
  p.SetPosibleProveedor("POS1");
  EXPECT_TRUE(p.Exists(query_));
  EXPECT_EQ(p.Delete(sql_), 1);
  EXPECT_FALSE(p.Exists(query_));
}

// From the stored "PP000001", the next code is the same text with its number raised by one,
// "PP000002", returned as text.
TEST_F(PosibleProveedorTest, TheNextCodeIsTheBasesTextRuleOfEightCharacters) {
  Run("INSERT INTO POSIBLEPROVEEDOR (POSIBLEPROVEEDOR_) VALUES ('PP000001')");
  TPosibleProveedor p;
  EXPECT_EQ(p.GetLongitudCodigo(), 8);
  p.SetPosibleProveedor("PP000001");
  const Variant siguiente = p.GetSiguienteCodigo(query_);
  EXPECT_EQ(siguiente.GetType(), Variant::Type::Text);
  EXPECT_EQ(siguiente.AsString(), "PP000002");
}

// Assign copies the code, the data and the salesperson, supplier and province companions, but not
// Cargado. The title and the object code belong to the class, not to the copied data.
TEST(PosibleProveedor, AssignCopiesDeeplyButNotTheFlags) {
  TPosibleProveedor origen;
  origen.SetPosibleProveedor("POS1");
  origen.GetDatos().PAIS = "Portugal";
  origen.GetDatos().FECHAALTA = EncodeDate(2023, 6, 1);
  origen.GetVendedor().SetVendedor("V1");
  origen.GetProveedor().SetProveedor("PRV1");
  origen.GetProvincia().SetProvincia(27);
  origen.SetCargado(true);
  TPosibleProveedor copia;
  copia.Assign(origen);
  EXPECT_EQ(copia.GetPosibleProveedor(), "POS1");
  EXPECT_EQ(copia.GetDatos().PAIS, "Portugal");
  EXPECT_EQ(copia.GetDatos().FECHAALTA, EncodeDate(2023, 6, 1));
  EXPECT_EQ(copia.GetVendedor().Vendedor, "V1");
  EXPECT_EQ(copia.GetProveedor().GetProveedor(), "PRV1");
  EXPECT_EQ(copia.GetProvincia().GetProvincia(), 27);
  EXPECT_FALSE(copia.GetCargado());
  EXPECT_EQ(copia.GetTitulo(), "Posible Proveedor");
  EXPECT_EQ(copia.GetCodigoObjeto(), "POSPRV");
}

}  // namespace
