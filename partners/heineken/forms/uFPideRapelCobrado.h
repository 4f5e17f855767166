#pragma once
#include <memory>
#include <string>

#include <QDialog>

#include "partners/forms/FormularioSocio.h"
#include "platform/ui/DialogService.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TValidateEdit;
namespace db {
class Query;
}

// Asks how much of a customer rebate was paid: for the rebate a group of
// the Heineken sales file generated ("LINEA_RAPEL"), or for a rebate that
// ended unpaid and is being closed ("CIERRE_RAPEL"). The rebate is read on
// the auxiliary transaction, where the sales export records its payments.
class TFPideRapelCobrado : public QDialog, public TFormularioSocio, public ui::ModalForm {
public:
  explicit TFPideRapelCobrado(QWidget* owner = nullptr);
  ~TFPideRapelCobrado() override;

  int ShowModal() override;
  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  QLabel* lbTitulo;
  QLabel* Label2;
  QLabel* lbCliente;
  QLabel* lbArticulos;
  QLabel* lbArticulo;
  QLabel* Label3;
  QLabel* lbRapelGenerado;
  QLabel* lbRapelPagado;
  TValidateEdit* edRapelPagado;  // two decimals; " €" beside it
  QCheckBox* cbNoPreguntar;
  QPushButton* bbAceptar;
  QPushButton* bbCancelar;
  // The rebate's load; null without an open company.
  std::unique_ptr<db::Query> Query;

  // The stop-asking answer of the last Execute.
  bool NoPreguntar = false;

  void FormShow();
  void acAceptarExecute();

  // Shows rebate `codigo` in `modo` with `importe` in the edit. 1 accepted
  // (`importe` the amount entered), 2 refused (`importe` 0), 0 when the
  // rebate does not exist (reported; `importe` and NoPreguntar untouched).
  int Execute(const std::string& modo, int codigo, double& importe, const std::string& articulo);

protected:
  void showEvent(QShowEvent* event) override;
};
