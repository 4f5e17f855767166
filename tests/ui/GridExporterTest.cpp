/*
 * Tests the grid exporter in two ways. The first covers each format: its caption, the format
 * picked from a file extension, and one progress report per row. The second runs
 * ExportGridWithDialog under a simulated full disk: it must return false, show an error box with
 * the reason, and leave no cut or temporary file, whether the chosen path held an older file or
 * not.
 */
#include "ui/GridExporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QStandardItemModel>
#include <QTemporaryDir>

#include "tests/support/DiscoLleno.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Each exporter tells its progress under its own caption, row by row.
TEST(GridExporterTest, EachExporterReportsItsProgressUnderItsCaption) {
  // The Qt application must exist before the model is built.
  testing_support::QtApp();
  QStandardItemModel model(3, 2);
  model.setHorizontalHeaderLabels({"Código", "% Iva"});
  for (int r = 0; r < 3; ++r) {
    model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
    model.setItem(r, 1, new QStandardItem("21"));
  }
  struct Caso {
    TExportFormat format;
    const char* file;
    const char* caption;
  } casos[] = {
      {TExportFormat::Excel, "t.xls", "Exportación a MS Excel"},
      {TExportFormat::Word, "t.doc", "Exportación a MS Word"},
      {TExportFormat::Html, "t.htm", "Exportación a HTML"},
      {TExportFormat::Csv, "t.csv", "Exportación a CSV/Text"},
      {TExportFormat::Xml, "t.xml", "Exportación a XML"},
  };
  QTemporaryDir out;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caption);
    EXPECT_STREQ(ExportCaption(c.format), c.caption);
    EXPECT_EQ(ExportFormatFromPath(c.file), c.format);
    std::vector<std::string> avisos;
    ExportModel(
        model, out.filePath(c.file).toStdString(), c.format, "",
        [&](unsigned position, unsigned max, const std::string& caption) {
          avisos.push_back(caption + " " + std::to_string(position) + "/" + std::to_string(max));
        });
    // One report per row: positions are 1-based, and the maximum is the row count, 3.
    EXPECT_EQ(avisos, (std::vector<std::string>{std::string(c.caption) + " 1/3",
                                                std::string(c.caption) + " 2/3",
                                                std::string(c.caption) + " 3/3"}));
  }
}

// A full disk: the box says so and why, and no cut file is left, neither
// over an older file of that name nor under a new one.
TEST(GridExporterTest, AFullDiskLeavesNoCutFileAndSaysSo) {
  testing_support::QtApp();
  namespace fs = std::filesystem;
  // Text that packs badly, so even the zipped spreadsheet outgrows the disk.
  QStandardItemModel model(4000, 2);
  // The fixed seed 7 makes the data the same on every run. Four base-36 renderings of random
  // 32-bit numbers per cell give text that compresses poorly.
  std::mt19937 random(7);
  for (int r = 0; r < model.rowCount(); ++r)
    for (int c = 0; c < 2; ++c) {
      QString texto;
      for (int i = 0; i < 4; ++i) texto += QString::number(random(), 36);
      model.setItem(r, c, new QStandardItem(texto));
    }
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  struct Caso {
    const char* extension;
    std::string motivo;
  };
  const Caso casos[] = {
      {".csv", testing_support::DiscoLleno::Motivo()},
      {".html", testing_support::DiscoLleno::Motivo()},
      {".doc", testing_support::DiscoLleno::Motivo()},
      {".xml", testing_support::DiscoLleno::Motivo()},
      // The spreadsheet library's temporary files meet the full disk first.
      {".xlsx", "ha quedado incompleta"},
  };
  QTemporaryDir disco;
  const fs::path carpeta = disco.path().toStdString();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.extension);
    const fs::path viejo = carpeta / (std::string("viejo") + caso.extension);
    const fs::path nuevo = carpeta / (std::string("nuevo") + caso.extension);
    // viejo already holds a known short text; nuevo does not exist before the export.
    std::ofstream(viejo, std::ios::binary) << "exportación anterior";
    for (const fs::path& path : {viejo, nuevo}) {
      testing_support::ScriptedDialogs dialogs;
      // The save dialog answers with the path, then OK closes the error box, so exactly two calls
      // are recorded.
      dialogs.ExpectPath(path.string()).Expect(ui::ModalResult::OK);
      {
        // 64 << 10 is 65 536 bytes. The full-disk state ends with this scope, so the checks below
        // run without it.
        testing_support::DiscoLleno lleno(64 << 10);
        EXPECT_FALSE(ExportGridWithDialog(model, "clientes"));
      }
      ASSERT_EQ(dialogs.Calls().size(), 2u);
      const std::string& texto = dialogs.Calls()[1].text;
      EXPECT_EQ(dialogs.Calls()[1].caption, "Exportación");
      EXPECT_EQ(texto.rfind("Ha ocurrido un error al exportar la tabla\n\n", 0), 0u) << texto;
      EXPECT_NE(texto.find(caso.motivo), std::string::npos) << texto;
    }
    // EXPECT_TRUE on the comparison keeps a failure from printing the long cut content.
    EXPECT_TRUE(read(viejo) == "exportación anterior");  // not the cut file, which is long
    EXPECT_FALSE(fs::exists(nuevo));
    // Nothing else either: no temporary file eats the space.
    EXPECT_EQ(std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()), 1);
    // Removing viejo leaves the folder empty for the next extension.
    fs::remove(viejo);
  }
}

}  // namespace
