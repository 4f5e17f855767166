#pragma once
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "partners/core/EstadoProceso.h"
#include "partners/core/RegistrosCargados.h"
#include "partners/estrellagalicia/CargaEstrellaGalicia.h"
#include "partners/estrellagalicia/ExportacionEstrellaGalicia.h"
#include "partners/forms/FormularioSocio.h"
#include "platform/ui/DialogService.h"
#include "ui/StatusBar.h"

class QComboBox;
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
class TVistaProcesoQt;
namespace db {
class Query;
}

// The one window of the Estrella Galicia interface: its settings, the lists
// of what the partner sent and what we send back, the incidence log and the
// import and export runs. Built at start-up and again by the main form's
// button, so its constructor works without an open company database (the
// settings then show their defaults and nothing is written).
class TFImpExpEstrellaGalicia : public QDialog, public TFormularioSocio, public ui::ModalForm {
public:
  explicit TFImpExpEstrellaGalicia(QWidget* owner = nullptr);
  ~TFImpExpEstrellaGalicia() override;

  int ShowModal() override;
  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  // ---- components
  QFrame* Panel2;
  QLabel* Titulo;
  QLabel* Image1;
  QTabWidget* pcEstrellaGalicia;
  QWidget* tsImportacion;
  QWidget* tsExportacion;
  QWidget* tsConfiguracion;
  QWidget* TabSheet4;
  QTabWidget* pcImport;
  QWidget* tsArticulos;
  QWidget* TabSheet3;
  QWidget* tsClientes;
  QTreeView* lvArticulos;
  QTreeView* lvAlbaranes;
  QTreeView* lvClientes;
  QPushButton* bbDescargar;
  QPushButton* bbImportar;
  QTabWidget* pcExport;
  QWidget* TabSheet2;
  QWidget* TabSheet1;
  TListView* lvAlbaranesExport;
  TListView* lvClientesExport;
  QPushButton* bbSeleccionar;
  QPushButton* bbExportar;
  QLineEdit* edFTPDireccion;
  QLineEdit* edFTPPort;
  QLineEdit* edFTPUsuario;
  QLineEdit* edFTPContrasena;
  QLineEdit* edSerie;
  QPushButton* bbBuscarSerie;
  QLineEdit* edFamilia;
  QPushButton* bbBuscarFamilia;
  QLineEdit* edCodigoDistribuidor;
  QComboBox* cbDelegacion;
  QLineEdit* edSiguienteEnvio;
  QLineEdit* edCodigoProveedor;
  QPushButton* bbGuardarConfiguracion;
  TListView* lvIncidencias;
  QPushButton* bbDetener;
  QStatusBar* StatusBar;
  TPanelBarra* StatusPanel0;
  TPanelBarra* StatusPanel1;
  QProgressBar* pbBarraProgreso;

  // ---- fields
  // The local data folder: the common data folder and "/Temp".
  std::string RutaTemporal;
  std::string FicheroAlbaranes;
  std::string FicheroFacturas;
  std::string FicheroClientes;

  // The run flag the record loops look at: the run state's.
  bool EnProceso() const { return estado_.EnProceso(); }
  void SetEnProceso(bool valor) { estado_.SetEnProceso(valor); }
  // The run state (counters by their names, incidences, progress); the later
  // runs step on it and tests read it.
  TEstadoProceso& Estado() { return estado_; }
  int Contador(const char* nombre) const { return estado_.Contador(nombre); }
  void SetContador(const char* nombre, int valor) { estado_.SetContador(nombre, valor); }

  // The loaded rows behind the three import lists.
  TRegistrosCargados& RegistrosArticulos() { return articulos_; }
  TRegistrosCargados& RegistrosAlbaranes() { return albaranes_; }
  TRegistrosCargados& RegistrosClientes() { return clientes_; }

  // The received files the import run's steps read to their end; handed to
  // the move to the history folder.
  std::vector<std::string> FicherosLeidos;

  // ---- routines
  void RefreshEstado();
  // Logs a line on top of "Incidencias", stamped with the current time.
  void AddIncidencia(const std::string& descripcion, int imagen);
  void LoadArticulos();
  void LoadAlbaranes();
  void LoadClientes();
  // The import steps and the move of the read files. Each step adds the
  // files it read to their end to FicherosLeidos (the delivery-note step
  // also the invoice file, whose name it keeps in FicheroFacturas).
  virtual void ImportArticulos();
  virtual void ImportClientes();
  virtual void ImportAlbaranes();
  // The FTP exchange; each reads the settings from the edits as they stand.
  bool DownloadFicheros();
  virtual bool MoveFicherosHistorico(const std::vector<std::string>& ficheros);
  bool UploadFicheros();

  // ---- export (uImpExpEstrellaGaliciaExport.cpp)
  // The selection the filter dialog prepares; lists and files read it.
  std::unique_ptr<db::Query> QueryExportar;
  void bbSeleccionarClick();
  void LoadAlbaranesExport(db::Query& query);
  void LoadClientesExport(db::Query& query);
  void bbExportarClick();
  virtual void ExportAlbaranes(db::Query& query);
  virtual void ExportFacturas(db::Query& query);
  virtual void ExportClientes(db::Query& query);
  // Whether the invoice gathers more than one goods-out document; series and
  // number as the selection's texts. Runs on the company database and the
  // main transaction.
  bool IsFacturaResumida(const std::string& serie, const std::string& numero);
  static int GetCodigoDelegacion(int posicion);

  // ---- handlers
  void pcImportChange();
  void pcExportChange();
  void bbDescargarClick();
  void bbImportarClick();
  void bbDetenerClick();
  void bbGuardarConfiguracionClick();
  // Writes the closing set; false when a number cannot be read (nothing is
  // written then and the form stays open).
  bool FormCloseQuery();
  void edSiguienteEnvioExit();
  void edSerieExit();
  void bbBuscarSerieClick();
  void bbBuscarFamiliaClick();
  void bbBuscarFamiliaExit();

  // How often, at most, the loads and the imports let pending window events
  // run (milliseconds; 0: after every record, as tests want it). The stop
  // flag is still looked at before every record.
  void SetIntervaloEventos(int ms);
  // How long the FTP routines wait to connect (600 ms, the partner's; tests
  // on a loaded machine give the local server longer).
  void SetEsperaConexionFtp(int ms) { esperaConexionFtpMs_ = ms; }
  int GetEsperaConexionFtp() const { return esperaConexionFtpMs_; }

  // Forms of this kind alive right now.
  static int Vivos();

protected:
  // Every way out (the close button, Escape) passes here: the closing set of
  // settings is written, or the form stays open.
  void reject() override;

private:
  int esperaConexionFtpMs_ = 600;
  class TDestinoForm;
  class TVistaForm;
  void CreaComponentes();
  void CreaConfiguracion(QWidget* pagina);
  void CreaColumnasExport();
  // What the export files take from the settings page and the module
  // settings, as they stand.
  estrellagalicia::TAjustesExport AjustesExport() const;
  // The failure path the three export files share: the box, the status
  // text, the run flag cleared and the log line.
  void FalloExport(const std::string& mensaje, const char* fichero, const char* titulo,
                   const QString& estado);
  void LeeAjustes();
  // Both numbers of the settings read; shows the conversion error and gives
  // false when one is no integer.
  bool NumerosValidos(int& serie, int& envio);
  void Desactiva();
  bool SerieExiste(const QString& texto);
  bool FamiliaExiste(const QString& texto);
  // Shows a page of an import or export tab from code, without running its
  // change handler (which would end the transaction of a run).
  static void MuestraPagina(QTabWidget* tabs, int indice);
  void SetEstadoTexto(const QString& texto);

  TEstadoProceso estado_;
  std::unique_ptr<TVistaForm> vista_;
  TRegistrosCargados articulos_;
  TRegistrosCargados albaranes_;
  TRegistrosCargados clientes_;
  TModeloRegistros* modeloArticulos_;
  TModeloRegistros* modeloAlbaranes_;
  TModeloRegistros* modeloClientes_;
};
