// The goods-out and goods-in documents: numbering, lines, states, copies.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/core/ConjuntoTextos.h"
#include "model/core/EntradaAlmacen.h"
#include "model/core/Numeracion.h"
#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "model/treasury/FormaPago.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;
using Contador = TSerie::Contador;

// What differs between the two sides, for the tests that run on both.
struct LadoSalida {
  using Documento = TSalidaAlmacen;
  static constexpr const char* kCabecera = "SALIDAALMACEN";
  static constexpr const char* kNumero = "NUMEROSALIDA_";
  static constexpr const char* kLineas = "LINEASALIDA";
  static constexpr const char* kTextos = "TEXTOS_SALIDA";
  // The ES value carried by this side's INTST_DECLARACION rows. kOtroEs is the other side's value,
  // whose rows must survive this side's line deletions.
  static constexpr const char* kEs = "S";
  static constexpr const char* kOtroEs = "E";
  // The delivery-note counters are this side's next and initial numbers. The order and quote
  // counters are used for types 9 and 8.
  static constexpr Contador kSigAlbaran = Contador::SIGALBARANVENTA;
  static constexpr Contador kIniAlbaran = Contador::INIALBARANVENTA;
  static constexpr Contador kSigPedido = Contador::SIGPEDIDOVENTA;
  static constexpr Contador kSigPresupuesto = Contador::SIGPRESUPUESTOVENTA;
};

struct LadoEntrada {
  using Documento = TEntradaAlmacen;
  static constexpr const char* kCabecera = "ENTRADAALMACEN";
  static constexpr const char* kNumero = "NUMEROENTRADA_";
  static constexpr const char* kLineas = "LINEAENTRADA";
  static constexpr const char* kTextos = "TEXTOS_ENTRADA";
  static constexpr const char* kEs = "E";
  static constexpr const char* kOtroEs = "S";
  static constexpr Contador kSigAlbaran = Contador::SIGALBARANCOMPRA;
  static constexpr Contador kIniAlbaran = Contador::INIALBARANCOMPRA;
  static constexpr Contador kSigPedido = Contador::SIGPEDIDOCOMPRA;
  static constexpr Contador kSigPresupuesto = Contador::SIGPRESUPUESTOCOMPRA;
};

// Works on the shared company database in a transaction that is rolled back.
class BaseDocumentos : public testing::Test {
protected:
  // With nowait, a locked row raises an error at once instead of waiting.
  BaseDocumentos() { tr_.SetParamsText("read_committed,rec_version,nowait"); }

  void Run(const std::string& texto) {
    db::Statement st(db_, tr_);
    st.SetSQL(texto);
    st.ExecQuery();
  }
  // Returns the first column of the first row as int64; used for counts and counter reads.
  int64_t Valor(const std::string& texto) {
    db::Query q(db_, tr_);
    q.SetSQL(texto);
    q.Open();
    return q.Fields(0).AsInt64();
  }
  // Each row's columns joined by "|", in query order.
  std::vector<std::string> Filas(const std::string& texto) {
    std::vector<std::string> filas;
    db::Query q(db_, tr_);
    q.SetSQL(texto);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      std::string fila;
      for (int i = 0; i < q.FieldCount(); ++i) fila += (i ? "|" : "") + q.Fields(i).AsString();
      filas.push_back(fila);
    }
    return filas;
  }
  // Stores a series with the given counters. The ASSERT here returns only from this helper.
  void Serie(int32_t codigo, std::initializer_list<std::pair<Contador, int32_t>> contadores) {
    TSerie serie;
    serie.SetSerie(codigo);
    for (const auto& [contador, valor] : contadores) serie.SetContador(contador, valor);
    ASSERT_EQ(serie.Insert(sql_), 1);
  }

  testing_support::ScriptedDialogs dialogs_;  // any box fails the test
  db::Database& db_ = TestDatabase::Get().Company();
  db::Transaction tr_{db_};
  db::Query query_{db_, tr_};
  db::Statement sql_{db_, tr_};
};

template <typename Lado>
class DocumentoAlmacenTest : public BaseDocumentos {
protected:
  using Documento = typename Lado::Documento;

  // A bare header row, enough to mark that type, series and number as used.
  void Cabecera(int tipo, int32_t serie, int32_t numero) {
    Run(std::string("INSERT INTO ") + Lado::kCabecera + " (TIPO_, SERIE_, " + Lado::kNumero +
        ") VALUES (" + std::to_string(tipo) + ", " + std::to_string(serie) + ", " +
        std::to_string(numero) + ")");
  }
  // A stored document of type 10 in series 3, number 12, in warehouse "A01".
  void Preparar(Documento& documento, std::vector<std::string> articulos) {
    documento.SetTipo(10);
    documento.GetSerie().SetSerie(3);
    documento.SetNumero(12);
    documento.GetAlmacen().SetCodigoAlmacen("A01");
    for (auto& articulo : articulos) documento.AddLinea().GetArticulo().SetArticulo(articulo);
  }
  // The lines of document 10/3/12, each as NUM_LIN|ARTICULO_|ALMACEN_.
  std::vector<std::string> Lineas() {
    return Filas(std::string("SELECT NUM_LIN, ARTICULO_, ALMACEN_ FROM ") + Lado::kLineas +
                 " WHERE TIPO_ = 10 AND SERIE_ = 3 AND NUMERO_ = 12 ORDER BY NUM_LIN");
  }
  // donde is appended after the key filter, so it must start with " AND".
  int64_t Contar(const char* tabla, const std::string& donde = "") {
    return Valor(std::string("SELECT COUNT(*) FROM ") + tabla +
                 " WHERE TIPO_ = 10 AND SERIE_ = 3 AND NUMERO_ = 12" + donde);
  }
  // A declaration row for line numLin of document 10/3/12, marked with the side es.
  void Intrastat(const char* es, int numLin) {
    Run(std::string(
            "INSERT INTO INTST_DECLARACION (ES, TIPO_, SERIE_, NUMERO_, NUM_LIN) VALUES ('") +
        es + "', 10, 3, 12, " + std::to_string(numLin) + ")");
  }
};

using Lados = testing::Types<LadoSalida, LadoEntrada>;
// Every typed test below runs once for goods out and once for goods in.
TYPED_TEST_SUITE(DocumentoAlmacenTest, Lados);

TYPED_TEST(DocumentoAlmacenTest, NumbersFromTheKindsStartPastTheStoredNumbers) {
  using L = TypeParam;
  // Examples of the expected results. A counter of 5 with 5, 6 and 8 used gives the gap 7. With 1
  // to 4 used, all below the counter, it gives 5. An initial number of 100 above a counter of 3
  // gives 100. Type 99 ignores the delivery-note counter of 50 and gives 2 after the used 1.
  const struct Caso {
    const char* nombre;
    int tipo;
    std::vector<std::pair<Contador, int32_t>> contadores;
    std::vector<int32_t> usados;
    int32_t numero;
  } casos[] = {
      {"hueco tras el contador", 10, {{L::kSigAlbaran, 5}, {L::kIniAlbaran, 1}}, {5, 6, 8}, 7},
      {"todo usado por debajo", 10, {{L::kSigAlbaran, 5}, {L::kIniAlbaran, 1}}, {1, 2, 3, 4}, 5},
      {"número inicial mayor", 10, {{L::kSigAlbaran, 3}, {L::kIniAlbaran, 100}}, {}, 100},
      {"presupuesto", 8, {{L::kSigPresupuesto, 40}}, {40}, 41},
      {"pedido", 9, {{L::kSigPedido, 30}}, {}, 30},
      {"transferencia", 20, {{Contador::SIGPARTETRANSFERENCIA, 20}}, {}, 20},
      {"inventario", 21, {{Contador::SIGPARTEINVENTARIO, 21}}, {}, 21},
      {"fabricación", 22, {{Contador::SIGPARTEFABRICACION, 22}}, {}, 22},
      {"tipo sin contador", 99, {{L::kSigAlbaran, 50}}, {1}, 2},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Each case runs in its own scope on tr_, so series 1 can be inserted again by the next case.
    db::TransactionScope scope(this->tr_);
    TSerie serie;
    serie.SetSerie(1);
    for (const auto& [contador, valor] : caso.contadores) serie.SetContador(contador, valor);
    ASSERT_EQ(serie.Insert(this->sql_), 1);
    for (int32_t usado : caso.usados) this->Cabecera(caso.tipo, 1, usado);
    // Other series and types never block a number.
    this->Cabecera(caso.tipo, 2, caso.numero);
    // Same series but another type: 9, or 10 when the case itself is type 9.
    this->Cabecera(caso.tipo == 9 ? 10 : 9, 1, caso.numero);

    typename L::Documento documento;
    documento.SetTipo(caso.tipo);
    documento.GetSerie().SetSerie(1);  // counters still 1: the locked read loads them
    // The number comes back as an integer Variant and is also set on the document.
    const Variant numero = documento.GetSiguienteNumero(this->query_);
    EXPECT_EQ(numero.GetType(), Variant::Type::Integer);
    EXPECT_EQ(numero.AsInteger(), caso.numero);
    EXPECT_EQ(documento.GetNumero(), caso.numero);
    // The counter is the caller's to move.
    for (const auto& [contador, valor] : caso.contadores)
      EXPECT_EQ(this->Valor(std::string("SELECT ") + TSerie::ColumnaContador(contador) +
                            " FROM SERIE WHERE SERIE_ = 1"),
                valor);
  }
}

TYPED_TEST(DocumentoAlmacenTest, InsertLineasNumbersFromZeroWithTheirOwnWarehouse) {
  typename TypeParam::Documento documento;
  this->Preparar(documento, {"ART1", "ART2", "ART3"});
  documento.GetLineas().Get(0)->SetNumLin(7);
  documento.GetLineas().Get(1)->SetNumLin(7);
  documento.GetLineas().Get(2)->SetNumLin(-1);
  EXPECT_EQ(documento.InsertLineas(this->sql_), 3);
  EXPECT_EQ(this->Lineas(), (std::vector<std::string>{"0|ART1|A01", "1|ART2|A01", "2|ART3|A01"}));
  for (const TLineaAlmacen& linea : documento.GetLineas()) {
    // Each line holds its own warehouse object, with the document's code copied into it.
    EXPECT_NE(&linea.GetAlmacen(), &documento.GetAlmacen());
    EXPECT_EQ(linea.GetAlmacen().GetCodigoAlmacen(), "A01");
  }
}

TYPED_TEST(DocumentoAlmacenTest, SaveLineasUpdatesTheStoredAndInsertsTheAppended) {
  typename TypeParam::Documento documento;
  this->Preparar(documento, {"ART1", "ART2"});
  documento.InsertLineas(this->sql_);
  documento.GetLineas().Get(1)->GetArticulo().SetArticulo("ART2B");
  documento.AddLinea().GetArticulo().SetArticulo("ART3");
  // Changing the document's warehouse before SaveLineas reaches every line, the stored ones and
  // the appended one.
  documento.GetAlmacen().SetCodigoAlmacen("B02");
  EXPECT_EQ(documento.SaveLineas(this->sql_), 3);
  EXPECT_EQ(this->Lineas(), (std::vector<std::string>{"0|ART1|B02", "1|ART2B|B02", "2|ART3|B02"}));
}

TYPED_TEST(DocumentoAlmacenTest, SaveLineasAfterARemovalStoresExactlyTheRemainingLines) {
  using L = TypeParam;
  typename L::Documento documento;
  this->Preparar(documento, {"ART1", "ART2", "ART3"});
  documento.GetLineas().Get(1)->GetTextos().Add("del medio");
  documento.GetLineas().Get(2)->GetTextos().Add("de la última");
  documento.InsertLineas(this->sql_);
  this->Intrastat(L::kEs, 2);
  this->Intrastat(L::kOtroEs, 2);

  documento.GetLineas().Delete(1);
  EXPECT_EQ(documento.SaveLineas(this->sql_), 2);
  EXPECT_EQ(this->Lineas(), (std::vector<std::string>{"0|ART1|A01", "1|ART3|A01"}));
  // Line 1 now is the old third one, with its text; nothing of line 2 is left.
  EXPECT_EQ(this->Filas(std::string("SELECT NUM_LIN, TEXTO FROM ") + L::kTextos +
                        " WHERE TIPO_ = 10 AND SERIE_ = 3 AND NUMERO_ = 12"),
            (std::vector<std::string>{"1|de la última"}));
  EXPECT_EQ(this->Contar("INTST_DECLARACION", std::string(" AND ES = '") + L::kEs + "'"), 0);
  EXPECT_EQ(this->Contar("INTST_DECLARACION", std::string(" AND ES = '") + L::kOtroEs + "'"), 1);
}

TYPED_TEST(DocumentoAlmacenTest, SaveLineasOfMoreLinesThanAnInListHolds) {
  typename TypeParam::Documento documento;
  this->Preparar(documento, {});
  // 1501 lines. After the first one is deleted and "NUEVA" appended, there are still 1501,
  // renumbered 0 to 1500, so A1 ends up at 0 and NUEVA at 1500.
  for (int i = 0; i < 1501; ++i)
    documento.AddLinea().GetArticulo().SetArticulo("A" + std::to_string(i));
  documento.InsertLineas(this->sql_);
  documento.GetLineas().Delete(0);
  documento.AddLinea().GetArticulo().SetArticulo("NUEVA");
  EXPECT_EQ(documento.SaveLineas(this->sql_), 1501);
  EXPECT_EQ(this->Contar(TypeParam::kLineas), 1501);
  EXPECT_EQ(this->Valor(std::string("SELECT MIN(NUM_LIN) FROM ") + TypeParam::kLineas +
                        " WHERE TIPO_ = 10 AND SERIE_ = 3 AND NUMERO_ = 12"),
            0);
  EXPECT_EQ(this->Valor(std::string("SELECT MAX(NUM_LIN) FROM ") + TypeParam::kLineas +
                        " WHERE TIPO_ = 10 AND SERIE_ = 3 AND NUMERO_ = 12"),
            1500);
  EXPECT_EQ(this->Filas(std::string("SELECT ARTICULO_ FROM ") + TypeParam::kLineas +
                        " WHERE TIPO_ = 10 AND SERIE_ = 3 AND NUMERO_ = 12 AND NUM_LIN IN (0, "
                        "1500) ORDER BY NUM_LIN"),
            (std::vector<std::string>{"A1", "NUEVA"}));
}

TYPED_TEST(DocumentoAlmacenTest, EmptyingTheListOrDeletingAllRemovesLinesIntrastatAndTexts) {
  using L = TypeParam;
  // Both ways must give the same result: an emptied list saved with SaveLineas, and
  // DeleteAllLineas. Lines, texts and this side's declarations go; the other side's declaration
  // and document 13's line stay.
  for (const bool borrarTodas : {false, true}) {
    SCOPED_TRACE(borrarTodas ? "DeleteAllLineas" : "SaveLineas");
    db::TransactionScope scope(this->tr_);
    typename L::Documento documento;
    this->Preparar(documento, {"ART1", "ART2"});
    documento.GetLineas().Get(0)->GetTextos().Add("texto");
    documento.InsertLineas(this->sql_);
    this->Intrastat(L::kEs, 0);
    this->Intrastat(L::kEs, 1);
    this->Intrastat(L::kOtroEs, 0);
    // Another document's lines stay.
    this->Run(std::string("INSERT INTO ") + L::kLineas +
              " (TIPO_, SERIE_, NUMERO_, NUM_LIN) VALUES (10, 3, 13, 0)");

    if (borrarTodas) {
      EXPECT_EQ(documento.DeleteAllLineas(this->sql_), 2);
    } else {
      documento.ClearLineas();
      EXPECT_EQ(documento.SaveLineas(this->sql_), 0);
    }
    EXPECT_EQ(this->Contar(L::kLineas), 0);
    EXPECT_EQ(this->Contar(L::kTextos), 0);
    EXPECT_EQ(this->Contar("INTST_DECLARACION", std::string(" AND ES = '") + L::kEs + "'"), 0);
    EXPECT_EQ(this->Contar("INTST_DECLARACION", std::string(" AND ES = '") + L::kOtroEs + "'"), 1);
    EXPECT_EQ(
        this->Valor(std::string("SELECT COUNT(*) FROM ") + L::kLineas + " WHERE NUMERO_ = 13"), 1);
  }
}

TYPED_TEST(DocumentoAlmacenTest, ServedAndOrderedStatesFromTheLines) {
  const struct Caso {
    std::vector<int32_t> estados;
    int resultado;
  } casos[] = {{{}, 0}, {{0, 0}, 0}, {{1, 1}, 1}, {{1, 0}, 2}, {{2}, 2}, {{0, 2}, 2}};
  for (const Caso& caso : casos) {
    typename TypeParam::Documento documento;
    for (int32_t estado : caso.estados) {
      auto& linea = documento.AddLinea();
      linea.SetServido(estado);
      linea.SetPedido(estado);
    }
    EXPECT_EQ(documento.ComputeServido(), caso.resultado) << testing::PrintToString(caso.estados);
    EXPECT_EQ(documento.ComputePedido(), caso.resultado) << testing::PrintToString(caso.estados);
  }
}

TYPED_TEST(DocumentoAlmacenTest, ConstructionSetsTheKindDefaultsAndTheDate) {
  // The fixed clock sets the document's FECHA when it is constructed.
  testing_support::FixedClock reloj(45000.5);
  typename TypeParam::Documento documento;
  EXPECT_DOUBLE_EQ(documento.FECHA, 45000.5);
  EXPECT_EQ(documento.NUMBULTOS, 1);
  EXPECT_FALSE(documento.GetCobrado());
  EXPECT_TRUE(documento.GetMueveStock());
  EXPECT_TRUE(documento.GetEsAlbaran());
  EXPECT_TRUE(documento.GetNuevo());
  // TypeParam is the side struct, so this tells which document class is under test.
  const bool salida = std::is_same_v<TypeParam, LadoSalida>;
  EXPECT_EQ(documento.GetNombreClase(), salida ? "TSalidaAlmacen" : "TEntradaAlmacen");
}

// ---------------------------------------------------------------------------
// One side only

using SalidaAlmacenTest = DocumentoAlmacenTest<LadoSalida>;

// The result is 2 when every line is 2, including when there are none. Otherwise it is 1 if any
// line is 1, and 0 if not. For example {2, 0} gives 0 and {0, 1} gives 1.
TEST_F(SalidaAlmacenTest, BoughtStateFromTheLines) {
  const struct Caso {
    std::vector<int32_t> estados;
    int resultado;
  } casos[] = {{{}, 2}, {{2, 2}, 2}, {{2, 0}, 0}, {{2, 1}, 1}, {{0, 1}, 1}, {{0, 0}, 0}};
  for (const Caso& caso : casos) {
    TSalidaAlmacen documento;
    for (int32_t estado : caso.estados) documento.AddLinea().SetComprado(estado);
    EXPECT_EQ(documento.ComputeComprado(), caso.resultado) << testing::PrintToString(caso.estados);
  }
}

TEST_F(SalidaAlmacenTest, UpdateEnviadoEmailWritesTheStoredRowOnly) {
  TSalidaAlmacen documento;
  Preparar(documento, {});
  documento.SetEnviadoEmail(true);
  // With no stored header the update affects 0 rows. Once the header exists it writes "S" for
  // true.
  EXPECT_EQ(documento.UpdateEnviadoEmail(sql_), 0);
  Cabecera(10, 3, 12);
  EXPECT_EQ(documento.UpdateEnviadoEmail(sql_), 1);
  EXPECT_EQ(Filas("SELECT ENVIADO_EMAIL FROM SALIDAALMACEN WHERE TIPO_ = 10 AND SERIE_ = 3 AND "
                  "NUMEROSALIDA_ = 12"),
            (std::vector<std::string>{"S"}));
}

TEST_F(SalidaAlmacenTest, DescriptionsOfBothSides) {
  TSalidaAlmacen salida;
  TEntradaAlmacen entrada;
  for (TDocumento* documento : std::vector<TDocumento*>{&salida, &entrada}) {
    documento->GetSerie().SetSerie(3);
    documento->SetNumero(12);
  }
  // The series is padded to four digits and the number to seven.
  EXPECT_EQ(salida.GetDescripcion(), "Albarán de Venta : 0003/0000012");
  EXPECT_EQ(entrada.GetDescripcion(), "Albarán de Compra : 0003/0000012");
}

TEST_F(SalidaAlmacenTest, AssignCopiesAllButTheAdvancesAndTheInvoice) {
  TSalidaAlmacen origen;
  Preparar(origen, {"ART1", "ART2"});
  origen.GetLineas().Get(0)->GetTextos().Add("texto");
  origen.GetCliente().SetCliente(44);
  origen.GetFormaPago().SetFormaPago(3);
  origen.SetTotal(121);
  origen.NOMCLI = "Bar Pepe";
  origen.OBSERVACIONES = "Urgente";
  origen.ANTICIPO = 50;
  origen.ANTICIPOTOTAL = 60;
  origen.FECHAFAC = 45000;
  origen.SERIEFAC_ = 5;
  origen.NUMEROFAC_ = 6;
  origen.GetAnticipos().Add(std::make_unique<TVtoAnticipoCobro>());

  // The copy's own advances and invoice fields are set first, so the checks can show that Assign
  // leaves them alone.
  TSalidaAlmacen copia;
  copia.ANTICIPO = 1;
  copia.ANTICIPOTOTAL = 2;
  copia.FECHAFAC = 3;
  copia.SERIEFAC_ = 4;
  copia.NUMEROFAC_ = 5;
  copia.Assign(origen);

  EXPECT_EQ(copia.TIPO_, 10);
  EXPECT_EQ(copia.GetSerieCodigo(), 3);
  EXPECT_EQ(copia.GetNumero(), 12);
  EXPECT_EQ(copia.GetAlmacen().GetCodigoAlmacen(), "A01");
  EXPECT_EQ(copia.GetCliente().GetCliente(), 44);
  EXPECT_EQ(copia.GetFormaPago().GetFormaPago(), 3);
  EXPECT_DOUBLE_EQ(copia.GetTotal(), 121);
  EXPECT_EQ(copia.NOMCLI, "Bar Pepe");
  EXPECT_EQ(copia.OBSERVACIONES, "Urgente");
  EXPECT_DOUBLE_EQ(copia.ANTICIPO, 1);
  EXPECT_DOUBLE_EQ(copia.ANTICIPOTOTAL, 2);
  EXPECT_DOUBLE_EQ(copia.FECHAFAC, 3);
  EXPECT_EQ(copia.SERIEFAC_, 4);
  EXPECT_EQ(copia.NUMEROFAC_, 5);
  EXPECT_TRUE(copia.GetAnticipos().Empty());

  // Lines are new objects pointing to the copy as goods-out document. Their texts are copied and
  // owned by the new lines.
  ASSERT_EQ(copia.GetLineas().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TLineaAlmacen& linea = *copia.GetLineas().Get(i);
    EXPECT_NE(&linea, origen.GetLineas().Get(i));
    EXPECT_EQ(linea.Salida, &copia);
    EXPECT_EQ(linea.Entrada, nullptr);
    EXPECT_EQ(linea.GetTextos().GetOwner(), &linea);
  }
  EXPECT_EQ(copia.GetLineas().Get(0)->GetArticulo().GetArticulo(), "ART1");
  ASSERT_EQ(copia.GetLineas().Get(0)->GetTextos().GetCount(), 1);
  EXPECT_EQ(copia.GetLineas().Get(0)->GetTextos().GetItem(0).GetTexto(), "texto");
  EXPECT_EQ(copia.GetLineas().Get(0)->GetTextos().GetItem(0).GetOwner(),
            &copia.GetLineas().Get(0)->GetTextos());
}

using EntradaAlmacenTest = DocumentoAlmacenTest<LadoEntrada>;

// The purchase delivery note's kind is fixed by its class.
class TAlbaranCompraPrueba : public TEntradaAlmacen {
public:
  // The base SetTipo is called by name, because this class's own override ignores the value.
  TAlbaranCompraPrueba() { TEntradaAlmacen::SetTipo(10); }
  void SetTipo(int32_t) override {}
};

TEST_F(EntradaAlmacenTest, SetTipoOverriddenLeavesTheType) {
  TAlbaranCompraPrueba albaran;
  TEntradaAlmacen& base = albaran;
  base.SetTipo(9);
  EXPECT_EQ(base.GetTipo(), 10);
  TEntradaAlmacen plano;
  plano.SetTipo(9);
  EXPECT_EQ(plano.GetTipo(), 9);

  // A copy into a note keeps the note's kind too.
  TAlbaranCompraPrueba copia;
  // The test expects Assign from a type-9 document to leave the note at type 10.
  copia.Assign(plano);
  EXPECT_EQ(copia.GetTipo(), 10);
}

TEST_F(EntradaAlmacenTest, AssignKeepsRemarksSpecialTaxPercentageAndAdvances) {
  TEntradaAlmacen origen;
  Preparar(origen, {"ART1"});
  origen.GetProveedor().SetProveedor("P1");
  origen.NOMPROVEEDOR = "Bodegas";
  origen.OBSERVACIONES = "de origen";
  origen.PORIMPESPECIAL = 7;
  origen.TOTALIMPESPECIAL = 8;
  origen.ANTICIPO = 9;
  origen.FACTURA_ = 10;

  // The copy's remarks, special-tax percentage, advance and invoice are kept by Assign. The
  // provider, its name and the special-tax total are taken from the origin, and the lines point to
  // the copy as goods-in document.
  TEntradaAlmacen copia;
  copia.OBSERVACIONES = "propias";
  copia.PORIMPESPECIAL = 1;
  copia.ANTICIPO = 2;
  copia.FACTURA_ = 3;
  copia.Assign(origen);

  EXPECT_EQ(copia.GetTipo(), 10);
  EXPECT_EQ(copia.GetNumero(), 12);
  EXPECT_EQ(copia.GetProveedor().GetProveedor(), "P1");
  EXPECT_EQ(copia.NOMPROVEEDOR, "Bodegas");
  EXPECT_DOUBLE_EQ(copia.TOTALIMPESPECIAL, 8);
  EXPECT_EQ(copia.OBSERVACIONES, "propias");
  EXPECT_DOUBLE_EQ(copia.PORIMPESPECIAL, 1);
  EXPECT_DOUBLE_EQ(copia.ANTICIPO, 2);
  EXPECT_EQ(copia.FACTURA_, 3);
  ASSERT_EQ(copia.GetLineas().Count(), 1);
  EXPECT_EQ(copia.GetLineas().Get(0)->Entrada, &copia);
  EXPECT_EQ(copia.GetLineas().Get(0)->Salida, nullptr);
}

}  // namespace
