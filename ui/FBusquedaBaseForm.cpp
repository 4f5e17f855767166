/*
 * Base of the search dialogs: the text in EBusqueda becomes a parameterised SELECT built from
 * FBaseSQL, the comma-separated FSearchFields and a sort field, and its result fills dbgBusqueda
 * through a query model over QueryLista. Typing runs EBusquedaChange, then ResetSort, ApplyFiltro
 * and BuildSentencia, and finally RunSentencia. A title click goes through the same build with
 * that column, reversing direction on a second click. The declared columns in columnas_ fix the
 * grid's order, width and visibility. They are reapplied after every query, read from the
 * placement file on the first show and written back on close. On close, the current row's
 * FKeyField value becomes FKeyValue, which Execute hands back to the caller after OK.
 */
#include "ui/FBusquedaBaseForm.h"

#include <exception>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/ini/IniFile.h"
#include "ui/ConexionFormularios.h"
#include "ui/DBGrid.h"
#include "ui/GridExporter.h"
#include "ui/MemoryTable.h"
#include "ui/QueryModel.h"

TFBusquedaBaseForm* FBusquedaBaseForm = nullptr;

QString TituloAplicacion() { return QApplication::applicationName(); }

QWidget* VentanaActiva() { return QApplication::activeWindow(); }

namespace {

// Used for the typed words, the field lists and the stored layout alike, so all three split the
// same way.
QStringList SplitItems(const QString& text) {
  QStringList items;
  for (const std::string& item : SplitCommaText(text.toStdString()))
    items << QString::fromStdString(item);
  return items;
}

// The chooser of the grid's columns: one tick per column, by title or, on
// request, by the field's real name.
class TFSelectorColumnas : public QDialog, public ui::ModalForm {
public:
  // Field is what Elegidas returns, Title is what the list shows by default, and Visible is the
  // starting tick.
  struct Opcion {
    QString Field;
    QString Title;
    bool Visible;
  };

  // One list item per option, in the same order, so item i always stands for opciones_[i]. The
  // name toggle and Elegidas both rely on that.
  TFSelectorColumnas(QWidget* owner, const std::vector<Opcion>& opciones)
      : QDialog(owner), opciones_(opciones) {
    setObjectName("FSelectorColumnas");
    setWindowTitle("Seleccione las columnas a mostrar");
    auto* layout = new QVBoxLayout(this);
    lista = new QListWidget(this);
    lista->setObjectName("lbColumnas");
    for (const Opcion& opcion : opciones_) {
      auto* item = new QListWidgetItem(opcion.Title, lista);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      item->setCheckState(opcion.Visible ? Qt::Checked : Qt::Unchecked);
    }
    cbNombreReal = new QCheckBox("Con el nombre real", this);
    cbNombreReal->setObjectName("cbNombreReal");
    // Only the labels change, and the ticks stay as they were.
    connect(cbNombreReal, &QCheckBox::toggled, this, [this](bool real) {
      for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setText(real ? opciones_[static_cast<size_t>(i)].Field
                                     : opciones_[static_cast<size_t>(i)].Title);
    });
    btnAceptar = new QPushButton("&Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    // The dialog will not close with nothing ticked, so a successful choice always has at least
    // one field.
    connect(btnAceptar, &QPushButton::clicked, this, [this] {
      if (Elegidas().isEmpty()) {
        ui::ShowMessage(windowTitle().toStdString(), "Debe seleccionar al menos una columna",
                        ui::MsgIcon::Warning);
        return;
      }
      accept();
    });
    layout->addWidget(lista, 1);
    layout->addWidget(cbNombreReal);
    layout->addWidget(btnAceptar, 0, Qt::AlignRight);
  }

  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override { return ui::ModalResultFromCode(exec()); }

  // Returns field names, not titles, in the list's order.
  QStringList Elegidas() const {
    QStringList fields;
    for (int i = 0; i < lista->count(); ++i)
      if (lista->item(i)->checkState() == Qt::Checked)
        fields << opciones_[static_cast<size_t>(i)].Field;
    return fields;
  }

  QListWidget* lista;
  QCheckBox* cbNombreReal;
  QPushButton* btnAceptar;

private:
  std::vector<Opcion> opciones_;
};

}  // namespace

TFBusquedaBaseForm::TFBusquedaBaseForm(QWidget* owner) : TFBaseForm(owner) {
  setObjectName("FBusquedaBaseForm");
  lbBaseCaption->setText("Búsqueda <objeto>");
  resize(620, 460);

  auto* layout = new QVBoxLayout(pnBaseMain);
  layout->setContentsMargins(8, 8, 8, 4);

  pnCriterio = new QFrame(pnBaseMain);
  pnCriterio->setObjectName("pnCriterio");
  auto* criterio = new QHBoxLayout(pnCriterio);
  criterio->setContentsMargins(0, 0, 0, 0);
  Label1 = new QLabel("Criterio de búsqueda:", pnCriterio);
  Label1->setObjectName("Label1");
  EBusqueda = new QLineEdit(pnCriterio);
  EBusqueda->setObjectName("EBusqueda");
  // A bound text longer than its CAST is refused; the pattern adds "%" at both ends.
  EBusqueda->setMaxLength(253);
  criterio->addWidget(Label1);
  criterio->addWidget(EBusqueda, 1);
  layout->addWidget(pnCriterio);

  pnResultados = new QFrame(pnBaseMain);
  pnResultados->setObjectName("pnResultados");
  auto* resultados = new QHBoxLayout(pnResultados);
  resultados->setContentsMargins(0, 4, 0, 0);
  Label2 = new QLabel("Resultados de la búsqueda:", pnResultados);
  Label2->setObjectName("Label2");
  resultados->addWidget(Label2);
  resultados->addStretch(1);
  layout->addWidget(pnResultados);

  // One row at a time and no editing: the grid is only for choosing.
  dbgBusqueda = new TDBGrid(pnBaseMain);
  dbgBusqueda->setObjectName("dbgBusqueda");
  dbgBusqueda->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgBusqueda->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgBusqueda->setWordWrap(true);
  dbgBusqueda->verticalHeader()->setDefaultSectionSize(17);
  // The model reads QueryLista directly, so every reopen of the query shows up in the grid.
  dsQueryLista = new TQueryModel(QueryLista, this);
  dbgBusqueda->setModel(dsQueryLista);
  QHeaderView* header = dbgBusqueda->horizontalHeader();
  header->setMinimumHeight(17);
  header->setSectionsClickable(true);
  header->setSectionsMovable(true);
  header->setSortIndicatorShown(true);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int column) { dbgBusquedaTitleBtnClick(column); });
  connect(header, &QHeaderView::sectionDoubleClicked, this,
          [this](int column) { dbgBusquedaTitleBtnDblClick(column); });
  // A column dragged to a new place is carried into columnas_, so the order is kept and saved.
  connect(header, &QHeaderView::sectionMoved, this, [this] { SeccionMovida(); });
  // Changes made by AplicarColumnas itself are ignored; hiding a section there reports a size of
  // 0, which must not overwrite the kept width. Fields are matched without regard to case, since
  // the result's names may differ in case from the declared ones.
  connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (aplicando_) return;
    const QString field = dsQueryLista->FieldName(logical);
    for (TColumnaGrid& columna : columnas_)
      if (columna.Field.compare(field, Qt::CaseInsensitive) == 0) columna.Width = size;
  });
  // Right-clicking a column title opens the column chooser.
  connect(header, &QWidget::customContextMenuRequested, this, [this] { ElegirColumnas(); });
  // Double-clicking a row confirms it, with the same check for a current row as the OK button.
  connect(dbgBusqueda, &QAbstractItemView::doubleClicked, this, [this] { acOkExecute(); });
  layout->addWidget(dbgBusqueda, 1);

  // Search edit, grid, OK: Enter walks them in that order.
  setTabOrder(EBusqueda, dbgBusqueda);
  setTabOrder(dbgBusqueda, btnOk);

  // FKeyField is still empty here, so each derived constructor that sets it calls ResetSort again.
  EBusqueda->clear();
  ConectarCambio(true);
  ResetSort();
}

TFBusquedaBaseForm::~TFBusquedaBaseForm() {
  // Clears the global only when it points at this form.
  if (FBusquedaBaseForm == this) FBusquedaBaseForm = nullptr;
  // The model reads the query, which goes before the grid does.
  dbgBusqueda->setModel(nullptr);
}

void TFBusquedaBaseForm::ConectarCambio(bool conectar) {
  // At most one connection is held in cambio_: a second connect is a no-op, and the disconnect
  // empties the handle so a later connect works again. Derived constructors bracket clear() with
  // false and true, so clearing starts no search.
  if (conectar && !cambio_)
    cambio_ = connect(EBusqueda, &QLineEdit::textChanged, this, [this] { EBusquedaChange(); });
  else if (!conectar && cambio_)
    disconnect(std::exchange(cambio_, QMetaObject::Connection()));
}

// ---- the statement --------------------------------------------------------

QString TFBusquedaBaseForm::GruposFiltro(const QString& searchFields, const QString& texto,
                                         TSentenciaBusqueda& sentencia) {
  // Every word must occur in one and the same field. For fields "A, B" and text "red car" the
  // result is "( ( UPPER(A) like …:W1… and UPPER(A) like …:W2…) or ( UPPER(B) like …:W1… and
  // UPPER(B) like …:W2…))". W1 is bound to "%red%" and W2 to "%car%", one parameter per word
  // shared by all fields. Empty text, or text without words, gives an empty string and no
  // parameters.
  if (texto.isEmpty()) return {};
  const QStringList palabras = SplitItems(texto);
  if (palabras.isEmpty()) return {};
  QString grupos = "(";
  const QStringList columnas = SplitItems(searchFields);
  for (int c = 0; c < columnas.size(); ++c) {
    grupos += c == 0 ? " (" : " or (";
    for (int w = 0; w < palabras.size(); ++w) {
      if (w > 0) grupos += " and";
      grupos +=
          QString(" UPPER(%1) like UPPER(CAST(:W%2 AS VARCHAR(255)))").arg(columnas[c]).arg(w + 1);
    }
    grupos += ")";
  }
  grupos += ")";
  for (int w = 0; w < palabras.size(); ++w)
    sentencia.Parametros.emplace_back(QString("W%1").arg(w + 1), "%" + palabras[w] + "%");
  return grupos;
}

QString TFBusquedaBaseForm::Orden(const QString& sortField, bool ascending) {
  // The trailing ";" means nothing can follow the order. Orden("NOMBRE", false) gives " ORDER BY
  // NOMBRE DESC;".
  return " ORDER BY " + sortField + (ascending ? " ASC;" : " DESC;");
}

TSentenciaBusqueda TFBusquedaBaseForm::BuildFiltro(const QString& baseSQL,
                                                   const QString& searchFields,
                                                   const QString& texto, const QString& sortField,
                                                   bool ascending) {
  TSentenciaBusqueda sentencia;
  QString filtro = GruposFiltro(searchFields, texto, sentencia);
  // The filter joins with "and" when the base statement already holds WHERE in any letter case,
  // and otherwise opens its own. With no words, only the order is added.
  if (!filtro.isEmpty()) filtro.prepend(baseSQL.toUpper().contains("WHERE") ? "and " : "where ");
  sentencia.SQL = baseSQL + " " + filtro + Orden(sortField, ascending);
  return sentencia;
}

TSentenciaBusqueda TFBusquedaBaseForm::BuildSentencia(const QString& sortField) {
  // An empty sort field means the key field, and the direction is whatever FSortAscending holds.
  return BuildFiltro(FBaseSQL, FSearchFields, EBusqueda->text(),
                     sortField.isEmpty() ? FKeyField : sortField, FSortAscending);
}

void TFBusquedaBaseForm::ApplyFiltro(const QString& sortField) {
  RunSentencia(BuildSentencia(sortField));
}

bool RunSentenciaBusqueda(db::Query& query, TQueryModel& modelo,
                          const TSentenciaBusqueda& sentencia, QString& error) {
  bool abierta = true;
  modelo.BeginCambio();
  try {
    query.Close();
    TConexionFormularios& conexion = ConexionFormularios();
    if (!conexion.AlmacenDB || !conexion.IBTransaction)
      throw Exception("No hay ninguna base de datos de empresa abierta.");
    query.SetDatabase(conexion.AlmacenDB);
    query.SetTransaction(conexion.IBTransaction);
    query.SetSQL(sentencia.SQL.toStdString());
    for (const auto& [nombre, valor] : sentencia.Parametros) {
      db::Param* param = query.FindParam(nombre.toStdString());
      // A parameter named in the sentence but absent from the SQL is skipped, so one sentence type
      // can serve statements that use only some of its parameters.
      if (!param) continue;
      // Firebird refuses a bound text longer than its cast ("string right
      // truncation"); the search edits stop at that width, but a statement
      // must not depend on who typed its words. Characters are counted as
      // the server does, by code point.
      if (valor.toUcs4().size() > kAnchoTextoBusqueda)
        param->SetNull();
      else
        param->SetString(valor.toStdString());
    }
    query.Prepare();
    query.Open();
  } catch (const std::exception& e) {
    abierta = false;
    error = QString::fromUtf8(e.what());
    try {
      query.Close();
    } catch (const std::exception&) {
    }
  }
  modelo.EndCambio();
  return abierta;
}

bool TFBusquedaBaseForm::RunSentencia(const TSentenciaBusqueda& sentencia) {
  QString error;
  // The bool result is not used because the error text decides both the message and the return
  // value.
  RunSentenciaBusqueda(QueryLista, *dsQueryLista, sentencia, error);
  // Rows the server refuses while the first block is read count as well.
  if (error.isEmpty()) error = dsQueryLista->Error();
  // The columns are applied after every query, because a new result rebuilds the sections, and the
  // order, widths, hidden fields and sort mark must be set again.
  AplicarColumnas();
  // The first row is selected on the first visible column, so Enter and OK have a row straight
  // away. An empty result leaves nothing current.
  if (dsQueryLista->rowCount() > 0)
    dbgBusqueda->setCurrentIndex(dsQueryLista->index(0, FirstVisibleColumn()));
  if (!error.isEmpty())
    ui::ShowMessage(TituloAplicacion().toStdString(), error.toStdString(), ui::MsgIcon::Stop,
                    ui::mbOK);
  return error.isEmpty();
}

// ---- searching and sorting -------------------------------------------------

void TFBusquedaBaseForm::ResetSort() {
  // Back to the key field ascending, with the title marked to match.
  FSortAscending = true;
  FSortField = FKeyField;
  MarcarOrden(FKeyField, true);
}

void TFBusquedaBaseForm::EBusquedaChange() {
  // Every text change starts over from the key order, whatever column was clicked before.
  ResetSort();
  ApplyFiltro(QString());
}

void TFBusquedaBaseForm::dbgBusquedaTitleBtnClick(int column) {
  const QString field = dsQueryLista->FieldName(column);
  if (field.isEmpty()) return;
  // The same column flips the direction, and a new one starts ascending. Sorted by FAMILIA_, a
  // click on NOMBRE gives NOMBRE ASC, and a second click gives DESC.
  FSortAscending = field == FSortField ? !FSortAscending : true;
  ApplyFiltro(field);
  // The mark is set after the query, since RunSentencia's AplicarColumnas re-marks the previously
  // kept field.
  MarcarOrden(field, FSortAscending);
  // Kept last, so the next click compares against this column.
  FSortField = field;
}

void TFBusquedaBaseForm::MarcarOrden(const QString& field, bool ascending) {
  // Kept so that AplicarColumnas can set the mark again after each query rebuilds the sections.
  campoMarcado_ = field;
  marcaAscendente_ = ascending;
  QHeaderView* header = dbgBusqueda->horizontalHeader();
  // An empty field, or one not in the result, gives -1, which shows no sort indicator.
  const int column = field.isEmpty() ? -1 : dsQueryLista->FieldIndex(field);
  header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// ---- showing, confirming, closing -----------------------------------------

void TFBusquedaBaseForm::FormShow() {
  // The layout is read once, before the first query, so that query's AplicarColumnas already uses
  // it. Then the search runs and the row for the handed-in code is selected, falling back to the
  // first row when it is not listed.
  TFBaseForm::FormShow();
  LeerDisposicion();
  EBusquedaChange();
  LocateRow(FKeyField, FKeyValue);
  EBusqueda->clear();
  EBusqueda->setFocus(Qt::OtherFocusReason);
}

void TFBusquedaBaseForm::FormClose() {
  // Only result 1 (OK) takes the current row's key, and any other close empties FKeyValue.
  FKeyValue = FResultCode == 1 ? CurrentValue(FKeyField) : QString();
  GuardarDisposicion();
  // The query is closed inside the model's change bracket, and errors from closing are ignored so
  // the form still closes.
  dsQueryLista->BeginCambio();
  try {
    QueryLista.Close();
  } catch (const std::exception&) {
  }
  dsQueryLista->EndCambio();
  TFBaseForm::FormClose();
}

void TFBusquedaBaseForm::acOkExecute() {
  // With no current row, OK does nothing and the dialog stays open.
  if (!HasCurrentRow()) return;
  TFBaseForm::acOkExecute();
}

int TFBusquedaBaseForm::Execute(QString& code) {
  // The code is what FormShow locates; code is changed only when the dialog returns 1.
  FKeyValue = code;
  const int result = ShowModal();
  if (result == 1) code = FKeyValue;
  return result;
}

int TFBusquedaBaseForm::CurrentRow() const {
  const QModelIndex current = dbgBusqueda->currentIndex();
  // -1 when the grid has no current cell, for example on an empty result.
  return current.isValid() ? current.row() : -1;
}

bool TFBusquedaBaseForm::HasCurrentRow() const { return CurrentRow() >= 0; }

QString TFBusquedaBaseForm::CurrentValue(const QString& field) const {
  const int row = CurrentRow();
  // No current row gives an empty string.
  if (row < 0) return {};
  return dsQueryLista->Text(row, dsQueryLista->FieldIndex(field));
}

bool TFBusquedaBaseForm::LocateRow(const QString& field, const QString& text) {
  // A code that is not listed moves to the first row, if there is one, and returns false. An empty
  // result leaves the selection as it is.
  const int row = dsQueryLista->Locate(field, text);
  const int target = row >= 0 ? row : 0;
  if (target < dsQueryLista->rowCount())
    dbgBusqueda->setCurrentIndex(dsQueryLista->index(target, FirstVisibleColumn()));
  return row >= 0;
}

// ---- columns ---------------------------------------------------------------

void TFBusquedaBaseForm::SetColumnas(std::vector<TColumnaGrid> columnas) {
  // Titles and alignment go to the model by field name, so they hold across reopenings of the
  // query.
  columnas_ = std::move(columnas);
  for (const TColumnaGrid& columna : columnas_)
    dsQueryLista->SetTitulo(columna.Field, columna.Title, columna.Alignment);
  AplicarColumnas();
}

void TFBusquedaBaseForm::RetirarColumnas(const QStringList& fields) {
  // Stored in upper case without duplicates, compared case-insensitively. A withdrawn field stays
  // hidden after every apply and is left out of the chooser, the eligible list and the export.
  for (const QString& field : fields)
    if (!retiradas_.contains(field, Qt::CaseInsensitive)) retiradas_ << field.toUpper();
  AplicarColumnas();
}

void TFBusquedaBaseForm::AplicarColumnas() {
  aplicando_ = true;
  QHeaderView* header = dbgBusqueda->horizontalHeader();
  const int count = dsQueryLista->FieldCount();
  // With declared columns, every section is hidden first, so result fields that were not declared
  // stay hidden. The declared ones are then moved to visual places 0, 1, 2… in columnas_ order. A
  // field missing from the result is skipped and takes no place. For columnas_ {NOMBRE, FAMILIA_}
  // over a result FAMILIA_, NOMBRE, CTACON, NOMBRE comes first, FAMILIA_ second, and CTACON is
  // hidden. A width of 0 keeps the section's current width.
  if (!columnas_.empty()) {
    for (int c = 0; c < count; ++c) header->setSectionHidden(c, true);
    int visual = 0;
    for (const TColumnaGrid& columna : columnas_) {
      const int logical = dsQueryLista->FieldIndex(columna.Field);
      if (logical < 0) continue;
      header->moveSection(header->visualIndex(logical), visual++);
      header->setSectionHidden(logical, !columna.Visible);
      if (columna.Width > 0) header->resizeSection(logical, columna.Width);
    }
  }
  for (const QString& field : retiradas_) {
    const int logical = dsQueryLista->FieldIndex(field);
    if (logical >= 0) header->setSectionHidden(logical, true);
  }
  // The sort mark is set again after the sections have moved.
  MarcarOrden(campoMarcado_, marcaAscendente_);
  // The move and resize handlers start recording user changes again from here.
  aplicando_ = false;
}

void TFBusquedaBaseForm::SeccionMovida() {
  // The new visual order is copied into columnas_. Declared columns absent from the result keep
  // their relative order at the end.
  if (aplicando_ || columnas_.empty()) return;
  QHeaderView* header = dbgBusqueda->horizontalHeader();
  std::vector<TColumnaGrid> ordenadas;
  for (int visual = 0; visual < header->count(); ++visual) {
    const QString field = dsQueryLista->FieldName(header->logicalIndex(visual));
    for (const TColumnaGrid& columna : columnas_)
      if (columna.Field.compare(field, Qt::CaseInsensitive) == 0) ordenadas.push_back(columna);
  }
  for (const TColumnaGrid& columna : columnas_) {
    bool listada = false;
    for (const TColumnaGrid& otra : ordenadas) listada = listada || otra.Field == columna.Field;
    if (!listada) ordenadas.push_back(columna);
  }
  columnas_ = std::move(ordenadas);
}

int TFBusquedaBaseForm::FirstVisibleColumn() const {
  QHeaderView* header = dbgBusqueda->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) return logical;
  }
  // Falls back to column 0 when every section is hidden.
  return 0;
}

// Listed in visual order, so an export matches what is on screen.
QStringList TFBusquedaBaseForm::ColumnasVisibles() const {
  QStringList fields;
  QHeaderView* header = dbgBusqueda->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) fields << dsQueryLista->FieldName(logical);
  }
  return fields;
}

QStringList TFBusquedaBaseForm::ColumnasElegibles() const {
  QStringList fields;
  for (const TColumnaGrid& columna : columnas_)
    if (!retiradas_.contains(columna.Field, Qt::CaseInsensitive)) fields << columna.Field;
  return fields;
}

void TFBusquedaBaseForm::MostrarColumnas(const QStringList& fields) {
  // A withdrawn column is never shown, even when it is listed.
  for (TColumnaGrid& columna : columnas_)
    columna.Visible = fields.contains(columna.Field, Qt::CaseInsensitive) &&
                      !retiradas_.contains(columna.Field, Qt::CaseInsensitive);
  AplicarColumnas();
}

bool TFBusquedaBaseForm::ElegirColumnas() {
  std::vector<TFSelectorColumnas::Opcion> opciones;
  for (const TColumnaGrid& columna : columnas_)
    if (!retiradas_.contains(columna.Field, Qt::CaseInsensitive))
      opciones.push_back({columna.Field, columna.Title, columna.Visible});
  // Returns false when there is nothing to offer, when the chooser is cancelled, or when it comes
  // back empty. In each case the columns are left as they were.
  if (opciones.empty()) return false;
  TFSelectorColumnas selector(this, opciones);
  if (ui::Dialogs().RunModal(selector) != ui::ModalResult::OK) return false;
  const QStringList elegidas = selector.Elegidas();
  if (elegidas.isEmpty()) return false;
  MostrarColumnas(elegidas);
  return true;
}

// The layout is kept per form as "FIELD:width:shown" items in the order shown.
void TFBusquedaBaseForm::LeerDisposicion() {
  // Read once per form object, so later shows keep the layout as arranged in memory.
  if (disposicionLeida_) return;
  disposicionLeida_ = true;
  if (columnas_.empty() || objectName().isEmpty() || PlacementFile().isEmpty()) return;
  const std::string texto = TIniFile(PlacementFile().toStdString())
                                .ReadString(objectName().toStdString(), "dbgBusqueda", "");
  if (texto.empty()) return;
  std::vector<TColumnaGrid> ordenadas;
  // "NOMBRE:120:1,FAMILIA_:0:0" puts NOMBRE first at width 120 and shown, then FAMILIA_ hidden
  // with its current width kept. Any declared column not in the text, such as CTACON, follows with
  // its declared settings. Items without exactly three parts, unknown fields and repeats are
  // skipped. Negative widths become 0.
  for (const QString& item : SplitItems(QString::fromStdString(texto))) {
    const QStringList partes = item.split(':');
    if (partes.size() != 3) continue;
    for (TColumnaGrid& columna : columnas_) {
      if (columna.Field.compare(partes[0], Qt::CaseInsensitive) != 0) continue;
      bool listada = false;
      for (const TColumnaGrid& otra : ordenadas) listada = listada || otra.Field == columna.Field;
      if (listada) break;
      TColumnaGrid leida = columna;
      leida.Width = std::max(0, partes[1].toInt());
      leida.Visible = partes[2] == "1";
      ordenadas.push_back(leida);
    }
  }
  for (const TColumnaGrid& columna : columnas_) {
    bool listada = false;
    for (const TColumnaGrid& otra : ordenadas) listada = listada || otra.Field == columna.Field;
    if (!listada) ordenadas.push_back(columna);
  }
  bool alguna = false;
  for (const TColumnaGrid& columna : ordenadas)
    alguna =
        alguna || (columna.Visible && !retiradas_.contains(columna.Field, Qt::CaseInsensitive));
  if (!alguna) return;  // a layout without any column would leave an empty grid
  columnas_ = std::move(ordenadas);
  AplicarColumnas();
}

void TFBusquedaBaseForm::GuardarDisposicion() {
  // Nothing is written before LeerDisposicion has run, so a form that was never shown cannot
  // overwrite the kept layout with its defaults.
  if (columnas_.empty() || !disposicionLeida_ || objectName().isEmpty() ||
      PlacementFile().isEmpty())
    return;
  QStringList items;
  for (const TColumnaGrid& columna : columnas_)
    items << QString("%1:%2:%3").arg(columna.Field).arg(columna.Width).arg(columna.Visible ? 1 : 0);
  try {
    TIniFile(PlacementFile().toStdString())
        .WriteString(objectName().toStdString(), "dbgBusqueda", items.join(',').toStdString());
  } catch (const std::exception&) {
    // A layout that cannot be kept only costs the user arranging it again.
  }
}

// ---- export ----------------------------------------------------------------

// What the grid shows, as it shows it: the hidden and withdrawn columns stay out.
void TFBusquedaBaseForm::ExportDBGrid(TDBGrid* grid, const QString& title) {
  // Any other grid goes to the base form's exporter unchanged.
  if (grid != dbgBusqueda) {
    TFBaseForm::ExportDBGrid(grid, title);
    return;
  }
  while (dsQueryLista->canFetchMore(QModelIndex())) dsQueryLista->fetchMore(QModelIndex());
  const QStringList fields = ColumnasVisibles();
  std::vector<int> logicals;
  TMemoryTable table;
  for (const QString& field : fields) {
    const int logical = dsQueryLista->FieldIndex(field);
    const auto kind = static_cast<TFieldKind>(
        dsQueryLista->headerData(logical, Qt::Horizontal, TDBGrid::kFieldKindRole).toInt());
    const bool numeric = kind == TFieldKind::Integer || kind == TFieldKind::Float;
    // Titles are made unique because two columns may share one. Integer and float columns become
    // number fields, and all others text.
    table.AddField(table.UniqueFieldName(dsQueryLista->Titulo(logical).toStdString()),
                   numeric ? TFieldType::Float : TFieldType::String);
    logicals.push_back(logical);
  }
  table.Open();
  for (int row = 0; row < dsQueryLista->rowCount(); ++row) {
    std::vector<TCellValue> values;
    for (int logical : logicals) {
      const QVariant value = dsQueryLista->data(dsQueryLista->index(row, logical), Qt::EditRole);
      // NULL gives an empty cell, Double or LongLong values become numbers, and any other value is
      // written as its text.
      if (value.isNull())
        values.emplace_back();
      else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong)
        values.emplace_back(value.toDouble());
      else
        values.emplace_back(value.toString().toStdString());
    }
    table.Append(values);
  }
  // The in-memory table goes through the same exporter dialog as other grids.
  TMemoryTableModel model(table);
  ExportGridWithDialog(model, title.toStdString());
}
