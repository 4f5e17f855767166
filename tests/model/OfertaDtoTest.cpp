/*
 * Checks the discount offer, TOfertaDto, against the company database: which fields each offer
 * kind resets on Clear, which rows Insert writes to OFERTA, OFERTA_DTO and OFERTADETALLE, and what
 * Select reads back, including names joined from the article, brand and subfamily tables. Tests
 * build offers with the fixture's Preparar, which clears the object before filling code, dates and
 * one article, so values set before it are expected to be gone. Dates and times are read back as
 * text through the fixture's Texto so they compare exactly.
 */
#include "model/pricing/OfertaDto.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/pricing/OfertaVol.h"
#include "model/pricing/OfertaXY.h"
#include "tests/model/OfertaFixture.h"

namespace {

using oferta_fixture::OfertaFixture;

class OfertaDtoTest : public OfertaFixture {};

// A plain TEST with its own FixedClock, so Now() is the pinned time. Each kind first gets an odd
// kind number, a weekday text and accumulation off, so the checks prove Clear resets them: kind 1,
// 2 or 3, both dates at now, times spanning the whole day, all seven weekdays on.
TEST(OfertaTipos, EachKindNamesItselfAndClearsToANewOffer) {
  testing_support::FixedClock reloj(EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0));
  struct Caso {
    std::unique_ptr<TOferta> oferta;
    int32_t tipo;
    const char* titulo;
    const char* codigo;
  };
  Caso casos[] = {
      {std::make_unique<TOfertaDto>(), 1, "Oferta Descuento", "OFEDTO"},
      {std::make_unique<TOfertaXY>(), 2, "Oferta X por Y", "OFEXY"},
      {std::make_unique<TOfertaVol>(), 3, "Oferta Volumen", "OFEVOL"},
  };
  for (Caso& c : casos) {
    SCOPED_TRACE(c.titulo);
    c.oferta->SetTipo(9);
    c.oferta->SetDiaSemana("0");
    c.oferta->SetAcumulaPorArt(false);
    c.oferta->Clear();
    EXPECT_EQ(c.oferta->GetTipo(), c.tipo);
    EXPECT_EQ(c.oferta->GetTitulo(), c.titulo);
    EXPECT_EQ(c.oferta->GetCodigoObjeto(), c.codigo);
    EXPECT_EQ(c.oferta->GetTabla(), "OFERTA");
    EXPECT_EQ(c.oferta->GetCampoClave(), "OFERTA_");
    EXPECT_TRUE(c.oferta->GetClaveNumerica());
    EXPECT_EQ(c.oferta->GetFechaIni(), Now());
    EXPECT_EQ(c.oferta->GetFechaFin(), Now());
    EXPECT_EQ(c.oferta->GetHoraIni(), 0);
    EXPECT_EQ(c.oferta->GetHoraFin(), EncodeTime(23, 59, 59));
    EXPECT_TRUE(c.oferta->GetAcumulaPorArt());
    EXPECT_EQ(c.oferta->GetDiaSemana(), "1111111");
    EXPECT_TRUE(c.oferta->GetNuevo());
  }
}

TEST_F(OfertaDtoTest, InsertAfterClearWritesTheRowsOfANewOffer) {
  TOfertaDto oferta;
  oferta.SetCodigoPromocion("X");
  oferta.SetEnviada(true);
  oferta.SetDiaSemana("0000000");
  oferta.SetHoraIni(EncodeTime(8, 0, 0));
  // Everything set above is wiped by the Clear inside Preparar: the promotion code is stored as
  // Null, sent as N, weekdays as all seven and the start hour as midnight; only price and discount
  // set afterwards reach the rows.
  Preparar(oferta, 1, Marzo(1), Marzo(10));
  EXPECT_EQ(oferta.GetFechaIni(), Marzo(1));
  oferta.SetPrecio(0);
  oferta.SetDto(10);
  EXPECT_EQ(oferta.Insert(sql_), 1);

  auto cabecera = Row("SELECT * FROM OFERTA WHERE OFERTA_ = 1");
  EXPECT_EQ(cabecera["TIPO_"].AsInt64(), 1);
  EXPECT_TRUE(cabecera["CODIGO_PROMOCION"].IsNull());
  EXPECT_EQ(cabecera["ACUMULA_POR_ART"].AsString(), "S");
  EXPECT_EQ(cabecera["ENVIADA"].AsString(), "N");
  EXPECT_EQ(cabecera["TEXTO_MAILING"].AsString(), "");

  auto fila = Row("SELECT * FROM OFERTA_DTO WHERE OFERTA_ = 1");
  EXPECT_EQ(fila["DIASEMANA"].AsString(), "1111111");
  EXPECT_EQ(fila["SINCRONIZADO"].AsString(), "N");
  EXPECT_EQ(fila["TIPO_"].AsInt64(), 1);
  EXPECT_EQ(fila["DTO"].AsDouble(), 10);
  EXPECT_EQ(fila["PRECIO"].AsDouble(), 0);
  EXPECT_EQ(Texto("HORAINI", "OFERTA_DTO", 1), "00:00:00.0000");
  EXPECT_EQ(Texto("HORAFIN", "OFERTA_DTO", 1), "23:59:59.0000");
  EXPECT_EQ(Texto("FECHAINI", "OFERTA_DTO", 1), "2024-03-01");
  EXPECT_EQ(Texto("FECHAFIN", "OFERTA_DTO", 1), "2024-03-10");

  // The one scope row carries the article, kind DTO and kind number 1, with the other scope
  // columns Null.
  ASSERT_EQ(Count("OFERTADETALLE", "OFERTA_ = 1"), 1);
  auto ambito = Row("SELECT * FROM OFERTADETALLE WHERE OFERTA_ = 1");
  EXPECT_EQ(ambito["TIPO"].AsString(), "DTO");
  EXPECT_EQ(ambito["ARTICULO"].AsString(), "A");
  EXPECT_EQ(ambito["TIPO_"].AsInt64(), 1);
  EXPECT_TRUE(ambito["APLICADTO"].IsNull());
  EXPECT_TRUE(ambito["SUBFAMILIA"].IsNull());
  EXPECT_TRUE(ambito["MARCA_"].IsNull());

  // After Insert the object is neither new nor modified, and the test expects it not loaded
  // either.
  EXPECT_FALSE(oferta.GetNuevo());
  EXPECT_FALSE(oferta.GetModificado());
  EXPECT_FALSE(oferta.GetCargado());
}

// The Spar import cuts a stored offer short to end where the new one starts.
TEST_F(OfertaDtoTest, AnOfferCutShortLetsTheNextOneStartOnItsLastDay) {
  TOfertaDto guardada;
  Preparar(guardada, 1, Marzo(1), Marzo(10));
  guardada.SetPrecio(2.5);
  // The first offer is then cut to end at 23:59:59 on 5 March, and a second one starting on 5
  // March must still pass the conflict test, leaving two scope rows for article A.
  ASSERT_EQ(guardada.Insert(sql_), 1);

  TOfertaDto leida;
  leida.SetOferta(1);
  ASSERT_GT(leida.Select(query_), 0);
  leida.SetFechaFin(Marzo(5));
  leida.SetHoraFin(EncodeTime(23, 59, 59));
  EXPECT_EQ(leida.Update(sql_), 1);

  TOfertaDto nueva;
  Preparar(nueva, 2, Marzo(5), Marzo(15));
  nueva.SetPrecio(2.25);
  EXPECT_EQ(nueva.Insert(sql_), 1);
  EXPECT_EQ(Texto("FECHAFIN", "OFERTA_DTO", 1), "2024-03-05");
  EXPECT_EQ(Count("OFERTADETALLE", "ARTICULO = 'A'"), 2);
}

TEST_F(OfertaDtoTest, EveryFieldComesBackThroughSelect) {
  Run("INSERT INTO SUBFAMILIA (SUBFAMILIA_, NOMBRE) VALUES ('S1', 'Refrescos')");
  Run("INSERT INTO MARCA (MARCA_, MARCA) VALUES ('M1', 'Marca uno')");
  Run("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('A', 'Agua')");
  TOfertaDto oferta;
  Preparar(oferta, 7, Marzo(1), Marzo(10));
  oferta.AddSubFamilia("S1");
  oferta.AddMarca("M1");
  oferta.AddArticulo("SIN NOMBRE");
  oferta.SetCodigoPromocion("SP7");
  oferta.SetAcumulaPorArt(false);
  oferta.SetTextoMailing("Dos por uno en agua");
  oferta.SetEnviada(true);
  oferta.SetSincronizado(true);
  oferta.SetDiaSemana("1010100");
  oferta.SetHoraIni(EncodeTime(8, 0, 0));
  oferta.SetHoraFin(EncodeTime(20, 30, 0));
  // Added out of order, the later window first, to show that Select sorts them.
  oferta.AddHorario(EncodeTime(17, 0, 0), EncodeTime(19, 0, 0));
  oferta.AddHorario(EncodeTime(9, 0, 0), EncodeTime(11, 0, 0));
  oferta.SetDto(12.5);
  oferta.SetPrecio(1.75);
  ASSERT_EQ(oferta.Insert(sql_), 1);

  TOfertaDto leida;
  // Leftovers Select must discard: only A and SIN NOMBRE, and the two stored windows, come back.
  leida.AddArticulo("VIEJO");
  leida.AddHorario(0, 0);
  leida.SetOferta(7);
  // The four rows are one subfamily, one brand and two articles; a scope code with no row in its
  // master table loads with an empty name.
  EXPECT_EQ(leida.Select(query_), 4);  // the scope rows read
  EXPECT_EQ(leida.GetTipo(), 1);
  EXPECT_EQ(leida.GetCodigoPromocion(), "SP7");
  EXPECT_FALSE(leida.GetAcumulaPorArt());
  EXPECT_EQ(leida.GetTextoMailing(), "Dos por uno en agua");
  EXPECT_TRUE(leida.GetEnviada());
  EXPECT_TRUE(leida.GetSincronizado());
  EXPECT_EQ(leida.GetDiaSemana(), "1010100");
  EXPECT_EQ(leida.GetFechaIni(), Marzo(1));
  EXPECT_EQ(leida.GetFechaFin(), Marzo(10));
  EXPECT_EQ(leida.GetHoraIni(), EncodeTime(8, 0, 0));
  EXPECT_EQ(leida.GetHoraFin(), EncodeTime(20, 30, 0));
  EXPECT_EQ(leida.GetDto(), 12.5);
  EXPECT_EQ(leida.GetPrecio(), 1.75);

  ASSERT_EQ(leida.GetSubFamilias().Count(), 1);
  EXPECT_EQ(leida.GetSubFamilias().Get(0)->GetNombre(), "Refrescos");
  ASSERT_EQ(leida.GetMarcas().Count(), 1);
  EXPECT_EQ(leida.GetMarcas().Get(0)->GetMarca(), "Marca uno");
  ASSERT_EQ(leida.GetArticulos().Count(), 2);
  EXPECT_EQ(leida.GetArticulos().Get(0)->GetArticulo(), "A");
  EXPECT_EQ(leida.GetArticulos().Get(0)->GetNombre(), "Agua");
  EXPECT_EQ(leida.GetArticulos().Get(1)->GetArticulo(), "SIN NOMBRE");
  EXPECT_EQ(leida.GetArticulos().Get(1)->GetNombre(), "");
  // Windows in DESDE order.
  ASSERT_EQ(leida.GetHorarios().Count(), 2);
  EXPECT_EQ(leida.GetHorarios().Get(0)->Desde, EncodeTime(9, 0, 0));
  EXPECT_EQ(leida.GetHorarios().Get(1)->Hasta, EncodeTime(19, 0, 0));

  EXPECT_FALSE(leida.GetNuevo());
  EXPECT_FALSE(leida.GetModificado());
  EXPECT_TRUE(leida.GetCargado());
}

// Nothing is read, so the discount and article list set beforehand stay and the object remains new
// and unloaded.
TEST_F(OfertaDtoTest, SelectOfAMissingOfferChangesNothing) {
  TOfertaDto oferta;
  oferta.SetOferta(5);
  oferta.SetDto(3);
  oferta.AddArticulo("A");
  EXPECT_EQ(oferta.Select(query_), 0);
  EXPECT_EQ(oferta.GetDto(), 3);
  EXPECT_EQ(oferta.GetArticulos().Count(), 1);
  EXPECT_TRUE(oferta.GetNuevo());
  EXPECT_FALSE(oferta.GetCargado());
}

// Only the OFERTA row exists: its header fields load, while the kind fields, including the hour
// set before, come back as zero and the weekdays as all seven; Select returns 1 and marks the
// object loaded.
TEST_F(OfertaDtoTest, AnOfferWithoutItsKindRowLoadsWithZeroValues) {
  Run("INSERT INTO OFERTA (OFERTA_, TIPO_, CODIGO_PROMOCION, ACUMULA_POR_ART, ENVIADA) "
      "VALUES (5, 1, 'P', 'N', 'S')");
  TOfertaDto oferta;
  oferta.SetOferta(5);
  oferta.SetDto(3);
  oferta.SetHoraIni(EncodeTime(8, 0, 0));
  EXPECT_EQ(oferta.Select(query_), 1);
  EXPECT_EQ(oferta.GetCodigoPromocion(), "P");
  EXPECT_FALSE(oferta.GetAcumulaPorArt());
  EXPECT_TRUE(oferta.GetEnviada());
  EXPECT_EQ(oferta.GetDto(), 0);
  EXPECT_EQ(oferta.GetFechaIni(), 0);
  EXPECT_EQ(oferta.GetFechaFin(), 0);
  EXPECT_EQ(oferta.GetHoraIni(), 0);
  EXPECT_EQ(oferta.GetHoraFin(), 0);
  EXPECT_EQ(oferta.GetDiaSemana(), "1111111");
  EXPECT_TRUE(oferta.GetCargado());
}

}  // namespace
