/*
 * Turns a Qt item model into an export file of one of five kinds. ExportModel first copies the
 * model once into a Grid through ReadGrid, reporting progress after each row, then hands that Grid
 * to one writer. Csv, Html, Rtf and Xml each build the whole file in memory, and
 * WriteFileAtomically puts it in place. WriteXlsx instead lets libxlsxwriter write into an
 * AtomicFile's temporary path, checks the result and commits it. ExportGridWithDialog wraps all
 * this with a save dialog and a message box, picking the kind from the chosen file's extension.
 */
#include "ui/GridExporter.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "config/uEncryptedZipFile.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/DialogService.h"
#include "ui/DBGrid.h"

const char* const kExportFilter =
    "MS Excel (*.xlsx *.xls);;MS Word (*.doc *.rtf);;HTML (*.htm *.html);;"
    "CSV (*.csv *.txt);;XML files (*.xml)";

const char* const kHtmlDocTitle = "Grid to HTML Export";

namespace {

// Pairs each format with the caption passed to progress callbacks; ExportCaption searches the
// table in order and returns the first match.
struct Exporter {
  TExportFormat format;
  const char* caption;
};

constexpr Exporter kExporters[] = {
    {TExportFormat::Excel, "Exportación a MS Excel"},
    {TExportFormat::Word, "Exportación a MS Word"},
    {TExportFormat::Html, "Exportación a HTML"},
    {TExportFormat::Csv, "Exportación a CSV/Text"},
    {TExportFormat::Xml, "Exportación a XML"},
};

// One cell as read from the model: isNumber and number come from the edit value, while text always
// comes from the display value, so each writer can pick either.
struct Cell {
  bool isNumber = false;
  double number = 0;
  QString text;
};

// The grid as rows of cells, read once so every writer sees the same values.
struct Grid {
  QStringList titles;
  // One flag per title, true when the header's field-kind role marks the column as float, currency
  // or integer.
  std::vector<bool> numericColumn;
  // Each row holds one Cell per column, because ReadGrid fills it from the same column count it
  // used for the titles.
  std::vector<std::vector<Cell>> rows;
};

// A model that does not answer the field-kind role gives an invalid variant, which counts as not
// numeric.
bool IsNumericKind(const QVariant& kind) {
  if (!kind.isValid()) return false;
  auto value = static_cast<TFieldKind>(kind.toInt());
  return value == TFieldKind::Float || value == TFieldKind::Currency ||
         value == TFieldKind::Integer;
}

// Headers are read first, then every row in order. After each row, rowRead gets the count of rows
// read so far, so for 3 rows it sees 1, 2, 3. An empty callback is skipped.
Grid ReadGrid(const QAbstractItemModel& model, const std::function<void(unsigned)>& rowRead) {
  Grid grid;
  const int columns = model.columnCount();
  for (int c = 0; c < columns; ++c) {
    grid.titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    grid.numericColumn.push_back(
        IsNumericKind(model.headerData(c, Qt::Horizontal, TDBGrid::kFieldKindRole)));
  }
  for (int r = 0; r < model.rowCount(); ++r) {
    std::vector<Cell> row;
    for (int c = 0; c < columns; ++c) {
      QModelIndex index = model.index(r, c);
      QVariant value = model.data(index, Qt::EditRole);
      Cell cell;
      // Only the edit value's type decides what is a number. A number shown as "1.234,50" is still
      // written as 1234.5 wherever a writer uses the number, while a text edit value stays text.
      switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
          cell.isNumber = true;
          cell.number = value.toDouble();
          break;
        default:
          break;
      }
      cell.text = model.data(index, Qt::DisplayRole).toString();
      row.push_back(cell);
    }
    grid.rows.push_back(std::move(row));
    if (rowRead) rowRead(static_cast<unsigned>(r + 1));
  }
  return grid;
}

QString NumberText(double value) { return QString::fromStdString(FloatToStr(value)); }

// Quotes only when the text holds the separator, a quote or a line break, doubling any inner
// quotes: a"b becomes "a""b".
QString CsvField(const QString& text) {
  if (!text.contains(';') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
    return text;
  QString quoted = text;
  quoted.replace("\"", "\"\"");
  return "\"" + quoted + "\"";
}

QByteArray Csv(const Grid& grid) {
  QByteArray bytes;
  QTextStream out(&bytes, QIODevice::WriteOnly);
  out.setEncoding(QStringConverter::Utf8);
  out.setGenerateByteOrderMark(true);  // spreadsheets then read the accents right
  QStringList line;
  for (const QString& title : grid.titles) line << CsvField(title);
  // The header line comes first, and every line ends in CRLF.
  out << line.join(';') << "\r\n";
  for (const auto& row : grid.rows) {
    line.clear();
    for (const Cell& cell : row)
      line << CsvField(cell.isNumber ? NumberText(cell.number) : cell.text);
    out << line.join(';') << "\r\n";
  }
  out.flush();
  return bytes;
}

QByteArray Html(const Grid& grid) {
  QByteArray bytes;
  QTextStream out(&bytes, QIODevice::WriteOnly);
  out.setEncoding(QStringConverter::Utf8);
  out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
      << "<title>" << kHtmlDocTitle << "</title>\n</head>\n<body>\n<table border=\"1\">\n<tr>";
  for (const QString& title : grid.titles) out << "<th>" << title.toHtmlEscaped() << "</th>";
  out << "</tr>\n";
  for (const auto& row : grid.rows) {
    out << "<tr>";
    for (const Cell& cell : row) {
      // Numeric cells are right-aligned and written as NumberText gives them; text cells go
      // through toHtmlEscaped.
      if (cell.isNumber)
        out << "<td align=\"right\">" << NumberText(cell.number) << "</td>";
      else
        out << "<td>" << cell.text.toHtmlEscaped() << "</td>";
    }
    out << "</tr>\n";
  }
  out << "</table>\n</body>\n</html>\n";
  out.flush();
  return bytes;
}

QString RtfText(const QString& text) {
  QString result;
  for (QChar ch : text) {
    ushort code = ch.unicode();
    if (ch == '\\' || ch == '{' || ch == '}') {
      result += '\\';
      result += ch;
    } else if (ch == '\n') {
      result += "\\line ";
    } else if (ch == '\r') {
      continue;
    } else if (code < 128) {
      result += ch;
    } else {
      result += QString("\\u%1?").arg(static_cast<short>(code));
    }
  }
  return result;
}

QByteArray Rtf(const Grid& grid, const QString& title) {
  QByteArray bytes;
  QTextStream out(&bytes, QIODevice::WriteOnly);
  out.setEncoding(QStringConverter::Latin1);  // RTF is 7-bit: everything else is escaped
  out << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20\n";
  if (!title.isEmpty()) out << "{\\b " << RtfText(title) << "}\\par\n";
  // Writes one table row. Cell c gets its right edge at (c + 1) * 2000 twips, so the third column
  // ends at 6000, and right[c] chooses right alignment; right needs an entry for every cell.
  auto writeRow = [&](const QStringList& cells, const std::vector<bool>& right, bool bold) {
    out << "\\trowd\\trgaph70";
    for (int c = 0; c < cells.size(); ++c) out << "\\cellx" << (c + 1) * 2000;
    out << "\n";
    for (int c = 0; c < cells.size(); ++c) {
      out << "\\pard\\intbl" << (right[static_cast<size_t>(c)] ? "\\qr " : " ");
      out << (bold ? "{\\b " + RtfText(cells[c]) + "}" : RtfText(cells[c])) << "\\cell\n";
    }
    out << "\\row\n";
  };
  // The header row is bold and left-aligned in every column.
  writeRow(grid.titles, std::vector<bool>(static_cast<size_t>(grid.titles.size()), false), true);
  for (const auto& row : grid.rows) {
    QStringList cells;
    std::vector<bool> right;
    for (const Cell& cell : row) {
      cells << (cell.isNumber ? NumberText(cell.number) : cell.text);
      right.push_back(cell.isNumber);
    }
    writeRow(cells, right, false);
  }
  out << "}\n";
  out.flush();
  return bytes;
}

// Numbers in the XML file are written with "." as decimal point, so other
// programs read them without knowing our format settings.
QByteArray Xml(const Grid& grid, const QString& title) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement("Exportacion");
  xml.writeAttribute("titulo", title);
  xml.writeStartElement("Campos");
  // A column's tipo is "numero" when the header marks it numeric or, failing that, when every row
  // holds a number in it. With no rows, only the header decides.
  for (int c = 0; c < grid.titles.size(); ++c) {
    bool numeric = grid.numericColumn[static_cast<size_t>(c)];
    if (!numeric && !grid.rows.empty()) {
      numeric = true;
      for (const auto& row : grid.rows) numeric = numeric && row[static_cast<size_t>(c)].isNumber;
    }
    xml.writeStartElement("Campo");
    xml.writeAttribute("nombre", grid.titles[c]);
    xml.writeAttribute("tipo", numeric ? "numero" : "texto");
    xml.writeEndElement();
  }
  xml.writeEndElement();
  for (const auto& row : grid.rows) {
    xml.writeStartElement("Registro");
    for (size_t c = 0; c < row.size(); ++c) {
      xml.writeStartElement("Valor");
      xml.writeAttribute("campo", grid.titles[static_cast<int>(c)]);
      // Numbers keep up to 15 significant digits, so the sum 0.1 + 0.2 is written as 0.3.
      xml.writeCharacters(row[c].isNumber ? QString::number(row[c].number, 'g', 15) : row[c].text);
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

// The library writes each part of the book into a temporary file of its own
// before it packs them, and takes no notice when such a write fails (a full
// temporary folder): it packs the parts cut short and reports success. So
// the packed book is read back: a part whose XML stops short is a failed
// write.
void CheckXlsxWhole(const std::string& written, const std::string& path) {
  TEncryptedZipFile book;
  book.Open(written, TZipMode::zmRead);
  // Each part is parsed to its end, and only a parse error counts as cut short. The first such
  // part throws, with its name in the message.
  for (const std::string& name : book.FileNames()) {
    QXmlStreamReader xml(QByteArray::fromStdString(book.Read(name)));
    while (!xml.atEnd()) xml.readNext();
    if (xml.hasError())
      throw Exception("Error al escribir el fichero " + path + ": la parte " + name +
                      " ha quedado incompleta (¿está lleno el disco de los ficheros temporales?)");
  }
}

// The library writes its file by name: into the temporary one.
void WriteXlsx(const Grid& grid, const std::string& path) {
  // Everything is written under AtomicFile's temporary path, and the target is replaced only by
  // Commit at the end. A throw anywhere before it never reaches Commit.
  AtomicFile file(path);
  lxw_workbook* workbook = workbook_new(file.TemporaryPath().c_str());
  if (!workbook) throw Exception("No se puede escribir el fichero " + path);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* bold = workbook_add_format(workbook);
  format_set_bold(bold);
  // Titles go in row 0 in bold, so grid row r lands in sheet row r + 1.
  for (int c = 0; c < grid.titles.size(); ++c)
    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                           grid.titles[c].toStdString().c_str(), bold);
  for (size_t r = 0; r < grid.rows.size(); ++r) {
    const auto row = static_cast<lxw_row_t>(r + 1);
    for (size_t c = 0; c < grid.rows[r].size(); ++c) {
      const Cell& cell = grid.rows[r][c];
      const auto col = static_cast<lxw_col_t>(c);
      // Empty text cells are not written at all, which leaves the sheet cell blank rather than
      // holding an empty string.
      if (cell.isNumber)
        worksheet_write_number(sheet, row, col, cell.number, nullptr);
      else if (!cell.text.isEmpty())
        worksheet_write_string(sheet, row, col, cell.text.toStdString().c_str(), nullptr);
    }
  }
  // The library's own words for a failed write are vague ("zip error"): the
  // system's reason (a full disk) says what to mend.
  errno = 0;
  // errno is read straight after the close, before another call can change it. It was zeroed
  // first, so a value left by earlier calls is not reported as the reason.
  const lxw_error error = workbook_close(workbook);
  const int reason = errno;
  if (error != LXW_NO_ERROR)
    throw Exception("Error al escribir el fichero " + path + ": " + lxw_strerror(error) +
                    (reason != 0 ? std::string(" (") + std::strerror(reason) + ")" : ""));
  // The read-back runs on the closed temporary file before Commit, so a book with a cut part never
  // replaces the target.
  CheckXlsxWhole(file.TemporaryPath(), path);
  file.Commit();
}

}  // namespace

// The match ignores case, so "Libro.XLSX" gives Excel. Any other extension, or none, gives Csv:
// "datos.txt" and "datos" both do.
TExportFormat ExportFormatFromPath(const std::string& path) {
  QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
  if (suffix == "xls" || suffix == "xlsx") return TExportFormat::Excel;
  if (suffix == "doc" || suffix == "rtf") return TExportFormat::Word;
  if (suffix == "htm" || suffix == "html") return TExportFormat::Html;
  if (suffix == "xml") return TExportFormat::Xml;
  return TExportFormat::Csv;
}

const char* ExportCaption(TExportFormat format) {
  for (const Exporter& e : kExporters)
    if (e.format == format) return e.caption;
  return "";
}

void ExportModel(const QAbstractItemModel& model, const std::string& path, TExportFormat format,
                 const std::string& title, const TExportProgress& progress) {
  // The row count is taken before reading and passed to progress as the maximum, together with the
  // format's caption.
  const auto rows = static_cast<unsigned>(model.rowCount());
  const std::string caption = ExportCaption(format);
  Grid grid = ReadGrid(model, [&](unsigned row) {
    if (progress) progress(row, rows, caption);
  });
  // Each file is whole or not there: written under a temporary name and put
  // in place once every byte is down, so a full disk never leaves a cut file
  // (or a cut copy over an older one) behind a success.
  QByteArray bytes;
  switch (format) {
    case TExportFormat::Excel:
      // Excel writes and commits its own file, so this case returns instead of reaching
      // WriteFileAtomically.
      WriteXlsx(grid, path);
      return;
    case TExportFormat::Word:
      bytes = Rtf(grid, QString::fromStdString(title));
      break;
    case TExportFormat::Html:
      bytes = Html(grid);
      break;
    case TExportFormat::Csv:
      bytes = Csv(grid);
      break;
    case TExportFormat::Xml:
      bytes = Xml(grid, QString::fromStdString(title));
      break;
  }
  // A view over bytes' own buffer; bytes stays alive for the whole call.
  WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

bool ExportGridWithDialog(const QAbstractItemModel& model, const std::string& title,
                          const char* filter) {
  ui::FileRequest request;
  request.caption = "Exportar";
  request.file = title;
  request.filter = filter;
  request.save = true;
  std::string path;
  // A cancelled dialog returns false without showing any message.
  if (!ui::Dialogs().PickFile(request, path)) return false;
  try {
    // The format comes from the picked file name, not from the filter entry the user selected, and
    // no progress callback is passed.
    ExportModel(model, path, ExportFormatFromPath(path), title);
  } catch (const std::exception& error) {
    // Why, after the box's own words: a full disk is the user's to mend.
    ui::ShowMessage("Exportación",
                    std::string("Ha ocurrido un error al exportar la tabla\n\n") + error.what(),
                    ui::MsgIcon::None);
    return false;
  }
  ui::ShowMessage("Exportación", "La tabla se ha exportado correctamente", ui::MsgIcon::None);
  return true;
}
