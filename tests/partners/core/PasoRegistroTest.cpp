#include "partners/core/PasoRegistro.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "partners/core/EstadoProceso.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/TestDatabase.h"

namespace {

using partners_test::Grabadora;
using testing_support::TestDatabase;

// Runs that commit and roll back the whole transaction need a table of their
// own, emptied before each test.
class PasoRegistroTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    TestDatabase::RunScript(TestDatabase::Get().Company(),
                            "RECREATE TABLE PR_SOCIO (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY);\n");
  }
  void SetUp() override {
    Run("DELETE FROM PR_SOCIO");
    tr.Commit();
    estado.Vincula(&vista);
    estado.SetEnProceso(true);
    paso.contadorOk = "Importados";
    paso.contadorErrores = "Errores";
  }
  void TearDown() override {
    if (tr.InTransaction()) tr.Rollback();
  }

  void Run(const std::string& sql) {
    db::Statement s(empresa, tr);
    s.SetSQL(sql);
    s.ExecQuery();
  }
  void Inserta(const std::string& codigo) {
    db::Statement s(empresa, tr);
    s.SetSQL("INSERT INTO PR_SOCIO (CODIGO) VALUES (:CODIGO)");
    s.ParamByName("CODIGO").SetString(codigo);
    s.ExecQuery();
  }
  // The rows as another transaction sees them (committed) or as `tr` does.
  std::vector<std::string> Codigos(bool comprometidos = false) {
    db::Transaction otra(empresa);
    db::Query q(empresa, comprometidos ? otra : tr);
    q.SetSQL("SELECT CODIGO FROM PR_SOCIO ORDER BY CODIGO");
    std::vector<std::string> codigos;
    q.ForEachRow(
        [&](db::Query& fila) { codigos.push_back(fila.FieldByName("CODIGO").AsString()); });
    return codigos;
  }

  db::Database& empresa = TestDatabase::Get().Company();
  db::Transaction tr{empresa};
  TEstadoProceso estado;
  Grabadora vista;
  TPasoRegistro paso{estado, tr};
};

TEST_F(PasoRegistroTest, AFailedRecordLeavesNothingIsReportedByNameAndTheNextIsStored) {
  estado.InicioProgreso(4);
  const auto a = paso.Procesa("Cliente A", [&] {
    Inserta("A");
    return std::optional<std::string>();
  });
  const auto b = paso.Procesa("Cliente B", [&]() -> std::optional<std::string> {
    Inserta("B");
    throw Exception("NIF no válido");
  });
  // A result the partner's rules call a failure undoes the record just as well.
  const auto c = paso.Procesa("Cliente C", [&]() -> std::optional<std::string> {
    Inserta("C");
    return "sin forma de pago";
  });
  const auto d = paso.Procesa("Cliente D", [&] {
    Inserta("D");
    return std::optional<std::string>();
  });

  EXPECT_EQ(a, TResultadoRegistro::Guardado);
  EXPECT_EQ(b, TResultadoRegistro::Fallido);
  EXPECT_EQ(c, TResultadoRegistro::Fallido);
  EXPECT_EQ(d, TResultadoRegistro::Guardado);
  EXPECT_EQ(Codigos(), (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(estado.Contador("Importados"), 2);
  EXPECT_EQ(estado.Contador("Errores"), 2);
  EXPECT_EQ(vista.incidencias,
            (std::vector<std::string>{"Cliente B: NIF no válido", "Cliente C: sin forma de pago"}));
  EXPECT_EQ((*estado.Incidencias())[0].imagen, 4);
  EXPECT_EQ(vista.ultimoProgreso.hecho, 4);
  EXPECT_EQ(vista.eventos, 4);
  // The commit stays the caller's: nothing is committed yet.
  EXPECT_TRUE(Codigos(true).empty());
}

TEST_F(PasoRegistroTest, AFormWithoutIncidencesReportsAFailureItsOwnWay) {
  TEstadoProceso sinLista(false);
  sinLista.SetEnProceso(true);
  TPasoRegistro pasoHeineken(sinLista, tr);
  std::vector<std::string> cajas;
  pasoHeineken.alFallar = [&](const std::string& registro, const std::string& texto) {
    cajas.push_back(registro + "|" + texto);
  };
  EXPECT_EQ(pasoHeineken.Procesa(
                "Artículo 12", []() -> std::optional<std::string> { throw Exception("sin IVA"); }),
            TResultadoRegistro::Fallido);
  EXPECT_EQ(cajas, (std::vector<std::string>{"Artículo 12|sin IVA"}));
}

// The user stops while a record processes events inside its savepoint, and
// the stop rolls the transaction back. The record's steps may end there, or
// go on writing, which starts a new transaction; in neither case may the
// helper release its savepoint into what is open afterwards.
TEST_F(PasoRegistroTest, AStopThatRollsBackDuringARecordLeavesTheHelperSound) {
  for (bool sigueEscribiendo : {false, true}) {
    SCOPED_TRACE(sigueEscribiendo ? "steps go on writing" : "steps end at the stop");
    SetUp();
    ASSERT_EQ(paso.Procesa("Cliente A",
                           [&] {
                             Inserta("A");
                             return std::optional<std::string>();
                           }),
              TResultadoRegistro::Guardado);
    vista.alProcesarEventos = [&] {
      estado.Detener([&] {
        if (tr.InTransaction()) tr.Rollback();
      });
    };

    const auto b = paso.Procesa("Cliente B", [&] {
      Inserta("B");
      estado.ProcesaEventos();  // a long record keeps the window alive
      if (sigueEscribiendo) Inserta("B2");
      return std::optional<std::string>();
    });
    vista.alProcesarEventos = nullptr;

    EXPECT_EQ(b, TResultadoRegistro::Detenido);
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_EQ(estado.Contador("Importados"), 1);
    EXPECT_EQ(estado.Contador("Errores"), 0);
    EXPECT_TRUE(Codigos().empty());
    // The loop's next record is not even started.
    bool empezado = false;
    EXPECT_EQ(paso.Procesa("Cliente C",
                           [&] {
                             empezado = true;
                             return std::optional<std::string>();
                           }),
              TResultadoRegistro::Detenido);
    EXPECT_FALSE(empezado);
    estado.ResetContadores();
  }
}

TEST_F(PasoRegistroTest, AStopThatOnlyClearsTheFlagLetsTheRecordFinish) {
  vista.alProcesarEventos = [&] { estado.Detener(); };
  EXPECT_EQ(paso.Procesa("Cliente A",
                         [&] {
                           Inserta("A");
                           estado.ProcesaEventos();
                           return std::optional<std::string>();
                         }),
            TResultadoRegistro::Guardado);
  EXPECT_EQ(Codigos(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(paso.Procesa("Cliente B", [] { return std::optional<std::string>(); }),
            TResultadoRegistro::Detenido);
}

// An import that commits inside a record (a counter moved on and committed
// first) ends the savepoint's transaction itself; the record still counts.
TEST_F(PasoRegistroTest, StepsThatCommitThemselvesKeepTheirWork) {
  EXPECT_EQ(paso.Procesa("Pedido 1",
                         [&] {
                           Inserta("CONTADOR");
                           tr.Commit();
                           Inserta("P1");
                           return std::optional<std::string>();
                         }),
            TResultadoRegistro::Guardado);
  EXPECT_TRUE(tr.InTransaction());
  EXPECT_EQ(Codigos(), (std::vector<std::string>{"CONTADOR", "P1"}));
  EXPECT_EQ(Codigos(true), (std::vector<std::string>{"CONTADOR"}));
  Run("DELETE FROM PR_SOCIO");
  tr.Commit();
}

}  // namespace
