#pragma once
#include <string>
#include <variant>
#include <vector>

#include <QAbstractTableModel>

// A table held in memory: named fields of text or floating-point values and
// records in the order they were appended. The base form copies a list into
// one before handing it to an exporter.
enum class TFieldType { String, Float };

struct TFieldDef {
  std::string Name;
  TFieldType Type = TFieldType::String;
  int Size = 0;  // characters of a text field; 0 for no limit
};

using TCellValue = std::variant<std::monostate, double, std::string>;

class TMemoryTable {
public:
  // Fields are added while the table is closed.
  int AddField(std::string name, TFieldType type, int size = 0);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const TFieldDef& Field(int index) const { return fields_.at(static_cast<size_t>(index)); }
  // The field of that name, without regard to letter case; -1 when none.
  int FindField(const std::string& name) const;
  // A field name from a caption: trimmed, "Campo" when empty, and "1"
  // appended while an earlier field has the name (Campo, Campo1, Campo11).
  std::string UniqueFieldName(const std::string& caption) const;

  void Open() { active_ = true; }
  void Close() {
    active_ = false;
    records_.clear();
  }
  bool Active() const { return active_; }

  // Appends a record: values in field order (missing ones are null). A number
  // put into a text field is stored as its text; a text put into a number
  // field must read as a number, else Exception names the field.
  void Append(const std::vector<TCellValue>& values);
  int RecordCount() const { return static_cast<int>(records_.size()); }
  const TCellValue& Value(int record, int field) const;

private:
  std::vector<TFieldDef> fields_;
  std::vector<std::vector<TCellValue>> records_;
  bool active_ = false;
};

// The table as a model for a grid: header texts are the field names, with
// the field's kind under TDBGrid::kFieldKindRole; numbers show with the
// decimal comma and come as doubles under Qt::EditRole.
class TMemoryTableModel : public QAbstractTableModel {
public:
  explicit TMemoryTableModel(const TMemoryTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void Refresh() {
    beginResetModel();
    endResetModel();
  }

private:
  const TMemoryTable& table_;
};
