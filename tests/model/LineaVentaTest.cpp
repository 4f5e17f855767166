/*
 * Checks TLineaVenta on its own and on the company database: a new line's defaults, the
 * kitchen-order units, the amounts Recalcular derives, its use as a base class, what Assign
 * copies, lists of stored comments and extras loaded from a row. Recalcular takes VAT and
 * surcharge from the owner's customer, so TTicketPrueba stands in for a sales document: every
 * method that touches the database does nothing and returns a neutral value. LineaDeEjemplo builds
 * the common line used by the amount and copy tests. The database tests write rows straight
 * through the fixture's statement and read them back through the line's methods.
 */
#include "model/invoices/LineaVenta.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Bono.h"
#include "model/articles/Combinado.h"
#include "model/articles/Comentario.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/ExtraArticulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Pack.h"
#include "model/articles/SubFamilia.h"
#include "model/core/DocumentoVenta.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "model/pos/MenuTPV.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/OfertaVol.h"
#include "model/pricing/OfertaXY.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/Statement.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

// A point-of-sale document as a line sees it: an owner with a customer.
class TTicketPrueba : public TDocumentoVenta {
public:
  // Every override returns 0, false or empty, so tests that use this owner never reach the
  // database.
  int Delete(db::Statement&) override { return 0; }
  int Update(db::Statement&) override { return 0; }
  int Insert(db::Statement&) override { return 0; }
  int Select(db::Query&) override { return 0; }
  void ClearLineas() override {}
  void EmptyHook13() override {}
  std::string GetDescripcion() const override { return {}; }
  void SetDatos(db::Command&) override {}
  bool ReloadCabecera(db::Query&) override { return false; }
  int LoadLineas(db::Query&) override { return 0; }
  int DeleteLineas(db::Statement&) override { return 0; }
};

// Quantity 3 at 2.50 with 0.40 off each, VAT 21 % and surcharge 5.2 %.
void LineaDeEjemplo(TLineaVenta& linea) {
  // The article carries the line's VAT and surcharge rates.
  TArticulo& articulo = linea.GetArticulo();
  articulo.SetArticulo("A1");
  articulo.GetIva()->SetIva(21);
  articulo.GetIva()->SetRec(5.2);
  linea.SetCantidad(3);
  linea.SetPrecio(2.50);
  linea.SetImpDto(0.40);
  // The percentage plays no part in the amounts.
  linea.SetDto(50);
}

TEST(LineaVentaTest, ANewLineIsEmptyAndItsArticleHasItsCompanions) {
  TLineaVenta linea;
  // A new line has number -1, zero quantities, every flag off and no owner, menu, kit or offer.
  EXPECT_EQ(linea.GetNumLin(), -1);
  EXPECT_EQ(linea.GetCantidad(), 0);
  EXPECT_EQ(linea.GetCajas(), 0);
  EXPECT_EQ(linea.GetTfidePuntosCanjeados(), 0);
  EXPECT_FALSE(linea.LineaMenu || linea.PARTEDEMENU || linea.LineaKit || linea.GetEnOferta() ||
               linea.GetInvitacion() || linea.GetComandaImpresa() || linea.GetOrdenEnviado() ||
               linea.GetLinAnulada() || linea.ConTicket || linea.OfertaAplicada || linea.Aparcada);
  EXPECT_EQ(linea.MarcaXY, 0);
  EXPECT_EQ(linea.Menu, nullptr);
  EXPECT_EQ(linea.Kit, nullptr);
  EXPECT_EQ(linea.Oferta, nullptr);
  EXPECT_EQ(linea.Owner, nullptr);
  EXPECT_EQ(linea.LineaAnulada, nullptr);

  const TArticulo& articulo = linea.GetArticulo();
  EXPECT_EQ(articulo.GetArticulo(), "");
  // The article's family, subfamily, VAT, unit and supplier objects exist from the start, each
  // with an empty code or a zero rate.
  ASSERT_NE(articulo.GetSubFamilia(), nullptr);
  ASSERT_NE(articulo.GetFamilia(), nullptr);
  ASSERT_NE(articulo.GetIva(), nullptr);
  ASSERT_NE(articulo.GetMagnitud(), nullptr);
  ASSERT_NE(articulo.GetProveedor(), nullptr);
  EXPECT_EQ(articulo.GetSubFamilia()->GetSubFamilia(), "");
  EXPECT_EQ(articulo.GetFamilia()->GetFamilia(), "");
  EXPECT_EQ(articulo.GetIva()->GetIva(), 0);
  EXPECT_EQ(articulo.GetMagnitud()->GetMagnitud(), "");
  EXPECT_EQ(articulo.GetCodigoProveedor(), "");
}

TEST(LineaVentaTest, PrintingTheKitchenOrderSendsTheWholeQuantityAndClearingItNone) {
  TLineaVenta linea;
  linea.SetCantidad(3);
  // Marking the order printed sets the units sent to the whole quantity (3). Clearing the mark
  // sets them back to 0.
  linea.SetComandaImpresa(true);
  EXPECT_TRUE(linea.GetComandaImpresa());
  EXPECT_EQ(linea.GetUdsComanda(), 3);
  linea.SetComandaImpresa(false);
  EXPECT_FALSE(linea.GetComandaImpresa());
  EXPECT_EQ(linea.GetUdsComanda(), 0);
}

TEST(LineaVentaTest, StoringALineWithoutItsDocumentSaysSo) {
  TLineaVenta linea;
  db::Statement sql;
  // The line has no owner, so both calls throw.
  EXPECT_THROW(linea.Save(sql, "LINEAVENTA"), Exception);
  EXPECT_THROW(linea.InsertComanda(sql, "M1", 1), Exception);
}

// ---------------------------------------------------------------------------
// Amounts

TEST(LineaVentaTest, RecalcularFollowsTheCustomersFlagsBitForBit) {
  struct Caso {
    const char* nombre;
    bool exento;
    bool conRecargo;
  };
  // VAT exemption overrides surcharge: an exempt customer pays neither. The surcharge applies only
  // when the customer is flagged for it and is not exempt.
  const Caso casos[] = {
      {"neither exempt nor paying surcharge", false, false},
      {"paying surcharge", false, true},
      {"VAT-exempt", true, false},
      {"VAT-exempt wins over surcharge", true, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TTicketPrueba ticket;
    ticket.GetCliente().GetDatos().exentoiva = caso.exento;
    ticket.GetCliente().GetDatos().conrecargo = caso.conRecargo;
    TLineaVenta linea;
    LineaDeEjemplo(linea);
    linea.Owner = &ticket;
    linea.Recalcular();

    // The same steps in the same order as the line takes them.
    const double u = 3;
    // 3 × 2.50 = 7.50, minus 3 × 0.40 = 1.20 off, gives a base of 6.30. The total equals the base,
    // with no tax added.
    double base = 1.0 * u * 2.50;
    const double importeDto = u * 0.40;
    base = base - importeDto;
    EXPECT_EQ(linea.GetBase(), base);
    EXPECT_EQ(linea.GetImporteDto(), importeDto);
    EXPECT_EQ(linea.GetImpDto(), 0.40);
    EXPECT_EQ(linea.GetImporteTotal(), base);
    if (caso.exento) {
      EXPECT_EQ(linea.GetIva(), 0);
      EXPECT_EQ(linea.GetRecargo(), 0);
      EXPECT_EQ(linea.GetImporteIva(), 0);
      EXPECT_EQ(linea.GetImporteRecargo(), 0);
      continue;
    }
    EXPECT_EQ(linea.GetIva(), 21);
    // 6.3 × 21 / 100 = 1.323; the surcharge is 6.3 × 5.2 / 100 = 0.3276.
    EXPECT_EQ(linea.GetImporteIva(), base * 21 / 100);
    if (caso.conRecargo) {
      EXPECT_EQ(linea.GetRecargo(), 5.2);
      EXPECT_EQ(linea.GetImporteRecargo(), base * 5.2 / 100);
    } else {
      EXPECT_EQ(linea.GetRecargo(), 0);
      EXPECT_EQ(linea.GetImporteRecargo(), 0);
    }
  }
}

TEST(LineaVentaTest, TheVatAmountIsNotRounded) {
  TTicketPrueba ticket;
  TLineaVenta linea;
  LineaDeEjemplo(linea);
  linea.Owner = &ticket;
  linea.Recalcular();
  EXPECT_NEAR(linea.GetBase(), 6.3, 1e-12);
  EXPECT_NEAR(linea.GetImporteIva(), 1.323, 1e-12);
  // The VAT amount keeps all its decimals: 1.323, not 1.32.
  EXPECT_NE(linea.GetImporteIva(), 1.32);
}

TEST(LineaVentaTest, BoxesCountTheArticlesOrTheSelectedVariantsFactor) {
  struct Caso {
    const char* nombre;
    double factorVariante;  // 0: no variant selected
    double u;
  };
  const Caso casos[] = {
      {"the article's FACTOR", 0, 48},
      {"the selected variant's FACTOR", 6, 12},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TTicketPrueba ticket;
    TLineaVenta linea;
    LineaDeEjemplo(linea);
    linea.Owner = &ticket;
    TArticulo& articulo = linea.GetArticulo();
    // With a unit sold by boxes, the units are quantity × FACTOR: 2 × 24 = 48, or 2 × 6 = 12 when
    // a variant with FACTOR 6 is selected. The base is 120 − 19.2 = 100.8, or 30 − 4.8 = 25.2.
    articulo.GetMagnitud()->SetPorCajas(true);
    articulo.SetFactor(24);
    linea.SetCantidad(2);
    if (caso.factorVariante != 0) {
      auto desglose = std::make_unique<TDesglose>();
      desglose->SetDesglose(1);
      desglose->SetFactor(caso.factorVariante);
      articulo.GetDesgloses().Add(std::move(desglose));
      articulo.GetDesgloses().SetDesgloseSeleccionado(1);
    }
    linea.Recalcular();
    EXPECT_EQ(linea.GetImporteDto(), caso.u * 0.40);
    EXPECT_EQ(linea.GetBase(), 1.0 * caso.u * 2.50 - caso.u * 0.40);
  }
}

TEST(LineaVentaTest, RecalcularLeavesAnEmptyLineAndStopsBeforeTheTotalWithoutOwner) {
  TLineaVenta vacia;
  LineaDeEjemplo(vacia);
  // With no article code, Recalcular changes nothing. The values set by hand stay, and the
  // discount amount and VAT rate stay at 0.
  vacia.GetArticulo().SetArticulo("");
  vacia.SetBase(9);
  vacia.SetImporteIva(8);
  vacia.SetImporteTotal(7);
  vacia.Recalcular();
  EXPECT_EQ(vacia.GetBase(), 9);
  EXPECT_EQ(vacia.GetImporteIva(), 8);
  EXPECT_EQ(vacia.GetImporteTotal(), 7);
  EXPECT_EQ(vacia.GetImporteDto(), 0);
  EXPECT_EQ(vacia.GetIva(), 0);

  // Without an owner, the base, discount amount and both rates are computed, but the VAT and
  // surcharge amounts become 0 and the total keeps its old 7.
  TLineaVenta suelta;
  LineaDeEjemplo(suelta);
  suelta.SetImporteIva(8);
  suelta.SetImporteRecargo(6);
  suelta.SetImporteTotal(7);
  suelta.Recalcular();
  EXPECT_EQ(suelta.GetBase(), 1.0 * 3 * 2.50 - 3 * 0.40);
  EXPECT_EQ(suelta.GetImporteDto(), 3 * 0.40);
  EXPECT_EQ(suelta.GetIva(), 21);
  EXPECT_EQ(suelta.GetRecargo(), 5.2);
  EXPECT_EQ(suelta.GetImporteIva(), 0);
  EXPECT_EQ(suelta.GetImporteRecargo(), 0);
  EXPECT_EQ(suelta.GetImporteTotal(), 7);
}

TEST(LineaVentaTest, GetImpComiComputesAndStoresTheCommission) {
  TLineaVenta linea;
  linea.SetBase(6.3);
  linea.SetPorComi(10);
  // 6.3 × 10 / 100 is written into IMPCOMI as well as returned. The exact comparison repeats the
  // same operations; the near-equality check allows for 0.63 not being exactly representable.
  const double comision = linea.GetImpComi();
  EXPECT_EQ(comision, 6.3 * 10 / 100);
  EXPECT_DOUBLE_EQ(comision, 0.63);
  EXPECT_EQ(linea.IMPCOMI, comision);
}

// ---------------------------------------------------------------------------
// The class as a base

class TLineaDerivada : public TLineaVenta {
public:
  // The flag is held by reference so the test can see that the destructor ran after the object is
  // gone.
  explicit TLineaDerivada(bool& destruida) : destruida_(destruida) {}
  ~TLineaDerivada() override { destruida_ = true; }
  // Through a base pointer this override is the one called, which shows Recalcular is virtual.
  void Recalcular() override { SetBase(42); }

private:
  bool& destruida_;
};

TEST(LineaVentaTest, ADerivedLineRecomputesAndIsDestroyedThroughTheBase) {
  bool destruida = false;
  std::unique_ptr<TLineaVenta> linea = std::make_unique<TLineaDerivada>(destruida);
  LineaDeEjemplo(*linea);
  linea->Recalcular();
  EXPECT_EQ(linea->GetBase(), 42);
  // Resetting through the base pointer runs the derived destructor, which shows the base
  // destructor is virtual.
  linea.reset();
  EXPECT_TRUE(destruida);
}

// ---------------------------------------------------------------------------
// Copy

TEST(LineaVentaTest, AssignCopiesTheLineAndKeepsTheRebateFieldsOfTheTarget) {
  TTicketPrueba ticket;
  TLineaVenta anulada;
  TLineaVenta origen;
  LineaDeEjemplo(origen);
  origen.GetArticulo().GetSubFamilia()->SetSubFamilia("SF1");
  origen.GetArticulo().GetFamilia()->SetFamilia("BEB");
  origen.Vendedor.SetCodigo(Variant(std::string("V1")));
  origen.SetNumLin(4);
  origen.SetConcepto("Caña");
  origen.SetComentario("sin hielo");
  origen.SetBase(6.3);
  origen.SetImporteTotal(6.3);
  origen.SetHora(EncodeDate(2024, 5, 1));
  origen.SetCodBarras("8410000000001");
  origen.SetCajas(1);
  origen.SetBultosLin(2);
  origen.SetComandaImpresa(true);
  origen.SetOrdenEnviado(true);
  origen.SetEnOferta(true);
  origen.SetLinAnulada(true);
  origen.SetIdTerminalLin("T1");
  origen.SetTfidePuntosCanjeados(30);
  origen.SetPorComi(10);
  origen.GetImpComi();
  origen.SERIE_TICKET = 3;
  origen.NUM_TICKET = 77;
  origen.ConTicket = true;
  origen.CITA_ = 9;
  origen.PARTEDEMENU = true;
  origen.Aparcada = true;
  // The owner and the voided line are pointers; after Assign the copy points at the same objects.
  origen.Owner = &ticket;
  origen.LineaAnulada = &anulada;
  origen.SetRapelGenerado(1.5);
  origen.SetRapelCodigo(12);
  origen.OfertaAplicada = true;
  origen.MarcaXY = TLineaVenta::kMarcaXY;

  TLineaVenta copia;
  copia.Assign(origen);

  EXPECT_EQ(copia.GetArticulo().GetArticulo(), "A1");
  EXPECT_EQ(copia.GetArticulo().GetSubFamilia()->GetSubFamilia(), "SF1");
  EXPECT_EQ(copia.GetArticulo().GetIva()->GetIva(), 21);
  // The copy gets its own subfamily object that holds the same code.
  EXPECT_NE(copia.GetArticulo().GetSubFamilia(), origen.GetArticulo().GetSubFamilia());
  EXPECT_EQ(copia.Vendedor.GetCodigo().AsString(), "V1");
  EXPECT_EQ(copia.GetNumLin(), 4);
  EXPECT_EQ(copia.GetConcepto(), "Caña");
  EXPECT_EQ(copia.GetComentario(), "sin hielo");
  EXPECT_EQ(copia.GetCantidad(), 3);
  EXPECT_EQ(copia.GetPrecio(), 2.50);
  EXPECT_EQ(copia.GetDto(), 50);
  EXPECT_EQ(copia.GetImpDto(), 0.40);
  EXPECT_EQ(copia.GetBase(), 6.3);
  EXPECT_EQ(copia.GetImporteTotal(), 6.3);
  EXPECT_EQ(copia.GetHora(), EncodeDate(2024, 5, 1));
  EXPECT_EQ(copia.GetCodBarras(), "8410000000001");
  EXPECT_EQ(copia.GetCajas(), 1);
  EXPECT_EQ(copia.GetBultosLin(), 2);
  EXPECT_TRUE(copia.GetComandaImpresa());
  // The printed-order mark comes with the units it implies: the quantity, 3.
  EXPECT_EQ(copia.GetUdsComanda(), 3);
  EXPECT_TRUE(copia.GetOrdenEnviado());
  EXPECT_TRUE(copia.GetEnOferta());
  EXPECT_TRUE(copia.GetLinAnulada());
  EXPECT_EQ(copia.GetIdTerminalLin(), "T1");
  EXPECT_EQ(copia.GetTfidePuntosCanjeados(), 30);
  EXPECT_EQ(copia.GetPorComi(), 10);
  EXPECT_EQ(copia.IMPCOMI, origen.IMPCOMI);
  EXPECT_EQ(copia.SERIE_TICKET, 3);
  EXPECT_EQ(copia.NUM_TICKET, 77);
  EXPECT_TRUE(copia.ConTicket);
  EXPECT_EQ(copia.CITA_, 9);
  EXPECT_TRUE(copia.PARTEDEMENU);
  EXPECT_TRUE(copia.Aparcada);
  EXPECT_EQ(copia.Owner, &ticket);
  EXPECT_EQ(copia.LineaAnulada, &anulada);
  EXPECT_FALSE(copia.LineaMenu);
  EXPECT_EQ(copia.Menu, nullptr);
  EXPECT_EQ(copia.Kit, nullptr);
  EXPECT_EQ(copia.Oferta, nullptr);

  // Not copied: the rebate stamp and the promotion engine's marks.
  EXPECT_EQ(copia.GetRapelGenerado(), 0);
  EXPECT_EQ(copia.GetRapelCodigo(), 0);
  EXPECT_FALSE(copia.OfertaAplicada);
  EXPECT_EQ(copia.MarcaXY, 0);
}

TEST(LineaVentaTest, AssignCopiesTheKitAsItsOwnKind) {
  struct Caso {
    const char* nombre;
    std::unique_ptr<TKit> (*crear)();
  };
  const Caso casos[] = {
      {"voucher", [] { return std::unique_ptr<TKit>(std::make_unique<TBono>()); }},
      {"combination", [] { return std::unique_ptr<TKit>(std::make_unique<TCombinado>()); }},
      {"pack", [] { return std::unique_ptr<TKit>(std::make_unique<TPack>()); }},
  };
  // For each kind, the copy gets a separate kit of the same dynamic type, and a voucher keeps its
  // days of validity.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TLineaVenta origen;
    origen.Kit = caso.crear();
    origen.Kit->SetCodigoKit("K1");
    origen.Kit->SetNombre("Kit uno");
    origen.LineaKit = true;
    if (auto* bono = dynamic_cast<TBono*>(origen.Kit.get())) bono->SetDiasCaducidad(30);

    TLineaVenta copia;
    copia.Assign(origen);
    ASSERT_NE(copia.Kit, nullptr);
    EXPECT_NE(copia.Kit.get(), origen.Kit.get());
    const TKit& kitCopia = *copia.Kit;
    const TKit& kitOrigen = *origen.Kit;
    EXPECT_EQ(typeid(kitCopia), typeid(kitOrigen));
    EXPECT_EQ(copia.Kit->GetCodigoKit(), "K1");
    EXPECT_EQ(copia.Kit->GetNombre(), "Kit uno");
    EXPECT_TRUE(copia.LineaKit);
    if (auto* bono = dynamic_cast<TBono*>(copia.Kit.get())) {
      EXPECT_EQ(bono->GetDiasCaducidad(), 30);
    }
  }
}

TEST(LineaVentaTest, AssignGivesABareOfferOfTheSameKind) {
  struct Caso {
    int32_t tipo;
    std::unique_ptr<TOferta> (*crear)();
    const std::type_info& clase;
  };
  const Caso casos[] = {
      {TOferta::kTipoDto, [] { return std::unique_ptr<TOferta>(std::make_unique<TOfertaDto>()); },
       typeid(TOfertaDto)},
      {TOferta::kTipoXY, [] { return std::unique_ptr<TOferta>(std::make_unique<TOfertaXY>()); },
       typeid(TOfertaXY)},
      {TOferta::kTipoVol, [] { return std::unique_ptr<TOferta>(std::make_unique<TOfertaVol>()); },
       typeid(TOfertaVol)},
  };
  // The copy's offer is a new object of the same class and carries the number and the promotion
  // code. The start value set on the original does not come across.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    TLineaVenta origen;
    origen.Oferta = caso.crear();
    ASSERT_EQ(origen.Oferta->GetTipo(), caso.tipo);
    origen.Oferta->SetOferta(7);
    origen.Oferta->SetCodigoPromocion("PROMO");
    origen.Oferta->SetFechaIni(EncodeDate(2001, 1, 1));

    TLineaVenta copia;
    copia.Assign(origen);
    ASSERT_NE(copia.Oferta, nullptr);
    EXPECT_NE(copia.Oferta.get(), origen.Oferta.get());
    const TOferta& ofertaCopia = *copia.Oferta;
    EXPECT_EQ(typeid(ofertaCopia), caso.clase);
    EXPECT_EQ(copia.Oferta->GetOferta(), 7);
    EXPECT_EQ(copia.Oferta->GetCodigoPromocion(), "PROMO");
    EXPECT_NE(copia.Oferta->GetFechaIni(), EncodeDate(2001, 1, 1));
  }
}

// The menu is copied deeply: the copy has its own groups, each pointing back at the copied menu,
// with the same dishes. The copy's kit article has family "MEN".
TEST(LineaVentaTest, AssignCopiesTheMenuWithItsGroupsAndDishes) {
  TLineaVenta origen;
  origen.Menu = std::make_unique<TMenuTPV>();
  origen.Menu->SetCodigoKit("M1");
  origen.Menu->SetNombre("Menú del día");
  origen.Menu->SetPrecio(12.5);
  origen.Menu->SetNPlatos(2);
  TGrupo* grupo = origen.Menu->AddGrupo();
  grupo->SetDescripcion("Primeros");
  grupo->NewArticulo()->SetArticulo("SOPA");
  origen.LineaMenu = true;

  TLineaVenta copia;
  copia.Assign(origen);
  ASSERT_NE(copia.Menu, nullptr);
  EXPECT_NE(copia.Menu.get(), origen.Menu.get());
  EXPECT_TRUE(copia.LineaMenu);
  EXPECT_EQ(copia.Menu->GetCodigoKit(), "M1");
  EXPECT_EQ(copia.Menu->GetNombre(), "Menú del día");
  EXPECT_EQ(copia.Menu->GetPrecio(), 12.5);
  EXPECT_EQ(copia.Menu->GetNPlatos(), 2);
  ASSERT_EQ(copia.Menu->GetGruposCount(), 1);
  TGrupo* copiado = copia.Menu->GetGrupo(0);
  EXPECT_NE(copiado, grupo);
  EXPECT_EQ(copiado->GetMenu(), copia.Menu.get());
  EXPECT_EQ(copiado->GetDescripcion(), "Primeros");
  ASSERT_EQ(copiado->GetArticulosCount(), 1);
  EXPECT_EQ(copiado->GetArticulo(0)->GetArticulo(), "SOPA");
  EXPECT_EQ(copia.Menu->GetArticuloKit().GetFamilia()->GetFamilia(), "MEN");
}

// ---------------------------------------------------------------------------
// Comment suggestions and extras, on the company database

class LineaVentaDbTest : public company_db_fixture::CompanyDbFixture {
protected:
  void Comentario(const char* familia, const char* comentario) {
    // Every row is for ticket 1, till 1, series 1. The counter gives each row its own NUM_LIN so
    // the inserts never clash; a null pointer stores SQL null.
    sql_.SetSQL(
        "INSERT INTO LINEAVENTA (TICKET_, CAJA_, SERIE_, NUM_LIN, FAMILIA_, COMENTARIO) "
        "VALUES (1, 1, 1, :NUM_LIN, :FAMILIA_, :COMENTARIO)");
    sql_.ParamByName("NUM_LIN").SetInteger(++numLin_);
    if (familia)
      sql_.ParamByName("FAMILIA_").SetString(familia);
    else
      sql_.ParamByName("FAMILIA_").SetNull();
    if (comentario)
      sql_.ParamByName("COMENTARIO").SetString(comentario);
    else
      sql_.ParamByName("COMENTARIO").SetNull();
    sql_.ExecQuery();
    // The statement is closed so the next call can set new SQL on it.
    sql_.Close();
  }

  std::vector<std::string> Leidos() {
    std::vector<std::string> leidos;
    // Reads from the query's current row to the end, so the query must already be open.
    for (; !query_.Eof(); query_.Next())
      leidos.push_back(query_.FieldByName("COMENTARIO").AsString());
    return leidos;
  }

  int numLin_ = 0;
};

TEST_F(LineaVentaDbTest, GetComentariosListsTheDistinctCommentsOfTheFamilyOrOfAll) {
  // Seven rows: a duplicate, an empty comment, a null comment and a row with no family among them.
  Comentario("BEB", "sin hielo");
  Comentario("BEB", "con limon");
  Comentario("BEB", "sin hielo");
  Comentario("BEB", "");
  Comentario("BEB", nullptr);
  Comentario("COM", "poco hecho");
  Comentario(nullptr, "a parte");

  TLineaVenta linea;
  // With no family, the distinct comments of every family come back: 4, in alphabetical order,
  // with empty and null left out. The query is left open on its first row and has no parameters.
  EXPECT_EQ(linea.GetComentarios(query_), 4);
  EXPECT_EQ(query_.ParamCount(), 0);
  ASSERT_TRUE(query_.Active());
  EXPECT_EQ(query_.RecNo(), 1);
  EXPECT_EQ(Leidos(),
            (std::vector<std::string>{"a parte", "con limon", "poco hecho", "sin hielo"}));

  linea.GetArticulo().GetFamilia()->SetFamilia("BEB");
  // Family BEB keeps only its own two distinct comments.
  EXPECT_EQ(linea.GetComentarios(query_), 2);
  EXPECT_EQ(query_.RecNo(), 1);
  EXPECT_EQ(Leidos(), (std::vector<std::string>{"con limon", "sin hielo"}));

  linea.GetArticulo().GetFamilia()->SetFamilia("XXX");
  EXPECT_EQ(linea.GetComentarios(query_), 0);

  // No stored line has a longer family code.
  linea.GetArticulo().GetFamilia()->SetFamilia("BEBX");
  EXPECT_EQ(linea.GetComentarios(query_), 0);
}

TEST_F(LineaVentaDbTest, LoadExtraAddsTheRowsArticleOrCommentOrNothing) {
  TLineaVenta linea;
  TArticulo& articulo = linea.GetArticulo();

  // With no article and no comment in the row, LoadExtra still returns 1 but adds nothing.
  query_.SetSQL(
      "SELECT CAST(NULL AS VARCHAR(14)) AS ARTICULO_, CAST(NULL AS VARCHAR(60)) AS CONCEPTO, "
      "2.0 AS FACTORV, 0.5 AS INCEXTRA, 'G1' AS GRUPOEXTRA_ FROM RDB$DATABASE");
  query_.Open();
  EXPECT_EQ(linea.LoadExtra(query_, articulo), 1);
  EXPECT_EQ(articulo.GetExtrasCount(), 0);

  // A comment row adds an extra holding the text, no article, and the row's factor, increment and
  // group.
  query_.SetSQL(
      "SELECT CAST(NULL AS VARCHAR(14)) AS ARTICULO_, 'sin sal' AS CONCEPTO, "
      "2.0 AS FACTORV, 0.5 AS INCEXTRA, 'G1' AS GRUPOEXTRA_ FROM RDB$DATABASE");
  query_.Open();
  EXPECT_EQ(linea.LoadExtra(query_, articulo), 1);
  ASSERT_EQ(articulo.GetExtrasCount(), 1);
  const TExtraArticulo* comentario = articulo.GetExtra(0);
  ASSERT_NE(comentario->GetComentario(), nullptr);
  EXPECT_EQ(comentario->GetComentario()->texto, "sin sal");
  EXPECT_EQ(comentario->GetArticulo(), nullptr);
  EXPECT_EQ(comentario->GetFactor(), 2.0);
  EXPECT_EQ(comentario->GetIncremento(), 0.5);
  EXPECT_EQ(comentario->GetGrupoExtra(), "G1");

  // A line row lacks most article columns: the article's load fails half-way
  // and the extra stays with what it read.
  query_.SetSQL(
      "SELECT 'A9' AS ARTICULO_, 'Hielo' AS CONCEPTO, 3.0 AS FACTORV, 0.25 AS INCEXTRA, "
      "'G2' AS GRUPOEXTRA_ FROM RDB$DATABASE");
  query_.Open();
  EXPECT_EQ(linea.LoadExtra(query_, articulo), 1);
  ASSERT_EQ(articulo.GetExtrasCount(), 2);
  const TExtraArticulo* extra = articulo.GetExtra(1);
  ASSERT_NE(extra->GetArticulo(), nullptr);
  EXPECT_EQ(extra->GetFactor(), 3.0);
  EXPECT_EQ(extra->GetIncremento(), 0.25);
  EXPECT_EQ(extra->GetGrupoExtra(), "G2");
}

}  // namespace
