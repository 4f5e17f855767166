/*
 * Shows a list of rows with a caption and sub-items in a flat table view. TListViewModel keeps
 * columns and items in public vectors, and TListView changes them and then tells the view:
 * RowsAdded for an appended item, RowChanged for an edited row, and a full reset through Changed
 * for anything else. Between BeginUpdate and EndUpdate the changes that need a reset only set
 * dirty_, and the outermost EndUpdate resets once. After each reset the saved column widths are
 * put back, and AjustaColumnasAlContenido widens columns in a deferred pass.
 */
#include "ui/ListView.h"

#include <algorithm>

#include <QEvent>
#include <QHeaderView>
#include <QTimer>

#include "util/widgets/ImageList.h"

TListViewModel::TListViewModel(QObject* parent) : QAbstractTableModel(parent) {}

int TListViewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items.size());
}

int TListViewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns.size());
}

QString TListViewModel::Cell(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(items.size()) || column < 0) return QString();
  const TListItem& item = items[static_cast<size_t>(row)];
  if (column == 0) return item.Caption;
  // Column 0 is the caption and column k is SubItems[k - 1]. Column 3 of an item with one sub-item
  // reads as empty.
  return column - 1 < item.SubItems.size() ? item.SubItems[column - 1] : QString();
}

QVariant TListViewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TListItem& item = items[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return Cell(index.row(), index.column());
    case Qt::ToolTipRole:
      // The tooltip repeats the cell's whole text, and only while cellToolTips is on.
      return cellToolTips ? QVariant(Cell(index.row(), index.column())) : QVariant();
    case Qt::DecorationRole:
      // An icon is shown only in the first column, and only with an image list and a non-negative
      // image index.
      if (index.column() == 0 && smallImages && item.ImageIndex >= 0)
        return smallImages->Icon(item.ImageIndex);
      return {};
    case Qt::CheckStateRole:
      if (index.column() == 0 && checkBoxes) return item.Checked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole:
      // The column's horizontal alignment plus vertical centring; headerData gives headers the
      // same value.
      return QVariant::fromValue(columns[static_cast<size_t>(index.column())].Alignment |
                                 Qt::AlignVCenter);
    case Qt::UserRole:
      // The item's Data is reachable only through column 0.
      return index.column() == 0 ? item.Data : QVariant();
    default:
      return {};
  }
}

QVariant TListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
    return {};
  if (role == Qt::DisplayRole) return columns[static_cast<size_t>(section)].Caption;
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(columns[static_cast<size_t>(section)].Alignment | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TListViewModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  if (checkBoxes && index.column() == 0) result |= Qt::ItemIsUserCheckable;
  return result;
}

bool TListViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0) return false;
  // Only Qt::Checked counts as checked, so a partially checked value is stored as unchecked.
  items[static_cast<size_t>(index.row())].Checked = value.toInt() == Qt::Checked;
  emit dataChanged(index, index, {role});
  return true;
}

void TListViewModel::RowChanged(int row) {
  // Spans every column of the row; max keeps the last column at 0 when there are no columns.
  emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
}

TListView::TListView(QWidget* parent) : QTreeView(parent), model_(new TListViewModel(this)) {
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  header()->setSectionsMovable(true);
  header()->setStretchLastSection(false);
  // The columns remember their widths, so a reset of the rows keeps them.
  connect(header(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (logical >= 0 && logical < ColumnCount())
      model_->columns[static_cast<size_t>(logical)].Width = size;
  });
}

void TListView::ResetModel() {
  // Widths are copied before the reset, because any section resize during or after it fires the
  // handler above, which writes back into columns.
  std::vector<int> widths;
  for (const TListColumn& column : model_->columns) widths.push_back(column.Width);
  model_->Reset();
  for (size_t i = 0; i < widths.size(); ++i)
    header()->resizeSection(static_cast<int>(i), widths[i]);
  // The measuring is queued, so it runs after the reset and the width restores.
  AjustaColumnasAlContenido(*this);
}

namespace {

// Dynamic properties on the view: the first marks a measuring pass as queued, the second marks the
// Show filter as installed.
constexpr const char* kAjustePendiente = "tarvexAjustePendiente";
constexpr const char* kAjusteAlMostrar = "tarvexAjusteAlMostrar";

// Shows: a list measured while hidden has no rows laid out to measure.
class AjusteAlMostrar : public QObject {
public:
  // Parented to the view, so it is deleted along with it; AjustaColumnasAlContenido creates only
  // one per view.
  explicit AjusteAlMostrar(QTreeView* vista) : QObject(vista), vista_(vista) {
    vista->installEventFilter(this);
  }
  bool eventFilter(QObject* objeto, QEvent* event) override {
    if (objeto == vista_ && event->type() == QEvent::Show) AjustaColumnasAlContenido(*vista_);
    // Returning false lets the Show event go on to the view as usual.
    return false;
  }

private:
  QTreeView* vista_;  // the parent
};

void AjustaAhora(QTreeView& vista) {
  // The flag is cleared first so that later calls can queue a new pass. A hidden view is left
  // alone, and the Show filter measures it when it appears.
  vista.setProperty(kAjustePendiente, false);
  if (!vista.model() || !vista.isVisible()) return;
  QHeaderView* cabecera = vista.header();
  // Only the rows in view are measured: by default the view lays out up to a
  // thousand rows per column, and a load that adds rows between its event
  // rounds spent nearly all its time here (20 lines a second on a Spar file).
  const int precision = cabecera->resizeContentsPrecision();
  cabecera->setResizeContentsPrecision(0);
  for (int i = 0; i < cabecera->count(); ++i) {
    // A column of no width is one the list keeps hidden.
    if (cabecera->isSectionHidden(i) || cabecera->sectionSize(i) <= 0) continue;
    const int necesario = std::max(cabecera->sectionSizeHint(i),
                                   static_cast<QAbstractItemView&>(vista).sizeHintForColumn(i));
    // Only widens a column; a column already wide enough keeps its width.
    if (necesario > cabecera->sectionSize(i)) cabecera->resizeSection(i, necesario);
  }
  // Puts back the precision the header had before, for any other measuring the view does.
  cabecera->setResizeContentsPrecision(precision);
}

}  // namespace

void AjustaColumnasAlContenido(QTreeView& vista) {
  // The first call on a view installs its Show filter.
  if (!vista.property(kAjusteAlMostrar).toBool()) {
    vista.setProperty(kAjusteAlMostrar, true);
    new AjusteAlMostrar(&vista);
  }
  // While a pass is queued, further calls do nothing, so adding 500 rows within one event round
  // still measures only once.
  if (vista.property(kAjustePendiente).toBool()) return;
  vista.setProperty(kAjustePendiente, true);
  // The view is the timer's context, so the pass is dropped if the view is destroyed first.
  QTimer::singleShot(0, &vista, [&vista] { AjustaAhora(vista); });
}

void TListView::Changed() {
  // Inside an update this only marks the view, and EndUpdate does the reset later.
  if (updateCount_ > 0) {
    dirty_ = true;
    return;
  }
  ResetModel();
}

int TListView::AddColumn(const QString& caption, int width, Qt::Alignment alignment) {
  model_->columns.push_back({caption, width, alignment});
  Changed();
  int index = ColumnCount() - 1;
  // Inside an update the header has no section for the new column until EndUpdate resets, and that
  // reset puts the width from columns in place.
  header()->resizeSection(index, width);
  return index;
}

void TListView::SetColumnCaption(int index, const QString& caption) {
  model_->columns.at(static_cast<size_t>(index)).Caption = caption;
  emit model_->headerDataChanged(Qt::Horizontal, index, index);
}

void TListView::ClearColumns() {
  model_->columns.clear();
  Changed();
}

int TListView::AddItem(TListItem item) {
  model_->items.push_back(std::move(item));
  int row = ItemCount() - 1;
  // Outside an update an appended row is announced as an insertion, which is cheaper than a full
  // reset.
  if (updateCount_ > 0)
    dirty_ = true;
  else
    model_->RowsAdded(row, row);
  return row;
}

int TListView::AddItem(const QString& caption, const QStringList& subItems, int imageIndex) {
  TListItem item;
  item.Caption = caption;
  item.SubItems = subItems;
  item.ImageIndex = imageIndex;
  return AddItem(std::move(item));
}

void TListView::SetItem(int index, TListItem item) {
  model_->items.at(static_cast<size_t>(index)) = std::move(item);
  // Outside an update the row is repainted at once; inside one, nothing is sent and dirty_ stays
  // as it is.
  if (updateCount_ == 0) model_->RowChanged(index);
}

void TListView::SetSubItem(int row, int subItem, const QString& text) {
  QStringList& subItems = model_->items.at(static_cast<size_t>(row)).SubItems;
  while (subItems.size() <= subItem) subItems.append(QString());
  subItems[subItem] = text;
  if (updateCount_ == 0) model_->RowChanged(row);
}

void TListView::SetItemImage(int row, int imageIndex) {
  model_->items.at(static_cast<size_t>(row)).ImageIndex = imageIndex;
  if (updateCount_ == 0) model_->RowChanged(row);
}

void TListView::DeleteItem(int index) {
  model_->items.erase(model_->items.begin() + index);
  Changed();
}

void TListView::ClearItems() {
  model_->items.clear();
  Changed();
}

void TListView::BeginUpdate() { ++updateCount_; }

void TListView::EndUpdate() {
  // An EndUpdate with no open update is ignored.
  if (updateCount_ == 0) return;
  // Only the outermost EndUpdate resets, and only when something needing a reset happened
  // meanwhile.
  if (--updateCount_ == 0 && dirty_) {
    dirty_ = false;
    ResetModel();
  }
}

void TListView::SetSmallImages(TImageList* images) {
  model_->smallImages = images;
  Changed();
}

void TListView::SetCheckBoxes(bool on) {
  model_->checkBoxes = on;
  Changed();
}

void TListView::SetCellToolTips(bool on) {
  model_->cellToolTips = on;
  Changed();
}

int TListView::Selected() const {
  QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TListView::SetSelected(int row) {
  // Any row out of range, -1 included, leaves no row selected and no current index.
  if (row < 0 || row >= ItemCount()) {
    clearSelection();
    setCurrentIndex(QModelIndex());
    return;
  }
  setCurrentIndex(model_->index(row, 0));
}
