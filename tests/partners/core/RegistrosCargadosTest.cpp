#include "partners/core/RegistrosCargados.h"

#include <gtest/gtest.h>

#include "platform/core/Exception.h"

#include <string>
#include <vector>

namespace {

TEST(RegistrosCargadosTest, ARunChangesRowsInPlaceAndTheViewHearsOfEachChange) {
  TRegistrosCargados lista;
  std::vector<std::string> cambios;
  lista.SetObservador([&](TRegistrosCargados::Cambio cambio, size_t i) {
    static const char* nombres[] = {"+", "~", "-", "0"};
    cambios.push_back(nombres[static_cast<int>(cambio)] + std::to_string(i));
  });
  lista.Add({"Nuevo", 7, {"B123", "Bar Pepe"}});
  lista.Add({"Existe", 9, {"B456"}});
  lista.Add({"Nuevo", 7, {"B789", "Ultramarinos"}});

  lista.SetImagen(0, 9);
  lista.SetSubItem(1, 3, "nota");
  // A record that failed: an error row in its place.
  lista.Replace(2, {"Error", 4, {"Línea 3: fecha no válida"}});
  lista.Remove(1);

  ASSERT_EQ(lista.Count(), 2u);
  EXPECT_EQ(lista[0].imagen, 9);
  EXPECT_EQ(lista[0].SubItem(1), "Bar Pepe");
  EXPECT_EQ(lista[0].SubItem(5), "");
  EXPECT_EQ(lista[1].caption, "Error");
  EXPECT_EQ(lista[1].imagen, 4);
  EXPECT_EQ(cambios, (std::vector<std::string>{"+0", "+1", "+2", "~0", "~1", "~2", "-1"}));
  EXPECT_THROW(lista.Remove(5), std::out_of_range);
  lista.Clear();
  EXPECT_TRUE(lista.Empty());
}

TEST(RegistrosCargadosTest, CellsReadInPlaceAndSurviveRewritesOfOtherRows) {
  TRegistrosCargados lista;
  lista.Add("Nuevo", 7, {"B123", "", "Bar Pepe"});
  lista.Add({"Existe", 9, {}});
  // A cell copied from another row of the same store, while the buffer grows.
  lista.SetSubItem(1, 0, std::string(lista.SubItem(0, 2)));
  lista.Add(lista.Caption(0), 7, {lista.SubItem(0, 0), lista.Celda(1, 1)});
  // Rewriting rows many times leaves dead text behind; it is reclaimed and
  // every row still reads what it held.
  const std::string largo(4000, 'x');
  for (int vez = 0; vez < 200; ++vez) lista.SetSubItem(0, 1, largo + std::to_string(vez));

  EXPECT_EQ(lista.Celda(0, 0), "Nuevo");
  EXPECT_EQ(lista.SubItem(0, 0), "B123");
  EXPECT_EQ(lista.SubItem(0, 1), largo + "199");
  EXPECT_EQ(lista.SubItem(0, 2), "Bar Pepe");
  EXPECT_EQ(lista.Celdas(1), 2u);
  EXPECT_EQ(lista.SubItem(1, 0), "Bar Pepe");
  EXPECT_EQ(lista.SubItem(1, 4), "");
  EXPECT_EQ(lista[2].subItems, (std::vector<std::string>{"B123", "Bar Pepe"}));
  EXPECT_LT(lista.Memoria(), 64u * 1024 + 4 * largo.size());
  EXPECT_THROW(lista.Celda(3, 0), std::out_of_range);
  lista.Clear();  // a reload of a smaller file must not keep the last one's memory
  EXPECT_LT(lista.Memoria(), 64u);
}

TEST(RegistrosCargadosTest, SortingReordersTheRowsStablyByTextOrNumber) {
  struct Caso {
    size_t celda;
    TOrdenColumna orden;
    bool descendente;
    std::string esperado;  // the rows' captions in their new order
  };
  const Caso casos[] = {
      {1, TOrdenColumna::Texto, false, "ACBED"},  // letters without regard to case
      {1, TOrdenColumna::Texto, true, "DEBAC"},
      {2, TOrdenColumna::Numero, false, "DCEAB"},  // no number first, then by value
      {2, TOrdenColumna::Numero, true, "BAECD"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.esperado);
    TRegistrosCargados lista;
    lista.Add("A", 7, {"bar", "12,5"});
    lista.Add("B", 7, {"Café", "1.200,5"});
    lista.Add("C", 7, {"bar", "-3"});
    lista.Add("D", 4, {"zz"});
    lista.Add("E", 7, {"Tienda", "2"});
    size_t avisos = 0;
    lista.SetObservador([&](TRegistrosCargados::Cambio cambio, size_t) {
      avisos += cambio == TRegistrosCargados::Cambio::Reordenada;
    });
    lista.Ordena(caso.celda, caso.orden, caso.descendente);
    std::string orden;
    for (size_t i = 0; i < lista.Count(); ++i) orden += lista.Caption(i);
    EXPECT_EQ(orden, caso.esperado);
    EXPECT_EQ(avisos, 1u);
  }
}

}  // namespace

namespace {

const TDisenoFila& Diseno() {
  static const TDisenoFila diseno({{"CODIGO", TTipoCampo::Texto, 0},
                                   {"PRECIO", TTipoCampo::Numero, 1},
                                   {"ALTA", TTipoCampo::Fecha}});
  return diseno;
}

TEST(RegistrosCargadosTest, FieldsReadByNameAndKeepTheirValuesThroughRewrites) {
  TRegistrosCargados lista;
  const double valores[][2] = {{12.5, 45000}, {-0.125, 0}, {kValorNoLeido, kValorNoLeido}};
  lista.Add("Nuevo", 7, {"B123", "12,50"}, Diseno(), valores[0]);
  lista.Add("Nuevo", 7, {"B456", "-0,13"}, Diseno(), valores[1]);
  lista.Add("Error", 4, {"B789", "doce"}, Diseno(), valores[2]);
  lista.Add("Sin diseño", 0, {"X"});

  // Rewriting rows many times leaves dead text and values behind; once it
  // is reclaimed every row still reads what it held.
  const std::string largo(4000, 'x');
  for (int vez = 0; vez < 200; ++vez) lista.SetCaption(0, largo + std::to_string(vez));
  lista.Remove(3);
  lista.Add(lista[1]);

  EXPECT_EQ(lista.Texto(0, "CODIGO"), "B123");
  EXPECT_EQ(lista.Valor(0, "PRECIO"), 12.5);
  EXPECT_EQ(lista.Valor(0, "ALTA"), 45000);
  // The list shows "-0,13"; the value is what the load read.
  EXPECT_EQ(lista.Valor(1, "PRECIO"), -0.125);
  EXPECT_EQ(lista.Valor(3, "PRECIO"), -0.125);
  EXPECT_EQ(lista.Texto(3, "CODIGO"), "B456");
  EXPECT_EQ(lista.Diseno(3), &Diseno());
  try {
    lista.Valor(2, "PRECIO");
    ADD_FAILURE() << "a value the load could not read";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "'doce' no es un valor numérico válido");
  }
  EXPECT_THROW(lista.Valor(2, "ALTA"), Exception);
  EXPECT_TRUE(lista.Leido(0, "ALTA"));
  EXPECT_FALSE(lista.Leido(2, "ALTA"));
  try {
    lista.Valor(0, "PRECIO_COMPRA");
    ADD_FAILURE() << "a name the layout lacks";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("PRECIO_COMPRA"), std::string::npos);
  }
  EXPECT_THROW(lista.Valor(0, "CODIGO"), std::logic_error);  // a text has no value
  EXPECT_THROW(lista.Texto(0, "ALTA"), std::logic_error);    // nor a cell here

  lista.SetTexto(1, "CODIGO", "C001");
  EXPECT_EQ(lista.SubItem(1, 0), "C001");
  EXPECT_EQ(lista.Valor(1, "PRECIO"), -0.125);
  EXPECT_LT(lista.Memoria(), 64u * 1024 + 4 * largo.size());
}

TEST(RegistrosCargadosTest, ARowWithoutLayoutReadsEmptyAndHasNoValue) {
  TRegistrosCargados lista;
  lista.Add(std::string_view(), 4, {});
  EXPECT_EQ(lista.Diseno(0), nullptr);
  EXPECT_EQ(lista.Texto(0, "CODIGO"), "");
  EXPECT_THROW(lista.Valor(0, "PRECIO"), Exception);
  EXPECT_FALSE(lista.Leido(0, "PRECIO"));
}

}  // namespace
