// The article's bar codes, extras-group links and the printers and kitchen
// monitors it is sent to.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/GrupoExtraArticulo.h"
#include "model/pos/Impresora.h"
#include "model/pos/MonitorCocina.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::Fila;

// Helpers that read back an article's link rows and create the printers and kitchen monitors the
// links point at.
class ArticuloSatelitesTest : public company_db_fixture::CompanyDbFixture {
protected:
  // The codes of a link column, in order.
  std::string Codigos(const std::string& table, const std::string& column,
                      const std::string& articulo) {
    // Joins the column's codes for that article, each followed by ';', sorted by the column; no
    // rows gives an empty string. The article code is pasted in unescaped.
    std::string codigos;
    for (Fila& fila : Rows("SELECT " + column + " FROM " + table + " WHERE ARTICULO_='" + articulo +
                           "' ORDER BY 1"))
      codigos += fila[column].AsString() + ";";
    return codigos;
  }

  // Three printers with two ticket copies each and three kitchen monitors, both under the codes
  // BARRA, COCINA and TERRAZA.
  void Dispositivos() {
    for (const char* codigo : {"BARRA", "COCINA", "TERRAZA"}) {
      Run(std::string(
              "INSERT INTO IMPRESORA (CODIMPRE_, DESCICOM, COPIASTICKET, SALON_) VALUES ('") +
          codigo + "', 'Impresora " + codigo + "', 2, NULL)");
      Run(std::string("INSERT INTO MONITORCOCINA (CODMON_, DESCMON, ULTHORAFINAL) VALUES ('") +
          codigo + "', 'Monitor " + codigo + "', 0)");
    }
  }
};

// The code inserted by hand below stands for one the article's list never holds; it must survive
// every update in this test.
TEST_F(ArticuloSatelitesTest, BarCodesAreWrittenWithTheArticleAndSyncedFromALoadedList) {
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("CB1");
    for (const char* codigo : {"111", "222", "333"}) {
      TCodigoBarras* cb = articulo->AddCodigoBarras();
      cb->SetCodigo(codigo);
      cb->SetTipo("EAN13");
    }
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  EXPECT_EQ(Codigos("CODIGOBARRAS", "CODIGO_", "CB1"), "111;222;333;");
  // A variant's code, which the article's list never holds.
  Run("INSERT INTO CODIGOBARRAS VALUES ('999', 'EAN13', 'CB1', NULL, NULL, NULL, NULL, 2)");

  // Never loaded: the update deletes no code and writes the listed one.
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("CB1");
    // Select loads no bar codes, so this list holds only 444 and the update may only add.
    ASSERT_EQ(articulo->Select(query_), 1);
    articulo->AddCodigoBarras()->SetCodigo("444");
    ASSERT_EQ(articulo->Update(sql_), 1);
    // Five rows: the three inserted, the variant's and the added 444.
    EXPECT_EQ(Count("CODIGOBARRAS", "ARTICULO_='CB1'"), 5);
  }

  TArticuloConCompanias articulo;
  articulo->SetArticulo("CB1");
  ASSERT_EQ(articulo->Select(query_), 1);
  ASSERT_EQ(articulo->LoadCodigosBarras(query_), 4);  // not the variant's
  EXPECT_EQ(articulo->GetCodigoBarras(0)->GetOwner(), articulo.Get());
  EXPECT_EQ(articulo->GetCodigoBarras(0)->GetTipo(), "EAN13");
  articulo->DeleteCodigoBarras(1);               // 222 goes
  articulo->GetCodigoBarras(0)->SetTipo("UPC");  // 111 is updated
  // The apostrophe checks that the written code is quoted; it sorts last in the expected list.
  articulo->AddCodigoBarras()->SetCodigo("it's");
  ASSERT_EQ(articulo->Update(sql_), 1);
  EXPECT_EQ(Codigos("CODIGOBARRAS", "CODIGO_", "CB1"), "111;333;444;999;it's;");
  EXPECT_EQ(Count("CODIGOBARRAS", "CODIGO_='111' AND TIPO='UPC'"), 1);

  // An empty loaded list: every own code goes, the variant's stays.
  articulo->LoadCodigosBarras(query_);
  while (articulo->GetCodigosBarrasCount() > 0) articulo->DeleteCodigoBarras(0);
  ASSERT_EQ(articulo->Update(sql_), 1);
  EXPECT_EQ(Codigos("CODIGOBARRAS", "CODIGO_", "CB1"), "999;");
}

// The groups carry a minimum, third column, for PUNTO and a maximum, fourth column, for SALSAS; a
// link stored without limits shows the group's on load, while a limit of the link's own takes
// precedence.
TEST_F(ArticuloSatelitesTest, ExtrasGroupLinksTakeTheGroupsLimitsWhereTheyHaveNone) {
  Run("INSERT INTO GRUPOEXTRA VALUES ('SALSAS', 'Salsas', NULL, 5)");
  Run("INSERT INTO GRUPOEXTRA VALUES ('PUNTO', 'Punto', 3, NULL)");
  Run("INSERT INTO GRUPOEXTRA VALUES ('PAN', 'Pan', NULL, NULL)");
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("HAMB");
    for (const char* codigo : {"SALSAS", "PUNTO", "PAN"}) {
      articulo->AddGrupoExtra()->SetGrupoExtra(codigo);
    }
    // The orders differ from insertion order, so loading by ORDENEXTRA yields PUNTO, PAN, SALSAS.
    articulo->GetGrupoExtra(0)->SetOrdenExtra(3);
    articulo->GetGrupoExtra(1)->SetOrdenExtra(1);
    articulo->GetGrupoExtra(2)->SetOrdenExtra(2);
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  EXPECT_EQ(Count("ARTGRUPOEXTRA", "ARTICULO_='HAMB' AND MINEXTRAS IS NULL AND MAXEXTRAS IS NULL"),
            3);
  // Gives the SALSAS link a minimum of its own, which the load is expected to prefer over the
  // group's NULL.
  Run("UPDATE ARTGRUPOEXTRA SET MINEXTRAS=2 WHERE GRUPOEXTRA_='SALSAS'");

  TArticuloConCompanias articulo;
  articulo->SetArticulo("HAMB");
  ASSERT_EQ(articulo->Select(query_), 1);
  ASSERT_EQ(articulo->LoadGruposExtra(query_), 3);
  const TGrupoExtraArticulo& punto = *articulo->GetGrupoExtra(0);
  EXPECT_EQ(punto.GetGrupoExtra(), "PUNTO");
  EXPECT_EQ(punto.GetDescripcion(), "Punto");
  EXPECT_EQ(punto.GetMinimo(), 3);
  EXPECT_EQ(punto.GetMaximo(), 0);
  const TGrupoExtraArticulo& salsas = *articulo->GetGrupoExtra(2);
  EXPECT_EQ(salsas.GetOrdenExtra(), 3);
  EXPECT_EQ(salsas.GetMinimo(), 2);
  EXPECT_EQ(salsas.GetMaximo(), 5);
  EXPECT_EQ(salsas.GetExtrasCount(), 0);

  // The update stores the limits loaded: the group's at the time, 0 as NULL.
  ASSERT_EQ(articulo->Update(sql_), 1);
  std::vector<Fila> filas =
      Rows("SELECT * FROM ARTGRUPOEXTRA WHERE ARTICULO_='HAMB' ORDER BY ORDENEXTRA");
  ASSERT_EQ(filas.size(), 3u);
  // PUNTO stores the group's minimum 3 and no maximum; PAN has neither; SALSAS stores 2 and 5.
  EXPECT_EQ(filas[0]["MINEXTRAS"].AsInteger(), 3);
  EXPECT_TRUE(filas[0]["MAXEXTRAS"].IsNull());
  EXPECT_TRUE(filas[1]["MINEXTRAS"].IsNull());
  EXPECT_TRUE(filas[1]["MAXEXTRAS"].IsNull());
  EXPECT_EQ(filas[2]["MINEXTRAS"].AsInteger(), 2);
  EXPECT_EQ(filas[2]["MAXEXTRAS"].AsInteger(), 5);
}

TEST_F(ArticuloSatelitesTest, LinksAreRewrittenFromALoadedListAndOnlyAddedOtherwise) {
  Dispositivos();
  Run("INSERT INTO GRUPOEXTRA VALUES ('G1', 'Uno', NULL, NULL)");
  Run("INSERT INTO GRUPOEXTRA VALUES ('G2', 'Dos', NULL, NULL)");
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("CAFE");
    articulo->AddImpresora()->SetCodigoDispositivo("COCINA");
    articulo->AddImpresora()->SetCodigoDispositivo("BARRA");
    articulo->AddMonitor()->SetCodigoDispositivo("COCINA");
    articulo->AddGrupoExtra()->SetGrupoExtra("G1");
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  EXPECT_EQ(Codigos("ARTIMPRE", "CODIMPRE_", "CAFE"), "BARRA;COCINA;");
  EXPECT_EQ(Codigos("ARTMONITOR", "CODMON_", "CAFE"), "COCINA;");
  EXPECT_EQ(Codigos("ARTGRUPOEXTRA", "GRUPOEXTRA_", "CAFE"), "G1;");

  // Selected without loading the lists: nothing is taken away, the listed
  // links are added where missing.
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("CAFE");
    ASSERT_EQ(articulo->Select(query_), 1);
    articulo->AddImpresora()->SetCodigoDispositivo("BARRA");
    articulo->AddImpresora()->SetCodigoDispositivo("TERRAZA");
    articulo->AddMonitor()->SetCodigoDispositivo("BARRA");
    articulo->AddGrupoExtra()->SetGrupoExtra("G2");
    ASSERT_EQ(articulo->Update(sql_), 1);
    EXPECT_EQ(Codigos("ARTIMPRE", "CODIMPRE_", "CAFE"), "BARRA;COCINA;TERRAZA;");
    EXPECT_EQ(Codigos("ARTMONITOR", "CODMON_", "CAFE"), "BARRA;COCINA;");
    EXPECT_EQ(Codigos("ARTGRUPOEXTRA", "GRUPOEXTRA_", "CAFE"), "G1;G2;");
  }

  TArticuloConCompanias articulo;
  articulo->SetArticulo("CAFE");
  ASSERT_EQ(articulo->Select(query_), 1);
  // Three printers, two monitors, two groups: the inserted links plus those the unloaded update
  // added.
  ASSERT_EQ(articulo->LoadImpresoras(query_), 3);
  ASSERT_EQ(articulo->LoadMonitores(query_), 2);
  ASSERT_EQ(articulo->LoadGruposExtra(query_), 2);
  EXPECT_EQ(articulo->GetImpresora(0)->GetNombre(), "Impresora BARRA");
  EXPECT_EQ(articulo->GetImpresora(0)->GetCopiasTicket(), 2);
  EXPECT_EQ(articulo->GetMonitor(1)->GetCodigo().AsString(), "COCINA");
  EXPECT_EQ(articulo->GetMonitor(1)->GetUltHoraFinal(), 4);
  EXPECT_TRUE(articulo->HasMonitor("COCINA"));
  // HasMonitor is expected to match codes exactly, case included.
  EXPECT_FALSE(articulo->HasMonitor("cocina"));
  EXPECT_FALSE(articulo->HasMonitor("TERRAZA"));

  // After loading, the lists are written back: printer index 1 (COCINA), monitor index 0 (BARRA)
  // and group index 0 (G1) go.
  articulo->DeleteImpresora(1);
  articulo->DeleteMonitor(0);
  articulo->DeleteGrupoExtra(0);
  ASSERT_EQ(articulo->Update(sql_), 1);
  EXPECT_EQ(Codigos("ARTIMPRE", "CODIMPRE_", "CAFE"), "BARRA;TERRAZA;");
  EXPECT_EQ(Codigos("ARTMONITOR", "CODMON_", "CAFE"), "COCINA;");
  EXPECT_EQ(Codigos("ARTGRUPOEXTRA", "GRUPOEXTRA_", "CAFE"), "G2;");

  // Clear empties the lists, which no longer count as loaded.
  articulo->Clear();
  // Clear also empties the bar-code list, which this article never loaded.
  EXPECT_EQ(articulo->GetImpresorasCount() + articulo->GetMonitoresCount() +
                articulo->GetGruposExtraCount() + articulo->GetCodigosBarrasCount(),
            0);
  EXPECT_FALSE(articulo->GetImpresorasCargadas());
  EXPECT_FALSE(articulo->HasMonitor("COCINA"));
}

// A loaded list saved as it was loaded leaves its links alone; one whose
// codes changed, even to as many others, is written back.
TEST_F(ArticuloSatelitesTest, ALoadedListIsWrittenBackOnlyWhenItsCodesChanged) {
  Dispositivos();
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("TE");
    articulo->AddImpresora()->SetCodigoDispositivo("BARRA");
    articulo->AddMonitor()->SetCodigoDispositivo("COCINA");
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  TArticuloConCompanias articulo;
  articulo->SetArticulo("TE");
  ASSERT_EQ(articulo->Select(query_), 1);
  ASSERT_EQ(articulo->LoadImpresoras(query_), 1);
  ASSERT_EQ(articulo->LoadMonitores(query_), 1);
  ASSERT_EQ(articulo->LoadGruposExtra(query_), 0);
  ASSERT_EQ(articulo->Update(sql_), 1);
  EXPECT_EQ(Codigos("ARTIMPRE", "CODIMPRE_", "TE"), "BARRA;");
  EXPECT_EQ(Codigos("ARTMONITOR", "CODMON_", "TE"), "COCINA;");
  EXPECT_EQ(Codigos("ARTGRUPOEXTRA", "GRUPOEXTRA_", "TE"), "");

  // Replacing the only printer code keeps the count at one yet makes the list differ from what was
  // loaded, so it is written back.
  articulo->GetImpresora(0)->SetCodigoDispositivo("TERRAZA");
  articulo->AddMonitor()->SetCodigoDispositivo("BARRA");
  ASSERT_EQ(articulo->Update(sql_), 1);
  EXPECT_EQ(Codigos("ARTIMPRE", "CODIMPRE_", "TE"), "TERRAZA;");
  EXPECT_EQ(Codigos("ARTMONITOR", "CODMON_", "TE"), "BARRA;COCINA;");

  // Back to the codes it was loaded with, after a write-back: written again.
  articulo->GetImpresora(0)->SetCodigoDispositivo("BARRA");
  articulo->DeleteMonitor(1);
  ASSERT_EQ(articulo->Update(sql_), 1);
  EXPECT_EQ(Codigos("ARTIMPRE", "CODIMPRE_", "TE"), "BARRA;");
  EXPECT_EQ(Codigos("ARTMONITOR", "CODMON_", "TE"), "COCINA;");
}

// Deleting the article removes its rows in the four link tables but leaves the printer and the
// extras group themselves.
TEST_F(ArticuloSatelitesTest, DeletingTheArticleTakesItsLinks) {
  Dispositivos();
  Run("INSERT INTO GRUPOEXTRA VALUES ('G1', 'Uno', NULL, NULL)");
  {
    TArticuloConCompanias articulo;
    articulo->SetArticulo("BORRAR");
    articulo->AddImpresora()->SetCodigoDispositivo("BARRA");
    articulo->AddMonitor()->SetCodigoDispositivo("BARRA");
    articulo->AddGrupoExtra()->SetGrupoExtra("G1");
    articulo->AddCodigoBarras()->SetCodigo("8400");
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }
  const char* tablas[] = {"ARTIMPRE", "ARTMONITOR", "ARTGRUPOEXTRA", "CODIGOBARRAS"};
  // Each table holds exactly one row for the article before the delete.
  for (const char* tabla : tablas) ASSERT_EQ(Count(tabla, "ARTICULO_='BORRAR'"), 1) << tabla;

  TArticuloConCompanias articulo;
  articulo->SetArticulo("BORRAR");
  EXPECT_EQ(articulo->Delete(sql_), 1);
  for (const char* tabla : tablas) EXPECT_EQ(Count(tabla, "ARTICULO_='BORRAR'"), 0) << tabla;
  EXPECT_EQ(Count("IMPRESORA", "CODIMPRE_='BARRA'"), 1);
  EXPECT_EQ(Count("GRUPOEXTRA", "GRUPOEXTRA_='G1'"), 1);
}

}  // namespace
