#pragma once
#include <string>
#include <vector>

#include <QDialog>

#include "partners/forms/FormularioSocio.h"
#include "partners/heineken/ExportacionHeineken.h"
#include "platform/ui/DialogService.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TEditFecha;
namespace db {
class Query;
}

// The filter of the Heineken delivery-note export: which delivery-note lines
// go to Heineken, the kind of transmission and the send date. The shell
// builds one at start-up, without a database: the settings are read when it
// runs.
class TFFiltroAlbaranesHeineken : public QDialog, public TFormularioSocio, public ui::ModalForm {
public:
  explicit TFFiltroAlbaranesHeineken(QWidget* owner = nullptr);
  ~TFFiltroAlbaranesHeineken() override;

  int ShowModal() override;
  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  QLabel* lbTitulo;
  QLineEdit* edSerieIni;
  QLineEdit* edSerieFin;
  QLineEdit* edNumAlbaranIni;
  QLineEdit* edNumAlbaranFin;
  TEditFecha* deFechaIni;
  TEditFecha* deFechaFin;
  QLineEdit* edClienteIni;
  QLineEdit* edClienteFin;
  QLineEdit* edHESAIni;
  QLineEdit* edHESAFin;
  QLineEdit* edTipoClienteIni;  // hidden: set from the transmission type
  QLineEdit* edTipoClienteFin;
  QLineEdit* edGrupoCliente;
  QComboBox* cbTipoTransmision;
  QLineEdit* edFamilia;
  QPushButton* BBuscarFamilia;
  TEditFecha* deFechaEnvio;
  QCheckBox* cbIncluirTraspasadas;
  QPushButton* bbAceptar;
  QPushButton* bbCancelar;

  void FormShow();
  void bbAceptarClick();
  void BBuscarFamiliaClick();
  // Enter, Escape and End move between the controls (used keys become 0).
  void HandleNavegacion(QWidget* sender, int& key);
  // The code edits: kept zero-padded to their maximum length, then navigation.
  void edNumeroKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers shift);
  // The other edits: navigation only.
  void edTextoKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers shift);

  // On OK writes the grouped query into `query1` and the line query into
  // `query2` (prepared, not opened); whatever the result, hands back the
  // transmission type and the send date. The modal result.
  int Execute(db::Query& query1, db::Query& query2, int& tipoTransmision, std::string& anioEnvio,
              std::string& mesEnvio, std::string& diaEnvio);

  // The filter as the dialog stands, with the stored supplier and lot
  // settings; SetTiposPorTransmision first (Execute does).
  heineken::TFiltroAlbaranesExport Filtro() const;
  // Sets the customer-type edits from the transmission type and answers the
  // sales or returns clause (empty without a type).
  std::string SetTiposPorTransmision();
  // The chosen item of cbTipoTransmision; -1 when none (or a typed text).
  int IndiceTransmision() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::vector<QWidget*> orden_;
};
