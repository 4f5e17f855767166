#pragma once
#include <string>
#include <vector>

#include <QDialog>

#include "partners/forms/FormularioSocio.h"
#include "partners/heineken/ExportacionHeineken.h"
#include "platform/ui/DialogService.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TEditFecha;
namespace db {
class Query;
}

// The filter of the Heineken sales export: which sales lines are reported,
// whether the report covers a whole month and its send date. The shell
// builds one at start-up, without a database: the settings are read when it
// runs.
class TFFiltroVentasHeineken : public QDialog, public TFormularioSocio, public ui::ModalForm {
public:
  explicit TFFiltroVentasHeineken(QWidget* owner = nullptr);
  ~TFFiltroVentasHeineken() override;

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
  QLineEdit* edArticuloIni;
  QLineEdit* edArticuloFin;
  QPushButton* bbBuscarArticuloIni;
  QPushButton* bbBuscarArticuloFin;
  QLineEdit* edFamiliaIni;
  QLineEdit* edFamiliaFin;
  QPushButton* BBuscarFamiliaIni;
  QPushButton* BBuscarFamiliaFin;
  QLineEdit* edClienteIni;
  QLineEdit* edClienteFin;
  QLineEdit* edHESAIni;
  QLineEdit* edHESAFin;
  QLineEdit* edTipoClienteIni;
  QLineEdit* edTipoClienteFin;
  QLineEdit* edGrupoCliente;
  TEditFecha* deFechaEnvio;
  QCheckBox* cbMesCompleto;
  QPushButton* bbAceptar;
  QPushButton* bbCancelar;

  void FormShow();
  void bbAceptarClick();
  void cbMesCompletoClick();
  void bbBuscarArticuloIniClick();
  void bbBuscarArticuloFinClick();
  void BBuscarFamiliaIniClick();
  void BBuscarFamiliaFinClick();
  // Enter, Escape and End move between the controls (used keys become 0).
  void HandleNavegacion(QWidget* sender, int& key);
  // The code edits: kept zero-padded to their maximum length, then navigation.
  void edNumeroKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers shift);
  // The other edits: navigation only.
  void edTextoKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers shift);

  // On OK writes the sales-line query into `query` (prepared, not opened);
  // whatever the result, hands back the whole-month flag and the send date.
  // The modal result.
  int Execute(db::Query& query, std::string& diaEnvio, bool& mesCompleto, std::string& anioEnvio,
              std::string& mesEnvio);

  // The filter as the dialog stands, with the stored supplier setting.
  heineken::TFiltroVentasExport Filtro() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  static void BuscaArticulo(QLineEdit* edit);
  static void BuscaFamilia(QLineEdit* edit);
  bool FamiliasLlenas() const;
  std::vector<QWidget*> orden_;
};
