/*
 * TMemoryTable holds field definitions and records of TCellValue, converting each appended value
 * to its field's type. TMemoryTableModel presents that table to a grid by reference, so the table
 * must outlive the model, and views learn of new records only through Refresh.
 */
#include "ui/MemoryTable.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "ui/DBGrid.h"

int TMemoryTable::AddField(std::string name, TFieldType type, int size) {
  fields_.push_back({std::move(name), type, size});
  return FieldCount() - 1;
}

int TMemoryTable::FindField(const std::string& name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (SameText(fields_[static_cast<size_t>(i)].Name, name)) return i;
  return -1;
}

std::string TMemoryTable::UniqueFieldName(const std::string& caption) const {
  std::string name = Trim(caption);
  if (name.empty()) name = "Campo";
  while (FindField(name) >= 0) name += "1";
  return name;
}

void TMemoryTable::Append(const std::vector<TCellValue>& values) {
  if (!active_) throw Exception("La tabla no está abierta");
  // The record has one slot per field. Values beyond the field count are ignored, and fields
  // without a value stay std::monostate.
  std::vector<TCellValue> record(fields_.size());
  for (size_t i = 0; i < fields_.size() && i < values.size(); ++i) {
    const TCellValue& value = values[i];
    if (std::holds_alternative<std::monostate>(value)) continue;
    if (fields_[i].Type == TFieldType::String) {
      std::string text = std::holds_alternative<double>(value) ? FloatToStr(std::get<double>(value))
                                                               : std::get<std::string>(value);
      // The limit counts UTF-8 characters rather than bytes: with Size 3, "Málaga" becomes "Mál".
      if (fields_[i].Size > 0 && Utf8Length(text) > static_cast<size_t>(fields_[i].Size))
        text = Utf8Copy(text, 0, static_cast<size_t>(fields_[i].Size));
      record[i] = std::move(text);
    } else if (std::holds_alternative<double>(value)) {
      record[i] = value;
    } else {
      double number = 0;
      const std::string& text = std::get<std::string>(value);
      // Blank text in a number field leaves the value null instead of raising an error.
      if (Trim(text).empty()) continue;
      // The record is pushed only at the end, so this throw leaves the table unchanged.
      if (!TryStrToFloat(text, number))
        throw Exception("'" + text + "' no es un valor válido para el campo " + fields_[i].Name);
      record[i] = number;
    }
  }
  records_.push_back(std::move(record));
}

const TCellValue& TMemoryTable::Value(int record, int field) const {
  // at() throws std::out_of_range for a bad record or field index.
  return records_.at(static_cast<size_t>(record)).at(static_cast<size_t>(field));
}

TMemoryTableModel::TMemoryTableModel(const TMemoryTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

int TMemoryTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.RecordCount();
}

int TMemoryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.FieldCount();
}

QVariant TMemoryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const TCellValue& value = table_.Value(index.row(), index.column());
  if (const double* number = std::get_if<double>(&value)) {
    // The edit role gives the raw double, which is what lets the exporter write it as a number;
    // the display role gives FloatToStr's text.
    if (role == Qt::EditRole) return *number;
    return QString::fromStdString(FloatToStr(*number));
  }
  if (const std::string* text = std::get_if<std::string>(&value))
    return QString::fromStdString(*text);
  return {};
}

QVariant TMemoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= table_.FieldCount()) return {};
  const TFieldDef& field = table_.Field(section);
  if (role == Qt::DisplayRole) return QString::fromStdString(field.Name);
  // Only two kinds come out: Float fields report TFieldKind::Float, which the exporter treats as
  // numeric, and every other field reports String.
  if (role == TDBGrid::kFieldKindRole)
    return static_cast<int>(field.Type == TFieldType::Float ? TFieldKind::Float
                                                            : TFieldKind::String);
  return {};
}
