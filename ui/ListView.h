#pragma once
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>
#include <QTreeView>
#include <QVariant>

class TImageList;

struct TListColumn {
  QString Caption;
  int Width = 50;
  Qt::Alignment Alignment = Qt::AlignLeft;
};

// One row: its caption is the first column's cell, sub-item k the cell of
// column k + 1.
struct TListItem {
  QString Caption;
  QStringList SubItems;
  int ImageIndex = -1;
  bool Checked = false;
  QVariant Data;
};

// The rows of a list view, kept apart from the view so that a list of a
// hundred thousand rows is one model and not a widget per cell.
class TListViewModel : public QAbstractTableModel {
public:
  explicit TListViewModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  std::vector<TListColumn> columns;
  std::vector<TListItem> items;
  TImageList* smallImages = nullptr;
  bool checkBoxes = false;
  bool cellToolTips = false;

  // Text of a cell; a sub-item the row does not have reads as empty.
  QString Cell(int row, int column) const;
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void RowsAdded(int first, int last) {
    beginInsertRows({}, first, last);
    endInsertRows();
  }
  void RowChanged(int row);
};

// The report-style list view of the forms: columns with captions, rows with
// a caption and sub-items. Changes made between BeginUpdate and EndUpdate
// reach the view once, at the end.
class TListView : public QTreeView {
public:
  explicit TListView(QWidget* parent = nullptr);

  int AddColumn(const QString& caption, int width = 50, Qt::Alignment alignment = Qt::AlignLeft);
  int ColumnCount() const { return static_cast<int>(model_->columns.size()); }
  const TListColumn& Column(int index) const {
    return model_->columns.at(static_cast<size_t>(index));
  }
  void SetColumnCaption(int index, const QString& caption);
  void ClearColumns();

  int AddItem(TListItem item);
  int AddItem(const QString& caption, const QStringList& subItems = {}, int imageIndex = -1);
  int ItemCount() const { return static_cast<int>(model_->items.size()); }
  const TListItem& Item(int index) const { return model_->items.at(static_cast<size_t>(index)); }
  void SetItem(int index, TListItem item);
  void SetSubItem(int row, int subItem, const QString& text);
  void SetItemImage(int row, int imageIndex);
  void DeleteItem(int index);
  void ClearItems();
  QString Cell(int row, int column) const { return model_->Cell(row, column); }

  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateCount_ > 0; }

  void SetSmallImages(TImageList* images);
  void SetCheckBoxes(bool on);
  // Each cell's tooltip shows its whole text, for lists whose lines may be
  // longer than what the view shows of them.
  void SetCellToolTips(bool on);

  // The selected (current) row, or -1.
  int Selected() const;
  void SetSelected(int row);

  TListViewModel* ListModel() const { return model_; }

private:
  void Changed();
  void ResetModel();
  TListViewModel* model_;
  int updateCount_ = 0;
  bool dirty_ = false;
};

// Widens the shown columns of a list to their headers and their cells (the
// rows Qt measures: those in view and a thousand around them), never
// narrowing one. The widths the forms give are Windows pixels for a smaller
// font; at Qt's, headers and cells would be cut ("31/12/20…"). The measuring
// waits for the pending events, so a load that adds rows one by one measures
// once; a list not shown is measured when it shows.
void AjustaColumnasAlContenido(QTreeView& vista);
