#pragma once
#include <functional>
#include <string>

class QAbstractItemModel;

// Writes a grid's rows to a file for a spreadsheet, a word processor, a
// browser or another program. The model's horizontal header gives the column
// titles; a cell whose edit value is a number is written as a number.
enum class TExportFormat { Excel, Word, Html, Csv, Xml };

// The five file types offered, in the save dialog's filter syntax.
extern const char* const kExportFilter;

// The title an HTML file carries, whatever the grid's.
extern const char* const kHtmlDocTitle;

// What each exporter calls itself in its progress ("Exportación a MS Excel").
const char* ExportCaption(TExportFormat format);

// Progress of an export, as the grid exporters report it: the rows gone
// through so far out of all, and the exporter's caption.
using TExportProgress =
    std::function<void(unsigned position, unsigned max, const std::string& caption)>;

// The format a chosen file name asks for by its extension; CSV when unknown.
TExportFormat ExportFormatFromPath(const std::string& path);

// Writes every row of the model; raises Exception when the file cannot be
// written, leaving a file of that name as it was (or none, as there was).
// Spreadsheets are written in the Office Open XML format, word-processor files
// as RTF tables, CSV with ";" between fields and the decimal comma.
void ExportModel(const QAbstractItemModel& model, const std::string& path, TExportFormat format,
                 const std::string& title, const TExportProgress& progress = {});

// Asks for the file through the dialog service (the title as proposed name,
// `filter` as the types offered), writes it in the type its name asks for
// and tells the user how it went ("Exportación"; a failure with its reason).
// False when cancelled or failed.
bool ExportGridWithDialog(const QAbstractItemModel& model, const std::string& title,
                          const char* filter = kExportFilter);
