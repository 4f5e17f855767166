#pragma once
#include <string>
#include <vector>

#include <QDialog>

#include "partners/heineken/ExportacionHeineken.h"
#include "platform/ui/DialogService.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TEditFecha;
namespace db {
class Query;
}

// The filter of the Heineken customer export: which customers go into the
// customer file and the date range that marks them new or modified.
class TFFiltroClientesHeineken : public QDialog, public ui::ModalForm {
public:
  explicit TFFiltroClientesHeineken(QWidget* owner = nullptr);
  ~TFFiltroClientesHeineken() override;

  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  QLabel* lbTitulo;
  QLineEdit* edClienteIni;
  QLineEdit* edClienteFin;
  QLineEdit* edHESAIni;
  QLineEdit* edHESAFin;
  TEditFecha* deFechaAltaIni;
  TEditFecha* deFechaAltaFin;
  QLineEdit* edTipoClienteIni;
  QLineEdit* edTipoClienteFin;
  QLineEdit* edGrupoCliente;
  QPushButton* bbAceptar;
  QPushButton* bbCancelar;

  void FormShow();
  void bbAceptarClick();
  // Enter, Escape and End move between the controls (used keys become 0).
  void HandleNavegacion(QWidget* sender, int& key);
  // The code edits: kept zero-padded to their maximum length, then navigation.
  void edNumeroKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers shift);
  // The other edits: navigation only.
  void edTextoKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers shift);

  // On OK writes the customer query into `query` (prepared, not opened) and
  // the six date texts; otherwise touches nothing. The modal result.
  int Execute(db::Query& query, std::string& diaIni, std::string& mesIni, std::string& anioIni,
              std::string& diaFin, std::string& mesFin, std::string& anioFin);

  // The filter as the dialog stands.
  heineken::TFiltroClientesExport Filtro() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::vector<QWidget*> orden_;
};
