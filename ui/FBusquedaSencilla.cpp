/*
 * A search dialog with a bold title, an optional search edit that upper-cases what is typed, a
 * results grid over a query model, and Accept and Cancel buttons. Each change of the search text
 * rebuilds a statement from the base SQL, the searched columns and the order, binds the words as
 * parameters, and reopens the list. After each run the column layout is applied again and the
 * first row becomes current. A program-initiated show clears the edit, runs the first search and
 * installs an application-wide key filter. Every close goes through done(), which sets the modal
 * result, closes the query and removes the filter.
 */
#include "ui/FBusquedaSencilla.h"

#include <exception>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QValidator>

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "ui/ConexionFormularios.h"
#include "ui/DBGrid.h"
#include "ui/FormControls.h"
#include "ui/QueryModel.h"

namespace {

// Every letter typed (or set) becomes upper case.
class TMayusculas : public QValidator {
public:
  using QValidator::QValidator;
  // Never refuses input, only upper-cases it, so typing "ab" shows "AB". This matches the
  // UPPER(column) side of the filter, so letter case never decides a match.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// Gives the words of the search text and the names of the searched columns.
QStringList SplitItems(const QString& text) {
  QStringList items;
  for (const std::string& item : SplitCommaText(text.toStdString()))
    items << QString::fromStdString(item);
  return items;
}

// Set only while a synthesized keypad "+" is sent. The filter then lets that event through instead
// of converting it again.
bool replaying = false;  // a key re-sent by the rules passes them untouched

}  // namespace

// With conBusqueda false, Label1 and EBusqueda stay null. BuildSentencia, FormShow, PrimerControl
// and the tab order all check for that.
TFBusquedaSencilla::TFBusquedaSencilla(QWidget* owner, bool conBusqueda) : QDialog(owner) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);

  pnCabecera = new QFrame(this);
  pnCabecera->setObjectName("pnCabecera");
  auto* cabecera = new QVBoxLayout(pnCabecera);
  cabecera->setContentsMargins(0, 0, 0, 0);
  Titulo = new QLabel(pnCabecera);
  Titulo->setObjectName("Titulo");
  QFont font = Titulo->font();
  font.setBold(true);
  font.setPixelSize(18);
  Titulo->setFont(font);
  cabecera->addWidget(Titulo);
  Label1 = nullptr;
  EBusqueda = nullptr;
  if (conBusqueda) {
    auto* criterio = new QHBoxLayout;
    Label1 = new QLabel("Criterio de búsqueda:", pnCabecera);
    Label1->setObjectName("Label1");
    EBusqueda = new QLineEdit(pnCabecera);
    EBusqueda->setObjectName("EBusqueda");
    EBusqueda->setValidator(new TMayusculas(EBusqueda));
    // A bound text longer than its CAST is refused; the pattern adds "%" at both ends.
    EBusqueda->setMaxLength(253);
    // Every keystroke reruns the search; FormShow blocks this signal while it clears the edit.
    connect(EBusqueda, &QLineEdit::textChanged, this, [this] { EBusquedaChange(); });
    criterio->addWidget(Label1);
    criterio->addWidget(EBusqueda, 1);
    cabecera->addLayout(criterio);
  }
  Label2 = new QLabel("Resultados de la búsqueda:", pnCabecera);
  Label2->setObjectName("Label2");
  cabecera->addWidget(Label2);
  layout->addWidget(pnCabecera);

  DBGrid1 = new TDBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The model reads QueryLista, and RunSentenciaBusqueda brackets every reopening with it.
  dsQueryLista = new TQueryModel(QueryLista, this);
  DBGrid1->setModel(dsQueryLista);
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
  layout->addWidget(DBGrid1, 1);

  pnPie = new QFrame(this);
  pnPie->setObjectName("pnPie");
  auto* pie = new QHBoxLayout(pnPie);
  pie->setContentsMargins(0, 0, 0, 0);
  pie->addStretch(1);
  bbAceptar = new QPushButton("Aceptar", pnPie);
  bbAceptar->setObjectName("bbAceptar");
  bbAceptar->setDefault(true);
  connect(bbAceptar, &QPushButton::clicked, this, [this] { bbAceptarClick(); });
  bbCancelar = new QPushButton("Cancelar", pnPie);
  bbCancelar->setObjectName("bbCancelar");
  // Keeps Cancel from becoming the default button when it has focus, so Enter stays on Accept.
  bbCancelar->setAutoDefault(false);
  connect(bbCancelar, &QPushButton::clicked, this, [this] { bbCancelarClick(); });
  pie->addWidget(bbAceptar);
  pie->addWidget(bbCancelar);
  layout->addWidget(pnPie);

  if (EBusqueda) setTabOrder(EBusqueda, DBGrid1);
  setTabOrder(DBGrid1, bbAceptar);
  setTabOrder(bbAceptar, bbCancelar);
  resize(620, 460);
}

TFBusquedaSencilla::~TFBusquedaSencilla() {
  // Removes the key filter in case the dialog goes without passing through done().
  SoltarTeclado();
  DBGrid1->setModel(nullptr);
}

ui::ModalResult TFBusquedaSencilla::ExecModal() { return ui::ModalResultFromCode(exec()); }

int TFBusquedaSencilla::ShowModal() {
  // Starts as 2, so any close that is not an accept reads as cancel. Any result other than 1 is
  // reported as 2.
  modalResult_ = 2;
  const int result = ui::ModalResultCode(ui::Dialogs().RunModal(*this));
  return result == 1 ? 1 : 2;
}

// ---- the statement ----------------------------------------------------------

TSentenciaBusqueda TFBusquedaSencilla::BuildFiltroSencillo(const QString& baseSQL,
                                                           const QString& searchFields,
                                                           const QString& texto,
                                                           bool soloRectificativas,
                                                           const QString& orden) {
  TSentenciaBusqueda sentencia;
  // An empty text yields no words, so the statement gets no filter.
  const QStringList palabras = texto.isEmpty() ? QStringList() : SplitItems(texto);
  QString filtro;
  if (!palabras.isEmpty()) {
    // The base statement must end before any WHERE, because the filter begins its own. For columns
    // "CODIGO,NOMBRE" and the text "AB", the filter is "where (UPPER(CODIGO) like CAST(:W1 AS
    // VARCHAR(255))) or (UPPER(NOMBRE) like …)", with W1 bound to "%AB%".
    filtro = "where";
    // With soloRectificativas, the column groups are wrapped so that the RECTIFICATIVA test
    // applies to all of them, not just the first.
    if (soloRectificativas) filtro += " (RECTIFICATIVA='S') AND ( ";
    const QStringList columnas = SplitItems(searchFields);
    for (int c = 0; c < columnas.size(); ++c) {
      filtro += c == 0 ? " (" : " or (";
      for (int w = 0; w < palabras.size(); ++w) {
        if (w > 0) filtro += " and";
        filtro += QString(" UPPER(%1) like CAST(:W%2 AS VARCHAR(255))").arg(columnas[c]).arg(w + 1);
      }
      filtro += ")";
    }
    if (soloRectificativas) filtro += ")";
    // Each word is bound once; the same :Wi appears in every column group.
    for (int w = 0; w < palabras.size(); ++w)
      sentencia.Parametros.emplace_back(QString("W%1").arg(w + 1), "%" + palabras[w] + "%");
  } else if (soloRectificativas) {
    filtro = " where (RECTIFICATIVA='S')";
  }
  // The order text is appended directly, so it must bring its own leading space.
  sentencia.SQL = baseSQL + " " + filtro + orden;
  return sentencia;
}

TSentenciaBusqueda TFBusquedaSencilla::BuildSentencia() {
  // Without a search edit, the statement is just the base and the order.
  return BuildFiltroSencillo(FBaseSQL, FSearchFields, EBusqueda ? EBusqueda->text() : QString(),
                             false, FOrden);
}

bool TFBusquedaSencilla::RunSentencia(const TSentenciaBusqueda& sentencia, QString* error) {
  QString texto;
  // Columns are laid out again after every run, whether or not it was refused. A refusal leaves
  // the list empty, so no row is made current.
  const bool ok = RunSentenciaBusqueda(QueryLista, *dsQueryLista, sentencia, texto);
  if (!ok && error) *error = texto;
  AplicarColumnas();
  // An empty field skips the search and lands on row 0.
  if (dsQueryLista->rowCount() > 0) LocateRow(QString(), QString());
  return ok;
}

// A refusal shows nothing here and leaves the list empty.
void TFBusquedaSencilla::EBusquedaChange() { RunSentencia(BuildSentencia()); }

// ---- rows and columns ---------------------------------------------------------

bool TFBusquedaSencilla::HasCurrentRow() const { return DBGrid1->currentIndex().isValid(); }

QString TFBusquedaSencilla::CurrentValue(const QString& field) const {
  const QModelIndex current = DBGrid1->currentIndex();
  if (!current.isValid()) return {};
  return dsQueryLista->Text(current.row(), dsQueryLista->FieldIndex(field));
}

bool TFBusquedaSencilla::LocateRow(const QString& field, const QString& text) {
  // When the field is empty or no row matches, row 0 becomes current and the result is false. With
  // no rows, nothing changes.
  const int row = field.isEmpty() ? -1 : dsQueryLista->Locate(field, text);
  const int target = row >= 0 ? row : 0;
  if (target < dsQueryLista->rowCount()) {
    QHeaderView* header = DBGrid1->horizontalHeader();
    int column = 0;
    // The cursor goes to the first column shown in visual order. It falls back to column 0 when
    // every column is hidden.
    for (int visual = 0; visual < header->count(); ++visual)
      if (!header->isSectionHidden(header->logicalIndex(visual))) {
        column = header->logicalIndex(visual);
        break;
      }
    DBGrid1->setCurrentIndex(dsQueryLista->index(target, column));
  }
  return row >= 0;
}

// Titles take effect now; visibility and order wait for the next run's AplicarColumnas.
void TFBusquedaSencilla::SetColumnas(const std::vector<TColumna>& columnas) {
  columnas_ = columnas;
  for (const TColumna& columna : columnas_) dsQueryLista->SetTitulo(columna.Field, columna.Title);
}

void TFBusquedaSencilla::AplicarColumnas() {
  // With no list, the grid shows every field as the model gives it.
  if (columnas_.empty()) return;
  QHeaderView* header = DBGrid1->horizontalHeader();
  // All columns are hidden first, so result fields that are not listed stay hidden.
  for (int c = 0; c < dsQueryLista->FieldCount(); ++c) header->setSectionHidden(c, true);
  int visual = 0;
  for (const TColumna& columna : columnas_) {
    const int logical = dsQueryLista->FieldIndex(columna.Field);
    // A listed field missing from the result takes no position. For the list [NOMBRE, CODIGO],
    // NOMBRE moves to visual 0 and CODIGO to visual 1.
    if (logical < 0) continue;
    header->moveSection(header->visualIndex(logical), visual++);
    header->setSectionHidden(logical, false);
  }
}

void TFBusquedaSencilla::MarcarOrden(const QString& field, bool ascending) {
  QHeaderView* header = DBGrid1->horizontalHeader();
  header->setSortIndicatorShown(true);
  header->setSortIndicator(dsQueryLista->FieldIndex(field),
                           ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// ---- showing, confirming, closing ------------------------------------------------

void TFBusquedaSencilla::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Window-system shows, such as a restore, keep the current search and text.
  if (event->spontaneous()) return;
  FormShow();
  // The guard stops repeated shows from installing the filter twice.
  if (!tecladoInstalado_ && qApp) {
    // Installed last, so it sees the keys before the rules of the form below.
    qApp->installEventFilter(this);
    tecladoInstalado_ = true;
  }
}

void TFBusquedaSencilla::SoltarTeclado() {
  if (tecladoInstalado_ && qApp) qApp->removeEventFilter(this);
  tecladoInstalado_ = false;
}

void TFBusquedaSencilla::FormShow() {
  if (EBusqueda) {
    // Blocks the change signal so that the search runs only once, through the call below.
    QSignalBlocker bloqueo(EBusqueda);
    EBusqueda->clear();
  }
  EBusquedaChange();
}

void TFBusquedaSencilla::FormClose() {
  // The model is told before and after the close. A failing close is swallowed, so EndCambio is
  // always reached and closing never throws.
  dsQueryLista->BeginCambio();
  try {
    QueryLista.Close();
  } catch (const std::exception&) {
  }
  dsQueryLista->EndCambio();
}

void TFBusquedaSencilla::done(int result) {
  // A reject or a window close arrives here as 0 and becomes 2; only 1 counts as a choice.
  modalResult_ = result == 1 ? 1 : 2;
  FormClose();
  SoltarTeclado();
  QDialog::done(modalResult_);
}

void TFBusquedaSencilla::DBGrid1DblClick() { bbAceptarClick(); }

void TFBusquedaSencilla::bbAceptarClick() {
  // Without a current row, Accept, Enter on the grid and double-click do nothing.
  if (!HasCurrentRow()) return;
  done(1);
}

void TFBusquedaSencilla::bbCancelarClick() { done(2); }

// ---- keyboard ------------------------------------------------------------------

QWidget* TFBusquedaSencilla::PrimerControl() const {
  // Escape on this control cancels the dialog; on any other control it steps focus back.
  if (EBusqueda) return EBusqueda;
  return DBGrid1;
}

bool TFBusquedaSencilla::eventFilter(QObject* watched, QEvent* event) {
  // An application-wide filter sees every object's key presses. Only presses made while this
  // dialog is active are considered.
  if (replaying || event->type() != QEvent::KeyPress || !isActiveWindow()) return false;
  return KeyDown(watched, static_cast<QKeyEvent*>(event));
}

bool TFBusquedaSencilla::KeyDown(QObject* receiver, QKeyEvent* key) {
  QWidget* control = focusWidget();
  // Only the key aimed at the focused control is handled, not its copies propagated to parent
  // widgets.
  if (!control || receiver != control) return false;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (control == DBGrid1) {
        bbAceptar->click();
      } else if (QAction* action = AssignedAction(control)) {
        action->trigger();
      } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        button->click();
      } else {
        // Enter on a plain control moves focus forward, like Tab. Every Enter is consumed.
        focusNextPrevChild(true);
      }
      return true;
    case Qt::Key_Escape:
      if (control == PrimerControl()) {
        bbCancelarClick();
        return true;
      }
      focusNextPrevChild(false);
      // After stepping back, the text of a line edit is selected, ready to be typed over.
      if (auto* edit = qobject_cast<QLineEdit*>(focusWidget())) edit->selectAll();
      return true;
    case Qt::Key_Plus:
      // The main keyboard's "+" acts as the keypad's.
      if (!(key->modifiers() & Qt::KeypadModifier)) {
        QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Plus, key->modifiers() | Qt::KeypadModifier,
                         key->text());
        replaying = true;
        // The copy reaches the same receiver. The flag keeps it from being converted again and
        // looping.
        QCoreApplication::sendEvent(receiver, &keypad);
        replaying = false;
        return true;
      }
      return false;
    default:
      break;
  }
  if (auto* check = qobject_cast<QCheckBox*>(control)) {
    // S checks and N clears a focused check box. The key is still passed on.
    if (key->key() == Qt::Key_S) check->setChecked(true);
    if (key->key() == Qt::Key_N) check->setChecked(false);
  }
  return false;
}
