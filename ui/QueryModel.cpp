/*
 * Copies an open db::Query into a Qt table model, keeping every row read in memory and reading
 * more a block at a time. EndCambio sorts each field into a Clase. That class decides how
 * LeerFilas stores the field's values, how data aligns the column and which kind headerData
 * reports. fetchMore and Locate read further blocks while quedan_ says the query's current row is
 * still unread. A failed read is kept in error_ and ends the list; it does not leave the model as
 * an exception.
 */
#include "ui/QueryModel.h"

#include <exception>

#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "ui/DBGrid.h"

TQueryModel::TQueryModel(db::Query& query, QObject* parent)
    : QAbstractTableModel(parent), query_(query) {}

// The reset begun here is closed only by EndCambio's endResetModel, so each BeginCambio needs its
// EndCambio.
void TQueryModel::BeginCambio() {
  beginResetModel();
  campos_.clear();
  filas_.clear();
  quedan_ = false;
  error_.clear();
}

void TQueryModel::EndCambio() {
  if (query_.Active()) {
    for (int i = 0; i < query_.FieldCount(); ++i) {
      const db::Field& field = query_.Fields(i);
      Campo campo;
      campo.nombre = QString::fromStdString(field.Name());
      switch (field.DataType()) {
        case db::FieldType::SmallInt:
        case db::FieldType::Integer:
        case db::FieldType::BigInt:
          campo.clase = Clase::Entero;
          break;
        case db::FieldType::Numeric:
          // A negative scale counts as real and any other scale as integer; a scale of -2 is read
          // with AsDouble.
          campo.clase = field.Scale() < 0 ? Clase::Real : Clase::Entero;
          break;
        case db::FieldType::Double:
          campo.clase = Clase::Real;
          break;
        case db::FieldType::Date:
          campo.clase = Clase::Fecha;
          break;
        case db::FieldType::Timestamp:
          campo.clase = Clase::FechaHora;
          break;
        default:
          campo.clase = Clase::Texto;
          break;
      }
      campos_.push_back(campo);
    }
    try {
      // If IsEmpty throws, quedan_ stays false, so Leer reads nothing and the model shows the
      // columns with no rows and the error.
      quedan_ = !query_.IsEmpty();
    } catch (const std::exception& error) {
      error_ = QString::fromUtf8(error.what());
    }
    // Reads up to kBloque (1000) rows; Leer catches a std::exception from them, so endResetModel
    // still runs.
    Leer(kBloque);
  }
  endResetModel();
}

void TQueryModel::Leer(int n) {
  try {
    LeerFilas(n);
  } catch (const std::exception& error) {
    // A row the server cannot deliver ends the list there.
    quedan_ = false;
    error_ = QString::fromUtf8(error.what());
  }
}

void TQueryModel::LeerFilas(int n) {
  // Each pass stores the current row and then calls Next; with n = 1000 and 250 rows left, the
  // loop stops after 250 passes, when Next returns false.
  for (; n > 0 && quedan_; --n) {
    std::vector<QVariant> fila;
    fila.reserve(campos_.size());
    for (size_t i = 0; i < campos_.size(); ++i) {
      const db::Field& field = query_.Fields(static_cast<int>(i));
      // A null field is stored as an invalid QVariant whatever its class, which Text returns as
      // empty and IsNull as null.
      if (field.IsNull()) {
        fila.emplace_back();
        continue;
      }
      switch (campos_[i].clase) {
        case Clase::Entero:
          fila.emplace_back(static_cast<qlonglong>(field.AsInt64()));
          break;
        case Clase::Real:
          fila.emplace_back(field.AsDouble());
          break;
        // Fecha, FechaHora and Texto are all kept as the field's AsString text.
        default:
          fila.emplace_back(QString::fromStdString(field.AsString()));
          break;
      }
    }
    // The row is stored before Next, so if Next throws the row stays and Leer ends the list after
    // it.
    filas_.push_back(std::move(fila));
    quedan_ = query_.Next();
  }
}

QString TQueryModel::FieldName(int column) const {
  if (column < 0 || column >= FieldCount()) return {};
  return campos_[static_cast<size_t>(column)].nombre;
}

int TQueryModel::FieldIndex(const QString& name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (campos_[static_cast<size_t>(i)].nombre.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString TQueryModel::Text(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(filas_.size()) || column < 0 || column >= FieldCount())
    return {};
  const QVariant& value = filas_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  if (value.isNull()) return {};
  // Doubles go through FloatToStr for the program's number format; qlonglong and QString use
  // QVariant's own text.
  if (value.typeId() == QMetaType::Double)
    return QString::fromStdString(FloatToStr(value.toDouble()));
  return value.toString();
}

bool TQueryModel::IsNull(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(filas_.size()) || column < 0 || column >= FieldCount())
    return true;
  return filas_[static_cast<size_t>(row)][static_cast<size_t>(column)].isNull();
}

int TQueryModel::Locate(const QString& field, const QString& text) {
  const int column = FieldIndex(field);
  if (column < 0) return -1;
  // May read the whole result, block by block, before returning -1.
  for (int row = 0;; ++row) {
    if (row >= static_cast<int>(filas_.size())) {
      if (!quedan_) return -1;
      // If the block yields no row, its first read failed and quedan_ is false. IsNull then
      // reports the missing row as null, and the next pass returns -1.
      fetchMore(QModelIndex());
    }
    if (!IsNull(row, column) && Text(row, column) == text) return row;
  }
}

void TQueryModel::SetTitulo(const QString& field, const QString& title, Qt::Alignment alignment) {
  // Keys are upper-cased, and Titulo and headerData look up the upper-cased name, so "Total" and
  // "TOTAL" share one title.
  titulos_.insert(field.toUpper(), Encabezado{title, alignment});
}

QString TQueryModel::Titulo(int column) const {
  const QString name = FieldName(column);
  auto found = titulos_.find(name.toUpper());
  return found == titulos_.end() ? name : found->texto;
}

int TQueryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(filas_.size());
}

int TQueryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FieldCount();
}

QVariant TQueryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row();
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return Text(row, column);
    case Qt::EditRole:
      return filas_[static_cast<size_t>(row)][static_cast<size_t>(column)];
    case Qt::TextAlignmentRole: {
      const Clase clase = campos_[static_cast<size_t>(column)].clase;
      // Number columns align right; other columns return no value and keep the view's default.
      if (clase == Clase::Entero || clase == Clase::Real)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      return {};
    }
    default:
      return {};
  }
}

QVariant TQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and out-of-range sections get the base class's answer.
  if (orientation != Qt::Horizontal || section < 0 || section >= FieldCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  const Campo& campo = campos_[static_cast<size_t>(section)];
  switch (role) {
    case Qt::DisplayRole:
      return Titulo(section);
    case Qt::TextAlignmentRole: {
      auto found = titulos_.find(campo.nombre.toUpper());
      // Only a field given a title by SetTitulo has an alignment.
      if (found == titulos_.end()) return {};
      return QVariant::fromValue(found->alineacion);
    }
    case TDBGrid::kFieldKindRole:
      switch (campo.clase) {
        case Clase::Entero:
          return static_cast<int>(TFieldKind::Integer);
        case Clase::Real:
          return static_cast<int>(TFieldKind::Float);
        case Clase::Fecha:
          return static_cast<int>(TFieldKind::Date);
        case Clase::FechaHora:
          return static_cast<int>(TFieldKind::DateTime);
        case Clase::Texto:
          return static_cast<int>(TFieldKind::String);
      }
      return {};
    default:
      return {};
  }
}

bool TQueryModel::canFetchMore(const QModelIndex& parent) const {
  // False once every row is read or a read has failed, so the view stops calling fetchMore.
  return !parent.isValid() && quedan_;
}

void TQueryModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || !quedan_) return;
  // The rows are read first and announced after: an insert announced with a
  // guessed count would disagree with a result that ends within the block.
  const int first = static_cast<int>(filas_.size());
  std::vector<std::vector<QVariant>> leidas;
  // Swapping in an empty vector makes Leer's new rows the only content, so the size afterwards is
  // the count read. The second swap restores the old rows and leaves the new ones in leidas. For
  // example, with 1000 rows held and 400 read, rows 1000 to 1399 are inserted.
  leidas.swap(filas_);
  Leer(kBloque);
  const int count = static_cast<int>(filas_.size());
  leidas.swap(filas_);
  // A block that read nothing announces no insert; error_ says why.
  if (count == 0) return;
  beginInsertRows(QModelIndex(), first, first + count - 1);
  for (auto& fila : leidas) filas_.push_back(std::move(fila));
  endInsertRows();
}
