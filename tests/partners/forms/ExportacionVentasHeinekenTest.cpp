/*
 * Tests the sales export of the Heineken window. Rows are loaded from single-row SELECTs, the
 * export button is pressed, and the test checks the 208-character records of ABC123VENTAS.DAT and
 * the rebate rows in the database. The fixture seeds one customer, an article of family CER and
 * two rebates: one on the article running all year, and one on the family that ended in February.
 * Dialogs are scripted in order through dialogs_: rebate payment per group, closing of ended
 * rebates in whole-month runs, the overwrite question and the final message.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "partners/heineken/EscritorHeineken.h"
#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/forms/uFPideRapelCobrado.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/partners/FormularioSocioFixture.h"
#include "ui/ValidateEdit.h"

namespace {

namespace fs = std::filesystem;
using namespace heineken;

// The binary read keeps the \r\n after each record, so file sizes can be checked as 210 bytes per
// record.
std::string Lee(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// One sales line as the sales filter's query hands it to the list fill.
struct Venta {
  const char* fecha;
  int cliente;
  const char* articulo;
  double cantidad, total, descuento;
  // Rebate code of the line; rows with 0 raise no rebate question in these tests.
  int rapel;
  // Rebate generated by the line; the lines of one group with the same code are summed, 10 plus
  // 2.34 giving 12.34.
  double generado;
};

// All lines share customer type 2 and Heineken reference 98765, with zero percent and price;
// numbers pass through std::to_string and a cast to DOUBLE PRECISION.
std::string Select(const Venta& v) {
  auto n = [](double x) { return "CAST(" + std::to_string(x) + " AS DOUBLE PRECISION)"; };
  return std::string("SELECT CAST('") + v.fecha +
         "' AS DATE) AS FECHA, '2' AS TIPOCLIENTE_HEINEKEN, " + std::to_string(v.cliente) +
         " AS CLIENTE_, CAST('" + v.articulo +
         "' AS VARCHAR(20)) AS ARTICULO_, CAST('98765' AS VARCHAR(20)) AS REFPROVEEDOR, " +
         n(v.cantidad) + " AS CANTIDAD, " + n(v.total) + " AS TOTAL, " + n(v.descuento) +
         " AS DESCUENTO, " + n(0) + " AS POR_DTO, " + n(0) + " AS PRECIO, " +
         std::to_string(v.rapel) + " AS RAPEL_CODIGO, " + n(v.generado) +
         " AS RAPEL_GENERADO FROM RDB$DATABASE";
}

// Zero runs of 13 to 16 characters for the empty amount fields of a record.
const std::string kZ13(13, '0'), kZ14(14, '0'), kZ15(15, '0'), kZ16(16, '0');

class ExportacionVentasHeinekenTest : public partners_test::FormularioSocioTest {
protected:
  // Customer 123, article A1 (Heineken's 98765); rebate 1 of the article
  // runs to the end of the year, rebate 2 of the family ended in February
  // with 100 generated and 80 paid.
  ExportacionVentasHeinekenTest() {
    Inserta(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, TIPOCLIENTE_HEINEKEN) VALUES "
        "(123, 'Bar', 'Bar Pepe', '2')");
    Inserta("INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('CER', 'Cervezas')");
    Inserta(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_) VALUES "
        "('A1', 'Cerveza', '98765', 'CER')");
    // Rebate 1 starts with 5 paid and the reference text 'Inicial; ', to which a whole-month
    // export appends.
    Inserta(
        "INSERT INTO RAPEL (RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, ARTICULO_, "
        "TIPO_RAPEL, IMPORTE_GENERADO, IMPORTE_PAGADO, REFERENCIA_PAGO, CERRADO) VALUES "
        "(1, 'Anual', 123, '2024-01-01', '2024-12-31', 'A1', 1, 50, 5, 'Inicial; ', 'N')");
    // Rebate 2 has a family and no article, and 100 generated minus 80 paid leaves 20 to offer
    // when it is closed.
    Inserta(
        "INSERT INTO RAPEL (RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, FAMILIA_, "
        "TIPO_RAPEL, IMPORTE_GENERADO, IMPORTE_PAGADO, CERRADO) VALUES "
        "(2, 'Invierno', 123, '2023-12-01', '2024-02-29', 'CER', 1, 100, 80, 'N')");
  }

  // The window on "Ventas" with the rows listed, as after "Filtrar".
  void Lista(TFImpExpHeineken& form, const std::vector<Venta>& ventas, bool mesCompleto) {
    // Sets the folder, codes, Ventas tab and send date 7/3/2024 directly, then loads the rows
    // without the filter dialog; MesCompleto decides whether records end in 99 or in the day 07.
    form.SetIntervaloEventos(0);
    form.edDirectorioExport->setText(QString::fromStdString(Salida()));
    form.edCodigoTransmision->setText("ABC123");
    form.edCodigoConcesionario->setText("999");
    form.pcExport->setCurrentIndex(2);
    form.MesCompleto = mesCompleto;
    form.DiaEnvio = "7";
    form.MesEnvio = "3";
    form.AnioEnvio = "2024";
    std::string sql;
    // Rows are joined with UNION ALL in the given order, which is the order the export groups them
    // in.
    for (const Venta& v : ventas) sql += (sql.empty() ? "" : " UNION ALL ") + Select(v);
    db::Query q(db_, main_);
    q.SetSQL(sql);
    form.LoadVentasExport(q);
  }

  struct Rapel {
    double pagado;
    std::string referencia;
    std::string cerrado;
  };
  // Reads a rebate in a transaction of its own rather than through main_.
  Rapel LeeRapel(int codigo) {
    db::Transaction tr(db_);
    db::Query q(db_, tr);
    q.SetSQL("SELECT IMPORTE_PAGADO, REFERENCIA_PAGO, CERRADO FROM RAPEL WHERE RAPEL_ = " +
             std::to_string(codigo));
    q.Open();
    return {q.Fields(0).AsFloat(), q.Fields(1).AsString(), q.Fields(2).AsString()};
  }

  std::string Salida() const { return Entrada() + "/../Salida/Heineken"; }
  fs::path Fichero() const { return fs::path(Salida()) / "ABC123VENTAS.DAT"; }
};

TEST_F(ExportacionVentasHeinekenTest, OneRowWholeMonthThenDayBased) {
  TFImpExpHeineken form;
  // One row with no rebate: quantity 10, total 24.3, discount 1.2.
  Lista(form, {{"2024-03-15", 123, "A1", 10, 24.3, 1.2, 0, 0}}, true);
  // The rebate that ended in February is offered for closing: "No Enviar".
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::Cancel; });
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(dialogs_.Calls()[1].text, "Exportación de ventas completada. 1 ventas exportadas. ");
  // Up to position 58: dealer 999 padded to ten, year, month, type, 00, customer, ten zeros, EUR
  // and the reference padded to 18. Then signed fields, a sign digit followed by digits: quantity
  // 10 with three decimals at 58, 25,50 (24.3 plus the 1.2 discount) at 122, the discount 1,20 at
  // 178, the rebate at 192, and two closing characters.
  const std::string registro =
      "0000000999"
      "2024"
      "03"
      "2"
      "00"
      "00000123"
      "0000000000"
      "EUR"
      "000000000000098765"
      "0"
      "000000000010000"
      "0" +
      kZ15 + "0" + kZ15 + kZ16 + "0" + "0000000002550" + "0" + kZ13 + "0" + kZ13 + kZ14 + "0" +
      "0000000000120" + kZ14;
  // A whole-month run ends the record with 99.
  EXPECT_EQ(Lee(Fichero()), registro + "99\r\n");
  EXPECT_EQ(form.RegistrosVentasExport().Caption(0), "Línea de venta exportada.");
  EXPECT_EQ(form.RegistrosVentasExport().Imagen(0), kIconoHecho);

  dialogs_.Clear();
  // With MesCompleto off, the record ends with the send day 07, and no closing question comes:
  // only the overwrite question and the end message.
  form.MesCompleto = false;
  dialogs_.Expect(ui::ModalResult::Yes);
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "El fichero ABC123VENTAS.DAT ya existe en el directorio seleccionado.\n"
            "¿Desea sobreescribirlo?");
  EXPECT_EQ(Lee(Fichero()), registro + "07\r\n");
}

TEST_F(ExportacionVentasHeinekenTest, GroupsPayTheirRebateAndTheMonthClosesTheEndedOnes) {
  TFImpExpHeineken form;
  // Three rows of one group (two of them with rebate 1), then another
  // article, then the first article again: three records.
  Lista(form,
        {{"2024-03-05", 123, "A1", 10, 20, 0, 1, 10},
         {"2024-03-06", 123, "A1", 2, 4, 0, 0, 0},
         {"2024-03-07", 123, "A1", 1, 2, 0, 1, 2.34},
         {"2024-03-08", 123, "B2", 1, 2, 0, 0, 0},
         {"2024-03-09", 123, "A1", 1, 2, 0, 0, 0}},
        true);
  // The first form is the payment for the group of three A1 rows, whose rebate-1 lines generated
  // 10 plus 2.34; the second is the closing of rebate 2.
  std::string generado, cierre, edit;
  dialogs_.ExpectForm([&](ui::ModalForm& f) {
    auto& d = dynamic_cast<TFPideRapelCobrado&>(f);
    generado = d.lbRapelGenerado->text().toStdString();
    return ui::ModalResult::OK;
  });
  dialogs_.ExpectForm([&](ui::ModalForm& f) {
    auto& d = dynamic_cast<TFPideRapelCobrado&>(f);
    cierre = d.lbRapelGenerado->text().toStdString();
    edit = d.edRapelPagado->text().toStdString();
    EXPECT_EQ(d.bbAceptar->text(), "Enviar");
    EXPECT_EQ(d.lbArticulos->text(), "Familia: ");
    return ui::ModalResult::OK;
  });
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  // The end message counts rows, five, while the file holds four records: three groups and one
  // closing.
  EXPECT_EQ(dialogs_.Calls()[2].text, "Exportación de ventas completada. 5 ventas exportadas. ");
  EXPECT_EQ(generado, "12,34€");
  EXPECT_EQ(cierre, "100,00€ (Pagado: 80,00€)");
  EXPECT_EQ(edit, "20,00");

  const std::string fichero = Lee(Fichero());
  // Each record is 208 characters plus \r\n.
  ASSERT_EQ(fichero.size(), 4 * 210u);
  auto registro = [&](int i) { return fichero.substr(static_cast<size_t>(i) * 210, 208); };
  EXPECT_EQ(registro(0).substr(58, 16), "0000000000013000");  // the three rows
  // The group's rebate field holds 12.34 as 1234 with two decimals, then 99.
  EXPECT_EQ(registro(0).substr(192), "0000000000123499");
  // The B2 group carries no rebate.
  EXPECT_EQ(registro(1).substr(192), kZ14 + "99");
  // The A1 row after B2 forms a group of its own, so groups are runs of adjacent rows, not every
  // row of an article.
  EXPECT_EQ(registro(2).substr(58, 16), "0000000000001000");
  // The closing record of rebate 2 (a family: the reference of an article
  // of the configured supplier, none here).
  EXPECT_EQ(registro(3),
            "0000000999"
            "2024"
            "03"
            "2"
            "00"
            "00000123"
            "0000000000"
            "EUR" +
                std::string(18, '0') + std::string(134, '0') + "0" + "0000000002000" + "99");

  // The whole-month export adds the group's 12.34 to rebate 1's paid amount and appends a note
  // with the amount and the month.
  const Rapel pagado = LeeRapel(1);
  EXPECT_DOUBLE_EQ(pagado.pagado, 5 + 12.34);
  EXPECT_EQ(pagado.referencia, "Inicial; 12,34 en Liq. 03/2024; ");
  // Rebate 2 is marked closed.
  EXPECT_EQ(LeeRapel(2).cerrado, "S");
  EXPECT_DOUBLE_EQ(LeeRapel(2).pagado, 80);  // paid at closing goes to the file only
}

TEST_F(ExportacionVentasHeinekenTest, AChangedAmountCancelAndNoPreguntar) {
  TFImpExpHeineken form;
  Lista(form,
        {{"2024-03-05", 123, "A1", 1, 2, 0, 1, 12.34},
         {"2024-03-05", 123, "B2", 1, 2, 0, 1, 3},
         {"2024-03-05", 123, "C3", 1, 2, 0, 1, 4},
         {"2024-03-05", 123, "D4", 1, 2, 0, 1, 5},
         {"2024-03-05", 123, "E5", 1, 2, 0, 99, 6}},
        false);
  // The payment for A1: the offered 12.34 is changed to 10, and 10.00 is written.
  dialogs_.ExpectForm([](ui::ModalForm& f) {
    dynamic_cast<TFPideRapelCobrado&>(f).edRapelPagado->SetValue(10);
    return ui::ModalResult::OK;
  });
  // Cancel for B2 writes no rebate for that group.
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::Cancel; });
  // For C3, checking cbNoPreguntar keeps its offered 4 and stops further questions, so D4 gets its
  // generated 5 unasked.
  dialogs_.ExpectForm([](ui::ModalForm& f) {
    dynamic_cast<TFPideRapelCobrado&>(f).cbNoPreguntar->setChecked(true);
    return ui::ModalResult::OK;
  });
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 4u);  // three questions, then the end
  const std::string fichero = Lee(Fichero());
  ASSERT_EQ(fichero.size(), 5 * 210u);
  auto rapel = [&](int i) { return fichero.substr(static_cast<size_t>(i) * 210 + 192, 16); };
  EXPECT_EQ(rapel(0), "0000000000100007");
  EXPECT_EQ(rapel(1), kZ14 + "07");
  EXPECT_EQ(rapel(2), "0000000000040007");
  EXPECT_EQ(rapel(3), "0000000000050007");  // asked no more
  EXPECT_EQ(rapel(4), kZ14 + "07");         // unasked, but rebate 99 does not exist
  // A day-based export pays nothing into the rebate.
  EXPECT_DOUBLE_EQ(LeeRapel(1).pagado, 5);
}

TEST_F(ExportacionVentasHeinekenTest, NoToTheQuestionOrALockedRebateCommitsNothing) {
  // An old file exists, so the third answer, No to overwriting, comes after both rebate forms.
  fs::create_directories(Salida());
  std::ofstream(Fichero(), std::ios::binary) << "viejo";
  {
    TFImpExpHeineken form;
    Lista(form, {{"2024-03-05", 123, "A1", 1, 2, 0, 1, 12.34}}, true);
    dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::OK; });  // the payment
    dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::OK; });  // the closing
    dialogs_.Expect(ui::ModalResult::No);
    form.bbExportar->click();
    ASSERT_EQ(dialogs_.Calls().size(), 3u);
    dialogs_.Clear();
  }
  // Declining the overwrite leaves the old file, the payment and the closing all unwritten.
  EXPECT_EQ(Lee(Fichero()), "viejo");
  EXPECT_DOUBLE_EQ(LeeRapel(1).pagado, 5);
  EXPECT_EQ(LeeRapel(2).cerrado, "N");

  // Another workstation holds rebate 1.
  db::Transaction otra(db_, {"read_committed", "rec_version", "nowait"});
  db::Statement bloqueo(db_, otra);
  bloqueo.SetSQL("UPDATE RAPEL SET NOMBRE = 'Otra' WHERE RAPEL_ = 1");
  bloqueo.ExecQuery();
  // The old file is removed, so the checks below show whether a failed run leaves any file behind.
  fs::remove(Fichero());
  {
    TFImpExpHeineken form;
    Lista(form, {{"2024-03-05", 123, "A1", 1, 2, 0, 1, 12.34}}, true);
    dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::OK; });
    dialogs_.Expect(ui::ModalResult::OK);
    form.bbExportar->click();
    // After the payment form, the failure is reported with a Stop message and no closing is
    // offered.
    ASSERT_EQ(dialogs_.Calls().size(), 2u);
    EXPECT_EQ(dialogs_.Calls()[1].icon, ui::MsgIcon::Stop);
    EXPECT_FALSE(dialogs_.Calls()[1].text.empty());
  }
  otra.Rollback();
  EXPECT_FALSE(fs::exists(Fichero()));
  // The folder is left empty: no partial or extra file remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(Salida()), fs::directory_iterator()), 0);
  EXPECT_DOUBLE_EQ(LeeRapel(1).pagado, 5);
  EXPECT_EQ(LeeRapel(2).cerrado, "N");
}

TEST_F(ExportacionVentasHeinekenTest, ClosingWithNothingOrMoreThanOwedAndAFullReference) {
  // Rebate 1's reference is filled to 250 characters, leaving no room for the payment note.
  Inserta("UPDATE RAPEL SET REFERENCIA_PAGO = '" + std::string(250, 'x') + "' WHERE RAPEL_ = 1");
  // Paid more than generated: the difference is offered.
  Inserta(
      "INSERT INTO RAPEL (RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, ARTICULO_, "
      "TIPO_RAPEL, IMPORTE_GENERADO, IMPORTE_PAGADO, CERRADO) VALUES "
      "(3, 'Marzo', 123, '2024-03-01', '2024-03-31', 'A1', 1, 80, 100, NULL)");
  TFImpExpHeineken form;
  Lista(form, {{"2024-03-05", 123, "A1", 1, 2, 0, 1, 12.34}}, true);
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::OK; });  // the payment
  std::string ofrecido;
  // One handler serves both closing forms and tells rebate 2 by its Familia label: rebate 2 gets
  // 0, and for the other, rebate 3, the offered amount is recorded.
  auto cierre = [&](ui::ModalForm& f) {
    auto& d = dynamic_cast<TFPideRapelCobrado&>(f);
    if (d.lbArticulos->text() == "Familia: ")
      d.edRapelPagado->SetValue(0);  // rebate 2: closed with nothing to send
    else
      ofrecido = d.edRapelPagado->text().toStdString();
    return ui::ModalResult::OK;
  };
  dialogs_.ExpectForm(cierre);
  dialogs_.ExpectForm(cierre);
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 4u);
  // Rebate 3 has 100 paid against 80 generated, so -20,00 is offered.
  EXPECT_EQ(ofrecido, "-20,00");
  const std::string fichero = Lee(Fichero());
  // Rebate 2, closed with 0, writes no record.
  ASSERT_EQ(fichero.size(), 2 * 210u);  // the group and one closing
  // The negative closing amount puts 1 in the sign digit, then 2000 for 20.00, then 99.
  EXPECT_EQ(fichero.substr(210 + 192, 16), "1000000000200099");
  // Both rebates are closed, rebate 3 even though its CERRADO was NULL.
  EXPECT_EQ(LeeRapel(2).cerrado, "S");
  EXPECT_EQ(LeeRapel(3).cerrado, "S");
  // A reference that is full keeps its text; the payment is still recorded.
  EXPECT_EQ(LeeRapel(1).referencia, std::string(250, 'x'));
  EXPECT_DOUBLE_EQ(LeeRapel(1).pagado, 5 + 12.34);
}

TEST_F(ExportacionVentasHeinekenTest, APageChangeStopsAtTheNextGroupAndWritesWhatWasBuilt) {
  TFImpExpHeineken form;
  Lista(form,
        {{"2024-03-05", 123, "A1", 1, 2, 0, 1, 12.34},
         {"2024-03-05", 123, "B2", 1, 2, 0, 0, 0},
         {"2024-03-05", 123, "C3", 1, 2, 0, 0, 0}},
        true);
  // The zero-delay timer fires once events are processed during the export and switches pcImport's
  // page; the export then stops before the next group and writes only the A1 group.
  QTimer::singleShot(0, &form, [&form] { form.pcImport->setCurrentIndex(1); });
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::OK; });      // the payment
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::Cancel; });  // rebate 2
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  // The closing question for rebate 2 still comes, and the end message counts only the one row
  // written.
  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  EXPECT_EQ(dialogs_.Calls()[2].text, "Exportación de ventas completada. 1 ventas exportadas. ");
  EXPECT_EQ(Lee(Fichero()).size(), 210u);
  // Row 1, B2, was not reached and keeps its unexported caption.
  EXPECT_EQ(form.RegistrosVentasExport().Caption(1), "Línea de albarán a exportar.");
  // The group written keeps its payment.
  EXPECT_DOUBLE_EQ(LeeRapel(1).pagado, 5 + 12.34);
}

TEST_F(ExportacionVentasHeinekenTest, TheRebateDialogReportsAMissingRebate) {
  TFPideRapelCobrado dialogo;
  double importe = 7;
  dialogs_.Expect(ui::ModalResult::OK);
  // Called on a rebate code with no row: it returns 0, shows a Warning and leaves the passed
  // amount at 7.
  EXPECT_EQ(dialogo.Execute("LINEA_RAPEL", 99, importe, "A1"), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "El rapel de código 99 no existe.");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Warning);
  EXPECT_DOUBLE_EQ(importe, 7);
  EXPECT_EQ(dialogo.windowTitle(), "Gestión de Rapeles");
}

}  // namespace
