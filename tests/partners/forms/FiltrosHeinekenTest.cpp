/*
 * Tests the Heineken filters for customers, delivery notes and sales, and the start-up factories
 * that build the delivery-note and sales dialogs. The fixture pins the current time to 15/06/2024
 * 12:00 so that every defaulted date is known. Semilla writes rows into the transaction the
 * fixture rolls back. Each Execute runs through the dialog stub returning OK or Cancel. A test
 * then compares the written SQL line by line with lists built by the helpers, checks parameter
 * types and values and the output strings handed back, and opens the query to see which seeded
 * rows come through. bbAceptarClick's range and date checks are tested on their own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "partners/heineken/forms/FiltroHeineken.h"
#include "partners/heineken/forms/FormulariosHeineken.h"
#include "partners/heineken/forms/uFFiltroAlbaranesHeineken.h"
#include "partners/heineken/forms/uFFiltroClientesHeineken.h"
#include "partners/heineken/forms/uFFiltroVentasHeineken.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/partners/FormularioSocioFixture.h"

namespace {

using partners_test::FormularioSocioTest;
using VT = Variant::Type;

// Splits on every newline and keeps empty pieces, so "a\nb\n" gives {"a", "b", ""}; for the last
// piece, substr with npos takes the rest.
std::vector<std::string> Lineas(const std::string& sql) {
  std::vector<std::string> l;
  size_t inicio = 0;
  for (;;) {
    const size_t fin = sql.find('\n', inicio);
    l.push_back(sql.substr(inicio, fin == std::string::npos ? fin : fin - inicio));
    if (fin == std::string::npos) return l;
    inicio = fin + 1;
  }
}

// Digit keys also carry their character as event text, so Key_1 sends "1" and a line edit can
// insert it; other keys carry no text.
void Tecla(QWidget* w, int key) {
  QKeyEvent ev(
      QEvent::KeyPress, key, Qt::NoModifier,
      key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar('0' + key - Qt::Key_0)) : QString());
  QApplication::sendEvent(w, &ev);
}

class FiltrosHeinekenTest : public FormularioSocioTest {
protected:
  FiltrosHeinekenTest() {
    // Today is pinned, so "today" in the defaults and in the rows agree.
    SetFixedNow(EncodeDate(2024, 6, 15) + EncodeTime(12, 0, 0));
  }
  // Sets the pinned time back to 0 when each test ends.
  ~FiltrosHeinekenTest() override { SetFixedNow(0); }

  // Rows of the case, in the main transaction the fixture rolls back.
  void Semilla(const std::string& sql) {
    // Runs in the fixture's main transaction, so the rows are seen by queries on the same
    // transaction.
    db::Statement st(db_, main_);
    st.SetSQL(sql);
    st.ExecQuery();
  }

  // One column of every row of an opened query, as texts.
  static std::vector<std::string> Columna(db::Query& q, const char* campo) {
    std::vector<std::string> v;
    q.Open();
    for (bool mas = !q.IsEmpty(); mas; mas = q.Next()) v.push_back(q.FieldByName(campo).AsString());
    q.Close();
    return v;
  }

  // ASSERT here returns only from this helper. DateTime values are compared as DateTimeToStr text,
  // such as "01/01/2005 00:00:00".
  static void ExpectParam(db::Query& q, const char* nombre, VT tipo, const std::string& valor) {
    SCOPED_TRACE(nombre);
    const db::Param* p = q.FindParam(nombre);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Value().GetType(), tipo);
    if (tipo == VT::DateTime)
      EXPECT_EQ(DateTimeToStr(p->Value().AsDateTime()), valor);
    else
      EXPECT_EQ(p->Value().AsString(), valor);
  }

  db::Query query_{db_, main_};
  // Second query; the delivery-note filter writes its grouped SQL here.
  db::Query query1_{db_, main_};
};

// ---- customers --------------------------------------------------------------

const std::vector<std::string> kClientesBase = {
    "SELECT * FROM CLIENTE ",
    "LEFT JOIN VENDEDOR ON VENDEDOR.VENDEDOR_ = CLIENTE.VENDEDOR_CLI",
    "LEFT JOIN RUTA ON CLIENTE.RUTA_=RUTA.RUTA_",
    "WHERE ACTIVO = 'S' AND CLIENTE_>=:CLIENTE_INI AND CLIENTE_<=:CLIENTE_FIN ",
    "AND ((CLIENTE.FECHAALTA>=:FECHAALTA_INI AND CLIENTE.FECHAALTA<=:FECHAALTA_FIN) ",
    "OR (CLIENTE.TIMEUPDATE>=:FECHAALTA_INI AND CLIENTE.TIMEUPDATE<=:FECHAALTA_FIN)) ",
    "AND TIPOCLIENTE_HEINEKEN>=:TIPOCLIENTE_HEINEKEN_INI AND "
    "TIPOCLIENTE_HEINEKEN<=:TIPOCLIENTE_HEINEKEN_FIN ",
    "ORDER BY CLIENTE_ ",
};

// Of the six customers, 2 is inactive, 4 was changed in 2004 before the 2005 start, and 6 is type
// 2, outside the 0 to 1 range. That leaves 1, 3 and 5.
TEST_F(FiltrosHeinekenTest, CustomerDefaultsSelectActiveCustomersRegisteredOrChangedInRange) {
  Semilla("INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Vendedora')");
  Semilla(
      "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, FECHAALTA, TIMEUPDATE, TIPOCLIENTE_HEINEKEN, "
      "ACTIVO, VENDEDOR_CLI) VALUES "
      "(1, 'Alta en rango', '2010-01-01', NULL, '0', 'S', 'V1')");
  const char* otros[] = {
      "(2, 'Inactivo', '2010-01-01', NULL, '0', 'N')",
      "(3, 'Cambiado en rango', '2000-01-01', '2024-03-01 10:00', '1', 'S')",
      "(4, 'Fuera de rango', '2000-01-01', '2004-12-31 23:00', '0', 'S')",
      "(5, 'Cambiado hoy', '2000-01-01', '2024-06-15 18:30', '0', 'S')",
      "(6, 'Tipo 2', '2010-01-01', NULL, '2', 'S')",
  };
  for (const char* fila : otros)
    Semilla(std::string("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, FECHAALTA, TIMEUPDATE, "
                        "TIPOCLIENTE_HEINEKEN, ACTIVO) VALUES ") +
            fila);

  TFFiltroClientesHeineken form;
  std::string d[6];
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::OK; });
  // The six strings are start day, month and year, then end day, month and year, with no leading
  // zeros.
  ASSERT_EQ(form.Execute(query_, d[0], d[1], d[2], d[3], d[4], d[5]), 1);
  EXPECT_EQ(Lineas(query_.SQL()), kClientesBase);
  EXPECT_TRUE(query_.Prepared());
  EXPECT_FALSE(query_.Active());
  ExpectParam(query_, "CLIENTE_INI", VT::Integer, "0");
  ExpectParam(query_, "CLIENTE_FIN", VT::Integer, "999999");
  ExpectParam(query_, "FECHAALTA_INI", VT::DateTime, "01/01/2005 00:00:00");
  // The end day counts whole: its stamps carry the time of day.
  ExpectParam(query_, "FECHAALTA_FIN", VT::DateTime, "15/06/2024 23:59:59");
  ExpectParam(query_, "TIPOCLIENTE_HEINEKEN_INI", VT::Text, "0");
  ExpectParam(query_, "TIPOCLIENTE_HEINEKEN_FIN", VT::Text, "1");
  EXPECT_EQ((std::vector<std::string>(d, d + 6)),
            (std::vector<std::string>{"1", "1", "2005", "15", "6", "2024"}));

  // Customer 5 changed at 18:30 today and passes only because the end parameter is 23:59:59.
  EXPECT_EQ(Columna(query_, "CLIENTE_"), (std::vector<std::string>{"1", "3", "5"}));
  // The salesperson's name is the second NOMBRE of the joined row.
  query_.Open();
  // The first row is customer 1, so both names come from the same joined row.
  EXPECT_EQ(query_.FieldByName("NOMBRE").AsString(), "Alta en rango");
  EXPECT_EQ(query_.FieldByName("NOMBRE1").AsString(), "Vendedora");
}

TEST_F(FiltrosHeinekenTest, CustomerOptionalLinesAndTheSixDateTexts) {
  TFFiltroClientesHeineken form;
  form.edHESAIni->setText("H1");
  form.edGrupoCliente->setText("07");
  form.deFechaAltaIni->setText("05/03/2024");
  form.deFechaAltaFin->setText("12/12/2024");
  std::string d[6];
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::OK; });
  ASSERT_EQ(form.Execute(query_, d[0], d[1], d[2], d[3], d[4], d[5]), 1);
  std::vector<std::string> esperadas = kClientesBase;
  // The HESA start adds the code range after the date lines, and its end defaults to "ZZZZZZZZZ".
  // The group adds its line just before ORDER BY.
  esperadas.insert(
      esperadas.begin() + 4,
      "AND CODIGO_HEINEKEN>=:CODIGO_HEINEKEN_INI AND CODIGO_HEINEKEN<=:CODIGO_HEINEKEN_FIN ");
  esperadas.insert(esperadas.end() - 1, "AND GRUPO=:GRUPO ");
  EXPECT_EQ(Lineas(query_.SQL()), esperadas);
  ExpectParam(query_, "CODIGO_HEINEKEN_INI", VT::Text, "H1");
  ExpectParam(query_, "CODIGO_HEINEKEN_FIN", VT::Text, "ZZZZZZZZZ");
  ExpectParam(query_, "GRUPO", VT::Text, "07");
  EXPECT_EQ((std::vector<std::string>(d, d + 6)),
            (std::vector<std::string>{"5", "3", "2024", "12", "12", "2024"}));
  // Opening proves the SQL and its parameters are accepted by the database.
  EXPECT_NO_THROW(query_.Open());
}

TEST_F(FiltrosHeinekenTest, ACancelledCustomerRunLeavesQueryAndOutputsAlone) {
  query_.SetSQL("SELECT 1 FROM RDB$DATABASE");
  TFFiltroClientesHeineken form;
  std::string d[6] = {"0", "0", "0", "0", "0", "0"};
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::Cancel; });
  // Cancel returns 2 and writes neither the SQL nor any of the six strings.
  EXPECT_EQ(form.Execute(query_, d[0], d[1], d[2], d[3], d[4], d[5]), 2);
  EXPECT_EQ(query_.SQL(), "SELECT 1 FROM RDB$DATABASE");
  EXPECT_EQ(d[0] + d[1] + d[2] + d[3] + d[4] + d[5], "000000");
}

TEST_F(FiltrosHeinekenTest, NumericKeysAndNavigation) {
  TFFiltroClientesHeineken form;
  form.show();
  // The customer field keeps six digits: typing at the end shifts them left, giving "000001" and
  // then "000012".
  form.edClienteIni->setCursorPosition(6);
  Tecla(form.edClienteIni, Qt::Key_1);
  EXPECT_EQ(form.edClienteIni->text(), "000001");
  Tecla(form.edClienteIni, Qt::Key_2);
  EXPECT_EQ(form.edClienteIni->text(), "000012");
  // The Heineken codes only navigate: typing leaves them as they are.
  Tecla(form.edHESAIni, Qt::Key_1);
  EXPECT_EQ(form.edHESAIni->text(), "");

  Tecla(form.edClienteIni, Qt::Key_Return);
  EXPECT_EQ(form.focusWidget(), form.edClienteFin);
  Tecla(form.edClienteFin, Qt::Key_Escape);
  EXPECT_EQ(form.focusWidget(), form.edClienteIni);
  // End moves focus to Aceptar from any field, here the date field. Escape on the first field
  // closes the dialog with result 2.
  Tecla(form.deFechaAltaIni, Qt::Key_End);
  EXPECT_EQ(form.focusWidget(), form.bbAceptar);
  Tecla(form.edClienteIni, Qt::Key_Escape);
  EXPECT_EQ(form.result(), 2);
}

TEST_F(FiltrosHeinekenTest, RangeChecksStopAtTheFirstFailure) {
  struct Caso {
    const char* nombre;
    std::function<void(TFFiltroClientesHeineken&)> prepara;
    const char* texto;
    const char* foco;
  } casos[] = {
      {"cliente",
       [](auto& f) { f.edClienteFin->setText("000000"), f.edClienteIni->setText("000001"); },
       filtro_heineken::kRangoInvertido, "edClienteFin"},
      {"fecha",
       [](auto& f) {
         f.deFechaAltaIni->setText("02/01/2024"), f.deFechaAltaFin->setText("01/01/2024");
       },
       filtro_heineken::kRangoInvertido, "deFechaAltaFin"},
      {"no fecha", [](auto& f) { f.deFechaAltaFin->setText("31/02/2024"); },
       "'31/02/2024' no es una fecha válida", "deFechaAltaFin"},
      {"tipo", [](auto& f) { f.edTipoClienteFin->setText("0"), f.edTipoClienteIni->setText("1"); },
       filtro_heineken::kRangoInvertido, "edTipoClienteFin"},
  };
  // Each case breaks one pair. A click gives one stop message, with the text the case names, and
  // focus on that pair's end field.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TFFiltroClientesHeineken form;
    form.show();
    form.setResult(0);
    c.prepara(form);
    dialogs_.Clear();
    dialogs_.Expect(ui::ModalResult::OK);
    form.bbAceptarClick();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].caption, "Error en datos");
    EXPECT_EQ(dialogs_.Calls()[0].text, c.texto);
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
    ASSERT_NE(form.focusWidget(), nullptr);
    EXPECT_EQ(form.focusWidget()->objectName(), c.foco);
    EXPECT_EQ(form.result(), 0);
  }
  // Equal ends pass.
  TFFiltroClientesHeineken form;
  // Equal start and end dates are accepted.
  form.deFechaAltaIni->setText("01/01/2024");
  form.deFechaAltaFin->setText("01/01/2024");
  form.bbAceptarClick();
  EXPECT_EQ(form.result(), 1);
}

// ---- delivery notes -----------------------------------------------------------

std::vector<std::string> AlbaranesLineas(const std::string& clausula, bool proveedor,
                                         bool opciones) {
  // Builds the expected detail SQL. clausula is the condition for the type of transmission.
  // proveedor adds the supplier line. opciones adds three lines together: the code range, the
  // group, and the ALBARANRESUMEN_HEINEKEN=0 line that appears when passed-on lines are excluded.
  std::vector<std::string> l = {
      "SELECT LS.SERIE_ AS SERIE_, LS.NUMERO_ AS NUMERO_, LS.NUM_LIN AS NUM_LIN, CAST(SA.FECHA AS "
      "DATE) AS FECHA, C.TIPOCLIENTE_HEINEKEN AS TIPOCLIENTE_HEINEKEN, C.CLIENTE_ AS CLIENTE_, "
      "C.CODIGO_HEINEKEN AS CODIGO_HEINEKEN, A.REFPROVEEDOR AS REFPROVEEDOR, ",
      "A.NOMBRE AS NOMBRE, A.ARTICULO_ AS ARTICULO_, A.TARIFA1 AS TARIFA, A.FAMILIA_, LS.CANTIDAD "
      "AS CANTIDAD, LS.PRECIO AS PRECIO, LS.IMPORTETOTAL AS TOTAL, LS.IMPORTEDTO AS DESCUENTO, ",
      "VP.VALOR_LIN AS LOTE",
      "FROM LINEASALIDA LS ",
      "LEFT JOIN SALIDAALMACEN SA ON (LS.TIPO_=SA.TIPO_) AND (LS.SERIE_=SA.SERIE_) AND "
      "(LS.NUMERO_=SA.NUMEROSALIDA_) ",
      "LEFT OUTER JOIN CLIENTE C ON SA.CLIENTE_=C.CLIENTE_ ",
      "LEFT JOIN ARTICULO A ON LS.ARTICULO_=A.ARTICULO_ ",
      // The one difference: the lot property goes in at the width it is typed.
      "LEFT OUTER JOIN VAL_PROP_LIN_SAL VP ON VP.TIPO_=LS.TIPO_ AND VP.SERIE_=LS.SERIE_ AND "
      "VP.NUMERO_=LS.NUMERO_ AND VP.NUM_LIN=LS.NUM_LIN AND VP.PROPIEDAD_=CAST(:PROPIEDAD_ AS "
      "VARCHAR(10))",
      "WHERE LS.TIPO_ = 10 AND SA.STOCK = 'S'",
      "AND LS.SERIE_>=:SERIE_INI AND LS.SERIE_<=:SERIE_FIN ",
      "AND LS.NUMERO_>=:NUMERO_INI AND LS.NUMERO_<=:NUMERO_FIN ",
      "AND CAST(SA.FECHA AS DATE)>=:FECHA_INI AND CAST(SA.FECHA AS DATE)<=:FECHA_FIN ",
      "AND C.CLIENTE_>=:CLIENTE_INI AND C.CLIENTE_<=:CLIENTE_FIN ",
  };
  if (opciones)
    l.push_back(
        "AND C.CODIGO_HEINEKEN>=:CODIGO_HEINEKEN_INI AND C.CODIGO_HEINEKEN<=:CODIGO_HEINEKEN_FIN ");
  l.push_back(
      "AND C.TIPOCLIENTE_HEINEKEN>=:TIPOCLIENTE_HEINEKEN_INI AND "
      "C.TIPOCLIENTE_HEINEKEN<=:TIPOCLIENTE_HEINEKEN_FIN ");
  if (opciones) l.push_back("AND C.GRUPO=:GRUPO ");
  if (opciones) l.push_back("AND LS.ALBARANRESUMEN_HEINEKEN=0 ");
  // An empty clausula still takes a line, which shows up as an empty string in the split SQL.
  l.push_back(clausula);
  if (proveedor) l.push_back("AND A.PROVEEDOR_ = :PROVEEDOR_");
  l.push_back("ORDER BY LS.SERIE_, LS.NUMERO_, LS.NUM_LIN, C.CLIENTE_, A.ARTICULO_ ");
  return l;
}

// Derives the grouped query from the detail lines. After the second select line is erased, index
// 11 is the customer range, which filters on SA.CLIENTE_ here. The old ORDER BY becomes GROUP BY
// supplier reference and lot, and a new ORDER BY is appended.
std::vector<std::string> AlbaranesAgrupada(std::vector<std::string> lineas) {
  lineas[0] =
      "SELECT MAX(CAST(SA.FECHA AS DATE)) AS FECHA, A.REFPROVEEDOR AS REFPROVEEDOR, "
      "SUM(LS.CANTIDAD) AS CANTIDAD, ";
  lineas.erase(lineas.begin() + 1);
  lineas[11] = "AND SA.CLIENTE_>=:CLIENTE_INI AND SA.CLIENTE_<=:CLIENTE_FIN ";
  lineas.back() = "GROUP BY A.REFPROVEEDOR, VP.VALOR_LIN ";
  lineas.push_back("ORDER BY A.REFPROVEEDOR, VP.VALOR_LIN ");
  return lineas;
}

// Packaging, meaning family ENV or a family starting with E0, passes with any sign; every other
// article passes only with a positive quantity.
const char* kVentas =
    " AND ((A.FAMILIA_ = 'ENV' OR A.FAMILIA_ LIKE 'E0%') OR (LS.CANTIDAD > 0 AND "
    "A.FAMILIA_!='ENV' AND A.FAMILIA_ NOT LIKE 'E0%')) ";
// Only non-packaging lines with a negative quantity.
const char* kDevoluciones =
    " AND (LS.CANTIDAD < 0 AND A.FAMILIA_!='ENV' AND A.FAMILIA_ NOT LIKE 'E0%') ";

class FiltroAlbaranesTest : public FiltrosHeinekenTest {
protected:
  // Customers 1 (type 2) and 2 (type 3); one stock-applied note of each and
  // one not applied; packaging and beer lines of both signs; a lot on some.
  void SemillaAlbaranes() {
    Semilla(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, TIPOCLIENTE_HEINEKEN, CODIGO_HEINEKEN) VALUES "
        "(1, 'Bar', '2', 'H1')");
    Semilla(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, TIPOCLIENTE_HEINEKEN, CODIGO_HEINEKEN) VALUES "
        "(2, 'Super', '3', 'H2')");
    Semilla(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_, PROVEEDOR_) VALUES "
        "('CERV', 'Cerveza', 'R1', 'CER', 'P1')");
    Semilla(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_, PROVEEDOR_) VALUES "
        "('BARRIL', 'Barril', 'R2', 'E01', 'P2')");
    Semilla(
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK, CLIENTE_) VALUES "
        "(10, 1, 100, '2024-03-01 10:00', 'S', 1)");
    Semilla(
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK, CLIENTE_) VALUES "
        "(10, 1, 101, '2024-03-02', 'S', 2)");
    Semilla(
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK, CLIENTE_) VALUES "
        "(10, 1, 102, '2024-03-03', 'N', 1)");
    struct Linea {
      int numero, lin;
      const char* articulo;
      int cantidad;
      int resumen;
    } lineas[] = {{100, 1, "CERV", 5, 0}, {100, 2, "CERV", -2, 0}, {100, 3, "BARRIL", -1, 3},
                  {100, 4, "CERV", 4, 7}, {101, 1, "CERV", 9, 0},  {102, 1, "CERV", 8, 0}};
    for (const Linea& l : lineas)
      Semilla(
          "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
          "ALBARANRESUMEN_HEINEKEN) VALUES (10, 1, " +
          std::to_string(l.numero) + ", " + std::to_string(l.lin) + ", '" + l.articulo + "', " +
          std::to_string(l.cantidad) + ", " + std::to_string(l.resumen) + ")");
    // Lines 1 and 4 carry lot L1; the others have none.
    for (int lin : {1, 4})
      Semilla(
          "INSERT INTO VAL_PROP_LIN_SAL (TIPO_, SERIE_, NUMERO_, NUM_LIN, PROPIEDAD_, VALOR_LIN) "
          "VALUES (10, 1, 100, " +
          std::to_string(lin) + ", 'LOTE', 'L1')");
    // The lot property name set here is bound as PROPIEDAD_.
    cfg_.SetPropiedadLoteHeineken("LOTE");
  }

  int Ejecuta(TFFiltroAlbaranesHeineken& form, ui::ModalResult r = ui::ModalResult::OK) {
    dialogs_.ExpectForm([r](ui::ModalForm&) { return r; });
    // The grouped query comes first, then the detail query; the type and the send date parts are
    // written back.
    return form.Execute(query1_, query_, tipo_, anio_, mes_, dia_);
  }

  // Starts at 9 so that a written 0 can be seen.
  int tipo_ = 9;
  std::string anio_, mes_, dia_;
};

// Transmission index 0 gives the sales clause and the type range 2 to 2. FECHA_FIN is midnight
// here, unlike the customer filter, because the SQL compares CAST(SA.FECHA AS DATE). The send date
// is handed back as "15", "6", "2024".
TEST_F(FiltroAlbaranesTest, DefaultsWriteBothQueriesAsTheDialogSays) {
  TFFiltroAlbaranesHeineken form;
  ASSERT_EQ(Ejecuta(form), 1);
  const auto lineas = AlbaranesLineas(kVentas, false, false);
  EXPECT_EQ(Lineas(query_.SQL()), lineas);
  EXPECT_EQ(Lineas(query1_.SQL()), AlbaranesAgrupada(lineas));
  for (db::Query* q : {&query_, &query1_}) {
    EXPECT_TRUE(q->Prepared());
    EXPECT_FALSE(q->Active());
    ExpectParam(*q, "SERIE_INI", VT::Integer, "0");
    ExpectParam(*q, "SERIE_FIN", VT::Integer, "9999");
    ExpectParam(*q, "NUMERO_INI", VT::Integer, "0");
    ExpectParam(*q, "NUMERO_FIN", VT::Integer, "9999999");
    ExpectParam(*q, "FECHA_INI", VT::DateTime, "01/01/2005 00:00:00");
    ExpectParam(*q, "FECHA_FIN", VT::DateTime, "15/06/2024 00:00:00");
    ExpectParam(*q, "CLIENTE_INI", VT::Integer, "0");
    ExpectParam(*q, "CLIENTE_FIN", VT::Integer, "999999");
    ExpectParam(*q, "TIPOCLIENTE_HEINEKEN_INI", VT::Text, "2");
    ExpectParam(*q, "TIPOCLIENTE_HEINEKEN_FIN", VT::Text, "2");
    ExpectParam(*q, "PROPIEDAD_", VT::Text, "0");
    EXPECT_EQ(q->FindParam("PROVEEDOR_"), nullptr);
  }
  EXPECT_EQ(tipo_, 0);
  EXPECT_EQ(dia_ + "/" + mes_ + "/" + anio_, "15/6/2024");
}

TEST_F(FiltroAlbaranesTest, OptionalLinesAndTheTypesOfTransmission) {
  cfg_.SetCodigoProveedorERPHeineken("P1");
  struct Caso {
    int indice;
    const char* clausula;
    const char* ini;
    const char* fin;
  } casos[] = {{1, kDevoluciones, "2", "2"}, {2, kVentas, "3", "4"}, {3, kDevoluciones, "3", "4"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.indice);
    TFFiltroAlbaranesHeineken form;
    form.cbTipoTransmision->setCurrentIndex(c.indice);
    form.edHESAFin->setText("H9");
    form.edGrupoCliente->setText("01");
    form.cbIncluirTraspasadas->setChecked(false);
    ASSERT_EQ(Ejecuta(form), 1);
    const auto lineas = AlbaranesLineas(c.clausula, true, true);
    EXPECT_EQ(Lineas(query_.SQL()), lineas);
    EXPECT_EQ(Lineas(query1_.SQL()), AlbaranesAgrupada(lineas));
    ExpectParam(query_, "TIPOCLIENTE_HEINEKEN_INI", VT::Text, c.ini);
    ExpectParam(query_, "TIPOCLIENTE_HEINEKEN_FIN", VT::Text, c.fin);
    // The supplier code set at the top of the test adds the PROVEEDOR_ line.
    ExpectParam(query1_, "PROVEEDOR_", VT::Text, "P1");
    ExpectParam(query1_, "CODIGO_HEINEKEN_FIN", VT::Text, "H9");
    ExpectParam(query1_, "GRUPO", VT::Text, "01");
    EXPECT_EQ(tipo_, c.indice);
  }
  // A typed text is no type: the edits stay and no clause is added.
  TFFiltroAlbaranesHeineken form;
  form.cbTipoTransmision->setEditText("Otra cosa");
  // The supplier line remains because the configuration set at the top of the test still holds.
  // The three optional lines drop out, since passed-on lines are included by default and no code
  // or group is typed.
  ASSERT_EQ(Ejecuta(form), 1);
  EXPECT_EQ(tipo_, -1);
  EXPECT_EQ(Lineas(query_.SQL()), AlbaranesLineas("", true, false));
  ExpectParam(query_, "TIPOCLIENTE_HEINEKEN_INI", VT::Text, "2");
  ExpectParam(query_, "TIPOCLIENTE_HEINEKEN_FIN", VT::Text, "4");
}

TEST_F(FiltroAlbaranesTest, SalesAndReturnsSelectTheirLines) {
  SemillaAlbaranes();
  {
    TFFiltroAlbaranesHeineken form;
    ASSERT_EQ(Ejecuta(form), 1);
    // Type 2 customer only, stock applied: packaging of any sign, beer above 0.
    EXPECT_EQ(Columna(query_, "NUM_LIN"), (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_EQ(Columna(query_, "LOTE"), (std::vector<std::string>{"L1", "", "L1"}));
    EXPECT_EQ(Columna(query1_, "REFPROVEEDOR"), (std::vector<std::string>{"R1", "R2"}));
    EXPECT_EQ(Columna(query1_, "CANTIDAD"), (std::vector<std::string>{"9", "-1"}));
  }
  {
    TFFiltroAlbaranesHeineken form;
    form.cbTipoTransmision->setCurrentIndex(1);
    form.cbIncluirTraspasadas->setChecked(false);
    ASSERT_EQ(Ejecuta(form), 1);
    EXPECT_EQ(Columna(query_, "NUM_LIN"), (std::vector<std::string>{"2"}));
    // Lines without a lot form one group of their reference.
    EXPECT_EQ(Columna(query1_, "LOTE"), (std::vector<std::string>{""}));
    EXPECT_EQ(Columna(query1_, "CANTIDAD"), (std::vector<std::string>{"-2"}));
  }
  {
    // Only the supplier's articles; a lot property of ten characters is no error.
    cfg_.SetCodigoProveedorERPHeineken("P2");
    cfg_.SetPropiedadLoteHeineken("LOTELARGO1");
    TFFiltroAlbaranesHeineken form;
    ASSERT_EQ(Ejecuta(form), 1);
    EXPECT_EQ(Columna(query_, "NUM_LIN"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Columna(query_, "LOTE"), (std::vector<std::string>{""}));
  }
}

TEST_F(FiltroAlbaranesTest, ACancelledRunStillHandsBackTypeAndSendDate) {
  query_.SetSQL("SELECT 1 FROM RDB$DATABASE");
  query1_.SetSQL("SELECT 2 FROM RDB$DATABASE");
  TFFiltroAlbaranesHeineken form;
  // Even on Cancel the type and the send date parts are written, while both queries keep their
  // SQL.
  EXPECT_EQ(Ejecuta(form, ui::ModalResult::Cancel), 2);
  EXPECT_EQ(query_.SQL(), "SELECT 1 FROM RDB$DATABASE");
  EXPECT_EQ(query1_.SQL(), "SELECT 2 FROM RDB$DATABASE");
  EXPECT_EQ(tipo_, 0);
  EXPECT_EQ(dia_ + "/" + mes_ + "/" + anio_, "15/6/2024");
}

TEST_F(FiltroAlbaranesTest, AnEndDateBeforeTheStartIsRefused) {
  TFFiltroAlbaranesHeineken form;
  form.show();
  form.setResult(0);
  // The end date falls before the default start of 01/01/2005.
  form.deFechaFin->setText("31/12/2004");
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbAceptarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, filtro_heineken::kRangoInvertido);
  EXPECT_EQ(form.focusWidget(), form.deFechaFin);
  EXPECT_EQ(form.result(), 0);

  // A send date that is no date stops the check too; a cancelled run then
  // hands back the type and leaves the date texts as they were.
  form.deFechaFin->setText("01/01/2024");
  form.deFechaEnvio->setText("xx");
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbAceptarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "'xx' no es una fecha válida");
  EXPECT_EQ(form.focusWidget(), form.deFechaEnvio);
  EXPECT_EQ(form.result(), 0);
  // The outputs are preset to "0" so that any write shows.
  dia_ = mes_ = anio_ = "0";
  EXPECT_EQ(Ejecuta(form, ui::ModalResult::Cancel), 2);
  EXPECT_EQ(tipo_, 0);
  EXPECT_EQ(dia_ + mes_ + anio_, "000");
}

// ---- sales --------------------------------------------------------------------

std::vector<std::string> VentasLineas(const std::string& rango) {
  // Builds the expected sales SQL. rango sits at index 10, and with a supplier set the PROVEEDOR_
  // line goes in at index 13, before ORDER BY. This filter has no condition on the sign of the
  // quantity.
  return {
      "SELECT LS.SERIE_ AS SERIE_, LS.NUMERO_ AS NUMERO_, CAST(SA.FECHA AS DATE) AS FECHA, "
      "C.TIPOCLIENTE_HEINEKEN AS TIPOCLIENTE_HEINEKEN, C.CLIENTE_ AS CLIENTE_, A.REFPROVEEDOR AS "
      "REFPROVEEDOR, ",
      "A.ARTICULO_ AS ARTICULO_, A.TARIFA1 AS TARIFA, LS.CANTIDAD AS CANTIDAD, LS.PRECIO AS "
      "PRECIO, LS.IMPORTETOTAL AS TOTAL, LS.IMPORTEDTO AS DESCUENTO, LS.RAPEL_CODIGO AS "
      "RAPEL_CODIGO , LS.RAPEL_GENERADO AS RAPEL_GENERADO, LS.DTO AS POR_DTO ",
      "FROM LINEASALIDA LS ",
      "LEFT JOIN SALIDAALMACEN SA ON (LS.TIPO_=SA.TIPO_) AND (LS.SERIE_=SA.SERIE_) AND "
      "(LS.NUMERO_=SA.NUMEROSALIDA_) ",
      "LEFT OUTER JOIN CLIENTE C ON SA.CLIENTE_=C.CLIENTE_ ",
      "LEFT JOIN ARTICULO A ON LS.ARTICULO_=A.ARTICULO_ ",
      "WHERE SA.TIPO_ = 10 AND SA.STOCK = 'S'",
      "AND LS.SERIE_>=:SERIE_INI AND LS.SERIE_<=:SERIE_FIN ",
      "AND LS.NUMERO_>=:NUMERO_INI AND LS.NUMERO_<=:NUMERO_FIN ",
      "AND CAST(SA.FECHA AS DATE)>=:FECHA_INI AND CAST(SA.FECHA AS DATE)<=:FECHA_FIN ",
      rango,
      "AND SA.CLIENTE_>=:CLIENTE_INI AND SA.CLIENTE_<=:CLIENTE_FIN ",
      "AND C.TIPOCLIENTE_HEINEKEN>=:TIPOCLIENTE_HEINEKEN_INI AND "
      "C.TIPOCLIENTE_HEINEKEN<=:TIPOCLIENTE_HEINEKEN_FIN ",
      "ORDER BY C.CLIENTE_, A.ARTICULO_, LS.SERIE_, LS.NUMERO_ ",
  };
}

// The article and family ranges differ from their lines only by the cast.
const std::string kRangoArticulo =
    "AND LS.ARTICULO_>=CAST(:ARTICULO_INI AS VARCHAR(255)) AND "
    "LS.ARTICULO_<=CAST(:ARTICULO_FIN AS VARCHAR(255)) ";
const std::string kRangoFamilia =
    "AND A.FAMILIA_>=CAST(:FAMILIA_INI AS VARCHAR(6)) AND A.FAMILIA_<=CAST(:FAMILIA_FIN AS "
    "VARCHAR(6)) ";

// Reuses SemillaAlbaranes and the pinned date, but runs the sales dialog.
class FiltroVentasTest : public FiltroAlbaranesTest {
protected:
  int Ejecuta(TFFiltroVentasHeineken& form, ui::ModalResult r = ui::ModalResult::OK) {
    dialogs_.ExpectForm([r](ui::ModalForm&) { return r; });
    return form.Execute(query_, dia_, mesCompleto_, anio_, mes_);
  }
  // Starts true so that a written false can be seen.
  bool mesCompleto_ = true;
};

TEST_F(FiltroVentasTest, DefaultsSelectEveryStockAppliedSalesLineInRange) {
  SemillaAlbaranes();
  Semilla("UPDATE CLIENTE SET TIPOCLIENTE_HEINEKEN = '1' WHERE CLIENTE_ = 2");
  TFFiltroVentasHeineken form;
  ASSERT_EQ(Ejecuta(form), 1);
  EXPECT_EQ(Lineas(query_.SQL()), VentasLineas(kRangoArticulo));
  EXPECT_TRUE(query_.Prepared());
  EXPECT_FALSE(query_.Active());
  ExpectParam(query_, "ARTICULO_INI", VT::Text, "");
  ExpectParam(query_, "ARTICULO_FIN", VT::Text, "ZZZZZZZ");
  ExpectParam(query_, "SERIE_FIN", VT::Integer, "9999");
  ExpectParam(query_, "FECHA_FIN", VT::DateTime, "15/06/2024 00:00:00");
  // The default supplier "0" adds no line (as the delivery-note filter).
  EXPECT_EQ(query_.FindParam("PROVEEDOR_"), nullptr);
  EXPECT_FALSE(mesCompleto_);
  EXPECT_EQ(dia_ + "/" + mes_ + "/" + anio_, "15/6/2024");
  // Customer 1 is type 2: outside the default type range.
  EXPECT_EQ(Columna(query_, "CLIENTE_"), (std::vector<std::string>{"2"}));
  Semilla("UPDATE CLIENTE SET TIPOCLIENTE_HEINEKEN = '0' WHERE CLIENTE_ = 1");
  query_.Open();
  query_.Last();
  // Once customer 1 is type 0, notes 100 (four lines) and 101 (one line) give 5 rows. Last fetches
  // them all before counting.
  EXPECT_EQ(query_.RecordCount(), 5);
}

TEST_F(FiltroVentasTest, FamilyRangeOnlyWithBothEndsAndWideTextsAreNoError) {
  SemillaAlbaranes();
  Semilla("UPDATE CLIENTE SET TIPOCLIENTE_HEINEKEN = '0'");
  {
    TFFiltroVentasHeineken form;
    form.edFamiliaIni->setText("E00");
    ASSERT_EQ(Ejecuta(form), 1);
    // With only the family start filled, the article range is still the one used.
    EXPECT_EQ(Lineas(query_.SQL())[10], kRangoArticulo);
  }
  {
    TFFiltroVentasHeineken form;
    form.edFamiliaIni->setText("E00");
    form.edFamiliaFin->setText("E0ZZZZ");
    form.edArticuloFin->setText("A");
    ASSERT_EQ(Ejecuta(form), 1);
    // With both family ends filled, the family range replaces the article range, so the article
    // end "A" has no effect. Only BARRIL's family E01 lies between E00 and E0ZZZZ.
    EXPECT_EQ(Lineas(query_.SQL()), VentasLineas(kRangoFamilia));
    ExpectParam(query_, "FAMILIA_FIN", VT::Text, "E0ZZZZ");
    EXPECT_EQ(Columna(query_, "ARTICULO_"), (std::vector<std::string>{"BARRIL"}));
  }
  {
    TFFiltroVentasHeineken form;
    form.edFamiliaIni->setText("ABCDE");
    form.edFamiliaFin->setText("ABCDZ");
    ASSERT_EQ(Ejecuta(form), 1);
    EXPECT_TRUE(Columna(query_, "ARTICULO_").empty());
  }
  {
    TFFiltroVentasHeineken form;
    form.edArticuloIni->setText("CERV");
    form.edArticuloFin->setText("CERVZZZZZZZZZZZZZZZZ");
    ASSERT_EQ(Ejecuta(form), 1);
    // The stock-applied CERV lines are 100/1, 100/2, 100/4 and 101/1.
    EXPECT_EQ(Columna(query_, "ARTICULO_").size(), 4u);
  }
  {
    cfg_.SetCodigoProveedorERPHeineken("P2");
    TFFiltroVentasHeineken form;
    ASSERT_EQ(Ejecuta(form), 1);
    EXPECT_EQ(Lineas(query_.SQL())[13], "AND A.PROVEEDOR_ = :PROVEEDOR_");
    EXPECT_EQ(Columna(query_, "ARTICULO_"), (std::vector<std::string>{"BARRIL"}));
  }
}

TEST_F(FiltroVentasTest, WholeMonth) {
  TFFiltroVentasHeineken form;
  form.deFechaEnvio->setText("15/03/2024");
  // Checking Mes Completo puts 99 in place of the day. Unchecking sets the send date to today, not
  // the earlier date.
  form.cbMesCompleto->click();
  EXPECT_EQ(form.deFechaEnvio->text(), "99/03/2024");
  form.cbMesCompleto->click();
  EXPECT_EQ(form.deFechaEnvio->text(), "15/06/2024");
  form.deFechaEnvio->setText("15/03/2024");
  form.cbMesCompleto->click();

  struct Caso {
    const char* ini;
    const char* fin;
    bool acepta;
  } casos[] = {{"01/03/2024", "31/03/2024", true},
               {"28/02/2024", "31/03/2024", false},
               {"01/03/2023", "31/03/2024", false}};
  form.show();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ini);
    form.setResult(0);
    form.deFechaIni->setText(c.ini);
    form.deFechaFin->setText(c.fin);
    dialogs_.Clear();
    if (!c.acepta) dialogs_.Expect(ui::ModalResult::OK);
    form.bbAceptarClick();
    EXPECT_EQ(form.result(), c.acepta ? 1 : 0);
    if (c.acepta) continue;
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text,
              "Se ha seleccionado 'Mes Completo' pero las fechas seleccionadas corresponden a "
              "diferentes meses...\n\n");
    EXPECT_EQ(dialogs_.Calls()[0].caption, "Error en datos");
    EXPECT_EQ(form.focusWidget(), form.deFechaIni);
  }
  // Handed back even when cancelled, as the text stands.
  query_.SetSQL("SELECT 1 FROM RDB$DATABASE");
  // Cancel still hands back the whole-month flag and the day "99".
  EXPECT_EQ(Ejecuta(form, ui::ModalResult::Cancel), 2);
  EXPECT_EQ(query_.SQL(), "SELECT 1 FROM RDB$DATABASE");
  EXPECT_TRUE(mesCompleto_);
  EXPECT_EQ(dia_ + "/" + mes_ + "/" + anio_, "99/03/2024");
}

// ---- start-up ------------------------------------------------------------------

TEST(FiltrosHeinekenArranque, TheStartUpBuildsTheRealDialogsWithoutADatabase) {
  testing_support::QtApp();
  // Resets the form connection settings to a default-constructed value before the factories build
  // the real dialogs.
  ConexionFormularios() = {};
  auto albaranes = CreaFiltroAlbaranesHeineken(nullptr);
  auto ventas = CreaFiltroVentasHeineken(nullptr);
  auto* a = dynamic_cast<TFFiltroAlbaranesHeineken*>(albaranes.get());
  auto* v = dynamic_cast<TFFiltroVentasHeineken*>(ventas.get());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(a->objectName(), "FFiltroAlbaranesHeineken");
  EXPECT_EQ(v->objectName(), "FFiltroVentasHeineken");
  EXPECT_EQ(a->windowTitle(), "Filtro de exportación de albaranes");
  EXPECT_EQ(v->windowTitle(), "Filtro de exportación de ventas");
}

}  // namespace
