#pragma once
#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/Kit.h"
#include "tests/model/CompanyDbFixture.h"

namespace articulo_fixture {

// The rolled-back company database with the steps the tests of articles and
// kits share: storing an article whose companions (family, subfamily, unit,
// VAT...) are empty, and listing a component in a kit.
class ArticuloFixture : public company_db_fixture::CompanyDbFixture {
protected:
  // Stores the article under the code, with the name and cost price given.
  void GuardarArticulo(const std::string& codigo, const std::string& nombre = "",
                       double coste = 0) {
    TArticuloConCompanias articulo;
    articulo->SetArticulo(codigo);
    articulo->SetNombre(nombre);
    articulo->SetPrecioCoste(coste);
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }

  static void Componente(TKit& kit, const std::string& codigo, double factor, double coste = 0) {
    TArticulo* articulo = kit.NewArticulo();
    articulo->SetArticulo(codigo);
    articulo->SetFactor(factor);
    articulo->SetPrecioCoste(coste);
  }
};

}  // namespace articulo_fixture
