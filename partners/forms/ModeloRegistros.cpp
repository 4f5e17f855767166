/*
 * Presents a TRegistrosCargados store, which it reads but does not own, as a flat table model.
 * Cells, images and colours are read from the store each time the view asks; only the row count
 * filas_ is kept here, and that count is what views see. Store changes arrive through the observer
 * and become row-level signals, except between BeginUpdate and EndUpdate: then single changes are
 * ignored, MuestraCargadas reveals appended rows, and the last EndUpdate resets the model. Vincula
 * sets up a tree or table view over the model, and header clicks sort through the store.
 */
#include "partners/forms/ModeloRegistros.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

#include "ui/ListView.h"
#include "util/widgets/ImageList.h"

TModeloRegistros::TModeloRegistros(TRegistrosCargados& registros, QObject* parent)
    : QAbstractTableModel(parent),
      registros_(registros),
      filas_(static_cast<int>(registros.Count())) {
  // The lambda captures this; the destructor clears the observer so the store stops calling into a
  // destroyed model.
  registros_.SetObservador(
      [this](TRegistrosCargados::Cambio cambio, size_t indice) { AlCambiar(cambio, indice); });
}

TModeloRegistros::~TModeloRegistros() { registros_.SetObservador({}); }

void TModeloRegistros::SetColumnas(std::vector<TColumnaRegistros> columnas) {
  // A reset, since the column count itself may change.
  beginResetModel();
  columnas_ = std::move(columnas);
  endResetModel();
}

void TModeloRegistros::SetImagenes(TImageList* imagenes) {
  imagenes_ = imagenes;
  // Icons appear only in column 0, so only that column is signalled.
  if (filas_ > 0) emit dataChanged(index(0, 0), index(filas_ - 1, 0), {Qt::DecorationRole});
}

void TModeloRegistros::SetColorFila(int imagen, TColorFila color) {
  // Colours are keyed by a row's image index, not by its row: SetColorFila(2, c) colours every row
  // whose Imagen is 2.
  colores_[imagen] = color;
  if (filas_ > 0 && !columnas_.empty())
    emit dataChanged(index(0, 0), index(filas_ - 1, columnCount() - 1),
                     {Qt::ForegroundRole, Qt::BackgroundRole});
}

// Nestable: each BeginUpdate needs its own EndUpdate.
void TModeloRegistros::BeginUpdate() { ++actualizando_; }

void TModeloRegistros::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate does nothing. After Begin, Begin, End the counter
  // is 1 and nothing is reset; the next End brings it to 0 and resets.
  if (actualizando_ == 0 || --actualizando_ > 0) return;
  beginResetModel();
  filas_ = static_cast<int>(registros_.Count());
  endResetModel();
}

void TModeloRegistros::MuestraCargadas() {
  const int filas = static_cast<int>(registros_.Count());
  // Rows replaced or removed meanwhile reach the view with EndUpdate's reset.
  if (actualizando_ == 0 || filas <= filas_) return;
  beginInsertRows({}, filas_, filas - 1);
  filas_ = filas;
  endInsertRows();
}

void TModeloRegistros::AlCambiar(TRegistrosCargados::Cambio cambio, size_t indice) {
  // During an update, MuestraCargadas and EndUpdate bring the view up to date instead.
  if (actualizando_ > 0) return;
  const int fila = static_cast<int>(indice);
  switch (cambio) {
    // indice is the row's position in the store; filas_ moves by one to match it.
    case TRegistrosCargados::Cambio::Anadida:
      beginInsertRows({}, fila, fila);
      ++filas_;
      endInsertRows();
      return;
    case TRegistrosCargados::Cambio::Quitada:
      beginRemoveRows({}, fila, fila);
      --filas_;
      endRemoveRows();
      return;
    case TRegistrosCargados::Cambio::Cambiada:
      // With no columns there is no valid index to signal.
      if (!columnas_.empty()) emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
      return;
    case TRegistrosCargados::Cambio::Vaciada:
    case TRegistrosCargados::Cambio::Reordenada:
      beginResetModel();
      filas_ = static_cast<int>(registros_.Count());
      endResetModel();
      return;
  }
}

int TModeloRegistros::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has children.
  return parent.isValid() ? 0 : filas_;
}

int TModeloRegistros::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columnas_.size());
}

QVariant TModeloRegistros::data(const QModelIndex& index, int role) const {
  // Between a store's change and its signal the view may still ask for a
  // row the store no longer has.
  if (!index.isValid() || static_cast<size_t>(index.row()) >= registros_.Count()) return {};
  const auto fila = static_cast<size_t>(index.row());
  const auto columna = static_cast<size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole: {
      const std::string_view texto = registros_.Celda(fila, columna);
      return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
    }
    case Qt::DecorationRole: {
      const int imagen = registros_.Imagen(fila);
      if (columna == 0 && imagenes_ != nullptr && imagen >= 0) return imagenes_->Icon(imagen);
      return {};
    }
    case Qt::TextAlignmentRole:
      // The column's horizontal alignment, always vertically centred.
      return QVariant::fromValue(columnas_[columna].alineacion | Qt::AlignVCenter);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
      const auto color = colores_.find(registros_.Imagen(fila));
      if (color == colores_.end()) return {};
      const QColor& c = role == Qt::ForegroundRole ? color->second.texto : color->second.fondo;
      // An invalid colour leaves the view's default.
      return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
      return {};
  }
}

QVariant TModeloRegistros::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const TColumnaRegistros& columna = columnas_[static_cast<size_t>(section)];
  if (role == Qt::DisplayRole) return columna.titulo;
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(columna.alineacion | Qt::AlignVCenter);
  return {};
}

void TModeloRegistros::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= columnCount()) return;
  // The model emits nothing itself here; the store does the reordering with the column's own kind
  // of order.
  registros_.Ordena(static_cast<size_t>(column), columnas_[static_cast<size_t>(column)].orden,
                    order == Qt::DescendingOrder);
}

void TModeloRegistros::AplicaColumnas(QHeaderView& cabecera) {
  // The header stretches no column: each keeps the width its table gives.
  cabecera.setStretchLastSection(false);
  for (int i = 0; i < columnCount(); ++i) {
    const int ancho = columnas_[static_cast<size_t>(i)].ancho;
    // A width of zero or less hides the column.
    cabecera.setSectionHidden(i, ancho <= 0);
    if (ancho > 0) cabecera.resizeSection(i, ancho);
  }
  cabecera.setSectionsClickable(ordenable_);
  cabecera.setSortIndicatorShown(ordenable_);
  if (!ordenable_) return;
  // Not the view's own sorting: switching that on sorts at once by the
  // header's indicator, and a list must keep the file's order until the
  // user asks for another.
  QObject::connect(&cabecera, &QHeaderView::sectionClicked, this, [this, &cabecera](int seccion) {
    // A click on the column already sorted ascending sorts it descending; any other click sorts
    // ascending. With column 2 ascending, clicking 2 gives descending and clicking 3 gives
    // ascending.
    const Qt::SortOrder orden = cabecera.sortIndicatorSection() == seccion &&
                                        cabecera.sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    cabecera.setSortIndicator(seccion, orden);
    sort(seccion, orden);
  });
  // Section -1 shows no indicator at the start, so the first click on any column sorts it
  // ascending.
  cabecera.setSortIndicator(-1, Qt::AscendingOrder);
}

void TModeloRegistros::Vincula(QTreeView& vista) {
  vista.setModel(this);
  vista.setRootIsDecorated(false);
  vista.setItemsExpandable(false);
  // One height for every row: the view then lays out 100 000 rows without
  // measuring each.
  vista.setUniformRowHeights(true);
  vista.setAllColumnsShowFocus(true);
  AplicaColumnas(*vista.header());
  // The columns' widths are the least they get: loaded rows widen them.
  QPointer<QTreeView> v(&vista);
  const auto ajusta = [v] {
    if (v) AjustaColumnasAlContenido(*v);
  };
  connect(this, &QAbstractItemModel::modelReset, &vista, ajusta);
  connect(this, &QAbstractItemModel::rowsInserted, &vista, ajusta);
  // Fits the columns at once to the rows already loaded.
  ajusta();
}

void TModeloRegistros::Vincula(QTableView& vista) {
  vista.setModel(this);
  vista.setSelectionBehavior(QAbstractItemView::SelectRows);
  vista.setShowGrid(false);
  vista.verticalHeader()->hide();
  // Rows keep one fixed height rather than being sized row by row.
  vista.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  AplicaColumnas(*vista.horizontalHeader());
}
