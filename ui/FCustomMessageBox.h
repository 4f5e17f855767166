#pragma once
#include <string>

#include <QDialog>

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The program's own message box: the Windows message-box style flags (icon,
// button set, default button), the buttons "&Aceptar", "&Sí", "&No" and
// "&Cancelar" with the results 1, 6, 7 and 2, an optional beep and an
// optional close after some seconds with a countdown bar (result 2).
class TFCustomMessageBox : public QDialog {
public:
  explicit TFCustomMessageBox(QWidget* owner = nullptr);

  // Prepares the box, shows it modally and returns the result.
  int Execute(const QString& text, const QString& caption, int flags, int seconds, bool beep);
  // Only stores what Execute shows (the first step of Execute).
  void SetMessage(const QString& text, const QString& caption, int flags, int seconds, bool beep);
  // Sizes the box, sets caption and icon, beeps, shows the buttons and
  // chooses the focused one.
  void PrepareLayout();
  void ShowButtons(bool ok, bool yes, bool no, bool cancel, int count);
  // The control PrepareLayout chose to focus; null when the flags asked for
  // a button beyond the shown ones.
  QWidget* DefaultControl() const { return defaultControl_; }

  void FormShow();
  void FormKeyDown(QKeyEvent* key, bool& handled);
  // The two timers' handlers; tests fire them directly.
  void timProgressBarTimer();
  void timAutoCloseTimer();
  void acOkExecute() {}

  QFrame* PanelMsg;
  QLabel* Mensaje;
  QLabel* imgError;
  QLabel* imgWarning;
  QLabel* imgQuestion;
  QLabel* imgInformation;
  QFrame* pnButtons;
  QPushButton* FM_OK;
  QPushButton* FM_YES;
  QPushButton* FM_NO;
  QPushButton* FM_CANCEL;
  QProgressBar* pbCountDown;
  QAction* acOk;
  QAction* acYes;
  QAction* acNo;
  QAction* acCancel;
  QTimer* timAutoClose;
  QTimer* timProgressBar;

  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void LayoutPanels();
  QString FTexto;
  QString FTitulo;
  int FFlags = 0;
  bool FAutoClose = false;
  int FSegundos = 0;
  bool FBeep = false;
  QWidget* defaultControl_ = nullptr;
  int panelHeight_ = 0;
};

// Shows a TFCustomMessageBox over the active window and returns its result.
// The program's dialog service runs this for every custom box.
int RunCustomMessageBox(const std::string& text, const std::string& caption, unsigned flags,
                        int seconds, bool beep);

// The custom box through the dialog service: 1 OK, 6 Yes, 7 No, 2 Cancel,
// Esc, the close box or the automatic close.
int ShowCustomMessageBox(const std::string& text, const std::string& caption, int flags,
                         int seconds, bool beep);
