#pragma once
#include <QTableView>

// The kind of a grid column's field, which the model gives as the horizontal
// header's data for TDBGrid::kFieldKindRole.
enum class TFieldKind { String = 0, Integer, Float, Currency, Date, DateTime, Boolean };

// The data grid of the forms: a table view over a model of a data set.
class TDBGrid : public QTableView {
public:
  static constexpr int kFieldKindRole = Qt::UserRole + 100;

  explicit TDBGrid(QWidget* parent = nullptr);

  TFieldKind FieldKind(int column) const;
  // The field of the selected column holds floating-point or currency values.
  bool SelectedFieldIsFloat() const;
  // A model is attached and holds rows.
  bool HasRecords() const;
};
