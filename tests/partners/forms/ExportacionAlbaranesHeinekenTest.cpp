/*
 * Exercises the Heineken delivery-note export, which writes three fixed-width .DAT files for the
 * filtered lines, stamps each exported line with the summary number and advances that number in
 * the window and in the configuration. The fixture fixes the clock, seeds one customer, two
 * articles and notes whose numbers repeat across series, and filters the "Albaranes" page through
 * a scripted dialog. Helpers read back the stamps from LINEASALIDA and place or check files of an
 * earlier export. A stopped or refused export must leave the old files, the stamps and the number
 * untouched.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "partners/heineken/EscritorHeineken.h"
#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/forms/EditFecha.h"
#include "partners/heineken/forms/uFFiltroAlbaranesHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"
#include "tests/partners/FormularioSocioFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace heineken;

// Reads in binary mode so that the "\r\n" record endings reach the comparison unchanged.
std::string Lee(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The names of the three files for transmission code "ABC123", used both to place old files and to
// check them.
const char* const kFicheros[] = {"ABC123ALBAT_02.DAT", "ABC123ALBAT_01.DAT", "ABC123ALBAT_00.DAT"};

class ExportacionAlbaranesHeinekenTest : public partners_test::FormularioSocioTest {
protected:
  ExportacionAlbaranesHeinekenTest() {
    // A fixed current time keeps any date the export derives from "now" stable across runs.
    SetFixedNow(EncodeDate(2024, 6, 15) + EncodeTime(12, 0, 0));
    // "LOTE" is the property read from VAL_PROP_LIN_SAL as a line's lot, matching the PROPIEDAD_
    // written by Linea.
    cfg_.SetPropiedadLoteHeineken("LOTE");
    cfg_.SetSerieEnvioHeineken("1");
    // 15 is the first summary number; a successful export stamps it on the lines and leaves 16 as
    // the next one.
    cfg_.SetHeinekenAlbaranResumen(15);
    // Customer 4711 (Heineken type 2), two beers, and three lines of two notes
    // that share the number 123 in series 1 and 2; a note whose stock is not
    // applied stays out.
    Inserta(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, TIPOCLIENTE_HEINEKEN, CODIGO_HEINEKEN) VALUES "
        "(4711, 'Bar', '2', '4711')");
    Inserta(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_) VALUES "
        "('A1', 'Cerveza', '12345', 'CER')");
    Inserta(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_) VALUES "
        "('A2', 'Tostada', '777', 'CER')");
    Nota(1, 123, "2024-03-05", "S");
    Nota(2, 123, "2024-03-06", "S");
    Nota(1, 200, "2024-03-06", "N");
    Linea(1, 123, 2, "A1", 24, "L01");
    Linea(2, 123, 1, "A1", 6, "L01");
    Linea(2, 123, 2, "A2", 3, nullptr);
    Linea(1, 200, 1, "A1", 5, nullptr);
  }
  // Restores the clock so that later tests do not inherit the fixed time.
  ~ExportacionAlbaranesHeinekenTest() override { SetFixedNow(0); }

  // Every note is of type 10 and belongs to customer 4711; stock 'N' keeps a note out of the
  // filter.
  void Nota(int serie, int numero, const char* fecha, const char* stock) {
    Inserta(
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK, CLIENTE_) "
        "VALUES (10, " +
        std::to_string(serie) + ", " + std::to_string(numero) + ", '" + fecha + "', '" + stock +
        "', 4711)");
  }
  void Linea(int serie, int numero, int lin, const char* articulo, int cantidad, const char* lote) {
    const std::string clave =
        std::to_string(serie) + ", " + std::to_string(numero) + ", " + std::to_string(lin);
    Inserta(
        "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD) "
        "VALUES (10, " +
        clave + ", '" + articulo + "', " + std::to_string(cantidad) + ")");
    // Only lines given a lot get a property row; lines without one are written with blanks in the
    // lot field.
    if (lote != nullptr)
      Inserta(
          "INSERT INTO VAL_PROP_LIN_SAL (TIPO_, SERIE_, NUMERO_, NUM_LIN, PROPIEDAD_, "
          "VALOR_LIN) VALUES (10, " +
          clave + ", 'LOTE', '" + lote + "')");
  }

  // The window on "Albaranes", filtered with the defaults and a send date of
  // 7 March 2024.
  void Filtra(TFImpExpHeineken& form) {
    // With the interval set to 0, the export processes pending events as it goes, which lets a
    // queued page change take effect partway through.
    form.SetIntervaloEventos(0);
    form.edDirectorioExport->setText(QString::fromStdString(Salida()));
    form.edCodigoTransmision->setText("ABC123");
    form.edCodigoConcesionario->setText("999");
    // Page 1 of pcExport is the delivery-note page used by bbExportar.
    form.pcExport->setCurrentIndex(1);
    dialogs_.ExpectForm([](ui::ModalForm& f) {
      dynamic_cast<TFFiltroAlbaranesHeineken&>(f).deFechaEnvio->setText("07/03/2024");
      return ui::ModalResult::OK;
    });
    form.bbFiltrarExportar->click();
    dialogs_.Clear();
  }

  // The summary number each line carries, in key order.
  std::vector<int> Sellos() {
    std::vector<int> sellos;
    db::Transaction tr(db_);
    db::Query q(db_, tr);
    q.SetSQL("SELECT ALBARANRESUMEN_HEINEKEN FROM LINEASALIDA ORDER BY SERIE_, NUMERO_, NUM_LIN");
    q.ForEachRow([&](db::Query& r) { sellos.push_back(r.Fields(0).AsInteger()); });
    return sellos;
  }

  // Files of an earlier export, which a failed one must leave as they are.
  void FicherosViejos() {
    // The same content in all three files makes every overwrite question appear and shows any
    // change to them.
    fs::create_directories(Salida());
    for (const char* f : kFicheros) std::ofstream(fs::path(Salida()) / f) << "viejo";
  }
  void ExpectFicherosViejos() {
    for (const char* f : kFicheros) EXPECT_EQ(Lee(fs::path(Salida()) / f), "viejo") << f;
    // Exactly three entries means that no temporary or partial file was left beside the old ones.
    EXPECT_EQ(std::distance(fs::directory_iterator(Salida()), fs::directory_iterator()), 3);
  }

  std::string Salida() const { return Entrada() + "/../Salida/Heineken"; }
};

std::string Blancos(size_t n) { return std::string(n, ' '); }

TEST_F(ExportacionAlbaranesHeinekenTest, ExportWritesTheThreeFilesStampsTheLinesAndAdvances) {
  TFImpExpHeineken form;
  Filtra(form);
  // Note 1/200 is excluded by its stock flag, leaving the three lines of the two notes numbered
  // 123.
  ASSERT_EQ(form.RegistrosAlbaranesExport().Count(), 3u);
  EXPECT_TRUE(form.bbExportar->isEnabled());

  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  const std::string final =
      "Exportación de albaranes completada. Se han exportado 3 línea(s) y 2 albarán(es).\n";
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Exportación de Albaranes");
  EXPECT_EQ(dialogs_.Calls()[0].text, final);
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::None);
  EXPECT_EQ(form.StatusPanel1->text().toStdString(), final);

  const fs::path salida(Salida());
  // A line without a lot is padded with 35 blanks, the same width as 20 blanks, the 3-character
  // lot and 12 blanks on the lines that have one.
  EXPECT_EQ(Lee(salida / "ABC123ALBAT_02.DAT"),
            "000123010000004711202403052024030700000000000001234"
            "5V0000000000024000" +
                Blancos(20) + "L01" + Blancos(12) + "\r\n" +
                "000123010000004711202403062024030700000000000001234"
                "5V0000000000006000" +
                Blancos(20) + "L01" + Blancos(12) + "\r\n" +
                "000123010000004711202403062024030700000000000000077"
                "7V0000000000003000" +
                Blancos(35) + "\r\n");
  // The summary file has one row per article: A1 merges its 24 and 6 units from both notes, and A2
  // keeps its 3.
  EXPECT_EQ(Lee(salida / "ABC123ALBAT_01.DAT"),
            "000000150000000999202403062024030700000000000001234"
            "5V1000000000030000" +
                Blancos(20) + "L01" + Blancos(12) + "\r\n" +
                "000000150000000999202403062024030700000000000000077"
                "7V1000000000003000" +
                Blancos(35) + "\r\n");
  // Equal numbers in two series are two notes, with a header each.
  EXPECT_EQ(Lee(salida / "ABC123ALBAT_00.DAT"),
            "2024030520240307000000150000000999000123010000004711"
            "20000000999\r\n"
            "2024030620240307000000150000000999000123010000004711"
            "20000000999\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(salida), fs::directory_iterator()), 3);

  // The value 0 in second place is note 1/200, which was not selected and so was not stamped.
  EXPECT_EQ(Sellos(), (std::vector<int>{15, 0, 15, 15}));  // 1/200 not selected
  EXPECT_EQ(form.edSiguienteAlbaranResumen->text(), "16");
  // The next number is also saved in the configuration, so a new window starts from 16.
  EXPECT_EQ(Config("Ulvestra", "HeinekenAlbaranResumen"), "16");
  ASSERT_EQ(form.RegistrosAlbaranesResumen().Count(), 1u);
  EXPECT_EQ(form.RegistrosAlbaranesResumen().SubItem(0, 0), "15");
  EXPECT_TRUE(form.pcExport->isEnabled());
  EXPECT_TRUE(form.tsConfiguracion->isEnabled());
}

// Whatever stops the export, the lines keep their stamps, the number stays
// and the files of the last export stay on disk with no temporary beside them.
TEST_F(ExportacionAlbaranesHeinekenTest, AnExportThatStopsChangesNothing) {
  // Each case sets up one way of stopping the export before the click and lists the boxes that
  // should appear; an empty list means none.
  struct Caso {
    const char* nombre;
    std::function<void(TFImpExpHeineken&)> prepara;
    std::vector<std::string> textos;  // the boxes shown, in order
  } casos[] = {
      {"No to the ALBAT_01.DAT question",
       [this](TFImpExpHeineken&) {
         dialogs_.Expect(ui::ModalResult::Yes);
         dialogs_.Expect(ui::ModalResult::No);
       },
       {"El fichero ABC123ALBAT_02.DAT ya existe en el directorio seleccionado.\n"
        "¿Desea sobreescribirlo?",
        "El fichero ABC123ALBAT_01.DAT ya existe en el directorio seleccionado.\n"
        "¿Desea sobreescribirlo?"}},
      {"a summary query that fails",
       [this](TFImpExpHeineken& form) {
         form.Query1->SetSQL("SELECT CANTIDAD FROM NO_EXISTE");
         dialogs_.Expect(ui::ModalResult::Yes);
         dialogs_.Expect(ui::ModalResult::OK);
       },
       {"El fichero ABC123ALBAT_02.DAT ya existe en el directorio seleccionado.\n"
        "¿Desea sobreescribirlo?",
        "Error '*' generando fichero ALBAT_01.DAT. Proceso cancelado."}},
      {"a page change while the lines are written",
       [](TFImpExpHeineken& form) {
         // Queued with a zero delay, so the page change runs only once the export processes events
         // during the write.
         QTimer::singleShot(0, &form, [&form] { form.pcImport->setCurrentIndex(1); });
       },
       {}},
      // Last: the line stays deleted.
      {"a line deleted by another workstation after the filter",
       [this](TFImpExpHeineken&) {
         Inserta("DELETE FROM LINEASALIDA WHERE SERIE_ = 2 AND NUMERO_ = 123 AND NUM_LIN = 2");
       },
       {}},
  };
  // Each round uses a fresh form and freshly written old files, so what one case leaves behind
  // does not carry into the next.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TFImpExpHeineken form;
    Filtra(form);
    FicherosViejos();
    c.prepara(form);
    form.bbExportar->click();
    // A "*" stands for the server's own text.
    ASSERT_EQ(dialogs_.Calls().size(), c.textos.size());
    for (size_t i = 0; i < c.textos.size(); ++i) {
      const std::string& texto = dialogs_.Calls()[i].text;
      const std::string& esperado = c.textos[i];
      // The text before the '*' must match as a prefix and the text after it as a suffix.
      const size_t comodin = esperado.find('*');
      if (comodin == std::string::npos) {
        EXPECT_EQ(texto, esperado);
      } else {
        EXPECT_EQ(texto.substr(0, comodin), esperado.substr(0, comodin));
        EXPECT_TRUE(texto.ends_with(esperado.substr(comodin + 1))) << texto;
      }
    }
    dialogs_.Clear();
    ExpectFicherosViejos();
    for (int sello : Sellos()) EXPECT_EQ(sello, 0);
    EXPECT_EQ(form.edSiguienteAlbaranResumen->text(), "15");
    EXPECT_EQ(Config("Ulvestra", "HeinekenAlbaranResumen"), "15");
    EXPECT_TRUE(form.RegistrosAlbaranesResumen().Empty());
    EXPECT_TRUE(form.tsConfiguracion->isEnabled());
  }
}

TEST_F(ExportacionAlbaranesHeinekenTest, ALineRefusedByItsSlotStopsTheExportWithTheFileError) {
  // A seven-digit note number is too wide for the six-position field of the lines file.
  Nota(1, 1234567, "2024-03-07", "S");
  Linea(1, 1234567, 1, "A1", 1, nullptr);
  TFImpExpHeineken form;
  Filtra(form);
  ASSERT_EQ(form.RegistrosAlbaranesExport().Count(), 4u);
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, form.windowTitle().toStdString());
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Error 'El valor '1234567' del campo 'Num. Albarán' no cabe en 6 posiciones.' "
            "generando fichero ALBAT_02.DAT. Proceso cancelado.");
  // Nothing is written at all: the output folder is either missing or empty.
  EXPECT_FALSE(fs::exists(Salida()) &&
               fs::directory_iterator(Salida()) != fs::directory_iterator());
  for (int sello : Sellos()) EXPECT_EQ(sello, 0);
  EXPECT_EQ(form.edSiguienteAlbaranResumen->text(), "15");
}

TEST_F(ExportacionAlbaranesHeinekenTest, NothingToExportOrABadNumberIsRefusedBeforeAnyWrite) {
  TFImpExpHeineken form;
  form.edDirectorioExport->setText(QString::fromStdString(Salida()));
  form.edCodigoTransmision->setText("ABC123");
  dialogs_.Expect(ui::ModalResult::OK);
  // Called before any filter, so there are no lines and the export stops with a Stop box.
  form.ExportAlbaranes();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "No hay líneas de albarán para exportar.");
  EXPECT_EQ(dialogs_.Calls()[0].caption, form.windowTitle().toStdString());
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  dialogs_.Clear();

  struct Caso {
    const char* numero;
    const char* texto;
  } casos[] = {{"0", "El número de albarán resumen debe ser mayor que cero."},
               {"-3", "El número de albarán resumen debe ser mayor que cero."},
               {"quince", "El albarán resumen debe ser un número."}};
  // The filter is applied once, so each bad number below is refused with lines available.
  Filtra(form);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.numero);
    form.edSiguienteAlbaranResumen->setText(c.numero);
    dialogs_.Expect(ui::ModalResult::OK);
    form.bbExportar->click();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text, c.texto);
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
    dialogs_.Clear();
    // The rejected text is left in the field as typed.
    EXPECT_EQ(form.edSiguienteAlbaranResumen->text(), c.numero);
  }
  // None of the refusals created the output folder, and the saved number and the stamps stay as
  // they were.
  EXPECT_FALSE(fs::exists(Salida()));
  EXPECT_EQ(Config("Ulvestra", "HeinekenAlbaranResumen"), "15");
  for (int sello : Sellos()) EXPECT_EQ(sello, 0);
}

}  // namespace
