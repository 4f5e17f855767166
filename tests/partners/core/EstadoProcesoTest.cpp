#include "partners/core/EstadoProceso.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/FixedClock.h"
#include "tests/support/TestDatabase.h"

namespace {

using partners_test::Grabadora;

TEST(EstadoProcesoTest, AStopAskedBetweenRecordsEndsTheLoopBeforeTheNextRecord) {
  TEstadoProceso estado;
  Grabadora vista;
  estado.Vincula(&vista);
  bool rolledBack = false;
  std::vector<int> hechos;
  // The user clicks "Detener" while the second record's events are processed.
  vista.alProcesarEventos = [&] {
    if (hechos.size() == 2) estado.Detener([&] { rolledBack = true; });
  };

  estado.InicioProgreso(5);
  estado.SetEnProceso(true);
  for (int i = 0; i < 5 && estado.EnProceso(); ++i) {
    hechos.push_back(i);
    estado.Suma("Importados");
    estado.EntreRegistros();
  }

  EXPECT_EQ(hechos, (std::vector<int>{0, 1}));
  EXPECT_TRUE(rolledBack);
  EXPECT_EQ(estado.Paradas(), 1);
  EXPECT_EQ(estado.Contador("Importados"), 2);
  EXPECT_EQ(vista.contadores, (std::vector<std::string>{"Importados=1", "Importados=2"}));
  EXPECT_EQ(vista.ultimoProgreso.hecho, 2);
  EXPECT_EQ(vista.ultimoProgreso.total, 5);
  EXPECT_TRUE(vista.ultimoProgreso.visible);
  estado.FinProgreso();
  EXPECT_FALSE(vista.ultimoProgreso.visible);
}

TEST(EstadoProcesoTest, IncidencesGoOnTopWithTheTimeOfDayAsTheSystemWritesIt) {
  testing_support::FixedClock reloj(EncodeDateTime({2024, 3, 5, 9, 7, 3}));
  TEstadoProceso estado;
  Grabadora vista;
  estado.Vincula(&vista);
  estado.AddIncidencia("Inicio", 0);
  estado.AddIncidencia("Cliente 7: sin NIF", 4);

  const TIncidencias& lista = *estado.Incidencias();
  ASSERT_EQ(lista.Count(), 2u);
  EXPECT_EQ(lista[0].texto, "Cliente 7: sin NIF");
  EXPECT_EQ(lista[0].imagen, 4);
  EXPECT_EQ(lista[0].hora, "09:07:03");
  EXPECT_EQ(lista[1].texto, "Inicio");
  EXPECT_TRUE(lista[0].celdas.empty());
  EXPECT_EQ(vista.incidencias, (std::vector<std::string>{"Inicio", "Cliente 7: sin NIF"}));
}

TEST(EstadoProcesoTest, AFormWithoutAnIncidenceListIsGivenNone) {
  TEstadoProceso estado(false);
  EXPECT_EQ(estado.Incidencias(), nullptr);
  EXPECT_THROW(estado.AddIncidencia("x", 4), std::logic_error);
}

TEST(EstadoProcesoTest, NoRunHandlerReentersAndTheFormStaysOpenWhileOneRuns) {
  TEstadoProceso estado;
  EXPECT_TRUE(estado.PuedeCerrarse());
  {
    TEstadoProceso::TEjecucion primera(estado);
    ASSERT_TRUE(primera);
    EXPECT_FALSE(estado.PuedeCerrarse());
    // A second click on "Importar" inside the first run's event processing.
    TEstadoProceso::TEjecucion segunda(estado);
    EXPECT_FALSE(segunda);
    // A stop clears the run flag, but the handler is still on the stack.
    estado.SetEnProceso(true);
    estado.Detener();
    EXPECT_FALSE(estado.EnProceso());
    EXPECT_TRUE(estado.EnMarcha());
  }
  EXPECT_TRUE(estado.PuedeCerrarse());
  EXPECT_TRUE(TEstadoProceso::TEjecucion(estado).Admitida());
}

// However a run's handler ends, the flag its loops looked at is down after
// it; a second handler refused inside the run leaves the run's flag alone.
TEST(EstadoProcesoTest, TheEndOfARunHandlerLowersTheRunFlagHoweverItEnds) {
  TEstadoProceso estado;
  {
    TEstadoProceso::TEjecucion ejecucion(estado);
    estado.SetEnProceso(true);
  }
  EXPECT_FALSE(estado.EnProceso());
  try {
    TEstadoProceso::TEjecucion ejecucion(estado);
    estado.SetEnProceso(true);
    throw std::runtime_error("fallo del paso");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(estado.EnProceso());
  EXPECT_TRUE(estado.PuedeCerrarse());

  TEstadoProceso::TEjecucion primera(estado);
  estado.SetEnProceso(true);
  { TEstadoProceso::TEjecucion segunda(estado); }
  EXPECT_TRUE(estado.EnProceso());
}

// A partner's own cells (Begano: tax number and the customer's name), the
// name looked up with the tax number bound, never pasted into the text.
TEST(EstadoProcesoTest, APartnersOwnCellsComeFromItsBoundLookup) {
  db::Database& empresa = testing_support::TestDatabase::Get().Company();
  db::Transaction tr(empresa);
  db::Query query(empresa, tr);
  TEstadoProceso estado;
  estado.Incidencias()->SetCeldas([&](const std::string& nif) -> std::vector<std::string> {
    if (nif == "0") return {nif, "---------"};
    query.SetSQL("SELECT CAST(:NIF AS VARCHAR(20)) || ' S.L.' AS NOMBRE FROM RDB$DATABASE");
    query.ParamByName("NIF").SetString(nif);
    query.Open();
    std::string nombre = query.FieldByName("NOMBRE").AsString();
    query.Close();
    return {nif, nombre};
  });

  estado.AddIncidencia("Inicio", 0, "0");
  estado.AddIncidencia("Cliente dado de alta", 9, "B1234' OR '1'='1");

  const TIncidencias& lista = *estado.Incidencias();
  EXPECT_EQ(lista[1].celdas, (std::vector<std::string>{"0", "---------"}));
  EXPECT_EQ(lista[0].celdas,
            (std::vector<std::string>{"B1234' OR '1'='1", "B1234' OR '1'='1 S.L."}));
}

}  // namespace
