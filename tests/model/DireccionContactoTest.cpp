/*
 * Tests how a shipping address, a customer contact and a follow-up note load from one query row,
 * and what an address's Assign copies. SetDatos reads only the columns the row has and leaves
 * every other field as it was. OnRow runs each select over RDB$DATABASE, which has one row, so
 * each test can name just the columns it needs.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "model/parties/Cliente.h"
#include "model/parties/ContactoCliente.h"
#include "model/parties/DireccionEnvio.h"
#include "model/parties/ObservacionSeguimiento.h"
#include "platform/db/Query.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

class DireccionContactoTest : public company_db_fixture::CompanyDbFixture {
protected:
  // The select must be only the column list, since " FROM RDB$DATABASE" is appended. The query is
  // closed after f returns, so f must not keep it.
  void OnRow(const std::string& select, const std::function<void(db::Query&)>& f) {
    db::Query q(db_, tr_);
    q.SetSQL(select + " FROM RDB$DATABASE");
    q.Open();
    f(q);
    q.Close();
  }
};

// The province code, the typed province text and the country code are loaded, and the province
// takes the country code too. The province name stays empty, while the country name is expected to
// be "España" for code 250.
TEST_F(DireccionContactoTest, AnAddressLoadsOnlyTheCodesOfProvinceAndCountry) {
  TDireccionEnvio direccion;
  OnRow("SELECT 8 AS Provincia_, 'Barcelona a mano' AS ENVIO_Provincia, 250 AS Pais_",
        [&](db::Query& q) { direccion.SetDatos(q); });
  EXPECT_EQ(direccion.GetProvinciaTexto(), "Barcelona a mano");
  EXPECT_EQ(direccion.GetProvincia().GetProvincia(), 8);
  EXPECT_EQ(direccion.GetProvincia().GetNombreProvincia(), "");
  EXPECT_EQ(direccion.GetPais().GetPais(), 250);
  EXPECT_EQ(direccion.GetProvincia().GetPais().GetPais(), 250);
  EXPECT_EQ(direccion.GetPais().GetNombrePais(), "España");
}

// The test expects the destination's ISO code to stay "ES" after copying a country renamed
// "Francia", and its customer to stay null.
TEST_F(DireccionContactoTest, AddressAssignCopiesCodeAndNameButNotIsoCodesNorOwner) {
  TDireccionEnvio origen, destino;
  origen.SetObra("Obra");
  origen.GetPais().SetPais(250);
  origen.GetPais().SetNombre("Francia");
  TCliente cliente;
  origen.SetCliente(&cliente);
  destino.Assign(origen);
  EXPECT_EQ(destino.GetObra(), "Obra");
  EXPECT_EQ(destino.GetPais().GetPais(), 250);
  EXPECT_EQ(destino.GetPais().GetNombrePais(), "Francia");
  EXPECT_EQ(destino.GetPais().GetIso3166_2(), "ES");
  EXPECT_EQ(destino.GetCliente(), nullptr);
}

TEST_F(DireccionContactoTest, AContactRowWithOnlyCodesChangesOnlyThem) {
  TContactoCliente contacto;
  contacto.SetNombre("Ana");
  OnRow("SELECT 4 AS NUMEROCONT_, 8 AS PROVINCIA_, 250 AS PAIS_",
        [&](db::Query& q) { contacto.SetDatos(q); });
  EXPECT_EQ(contacto.GetNumeroCont(), 4);
  EXPECT_EQ(contacto.GetNombre(), "Ana");
  EXPECT_EQ(contacto.GetProvincia().GetProvincia(), 8);
  EXPECT_EQ(contacto.GetPais().GetPais(), 250);
  EXPECT_EQ(contacto.GetProvincia().GetPais().GetPais(), 250);

  // A row with only PROVINCIA_ changes the province. The country, and the province's country, stay
  // at 250.
  OnRow("SELECT 9 AS PROVINCIA_", [&](db::Query& q) { contacto.SetDatos(q); });
  EXPECT_EQ(contacto.GetProvincia().GetProvincia(), 9);
  EXPECT_EQ(contacto.GetPais().GetPais(), 250);
  EXPECT_EQ(contacto.GetProvincia().GetPais().GetPais(), 250);
}

TEST_F(DireccionContactoTest, ANoteKeepsItsTextWithoutTheColumnAndAReloadReplacesIt) {
  TObservacionSeguimiento nota;
  nota.SetObservaciones("previa");
  // A row without OBSERVACIONES loads the date and leaves the earlier text. Each later row that
  // has the column replaces the text.
  OnRow("SELECT CAST('2024-05-01' AS DATE) AS FECHA", [&](db::Query& q) { nota.SetDatos(q); });
  EXPECT_EQ(nota.GetObservaciones(), "previa");
  EXPECT_GT(nota.GetFecha(), 0);
  OnRow("SELECT 'uno' AS OBSERVACIONES", [&](db::Query& q) { nota.SetDatos(q); });
  OnRow("SELECT 'dos' AS OBSERVACIONES", [&](db::Query& q) { nota.SetDatos(q); });
  EXPECT_EQ(nota.GetObservaciones(), "dos");
}

}  // namespace
