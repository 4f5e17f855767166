// Loyalty-card types stored and loaded with their rules, and the rules'
// article, subfamily and brand.
#include "model/pos/TipoTarjetaFidelizacion.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/pos/DetalleTjtaFidelizacion.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::Fila;

// Stores one article, subfamily and brand, whose names the loads are expected to fill into the
// rules.
class TipoTarjetaFidelizacionTest : public company_db_fixture::CompanyDbFixture {
protected:
  void SetUp() override {
    Run("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('ART1', 'Cerveza tostada')");
    Run("INSERT INTO SUBFAMILIA (SUBFAMILIA_, NOMBRE) VALUES ('SF1', 'Refrescos')");
    Run("INSERT INTO MARCA (MARCA_, MARCA) VALUES ('MK1', 'Estrella')");
  }

  // Builds a rule from an article code, a brand code or both, where null leaves that part out; no
  // subfamily is ever set. Dates default to 0, which the insert test shows is stored as NULL.
  static std::unique_ptr<TDetalleTjtaFidelizacion> Regla(const char* articulo, const char* marca,
                                                         int puntos, double importe,
                                                         TDateTime inicio = 0, TDateTime fin = 0) {
    auto regla = std::make_unique<TDetalleTjtaFidelizacion>();
    if (articulo) {
      auto a = std::make_unique<TArticulo>();
      a->SetArticulo(articulo);
      regla->SetArticulo(std::move(a));
    }
    if (marca) {
      auto m = std::make_unique<TMarca>();
      m->SetCodigoMarca(marca);
      regla->SetMarca(std::move(m));
    }
    regla->SetPtosAcum(puntos);
    regla->SetImpAcum(importe);
    regla->SetInicio(inicio);
    regla->SetFin(fin);
    return regla;
  }

  // Returns an empty row when no type has that code.
  Fila TipoGuardado(int codigo) {
    return Row("SELECT * FROM FIDE_TIPO_TARJETA WHERE FIDE_TT_TIPO_=" + std::to_string(codigo));
  }
};

// A constructed type and a cleared one share every default except redeeming by article, which is
// true after construction and false after Clear. Clear also empties the rules and marks the type
// as new again.
TEST_F(TipoTarjetaFidelizacionTest, ConstructedAndClearedDefaultsDifferOnlyInRedeemingArticles) {
  auto comunes = [](const TTipoTarjetaFidelizacion& t) {
    EXPECT_EQ(t.GetDescripcion(), "");
    EXPECT_EQ(t.GetPuntosAcum(), 0);
    EXPECT_TRUE(t.GetTodosArt());
    EXPECT_TRUE(t.GetCanjeDto());
    EXPECT_TRUE(t.GetApliCosteArt());
    EXPECT_TRUE(t.GetSupSaldoCanje());
    EXPECT_FALSE(t.GetSincronizado());
    EXPECT_FALSE(t.GetTodosArtCanj());
    EXPECT_TRUE(t.GetDetalles().Empty());
    EXPECT_TRUE(t.GetNuevo());
  };
  TTipoTarjetaFidelizacion tipo;
  // The title, object code and numeric key come fixed with the type.
  EXPECT_EQ(tipo.GetTitulo(), "Tipo tarjeta fidelización");
  EXPECT_EQ(tipo.GetCodigoObjeto(), "TTFID");
  EXPECT_TRUE(tipo.GetClaveNumerica());
  comunes(tipo);
  EXPECT_TRUE(tipo.GetCanjeArt());

  tipo.SetDescripcion("Oro");
  tipo.SetPuntosAcum(3);
  tipo.SetTodosArt(false);
  tipo.SetSincronizado(true);
  tipo.AddDetalle(Regla("ART1", nullptr, 1, 1));
  tipo.SetNuevo(false);
  tipo.Clear();
  comunes(tipo);
  EXPECT_FALSE(tipo.GetCanjeArt());
}

TEST_F(TipoTarjetaFidelizacionTest, InsertWritesNullForNothingSetAndReplacesTheRules) {
  TTipoTarjetaFidelizacion tipo;
  tipo.SetTipo(7);
  // A description of only spaces, 0 points and an amount of -1 are each expected to be stored as
  // NULL.
  tipo.SetDescripcion("   ");
  tipo.SetCtaContable("4300001");
  tipo.SetPuntosAcum(0);
  tipo.SetImporteAcum(-1);
  tipo.SetPuntosMeta(500);
  tipo.SetImpMinVenta(2.5);
  tipo.SetTodosArt(false);
  tipo.AddDetalle(
      Regla("ART1", nullptr, 3, 2.0, EncodeDate(2024, 3, 1) + 0.6, EncodeDate(2024, 3, 31) + 0.9));
  tipo.AddDetalle(Regla(nullptr, "MK1", 2, 1.0));
  // A rule of another type's code must go when the type is stored.
  Run("INSERT INTO FIDE_DETALLE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_ARTICULO_) VALUES (7, "
      "'VIEJA')");

  // Insert clears the new flag but leaves the loaded flag false; Update, below, sets it.
  EXPECT_EQ(tipo.Insert(sql_), 1);
  EXPECT_FALSE(tipo.GetNuevo());
  EXPECT_FALSE(tipo.GetCargado());

  Fila fila = TipoGuardado(7);
  EXPECT_TRUE(fila["FIDE_TT_DESCRIPCION"].IsNull());
  EXPECT_EQ(fila["FIDE_TT_CTA_CONTABLE"].AsString(), "4300001");
  EXPECT_TRUE(fila["FIDE_TT_OBSERVACIONES"].IsNull());
  EXPECT_TRUE(fila["FIDE_TT_PUNTOS_ACUM"].IsNull());
  EXPECT_TRUE(fila["FIDE_TT_IMPORTE_ACUM"].IsNull());
  EXPECT_TRUE(fila["FIDE_TT_IMP_DTO"].IsNull());
  EXPECT_EQ(fila["FIDE_TT_PUNTOS_META"].AsInt64(), 500);
  EXPECT_EQ(fila["FIDE_TT_IMP_MIN_VENTA"].AsDouble(), 2.5);
  EXPECT_EQ(fila["FIDE_TT_TODOS_ART"].AsString(), "N");
  // Redeeming by article was never set, so its construction default of S is what gets stored.
  EXPECT_EQ(fila["FIDE_TT_CANJE_ART"].AsString(), "S");
  EXPECT_EQ(fila["FIDE_TT_SINCRONIZADO"].AsString(), "N");

  auto reglas = Rows(
      "SELECT * FROM FIDE_DETALLE_TIPO_TARJETA WHERE FIDE_TT_TIPO_=7 ORDER BY FIDE_TT_PTOS_ACUM");
  ASSERT_EQ(reglas.size(), 2u);
  EXPECT_TRUE(reglas[0]["FIDE_TT_ARTICULO_"].IsNull());
  EXPECT_EQ(reglas[0]["FIDE_TT_MARCA_"].AsString(), "MK1");
  EXPECT_TRUE(reglas[0]["FIDE_TT_SUBFAMILIA_"].IsNull());
  EXPECT_TRUE(reglas[0]["FIDE_TT_INICIO"].IsNull());
  EXPECT_TRUE(reglas[0]["FIDE_TT_FIN"].IsNull());
  EXPECT_EQ(reglas[1]["FIDE_TT_ARTICULO_"].AsString(), "ART1");
  EXPECT_EQ(reglas[1]["FIDE_TT_INICIO"].AsDateTime(), EncodeDate(2024, 3, 1));
  EXPECT_EQ(reglas[1]["FIDE_TT_FIN"].AsDateTime(), EncodeDate(2024, 3, 31));
  EXPECT_EQ(reglas[1]["FIDE_TT_IMP_ACUM"].AsDouble(), 2.0);

  // Updated with one rule, one rule row is left.
  tipo.ClearDetalles();
  // The update rewrites the rules, so only this one rule stays stored for code 7.
  tipo.AddDetalle(Regla(nullptr, "MK1", 9, 4.0));
  tipo.SetDescripcion("Plata");
  EXPECT_EQ(tipo.Update(sql_), 1);
  EXPECT_TRUE(tipo.GetCargado());
  EXPECT_EQ(TipoGuardado(7)["FIDE_TT_DESCRIPCION"].AsString(), "Plata");
  EXPECT_EQ(Count("FIDE_DETALLE_TIPO_TARJETA", "FIDE_TT_TIPO_=7"), 1);

  // Deleting the type leaves its rules stored.
  EXPECT_EQ(tipo.Delete(sql_), 1);
  // The type's row is gone while its rule row remains.
  EXPECT_TRUE(TipoGuardado(7).empty());
  EXPECT_EQ(Count("FIDE_DETALLE_TIPO_TARJETA", "FIDE_TT_TIPO_=7"), 1);
}

TEST_F(TipoTarjetaFidelizacionTest, SelectReloadsTheTypeWithItsRulesAndTheirNames) {
  // FIDE_TT_CANJE_ART holds 'x', which is read as false. Points are left NULL and read as 0.
  Run("INSERT INTO FIDE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_DESCRIPCION, FIDE_TT_TODOS_ART, "
      "FIDE_TT_CANJE_ART, FIDE_TT_EQUIV_COSTE_IMP) VALUES (8, 'Oro', 'N', 'x', 1.5)");
  // Inserted in this order; the type keeps the database's.
  Run("INSERT INTO FIDE_DETALLE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_ARTICULO_, "
      "FIDE_TT_PTOS_ACUM) VALUES (8, 'ART1', 1)");
  Run("INSERT INTO FIDE_DETALLE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_SUBFAMILIA_, "
      "FIDE_TT_MARCA_, FIDE_TT_INICIO, FIDE_TT_FIN, FIDE_TT_PTOS_ACUM) "
      "VALUES (8, 'SF1', 'MK1', '2024-03-01', '2024-03-31', 2)");

  TTipoTarjetaFidelizacion tipo;
  tipo.AddDetalle(Regla("ART1", nullptr, 99, 1));  // freed by the reload
  tipo.SetTipo(8);
  // Select returns the rows found and leaves the query closed.
  EXPECT_EQ(tipo.Select(query_), 1);
  EXPECT_FALSE(query_.Active());
  EXPECT_FALSE(tipo.GetNuevo());
  EXPECT_EQ(tipo.GetNombre(), "Oro");
  EXPECT_FALSE(tipo.GetTodosArt());
  EXPECT_FALSE(tipo.GetCanjeArt());  // only "S" is yes
  EXPECT_EQ(tipo.GetEquivCosteImp(), 1.5);
  EXPECT_EQ(tipo.GetPuntosAcum(), 0);  // NULL

  ASSERT_EQ(tipo.GetDetalles().Count(), 2);
  const TDetalleTjtaFidelizacion& primera = *tipo.GetDetalles().Get(0);
  const TDetalleTjtaFidelizacion& segunda = *tipo.GetDetalles().Get(1);
  EXPECT_EQ(primera.GetPtosAcum(), 1);
  // Each loaded rule points back to the type as its owner.
  EXPECT_EQ(primera.Owner, &tipo);
  ASSERT_NE(primera.GetArticulo(), nullptr);
  EXPECT_EQ(primera.GetArticulo()->GetNombre(), "Cerveza tostada");
  EXPECT_EQ(primera.GetSubFamilia(), nullptr);
  EXPECT_EQ(primera.GetMarca(), nullptr);
  EXPECT_EQ(primera.GetInicio(), 0);
  EXPECT_EQ(segunda.GetArticulo(), nullptr);
  ASSERT_NE(segunda.GetSubFamilia(), nullptr);
  EXPECT_EQ(segunda.GetSubFamilia()->GetNombre(), "Refrescos");
  ASSERT_NE(segunda.GetMarca(), nullptr);
  EXPECT_EQ(segunda.GetMarca()->GetMarca(), "Estrella");
  EXPECT_EQ(segunda.GetInicio(), EncodeDate(2024, 3, 1));
  EXPECT_EQ(segunda.GetFin(), EncodeDate(2024, 3, 31));

  // The lookup hands out the same names.
  auto regla = tipo.GetDetalle(query_, "OTRO", "SF1", "MK1", EncodeDate(2024, 3, 31) + 0.5);
  ASSERT_NE(regla, nullptr);
  EXPECT_EQ(regla->GetPtosAcum(), 2);
  ASSERT_NE(regla->GetMarca(), nullptr);
  EXPECT_EQ(regla->GetMarca()->GetMarca(), "Estrella");
  EXPECT_EQ(regla->GetSubFamilia()->GetNombre(), "Refrescos");
  // The article rule has no dates, so any date matches it.
  regla = tipo.GetDetalle(query_, "ART1", "", "", EncodeDate(2024, 3, 31));
  ASSERT_NE(regla, nullptr);
  EXPECT_EQ(regla->GetArticulo()->GetNombre(), "Cerveza tostada");

  TTipoTarjetaFidelizacion ninguno;
  ninguno.SetTipo(99);
  // An unknown code returns 0.
  EXPECT_EQ(ninguno.Select(query_), 0);
}

TEST_F(TipoTarjetaFidelizacionTest, ACopyOwnsItsRulesAndStoresThemUnderItsCode) {
  TTipoTarjetaFidelizacion origen;
  origen.SetTipo(20);
  origen.SetObservaciones("Solo en tienda");
  origen.AddDetalle(Regla("ART1", "MK1", 5, 2.0, EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 31)));
  {
    TTipoTarjetaFidelizacion copia;
    // Assign gives the copy its own rule objects, owned by the copy. The copy's Insert stores them
    // under code 21, and destroying the copy leaves the original's rules intact.
    copia.Assign(origen);
    copia.SetTipo(21);
    ASSERT_EQ(copia.GetDetalles().Count(), 1);
    EXPECT_EQ(copia.GetDetalles().Get(0)->Owner, &copia);
    EXPECT_NE(copia.GetDetalles().Get(0), origen.GetDetalles().Get(0));
    EXPECT_EQ(copia.Insert(sql_), 1);
    EXPECT_EQ(TipoGuardado(21)["FIDE_TT_OBSERVACIONES"].AsString(), "Solo en tienda");
  }
  ASSERT_EQ(origen.GetDetalles().Count(), 1);
  const TDetalleTjtaFidelizacion& regla = *origen.GetDetalles().Get(0);
  EXPECT_EQ(regla.Owner, &origen);
  EXPECT_EQ(regla.GetArticulo()->GetArticulo(), "ART1");
  EXPECT_EQ(regla.GetMarca()->GetCodigoMarca(), "MK1");

  Fila fila = Row("SELECT * FROM FIDE_DETALLE_TIPO_TARJETA WHERE FIDE_TT_TIPO_=21");
  EXPECT_EQ(fila["FIDE_TT_ARTICULO_"].AsString(), "ART1");
  EXPECT_EQ(fila["FIDE_TT_MARCA_"].AsString(), "MK1");
  EXPECT_EQ(fila["FIDE_TT_PTOS_ACUM"].AsInt64(), 5);
  EXPECT_EQ(fila["FIDE_TT_FIN"].AsDateTime(), EncodeDate(2024, 1, 31));
  // The original was never stored, so nothing exists under code 20.
  EXPECT_EQ(Count("FIDE_DETALLE_TIPO_TARJETA", "FIDE_TT_TIPO_=20"), 0);
}

TEST_F(TipoTarjetaFidelizacionTest, ErrorsReachTheCallerBeforeOrAtTheirStatement) {
  // A text longer than its column: refused naming it, before any statement.
  TTipoTarjetaFidelizacion tipo;
  tipo.SetTipo(30);
  // 256 characters overflow the column. The error names the column, and no row is written.
  tipo.SetObservaciones(std::string(256, 'x'));
  try {
    tipo.Insert(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("FIDE_TT_OBSERVACIONES"), std::string::npos);
  }
  EXPECT_TRUE(TipoGuardado(30).empty());

  // A rule without type cannot be stored.
  auto suelta = Regla("ART1", nullptr, 1, 1);
  // A rule with no owning type throws instead of storing a row.
  EXPECT_THROW(suelta->Insert(sql_), Exception);
  EXPECT_EQ(Count("FIDE_DETALLE_TIPO_TARJETA", "FIDE_TT_ARTICULO_='ART1'"), 0);

  // A taken code fails on the key: the caller rolls back, no box is shown.
  Run("INSERT INTO FIDE_TIPO_TARJETA (FIDE_TT_TIPO_) VALUES (31)");
  TTipoTarjetaFidelizacion repetido;
  repetido.SetTipo(31);
  EXPECT_ANY_THROW(repetido.Insert(sql_));

  // The rules' other operations do nothing.
  TDetalleTjtaFidelizacion regla;
  // A rule's Select, Update and Delete each return 0 and do nothing.
  EXPECT_EQ(regla.Select(query_), 0);
  EXPECT_EQ(regla.Update(sql_), 0);
  EXPECT_EQ(regla.Delete(sql_), 0);
}

}  // namespace
