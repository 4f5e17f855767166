/*
 * A Qt dialog that downloads the Tien21 files by FTP, loads the article and delivery files into
 * two lists, and hands the shown list to tien21::TImportacionTien21 to be stored. Its settings sit
 * in edits that are read from and written back to the store configuration, and leaving the
 * settings page with unsaved edits is refused. Each routine runs inside a
 * TEstadoProceso::TEjecucion on estado_. estado_ is bound to a throttled view of the progress bar,
 * status panel and incidence list. Loads report to the window through TDestinoForm and imports
 * through TDestinoImport. Each import call builds a fresh context from the current edits and the
 * shared connection and transaction, and the first scan is queued to run after the window is
 * shown.
 */
#include "partners/tien21/forms/uImportacionTien21.h"

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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
#include "model/articles/Almacen.h"
#include "model/articles/Iva.h"
#include "model/core/Serie.h"
#include "partners/forms/ArmazonSocio.h"
#include "partners/forms/ModeloRegistros.h"
#include "partners/forms/SalidaCampo.h"
#include "partners/forms/VistaProcesoQt.h"
#include "partners/tien21/DescargaTien21.h"
#include "partners/tien21/FicherosTien21.h"
#include "partners/tien21/ImportacionTien21.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "ui/ConexionFormularios.h"
#include "ui/CursorEspera.h"
#include "ui/FBuscarAlmacen.h"
#include "ui/FBuscarIva.h"
#include "ui/FBuscarSerie.h"
#include "ui/FBusquedaBaseForm.h"
#include "ui/FCustomMessageBox.h"
#include "ui/ListView.h"
#include "util/VistaPaths.h"
#include "util/widgets/ImageList.h"

using tien21::TListaTien21;

namespace {

// The six counters the form shows, by the names the run state keeps them.
const char* const kContadores[] = {"ArticulosImportados", "ArticulosErrores",
                                   "ArticulosExistentes", "AlbaranesImportados",
                                   "AlbaranesErrores",    "AlbaranesExistentes"};

// Counts the dialogs alive: the constructor adds one, the destructor removes one, and Vivos
// reports the count.
int vivos = 0;

// Index of tsConfiguracion within pcTien21, which holds tsImportacion at 0 and tsIncidencias at 2.
constexpr int kPaginaConfiguracion = 1;
// Same number as above, but for the other tab widget: pcImport holds tsArticulos at 0 and
// tsLineasAlbaranes at 1.
constexpr int kPaginaAlbaranes = 1;

QString Q(const std::string& texto) { return QString::fromStdString(texto); }
std::string S(const QString& texto) { return texto.toStdString(); }

// A maximum of 0 or less leaves the edit without a length limit, as edDirectorio uses.
QLineEdit* Edit(QWidget* padre, const char* nombre, int maximo) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  if (maximo > 0) e->setMaxLength(maximo);
  return e;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  return b;
}

// Pages are added in call order, and that order fixes the indices that kPaginaConfiguracion and
// kPaginaAlbaranes name.
QWidget* Pagina(QTabWidget* tabs, const char* nombre, const QString& texto) {
  auto* w = new QWidget(tabs);
  w->setObjectName(nombre);
  tabs->addTab(w, texto);
  return w;
}

// Whole rows are selected, several at a time.
QTreeView* Lista(QWidget* padre, const char* nombre) {
  auto* v = new QTreeView(padre);
  v->setObjectName(nombre);
  v->setSelectionMode(QAbstractItemView::ExtendedSelection);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  return v;
}

// The list's columns: the 20-pixel image (and status) column, then field k
// as column k + 1.
std::vector<TColumnaRegistros> Columnas(const tien21::TCampoTien21* campos, size_t n) {
  std::vector<TColumnaRegistros> columnas{{"", 20}};
  // Example: three fields give four columns, with field 0 in column 1 and the image column first.
  for (size_t k = 0; k < n; ++k) {
    // Left is kept for any alignment other than Derecha or Centro.
    Qt::Alignment alineacion = Qt::AlignLeft;
    if (campos[k].alineacion == tien21::TAlineacion::Derecha) alineacion = Qt::AlignRight;
    if (campos[k].alineacion == tien21::TAlineacion::Centro) alineacion = Qt::AlignHCenter;
    columnas.push_back({QString::fromUtf8(campos[k].titulo), campos[k].ancho, alineacion});
  }
  return columnas;
}

}  // namespace

// The article list completes each row from its line the first time the view
// asks for it: the article's look-up runs then, once per line and load.
class TFImportacionTien21::TModeloArticulos : public TModeloRegistros {
public:
  // Keeps the load so that data() can complete rows of carga.Articulos() in place.
  TModeloArticulos(tien21::TCargaTien21& carga, QObject* parent)
      : TModeloRegistros(carga.Articulos(), parent), carga_(carga) {}
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.isValid()) {
      const auto fila = static_cast<size_t>(index.row());
      // The load, not the model, records which rows are complete, so each row is filled once per
      // load, whichever column or role the view asks for first.
      if (!carga_.ArticuloRelleno(fila)) carga_.FillArticulo(fila);
    }
    return TModeloRegistros::data(index, role);
  }

private:
  tien21::TCargaTien21& carga_;  // the form's
};

// The run state bound to the widgets, letting the window's events run and
// the status follow at most every few tens of milliseconds: a load of a
// hundred thousand lines would otherwise spend its time in the event loop.
class TFImportacionTien21::TVistaForm : public TVistaProcesoQt {
public:
  // Needs the widgets from CreaComponentes, because it keeps the progress bar and the incidence
  // list and routes status text to StatusPanel1.
  TVistaForm(TFImportacionTien21& form)
      : TVistaProcesoQt(form.pbBarraProgreso, form.lvIncidencias,
                        [&form](const QString& t) { form.SetEstadoTexto(t); }),
        f_(form) {}
  void ProgresoCambiado(const TProgreso& progreso) override {
    // Only the latest progress is kept; any earlier one not yet applied is dropped.
    pendiente_ = progreso;
    hayPendiente_ = true;
    // A hidden progress, or one arriving outside the wait window, is painted at once; otherwise it
    // waits for the next ProcesaEventos that gets past the interval.
    if (!progreso.visible || !Espera()) Aplica();
  }
  void ProcesaEventos() override {
    // Example with intervalo 30: a call 10 ms after the last pass returns at once. A call 35 ms
    // after restarts the clock, paints the pending progress, refreshes the stop button and lets
    // the window's events run.
    if (Espera()) return;
    reloj_.start();
    Aplica();
    f_.acDetenerUpdate();
    TVistaProcesoQt::ProcesaEventos();
  }
  // Milliseconds between passes; 0 or less turns the throttling off, which SetIntervaloEventos
  // allows.
  int intervalo = 30;

private:
  // Before the first pass the timer is not started, so nothing waits until ProcesaEventos has run
  // once.
  bool Espera() const { return intervalo > 0 && reloj_.isValid() && reloj_.elapsed() < intervalo; }
  void Aplica() {
    if (!hayPendiente_) return;
    hayPendiente_ = false;
    TVistaProcesoQt::ProgresoCambiado(pendiente_);
  }
  TFImportacionTien21& f_;
  QElapsedTimer reloj_;
  TProgreso pendiente_;
  bool hayPendiente_ = false;
};

// What the window does around a load.
class TFImportacionTien21::TDestinoForm : public tien21::TDestinoCargaTien21 {
public:
  explicit TDestinoForm(TFImportacionTien21& form) : f_(form) {}
  void Comienza(TListaTien21) override {
    // Blocks page changes while a load runs; an hourglass is made only if none is held yet.
    f_.pcTien21->setEnabled(false);
    if (!cursor_) cursor_ = std::make_unique<ui::CursorEspera>();
  }
  void MuestraLista(TListaTien21 lista, bool visible) override {
    // Shows or hides the view of the named list.
    Vista(lista)->setVisible(visible);
  }
  void MuestraPagina(TListaTien21 lista) override {
    // The static helper blocks signals, so pcImportChange does not run; the import button's label
    // is renamed by hand instead.
    TFImportacionTien21::MuestraPagina(f_.pcImport, static_cast<int>(lista));
    f_.RotuloImportar();
  }
  void FilaAnadida(TListaTien21 lista, size_t fila) override {
    QTreeView* v = Vista(lista);
    // Scrolls only when the list is shown and has a model.
    if (auto* m = v->model(); m && v->isVisible()) v->scrollTo(m->index(static_cast<int>(fila), 0));
  }
  void Mensaje(const std::string& texto) override {
    // Load messages appear in a plain OK box under the window's title.
    ui::ShowMessage(S(f_.windowTitle()), texto, ui::MsgIcon::None, ui::mbOK);
  }
  void Termina(TListaTien21) override {
    // Re-enables the tabs and releases the hourglass held since Comienza.
    f_.pcTien21->setEnabled(true);
    cursor_.reset();
  }

private:
  QTreeView* Vista(TListaTien21 lista) const {
    // Any list other than Articulos maps to the delivery view.
    return lista == TListaTien21::Articulos ? f_.lvArticulos : f_.lvAlbaranes;
  }
  TFImportacionTien21& f_;
  std::unique_ptr<ui::CursorEspera> cursor_;
};

TFImportacionTien21::TFImportacionTien21(QWidget* owner) : QDialog(owner) {
  ++vivos;
  setObjectName("FImportacionTien21");
  setWindowTitle(QStringLiteral("Importación Datos Tien21"));
  // Widgets come first: the view built below and the load and import destinations use them.
  CreaComponentes();
  resize(900, 650);
  setMinimumSize(800, 600);

  vista_ = std::make_unique<TVistaForm>(*this);
  // From here on, the run state's progress, status and incidences go through the throttled view.
  estado_.Vincula(vista_.get());

  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB != nullptr && c.IBTransaction != nullptr) {
    // The look-up handed to the load is built on this query, so the query is kept with the form;
    // without a connection no look-up is set.
    query_ = std::make_unique<db::Query>(*c.AlmacenDB, *c.IBTransaction);
    carga_.SetExisteArticulo(tien21::ExisteEnBaseDatos(*query_));
  }

  // Filling the edits fires textChanged, which marks the configuration as modified.
  LeeAjustes();
  // Rolls back anything the shared transaction still held before this form starts.
  Desactiva();
  // An empty folder setting falls back to Temp/TIEN21 under the common data folder.
  if (Trim(S(edDirectorio->text())).empty())
    edDirectorio->setText(Q(TVistaPaths::GetInstance().GetCommonDataFolder() + "/Temp/TIEN21"));
  // Cleared after the edits are filled, so that opening the form does not count as an unsaved
  // change that would keep the user on the settings page.
  configModificada_ = false;
  {
    // With its parents: the common data folder may not hold "Temp" yet. A
    // failure is not reported here; the download and the scan say what
    // they miss.
    std::error_code ec;
    std::filesystem::create_directories(Carpeta(), ec);
  }
  // Starts with an empty article list and the import action off.
  ClearArticulos();
  // Both tab widgets open on their first page with signals blocked, so their change handlers do
  // not run on a half-built form.
  MuestraPagina(pcTien21, 0);
  MuestraPagina(pcImport, 0);
  // Zeroed so that TextoEstado shows only the row count until a run counts something.
  for (const char* nombre : kContadores) estado_.SetContador(nombre, 0);
  RefreshEstado();
}

TFImportacionTien21::~TFImportacionTien21() {
  // After this, reports from estado_ reach no view.
  estado_.Vincula(nullptr);
  // The view asks the model for rows while it goes: no look-up then.
  carga_.SetExisteArticulo({});
  --vivos;
}

int TFImportacionTien21::Vivos() { return vivos; }

// Runs the dialog through the shell's dialog service and returns the result as its numeric code.
int TFImportacionTien21::ShowModal() { return ui::ModalResultCode(ui::Dialogs().RunModal(*this)); }

ui::ModalResult TFImportacionTien21::ExecModal() {
  // Centres the window on the available area of its screen before running it; with no screen the
  // position stays as it is.
  if (QScreen* pantalla = screen()) {
    QRect zona = geometry();
    zona.moveCenter(pantalla->availableGeometry().center());
    move(zona.topLeft());
  }
  // Any result other than Accepted counts as Cancel.
  return exec() == QDialog::Accepted ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

void TFImportacionTien21::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once per showing: the boxes of the scan must not bring it back.
  if (activada_) return;
  activada_ = true;
  // Queued, so the scan and its message boxes come after the window has been shown rather than
  // inside the show event.
  QMetaObject::invokeMethod(
      this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

// 0 lets every progress and every event pass through at once.
void TFImportacionTien21::SetIntervaloEventos(int ms) { vista_->intervalo = ms; }

void TFImportacionTien21::CreaComponentes() {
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
  // The header icon is image 2 of LVImageList, used only when that list holds at least three
  // images.
  if (imagenes && imagenes->Count() > 2) Image1->setPixmap(QPixmap::fromImage(imagenes->Image(2)));
  Titulo = new QLabel(QStringLiteral("Filtro Importación Tien21"), Panel1);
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
  pcTien21 = new QTabWidget(this);
  pcTien21->setObjectName("pcTien21");
  // Settings is the second page here, which is what kPaginaConfiguracion relies on.
  tsImportacion = Pagina(pcTien21, "tsImportacion", QStringLiteral("  Importación  "));
  tsConfiguracion = Pagina(pcTien21, "tsConfiguracion", QStringLiteral("Configuración"));
  tsIncidencias = Pagina(pcTien21, "tsIncidencias", QStringLiteral("Incidencias"));
  centro->addWidget(pcTien21, 1);
  auto* lado = new QVBoxLayout;
  acDetener = new QAction(QStringLiteral("Detener"), this);
  acDetener->setObjectName("acDetener");
  bbDetener = Boton(this, "bbDetener", QStringLiteral("Detener"));
  lado->addWidget(bbDetener);
  lado->addStretch(1);
  centro->addLayout(lado);
  raiz->addLayout(centro, 1);

  // Import page: the buttons and the two lists.
  {
    auto* l = new QVBoxLayout(tsImportacion);
    botones = new QFrame(tsImportacion);
    botones->setObjectName("botones");
    auto* lb = new QHBoxLayout(botones);
    lb->setContentsMargins(0, 0, 0, 0);
    bbDescargar = Boton(botones, "bbDescargar", QStringLiteral("  Descarga UGESA"));
    bbDescargar->setToolTip(QStringLiteral("Descargar Ficheros de Importación"));
    bbRecargarFicheros =
        Boton(botones, "bbRecargarFicheros", QStringLiteral("  Recargar ficheros"));
    bbRecargarFicheros->setToolTip(QStringLiteral("Descargar Ficheros de Importación"));
    // The action drives the import button: the button triggers it and copies its text and enabled
    // state. Code therefore changes acImportar, never bbImportar directly.
    acImportar = new QAction(QStringLiteral("  Importar Artículos"), this);
    acImportar->setObjectName("acImportar");
    bbImportar = Boton(botones, "bbImportar", acImportar->text());
    lb->addWidget(bbDescargar);
    lb->addWidget(bbRecargarFicheros);
    lb->addStretch(1);
    lb->addWidget(bbImportar);
    l->addWidget(botones);

    pcImport = new QTabWidget(tsImportacion);
    pcImport->setObjectName("pcImport");
    tsArticulos = Pagina(pcImport, "tsArticulos", QStringLiteral("Artículos"));
    tsLineasAlbaranes = Pagina(pcImport, "tsLineasAlbaranes", QStringLiteral("Albaranes"));
    lvArticulos = Lista(tsArticulos, "lvArticulos");
    lvAlbaranes = Lista(tsLineasAlbaranes, "lvAlbaranes");
    for (auto [pagina, vista] : {std::pair<QWidget*, QTreeView*>{tsArticulos, lvArticulos},
                                 {tsLineasAlbaranes, lvAlbaranes}}) {
      auto* pl = new QVBoxLayout(pagina);
      pl->setContentsMargins(0, 0, 0, 0);
      pl->addWidget(vista);
    }
    l->addWidget(pcImport, 1);

    // The article list gets the model that completes rows lazily; the delivery list uses the plain
    // model over the load's other list.
    modeloArticulos_ = new TModeloArticulos(carga_, this);
    modeloArticulos_->SetColumnas(
        Columnas(tien21::kCamposArticulos, std::size(tien21::kCamposArticulos)));
    modeloAlbaranes_ = new TModeloRegistros(carga_.Albaranes(), this);
    modeloAlbaranes_->SetColumnas(
        Columnas(tien21::kCamposAlbaranes, std::size(tien21::kCamposAlbaranes)));
    for (auto [modelo, vista] :
         {std::pair{modeloArticulos_, lvArticulos}, std::pair{modeloAlbaranes_, lvAlbaranes}}) {
      modelo->SetImagenes(imagenes);
      modelo->Vincula(*vista);
    }
    // A page change relabels the button and re-reads the status for that page.
    connect(pcImport, &QTabWidget::currentChanged, this, [this] { pcImportChange(); });
    connect(bbDescargar, &QPushButton::clicked, this, [this] { bbDescargarClick(); });
    connect(bbRecargarFicheros, &QPushButton::clicked, this, [this] { bbRecargarFicherosClick(); });
    connect(bbImportar, &QPushButton::clicked, acImportar, &QAction::trigger);
    connect(acImportar, &QAction::triggered, this, [this] { bbImportarClick(); });
    connect(acImportar, &QAction::changed, this, [this] {
      bbImportar->setEnabled(acImportar->isEnabled());
      bbImportar->setText(acImportar->text());
    });
  }

  CreaConfiguracion(tsConfiguracion);

  // Incidences: newest on top.
  lvIncidencias = CreaListaIncidencias(
      tsIncidencias, "lvIncidencias",
      {{QStringLiteral("Hora"), 100}, {QStringLiteral("Descripción"), 800}}, imagenes);

  // Laid over the first panel; shown only while a routine runs.
  const TBarraEstado barra =
      CreaBarraEstado(this, {"StatusBar",
                             {{"StatusPanel0", 250}, {"StatusPanel1", 150, 1}},
                             "pbBarraProgreso",
                             0,
                             QRect(0, 0, 250, 18)});
  StatusBar = barra.barra;
  StatusPanel0 = barra.paneles[0];
  StatusPanel1 = barra.paneles[1];
  pbBarraProgreso = barra.progreso;
  raiz->addWidget(StatusBar);

  // The stop button and the stop action both run acDetenerExecute.
  ConectaDetener(bbDetener, acDetener, this, [this] { acDetenerExecute(); });
  // Connected after every page exists, so building the tabs does not run the handler.
  connect(pcTien21, &QTabWidget::currentChanged, this, [this] { pcTien21Change(); });
}

void TFImportacionTien21::CreaConfiguracion(QWidget* pagina) {
  auto* l = new QVBoxLayout(pagina);
  auto* grupo = new QGroupBox(QStringLiteral("Configuración de importación"), pagina);
  grupo->setObjectName("gbConfiguracion");
  auto* g = new QGridLayout(grupo);
  auto etiqueta = [grupo](const char* nombre, const char* texto) {
    auto* e = new QLabel(QString::fromUtf8(texto), grupo);
    e->setObjectName(nombre);
    return e;
  };
  // The lengths cap what can be typed. Serie, almacén and IVA are read-only and change only
  // through their search buttons or the form's own resets.
  edFTPDireccion = Edit(grupo, "edFTPDireccion", 100);
  edFTPPort = Edit(grupo, "edFTPPort", 50);
  edFTPUsuario = Edit(grupo, "edFTPUsuario", 50);
  edFTPContrasena = Edit(grupo, "edFTPContrasena", 50);
  edFTPContrasena->setEchoMode(QLineEdit::Password);
  edSerie = Edit(grupo, "edSerie", 4);
  edSerie->setReadOnly(true);
  bbBuscarSerie = Boton(grupo, "bbBuscarSerie", QStringLiteral("..."));
  edAlmacen = Edit(grupo, "edAlmacen", 3);
  edAlmacen->setReadOnly(true);
  bbAlmacen = Boton(grupo, "bbAlmacen", QStringLiteral("..."));
  edIva = Edit(grupo, "edIva", 3);
  edIva->setReadOnly(true);
  bbIva = Boton(grupo, "bbIva", QStringLiteral("..."));
  edCodUgesa = Edit(grupo, "edCodUgesa", 10);
  edDirectorio = Edit(grupo, "edDirectorio", 0);
  bbDirectorio = Boton(grupo, "bbDirectorio", QStringLiteral("..."));
  edFileArticulos = Edit(grupo, "edFileArticulos", 50);
  edFileRutas = Edit(grupo, "edFileRutas", 50);

  // A short code and its search button side by side, the rest of the row free.
  auto codigo = [](QLineEdit* edit, QPushButton* boton, int ancho) {
    auto* fila = new QHBoxLayout;
    edit->setMaximumWidth(ancho);
    fila->addWidget(edit);
    if (boton != nullptr) {
      // A null button gives a bare edit, as used for the UGESA code and the file names.
      boton->setFixedWidth(32);
      fila->addWidget(boton);
    }
    fila->addStretch(1);
    return fila;
  };
  // f is the grid row; it advances after the last widget of each row.
  int f = 0;
  g->addWidget(etiqueta("lbFTPDireccion", "Dirección del servidor FTP:"), f, 0);
  g->addWidget(edFTPDireccion, f, 1);
  g->addWidget(etiqueta("lbFTPPort", "Puerto:"), f, 2);
  edFTPPort->setMaximumWidth(80);
  g->addWidget(edFTPPort, f++, 3);
  g->addWidget(etiqueta("lbFTPUsuario", "Usuario FTP:"), f, 0);
  g->addWidget(edFTPUsuario, f++, 1);
  g->addWidget(etiqueta("lbFTPContrasena", "Contraseña FTP:"), f, 0);
  g->addWidget(edFTPContrasena, f++, 1);
  g->addWidget(etiqueta("lbSerie", "Serie:"), f, 0);
  g->addLayout(codigo(edSerie, bbBuscarSerie, 80), f++, 1);
  g->addWidget(etiqueta("lbAlmacen", "Almacén:"), f, 0);
  g->addLayout(codigo(edAlmacen, bbAlmacen, 80), f++, 1);
  g->addWidget(etiqueta("lbIva", "IVA:"), f, 0);
  g->addLayout(codigo(edIva, bbIva, 80), f++, 1);
  g->addWidget(etiqueta("lbCodUgesa", "Codigo Ugesa en ERP:"), f, 0);
  g->addLayout(codigo(edCodUgesa, nullptr, 120), f++, 1);
  g->addWidget(etiqueta("lbDirectorio", "Ruta para importacion de ficheros:"), f, 0);
  auto* carpeta = new QHBoxLayout;
  carpeta->addWidget(edDirectorio, 1);
  bbDirectorio->setFixedWidth(32);
  carpeta->addWidget(bbDirectorio);
  // The folder row spans columns 1 to 3, so the path can use the full width.
  g->addLayout(carpeta, f++, 1, 1, 3);
  g->addWidget(etiqueta("lbFileArticulos", "Fichero Artículos:"), f, 0);
  g->addLayout(codigo(edFileArticulos, nullptr, 250), f++, 1);
  g->addWidget(etiqueta("lbFileRutas", "Fichero Rutas:"), f, 0);
  g->addLayout(codigo(edFileRutas, nullptr, 250), f++, 1);
  g->setColumnStretch(1, 1);
  l->addWidget(grupo);

  auto* fila = new QHBoxLayout;
  fila->addStretch(1);
  bbGuardarConfiguracion = Boton(pagina, "bbGuardarConfiguracion", QStringLiteral("Guardar"));
  fila->addWidget(bbGuardarConfiguracion);
  l->addLayout(fila);
  l->addStretch(1);

  // Any change, including the form's own setText, marks the configuration as modified.
  for (QLineEdit* e : {edFTPDireccion, edFTPPort, edFTPUsuario, edFTPContrasena, edSerie, edAlmacen,
                       edIva, edCodUgesa, edDirectorio, edFileArticulos, edFileRutas})
    connect(e, &QLineEdit::textChanged, this, [this] { edChange(); });
  connect(bbGuardarConfiguracion, &QPushButton::clicked, this,
          [this] { bbGuardarConfiguracionClick(); });
  connect(bbBuscarSerie, &QPushButton::clicked, this, [this] { bbBuscarSerieClick(); });
  connect(bbAlmacen, &QPushButton::clicked, this, [this] { bbAlmacenClick(); });
  connect(bbIva, &QPushButton::clicked, this, [this] { bbIvaClick(); });
  connect(bbDirectorio, &QPushButton::clicked, this, [this] { bbDirectorioClick(); });
  // The exit checks of the settings edits.
  new TSalidaCampo(
      edSerie, {edSerie, bbBuscarSerie}, [this] { edSerieExit(); }, this);
  // Like the series check, each exit check watches its edit together with its search button.
  new TSalidaCampo(
      edAlmacen, {edAlmacen, bbAlmacen}, [this] { edAlmacenExit(); }, this);
  new TSalidaCampo(
      edIva, {edIva, bbIva}, [this] { edIvaExit(); }, this);
}

// ---------------------------------------------------------------------------
// Settings

void TFImportacionTien21::LeeAjustes() {
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  if (cfg == nullptr) {
    // Start-up gave up before the company opened: the defaults, nothing read.
    edFTPPort->setText("0");
    // Series and IVA get -1, the same value GuardaAjustes writes back when their text is not a
    // number.
    edSerie->setText("-1");
    edAlmacen->setText("0");
    edIva->setText("-1");
    edCodUgesa->setText("0");
    edFileArticulos->setText("ARTICULOS.CSV");
    edFileRutas->setText("RUTA.CSV");
    return;
  }
  // The port and the UGESA and warehouse codes are stored as text; series and IVA are numbers
  // turned into text.
  edFTPDireccion->setText(Q(cfg->GetTien21FTPDireccion()));
  edFTPUsuario->setText(Q(cfg->GetTien21FTPUsuario()));
  edFTPContrasena->setText(Q(cfg->GetTien21FTPContrasena()));
  edFTPPort->setText(Q(cfg->GetTien21FTPPort()));
  edSerie->setText(QString::number(cfg->GetTien21Serie()));
  edAlmacen->setText(Q(cfg->GetTien21Almacen()));
  edIva->setText(QString::number(cfg->GetTien21Iva()));
  edCodUgesa->setText(Q(cfg->GetTien21CodUgesa()));
  edFileArticulos->setText(Q(cfg->GetTien21FileArticulos()));
  edFileRutas->setText(Q(cfg->GetTien21FileRutas()));
  edDirectorio->setText(Q(cfg->GetTien21FilePath()));
}

void TFImportacionTien21::GuardaAjustes() {
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  // Without a configuration nothing is written, and the edits are lost when the form closes.
  if (cfg == nullptr) return;
  cfg->SetTien21FTPDireccion(S(edFTPDireccion->text()));
  cfg->SetTien21FTPUsuario(S(edFTPUsuario->text()));
  cfg->SetTien21FTPContrasena(S(edFTPContrasena->text()));
  cfg->SetTien21FTPPort(S(edFTPPort->text()));
  // The two edits are read-only and only ever hold a number the form wrote;
  // anything else keeps the settings' "none".
  cfg->SetTien21Serie(StrToIntDef(S(edSerie->text()), -1));
  cfg->SetTien21Almacen(S(edAlmacen->text()));
  cfg->SetTien21Iva(StrToIntDef(S(edIva->text()), -1));
  cfg->SetTien21CodUgesa(S(edCodUgesa->text()));
  cfg->SetTien21FileArticulos(S(edFileArticulos->text()));
  cfg->SetTien21FileRutas(S(edFileRutas->text()));
  cfg->SetTien21FilePath(S(edDirectorio->text()));
}

void TFImportacionTien21::bbGuardarConfiguracionClick() {
  GuardaAjustes();
  // Only saving clears the flag that keeps the user on the settings page.
  configModificada_ = false;
}

bool TFImportacionTien21::FormCloseQuery() {
  // Always saves and never refuses, so closing keeps the edits even without pressing Guardar.
  GuardaAjustes();
  return true;
}

void TFImportacionTien21::reject() {
  // When CierreRehusado returns true for estado_, the dialog stays open; otherwise the settings
  // are saved before it closes.
  if (CierreRehusado(estado_, StatusPanel1, TParadaVentana::BotonDetener) || !FormCloseQuery())
    return;
  QDialog::reject();
}

void TFImportacionTien21::edChange() { configModificada_ = true; }

// Trimmed, so the download, the scan and the loads all get the same folder without leading or
// trailing spaces.
std::string TFImportacionTien21::Carpeta() const { return Trim(S(edDirectorio->text())); }

// ---------------------------------------------------------------------------
// State

void TFImportacionTien21::SetProcesando(bool valor) {
  estado_.SetEnProceso(valor);
  // The stop button follows the run flag at once, rather than waiting for the view's next pass.
  acDetenerUpdate();
}

void TFImportacionTien21::Desactiva() {
  db::Transaction* tr = ConexionFormularios().IBTransaction;
  // Making the transaction inactive rolls back whatever it held.
  if (tr != nullptr && tr->InTransaction()) tr->Rollback();
}

void TFImportacionTien21::MuestraPagina(QTabWidget* tabs, int indice) {
  // The previous blocked state is restored, so a call made while signals are already blocked
  // leaves them blocked.
  const bool antes = tabs->blockSignals(true);
  tabs->setCurrentIndex(indice);
  tabs->blockSignals(antes);
}

void TFImportacionTien21::SetEstadoTexto(const QString& texto) { StatusPanel1->setText(texto); }

void TFImportacionTien21::ClearArticulos() {
  // Empties only the article rows; the delivery list stays as it is.
  carga_.Articulos().Clear();
  acImportar->setEnabled(false);
}

QString TFImportacionTien21::TextoEstado() const {
  // Counter names are the page prefix plus Importados, Errores or Existentes. Example: on the
  // delivery page with 12 rows and counts 10, 1 and 1, the text is "12 albaranes cargados.
  // (Importados: 10 / Errores: 1 / Existentes: 1)". With all counts at 0, only the first sentence
  // shows.
  const bool albaranes = pcImport->currentIndex() == kPaginaAlbaranes;
  const char* prefijo = albaranes ? "Albaranes" : "Articulos";
  const int importados = Contador((std::string(prefijo) + "Importados").c_str());
  const int errores = Contador((std::string(prefijo) + "Errores").c_str());
  const int existentes = Contador((std::string(prefijo) + "Existentes").c_str());
  const size_t filas =
      albaranes ? modeloAlbaranes_->Registros().Count() : modeloArticulos_->Registros().Count();
  QString texto = QString::number(filas) + (albaranes ? QStringLiteral(" albaranes cargados. ")
                                                      : QStringLiteral(" artículos cargados. "));
  if (importados > 0 || errores > 0 || existentes > 0)
    texto += QStringLiteral(" (Importados: %1 / Errores: %2 / Existentes: %3)")
                 .arg(importados)
                 .arg(errores)
                 .arg(existentes);
  return texto;
}

void TFImportacionTien21::RefreshEstado() {
  Titulo->setText(QStringLiteral("Importación de ") + pcImport->tabText(pcImport->currentIndex()) +
                  QStringLiteral(" de Tien21"));
  RotuloImportar();
  // Off during the refresh, then re-enabled when either list has rows, whichever page is shown;
  // bbImportarUpdate looks only at the current page instead.
  acImportar->setEnabled(false);
  tsConfiguracion->setEnabled(true);
  pbBarraProgreso->setVisible(false);
  SetProcesando(false);
  SetEstadoTexto(TextoEstado());
  // Every refresh ends any open work in the shared transaction.
  Desactiva();
  acImportar->setEnabled(!carga_.Articulos().Empty() || !carga_.Albaranes().Empty());
}

void TFImportacionTien21::pcImportChange() {
  RotuloImportar();
  SetEstadoTexto(TextoEstado());
  // After a page change, the button follows only the rows of that page.
  bbImportarUpdate();
}

void TFImportacionTien21::RotuloImportar() {
  // Whoever changes the page (the user, or a load showing its list), the
  // button names what it imports.
  acImportar->setText(pcImport->currentIndex() == kPaginaAlbaranes
                          ? QStringLiteral("  Importar Albaranes")
                          : QStringLiteral("  Importar Artículos"));
}

void TFImportacionTien21::bbImportarUpdate() {
  const bool albaranes = pcImport->currentIndex() == kPaginaAlbaranes;
  acImportar->setEnabled(albaranes ? !carga_.Albaranes().Empty() : !carga_.Articulos().Empty());
}

void TFImportacionTien21::pcTien21Change() {
  // Leaving the settings page with unsaved edits sends the user back; MuestraPagina blocks
  // signals, so this handler does not run again.
  if (pcTien21->currentIndex() != kPaginaConfiguracion && configModificada_) {
    MuestraPagina(pcTien21, kPaginaConfiguracion);
    ui::ShowMessage(S(windowTitle()), "Debes guardar la configuración antes de salir.",
                    ui::MsgIcon::None, ui::mbOK);
    return;
  }
  RefreshEstado();
}

void TFImportacionTien21::AddIncidencia(const std::string& descripcion, int imagen) {
  estado_.AddIncidencia(descripcion, imagen);
}

void TFImportacionTien21::acDetenerUpdate() {
  // Enabled only while a routine runs; the button copies the action.
  acDetener->setEnabled(Procesando());
  bbDetener->setEnabled(acDetener->isEnabled());
}

void TFImportacionTien21::acDetenerExecute() {
  if (!Procesando()) return;
  if (ui::ShowMessage(S(windowTitle()), "¿Desea detener el proceso?", ui::MsgIcon::Question,
                      ui::mbYesNo) != ui::ModalResult::Yes)
    return;
  // The rollback of the shared transaction is handed to estado_ together with the stop request.
  estado_.Detener([] {
    db::Transaction* tr = ConexionFormularios().IBTransaction;
    if (tr != nullptr && tr->InTransaction()) tr->Rollback();
  });
  acDetenerUpdate();
}

void TFImportacionTien21::bbImportarClick() {
  // The guard fails when a routine is already running, so a second click does nothing.
  TEstadoProceso::TEjecucion ejecucion(estado_);
  if (!ejecucion) return;
  pcTien21->setEnabled(false);
  pcImport->setEnabled(false);
  tsConfiguracion->setEnabled(false);
  Titulo->setText(QStringLiteral("Importación de ") + pcImport->tabText(pcImport->currentIndex()) +
                  QStringLiteral(" de Tien21"));
  // The page shown picks the import; each import builds its own context from the current edits.
  if (pcImport->currentIndex() == kPaginaAlbaranes)
    ImportAlbaranes();
  else
    ImportArticulos();
  pcTien21->setEnabled(true);
  pcImport->setEnabled(true);
  tsConfiguracion->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Imports

// What the window does around an import run.
class TFImportacionTien21::TDestinoImport : public tien21::TDestinoImportTien21 {
public:
  explicit TDestinoImport(TFImportacionTien21& form) : f_(form) {}
  void Cursor(bool espera) override {
    // Repeated calls with true keep a single hourglass; false drops it.
    if (espera && !cursor_) cursor_ = std::make_unique<ui::CursorEspera>();
    if (!espera) cursor_.reset();
  }
  void MuestraConfiguracion() override {
    // Opens the settings page with signals blocked, so pcTien21Change's unsaved-changes check does
    // not run.
    TFImportacionTien21::MuestraPagina(f_.pcTien21, kPaginaConfiguracion);
  }
  void MuestraFila(bool articulos, size_t fila) override {
    QTreeView* v = articulos ? f_.lvArticulos : f_.lvAlbaranes;
    if (auto* m = v->model(); m && v->isVisible()) v->scrollTo(m->index(static_cast<int>(fila), 0));
  }
  void RefreshEstado() override { f_.RefreshEstado(); }

private:
  TFImportacionTien21& f_;
  std::unique_ptr<ui::CursorEspera> cursor_;
};

// Returns false and runs nothing when there is no database or transaction. Otherwise it reads the
// settings from the edits as they are now and takes the default warehouse, VAT-included flag and
// portes VAT from the configuration when one exists; without one, TAjustesTien21's defaults stand.
// It then builds an importer that lives only for this call.
template <class F>
bool TFImportacionTien21::ConImportacion(F&& paso) {
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr) return false;
  tien21::TAjustesTien21 aj;
  aj.serie = S(edSerie->text());
  aj.almacen = S(edAlmacen->text());
  aj.iva = S(edIva->text());
  aj.codUgesa = S(edCodUgesa->text());
  if (TConfigAlmacen* cfg = c.ConfigAlmacen) {
    aj.almacenDefecto = cfg->GetAlmacenDefecto();
    aj.ivaIncPrecios = cfg->GetIvaIncPrecios();
    aj.codIvaPortes = cfg->GetCodIvaPortes();
  }
  if (c.Usuario != nullptr) aj.vendedor = c.Usuario->Vendedor;
  TDestinoImport destino(*this);
  // The context points at the local destino, which outlives the importer built next.
  tien21::TContextoTien21 contexto{*c.AlmacenDB,     *c.IBTransaction,      estado_, carga_, aj,
                                   S(windowTitle()), S(TituloAplicacion()), &destino};
  tien21::TImportacionTien21 importacion(contexto);
  paso(importacion);
  return true;
}

void TFImportacionTien21::ImportArticulos() {
  ConImportacion([](tien21::TImportacionTien21& i) { i.ImportArticulos(); });
}

void TFImportacionTien21::ImportAlbaranes() {
  ConImportacion([](tien21::TImportacionTien21& i) { i.ImportAlbaranes(); });
}

bool TFImportacionTien21::InsertArticulo(int fila, const std::string& codigo, double importe,
                                         double unidades) {
  // hecho stays false when ConImportacion has no database to run with; the same holds for the
  // wrappers below.
  bool hecho = false;
  ConImportacion([&](tien21::TImportacionTien21& i) {
    hecho = i.InsertArticulo(fila, codigo, importe, unidades);
  });
  return hecho;
}

bool TFImportacionTien21::UpdateArticulo(const std::string& codigo, double importe,
                                         double unidades) {
  bool hecho = false;
  ConImportacion(
      [&](tien21::TImportacionTien21& i) { hecho = i.UpdateArticulo(codigo, importe, unidades); });
  return hecho;
}

bool TFImportacionTien21::AddArticuloAlmacen(TArticulo& articulo) {
  bool hecho = false;
  ConImportacion([&](tien21::TImportacionTien21& i) { hecho = i.AddArticuloAlmacen(articulo); });
  return hecho;
}

std::string TFImportacionTien21::FindAlbaranCompra(const std::string& referencia) {
  // Stays empty both when no note matches and when there is no database.
  std::string texto;
  ConImportacion([&](tien21::TImportacionTien21& i) { texto = i.FindAlbaranCompra(referencia); });
  return texto;
}

// ---------------------------------------------------------------------------
// Settings checks and searches

void TFImportacionTien21::edSerieExit() {
  // Clicking the search button moves the focus there; the check then waits for the search instead
  // of rejecting the text first.
  if (bbBuscarSerie->hasFocus()) return;
  TConexionFormularios& c = ConexionFormularios();
  int codigo = 0;
  bool existe = false;
  // Text that is not a number, or a missing connection, counts as a missing series.
  if (c.AlmacenDB != nullptr && c.IBTransaction != nullptr &&
      TryStrToInt(S(edSerie->text()), codigo)) {
    TSerie serie;
    serie.SetSerie(codigo);
    db::Query query(*c.AlmacenDB, *c.IBTransaction);
    existe = serie.Select(query) > 0;
  }
  if (existe) return;
  ui::ShowMessage(S(windowTitle()), "Serie no existente", ui::MsgIcon::Stop, ui::mbOK);
  // Resets to 0 and keeps the focus on the edit, so the user must choose again.
  edSerie->setText("0");
  edSerie->setFocus();
}

void TFImportacionTien21::edAlmacenExit() {
  if (bbAlmacen->hasFocus()) return;
  TConexionFormularios& c = ConexionFormularios();
  const std::string codigo = S(edAlmacen->text());
  bool existe = false;
  // ALMACEN_ is three characters wide: a longer code names none.
  if (c.AlmacenDB != nullptr && c.IBTransaction != nullptr &&
      codigo.size() <= TAlmacen::kAnchoCodigo) {
    TAlmacen almacen;
    almacen.SetCodigoAlmacen(codigo);
    db::Query query(*c.AlmacenDB, *c.IBTransaction);
    existe = almacen.Select(query) > 0;
  }
  if (existe) return;
  ui::ShowMessage(S(windowTitle()), "Almacén no existente", ui::MsgIcon::Stop, ui::mbOK);
  // The warehouse code is text, so it is cleared instead of set to 0.
  edAlmacen->clear();
  edAlmacen->setFocus();
}

void TFImportacionTien21::edIvaExit() {
  if (bbIva->hasFocus()) return;
  TConexionFormularios& c = ConexionFormularios();
  int codigo = 0;
  bool existe = false;
  if (c.AlmacenDB != nullptr && c.IBTransaction != nullptr &&
      TryStrToInt(S(edIva->text()), codigo)) {
    TIva iva;
    iva.SetCodigoIva(codigo);
    db::Query query(*c.AlmacenDB, *c.IBTransaction);
    existe = iva.Select(query) > 0;
  }
  if (existe) return;
  ui::ShowMessage(S(windowTitle()), "IVA no existente", ui::MsgIcon::Stop, ui::mbOK);
  // Like the series, a failed IVA check resets to 0 and keeps the focus.
  edIva->setText("0");
  edIva->setFocus();
}

void TFImportacionTien21::bbBuscarSerieClick() {
  TFBuscarSerie buscar(nullptr);
  // A series that is not a number opens the search at 0.
  buscar.Codigo = StrToIntDef(S(edSerie->text()), 0);
  if (buscar.ShowModal() == ui::ModalResultCode(ui::ModalResult::OK))
    edSerie->setText(QString::number(buscar.Codigo));
}

void TFImportacionTien21::bbAlmacenClick() {
  TFBuscarAlmacen buscar(nullptr);
  // The warehouse search works on the code as text.
  buscar.Codigo = edAlmacen->text();
  if (buscar.ShowModal() == ui::ModalResultCode(ui::ModalResult::OK))
    edAlmacen->setText(buscar.Codigo);
}

void TFImportacionTien21::bbIvaClick() {
  TFBuscarIva buscar(nullptr);
  buscar.Codigo = StrToIntDef(S(edIva->text()), 0);
  if (buscar.ShowModal() == ui::ModalResultCode(ui::ModalResult::OK))
    edIva->setText(QString::number(buscar.Codigo));
}

void TFImportacionTien21::bbDirectorioClick() {
  std::string ruta;
  // Starts at the current folder; a cancelled pick leaves the edit unchanged.
  if (ui::Dialogs().PickFolder(S(windowTitle()), Carpeta(), ruta)) edDirectorio->setText(Q(ruta));
}

// ---------------------------------------------------------------------------
// Download, scan and loads

void TFImportacionTien21::MuestraError(const std::exception& e) {
  ui::ShowMessage(S(windowTitle()), std::string("Error: '") + e.what(), ui::MsgIcon::None,
                  ui::mbOK);
}

void TFImportacionTien21::bbDescargarClick() {
  TEstadoProceso::TEjecucion ejecucion(estado_);
  if (!ejecucion) return;
  // Logged once the guard is held; the closing incidence is logged whatever happens inside.
  AddIncidencia("Inicio de descarga de datos desde el FTP.", tien21::kImagenProgreso);
  {
    ui::CursorEspera cursor;
    // Lets the hourglass and the disabled widgets paint before the blocking work.
    QApplication::processEvents();
    RefreshEstado();
    Desactiva();
    // Only the delivery list is emptied before the download.
    carga_.Albaranes().Clear();
    tsConfiguracion->setEnabled(false);
    acImportar->setEnabled(false);
    SetProcesando(true);
    QApplication::processEvents();
    try {
      // The scan runs only after a successful download; the download reports its own problems
      // through the incidence list and message boxes.
      if (DownloadFicheros()) {
        QApplication::processEvents();
        ScanFicheros();
        RefreshEstado();
        QApplication::processEvents();
      }
    } catch (const std::exception& e) {
      // The hourglass ends before the error box, so the box is not shown under it.
      cursor.Termina();
      MuestraError(e);
    }
  }
  // Reached on success and on failure alike, so the run flag and the stop button are reset even
  // after an exception.
  SetProcesando(false);
  AddIncidencia("Descarga de datos finalizada.", tien21::kImagenProgreso);
}

bool TFImportacionTien21::DownloadFicheros() {
  // The bar's range is set during the download, in KiB, through avisos.maximo.
  pbBarraProgreso->setValue(0);
  pbBarraProgreso->setVisible(true);
  bbDescargar->setEnabled(false);
  pcTien21->setEnabled(false);
  bool resultado = false;
  {
    ui::CursorEspera cursor;
    const TConexionFtp conexion = tien21::ConexionTien21(
        S(edFTPDireccion->text()), S(edFTPPort->text()), S(edFTPUsuario->text()),
        S(edFTPContrasena->text()), esperaConexionFtpMs_);
    TAvisosFtp avisos;
    avisos.incidencia = [this](const std::string& texto, int imagen) {
      AddIncidencia(texto, imagen);
    };
    avisos.estado = [this](const std::string& texto) {
      SetEstadoTexto(Q(texto));
      // Each status text also lets the window's events run during the transfer.
      QApplication::processEvents();
    };
    avisos.mensaje = [this](const std::string& texto) {
      ui::ShowMessage(S(windowTitle()), texto, ui::MsgIcon::None, ui::mbOK);
    };
    avisos.maximo = [this](int kib) { pbBarraProgreso->setMaximum(kib); };
    avisos.posicion = [this](int kib) {
      // Positions past the maximum are not shown, leaving the bar at its last value.
      if (kib <= pbBarraProgreso->maximum()) pbBarraProgreso->setValue(kib);
    };
    resultado = tien21::DescargarFicheros(conexion, Carpeta(), avisos);
  }
  // Restored whatever the download returned.
  bbDescargar->setEnabled(true);
  pcTien21->setEnabled(true);
  pbBarraProgreso->setVisible(false);
  return resultado;
}

void TFImportacionTien21::ScanFicheros() {
  const std::string carpeta = Carpeta();
  // The trimmed file settings are joined to the folder. Example: folder /x and ARTICULOS.CSV give
  // /x/ARTICULOS.CSV, which BuscaEntradas then matches.
  const std::string patronArticulos = carpeta + "/" + Trim(S(edFileArticulos->text()));
  const std::string patronRutas = carpeta + "/" + Trim(S(edFileRutas->text()));
  const auto articulos = tien21::BuscaEntradas(patronArticulos);
  const auto rutas = tien21::BuscaEntradas(patronRutas);
  const std::string titulo = S(windowTitle());
  // With no file of either kind, nothing is loaded and the lists stay as they were.
  if (articulos.empty() && rutas.empty()) {
    ShowCustomMessageBox(
        "No se han encontrado ficheros de Artículos ni de Rutas en la ruta para para importación "
        "de datos.  Proceda a realizar la descarga desde UGESA.",
        titulo, 64, 0, true);
    return;
  }
  std::string texto = "Se han encontrado los siguientes ficheros para importar:\r\n\n";
  for (const auto* lista : {&articulos, &rutas}) {
    for (const tien21::TEntradaCarpeta& entrada : *lista) {
      // Folder entries are skipped; only files are listed.
      if (entrada.carpeta) continue;
      try {
        TDateTime fecha = 0;
        // A file whose date cannot be read is listed with date 0.
        if (!tien21::GetFechaFichero(entrada.ruta, fecha)) fecha = 0;
        texto += entrada.nombre + "   (Fecha: " + FormatDateTime("dd/mm/yyyy", fecha) + ")\n";
      } catch (const std::exception&) {
        // A line that cannot be written is left out; the others stand.
      }
    }
  }
  texto += "\r\n¿Desea cargarlos para su importación?";
  // Both lists load only when the box returns 6; any other answer only refreshes the status.
  if (ShowCustomMessageBox(texto, titulo, 68, 0, true) == 6) {
    SetProcesando(true);
    // Counters start from zero before the loads, so the status reports this load only.
    for (const char* nombre : kContadores) estado_.SetContador(nombre, 0);
    // Articles load before deliveries; an exception from either passes to the caller, which shows
    // it.
    LoadArticulos();
    LoadAlbaranes();
    SetProcesando(false);
  }
  RefreshEstado();
}

void TFImportacionTien21::FormActivate() {
  // The loads let events through: the window must not close under them.
  TEstadoProceso::TEjecucion ejecucion(estado_);
  if (!ejecucion) return;
  // Errors from the scan or the loads end here, with a message and a status refresh.
  try {
    ScanFicheros();
  } catch (const std::exception& e) {
    MuestraError(e);
    RefreshEstado();
  }
}

// Reloading runs the same guarded scan the window runs after it is shown.
void TFImportacionTien21::bbRecargarFicherosClick() { FormActivate(); }

void TFImportacionTien21::LoadArticulos() {
  TDestinoForm destino(*this);
  // BeginUpdate and EndUpdate stay paired even when the load throws; the exception is then passed
  // on.
  modeloArticulos_->BeginUpdate();
  try {
    // The file name is trimmed here, unlike the delivery pattern.
    carga_.LoadArticulos(Carpeta(), Trim(S(edFileArticulos->text())), estado_, &destino);
  } catch (...) {
    modeloArticulos_->EndUpdate();
    throw;
  }
  modeloArticulos_->EndUpdate();
}

void TFImportacionTien21::LoadAlbaranes() {
  TDestinoForm destino(*this);
  modeloAlbaranes_->BeginUpdate();
  try {
    // As typed: the pattern of this load is not trimmed.
    carga_.LoadAlbaranes(Carpeta(), S(edFileRutas->text()), estado_, &destino);
  } catch (...) {
    modeloAlbaranes_->EndUpdate();
    throw;
  }
  modeloAlbaranes_->EndUpdate();
}

void TFImportacionTien21::FillArticulo(int fila) {
  // Negative rows are ignored; other rows are completed through the load, just as the article
  // model does.
  if (fila >= 0) carga_.FillArticulo(static_cast<size_t>(fila));
}
