#pragma once
#include <functional>
#include <string>

#include <QStringList>
#include <QWidget>

#include "app/StartupSplash.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The texts the splash shows, taken from this program's version information
// by the start-up.
struct TSplashVersionInfo {
  std::string CompanyName;
  std::string ProductName;
  std::string ProductVersion;
  std::string LegalCopyright;
  std::string Telefono;  // the version resource's "Telefono"
  std::string WWW;       // the version resource's "WWW": the support address
};

// The window shown from the program's first moment until the main form
// appears: the program's picture, version and legal texts, the support
// telephone and address, and the start-up's status text and progress bar.
// Started with the switch "gi" ("-gi", "/GI"…) it saves a picture of itself
// as "Splash.bmp" in the current folder when shown.
class TFSplash : public QWidget, public IStartupSplash {
public:
  explicit TFSplash(const TSplashVersionInfo& VersionInfo, QWidget* parent = nullptr);

  // IStartupSplash
  void ShowSplash() override;
  void CloseSplash() override;
  void ShowEstado() override;
  void SetEstado(const std::string& text) override;
  std::string Estado() const override;
  void SetProgreso(int position, int max) override;
  void StepProgreso() override;
  int Progreso() const override;
  std::string GetClaveActualizacion() const override { return ClaveActualizacion; }

  std::string ClaveActualizacion;  // "KWOB"
  std::string DireccionSoporte;    // opened by LabelWWW

  QFrame* pnMain;
  QLabel* imgAPP;
  QLabel* lbEstadoApertura;
  QProgressBar* pbEstadoApertura;
  QLabel* lbProductVersion;
  QLabel* LabelWWW;
  QLabel* LabelTelefono;
  QLabel* LabelLegalCopyright;
  QFrame* pnBottom;
  QPushButton* btnCerrar;

  // A window shown during the start-up (a box, the chooser, the login) has to
  // be above the splash. A window manager that honours stay-on-top keeps the
  // splash above every normal window, its transients included, so while one
  // is open the splash steps down among the normal windows; it steps up again
  // when the last one closes and shows its progress in between. Calls nest.
  void CedePrimerPlano();
  void RecuperaPrimerPlano();
  // Whether the window system is asked to keep the splash above the others.
  bool EnPrimerPlano() const;

  void FormShow();
  void LabelWWWMouseDown();
  // pos: where the button was released, in the label's coordinates.
  void LabelWWWMouseUp(const QPoint& pos);
  void bCerrarClick();

  // The program's arguments (without the program itself); by default the
  // application's own.
  void SetArguments(QStringList arguments) { arguments_ = std::move(arguments); }
  // Opens the support address; by default through the desktop.
  std::function<void(const std::string& address)> OpenAddress;
  // Asks the application to end; by default it quits the event loop.
  std::function<void()> RequestTerminate;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool HasImageSwitch() const;
  void PonPrimerPlano(bool encima);
  QStringList arguments_;
  int dialogosEncima_ = 0;
};

// The instance the program creates at start-up.
extern TFSplash* FSplash;
