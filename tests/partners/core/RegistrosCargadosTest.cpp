#include "partners/core/RegistrosCargados.h"

#include <gtest/gtest.h>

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

}  // namespace
