/*
 * Tests how a warehouse line's text set stores, reloads and copies its texts. InsertLineas or
 * Update on a line writes one row per text to the table of the side that owns the line, numbered
 * by LIN from 0 in the order the texts were added. Select replaces what the set holds with the
 * stored rows. A set whose line belongs to no document, or that has no line, writes and reads
 * nothing. Every test keeps its documents in series 3, because Filas reads only that series.
 */
#include "model/articles/Articulo.h"
#include "model/core/ConjuntoTextos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/core/EntradaAlmacen.h"
#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

// Works on the shared company database in a transaction that is rolled back.
class ConjuntoTextosTest : public testing::Test {
protected:
  // Returns the series-3 rows of the given table, ordered by line and then text, each as its six
  // key and text columns joined by "|" (for example "9|3|12|0|1|dos"). The table name is pasted
  // straight into the SQL.
  std::vector<std::string> Filas(const std::string& tabla) {
    std::vector<std::string> filas;
    db::Query q(db_, tr_);
    q.SetSQL("SELECT TIPO_, SERIE_, NUMERO_, NUM_LIN, LIN, TEXTO FROM " + tabla +
             " WHERE SERIE_ = 3 ORDER BY NUM_LIN, LIN");
    q.Open();
    for (; !q.Eof(); q.Next()) {
      std::string fila;
      // The bar goes only before the second and later columns, so six fields give five bars.
      for (int i = 0; i < q.FieldCount(); ++i) fila += (i ? "|" : "") + q.Fields(i).AsString();
      filas.push_back(fila);
    }
    return filas;
  }
  // Both document kinds get the same key (type 9, series 3, number 12), so rows from either table
  // can be compared with one expected list.
  template <typename Documento>
  void Preparar(Documento& documento) {
    documento.SetTipo(9);
    documento.GetSerie().SetSerie(3);
    documento.SetNumero(12);
  }

  // tr_, query_ and sql_ are built from db_ and tr_, so they must stay declared after them.
  db::Database& db_ = testing_support::TestDatabase::Get().Company();
  db::Transaction tr_{db_};
  db::Query query_{db_, tr_};
  db::Statement sql_{db_, tr_};
};

TEST_F(ConjuntoTextosTest, TextsAreStoredInOrderOnTheTableOfTheLinesSide) {
  TSalidaAlmacen salida;
  Preparar(salida);
  TEntradaAlmacen entrada;
  Preparar(entrada);
  // Each document's first line gets the same three texts, so both tables should hold identical
  // rows with NUM_LIN 0.
  for (TLineaAlmacen* linea : {&salida.AddLinea(), &entrada.AddLinea()}) {
    linea->GetTextos().Add("uno");
    linea->GetTextos().Add("dos");
    linea->GetTextos().Add("tres");
  }
  salida.InsertLineas(sql_);
  entrada.InsertLineas(sql_);
  const std::vector<std::string> esperadas = {"9|3|12|0|0|uno", "9|3|12|0|1|dos",
                                              "9|3|12|0|2|tres"};
  EXPECT_EQ(Filas("TEXTOS_SALIDA"), esperadas);
  EXPECT_EQ(Filas("TEXTOS_ENTRADA"), esperadas);

  // A second line numbered 0 already holds "se va". Select leaves only the three stored texts, so
  // a reload drops what was in memory, and every loaded item is owned by this set.
  TLineaAlmacen& leida = salida.AddLinea();
  leida.SetNumLin(0);
  leida.GetTextos().Add("se va");
  leida.GetTextos().Select(query_);
  ASSERT_EQ(leida.GetTextos().GetCount(), 3);
  EXPECT_EQ(leida.GetTextos().GetItem(0).GetTexto(), "uno");
  EXPECT_EQ(leida.GetTextos().GetItem(2).GetTexto(), "tres");
  EXPECT_EQ(leida.GetTextos().GetItem(2).GetOwner(), &leida.GetTextos());
}

TEST_F(ConjuntoTextosTest, ALineWithoutTextsWritesNoneAndItsUpdateDeletesTheStored) {
  TSalidaAlmacen documento;
  Preparar(documento);
  TLineaAlmacen& linea = documento.AddLinea();
  linea.GetArticulo().SetArticulo("ART1");
  documento.InsertLineas(sql_);
  EXPECT_TRUE(Filas("TEXTOS_SALIDA").empty());

  // Update writes the texts added after the insert. After Clear, the next Update leaves no row for
  // the line.
  linea.GetTextos().Add("nuevo");
  linea.Update(sql_);
  EXPECT_EQ(Filas("TEXTOS_SALIDA"), (std::vector<std::string>{"9|3|12|0|0|nuevo"}));
  linea.GetTextos().Clear();
  linea.Update(sql_);
  EXPECT_TRUE(Filas("TEXTOS_SALIDA").empty());
}

TEST_F(ConjuntoTextosTest, ASetWhoseLineHasNoDocumentDoesNothing) {
  // This line was never added to a document, so it has no table. Insert, Delete and Select all do
  // nothing, and Select does not fill the set.
  TLineaAlmacen suelta;
  suelta.GetTextos().Add("sin documento");
  suelta.GetTextos().Insert(sql_);
  suelta.GetTextos().Delete(sql_);
  EXPECT_TRUE(Filas("TEXTOS_SALIDA").empty());
  EXPECT_TRUE(Filas("TEXTOS_ENTRADA").empty());
  suelta.GetTextos().Select(query_);
  EXPECT_EQ(suelta.GetTextos().GetCount(), 0);

  TConjuntoTextos sinLinea;
  sinLinea.Add("nada");
  sinLinea.Insert(sql_);
  sinLinea.Select(query_);
  EXPECT_EQ(sinLinea.GetCount(), 0);
}

// Assign from an empty set empties this set and keeps its own line as owner. From a set with texts
// it takes that set's owner, and each copied item points to the copying set.
TEST_F(ConjuntoTextosTest, AssignTakesTheOtherOwnerOnlyFromASetWithTexts) {
  TLineaAlmacen propia;
  TLineaAlmacen otra;
  propia.GetTextos().Add("viejo");
  TConjuntoTextos vacio;
  propia.GetTextos().Assign(vacio);
  EXPECT_EQ(propia.GetTextos().GetCount(), 0);
  EXPECT_EQ(propia.GetTextos().GetOwner(), &propia);

  otra.GetTextos().Add("a");
  otra.GetTextos().Add("b");
  TConjuntoTextos copia;
  copia.Assign(otra.GetTextos());
  EXPECT_EQ(copia.GetOwner(), &otra);
  ASSERT_EQ(copia.GetCount(), 2);
  EXPECT_EQ(copia.GetItem(1).GetTexto(), "b");
  EXPECT_EQ(copia.GetItem(1).GetOwner(), &copia);
}

}  // namespace
