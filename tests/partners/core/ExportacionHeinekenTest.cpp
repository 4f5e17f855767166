/*
 * Tests the Heineken export against a fresh company database holding one customer, one article,
 * one two-line delivery note and two rebates. Filters are built with the PreparaFiltro functions
 * and read back through Filas. Writes go through a db::Statement on the fixture's transaction and
 * are checked with Valor after tr_.Commit(). Rebate questions are answered by a scripted callback
 * from Pregunta, which records every question it is asked in preguntas_.
 */
#include "partners/heineken/ExportacionHeineken.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FormatSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/partners/LecturaBase.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace heineken;
using testing_support::TestDatabase;

// A company with customer 4711 (Heineken type 2), article A1 and two lines of
// note 1/123; rebate 1 of the article runs through the year, rebate 2 of the
// family ended in February with 100 generated and 80 paid.
class ExportacionHeinekenTest : public ::testing::Test {
protected:
  ExportacionHeinekenTest() {
    // Each test gets its own new company database, so no test's rows or stamps reach another.
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    Exec(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, TIPOCLIENTE_HEINEKEN, CODIGO_HEINEKEN, GRUPO) "
        "VALUES (4711, 'Bar', '2', '4711', '01')");
    Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('CER', 'Cervezas')");
    Exec(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_) VALUES "
        "('A1', 'Cerveza', '12345', 'CER')");
    Exec(
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK, CLIENTE_) "
        "VALUES (10, 1, 123, '2024-03-05', 'S', 4711)");
    for (int lin : {1, 2})
      Exec(
          "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD) "
          "VALUES (10, 1, 123, " +
          std::to_string(lin) + ", 'A1', 6)");
    Exec(
        "INSERT INTO RAPEL (RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, ARTICULO_, "
        "TIPO_RAPEL, IMPORTE_GENERADO, IMPORTE_PAGADO, REFERENCIA_PAGO, CERRADO) VALUES "
        "(1, 'Anual', 4711, '2024-01-01', '2024-12-31', 'A1', 1, 50, 5, 'Inicial; ', 'N')");
    Exec(
        "INSERT INTO RAPEL (RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, FAMILIA_, "
        "TIPO_RAPEL, IMPORTE_GENERADO, IMPORTE_PAGADO, CERRADO) VALUES "
        "(2, 'Invierno', 4711, '2023-12-01', '2024-02-29', 'CER', 1, 100, 80, 'N')");
    // The rows are committed so that Valor, which reads without tr_, already sees them.
    tr_.Commit();
  }
  ~ExportacionHeinekenTest() override {
    // Rolls back whatever a test wrote but did not commit before the transaction goes away.
    if (tr_.InTransaction()) tr_.Rollback();
  }

  void Exec(const std::string& sql) {
    db::Statement s(db_, tr_);
    s.SetSQL(sql);
    s.ExecQuery();
  }
  // What another workstation sees.
  std::string Valor(const std::string& sql) { return partners_test::Valor(db_, sql); }
  // The rows a prepared filter selects, as "column value" of each row.
  static std::vector<std::string> Filas(db::Query& q, const char* columna) {
    std::vector<std::string> filas;
    q.ForEachRow([&](db::Query& f) {
      filas.push_back(f.FieldByName(columna).AsString());
      return true;
    });
    // The tests reuse the same Query objects for the next filter, so each one is left closed after
    // it is read.
    q.Close();
    return filas;
  }

  TFiltroAlbaranesExport FiltroMarzo() const {
    // Upper bounds are set wide so that only the March 2024 dates and Heineken type "2" narrow the
    // selection; note 1/123 of 2024-03-05 for customer 4711 (type '2') falls inside.
    TFiltroAlbaranesExport f;
    f.serieFin = 9999;
    f.numeroFin = 9999999;
    f.fechaIni = EncodeDate(2024, 3, 1);
    f.fechaFin = EncodeDate(2024, 3, 31);
    f.clienteFin = 999999;
    f.tipoIni = "2";
    f.tipoFin = "2";
    f.tipoTransmision = 0;
    return f;
  }

  // The rebate question, answered from a script: the answer and the amount
  // the user leaves, in order; what was asked is kept.
  struct Respuesta {
    // The value the question returns; in these tests 1 accepts and 2 refuses.
    int resultado;
    double importe;  // < -1000: left as offered
    // Copied into the caller's noPreguntar; true asks the code to stop asking.
    bool noPreguntar = false;
  };
  TPreguntaRapel Pregunta(std::vector<Respuesta> respuestas) {
    // respuestas is captured by copy and n counts the answers used, so each callback has its own
    // script and position.
    return
        [this, respuestas, n = size_t{0}](const std::string& modo, int codigo, double& importe,
                                          const std::string& articulo, bool& noPreguntar) mutable {
          // Records "modo codigo importe articulo" with the amount as offered; FloatToStr writes a
          // decimal comma, e.g. 12.34 gives "12,34".
          preguntas_.push_back(modo + " " + std::to_string(codigo) + " " + FloatToStr(importe) +
                               " " + articulo);
          if (n >= respuestas.size()) {
            ADD_FAILURE() << "unanswered question";
            // A question beyond the script fails the test but still answers 2, so the code under
            // test carries on.
            return 2;
          }
          const Respuesta& r = respuestas[n++];
          // Any amount of -1000 or less, e.g. -9999, keeps the offered amount untouched.
          if (r.importe > -1000) importe = r.importe;
          noPreguntar = r.noPreguntar;
          return r.resultado;
        };
  }

  db::Database db_;
  // Every Exec, Query and Statement of the tests runs inside this one transaction.
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  std::vector<std::string> preguntas_;
};

TEST_F(ExportacionHeinekenTest, EveryTypedValueOfTheFiltersIsBoundNeverPasted) {
  // As wide as the dialogs' edits and the columns let them be.
  const std::string hostil = "1' OR '1'=";
  const std::string grupo = "1'OR'1";
  // True when either typed value shows up in the query's SQL text, which means it was pasted
  // rather than bound.
  auto pegado = [&](const db::Query& q) {
    return q.SQL().find(hostil) != std::string::npos || q.SQL().find(grupo) != std::string::npos;
  };
  db::Query a(db_, tr_), b(db_, tr_);

  TFiltroClientesExport clientes;
  clientes.altaIni = EncodeDate(2000, 1, 1);
  clientes.altaFin = EncodeDate(2100, 1, 1);
  clientes.grupo = grupo;
  clientes.hesaIni = hostil;
  PreparaFiltroClientes(a, clientes);
  EXPECT_FALSE(pegado(a));
  // Bound as plain values, the strings match no customer, so the filter selects nothing.
  EXPECT_TRUE(Filas(a, "CLIENTE_").empty());

  TFiltroAlbaranesExport albaranes = FiltroMarzo();
  albaranes.grupo = grupo;
  albaranes.proveedor = hostil;
  albaranes.propiedadLote = "LOTE";
  PreparaFiltroAlbaranes(a, b, albaranes);
  for (db::Query* q : {&a, &b}) EXPECT_FALSE(pegado(*q));
  EXPECT_TRUE(Filas(b, "NUM_LIN").empty());

  TFiltroVentasExport ventas;
  ventas.serieFin = 9999;
  ventas.numeroFin = 9999999;
  ventas.fechaIni = EncodeDate(2024, 3, 1);
  ventas.fechaFin = EncodeDate(2024, 3, 31);
  ventas.clienteFin = 999999;
  ventas.tipoIni = "2";
  ventas.tipoFin = "2";
  ventas.articuloIni = hostil;
  ventas.articuloFin = hostil;
  ventas.grupo = "01";
  PreparaFiltroVentas(a, ventas);
  EXPECT_FALSE(pegado(a));
  EXPECT_TRUE(Filas(a, "ARTICULO_").empty());
  // An empty lower bound up to "ZZZ" takes in article A1, once for each of the note's two lines.
  ventas.articuloIni = "";
  ventas.articuloFin = "ZZZ";
  PreparaFiltroVentas(a, ventas);
  EXPECT_EQ(Filas(a, "ARTICULO_"), (std::vector<std::string>{"A1", "A1"}));
}

TEST_F(ExportacionHeinekenTest, AStampedLineLeavesTheFilterUnlessTransferredOnesAreAsked) {
  db::Query agrupada(db_, tr_), lineas(db_, tr_);
  PreparaFiltroAlbaranes(agrupada, lineas, FiltroMarzo());
  EXPECT_EQ(Filas(lineas, "NUM_LIN"), (std::vector<std::string>{"1", "2"}));
  // The grouped query adds the quantities of both lines: 6 + 6 = 12.
  EXPECT_EQ(Filas(agrupada, "CANTIDAD"), (std::vector<std::string>{"12"}));

  db::Statement sql(db_, tr_);
  EXPECT_TRUE(StampAlbaranResumen(sql, 1, 123, 15, 2));
  EXPECT_FALSE(StampAlbaranResumen(sql, 1, 123, 15, 9));  // gone since the filter
  tr_.Commit();
  EXPECT_EQ(Valor("SELECT ALBARANRESUMEN_HEINEKEN FROM LINEASALIDA WHERE NUM_LIN = 2"), "15");

  PreparaFiltroAlbaranes(agrupada, lineas, FiltroMarzo());
  EXPECT_EQ(Filas(lineas, "NUM_LIN"), (std::vector<std::string>{"1"}));
  TFiltroAlbaranesExport todas = FiltroMarzo();
  todas.incluirTraspasadas = true;
  PreparaFiltroAlbaranes(agrupada, lineas, todas);
  EXPECT_EQ(Filas(lineas, "NUM_LIN"), (std::vector<std::string>{"1", "2"}));
  // Returns of type 2 customers: none among these sales.
  todas.tipoTransmision = 1;
  // tipoTransmision 1 asks for returns, and neither line is one.
  PreparaFiltroAlbaranes(agrupada, lineas, todas);
  EXPECT_TRUE(Filas(lineas, "NUM_LIN").empty());
}

TEST_F(ExportacionHeinekenTest, AWholeMonthPaysTheRebateADayBasedExportOnlyTellsHeineken) {
  db::Query rapeles(db_, tr_);
  db::Statement sql(db_, tr_);
  {
    TRapelesExport r{rapeles, sql, Pregunta({{1, 10}})};
    double aceptado = 0;
    // The whole-month call asks, the script accepts with 10 instead of 12.34, and the payment is
    // written: 5 already paid + 10 = 15.
    EXPECT_TRUE(PagoRapel(r, 1, 12.34, "A1", "07/03/2024", true, aceptado));
    EXPECT_DOUBLE_EQ(aceptado, 10);
    EXPECT_TRUE(r.preguntar);
  }
  EXPECT_EQ(preguntas_, (std::vector<std::string>{"LINEA_RAPEL 1 12,34 A1"}));
  tr_.Commit();
  EXPECT_EQ(Valor("SELECT IMPORTE_PAGADO FROM RAPEL WHERE RAPEL_ = 1"), "15");
  // The note appended to the reference takes its month and year from the date "07/03/2024".
  EXPECT_EQ(Valor("SELECT REFERENCIA_PAGO FROM RAPEL WHERE RAPEL_ = 1"),
            "Inicial; 10,00 en Liq. 03/2024; ");

  // Day-based: accepted, nothing written; "no more questions" then holds,
  // and a rebate that is gone pays nothing even unasked.
  preguntas_.clear();
  TRapelesExport r{rapeles, sql, Pregunta({{2, -9999}, {1, -9999, true}})};
  double aceptado = 0;
  // The script's first answer is 2, a refusal, so the call returns false.
  EXPECT_FALSE(PagoRapel(r, 1, 3, "A1", "07/03/2024", false, aceptado));
  // The second answer accepts the offered 4 and sets noPreguntar, which clears r.preguntar.
  EXPECT_TRUE(PagoRapel(r, 1, 4, "A1", "07/03/2024", false, aceptado));
  EXPECT_DOUBLE_EQ(aceptado, 4);
  EXPECT_FALSE(r.preguntar);
  // Accepted without a question, since r.preguntar is now false.
  EXPECT_TRUE(PagoRapel(r, 1, 5, "A1", "07/03/2024", false, aceptado));
  EXPECT_FALSE(PagoRapel(r, 99, 6, "A1", "07/03/2024", false, aceptado));
  // Only the first two calls asked anything.
  EXPECT_EQ(preguntas_.size(), 2u);
  tr_.Commit();
  // Day-based calls write nothing, so the paid amount stays at 15.
  EXPECT_EQ(Valor("SELECT IMPORTE_PAGADO FROM RAPEL WHERE RAPEL_ = 1"), "15");

  // A full reference keeps its text; the payment is still recorded.
  Exec("UPDATE RAPEL SET REFERENCIA_PAGO = '" + std::string(250, 'x') + "' WHERE RAPEL_ = 1");
  TRapelesExport lleno{rapeles, sql, Pregunta({{1, -9999}})};
  EXPECT_TRUE(PagoRapel(lleno, 1, 2, "A1", "07/03/2024", true, aceptado));
  tr_.Commit();
  EXPECT_EQ(Valor("SELECT REFERENCIA_PAGO FROM RAPEL WHERE RAPEL_ = 1"), std::string(250, 'x'));
  // 15 + 2 = 17 is recorded while the 250-character reference is left as it was.
  EXPECT_EQ(Valor("SELECT IMPORTE_PAGADO FROM RAPEL WHERE RAPEL_ = 1"), "17");
}

TEST_F(ExportacionHeinekenTest, TheMonthOffersToCloseTheEndedRebatesWithWhatTheyOwe) {
  db::Query rapeles(db_, tr_), candidatos(db_, tr_);
  db::Statement sql(db_, tr_);
  TParametrosVentas p;
  p.concesionario = "999";
  p.anioEnvio = "2024";
  p.mesEnvio = "3";
  p.diaEnvio = "7";
  std::vector<std::string> registros;
  {
    // Refused: stays open, no record.
    TRapelesExport r{rapeles, sql, Pregunta({{2, -9999}})};
    // In March 2024 only rebate 2, which ended in February, is offered, at what it still owes: 100
    // generated - 80 paid = 20.
    CloseRapeles(r, candidatos, p, "0", registros);
  }
  // The article part of the question is empty, since rebate 2 is set by family.
  EXPECT_EQ(preguntas_, (std::vector<std::string>{"CIERRE_RAPEL 2 20 "}));
  EXPECT_TRUE(registros.empty());
  tr_.Commit();
  EXPECT_EQ(Valor("SELECT CERRADO FROM RAPEL WHERE RAPEL_ = 2"), "N");

  // Accepted: closed, what it owed goes to the file and not into the rebate.
  TRapelesExport r{rapeles, sql, Pregunta({{1, -9999}})};
  CloseRapeles(r, candidatos, p, "0", registros);
  ASSERT_EQ(registros.size(), 1u);
  // Checks a 16-character slice of the record that carries the amount owed.
  EXPECT_EQ(registros[0].substr(192, 16), "0000000000200099");
  tr_.Commit();
  EXPECT_EQ(Valor("SELECT CERRADO FROM RAPEL WHERE RAPEL_ = 2"), "S");
  // Closing writes the owed amount into the file record only; the paid amount stays at 80.
  EXPECT_EQ(Valor("SELECT IMPORTE_PAGADO FROM RAPEL WHERE RAPEL_ = 2"), "80");
  EXPECT_EQ(Valor("SELECT CERRADO FROM RAPEL WHERE RAPEL_ = 1"), "N");  // not ended
}

}  // namespace
