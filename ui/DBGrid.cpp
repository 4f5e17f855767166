/*
 * Reads each column's field kind from the model's horizontal header data; the float check and the
 * record check build on that and on the model's row count.
 */
#include "ui/DBGrid.h"

#include <QHeaderView>

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  verticalHeader()->setVisible(false);
}

TFieldKind TDBGrid::FieldKind(int column) const {
  // No model, a negative column, or a header with no kind all read as String.
  if (!model() || column < 0) return TFieldKind::String;
  QVariant kind = model()->headerData(column, Qt::Horizontal, kFieldKindRole);
  return kind.isValid() ? static_cast<TFieldKind>(kind.toInt()) : TFieldKind::String;
}

bool TDBGrid::SelectedFieldIsFloat() const {
  TFieldKind kind = FieldKind(currentIndex().column());
  return kind == TFieldKind::Float || kind == TFieldKind::Currency;
}

bool TDBGrid::HasRecords() const { return model() && model()->rowCount() > 0; }
