#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <QDialog>

#include "platform/core/DateTime.h"
#include "platform/ui/DialogService.h"
#include "update/EntradaPrograma.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QToolButton;
class QTreeWidget;
class TActualizacion;
class TdmNIBOClient;
class TIniFile;
class TPrograma;

namespace net {
class HttpClient;
}

// The update window: asks the maker's update service for a newer version of
// this program, asks the user, downloads the installer and hands its path to
// the caller. A status list logs every step; while the installer downloads a
// progress row shows the bar, the speed and a cancel button. The check-on-start
// option and the time of the last check live in the updates INI.
//
// Two ways of use: the start-up runs the silent pre-check first and shows the
// window only when the user chose to update (the window then downloads without
// asking again); shown at once, the window's own check asks the question.
class TFActualizar : public QDialog, public ui::ModalForm {
public:
  // The INI may be null (no check-on-start box, no last-check time); the path
  // text and the program entry belong to the caller and outlive the window.
  TFActualizar(QWidget* owner, TIniFile* iniActualizaciones, std::string& rutaInstalador,
               TEntradaPrograma& programa, int32_t numeroCliente);
  ~TFActualizar() override;

  std::string FormName() const override { return objectName().toStdString(); }
  // Shows the window; its activation runs the window's own check.
  ui::ModalResult ExecModal() override;
  // Through the dialog service; the result the check left (1 downloaded, 2
  // declined, 0 closed by the user).
  int ShowModal();

  // Set by the caller after construction: the window's own check then takes
  // the question as answered yes.
  void SetPreComprobado(bool value) { preComprobado_ = value; }
  // The silent pre-check, with the window built and not shown: true only when
  // a newer version exists and the user chose to update.
  bool CheckActualizaciones();
  // The window's own check (on activation while not busy).
  void RunActualizacion();
  // The question (TFYesNoDialog): 6 means update.
  int AskActualizacion(const TActualizacion& actualizacion, const std::string& mensaje,
                       const std::string& titulo);
  // General/<code> when set; otherwise true once the last check is three
  // months of 30.4375 days old or more (or never happened).
  bool GetCheckOnStart(const std::string& codigo) const;
  // A status row; picture 5 adds the download's progress row under it.
  void AddEstado(const std::string& texto, int imagen);
  // The speed label's text for a rate in bytes per second.
  static std::string TextoVelocidad(int64_t bytesPorSegundo);

  // Handlers.
  void FormActivate();
  void FormShow();
  bool FormCloseQuery() const { return !ocupado_; }
  void cbCheckOnStartClick();
  void acCancelarExecute();
  void acCancelarUpdate();
  void IdHTTPDownloadWorkBegin(int64_t total);
  void IdHTTPDownloadWork(int64_t bytes);
  void IdHTTPDownloadWorkEnd();

  // The service's client; null: the process-wide one (tests hand in theirs).
  // The download and the release notes trust the same certificates.
  void SetCliente(TdmNIBOClient* cliente);

  bool Ocupado() const { return ocupado_; }
  int ModalResult() const { return modalResult_; }
  const std::string& Host() const { return host_; }
  const std::string& SistemaOperativo() const { return sistemaOperativo_; }
  TActualizacion* ActualizacionActual() const { return actual_; }

  QFrame* pnTitulo;
  QLabel* lbTitulo;
  QTreeWidget* lvStatus;
  QCheckBox* cbCheckOnStart;
  QAction* acCancelar;
  std::unique_ptr<net::HttpClient> IdHTTPDownload;
  // The progress row's controls; they exist only while a download runs.
  QProgressBar* pbDescarga = nullptr;
  QLabel* lbVelocidad = nullptr;
  QToolButton* btCancelar = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void done(int result) override;

private:
  TdmNIBOClient& Cliente();
  std::unique_ptr<TPrograma> NuevoPrograma();
  void CargaActualizacion(TPrograma& programa, const std::string& respuesta);
  bool EsNueva(const TActualizacion& actualizacion) const;
  std::string Pregunta(const TPrograma& programa, const TActualizacion& actualizacion) const;
  void FinComprobacion(std::unique_ptr<TPrograma>& programa, bool pedidaLista);
  void Termina(int resultado);
  void QuitaFilaProgreso();

  TIniFile* ini_;
  std::string& rutaInstalador_;
  TEntradaPrograma& programa_;
  int32_t numeroCliente_;
  TdmNIBOClient* cliente_ = nullptr;
  bool preComprobado_ = false;
  bool ocupado_ = false;
  // A check is running, also before its connection (no nested check).
  bool comprobando_ = false;
  // A check asked to close: done once it has ended.
  bool cierrePendiente_ = false;
  int modalResult_ = 0;
  TActualizacion* actual_ = nullptr;  // owned by the check's program record
  TDateTime inicioDescarga_ = 0;
  int filaProgreso_ = -1;
  std::string host_;
  std::string sistemaOperativo_;
};

// The update window while the start-up holds it; status rows go there.
extern TFActualizar* FActualizar;

// A status row in FActualizar; nothing without one.
void AddEstado(const std::string& texto, int imagen);
