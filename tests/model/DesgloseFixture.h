#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/FixedClock.h"
#include "tests/support/TestDatabase.h"

namespace desglose_fixture {

using Fila = std::map<std::string, Variant>;
// (property, value) of a stored variant, and (warehouse, stock) of its rows.
using ValoresDesglose = std::vector<std::pair<std::string, std::string>>;
using StockDesglose = std::vector<std::pair<std::string, double>>;

inline const TDateTime kAhora = EncodeDateTime({2024, 3, 5, 10, 20, 30, 0});

// The shared company database in a transaction rolled back after each test,
// with an article "ART" stored under subfamily "SF1" and helpers that store
// properties and variants the way the ERP's own programs leave them.
class DesgloseFixture : public company_db_fixture::CompanyDbFixture {
protected:
  void SetUp() override {
    articulo_->SetArticulo("ART");
    articulo_->GetSubFamilia()->SetSubFamilia("SF1");
    ASSERT_EQ(articulo_->Insert(sql_), 1);
  }

  // A stored property whose values are described as "Desc <value>", in
  // list order; linked to the article and loaded into its property set.
  TPropiedad* Propiedad(const std::string& codigo, const std::vector<std::string>& valores,
                        bool variables = false, bool dinamicos = false,
                        const std::string& nombre = "") {
    Run("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE, VALORESVARIABLES, VALORESDINAMICOS) VALUES ('" +
        codigo + "', '" + nombre + "', " + (variables ? "1" : "0") + ", " +
        (dinamicos ? "1" : "0") + ")");
    int orden = 1;
    for (const std::string& valor : valores)
      Run("INSERT INTO VALOR_PROP (PROPIEDAD_, VALOR, DESCRIPCION, ORDEN) VALUES ('" + codigo +
          "', '" + valor + "', 'Desc " + valor + "', " + std::to_string(orden++) + ")");
    Run("INSERT INTO ART_PROP (ARTICULO_, PROPIEDAD_) VALUES ('ART', '" + codigo + "')");
    TPropiedad* propiedad = articulo_->GetPropiedades().Add();
    propiedad->SetPropiedad(codigo);
    propiedad->SelectForArticulo(query_, "ART");
    return propiedad;
  }

  // A stored variant of the article: its row, its values and its stock rows.
  void Variante(int numero, const ValoresDesglose& valores, const StockDesglose& stock = {}) {
    const std::string n = std::to_string(numero);
    Run("INSERT INTO DESGLOSE (DESGLOSE_, ARTICULO_, TARIFA1, FACTOR, FACTORCOMPRA) VALUES (" + n +
        ", 'ART', " + n + "0, 1, 1)");
    for (const auto& [propiedad, valor] : valores)
      Run("INSERT INTO DESG_PROP_VAL (PROPIEDAD_, VALOR_, DESGLOSE_, ARTICULO_) VALUES ('" +
          propiedad + "', '" + valor + "', " + n + ", 'ART')");
    for (const auto& [almacen, cantidad] : stock)
      Run("INSERT INTO DESG_ALMACEN (ALMACEN_, DESGLOSE_, ARTICULO_, STOCK, EXMIN, EXMAX) VALUES "
          "('" +
          almacen + "', " + n + ", 'ART', " + std::to_string(cantidad) + ", 1, 2)");
  }

  testing_support::FixedClock clock_{kAhora};
  TArticuloConCompanias articulo_;
};

}  // namespace desglose_fixture
