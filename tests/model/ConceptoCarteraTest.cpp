/*
 * Tests the receivable (client, 'C') and payable (supplier, 'P') portfolio concepts, which share
 * CONCEPTOCARTERA and are told apart by TIPO_. Each kind has its own default booking side: H for
 * clients and D for suppliers. The same code can exist once per kind without Update, Select or
 * Delete touching the other. GetSiguienteCodigo looks for a free code only among the rows of its
 * own kind, up to 9999, and throws when none is left.
 */
#include "model/treasury/ConceptoCartera.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/treasury/ConceptoCarteraCliente.h"
#include "model/treasury/ConceptoCarteraProveedor.h"
#include "platform/core/Exception.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

class ConceptoCarteraTest : public company_db_fixture::CompanyDbFixture {
protected:
  // The description is "c", the code and the kind, e.g. "c8C"; the side defaults to D.
  void Guardar(int codigo, char tipo, const std::string& partida = "D") {
    Run("INSERT INTO CONCEPTOCARTERA (CONCEPTO_, TIPO_, DESCRIPCION, PARTIDA) VALUES (" +
        std::to_string(codigo) + ", '" + tipo + "', 'c" + std::to_string(codigo) + tipo + "', '" +
        partida + "')");
  }
  // Codes from..to of the kind, in one statement.
  void GuardarTramo(int desde, int hasta, char tipo) {
    // A Firebird EXECUTE BLOCK inserts every code from desde to hasta in one statement instead of
    // one statement per row.
    Run(std::string("EXECUTE BLOCK AS DECLARE I INTEGER; BEGIN I = ") + std::to_string(desde) +
        "; WHILE (I <= " + std::to_string(hasta) +
        ") DO BEGIN INSERT INTO CONCEPTOCARTERA (CONCEPTO_, TIPO_) VALUES (:I, '" + tipo +
        "'); I = I + 1; END END");
  }
};

TEST_F(ConceptoCarteraTest, EachKindBooksOnItsOwnSide) {
  TConceptoCarteraCliente cliente;
  TConceptoCarteraProveedor proveedor;
  EXPECT_EQ(cliente.GetPartida(), 'H');
  EXPECT_EQ(proveedor.GetPartida(), 'D');
  EXPECT_EQ(cliente.GetTitulo(), "Concepto Cartera Cliente");
  EXPECT_EQ(proveedor.GetCodigoObjeto(), "CCARPR");
  // The side and the code are changed before Clear so the test can see both reset, the side to H
  // and the code to 0.
  cliente.SetPartida('D');
  cliente.SetConcepto(3);
  cliente.Clear();
  EXPECT_EQ(cliente.GetPartida(), 'H');
  EXPECT_EQ(cliente.GetConcepto(), 0);
}

TEST_F(ConceptoCarteraTest, TheSameCodeLivesOnceInEachKind) {
  TConceptoCarteraCliente cliente;
  cliente.SetConcepto(5);
  cliente.SetDescripcion("Cobro");
  cliente.SetContrapartida("4300");
  TConceptoCarteraProveedor proveedor;
  proveedor.SetConcepto(5);
  proveedor.SetDescripcion("Pago");
  EXPECT_EQ(cliente.Insert(sql_), 1);
  EXPECT_EQ(proveedor.Insert(sql_), 1);

  TConceptoCarteraProveedor leido;
  leido.SetConcepto(5);
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetDescripcion(), "Pago");
  EXPECT_EQ(leido.GetPartida(), 'D');

  cliente.SetDescripcion("Cobro cambiado");
  EXPECT_EQ(cliente.Update(sql_), 1);
  EXPECT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetDescripcion(), "Pago");

  EXPECT_EQ(cliente.Delete(sql_), 1);
  // Deleting the client concept leaves the supplier row with the same code.
  EXPECT_EQ(Count("CONCEPTOCARTERA", "CONCEPTO_ = 5 AND TIPO_ = 'P'"), 1);
  EXPECT_EQ(Count("CONCEPTOCARTERA", "CONCEPTO_ = 5 AND TIPO_ = 'C'"), 0);
  TConceptoCarteraCliente borrado;
  borrado.SetConcepto(5);
  EXPECT_EQ(borrado.Select(query_), 0);
}

// An empty PARTIDA column loads as the '\0' character, not as the kind's default side.
TEST_F(ConceptoCarteraTest, AnEmptySideLoadsAsNoSide) {
  Guardar(8, 'C', "");
  TConceptoCarteraCliente concepto;
  concepto.SetConcepto(8);
  ASSERT_EQ(concepto.Select(query_), 1);
  EXPECT_EQ(concepto.GetPartida(), '\0');
}

TEST_F(ConceptoCarteraTest, LoadingNeedsItsFourColumns) {
  // The row lacks TIPO_, one of the four columns SetDatos reads, so loading it throws.
  query_.SetSQL("SELECT 1 AS CONCEPTO_, 'x' AS DESCRIPCION, 'D' AS PARTIDA FROM RDB$DATABASE");
  query_.Open();
  TConceptoCarteraCliente concepto;
  EXPECT_ANY_THROW(concepto.SetDatos(query_));
  query_.Close();
}

TEST_F(ConceptoCarteraTest, NextFreeCodeIsTheFirstGapOfTheKind) {
  struct Caso {
    std::vector<int> usados;
    int esperado;
  };
  // The expected codes follow from the used client codes, e.g. {2, 3} gives 1 and {1, 3} gives 2.
  const Caso casos[] = {
      {{}, 1}, {{1, 2, 3}, 4}, {{2, 3}, 1}, {{1, 3}, 2}, {{0, 1}, 3},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(::testing::PrintToString(caso.usados));
    Run("DELETE FROM CONCEPTOCARTERA");
    for (int codigo : caso.usados) Guardar(codigo, 'C');
    // The payable codes never count for a receivable concept.
    Guardar(caso.esperado, 'P');
    TConceptoCarteraCliente concepto;
    EXPECT_EQ(concepto.GetSiguienteCodigo(query_).AsInteger(), caso.esperado);
  }
}

// Codes 1..9998 are taken for suppliers, so 9999 is the last one handed out. Once 9999 is taken
// too, the call throws, while the client kind still starts at 1.
TEST_F(ConceptoCarteraTest, NextFreeCodeStopsAt9999) {
  GuardarTramo(1, 9998, 'P');
  TConceptoCarteraProveedor concepto;
  EXPECT_EQ(concepto.GetSiguienteCodigo(query_).AsInteger(), 9999);
  Guardar(9999, 'P');
  try {
    concepto.GetSiguienteCodigo(query_);
    FAIL() << "a taken code was handed out";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No quedan códigos de concepto de cartera libres.");
  }
  TConceptoCarteraCliente cliente;
  EXPECT_EQ(cliente.GetSiguienteCodigo(query_).AsInteger(), 1);
}

}  // namespace
