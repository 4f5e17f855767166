/*
 * Tests TTablaComision, a commission table stored as COMISIONVENDEDOR rows, one row per line. Each
 * line is scoped by article, subfamily or family code. Linea writes raw rows with empty codes
 * stored as NULL, and Guardadas reads back each row's line number and scope. The tests cover the
 * first free code, the single placeholder row that stands for a table with no lines, loading with
 * names, renumbering on write, deep copies, and an update whose delete meets a lock.
 */
#include "model/pricing/TablaComision.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/SubFamilia.h"
#include "platform/core/Exception.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::CompanyDbFixture;

class TablaComisionTest : public CompanyDbFixture {
protected:
  // Column order is table, line, article, subfamily, family, commission. The commission goes
  // through std::to_string, so 2.5 is written as 2.500000.
  void Linea(int tabla, int numLin, const std::string& articulo, const std::string& subfamilia,
             const std::string& familia, double comision) {
    auto texto = [](const std::string& s) {
      return s.empty() ? std::string("NULL") : "'" + s + "'";
    };
    Run("INSERT INTO COMISIONVENDEDOR VALUES (" + std::to_string(tabla) + ", " +
        std::to_string(numLin) + ", " + texto(articulo) + ", " + texto(subfamilia) + ", " +
        texto(familia) + ", " + std::to_string(comision) + ")");
  }

  // NUM_LIN and the scope of each stored row of the table, in line order.
  std::vector<std::string> Guardadas(int tabla) {
    std::vector<std::string> filas;
    for (auto& f : Rows("SELECT NUM_LIN, COALESCE(ARTICULO_, '-') || '/' || "
                        "COALESCE(SUBFAMILIA_, '-') || '/' || COALESCE(FAMILIA_, '-') AS AMBITO "
                        "FROM COMISIONVENDEDOR WHERE TABLACOMISION_ = " +
                        std::to_string(tabla) + " ORDER BY NUM_LIN"))
      filas.push_back(std::to_string(f["NUM_LIN"].AsInt64()) + " " + f["AMBITO"].AsString());
    return filas;
  }
};

TEST_F(TablaComisionTest, NextCodeIsTheFirstGapFromOne) {
  struct Caso {
    std::vector<int> codigos;
    int siguiente;
  };
  // No codes gives 1; 1,2,3 gives 4; 1,3 gives 2, the gap; 2,3 gives 1, since 1 is free.
  const Caso casos[] = {{{}, 1}, {{1, 2, 3}, 4}, {{1, 3}, 2}, {{2, 3}, 1}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.siguiente);
    Run("DELETE FROM COMISIONVENDEDOR");
    for (int codigo : caso.codigos) {
      // Two rows of one table count once.
      Linea(codigo, 0, "", "", "F1", 1);
      Linea(codigo, 1, "", "", "F2", 1);
    }
    TTablaComision tabla;
    EXPECT_EQ(tabla.GetSiguienteCodigo(query_).AsInt64(), caso.siguiente);
  }
}

TEST_F(TablaComisionTest, NextCodeRaisesWhenEverySixteenBitCodeIsTaken) {
  Run("DELETE FROM COMISIONVENDEDOR");
  // Fills every code from 1 to 32767 with a placeholder row, so no positive 16-bit code is left.
  Run("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 32767) DO BEGIN "
      "INSERT INTO COMISIONVENDEDOR (TABLACOMISION_, NUM_LIN) VALUES (:I, -1); I = I + 1; END "
      "END");
  TTablaComision tabla;
  try {
    tabla.GetSiguienteCodigo(query_);
    FAIL() << "a taken code was handed out";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No quedan códigos de tabla de comisiones libres.");
  }
}

TEST_F(TablaComisionTest, ATableWithoutLinesIsOnePlaceholderRow) {
  TTablaComision tabla;
  tabla.SetCodigo(Variant(7));
  // A table with no lines is written as one row with NUM_LIN -1 and all codes NULL, so Insert
  // counts 1.
  EXPECT_EQ(tabla.Insert(sql_), 1);
  EXPECT_EQ(Guardadas(7), (std::vector<std::string>{"-1 -/-/-"}));
  EXPECT_TRUE(tabla.GetNuevo());  // the insert leaves the flags

  TTablaComision leida;
  leida.SetCodigo(Variant(7));
  // The placeholder row counts as found, yet it yields no lines.
  EXPECT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(leida.GetCount(), 0);
  EXPECT_TRUE(leida.GetCargado());
  EXPECT_FALSE(leida.GetNuevo());

  TTablaComision ninguna;
  ninguna.SetCodigo(Variant(8));
  // An unknown code returns 0 and leaves the object new.
  EXPECT_EQ(ninguna.Select(query_), 0);
  EXPECT_TRUE(ninguna.GetNuevo());
}

TEST_F(TablaComisionTest, LinesLoadByPositionWithTheirNamesAndAreStoredRenumbered) {
  Run("INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F1', 'Cervezas')");
  Run("INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S1', 'F1', 'Lager')");
  // Stored line numbers 0, 4 and 9; the load numbers the lines by position as 0, 1 and 2.
  Linea(3, 0, "", "", "F1", 2.5);
  Linea(3, 4, "", "S1", "", 3);
  Linea(3, 9, "", "", "F9", 4);

  TTablaComision tabla;
  tabla.SetCodigo(Variant(3));
  EXPECT_EQ(tabla.Select(query_), 3);
  ASSERT_EQ(tabla.GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tabla.GetLinea(i)->GetNumLin(), i);
  EXPECT_EQ(tabla.GetLinea(0)->GetFamilia().GetFamilia(), "F1");
  EXPECT_EQ(tabla.GetLinea(0)->GetFamilia().GetNombre(), "Cervezas");
  EXPECT_DOUBLE_EQ(tabla.GetLinea(0)->GetComision(), 2.5);
  EXPECT_EQ(tabla.GetLinea(1)->GetSubFamilia().GetNombre(), "Lager");
  // F9 has no FAMILIA row, so its name reads as empty instead of raising.
  EXPECT_EQ(tabla.GetLinea(2)->GetFamilia().GetNombre(), "");  // no such family
  EXPECT_THROW(tabla.GetLinea(3), Exception);

  // Update rewrites the lines with their positions as line numbers and returns the number of rows
  // written.
  EXPECT_EQ(tabla.Update(sql_), 3);
  // A line with only a family keeps the other two codes NULL.
  EXPECT_EQ(Guardadas(3), (std::vector<std::string>{"0 -/-/F1", "1 -/S1/-", "2 -/-/F9"}));

  tabla.ClearLineas();
  // With no lines left, Update writes the placeholder row alone.
  EXPECT_EQ(tabla.Update(sql_), 1);
  EXPECT_EQ(Guardadas(3), (std::vector<std::string>{"-1 -/-/-"}));
}

TEST_F(TablaComisionTest, SetDatosWithoutArticleColumnTakesOnlyTheCode) {
  Linea(5, 0, "", "", "F1", 1);
  // No ARTICULO_ column, so SetDatos takes the code and loads no lines.
  query_.SetSQL("SELECT TABLACOMISION_, NUM_LIN FROM COMISIONVENDEDOR WHERE TABLACOMISION_ = 5");
  ASSERT_TRUE(query_.OpenFirst());
  TTablaComision tabla;
  tabla.SetDatos(query_);
  query_.Close();
  EXPECT_EQ(tabla.GetCodigo().AsInt64(), 5);
  EXPECT_EQ(tabla.GetCount(), 0);
}

TEST_F(TablaComisionTest, ACopyOwnsItsLinesAndWritesThemUnderItsOwnCode) {
  TTablaComision origen;
  origen.SetCodigo(Variant(11));
  for (const char* familia : {"F1", "F2"}) {
    auto linea = std::make_unique<TLineaTablaComision>();
    linea->GetFamilia().SetFamilia(familia);
    linea->SetComision(1.5);
    origen.AddLinea(std::move(linea));
  }
  TTablaComision copia;
  // Assign copies each line, so renaming the copy's first family leaves the origin's as F1.
  copia.Assign(origen);
  copia.SetCodigo(Variant(12));
  copia.GetLinea(0)->GetFamilia().SetFamilia("F9");
  EXPECT_EQ(origen.GetLinea(0)->GetFamilia().GetFamilia(), "F1");
  // Each copied line points back to the copy, not to the origin.
  EXPECT_EQ(copia.GetLinea(1)->GetTabla(), &copia);

  EXPECT_EQ(copia.Insert(sql_), 2);
  EXPECT_EQ(Guardadas(12), (std::vector<std::string>{"0 -/-/F9", "1 -/-/F2"}));
  EXPECT_TRUE(Guardadas(11).empty());
}

TEST_F(TablaComisionTest, UpdateRaisesAFailedDeleteAndInsertsNothing) {
  // With nowait, a lock conflict fails at once instead of waiting for the other transaction.
  const std::vector<std::string> sinEspera{"read_committed", "rec_version", "nowait"};
  auto ejecutar = [&](db::Transaction& tr, const std::string& texto) {
    db::Statement s(db_, tr);
    s.SetSQL(texto);
    s.ExecQuery();
  };
  // A stored table whose row another workstation is changing: the delete
  // meets its lock.
  struct Limpieza {
    std::function<void()> f;
    ~Limpieza() { f(); }
  } limpieza{[&] {
    db::Transaction fin(db_);
    ejecutar(fin, "DELETE FROM COMISIONVENDEDOR WHERE TABLACOMISION_ = 21");
    fin.Commit();
  }};
  {
    db::Transaction alta(db_);
    ejecutar(alta, "INSERT INTO COMISIONVENDEDOR VALUES (21, 0, NULL, NULL, 'F1', 1)");
    alta.Commit();
  }
  db::Transaction otro(db_, sinEspera);
  // Left uncommitted, this update holds a lock on table 21's row.
  ejecutar(otro, "UPDATE COMISIONVENDEDOR SET COMISION = 2 WHERE TABLACOMISION_ = 21");

  db::Transaction mio(db_, sinEspera);
  db::Statement sql(db_, mio);
  TTablaComision tabla;
  tabla.SetCodigo(Variant(21));
  auto linea = std::make_unique<TLineaTablaComision>();
  linea->GetFamilia().SetFamilia("F5");
  tabla.AddLinea(std::move(linea));
  // Update deletes before it inserts, so the lock conflict raises first.
  EXPECT_THROW(tabla.Update(sql), Exception);

  db::Query q(db_, mio);
  q.SetSQL("SELECT COUNT(*) FROM COMISIONVENDEDOR WHERE TABLACOMISION_ = 21 AND FAMILIA_ = 'F5'");
  ASSERT_TRUE(q.OpenFirst());
  // The failed delete stopped the update before the F5 line was inserted.
  EXPECT_EQ(q.Fields(0).AsInteger(), 0);
  q.Close();
  mio.Rollback();
  otro.Rollback();
}

}  // namespace
