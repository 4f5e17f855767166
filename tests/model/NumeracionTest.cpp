/*
 * Tests document and free-code numbering against a real embedded company database that holds one
 * numbered table, SALIDAPRUEBA, keyed by type, series and number. Each Puesto is an attachment
 * with its own transaction. Tests number through TNumeracion, insert the number they got, and read
 * the SERIE counters back with a raw query, so both the in-memory series and the stored row are
 * checked. The database is built once and shared, so most cases run inside a rolling-back
 * TransactionScope, while the concurrent fixture commits a fresh series 7 in SetUp. A second
 * workstation shows that a held series lock comes back as the translated lock message after paced
 * retries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "platform/core/Exception.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;
using Contador = TSerie::Contador;

// Read committed with record versions and nowait, so by default a lock conflict on a row is
// reported at once instead of being waited on.
constexpr const char* kTransaccion = "read_committed,rec_version,nowait";

// A numbered table of the goods-out shape, with its primary key, in a company
// database of its own (shared by the tests of this file).
const std::string& BaseNumerada() {
  // The static lambda runs once per process, so every test in the file works on the same database
  // file, and leftovers from committed work carry over between tests.
  static const std::string path = [] {
    const std::string p = TestDatabase::Get().NewCompanyDatabase();
    db::Database database;
    TestDatabase::OpenEmbedded(database, p);
    TestDatabase::RunScript(
        database,
        "CREATE TABLE SALIDAPRUEBA (\n"
        "  TIPO_ INTEGER NOT NULL,\n"
        "  SERIE_ INTEGER NOT NULL,\n"
        "  NUMEROSALIDA_ INTEGER NOT NULL,\n"
        "  CONSTRAINT PK_SALIDAPRUEBA PRIMARY KEY (TIPO_, SERIE_, NUMEROSALIDA_)\n"
        ");\n");
    return p;
  }();
  return path;
}

// Lists the used numbers of one type and series from the :salidaIni parameter upward in ascending
// order; the binder fills only type and series, leaving salidaIni to the numbering code.
TNumerosUsados UsadosPrueba(int tipo, int32_t serie) {
  return TNumerosUsados{
      "SELECT numerosalida_ FROM salidaprueba WHERE tipo_=:tipo_ AND serie_=:serie_ AND "
      "numerosalida_ >= :salidaIni ORDER BY numerosalida_ ASC;",
      "salidaIni", [tipo, serie](db::Command& q) {
        q.ParamByName("tipo_").SetInteger(tipo);
        q.ParamByName("serie_").SetInteger(serie);
      }};
}

// Quick tries for the tests; `esperas` counts the pauses between them.
TNumeracion::Reintentos Rapidos(int intentos, int* esperas, std::function<void()> alEsperar = {}) {
  TNumeracion::Reintentos r;
  r.intentos = intentos;
  r.espera = std::chrono::milliseconds(1);
  // Replaces the real sleep: each pause bumps the counter and then runs alEsperar, which lets a
  // test act (for example commit the holder) between two tries.
  r.esperar = [esperas, alEsperar](std::chrono::milliseconds) {
    if (esperas) ++*esperas;
    if (alEsperar) alEsperar();
  };
  return r;
}

// One workstation: an attachment with the program's default transaction.
struct Puesto {
  // Each Puesto opens its own attachment, so two of them behave like separate workstations
  // contending for the same rows.
  Puesto() {
    TestDatabase::OpenEmbedded(database, BaseNumerada());
    tr.SetParamsText(kTransaccion);
  }
  void Ejecutar(const std::string& texto) {
    db::Statement st(database, tr);
    st.SetSQL(texto);
    st.ExecQuery();
  }
  // Reads the stored column directly through the workstation's transaction, so it sees uncommitted
  // changes of that same transaction and none from other ones.
  int32_t Columna(const std::string& columna, int32_t serie) {
    db::Query raw(database, tr);
    raw.SetSQL("SELECT " + columna + " FROM SERIE WHERE SERIE_ = :SERIE_");
    raw.ParamByName("SERIE_").SetInteger(serie);
    raw.Open();
    return raw.Fields(0).AsInteger();
  }
  // Numbers a delivery note (type 10) of the series and inserts it.
  int32_t NumerarAlbaran(const TNumeracion& numeracion, int32_t codigo) {
    TSerie serie;
    serie.SetSerie(codigo);
    const int32_t numero = numeracion.Numerar(
        serie, TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, 10), q, sql,
        UsadosPrueba(10, codigo));
    // Inserting the number makes it count as used for the next caller, as a real delivery note
    // would.
    Ejecutar("INSERT INTO SALIDAPRUEBA VALUES (10, " + std::to_string(codigo) + ", " +
             std::to_string(numero) + ")");
    return numero;
  }

  // Members are constructed in declaration order: the transaction needs the database, and the
  // query and statement need both, so this order must stay.
  db::Database database;
  db::Transaction tr{database};
  db::Query q{database, tr};
  db::Statement sql{database, tr};
};

class NumeracionTest : public ::testing::Test {
protected:
  // Inserts a committed-or-scoped SERIE row through workstation a, setting only the listed
  // counters; the assertion stops the test if the insert did not affect exactly one row.
  void Serie(int32_t codigo, std::initializer_list<std::pair<Contador, int32_t>> contadores) {
    TSerie serie;
    serie.SetSerie(codigo);
    for (const auto& [contador, valor] : contadores) serie.SetContador(contador, valor);
    ASSERT_EQ(serie.Insert(a.sql), 1);
  }

  ScriptedDialogs dialogs;  // nothing is scripted: any box fails the test
  // The workstation every test in this fixture uses unless a second one is declared.
  Puesto a;
};

TEST_F(NumeracionTest, TheStartTableGivesEachKindItsCounter) {
  const auto* albaran = TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, 10);
  ASSERT_NE(albaran, nullptr);
  EXPECT_EQ(albaran->siguiente, Contador::SIGALBARANVENTA);
  EXPECT_EQ(albaran->inicio, Contador::INIALBARANVENTA);
  const auto* pedido = TNumeracion::ContadorDocumento(TClaseDocumento::EntradaAlmacen, 9);
  ASSERT_NE(pedido, nullptr);
  EXPECT_EQ(pedido->siguiente, Contador::SIGPEDIDOCOMPRA);
  EXPECT_FALSE(pedido->inicio.has_value());
  const auto* factura = TNumeracion::ContadorDocumento(TClaseDocumento::FacturaCompra);
  ASSERT_NE(factura, nullptr);
  EXPECT_EQ(factura->inicio, Contador::INIFACTURACOMPRA);
  const auto* transferencia = TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, 20);
  ASSERT_NE(transferencia, nullptr);
  // Type 20 has a counter but no setter, so numbering it never moves the stored counter; type 7
  // has no entry at all and yields nullptr.
  EXPECT_EQ(transferencia->mover, nullptr);
  EXPECT_EQ(TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, 7), nullptr);
}

TEST_F(NumeracionTest, NumbersTheFirstFreeFromTheStartAndMovesTheCounter) {
  const struct Caso {
    const char* nombre;
    int tipo;
    int32_t contador;  // of the type's counter (SIGALBARANVENTA for 10)
    int32_t inicio;    // INIALBARANVENTA
    std::vector<int32_t> usados;
    int32_t numero;
    int32_t contadorDespues;  // of the type's counter
  } casos[] = {
      {"huecos", 10, 5, 1, {5, 6, 8}, 7, 8},
      {"nada usado", 10, 5, 1, {}, 5, 6},
      {"usados por debajo del inicio", 10, 5, 1, {2, 3, 5}, 6, 7},
      {"número de inicio mayor", 10, 12, 1000, {}, 1000, 1001},
      {"contador a cero", 10, 0, 0, {}, 1, 2},
      {"contador a cero con el 1 usado", 10, 0, 0, {1}, 2, 3},
      {"transferencia, sin setter", 20, 30, 1, {30}, 31, 30},
      {"tipo sin contador", 7, 50, 50, {1, 2}, 3, 50},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    db::TransactionScope scope(a.tr);  // rolled back after each case
    // Transfers keep their own counter, while every other case, including the counterless type 7,
    // is checked on SIGALBARANVENTA.
    const Contador propio =
        caso.tipo == 20 ? Contador::SIGPARTETRANSFERENCIA : Contador::SIGALBARANVENTA;
    Serie(1, {{propio, caso.contador}, {Contador::INIALBARANVENTA, caso.inicio}});
    for (int32_t usado : caso.usados)
      a.Ejecutar("INSERT INTO SALIDAPRUEBA VALUES (" + std::to_string(caso.tipo) + ", 1, " +
                 std::to_string(usado) + ")");
    // Other types and series never count.
    a.Ejecutar("INSERT INTO SALIDAPRUEBA VALUES (9, 1, " + std::to_string(caso.numero) + ")");
    a.Ejecutar("INSERT INTO SALIDAPRUEBA VALUES (" + std::to_string(caso.tipo) + ", 2, " +
               std::to_string(caso.numero) + ")");

    TSerie serie;
    serie.SetSerie(1);  // counters in memory still 1: the locked read refreshes them
    const int32_t numero = TNumeracion().Numerar(
        serie, TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, caso.tipo), a.q,
        a.sql, UsadosPrueba(caso.tipo, 1));
    EXPECT_EQ(numero, caso.numero);
    EXPECT_EQ(serie.GetContador(propio), caso.contadorDespues);
    // Checks the stored column as well, so Numerar must write the new counter through the
    // statement and not only into the object.
    EXPECT_EQ(a.Columna(TSerie::ColumnaContador(propio), 1), caso.contadorDespues);
  }
}

TEST_F(NumeracionTest, ProponerLeavesTheCounterAndMoverContadorOnlyMovesItForward) {
  db::TransactionScope scope(a.tr);
  Serie(1, {{Contador::SIGALBARANVENTA, 5}, {Contador::SIGPARTETRANSFERENCIA, 5}});
  a.Ejecutar("INSERT INTO SALIDAPRUEBA VALUES (10, 1, 5)");
  const auto* albaran = TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, 10);
  TSerie serie;
  serie.SetSerie(1);

  // Proponer finds 6 past the used 5 but leaves the counter at 5 both in memory and in storage.
  const int32_t numero = TNumeracion().Proponer(serie, albaran, a.q, UsadosPrueba(10, 1));
  EXPECT_EQ(numero, 6);
  EXPECT_EQ(serie.GetContador(Contador::SIGALBARANVENTA), 5);
  EXPECT_EQ(a.Columna("SIGALBARANVENTA", 1), 5);

  a.Ejecutar("INSERT INTO SALIDAPRUEBA VALUES (10, 1, 6)");
  // Moving after the number 6 sets the counter to 6 + 1 = 7.
  TNumeracion::MoverContador(serie, albaran, a.sql, numero);
  EXPECT_EQ(serie.GetContador(Contador::SIGALBARANVENTA), 7);
  EXPECT_EQ(a.Columna("SIGALBARANVENTA", 1), 7);

  // A number given by hand below the counter leaves it where it is.
  TNumeracion::MoverContador(serie, albaran, a.sql, 3);
  EXPECT_EQ(a.Columna("SIGALBARANVENTA", 1), 7);
  // Neither a kind without a setter nor one without a counter moves anything.
  TNumeracion::MoverContador(
      serie, TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, 20), a.sql, 40);
  TNumeracion::MoverContador(serie, nullptr, a.sql, 40);
  EXPECT_EQ(a.Columna("SIGPARTETRANSFERENCIA", 1), 5);
  EXPECT_EQ(a.Columna("SIGALBARANVENTA", 1), 7);
}

// The walk for next free codes and ids: each caller gives its stretch.
TEST_F(NumeracionTest, TheWalkHandsOutTheFirstFreeNumberOfTheStretch) {
  // The walk takes a start, a ceiling, the message thrown when nothing is free and a flag by which
  // repeated values each spend a number.
  const struct Caso {
    const char* nombre;
    std::vector<int32_t> usados;  // a number given twice is used in two series
    TTramoLibre tramo;
    int64_t numero;  // 0: none is left
  } casos[] = {
      {"hueco", {1, 2, 4}, {1, 10, "agotado"}, 3},
      {"por debajo y repetidos", {-3, 0, 1, 1, 2, 2, 5}, {1, 10, "agotado"}, 3},
      {"desde el inicio", {5, 6, 9}, {5, 10, "agotado"}, 7},
      {"nada usado", {}, {4, 10, "agotado"}, 4},
      {"el techo libre", {1, 2}, {1, 3, "agotado"}, 3},
      {"el techo usado", {1, 2, 3}, {1, 3, "agotado"}, 0},
      {"por encima del techo", {1, 2, 3, 5}, {1, 3, "agotado"}, 0},
      {"los repetidos gastan", {1, 1, 3}, {1, 10, "agotado", true}, 4},
      {"los repetidos gastan: 1 1 2", {1, 1, 2}, {1, 10, "agotado", true}, 4},
      {"pero el techo se da libre", {1, 2, 2, 2}, {1, 3, "agotado", true}, 3},
      {"y no usado", {1, 2, 2, 3}, {1, 3, "agotado", true}, 0},
  };
  const TNumerosUsados usados{
      "SELECT numerosalida_ FROM salidaprueba WHERE tipo_ = 30 ORDER BY numerosalida_", "", {}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    db::TransactionScope scope(a.tr);
    std::vector<int32_t> vistos;
    for (int32_t usado : caso.usados) {
      // A value seen n times before goes to series n + 1, so repeats never break the primary key;
      // for example 1, 1, 2 land in series 1, 2 and 1.
      const auto serie = std::count(vistos.begin(), vistos.end(), usado) + 1;
      vistos.push_back(usado);
      a.Ejecutar("INSERT INTO SALIDAPRUEBA VALUES (30, " + std::to_string(serie) + ", " +
                 std::to_string(usado) + ")");
    }
    // A query and a statement walk alike.
    for (const bool enSentencia : {false, true}) {
      SCOPED_TRACE(enSentencia ? "Statement" : "Query");
      try {
        const int64_t numero = enSentencia
                                   ? TNumeracion::PrimerNumeroLibre(a.sql, usados, caso.tramo)
                                   : TNumeracion::PrimerNumeroLibre(a.q, usados, caso.tramo);
        EXPECT_EQ(numero, caso.numero);
      } catch (const Exception& e) {
        // An exception is only accepted where no number was expected, and its text must be the
        // stretch's message.
        EXPECT_EQ(caso.numero, 0) << e.what();
        EXPECT_STREQ(e.what(), "agotado");
      }
    }
  }
}

TEST_F(NumeracionTest, ASeriesWithoutARowIsAnError) {
  TSerie serie;
  serie.SetSerie(404);
  try {
    // Locking a series that has no SERIE row must throw the existence message rather than return.
    TNumeracion().BloquearSerie(serie, a.q);
    FAIL() << "sin error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "¡La serie indicada no existe!");
  }
}

TEST_F(NumeracionTest, NoNumberIsLeftAboveTheLargestCounter) {
  // The counter sits at the int32 edge and that number is already used, so Numerar must throw
  // instead of handing out a number.
  Serie(3, {{Contador::SIGALBARANVENTA, 2147483646}});
  a.Ejecutar("INSERT INTO SALIDAPRUEBA VALUES (10, 3, 2147483646)");
  TSerie serie;
  serie.SetSerie(3);
  EXPECT_THROW(TNumeracion().Numerar(
                   serie, TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, 10), a.q,
                   a.sql, UsadosPrueba(10, 3)),
               Exception);
}

// Two workstations on one database: the second waits for the first's lock
// instead of taking the same number.
class NumeracionConcurrenteTest : public NumeracionTest {
protected:
  // Clears series 7 and commits it again with counter 20, so each concurrent test starts from the
  // same committed state whatever earlier tests committed.
  void SetUp() override {
    {
      db::TransactionScope scope(a.tr);
      a.Ejecutar("DELETE FROM SALIDAPRUEBA WHERE SERIE_ = 7");
      a.Ejecutar("DELETE FROM SERIE WHERE SERIE_ = 7");
      Serie(7, {{Contador::SIGALBARANVENTA, 20}});
      scope.Commit();
    }
  }
  Puesto b;
};

TEST_F(NumeracionConcurrenteTest, TheSecondGetsTheLockMessageThenTheNextNumber) {
  // A's single try succeeds and leaves series 7 locked in its open transaction.
  const int32_t deA = a.NumerarAlbaran(TNumeracion(Rapidos(1, nullptr)), 7);
  EXPECT_EQ(deA, 20);

  int esperas = 0;
  try {
    // Three tries against A's held lock all fail, with a pause between each pair of tries.
    b.NumerarAlbaran(TNumeracion(Rapidos(3, &esperas)), 7);
    FAIL() << "B numeró con la serie bloqueada";
  } catch (const db::DbError& e) {
    // A raw database error here would mean the lock conflict reached the caller untranslated.
    FAIL() << "error de base de datos sin traducir: " << e.what();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "No se ha podido numerar: la serie 7 está bloqueada por otro usuario. Inténtelo "
                 "de nuevo.");
  }
  EXPECT_EQ(esperas, 2);  // three tries, two pauses

  // Only after A commits does B see the counter at 21 and get that number.
  a.tr.Commit();
  const int32_t deB = b.NumerarAlbaran(TNumeracion(Rapidos(1, nullptr)), 7);
  EXPECT_EQ(deB, 21);
  b.tr.Commit();
  // Each number moved the counter one past itself: 20, then 21, then 22.
  EXPECT_EQ(a.Columna("SIGALBARANVENTA", 7), 22);
}

TEST_F(NumeracionConcurrenteTest, ARetryAfterTheHolderCommitsSucceeds) {
  EXPECT_EQ(a.NumerarAlbaran(TNumeracion(Rapidos(1, nullptr)), 7), 20);
  int esperas = 0;
  // The first pause commits A, so B's second try finds the row free and only one pause is counted.
  const TNumeracion paciente(Rapidos(5, &esperas, [this] {
    if (a.tr.InTransaction()) a.tr.Commit();
  }));
  EXPECT_EQ(b.NumerarAlbaran(paciente, 7), 21);
  EXPECT_EQ(esperas, 1);
  b.tr.Commit();
}

// Without a pause of the caller's own, the second workstation waits for the
// first inside the engine: it goes on as soon as the holder commits, and is
// refused with the lock message when the holder keeps the row past the wait.
TEST_F(NumeracionConcurrenteTest, TheEngineWaitEndsWithTheHoldersCommitOrWithTheLockMessage) {
  TNumeracion::Reintentos breve;
  // No pause of the caller's own is set; the conflict is waited on by the engine for up to this
  // long before the lock message.
  breve.esperaTotal = std::chrono::milliseconds(1000);  // the engine's least: one second

  EXPECT_EQ(a.NumerarAlbaran(TNumeracion(Rapidos(1, nullptr)), 7), 20);
  try {
    b.NumerarAlbaran(TNumeracion(breve), 7);
    FAIL() << "B numeró con la serie bloqueada";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "No se ha podido numerar: la serie 7 está bloqueada por otro usuario. Inténtelo "
                 "de nuevo.");
  }
  // Ends B's failed transaction so the next attempt starts with a fresh one.
  if (b.tr.InTransaction()) b.tr.Rollback();

  // The holder commits on another thread while B waits.
  std::thread titular([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    a.tr.Commit();
  });
  int32_t deB = 0;
  // Default retries let B wait inside the engine while the other thread commits A after 200 ms.
  EXPECT_NO_THROW(deB = b.NumerarAlbaran(TNumeracion(TNumeracion::Reintentos{}), 7));
  titular.join();
  EXPECT_EQ(deB, 21);
  b.tr.Commit();
  EXPECT_EQ(a.Columna("SIGALBARANVENTA", 7), 22);
}

// ---------------------------------------------------------------------------
// Proposals without a counter row

TEST_F(NumeracionTest, ConReintentosProposesAgainWhenTheCodeWasTaken) {
  // Series 11 exists beforehand, so the first two proposals of 11 fail on insert and only 12
  // succeeds.
  Serie(11, {});
  // The first proposal is a code another workstation has just stored.
  std::vector<int32_t> propuestas = {11, 11, 12};
  size_t intento = 0;
  TSerie serie;
  int esperas = 0;
  TNumeracion(Rapidos(5, &esperas)).ConReintentos(serie, [&] {
    TSerie nueva;
    nueva.SetSerie(propuestas.at(intento++));
    a.Ejecutar("INSERT INTO SERIE (SERIE_) VALUES (" + std::to_string(nueva.GetSerie()) + ")");
  });
  // Three calls with two pauses between them, and the row for 12 is stored.
  EXPECT_EQ(intento, 3u);
  EXPECT_EQ(esperas, 2);
  EXPECT_EQ(a.Columna("SERIE_", 12), 12);
}

TEST_F(NumeracionTest, ConReintentosGivesUpWithTheCaptionOrPassesOtherErrors) {
  TSerie serie;
  int llamadas = 0;
  try {
    TNumeracion(Rapidos(3, nullptr)).ConReintentos(serie, [&] {
      ++llamadas;
      // A lock conflict on every call exhausts the three tries and turns into the caption message.
      throw db::DbError(db::isc_lock_conflict_code, "lock conflict on no wait transaction");
    });
    FAIL() << "sin error";
  } catch (const db::DbError&) {
    FAIL() << "el conflicto llegó sin traducir";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "No se ha podido obtener un código libre para Serie. Inténtelo de nuevo.");
  }
  EXPECT_EQ(llamadas, 3);

  llamadas = 0;
  EXPECT_THROW(TNumeracion(Rapidos(3, nullptr))
                   .ConReintentos(serie,
                                  [&] {
                                    ++llamadas;
                                    // Any other database error is passed on after the first call,
                                    // without retrying.
                                    throw db::DbError(db::isc_io_error_code, "I/O error");
                                  }),
               db::DbError);
  EXPECT_EQ(llamadas, 1);
}

}  // namespace
