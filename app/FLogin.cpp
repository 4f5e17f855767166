/*
 * Builds the login dialog on the base form and checks the typed credentials against the company
 * database when it is closed with OK. The constructor lays out two labelled fields and opens a
 * query on the data module's database and transaction when a data module exists. It pre-fills the
 * login with the current user's name, or failing that with the company's last user. FormShow puts
 * that name into the edit, and done sends each close request through FormCloseQuery inside
 * ConErrores, closing only when it allows. FormClose then stores the typed name as the last user.
 * Every access to the data module goes through the global PondaviaData, and each one copes with it
 * being null.
 */
#include "app/FLogin.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "app/AppRuntime.h"
#include "app/PondaviaData.h"
#include "config/ConfigAlmacen.h"
#include "config/Usuario.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "ui/ConErrores.h"

// The destructor clears it only while it still points at the dying dialog, so a newer dialog's
// pointer is kept.
TFLogin* FLogin = nullptr;

namespace {

constexpr const char* kCaption = "Identificación";
constexpr const char* kIncorrectos = "USUARIO Y/O PASSWORD INCORRECTOS!";

QLabel* Etiqueta(const char* nombre, const char* texto, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(texto), parent);
  label->setObjectName(nombre);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QLineEdit* Edit(const char* nombre, const char* hint, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(nombre);
  edit->setToolTip(QString::fromUtf8(hint));
  edit->setMinimumWidth(220);
  return edit;
}

// Null when there is no data module or no user object; the callers then skip every update of the
// user.
TUsuario* UsuarioActual() { return PondaviaData ? PondaviaData->Usuario.get() : nullptr; }

}  // namespace

TFLogin::TFLogin(QWidget* owner) : TFBaseForm(owner) {
  setObjectName("FLogin");
  setWindowTitle(QString::fromUtf8(kCaption));
  lbBaseCaption->setText(QString::fromUtf8(kCaption));

  auto* grid = new QGridLayout(pnBaseMain);
  grid->setContentsMargins(16, 12, 16, 12);
  grid->setHorizontalSpacing(10);
  Label2 = Etiqueta("Label2", "Nombre Usuario:", pnBaseMain);
  EUsuario = Edit("EUsuario", "Nombre de Usuario...", pnBaseMain);
  Label1 = Etiqueta("Label1", "Contraseña:", pnBaseMain);
  EPassword = Edit("EPassword", "Contraseña...", pnBaseMain);
  EPassword->setEchoMode(QLineEdit::Password);
  EPassword->setStyleSheet("lineedit-password-character: 42;");  // "*"
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(EUsuario, 0, 1);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(EPassword, 1, 1);
  // Tab moves from the user field to the password and then to OK.
  setTabOrder(EUsuario, EPassword);
  setTabOrder(EPassword, btnOk);

  // A fixed dialog border: the size follows the contents.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Without a data module there is no query, and FormCloseQuery then refuses every OK.
  if (PondaviaData)
    Query = std::make_unique<db::Query>(PondaviaData->AlmacenDB, PondaviaData->IBTransaction);

  // The current user's login wins; the company's last user is read only when that is empty or
  // there is no user object.
  if (TUsuario* usuario = UsuarioActual()) FUsuario = usuario->NombreLogin;
  if (FUsuario.empty()) {
    // Without an open company the settings have no company file and give
    // the empty default.
    if (PondaviaData && PondaviaData->ConfigAlmacen)
      FUsuario = PondaviaData->ConfigAlmacen->GetUltimoUsuario();
    FPassword.clear();
  }
}

TFLogin::~TFLogin() {
  if (FLogin == this) FLogin = nullptr;
}

void TFLogin::FormShow() {
  TFBaseForm::FormShow();
  EUsuario->setText(QString::fromStdString(FUsuario));
  EPassword->clear();
  // Focus goes to the user field when it is empty, otherwise to the password, so a returning user
  // only types the password.
  QLineEdit* foco = EUsuario->text().isEmpty() ? EUsuario : EPassword;
  foco->setFocus();
  foco->selectAll();
  sbBaseMain->showMessage(PondaviaData ? QString::fromStdString(PondaviaData->DescripcionConexion)
                                       : QString());
}

void TFLogin::FormCloseQuery(bool& CanClose) {
  CanClose = true;
  TUsuario* usuario = UsuarioActual();
  // Any result but 1 puts the user object back to the login and password held since construction,
  // so a cancelled dialog leaves none of the typed values in it.
  if (FResultCode != 1) {
    if (usuario) {
      usuario->SetLogin(FUsuario);
      usuario->SetPass(FPassword);
    }
    return;
  }
  if (usuario) {
    // The typed values are written into the user object before Login, so after a refusal they stay
    // there until the next attempt or a cancel.
    usuario->SetLogin(EUsuario->text().toStdString());
    usuario->SetPass(EPassword->text().toStdString());
  }
  // Accepted only when Login returns a positive number; a missing user or query refuses.
  CanClose = usuario && Query && usuario->Login(*Query, "") > 0;
  if (CanClose) return;
  // CanClose is already false here, so the dialog stays open with the password selected for
  // retyping.
  ui::ShowMessage(Application().Title(), kIncorrectos, ui::MsgIcon::Information, ui::mbOK);
  EPassword->setFocus();
  EPassword->selectAll();
}

void TFLogin::done(int result) {
  bool canClose = false;
  // A database error while checking: shown, and the dialog stays.
  if (!ui::ConErrores(Application().Title(), [&] { FormCloseQuery(canClose); })) canClose = false;
  if (canClose) TFBaseForm::done(result);
}

void TFLogin::FormClose() {
  // Runs only after an accepted OK; an error while storing is shown, but the close still goes on
  // through TFBaseForm::FormClose.
  if (FResultCode == 1 && PondaviaData && PondaviaData->ConfigAlmacen) {
    ui::ConErrores(Application().Title(), [&] {
      PondaviaData->ConfigAlmacen->SetUltimoUsuario(EUsuario->text().toStdString());
    });
  }
  TFBaseForm::FormClose();
}
