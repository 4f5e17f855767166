#pragma once
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "partners/core/EstadoProceso.h"
#include "partners/core/RegistrosCargados.h"
#include "partners/forms/FormularioSocio.h"
#include "partners/heineken/EscritorHeineken.h"
#include "platform/report/qt/InformeQt.h"
#include "platform/ui/DialogService.h"
#include "ui/StatusBar.h"

class QAbstractItemView;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class TArticulo;
class TExListView;
class TFPideCodigoArticulo;
class TImageList;
struct TContextoHeineken;
class TModeloRegistros;
namespace db {
class Query;
class Statement;
}  // namespace db

// The one window of the Heineken interface: the customer and article files
// Heineken sends, the lists of what we send back, the summary delivery notes
// and the interface's settings. The main form builds it for one run and frees
// it; its constructor also works without an open company database (the
// settings then show their defaults and nothing is written).
class TFImpExpHeineken : public QDialog, public TFormularioSocio, public ui::ModalForm {
public:
  explicit TFImpExpHeineken(QWidget* owner = nullptr);
  ~TFImpExpHeineken() override;

  int ShowModal() override;
  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  // Where Debian's `arj` lives: the archiver folder shown in place of the
  // Windows one ("C:\ARJ32") the settings give by default.
  static constexpr const char* kCarpetaArj = "/usr/bin";

  // ---- components
  QFrame* Panel1;
  QLabel* Image1;
  QLabel* Titulo;
  QTabWidget* pcHeineken;
  QWidget* tsImportacion;
  QWidget* tsExportacion;
  QWidget* tsConfiguracion;
  QTabWidget* pcImport;
  QWidget* tsClientes;
  QWidget* tsArticulos;
  TExListView* lvClientes;
  TExListView* lvArticulos;
  QCheckBox* cbUsarCodigosHeineken;
  QPushButton* bbCargar;
  QPushButton* bbImportar;
  QTabWidget* pcExport;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QWidget* list;
  QWidget* TabSheet3;
  TExListView* lvClientesExport;
  QCheckBox* cbNombreInvertir;
  TExListView* lvAlbaranesExport;
  TExListView* lvVentasExport;
  TExListView* lvAlbaranesResumen;
  QPushButton* bbListadoArtTarvex;
  QPushButton* bbListadoArtHESA;
  QPushButton* bbListadoPortes;
  QCheckBox* cbVistaPrevia;
  QPushButton* bbFiltrarExportar;
  QPushButton* bbExportar;
  QPushButton* bbComprimir;
  QLineEdit* edDirectorioImport;
  QPushButton* bbDirectorioImport;
  QLineEdit* edDirectorioExport;
  QPushButton* bbDirectorioExport;
  QLineEdit* edDirectorioARJ32;
  QPushButton* bbDirectorioARJ32;
  QLineEdit* edCodigoTransmision;
  QLineEdit* edContrasenaTransmision;
  QLineEdit* edCodigoConcesionario;
  QLineEdit* edAlmacen;
  QPushButton* bbBuscarAlmacen;
  QLineEdit* edLote;
  QLineEdit* edSiguienteAlbaranResumen;
  QLineEdit* edSerieHeineken;
  QLineEdit* edCodHeinekenERP;
  QLabel* lbSerie;
  QLineEdit* edSerie;
  QPushButton* bbBuscarSerie;
  QPushButton* bbGuardarConfiguracion;
  QStatusBar* StatusBar;
  TPanelBarra* StatusPanel0;
  TPanelBarra* StatusPanel1;
  QProgressBar* pbBarraProgreso;
  // The row pictures of the lists: 0 to update or send, 4 failed, 7 to insert,
  // 9 already there or done.
  std::unique_ptr<TImageList> ImageList;

  // ---- data components: the company database, the main transaction for all
  // but SQLAux, which works on the auxiliary one. Null without a company.
  std::unique_ptr<db::Query> Query;
  std::unique_ptr<db::Query> Query1;
  std::unique_ptr<db::Query> Query2;
  std::unique_ptr<db::Query> QueryAux;
  std::unique_ptr<db::Statement> SQL;
  std::unique_ptr<db::Statement> SQLAux;

  // ---- state
  // The busy flag of the long loops: the run state's run flag. Every refresh
  // (every page change) clears it, which stops a running loop at its next
  // record.
  bool Procesando() const { return estado_.EnProceso(); }
  void SetProcesando(bool valor) { estado_.SetEnProceso(valor); }
  std::string FicherosNoEncontrados;
  std::string DatosNoCargados;
  // The counts (ClientesExistentes … NumLineas) live in the run state under
  // their own names (heineken::kContadores).
  int Contador(const char* nombre) const { return estado_.Contador(nombre); }
  void SetContador(const char* nombre, int valor) { estado_.SetContador(nombre, valor); }
  TEstadoProceso& Estado() { return estado_; }
  std::string DiaAltaIni, MesAltaIni, AnioAltaIni, DiaAltaFin, MesAltaFin, AnioAltaFin;
  std::string DiaEnvio, MesEnvio, AnioEnvio;
  bool MesCompleto = false;
  int TipoTransmision = 0;

  // The rows behind the lists, which the imports and exports step through.
  TRegistrosCargados& RegistrosClientes() { return clientes_; }
  TRegistrosCargados& RegistrosArticulos() { return articulos_; }
  TRegistrosCargados& RegistrosClientesExport() { return clientesExport_; }
  TRegistrosCargados& RegistrosAlbaranesExport() { return albaranesExport_; }
  TRegistrosCargados& RegistrosVentasExport() { return ventasExport_; }
  TRegistrosCargados& RegistrosAlbaranesResumen() { return resumen_; }

  // ---- routines
  void ClearListas();
  void RefreshEstado();
  int LoadAlbaranesResumen();
  void LoadClientes();
  void LoadArticulos();
  // One record's row (its fields as cut, heineken::TCampoCliente order),
  // looked up with the single lookup below; a failed lookup makes the error
  // row. The loads answer the lookups for a whole file at once instead.
  void AddCliente(const std::vector<std::string>& campos);
  void AddArticulo(const std::vector<std::string>& campos);
  bool ExistsFichero(const std::string& carpeta, const std::string& nombre) const;
  int FindClienteHeineken(const std::string& codigo);
  std::string FindArticuloRefProveedor(const std::string& codigo);
  void ShowFicherosNoEncontrados(const std::string& ficheros, const std::string& datos);

  // ---- handlers
  // Saves the closing set of settings; false when the next summary-note
  // number is no integer (nothing is written then and the window stays open).
  bool FormCloseQuery();
  void pcImportChange();
  void pcExportChange();
  void edDirectorioChange();
  void bbCargarClick();
  void bbGuardarConfiguracionClick();
  void bbBuscarAlmacenClick();
  void edAlmacenExit();
  void edSiguienteAlbaranResumenExit();

  // ---- the transmission archive (ComprimirHeineken.cpp)
  void bbComprimirClick();
  // How long one run of the archiver may take before it counts as failed.
  std::chrono::milliseconds LimiteArchivador = std::chrono::minutes(10);

  // ---- the summary-note listings (ListadosHeineken.cpp)
  void bbListadoArtTarvexClick();
  void bbListadoArtHESAClick();
  void bbListadoPortesClick();
  // The per-article listing of the selected summary note; `modo` "G" lists
  // the ERP's article codes, "H" Heineken's (what each selects is the
  // report definition's business).
  void PrintListadoArticulo(const std::string& modo);
  // The report component; it keeps its last report between listings, and
  // every listing sets file, parameters and window state again.
  report::TInformeQt CRPE;

  // ---- the exports ("Filtrar", "Exportar"; ExportacionHeineken.cpp)
  void bbFiltrarExportarClick();
  void bbExportarClick();
  // Fills lvClientesExport from the customer filter's query, one row per
  // customer; a record that cannot be read becomes an empty error row.
  void LoadClientesExport(db::Query& query);
  // Fills lvAlbaranesExport from the delivery-note filter's line query and
  // counts its notes in NumAlbaranes (NumLineas back to 0).
  void LoadAlbaranesExport(db::Query& query);
  // Fills lvVentasExport from the sales filter's query; lines of articles
  // without a Heineken reference are left out and named in one message.
  void LoadVentasExport(db::Query& query);
  // Writes the rows of lvClientesExport to <code>CLIENTES.DAT in the export
  // folder; raises the error that stopped it (no file written then).
  void ExportClientes();
  // Writes the rows of lvAlbaranesExport and the grouped query Query1 to
  // <code>ALBAT_02.DAT, ALBAT_01.DAT and ALBAT_00.DAT and stamps every
  // exported line with the next summary number, all in the main
  // transaction: committed, the number advanced and the files moved into
  // place when everything went through; rolled back, and the files on disk
  // as they were, otherwise.
  void ExportAlbaranes();
  void WriteAlbat02();
  void WriteAlbat01();
  void WriteAlbat00();
  // The writers' first step for each row they handle: the row into view,
  // as often as the window processes its events.
  void MuestraFila(QAbstractItemView* lista, size_t fila);
  // Writes lvVentasExport to <code>VENTAS.DAT, one record per run of rows
  // of one customer and article, asking for the rebate each group paid;
  // on whole-month exports it records the payments and offers to close the
  // rebates that ended. Payments and closings go into the
  // auxiliary transaction, committed only once the file is written.
  void ExportVentas();

  // ---- the imports ("Importar"), whose steps live in
  // partners/heineken/ImportacionHeineken
  void bbImportarClick();
  void ImportClientes();
  void ImportArticulos();
  // Registers the article in the warehouse of edAlmacen, in memory; true
  // when it added a stock row.
  bool AddArticuloAlmacen(TArticulo& articulo);

  // How often, at most, the loops let pending window events run and rewrite
  // the status text (milliseconds; 0: after every record). The busy flag is
  // still looked at before every record.
  void SetIntervaloEventos(int ms);

  // Forms of this kind alive right now.
  static int Vivos();

protected:
  // Every way out (the close button, Escape) passes here: the closing set
  // of settings is written, or the window stays open.
  void reject() override;

private:
  class TVistaForm;
  void CreaComponentes();
  void CreaImportacion();
  void CreaExportacion();
  void CreaConfiguracion();
  void CreaImagenes();
  void LeeAjustes();
  // Writes the settings in their order; `completo` adds the two that only
  // "Guardar" writes. False, with the message shown, when the next
  // summary-note number is no integer.
  bool GuardaAjustes(bool completo);
  void Desactiva();
  void EligeCarpeta(QLineEdit* edit);
  void SetEstadoTexto(const QString& texto);
  static void MuestraPagina(QTabWidget* tabs, int indice);
  // The imports' view of this window; raises without an open company.
  TContextoHeineken ContextoImportacion(TExListView* lista);
  // The delivery-note export's pieces: the values its records take, one
  // file held back under a temporary name until the commit (false after a
  // No to the overwrite question), and the error box of a file.
  heineken::TParametrosAlbaranes ParametrosAlbaranes() const;
  bool GuardaAlbat(const char* fichero, const std::vector<std::string>& registros);
  void ErrorAlbat(const char* fichero, const std::exception& e);
  // Status panel 1, now.
  void Anuncia(const std::string& texto);
  std::vector<std::unique_ptr<heineken::TFicheroTemporal>> albatPendientes_;
  // The values the sales records take.
  heineken::TParametrosVentas ParametrosVentas() const;

  TEstadoProceso estado_{false};
  std::unique_ptr<TVistaForm> vista_;
  TRegistrosCargados clientes_;
  TRegistrosCargados articulos_;
  TRegistrosCargados clientesExport_;
  TRegistrosCargados albaranesExport_;
  TRegistrosCargados ventasExport_;
  TRegistrosCargados resumen_;
  TModeloRegistros* modeloClientes_;
  TModeloRegistros* modeloArticulos_;
  TModeloRegistros* modeloResumen_;
  TModeloRegistros* modeloClientesExport_ = nullptr;
  // Asked for a new article's code when its Heineken code is taken; made
  // at the first such article.
  std::unique_ptr<TFPideCodigoArticulo> pideCodigo_;
};

// Packs the export files of the window's export folder and transmission code
// into the transmission archive with the archiver of its folder and its
// password: the archive's path, "ERROR" or "NOFILES". The window waits for
// the archiver.
std::string PackFicheros(TFImpExpHeineken& form);
