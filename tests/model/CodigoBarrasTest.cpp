#include "model/articles/CodigoBarras.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "platform/core/Exception.h"
#include "platform/db/Monitor.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

using Fila = std::map<std::string, Variant>;

class CountingMonitor : public db::Monitor {
public:
  void OnEvent(db::TraceFlag, const std::string&, TDateTime) override { ++events; }
  int events = 0;
};

// Works on the shared company database in a transaction that is rolled back.
class CodigoBarrasTest : public company_db_fixture::CompanyDbFixture {
protected:
  // A stored row, naming no columns as the program does.
  void Guardar(const std::string& codigo, const std::string& articulo, int desglose,
               const std::string& tipo = "EAN13") {
    Run("INSERT INTO CODIGOBARRAS VALUES ('" + codigo + "', '" + tipo + "', '" + articulo +
        "', NULL, NULL, NULL, NULL, " + std::to_string(desglose) + ")");
  }

  int Count(const std::string& where) {
    return static_cast<int>(
        Row("SELECT COUNT(*) AS N FROM CODIGOBARRAS WHERE " + where)["N"].AsInt64());
  }
};

TEST_F(CodigoBarrasTest, FindArticulo) {
  Guardar("111", "ART-A", 2);
  Guardar("222", "ART-A", 0);
  Guardar("222", "ART-B", 0);
  Guardar("123", "ART-C", 0);

  TCodigoBarras codigo;
  codigo.SetCodigo("no se usa");  // the lookup takes the code passed in
  ASSERT_TRUE(codigo.FindArticulo(query_, "111"));
  EXPECT_EQ(codigo.GetArticuloEncontrado(), "ART-A");
  EXPECT_EQ(codigo.GetDesgloseEncontrado(), 2);
  EXPECT_FALSE(query_.Active());

  // A miss clears what the earlier hit left.
  EXPECT_FALSE(codigo.FindArticulo(query_, "999"));
  EXPECT_EQ(codigo.GetArticuloEncontrado(), "");
  EXPECT_EQ(codigo.GetDesgloseEncontrado(), 0);

  // Stored for two articles: either one, with no ambiguity reported.
  ASSERT_TRUE(codigo.FindArticulo(query_, "222"));
  EXPECT_TRUE(codigo.GetArticuloEncontrado() == "ART-A" ||
              codigo.GetArticuloEncontrado() == "ART-B")
      << codigo.GetArticuloEncontrado();
  EXPECT_EQ(codigo.GetDesgloseEncontrado(), 0);

  // Bound as passed: a leading blank is part of the code.
  EXPECT_FALSE(codigo.FindArticulo(query_, " 123"));
  EXPECT_EQ(codigo.GetArticuloEncontrado(), "");
  // Longer than any stored code: not found, and no truncation error.
  EXPECT_FALSE(codigo.FindArticulo(query_, std::string(31, '1')));
}

TEST_F(CodigoBarrasTest, InsertWritesTheOwnersClassificationInTableOrder) {
  for (int iva : {0, -1}) {
    SCOPED_TRACE(iva);
    TArticuloConCompanias articulo;
    articulo->SetArticulo("CB-NULOS" + std::to_string(-iva));
    articulo->GetIva()->SetCodigoIva(iva);
    TCodigoBarras codigo;
    codigo.SetOwner(articulo.Get());
    codigo.SetCodigo("84100" + std::to_string(-iva));
    codigo.SetTipo("EAN13");
    ASSERT_EQ(codigo.Insert(sql_), 1);
    Fila fila = Row("SELECT * FROM CODIGOBARRAS WHERE ARTICULO_='" + articulo->GetArticulo() + "'");
    for (const char* columna : {"MAGNITUD_", "SUBFAMILIA_", "FAMILIA_", "IVA_"})
      EXPECT_TRUE(fila[columna].IsNull()) << columna;
    EXPECT_EQ(fila["DESGLOSE_"].AsInteger(), 0);
    EXPECT_EQ(fila["TIPO"].AsString(), "EAN13");
  }

  // The family is the subfamily's, not the article's own family object.
  TArticuloConCompanias articulo;
  articulo->SetArticulo("CB-LLENO");
  articulo->GetMagnitud()->SetMagnitud("UD");
  articulo->GetIva()->SetCodigoIva(3);
  articulo->GetSubFamilia()->SetSubFamilia("S1");
  articulo->GetSubFamilia()->GetFamilia()->SetFamilia("F1");
  articulo->GetFamilia()->SetFamilia("XX");
  TCodigoBarras codigo;
  codigo.SetOwner(articulo.Get());
  codigo.SetCodigo("8410001");
  ASSERT_EQ(codigo.Insert(sql_), 1);
  Fila fila = Row("SELECT * FROM CODIGOBARRAS WHERE ARTICULO_='CB-LLENO'");
  EXPECT_EQ(fila["MAGNITUD_"].AsString(), "UD");
  EXPECT_EQ(fila["IVA_"].AsInteger(), 3);
  EXPECT_EQ(fila["SUBFAMILIA_"].AsString(), "S1");
  EXPECT_EQ(fila["FAMILIA_"].AsString(), "F1");

  codigo.SetCodigo(std::string(31, '9'));
  EXPECT_THROW(codigo.Insert(sql_), Exception);
}

TEST_F(CodigoBarrasTest, AnInsertWithoutCodeRunsNoStatement) {
  TArticuloConCompanias articulo;
  articulo->SetArticulo("CB-VACIO");
  TArticuloConCompanias sinCodigo;
  TCodigoBarras vacio;
  vacio.SetOwner(articulo.Get());
  TCodigoBarras deArticuloSinCodigo;
  deArticuloSinCodigo.SetOwner(sinCodigo.Get());
  deArticuloSinCodigo.SetCodigo("8410002");
  TCodigoBarras sinDueno;
  sinDueno.SetCodigo("8410003");

  CountingMonitor monitor;
  const unsigned flags = db_.TraceFlags();
  db_.SetMonitor(&monitor);
  db_.SetTraceFlags(db::tfAll);
  const int filas = vacio.Insert(sql_) + deArticuloSinCodigo.Insert(sql_) + sinDueno.Insert(sql_);
  db_.SetMonitor(nullptr);
  db_.SetTraceFlags(flags);

  EXPECT_EQ(filas, 0);
  EXPECT_EQ(monitor.events, 0);
}

TEST_F(CodigoBarrasTest, UpdateDeleteAndExistsFindTheOwnersRow) {
  TArticuloConCompanias articulo;
  articulo->SetArticulo("CB-UPD");
  articulo->GetMagnitud()->SetMagnitud("KG");
  TCodigoBarras codigo;
  codigo.SetOwner(articulo.Get());
  codigo.SetCodigo("555");
  codigo.SetTipo("EAN8");

  // A code the article does not hold: nothing is updated, nothing inserted.
  EXPECT_FALSE(codigo.Exists(query_));
  EXPECT_EQ(codigo.Update(sql_), 0);
  EXPECT_EQ(Count("CODIGO_='555'"), 0);

  // The update finds the row by code and article only, and so moves a
  // variant's row to the article's own codes.
  Guardar("555", "CB-UPD", 2, "EAN13");
  EXPECT_FALSE(codigo.Exists(query_));  // the variant's row is not the article's own
  EXPECT_EQ(codigo.Update(sql_), 1);
  Fila fila = Row("SELECT * FROM CODIGOBARRAS WHERE CODIGO_='555'");
  EXPECT_EQ(fila["DESGLOSE_"].AsInteger(), 0);
  EXPECT_EQ(fila["TIPO"].AsString(), "EAN8");
  EXPECT_EQ(fila["MAGNITUD_"].AsString(), "KG");
  EXPECT_TRUE(codigo.Exists(query_));

  // Deleting the article's own code leaves the same code of a variant.
  Guardar("555", "CB-UPD", 3);
  EXPECT_EQ(codigo.Delete(sql_), 1);
  EXPECT_EQ(Count("CODIGO_='555' AND ARTICULO_='CB-UPD' AND DESGLOSE_=3"), 1);
  EXPECT_EQ(Count("CODIGO_='555'"), 1);
  EXPECT_FALSE(codigo.Exists(query_));

  TCodigoBarras sinDueno;
  sinDueno.SetCodigo("555");
  EXPECT_THROW(sinDueno.Exists(query_), Exception);
}

}  // namespace
