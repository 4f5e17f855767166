#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QElapsedTimer>

#include "partners/core/EstadoProceso.h"
#include "partners/forms/FormularioSocio.h"
#include "partners/forms/VistaProcesoQt.h"
#include "partners/spar/DescargaSpar.h"
#include "partners/spar/ImportacionSpar.h"
#include "partners/spar/MaestrosSpar.h"
#include "platform/ui/DialogService.h"
#include "ui/StatusBar.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTreeView;
class TArticulo;
class TIniFile;
class TListView;
class TModeloRegistros;

// The Spar import: Grupo Cuevas' master files of every store the distributor
// serves, fetched, listed and written into the company. The settings common
// to all stores live in CONFIG; each store's in section "Pondavia" of the
// common KWOB.ini (its password in the user's secret file). The readers are
// partners/spar/MaestrosSpar; this form binds them to its lists.
class TFImportacionSpar : public QDialog,
                          public TFormularioSocio,
                          public ui::ModalForm,
                          private TDestinoMaestros {
public:
  explicit TFImportacionSpar(QWidget* owner);
  ~TFImportacionSpar() override;

  int ShowModal() override;
  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  // ---- components
  QWidget* Panel2;
  QLabel* imgLogo;
  QLabel* Titulo;
  QTabWidget* pcSpar;
  QWidget* tsImportacion;
  QWidget* tsConfiguracion;
  QWidget* tsIncidencias;
  QWidget* botones;
  QPushButton* bbDescargar;
  QPushButton* bbRecargarFicheros;
  QPushButton* bbImportar;
  QTabWidget* pcImport;
  QWidget* tsFamilias;
  QWidget* tsCodigosBarras;
  QWidget* tsArticulos;
  QWidget* tsPrecios;
  QWidget* tsCodigosDun;
  QWidget* tsOfertas;
  QTreeView* lvFamilias;
  QTreeView* lvCodigosBarras;
  QTreeView* lvArticulos;
  QTreeView* lvPrecios;
  QTreeView* lvCodigosDun;
  QTreeView* lvOfertas;
  QLabel* Label4;
  QLabel* lbNumTiendas;
  QLineEdit* edNumTiendas;
  QSpinBox* udNumTiendas;
  QTabWidget* pcFTPsSpar;
  QLabel* lbCodProvSpar;
  QLineEdit* edCodProvCuevas;
  QLabel* lbIvaSpar;
  QLineEdit* edIva;
  QPushButton* bbIva;
  QLabel* lbRutaSpar;
  QLineEdit* edDirectorio;
  QCheckBox* cbUsarPrecioEnTarifa1;
  QPushButton* bbGuardarConfiguracion;
  TListView* lvIncidencias;
  QPushButton* bbDetener;
  QStatusBar* StatusBar;
  std::array<TPanelBarra*, 3> Panels;  // the status bar's three panels
  QProgressBar* pbBarraProgreso;
  QAction* acImportar;
  QAction* acDetener;

  // ---- state shared by the steps
  TEstadoProceso Proceso;
  bool EnProceso() const { return Proceso.EnProceso(); }
  bool ConfigModificada = false;
  std::string FicheroDescarga;
  int ListadosUltimaExploracion = 0;  // files the last scan listed
  // The known_hosts the SFTP stores' keys are checked against; empty is the
  // user's own (tests hand one of their server).
  std::string FicheroHostsConocidos;
  // The twelve counters, by their names (FamiliasImportadas, …).
  int Contador(const char* nombre) const { return Proceso.Contador(nombre); }
  void SetContador(const char* nombre, int valor) { Proceso.SetContador(nombre, valor); }
  TRegistrosCargados& Registros(TListaSpar lista) { return registros_[static_cast<int>(lista)]; }
  QString Panel(int i) const;

  // Pending events are processed at most this often during loads and
  // imports (tests set 0); the stop flag is still read per record.
  static void SetIntervaloEventos(int milisegundos);

  // ---- the form's operations
  void BuildTiendas();
  void ClearListas();
  void ResetContadores();
  void RefreshEstado(bool resumen);
  void EndProceso();
  void AddIncidencia(const std::string& hora, const std::string& texto, int imagen);
  void ScanFicheros();
  void LoadFicheros();
  bool ExistsFichero(const std::string& carpeta, const std::string& nombre) const;
  // The stores as the scan and the load read them from the settings.
  std::vector<TTiendaSpar> Tiendas() const;
  // The master files the last load read to their end: the import run moves
  // these, and only these, into each store's "importados".
  const std::vector<TFicheroLeido>& FicherosCargados() const { return ficherosCargados_; }

  // ---- the import run (partners/spar/ImportacionSpar does the writing)
  void ImportDatos();
  void ImportFamilias();
  void ImportCodigosBarras();
  void ImportArticulos();
  void ImportPrecios();
  void ImportOfertas();
  int FindCodigoIva(double porcentaje);
  bool AddAlmacenArticulo(TArticulo& articulo, const std::string& almacen);
  std::vector<std::string> GetOfertasConflicto(db::Query& query, const TOferta& oferta);
  bool MatchOfertaSpar(const TOferta& nueva, const TOferta& almacenada);

  // ---- handlers
  void FormActivate();
  void pcSparChange();
  void pcImportChange();
  void edChange();
  void udNumTiendasClick(bool arriba);
  void bbGuardarConfiguracionClick();
  void edIvaExit();
  void bbIvaClick();
  void bbImportarUpdate();
  void bbImportarClick();
  void acDetenerExecute();
  void acDetenerUpdate();
  void bbRecargarFicherosClick();
  void bbDescargarClick();
  void DownloadTienda(int n);

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // The window's close box and Esc: refused while a run goes on.
  void reject() override;

private:
  class TVista;
  class TVistaDescarga;
  class TPreguntaClave;

  // TDestinoMaestros
  TRegistrosCargados& Lista(TListaSpar lista) override { return Registros(lista); }
  void ListaActiva(TListaSpar lista) override;
  void FilaAnadida(TListaSpar lista, size_t fila) override;
  void Estado(int panel, const std::string& texto) override;

  void Construye();
  QTreeView* CreaLista(QWidget* tab, const char* nombre, const char* titulo, TListaSpar lista);
  ui::ModalResult Mensaje(const std::string& texto, ui::MsgIcon icono, unsigned botones);
  void SetPaginaSpar(QWidget* pagina);
  // The save's check of one store edit: its message, or "" when it passes.
  std::string CompruebaEdicionTienda(const QLineEdit& edit) const;
  std::string Ini(const std::string& clave, const std::string& defecto) const;
  void SetIni(const std::string& clave, const std::string& valor);
  std::string Contrasena(int tienda);
  int NumTiendas() const;
  void RollbackPrincipal();
  TContextoSpar Contexto();

  std::array<TRegistrosCargados, kListasSpar> registros_;
  std::array<TModeloRegistros*, kListasSpar> modelos_{};
  std::array<QTreeView*, kListasSpar> listas_{};
  std::unique_ptr<TVista> vista_;
  // The files the last scan's question offered: the only ones a load reads.
  std::vector<TFicheroMaestro> ficherosListados_;
  std::vector<TFicheroLeido> ficherosCargados_;
  // A step of the running import ended on an error: the files stay as after a stop.
  bool pasoInterrumpido_ = false;
  std::vector<std::vector<QLineEdit*>> edicionesTiendas_;  // per tab, in creation order
  int paginaSparAnterior_ = 0;
  bool construido_ = false;
  bool exploradoAlMostrar_ = false;  // this showing's scan is done or queued
};
