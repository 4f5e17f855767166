// The loyalty points a document earns on a card, over real card types and
// rules, and the lookup of the rule that applies to a line.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/core/DocumentoVenta.h"
#include "model/core/SalidaAlmacen.h"
#include "model/documents/AlbaranVenta.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/invoices/LineaVenta.h"
#include "model/pos/DetalleTjtaFidelizacion.h"
#include "model/pos/TarjetaFidelizacion.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "model/pos/Turno.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/DocumentoVentaFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

// A ticket as the loyalty points see it: a point-of-sale document with its
// own line list, dated by its shift's opening.
using documento_venta_fixture::TTicketPrueba;

// A sales invoice: a sales document that is no point-of-sale document.
class TFacturaPrueba : public TTicketPrueba {
public:
  // Returning false makes this a sales document outside the point of sale. The last case expects
  // such a document to earn nothing, even on type 11.
  bool GetEsDocumentoTPV() const override { return false; }
};

// Selects what Documento builds. The first two are goods-out notes dated by their own FECHA. The
// last two are ticket-style documents dated by their shift's opening.
enum class Clase { Albaran, SalidaAlmacen, Ticket, Factura };

// One document line. Its tax fields add to importeTotal in the points: 1.00 plus four 0.20 gives
// 1.80, which is nine blocks of 0.20. The two levy fields reach only goods-out lines, since
// Documento sets them on TLineaAlmacen alone.
struct Linea {
  std::string articulo;
  std::string subFamilia;
  std::string marca;
  double importeTotal;
  double importeIva = 0;
  double importeRecargo = 0;
  double impIvaTasas = 0;
  double impRecargoTasas = 0;
};

struct Caso {
  const char* nombre;
  Clase clase;
  int tipo;  // the card type, one of the rows of the fixture
  double total;
  std::vector<Linea> lineas;
  // The points the computation must add on top of the 5 that the loop presets.
  int esperado;
};

// Functions, not globals: the date functions rely on globals of their own.
TDateTime Marzo31Tarde() { return EncodeDate(2024, 3, 31) + 0.75; }
// 0.25 of a day is 06:00 on 1 April, just past the end of the March brand window. Marzo31Tarde is
// 18:00 on 31 March, inside it. So two cases that differ only in which date their document uses
// get 0 and 6 points.
TDateTime Abril1() { return EncodeDate(2024, 4, 1) + 0.25; }

class PuntosFidelizacionTest : public testing::Test {
protected:
  // Rows go in through sql_ on tr_, the same transaction query_ reads with, so every test and the
  // code under test see them.
  void SetUp() override {
    // code, all articles, points per block, amount per block, minimum sale
    Tipo(10, "S", 10, 5.00, 30);
    // Type 11 earns 1 point per 0.20 with no minimum. 0.40 + 0.20 must give exactly 3 blocks,
    // although 0.6 / 0.2 in doubles falls just below 3.
    Tipo(11, "S", 1, 0.20, 0);
    // Type 12 has no amount per block, and the case using it expects 0 points.
    Tipo(12, "S", 10, 0, 0);
    // Types 50 and 51 do not cover all articles. A line earns only through a matching rule, and
    // falls back to the type's own rate when that rule lacks points or amount.
    Tipo(50, "N", 1, 1.00, 0);
    Tipo(51, "N", 1, 0, 0);

    // Rules of type 50 (and 51): which rule a line gets is the rank's
    // business, tested below; here each line meets one rule at most.
    Regla(50, "ARTR", {}, {}, 3, 2.00);
    // A rule with amount 0 falls back to the whole type rate. On type 50, 7.50 gives 7 points (1
    // per 1.00), not 5 per block.
    Regla(50, "ARTP", {}, {}, 5, 0);
    Regla(50, {}, "SF1", {}, 0, 2.00);
    // A rule keyed on the ^FIDE article itself, which the ^FIDE case expects never to be found.
    Regla(50, "^FIDE", {}, {}, 100, 0.01);
    // A brand rule with a March window. Its end date covers the whole day: the ticket dated 18:00
    // on 31 March earns 3.00 / 1.00 × 2 = 6.
    Regla(50, {}, {}, "MK1", 2, 1.00, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
    Regla(51, "ARTP", {}, {}, 5, 0);
  }

  void Tipo(int codigo, const char* todos, int puntos, double importe, double minimo) {
    sql_.SetSQL(
        "INSERT INTO FIDE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_TODOS_ART, FIDE_TT_PUNTOS_ACUM, "
        "FIDE_TT_IMPORTE_ACUM, FIDE_TT_IMP_MIN_VENTA) VALUES (:T, :TODOS, :P, :I, :M)");
    sql_.ParamByName("T").SetInteger(codigo);
    sql_.ParamByName("TODOS").SetString(todos);
    sql_.ParamByName("P").SetInteger(puntos);
    sql_.ParamByName("I").SetDouble(importe);
    sql_.ParamByName("M").SetDouble(minimo);
    sql_.ExecQuery();
  }

  // Inserts a rule for a type, writing each empty optional as SQL NULL. A rule is thus keyed by
  // only the codes given, and the HALF case shows a window with one date never applies.
  void Regla(int tipo, std::optional<std::string> articulo, std::optional<std::string> subFamilia,
             std::optional<std::string> marca, int puntos, double importe,
             std::optional<TDateTime> inicio = {}, std::optional<TDateTime> fin = {}) {
    sql_.SetSQL(
        "INSERT INTO FIDE_DETALLE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_ARTICULO_, "
        "FIDE_TT_SUBFAMILIA_, FIDE_TT_MARCA_, FIDE_TT_INICIO, FIDE_TT_FIN, FIDE_TT_PTOS_ACUM, "
        "FIDE_TT_IMP_ACUM) VALUES (:T, :A, :S, :M, :INI, :FIN, :P, :I)");
    sql_.ParamByName("T").SetInteger(tipo);
    auto texto = [&](const char* nombre, const std::optional<std::string>& valor) {
      if (valor)
        sql_.ParamByName(nombre).SetString(*valor);
      else
        sql_.ParamByName(nombre).SetNull();
    };
    auto fecha = [&](const char* nombre, std::optional<TDateTime> valor) {
      if (valor)
        sql_.ParamByName(nombre).SetDateTime(*valor);
      else
        sql_.ParamByName(nombre).SetNull();
    };
    texto("A", articulo);
    texto("S", subFamilia);
    texto("M", marca);
    fecha("INI", inicio);
    fecha("FIN", fin);
    sql_.ParamByName("P").SetInteger(puntos);
    sql_.ParamByName("I").SetDouble(importe);
    sql_.ExecQuery();
  }

  // The card with its type loaded from the fixture's rows.
  std::unique_ptr<TTarjetaFidelizacion> Tarjeta(int tipo) {
    auto tarjeta = std::make_unique<TTarjetaFidelizacion>();
    tarjeta->GetTipoTarjeta().SetTipo(tipo);
    // Select must find exactly one row. With a wrong code the failure is recorded, but the card is
    // still returned with an unloaded type.
    EXPECT_EQ(tarjeta->GetTipoTarjeta().Select(query_), 1);
    return tarjeta;
  }

  // Builds the document a case describes and returns it as a TDocumento, so the tests call the
  // computation through that pointer.
  static std::unique_ptr<TDocumento> Documento(const Caso& caso) {
    if (caso.clase == Clase::Albaran || caso.clase == Clase::SalidaAlmacen) {
      std::unique_ptr<TSalidaAlmacen> nota;
      if (caso.clase == Clase::Albaran)
        nota = std::make_unique<TAlbaranVenta>();
      else
        nota = std::make_unique<TSalidaAlmacen>();
      nota->FECHA = Abril1();
      nota->SetTotal(caso.total);
      for (const Linea& l : caso.lineas) {
        // Goods-out lines are created inside the note by AddLinea, while ticket lines below are
        // pushed as owned pointers into GetLineas.
        TLineaAlmacen& linea = nota->AddLinea();
        linea.GetArticulo().SetArticulo(l.articulo);
        linea.GetArticulo().GetSubFamilia()->SetSubFamilia(l.subFamilia);
        linea.GetArticulo().GetMarca().SetCodigoMarca(l.marca);
        linea.SetImporteTotal(l.importeTotal);
        linea.SetImporteIva(l.importeIva);
        linea.SetImporteRecargo(l.importeRecargo);
        linea.SetImpIvaTasas(l.impIvaTasas);
        linea.SetImpRecargoTasas(l.impRecargoTasas);
      }
      return nota;
    }
    std::unique_ptr<TTicketPrueba> ticket;
    if (caso.clase == Clase::Ticket)
      ticket = std::make_unique<TTicketPrueba>();
    else
      ticket = std::make_unique<TFacturaPrueba>();
    ticket->GetTurno().SetFechaApertura(Marzo31Tarde());
    ticket->SetTotal(caso.total);
    for (const Linea& l : caso.lineas) {
      auto linea = std::make_unique<TLineaVenta>();
      linea->GetArticulo().SetArticulo(l.articulo);
      linea->GetArticulo().GetSubFamilia()->SetSubFamilia(l.subFamilia);
      linea->GetArticulo().GetMarca().SetCodigoMarca(l.marca);
      linea->SetImporteTotal(l.importeTotal);
      linea->SetImporteIva(l.importeIva);
      linea->SetImporteRecargo(l.importeRecargo);
      ticket->GetLineas()->push_back(std::move(linea));
    }
    ticket->GetLineas()->push_back(nullptr);  // the list may hold empty entries
    return ticket;
  }

  testing_support::ScriptedDialogs dialogs_;  // any box fails the test
  db::Database& company_ = TestDatabase::Get().Company();
  db::Transaction tr_{company_};
  db::Statement sql_{company_, tr_};
  // All four share tr_, so the rows SetUp inserts are visible to the lookups without any commit.
  db::Query query_{company_, tr_};
};

TEST_F(PuntosFidelizacionTest, PointsADocumentEarns) {
  // Worked cases. 20.00 + 7.40 = 27.40 is 5 blocks of 5.00 at 10 points, giving 50, with the ^FIDE
  // line left out. ARTR at 3 points per 2.00 gives 10 / 2 × 3 = 15. The 4.20 subfamily line at the
  // type's 1 per 1.00 gives 4. The ticket's 0.30 + 0.06 + 0.04 = 0.40 is 2 blocks of 0.20.
  const Caso casos[] = {
      {"rounded total below the minimum sale", Clase::Albaran, 10, 29.994, {{"A1", "", "", 40}}, 0},
      {"all articles: 27.40 in blocks of 5.00",
       Clase::Albaran,
       10,
       32.40,
       {{"A1", "", "", 20.00}, {"A2", "", "", 7.40}, {"^FIDE", "", "", 5.00}},
       50},
      {"whole cents: 0.40 + 0.20 in blocks of 0.20",
       Clase::Albaran,
       11,
       0.60,
       {{"A1", "", "", 0.40}, {"A2", "", "", 0.20}},
       3},
      {"a line counts its taxes and levies",
       Clase::Albaran,
       11,
       1.80,
       {{"A1", "", "", 1.00, 0.20, 0.20, 0.20, 0.20}},
       9},
      {"amount per block 0", Clase::Albaran, 12, 10, {{"A1", "", "", 10}}, 0},
      {"rule with points and amount", Clase::Albaran, 50, 10, {{"ARTR", "", "", 10.00}}, 15},
      // 6.5 blocks give 6, -1.5 give -1.
      {"a return truncates toward zero",
       Clase::Albaran,
       50,
       10,
       {{"ARTR", "", "", 13.00}, {"ARTR", "", "", -3.00}},
       15},
      {"rule without amount: the type's rate", Clase::Albaran, 50, 10, {{"ARTP", "", "", 7.50}}, 7},
      {"rule without points: the type's rate",
       Clase::Albaran,
       50,
       10,
       {{"ARTS", "SF1", "", 4.20}},
       4},
      {"no rule, nothing", Clase::Albaran, 50, 10, {{"ARTX", "SFX", "MKX", 9.00}}, 0},
      {"a ^FIDE line finds no rule", Clase::Albaran, 50, 10, {{"^FIDE", "", "", 50.00}}, 0},
      {"fallback to a type amount of 0", Clase::Albaran, 51, 10, {{"ARTP", "", "", 7.50}}, 0},
      {"a note is dated by its own date", Clase::Albaran, 50, 10, {{"ARTY", "", "MK1", 3.00}}, 0},
      {"a plain goods-out document", Clase::SalidaAlmacen, 11, 10, {{"A1", "", "", 10}}, 0},
      {"ticket: all articles",
       Clase::Ticket,
       11,
       0.60,
       {{"A1", "", "", 0.30, 0.06, 0.04}, {"^FIDE", "", "", 0.20}},
       2},
      {"ticket: below the minimum sale", Clase::Ticket, 10, 29.99, {{"A1", "", "", 40}}, 0},
      {"ticket: dated by its shift's opening",
       Clase::Ticket,
       50,
       10,
       {{"ARTY", "", "MK1", 3.00}},
       6},
      {"a sales invoice", Clase::Factura, 11, 10, {{"A1", "", "", 10}}, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    auto tarjeta = Tarjeta(caso.tipo);
    auto documento = Documento(caso);
    // Presetting 5 shows that the computation adds to the running count instead of overwriting it.
    documento->SetTfideMovPuntos(5);
    // The call returns 0 in every case; the earned points are read back from GetTfideMovPuntos.
    EXPECT_EQ(documento->CalculatePuntosFidelizacion(query_, *tarjeta), 0);
    EXPECT_EQ(documento->GetTfideMovPuntos(), 5 + caso.esperado);
  }
}

// A total of 30 equals the type 10 minimum and still earns: 30 / 5.00 = 6 blocks × 10 = 60 per
// call. Nothing resets the count between calls, so two calls give 120.
TEST_F(PuntosFidelizacionTest, CallingTwiceAddsTwice) {
  auto tarjeta = Tarjeta(10);
  TAlbaranVenta albaran;
  albaran.SetTotal(30);
  albaran.AddLinea().SetImporteTotal(30);
  albaran.CalculatePuntosFidelizacion(query_, *tarjeta);
  albaran.CalculatePuntosFidelizacion(query_, *tarjeta);
  EXPECT_EQ(albaran.GetTfideMovPuntos(), 120);
}

// The type 60 rows differ only in kind and window, so the points of the returned rule identify it.
// The cases show an in-force article rule beating a windowless one, and an in-force brand beating
// an in-force subfamily. They also show a windowless subfamily beating a windowless brand.
TEST_F(PuntosFidelizacionTest, GetDetalleRanksTheRulesThatApply) {
  // Type 60; each rule's points tell it apart.
  const TDateTime marzo1 = EncodeDate(2024, 3, 1);
  const TDateTime marzo31 = EncodeDate(2024, 3, 31);
  Regla(60, "ART", {}, {}, 4, 1);                   // article, no window
  Regla(60, {}, "SF", {}, 5, 1);                    // subfamily, no window
  Regla(60, {}, {}, "MK", 6, 1);                    // brand, no window
  Regla(60, "ART", {}, {}, 1, 1, marzo1, marzo31);  // article, in March
  Regla(60, {}, {}, "MK", 2, 1, marzo1, marzo31);   // brand, in March
  Regla(60, {}, "SF", {}, 3, 1, marzo1, marzo31);   // subfamily, in March
  Regla(60, "HALF", {}, {}, 9, 1, marzo1, {});      // one end only: never
  Regla(61, "ART", {}, {}, 7, 1);                   // another type's

  TTipoTarjetaFidelizacion tipo;
  tipo.SetTipo(60);
  struct Busqueda {
    const char* nombre;
    std::string articulo, subFamilia, marca;
    TDateTime momento;
    int puntos;  // 0: no rule
  };
  // marzo31 + 0.99 is late on the window's last day and must still be in force.
  const Busqueda busquedas[] = {
      {"article in force", "ART", "SF", "MK", marzo31 + 0.99, 1},
      {"article without window after March", "ART", "SF", "MK", Abril1(), 4},
      {"brand in force before subfamily in force", "OTRO", "SF", "MK", marzo1, 2},
      {"subfamily before brand without window", "OTRO", "SF", "MK", Abril1(), 5},
      {"brand without window", "OTRO", "", "MK", Abril1(), 6},
      {"a window with one end never applies", "HALF", "", "", marzo31, 0},
      {"empty codes match nothing", "", "", "", marzo31, 0},
      {"a code longer than its column matches nothing", "ARTICULO-MUY-LARGO", "SUBFAM",
       "MARCALARGA", marzo31, 0},
  };
  for (const Busqueda& b : busquedas) {
    SCOPED_TRACE(b.nombre);
    auto regla = tipo.GetDetalle(query_, b.articulo, b.subFamilia, b.marca, b.momento);
    // The lookup must leave query_ closed, so the caller can run it again.
    EXPECT_FALSE(query_.Active());
    if (b.puntos == 0) {
      EXPECT_EQ(regla, nullptr);
    } else {
      ASSERT_NE(regla, nullptr);
      EXPECT_EQ(regla->GetPtosAcum(), b.puntos);
      EXPECT_EQ(regla->GetImpAcum(), 1);
      // The returned rule comes back without an owner attached.
      EXPECT_EQ(regla->Owner, nullptr);
    }
  }
}

}  // namespace
