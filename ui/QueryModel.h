#pragma once
#include <vector>

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

namespace db {
class Query;
}

// A grid's model over an open query: one column per result field, rows read
// from the query a block at a time as the view scrolls (or a lookup needs
// them) and kept, so the grid can move freely over what was read. The grid
// "stops following" the query between BeginCambio and EndCambio: close it,
// replace its text and open it in between; EndCambio reads the new fields
// and first block, or leaves an empty list when the query is not open.
class TQueryModel : public QAbstractTableModel {
public:
  static constexpr int kBloque = 1000;

  explicit TQueryModel(db::Query& query, QObject* parent = nullptr);

  void BeginCambio();
  void EndCambio();

  int FieldCount() const { return static_cast<int>(campos_.size()); }
  // The field's name as the result gives it; empty out of range.
  QString FieldName(int column) const;
  // The column of a field, without regard to letter case; -1 when none.
  int FieldIndex(const QString& name) const;
  // A cell as text (numbers with the decimal comma, dates "dd/mm/yyyy").
  QString Text(int row, int column) const;
  bool IsNull(int row, int column) const;
  // The error of the last read from the query, if one failed (the rows read
  // before it stay listed); empty otherwise.
  const QString& Error() const { return error_; }
  // The first row whose field shows exactly this text (case-sensitive),
  // reading further blocks as needed; -1 when none or no such field.
  int Locate(const QString& field, const QString& text);

  // Header text and alignment by field name (upper case), for every result
  // that has the field; a field without a title shows its name.
  void SetTitulo(const QString& field, const QString& title,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
  QString Titulo(int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

private:
  enum class Clase { Texto, Entero, Real, Fecha, FechaHora };
  struct Campo {
    QString nombre;
    Clase clase = Clase::Texto;
  };
  struct Encabezado {
    QString texto;
    Qt::Alignment alineacion;
  };

  // Reads up to n rows from the query's current row on.
  void Leer(int n);
  void LeerFilas(int n);

  db::Query& query_;
  std::vector<Campo> campos_;
  std::vector<std::vector<QVariant>> filas_;  // null, qlonglong, double or QString
  bool quedan_ = false;                       // the query's current row is not read yet
  QString error_;
  QHash<QString, Encabezado> titulos_;
};
