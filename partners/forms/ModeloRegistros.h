#pragma once
#include <map>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include "partners/core/RegistrosCargados.h"

class QHeaderView;
class QTableView;
class QTreeView;
class TImageList;

// A column of a partner's list: as a list view counts them, column 0 shows
// the row's caption (and its image), column k the sub-item k - 1.
struct TColumnaRegistros {
  QString titulo;
  int ancho = 50;  // pixels; 0 hides the column, which still holds its value
  Qt::Alignment alineacion = Qt::AlignLeft;
  TOrdenColumna orden = TOrdenColumna::Texto;  // how a click on it sorts
};

// The colours of the rows in one state (the row's image), for the lists that
// tell states apart by colour as well as by picture. An invalid colour
// leaves the view's own.
struct TColorFila {
  QColor texto;
  QColor fondo;
};

// The records a partner form loaded, shown in its report-style list. The model
// reads the store's cells where they are: no widget item or QString per cell
// is kept, so a file of a hundred thousand records lists quickly. The store
// tells the model of every change, so the import steps update the rows shown
// while they run: the model is the store's one observer while it lives.
//
//   TModeloRegistros modelo(lista, this);
//   modelo.SetColumnas({{"", 20}, {"Cod. HESA", 100}, {"Concesionario", 0}});
//   modelo.SetImagenes(ImageList);
//   modelo.Vincula(*lvClientes);
class TModeloRegistros : public QAbstractTableModel {
public:
  // `registros` is the form's and outlives the model.
  explicit TModeloRegistros(TRegistrosCargados& registros, QObject* parent = nullptr);
  ~TModeloRegistros() override;

  void SetColumnas(std::vector<TColumnaRegistros> columnas);
  const std::vector<TColumnaRegistros>& Columnas() const { return columnas_; }
  // The pictures of the rows' images; null shows none (the number stays
  // with the row). The list is the form's.
  void SetImagenes(TImageList* imagenes);
  void SetColorFila(int imagen, TColorFila color);
  // Whether a click on a column's header sorts the rows by it (most partner
  // lists do not sort).
  void SetOrdenable(bool ordenable) { ordenable_ = ordenable; }
  bool Ordenable() const { return ordenable_; }

  // Rows added between these two reach the view once, at the end: a load of
  // a whole file is one change, not one per record.
  void BeginUpdate();
  void EndUpdate();
  // Between the two, tells the view of the rows added so far (one change),
  // so that a long load can show where it is.
  void MuestraCargadas();

  // Shows the model in a view: widths, zero-width columns hidden, and a
  // click on a header sorts when the list is sortable.
  void Vincula(QTreeView& vista);
  void Vincula(QTableView& vista);

  TRegistrosCargados& Registros() const { return registros_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
  void AplicaColumnas(QHeaderView& cabecera);
  void AlCambiar(TRegistrosCargados::Cambio cambio, size_t indice);

  TRegistrosCargados& registros_;
  std::vector<TColumnaRegistros> columnas_;
  TImageList* imagenes_ = nullptr;  // the form's; not owned
  std::map<int, TColorFila> colores_;
  bool ordenable_ = false;
  // The rows the view knows of: it moves inside each insert and remove
  // signal, as Qt asks, although the store changed before telling us.
  int filas_ = 0;
  int actualizando_ = 0;
};
