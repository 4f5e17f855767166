#pragma once
#include <QDialog>
#include <QString>

#include "partners/forms/FormularioSocio.h"
#include "platform/ui/DialogService.h"

class QLabel;
class QPushButton;

// The window a partner's button opens while that partner's interface is not
// part of the program yet: it says so and closes. It carries the name of the
// form it stands for, so callers and tests see the same form name the real
// one will have.
class TFSocioPendiente : public QDialog, public TFormularioSocio, public ui::ModalForm {
public:
  // `nombre`: the form's name ("FImpExpHeineken"); `titulo`: its caption.
  TFSocioPendiente(QWidget* owner, const char* nombre, const QString& titulo);
  ~TFSocioPendiente() override;

  int ShowModal() override;
  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  QLabel* lbAviso;
  QPushButton* btnCerrar;

  // Forms of this kind alive right now (the shell frees each after its run).
  static int Vivos();
};
