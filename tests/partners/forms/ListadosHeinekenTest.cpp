/*
 * Tests the three summary-note listings of the Heineken import/export form against a test
 * database. The fixture copies both report definitions into the common Formatos folder, names a
 * printer that does not exist, and stamps sales-note lines with summary number 15. Before each
 * button press a test queues answers on dialogs_ for the printer dialog, preview or message box it
 * expects; ImprimeAPdf and Previsualiza build those answers. Printed output is read back through
 * pdftotext, and one test runs the definitions directly through report::TInforme to check their
 * rows and totals.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPrinter>

#include "partners/heineken/forms/uImpExpHeineken.h"
#include "platform/ini/IniFile.h"
#include "tests/partners/FormularioSocioFixture.h"
#include "ui/ExListView.h"
#include "ui/FBusquedaBaseForm.h"
#include "util/VistaPaths.h"

namespace {

namespace fs = std::filesystem;
using report::TInformeQt;

// Every failure message must start with this text; the tests check it with rfind at position 0,
// which only matches a prefix.
const std::string kProblema = "Ha habido algún problema generando listado:\r\r";

// The text of a PDF as pdftotext lays it out (one table row a line).
std::string TextoPdf(const std::string& pdf) {
  // The trailing "-" sends the text to standard output so popen can read it; the quotes keep a
  // path with spaces as one argument.
  const std::string orden = "pdftotext -layout '" + pdf + "' -";
  std::string texto;
  // If the command cannot be started the result stays empty, so every "present" check then fails
  // rather than passing silently.
  if (FILE* p = ::popen(orden.c_str(), "r")) {
    char buf[4096];
    // Reads in 4 KB chunks until fread returns 0, which covers both end of output and a read
    // error.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) texto.append(buf, n);
    ::pclose(p);
  }
  return texto;
}

class ListadosHeinekenTest : public partners_test::FormularioSocioTest {
protected:
  ListadosHeinekenTest() {
    // Our report definitions where the program looks for them, as the run
    // script puts them.
    fs::create_directories(Formatos());
    for (const char* f :
         {"ListadoResumenPorArticuloHeineken.rpt", "ListadoResumenPortesHeineken.rpt"})
      fs::copy_file(fs::path(TARVEX_SOURCE_DIR) / "partners/heineken/reports" / f,
                    fs::path(Formatos()) / f, fs::copy_options::overwrite_existing);
    // The printer preference checked later in the preview test; it must survive even though no
    // such printer exists.
    TIniFile(folders_.UserFile("3KWOB.ini")).WriteString("Impresion", "Impresora", "NoExiste");
    // Summary note 15: two delivery notes, three articles; a note whose
    // stock is not applied and a line of another document type also carry
    // the number and must appear nowhere.
    Inserta(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR) VALUES ('ART-A', 'TERCIO', "
        "'HK-111')");
    Inserta(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR) VALUES ('ART-B', 'BARRIL', "
        "'HK-222')");
    Inserta(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR) VALUES ('ART-C', 'QUINTO', "
        "'HK-333')");
    // Only notes 100 and 101 are both of type 10 and applied to stock ("S"), so only their lines
    // count towards summary 15.
    Nota(10, 100, "S", "BAR PEPE");
    Nota(10, 101, "S", "CASA LOLA");
    Nota(10, 102, "N", "SIN STOCK");
    Nota(11, 100, "S", "OTRO TIPO");
    // Expected per-article totals for summary 15: ART-A 2+5 = 7 for 10+25 = 35,00, ART-B 3 for
    // 20,00, ART-C 1 for 4,00, so 11 units and 59,00 in all.
    Linea(10, 100, 1, "ART-A", 2, 10);
    Linea(10, 100, 2, "ART-B", 3, 20);
    Linea(10, 101, 1, "ART-A", 5, 25);
    Linea(10, 101, 2, "ART-C", 1, 4);
    // The excluded lines carry 100 units and 1000, so "100,00" or "1.000" showing up in a listing
    // means they leaked in.
    Linea(10, 102, 1, "ART-B", 100, 1000);
    Linea(11, 100, 1, "ART-C", 100, 1000);
  }

  std::string Formatos() const {
    return TVistaPaths::GetInstance().GetCommonDataFolder() + "/Formatos";
  }
  void Nota(int tipo, int numero, const char* stock, const char* cliente) {
    // The day of the note is numero % 10 + 1, so note 100 falls on day 1 and note 101 on day 2, as
    // the freight rows expect.
    Inserta(
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK, CLIENTE_, "
        "NOMCLI) VALUES (" +
        std::to_string(tipo) + ", 1, " + std::to_string(numero) + ", '2026-03-0" +
        std::to_string(numero % 10 + 1) + "', '" + stock + "', 7, '" + cliente + "')");
  }
  void Linea(int tipo, int numero, int lin, const char* articulo, double cantidad, double importe,
             int resumen = 15) {
    Inserta(
        "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
        "IMPORTETOTAL, ALBARANRESUMEN_HEINEKEN) VALUES (" +
        std::to_string(tipo) + ", 1, " + std::to_string(numero) + ", " + std::to_string(lin) +
        ", '" + articulo + "', " + std::to_string(cantidad) + ", " + std::to_string(importe) +
        ", " + std::to_string(resumen) + ")");
  }
  // Clears the selection first, so an empty list leaves no row selected; each index selects its
  // whole row.
  static void Elige(TFImpExpHeineken& form, std::vector<int> filas) {
    auto* m = form.lvAlbaranesResumen->model();
    form.lvAlbaranesResumen->selectionModel()->clearSelection();
    for (int f : filas)
      form.lvAlbaranesResumen->selectionModel()->select(
          m->index(f, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Answers the printer dialog by printing to a PDF file, as "print to
  // file" would.
  std::string ImprimeAPdf() {
    // The counter gives each listing its own file, so a later listing cannot be mistaken for an
    // earlier one's output.
    const std::string pdf = folders_.Common() + "/listado" + std::to_string(++pdfs_) + ".pdf";
    dialogs_.ExpectForm([pdf](ui::ModalForm& f) {
      // The handler runs only when the form opens its modal; a different form there makes
      // dynamic_cast throw.
      auto& forma = dynamic_cast<TInformeQt::FormaImprimir&>(f);
      forma.Printer().setOutputFormat(QPrinter::PdfFormat);
      forma.Printer().setOutputFileName(QString::fromStdString(pdf));
      return ui::ModalResult::OK;
    });
    return pdf;
  }
  // Answers the preview, keeping what it shows.
  void Previsualiza(std::string& html, bool& maximizada) {
    // Captures html and maximizada by reference, so they must still be alive when the button is
    // pressed after this call.
    dialogs_.ExpectForm([&](ui::ModalForm& f) {
      EXPECT_EQ(f.FormName(), "Vista Previa");
      auto& forma = dynamic_cast<TInformeQt::FormaVistaPrevia&>(f);
      html = forma.Html();
      maximizada = forma.Maximizada();
      return ui::ModalResult::OK;
    });
  }
  int pdfs_ = 0;
};

// Each case presses one listing button with the preview off and prints to a fresh PDF, then looks
// for substrings that must and must not appear.
TEST_F(ListadosHeinekenTest, EachListingPrintsTheStampedLinesOfAppliedSalesNotes) {
  struct Caso {
    const char* nombre;
    void (TFImpExpHeineken::*boton)();
    std::vector<std::string> presentes, ausentes;
  } casos[] = {
      {"por artículo Tarvex-ERP",
       &TFImpExpHeineken::bbListadoArtTarvexClick,
       {"ART-A", "TERCIO", "ART-B", "ART-C", "Albarán resumen: 15", "59,00", "11"},
       {"HK-111", "100,00", "1.000"}},
      {"por artículo Heineken",
       &TFImpExpHeineken::bbListadoArtHESAClick,
       {"HK-111", "HK-222", "HK-333", "TERCIO", "59,00"},
       {"ART-A", "1.000"}},
      {"de portes",
       &TFImpExpHeineken::bbListadoPortesClick,
       {"1/100", "1/101", "BAR PEPE", "CASA LOLA", "30,00", "29,00", "59,00"},
       {"1/102", "SIN STOCK", "OTRO TIPO"}},
  };
  TFImpExpHeineken form;
  // Without the preview the button goes straight to the printer dialog, which ImprimeAPdf answers.
  form.cbVistaPrevia->setChecked(false);
  Elige(form, {0});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string pdf = ImprimeAPdf();
    (form.*c.boton)();
    // Exactly one call means only the printer dialog opened; any error message would make a
    // second.
    ASSERT_EQ(dialogs_.Calls().size(), 1u);  // the printer dialog, no message
    EXPECT_EQ(dialogs_.Calls()[0].kind, Kind::Modal);
    const std::string texto = TextoPdf(pdf);
    for (const std::string& s : c.presentes) EXPECT_NE(texto.find(s), std::string::npos) << s;
    for (const std::string& s : c.ausentes) EXPECT_EQ(texto.find(s), std::string::npos) << s;
    // Clears the recorded calls so the count for the next case starts again from zero.
    dialogs_.Clear();
  }
  // One line per ERP article with its quantity and amount, then the total.
  const std::string pdf = ImprimeAPdf();
  form.bbListadoArtTarvexClick();
  std::istringstream texto(TextoPdf(pdf));
  std::vector<std::vector<std::string>> filas;
  // Keeps only lines whose first word starts with "ART-" or is "Total"; splitting on whitespace
  // drops empty cells, so the Total row has three words here, unlike the four cells of the direct
  // report run.
  for (std::string linea; std::getline(texto, linea);) {
    std::istringstream palabras(linea);
    std::vector<std::string> fila;
    for (std::string p; palabras >> p;) fila.push_back(p);
    if (!fila.empty() && (fila[0].rfind("ART-", 0) == 0 || fila[0] == "Total"))
      filas.push_back(fila);
  }
  const std::vector<std::vector<std::string>> esperadas = {{"ART-A", "TERCIO", "7", "35,00"},
                                                           {"ART-B", "BARRIL", "3", "20,00"},
                                                           {"ART-C", "QUINTO", "1", "4,00"},
                                                           {"Total", "11", "59,00"}};
  EXPECT_EQ(filas, esperadas);
}

TEST_F(ListadosHeinekenTest, TheDefinitionsGiveTheRowsAndTotalsOfOneSummaryNote) {
  // Stamps an extra ART-C line on note 101 with summary 16, so 16 yields one row of 50 units and
  // 500,00 and leaves summary 15 unchanged.
  Linea(10, 101, 3, "ART-C", 50, 500, 16);
  using Filas = std::vector<std::vector<std::string>>;
  const std::string articulo = "ListadoResumenPorArticuloHeineken.rpt";
  const std::string portes = "ListadoResumenPortesHeineken.rpt";
  // modo is passed as pCodigoArticulo: as the expected rows show, "G" lists the ERP code ARTICULO_
  // and "H" the supplier reference REFPROVEEDOR.
  struct Caso {
    std::string fichero, modo, resumen;
    Filas filas;
  } casos[] = {
      {articulo,
       "G",
       "15",
       {{"ART-A", "TERCIO", "7", "35,00"},
        {"ART-B", "BARRIL", "3", "20,00"},
        {"ART-C", "QUINTO", "1", "4,00"},
        {"Total", "", "11", "59,00"}}},
      {articulo,
       "H",
       "15",
       {{"HK-111", "TERCIO", "7", "35,00"},
        {"HK-222", "BARRIL", "3", "20,00"},
        {"HK-333", "QUINTO", "1", "4,00"},
        {"Total", "", "11", "59,00"}}},
      {articulo, "G", "16", {{"ART-C", "QUINTO", "50", "500,00"}, {"Total", "", "50", "500,00"}}},
      {articulo, "H", "99", {{"Total", "", "0", "0,00"}}},
      {portes,
       "G",
       "15",
       {{"1/100", "01/03/2026", "7", "BAR PEPE", "5", "30,00"},
        {"1/101", "02/03/2026", "7", "CASA LOLA", "6", "29,00"},
        {"Total", "", "", "", "11", "59,00"}}},
      {portes, "G", "99", {{"Total", "", "", "", "0", "0,00"}}},
  };
  // Summary 99 matches no line, yet each definition still ends in a Total row of zero, which the
  // final check relies on.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero + " " + c.modo + " " + c.resumen);
    report::TInforme informe;
    informe.SetReportName(Formatos() + "/" + c.fichero);
    informe.SetParamValue("pCodigoArticulo", c.modo);
    informe.SetParamValue("pNumeroAlbaranResumen", c.resumen);
    // Runs the definition on its own, with no form, printer or preview involved.
    const report::Resultado r = informe.Ejecuta(db_, main_);
    Filas filas;
    for (const report::Fila& f : r.filas) filas.push_back(f.celdas);
    EXPECT_EQ(filas, c.filas);
    EXPECT_EQ(r.filas.back().tipo, report::Fila::Tipo::Total);
  }
}

TEST_F(ListadosHeinekenTest, ThePreviewOpensMaximisedAndReadsCurrentDataEachTime) {
  TFImpExpHeineken form;
  // The preview box starts checked, so the button opens the preview that Previsualiza answers.
  ASSERT_TRUE(form.cbVistaPrevia->isChecked());
  Elige(form, {0});
  std::string html;
  bool maximizada = false;
  Previsualiza(html, maximizada);
  form.bbListadoArtTarvexClick();
  EXPECT_TRUE(maximizada);
  EXPECT_NE(html.find("ART-B"), std::string::npos);
  // A printer that does not exist here is still the one asked for; the
  // printer itself falls back on the default.
  EXPECT_EQ(form.CRPE.PrinterName(), "NoExiste");

  // The lines deleted after stamping: headers and zero totals.
  Inserta("DELETE FROM LINEASALIDA");
  // After every line is deleted the two other listings must still show the header and a bold zero
  // total, which proves each press reruns the query rather than reusing the first result.
  for (auto boton :
       {&TFImpExpHeineken::bbListadoArtHESAClick, &TFImpExpHeineken::bbListadoPortesClick}) {
    Previsualiza(html, maximizada);
    (form.*boton)();
    EXPECT_EQ(html.find("ART-B"), std::string::npos);
    EXPECT_EQ(html.find("HK-222"), std::string::npos);
    EXPECT_NE(html.find("Albarán resumen: 15"), std::string::npos);
    EXPECT_NE(html.find("<b>0,00</b>"), std::string::npos);
  }
  // Nothing may be left queued: every expected preview must actually have been opened.
  EXPECT_EQ(dialogs_.Pending(), 0u);
}

TEST_F(ListadosHeinekenTest, TheCompanyCopyServesThePerArticleListingsOnly) {
  // A company-specific copy of each definition, with "EMPRESA " inserted at the start of its title
  // so its output can be told apart.
  const std::string empresa = TVistaPaths::GetInstance().GetCommonDataFolder() + "/Formatos BD3";
  fs::create_directories(empresa);
  for (const char* f :
       {"ListadoResumenPorArticuloHeineken.rpt", "ListadoResumenPortesHeineken.rpt"}) {
    std::ifstream in(fs::path(Formatos()) / f);
    std::string texto((std::istreambuf_iterator<char>(in)), {});
    // 11 is the length of the searched text "titulo": ", so the word goes right after the opening
    // quote of the title value.
    texto.replace(texto.find("\"titulo\": \"") + 11, 0, "EMPRESA ");
    std::ofstream(fs::path(empresa) / f) << texto;
  }
  TFImpExpHeineken form;
  Elige(form, {0});
  std::string html;
  bool maximizada = false;
  Previsualiza(html, maximizada);
  form.bbListadoArtTarvexClick();
  // The per-article listing takes the company copy, while the freight listing below keeps using
  // the common one.
  EXPECT_NE(html.find("EMPRESA"), std::string::npos);
  Previsualiza(html, maximizada);
  form.bbListadoPortesClick();
  EXPECT_EQ(html.find("EMPRESA"), std::string::npos);
}

TEST_F(ListadosHeinekenTest, WithoutExactlyOneRowNothingIsListed) {
  // A second summary note (16) gives the list two rows, so selecting rows 0 and 1 is possible.
  Nota(10, 103, "S", "OTRA");
  Inserta(
      "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, "
      "ALBARANRESUMEN_HEINEKEN) VALUES (10, 1, 103, 1, 'ART-A', 16)");
  TFImpExpHeineken form;
  // Tries both no selection and two rows; each button must refuse with a stop message and open no
  // printer dialog.
  for (std::vector<int> filas : {std::vector<int>{}, std::vector<int>{0, 1}}) {
    Elige(form, filas);
    for (auto [boton, caption] :
         {std::pair{&TFImpExpHeineken::bbListadoArtTarvexClick,
                    std::string("Generación de listados.")},
          std::pair{&TFImpExpHeineken::bbListadoArtHESAClick,
                    std::string("Generación de listados.")},
          std::pair{&TFImpExpHeineken::bbListadoPortesClick, TituloAplicacion().toStdString()}}) {
      // Answers the message box; a single recorded call shows nothing else opened.
      dialogs_.Expect(ui::ModalResult::OK);
      (form.*boton)();
      ASSERT_EQ(dialogs_.Calls().size(), 1u);
      EXPECT_EQ(dialogs_.Calls()[0].text,
                "Debe seleccionar un albarán resumen para imprimir el listado");
      EXPECT_EQ(dialogs_.Calls()[0].caption, caption);
      EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
      dialogs_.Clear();
    }
  }
}

TEST_F(ListadosHeinekenTest, AMissingOrBrokenDefinitionIsReportedAndNothingPrinted) {
  const std::string articulo = Formatos() + "/ListadoResumenPorArticuloHeineken.rpt";
  const std::string portes = Formatos() + "/ListadoResumenPortesHeineken.rpt";
  TFImpExpHeineken form;
  form.cbVistaPrevia->setChecked(false);
  Elige(form, {0});
  // The query runs when the report prints, after the printer dialog; a
  // definition that cannot be read or set fails before it.
  auto falla = [&](void (TFImpExpHeineken::*boton)(), const std::string& contiene,
                   bool trasDialogo = false) {
    std::string pdf;
    if (trasDialogo) pdf = ImprimeAPdf();
    dialogs_.Expect(ui::ModalResult::OK);
    (form.*boton)();
    ASSERT_EQ(dialogs_.Calls().size(), trasDialogo ? 2u : 1u);
    const auto& m = dialogs_.Calls().back();
    EXPECT_EQ(m.kind, Kind::Message);
    EXPECT_EQ(m.caption, TituloAplicacion().toStdString());
    EXPECT_EQ(m.icon, ui::MsgIcon::Stop);
    EXPECT_EQ(m.text.rfind(kProblema, 0), 0u) << m.text;
    EXPECT_NE(m.text.find(contiene), std::string::npos) << m.text;
    if (trasDialogo) {
      EXPECT_FALSE(fs::exists(pdf));
    }
    dialogs_.Clear();
  };
  // With the definition gone, the message names the full path in the common folder.
  fs::remove(articulo);
  falla(&TFImpExpHeineken::bbListadoArtTarvexClick,
        "No se encuentra el fichero de formato " + articulo);
  fs::remove(portes);
  // No company copy either: the freight listing names the common file.
  falla(&TFImpExpHeineken::bbListadoPortesClick, "No se encuentra el fichero de formato " + portes);

  // Each broken definition is written over the removed per-article file; only the failing query
  // gets past reading and parameter setup, so only it reaches the printer dialog.
  struct Caso {
    const char* nombre;
    std::string texto;
    std::string contiene;
    bool trasDialogo = false;
  } casos[] = {
      {"not JSON", "{ esto no", "no válido"},
      {"unknown parameter",
       R"({"sql": "SELECT 1 AS X FROM RDB$DATABASE WHERE 1 = :pNumeroAlbaranResumen", "columnas": [{"campo": "X"}]})",
       "pCodigoArticulo"},
      {"failing query",
       R"({"sql": "SELECT NOHAY FROM RDB$DATABASE WHERE :pCodigoArticulo = :pNumeroAlbaranResumen", "columnas": [{"campo": "NOHAY"}]})",
       "NOHAY", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::ofstream(articulo, std::ios::trunc) << c.texto;
    falla(&TFImpExpHeineken::bbListadoArtTarvexClick, c.contiene, c.trasDialogo);
  }
}

TEST_F(ListadosHeinekenTest, ACancelledPrinterDialogPrintsNothingAndSaysNothing) {
  TFImpExpHeineken form;
  form.cbVistaPrevia->setChecked(false);
  Elige(form, {0});
  const std::string pdf = folders_.Common() + "/nunca.pdf";
  // Sets an output file before cancelling, so a file appearing would show that something printed
  // despite the cancel.
  dialogs_.ExpectForm([&](ui::ModalForm& f) {
    dynamic_cast<TInformeQt::FormaImprimir&>(f).Printer().setOutputFileName(
        QString::fromStdString(pdf));
    return ui::ModalResult::Cancel;
  });
  form.bbListadoPortesClick();
  // Only the dialog itself is recorded: a cancel shows no message.
  EXPECT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_FALSE(fs::exists(pdf));
}

}  // namespace
