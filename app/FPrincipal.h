#pragma once
#include <memory>

#include <QString>
#include <QWidget>

#include "partners/forms/FormularioSocio.h"

class QAction;
class QFrame;
class QLabel;
class QStatusBar;
class QToolButton;
class TImageList;

// The main form: one large button per partner, each opening that partner's
// form for the administrator account only, and the status bar with the
// company database and the user. Its constructor runs the login; anything
// but an accepted login asks the application to end, though the form is
// still built. Its caption is the application title, which is how a second
// copy of the program finds it. Closing it ends the program.
class TFPrincipal : public QWidget {
public:
  explicit TFPrincipal(QWidget* owner = nullptr);
  ~TFPrincipal() override;

  QFrame* Panel1;
  QLabel* Titulo;
  QFrame* Panel2;
  QToolButton* btnBegano;
  QToolButton* btnHeineken;
  QToolButton* btnEstrellaGalicia;
  QToolButton* btnTien21;
  QToolButton* btnCacaolat;
  QToolButton* bbSpar;
  QFrame* Panel3;
  QStatusBar* sbStatusBar;
  QAction* acBegano;
  QAction* acHeineken;
  QAction* acEstrella;
  QAction* acTien21;
  QAction* acCacaolat;
  QAction* acSpar;
  std::unique_ptr<TImageList> ImageList1;  // the buttons' pictures

  // The text of status panel 0 (company database) or 1 (user).
  QString StatusText(int panel) const;

  void FormShow();
  // The hand cursor while the pointer is over a partner button.
  void btnMouseEnter(QWidget* boton);
  void btnMouseLeave(QWidget* boton);
  void acBeganoExecute();
  void acHeinekenExecute();
  void acEstrellaExecute();
  void acTien21Execute();
  void acCacaolatExecute();
  void acSparExecute();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Whether the logged user is the administrator account: the name "kelpo"
  // exactly, accepted by the login through the users table. A salesperson
  // who calls himself "kelpo" is not.
  bool EsAdministrador() const;
  // The partner buttons' common road: the administrator check, then the
  // form built by `crea`, kept in `global` while it runs, run and freed.
  void AbreSocio(TCreaFormularioSocio crea, TFormularioSocio*& global);
  void Login();

  QLabel* paneles_[2] = {nullptr, nullptr};
  bool mostrado_ = false;
};

// The main form, from its creation by the start-up.
extern TFPrincipal* FPrincipal;
