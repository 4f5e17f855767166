// A line's links: the lines pointing at it, loaded with a stub of their
// document by kind and side, and copied with the line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "model/articles/Articulo.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/documents/AlbaranVenta.h"
#include "model/documents/PedidoCliente.h"
#include "model/documents/PedidoCompra.h"
#include "model/documents/Presupuesto.h"
#include "model/documents/PropuestaCompra.h"
#include "model/invoices/LineaAlmacen.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

// Both helpers build SQL by concatenation with series fixed at 2, and every line row uses article
// A1.
class LineaAlmacenEnlacesTest : public company_db_fixture::CompanyDbFixture {
protected:
  // A stored line of either table.
  void Linea(const char* tabla, int tipo, int numero, int numLin, const std::string& concepto,
             double cantidad, double servida) {
    // Doubles pass through std::to_string, which writes six decimals (4 becomes 4.000000), still a
    // valid numeric literal.
    Run(std::string("INSERT INTO ") + tabla +
        " (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CONCEPTO, CANTIDAD, CANT_SERVIDA) VALUES (" +
        std::to_string(tipo) + ", 2, " + std::to_string(numero) + ", " + std::to_string(numLin) +
        ", 'A1', '" + concepto + "', " + std::to_string(cantidad) + ", " + std::to_string(servida) +
        ")");
  }
  // A link row from a line of side `es` to line 0 of document `tipoRef`/`numeroRef`.
  void Enlace(const char* es, int tipo, int numero, int numLin, const char* esRef, int tipoRef,
              int numeroRef) {
    Run(std::string("INSERT INTO ") +
        (std::string(es) == "S" ? "REFERENCIASSALIDA" : "REFERENCIASENTRADA") +
        " (TIPO_, SERIE_, NUMERO_, NUM_LIN, ES, TIPO_REF, SERIE_REF, NUMERO_REF, NUM_LIN_REF, "
        "ES_REF) VALUES (" +
        std::to_string(tipo) + ", 2, " + std::to_string(numero) + ", " + std::to_string(numLin) +
        ", '" + es + "', " + std::to_string(tipoRef) + ", 2, " + std::to_string(numeroRef) +
        ", 0, '" + esRef + "')");
  }
};

TEST_F(LineaAlmacenEnlacesTest, ACustomerOrderLineLoadsItsNotesItsPurchaseOrderAndAStublessRow) {
  // Served by two lines of note 2/5, bought through purchase order 2/3, and
  // a row of no kind.
  Linea("LINEASALIDA", 10, 5, 1, "segunda", 4, 4);
  Linea("LINEASALIDA", 10, 5, 0, "primera", 6, 6);
  Linea("LINEAENTRADA", 9, 3, 2, "comprada", 10, 0);
  Linea("LINEASALIDA", 0, 5, 3, "sin tipo", 1, 0);
  Enlace("S", 10, 5, 1, "S", 9, 11);
  Enlace("S", 10, 5, 0, "S", 9, 11);
  Enlace("E", 9, 3, 2, "S", 9, 11);
  Enlace("S", 0, 5, 3, "S", 9, 11);

  TPedidoCliente pedido;
  pedido.GetSerie().SetSerie(2);
  pedido.SetNumero(11);
  TLineaAlmacen& linea = pedido.AddLinea();
  linea.SetNumLin(0);
  // The returned count matches the number of entries built into Referencias, one TLineaAlmacen per
  // link row.
  ASSERT_EQ(linea.LoadReferencias(query_), 4);
  ASSERT_EQ(linea.Referencias.Count(), 4);

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TLineaAlmacen& nota = *linea.Referencias.Get(i);
    ASSERT_NE(nota.Salida, nullptr);
    // Kind 10 read from the sales table gives a TAlbaranVenta stub carrying its series and number.
    EXPECT_EQ(typeid(*nota.Salida), typeid(TAlbaranVenta));
    EXPECT_EQ(nota.Salida->GetSerieCodigo(), 2);
    EXPECT_EQ(nota.Salida->GetNumero(), 5);
    EXPECT_EQ(nota.GetNumLin(), i);
    EXPECT_EQ(nota.GetConcepto(), i == 0 ? "primera" : "segunda");
    EXPECT_EQ(nota.GetCantServida(), i == 0 ? 6 : 4);
    EXPECT_EQ(nota.GetArticulo().GetArticulo(), "A1");
  }
  const TLineaAlmacen& comprada = *linea.Referencias.Get(2);
  ASSERT_NE(comprada.Entrada, nullptr);
  // Kind 9 from the entrance table gives a TPedidoCompra stub under Entrada, leaving Salida empty.
  EXPECT_EQ(typeid(*comprada.Entrada), typeid(TPedidoCompra));
  EXPECT_EQ(comprada.Entrada->GetNumero(), 3);
  EXPECT_EQ(comprada.GetCantidad(), 10);

  const TLineaAlmacen& sinTipo = *linea.Referencias.Get(3);
  // Kind 0 maps to no document class, so the entry has neither stub. Its line fields are not read
  // from the row either: the concept stays empty although the row holds "sin tipo".
  EXPECT_EQ(sinTipo.Salida, nullptr);
  EXPECT_EQ(sinTipo.Entrada, nullptr);
  EXPECT_EQ(sinTipo.GetCantidad(), 1);  // as a new line has it
  EXPECT_TRUE(sinTipo.GetConcepto().empty());
  // LineaEnlace ends up pointing at the entry at index 3, the stubless one.
  EXPECT_EQ(linea.LineaEnlace, &sinTipo);

  // Loading again replaces the entries.
  ASSERT_EQ(linea.LoadReferencias(query_), 4);
  // 4 and not 8, so the entries of the first load do not remain alongside the new ones.
  EXPECT_EQ(linea.Referencias.Count(), 4);
}

// The class built depends on kind and side together. Kind 9 is a purchase order from the entrance
// table and a customer order from the sales table. Kinds 8 and 10 follow the side of the loading
// line, which belongs to an entrance-side proposal.
TEST_F(LineaAlmacenEnlacesTest, QuotesAndNotesFollowTheLoadingLinesSideAnOrderItsRow) {
  // Rows pointing at line 0 of purchase proposal 2/7.
  Linea("LINEAENTRADA", 9, 3, 0, "pedido compra", 1, 0);
  Linea("LINEAENTRADA", 10, 1, 1, "albarán compra", 1, 0);
  Linea("LINEASALIDA", 9, 11, 2, "pedido cliente", 1, 0);
  Linea("LINEASALIDA", 8, 4, 3, "presupuesto venta", 1, 0);
  Enlace("E", 9, 3, 0, "E", 8, 7);
  Enlace("E", 10, 1, 1, "E", 8, 7);
  Enlace("S", 9, 11, 2, "E", 8, 7);
  Enlace("S", 8, 4, 3, "E", 8, 7);

  TPropuestaCompra propuesta;
  propuesta.GetSerie().SetSerie(2);
  propuesta.SetNumero(7);
  TLineaAlmacen& linea = propuesta.AddLinea();
  linea.SetNumLin(0);
  ASSERT_EQ(linea.LoadReferencias(query_), 4);

  struct Caso {
    bool deVenta;
    const std::type_info& clase;
  };
  // Index 3 comes from the sales table with kind 8, yet it expects a TPropuestaCompra under
  // Entrada.
  const Caso casos[] = {{false, typeid(TPedidoCompra)},
                        {false, typeid(TAlbaranCompra)},
                        {true, typeid(TPedidoCliente)},
                        {false, typeid(TPropuestaCompra)}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TLineaAlmacen& entrada = *linea.Referencias.Get(i);
    if (casos[i].deVenta) {
      ASSERT_NE(entrada.Salida, nullptr);
      EXPECT_EQ(typeid(*entrada.Salida), casos[i].clase);
    } else {
      ASSERT_NE(entrada.Entrada, nullptr);
      EXPECT_EQ(typeid(*entrada.Entrada), casos[i].clase);
    }
  }
}

// Assign copies only the sales-side entries, each with a new stub of the same class, series and
// number. It leaves the target's served, ordered and bought quantities as they were.
TEST_F(LineaAlmacenEnlacesTest, ACopyGetsItsOwnStubsAndKeepsItsOwnQuantities) {
  TPedidoCliente pedido;
  TLineaAlmacen& original = pedido.AddLinea();
  auto enlazada = std::make_unique<TLineaAlmacen>();
  auto stub = std::make_unique<TPresupuesto>();
  stub->GetSerie().SetSerie(2);
  stub->SetNumero(4);
  // The entry takes ownership of the stub through the unique_ptr.
  enlazada->AdoptarSalida(std::move(stub));
  enlazada->SetConcepto("del presupuesto");
  original.Referencias.Add(std::move(enlazada));
  // A purchase-side entry does not come along with a sales line.
  auto deCompra = std::make_unique<TLineaAlmacen>();
  deCompra->AdoptarEntrada(std::make_unique<TPedidoCompra>());
  original.Referencias.Add(std::move(deCompra));
  original.SetCantServida(9);
  original.SetCantPedida(9);
  original.SetCantComprada(9);

  TLineaAlmacen copia;
  copia.SetCantServida(1);
  copia.SetCantPedida(2);
  copia.SetCantComprada(3);
  copia.Assign(original);

  ASSERT_EQ(copia.Referencias.Count(), 1);
  const TLineaAlmacen& entrada = *copia.Referencias.Get(0);
  ASSERT_NE(entrada.Salida, nullptr);
  EXPECT_EQ(typeid(*entrada.Salida), typeid(TPresupuesto));
  // Different addresses: the copy holds a stub of its own, not the original's pointer.
  EXPECT_NE(entrada.Salida, original.Referencias.Get(0)->Salida);
  EXPECT_EQ(entrada.Salida->GetSerieCodigo(), 2);
  EXPECT_EQ(entrada.Salida->GetNumero(), 4);
  EXPECT_EQ(entrada.GetConcepto(), "del presupuesto");
  // The original's 9s were not carried over; the copy's 1, 2 and 3 remain.
  EXPECT_EQ(copia.GetCantServida(), 1);
  EXPECT_EQ(copia.GetCantPedida(), 2);
  EXPECT_EQ(copia.GetCantComprada(), 3);
}

}  // namespace
