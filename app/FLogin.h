#pragma once
#include <memory>
#include <string>

#include "ui/FBaseForm.h"

class QLabel;
class QLineEdit;

namespace db {
class Query;
}  // namespace db

// The login, asked once per run right after the company database opened:
// user name and password, checked against the company database through the
// data module's user object. It stays open until they are accepted or the
// user gives up with "Cerrar"; after a refusal its result code is still OK,
// so the close box and Esc check the typed credentials again. There is no
// limit on attempts.
class TFLogin : public TFBaseForm {
public:
  explicit TFLogin(QWidget* owner = nullptr);
  ~TFLogin() override;

  void FormShow() override;
  // Whether the dialog may close: a dialog left without OK puts the user
  // object back as it was; with OK the typed credentials must log in.
  void FormCloseQuery(bool& CanClose);
  // Stores the typed user as this company's last one after an accepted login.
  void FormClose() override;

  QLabel* Label2;
  QLabel* Label1;
  QLineEdit* EUsuario;
  QLineEdit* EPassword;
  std::unique_ptr<db::Query> Query;  // on the company database and main transaction

  // The login shown when the dialog opens and the password put back when it
  // is left without OK (always empty).
  std::string FUsuario;
  std::string FPassword;

protected:
  void done(int result) override;
};

// The dialog while the main form runs it.
extern TFLogin* FLogin;
