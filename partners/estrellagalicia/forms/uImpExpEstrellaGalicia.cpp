/*
 * Estrella Galicia exchange window. It downloads the partner's files by FTP into a temporary
 * folder and loads articles, delivery notes and customers into three lists; it imports them into
 * the company in a fixed order (articles, customers, delivery notes) and then moves the files read
 * to the FTP history. It also uploads the export files and edits the module settings. One
 * TEstadoProceso (estado_) carries the run flag, counters and incidences; it is bound to a
 * throttled view of the progress bar, the incidence list and the status panel. Every database step
 * uses the shared connection's main transaction. Refreshing the window rolls that transaction
 * back, so pages changed during a run are switched with signals blocked.
 */
#include "partners/estrellagalicia/forms/uImpExpEstrellaGalicia.h"

#include <filesystem>
#include <limits>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "config/ConfigAlmacen.h"
#include "config/Usuario.h"
#include "model/articles/Familia.h"
#include "model/core/Serie.h"
#include "partners/estrellagalicia/FtpEstrellaGalicia.h"
#include "partners/estrellagalicia/ImportacionAlbaranesEstrellaGalicia.h"
#include "partners/estrellagalicia/ImportacionEstrellaGalicia.h"
#include "partners/forms/ArmazonSocio.h"
#include "partners/forms/ModeloRegistros.h"
#include "partners/forms/SalidaCampo.h"
#include "partners/forms/VistaProcesoQt.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "ui/ConexionFormularios.h"
#include "ui/CursorEspera.h"
#include "ui/FBuscarFamilia.h"
#include "ui/FBuscarSerie.h"
#include "ui/ListView.h"
#include "util/VistaPaths.h"
#include "util/widgets/ImageList.h"

namespace {

// Number of forms alive, raised by the constructor and lowered by the destructor; Vivos() reports
// it.
int vivos = 0;

// Delegation choices. A delegation is stored by its position in this list, not by the number in
// its text.
const char* const kDelegaciones[] = {
    "1-Ferrol",    "2-Lugo",     "3-Ourense",     "4-Pontevedra", "5-Vigo",       "6-Asturias/León",
    "7-Santiago",  "8-A Coruña", "15-Madrid",     "18-Canarias",  "22-Portugal",  "26-Valladolid",
    "29-Cataluña", "30-Brasil",  "33-Zona Norte", "35-Levante",   "36-Andalucía", "44-Baleares"};

QString Q(const std::string& texto) { return QString::fromStdString(texto); }
std::string S(const QString& texto) { return texto.toStdString(); }

// Line edit with a name and a maximum length, created on the given parent.
QLineEdit* Edit(QWidget* padre, const char* nombre, int maximo) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  e->setMaxLength(maximo);
  return e;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  return b;
}

// Adds a named, empty page to a tab widget and returns it for its layout.
QWidget* Pagina(QTabWidget* tabs, const char* nombre, const QString& texto) {
  auto* w = new QWidget(tabs);
  w->setObjectName(nombre);
  tabs->addTab(w, texto);
  return w;
}

// Flat list view with no tree decoration. Uniform row heights keep the scroll cheap on long loads.
QTreeView* Lista(QWidget* padre, const char* nombre) {
  auto* v = new QTreeView(padre);
  v->setObjectName(nombre);
  v->setRootIsDecorated(false);
  v->setUniformRowHeights(true);
  v->setAlternatingRowColors(false);
  return v;
}

}  // namespace

// What the window does around a load: the buttons that must wait, the busy
// cursor, the page of the list and the scroll to each new row.
class TFImpExpEstrellaGalicia::TDestinoForm : public TDestinoCargaEG {
public:
  // Keeps a reference to the form, so it must not outlive it. The load functions below create it
  // on the stack for one load.
  explicit TDestinoForm(TFImpExpEstrellaGalicia& form) : f_(form) {}

  // Disables selection and the main tabs while loading. The list's page is shown with signals
  // blocked, so no refresh runs; the enum's value is used as the page index.
  void Comienza(TCargaEG carga) override {
    f_.bbSeleccionar->setEnabled(false);
    f_.pcEstrellaGalicia->setEnabled(false);
    MuestraPagina(f_.pcImport, static_cast<int>(carga));
  }
  // Scrolls to each row as it is added, so the user sees the load advance.
  void FilaAnadida(TCargaEG carga, size_t fila) override {
    QTreeView* v = Vista(carga);
    if (auto* m = v->model()) v->scrollTo(m->index(static_cast<int>(fila), 0));
  }
  void Termina(TCargaEG carga) override {
    QTreeView* v = Vista(carga);
    // Returns to the first row when the list has any, then gives back the buttons and the cursor.
    if (auto* m = v->model(); m && m->rowCount() > 0) v->scrollTo(m->index(0, 0));
    f_.bbSeleccionar->setEnabled(true);
    f_.pcEstrellaGalicia->setEnabled(true);
    cursor_.Termina();
  }

private:
  // Maps a load kind to its list; any value outside the three falls back to the articles list.
  QTreeView* Vista(TCargaEG carga) const {
    switch (carga) {
      case TCargaEG::Articulos:
        return f_.lvArticulos;
      case TCargaEG::Albaranes:
        return f_.lvAlbaranes;
      case TCargaEG::Clientes:
        return f_.lvClientes;
    }
    return f_.lvArticulos;
  }
  TFImpExpEstrellaGalicia& f_;
  // Restored by Termina or, on any other way out, when the load's scope ends.
  ui::CursorEspera cursor_;
};

// The run state bound to the widgets, letting the window's events run at most
// every few tens of milliseconds: a load of a hundred thousand records would
// otherwise spend most of its time in the event loop.
class TFImpExpEstrellaGalicia::TVistaForm : public TVistaProcesoQt {
public:
  using TVistaProcesoQt::TVistaProcesoQt;
  // While a run counts its records the bar and the status text follow at the
  // same pace as the events, which is all the user can see of them; the
  // end of a run (the bar hidden) always shows at once.
  void ProgresoCambiado(const TProgreso& progreso) override {
    // The latest progress always replaces the pending one, so only the last state of each interval
    // is drawn.
    pendiente_ = progreso;
    hayPendiente_ = true;
    // A hidden bar (end of a run) is drawn at once. Otherwise it is drawn only when the interval
    // since the last event pass has run out; a timer not started yet counts as run out.
    if (!progreso.visible || !Espera()) Aplica();
  }
  void ProcesaEventos() override {
    // Within the interval nothing is drawn and no events run. For example, with intervalo 30,
    // calls at 0, 10 and 35 ms run events only at 0 and 35.
    if (Espera()) return;
    reloj_.start();
    Aplica();
    TVistaProcesoQt::ProcesaEventos();
  }
  // Milliseconds between event passes. Zero or less turns the throttle off, since Espera is then
  // always false.
  int intervalo = 30;

private:
  bool Espera() const { return intervalo > 0 && reloj_.isValid() && reloj_.elapsed() < intervalo; }
  void Aplica() {
    // Draws the pending progress once; later calls do nothing until a new one arrives.
    if (!hayPendiente_) return;
    hayPendiente_ = false;
    TVistaProcesoQt::ProgresoCambiado(pendiente_);
  }
  QElapsedTimer reloj_;
  TProgreso pendiente_;
  bool hayPendiente_ = false;
};

// The widgets are built first, because the view needs the progress bar and the incidence list.
// Every counter of kContadoresEG starts at zero before anything reads it.
TFImpExpEstrellaGalicia::TFImpExpEstrellaGalicia(QWidget* owner) : QDialog(owner) {
  ++vivos;
  setObjectName("FImpExpEstrellaGalicia");
  setWindowTitle(QStringLiteral("Importación Datos Estrella Galicia"));
  CreaComponentes();
  CreaColumnasExport();
  QueryExportar = std::make_unique<db::Query>();
  resize(909, 651);
  setMinimumSize(800, 600);

  vista_ = std::make_unique<TVistaForm>(pbBarraProgreso, lvIncidencias,
                                        [this](const QString& t) { SetEstadoTexto(t); });
  estado_.Vincula(vista_.get());
  for (const char* nombre : kContadoresEG) estado_.SetContador(nombre, 0);

  LeeAjustes();
  // Reading the settings may have left the main transaction active; this rolls it back.
  Desactiva();

  RutaTemporal = TVistaPaths::GetInstance().GetCommonDataFolder() + "/Temp";
  {
    // One level only, and a failure is not reported: the loads then find
    // no file and say so.
    std::error_code ec;
    // Creates only the last folder level. Any error is left in ec, and the later loads find no
    // file.
    if (!std::filesystem::exists(RutaTemporal, ec))
      std::filesystem::create_directory(RutaTemporal, ec);
  }

  bbImportar->setEnabled(false);
  bbExportar->setEnabled(false);
  articulos_.Clear();
  FicheroAlbaranes.clear();
  FicheroFacturas.clear();
  FicheroClientes.clear();
  // Both pages are set with signals blocked, so the refresh does not run twice; it is called once
  // below.
  MuestraPagina(pcImport, 0);
  MuestraPagina(pcExport, 0);
  pcEstrellaGalicia->setCurrentIndex(0);
  RefreshEstado();
}

TFImpExpEstrellaGalicia::~TFImpExpEstrellaGalicia() {
  // Unbinds the run state from the view before the view goes with the form, so the state holds no
  // pointer to it.
  estado_.Vincula(nullptr);
  --vivos;
}

int TFImpExpEstrellaGalicia::Vivos() { return vivos; }

// The tests and the benchmark can change the event interval; 0 runs events on every call.
void TFImpExpEstrellaGalicia::SetIntervaloEventos(int ms) { vista_->intervalo = ms; }

// Shows the window through the dialog service and returns the numeric modal code.
int TFImpExpEstrellaGalicia::ShowModal() {
  return ui::ModalResultCode(ui::Dialogs().RunModal(*this));
}

ui::ModalResult TFImpExpEstrellaGalicia::ExecModal() {
  // The window opens centred on the screen it is shown on.
  if (QScreen* pantalla = screen()) {
    QRect zona = geometry();
    zona.moveCenter(pantalla->availableGeometry().center());
    move(zona.topLeft());
  }
  return exec() == QDialog::Accepted ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

// Lays out the header, the four main pages, the Stop button and the status bar. It also creates
// the models of the three import lists and connects every button and page change.
void TFImpExpEstrellaGalicia::CreaComponentes() {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFrameShape(QFrame::StyledPanel);
  auto* cabecera = new QHBoxLayout(Panel2);
  Image1 = new QLabel(Panel2);
  Image1->setObjectName("Image1");
  // The header image is index 2 of the shared image list, used only when that list holds at least
  // three images.
  if (TImageList* imagenes = FindImageList("LVImageList"); imagenes && imagenes->Count() > 2)
    Image1->setPixmap(QPixmap::fromImage(imagenes->Image(2)));
  Titulo = new QLabel(QStringLiteral("Filtro Importación Estrella Galicia"), Panel2);
  Titulo->setObjectName("Titulo");
  QFont fuente = Titulo->font();
  fuente.setBold(true);
  fuente.setPointSize(fuente.pointSize() + 3);
  Titulo->setFont(fuente);
  cabecera->addWidget(Image1);
  cabecera->addWidget(Titulo, 1);
  raiz->addWidget(Panel2);

  auto* centro = new QHBoxLayout;
  centro->setContentsMargins(4, 4, 4, 4);
  pcEstrellaGalicia = new QTabWidget(this);
  pcEstrellaGalicia->setObjectName("pcEstrellaGalicia");
  // The order of pages matters: index 2 is the settings page that bbImportarClick opens when the
  // series is missing.
  tsImportacion = Pagina(pcEstrellaGalicia, "tsImportacion", QStringLiteral("  Importación  "));
  tsExportacion = Pagina(pcEstrellaGalicia, "tsExportacion", QStringLiteral(" Exportación "));
  tsConfiguracion = Pagina(pcEstrellaGalicia, "tsConfiguracion", QStringLiteral("Configuración"));
  TabSheet4 = Pagina(pcEstrellaGalicia, "TabSheet4", QStringLiteral("Incidencias"));
  centro->addWidget(pcEstrellaGalicia, 1);
  auto* lado = new QVBoxLayout;
  bbDetener = Boton(this, "bbDetener", QStringLiteral("Detener"));
  lado->addWidget(bbDetener);
  lado->addStretch(1);
  centro->addLayout(lado);
  raiz->addLayout(centro, 1);

  TImageList* imagenes = FindImageList("LVImageList");

  // Import page: the three lists of what the partner sent.
  {
    auto* l = new QVBoxLayout(tsImportacion);
    pcImport = new QTabWidget(tsImportacion);
    pcImport->setObjectName("pcImport");
    // The import pages follow the load-kind order (articles, delivery notes, customers), because
    // both destinations use the enum's value as the page index.
    tsArticulos = Pagina(pcImport, "tsArticulos", QStringLiteral("Artículos"));
    TabSheet3 = Pagina(pcImport, "TabSheet3", QStringLiteral("Albaranes"));
    tsClientes = Pagina(pcImport, "tsClientes", QStringLiteral("Clientes"));
    lvArticulos = Lista(tsArticulos, "lvArticulos");
    lvAlbaranes = Lista(TabSheet3, "lvAlbaranes");
    lvClientes = Lista(tsClientes, "lvClientes");
    for (auto [pagina, vista] : {std::pair<QWidget*, QTreeView*>{tsArticulos, lvArticulos},
                                 {TabSheet3, lvAlbaranes},
                                 {tsClientes, lvClientes}}) {
      auto* pl = new QVBoxLayout(pagina);
      pl->setContentsMargins(0, 0, 0, 0);
      pl->addWidget(vista);
    }
    l->addWidget(pcImport, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    bbDescargar = Boton(tsImportacion, "bbDescargar", QStringLiteral("Descargar via FTP"));
    bbImportar = Boton(tsImportacion, "bbImportar", QStringLiteral("Importar"));
    botones->addWidget(bbDescargar);
    botones->addWidget(bbImportar);
    l->addLayout(botones);

    const Qt::Alignment der = Qt::AlignRight | Qt::AlignVCenter;
    // The last hidden column of each list keeps the record's index in its file.
    modeloArticulos_ = new TModeloRegistros(articulos_, this);
    modeloArticulos_->SetColumnas({{"", 20},
                                   {"Cód. Artículo", 100},
                                   {"Descripción", 175},
                                   {"Envase", 50},
                                   {"Peso Bruto", 75, der},
                                   {"Retornable", 75},
                                   {"Tasa", 75, der},
                                   {"Fecha Alta", 75},
                                   {"Uds.", 50, der},
                                   {"Iva", 50, Qt::AlignCenter},
                                   {"Cod. Fam.", 60},
                                   {"Cod. Envase", 85},
                                   {"Tipo", 50},
                                   {"Cod. Barras", 75},
                                   {"", 0}});
    modeloAlbaranes_ = new TModeloRegistros(albaranes_, this);
    modeloAlbaranes_->SetColumnas({{"", 20},
                                   {"Numero", 75},
                                   {"Fecha", 75},
                                   {"Cliente", 75},
                                   {"Nombre Cliente", 250},
                                   {"CIF", 100},
                                   {"Fact.", 50},
                                   {"Importe Neto", 100, der},
                                   {"Importe Bruto", 100, der},
                                   {"Dto.", 50, der},
                                   {"", 0}});
    modeloClientes_ = new TModeloRegistros(clientes_, this);
    modeloClientes_->SetColumnas({{"", 20},
                                  {"Codigo", 75},
                                  {"Nombre", 250},
                                  {"Nombre Fiscal", 175},
                                  {"CIF", 75},
                                  {"Dirección", 175},
                                  {"Población", 100},
                                  {"", 0}});
    // Each model gets the row images and drives its view. The models read the record lists they
    // were built on, so clearing a list empties its view.
    for (auto [modelo, vista] :
         {std::pair{modeloArticulos_, lvArticulos}, std::pair{modeloAlbaranes_, lvAlbaranes},
          std::pair{modeloClientes_, lvClientes}}) {
      modelo->SetImagenes(imagenes);
      modelo->Vincula(*vista);
    }
    // Changing the import page on purpose refreshes the window, and so ends the main transaction.
    connect(pcImport, &QTabWidget::currentChanged, this, [this] { pcImportChange(); });
    connect(bbImportar, &QPushButton::clicked, this, [this] { bbImportarClick(); });
    connect(bbDescargar, &QPushButton::clicked, this, [this] { bbDescargarClick(); });
  }

  // Export page: filled by the selection.
  {
    auto* l = new QVBoxLayout(tsExportacion);
    pcExport = new QTabWidget(tsExportacion);
    pcExport->setObjectName("pcExport");
    TabSheet2 = Pagina(pcExport, "TabSheet2", QStringLiteral("Albaranes"));
    TabSheet1 = Pagina(pcExport, "TabSheet1", QStringLiteral("Clientes"));
    // The export lists take the same small images as the import lists.
    lvAlbaranesExport = new TListView(TabSheet2);
    lvAlbaranesExport->setObjectName("lvAlbaranesExport");
    lvClientesExport = new TListView(TabSheet1);
    lvClientesExport->setObjectName("lvClientesExport");
    for (auto [pagina, vista] : {std::pair<QWidget*, TListView*>{TabSheet2, lvAlbaranesExport},
                                 {TabSheet1, lvClientesExport}}) {
      auto* pl = new QVBoxLayout(pagina);
      pl->setContentsMargins(0, 0, 0, 0);
      pl->addWidget(vista);
      vista->SetSmallImages(imagenes);
    }
    l->addWidget(pcExport, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    bbSeleccionar = Boton(tsExportacion, "bbSeleccionar", QStringLiteral("Seleccionar"));
    bbExportar = Boton(tsExportacion, "bbExportar", QStringLiteral("Exportar y enviar"));
    botones->addWidget(bbSeleccionar);
    botones->addWidget(bbExportar);
    connect(bbSeleccionar, &QPushButton::clicked, this, [this] { bbSeleccionarClick(); });
    connect(bbExportar, &QPushButton::clicked, this, [this] { bbExportarClick(); });
    l->addLayout(botones);
    connect(pcExport, &QTabWidget::currentChanged, this, [this] { pcExportChange(); });
  }

  // The settings page is built after the import and export pages, so its edits exist before
  // LeeAjustes fills them.
  CreaConfiguracion(tsConfiguracion);

  // Incidences: newest on top.
  lvIncidencias = CreaListaIncidencias(
      TabSheet4, "lvIncidencias",
      {{QStringLiteral("Hora"), 75}, {QStringLiteral("Descripción"), 600}}, imagenes);

  // Laid over the first panel; shown only while a routine runs.
  const TBarraEstado barra =
      CreaBarraEstado(this, {"StatusBar",
                             {{"StatusPanel0", 420}, {"StatusPanel1", 150, 1}},
                             "pbBarraProgreso",
                             0,
                             QRect(0, 0, 420, 18)});
  // The progress bar is created hidden. DownloadFicheros, UploadFicheros and the run's own
  // progress show it, and RefreshEstado hides it.
  StatusBar = barra.barra;
  StatusPanel0 = barra.paneles[0];
  StatusPanel1 = barra.paneles[1];
  pbBarraProgreso = barra.progreso;
  raiz->addWidget(StatusBar);

  ConectaDetener(bbDetener, nullptr, this, [this] { bbDetenerClick(); });
}

// Builds the import and export settings groups and the Save button. It also hooks the checks that
// run when the series, the family or the next-send number lose the focus.
void TFImpExpEstrellaGalicia::CreaConfiguracion(QWidget* pagina) {
  auto* l = new QVBoxLayout(pagina);
  auto* importacion = new QGroupBox(QStringLiteral("Configuración de importación"), pagina);
  importacion->setObjectName("gbImportacion");
  auto* gi = new QGridLayout(importacion);
  auto etiqueta = [](QWidget* padre, const char* nombre, const QString& texto) {
    auto* e = new QLabel(texto, padre);
    e->setObjectName(nombre);
    return e;
  };
  edFTPDireccion = Edit(importacion, "edFTPDireccion", 100);
  edFTPPort = Edit(importacion, "edFTPPort", 50);
  edFTPUsuario = Edit(importacion, "edFTPUsuario", 50);
  edFTPContrasena = Edit(importacion, "edFTPContrasena", 50);
  // The password is stored as typed but shown masked.
  edFTPContrasena->setEchoMode(QLineEdit::Password);
  // Series and family are read-only, so they change only through their search buttons; the exit
  // checks still validate them.
  edSerie = Edit(importacion, "edSerie", 4);
  edSerie->setReadOnly(true);
  bbBuscarSerie = Boton(importacion, "bbBuscarSerie", QStringLiteral("..."));
  edFamilia = Edit(importacion, "edFamilia", 3);
  edFamilia->setReadOnly(true);
  bbBuscarFamilia = Boton(importacion, "bbBuscarFamilia", QStringLiteral("..."));
  gi->addWidget(etiqueta(importacion, "lbFTPDireccion", "Dirección del servidor FTP:"), 0, 0);
  gi->addWidget(edFTPDireccion, 0, 1, 1, 2);
  gi->addWidget(etiqueta(importacion, "lbFTPPort", "Puerto:"), 0, 3);
  gi->addWidget(edFTPPort, 0, 4);
  gi->addWidget(etiqueta(importacion, "lbFTPUsuario", "Usuario FTP:"), 1, 0);
  gi->addWidget(edFTPUsuario, 1, 1, 1, 2);
  gi->addWidget(etiqueta(importacion, "lbFTPContrasena", "Contraseña FTP:"), 2, 0);
  gi->addWidget(edFTPContrasena, 2, 1, 1, 2);
  gi->addWidget(etiqueta(importacion, "lbSerie", "Serie donde importar ventas:"), 3, 0);
  gi->addWidget(edSerie, 3, 1);
  gi->addWidget(bbBuscarSerie, 3, 2);
  gi->addWidget(etiqueta(importacion, "lbFamilia", "Familia de envases:"), 4, 0);
  gi->addWidget(edFamilia, 4, 1);
  gi->addWidget(bbBuscarFamilia, 4, 2);
  gi->setColumnStretch(1, 1);
  l->addWidget(importacion);

  auto* exportacion = new QGroupBox(QStringLiteral("Configuración de exportación"), pagina);
  exportacion->setObjectName("gbExportacion");
  auto* ge = new QGridLayout(exportacion);
  edCodigoDistribuidor = Edit(exportacion, "edCodigoDistribuidor", 100);
  cbDelegacion = new QComboBox(exportacion);
  cbDelegacion->setObjectName("cbDelegacion");
  // The combo's index is what LeeAjustes and the save store, so this order fixes the meaning of
  // the stored value.
  for (const char* d : kDelegaciones) cbDelegacion->addItem(QString::fromUtf8(d));
  edSiguienteEnvio = Edit(exportacion, "edSiguienteEnvio", 10);
  edCodigoProveedor = Edit(exportacion, "edCodigoProveedor", 100);
  ge->addWidget(etiqueta(exportacion, "lbCodigoDistribuidor", "Código de distribuidor:"), 0, 0);
  ge->addWidget(edCodigoDistribuidor, 0, 1);
  ge->addWidget(etiqueta(exportacion, "lbDelegacion", "Delegación:"), 1, 0);
  ge->addWidget(cbDelegacion, 1, 1);
  ge->addWidget(etiqueta(exportacion, "lbSiguienteEnvio", "Siguiente envío:"), 2, 0);
  ge->addWidget(edSiguienteEnvio, 2, 1);
  QLabel* proveedor =
      etiqueta(exportacion, "lbCodigoProveedor", "Codigo de Proveedor Estrella Galicia:");
  proveedor->setToolTip(
      QStringLiteral("Codigo de proveedor de Estrella Galicia en Tarvex ERP "
                     "(solo se enviarán datos de ventas de este proveedor)"));
  ge->addWidget(proveedor, 3, 0);
  ge->addWidget(edCodigoProveedor, 3, 1);
  ge->setColumnStretch(1, 1);
  l->addWidget(exportacion);

  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  bbGuardarConfiguracion = Boton(pagina, "bbGuardarConfiguracion", QStringLiteral("Guardar"));
  botones->addWidget(bbGuardarConfiguracion);
  l->addLayout(botones);
  l->addStretch(1);

  connect(bbGuardarConfiguracion, &QPushButton::clicked, this,
          [this] { bbGuardarConfiguracionClick(); });
  connect(bbBuscarSerie, &QPushButton::clicked, this, [this] { bbBuscarSerieClick(); });
  connect(bbBuscarFamilia, &QPushButton::clicked, this, [this] { bbBuscarFamiliaClick(); });
  // The exit checks of the settings edits.
  new TSalidaCampo(
      edSiguienteEnvio, {edSiguienteEnvio}, [this] { edSiguienteEnvioExit(); }, this);
  new TSalidaCampo(
      edSerie, {edSerie, bbBuscarSerie}, [this] { edSerieExit(); }, this);
  new TSalidaCampo(
      edFamilia, {edFamilia, bbBuscarFamilia, edCodigoProveedor}, [this] { bbBuscarFamiliaExit(); },
      this);
}

// Copies the stored Estrella Galicia settings into the edits. With no configuration it shows a
// series of -1, a next send of 1 and no delegation.
void TFImpExpEstrellaGalicia::LeeAjustes() {
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  if (cfg == nullptr) {
    // Start-up gave up before the company opened: the defaults.
    edSerie->setText("-1");
    edSiguienteEnvio->setText("1");
    cbDelegacion->setCurrentIndex(-1);
    return;
  }
  edFTPDireccion->setText(Q(cfg->GetEstrellaGaliciaFTPDireccion()));
  edFTPPort->setText(Q(cfg->GetEstrellaGaliciaFTPPort()));
  edFTPUsuario->setText(Q(cfg->GetEstrellaGaliciaFTPUsuario()));
  edFTPContrasena->setText(Q(cfg->GetEstrellaGaliciaFTPContrasena()));
  edSerie->setText(QString::number(cfg->GetEstrellaGaliciaSerieVentas()));
  edFamilia->setText(Q(cfg->GetEstrellaGaliciaFamiliaEnvases()));
  edCodigoDistribuidor->setText(Q(cfg->GetEstrellaGaliciaCodigoDistribuidor()));
  const int delegacion = cfg->GetEstrellaGaliciaDelegacion();
  // A stored index outside the list shows no delegation. For example, 18 with 18 entries gives -1.
  cbDelegacion->setCurrentIndex(delegacion >= 0 && delegacion < cbDelegacion->count() ? delegacion
                                                                                      : -1);
  edSiguienteEnvio->setText(QString::number(cfg->GetEstrellaGaliciaEnvio()));
  edCodigoProveedor->setText(Q(cfg->GetEstrellaGaliciaCodigoProveedor()));
}

// Called after every refresh and at start-up, so no statement's transaction stays open while the
// window waits.
void TFImpExpEstrellaGalicia::Desactiva() {
  db::Transaction* tr = ConexionFormularios().IBTransaction;
  // Making the transaction inactive rolls back whatever it held.
  if (tr != nullptr && tr->InTransaction()) tr->Rollback();
}

// Restores the earlier signal-blocking state rather than unblocking, so a caller that had blocked
// signals keeps them blocked.
void TFImpExpEstrellaGalicia::MuestraPagina(QTabWidget* tabs, int indice) {
  const bool antes = tabs->blockSignals(true);
  tabs->setCurrentIndex(indice);
  tabs->blockSignals(antes);
}

void TFImpExpEstrellaGalicia::SetEstadoTexto(const QString& texto) { StatusPanel1->setText(texto); }

// Returns the window to its idle state: the title names the current import list, the settings page
// is enabled, the bar is hidden and the run flag is cleared. The export button and the summary
// follow the counters, and the main transaction is rolled back at the end.
void TFImpExpEstrellaGalicia::RefreshEstado() {
  Titulo->setText(QStringLiteral("Filtro Importación de ") +
                  pcImport->tabText(pcImport->currentIndex()) +
                  QStringLiteral(" de Estrella Galicia"));
  tsConfiguracion->setEnabled(true);
  pbBarraProgreso->setVisible(false);
  estado_.SetEnProceso(false);
  // Export needs at least one delivery note and one customer selected without error. For example,
  // 5 selected with 5 errors gives 0 and keeps the button disabled.
  const int albaranes = Contador("AlbaranesSeleccionados") - Contador("AlbaranesErrores");
  const int clientes = Contador("ClientesSeleccionados") - Contador("ClientesErrores");
  bbExportar->setEnabled(albaranes >= 1 && clientes >= 1);
  // The import summary would be replaced at once by the export one: only
  // the latter is written.
  QString texto;
  // Page 0 of the export is the delivery notes; any other page shows the customer counts.
  if (pcExport->currentIndex() == 0)
    texto = QString::number(Contador("AlbaranesSeleccionados")) + " albaranes seleccionados. " +
            QString::number(Contador("AlbaranesErrores")) + " errores. " +
            QString::number(Contador("AlbaranesEnviados")) + " enviados.";
  else
    texto = QString::number(Contador("ClientesSeleccionados")) + " clientes seleccionados. " +
            QString::number(Contador("ClientesErrores")) + " errores. " +
            QString::number(Contador("ClientesEnviados")) + " enviados. ";
  SetEstadoTexto(texto);
  Desactiva();
}

void TFImpExpEstrellaGalicia::AddIncidencia(const std::string& descripcion, int imagen) {
  estado_.AddIncidencia(descripcion, imagen);
}

// Loads articles from the temporary folder with the model's updates held, so the view resets once
// at the end. The destination's scope also closes the busy cursor on any exit.
void TFImpExpEstrellaGalicia::LoadArticulos() {
  TDestinoForm destino(*this);
  modeloArticulos_->BeginUpdate();
  CargaArticulosEG(RutaTemporal, articulos_, estado_, &destino);
  modeloArticulos_->EndUpdate();
}

void TFImpExpEstrellaGalicia::LoadAlbaranes() {
  TDestinoForm destino(*this);
  modeloAlbaranes_->BeginUpdate();
  // The delivery notes load also takes the series as it stands in the edit.
  CargaAlbaranesEG(RutaTemporal, S(edSerie->text()), albaranes_, estado_, &destino);
  modeloAlbaranes_->EndUpdate();
}

void TFImpExpEstrellaGalicia::LoadClientes() {
  TDestinoForm destino(*this);
  modeloClientes_->BeginUpdate();
  CargaClientesEG(RutaTemporal, clientes_, estado_, &destino);
  modeloClientes_->EndUpdate();
}

void TFImpExpEstrellaGalicia::pcImportChange() { RefreshEstado(); }
void TFImpExpEstrellaGalicia::pcExportChange() { RefreshEstado(); }

// True only when the connection exists, the text is an integer and a series with that number is
// found in the main transaction. An empty or non-numeric text is false without a query.
bool TFImpExpEstrellaGalicia::SerieExiste(const QString& texto) {
  TConexionFormularios& c = ConexionFormularios();
  int serie = 0;
  // A text that is no series number names no series; nothing to ask.
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr || !TryStrToInt(S(texto), serie))
    return false;
  TSerie s;
  s.SetSerie(serie);
  db::Query query(*c.AlmacenDB, *c.IBTransaction);
  return s.Select(query) > 0;
}

// Looks up the family code in the main transaction. With no connection, or a code longer than
// three characters, the result is false with no query.
bool TFImpExpEstrellaGalicia::FamiliaExiste(const QString& texto) {
  TConexionFormularios& c = ConexionFormularios();
  const std::string codigo = S(texto);
  // FAMILIA_ is three characters wide: a longer code is none of them.
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr || codigo.size() > 3) return false;
  TFamilia f;
  f.SetFamilia(codigo);
  db::Query query(*c.AlmacenDB, *c.IBTransaction);
  return f.Select(query) > 0;
}

namespace {

// The connection is built from the edits as they stand, not from the saved settings, so an unsaved
// change applies to the next transfer.
TConexionFtp ConexionDe(const TFImpExpEstrellaGalicia& f) {
  return estrellagalicia::ConexionEstrellaGalicia(
      S(f.edFTPDireccion->text()), S(f.edFTPPort->text()), S(f.edFTPUsuario->text()),
      S(f.edFTPContrasena->text()), f.GetEsperaConexionFtp());
}

// The routines' reports go to the log, the second status panel (repainted at
// once) and boxes with no icon under the form's caption.
TAvisosFtp AvisosDe(TFImpExpEstrellaGalicia& f) {
  // Every callback holds a reference to the form, so the notices must not outlive it. The three
  // FTP routines below use them only during their own call.
  TAvisosFtp avisos;
  avisos.incidencia = [&f](const std::string& texto, int imagen) {
    f.AddIncidencia(texto, imagen);
  };
  avisos.estado = [&f](const std::string& texto) {
    f.StatusPanel1->setText(Q(texto));
    QApplication::processEvents();
  };
  avisos.mensaje = [&f](const std::string& texto) {
    ui::ShowMessage(S(f.windowTitle()), texto, ui::MsgIcon::None, ui::mbOK);
  };
  avisos.maximo = [&f](int kb) { f.pbBarraProgreso->setMaximum(kb); };
  // A position beyond the bar's maximum is ignored, so the bar never runs past its end.
  avisos.posicion = [&f](int kb) {
    if (kb <= f.pbBarraProgreso->maximum()) f.pbBarraProgreso->setValue(kb);
  };
  return avisos;
}

}  // namespace

// Downloads the partner's files and, only when the download succeeds, loads the three lists and
// enables Importar. The lists are emptied first, so a failed download leaves them empty.
void TFImpExpEstrellaGalicia::bbDescargarClick() {
  const TEstadoProceso::TEjecucion ejecucion(estado_);
  // When the run guard refuses, nothing happens: no incidence and no change to the window.
  if (!ejecucion) return;
  AddIncidencia("Inicio de descarga de datos desde el FTP.", 9);
  try {
    RefreshEstado();
    Desactiva();
    articulos_.Clear();
    albaranes_.Clear();
    clientes_.Clear();
    tsConfiguracion->setEnabled(false);
    bbImportar->setEnabled(false);
    estado_.SetEnProceso(true);
    // On any exception the run flag is cleared and the settings page enabled again before it is
    // passed on. A std::exception then ends as a message box.
    try {
      if (DownloadFicheros()) {
        LoadArticulos();
        LoadAlbaranes();
        LoadClientes();
        RefreshEstado();
        bbImportar->setEnabled(true);
      }
    } catch (...) {
      estado_.SetEnProceso(false);
      tsConfiguracion->setEnabled(true);
      throw;
    }
    estado_.SetEnProceso(false);
    tsConfiguracion->setEnabled(true);
  } catch (const std::exception& e) {
    ui::ShowMessage(S(windowTitle()), std::string("Error: '") + e.what(), ui::MsgIcon::None,
                    ui::mbOK);
  }
  // Logged after both a success and a caught error.
  AddIncidencia("Descarga de datos finalizada.", 9);
}

// Shows the bar, and holds the download and tab buttons with a busy cursor while the files come
// down. The cursor's scope ends before the buttons come back.
bool TFImpExpEstrellaGalicia::DownloadFicheros() {
  pbBarraProgreso->setValue(0);
  pbBarraProgreso->setVisible(true);
  bbDescargar->setEnabled(false);
  pcEstrellaGalicia->setEnabled(false);
  bool resultado = false;
  {
    ui::CursorEspera cursor;
    resultado =
        estrellagalicia::DescargarFicheros(ConexionDe(*this), RutaTemporal, AvisosDe(*this));
  }
  bbDescargar->setEnabled(true);
  pcEstrellaGalicia->setEnabled(true);
  pbBarraProgreso->setVisible(false);
  return resultado;
}

// Moves the files the import read into the FTP history folder, with selection and the tabs held
// meanwhile.
bool TFImpExpEstrellaGalicia::MoveFicherosHistorico(const std::vector<std::string>& ficheros) {
  bbSeleccionar->setEnabled(false);
  pcEstrellaGalicia->setEnabled(false);
  bool resultado = false;
  {
    ui::CursorEspera cursor;
    resultado = estrellagalicia::MoverFicherosHistorico(ConexionDe(*this), RutaTemporal, ficheros,
                                                        AvisosDe(*this));
  }
  bbSeleccionar->setEnabled(true);
  pcEstrellaGalicia->setEnabled(true);
  return resultado;
}

// Uploads the delivery note, invoice and customer export files, with the bar shown and selection
// held meanwhile. Names left empty are passed as they are.
bool TFImpExpEstrellaGalicia::UploadFicheros() {
  pbBarraProgreso->setValue(0);
  pbBarraProgreso->setVisible(true);
  bbSeleccionar->setEnabled(false);
  pcEstrellaGalicia->setEnabled(false);
  bool resultado = false;
  {
    ui::CursorEspera cursor;
    resultado = estrellagalicia::SubirFicheros(ConexionDe(*this), RutaTemporal,
                                               {FicheroAlbaranes, FicheroFacturas, FicheroClientes},
                                               AvisosDe(*this));
  }
  pbBarraProgreso->setVisible(false);
  bbSeleccionar->setEnabled(true);
  pcEstrellaGalicia->setEnabled(true);
  return resultado;
}

// Runs the import steps in order, each only while the run has not been stopped, and moves the
// files read to the history only when all steps ran. The series must exist first, or the settings
// page is shown and nothing is imported.
void TFImpExpEstrellaGalicia::bbImportarClick() {
  TEstadoProceso::TEjecucion ejecucion(estado_);
  if (!ejecucion) return;
  pcImport->setEnabled(false);
  tsConfiguracion->setEnabled(false);
  if (!SerieExiste(edSerie->text())) {
    ui::ShowMessage(S(windowTitle()),
                    "Debe seleccionar una serie en la que importar los albaranes y facturas.",
                    ui::MsgIcon::None, ui::mbOK);
    // Index 2 is the settings page, where the series is chosen.
    pcEstrellaGalicia->setCurrentIndex(2);
  } else {
    // Every step appends the name of the file it walked completely; only these files are moved.
    FicherosLeidos.clear();
    estado_.SetEnProceso(true);
    try {
      ImportArticulos();
      if (EnProceso()) ImportClientes();
      if (EnProceso()) ImportAlbaranes();
      if (EnProceso()) MoveFicherosHistorico(FicherosLeidos);
    } catch (const std::exception& e) {
      // A step that could not even start (its folder cannot be read): the
      // run ends, nothing is moved, and the window is given back.
      bbDescargar->setEnabled(true);
      bbImportar->setEnabled(true);
      pcEstrellaGalicia->setEnabled(true);
      ui::ShowMessage(S(windowTitle()), std::string("Error: '") + e.what(), ui::MsgIcon::None,
                      ui::mbOK);
    }
    // The refresh ends the run and rolls back whatever the steps left in the main transaction.
    RefreshEstado();
  }
  pcImport->setEnabled(true);
  tsConfiguracion->setEnabled(true);
}

namespace {

// What the window does around an import step: the buttons and the page
// control wait, the step's list shows and follows its rows, the cursor is
// busy.
class TDestinoImportForm : public TDestinoImportEG {
public:
  // Lives on the stack for one import step and keeps a reference to the form.
  explicit TDestinoImportForm(TFImpExpEstrellaGalicia& form) : f_(form) {}

  // Holds download, import and the main tabs for the step; the enum's value is the import page
  // index.
  void Comienza(TCargaEG lista) override {
    f_.bbDescargar->setEnabled(false);
    f_.bbImportar->setEnabled(false);
    f_.pcEstrellaGalicia->setEnabled(false);
    // Shown from code: the page change's refresh would end the run's
    // transaction.
    const bool antes = f_.pcImport->blockSignals(true);
    f_.pcImport->setCurrentIndex(static_cast<int>(lista));
    f_.pcImport->blockSignals(antes);
  }
  void MuestraFila(TCargaEG lista, size_t fila) override {
    // Any kind other than customers or delivery notes scrolls the articles list.
    QTreeView* v = lista == TCargaEG::Clientes    ? f_.lvClientes
                   : lista == TCargaEG::Albaranes ? f_.lvAlbaranes
                                                  : f_.lvArticulos;
    if (auto* m = v->model()) v->scrollTo(m->index(static_cast<int>(fila), 0));
  }
  // Gives back the buttons held by Comienza and ends the busy cursor; the page stays on the step's
  // list.
  void Termina(TCargaEG) override {
    f_.bbDescargar->setEnabled(true);
    f_.bbImportar->setEnabled(true);
    f_.pcEstrellaGalicia->setEnabled(true);
    cursor_.Termina();
  }

private:
  TFImpExpEstrellaGalicia& f_;
  ui::CursorEspera cursor_;
};

}  // namespace

// Runs the article step on the main transaction and notes the file it walked completely. It does
// nothing without a database or transaction.
void TFImpExpEstrellaGalicia::ImportArticulos() {
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr) return;
  // Read before the step: a setting read opens no transaction that stays.
  const TAjustesArticulosEG ajustes =
      c.ConfigAlmacen != nullptr ? AjustesArticulosEG(*c.ConfigAlmacen) : TAjustesArticulosEG{};
  TDestinoImportForm destino(*this);
  TContextoImportEG contexto{*c.AlmacenDB, *c.IBTransaction, estado_,
                             RutaTemporal, S(windowTitle()), &destino};
  const std::string leido = ImportArticulosEG(contexto, articulos_, ajustes);
  if (!leido.empty()) FicherosLeidos.push_back(leido);
}

// Runs the customer step on the main transaction and records the file it walked completely.
void TFImpExpEstrellaGalicia::ImportClientes() {
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr) return;
  TDestinoImportForm destino(*this);
  TContextoImportEG contexto{*c.AlmacenDB, *c.IBTransaction, estado_,
                             RutaTemporal, S(windowTitle()), &destino};
  const std::string leido = ImportClientesEG(contexto, clientes_);
  if (!leido.empty()) FicherosLeidos.push_back(leido);
}

void TFImpExpEstrellaGalicia::ImportAlbaranes() {
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr) return;
  // The settings and the user's salesperson are read before the step, so
  // no read of them opens a transaction inside the file's.
  const int serie = StrToIntDef(S(edSerie->text()), -1);
  const std::string vendedor = c.Usuario != nullptr ? c.Usuario->Vendedor : std::string();
  TAjustesAlbaranesEG ajustes;
  if (c.ConfigAlmacen != nullptr) ajustes = AjustesAlbaranesEG(*c.ConfigAlmacen, serie, vendedor);
  // Series and salesperson are set after AjustesAlbaranesEG, so they hold even when there is no
  // configuration.
  ajustes.serie = serie;
  ajustes.vendedorUsuario = vendedor;
  TDestinoImportForm destino(*this);
  TContextoImportEG contexto{*c.AlmacenDB, *c.IBTransaction, estado_,
                             RutaTemporal, S(windowTitle()), &destino};
  TImportAlbaranesEG paso(contexto, albaranes_, ajustes);
  // The step may return more than one file read; each is queued for the move to the history.
  for (std::string& leido : paso.ImportAlbaranes()) FicherosLeidos.push_back(std::move(leido));
  // An invoice file is kept for the upload only when this step produced one; otherwise the earlier
  // name stays.
  if (!paso.FicheroFacturas().empty()) FicheroFacturas = paso.FicheroFacturas();
}

// Asks before stopping a running process. The stop callback rolls back the main transaction, so
// nothing left uncommitted is kept.
void TFImpExpEstrellaGalicia::bbDetenerClick() {
  const std::string titulo = S(windowTitle());
  if (EnProceso()) {
    if (ui::ShowMessage(titulo, "¿Desea detener el proceso?", ui::MsgIcon::Information,
                        ui::mbYesNo) == ui::ModalResult::Yes)
      estado_.Detener([] {
        db::Transaction* tr = ConexionFormularios().IBTransaction;
        if (tr != nullptr && tr->InTransaction()) tr->Rollback();
      });
  } else {
    ui::ShowMessage(titulo, "No hay ningún proceso en ejecución", ui::MsgIcon::Information,
                    ui::mbOK);
  }
}

// Parses the series and the next send number. StrToInt throws the platform Exception on a
// non-integer, and its message is shown with false returned.
bool TFImpExpEstrellaGalicia::NumerosValidos(int& serie, int& envio) {
  // Both are read before anything is stored, so a bad one leaves every
  // setting as it was.
  try {
    serie = StrToInt(S(edSerie->text()));
    envio = StrToInt(S(edSiguienteEnvio->text()));
    return true;
  } catch (const Exception& e) {
    ui::ShowMessage(S(windowTitle()), e.Message(), ui::MsgIcon::Stop, ui::mbOK);
    return false;
  }
}

// Stores the settings on the page once both numbers parse. With no configuration, nothing is
// stored.
void TFImpExpEstrellaGalicia::bbGuardarConfiguracionClick() {
  int serie = 0, envio = 0;
  if (!NumerosValidos(serie, envio)) return;
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  if (cfg == nullptr) return;
  cfg->SetEstrellaGaliciaFTPDireccion(S(edFTPDireccion->text()));
  cfg->SetEstrellaGaliciaFTPUsuario(S(edFTPUsuario->text()));
  cfg->SetEstrellaGaliciaFTPContrasena(S(edFTPContrasena->text()));
  cfg->SetEstrellaGaliciaFTPPort(S(edFTPPort->text()));
  cfg->SetEstrellaGaliciaSerieVentas(serie);
  cfg->SetEstrellaGaliciaCodigoDistribuidor(S(edCodigoDistribuidor->text()));
  cfg->SetEstrellaGaliciaCodigoProveedor(S(edCodigoProveedor->text()));
  cfg->SetEstrellaGaliciaDelegacion(cbDelegacion->currentIndex());
  cfg->SetEstrellaGaliciaEnvio(envio);
}

// Stores the settings when the window closes and returns whether it may close. Bad numbers keep it
// open; no configuration lets it close with nothing stored.
bool TFImpExpEstrellaGalicia::FormCloseQuery() {
  int serie = 0, envio = 0;
  if (!NumerosValidos(serie, envio)) return false;
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  if (cfg == nullptr) return true;
  cfg->SetEstrellaGaliciaFTPDireccion(S(edFTPDireccion->text()));
  cfg->SetEstrellaGaliciaFTPUsuario(S(edFTPUsuario->text()));
  cfg->SetEstrellaGaliciaFTPContrasena(S(edFTPContrasena->text()));
  cfg->SetEstrellaGaliciaFTPPort(S(edFTPPort->text()));
  cfg->SetEstrellaGaliciaSerieVentas(serie);
  cfg->SetEstrellaGaliciaFamiliaEnvases(S(edFamilia->text()));
  cfg->SetEstrellaGaliciaCodigoDistribuidor(S(edCodigoDistribuidor->text()));
  cfg->SetEstrellaGaliciaDelegacion(cbDelegacion->currentIndex());
  cfg->SetEstrellaGaliciaEnvio(envio);
  return true;
}

// The window stays open when CierreRehusado refuses the close during a run, or when the settings
// cannot be stored.
void TFImpExpEstrellaGalicia::reject() {
  if (CierreRehusado(estado_, StatusPanel1, TParadaVentana::BotonDetener) || !FormCloseQuery())
    return;
  QDialog::reject();
}

// Checks the next send number when the edit loses the focus: "abc" is not a number and "0" is not
// above zero. Either way the message is shown and the focus goes back.
void TFImpExpEstrellaGalicia::edSiguienteEnvioExit() {
  int envio = 0;
  const char* error = nullptr;
  if (!TryStrToInt(S(edSiguienteEnvio->text()), envio))
    error = "El envío debe ser un número.";
  else if (envio <= 0)
    error = "El número de envío debe ser mayor que cero.";
  if (error == nullptr) return;
  ui::ShowMessage("Configuración", error, ui::MsgIcon::Stop, ui::mbOK);
  edSiguienteEnvio->setFocus();
}

// No check when the focus went to the series search, so the search can run first. An unknown
// series becomes "0" and the edit takes the focus back.
void TFImpExpEstrellaGalicia::edSerieExit() {
  if (bbBuscarSerie->hasFocus()) return;
  if (SerieExiste(edSerie->text())) return;
  ui::ShowMessage(S(windowTitle()), "Serie no existente", ui::MsgIcon::Stop, ui::mbOK);
  edSerie->setText("0");
  edSerie->setFocus();
}

// No check when the focus went to the family search. An unknown family is cleared and the edit
// takes the focus back.
void TFImpExpEstrellaGalicia::bbBuscarFamiliaExit() {
  if (bbBuscarFamilia->hasFocus()) return;
  if (FamiliaExiste(edFamilia->text())) return;
  ui::ShowMessage(S(windowTitle()), "Familia no existente", ui::MsgIcon::Stop, ui::mbOK);
  edFamilia->clear();
  edFamilia->setFocus();
}

// A series edit that is not a number opens the search at 0. The series is replaced only on OK.
void TFImpExpEstrellaGalicia::bbBuscarSerieClick() {
  TFBuscarSerie buscar(nullptr);
  int serie = 0;
  if (!TryStrToInt(S(edSerie->text()), serie)) serie = 0;
  buscar.Codigo = serie;
  if (buscar.ShowModal() == ui::ModalResultCode(ui::ModalResult::OK))
    edSerie->setText(QString::number(buscar.Codigo));
}

// SelectFamilia edits the code in place, and the edit is updated only when it returns true.
void TFImpExpEstrellaGalicia::bbBuscarFamiliaClick() {
  QString codigo = edFamilia->text();
  if (SelectFamilia(codigo)) edFamilia->setText(codigo);
}
