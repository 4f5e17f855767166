#include "ui/FBaseForm.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/core/FormatSettings.h"
#include "platform/ini/IniFile.h"
#include "ui/DBGrid.h"
#include "ui/FormControls.h"
#include "ui/GridExporter.h"
#include "ui/ListView.h"
#include "ui/MemoryTable.h"
#include "ui/StatusBar.h"
#include "ui/ValidateEdit.h"
#include "util/VistaPaths.h"
#include "util/uVorteqAppColors.h"
#include "util/widgets/VclColor.h"

TFBaseForm* FBaseForm = nullptr;

namespace {

// Shown base forms in the order they took the keyboard; only the last one's
// rules act. A form leaves the stack when it deactivates, closes or dies,
// so nested dialogs hand the keyboard back in order.
std::vector<TFBaseForm*>& KeyboardStack() {
  static std::vector<TFBaseForm*> stack;
  return stack;
}

void Leave(TFBaseForm* form) {
  auto& stack = KeyboardStack();
  stack.erase(std::remove(stack.begin(), stack.end(), form), stack.end());
}

void TakeKeyboard(TFBaseForm* form) {
  Leave(form);
  KeyboardStack().push_back(form);
}

bool replaying = false;  // a key re-sent by a rule passes the rules untouched

class KeyboardFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (replaying || event->type() != QEvent::KeyPress || KeyboardStack().empty()) return false;
    bool handled = false;
    KeyboardStack().back()->AppMessage(watched, static_cast<QKeyEvent*>(event), handled);
    return handled;
  }
};

void InstallKeyboardFilter() {
  static QPointer<KeyboardFilter> filter;
  if (filter || !qApp) return;
  filter = new KeyboardFilter(qApp);
  qApp->installEventFilter(filter);
}

// The window manager's frame around a form: its own once it has been framed,
// else the last one seen on a base form (they all get the same), else a
// guess of a title bar as tall as the style draws one.
QMargins FrameMargins(const QWidget* form) {
  static QMargins seen;
  if (const QWindow* window = form->windowHandle()) {
    const QMargins own = window->frameMargins();
    if (!own.isNull()) return seen = own;
  }
  if (!seen.isNull()) return seen;
  return {1, form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form), 1, 1};
}

// Whether a form whose client area is `rect` can be reached: its whole title
// bar lies on one screen, over a stretch wide enough to take hold of.
bool TitleBarOnScreen(const QRect& rect, const QMargins& frame) {
  constexpr int kStretch = 64;
  const QRect titleBar(rect.left() - frame.left(), rect.top() - frame.top(),
                       rect.width() + frame.left() + frame.right(), std::max(frame.top(), 1));
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect visible = screen->availableGeometry().intersected(titleBar);
    if (visible.height() == titleBar.height() &&
        visible.width() >= std::min(kStretch, titleBar.width()))
      return true;
  }
  return false;
}

bool IsMemo(const QWidget* control) {
  return qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
}

bool IsEdit(const QWidget* control) {
  return qobject_cast<const QLineEdit*>(control) || IsMemo(control);
}

template <class T>
bool IsExactly(const QWidget* control) {
  return typeid(*control) == typeid(T);
}

constexpr const char* kListViewKind = "tarvexListViewKind";

// The rule for list views goes by the exact class; a list that stands for one
// says so through a property.
bool IsListView(const QWidget* control) {
  return IsExactly<TListView>(control) || control->property(kListViewKind).toBool();
}

bool CanFocus(const QWidget* control) {
  return control && control->isVisible() && control->isEnabled() &&
         control->focusPolicy() != Qt::NoFocus;
}

QString WithoutEuro(QString text) { return text.remove(QStringLiteral("€")); }

bool ParseNumber(const QString& text, double& value) {
  return TryStrToFloat(text.toStdString(), value);
}

QFrame* Panel(const char* name, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  return panel;
}

}  // namespace

TFBaseForm::TFBaseForm(QWidget* owner) : QDialog(owner) {
  setObjectName("FBaseForm");
  setWindowTitle("Form Title");
  QFont font("Arial");
  font.setPixelSize(13);
  setFont(font);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnBaseTop = Panel("pnBaseTop", this);
  auto* topLayout = new QVBoxLayout(pnBaseTop);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(0);
  auto* titleRow = new QHBoxLayout;
  titleRow->setContentsMargins(8, 6, 8, 6);
  imgBaseMain = new QLabel(pnBaseTop);
  imgBaseMain->setObjectName("imgBaseMain");
  imgBaseMain->setFixedSize(48, 48);
  lbBaseCaption = new QLabel("Form Title", pnBaseTop);
  lbBaseCaption->setObjectName("lbBaseCaption");
  QFont captionFont("Arial Black");
  captionFont.setPixelSize(20);
  lbBaseCaption->setFont(captionFont);
  lbBaseCaption->setStyleSheet(
      QString("color: %1;").arg(TColorToQColor(6447714).name()));  // $626262
  titleRow->addWidget(imgBaseMain);
  titleRow->addWidget(lbBaseCaption, 1);
  topLayout->addLayout(titleRow);
  pnAPPColor = Panel("pnAPPColor", pnBaseTop);
  pnAPPColor->setFixedHeight(5);
  pnAPPColor->setAutoFillBackground(true);
  QPalette strip = pnAPPColor->palette();
  strip.setColor(QPalette::Window, TColorToQColor(GetAppColor()));
  pnAPPColor->setPalette(strip);
  topLayout->addWidget(pnAPPColor);
  layout->addWidget(pnBaseTop);

  pnBaseMain = Panel("pnBaseMain", this);
  layout->addWidget(pnBaseMain, 1);

  pnBaseBottom = Panel("pnBaseBottom", this);
  auto* bottomLayout = new QHBoxLayout(pnBaseBottom);
  bottomLayout->setContentsMargins(4, 4, 4, 4);
  bottomLayout->addStretch(1);
  pnBottomBtns = Panel("pnBottomBtns", pnBaseBottom);
  auto* buttonsLayout = new QHBoxLayout(pnBottomBtns);
  buttonsLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->addWidget(pnBottomBtns);
  layout->addWidget(pnBaseBottom);

  auto* statusBar = new TStatusBar(this);
  sbBaseMain = statusBar;
  sbBaseMain->setObjectName("sbBaseMain");
  statusPanels_[0] = statusBar->AddPanel(120);
  QLabel* progressPanel = statusBar->AddPanel(100);
  progressPanel->setFixedWidth(100);
  auto* progressLayout = new QHBoxLayout(progressPanel);
  progressLayout->setContentsMargins(2, 2, 2, 2);
  pbProgreso = new QProgressBar(progressPanel);
  pbProgreso->setObjectName("pbProgreso");
  pbProgreso->setTextVisible(false);
  pbProgreso->setVisible(false);
  progressLayout->addWidget(pbProgreso);
  statusPanels_[2] = statusBar->AddPanel(50, 1);
  layout->addWidget(sbBaseMain);

  acOk = new QAction("&Aceptar", this);
  acOk->setObjectName("acOk");
  acOk->setIcon(SharedActionIcon(138));
  connect(acOk, &QAction::triggered, this, [this] { acOkExecute(); });
  acClose = new QAction("Cerrar", this);
  acClose->setObjectName("acClose");
  acClose->setIcon(SharedActionIcon(0));
  connect(acClose, &QAction::triggered, this, [this] { acCloseExecute(); });
  acTabbedForm = new QAction("acTabbedForm", this);
  acTabbedForm->setObjectName("acTabbedForm");
  acTabbedForm->setToolTip("Enviar ventana actual a vista de pestañas");
  acTabbedForm->setIcon(SharedActionIcon(171));
  connect(acTabbedForm, &QAction::triggered, this, [this] { acTabbedFormExecute(); });
  acExport = new QAction("Exportar", this);
  acExport->setObjectName("acExport");
  acExport->setIcon(SharedActionIcon(87));
  acExport->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
  acExport->setShortcutContext(Qt::WindowShortcut);
  connect(acExport, &QAction::triggered, this, [this] { acExportExecute(); });
  addAction(acExport);
  pmExport = new QMenu(this);
  pmExport->setObjectName("pmExport");
  pmExport->addAction(acExport);
  connect(pmExport, &QMenu::aboutToShow, this, [this] { acExportUpdate(); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && now->window() == this) acExportUpdate();
  });

  btnOk = new QPushButton(pnBottomBtns);
  btnOk->setObjectName("btnOk");
  btnOk->setAutoDefault(false);
  BindAction(btnOk, acOk);
  btnClose = new QPushButton(pnBottomBtns);
  btnClose->setObjectName("btnClose");
  btnClose->setAutoDefault(false);
  btnClose->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
  BindAction(btnClose, acClose);
  buttonsLayout->addWidget(btnOk);
  buttonsLayout->addWidget(btnClose);

  placementFile_ =
      QString::fromStdString(TVistaPaths::GetInstance().GetAppDataFolder()) + "/AlmPosMaestros.ini";
  acTabbedFormUpdate();
  InstallKeyboardFilter();
  FormCreate();
}

TFBaseForm::~TFBaseForm() {
  if (isVisible()) StorePlacement();
  Leave(this);
  if (FBaseForm == this) FBaseForm = nullptr;
  // The dialog that opened this one gets its keyboard rules back (a hidden
  // owner has none to take back).
  if (auto* owner = dynamic_cast<TFBaseForm*>(parentWidget()); owner && owner->isVisible())
    owner->FormActivate();
}

void TFBaseForm::FormCreate() {
  // Every dialog gets a task-bar button of its own.
  if (FOwnTaskBarButton)
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

void TFBaseForm::SetListViewKind(QWidget* control) { control->setProperty(kListViewKind, true); }

ui::ModalResult TFBaseForm::ExecModal() { return ui::ModalResultFromCode(exec()); }

int TFBaseForm::ShowModal() { return ui::ModalResultCode(ui::Dialogs().RunModal(*this)); }

QString TFBaseForm::StatusText(int panel) const {
  return panel >= 0 && panel < 3 && statusPanels_[panel] ? statusPanels_[panel]->text() : QString();
}

void TFBaseForm::SetStatusText(int panel, const QString& text) {
  if (panel >= 0 && panel < 3 && statusPanels_[panel]) statusPanels_[panel]->setText(text);
}

// ---- result and closing --------------------------------------------------

void TFBaseForm::acOkExecute() {
  FResultCode = 1;
  setResult(1);
  close();
}

void TFBaseForm::acCloseExecute() {
  FResultCode = 2;
  setResult(2);
  if (FTabbedView && parentWidget()) {
    Leave(this);
    return;
  }
  close();
}

void TFBaseForm::FormClose() {
  Leave(this);
  setResult(FResultCode);
}

// However the form ends (OK, close button, Esc, the title bar's close box),
// its own result code is what the caller gets.
void TFBaseForm::done(int) {
  FormClose();
  QDialog::done(FResultCode);
}

void TFBaseForm::keyPressEvent(QKeyEvent* event) {
  // Enter never presses a default button behind the keyboard rules' back.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---- showing, activation, keyboard hook -----------------------------------

void TFBaseForm::setVisible(bool visible) {
  if (visible && !placementRestored_) {
    placementRestored_ = true;
    RestorePlacement();
  }
  if (visible) KeepRowsWhole();
  QDialog::setVisible(visible);
}

void TFBaseForm::KeepRowsWhole() {
  // A descendant's own minimum size (the chooser's 500 x 400) replaces the
  // one the layout asks for; with a larger desktop font or a few more
  // controls the content then needs more, and the layout squeezes the last
  // row, the status bar, to a sliver. The form never gets smaller than what
  // its rows need, nor than the minimum it set itself.
  const QSize needed = layout()->totalMinimumSize();
  setMinimumSize(minimumSize().expandedTo(needed));
  if (width() < minimumWidth() || height() < minimumHeight())
    resize(size().expandedTo(minimumSize()));
}

void TFBaseForm::showEvent(QShowEvent* event) {
  // Without a stored place, nor one a caller gave, the form opens centred:
  // marked as placed before QDialog's show, which then keeps its own guess
  // out, and centred once the descendant's show has filled it in.
  const bool centre = !event->spontaneous() && !testAttribute(Qt::WA_Moved);
  if (centre) setAttribute(Qt::WA_Moved);
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  if (!exportMenusAssigned_) {
    exportMenusAssigned_ = true;
    AssignExportMenus();
  }
  FormShow();
  if (centre) PlaceCentred();
}

void TFBaseForm::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) StorePlacement();
  QDialog::hideEvent(event);
}

void TFBaseForm::FormShow() {
  // Without a picture the title takes its place at the left.
  imgBaseMain->setVisible(!imgBaseMain->pixmap().isNull());
  TakeKeyboard(this);
}

void TFBaseForm::FormActivate() { TakeKeyboard(this); }

void TFBaseForm::FormDeactivate() { Leave(this); }

bool TFBaseForm::event(QEvent* event) {
  if (centring_.pending) KeepCentred(event);
  if (event->type() == QEvent::WindowActivate) {
    FrameMargins(this);  // framed by now: the next form's guess
    FormActivate();
  } else if (event->type() == QEvent::WindowDeactivate)
    FormDeactivate();
  const bool handled = QDialog::event(event);
  // The style polishes the controls when the form first shows, and a
  // control's minimum can grow by a pixel then; measure the rows again.
  if (event->type() == QEvent::LayoutRequest && isVisible()) KeepRowsWhole();
  return handled;
}

TFBaseForm* TFBaseForm::KeyboardForm() {
  return KeyboardStack().empty() ? nullptr : KeyboardStack().back();
}

// ---- keyboard rules ------------------------------------------------------

// Position among the parent's focusable children, in tab order: a control
// inside a panel counts from that panel's first control.
int TFBaseForm::TabOrderPosition(QWidget* control) const {
  QWidget* parent = control->parentWidget();
  if (!parent) return 0;
  std::vector<QWidget*> order;
  QWidget* start = control->window();
  QWidget* widget = start;
  do {
    if (widget->focusPolicy() != Qt::NoFocus && parent->isAncestorOf(widget)) {
      QWidget* child = widget;
      while (child->parentWidget() != parent) child = child->parentWidget();
      if (std::find(order.begin(), order.end(), child) == order.end()) order.push_back(child);
    }
    widget = widget->nextInFocusChain();
  } while (widget && widget != start);
  auto found = std::find(order.begin(), order.end(), control);
  return found == order.end() ? 0 : static_cast<int>(found - order.begin());
}

// The control after this one in the form's tab order, tab stop or not.
QWidget* TFBaseForm::NextInTabOrder(QWidget* control) const {
  for (QWidget* widget = control->nextInFocusChain(); widget && widget != control;
       widget = widget->nextInFocusChain()) {
    if (widget->window() != control->window()) continue;
    if (widget->focusPolicy() != Qt::NoFocus && widget != control->window()) return widget;
  }
  return nullptr;
}

void TFBaseForm::Replay(QObject* receiver, QKeyEvent* original, int key,
                        Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent replacement(QEvent::KeyPress, key, modifiers, original->nativeScanCode(),
                        original->nativeVirtualKey(), original->nativeModifiers(), text,
                        original->isAutoRepeat(), original->count());
  struct Guard {
    Guard() { replaying = true; }
    ~Guard() { replaying = false; }
  } guard;
  QCoreApplication::sendEvent(receiver, &replacement);
}

void TFBaseForm::AppMessage(QObject* receiver, QKeyEvent* Msg, bool& Handled) {
  if (Handled || Msg->type() != QEvent::KeyPress) return;
  if (!isActiveWindow() && !FTabbedView) return;
  QWidget* control = FTabbedView ? QApplication::focusWidget() : focusWidget();
  // The key is looked at once, where it is delivered first.
  if (!control || receiver != control) return;

  const int key = Msg->key();
  const Qt::KeyboardModifiers modifiers = Msg->modifiers();

  // The export shortcut, also when the action was left disabled by a stale update.
  if (key == Qt::Key_E && (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier)) {
    acExportUpdate();
    if (acExport->isEnabled()) {
      acExportExecute();
      Handled = true;
    }
    return;
  }

  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      if (QAction* action = AssignedAction(control)) {
        action->trigger();
        Handled = true;
      } else if (qobject_cast<QPushButton*>(control) || qobject_cast<QToolButton*>(control)) {
        static_cast<QAbstractButton*>(control)->click();
        Handled = true;
      } else if (IsListView(control)) {
        Handled = !HasOwnKeyDown(control);  // swallowed unless the form handles it
      } else if (IsExactly<QLineEdit>(control) || IsExactly<TValidateEdit>(control)) {
        if (!HasOwnKeyDown(control)) {
          focusNextPrevChild(true);
          SetFocusByKeyboard(focusWidget());
          Handled = true;
        }
      } else if (IsMemo(control)) {
        // a new line
      } else {
        focusNextPrevChild(true);
        SetFocusByKeyboard(focusWidget());
        Handled = true;
      }
      return;
    }
    case Qt::Key_Escape:
      Handled = true;
      if (TabOrderPosition(control) == 0) {
        close();
        return;
      }
      focusNextPrevChild(false);
      SetFocusByKeyboard(focusWidget());
      if (QWidget* now = focusWidget(); now && IsExactly<QLineEdit>(now))
        static_cast<QLineEdit*>(now)->selectAll();
      return;
    case Qt::Key_End:
      // Enter then presses the button, which shows that it has the focus.
      if (CanFocus(btnOk))
        SetFocusByKeyboard(btnOk);
      else if (CanFocus(btnClose))
        SetFocusByKeyboard(btnClose);
      return;
    case Qt::Key_Period:  // full stop and the keypad's decimal point
      if (auto* edit = dynamic_cast<TValidateEdit*>(control); edit && edit->DecimalPlaces() > 0) {
        Replay(receiver, Msg, Qt::Key_Comma, modifiers & ~Qt::KeypadModifier, QStringLiteral(","));
        Handled = true;
      }
      return;
    case Qt::Key_F3:
      if (IsEdit(control)) {
        auto* button = qobject_cast<QAbstractButton*>(NextInTabOrder(control));
        if (button && (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) &&
            ImageIndexOf(button) == 97)
          RunOnClick(button, control);
      }
      return;
    case Qt::Key_Plus:
      // The main keyboard's "+" acts as the keypad's, which some lists treat as a command.
      if (!(modifiers & Qt::KeypadModifier)) {
        Replay(receiver, Msg, Qt::Key_Plus, modifiers | Qt::KeypadModifier, Msg->text());
        Handled = true;
      }
      return;
    default:
      break;
  }

  if (auto* check = qobject_cast<QCheckBox*>(control)) {
    if (key == Qt::Key_S) check->setChecked(true);
    if (key == Qt::Key_N) check->setChecked(false);
  }
  if (auto* grid = dynamic_cast<TDBGrid*>(QApplication::focusWidget());
      grid && grid->SelectedFieldIsFloat() && key >= Qt::Key_A && key <= Qt::Key_Z)
    Handled = true;
}

// ---- export --------------------------------------------------------------

void TFBaseForm::acTabbedFormUpdate() { acTabbedForm->setEnabled(FTabbedView && !parentWidget()); }

void TFBaseForm::acExportUpdate() {
  QWidget* focused = QApplication::focusWidget();
  bool enabled = false;
  if (auto* grid = dynamic_cast<TDBGrid*>(focused))
    enabled = grid->HasRecords();
  else if (auto* listView = dynamic_cast<TListView*>(focused))
    enabled = listView->ItemCount() > 0;
  else if (auto* stringGrid = qobject_cast<QTableWidget*>(focused))
    enabled = stringGrid->rowCount() > 0;
  else if (auto* listBox = qobject_cast<QListWidget*>(focused))
    enabled = listBox->count() > 0;
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(focused))
    enabled = !memo->toPlainText().trimmed().isEmpty();
  else if (auto* text = qobject_cast<QTextEdit*>(focused))
    enabled = !text->toPlainText().trimmed().isEmpty();
  acExport->setEnabled(enabled);
}

void TFBaseForm::acExportExecute() {
  QWidget* focused = QApplication::focusWidget();
  if (!focused) return;
  if (auto* grid = dynamic_cast<TDBGrid*>(focused))
    ExportDBGrid(grid, ExportTitle(ExportKind::DataGrid, grid->objectName()));
  else if (auto* listView = dynamic_cast<TListView*>(focused))
    ExportListView(listView);
  else if (auto* stringGrid = qobject_cast<QTableWidget*>(focused))
    ExportStringGrid(stringGrid);
  else if (auto* listBox = qobject_cast<QListWidget*>(focused))
    ExportListBox(listBox);
  else if (IsMemo(focused))
    ExportMemo(focused);
}

QString TFBaseForm::ExportTitle(ExportKind kind, const QString& name, const QString& className,
                                const QString& prefix) {
  const QString upper = name.toUpper();
  if (name.size() <= 2) return QString();
  switch (kind) {
    case ExportKind::DataGrid:
      if (upper.contains("GRID")) return QString();
      return (name.startsWith("dbg", Qt::CaseInsensitive) ? name.mid(3) : name.mid(2)).toLower();
    case ExportKind::ListView:
      if (upper.contains("LISTVIEW")) return QString();
      return name.startsWith("lv", Qt::CaseInsensitive) ? name.mid(2).toLower() : QString();
    case ExportKind::StringGrid:
      if (upper.contains("GRID")) return QString();
      return name.startsWith("sg", Qt::CaseInsensitive) ? name.mid(2).toLower() : QString();
    case ExportKind::Lines:
      if (!className.isEmpty() && upper.contains(className.toUpper())) return QString();
      return !prefix.isEmpty() && name.startsWith(prefix, Qt::CaseInsensitive)
                 ? name.mid(prefix.size()).toLower()
                 : QString();
  }
  return QString();
}

void TFBaseForm::ExportDBGrid(TDBGrid* grid, const QString& title) {
  if (grid && grid->model()) ExportGridWithDialog(*grid->model(), title.toStdString());
}

void TFBaseForm::StartCopy(int count) {
  pbProgreso->setRange(0, count);
  pbProgreso->setValue(0);
  pbProgreso->setVisible(true);
  SetStatusText(2, "Recorriendo lista de datos ...");
  QApplication::processEvents();
}

void TFBaseForm::EndCopy() {
  SetStatusText(2, QString());
  pbProgreso->setValue(0);  // the bar stays visible
}

void TFBaseForm::ExportListView(TListView* listView) {
  listView->BeginUpdate();
  struct EndUpdate {
    TListView* view;
    ~EndUpdate() { view->EndUpdate(); }
  } endUpdate{listView};

  TMemoryTable table;
  const int columns = listView->ColumnCount();
  const int items = listView->ItemCount();
  for (int column = 0; column < columns; ++column) {
    // A column is numeric when every one of its cells reads as a number once
    // the euro signs are gone; an empty list makes every column numeric.
    bool numeric = true;
    for (int row = items - 1; row >= 0 && numeric; --row) {
      double value = 0;
      numeric = ParseNumber(WithoutEuro(listView->Cell(row, column)), value);
    }
    std::string name = table.UniqueFieldName(listView->Column(column).Caption.toStdString());
    table.AddField(name, numeric ? TFieldType::Float : TFieldType::String, numeric ? 0 : 255);
  }
  table.Open();
  StartCopy(items);
  for (int row = 0; row < items; ++row) {
    std::vector<TCellValue> values;
    for (int column = 0; column < columns; ++column) {
      QString cell = WithoutEuro(listView->Cell(row, column));
      double value = 0;
      if (ParseNumber(cell, value))
        values.emplace_back(value);
      else
        values.emplace_back(cell.toStdString());
    }
    table.Append(values);
    pbProgreso->setValue(pbProgreso->value() + 1);
  }
  EndCopy();

  TMemoryTableModel model(table);
  TDBGrid grid(this);
  grid.hide();
  grid.setModel(&model);
  ExportDBGrid(&grid, ExportTitle(ExportKind::ListView, listView->objectName()));
}

void TFBaseForm::ExportStringGrid(QTableWidget* stringGrid) {
  TMemoryTable table;
  const int columns = stringGrid->columnCount();
  const int rows = stringGrid->rowCount();
  auto cellText = [stringGrid](int row, int column) {
    QTableWidgetItem* item = stringGrid->item(row, column);
    return item ? item->text() : QString();
  };
  // Row 0 holds the titles; every row after it is data.
  for (int column = 0; column < columns; ++column)
    table.AddField(table.UniqueFieldName(cellText(0, column).toStdString()), TFieldType::String);
  table.Open();
  StartCopy(std::max(0, rows - 1));
  for (int row = 1; row < rows; ++row) {
    std::vector<TCellValue> values;
    for (int column = 0; column < columns; ++column) {
      QString text = cellText(row, column);
      double value = 0;
      if (ParseNumber(WithoutEuro(text), value))
        values.emplace_back(FloatToStr(value));
      else
        values.emplace_back(text.toStdString());
    }
    table.Append(values);
    pbProgreso->setValue(pbProgreso->value() + 1);
  }
  EndCopy();

  TMemoryTableModel model(table);
  TDBGrid grid(this);
  grid.hide();
  grid.setModel(&model);
  ExportDBGrid(&grid, ExportTitle(ExportKind::StringGrid, stringGrid->objectName()));
}

void TFBaseForm::ExportLineas(const QStringList& lines, const QString& className,
                              const QString& controlName, const QString& prefix) {
  TMemoryTable table;
  table.AddField("Columna1", TFieldType::String);
  table.Open();
  StartCopy(static_cast<int>(lines.size()));
  for (const QString& line : lines) {
    table.Append({line.toStdString()});
    pbProgreso->setValue(pbProgreso->value() + 1);
  }
  EndCopy();

  TMemoryTableModel model(table);
  TDBGrid grid(this);
  grid.hide();
  grid.setModel(&model);
  ExportDBGrid(&grid, ExportTitle(ExportKind::Lines, controlName, className, prefix));
}

void TFBaseForm::ExportListBox(QListWidget* listBox) {
  QStringList lines;
  for (int i = 0; i < listBox->count(); ++i) lines << listBox->item(i)->text();
  ExportLineas(lines, "TListBox", listBox->objectName(), "lb");
}

void TFBaseForm::ExportMemo(QWidget* memo) {
  QString text;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(memo))
    text = plain->toPlainText();
  else if (auto* rich = qobject_cast<QTextEdit*>(memo))
    text = rich->toPlainText();
  ExportLineas(text.split('\n'), "TMemo", memo->objectName(), "mem");
}

void TFBaseForm::AssignExportMenus() {
  auto assign = [this](QWidget* control) {
    QMenu* menu = PopupMenu(control);
    if (!menu) {
      SetPopupMenu(control, pmExport);
    } else if (!menu->actions().contains(acExport)) {
      menu->addSeparator();
      menu->addAction(acExport);
    }
  };
  for (QWidget* control : findChildren<QWidget*>())
    if (dynamic_cast<TDBGrid*>(control) || dynamic_cast<TListView*>(control) ||
        qobject_cast<QTableWidget*>(control))
      assign(control);
  QWidget* active = focusWidget();
  if (active && (qobject_cast<QListWidget*>(active) || IsMemo(active))) assign(active);
}

void TFBaseForm::FOnExportProgress(QObject*, unsigned, unsigned, unsigned Position,
                                   const QString& AText, bool&) {
  pbProgreso->setValue(static_cast<int>(Position));
  SetStatusText(2, QString("%1 (%2/%3)").arg(AText).arg(Position).arg(pbProgreso->maximum()));
  QApplication::processEvents();
}

// ---- placement -----------------------------------------------------------

void TFBaseForm::StorePlacement() {
  if (objectName().isEmpty() || placementFile_.isEmpty()) return;
  const QRect rect = isMaximized() ? normalGeometry() : geometry();
  // Only a place the user could see and take hold of is worth keeping: one
  // whose title bar the window manager left off the screen would bring the
  // form back there on every run.
  if (!TitleBarOnScreen(rect, FrameMargins(this))) return;
  const std::string section = objectName().toStdString();
  try {
    TIniFile ini(placementFile_.toStdString());
    ini.WriteInteger(section, "Left", rect.x());
    ini.WriteInteger(section, "Top", rect.y());
    ini.WriteInteger(section, "Width", rect.width());
    ini.WriteInteger(section, "Height", rect.height());
    ini.WriteBool(section, "Maximized", isMaximized());
  } catch (const std::exception&) {
    // A placement that cannot be kept only costs the user a move next time.
  }
}

void TFBaseForm::RestorePlacement() {
  if (objectName().isEmpty() || placementFile_.isEmpty()) return;
  const std::string section = objectName().toStdString();
  TIniFile ini(placementFile_.toStdString());
  if (!ini.ValueExists(section, "Width")) return;
  const QRect rect(ini.ReadInteger(section, "Left", x()), ini.ReadInteger(section, "Top", y()),
                   ini.ReadInteger(section, "Width", width()),
                   ini.ReadInteger(section, "Height", height()));
  if (rect.width() <= 0 || rect.height() <= 0) return;
  // A place on a screen that is no longer there, or with the title bar off
  // the screen, would leave the form out of reach: it opens centred instead.
  if (!TitleBarOnScreen(rect, FrameMargins(this))) return;
  setGeometry(rect);
  if (ini.ReadBool(section, "Maximized", false))
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFBaseForm::PlaceCentred() {
  // Centred over the owner while it shows (the login over the splash, the
  // generator over the connection editor), else on the screen; the frame,
  // title bar included, kept on the screen. Placed by us rather than left to
  // Qt, whose guess takes any frame for 40 pixels, or to the window manager:
  // a window that is not placed explicitly may be mapped at the top-left
  // corner with its title bar off the screen.
  const QMargins frame = FrameMargins(this);
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  const bool overOwner = owner && owner->isVisible();
  QScreen* screen = overOwner ? owner->screen() : this->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  QRect outer(QPoint(), size().grownBy(frame));
  outer.moveCenter(overOwner ? owner->frameGeometry().center() : area.center());
  if (!area.isEmpty()) {
    // Kept on the screen; one wider than the screen stays centred, its title
    // bar reachable in the middle. Bottom before top: the title bar wins.
    if (outer.width() <= area.width()) {
      if (outer.right() > area.right()) outer.moveRight(area.right());
      if (outer.left() < area.left()) outer.moveLeft(area.left());
    }
    if (outer.bottom() > area.bottom()) outer.moveBottom(area.bottom());
    if (outer.top() < area.top()) outer.moveTop(area.top());
  }
  const QRect placed(outer.topLeft() + QPoint(frame.left(), frame.top()), size());
  centring_ = {true, frame, placed};  // before the move, whose events see it
  setGeometry(placed);
}

void TFBaseForm::KeepCentred(const QEvent* event) {
  // A form centred by us stays centred until the user moves or resizes it:
  // before its first showing its frame is only guessed, and its layout may
  // still settle its size once the descendant has filled it in; both are
  // put right when they become known.
  const bool change = event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                      event->type() == QEvent::WindowActivate;
  if (!change) return;
  const bool userResized =
      event->type() == QEvent::Resize && event->spontaneous() && size() != centring_.at.size();
  if (geometry().topLeft() != centring_.at.topLeft() || userResized) {
    centring_.pending = false;
    return;
  }
  const QWindow* window = windowHandle();
  const QMargins frame = window ? window->frameMargins() : QMargins();
  if (size() != centring_.at.size() || (!frame.isNull() && frame != centring_.frame))
    PlaceCentred();
}
