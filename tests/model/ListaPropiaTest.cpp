#include "model/core/ListaPropia.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/Exception.h"
#include "platform/db/Statement.h"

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

// A list rewritten whole runs its one delete before the inserts, however it
// was filled; a list that says it does not hold the stored rows leaves them
// and writes nothing.
TEST(SateliteReemplazarTodas, DeletesOnceThenInsertsUnlessTheListIsNotTheStoredRows) {
  const struct {
    const char* caso;
    std::optional<bool> sonLasGuardadas;
    const char* pasos;
  } casos[] = {
      {"no mark: always the stored rows", std::nullopt, "DI"},
      {"marked as the stored rows", true, "DI"},
      {"marked as not the stored rows", false, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TListaPropia<Item> lista;
    db::Statement sql;
    std::string pasos;
    satelite::ReemplazarTodas regla{.borrarTodas = [&](db::Statement&) { pasos += "D"; },
                                    .insertar = [&](db::Statement&) { pasos += "I"; },
                                    .sonLasGuardadas = {}};
    if (c.sonLasGuardadas) regla.sonLasGuardadas = [&] { return *c.sonLasGuardadas; };
    satelite::Sincronizar(lista, sql, regla);
    EXPECT_EQ(pasos, c.pasos);
  }
}

// Rows keyed by place: every item is numbered before the one delete of what
// lies outside the new numbers, so that the delete keeps exactly the rows
// the items will update.
TEST(SatelitePorPosicion, NumbersEveryItemThenDeletesOutsideTheCountThenWritesInOrder) {
  TListaPropia<Item> lista;
  for (const char* c : {"A", "B", "C"}) lista.Add()->codigo = c;
  db::Statement sql;
  std::string pasos;
  const int cuantas = satelite::Sincronizar(
      lista, sql,
      satelite::PorPosicion<Item>{
          .numerar = [&](Item& i, int32_t p) { i.codigo += std::to_string(p); },
          .borrarFuera = [&](db::Statement&, int32_t n) { pasos += "D" + std::to_string(n) + " "; },
          .escribir = [&](Item& i) { pasos += i.codigo + " "; }});
  EXPECT_EQ(cuantas, 3);
  EXPECT_EQ(pasos, "D3 A0 B1 C2 ");

  TListaPropia<Item> vacia;
  pasos.clear();
  satelite::Sincronizar(
      vacia, sql,
      satelite::PorPosicion<Item>{
          .numerar = [](Item&, int32_t) {},
          .borrarFuera = [&](db::Statement&, int32_t n) { pasos += "D" + std::to_string(n); },
          .escribir = [&](Item&) { pasos += "W"; }});
  EXPECT_EQ(pasos, "D0");  // an empty list deletes every stored row
}

TEST(SateliteIgualEnSql, TrailingBlanksDoNotCountLetterCaseDoes) {
  EXPECT_TRUE(satelite::IgualEnSql("A1  ", "A1"));
  EXPECT_FALSE(satelite::IgualEnSql(" A1", "A1"));
  EXPECT_FALSE(satelite::IgualEnSql("a1", "A1"));
}

}  // namespace
