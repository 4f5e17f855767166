#pragma once
#include <string>
#include <vector>

#include <QDialog>

#include "partners/estrellagalicia/ExportacionEstrellaGalicia.h"
#include "platform/ui/DialogService.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class Query;
}

// Which sales delivery notes the Estrella Galicia export takes: ranges of
// series, number, date, customer and the partner's customer code. On OK it
// writes the export's line statement into the caller's query.
class TFFiltroAlbaranesEstrellaGalicia : public QDialog, public ui::ModalForm {
public:
  explicit TFFiltroAlbaranesEstrellaGalicia(QWidget* owner = nullptr);
  ~TFFiltroAlbaranesEstrellaGalicia() override;

  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  QLabel* Titulo;
  QLineEdit* edSerieIni;
  QLineEdit* edSerieFin;
  QLineEdit* edNumAlbaranIni;
  QLineEdit* edNumAlbaranFin;
  QDateEdit* deFechaIni;
  QDateEdit* deFechaFin;
  QLineEdit* edClienteIni;
  QLineEdit* edClienteFin;
  QLineEdit* edHRIni;
  QLineEdit* edHRFin;
  QPushButton* bbAceptar;
  QPushButton* bbCancelar;

  // Shows the dialog through the dialog service; only on OK does it replace
  // the query's statement and parameters (left closed). The modal result
  // (OK = 1).
  int Execute(db::Query& query);

  void FormShow();
  // Checks the ranges in order; the first whose end lies before its start
  // shows the message and takes the focus; otherwise closes with OK.
  void bbAceptarClick();
  // Enter: next control; Escape: previous one, or Cancel from the first;
  // End: "Aceptar". True when the key was used.
  bool edNumeroKeyDown(QWidget* sender, int key);
  bool edTextoKeyDown(QWidget* sender, int key) { return edNumeroKeyDown(sender, key); }

  // The ranges as the edits hold them.
  estrellagalicia::TFiltroAlbaranes Filtro() const;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::vector<QWidget*> orden_;
};
