/*
 * Drives the Heineken export window through its customer, sales and delivery-note lists against a
 * seeded database, with the clock fixed and modal dialogs scripted through dialogs_. Customer
 * tests seed rows, set the output folder and codes, run the filter dialog and then press export.
 * They check the list rows, the messages and the exact bytes of the fixed-width customer file.
 * Sales and delivery-note tests skip the filter and hand the window a query built from single-row
 * SELECTs, checking how each line is sorted into cells and counted.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "partners/heineken/EscritorHeineken.h"
#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/forms/EditFecha.h"
#include "partners/heineken/forms/uFFiltroClientesHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Statement.h"
#include "tests/partners/FormularioSocioFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace heineken;

// Reads the whole file in binary mode so the \r\n line ends and single-byte characters come back
// exactly as written, ready for byte-for-byte comparison.
std::string Lee(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class ExportacionHeinekenTest : public partners_test::FormularioSocioTest {
protected:
  // Fixes the clock at noon on 15 June 2024 so anything the form derives from today is stable, and
  // hands 0 back on teardown.
  ExportacionHeinekenTest() { SetFixedNow(EncodeDate(2024, 6, 15) + EncodeTime(12, 0, 0)); }
  ~ExportacionHeinekenTest() override { SetFixedNow(0); }

  // Runs one statement through the fixture's transaction main_, both for seeding and for changing
  // rows between the steps of a test.
  void Semilla(const std::string& sql) {
    db::Statement st(db_, main_);
    st.SetSQL(sql);
    st.ExecQuery();
  }

  // Customer 123, of Heineken's type 2, registered in March, and a second one
  // registered earlier, changed in March, with no salesperson and no route.
  void SemillaClientes() {
    // The route key is stored with spaces around it; customer 123 points to it with the same
    // padded key, and the file expects it as 0000000012.
    Semilla("INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Vendedora')");
    Semilla("INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES (' 12 ', 'Ruta doce')");
    // Customer 123 carries the values whose formatting the first test checks: a 4-digit postal
    // code, a phone with separators, an 11-character NIF, a Ñ in the town, a null fax and
    // establishment code '0P'.
    Semilla(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, NIF, DIRECCION, CPOSTAL, "
        "POBLACION, TLFFIJO, FAX, FECHAALTA, TIMEUPDATE, TIPOCLIENTE_HEINEKEN, CODIGO_HEINEKEN, "
        "TIPOESTABLECIMIENTO_HEINEKEN, ACTIVO, VENDEDOR_CLI, RUTA_) VALUES "
        "(123, 'BAR PEPE', 'PEPE SL', 'ES123456789', 'C/ MAYOR 1', '1500', 'CORUÑA', "
        "'981-00.00 00', NULL, '2024-03-07', NULL, '2', 'H123', '0P', 'S', 'V1', ' 12 ')");
    // Customer 124 was registered in 2019 but updated on 15 March 2024; it still comes through the
    // March filter, and its empty fields exercise the blank and zero fillers.
    Semilla(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, FECHAALTA, TIMEUPDATE, TIPOCLIENTE_HEINEKEN, "
        "ACTIVO) VALUES (124, 'BAR LUIS', '2019-05-02', '2024-03-15 10:15:00', '1', 'S')");
  }

  // "Filtrar" on "Clientes" with March 2024 and every customer type.
  void Filtra(TFImpExpHeineken& form) {
    form.SetIntervaloEventos(0);
    form.pcExport->setCurrentIndex(0);
    // The handler runs when the filter dialog opens; returning OK lets the filter query run. The
    // reference dynamic_cast throws std::bad_cast if another form opens first.
    dialogs_.ExpectForm([](ui::ModalForm& f) {
      auto& filtro = dynamic_cast<TFFiltroClientesHeineken&>(f);
      filtro.deFechaAltaIni->setText("01/03/2024");
      filtro.deFechaAltaFin->setText("31/03/2024");
      filtro.edTipoClienteFin->setText("2");
      return ui::ModalResult::OK;
    });
    form.bbFiltrarExportar->click();
  }

  // The dealer code 4711 comes out zero-padded to ten digits at the start of each customer record,
  // and the transmission code names the file, ABC123CLIENTES.DAT by default.
  void Configura(TFImpExpHeineken& form, const std::string& codigo = "ABC123") {
    form.edDirectorioExport->setText(QString::fromStdString(Salida()));
    form.edCodigoTransmision->setText(QString::fromStdString(codigo));
    form.edCodigoConcesionario->setText("4711");
  }

  // Both the folder and the file name hang on the fixture's Entrada(); Fichero assumes the default
  // code ABC123.
  std::string Salida() const { return Entrada() + "/../Salida/Heineken"; }
  fs::path Fichero() const { return fs::path(Salida()) / "ABC123CLIENTES.DAT"; }
};

TEST_F(ExportacionHeinekenTest, FilterFillsTheCustomerListAndExportWritesTheFile) {
  TFImpExpHeineken form;  // it leaves no transaction open: rows come after
  SemillaClientes();
  Configura(form);  // a change of folder empties the lists: first
  Filtra(form);
  TRegistrosCargados& filas = form.RegistrosClientesExport();
  // Both seeded customers pass: 123 by its March registration and 124 by its March change.
  ASSERT_EQ(filas.Count(), 2u);
  EXPECT_EQ(filas.Caption(0), "Cliente a exportar.");
  EXPECT_EQ(filas.Imagen(0), kIconoActualizar);
  EXPECT_EQ(filas.SubItem(0, ceFechaAlta), "07/03/2024");
  EXPECT_EQ(filas.SubItem(0, ceCodCliente), "123");
  // The stored establishment code '0P' is listed as 06.
  EXPECT_EQ(filas.SubItem(0, ceEstablecimiento), "06");
  // The phone '981-00.00 00' keeps only its digits.
  EXPECT_EQ(filas.SubItem(0, ceTelefono), "981000000");
  EXPECT_EQ(filas.SubItem(0, ceSituacion), "Activo");
  EXPECT_EQ(filas.SubItem(0, ceVendedor), "Vendedora");
  // Row 1 is customer 124; its change time is shown in full, seconds included.
  EXPECT_EQ(filas.SubItem(1, ceFechaModif), "15/03/2024 10:15:00");
  EXPECT_TRUE(form.bbExportar->isEnabled());
  EXPECT_TRUE(form.pcExport->isEnabled());
  // The filter's start date is kept as separate texts such as AnioAltaIni; the export builds on
  // them, as the cancelled-filter case below shows.
  EXPECT_EQ(form.AnioAltaIni, "2024");

  // Clear drops the filter's recorded calls so Calls() holds only what the export shows: one
  // summary message with no icon.
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Exportación de clientes completada. 2 clientes exportados. ");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::None);

  // Each expected record is 369 characters, blank where a field is empty; pon writes text at a
  // 1-based position. For customer 123: dealer code at 1-10, date at 11-18, type at 19, 00 at
  // 20-21, customer at 22-29, the NIF cut to its first 9 characters at 30-38, establishment at
  // 39-40 and name from 41.
  std::string primero(369, ' '), segundo(369, ' ');
  auto pon = [](std::string& r, int pos, const std::string& t) {
    r.replace(static_cast<size_t>(pos - 1), t.size(), t);
  };
  // 96 characters of fixed content that sit at 183-278 in both records, right after the A at 182.
  const std::string fijo183 =
      " 0  000000000  000000000  000000000  000000000  000000000  000000000  000000000  "
      "000000000000000";
  pon(primero, 1,
      "0000004711"
      "2024"
      "03"
      "07"
      "2"
      "00"
      "00000123"
      "ES1234567"
      "06"
      "BAR PEPE");
  pon(primero, 71, "PEPE SL");
  pon(primero, 101, "C/ MAYOR 1");
  // Postal code 1500 is zero-padded to 01500, and the town follows at 136 with its Ñ written as
  // the single byte 0xD1.
  pon(primero, 131,
      "01500"
      "CORU\xd1"
      "A");
  // Positions 156-182 hold eight zeros, the phone digits, the null fax as nine zeros and A. After
  // the fixed block, 279-288 holds the salesperson key V1 zero-padded to ten, and the name follows
  // at 289.
  pon(primero, 156,
      "00000000"
      "981000000"
      "000000000"
      "A" +
          fijo183 +
          "00000000V1"
          "Vendedora");
  // The route key loses its spaces and is zero-padded to ten at 319-328, followed by its
  // description.
  pon(primero, 319,
      "0000000012"
      "Ruta doce");
  // The record ends in A for customer 123, registered in the range, while 124, only changed in it,
  // ends in M below.
  pon(primero, 359, "0000000000A");
  // Customer 124 has no NIF, commercial name, address or town, so those stay blank; its empty
  // postal code, phones, salesperson and route become runs of zeros.
  pon(segundo, 1,
      "0000004711"
      "2019"
      "05"
      "02"
      "1"
      "00"
      "00000124");
  pon(segundo, 39,
      "00"
      "BAR LUIS");
  pon(segundo, 131, "00000");
  pon(segundo, 156,
      "00000000"
      "000000000"
      "000000000"
      "A" +
          fijo183 + "0000000000");
  pon(segundo, 319, "0000000000");
  pon(segundo, 359, "0000000000M");
  // Every record ends with \r\n, the last one included.
  EXPECT_EQ(Lee(Fichero()), primero + "\r\n" + segundo + "\r\n");
  EXPECT_EQ(filas.Caption(1), "Cliente exportado.");
  EXPECT_EQ(filas.Imagen(1), kIconoHecho);
  EXPECT_EQ(form.Contador(kClientesExportados), 2);

  // Again: the file is there, and No keeps it and shows nothing more.
  std::ofstream(Fichero(), std::ios::binary) << "viejo";
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::No);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "El fichero ABC123CLIENTES.DAT ya existe en el directorio seleccionado.\n"
            "¿Desea sobreescribirlo?");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Information);
  EXPECT_EQ(Lee(Fichero()), "viejo");
}

TEST_F(ExportacionHeinekenTest, NoTransmissionCodeWritesNothing) {
  TFImpExpHeineken form;  // it leaves no transaction open: rows come after
  SemillaClientes();
  // The transmission code is empty; the filter still loads rows, so only the missing code can stop
  // the export.
  Configura(form, "");
  Filtra(form);
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Debe introducir un código de transmisión en la pestaña de configuración para poder "
            "realizar el envío.\n");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  // The output folder is not even created, and the tab control is enabled again.
  EXPECT_FALSE(fs::exists(Salida()));
  EXPECT_TRUE(form.pcExport->isEnabled());
}

TEST_F(ExportacionHeinekenTest, ErrorsStopTheExportAndLeaveTheOldFile) {
  TFImpExpHeineken form;  // it leaves no transaction open: rows come after
  SemillaClientes();
  Configura(form);
  Filtra(form);
  // The folder and an old file exist beforehand, so the test can see that failed exports leave
  // them as they were.
  fs::create_directories(Salida());
  std::ofstream(Fichero(), std::ios::binary) << "viejo";

  // A cancelled filter leaves the rows with range texts "0": no date.
  dialogs_.Clear();
  // Cancelling the filter keeps the previous rows but leaves the range texts at 0, as DiaAltaIni
  // shows; the export then stops with a Stop message.
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::Cancel; });
  form.bbFiltrarExportar->click();
  EXPECT_EQ(form.RegistrosClientesExport().Count(), 2u);
  EXPECT_EQ(form.DiaAltaIni, "0");
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(Lee(Fichero()), "viejo");

  // A code too long for its slot.
  Semilla("UPDATE CLIENTE SET TIPOESTABLECIMIENTO_HEINEKEN = '123' WHERE CLIENTE_ = 124");
  Filtra(form);
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "El valor '123' del campo 'Establ.' no cabe en 2 posiciones.");
  EXPECT_EQ(Lee(Fichero()), "viejo");
  // Rows handled before the refused one keep what was done to them.
  EXPECT_EQ(form.RegistrosClientesExport().Caption(0), "Cliente exportado.");
  EXPECT_EQ(form.RegistrosClientesExport().Caption(1), "Cliente a exportar.");
  EXPECT_TRUE(form.pcExport->isEnabled());
}

TEST_F(ExportacionHeinekenTest, AnEmptyResultEmptiesTheListAndAnEmptyListWritesAnEmptyFile) {
  // Nothing is seeded, so the filter returns no rows and disables export.
  TFImpExpHeineken form;
  Configura(form);
  Filtra(form);
  EXPECT_EQ(form.RegistrosClientesExport().Count(), 0u);
  EXPECT_FALSE(form.bbExportar->isEnabled());
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  // Called directly because a disabled QPushButton ignores click(); with an empty list it still
  // writes a zero-length file and reports 0 customers.
  form.ExportClientes();
  EXPECT_EQ(dialogs_.Calls().at(0).text,
            "Exportación de clientes completada. 0 clientes exportados. ");
  EXPECT_EQ(Lee(Fichero()), "");
}

}  // namespace

namespace {

// A sales line as the sales filter's query gives it.
std::string LineaVenta(const char* articulo, const char* referencia, double cantidad, double total,
                       double descuento, double porDto, double precio) {
  // std::to_string prints six decimals, so 30.5 becomes CAST(30.500000 AS DOUBLE PRECISION); the
  // cast gives each column one type across the UNION ALL.
  auto n = [](double v) { return "CAST(" + std::to_string(v) + " AS DOUBLE PRECISION)"; };
  // Every line is dated 5 March 2024, with customer 7, type 1 and rebate 3 generating 1.5; FROM
  // RDB$DATABASE yields one row per SELECT.
  return std::string(
             "SELECT CAST('2024-03-05' AS DATE) AS FECHA, '1' AS TIPOCLIENTE_HEINEKEN, "
             "7 AS CLIENTE_, CAST('") +
         articulo + "' AS VARCHAR(20)) AS ARTICULO_, CAST('" + referencia +
         "' AS VARCHAR(20)) AS REFPROVEEDOR, " + n(cantidad) + " AS CANTIDAD, " + n(total) +
         " AS TOTAL, " + n(descuento) + " AS DESCUENTO, " + n(porDto) + " AS POR_DTO, " +
         n(precio) + " AS PRECIO, 3 AS RAPEL_CODIGO, " + n(1.5) +
         " AS RAPEL_GENERADO FROM RDB$DATABASE";
}

TEST_F(ExportacionHeinekenTest, SalesCellsByKindOfLineAndArticlesWithoutReference) {
  TFImpExpHeineken form;
  form.SetIntervaloEventos(0);
  db::Query q(db_, main_);
  // Eight lines: five with a Heineken reference and three without, two of those three for article
  // 1001.
  q.SetSQL(LineaVenta("A1", "R1", 12, 0, 30.5, 0, 2) + " UNION ALL " +
           LineaVenta("10011", "", 1, 1, 0, 0, 1) + " UNION ALL " +
           LineaVenta("A2", "R2", 5, 40, 10, 0, 10) + " UNION ALL " +
           LineaVenta("1001", "", 1, 1, 0, 0, 1) + " UNION ALL " +
           LineaVenta("A3", "R3", 0, 0, 0, 100, 3.2) + " UNION ALL " +
           LineaVenta("1001", "", 2, 2, 0, 0, 1) + " UNION ALL " +
           LineaVenta("A4", "R4", 0, 7, 0, 0, 1) + " UNION ALL " +
           LineaVenta("A5", "R5", -2, -8, 0, 0, 4));
  dialogs_.Expect(ui::ModalResult::OK);
  // Fills the list straight from the query, skipping the filter dialog. Lines without a reference
  // are left out and named once each, in the order met, so 1001 appears a single time.
  form.LoadVentasExport(q);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Las ventas de los siguientes artículos no se exportarán porque no tienen Referencia "
            "de Heineken:\n\n10011, 1001");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);

  TRegistrosCargados& filas = form.RegistrosVentasExport();
  ASSERT_EQ(filas.Count(), 5u);
  // Cells 5 to 11 of a row, read as the list shows them, with a decimal comma.
  auto celdas = [&](size_t i) {
    std::vector<std::string> v;
    for (size_t k = 5; k <= 11; ++k) v.emplace_back(filas.SubItem(i, k));
    return v;
  };
  using V = std::vector<std::string>;
  // A1 has total 0, so its quantity 12 and discount 30,5 € land in cells 9 and 10 while the first
  // cells stay zero.
  EXPECT_EQ(celdas(0), (V{"0", "0 €", "0", "0 €", "12", "30,5 €", "0"}));
  // A2 shows 5 and 50 €, its total 40 plus its discount 10, and 10 € in cell 11.
  EXPECT_EQ(celdas(1), (V{"5", "50 €", "0", "0 €", "0", "0 €", "10 €"}));
  // A3 has zero quantity and total and 100 % off a price of 3.2; only cell 11 shows 3,2 €.
  EXPECT_EQ(celdas(2), (V{"0", "0 €", "0", "0 €", "0", "0 €", "3,2 €"}));
  // A4 has only a total, 7 €, shown with quantity 0 in the first pair.
  EXPECT_EQ(celdas(3), (V{"0", "7 €", "0", "0 €", "0", "0 €", "0 €"}));
  // A5 is negative and goes to cells 7 and 8 instead.
  EXPECT_EQ(celdas(4), (V{"0", "0 €", "-2", "-8 €", "0", "0 €", "0 €"}));
  EXPECT_EQ(filas.Caption(0), "Línea de albarán a exportar.");
  // Other columns: date at 0, customer at 2, rebate code at 12 and generated rebate at 13.
  EXPECT_EQ(filas.SubItem(0, 0), "05/03/2024");
  EXPECT_EQ(filas.SubItem(0, 2), "7");
  EXPECT_EQ(filas.SubItem(0, 12), "3");
  EXPECT_EQ(filas.SubItem(0, 13), "1,5 €");
  EXPECT_TRUE(form.bbExportar->isEnabled());
}

TEST_F(ExportacionHeinekenTest, DeliveryNoteRowsCountNotesBySeriesAndNumber) {
  TFImpExpHeineken form;
  form.SetIntervaloEventos(0);
  // The send date texts are shown joined, without padding, as 4/3/2024 in column 3.
  form.DiaEnvio = "4";
  form.MesEnvio = "3";
  form.AnioEnvio = "2024";
  form.TipoTransmision = 1;
  auto linea = [](int serie, int numero, int lin) {
    return "SELECT " + std::to_string(serie) + " AS SERIE_, " + std::to_string(numero) +
           " AS NUMERO_, " + std::to_string(lin) +
           " AS NUM_LIN, CAST('2024-03-01 10:00' AS TIMESTAMP) AS FECHA, 'H1' AS "
           "CODIGO_HEINEKEN, 'R1' AS REFPROVEEDOR, 'Cerveza' AS NOMBRE, "
           "CAST(2.5 AS DOUBLE PRECISION) AS CANTIDAD, '2' AS TIPOCLIENTE_HEINEKEN, "
           "CAST('L1' AS VARCHAR(10)) AS LOTE FROM RDB$DATABASE";
  };
  db::Query q(db_, main_);
  // Four lines: two of note 1/7, one of 2/7 with the same number in another series, and one with a
  // seven-digit number.
  q.SetSQL(linea(1, 7, 1) + " UNION ALL " + linea(1, 7, 2) + " UNION ALL " + linea(2, 7, 1) +
           " UNION ALL " + linea(2, 1234567, 1));
  form.LoadAlbaranesExport(q);
  TRegistrosCargados& filas = form.RegistrosAlbaranesExport();
  ASSERT_EQ(filas.Count(), 4u);
  // Notes are counted by distinct series and number, so the two lines of 1/7 count once, giving
  // three; the line counter stays 0 here.
  EXPECT_EQ(form.Contador(kNumAlbaranes), 3);
  EXPECT_EQ(form.Contador(kNumLineas), 0);
  std::vector<std::string> primera;
  for (size_t k = 0; k < 11; ++k) primera.emplace_back(filas.SubItem(0, k));
  // The key pads the series to four and the number to six digits; the quantity keeps its decimal
  // comma.
  EXPECT_EQ(primera,
            (std::vector<std::string>{"0001/000007", "H1", "01/03/2024 10:00:00", "4/3/2024", "R1",
                                      "Cerveza", "D", "2,5", "2", "1", "L1"}));
  // A number longer than six digits is written in full, not cut.
  EXPECT_EQ(filas.SubItem(3, 0), "0002/1234567");
}

}  // namespace
