/*
 * Builds and runs the Cacaolat export dialog in three steps. "Filtrar" loads rows into seleccion_,
 * which five list models show. "Generar ficheros" writes files from those rows into a common-data
 * folder. "Enviar datos" uploads those files over FTP. All three steps share the run state
 * estado_: each first opens a TEjecucion on it and returns when that is refused. TVistaForm
 * carries the run state's progress, incidences and status text to the widgets with throttled
 * updates, and TDestinoForm wraps each list load in a busy cursor, a page switch and one model
 * update. Sending is allowed only after a generation in this window ended Escrita, which
 * generacionCompleta_ records.
 */
#include "partners/cacaolat/forms/uExpCacaolat.h"

#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "config/ConfigAlmacen.h"
#include "partners/cacaolat/FicherosCacaolat.h"
#include "partners/cacaolat/FtpCacaolat.h"
#include "partners/cacaolat/forms/uFFiltroCacaolat.h"
#include "partners/forms/ArmazonSocio.h"
#include "partners/forms/ModeloRegistros.h"
#include "partners/forms/VistaProcesoQt.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "ui/ConexionFormularios.h"
#include "ui/CursorEspera.h"
#include "ui/FBusquedaBaseForm.h"
#include "ui/FCustomMessageBox.h"
#include "ui/ListView.h"
#include "util/VistaPaths.h"
#include "util/widgets/ImageList.h"

using cacaolat::TListaCacaolat;

namespace {

// Counts live TFExpCacaolat instances: raised in the constructor, lowered in the destructor, read
// by Vivos().
int vivos = 0;

// Both helpers treat std::string as UTF-8, as QString::fromStdString and toStdString do.
QString Q(const std::string& texto) { return QString::fromStdString(texto); }
std::string S(const QString& texto) { return texto.toStdString(); }

// The status of each page of pcExport, after its row count.
const char* const kFiltrados[] = {
    " artículos filtrados para exportar.", " rutas filtradas para exportar.",
    " vendedores filtrados para exportar.", " clientes filtrados para exportar.",
    " líneas de venta filtradas para exportar."};

// One tab of pcExport: the page's object name, its title, the tree view's object name and the
// model's columns. Entry i stands for list TListaCacaolat(i), and kFiltrados is indexed the same
// way.
struct TPaginaExport {
  const char* pagina;
  const char* titulo;
  const char* lista;
  std::vector<TColumnaRegistros> columnas;
};

// Built anew on each call. Each page starts with an untitled column 20 wide, and the numeric sales
// columns are right-aligned.
std::vector<TPaginaExport> Paginas() {
  const Qt::Alignment derecha = Qt::AlignRight;
  return {
      {"tsArticulos",
       "Artículos",
       "lvArticulos",
       {{"", 20},
        {"Código", 125},
        {"Nombre", 400},
        {"Familia", 75},
        {"Subfam.", 75},
        {"Proveedor", 75}}},
      {"tsRutas", "Rutas", "lvRutas", {{"", 20}, {"Ruta", 100}, {"Descripción", 500}}},
      {"tsVendedores",
       "Vendedores",
       "lvVendedores",
       {{"", 20}, {"Vendedor", 100}, {"Nombre", 450}, {"NIF", 150}}},
      {"tsClientes",
       "Clientes",
       "lvClientes",
       {{"", 20},
        {"Codigo", 75},
        {"Nombre Comercial", 200},
        {"Nombre Fiscal", 200},
        {"Dirección", 200},
        {"Población", 100},
        {"Provincia", 100}}},
      {"tsVentas",
       "Ventas",
       "lvVentas",
       {{"", 20},
        {"Num. Albarán", 100},
        {"Fecha", 75},
        {"Cod. Cliente", 75},
        {"Nombre cliente", 150},
        {"Artículo", 75},
        {"Descripción", 150},
        {"Cant.", 50, derecha},
        {"Precio", 65, derecha},
        {"% Dto.", 50, derecha},
        {"Total", 75, derecha}}},
  };
}

}  // namespace

// The run state bound to the widgets; pending events run and the status
// follows at most every few tens of milliseconds, so a load of a hundred
// thousand lines does not spend its time in the event loop.
class TFExpCacaolat::TVistaForm : public TVistaProcesoQt {
public:
  // The progress bar, the incidences list and the status-text callback all come from the form,
  // which owns this view through vista_.
  explicit TVistaForm(TFExpCacaolat& form)
      : TVistaProcesoQt(form.pbBarraProgreso, form.lvIncidencias,
                        [&form](const QString& t) { form.SetEstadoTexto(t); }) {}
  // Always keeps the newest progress. A hidden progress, or a change once the interval has passed,
  // is applied at once; otherwise it waits for a later ProcesaEventos. For example, with intervalo
  // 30, a change 10 ms after the last flush is held, and a change 40 ms after it goes straight
  // through.
  void ProgresoCambiado(const TProgreso& progreso) override {
    pendiente_ = progreso;
    hayPendiente_ = true;
    if (!progreso.visible || !Espera()) Aplica();
  }
  // Inside the interval it does nothing, not even running events. Otherwise it restarts the clock,
  // flushes the held progress and lets the base class run pending events.
  void ProcesaEventos() override {
    if (Espera()) return;
    reloj_.start();
    Aplica();
    TVistaProcesoQt::ProcesaEventos();
  }
  // 0 turns the throttling off, because Espera is then always false. Before the first
  // ProcesaEventos the clock is invalid, so nothing waits.
  int intervalo = 30;

private:
  bool Espera() const { return intervalo > 0 && reloj_.isValid() && reloj_.elapsed() < intervalo; }
  // Only the latest held progress reaches the base class; the ones it replaced are dropped.
  void Aplica() {
    if (!hayPendiente_) return;
    hayPendiente_ = false;
    TVistaProcesoQt::ProgresoCambiado(pendiente_);
  }
  QElapsedTimer reloj_;
  TProgreso pendiente_;
  bool hayPendiente_ = false;
};

// What the window does around a load: the busy cursor, the list's page
// shown (set from code, so the page change's handler does not run), the
// whole load reaching the view as one change.
class TFExpCacaolat::TDestinoForm : public cacaolat::TDestinoCargaCacaolat {
public:
  explicit TDestinoForm(TFExpCacaolat& form) : f_(form) {}
  // The cursor is created only when none is held, so repeated Comienza calls keep one cursor until
  // Termina. The list's value serves as both the pcExport page index and the modelos_ index.
  // MuestraPagina blocks signals, so pcExportChange does not run in the middle of a load.
  void Comienza(TListaCacaolat lista) override {
    if (!cursor_) cursor_ = std::make_unique<ui::CursorEspera>();
    f_.MuestraPagina(static_cast<int>(lista));
    f_.modelos_[static_cast<size_t>(lista)]->BeginUpdate();
  }
  // Closes the model update that Comienza opened, so the view takes the whole load at once, and
  // then drops the busy cursor.
  void Termina(TListaCacaolat lista) override {
    f_.modelos_[static_cast<size_t>(lista)]->EndUpdate();
    cursor_.reset();
  }

private:
  TFExpCacaolat& f_;
  std::unique_ptr<ui::CursorEspera> cursor_;
};

// CreaComponentes must run first. The view takes pbBarraProgreso and lvIncidencias from it, and
// the configuration is copied into its edits.
TFExpCacaolat::TFExpCacaolat(QWidget* owner) : QDialog(owner) {
  ++vivos;
  setObjectName("FExpCacaolat");
  setWindowTitle(QStringLiteral("Exportación Datos Cacaolat"));
  CreaComponentes();
  resize(909, 651);
  setMinimumSize(800, 600);

  // Binding estado_ to the view lets progress and incidences reach the widgets. vista_ is
  // destroyed before estado_, so the destructor unbinds it first.
  vista_ = std::make_unique<TVistaForm>(*this);
  estado_.Vincula(vista_.get());
  destino_ = std::make_unique<TDestinoForm>(*this);

  // Without a company database or transaction, query_ stays null and every Load method does
  // nothing.
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB != nullptr && c.IBTransaction != nullptr)
    query_ = std::make_unique<db::Query>(*c.AlmacenDB, *c.IBTransaction);
  // The filter's lists and the FTP edits start from the stored configuration. The supplier edit is
  // filled from the filter afterwards, so with no configuration it shows the filter's own value.
  if (TConfigAlmacen* cfg = c.ConfigAlmacen) {
    filtro_.proveedor = cfg->GetCacaolatCodigoProveedor();
    filtro_.familias.SetTexto(cfg->GetCacaolatFamilias());
    filtro_.subfamilias.SetTexto(cfg->GetCacaolatSubfamilias());
    filtro_.rutas.SetTexto(cfg->GetCacaolatRutas());
    filtro_.vendedores.SetTexto(cfg->GetCacaolatVendedores());
    edFTPDireccion->setText(Q(cfg->GetCacaolatFTPDireccion()));
    edFTPPort->setText(Q(cfg->GetCacaolatFTPPort()));
    edFTPUsuario->setText(Q(cfg->GetCacaolatFTPUsuario()));
    edFTPContrasena->setText(Q(cfg->GetCacaolatFTPContrasena()));
  }
  edCodigoProveedor->setText(Q(filtro_.proveedor));

  // This path is computed again, and created with all its levels, in bbGenerarFicherosClick before
  // any file is written.
  rutaCacaolat_ = TVistaPaths::GetInstance().GetCommonDataFolder() + "/Cacaolat";
  {
    // The last level only; a failure is not reported here: the files are
    // written after the folder is checked again.
    std::error_code ec;
    std::filesystem::create_directory(rutaCacaolat_, ec);
  }

  {
    // The blocker keeps pcCacaolatChange from running while the form is still being built.
    const QSignalBlocker bloqueo(pcCacaolat);
    pcCacaolat->setCurrentWidget(tsExportacion);
  }
  // MuestraPagina blocks signals, so the status for the page is set by the RefreshEstado call at
  // the end.
  MuestraPagina(static_cast<int>(TListaCacaolat::Articulos));
  // The Rutas tab stays hidden; its model is bound to rutasVista_ rather than to the selection's
  // routes.
  pcExport->setTabVisible(static_cast<int>(TListaCacaolat::Rutas), false);
  // Generating becomes possible after a filter run, and sending after a complete generation.
  bbGenerarFicheros->setEnabled(false);
  bbEnviarDatos->setEnabled(false);
  for (size_t i = 0; i < cacaolat::kListasCacaolat; ++i)
    seleccion_.Lista(static_cast<TListaCacaolat>(i)).Clear();
  // The six file names come from the current time when the form is built; both generation and
  // upload use them.
  BuildNombresFicheros();
  // Besides resetting the widgets, this rolls back any open transaction.
  RefreshEstado();
}

TFExpCacaolat::~TFExpCacaolat() {
  estado_.Vincula(nullptr);
  --vivos;
}

int TFExpCacaolat::Vivos() { return vivos; }

// Converts the dialog service's modal result into an integer code.
int TFExpCacaolat::ShowModal() { return ui::ModalResultCode(ui::Dialogs().RunModal(*this)); }

// Centres the dialog on its screen's available area. Accepted maps to OK, and every other exec
// result maps to Cancel.
ui::ModalResult TFExpCacaolat::ExecModal() {
  if (QScreen* pantalla = screen()) {
    QRect zona = geometry();
    zona.moveCenter(pantalla->availableGeometry().center());
    move(zona.topLeft());
  }
  return exec() == QDialog::Accepted ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

void TFExpCacaolat::SetIntervaloEventos(int ms) { vista_->intervalo = ms; }

// When CierreRehusado returns true, the dialog stays open.
void TFExpCacaolat::reject() {
  if (CierreRehusado(estado_, StatusPanel1, TParadaVentana::BotonDetener)) return;
  QDialog::reject();
}

// Every widget is created with this form or one of its pages as parent, so Qt deletes it; the raw
// pointer members do not own anything.
void TFExpCacaolat::CreaComponentes() {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::StyledPanel);
  auto* cabecera = new QHBoxLayout(Panel1);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  TImageList* imagenes = FindImageList("LVImageList");
  // Image 2 of the shared list is used only when that list exists and holds at least three images.
  if (imagenes && imagenes->Count() > 2) Image1->setPixmap(QPixmap::fromImage(imagenes->Image(2)));
  Titulo = new QLabel(Panel1);
  Titulo->setObjectName("Titulo");
  QFont fuente = Titulo->font();
  fuente.setBold(true);
  fuente.setPointSize(fuente.pointSize() + 3);
  Titulo->setFont(fuente);
  cabecera->addWidget(Image1);
  cabecera->addWidget(Titulo, 1);
  raiz->addWidget(Panel1);

  auto* centro = new QHBoxLayout;
  centro->setContentsMargins(4, 4, 4, 4);
  pcCacaolat = new QTabWidget(this);
  pcCacaolat->setObjectName("pcCacaolat");
  // Each call appends a page, so tab indices follow the order of the calls.
  auto pagina = [](QTabWidget* tabs, const char* nombre, const QString& texto) {
    auto* w = new QWidget(tabs);
    w->setObjectName(nombre);
    tabs->addTab(w, texto);
    return w;
  };
  tsExportacion = pagina(pcCacaolat, "tsExportacion", QStringLiteral(" Exportación "));
  tsConfiguracion = pagina(pcCacaolat, "tsConfiguracion", QStringLiteral("Configuración"));
  tsIncidencias = pagina(pcCacaolat, "tsIncidencias", QStringLiteral("Incidencias"));
  centro->addWidget(pcCacaolat, 1);
  auto* lado = new QVBoxLayout;
  bbDetener = new QPushButton(QStringLiteral("Detener"), this);
  bbDetener->setObjectName("bbDetener");
  lado->addWidget(bbDetener);
  lado->addStretch(1);
  centro->addLayout(lado);
  raiz->addLayout(centro, 1);

  // Export page: the three steps and the five lists.
  {
    auto* l = new QVBoxLayout(tsExportacion);
    auto* botones = new QHBoxLayout;
    auto boton = [this](const char* nombre, const char* texto, const char* pista) {
      auto* b = new QPushButton(QString::fromUtf8(texto), tsExportacion);
      b->setObjectName(nombre);
      b->setToolTip(QString::fromUtf8(pista));
      return b;
    };
    bbFiltroExportar = boton("bbFiltroExportar", "Filtrar", "Filtrar datos para exportar");
    bbGenerarFicheros = boton("bbGenerarFicheros", "Generar ficheros", "Exportar datos");
    bbEnviarDatos = boton("bbEnviarDatos", "Enviar datos", "Exportar datos");
    botones->addWidget(bbFiltroExportar);
    botones->addWidget(bbGenerarFicheros);
    botones->addWidget(bbEnviarDatos);
    botones->addStretch(1);
    l->addLayout(botones);

    pcExport = new QTabWidget(tsExportacion);
    pcExport->setObjectName("pcExport");
    // These arrays run parallel to Paginas(). Entry i of each array, of the definition, of
    // modelos_ and of kFiltrados is list TListaCacaolat(i), so all of them must keep the same
    // order.
    QWidget** paginas[] = {&tsArticulos, &tsRutas, &tsVendedores, &tsClientes, &tsVentas};
    QTreeView** vistas[] = {&lvArticulos, &lvRutas, &lvVendedores, &lvClientes, &lvVentas};
    const std::vector<TPaginaExport> definicion = Paginas();
    for (size_t i = 0; i < definicion.size(); ++i) {
      const TPaginaExport& d = definicion[i];
      QWidget* p = pagina(pcExport, d.pagina, QString::fromUtf8(d.titulo));
      *paginas[i] = p;
      auto* v = new QTreeView(p);
      v->setObjectName(d.lista);
      v->setRootIsDecorated(false);
      v->setUniformRowHeights(true);
      v->setSelectionBehavior(QAbstractItemView::SelectRows);
      *vistas[i] = v;
      auto* pl = new QVBoxLayout(p);
      pl->setContentsMargins(0, 0, 0, 0);
      pl->addWidget(v);
      // The Rutas model is bound to the form's rutasVista_; every other model is bound to the
      // selection's list for that page.
      TRegistrosCargados& registros = static_cast<TListaCacaolat>(i) == TListaCacaolat::Rutas
                                          ? rutasVista_
                                          : seleccion_.Lista(static_cast<TListaCacaolat>(i));
      // The model keeps a reference to registros and attaches itself to the view, so loading the
      // lists updates the view.
      auto* modelo = new TModeloRegistros(registros, this);
      modelo->SetColumnas(d.columnas);
      modelo->SetImagenes(imagenes);
      modelo->Vincula(*v);
      modelos_[i] = modelo;
    }
    l->addWidget(pcExport, 1);
    // Code changes pages through MuestraPagina with signals blocked, so this handler runs for the
    // user's own tab changes.
    connect(pcExport, &QTabWidget::currentChanged, this, [this] { pcExportChange(); });
    connect(bbFiltroExportar, &QPushButton::clicked, this, [this] { bbFiltroExportarClick(); });
  }

  CreaConfiguracion(tsConfiguracion);

  // Incidences: newest on top.
  lvIncidencias = CreaListaIncidencias(
      tsIncidencias, "lvIncidencias",
      {{QStringLiteral("Hora"), 100}, {QStringLiteral("Descripción"), 800}}, imagenes);

  // Laid over the first panel; shown only while a step runs.
  const TBarraEstado barra =
      CreaBarraEstado(this, {"StatusBar",
                             {{"StatusPanel0", 420}, {"StatusPanel1", 150, 1}},
                             "pbBarraProgreso",
                             0,
                             QRect(0, 0, 420, 18)});
  // StatusPanel1 receives the status texts, and pbBarraProgreso receives the upload's kilobytes.
  StatusBar = barra.barra;
  StatusPanel0 = barra.paneles[0];
  StatusPanel1 = barra.paneles[1];
  pbBarraProgreso = barra.progreso;
  raiz->addWidget(StatusBar);

  ConectaDetener(bbDetener, nullptr, this, [this] { bbDetenerClick(); });
  connect(bbGenerarFicheros, &QPushButton::clicked, this, [this] { bbGenerarFicherosClick(); });
  connect(bbEnviarDatos, &QPushButton::clicked, this, [this] { bbEnviarDatosClick(); });
  connect(bbGuardarConfiguracion, &QPushButton::clicked, this,
          [this] { bbGuardarConfiguracionClick(); });
  // Reloads the supplier code when the settings page is shown.
  connect(pcCacaolat, &QTabWidget::currentChanged, this, [this] { pcCacaolatChange(); });
}

// Builds five rows of label and edit in a grid. The port edit starts at 21, which the constructor
// may then overwrite from the configuration.
void TFExpCacaolat::CreaConfiguracion(QWidget* pagina) {
  auto* l = new QVBoxLayout(pagina);
  auto* grupo = new QGroupBox(QStringLiteral("Configuración de exportación"), pagina);
  grupo->setObjectName("gbConfiguracion");
  auto* g = new QGridLayout(grupo);
  // maximo becomes the edit's maximum length; a null pista leaves the edit without a tooltip.
  auto edit = [grupo](const char* nombre, int maximo, const char* pista) {
    auto* e = new QLineEdit(grupo);
    e->setObjectName(nombre);
    e->setMaxLength(maximo);
    if (pista != nullptr) e->setToolTip(QString::fromUtf8(pista));
    return e;
  };
  edFTPDireccion = edit("edFTPDireccion", 100, nullptr);
  edFTPPort = edit("edFTPPort", 50, "Puerto FTP");
  edFTPPort->setText(QStringLiteral("21"));
  edFTPPort->setMaximumWidth(80);
  edFTPUsuario = edit("edFTPUsuario", 50, "Usuario FTP...");
  edFTPContrasena = edit("edFTPContrasena", 50, "Contraseña FTP...");
  // Password echo hides the text only on screen; text() still returns it for saving and for the
  // upload.
  edFTPContrasena->setEchoMode(QLineEdit::Password);
  edCodigoProveedor = edit("edCodigoProveedor", 100, nullptr);
  const char* etiquetas[] = {"Dirección del servidor FTP:", "Puerto:", "Usuario FTP:",
                             "Contraseña FTP:", "Codigo de Proveedor Cacaolat:"};
  QLineEdit* edits[] = {edFTPDireccion, edFTPPort, edFTPUsuario, edFTPContrasena,
                        edCodigoProveedor};
  // 5 is the length of both etiquetas and edits, so the two arrays must stay in step.
  for (int f = 0; f < 5; ++f) {
    g->addWidget(new QLabel(QString::fromUtf8(etiquetas[f]), grupo), f, 0);
    g->addWidget(edits[f], f, 1, Qt::AlignLeft);
    // The port edit keeps its 80-pixel maximum width; every other edit gets a 300-pixel minimum.
    if (edits[f] != edFTPPort) edits[f]->setMinimumWidth(300);
  }
  g->setColumnStretch(1, 1);
  l->addWidget(grupo);
  auto* fila = new QHBoxLayout;
  fila->addStretch(1);
  bbGuardarConfiguracion = new QPushButton(QStringLiteral("Guardar"), pagina);
  bbGuardarConfiguracion->setObjectName("bbGuardarConfiguracion");
  fila->addWidget(bbGuardarConfiguracion);
  l->addLayout(fila);
  l->addStretch(1);
}

void TFExpCacaolat::SetEstadoTexto(const QString& texto) { StatusPanel1->setText(texto); }

// pcExport's signals stay blocked until the end of this scope, so currentChanged does not call
// pcExportChange.
void TFExpCacaolat::MuestraPagina(int indice) {
  const QSignalBlocker bloqueo(pcExport);
  pcExport->setCurrentIndex(indice);
}

// NombresFicheros derives the six names from the current time.
void TFExpCacaolat::BuildNombresFicheros() { nombresFicheros_ = cacaolat::NombresFicheros(Now()); }

// Returns the window to idle: the incidences tab is disabled, the progress bar hidden and the run
// flag cleared. For example, 120 rows on the Clientes page, index 3, give the status "120 clientes
// filtrados para exportar.".
void TFExpCacaolat::RefreshEstado() {
  Titulo->setText(QStringLiteral("Exportación datos de Cacaolat"));
  pcCacaolat->setTabEnabled(pcCacaolat->indexOf(tsConfiguracion), true);
  pcCacaolat->setTabEnabled(pcCacaolat->indexOf(tsIncidencias), false);
  pbBarraProgreso->setVisible(false);
  estado_.SetEnProceso(false);
  const int pagina = pcExport->currentIndex();
  // A page index of -1, meaning no page, or one beyond the lists writes no status.
  if (pagina >= 0 && pagina < static_cast<int>(cacaolat::kListasCacaolat))
    SetEstadoTexto(QString::number(modelos_[static_cast<size_t>(pagina)]->rowCount()) +
                   QString::fromUtf8(kFiltrados[pagina]));
  // The loaded rows live in the lists, not in the open queries: the rollback
  // loses nothing the files need.
  if (db::Transaction* tr = ConexionFormularios().IBTransaction; tr && tr->InTransaction())
    tr->Rollback();
}

void TFExpCacaolat::pcExportChange() { RefreshEstado(); }

// Only std::exception is caught; exceptions of any other type pass through to the caller.
bool TFExpCacaolat::Carga(const std::function<void()>& paso) {
  try {
    paso();
    return true;
  } catch (const std::exception& e) {
    // The application's error display; the lists filled so far stay.
    ui::ShowMessage(S(TituloAplicacion()), e.what(), ui::MsgIcon::Stop, ui::mbOK);
    return false;
  }
}

void TFExpCacaolat::bbFiltroExportarClick() {
  // The list fills let events through: the window must not close under them.
  const TEstadoProceso::TEjecucion ejecucion(estado_);
  // When another step is running, this returns without changing anything.
  if (!ejecucion) return;
  // The list pages are disabled during the dialog and the loads. They are enabled again whatever
  // the outcome, and generating becomes possible even after a cancel or a failed load.
  pcExport->setEnabled(false);
  {
    // Execute receives the filter's supplier, article range, customer range and dates directly.
    TFFiltroCacaolat filtro(nullptr);
    const ui::ModalResult resultado =
        filtro.Execute(filtro_.proveedor, filtro_.articuloIni, filtro_.articuloFin,
                       filtro_.clienteIni, filtro_.clienteFin, filtro_.fechaIni, filtro_.fechaFin);
    if (resultado == ui::ModalResult::OK) {
      // The four code lists are reread from the configuration as it stands once the dialog has
      // closed.
      if (TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen) {
        filtro_.familias.SetTexto(cfg->GetCacaolatFamilias());
        filtro_.subfamilias.SetTexto(cfg->GetCacaolatSubfamilias());
        filtro_.rutas.SetTexto(cfg->GetCacaolatRutas());
        filtro_.vendedores.SetTexto(cfg->GetCacaolatVendedores());
      }
      // A database error stops the loads that follow; what was loaded stays.
      const bool seleccion = Carga([this] { seleccion_.Filtra(filtro_); });
      // Loads run in page order (articles, routes, sellers, customers, sales), and the first
      // failure skips the rest.
      for (void (TFExpCacaolat::*loader)() :
           {&TFExpCacaolat::LoadArticulos, &TFExpCacaolat::LoadRutas,
            &TFExpCacaolat::LoadVendedores, &TFExpCacaolat::LoadClientes,
            &TFExpCacaolat::LoadVentas})
        if (!seleccion || !Carga([this, loader] { (this->*loader)(); })) break;
    }
  }
  pcExport->setEnabled(true);
  bbGenerarFicheros->setEnabled(true);
}

// Every Load method does nothing when query_ is null. The loaders that receive estado_ and
// destino_ report progress and show their page while loading.
void TFExpCacaolat::LoadArticulos() {
  if (query_) seleccion_.LoadArticulos(*query_, estado_, destino_.get());
}

void TFExpCacaolat::LoadRutas() {
  // Routes load without the run state or a destination, so no page is shown and no model update is
  // opened.
  if (query_) seleccion_.LoadRutas(*query_);
}

void TFExpCacaolat::LoadVendedores() {
  if (query_) seleccion_.LoadVendedores(*query_, estado_, destino_.get());
}

void TFExpCacaolat::LoadClientes() {
  if (query_) seleccion_.LoadClientes(*query_, estado_, destino_.get());
}

void TFExpCacaolat::LoadVentas() {
  if (query_) seleccion_.LoadVentas(*query_, estado_, destino_.get());
}

// Does nothing when no step is running. 68 equals kInformacionSiNo (0x40 | 0x04), and only a
// result of 6 goes on to stop.
void TFExpCacaolat::bbDetenerClick() {
  if (!Procesando()) return;
  if (ShowCustomMessageBox("¿Desea detener el proceso?", S(windowTitle()), 68, 0, true) != 6)
    return;
  // The rollback of the open transaction is handed to Detener, which runs it as part of stopping.
  estado_.Detener([] {
    if (db::Transaction* tr = ConexionFormularios().IBTransaction; tr && tr->InTransaction())
      tr->Rollback();
  });
}

void TFExpCacaolat::AddIncidencia(const std::string& hora, const std::string& descripcion,
                                  int imagen) {
  (void)hora;
  // hora is not used; only the description and the image go to estado_.
  estado_.AddIncidencia(descripcion, imagen);
}

namespace {

// Message box flags of the program's own box.
constexpr int kInformacionSiNo = 0x40 | 0x04;
constexpr int kInformacionOK = 0x40;
constexpr int kAvisoOK = 0x30;
constexpr int kStopOK = 0x10;

}  // namespace

// The buttons and the page control are off while a step runs, so no other
// step starts from the events a writer or the upload lets through.
void TFExpCacaolat::bbGenerarFicherosClick() {
  const TEstadoProceso::TEjecucion ejecucion(estado_);
  if (!ejecucion) return;
  bbFiltroExportar->setEnabled(false);
  bbGenerarFicheros->setEnabled(false);
  bbEnviarDatos->setEnabled(false);
  pcCacaolat->setEnabled(false);
  // Holds the message of a failed delete of earlier files. It stays empty when the folder was
  // cleared.
  std::string ilegible;
  {
    ui::CursorEspera cursor;
    estado_.SetEnProceso(true);
    // Recomputed here and created with every missing level, unlike the constructor's single-level
    // create. The error code is not checked here.
    rutaCacaolat_ = TVistaPaths::GetInstance().GetCommonDataFolder() + "/Cacaolat";
    std::error_code ec;
    std::filesystem::create_directories(rutaCacaolat_, ec);
    // Whatever this generation ends in, the files of an earlier one are not
    // today's data: left in the folder, "Enviar datos" would send them.
    generacionCompleta_ = false;
    try {
      // Clears the earlier files that BorraFicherosCacaolat finds in the folder; an exception from
      // it ends this generation before anything is written.
      cacaolat::BorraFicherosCacaolat(rutaCacaolat_);
    } catch (const std::exception& e) {
      ilegible = e.what();
    }
  }
  const std::string titulo = S(windowTitle());
  if (!ilegible.empty()) {
    // A folder whose earlier files cannot even be looked for gets no new ones
    // beside them.
    ui::ShowMessage(titulo, ilegible, ui::MsgIcon::Stop, ui::mbOK);
  } else if (seleccion_.Lista(TListaCacaolat::Ventas).Count() > 0) {
    // Writes from seleccion_ into rutaCacaolat_ under the names fixed at construction. Progress
    // and incidences go through estado_.
    cacaolat::TFicherosCacaolat ficheros(seleccion_, estado_, rutaCacaolat_, nombresFicheros_);
    // Starts as Detenida, so a stopped or failed end that is not Escrita leaves
    // generacionCompleta_ false.
    cacaolat::TFinGeneracion fin = cacaolat::TFinGeneracion::Detenida;
    {
      ui::CursorEspera cursor;
      fin = ficheros.Genera();
    }
    if (fin == cacaolat::TFinGeneracion::Escrita) {
      generacionCompleta_ = true;
      // An answer of 6 opens the folder; when OpenFolder fails, a separate message gives the path
      // instead.
      if (ShowCustomMessageBox(
              "Se han generado los ficheros de envío, ¿desea abrir la carpeta para revisarlos?",
              titulo, kInformacionSiNo, 0, true) == 6 &&
          !ui::Dialogs().OpenFolder(rutaCacaolat_)) {
        // Without a file manager the question would have done nothing at all.
        ui::ShowMessage(titulo,
                        "No se ha podido abrir la carpeta: no hay ningún gestor de archivos que "
                        "la muestre.\n\nLos ficheros generados están en:\n" +
                            rutaCacaolat_,
                        ui::MsgIcon::Information, ui::mbOK);
      }
    } else {
      // What was written of a stopped generation is gone: it must not go out
      // as today's data.
      SetEstadoTexto(ficheros.Error().empty() ? QStringLiteral("Generación de ficheros detenida.")
                                              : Q(ficheros.Error()));
    }
  } else {
    ui::ShowMessage(
        titulo,
        "No hay ventas para exportar, debe actualizar el filtro para exportar y enviar alguna "
        "venta.\n",
        ui::MsgIcon::Stop, ui::mbOK);
  }
  // Sending is enabled only after a complete generation. A refused delete, no sales or a stopped
  // run leave it disabled, because generacionCompleta_ was cleared above.
  bbEnviarDatos->setEnabled(generacionCompleta_);
  bbFiltroExportar->setEnabled(true);
  bbGenerarFicheros->setEnabled(true);
  estado_.SetEnProceso(false);
  pcCacaolat->setEnabled(true);
}

namespace {

// Writes one file through a fresh TFicherosCacaolat; the template argument Writer chooses the file
// at compile time.
template <bool (cacaolat::TFicherosCacaolat::*Writer)()>
bool UnFichero(const cacaolat::TSeleccionCacaolat& seleccion, TEstadoProceso& estado,
               const std::string& carpeta, const cacaolat::TNombresFicheros& nombres) {
  cacaolat::TFicherosCacaolat ficheros(seleccion, estado, carpeta, nombres);
  return (ficheros.*Writer)();
}

}  // namespace

// Each Write method writes a single file. None of them clears the folder or sets
// generacionCompleta_.
bool TFExpCacaolat::WriteArticulos() {
  return UnFichero<&cacaolat::TFicherosCacaolat::WriteArticulos>(seleccion_, estado_, rutaCacaolat_,
                                                                 nombresFicheros_);
}
bool TFExpCacaolat::WriteVendedores() {
  return UnFichero<&cacaolat::TFicherosCacaolat::WriteVendedores>(seleccion_, estado_,
                                                                  rutaCacaolat_, nombresFicheros_);
}
bool TFExpCacaolat::WriteRutas() {
  return UnFichero<&cacaolat::TFicherosCacaolat::WriteRutas>(seleccion_, estado_, rutaCacaolat_,
                                                             nombresFicheros_);
}
bool TFExpCacaolat::WriteClientes() {
  return UnFichero<&cacaolat::TFicherosCacaolat::WriteClientes>(seleccion_, estado_, rutaCacaolat_,
                                                                nombresFicheros_);
}
bool TFExpCacaolat::WriteVentas() {
  return UnFichero<&cacaolat::TFicherosCacaolat::WriteVentas>(seleccion_, estado_, rutaCacaolat_,
                                                              nombresFicheros_);
}
bool TFExpCacaolat::WriteClasificaciones() {
  return UnFichero<&cacaolat::TFicherosCacaolat::WriteClasificaciones>(
      seleccion_, estado_, rutaCacaolat_, nombresFicheros_);
}

// Runs on every tab change but acts only for the settings page. Reloading there replaces any
// supplier code that was typed but not saved.
void TFExpCacaolat::pcCacaolatChange() {
  if (pcCacaolat->currentWidget() != tsConfiguracion) return;
  if (TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen)
    edCodigoProveedor->setText(Q(cfg->GetCacaolatCodigoProveedor()));
}

void TFExpCacaolat::bbGuardarConfiguracionClick() {
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  // With no configuration, nothing is saved and no message is shown.
  if (cfg == nullptr) return;
  // As they stand: the partner's settings are checked by the upload.
  cfg->SetCacaolatCodigoProveedor(S(edCodigoProveedor->text()));
  cfg->SetCacaolatFTPDireccion(S(edFTPDireccion->text()));
  cfg->SetCacaolatFTPPort(S(edFTPPort->text()));
  cfg->SetCacaolatFTPUsuario(S(edFTPUsuario->text()));
  cfg->SetCacaolatFTPContrasena(S(edFTPContrasena->text()));
}

void TFExpCacaolat::bbEnviarDatosClick() {
  const TEstadoProceso::TEjecucion ejecucion(estado_);
  // Refused while another step runs, or before a complete generation.
  if (!ejecucion || !generacionCompleta_) return;
  bbFiltroExportar->setEnabled(false);
  bbEnviarDatos->setEnabled(false);
  bbGenerarFicheros->setEnabled(false);
  pcCacaolat->setEnabled(false);
  estado_.SetEnProceso(true);
  SetEstadoTexto(QStringLiteral("Enviando ficheros a Cacaolat..."));
  // Lets the status text paint before the upload starts.
  estado_.ProcesaEventos();
  try {
    // SendFicheros reports its own failures through avisos; only a true result shows the success
    // box.
    if (SendFicheros())
      ShowCustomMessageBox("Envío realizado correctamente.", S(windowTitle()), kInformacionOK, 0,
                           true);
  } catch (const std::exception& e) {
    // The port's conversion error, before any connection: the application's
    // error display.
    ui::ShowMessage(S(TituloAplicacion()), e.what(), ui::MsgIcon::Stop, ui::mbOK);
  }
  estado_.SetEnProceso(false);
  bbFiltroExportar->setEnabled(true);
  // Sending does not change generacionCompleta_, so the same files can be sent again.
  bbEnviarDatos->setEnabled(generacionCompleta_);
  bbGenerarFicheros->setEnabled(true);
  pcCacaolat->setEnabled(true);
}

// bbEnviarDatosClick also disables and re-enables these widgets around this call.
bool TFExpCacaolat::SendFicheros() {
  bbFiltroExportar->setEnabled(false);
  pcCacaolat->setEnabled(false);
  ui::CursorEspera cursor;
  pbBarraProgreso->setValue(0);
  pbBarraProgreso->setVisible(true);
  // TFin's destructor hides the bar and re-enables the filter button and the tabs on every exit,
  // including an exception from ConexionCacaolat or from the upload.
  struct TFin {
    TFExpCacaolat& f;
    ~TFin() {
      f.pbBarraProgreso->setVisible(false);
      f.bbFiltroExportar->setEnabled(true);
      f.pcCacaolat->setEnabled(true);
    }
  } fin{*this};

  // The edits as they stand, saved or not.
  const TConexionFtp conexion = cacaolat::ConexionCacaolat(
      S(edFTPDireccion->text()), S(edFTPPort->text()), S(edFTPUsuario->text()),
      S(edFTPContrasena->text()), esperaConexionMs_);
  const std::string titulo = S(windowTitle());
  TAvisosFtp avisos;
  // Upload incidences go to estado_, which adds them to the incidences list.
  avisos.incidencia = [this](const std::string& texto, int imagen) {
    estado_.AddIncidencia(texto, imagen);
  };
  // Each status text also runs pending events, so the window repaints during the upload.
  avisos.estado = [this](const std::string& texto) {
    SetEstadoTexto(Q(texto));
    estado_.ProcesaEventos();
  };
  // mensaje shows the stop box, and aviso the warning box.
  avisos.mensaje = [titulo](const std::string& texto) {
    ShowCustomMessageBox(texto, titulo, kStopOK, 0, true);
  };
  avisos.aviso = [titulo](const std::string& texto) {
    ShowCustomMessageBox(texto, titulo, kAvisoOK, 0, true);
  };
  // The bar counts kilobytes: maximo sets its range, and each posicion passes through idFTPWork as
  // bytes. For example, 300 KB becomes 307200 bytes and then bar value 300.
  avisos.maximo = [this](int kilobytes) { pbBarraProgreso->setMaximum(kilobytes); };
  // The value is widened to int64_t before multiplying by 1024, so large kilobyte counts do not
  // overflow int.
  avisos.posicion = [this](int kilobytes) { idFTPWork(static_cast<int64_t>(kilobytes) * 1024); };
  return cacaolat::SendFicheros(conexion, rutaCacaolat_, nombresFicheros_, avisos);
}

// Integer division drops a partial kilobyte, so 2047 bytes show as 1.
void TFExpCacaolat::idFTPWork(int64_t bytes) {
  pbBarraProgreso->setValue(static_cast<int>(bytes / 1024));
}
