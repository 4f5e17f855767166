/*
 * Builds the program's own message box and runs it modally. Execute stores the message with
 * SetMessage, then PrepareLayout sizes the box to the text, picks the icon, beeps, lays out the
 * buttons and focuses one. exec then shows the box, and showEvent runs FormShow, which centres it
 * and starts both timers when a close delay is set. The keys, the buttons and the timers all end
 * in done, either directly or through reject. The four results are 1, 6, 7 and 2. Key presses
 * reach FormKeyDown both from the dialog itself and, through the event filter, from the focused
 * button or countdown bar.
 */
#include "ui/FCustomMessageBox.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "platform/ui/DialogService.h"
#include "ui/FormControls.h"
#include "util/widgets/VclColor.h"

namespace {

// The box as designed: the message label's design width and the space
// around it, the header panel with the icon and the button panel.
constexpr int kDesignWidth = 400;
constexpr int kDesignLabelWidth = 260;
constexpr int kPanelMsgHeight = 96;
constexpr int kButtonsHeight = 61;
constexpr int kButtonTop = 10;
// One button width (95, set in Button) plus a one-pixel gap.
constexpr int kButtonPitch = 96;

// Each icon sits at the panel's top left and stays hidden until PrepareLayout shows the one the
// flags choose.
QLabel* Icon(const char* name, QStyle::StandardPixmap picture, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(20, 16, 64, 64);
  label->setPixmap(parent->style()->standardIcon(picture).pixmap(64, 64));
  label->setVisible(false);
  return label;
}

QPushButton* Button(const char* name, QAction* action, QStyle::StandardPixmap picture,
                    QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  // Without auto-default, Enter on a focused button is left to FormKeyDown rather than to Qt's
  // default-button handling.
  button->setAutoDefault(false);
  button->resize(95, 40);
  action->setIcon(parent->style()->standardIcon(picture));
  // The caption and picture come from the action, so the action's icon is set before binding.
  BindAction(button, action);
  return button;
}

QAction* Action(const char* name, const char* caption, QObject* parent) {
  auto* action = new QAction(QString::fromUtf8(caption), parent);
  action->setObjectName(name);
  return action;
}

}  // namespace

TFCustomMessageBox::TFCustomMessageBox(QWidget* owner) : QDialog(owner) {
  setObjectName("FCustomMessageBox");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setMinimumWidth(kDesignWidth);

  PanelMsg = new QFrame(this);
  PanelMsg->setObjectName("PanelMsg");
  PanelMsg->setAutoFillBackground(true);
  QPalette white = PanelMsg->palette();
  white.setColor(QPalette::Window, Qt::white);
  PanelMsg->setPalette(white);
  Mensaje = new QLabel("Mensaje", PanelMsg);
  Mensaje->setObjectName("Mensaje");
  Mensaje->setTextFormat(Qt::PlainText);
  QFont font("Arial");
  font.setPixelSize(12);
  font.setBold(true);
  Mensaje->setFont(font);
  QPalette text = Mensaje->palette();
  text.setColor(QPalette::WindowText, TColorToQColor(3487029));  // a dark grey
  Mensaje->setPalette(text);
  Mensaje->move(100, 20);
  Mensaje->adjustSize();
  imgError = Icon("imgError", QStyle::SP_MessageBoxCritical, PanelMsg);
  imgWarning = Icon("imgWarning", QStyle::SP_MessageBoxWarning, PanelMsg);
  imgQuestion = Icon("imgQuestion", QStyle::SP_MessageBoxQuestion, PanelMsg);
  imgInformation = Icon("imgInformation", QStyle::SP_MessageBoxInformation, PanelMsg);

  acOk = Action("acOk", "&Aceptar", this);
  acYes = Action("acYes", "&Sí", this);
  acNo = Action("acNo", "&No", this);
  acCancel = Action("acCancel", "&Cancelar", this);
  for (QAction* action : {acOk, acYes, acNo, acCancel})
    connect(action, &QAction::triggered, this, [this] { acOkExecute(); });

  pnButtons = new QFrame(this);
  pnButtons->setObjectName("pnButtons");
  FM_OK = Button("FM_OK", acOk, QStyle::SP_DialogOkButton, pnButtons);
  FM_YES = Button("FM_YES", acYes, QStyle::SP_DialogOkButton, pnButtons);
  FM_NO = Button("FM_NO", acNo, QStyle::SP_DialogNoButton, pnButtons);
  FM_CANCEL = Button("FM_CANCEL", acCancel, QStyle::SP_DialogCancelButton, pnButtons);
  // The buttons' modal results end the box.
  const std::pair<QPushButton*, int> results[] = {
      {FM_OK, 1}, {FM_YES, 6}, {FM_NO, 7}, {FM_CANCEL, 2}};
  for (const auto& [button, result] : results) {
    // The lambda copies result, so each button ends the box with its own code.
    connect(button, &QPushButton::clicked, this, [this, result = result] { done(result); });
    // A focused button receives key presses before the dialog does; the filter applies the box's
    // keys (Esc, Enter, A/S/N/C) first.
    button->installEventFilter(this);
  }
  pbCountDown = new QProgressBar(pnButtons);
  pbCountDown->setObjectName("pbCountDown");
  pbCountDown->setTextVisible(false);
  pbCountDown->setVisible(false);
  pbCountDown->installEventFilter(this);

  timAutoClose = new QTimer(this);
  timAutoClose->setObjectName("timAutoClose");
  connect(timAutoClose, &QTimer::timeout, this, [this] { timAutoCloseTimer(); });
  timProgressBar = new QTimer(this);
  timProgressBar->setObjectName("timProgressBar");
  connect(timProgressBar, &QTimer::timeout, this, [this] { timProgressBarTimer(); });

  // LayoutPanels splits the form at panelHeight_, and PrepareLayout moves that split by the
  // label's growth.
  panelHeight_ = kPanelMsgHeight;
  resize(kDesignWidth, kPanelMsgHeight + kButtonsHeight);
}

int TFCustomMessageBox::Execute(const QString& text, const QString& caption, int flags, int seconds,
                                bool beep) {
  SetMessage(text, caption, flags, seconds, beep);
  PrepareLayout();
  return exec();
}

void TFCustomMessageBox::SetMessage(const QString& text, const QString& caption, int flags,
                                    int seconds, bool beep) {
  FTexto = text;
  FTitulo = caption;
  FFlags = flags;
  FSegundos = seconds;
  FAutoClose = seconds > 0;
  FBeep = beep;
}

void TFCustomMessageBox::PrepareLayout() {
  // 1. The box grows with the text; never narrower than its minimum.
  const int labelHeight = Mensaje->height();
  QString text = FTexto;
  text.replace("\r\n", "\n").replace('\r', '\n');
  Mensaje->setText(text);
  Mensaje->adjustSize();
  const int growth = Mensaje->height() - labelHeight;
  // The form widens by however much the label outgrows its 260-pixel design width. A 500-wide
  // label in a 400-wide form gives 500 + 400 - 260 = 640. A narrow label leaves the form at 400.
  const int formWidth = std::max(kDesignWidth, Mensaje->width() + width() - kDesignLabelWidth);
  panelHeight_ += growth;
  setFixedSize(formWidth, height() + growth);
  LayoutPanels();

  // 2. Caption.
  QString title = QApplication::applicationDisplayName();
  // An empty caption falls back to the application's display name.
  setWindowTitle(!FTitulo.isEmpty() ? FTitulo : title);

  // 3. Icon and its sound.
  const unsigned flags = static_cast<unsigned>(FFlags);
  ui::MsgIcon icon = ui::IconFromFlags(flags);
  imgInformation->setVisible(icon == ui::MsgIcon::Information);
  imgWarning->setVisible(icon == ui::MsgIcon::Warning);
  imgQuestion->setVisible(icon == ui::MsgIcon::Question);
  imgError->setVisible(icon == ui::MsgIcon::Stop);
  // An icon-less box never beeps, even when beep is true.
  if (FBeep && icon != ui::MsgIcon::None) ui::Dialogs().MessageBeep(ui::BeepTypeOf(icon));

  // 4. Buttons.
  unsigned buttons = ui::ButtonsFromFlags(flags);
  bool ok = buttons & ui::mbOK, yes = buttons & ui::mbYes, no = buttons & ui::mbNo,
       cancel = buttons & ui::mbCancel;
  // count is the number of shown buttons, which ShowButtons uses to centre the row.
  ShowButtons(ok, yes, no, cancel, int(ok) + int(yes) + int(no) + int(cancel));

  // 5. Focus: the n-th shown control of the button panel, if there is one.
  int index = ui::DefaultIndexFromFlags(flags);
  defaultControl_ = nullptr;
  // The candidates are checked in panel order. Hidden ones are skipped, so index counts only
  // visible controls. With OK and Cancel shown, index 1 picks Cancel. An index past the shown
  // controls leaves defaultControl_ null and no focus is set.
  for (QWidget* control :
       {static_cast<QWidget*>(FM_OK), static_cast<QWidget*>(FM_YES), static_cast<QWidget*>(FM_NO),
        static_cast<QWidget*>(FM_CANCEL), static_cast<QWidget*>(pbCountDown)}) {
    if (control->isHidden()) continue;
    if (index-- == 0) {
      defaultControl_ = control;
      break;
    }
  }
  if (defaultControl_) defaultControl_->setFocus(Qt::OtherFocusReason);
}

void TFCustomMessageBox::ShowButtons(bool ok, bool yes, bool no, bool cancel, int count) {
  // The row is centred in the form. A 400-wide form with two buttons gives (400 - 192 + 1) / 2 =
  // 104, so the buttons sit at 104 and 200.
  int left = (width() - kButtonPitch * count + 1) / 2;
  const std::pair<QPushButton*, bool> buttons[] = {
      {FM_OK, ok}, {FM_YES, yes}, {FM_NO, no}, {FM_CANCEL, cancel}};
  for (const auto& [button, shown] : buttons) {
    button->setVisible(shown);
    if (!shown) continue;
    button->move(left, kButtonTop);
    left += kButtonPitch;
  }
}

void TFCustomMessageBox::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutPanels();
}

// The panels follow the form's size (a hidden form gets no resize event).
void TFCustomMessageBox::LayoutPanels() {
  PanelMsg->setGeometry(0, 0, width(), panelHeight_);
  pnButtons->setGeometry(0, panelHeight_, width(), height() - panelHeight_);
  // The countdown bar is a 5-pixel strip along the bottom edge of the button panel.
  pbCountDown->setGeometry(0, pnButtons->height() - 5, width(), 5);
}

void TFCustomMessageBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only a show requested by the program runs FormShow; a spontaneous show from the window system
  // does not.
  if (!event->spontaneous()) FormShow();
}

void TFCustomMessageBox::FormShow() {
  if (QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  raise();
  activateWindow();
  if (FAutoClose) {
    // Full one second before the box closes.
    pbCountDown->setRange(0, std::max(0, 10 * FSegundos - 10));
    pbCountDown->setValue(0);
    pbCountDown->setVisible(true);
    timProgressBar->start(100);
  }
  // Without seconds (0 or less), FAutoClose is false and the close timer is stopped rather than
  // started.
  timAutoClose->setInterval(FSegundos * 1000);
  if (FAutoClose)
    timAutoClose->start();
  else
    timAutoClose->stop();
}

void TFCustomMessageBox::timProgressBarTimer() {
  // Once the bar is full, ticks change nothing.
  if (pbCountDown->value() < pbCountDown->maximum()) {
    pbCountDown->setValue(pbCountDown->value() + 1);
    // Lets the bar repaint while the box waits.
    QApplication::processEvents();
  }
}

void TFCustomMessageBox::timAutoCloseTimer() {
  pbCountDown->setValue(pbCountDown->maximum());
  QApplication::processEvents();
  // QDialog turns close() into reject(), so the timer ends the box with 2.
  close();
}

// Closing by any other way than a button (Esc, the close box, the timer) gives 2.
void TFCustomMessageBox::reject() {
  timAutoClose->stop();
  timProgressBar->stop();
  done(2);
}

void TFCustomMessageBox::FormKeyDown(QKeyEvent* key, bool& handled) {
  if (key->key() == Qt::Key_Escape) {
    handled = true;
    // Esc ends with 2 directly, without going through reject.
    done(2);
    return;
  }
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    // Enter presses whichever push button has the focus. With the focus elsewhere, the key is left
    // unhandled.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
      handled = true;
      button->click();
    }
    return;
  }
  // Plain letters and Shift+letter act as accelerators; Ctrl and Meta combinations are left alone.
  if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return;
  const std::pair<int, QPushButton*> letters[] = {
      {Qt::Key_A, FM_OK}, {Qt::Key_S, FM_YES}, {Qt::Key_N, FM_NO}, {Qt::Key_C, FM_CANCEL}};
  for (const auto& [letter, button] : letters) {
    if (key->key() == letter && !button->isHidden()) {
      handled = true;
      button->click();
      return;
    }
  }
}

bool TFCustomMessageBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    bool handled = false;
    FormKeyDown(static_cast<QKeyEvent*>(event), handled);
    // Unhandled keys continue to the watched control as usual.
    if (handled) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFCustomMessageBox::keyPressEvent(QKeyEvent* event) {
  bool handled = false;
  FormKeyDown(event, handled);
  if (!handled) QDialog::keyPressEvent(event);
}

int RunCustomMessageBox(const std::string& text, const std::string& caption, unsigned flags,
                        int seconds, bool beep) {
  // The box lives on the stack; its parent is whichever window is active, or none.
  TFCustomMessageBox box(QApplication::activeWindow());
  return box.Execute(QString::fromStdString(text), QString::fromStdString(caption),
                     static_cast<int>(flags), seconds, beep);
}

int ShowCustomMessageBox(const std::string& text, const std::string& caption, int flags,
                         int seconds, bool beep) {
  return ui::Dialogs().CustomMessageBox(text, caption, static_cast<unsigned>(flags), seconds, beep);
}
