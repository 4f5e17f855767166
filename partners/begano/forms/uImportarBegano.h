#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include <QDialog>

#include "partners/begano/FicherosBegano.h"
#include "partners/core/EstadoProceso.h"
#include "partners/forms/FormularioSocio.h"
#include "platform/ui/DialogService.h"
#include "ui/StatusBar.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeView;
class TArticulo;
class TFPideCodigoArticulo;
class TListView;
class TModeloRegistros;
struct TContextoBegano;

// The Begano import: the partner's four fixed-width files of a local folder
// listed as customers, articles and order headers, and written into the
// company database on request. The files and their rows are
// partners/begano/FicherosBegano; this form binds them to its lists, its
// settings and the run state every import run of it shares.
class TFImportarBegano : public QDialog, public TFormularioSocio, public ui::ModalForm {
public:
  explicit TFImportarBegano(QWidget* owner);
  ~TFImportarBegano() override;

  int ShowModal() override;
  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  // ---- components
  QLabel* Titulo;
  QLineEdit* edDirectorioExp;
  QPushButton* bbDirectorioExp;  // the folder picker beside the edit
  QLineEdit* EdSerie;
  QLineEdit* EdAlmacen;
  QLineEdit* EdVendedor;
  QLineEdit* EdFormaEnvio;
  QPushButton* bbBuscarSerie;
  QPushButton* bbBuscarAlmacen;
  QPushButton* bbBuscarVendedor;
  QPushButton* bbBuscarFormaEnvio;
  QPushButton* bbAceptar;
  QPushButton* bbImportar;
  QPushButton* bbImportarTodo;
  QPushButton* botonSTOP;
  QPushButton* bbCancelar;
  QTabWidget* pcInfo;
  QWidget* tsClientes;
  QWidget* tsArticulos;
  QWidget* tsPedidos;
  QWidget* tsIncidencias;
  QTreeView* lvClientes;
  QLabel* lbNoClientes;
  QTreeView* lvArticulos;
  QLabel* lbNoArticulos;
  QCheckBox* cbGenerarCodigos;
  QTreeView* lvPedidos;
  QLabel* LbNoPedidos;
  QGroupBox* gbDetallesPedido;
  QGroupBox* gbNoDetallesPedido;
  QTreeView* lvLineasPedido;
  QLabel* lbSinArticulos;  // under the line list, uncovered when it is hidden
  QLabel* LFecha;
  QLabel* LCodigoCliente;  // shows the customer's name, as the partner's users know it
  QLabel* LNombreCliente;  // shows the customer's code
  QLabel* LBase;
  QLabel* LIva;
  QLabel* LDto;
  QLabel* LRecargo;
  QLabel* LPuntoVerde;
  QLabel* LTotal;
  QLabel* lbNoFactura;
  QLabel* LbErrorDetallePed;
  QLabel* ImgErrorDetallePed;
  TListView* LvIncidencias;
  QStatusBar* Status;
  std::array<TPanelBarra*, 2> Panels;  // the status bar's two panels
  QProgressBar* PBTras;

  // ---- the form's fields
  TEstadoProceso Proceso;  // run flag, counters, incidences, progress
  bool EnProceso() const { return Proceso.EnProceso(); }
  bool ImportacionOk = false;
  bool SerieOk = false;
  bool AlmacenOk = false;
  bool VendedorOk = false;
  bool FormaEnvioOk = false;
  std::string FicherosNoEncontrados;
  std::string DatosNoCargados;
  // The nine counters by their names (ClientesExistentes, PedidosErrores, …).
  int Contador(const char* nombre) const { return Proceso.Contador(nombre); }
  // The loaded rows behind lvClientes, lvArticulos, lvPedidos, lvLineasPedido.
  TRegistrosCargados& Registros(TFicheroBegano fichero);
  QString Panel(int i) const;

  // Pending events are processed at most this often during loads and runs
  // (tests set 0); the run flag is still read per record.
  static void SetIntervaloEventos(int milisegundos);

  // ---- routines of the window
  void RefreshEstado();
  void AddIncidencia(const std::string& hora, const std::string& texto, int imagen,
                     const std::string& nif);
  void LoadClientes();
  void LoadArticulos();
  void LoadPedidos();
  bool ExistsFichero(const std::string& carpeta, const std::string& nombre) const;
  bool ExistsCliente(const std::string& nif);
  std::string FindArticuloRefProveedor(const std::string& referencia);
  static std::string CleanImporte(const std::string& texto) { return begano::CleanImporte(texto); }
  void ShowFicherosNoEncontrados();
  // The three runs, on the rows of their lists.
  void ImportClientes();
  void ImportArticulos();
  void ImportPedidos();
  // The lowest customer code from 1 that no row holds.
  int GetCodigoClienteLibre();
  // The VAT type of the percentage, -1 when none.
  int FindIva(int porcentaje);
  // Registers the article in the warehouse of EdAlmacen, in memory.
  bool AddArtAlmacen(TArticulo& articulo);

  // ---- handlers
  void bbAceptarClick();
  void bbImportarClick();
  void bbImportarTodoClick();
  void botonSTOPClick();
  void bbCancelarClick();
  void pcInfoChange();
  void lvPedidosSelectItem(int fila, bool seleccionada);
  void bbBuscarSerieClick();
  void bbBuscarAlmacenClick();
  void bbBuscarVendedorClick();
  void bbBuscarFormaEnvioClick();
  void bbDirectorioExpClick();
  void EdSerieExit();
  void EdAlmacenExit();
  void EdVendedorExit();
  void EdFormaEnvioExit();
  bool FormCloseQuery();

protected:
  void reject() override;

private:
  class TVista;
  class TModeloLista;

  void Construye();
  QTreeView* CreaLista(QWidget* padre, const char* nombre, TFicheroBegano fichero);
  int Mensaje(const std::string& texto, int flags);
  // Shows a page from code: the change signal stays quiet, since the user's
  // change rolls the transaction back and "Importar Todo" must not.
  void MuestraPagina(int indice);
  // The title and the import button's caption, as the page shown.
  void RotulosPagina();
  void RollbackPrincipal();
  void MuestraLineas(bool visibles);
  std::string Resumen(int pagina) const;
  void SetBotonesRun(bool enRun);
  // What the customer and article runs take of the window.
  TContextoBegano Contexto(QTreeView* lista);

  std::array<TRegistrosCargados, 4> registros_;
  std::array<TModeloRegistros*, 4> modelos_{};
  std::unique_ptr<TVista> vista_;
  TClavesBegano claves_;
  std::array<bool, 3> botonesAntes_{};  // Cargar, Importar, Importar Todo before a run
  bool cerrando_ = false;
  // One code prompt serves every article of the window's runs.
  std::unique_ptr<TFPideCodigoArticulo> pideCodigo_;
};
