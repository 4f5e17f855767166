// The offers in force for an article at a moment (TArticulo::LoadOfertas).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/OfertaVol.h"
#include "model/pricing/OfertaXY.h"
#include "platform/core/Exception.h"
#include "platform/db/Monitor.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/model/OfertaFixture.h"

namespace {

using oferta_fixture::ContadorSentencias;

// Friday 15 March 2024, 10:30.
const TDateTime kMomento = EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0);

// A scope row of OFERTADETALLE; an empty code is NULL.
struct Ambito {
  // Each code fills one column of an OFERTADETALLE row; Oferta writes an empty one as NULL through
  // Texto, so {"A1", "", ""} names only the article and {"", "", ""} names nothing.
  std::string articulo;
  std::string marca;
  std::string subFamilia;
};

// An offer's window, as its kind's row holds it.
struct Ventana {
  // The defaults span all of March 2024, so an offer built with {} is in force at kMomento on any
  // day its day string allows.
  std::string fechaIni = "2024-03-01";
  std::string horaIni = "00:00:00";
  std::string fechaFin = "2024-03-31";
  std::string horaFin = "23:59:59";
};

// Fails the statement whose text holds a fragment, as a lost connection
// would, while the object lives.
class FalloEnSentencia : public db::Monitor {
public:
  // Keeps the trace flags found on the database for the destructor, and turns every flag on so
  // that execution events reach OnEvent.
  FalloEnSentencia(db::Database& database, std::string trozo)
      : database_(database), trozo_(std::move(trozo)), flags_(database.TraceFlags()) {
    database_.SetMonitor(this);
    database_.SetTraceFlags(db::tfAll);
  }
  // Unhooks the monitor and restores the saved flags, so statements run after the object's scope
  // execute normally.
  ~FalloEnSentencia() override {
    database_.SetMonitor(nullptr);
    database_.SetTraceFlags(flags_);
  }
  // Only execution events are looked at and the fragment is matched as a substring, so it must be
  // particular enough to hit one statement; the test using this expects the Exception to come out
  // of LoadOfertas.
  void OnEvent(db::TraceFlag kind, const std::string& text, TDateTime) override {
    if (kind == db::tfQExecute && text.find(trozo_) != std::string::npos)
      throw Exception("conexión perdida");
  }

private:
  db::Database& database_;
  std::string trozo_;
  unsigned flags_;
};

// Article "A1" of brand "M1" and subfamily "SF1"; offers are stored by hand
// the way the ERP leaves them.
class ArticuloOfertasTest : public company_db_fixture::CompanyDbFixture {
protected:
  // Gives the in-memory article the three codes the scope passes match on; no ARTICULO row is
  // inserted.
  void SetUp() override {
    articulo_->SetArticulo("A1");
    articulo_->GetMarca().SetCodigoMarca("M1");
    articulo_->GetSubFamilia()->SetSubFamilia("SF1");
  }

  // Empty gives NULL; anything else is wrapped in single quotes without escaping, so the codes
  // passed here hold no apostrophe.
  static std::string Texto(const std::string& codigo) {
    return codigo.empty() ? "NULL" : "'" + codigo + "'";
  }

  // An offer of the kind ("DTO", "VOL" or "XY") with its row, the kind's
  // row carrying `valor` (the discount, the minimum volume or X) and its
  // scope rows.
  void Oferta(int codigo, const std::string& tipo, const std::vector<Ambito>& ambitos,
              const Ventana& ventana = {}, const std::string& dias = "1111111", int valor = 5) {
    const std::string n = std::to_string(codigo);
    const std::string v = std::to_string(valor);
    // The kind's number for the TIPO_ columns: DTO is 1, XY is 2, and any other text, VOL here, is
    // 3.
    const std::string tipo_ = tipo == "DTO" ? "1" : tipo == "XY" ? "2" : "3";
    Run("INSERT INTO OFERTA (OFERTA_, TIPO_) VALUES (" + n + ", " + tipo_ + ")");
    const std::string comunes =
        "(OFERTA_, FECHAINI, HORAINI, FECHAFIN, HORAFIN, TIPO_, DIASEMANA, ";
    const std::string valores = " VALUES (" + n + ", '" + ventana.fechaIni + "', '" +
                                ventana.horaIni + "', '" + ventana.fechaFin + "', '" +
                                ventana.horaFin + "', " + tipo_ + ", '" + dias + "', ";
    // valor lands in DTO for a discount, in VOLVENTAMIN for a volume offer and in X for an XY
    // offer; e.g. Oferta(2, "VOL", ..., 8) stores a minimum of 8 and a maximum of 10.
    if (tipo == "DTO")
      Run("INSERT INTO OFERTA_DTO " + comunes + "DTO, PRECIO)" + valores + v + ", 0)");
    else if (tipo == "VOL")
      Run("INSERT INTO OFERTA_VOL " + comunes + "VOLVENTAMIN, VOLVENTAMAX, DTO, PRECIO)" + valores +
          v + ", 0, 10, 0)");
    else
      Run("INSERT INTO OFERTA_XY " + comunes + "X, Y, TIPO2X1DTOARTCHECKED)" + valores + v +
          ", 1, 0)");
    // One row per scope, carrying the kind both as text in TIPO and as number in TIPO_; a scope
    // given twice is inserted twice.
    for (const Ambito& a : ambitos)
      Run("INSERT INTO OFERTADETALLE (OFERTA_, TIPO, SUBFAMILIA, ARTICULO, MARCA_, TIPO_) VALUES "
          "(" +
          n + ", '" + tipo + "', " + Texto(a.subFamilia) + ", " + Texto(a.articulo) + ", " +
          Texto(a.marca) + ", " + tipo_ + ")");
  }

  // The codes listed, in list order.
  std::vector<int> Codigos(const TArticulo& articulo) {
    // Reads each listed offer's code by index, so an offer listed by two passes appears twice.
    std::vector<int> codigos;
    for (int i = 0; i < articulo.GetOfertasCount(); ++i)
      codigos.push_back(articulo.GetOferta(i)->GetOferta());
    return codigos;
  }
  // The same, each pass's stretch sorted (a pass lists its offers in the
  // union's order, which the article does not choose).
  static std::vector<int> Ordenados(std::vector<int> codigos, std::vector<size_t> tramos) {
    // Sorts consecutive stretches of the given lengths, leaving anything after them as it is; e.g.
    // {5, 1, 4, 4, 2, 3} with {3, 2, 1} becomes {1, 4, 5, 2, 4, 3}. The lengths must not add up to
    // more than the list holds.
    auto it = codigos.begin();
    for (size_t tramo : tramos) {
      std::sort(it, it + static_cast<std::ptrdiff_t>(tramo));
      it += static_cast<std::ptrdiff_t>(tramo);
    }
    return codigos;
  }

  TArticuloConCompanias articulo_;
};

// Offers 1 and 3 end before and start one second after 10:30, offer 6 starts the next day and
// offer 4 skips Friday; only 2, whose window is exactly the moment, and 5, Friday only, are
// listed, both by the article pass.
TEST_F(ArticuloOfertasTest, TheWindowAndTheWeekdayOfTheMomentDecide) {
  const Ambito delArticulo{"A1", "", ""};
  Oferta(1, "DTO", {delArticulo}, {"2024-03-01", "00:00:00", "2024-03-15", "09:59:59"});
  Oferta(2, "DTO", {delArticulo}, {"2024-03-15", "10:30:00", "2024-03-15", "10:30:00"});
  Oferta(3, "DTO", {delArticulo}, {"2024-03-15", "10:30:01", "2024-03-31", "23:59:59"});
  // Friday is the fifth character.
  Oferta(4, "DTO", {delArticulo}, {}, "1111011");
  Oferta(5, "DTO", {delArticulo}, {}, "0000100");
  Oferta(6, "DTO", {delArticulo}, {"2024-03-16", "00:00:00", "2024-03-31", "23:59:59"});

  articulo_->LoadOfertas(query_, kMomento);
  EXPECT_EQ(Ordenados(Codigos(*articulo_), {2}), (std::vector<int>{2, 5}));
}

// The moment is placed three weekdays from the server's today, so a load that took the weekday
// from the server's date instead of the moment's would list offer 2 instead of 1.
TEST_F(ArticuloOfertasTest, TheWeekdayIsTheMomentsNotTheServersToday) {
  const int hoy = static_cast<int>(
      Row("SELECT EXTRACT(WEEKDAY FROM CURRENT_DATE) AS D FROM RDB$DATABASE")["D"].AsInt64());
  // A day of the test window three weekdays away from the server's today
  // (10 March 2024 was a Sunday, weekday 0).
  const int dia = (hoy + 3) % 7;
  // 10 + dia runs from the 10th to the 16th of March, all inside the default window; e.g. with the
  // server on a Wednesday (3), dia is 6 and the moment is Saturday the 16th.
  const TDateTime momento = EncodeDate(2024, 3, 10 + dia) + EncodeTime(12, 0, 0);
  std::string soloEseDia = "0000000";
  std::string menosEseDia = "1111111";
  // Turns the Sunday-0 weekday into a Monday-first index: Saturday 6 goes to 5, Sunday 0 to 6.
  const size_t posicion = static_cast<size_t>((dia + 6) % 7);  // Monday first
  soloEseDia[posicion] = '1';
  menosEseDia[posicion] = '0';
  Oferta(1, "DTO", {{"A1", "", ""}}, {}, soloEseDia);
  Oferta(2, "DTO", {{"A1", "", ""}}, {}, menosEseDia);

  articulo_->LoadOfertas(query_, momento);
  EXPECT_EQ(Codigos(*articulo_), (std::vector<int>{1}));
}

// Every offer here is named by the article, so one pass lists all three; the checks show each was
// loaded with its kind's own row, its scope rows, SF9 and B2 included, and for the XY offer its
// schedule.
TEST_F(ArticuloOfertasTest, EachKindIsLoadedWholeByItsOwnSelect) {
  Oferta(1, "DTO", {{"A1", "", ""}, {"", "", "SF9"}}, {}, "1111111", 7);
  Oferta(2, "VOL", {{"A1", "", ""}}, {}, "1111111", 8);
  Oferta(3, "XY", {{"A1", "", ""}, {"B2", "", ""}}, {}, "1111111", 9);
  Run("INSERT INTO OFERTAHORARIO (OFERTA_, DESDE, HASTA) VALUES (3, '09:00:00', '13:00:00')");

  articulo_->LoadOfertas(query_, kMomento);
  ASSERT_EQ(articulo_->GetOfertasCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const TOferta* oferta = articulo_->GetOferta(i);
    SCOPED_TRACE(oferta->GetOferta());
    EXPECT_TRUE(oferta->GetCargado());
    EXPECT_DOUBLE_EQ(oferta->GetFechaIni(), EncodeDate(2024, 3, 1));
    // The switch goes by code because the three come back in an order the article does not choose.
    switch (oferta->GetOferta()) {
      case 1:
        ASSERT_NE(dynamic_cast<const TOfertaDto*>(oferta), nullptr);
        EXPECT_DOUBLE_EQ(static_cast<const TOfertaDto*>(oferta)->GetDto(), 7);
        EXPECT_TRUE(oferta->HasSubFamilia("SF9"));
        break;
      case 2:
        ASSERT_NE(dynamic_cast<const TOfertaVol*>(oferta), nullptr);
        EXPECT_DOUBLE_EQ(static_cast<const TOfertaVol*>(oferta)->GetVolVentaMin(), 8);
        break;
      case 3:
        ASSERT_NE(dynamic_cast<const TOfertaXY*>(oferta), nullptr);
        EXPECT_EQ(static_cast<const TOfertaXY*>(oferta)->GetX(), 9);
        EXPECT_EQ(oferta->GetArticulos().Count(), 2);
        EXPECT_EQ(oferta->GetHorarios().Count(), 1);
        break;
      default:
        ADD_FAILURE() << "unexpected offer";
    }
  }
}

// Expected: 1, 4 and 5 from the article pass, 2 and 4 from the brand pass, 3 from the subfamily
// pass; 4 appears once per pass that names it, 5 once despite two scope rows, and 6 and 7 never.
TEST_F(ArticuloOfertasTest, ThePassesGoArticleBrandSubfamilyAndAnOfferNamedTwiceIsListedTwice) {
  Oferta(1, "DTO", {{"A1", "", ""}});
  Oferta(2, "VOL", {{"", "M1", ""}});
  Oferta(3, "XY", {{"", "", "SF1"}});
  // Named by the article and by its brand.
  Oferta(4, "DTO", {{"A1", "", ""}, {"", "M1", ""}});
  // Two scope rows naming the article: still one offer of the pass.
  Oferta(5, "VOL", {{"A1", "", ""}, {"A1", "", ""}});
  // A scope row that names nothing, and another article's brand.
  Oferta(6, "DTO", {{"", "", ""}});
  Oferta(7, "DTO", {{"", "M2", ""}});

  articulo_->LoadOfertas(query_, kMomento);
  EXPECT_EQ(Ordenados(Codigos(*articulo_), {3, 2, 1}), (std::vector<int>{1, 4, 5, 2, 4, 3}));

  // Without a brand, the brand pass finds nothing.
  articulo_->GetMarca().SetCodigoMarca("");
  // The reload replaces the list rather than adding to it: only the article and subfamily
  // stretches remain.
  articulo_->LoadOfertas(query_, kMomento);
  EXPECT_EQ(Ordenados(Codigos(*articulo_), {3, 1}), (std::vector<int>{1, 4, 5, 3}));
}

// Each case makes one of the three codes longer than its scope column, 16, 9 and 5 characters; the
// statement carrying that pass's scope line is expected never to run and that pass to list
// nothing, while the other two passes still list their offers.
TEST_F(ArticuloOfertasTest, AScopeCodeLongerThanItsColumnRunsNoStatement) {
  Oferta(1, "DTO", {{"A1", "", ""}});
  Oferta(2, "DTO", {{"", "M1", ""}});
  Oferta(3, "DTO", {{"", "", "SF1"}});
  struct Caso {
    const char* paso;
    std::string articulo;
    std::string marca;
    std::string subFamilia;
    const char* lineaAmbito;
    std::vector<int> esperadas;
  };
  const Caso casos[] = {
      {"article", "A123456789012345", "M1", "SF1", "AND (ARTICULO = :articulo)", {2, 3}},
      {"brand", "A1", "M12345678", "SF1", "AND (MARCA_=:MARCA_)", {1, 3}},
      {"subfamily", "A1", "M1", "SF123", "AND (SUBFAMILIA = :subfamilia)", {1, 2}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.paso);
    articulo_->SetArticulo(c.articulo);
    articulo_->GetMarca().SetCodigoMarca(c.marca);
    articulo_->GetSubFamilia()->SetSubFamilia(c.subFamilia);
    ContadorSentencias contador(db_, c.lineaAmbito);
    articulo_->LoadOfertas(query_, kMomento);
    EXPECT_EQ(contador.veces, 0);
    EXPECT_EQ(Codigos(*articulo_), c.esperadas);
  }
}

// Two loads in a row leave offer 1 once, so each load starts from an empty list; Assign takes the
// code A1, but the copy is expected to keep the offer it loaded for A2.
TEST_F(ArticuloOfertasTest, ClearAndAnotherLoadEmptyTheListAndACopyKeepsItsOwnOffers) {
  Oferta(1, "DTO", {{"A1", "", ""}});
  Oferta(2, "XY", {{"A2", "", ""}});
  articulo_->LoadOfertas(query_, kMomento);
  articulo_->LoadOfertas(query_, kMomento);
  EXPECT_EQ(Codigos(*articulo_), (std::vector<int>{1}));

  TArticuloConCompanias copia;
  copia->SetArticulo("A2");
  copia->LoadOfertas(query_, kMomento);
  copia->Assign(*articulo_);
  EXPECT_EQ(copia->GetArticulo(), "A1");
  EXPECT_EQ(Codigos(*copia), (std::vector<int>{2}));
  EXPECT_EQ(Codigos(*articulo_), (std::vector<int>{1}));

  copia->Clear();
  EXPECT_EQ(copia->GetOfertasCount(), 0);
  EXPECT_EQ(articulo_->ClearOfertas(), 1);
  EXPECT_EQ(articulo_->GetOfertasCount(), 0);
}

// The fragment matches the statement reading OFERTA_VOL under the alias OV, which fails while
// loading offer 2 in the brand pass, after the article pass has listed and loaded offer 1.
TEST_F(ArticuloOfertasTest, OffersListedBeforeAnErrorStayAndTheErrorReachesTheCaller) {
  Oferta(1, "DTO", {{"A1", "", ""}});
  Oferta(2, "VOL", {{"", "M1", ""}});
  Oferta(3, "XY", {{"", "", "SF1"}});
  {
    FalloEnSentencia fallo(db_, "OFERTA_VOL OV");
    EXPECT_THROW(articulo_->LoadOfertas(query_, kMomento), Exception);
  }
  // The offer whose load failed was already listed; the subfamily pass never
  // ran.
  EXPECT_EQ(Codigos(*articulo_), (std::vector<int>{1, 2}));
  EXPECT_TRUE(articulo_->GetOferta(0)->GetCargado());
}

TEST_F(ArticuloOfertasTest, AnArticleWithoutItsSubfamilyIsAProgrammingError) {
  TArticulo solo;
  solo.SetArticulo("A1");
  try {
    solo.LoadOfertas(query_, kMomento);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("subfamilia (TSubFamilia)"), std::string::npos);
  }
}

}  // namespace
