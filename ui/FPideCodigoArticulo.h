#pragma once
#include <string>

#include <QDialog>

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class TArticulo;

// Asks for the code of a new article the imports cannot make up themselves:
// shows its name and supplier reference and refuses a code an article
// already has. Runs modally through the dialog service.
class TFPideCodigoArticulo : public QDialog, public ui::ModalForm {
public:
  explicit TFPideCodigoArticulo(QWidget* owner = nullptr);
  ~TFPideCodigoArticulo() override;

  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  QLabel* Label3;
  QLineEdit* EdDescripcion;
  QLabel* Label2;
  QLineEdit* EdRefProveedor;
  QLabel* Label1;
  QLineEdit* EdCodArticulo;
  QPushButton* bbAceptar;
  QPushButton* bbCancelar;
  QPushButton* BitBtn1;
  QAction* acAceptar;
  db::Query Query;

  // Shows the article and, after Aceptar, gives it the typed code and empties
  // the code edit. 1 Aceptar, 2 Cancelar (or the window closed), 3 Abortar.
  int Execute(TArticulo& articulo);
  int ModalResult() const { return modalResult_; }

  void FormShow();
  // Closing with Aceptar only for a code no article has (checked as typed).
  bool FormCloseQuery();
  void acAceptarExecute();

protected:
  void done(int result) override;
  void showEvent(QShowEvent* event) override;

private:
  void ActualizaAceptar();
  int modalResult_ = 2;
};
