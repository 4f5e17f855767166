/*
 * Tests TArticulo::Assign, the copy of one article onto another, against a source holding a
 * non-default value everywhere. Campos pairs a setter with a reader for each copied value.
 * OrigenCompleto applies all of them and also fills stock rows, breakdowns, extras, extra groups,
 * printers and monitors. The tests compare readings of a new article, the copy and the source.
 * Other tests pin what Assign leaves on the target, how it drops, keeps or makes companion objects
 * such as subfamily, family and levy depending on who owns them, and when it refuses or later
 * fails.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/Comentario.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Desglose.h"
#include "model/articles/ExtraArticulo.h"
#include "model/articles/Familia.h"
#include "model/articles/GrupoExtraArticulo.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Marca.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "model/articles/Tasa.h"
#include "model/parties/Proveedor.h"
#include "model/parties/RefProveedor.h"
#include "model/pos/Impresora.h"
#include "model/pos/MonitorCocina.h"
#include "platform/core/Exception.h"

namespace {

// Numbers and flags go through std::to_string as doubles, so true reads 1.000000 and 0.33 reads
// 0.330000. A difference below the sixth decimal would not show.
std::string N(double value) { return std::to_string(value); }

// One value the copy carries: how the source gets a value no new article
// has, and how it is read back.
struct Campo {
  const char* nombre;
  // Must give the article a value a freshly made one lacks; CopiesEveryFieldOfTheSteps checks this
  // before trusting the comparison.
  std::function<void(TArticulo&)> poner;
  // May join several values into one string with no separator, so one entry covers several
  // setters.
  std::function<std::string(const TArticulo&)> leer;
};

// Built once on first call and shared by OrigenCompleto and the tests, so the values set and the
// values read back come from the same entries.
const std::vector<Campo>& Campos() {
  static const std::vector<Campo> campos = {
      {"code", [](TArticulo& a) { a.SetArticulo("ORIGEN"); },
       [](const TArticulo& a) { return a.GetArticulo(); }},
      {"name", [](TArticulo& a) { a.SetNombre("Nombre"); },
       [](const TArticulo& a) { return a.GetNombre(); }},
      {"alias", [](TArticulo& a) { a.SetArtAlias("Alias"); },
       [](const TArticulo& a) { return a.GetArtAlias(); }},
      {"FECHAALTA", [](TArticulo& a) { a.SetFechaAlta(40000.5); },
       [](const TArticulo& a) { return N(a.GetFechaAlta()); }},
      {"FECHABAJA", [](TArticulo& a) { a.SetFechaBaja(41000); },
       [](const TArticulo& a) { return N(a.GetFechaBaja()); }},
      {"tariffs",
       [](TArticulo& a) {
         a.SetTarifa1(1.1);
         a.SetTarifa1S(1.2);
         a.SetTarifa2(2.1);
         a.SetTarifa2S(2.2);
         a.SetTarifa3(3.1);
         a.SetTarifa3S(3.2);
       },
       [](const TArticulo& a) {
         return N(a.GetTarifa1()) + N(a.GetTarifa1S()) + N(a.GetTarifa2()) + N(a.GetTarifa2S()) +
                N(a.GetTarifa3()) + N(a.GetTarifa3S());
       }},
      {"MARGENFIJO", [](TArticulo& a) { a.SetMargenFijo(true); },
       [](const TArticulo& a) { return N(a.GetMargenFijo()); }},
      {"margins",
       [](TArticulo& a) {
         // Each tariff 1 to 3 gets four distinct margins, t, 10 + t, 20 + t and 30 + t, so a copy
         // that mixed two of them up would read differently.
         for (int t = 1; t <= 3; ++t) {
           a.SetMargenT(t, t);
           a.SetMargenTS(t, 10 + t);
           a.SetMargenComT(t, 20 + t);
           a.SetMargenComTS(t, 30 + t);
         }
       },
       [](const TArticulo& a) {
         std::string s;
         for (int t = 1; t <= 3; ++t)
           s += N(a.GetMargenT(t)) + N(a.GetMargenTS(t)) + N(a.GetMargenComT(t)) +
                N(a.GetMargenComTS(t));
         return s;
       }},
      {"PTP, cost, green dot",
       [](TArticulo& a) {
         a.SetPtp(4);
         a.SetPrecioCoste(5);
         a.SetPuntoVerde(6);
       },
       [](const TArticulo& a) {
         return N(a.GetPtp()) + N(a.GetPrecioCoste()) + N(a.GetPuntoVerde());
       }},
      {"factors",
       [](TArticulo& a) {
         a.SetFactor(6);
         a.SetFactorCompra(12);
       },
       [](const TArticulo& a) { return N(a.GetFactor()) + N(a.GetFactorCompra()); }},
      {"texts and accounts",
       [](TArticulo& a) {
         a.SetTexto("T");
         a.SetCtaConVen("700");
         a.SetCtaConCom("600");
         a.SetRefProveedor("R");
         a.SetComentario("sin hielo");
         a.SetImagen("i.png");
         a.SetGrupo("G");
       },
       [](const TArticulo& a) {
         return a.GetTexto() + a.GetCtaConVen() + a.GetCtaConCom() + a.GetRefProveedor() +
                a.GetComentario() + a.GetImagen() + a.GetGrupo();
       }},
      {"POSICION, COLORBOTON",
       [](TArticulo& a) {
         a.SetPosicion(7);
         a.SetColorBoton(255);
       },
       [](const TArticulo& a) { return N(a.GetPosicion()) + N(a.GetColorBoton()); }},
      {"levy amounts and accounts",
       [](TArticulo& a) {
         a.SetPorTasa(3);
         a.SetImpTasa(0.5);
         a.SetCtaConTasaVen("705");
         a.SetCtaConTasaCom("605");
       },
       [](const TArticulo& a) {
         return N(a.GetPorTasa()) + N(a.GetImpTasa()) + a.GetCtaConTasaVen() + a.GetCtaConTasaCom();
       }},
      {"DTO_MATERIALREP, TEXTOAMPLIADO",
       [](TArticulo& a) {
         a.SetDtoMaterialRep(8);
         a.SetTextoAmpliado("largo");
       },
       [](const TArticulo& a) { return N(a.GetDtoMaterialRep()) + a.GetTextoAmpliado(); }},
      {"PESO, FIANZA, PORTES",
       [](TArticulo& a) {
         a.SetPeso(1.5);
         a.SetFianza(2.5);
         a.SetPortes(3.5);
       },
       [](const TArticulo& a) { return N(a.GetPeso()) + N(a.GetFianza()) + N(a.GetPortes()); }},
      {"ART_ASOCIADO_", [](TArticulo& a) { a.SetArtAsociado("ENVASE"); },
       [](const TArticulo& a) { return a.GetArtAsociado(); }},
      {"PORDTO_MAXIMO, LITROS, ORDART",
       [](TArticulo& a) {
         a.SetPorDtoMaximo(15);
         a.SetLitros(0.33);
         a.SetOrdArt(4);
       },
       [](const TArticulo& a) {
         return N(a.GetPorDtoMaximo()) + N(a.GetLitros()) + N(a.GetOrdArt());
       }},
      {"ORDENVIADO, COMANDAIMPRESA",
       [](TArticulo& a) {
         a.SetOrdEnviado(true);
         a.SetComandaImpresa(true);
       },
       [](const TArticulo& a) { return N(a.GetOrdEnviado()) + N(a.GetComandaImpresa()); }},
      {"SINCRONIZADO, TIMEUPDATE",
       [](TArticulo& a) {
         a.SetSincronizado(true);
         a.SetTimeUpdate(42000.25);
       },
       [](const TArticulo& a) { return N(a.GetSincronizado()) + N(a.GetTimeUpdate()); }},
      {"subfamily",
       [](TArticulo& a) {
         a.GetSubFamilia()->SetSubFamilia("SF");
         a.GetSubFamilia()->SetNombre("Sub");
       },
       [](const TArticulo& a) {
         return a.GetSubFamilia()->GetSubFamilia() + a.GetSubFamilia()->GetNombre();
       }},
      {"family",
       [](TArticulo& a) {
         a.GetFamilia()->SetFamilia("FAM");
         a.GetFamilia()->SetNombre("Fam");
       },
       [](const TArticulo& a) {
         return a.GetFamilia()->GetFamilia() + a.GetFamilia()->GetNombre();
       }},
      {"sale and purchase VAT",
       [](TArticulo& a) {
         a.GetIva()->SetCodigoIva(21);
         a.GetIvaCompra().SetCodigoIva(10);
       },
       [](const TArticulo& a) {
         return N(a.GetIva()->GetCodigoIva()) + N(a.GetIvaCompra().GetCodigoIva());
       }},
      {"unit", [](TArticulo& a) { a.GetMagnitud()->SetMagnitud("KG"); },
       [](const TArticulo& a) { return a.GetMagnitud()->GetMagnitud(); }},
      {"supplier", [](TArticulo& a) { a.GetProveedor()->SetProveedor("P1"); },
       [](const TArticulo& a) { return a.GetProveedor()->GetProveedor(); }},
      {"FORMULASTOCK", [](TArticulo& a) { a.SetFormulaStock("X*2"); },
       [](const TArticulo& a) { return a.GetFormulaStock(); }},
      {"property set", [](TArticulo& a) { a.GetPropiedades().Add()->SetPropiedad("TALLA"); },
       [](const TArticulo& a) {
         // The count comes first, so an empty set reads differently from one with an entry. The
         // code is read only when there is one.
         return N(a.GetPropiedades().GetCount()) +
                (a.GetPropiedades().GetCount()
                     ? a.GetPropiedades().GetPropiedad(0)->GetCodigo().AsString()
                     : "");
       }},
      {"INTST_CN8, DTO_COMPRA, COSTE_BRUTO",
       [](TArticulo& a) {
         a.SetIntstCN8(22030001);
         a.SetDtoCompra(5);
         a.SetCosteBruto(9);
       },
       [](const TArticulo& a) {
         return N(a.GetIntstCN8()) + N(a.GetDtoCompra()) + N(a.GetCosteBruto());
       }},
      {"levy",
       [](TArticulo& a) {
         // The levy object is handed over whole. The reader gives none when the article has no
         // levy, so a missing levy also reads differently.
         auto t = std::make_unique<TTasa>();
         t->SetTasa(3);
         t->SetPorcentaje(7);
         a.SetTasa(std::move(t));
       },
       [](const TArticulo& a) {
         return a.GetTasa() ? N(a.GetTasa()->GetTasa()) + N(a.GetTasa()->GetPorcentaje()) : "none";
       }},
      {"EXTRASAUTO, extras increment",
       [](TArticulo& a) {
         a.SetExtrasAuto(false);
         a.SetIncExtras(1.25);
       },
       [](const TArticulo& a) { return N(a.GetExtrasAuto()) + N(a.GetIncExtras()); }},
      {"brand", [](TArticulo& a) { a.GetMarca().SetCodigoMarca("M1"); },
       [](const TArticulo& a) { return a.GetMarca().GetCodigoMarca(); }},
      {"stock and loyalty flags",
       [](TArticulo& a) {
         a.SetAfectaStock(false);
         a.SetCanjeable(true);
         a.SetPuntosCanje(50);
         a.SetArtWeb(true);
       },
       [](const TArticulo& a) {
         return N(a.GetAfectaStock()) + N(a.GetCanjeable()) + N(a.GetPuntosCanje()) +
                N(a.GetArtWeb());
       }},
  };
  return campos;
}

// A source with something in every list the copy carries.
TArticuloConCompanias::Ptr OrigenCompleto() {
  // Crear gives an article whose companions exist. The setters need them, since several go through
  // GetSubFamilia, GetFamilia, GetIva, GetMagnitud and GetProveedor.
  auto origen = TArticuloConCompanias::Crear();
  for (const Campo& campo : Campos()) campo.poner(*origen);
  // Two stock rows with 12 each; TheCopyOutlivesItsSource expects both back with the copy as their
  // owner.
  for (const char* codigo : {"A01", "A02"}) {
    TAlmacen* almacen = origen->AddAlmacen();
    almacen->SetCodigoAlmacen(codigo);
    almacen->SetStock(12);
  }
  auto desglose = std::make_unique<TDesglose>();
  desglose->SetDesglose(1);
  desglose->SetTarifa(1, 3.5);
  origen->GetDesgloses().Add(std::move(desglose));

  // This extra's article gets a stock row of its own, so the copy test can check the row belongs
  // to the copied extra's article. The comment extra comes second and so is numbered 2.
  TExtraArticulo* conArticulo = origen->NewExtraArticulo();
  conArticulo->GetArticulo()->SetArticulo("HIELO");
  conArticulo->GetArticulo()->AddAlmacen()->SetCodigoAlmacen("A01");
  conArticulo->SetIncremento(0.5);
  origen->NewExtraComentario()->GetComentario()->texto = "sin sal";

  // Order 3 is set so the copy test can see it is not carried. The group holds one article extra
  // and one comment extra.
  TGrupoExtraArticulo* grupo = origen->AddGrupoExtra();
  grupo->SetGrupoExtra("SALSAS");
  grupo->SetOrdenExtra(3);
  grupo->SetMinimo(1);
  grupo->AddExtra()->CrearArticulo()->SetArticulo("KETCHUP");
  grupo->AddExtra()->CrearComentario("aparte");

  origen->AddImpresora()->SetCodigoDispositivo("IMP1");
  origen->AddMonitor()->SetCodigoDispositivo("MON1");
  return origen;
}

// The first check proves the case sets a value a new article lacks, so the second passes only if
// Assign copied that value.
TEST(ArticuloAssignTest, CopiesEveryFieldOfTheSteps) {
  auto origen = OrigenCompleto();
  TArticuloConCompanias nuevo;
  TArticuloConCompanias copia;
  copia->Assign(*origen);
  for (const Campo& campo : Campos()) {
    SCOPED_TRACE(campo.nombre);
    EXPECT_NE(campo.leer(*nuevo), campo.leer(*origen)) << "the case sets no distinct value";
    EXPECT_EQ(campo.leer(*copia), campo.leer(*origen));
  }
}

// The source gets a barcode, a supplier reference, a font, a profile and flags that Assign must
// not carry. The copy keeps its own single barcode, font and profile and gets no supplier
// reference. Its flags stay its own: ConTasa and Nuevo true, Modificado true as set, Cargado
// false.
TEST(ArticuloAssignTest, LeavesTheTargetsOwnValuesAndFlags) {
  auto origen = OrigenCompleto();
  origen->AddCodigoBarras()->SetCodigo("8410000000001");
  origen->AddRefProveedor();
  origen->GetFont().nombre = "Courier";
  origen->SetPerfil("BARRA");
  origen->SetConTasa(false);
  origen->SetCargado(true);
  origen->SetNuevo(false);

  TArticuloConCompanias copia;
  copia->AddCodigoBarras()->SetCodigo("8420000000002");
  copia->GetFont().nombre = "Arial";
  copia->SetPerfil("SALON");
  copia->SetModificado(true);
  copia->Assign(*origen);

  ASSERT_EQ(copia->GetCodigosBarrasCount(), 1);
  EXPECT_EQ(copia->GetCodigoBarras(0)->GetCodigo(), "8420000000002");
  EXPECT_EQ(copia->GetRefsProveedorCount(), 0);
  EXPECT_EQ(copia->GetFont().nombre, "Arial");
  EXPECT_EQ(copia->GetPerfil(), "SALON");
  EXPECT_TRUE(copia->GetConTasa());
  EXPECT_TRUE(copia->GetNuevo());
  EXPECT_TRUE(copia->GetModificado());
  EXPECT_FALSE(copia->GetCargado());
}

// The copy's levy is dropped, not kept, when the source has none.
TEST(ArticuloAssignTest, ASourceWithoutLevyTakesTheTargetsAway) {
  TArticuloConCompanias origen;
  TArticuloConCompanias copia;
  copia->SetTasa(std::make_unique<TTasa>());
  copia->Assign(*origen);
  EXPECT_EQ(copia->GetTasa(), nullptr);
}

// The source's subfamily has family OTR while its article family is BEB. The target's borrowed,
// familyless subfamily must get a new family object with the article family's values, not the
// target's own family object and not OTR.
TEST(ArticuloAssignTest, ABareSubfamilyGetsAFamilyLikeTheSourcesFamily) {
  auto origen = TArticuloConCompanias::Crear();
  origen->GetFamilia()->SetFamilia("BEB");
  origen->GetFamilia()->SetNombre("Bebidas");
  origen->GetSubFamilia()->GetFamilia()->SetFamilia("OTR");

  // An article whose creator gave the subfamily no family.
  TSubFamilia subFamilia;
  TFamilia familia;
  TIva iva;
  TMagnitud magnitud;
  TProveedor proveedor;
  {
    TArticulo copiaEfimera;
    copiaEfimera.SetSubFamilia(&subFamilia);
    copiaEfimera.SetFamilia(&familia);
    copiaEfimera.SetIva(&iva);
    copiaEfimera.SetMagnitud(&magnitud);
    copiaEfimera.SetProveedor(&proveedor);
    copiaEfimera.Assign(*origen);
    // Stops before the next lines dereference a null family.
    ASSERT_NE(subFamilia.GetFamilia(), nullptr);
    EXPECT_NE(subFamilia.GetFamilia(), &familia);
    EXPECT_EQ(subFamilia.GetFamilia()->GetFamilia(), "BEB");
    EXPECT_EQ(subFamilia.GetFamilia()->GetNombre(), "Bebidas");
  }
  // The article took its family object with it and off the subfamily.
  EXPECT_EQ(subFamilia.GetFamilia(), nullptr);

  // Held with its companions, the copy frees that family exactly once.
  auto sostenida =
      TArticuloConCompanias::Crear(TArticuloConCompanias::FamiliaDeSubFamilia::Ninguna);
  // Ninguna gives owned companions whose subfamily lacks a family. After Assign, EsFamiliaPropia
  // counts the new family among the article's own.
  sostenida->Assign(*origen);
  ASSERT_NE(sostenida->GetSubFamilia()->GetFamilia(), nullptr);
  EXPECT_TRUE(sostenida->EsFamiliaPropia(sostenida->GetSubFamilia()->GetFamilia()));
  EXPECT_EQ(sostenida->GetSubFamilia()->GetFamilia()->GetFamilia(), "BEB");
}

// A source with no companions leaves the copy without subfamily or supplier. Clear then needs the
// unit and throws Exception whose message names the missing TMagnitud.
TEST(ArticuloAssignTest, ADroppedCompanionIsAClearErrorOnItsNextUse) {
  TArticulo sinCompanias;
  auto copia = TArticuloConCompanias::Crear();
  copia->Assign(sinCompanias);
  EXPECT_EQ(copia->GetSubFamilia(), nullptr);
  EXPECT_EQ(copia->GetProveedor(), nullptr);
  try {
    copia->Clear();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Error de programación: el artículo no tiene unidad (TMagnitud).");
  }
}

// With every companion borrowed, GetCompaniasPropias is false, and Assign from an article without
// companions only nulls the pointers. The subfamily still points at its family and the supplier
// can still be set and read; freeing these stack objects would be undefined behaviour.
TEST(ArticuloAssignTest, ABorrowedCompanionIsOnlyLetGo) {
  // Companions the article's creator keeps: dropping them must not free them.
  TSubFamilia subFamilia;
  TFamilia familia;
  TIva iva;
  TMagnitud magnitud;
  TProveedor proveedor;
  subFamilia.SetFamilia(&familia);
  TArticulo articulo;
  articulo.SetSubFamilia(&subFamilia);
  articulo.SetFamilia(&familia);
  articulo.SetIva(&iva);
  articulo.SetMagnitud(&magnitud);
  articulo.SetProveedor(&proveedor);
  EXPECT_FALSE(articulo.GetCompaniasPropias());

  TArticulo sinCompanias;
  articulo.Assign(sinCompanias);
  EXPECT_EQ(articulo.GetSubFamilia(), nullptr);
  EXPECT_EQ(articulo.GetFamilia(), nullptr);
  EXPECT_EQ(articulo.GetMagnitud(), nullptr);
  EXPECT_EQ(subFamilia.GetFamilia(), &familia);
  proveedor.SetProveedor("SIGUE");
  EXPECT_EQ(proveedor.GetProveedor(), "SIGUE");
}

// A bare TArticulo lacks the companions the full source has, so Assign throws Exception. Its code,
// still empty, shows the source's code was not written.
TEST(ArticuloAssignTest, ATargetWithoutACompanionTheSourceHasIsRefusedUntouched) {
  auto origen = OrigenCompleto();
  TArticulo destino;
  EXPECT_THROW(destino.Assign(*origen), Exception);
  EXPECT_EQ(destino.GetArticulo(), "");
}

// The source is destroyed before any check, so whatever the copy holds must be its own. The copy's
// old stock row and comment extra are replaced, not added to, which leaves 2 rows and 2 extras.
TEST(ArticuloAssignTest, TheCopyOutlivesItsSource) {
  TArticuloConCompanias copia;
  copia->AddAlmacen()->SetCodigoAlmacen("VIEJO");
  copia->NewExtraComentario();
  {
    auto origen = OrigenCompleto();
    copia->Assign(*origen);
  }
  ASSERT_EQ(copia->GetAlmacenesCount(), 2);
  // The copied rows are not counted as loaded.
  EXPECT_FALSE(copia->GetAlmacenesCargados());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(copia->GetAlmacen(i)->GetOwner(), copia.Get());
    EXPECT_EQ(copia->GetAlmacen(i)->GetStock(), 12);
  }
  EXPECT_EQ(copia->GetAlmacen(1)->GetCodigoAlmacen(), "A02");

  ASSERT_EQ(copia->GetDesgloses().Count(), 1);
  EXPECT_EQ(copia->GetDesgloses().GetOwner(), copia.Get());
  EXPECT_EQ(copia->GetDesglose(0)->GetOwner(), copia.Get());
  EXPECT_EQ(copia->GetDesglose(0)->GetTarifa(1), 3.5);

  ASSERT_EQ(copia->GetExtrasCount(), 2);
  TArticulo* hielo = copia->GetExtra(0)->GetArticulo();
  ASSERT_NE(hielo, nullptr);
  EXPECT_EQ(hielo->GetArticulo(), "HIELO");
  // The nested article's row belongs to the nested copy, not to the source's nested article.
  EXPECT_EQ(hielo->GetAlmacen(0)->GetOwner(), hielo);
  EXPECT_NE(hielo->GetSubFamilia(), nullptr);
  EXPECT_EQ(copia->GetExtra(0)->GetIncremento(), 0.5);
  EXPECT_EQ(copia->GetExtra(1)->GetComentario()->texto, "sin sal");
  // The comment extra keeps its source number 2.
  EXPECT_EQ(copia->GetExtra(1)->GetOrdenExtra(), 2);

  ASSERT_EQ(copia->GetGruposExtraCount(), 1);
  TGrupoExtraArticulo* grupo = copia->GetGrupoExtra(0);
  EXPECT_EQ(grupo->GetGrupoExtra(), "SALSAS");
  EXPECT_EQ(grupo->GetMinimo(), 1);
  EXPECT_EQ(grupo->GetOrdenExtra(), 1);  // the position is not copied
  ASSERT_EQ(grupo->GetExtrasCount(), 2);
  EXPECT_EQ(grupo->GetExtra(0)->GetDescripcion(), "");  // the article has no name
  EXPECT_EQ(grupo->GetExtra(0)->GetArticulo()->GetArticulo(), "KETCHUP");
  EXPECT_EQ(grupo->GetExtra(1)->GetDescripcion(), "aparte");

  ASSERT_EQ(copia->GetImpresorasCount(), 1);
  EXPECT_EQ(copia->GetImpresora(0)->GetCodigoDispositivo(), "IMP1");
  ASSERT_EQ(copia->GetMonitoresCount(), 1);
  EXPECT_EQ(copia->GetMonitor(0)->GetCodigoDispositivo(), "MON1");
}

// filaB's owner b is a different article from filaA's owner a. Assign therefore copies the stock
// and a's values onto b, here the name Agua, while filaB keeps b as owner.
TEST(ArticuloAssignTest, AStockRowCopiesItsOwnerArticle) {
  TArticuloConCompanias a;
  TArticuloConCompanias b;
  a->SetNombre("Agua");
  TAlmacen filaA;
  TAlmacen filaB;
  filaA.SetOwner(a.Get());
  filaA.SetStock(3);
  filaB.SetOwner(b.Get());
  filaB.Assign(filaA);
  EXPECT_EQ(filaB.GetStock(), 3);
  EXPECT_EQ(filaB.GetOwner(), b.Get());
  EXPECT_EQ(b->GetNombre(), "Agua");

  // A row of its owner's own list leaves the owner alone: copying the
  // article would free the row being copied into.
  TAlmacen* propia = b->AddAlmacen();
  b->SetNombre("Vino");
  // Same source row as before; only the stock comes across.
  propia->Assign(filaA);
  EXPECT_EQ(propia->GetStock(), 3);
  EXPECT_EQ(b->GetNombre(), "Vino");
}

// Extras are numbered 1, 2 in creation order. A comment extra gets a comment, and an article extra
// gets an article whose subfamily has a family. The total increment is their sum, 0.25 + 1.5 =
// 1.75, and 0 with no extras.
TEST(ArticuloAssignTest, ExtrasNumberThemselvesAndSumTheirIncrements) {
  TArticuloConCompanias articulo;
  EXPECT_EQ(articulo->GetTotalIncExtras(), 0);
  TExtraArticulo* primero = articulo->NewExtraComentario();
  TExtraArticulo* segundo = articulo->NewExtraArticulo();
  EXPECT_EQ(primero->GetOrdenExtra(), 1);
  EXPECT_EQ(segundo->GetOrdenExtra(), 2);
  EXPECT_NE(primero->GetComentario(), nullptr);
  ASSERT_NE(segundo->GetArticulo(), nullptr);
  EXPECT_NE(segundo->GetArticulo()->GetSubFamilia()->GetFamilia(), nullptr);
  primero->SetIncremento(0.25);
  segundo->SetIncremento(1.5);
  EXPECT_EQ(articulo->GetTotalIncExtras(), 1.75);

  // Clear removes the extras and resets the article's own increment and the sent flag.
  articulo->SetIncExtras(2);
  articulo->SetOrdEnviado(true);
  articulo->Clear();
  EXPECT_EQ(articulo->GetExtrasCount(), 0);
  EXPECT_EQ(articulo->GetIncExtras(), 0);
  EXPECT_FALSE(articulo->GetOrdEnviado());
}

}  // namespace
