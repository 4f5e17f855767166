#pragma once
#include <functional>
#include <string>

#include <QDialog>

#include "platform/net/HttpClient.h"
#include "platform/ui/DialogService.h"

class QFrame;
class QLabel;
class QPushButton;
class QTextBrowser;
class QUrl;
class TActualizacion;

// The update question: asks whether to download a newer version and shows
// that version's release notes beside the question. 6 downloads, 7 (the
// "Cancelar" button or Escape) does not, 0 when the window is closed.
class TFYesNoDialog : public QDialog, public ui::ModalForm {
public:
  explicit TFYesNoDialog(QWidget* owner = nullptr);
  ~TFYesNoDialog() override;

  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  // Caption and question; the release notes of the update when it names an
  // address for them. Runs modally through the dialog service.
  int Execute(const TActualizacion& actualizacion, const std::string& mensaje,
              const std::string& titulo);
  int Respuesta() const { return respuesta_; }

  void OKBtnClick();
  void CancelBtnClick();
  void lbURLDocumentoClick();

  // The release notes are fetched with these settings (the service's CA file
  // in the tests).
  net::HttpSettings AjustesNotas;
  // What opens an address in the system's handler; tests record it instead.
  static std::function<void(const QUrl&)>& AbreDireccion();

  QFrame* pnMain;
  QLabel* lbMensaje;
  QLabel* lbNovedades;
  QLabel* lbURLDocumento;
  QLabel* Image1;
  QTextBrowser* WebBrowser1;
  QFrame* pnBottom;
  QPushButton* CancelBtn;
  QPushButton* OKBtn;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Responde(int respuesta);
  void MuestraNotas(const std::string& direccion);
  int respuesta_ = 0;
};

// The question dialog while it is up; null otherwise.
extern TFYesNoDialog* FYesNoDialog;

// Whether an address may be opened or fetched: http or https only.
bool EsDireccionWeb(const std::string& direccion);
