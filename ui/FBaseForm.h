#pragma once
#include <string>

#include <QDialog>
#include <QMargins>
#include <QRect>

#include "platform/ui/DialogService.h"

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableWidget;
class TDBGrid;
class TListView;

// The common base of the module's dialogs: a header with picture, title and
// colour strip, a client panel (pnBaseMain) for the descendant's content, a
// footer with OK and close, a status bar with a progress bar; keyboard rules
// for fast data entry while the form is active; its placement remembered per
// form name; and an export of the focused list (Ctrl+Alt+E).
//
// The form's own result code decides how it ends, however it is closed: 1
// after OK, 2 otherwise. A modal run goes through the dialog service
// (ShowModal), so tests answer a form as they answer a box.
class TFBaseForm : public QDialog, public ui::ModalForm {
public:
  explicit TFBaseForm(QWidget* owner = nullptr);
  ~TFBaseForm() override;

  // ui::ModalForm
  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;
  // Runs the form modally through the dialog service; the integer result.
  int ShowModal();

  int ResultCode() const { return FResultCode; }

  QFrame* pnBaseTop;
  QLabel* imgBaseMain;
  QLabel* lbBaseCaption;
  QFrame* pnAPPColor;
  QFrame* pnBaseMain;
  QFrame* pnBaseBottom;
  QFrame* pnBottomBtns;
  QPushButton* btnOk;
  QPushButton* btnClose;
  QStatusBar* sbBaseMain;
  QProgressBar* pbProgreso;
  QAction* acOk;
  QAction* acClose;
  QAction* acTabbedForm;
  QAction* acExport;
  QMenu* pmExport;

  // Texts of the status bar's panels 0 and 2 (panel 1 holds the progress bar).
  QString StatusText(int panel) const;
  void SetStatusText(int panel, const QString& text);

  virtual void acOkExecute();
  virtual void acCloseExecute();
  virtual void FormCreate();
  virtual void FormShow();
  virtual void FormActivate();
  virtual void FormDeactivate();
  virtual void FormClose();
  void acExportExecute();
  void acExportUpdate();
  void acTabbedFormExecute() {}
  void acTabbedFormUpdate();
  // Progress of an exporter that reports it: bar position and "text (n/max)".
  void FOnExportProgress(QObject* Sender, unsigned Min, unsigned Max, unsigned Position,
                         const QString& AText, bool& AContinue);

  // The keyboard rules, run for every key pressed in the application while
  // this form is the one whose rules are in force. Sets Handled when the
  // key is consumed.
  virtual void AppMessage(QObject* receiver, QKeyEvent* Msg, bool& Handled);

  // The export hook: asks for a file and writes the grid's rows to it.
  virtual void ExportDBGrid(TDBGrid* grid, const QString& title);
  // Copies of the focused list into an in-memory table, handed to ExportDBGrid.
  virtual void ExportListView(TListView* listView);
  virtual void ExportStringGrid(QTableWidget* grid);
  virtual void ExportListBox(QListWidget* listBox);
  virtual void ExportMemo(QWidget* memo);
  virtual void ExportLineas(const QStringList& lines, const QString& className,
                            const QString& controlName, const QString& prefix);
  // Gives the grids and list views of the form the export menu. Runs when
  // the form is first shown (descendants build their controls after the
  // base is constructed) and may be called again after adding lists.
  virtual void AssignExportMenus();

  // The title an export passes on, from the control's name.
  enum class ExportKind { DataGrid, ListView, StringGrid, Lines };
  static QString ExportTitle(ExportKind kind, const QString& name, const QString& className = {},
                             const QString& prefix = {});

  // The base form whose keyboard rules are in force, or null.
  static TFBaseForm* KeyboardForm();
  // Makes the keyboard rules treat a list of another widget class as the
  // list view they know (Enter reaches it when it handles keys itself): the
  // chooser's connection list is a list widget of its own.
  static void SetListViewKind(QWidget* control);
  // Where placements are kept: the per-user data folder's AlmPosMaestros.ini.
  const QString& PlacementFile() const { return placementFile_; }

  void setVisible(bool visible) override;

protected:
  // 2 (cancel) from construction, 1 after acOk, 2 after acClose.
  int FResultCode = 2;
  // The form is shown inside a tab page of another window (never, here).
  bool FTabbedView = false;
  bool FOwnTaskBarButton = true;

  void done(int result) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  int TabOrderPosition(QWidget* control) const;
  QWidget* NextInTabOrder(QWidget* control) const;
  void Replay(QObject* receiver, QKeyEvent* original, int key, Qt::KeyboardModifiers modifiers,
              const QString& text);
  void StartCopy(int count);
  void EndCopy();
  void StorePlacement();
  void RestorePlacement();
  void PlaceCentred();
  void KeepCentred(const QEvent* event);
  void KeepRowsWhole();

  QLabel* statusPanels_[3] = {nullptr, nullptr, nullptr};
  QString placementFile_;
  bool exportMenusAssigned_ = false;
  bool placementRestored_ = false;
  // Where the form was centred, and with which frame, while it stays there.
  struct Centring {
    bool pending = false;
    QMargins frame;
    QRect at;
  } centring_;
};

// The hidden instance the program creates at start-up.
extern TFBaseForm* FBaseForm;
