/*
 * Checks the offer behaviour shared by all kinds: the next free code across the kind tables, the
 * conflict test against stored offers, the length check on scope codes, update, delete, the use
 * test over document lines, the sent mark, and the in-memory window, weekday and scope tests.
 * ContadorSentencias counts executed statements whose text holds a fragment, so a test can check
 * how many queries a call runs or that it runs none. Cases that insert are each isolated by a
 * savepoint rolled back at the end of the loop body, inside the fixture's rolled-back transaction.
 */
#include "model/pricing/Oferta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/OfertaXY.h"
#include "platform/core/Exception.h"
#include "tests/model/OfertaFixture.h"

namespace {

using oferta_fixture::ContadorSentencias;
using oferta_fixture::OfertaFixture;

class OfertaTest : public OfertaFixture {
protected:
  // Stores the OFERTA row and a kind row by hand, with no scope.
  void Guardar(const std::string& tablaTipo, int32_t codigo, int tipo) {
    const std::string c = std::to_string(codigo);
    Run("INSERT INTO OFERTA (OFERTA_, TIPO_) VALUES (" + c + ", " + std::to_string(tipo) + ")");
    Run("INSERT INTO " + tablaTipo + " (OFERTA_, TIPO_) VALUES (" + c + ", " +
        std::to_string(tipo) + ")");
  }

  // The discount offer 1 for "A" from 1 to 10 March, stored.
  void GuardarOfertaDeMarzo() {
    TOfertaDto oferta;
    Preparar(oferta, 1, Marzo(1), Marzo(10));
    oferta.SetDto(10);
    ASSERT_EQ(oferta.Insert(sql_), 1);
  }

  // Lines of a document table that carry offer 1.
  void Llevar(const std::string& tabla) {
    // LINEASALIDA needs its document key columns as well as the line number; the other document
    // tables take only NUM_LIN and OFERTA_.
    if (tabla == "LINEASALIDA")
      Run("INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, OFERTA_) "
          "VALUES (10, 1, 1, 1, 1)");
    else
      Run("INSERT INTO " + tabla + " (NUM_LIN, OFERTA_) VALUES (1, 1)");
  }
};

// A code is taken when any kind table holds it: 1 and 2 in OFERTA_DTO and 4 in OFERTA_XY leave 3
// as the first free code even for a discount offer.
TEST_F(OfertaTest, NextFreeCodeIsTheFirstOneNoKindTableHolds) {
  TOfertaDto oferta;
  EXPECT_EQ(oferta.GetSiguienteCodigo(query_).AsInt64(), 1);

  Guardar("OFERTA_DTO", 1, 1);
  Guardar("OFERTA_DTO", 2, 1);
  Guardar("OFERTA_XY", 4, 2);
  EXPECT_EQ(oferta.GetSiguienteCodigo(query_).AsInt64(), 3);

  // Past the 9999 the ERP stopped at, the walk goes on.
  Run("DELETE FROM OFERTA");
  // One statement inserts codes 1 to 9999 into OFERTA and OFERTA_VOL, so the first free code is
  // 10000.
  Run("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 9999) DO BEGIN "
      "INSERT INTO OFERTA (OFERTA_, TIPO_) VALUES (:I, 3); "
      "INSERT INTO OFERTA_VOL (OFERTA_, TIPO_) VALUES (:I, 3); I = I + 1; END END");
  EXPECT_EQ(oferta.GetSiguienteCodigo(query_).AsInt64(), 10000);
}

// The overlap rule against offer 1 ("A", 1 to 10 March).
TEST_F(OfertaTest, ConflictTestFollowsTheOverlapTable) {
  GuardarOfertaDeMarzo();
  struct Caso {
    const char* que;
    TDateTime ini, fin;
    bool rechazada;
  };
  // A new offer may start on the stored offer's last day, 10 March, but may not end on its first
  // day, 1 March; sharing any other day gets it refused.
  const Caso casos[] = {
      {"starting on the other's last day", Marzo(10), Marzo(20), false},
      {"ending on the other's first day", Febrero(20), Marzo(1), true},
      {"inside the other", Marzo(5), Marzo(8), true},
      {"after the other", Marzo(11), Marzo(20), false},
      {"before the other", Febrero(20), Febrero(28), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // Keeps an accepted insert of offer 2 from staying for the following cases.
    db::PuntoGuardado punto(tr_);
    TOfertaDto nueva;
    Preparar(nueva, 2, c.ini, c.fin);
    EXPECT_EQ(nueva.HasConflicto(query_), c.rechazada);
    if (c.rechazada) {
      // A refused Insert must throw the conflict message and write no OFERTA row; ADD_FAILURE
      // flags an Insert that returns instead.
      try {
        nueva.Insert(sql_);
        ADD_FAILURE() << "inserted";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "ESTA OFERTA ENTRA EN CONFLICTO CON ALGUNA OTRA.\nREVISE CONFIGURACIÓN DE "
                  "ARTÍCULOS, MARCAS, SUBFAMILIAS Y VALIDEZ!");
      }
      EXPECT_EQ(Count("OFERTA", "OFERTA_ = 2"), 0);
    } else {
      EXPECT_EQ(nueva.Insert(sql_), 1);
    }
    punto.Rollback();
  }
}

// Stored offer 1 has brand A and subfamily A but no article, so a new offer for article A on
// overlapping dates is accepted, while one for brand A is refused.
TEST_F(OfertaTest, CodesCompareOnlyWithTheirOwnColumn) {
  TOfertaDto otra;
  Preparar(otra, 1, Marzo(1), Marzo(10), "");
  otra.AddMarca("A");
  otra.AddSubFamilia("A");
  ASSERT_EQ(otra.Insert(sql_), 1);

  TOfertaDto articulo;
  Preparar(articulo, 2, Marzo(5), Marzo(8));
  EXPECT_FALSE(articulo.HasConflicto(query_));
  TOfertaDto marca;
  Preparar(marca, 3, Marzo(5), Marzo(8), "");
  marca.AddMarca("A");
  EXPECT_TRUE(marca.HasConflicto(query_));

  // An offer without scope is never refused, and stores one row for it.
  TOfertaDto sinAmbito;
  Preparar(sinAmbito, 4, Marzo(5), Marzo(8), "");
  EXPECT_FALSE(sinAmbito.HasConflicto(query_));
  ASSERT_EQ(sinAmbito.Insert(sql_), 1);
  EXPECT_EQ(Count("OFERTADETALLE",
                  "OFERTA_ = 4 AND SUBFAMILIA IS NULL AND ARTICULO IS NULL AND "
                  "MARCA_ IS NULL AND TIPO = 'DTO' AND TIPO_ = 1"),
            1);
}

// Codes are compared as whole values: O'12 matches the stored O'12, while O'1 and a code holding
// quotes and OR match nothing.
TEST_F(OfertaTest, ConflictTestBindsEveryCode) {
  TOfertaDto guardada;
  Preparar(guardada, 1, Marzo(1), Marzo(10), "O'12");
  ASSERT_EQ(guardada.Insert(sql_), 1);

  TOfertaDto misma;
  Preparar(misma, 2, Marzo(5), Marzo(8), "O'12");
  EXPECT_TRUE(misma.HasConflicto(query_));
  TOfertaDto parecida;
  Preparar(parecida, 3, Marzo(5), Marzo(8), "O'1");
  parecida.AddArticulo("X') OR ('1'='1");
  EXPECT_FALSE(parecida.HasConflicto(query_));

  // More codes than one IN list takes: the stored one is the last.
  TOfertaDto muchas;
  Preparar(muchas, 4, Marzo(5), Marzo(8), "");
  // 1600 codes no offer uses; the stored code added after them must still be found, so a long list
  // is not cut short.
  for (int i = 0; i < 1600; ++i) muchas.AddArticulo("N" + std::to_string(i));
  EXPECT_FALSE(muchas.HasConflicto(query_));
  muchas.AddArticulo("O'12");
  EXPECT_TRUE(muchas.HasConflicto(query_));
}

TEST_F(OfertaTest, AScopeCodeLongerThanItsColumnIsRefusedBeforeAnyStatement) {
  GuardarOfertaDeMarzo();
  const std::string largo = "ABCDEFGHIJKLMNO";  // 15 characters, the column holds 14

  TOfertaDto oferta;
  Preparar(oferta, 2, Marzo(20), Marzo(25), largo);
  {
    // An empty fragment counts every executed statement; both Insert and Update must throw before
    // running any, and the message names the ARTICULO column.
    ContadorSentencias todas(db_, "");
    EXPECT_THROW(
        {
          try {
            oferta.Insert(sql_);
          } catch (const Exception& e) {
            EXPECT_NE(e.Message().find("ARTICULO"), std::string::npos) << e.Message();
            throw;
          }
        },
        Exception);
    TOfertaDto guardada;
    Preparar(guardada, 1, Marzo(1), Marzo(10), largo);
    EXPECT_THROW(guardada.Update(sql_), Exception);
    EXPECT_EQ(todas.veces, 0);
  }

  // On its own, the conflict test leaves the code out: no scope row holds it.
  EXPECT_FALSE(oferta.HasConflicto(query_));
  // Adding article A and moving the start to 5 March makes the offer overlap offer 1, so the
  // conflict test now finds it through A.
  oferta.AddArticulo("A");
  oferta.SetFechaIni(Marzo(5));
  EXPECT_TRUE(oferta.HasConflicto(query_));
}

// With no document line carrying offer 1, Update runs the conflict query once and writes the offer
// again: one header and one kind row, scope rows for A and M1, both windows, and the new end date.
TEST_F(OfertaTest, UpdateOfAnOfferNoLineCarriesWritesItAgain) {
  TOfertaDto oferta;
  Preparar(oferta, 1, Marzo(1), Marzo(10));
  oferta.AddMarca("M1");
  oferta.AddHorario(EncodeTime(9, 0, 0), EncodeTime(13, 0, 0));
  ASSERT_EQ(oferta.Insert(sql_), 1);

  oferta.SetFechaFin(Marzo(12));
  oferta.AddHorario(EncodeTime(17, 0, 0), EncodeTime(20, 0, 0));
  ContadorSentencias conflicto(db_, "JOIN OFERTADETALLE D");
  EXPECT_EQ(oferta.Update(sql_), 1);
  EXPECT_EQ(conflicto.veces, 1);
  EXPECT_EQ(Count("OFERTA", "OFERTA_ = 1"), 1);
  EXPECT_EQ(Count("OFERTA_DTO", "OFERTA_ = 1"), 1);
  EXPECT_EQ(Count("OFERTADETALLE", "OFERTA_ = 1"), 2);
  EXPECT_EQ(Count("OFERTAHORARIO", "OFERTA_ = 1"), 2);
  EXPECT_EQ(Texto("FECHAFIN", "OFERTA_DTO", 1), "2024-03-12");
  EXPECT_TRUE(oferta.GetCargado());
  EXPECT_FALSE(oferta.GetNuevo());
}

// A line in LINEACOMANDA carries offer 1. Update still writes the new promotion code, price and
// single window, and rewrites the scope with marks: subfamily S1, added with a third argument,
// gets APLICADTO 1, and article A gets 0. The test expects seven statements naming VECES_APLICADA
// during the update.
TEST_F(OfertaTest, UpdateOfACarriedOfferUpdatesTheRowsAndRewritesTheScope) {
  TOfertaDto oferta;
  Preparar(oferta, 1, Marzo(1), Marzo(10));
  oferta.AddHorario(EncodeTime(9, 0, 0), EncodeTime(13, 0, 0));
  ASSERT_EQ(oferta.Insert(sql_), 1);
  Llevar("LINEACOMANDA");

  oferta.SetCodigoPromocion("SP1");
  oferta.SetPrecio(1.5);
  oferta.ClearHorarios();
  oferta.AddHorario(EncodeTime(18, 0, 0), EncodeTime(19, 0, 0));
  oferta.AddSubFamilia("S1", "", 3);
  ContadorSentencias veces(db_, "VECES_APLICADA");
  EXPECT_EQ(oferta.Update(sql_), 1);
  EXPECT_EQ(veces.veces, 7);

  EXPECT_EQ(
      Row("SELECT CODIGO_PROMOCION FROM OFERTA WHERE OFERTA_ = 1")["CODIGO_PROMOCION"].AsString(),
      "SP1");
  EXPECT_EQ(Row("SELECT PRECIO FROM OFERTA_DTO WHERE OFERTA_ = 1")["PRECIO"].AsDouble(), 1.5);
  EXPECT_EQ(Texto("DESDE", "OFERTAHORARIO", 1), "18:00:00.0000");
  EXPECT_EQ(Count("OFERTAHORARIO", "OFERTA_ = 1"), 1);
  // Written again by InsertDetalle, with the marks.
  EXPECT_EQ(Count("OFERTADETALLE", "OFERTA_ = 1 AND SUBFAMILIA = 'S1' AND APLICADTO = 1"), 1);
  EXPECT_EQ(Count("OFERTADETALLE", "OFERTA_ = 1 AND ARTICULO = 'A' AND APLICADTO = 0"), 1);
  EXPECT_EQ(Count("OFERTADETALLE", "OFERTA_ = 1"), 2);
}

// The counts show the order: LINEASALIDA is checked first and LINEAVENTA_RESERVADO fifth; with no
// line anywhere all seven statements run and the offer is not in use.
TEST_F(OfertaTest, UseTestStopsAtTheFirstTableWithLines) {
  struct Caso {
    const char* tabla;
    int consultas;
  };
  const Caso casos[] = {{"LINEASALIDA", 1}, {"LINEAVENTA_RESERVADO", 5}, {"", 7}};
  TOfertaDto oferta;
  oferta.SetOferta(1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tabla);
    db::PuntoGuardado punto(tr_);
    if (*c.tabla) Llevar(c.tabla);
    ContadorSentencias veces(db_, "VECES_APLICADA");
    EXPECT_EQ(oferta.IsAplicada(query_), *c.tabla != '\0');
    EXPECT_EQ(veces.veces, c.consultas);
    punto.Rollback();
  }
}

// Deleting an X-for-Y offer removes its rows from the header, kind, scope and window tables; the
// object is then neither new nor modified and stays marked loaded.
TEST_F(OfertaTest, DeleteLeavesNothingOfTheOfferBehind) {
  TOfertaXY oferta;
  Preparar(oferta, 1, Marzo(1), Marzo(10));
  oferta.AddHorario(EncodeTime(9, 0, 0), EncodeTime(13, 0, 0));
  ASSERT_EQ(oferta.Insert(sql_), 1);
  EXPECT_EQ(oferta.Delete(sql_), 1);
  for (const char* tabla : {"OFERTA", "OFERTA_XY", "OFERTADETALLE", "OFERTAHORARIO"})
    EXPECT_EQ(Count(tabla, "OFERTA_ = 1"), 0) << tabla;
  EXPECT_FALSE(oferta.GetNuevo());
  EXPECT_FALSE(oferta.GetModificado());
  EXPECT_TRUE(oferta.GetCargado());
}

// UpdateEnviada writes ENVIADA = 'S' to the stored row only; the object's own mark stays false.
TEST_F(OfertaTest, SentMarkIsStoredNotKept) {
  GuardarOfertaDeMarzo();
  TOfertaDto oferta;
  oferta.SetOferta(1);
  EXPECT_EQ(oferta.UpdateEnviada(sql_, true), 1);
  EXPECT_FALSE(oferta.GetEnviada());
  EXPECT_EQ(Count("OFERTA", "OFERTA_ = 1 AND ENVIADA = 'S'"), 1);
}

// With no windows any time qualifies. A window from 22:00 to 02:00 matches none of 22, 23, 0, 1 or
// 2, so a window ending before it starts is never met. Both ends of 10:00 to 13:30 count; one
// second outside either end does not.
TEST(OfertaEnMemoria, TimeWindowsIncludeBothEndsAndNeverCrossMidnight) {
  TOfertaDto oferta;
  const TDateTime dia = EncodeDate(2024, 3, 15);
  EXPECT_TRUE(oferta.IsEnHorario(dia + EncodeTime(3, 0, 0)));  // no windows

  oferta.AddHorario(EncodeTime(22, 0, 0), EncodeTime(2, 0, 0));
  for (int hora : {23, 0, 1, 2, 22}) EXPECT_FALSE(oferta.IsEnHorario(dia + EncodeTime(hora, 0, 0)));

  oferta.AddHorario(EncodeTime(10, 0, 0), EncodeTime(13, 30, 0));
  EXPECT_TRUE(oferta.IsEnHorario(dia + EncodeTime(10, 0, 0)));
  EXPECT_TRUE(oferta.IsEnHorario(dia + EncodeTime(13, 30, 0)));
  EXPECT_FALSE(oferta.IsEnHorario(dia + EncodeTime(13, 30, 1)));
  EXPECT_FALSE(oferta.IsEnHorario(dia + EncodeTime(9, 59, 59)));
}

// Each character of the new text replaces the day at its position: '1' turns it on and any other
// character off, days past a short text keep their old value, and characters past the seventh are
// dropped; 1111111 with S1S gives 0, 1, 0 and then 1111.
TEST(OfertaEnMemoria, WeekdaysTakeTheTextsCharacters) {
  struct Caso {
    const char* partida;
    const char* texto;
    const char* resultado;
  };
  const Caso casos[] = {
      {"1111111", "1010101", "1010101"},   {"1111111", "01", "0111111"},
      {"0000000", "01", "0100000"},        {"1111111", "S1S", "0101111"},
      {"0000000", "111111111", "1111111"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    TOfertaDto oferta;
    oferta.SetDiaSemana(c.partida);
    oferta.SetDiaSemana(c.texto);
    EXPECT_EQ(oferta.GetDiaSemana(), c.resultado);
  }
}

// Each scope list is searched alone and by exact text, so case or a trailing blank makes a
// different code.
TEST(OfertaEnMemoria, ScopeTestsCompareCodesExactly) {
  TOfertaDto oferta;
  oferta.AddArticulo("A1");
  oferta.AddSubFamilia("S1");
  oferta.AddMarca("M1");
  EXPECT_TRUE(oferta.HasArticulo("A1"));
  EXPECT_FALSE(oferta.HasArticulo("a1"));
  EXPECT_FALSE(oferta.HasArticulo("A1 "));
  EXPECT_TRUE(oferta.HasSubFamilia("S1"));
  EXPECT_FALSE(oferta.HasSubFamilia("M1"));
  EXPECT_TRUE(oferta.HasMarca("M1"));
  EXPECT_FALSE(oferta.HasMarca("A1"));
}

}  // namespace
