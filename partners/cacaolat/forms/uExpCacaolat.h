#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QDialog>
#include <QString>

#include "partners/cacaolat/SeleccionCacaolat.h"
#include "partners/core/EstadoProceso.h"
#include "partners/forms/FormularioSocio.h"
#include "platform/ui/DialogService.h"
#include "ui/StatusBar.h"

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeView;
class QWidget;
class TListView;
class TModeloRegistros;

namespace db {
class Query;
}

// The Cacaolat export: "Filtrar" chooses the sales through the filter dialog
// and loads what is to be sent into the five lists; the files and their
// upload work on those loaded rows. The settings page holds the FTP access
// and the supplier code; the incidents page logs the upload. Built without
// an open company database too (nothing is then read).
class TFExpCacaolat : public QDialog, public TFormularioSocio, public ui::ModalForm {
public:
  explicit TFExpCacaolat(QWidget* owner = nullptr);
  ~TFExpCacaolat() override;

  int ShowModal() override;
  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  // ---- components
  QFrame* Panel1;
  QLabel* Image1;
  QLabel* Titulo;
  QTabWidget* pcCacaolat;
  QWidget* tsExportacion;
  QWidget* tsConfiguracion;
  QWidget* tsIncidencias;
  QPushButton* bbFiltroExportar;
  QPushButton* bbGenerarFicheros;
  QPushButton* bbEnviarDatos;
  QTabWidget* pcExport;
  QWidget* tsArticulos;
  QWidget* tsRutas;
  QWidget* tsVendedores;
  QWidget* tsClientes;
  QWidget* tsVentas;
  QTreeView* lvArticulos;
  QTreeView* lvRutas;
  QTreeView* lvVendedores;
  QTreeView* lvClientes;
  QTreeView* lvVentas;
  TListView* lvIncidencias;
  QPushButton* bbDetener;
  QStatusBar* StatusBar;
  TPanelBarra* StatusPanel0;
  TPanelBarra* StatusPanel1;
  QProgressBar* pbBarraProgreso;
  QLineEdit* edFTPDireccion;
  QLineEdit* edFTPPort;
  QLineEdit* edFTPUsuario;
  QLineEdit* edFTPContrasena;
  QLineEdit* edCodigoProveedor;
  QPushButton* bbGuardarConfiguracion;

  // ---- working state
  // The filter's values: the article and customer ranges, the supplier, the
  // four lists and the dates, as the last filter left them.
  cacaolat::TFiltroCacaolat& Filtro() { return filtro_; }
  const std::string& SQLFiltro() const { return seleccion_.SQLFiltro().sql; }
  const std::string& RutaCacaolat() const { return rutaCacaolat_; }
  const std::array<std::string, 6>& NombresFicheros() const { return nombresFicheros_; }
  // The run flag: the run state's.
  bool Procesando() const { return estado_.EnProceso(); }
  // The run state: the counters, the incidences, the progress.
  TEstadoProceso& Estado() { return estado_; }
  // The loaded rows the views show and the files are written from.
  cacaolat::TSeleccionCacaolat& Seleccion() { return seleccion_; }

  // ---- handlers
  void bbFiltroExportarClick();
  void pcExportChange();
  void RefreshEstado();
  void LoadArticulos();
  void LoadRutas();
  void LoadVendedores();
  void LoadClientes();
  void LoadVentas();
  void bbDetenerClick();
  // A line on top of "Incidencias". The run state stamps it with the time
  // of day it is logged, which is the time its callers pass.
  void AddIncidencia(const std::string& hora, const std::string& descripcion, int imagen);
  void BuildNombresFicheros();

  // "Generar ficheros": the six files from the loaded rows.
  void bbGenerarFicherosClick();
  // One file each, from the loaded rows; false when the generation stops.
  bool WriteArticulos();
  bool WriteVendedores();
  bool WriteRutas();
  bool WriteClientes();
  bool WriteVentas();
  bool WriteClasificaciones();
  // The settings page.
  void pcCacaolatChange();
  void bbGuardarConfiguracionClick();
  // "Enviar datos": the six files to the partner's FTP server.
  void bbEnviarDatosClick();
  bool SendFicheros();
  // The running file's bytes, as the progress bar's kilobytes.
  void idFTPWork(int64_t bytes);
  // How long the upload waits to connect (ms); tests on a loaded machine
  // wait longer than the partner's 600.
  void SetEsperaConexion(long ms) { esperaConexionMs_ = ms; }

  // How often, at most, a load lets pending window events run (ms; 0:
  // after every row, as tests want it).
  void SetIntervaloEventos(int ms);

  // Forms of this kind alive right now.
  static int Vivos();

protected:
  // The window's close box and Esc: refused while a run goes on.
  void reject() override;

private:
  class TVistaForm;
  class TDestinoForm;
  void CreaComponentes();
  void CreaConfiguracion(QWidget* pagina);
  void SetEstadoTexto(const QString& texto);
  void MuestraPagina(int indice);
  // Runs one step of the filter; false when it failed, the error shown.
  bool Carga(const std::function<void()>& paso);

  TEstadoProceso estado_;
  std::unique_ptr<TVistaForm> vista_;
  std::unique_ptr<TDestinoForm> destino_;
  cacaolat::TFiltroCacaolat filtro_;
  cacaolat::TSeleccionCacaolat seleccion_;
  TRegistrosCargados rutasVista_;  // lvRutas is never filled
  std::array<TModeloRegistros*, cacaolat::kListasCacaolat> modelos_{};
  std::unique_ptr<db::Query> query_;
  std::string rutaCacaolat_;
  std::array<std::string, 6> nombresFicheros_;
  // "Enviar datos" sends only what a generation of this window wrote whole.
  bool generacionCompleta_ = false;
  long esperaConexionMs_ = 600;
};
