/*
 * Tests TCita against the company test database. A TCita is an appointment with a salesperson, a
 * customer, a state and a list of article lines kept in ARTCITA. The fixture seeds rows with raw
 * SQL through Linea and reads lines back through Lineas, so each test compares what the object
 * writes with what plain SQL sees. The tests cover next-code allocation, field round trips, how
 * state 0 and line durations are stored, length checks that refuse a save before any row is
 * written, partial fills from a query and browsing. A second fixture checks which stored variant a
 * line selects.
 */
#include "model/parties/Cita.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/parties/Cliente.h"
#include "model/parties/EstadoCita.h"
#include "model/parties/Vendedor.h"
#include "platform/core/Exception.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/model/DesgloseFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

class CitaTest : public company_db_fixture::CompanyDbFixture {
protected:
  testing_support::ScriptedDialogs dialogs_;  // any box fails the test
  // Fixed start and end instants, so FECHA_INI and FECHA_FIN can be compared exactly after a round
  // trip; later seeded rows spell the same times as text.
  const TDateTime inicio_ = EncodeDate(2026, 5, 4) + EncodeTime(9, 30, 0);
  const TDateTime fin_ = EncodeDate(2026, 5, 4) + EncodeTime(10, 15, 0);

  // Inserts one ARTCITA line by building SQL text; desglose goes in verbatim, so the default
  // writes a SQL NULL and a number names a variant.
  void Linea(int cita, const std::string& articulo, const std::string& concepto, int orden,
             int minutos, const std::string& desglose = "NULL") {
    Run("INSERT INTO ARTCITA (CITA_, ARTICULO_, CONCEPTO, ORDEN, TIEMPO_MM, DESGLOSE_) VALUES (" +
        std::to_string(cita) + ", '" + articulo + "', '" + concepto + "', " +
        std::to_string(orden) + ", " + std::to_string(minutos) + ", " + desglose + ")");
  }

  std::vector<company_db_fixture::Fila> Lineas(int cita) {
    // Ordered by ORDEN, so a test sees the lines in the numbering the last save gave them.
    return Rows("SELECT * FROM ARTCITA WHERE CITA_ = " + std::to_string(cita) + " ORDER BY ORDEN");
  }

  // An appointment with every field set and no lines.
  void Rellenar(TCita& cita, int codigo) {
    cita.SetCita(codigo);
    cita.GetVendedor().SetVendedor("V01");
    cita.GetCliente().SetCliente(430);
    cita.SetContacto("Ana Ruiz");
    cita.SetTelefono("981 000 111");
    cita.SetFechaIni(inicio_);
    cita.SetFechaFin(fin_);
    cita.SetEventId("evt-1");
    cita.SetEventCalendarId("cal@ejemplo.es");
    cita.SetEventSequence(7);
    cita.SetEnviada(true);
    cita.SetEmail("ana@ejemplo.es");
  }
};

TEST_F(CitaTest, TheNextCodeOfBothClassesIsTheFirstGapFromOne) {
  struct Caso {
    const char* nombre;
    std::vector<int> codigos;
    int esperado;
  };
  // Each case lists the codes already stored and the expected next code, the lowest unused value
  // from 1: {1, 3} gives 2, {2, 3} gives 1, none gives 1.
  const Caso casos[] = {
      {"none", {}, 1}, {"1, 2, 3", {1, 2, 3}, 4}, {"2, 3", {2, 3}, 1}, {"1, 3", {1, 3}, 2}};
  struct Tabla {
    const char* insert;
    TObjetoGestion* objeto;
  };
  TCita cita;
  TEstadoCita estado;
  // Both objects are driven through the TObjetoGestion base, so the same cases check CITA and
  // ESTADOCITA.
  const Tabla tablas[] = {{"INSERT INTO CITA (CITA_) VALUES (", &cita},
                          {"INSERT INTO ESTADOCITA (ESTADO_) VALUES (", &estado}};
  for (const Tabla& tabla : tablas) {
    for (const Caso& caso : casos) {
      SCOPED_TRACE(std::string(tabla.insert) + caso.nombre);
      // Each case rolls back to this savepoint, so codes inserted for one case never reach the
      // next.
      db::PuntoGuardado punto(tr_);
      for (int codigo : caso.codigos) Run(tabla.insert + std::to_string(codigo) + ")");
      EXPECT_EQ(tabla.objeto->GetSiguienteCodigo(query_).AsInteger(), caso.esperado);
      punto.Rollback();
    }
  }
}

TEST_F(CitaTest, TheRowSurvivesAnInsertAndASelect) {
  TCita cita;
  Rellenar(cita, 12);
  ASSERT_EQ(cita.Insert(sql_), 1);
  EXPECT_FALSE(cita.GetNuevo());
  // Insert leaves cargado false; only the Select of the second object below sets it.
  EXPECT_FALSE(cita.GetCargado());

  TCita leida;
  leida.SetCita(12);
  ASSERT_EQ(leida.Select(query_), 1);
  const TCita::Datos& d = leida.GetDatos();
  EXPECT_EQ(d.CONTACTO, "Ana Ruiz");
  EXPECT_EQ(d.TELEFONO, "981 000 111");
  EXPECT_DOUBLE_EQ(d.FECHA_INI, inicio_);
  EXPECT_DOUBLE_EQ(d.FECHA_FIN, fin_);
  EXPECT_EQ(d.EVENTID, "evt-1");
  EXPECT_EQ(d.EVENTCALENDARID, "cal@ejemplo.es");
  EXPECT_EQ(d.EVENTSEQUENCE, 7);
  EXPECT_TRUE(d.ENVIADA);
  EXPECT_EQ(d.EMAIL, "ana@ejemplo.es");
  EXPECT_EQ(leida.GetVendedor().Vendedor, "V01");
  EXPECT_EQ(leida.GetCliente().GetCliente(), 430);
  // No state was set before the insert, so the loaded state reads 0.
  EXPECT_EQ(leida.GetEstado().GetEstado(), 0);
  EXPECT_TRUE(leida.GetCargado());
  EXPECT_FALSE(leida.GetNuevo());
  // The boolean ENVIADA is stored as the text S.
  EXPECT_EQ(Row("SELECT ENVIADA FROM CITA WHERE CITA_ = 12")["ENVIADA"].AsString(), "S");
}

TEST_F(CitaTest, AStateZeroIsStoredAsNullAndAnyOtherAsItsCode) {
  TCita cita;
  Rellenar(cita, 1);
  ASSERT_EQ(cita.Insert(sql_), 1);
  // State 0 is written as NULL, not as the number 0.
  EXPECT_TRUE(Row("SELECT ESTADO_ FROM CITA WHERE CITA_ = 1")["ESTADO_"].IsNull());

  cita.GetEstado().SetEstado(3);
  ASSERT_EQ(cita.Update(sql_), 1);
  EXPECT_EQ(Row("SELECT ESTADO_ FROM CITA WHERE CITA_ = 1")["ESTADO_"].AsInteger(), 3);
  // A successful Update marks the object loaded, unlike Insert.
  EXPECT_TRUE(cita.GetCargado());

  cita.GetEstado().SetEstado(0);
  ASSERT_EQ(cita.Update(sql_), 1);
  EXPECT_TRUE(Row("SELECT ESTADO_ FROM CITA WHERE CITA_ = 1")["ESTADO_"].IsNull());

  TCita otra;
  Rellenar(otra, 2);
  otra.GetEstado().SetEstado(3);
  ASSERT_EQ(otra.Insert(sql_), 1);
  EXPECT_EQ(Row("SELECT ESTADO_ FROM CITA WHERE CITA_ = 2")["ESTADO_"].AsInteger(), 3);
}

TEST_F(CitaTest, LinesLoadInOrderThenArticleAndAreSavedBackNumberedFromZero) {
  // Lines are seeded out of order, and two share ORDEN 2: the load sorts by ORDEN and then by
  // article, so A comes before B and C is last.
  Run("INSERT INTO CITA (CITA_) VALUES (8)");
  Linea(8, "C", "Tercera", 5, 45);
  Linea(8, "B", "Segunda", 2, 30);
  Linea(8, "A", "Primera", 2, 15);

  TCita cita;
  cita.SetCita(8);
  ASSERT_EQ(cita.Select(query_), 1);
  ASSERT_EQ(cita.GetArticulosCount(), 3);
  const char* codigos[] = {"A", "B", "C"};
  const char* conceptos[] = {"Primera", "Segunda", "Tercera"};
  const double minutos[] = {15, 30, 45};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cita.GetArticulo(i)->GetArticulo(), codigos[i]);
    EXPECT_EQ(cita.GetArticulo(i)->GetNombre(), conceptos[i]);
    EXPECT_EQ(cita.GetArticulo(i)->GetFactor(), minutos[i]);
  }

  // Update rewrites the lines numbered from 0 in memory order, so the stored ORDEN values 2, 2, 5
  // become 0, 1, 2.
  ASSERT_EQ(cita.Update(sql_), 1);
  const auto lineas = Lineas(8);
  ASSERT_EQ(lineas.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto linea = lineas[static_cast<size_t>(i)];
    EXPECT_EQ(linea["ORDEN"].AsInteger(), i);
    EXPECT_EQ(linea["ARTICULO_"].AsString(), codigos[i]);
    EXPECT_EQ(linea["CONCEPTO"].AsString(), conceptos[i]);
    // 45 minutes come back as 45.
    EXPECT_EQ(linea["TIEMPO_MM"].AsInteger(), minutos[i]);
    // A line without a variant is saved back with a NULL DESGLOSE_.
    EXPECT_TRUE(linea["DESGLOSE_"].IsNull());
  }
}

TEST_F(CitaTest, TheDurationIsStoredInWholeMinutesWithTheFractionDropped) {
  TCita cita;
  Rellenar(cita, 4);
  TArticulo* linea = cita.AddArticulo();
  linea->SetArticulo("X");
  linea->SetNombre("Revisión");
  // 45.9 minutes must be stored as 45: the fraction is dropped, not rounded up.
  linea->SetFactor(45.9);
  ASSERT_EQ(cita.Insert(sql_), 1);
  auto lineas = Lineas(4);
  ASSERT_EQ(lineas.size(), 1u);
  EXPECT_EQ(lineas[0]["TIEMPO_MM"].AsInteger(), 45);
  EXPECT_EQ(lineas[0]["ORDEN"].AsInteger(), 0);
  EXPECT_EQ(lineas[0]["CONCEPTO"].AsString(), "Revisión");
}

TEST_F(CitaTest, ATooLongValueIsRefusedBeforeAnythingIsWritten) {
  {
    TCita cita;
    Rellenar(cita, 5);
    // 101 characters exceed CONTACTO, and Insert throws before the row is written.
    cita.SetContacto(std::string(101, 'x'));
    EXPECT_THROW(cita.Insert(sql_), Exception);
  }
  {
    TCita cita;
    Rellenar(cita, 5);
    // Too long for ARTICULO_; the message must name that column.
    cita.AddArticulo()->SetArticulo(std::string(15, 'A'));
    try {
      cita.Insert(sql_);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("ARTICULO_"), std::string::npos) << e.what();
    }
  }
  {
    TCita cita;
    Rellenar(cita, 5);
    // A duration too large for TIEMPO_MM is refused the same way.
    cita.AddArticulo()->SetFactor(1e12);
    EXPECT_THROW(cita.Insert(sql_), Exception);
  }
  // None of the three refused saves left a CITA row or a line for code 5.
  EXPECT_EQ(Count("CITA", "CITA_ = 5"), 0);
  EXPECT_EQ(Count("ARTCITA", "CITA_ = 5"), 0);
}

TEST_F(CitaTest, UpdateEnviadaStoresTheFlagAloneAndLeavesTheObjects) {
  TCita cita;
  Rellenar(cita, 6);
  ASSERT_EQ(cita.Insert(sql_), 1);
  // UpdateEnviada writes only the flag from its argument; the object's own ENVIADA stays true.
  EXPECT_EQ(cita.UpdateEnviada(sql_, false), 1);
  EXPECT_EQ(Row("SELECT ENVIADA FROM CITA WHERE CITA_ = 6")["ENVIADA"].AsString(), "N");
  EXPECT_TRUE(cita.GetDatos().ENVIADA);
  EXPECT_EQ(cita.UpdateEnviada(sql_, true), 1);
  EXPECT_EQ(Row("SELECT ENVIADA FROM CITA WHERE CITA_ = 6")["ENVIADA"].AsString(), "S");
}

TEST_F(CitaTest, DeleteRemovesTheLinesAndTheRow) {
  TCita cita;
  Rellenar(cita, 9);
  cita.AddArticulo()->SetArticulo("A");
  cita.AddArticulo()->SetArticulo("B");
  ASSERT_EQ(cita.Insert(sql_), 1);
  ASSERT_EQ(Count("ARTCITA", "CITA_ = 9"), 2);
  // Appointment 10 has a line for the same article, so Delete must key on the appointment and
  // leave that line.
  Run("INSERT INTO CITA (CITA_) VALUES (10)");
  Linea(10, "A", "Otra", 0, 5);

  EXPECT_EQ(cita.Delete(sql_), 1);
  EXPECT_EQ(Count("CITA", "CITA_ = 9"), 0);
  EXPECT_EQ(Count("ARTCITA", "CITA_ = 9"), 0);
  EXPECT_EQ(Count("ARTCITA", "CITA_ = 10"), 1);
  EXPECT_FALSE(cita.GetNuevo());
  EXPECT_FALSE(cita.GetCargado());
}

TEST_F(CitaTest, SelectOfAMissingCodeFindsNothingAndEmptiesTheLines) {
  TCita cita;
  // The line added beforehand shows that a miss still empties the line list while header fields
  // keep their values.
  cita.AddArticulo()->SetArticulo("A");
  cita.SetCita(77);
  cita.SetContacto("antes");
  EXPECT_EQ(cita.Select(query_), 0);
  EXPECT_EQ(cita.GetArticulosCount(), 0);
  EXPECT_EQ(cita.GetDatos().CONTACTO, "antes");
  EXPECT_TRUE(cita.GetNuevo());
}

TEST_F(CitaTest, AFillFromAPartialRowKeepsWhatItReadAndRaisesNothing) {
  Run("INSERT INTO CITA (CITA_, VENDEDOR_, CLIENTE_, CONTACTO, TELEFONO, FECHA_INI, FECHA_FIN, "
      "ESTADO_, EMAIL) VALUES (3, 'V02', 55, 'Luis', '600', '2026-05-04 09:30:00', "
      "'2026-05-04 10:00:00', 2, 'l@x.es')");
  TCita cita;
  cita.SetEmail("previo");
  // The column list omits FECHA_FIN, so SetDatos meets a missing field partway and must return
  // without throwing.
  query_.SetSQL(
      "SELECT CITA_, CLIENTE_, VENDEDOR_, CONTACTO, TELEFONO, FECHA_INI, EMAIL FROM CITA "
      "WHERE CITA_ = 3");
  query_.Open();
  EXPECT_NO_THROW(cita.SetDatos(query_));
  query_.Close();
  EXPECT_EQ(cita.GetCita(), 3);
  EXPECT_EQ(cita.GetCliente().GetCliente(), 55);
  EXPECT_EQ(cita.GetVendedor().Vendedor, "V02");
  EXPECT_EQ(cita.GetDatos().CONTACTO, "Luis");
  EXPECT_EQ(cita.GetDatos().TELEFONO, "600");
  EXPECT_DOUBLE_EQ(cita.GetDatos().FECHA_INI, inicio_);
  // The fill ended at FECHA_FIN: what follows it is not read, and the
  // object is not marked loaded.
  EXPECT_EQ(cita.GetDatos().EMAIL, "previo");
  EXPECT_TRUE(cita.GetNuevo());
  EXPECT_FALSE(cita.GetCargado());
}

TEST_F(CitaTest, TheStateTakesItsColourFromAJoinedRowOnlyForAState) {
  Run("INSERT INTO ESTADOCITA (ESTADO_, NOMBRE, DESCRIPCION, COLOR) VALUES (2, 'P', 'Pendiente', "
      "255)");
  Run("INSERT INTO CITA (CITA_, ESTADO_) VALUES (1, 2)");
  Run("INSERT INTO CITA (CITA_) VALUES (2)");
  // The joined colour comes under the alias COLORESTADO; row 1 has state 2 with colour 255, row 2
  // no state and so a NULL colour.
  const char* texto =
      "SELECT C.*, E.COLOR AS COLORESTADO FROM CITA C LEFT JOIN ESTADOCITA E ON "
      "E.ESTADO_ = C.ESTADO_ ORDER BY C.CITA_";
  query_.SetSQL(texto);
  query_.Open();
  TCita cita;
  cita.SetDatos(query_);
  EXPECT_EQ(cita.GetEstado().GetEstado(), 2);
  EXPECT_EQ(cita.GetEstado().GetColor(), 255);
  EXPECT_TRUE(cita.GetCargado());
  // Without a state the colour read before stays.
  query_.Next();
  cita.SetDatos(query_);
  EXPECT_EQ(cita.GetEstado().GetEstado(), 0);
  EXPECT_EQ(cita.GetEstado().GetColor(), 255);
  query_.Close();
}

TEST_F(CitaTest, BrowsingTakesTheCodeFromTheRowAndStopsAtTheEnds) {
  for (int codigo : {3, 5, 8})
    Run("INSERT INTO CITA (CITA_) VALUES (" + std::to_string(codigo) + ")");
  db::Query browse(db_, tr_);
  browse.SetSQL("SELECT * FROM CITA ORDER BY CITA_");
  browse.Open();
  TCita cita;
  cita.SetBrowse(&browse);
  // First, Next, Last and Prior each reload the object from the browse query's current row.
  ASSERT_TRUE(cita.First());
  EXPECT_EQ(cita.GetCita(), 3);
  ASSERT_TRUE(cita.Next());
  EXPECT_EQ(cita.GetCita(), 5);
  ASSERT_TRUE(cita.Last());
  EXPECT_EQ(cita.GetCita(), 8);
  // Next past the last row returns false and the object keeps code 8.
  EXPECT_FALSE(cita.Next());
  EXPECT_EQ(cita.GetCita(), 8);
  ASSERT_TRUE(cita.Prior());
  EXPECT_EQ(cita.GetCita(), 5);
  browse.Close();
}

// ---------------------------------------------------------------------------
// The variant of a line, on a stored article with variants 1 and 3

class CitaDesgloseTest : public desglose_fixture::DesgloseFixture {
protected:
  testing_support::ScriptedDialogs dialogs_;

  void SetUp() override {
    DesgloseFixture::SetUp();
    // Two values, two stored variants: the article's load finds no
    // combination to add, so there is no variant 2 in memory.
    Propiedad("P1", {"a", "b"});
    // Numbers 1 and 3 leave a gap at 2, so a line naming 2 points at a variant that is not there.
    Variante(1, {{"P1", "a"}});
    Variante(3, {{"P1", "b"}});
    Run("INSERT INTO CITA (CITA_) VALUES (1)");
  }
};

TEST_F(CitaDesgloseTest, ALineSelectsTheVariantOfItsNumberAndSavesItBack) {
  struct Caso {
    const char* desglose;
    int seleccionado;  // 0: none
  };
  // DESGLOSE_ 3 selects the stored variant 3; 2, 0 and NULL select none, and those three are saved
  // back as NULL.
  const Caso casos[] = {{"3", 3}, {"2", 0}, {"0", 0}, {"NULL", 0}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.desglose);
    // Each case inserts its own line and rolls back, so the appointment has exactly one line per
    // case.
    db::PuntoGuardado punto(tr_);
    Run(std::string("INSERT INTO ARTCITA (CITA_, ARTICULO_, CONCEPTO, ORDEN, TIEMPO_MM, "
                    "DESGLOSE_) VALUES (1, 'ART', 'Con variante', 0, 20, ") +
        caso.desglose + ")");
    TCita cita;
    cita.SetCita(1);
    ASSERT_EQ(cita.Select(query_), 1);
    ASSERT_EQ(cita.GetArticulosCount(), 1);
    const TConjuntoDesgloses& desgloses = cita.GetArticulo(0)->GetDesgloses();
    // Both stored variants are loaded whatever number the line names.
    ASSERT_EQ(desgloses.Count(), 2);
    EXPECT_EQ(desgloses.GetNumeroSeleccionado(), caso.seleccionado);

    ASSERT_EQ(cita.Update(sql_), 1);
    // Firebird folds the unquoted lower-case name to DESGLOSE_, so the row is read under the
    // upper-case key.
    const auto fila = Row("SELECT desglose_ FROM ARTCITA WHERE CITA_ = 1");
    if (caso.seleccionado == 0)
      EXPECT_TRUE(fila.at("DESGLOSE_").IsNull());
    else
      EXPECT_EQ(fila.at("DESGLOSE_").AsInteger(), caso.seleccionado);
    punto.Rollback();
  }
}

}  // namespace
