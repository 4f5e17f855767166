#pragma once
#include <string>

class QAbstractItemModel;

// Writes a grid's rows to a file for a spreadsheet, a word processor, a
// browser or another program. The model's horizontal header gives the column
// titles; a cell whose edit value is a number is written as a number.
enum class TExportFormat { Excel, Word, Html, Csv, Xml };

// The five file types offered, in the save dialog's filter syntax.
extern const char* const kExportFilter;

// The format a chosen file name asks for by its extension; CSV when unknown.
TExportFormat ExportFormatFromPath(const std::string& path);

// Writes every row of the model; raises Exception when the file cannot be written.
// Spreadsheets are written in the Office Open XML format, word-processor files
// as RTF tables, CSV with ";" between fields and the decimal comma.
void ExportModel(const QAbstractItemModel& model, const std::string& path, TExportFormat format,
                 const std::string& title);

// Asks for the file through the dialog service (the title as proposed name),
// writes it and tells the user how it went ("Exportación"). False when
// cancelled or failed.
bool ExportGridWithDialog(const QAbstractItemModel& model, const std::string& title);
