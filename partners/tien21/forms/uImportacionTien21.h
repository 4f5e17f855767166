#pragma once
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "partners/core/EstadoProceso.h"
#include "partners/forms/FormularioSocio.h"
#include "partners/tien21/CargaTien21.h"
#include "platform/ui/DialogService.h"
#include "ui/StatusBar.h"

class QAction;
class TArticulo;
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

// The window onto the Tien21 wholesaler UGESA: its settings, the FTP
// download of its files into a local folder, the scan of that folder and the
// two lists of what it holds, the incidence log and the stop button. Built at
// start-up and again by the main form's button, so its constructor works
// without an open company database (the edits then show their defaults and
// nothing is read or written).
class TFImportacionTien21 : public QDialog, public TFormularioSocio, public ui::ModalForm {
public:
  explicit TFImportacionTien21(QWidget* owner = nullptr);
  ~TFImportacionTien21() override;

  int ShowModal() override;
  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  // ---- components
  QFrame* Panel1;
  QLabel* Image1;
  QLabel* Titulo;
  QTabWidget* pcTien21;
  QWidget* tsImportacion;
  QWidget* tsConfiguracion;
  QWidget* tsIncidencias;
  QFrame* botones;
  QPushButton* bbDescargar;
  QPushButton* bbRecargarFicheros;
  QPushButton* bbImportar;
  QAction* acImportar;
  QTabWidget* pcImport;
  QWidget* tsArticulos;
  QWidget* tsLineasAlbaranes;
  QTreeView* lvArticulos;
  QTreeView* lvAlbaranes;
  TListView* lvIncidencias;
  QPushButton* bbDetener;
  QAction* acDetener;
  QStatusBar* StatusBar;
  TPanelBarra* StatusPanel0;
  TPanelBarra* StatusPanel1;
  QProgressBar* pbBarraProgreso;
  QLineEdit* edFTPDireccion;
  QLineEdit* edFTPPort;
  QLineEdit* edFTPUsuario;
  QLineEdit* edFTPContrasena;
  QLineEdit* edSerie;
  QPushButton* bbBuscarSerie;
  QLineEdit* edAlmacen;
  QPushButton* bbAlmacen;
  QLineEdit* edIva;
  QPushButton* bbIva;
  QLineEdit* edCodUgesa;
  QLineEdit* edDirectorio;
  QPushButton* bbDirectorio;
  QLineEdit* edFileArticulos;
  QLineEdit* edFileRutas;
  QPushButton* bbGuardarConfiguracion;

  // ---- state
  // The run flag every record loop looks at: the run state's.
  bool Procesando() const { return estado_.EnProceso(); }
  void SetProcesando(bool valor);
  bool ConfigModificada() const { return configModificada_; }
  // The run state: the six counters by their names, the incidences, the
  // progress. The imports step on it and tests read it.
  TEstadoProceso& Estado() { return estado_; }
  int Contador(const char* nombre) const { return estado_.Contador(nombre); }
  // The loaded lines and rows (LineasArticulos, EstadosArticulos, the two
  // lists' stores).
  tien21::TCargaTien21& Carga() { return carga_; }
  std::vector<std::string>& LineasArticulos() { return carga_.LineasArticulos; }
  std::vector<std::string>& EstadosArticulos() { return carga_.EstadosArticulos; }

  // ---- handlers
  void FormActivate();
  bool FormCloseQuery();
  void pcTien21Change();
  void pcImportChange();
  // "Importar Artículos" or "Importar Albaranes", as the page shown.
  void RotuloImportar();
  void bbDescargarClick();
  void bbRecargarFicherosClick();
  void bbImportarClick();
  void bbImportarUpdate();
  void acDetenerExecute();
  void acDetenerUpdate();
  void bbGuardarConfiguracionClick();
  void edChange();
  void edSerieExit();
  void edAlmacenExit();
  void edIvaExit();
  void bbBuscarSerieClick();
  void bbAlmacenClick();
  void bbIvaClick();
  void bbDirectorioClick();

  // ---- private operations of the form, public for the later import steps
  // and for tests
  void ClearArticulos();
  void RefreshEstado();
  // Logs a line on top of "Incidencias", stamped with the current time.
  void AddIncidencia(const std::string& descripcion, int imagen);
  bool DownloadFicheros();
  void ScanFicheros();
  void LoadArticulos();
  void LoadAlbaranes();
  void FillArticulo(int fila);
  // The import steps by page, run on the form's settings, run state and the
  // data module's main transaction (tien21::TImportacionTien21).
  virtual void ImportArticulos();
  virtual void ImportAlbaranes();
  bool InsertArticulo(int fila, const std::string& codigo, double importe, double unidades);
  bool UpdateArticulo(const std::string& codigo, double importe, double unidades);
  bool AddArticuloAlmacen(TArticulo& articulo);
  std::string FindAlbaranCompra(const std::string& referencia);

  // The trimmed folder of the files.
  std::string Carpeta() const;

  // How often, at most, the loads let pending window events run and rewrite
  // the status (milliseconds; 0: after every record, as tests want it). The
  // run flag is still looked at before every record.
  void SetIntervaloEventos(int ms);
  // How long the download waits to connect (600 ms; tests on a loaded
  // machine give the local server longer).
  void SetEsperaConexionFtp(int ms) { esperaConexionFtpMs_ = ms; }

  // Forms of this kind alive right now.
  static int Vivos();

  // Every way out passes here: the eleven settings are written.
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  class TVistaForm;
  class TDestinoForm;
  class TModeloArticulos;
  void CreaComponentes();
  void CreaConfiguracion(QWidget* pagina);
  void LeeAjustes();
  void GuardaAjustes();
  void Desactiva();
  QString TextoEstado() const;
  void SetEstadoTexto(const QString& texto);
  static void MuestraPagina(QTabWidget* tabs, int indice);
  void MuestraError(const std::exception& e);
  class TDestinoImport;
  // Runs `paso` on an importer built over the form; false without a company
  // database.
  template <class F>
  bool ConImportacion(F&& paso);

  TEstadoProceso estado_;
  std::unique_ptr<TVistaForm> vista_;
  tien21::TCargaTien21 carga_;
  TModeloRegistros* modeloArticulos_;
  TModeloRegistros* modeloAlbaranes_;
  std::unique_ptr<db::Query> query_;  // `Query`: the article look-ups
  bool configModificada_ = false;
  bool activada_ = false;
  int esperaConexionFtpMs_ = 600;
};
