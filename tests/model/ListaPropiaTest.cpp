#include "model/core/ListaPropia.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exception.h"

namespace {

struct Item {
  std::string codigo;
};

TEST(ListaPropia, PositionsOutsideTheListRaiseTheListIndexError) {
  TListaPropia<Item> lista;
  lista.Add()->codigo = "A";
  lista.Add(std::make_unique<Item>(Item{"B"}));
  EXPECT_EQ(lista.Get(1)->codigo, "B");
  EXPECT_THROW(lista.Get(2), Exception);
  EXPECT_THROW(lista.Delete(-1), Exception);
  lista.Delete(0);
  ASSERT_EQ(lista.Count(), 1);
  EXPECT_EQ(lista.Get(0)->codigo, "B");
}

TEST(ListaPropia, TheLoadedMarkHoldsOnlyForItsCodeAndClearForgetsIt) {
  TListaPropia<Item> lista;
  EXPECT_FALSE(lista.Cargada(""));
  lista.MarcarCargada("ART1");
  EXPECT_TRUE(lista.Cargada("ART1"));
  EXPECT_FALSE(lista.Cargada("ART2"));  // the owner's code changed since
  lista.Add();
  lista.Add();
  EXPECT_EQ(lista.Clear(), 2);
  EXPECT_FALSE(lista.Cargada("ART1"));
  EXPECT_TRUE(lista.Empty());
}

TEST(ListaPropia, IteratesOverTheItemsInOrder) {
  TListaPropia<Item> lista;
  for (const char* c : {"A", "B", "C"}) lista.Add()->codigo = c;
  std::string visto;
  for (Item& item : lista) visto += item.codigo;
  EXPECT_EQ(visto, "ABC");
}

TEST(ListaPropia, InsertsAtAPositionAndSortsKeepingEqualItemsInOrder) {
  TListaPropia<Item> lista;
  for (const char* c : {"B2", "A1", "B1"}) lista.Add()->codigo = c;
  lista.Insertar(3, std::make_unique<Item>(Item{"A2"}));
  lista.Insertar(0, std::make_unique<Item>(Item{"C1"}));
  EXPECT_THROW(lista.Insertar(6, std::make_unique<Item>()), Exception);
  // By the letter alone: the B and the A keep the order they had.
  lista.Ordenar([](const Item& a, const Item& b) { return a.codigo[0] < b.codigo[0]; });
  std::string visto;
  for (Item& item : lista) visto += item.codigo + " ";
  EXPECT_EQ(visto, "A1 A2 B2 B1 C1 ");
}

// An item freed its own way (an article with its companions) is freed that
// way, whether by Delete, Clear or the list's end; an empty position counts.
TEST(ListaPropia, ItemsWithADeleterOfTheirOwnAreFreedByIt) {
  static int liberados = 0;
  using Puntero = std::unique_ptr<Item, void (*)(Item*)>;
  auto liberar = [](Item* item) {
    ++liberados;
    delete item;
  };
  liberados = 0;
  {
    TListaPropia<Item, Puntero> lista;
    for (int i = 0; i < 4; ++i) lista.Add(Puntero(new Item{"x"}, liberar));
    lista.Add(Puntero(nullptr, liberar));
    EXPECT_EQ(lista.Get(4), nullptr);
    lista.Delete(0);
    EXPECT_EQ(liberados, 1);
    EXPECT_EQ(lista.Clear(), 4);
    EXPECT_EQ(liberados, 4);
    lista.Add(Puntero(new Item{"y"}, liberar));
  }
  EXPECT_EQ(liberados, 5);
}

TEST(SateliteIgualEnSql, TrailingBlanksDoNotCountLetterCaseDoes) {
  EXPECT_TRUE(satelite::IgualEnSql("A1  ", "A1"));
  EXPECT_FALSE(satelite::IgualEnSql(" A1", "A1"));
  EXPECT_FALSE(satelite::IgualEnSql("a1", "A1"));
}

}  // namespace
