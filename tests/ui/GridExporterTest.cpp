#include "ui/GridExporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QStandardItemModel>
#include <QTemporaryDir>

#include "tests/support/QtApp.h"

namespace {

// Each exporter tells its progress under its own caption, row by row.
TEST(GridExporterTest, EachExporterReportsItsProgressUnderItsCaption) {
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
    EXPECT_EQ(avisos, (std::vector<std::string>{std::string(c.caption) + " 1/3",
                                                std::string(c.caption) + " 2/3",
                                                std::string(c.caption) + " 3/3"}));
  }
}

}  // namespace
