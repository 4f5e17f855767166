/*
 * Tests the code list that is kept as comma-separated text: removing a quoted code, adding one and
 * reading its items. Each case builds a TListaCodigos from a string, calls Remove, Add, Elementos,
 * Codigos or Vacia, and checks the text or vector that results.
 */
#include "partners/cacaolat/ListaCodigos.h"

#include <gtest/gtest.h>

namespace {

using Filas = std::vector<std::string>;

// Removing a code also drops one adjacent comma: "B" from "'A','B','C'" leaves "'A','C'", and
// removing the only code leaves "".
TEST(ListaCodigosTest, RemovingQuotedCodesMendsTheCommas) {
  struct Caso {
    std::string lista;
    Filas quitar;
    std::string queda;
  } casos[] = {
      {"'A','B','C'", {"B"}, "'A','C'"},
      {"'A','B','C'", {"A"}, "'B','C'"},
      {"'A','B','C'", {"C"}, "'A','B'"},
      {"'A'", {"A"}, ""},
      // Several selected rows, each removed in turn.
      {"'A','B','C','D'", {"B", "C"}, "'A','D'"},
      {"'A','B','C'", {"A", "C"}, "'B'"},
      // Removal looks for the quoted code: a list stored without quotes stays.
      {"A,B", {"A"}, "A,B"},
      // A code that is a part of another is not touched.
      {"'AB','B'", {"B"}, "'AB'"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lista);
    TListaCodigos lista(c.lista);
    // Removals run in order on one object, so each one works on the text the previous one left.
    for (const std::string& x : c.quitar) lista.Remove(x);
    EXPECT_EQ(lista.Texto(), c.queda);
  }
}

TEST(ListaCodigosTest, AddingAppendsQuotedUnlessTheCodeIsThereQuotedOrNot) {
  struct Caso {
    std::string lista;
    std::string codigo;
    std::string queda;
    bool anadido;
  } casos[] = {
      {"", "A", "'A'", true},        {"   ", "A", "'A'", true},
      {"'A'", "B", "'A','B'", true}, {"'A','B'", "B", "'A','B'", false},
      {"A,B", "A", "A,B", false},    {"'A1'", "A", "'A1','A'", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lista + " + " + c.codigo);
    TListaCodigos lista(c.lista);
    // Add matches whole items, quoted or not: "B" in "'A','B'" and "A" in "A,B" return false and
    // leave the text as it was, while "A" next to "'A1'" is appended as "'A'".
    EXPECT_EQ(lista.Add(c.codigo), c.anadido);
    EXPECT_EQ(lista.Texto(), c.queda);
  }
}

TEST(ListaCodigosTest, RowsAreTheElementsWithoutQuotesAndCodesSkipBlanks) {
  EXPECT_EQ(TListaCodigos("'A1','B2'").Elementos(), (Filas{"A1", "B2"}));
  EXPECT_EQ(TListaCodigos("A,B").Elementos(), (Filas{"A", "B"}));
  EXPECT_EQ(TListaCodigos("").Elementos(), Filas{});
  // Elementos drops every quote character, so "O'B" gives "OB", while Codigos keeps an inner quote
  // ("'O'B'" gives "O'B") and skips blank items.
  EXPECT_EQ(TListaCodigos("O'B").Elementos(), Filas{"OB"});
  EXPECT_EQ(TListaCodigos("'A', ,'B',").Codigos(), (Filas{"A", "B"}));
  EXPECT_EQ(TListaCodigos("'O'B',C").Codigos(), (Filas{"O'B", "C"}));
  EXPECT_TRUE(TListaCodigos("  ").Vacia());
  EXPECT_FALSE(TListaCodigos("'A'").Vacia());
}

}  // namespace
