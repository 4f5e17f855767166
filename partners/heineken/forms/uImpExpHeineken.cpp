/*
 * Builds in code a window with three pages: importing the partner's customer and article files,
 * filtering and exporting data, and the settings. Loading reads one file from the import folder
 * into a list model, marking codes already stored. Importing hands that list to the import
 * routines through a context that carries the database, the run state and callbacks to scroll the
 * list and set the status text. The run state estado_ holds the counters, the stop request and the
 * progress, which TVistaForm repaints at a limited rate. RefreshEstado recomputes title, buttons
 * and status text after each change and rolls back the main transaction. Settings are read into
 * the edits on construction and written back on save or close.
 */
#include "partners/heineken/forms/uImpExpHeineken.h"

#include <exception>
#include <filesystem>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "config/ConfigAlmacen.h"
#include "model/articles/Almacen.h"
#include "partners/core/ArticuloAlmacen.h"
#include "partners/core/FicherosCarpeta.h"
#include "partners/forms/ArmazonSocio.h"
#include "partners/forms/ModeloRegistros.h"
#include "partners/forms/SalidaCampo.h"
#include "partners/forms/VistaProcesoQt.h"
#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/ImportacionHeineken.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "ui/ConexionFormularios.h"
#include "ui/CursorEspera.h"
#include "ui/ExListView.h"
#include "ui/FBuscarAlmacen.h"
#include "ui/FBusquedaBaseForm.h"
#include "ui/FPideCodigoArticulo.h"
#include "util/widgets/ImageList.h"

namespace {

// Live windows of this class: incremented in the constructor, decremented in the destructor and
// read through Vivos().
int vivos = 0;

QString Q(const std::string& texto) { return QString::fromStdString(texto); }
std::string S(const QString& texto) { return texto.toStdString(); }

// Builds a named edit with a maximum length and an optional tooltip, which is read as UTF-8 so
// accented help texts keep their letters.
QLineEdit* Edit(QWidget* padre, const char* nombre, int maximo, const char* ayuda = nullptr) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  e->setMaxLength(maximo);
  if (ayuda != nullptr) e->setToolTip(QString::fromUtf8(ayuda));
  return e;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto,
                   const char* ayuda = nullptr) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  if (ayuda != nullptr) b->setToolTip(QString::fromUtf8(ayuda));
  return b;
}

QCheckBox* Casilla(QWidget* padre, const char* nombre, const QString& texto, bool marcada) {
  auto* c = new QCheckBox(texto, padre);
  c->setObjectName(nombre);
  c->setChecked(marcada);
  return c;
}

// The icon index refers to the shared image list; when that list is not found, the tab shows its
// text only.
QWidget* Pagina(QTabWidget* tabs, const char* nombre, const QString& texto, TImageList* iconos,
                int icono) {
  auto* w = new QWidget(tabs);
  w->setObjectName(nombre);
  if (iconos != nullptr)
    tabs->addTab(w, iconos->Icon(icono), texto);
  else
    tabs->addTab(w, texto);
  return w;
}

TExListView* Lista(QWidget* padre, const char* nombre) {
  auto* v = new TExListView(padre);
  v->setObjectName(nombre);
  return v;
}

// A list with its columns and nothing to show yet: the export lists, which
// the filters fill.
TModeloRegistros* Modelo(TRegistrosCargados& registros, QObject* padre,
                         std::vector<TColumnaRegistros> columnas, TImageList* imagenes,
                         TExListView& vista) {
  // The model gets its columns, its state pictures and its view here; the caller may drop the
  // returned pointer, because the model is parented to padre.
  auto* modelo = new TModeloRegistros(registros, padre);
  modelo->SetColumnas(std::move(columnas));
  modelo->SetImagenes(imagenes);
  modelo->Vincula(vista);
  return modelo;
}

// The Windows archiver folder the settings give by default, in any case and
// with either separator.
bool EsCarpetaArjWindows(const std::string& carpeta) {
  // Example: "c:/arj32" becomes "c:\arj32" and matches; "C:\ARJ32\bin" does not match and is kept
  // as written.
  return SameText(StringReplaceAll(carpeta, "/", "\\"), "C:\\ARJ32");
}

// The sub-page captions the title and the refresh go by.
constexpr int kImportClientes = 0;  // the other import page holds the articles
// These indices must follow the order in which CreaExportacion adds the export pages: Clientes,
// Albaranes, Ventas, Albaranes Resumen.
constexpr int kExportClientes = 0;
constexpr int kExportAlbaranes = 1;
constexpr int kExportVentas = 2;
constexpr int kExportResumen = 3;

// LoadAlbaranesResumen joins these fragments with newlines, and each fragment ends in a space. The
// query gives one row per summary number above zero, over stock exits of type 10 with STOCK 'S',
// with note and line counts, first and last note number and date, and quantity and amount sums.
// The highest summary number comes first.
constexpr const char* kConsultaResumen[] = {
    "SELECT COUNT(DISTINCT(NUMERO_)) AS NUMERO_ALBARANES, COUNT(*) AS NUMERO_LINEAS, "
    "MIN(NUMERO_) AS MIN_ALBARAN, MAX(NUMERO_) AS MAX_ALBARAN, ",
    "MIN(CAST(SA.FECHA AS DATE)) AS MIN_FECHA, MAX(CAST(SA.FECHA AS DATE)) AS MAX_FECHA, "
    "SUM(CANTIDAD) AS CANTIDAD, SUM(IMPORTETOTAL) AS IMPORTE, ALBARANRESUMEN_HEINEKEN ",
    "FROM LINEASALIDA LS ",
    "LEFT JOIN SALIDAALMACEN SA ON (LS.TIPO_=SA.TIPO_) AND (LS.SERIE_=SA.SERIE_) AND "
    "(LS.NUMERO_=SA.NUMEROSALIDA_) ",
    "WHERE SA.TIPO_ = 10 AND SA.STOCK = 'S' AND ALBARANRESUMEN_HEINEKEN > 0 ",
    "GROUP BY ALBARANRESUMEN_HEINEKEN ",
    "ORDER BY ALBARANRESUMEN_HEINEKEN DESC ",
};

// A date column as the data set shows it: the short date, empty for none.
std::string FechaCorta(const db::Field& campo) {
  // A null field gives an empty cell instead of a formatted zero date.
  return campo.IsNull() ? std::string() : FormatDateTime("dd/mm/yyyy", campo.AsDateTime());
}

}  // namespace

// The run state bound to the widgets, letting the window's events run and
// the bar and status text follow at most every few tens of milliseconds: a
// load of a hundred thousand records would otherwise spend most of its time
// repainting. The end of a run (the bar hidden) always shows at once.
class TFImpExpHeineken::TVistaForm : public TVistaProcesoQt {
public:
  using TVistaProcesoQt::TVistaProcesoQt;
  // The run state hands its own progress, which outlives the run: it is
  // read when it is shown, not copied per record.
  void ProgresoCambiado(const TProgreso& progreso) override {
    // Only a pointer is kept, and a newer call replaces it, so when repaints are delayed only the
    // latest state reaches the widgets.
    pendiente_ = &progreso;
    // A hidden bar marks the end of a run and is applied at once; otherwise the change is applied
    // only when the throttle window has passed.
    if (!progreso.visible || !Espera()) Aplica();
  }
  void ProcesaEventos() override {
    // Inside the interval both the repaint and the event processing are skipped, which is where a
    // long load saves its time.
    if (Espera()) return;
    // The clock restarts before applying, so the next interval is measured from this repaint.
    reloj_.start();
    Aplica();
    TVistaProcesoQt::ProcesaEventos();
  }
  // Milliseconds between repaints, changed through SetIntervaloEventos; 0 or less turns the
  // throttling off.
  int intervalo = 30;

private:
  // A clock that was never started is invalid, so the very first call never waits.
  bool Espera() const { return intervalo > 0 && reloj_.isValid() && reloj_.elapsed() < intervalo; }
  void Aplica() {
    if (pendiente_ == nullptr) return;
    const TProgreso* progreso = pendiente_;
    // Cleared before forwarding, so a repeated call with no new progress repaints nothing.
    pendiente_ = nullptr;
    TVistaProcesoQt::ProgresoCambiado(*progreso);
  }
  QElapsedTimer reloj_;
  const TProgreso* pendiente_ = nullptr;  // the run state's; not owned
};

// The order of the steps matters. The components must exist before the view is built around the
// progress bar, and before LeeAjustes fills the edits.
TFImpExpHeineken::TFImpExpHeineken(QWidget* owner) : QDialog(owner) {
  ++vivos;
  // 1. The window and its components.
  setObjectName("FImpExpHeineken");
  setWindowTitle(QStringLiteral("Importación Datos Heineken"));
  CreaImagenes();
  CreaComponentes();
  resize(909, 562);
  setMinimumSize(800, 600);

  TConexionFormularios& c = ConexionFormularios();
  // The four queries and SQL are created only when both the database and the main transaction
  // exist; SQLAux also needs the auxiliary transaction. Code using them checks for null.
  if (c.AlmacenDB != nullptr && c.IBTransaction != nullptr) {
    Query = std::make_unique<db::Query>(*c.AlmacenDB, *c.IBTransaction);
    Query1 = std::make_unique<db::Query>(*c.AlmacenDB, *c.IBTransaction);
    Query2 = std::make_unique<db::Query>(*c.AlmacenDB, *c.IBTransaction);
    QueryAux = std::make_unique<db::Query>(*c.AlmacenDB, *c.IBTransaction);
    SQL = std::make_unique<db::Statement>(*c.AlmacenDB, *c.IBTransaction);
    if (c.IBTransactionAux != nullptr)
      SQLAux = std::make_unique<db::Statement>(*c.AlmacenDB, *c.IBTransactionAux);
  }

  // Built after CreaComponentes because it keeps pbBarraProgreso; status text reaches StatusPanel1
  // through SetEstadoTexto.
  vista_ = std::make_unique<TVistaForm>(pbBarraProgreso, nullptr,
                                        [this](const QString& t) { SetEstadoTexto(t); });
  // The destructor unbinds this, so the run state keeps no pointer to the view once the window is
  // destroyed.
  estado_.Vincula(vista_.get());

  // 2. The settings; 3. no transaction left open; 4. empty lists.
  LeeAjustes();
  Desactiva();
  ClearListas();
  // 5. Every count at 0.
  for (const char* nombre : heineken::kContadores) estado_.SetContador(nombre, 0);
  // 6. "Importación", sub-page "Clientes"; the export's first sub-page.
  MuestraPagina(pcImport, kImportClientes);
  MuestraPagina(pcExport, kExportClientes);
  MuestraPagina(pcHeineken, 0);
  // 7. and 8.
  RefreshEstado();
  // Needs a query. An exception from the load leaves the constructor with the query closed.
  if (Query) LoadAlbaranesResumen();
}

TFImpExpHeineken::~TFImpExpHeineken() {
  estado_.Vincula(nullptr);
  --vivos;
}

int TFImpExpHeineken::Vivos() { return vivos; }

// 0 turns off the repaint throttling of TVistaForm.
void TFImpExpHeineken::SetIntervaloEventos(int ms) { vista_->intervalo = ms; }

void TFImpExpHeineken::MuestraFila(QAbstractItemView* lista, size_t fila) {
  vista_->MuestraFila(lista, fila);
}

int TFImpExpHeineken::ShowModal() { return ui::ModalResultCode(ui::Dialogs().RunModal(*this)); }

ui::ModalResult TFImpExpHeineken::ExecModal() {
  // The window opens centred on the screen it is shown on.
  if (QScreen* pantalla = screen()) {
    QRect zona = geometry();
    zona.moveCenter(pantalla->availableGeometry().center());
    move(zona.topLeft());
  }
  // QDialog::Accepted is the only OK result; a rejected or closed window counts as Cancel.
  return exec() == QDialog::Accepted ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

void TFImpExpHeineken::CreaImagenes() {
  // Our own pictures, drawn once: the lists only need to tell four states
  // apart, and the other indices stay blank.
  ImageList = std::make_unique<TImageList>(16, 16);
  // The loop counter is the image index, so each named icon constant must be below 10 to get its
  // picture.
  for (int i = 0; i < 10; ++i) {
    QImage imagen(16, 16, QImage::Format_ARGB32);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    switch (i) {
      case heineken::kIconoActualizar:
        p.setPen(QPen(QColor(40, 90, 170), 2.2));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        p.drawLine(QPointF(9, 4), QPointF(13, 8));
        p.drawLine(QPointF(9, 12), QPointF(13, 8));
        break;
      case heineken::kIconoError:
        p.setPen(QPen(QColor(200, 40, 40), 2.4));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
      case heineken::kIconoAlta:
        p.setPen(QPen(QColor(30, 140, 60), 2.4));
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
      case heineken::kIconoHecho:
        p.setPen(QPen(QColor(30, 140, 60), 2.4));
        p.drawLine(QPointF(3, 8.5), QPointF(6.5, 12));
        p.drawLine(QPointF(6.5, 12), QPointF(13, 4));
        break;
      default:
        break;
    }
    // The painter must end before the image is added, so every stroke is in the copy the list
    // keeps.
    p.end();
    ImageList->Add(imagen);
  }
}

void TFImpExpHeineken::CreaComponentes() {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::StyledPanel);
  auto* cabecera = new QHBoxLayout(Panel1);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(48, 48);
  // The header picture is the 16-pixel update icon scaled to 48 pixels.
  Image1->setPixmap(QPixmap::fromImage(
      ImageList->Image(heineken::kIconoActualizar).scaled(48, 48, Qt::KeepAspectRatio)));
  Titulo = new QLabel(QStringLiteral("Filtro Importación Heineken"), Panel1);
  Titulo->setObjectName("Titulo");
  QFont fuente = Titulo->font();
  fuente.setBold(true);
  fuente.setPointSize(fuente.pointSize() + 3);
  Titulo->setFont(fuente);
  cabecera->addWidget(Image1);
  cabecera->addWidget(Titulo, 1);
  raiz->addWidget(Panel1);

  // The shared 32-pixel list may be missing; the icon size is then left alone and the Pagina calls
  // add text-only tabs.
  TImageList* iconos32 = FindImageList("Imagenes32");
  pcHeineken = new QTabWidget(this);
  pcHeineken->setObjectName("pcHeineken");
  if (iconos32 != nullptr) pcHeineken->setIconSize(QSize(32, 32));
  tsImportacion =
      Pagina(pcHeineken, "tsImportacion", QStringLiteral("  Importación  "), iconos32, 33);
  tsExportacion =
      Pagina(pcHeineken, "tsExportacion", QStringLiteral(" Exportación "), iconos32, 28);
  tsConfiguracion =
      Pagina(pcHeineken, "tsConfiguracion", QStringLiteral("Configuración"), iconos32, 0);
  auto* centro = new QVBoxLayout;
  centro->setContentsMargins(4, 4, 4, 4);
  centro->addWidget(pcHeineken, 1);
  raiz->addLayout(centro, 1);

  CreaImportacion();
  CreaExportacion();
  CreaConfiguracion();

  // Laid over the first panel; shown only while a load runs.
  const TBarraEstado barra =
      CreaBarraEstado(this, {"StatusBar",
                             {{"StatusPanel0", 420}, {"StatusPanel1", 150, 1}},
                             "pbBarraProgreso",
                             0,
                             QRect(0, 0, 420, 18)});
  // The panels come in the order given above: StatusPanel0 is 420 pixels wide, and StatusPanel1
  // stretches and carries the status text.
  StatusBar = barra.barra;
  StatusPanel0 = barra.paneles[0];
  StatusPanel1 = barra.paneles[1];
  pbBarraProgreso = barra.progreso;
  raiz->addWidget(StatusBar);
}

void TFImpExpHeineken::CreaImportacion() {
  TImageList* iconos16 = FindImageList("Imagenes16");
  auto* l = new QVBoxLayout(tsImportacion);
  pcImport = new QTabWidget(tsImportacion);
  pcImport->setObjectName("pcImport");
  // 44 and 33 are indices into the shared 16-pixel list.
  tsClientes = Pagina(pcImport, "tsClientes", QStringLiteral("Clientes"), iconos16, 44);
  tsArticulos = Pagina(pcImport, "tsArticulos", QStringLiteral("Artículos"), iconos16, 33);
  lvClientes = Lista(tsClientes, "lvClientes");
  lvArticulos = Lista(tsArticulos, "lvArticulos");
  {
    auto* pl = new QVBoxLayout(tsClientes);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(lvClientes);
  }
  {
    auto* pl = new QVBoxLayout(tsArticulos);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(lvArticulos);
    // Articles are always stored under Heineken's code; the choice is kept
    // for the import, never offered.
    cbUsarCodigosHeineken =
        Casilla(tsArticulos, "cbUsarCodigosHeineken",
                QStringLiteral("Guardar artículos con el código de artículo de Heineken"), true);
    cbUsarCodigosHeineken->setVisible(false);
    pl->addWidget(cbUsarCodigosHeineken);
  }
  l->addWidget(pcImport, 1);
  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  bbCargar =
      Boton(tsImportacion, "bbCargar", QStringLiteral("Cargar"), "Cargar Ficheros de Importación");
  bbImportar = Boton(tsImportacion, "bbImportar", QStringLiteral("Importar"), "Importar datos");
  // RefreshEstado enables it only once the current sub-page has loaded records.
  bbImportar->setEnabled(false);
  botones->addWidget(bbCargar);
  botones->addWidget(bbImportar);
  l->addLayout(botones);

  // The first 20-pixel column holds the state picture from ImageList.
  modeloClientes_ = Modelo(clientes_, this,
                           {{"", 20},
                            {"Concesionario", 0},
                            {"FechaAlta", 0},
                            {"TipoCliente", 0},
                            {"Cod. HESA", 100},
                            {"CIF", 100},
                            {"TipoEstablecimiento", 0},
                            {"Nombre", 100},
                            {"RazonSocial", 70},
                            {QStringLiteral("Dirección"), 100},
                            {"CP", 100},
                            {QStringLiteral("Población"), 150},
                            {"Telefono", 0},
                            {"Fax", 0},
                            {QStringLiteral("Relación"), 0},
                            {QStringLiteral("Situación"), 0},
                            {"Identicke", 0},
                            {"TipoRegistro", 70}},
                           ImageList.get(), *lvClientes);
  modeloArticulos_ = Modelo(articulos_, this,
                            {{"", 20},
                             {QStringLiteral("Cód. Artículo"), 90},
                             {QStringLiteral("Código HESA"), 110},
                             {"Concesionario", 90},
                             {"Fecha", 75},
                             {"Moneda", 0},
                             {QStringLiteral("Descripción"), 220},
                             {"Tipo Iva", 0},
                             {"Volumen", 0},
                             {"Tipo Envase", 75},
                             {"Uds Caja", 60, Qt::AlignRight},
                             {"Caj Palet", 60, Qt::AlignRight},
                             {"Peso", 60, Qt::AlignRight},
                             {"CodigoBarras", 100},
                             {"Punto Verde", 0},
                             {"Codigo Fianza", 0},
                             {"Tipo Reg", 60}},
                            ImageList.get(), *lvArticulos);

  // A sub-page change recomputes title, button and status text for the new page.
  connect(pcImport, &QTabWidget::currentChanged, this, [this] { pcImportChange(); });
  connect(bbCargar, &QPushButton::clicked, this, [this] { bbCargarClick(); });
  connect(bbImportar, &QPushButton::clicked, this, [this] { bbImportarClick(); });
}

void TFImpExpHeineken::CreaExportacion() {
  TImageList* iconos16 = FindImageList("Imagenes16");
  auto* l = new QVBoxLayout(tsExportacion);
  pcExport = new QTabWidget(tsExportacion);
  pcExport->setObjectName("pcExport");
  TabSheet1 = Pagina(pcExport, "TabSheet1", QStringLiteral("Clientes"), iconos16, 44);
  TabSheet2 = Pagina(pcExport, "TabSheet2", QStringLiteral("Albaranes"), iconos16, 28);
  // The "list" page holds the sales lines.
  list = Pagina(pcExport, "list", QStringLiteral("Ventas"), iconos16, 28);
  TabSheet3 = Pagina(pcExport, "TabSheet3", QStringLiteral("Albaranes Resumen"), iconos16, 28);

  lvClientesExport = Lista(TabSheet1, "lvClientesExport");
  cbNombreInvertir = Casilla(TabSheet1, "cbNombreInvertir",
                             QStringLiteral("Exportar Razón Social como Nombre Comercial"), false);
  {
    auto* pl = new QVBoxLayout(TabSheet1);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(lvClientesExport, 1);
    pl->addWidget(cbNombreInvertir);
  }
  lvAlbaranesExport = Lista(TabSheet2, "lvAlbaranesExport");
  {
    auto* pl = new QVBoxLayout(TabSheet2);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(lvAlbaranesExport);
  }
  lvVentasExport = Lista(list, "lvVentasExport");
  {
    auto* pl = new QVBoxLayout(list);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(lvVentasExport);
  }
  lvAlbaranesResumen = Lista(TabSheet3, "lvAlbaranesResumen");
  {
    auto* pl = new QVBoxLayout(TabSheet3);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(lvAlbaranesResumen, 1);
    auto* listados = new QHBoxLayout;
    bbListadoArtTarvex =
        Boton(TabSheet3, "bbListadoArtTarvex", QStringLiteral("  Listado por artículo Tarvex-ERP"));
    bbListadoArtHESA =
        Boton(TabSheet3, "bbListadoArtHESA", QStringLiteral("  Listado por artículo Heineken "));
    bbListadoPortes = Boton(TabSheet3, "bbListadoPortes", QStringLiteral("  Listado de portes"));
    cbVistaPrevia = Casilla(TabSheet3, "cbVistaPrevia", QStringLiteral("Vista previa"), true);
    listados->addWidget(bbListadoArtTarvex);
    listados->addWidget(bbListadoArtHESA);
    listados->addWidget(bbListadoPortes);
    listados->addStretch(1);
    listados->addWidget(cbVistaPrevia);
    pl->addLayout(listados);
  }
  l->addWidget(pcExport, 1);
  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  bbFiltrarExportar = Boton(tsExportacion, "bbFiltrarExportar", QStringLiteral("Filtrar"),
                            "Filtrar datos para exportar");
  bbExportar = Boton(tsExportacion, "bbExportar", QStringLiteral("Exportar"), "Exportar datos");
  // RefreshEstado enables it only when the current export sub-page has filtered records.
  bbExportar->setEnabled(false);
  bbComprimir = Boton(tsExportacion, "bbComprimir", QStringLiteral("Comprimir"),
                      "Comprimir datos para enviar...");
  botones->addWidget(bbFiltrarExportar);
  botones->addWidget(bbExportar);
  botones->addWidget(bbComprimir);
  l->addLayout(botones);

  modeloClientesExport_ = Modelo(clientesExport_, this,
                                 {{"", 20},
                                  {"Fecha Alta", 75},
                                  {"Tipo", 40},
                                  {"Cod. Cliente", 75},
                                  {"Cod. HESA", 90},
                                  {"CIF", 90},
                                  {"Establ.", 50},
                                  {"Nombre", 150},
                                  {"Razon Social", 150},
                                  {QStringLiteral("Dirección"), 150},
                                  {"Cod. Postal", 75},
                                  {QStringLiteral("Población"), 120},
                                  {QStringLiteral("Teléfono"), 90},
                                  {"Fax", 90},
                                  {QStringLiteral("Situación"), 70},
                                  {"Cod. Vendedor", 0},
                                  {"Vendedor", 0},
                                  {"Cod.Ruta", 0},
                                  {"Ruta", 0},
                                  {"Fecha Modif.", 75}},
                                 ImageList.get(), *lvClientesExport);
  // Only the views keep these two models; the window owns them as their Qt parent.
  Modelo(albaranesExport_, this,
         {{"", 20},
          {QStringLiteral("Num. Albarán"), 100},
          {"Cliente HESA", 90},
          {QStringLiteral("Fecha Alb."), 75},
          {QStringLiteral("Fecha Env."), 75},
          {QStringLiteral("Cod. Artículo HESA"), 120},
          {"Articulo", 200},
          {"Tipo", 40},
          {"Cantidad", 75, Qt::AlignRight},
          {"Tipo Cliente HESA", 1},
          {"NumLinea", 1},
          {"Lote", 75}},
         ImageList.get(), *lvAlbaranesExport);
  Modelo(ventasExport_, this,
         {{"", 20},
          {"Fecha", 75},
          {"Tipo Cli.", 60},
          {"Cod. Cli.", 70},
          {QStringLiteral("Artículo"), 90},
          {"Ref. HESA", 100},
          {"Uds. Entreg.", 75, Qt::AlignRight},
          {"Imp. Ent.", 75, Qt::AlignRight},
          {"Uds. Dev.", 75, Qt::AlignRight},
          {"Imp. Dev.", 75, Qt::AlignRight},
          {"Uds. Prom.", 75, Qt::AlignRight},
          {"Imp. Prom.", 75, Qt::AlignRight},
          {"Imp. Dto.", 75, Qt::AlignRight}},
         ImageList.get(), *lvVentasExport);
  modeloResumen_ = Modelo(resumen_, this,
                          {{"", 20},
                           {QStringLiteral("Núm. Resumen"), 85},
                           {QStringLiteral("Núm. Albaranes"), 90},
                           {QStringLiteral("Núm. Lineas"), 85},
                           {QStringLiteral("Primer Albarán"), 100},
                           {QStringLiteral("Último Albarán"), 100},
                           {QStringLiteral("Fecha PrimerAlb."), 100},
                           {QStringLiteral("Fecha Último Alb."), 100}},
                          ImageList.get(), *lvAlbaranesResumen);
  // The summary list is read-only and keeps its selection in sight: the
  // listings print the selected row.
  lvAlbaranesResumen->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvAlbaranesResumen->setSelectionBehavior(QAbstractItemView::SelectRows);

  // Like the import tabs, each export sub-page change runs RefreshEstado.
  connect(pcExport, &QTabWidget::currentChanged, this, [this] { pcExportChange(); });
  connect(bbComprimir, &QPushButton::clicked, this, [this] { bbComprimirClick(); });
  connect(bbFiltrarExportar, &QPushButton::clicked, this, [this] { bbFiltrarExportarClick(); });
  connect(bbExportar, &QPushButton::clicked, this, [this] { bbExportarClick(); });
  connect(bbListadoArtTarvex, &QPushButton::clicked, this, [this] { bbListadoArtTarvexClick(); });
  connect(bbListadoArtHESA, &QPushButton::clicked, this, [this] { bbListadoArtHESAClick(); });
  connect(bbListadoPortes, &QPushButton::clicked, this, [this] { bbListadoPortesClick(); });
}

void TFImpExpHeineken::CreaConfiguracion() {
  auto* l = new QVBoxLayout(tsConfiguracion);
  auto* g = new QGridLayout;
  l->addLayout(g);
  int fila = 0;
  auto etiqueta = [&](const char* nombre, const char* texto) {
    auto* e = new QLabel(QString::fromUtf8(texto), tsConfiguracion);
    e->setObjectName(nombre);
    return e;
  };
  auto carpeta = [&](const char* etiquetaNombre, const char* texto, const char* nombre,
                     const char* boton, QLineEdit*& edit, QPushButton*& b) {
    // Chosen only through the folder picker: a folder typed by hand would
    // skip the reset the picker runs.
    edit = Edit(tsConfiguracion, nombre, 32767);
    edit->setReadOnly(true);
    b = Boton(tsConfiguracion, boton, QStringLiteral("..."));
    g->addWidget(etiqueta(etiquetaNombre, texto), fila, 0);
    g->addWidget(edit, fila, 1, 1, 3);
    g->addWidget(b, fila, 4);
    ++fila;
    // Any text change clears the loaded lists. LeeAjustes blocks these signals so that reading the
    // settings does not clear them.
    connect(edit, &QLineEdit::textChanged, this, [this] { edDirectorioChange(); });
    // The edit pointer is captured by value after being assigned above, so each button opens the
    // picker for its own edit.
    connect(b, &QPushButton::clicked, this, [this, edit] { EligeCarpeta(edit); });
  };
  carpeta("lbDirectorioImport", "Directorio de importacion:", "edDirectorioImport",
          "bbDirectorioImport", edDirectorioImport, bbDirectorioImport);
  carpeta("lbDirectorioExport", "Directorio de exportación:", "edDirectorioExport",
          "bbDirectorioExport", edDirectorioExport, bbDirectorioExport);
  carpeta("lbDirectorioARJ32", "Ubicación del programa ARJ32:", "edDirectorioARJ32",
          "bbDirectorioARJ32", edDirectorioARJ32, bbDirectorioARJ32);

  // Places two settings per grid row: one at column 0 stays on the current row, and one at column
  // 2 completes it and moves to the next. For example, transmission code and password share a row.
  auto campo = [&](const char* etiquetaNombre, const char* texto, QLineEdit* edit, int columna) {
    g->addWidget(etiqueta(etiquetaNombre, texto), fila, columna);
    g->addWidget(edit, fila, columna + 1);
    if (columna > 0) ++fila;
  };
  edCodigoTransmision = Edit(tsConfiguracion, "edCodigoTransmision", 10);
  edContrasenaTransmision = Edit(tsConfiguracion, "edContrasenaTransmision", 10);
  edContrasenaTransmision->setEchoMode(QLineEdit::Password);
  campo("lbCodigoTransmision", "Código de transmisión:", edCodigoTransmision, 0);
  campo("lbContrasenaTransmision", "Contraseña:", edContrasenaTransmision, 2);
  edCodigoConcesionario =
      Edit(tsConfiguracion, "edCodigoConcesionario", 10, "Codigo de Concesionario HESA");
  edLote = Edit(tsConfiguracion, "edLote", 10,
                "Nombre de la propiedad a incluir como LOTE en la transmisión.");
  campo("lbCodigoConcesionario", "Código concesionario:", edCodigoConcesionario, 0);
  campo("lbLote", "Propiedad LOTE:", edLote, 2);
  // Three characters; read-only, so it changes only through the warehouse search.
  edAlmacen = Edit(tsConfiguracion, "edAlmacen", 3, "Almacén al que importar los artículos...");
  edAlmacen->setReadOnly(true);
  bbBuscarAlmacen =
      Boton(tsConfiguracion, "bbBuscarAlmacen", QStringLiteral("..."), "Buscar Almacén...");
  {
    // Three characters: a short edit with its button beside it.
    edAlmacen->setFixedWidth(60);
    auto* almacen = new QHBoxLayout;
    almacen->addWidget(edAlmacen);
    almacen->addWidget(bbBuscarAlmacen);
    almacen->addStretch(1);
    // The row is not advanced here, so the next summary-number field at column 2 shares this row.
    g->addWidget(etiqueta("lbAlmacen", "Almacén:"), fila, 0);
    g->addLayout(almacen, fila, 1);
  }
  edSiguienteAlbaranResumen =
      Edit(tsConfiguracion, "edSiguienteAlbaranResumen", 10, "Siguiente albarán resumen...");
  campo("lbSiguienteAlbaranResumen", "Siguiente albarán resumen:", edSiguienteAlbaranResumen, 2);
  edSerieHeineken = Edit(tsConfiguracion, "edSerieHeineken", 10, "Serie Heineken");
  edCodHeinekenERP = Edit(tsConfiguracion, "edCodHeinekenERP", 10,
                          "Codigo de proveedor que tiene Heineken en TarvexERP");
  campo("lbSerieHeineken", "Serie envío a Heineken:", edSerieHeineken, 0);
  campo("lbCodHeinekenERP", "Cod. Heineken en TarvexERP:", edCodHeinekenERP, 2);
  // The sales series only travels from loading to saving; it is never shown.
  lbSerie = etiqueta("lbSerie", "Serie ventas a subdist.:");
  edSerie = Edit(tsConfiguracion, "edSerie", 4);
  edSerie->setReadOnly(true);
  bbBuscarSerie = Boton(tsConfiguracion, "bbBuscarSerie", QStringLiteral("..."));
  for (QWidget* w : {static_cast<QWidget*>(lbSerie), static_cast<QWidget*>(edSerie),
                     static_cast<QWidget*>(bbBuscarSerie)})
    w->setVisible(false);
  // Columns 1 and 3 hold the edits and take the spare width.
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);

  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  bbGuardarConfiguracion =
      Boton(tsConfiguracion, "bbGuardarConfiguracion", QStringLiteral("Guardar"));
  botones->addWidget(bbGuardarConfiguracion);
  l->addLayout(botones);
  l->addStretch(1);

  connect(bbGuardarConfiguracion, &QPushButton::clicked, this,
          [this] { bbGuardarConfiguracionClick(); });
  connect(bbBuscarAlmacen, &QPushButton::clicked, this, [this] { bbBuscarAlmacenClick(); });
  // The exit checks of the settings edits.
  new TSalidaCampo(
      edAlmacen, {edAlmacen, bbBuscarAlmacen}, [this] { edAlmacenExit(); }, this);
  // The exit check runs when focus leaves the edit and only reports a bad number.
  new TSalidaCampo(
      edSiguienteAlbaranResumen, {edSiguienteAlbaranResumen},
      [this] { edSiguienteAlbaranResumenExit(); }, this);
}

void TFImpExpHeineken::LeeAjustes() {
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  // Filled from code: the folder edits' change handler must not run.
  const QSignalBlocker b1(edDirectorioImport), b2(edDirectorioExport), b3(edDirectorioARJ32);
  if (cfg == nullptr) {
    // Start-up gave up before the company opened: the defaults.
    edDirectorioARJ32->setText(kCarpetaArj);
    edCodigoConcesionario->setText("0");
    edSerie->setText("0");
    edSiguienteAlbaranResumen->setText("1");
    edSerieHeineken->setText("0");
    edCodHeinekenERP->setText("0");
    edLote->setText("0");
    return;
  }
  edDirectorioImport->setText(Q(cfg->GetHeinekenImportPath()));
  edDirectorioExport->setText(Q(cfg->GetHeinekenExportPath()));
  const std::string arj = cfg->GetHeinekenARJ32Path();
  // The default Windows folder is replaced by kCarpetaArj; any other stored path is shown as it
  // is.
  edDirectorioARJ32->setText(Q(EsCarpetaArjWindows(arj) ? kCarpetaArj : arj));
  edCodigoTransmision->setText(Q(cfg->GetCodigoTransmisionHeineken()));
  edContrasenaTransmision->setText(Q(cfg->GetContrasenaTransmisionHeineken()));
  edCodigoConcesionario->setText(Q(cfg->GetCodigoConcesionarioHeineken()));
  edAlmacen->setText(Q(cfg->GetHeinekenAlmacen()));
  edSerie->setText(Q(cfg->GetHeinekenSerieVentas()));
  // The number is shown as text; GuardaAjustes parses it back and refuses non-numbers.
  edSiguienteAlbaranResumen->setText(QString::number(cfg->GetHeinekenAlbaranResumen()));
  edSerieHeineken->setText(Q(cfg->GetSerieEnvioHeineken()));
  edCodHeinekenERP->setText(Q(cfg->GetCodigoProveedorERPHeineken()));
  edLote->setText(Q(cfg->GetPropiedadLoteHeineken()));
  cbNombreInvertir->setChecked(cfg->GetEnviarNombreComercialHeineken());
}

bool TFImpExpHeineken::GuardaAjustes(bool completo) {
  // The number is read before anything is stored, so a bad one leaves every
  // setting as it was.
  int resumen = 0;
  if (!TryStrToInt(S(edSiguienteAlbaranResumen->text()), resumen)) {
    ui::ShowMessage(S(TituloAplicacion()), "El albarán resumen debe ser un número.",
                    ui::MsgIcon::Stop, ui::mbOK);
    edSiguienteAlbaranResumen->setFocus();
    return false;
  }
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  // Without settings nothing is stored, but the call still succeeds, so the window can close.
  if (cfg == nullptr) return true;
  cfg->SetHeinekenImportPath(S(edDirectorioImport->text()));
  cfg->SetHeinekenExportPath(S(edDirectorioExport->text()));
  cfg->SetHeinekenARJ32Path(S(edDirectorioARJ32->text()));
  cfg->SetCodigoTransmisionHeineken(S(edCodigoTransmision->text()));
  cfg->SetContrasenaTransmisionHeineken(S(edContrasenaTransmision->text()));
  cfg->SetCodigoConcesionarioHeineken(S(edCodigoConcesionario->text()));
  cfg->SetHeinekenAlmacen(S(edAlmacen->text()));
  cfg->SetHeinekenSerieVentas(S(edSerie->text()));
  cfg->SetHeinekenAlbaranResumen(resumen);
  // Only the Guardar button writes the send series and the supplier code. Closing saves every
  // other setting but leaves these two as stored.
  if (completo) {
    cfg->SetSerieEnvioHeineken(S(edSerieHeineken->text()));
    cfg->SetCodigoProveedorERPHeineken(S(edCodHeinekenERP->text()));
  }
  cfg->SetPropiedadLoteHeineken(S(edLote->text()));
  cfg->SetEnviarNombreComercialHeineken(cbNombreInvertir->isChecked());
  return true;
}

// Closing is refused while the summary number is not a number.
bool TFImpExpHeineken::FormCloseQuery() { return GuardaAjustes(false); }

void TFImpExpHeineken::bbGuardarConfiguracionClick() { GuardaAjustes(true); }

void TFImpExpHeineken::reject() {
  // Rejection stops here when CierreRehusado answers true for the run state or when the settings
  // cannot be saved; only after both pass does the dialog close.
  if (CierreRehusado(estado_, StatusPanel1, TParadaVentana::SinBoton) || !FormCloseQuery()) return;
  QDialog::reject();
}

void TFImpExpHeineken::Desactiva() {
  db::Transaction* tr = ConexionFormularios().IBTransaction;
  // Making the transaction inactive rolls back whatever it held.
  if (tr != nullptr && tr->InTransaction()) tr->Rollback();
}

// Signals are blocked so the tab change does not run RefreshEstado.
void TFImpExpHeineken::MuestraPagina(QTabWidget* tabs, int indice) {
  const QSignalBlocker bloqueo(tabs);
  tabs->setCurrentIndex(indice);
}

void TFImpExpHeineken::SetEstadoTexto(const QString& texto) { StatusPanel1->setText(texto); }

void TFImpExpHeineken::ClearListas() {
  // Both buttons are disabled because the lists they act on are emptied below. The summary list is
  // not cleared here.
  bbImportar->setEnabled(false);
  bbExportar->setEnabled(false);
  clientes_.Clear();
  clientesExport_.Clear();
  articulos_.Clear();
  ventasExport_.Clear();
  albaranesExport_.Clear();
  FicherosNoEncontrados.clear();
  DatosNoCargados.clear();
}

void TFImpExpHeineken::RefreshEstado() {
  using namespace heineken;
  // 1. The title names the import sub-page, whatever page is shown.
  Titulo->setText(QStringLiteral("Filtro Importación de ") +
                  pcImport->tabText(pcImport->currentIndex()) + QStringLiteral(" de HEINEKEN"));
  // 2.
  tsConfiguracion->setEnabled(true);
  // Hidden on every refresh, so a finished or stopped run leaves no bar behind.
  pbBarraProgreso->setVisible(false);
  FicherosNoEncontrados.clear();
  DatosNoCargados.clear();
  // 3.
  if (edAlmacen->text().isEmpty()) {
    if (TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen)
      edAlmacen->setText(Q(cfg->GetAlmacenDefecto()));
  }
  // 4. The stop request: a loop still running sees the cleared flag before
  // its next record and ends there.
  estado_.Detener();
  // 5. The import side.
  auto numero = [this](const char* nombre) { return QString::number(Contador(nombre)); };
  QString texto;
  if (pcImport->currentIndex() == kImportClientes) {
    bbImportar->setText(QStringLiteral("Importar Clientes"));
    // Importing is possible only with loaded rows, e.g. 0 loaded customers keeps the button
    // disabled.
    bbImportar->setEnabled(!clientes_.Empty());
    texto = QString::number(clientes_.Count()) + " cargados. " + numero(kClientesExistentes) +
            " ya existentes. " + numero(kClientesImportados) + " importados/actualizados. " +
            numero(kErroresClientes) + " errores.";
  } else {
    bbImportar->setText(QStringLiteral("Importar Artículos"));
    bbImportar->setEnabled(!articulos_.Empty());
    texto = QString::number(articulos_.Count()) + " cargados. " + numero(kArticulosExistentes) +
            " ya existentes. " + numero(kArticulosImportados) + " importados/actualizados. " +
            numero(kErroresArticulos) + " errores.";
  }
  // 6. The export side, whose text replaces the import one except on
  // "Albaranes".
  const bool exporta = pcExport->currentIndex() != kExportResumen;
  bbFiltrarExportar->setEnabled(exporta);
  bbComprimir->setEnabled(exporta);
  switch (pcExport->currentIndex()) {
    case kExportClientes:
      bbExportar->setText(QStringLiteral("Exportar Clientes"));
      bbExportar->setEnabled(!clientesExport_.Empty());
      texto = QString::number(clientesExport_.Count()) + " clientes filtrados. " +
              numero(kClientesExportados) + " exportados. ";
      break;
    case kExportAlbaranes:
      bbExportar->setText(QStringLiteral("Exportar Albaranes"));
      bbExportar->setEnabled(!albaranesExport_.Empty());
      break;
    case kExportVentas:
      bbExportar->setText(QStringLiteral("Exportar Ventas"));
      bbExportar->setEnabled(!ventasExport_.Empty());
      texto = QString::number(ventasExport_.Count()) +
              QStringLiteral(" líneas de venta filtradas. ") + numero(kLineasVentaExportadas) +
              " exportadas. ";
      break;
    // The summary page: no export and an empty status text.
    default:
      bbExportar->setEnabled(false);
      texto.clear();
      break;
  }
  SetEstadoTexto(texto);
  // 7.
  Desactiva();
}

void TFImpExpHeineken::pcImportChange() { RefreshEstado(); }
void TFImpExpHeineken::pcExportChange() { RefreshEstado(); }
// A new folder makes the loaded lists stale, so they are emptied.
void TFImpExpHeineken::edDirectorioChange() { ClearListas(); }

void TFImpExpHeineken::EligeCarpeta(QLineEdit* edit) {
  std::string carpeta;
  // Cancelling the picker leaves the edit alone; a chosen folder sets the text, which clears the
  // lists through the change handler.
  if (ui::Dialogs().PickFolder(S(windowTitle()), S(edit->text()), carpeta))
    edit->setText(Q(carpeta));
}

int TFImpExpHeineken::LoadAlbaranesResumen() {
  resumen_.Clear();
  if (!Query) return 0;
  std::string sql;
  // The fragments are joined with newlines into one statement.
  for (const char* linea : kConsultaResumen) sql += std::string(linea) + "\n";
  Query->SetSQL(sql);
  // BeginUpdate is paired with EndUpdate on both paths; on an exception the query is also closed
  // and the exception is passed on.
  modeloResumen_->BeginUpdate();
  try {
    Query->ForEachRow([this](db::Query& q) {
      const std::string celdas[] = {q.FieldByName("ALBARANRESUMEN_HEINEKEN").AsString(),
                                    q.FieldByName("NUMERO_ALBARANES").AsString(),
                                    q.FieldByName("NUMERO_LINEAS").AsString(),
                                    q.FieldByName("MIN_ALBARAN").AsString(),
                                    q.FieldByName("MAX_ALBARAN").AsString(),
                                    FechaCorta(q.FieldByName("MIN_FECHA")),
                                    FechaCorta(q.FieldByName("MAX_FECHA"))};
      // Every summary row gets the done picture and the same state text; the cell order matches
      // the model's columns after the picture.
      resumen_.Add("Albarán resumen generado.", heineken::kIconoHecho,
                   std::vector<std::string_view>(std::begin(celdas), std::end(celdas)));
    });
  } catch (...) {
    modeloResumen_->EndUpdate();
    Query->Close();
    throw;
  }
  modeloResumen_->EndUpdate();
  return 0;
}

bool TFImpExpHeineken::ExistsFichero(const std::string& carpeta, const std::string& nombre) const {
  return !BuscaFichero(carpeta, nombre).empty();
}

int TFImpExpHeineken::FindClienteHeineken(const std::string& codigo) {
  // Without a query every customer counts as not found (0).
  return Query ? heineken::FindClienteHeineken(*Query, codigo) : 0;
}

std::string TFImpExpHeineken::FindArticuloRefProveedor(const std::string& codigo) {
  return Query ? heineken::FindArticuloRefProveedor(*Query, codigo) : std::string();
}

void TFImpExpHeineken::AddCliente(const std::vector<std::string>& campos) {
  try {
    // at() throws on a record shorter than the code's position. The catch then adds an error row
    // and counts it under the customer errors.
    const bool encontrado = FindClienteHeineken(campos.at(heineken::ccCodigoHesa)) != 0;
    heineken::AddCliente(campos, encontrado, clientes_, estado_);
  } catch (const std::exception&) {
    heineken::AddFilaError(clientes_, estado_, heineken::kErroresClientes);
  }
}

void TFImpExpHeineken::AddArticulo(const std::vector<std::string>& campos) {
  try {
    // An empty reference means not found; a short record is caught and counted under the article
    // errors.
    const std::string articulo = FindArticuloRefProveedor(campos.at(heineken::caCodigoHesa));
    heineken::AddArticulo(campos, !articulo.empty(), articulo, articulos_, estado_);
  } catch (const std::exception&) {
    heineken::AddFilaError(articulos_, estado_, heineken::kErroresArticulos);
  }
}

void TFImpExpHeineken::ShowFicherosNoEncontrados(const std::string& ficheros,
                                                 const std::string& datos) {
  // The space-separated lists become comma-separated: "'CLIENTES.DAT' 'ARTICULO.DAT' " gives
  // "'CLIENTES.DAT', 'ARTICULO.DAT'".
  const std::string texto = "No se encuentran los ficheros " +
                            StringReplaceAll(Trim(ficheros), " ", ", ") + " en el \n" +
                            "Por lo que no se han podido cargar los datos de " +
                            StringReplaceAll(Trim(datos), " ", ", ") + ".   \n";
  ui::ShowMessage(S(windowTitle()), texto, ui::MsgIcon::Stop, ui::mbOK);
}

void TFImpExpHeineken::LoadClientes() {
  const std::string carpeta = S(edDirectorioImport->text());
  // "clientes.dat" is the same file: Heineken's files come from Windows.
  const std::filesystem::path fichero = BuscaFichero(carpeta, heineken::kFicheroClientes);
  // A missing file is only noted; bbCargarClick reports the notes after the load.
  if (fichero.empty()) {
    FicherosNoEncontrados += "'CLIENTES.DAT' ";
    DatosNoCargados += "Clientes ";
    return;
  }
  // Only the already-stored count is reset per load; the import and error counts keep their
  // values.
  estado_.SetContador(heineken::kClientesExistentes, 0);
  const std::vector<std::string> lineas =
      heineken::LineasHeineken(heineken::LeeFicheroHeineken(fichero.string()), fichero.string());
  // One read of the stored codes answers every record of the file.
  const heineken::TCodigosClientes codigos =
      Query ? heineken::LeeCodigosClientes(*Query) : heineken::TCodigosClientes{};
  // The model is told once around the whole load instead of per row.
  modeloClientes_->BeginUpdate();
  heineken::CargaClientes(lineas, codigos, clientes_, estado_);
  modeloClientes_->EndUpdate();
}

void TFImpExpHeineken::LoadArticulos() {
  const std::string carpeta = S(edDirectorioImport->text());
  // "articulo.dat" is the same file: Heineken's files come from Windows.
  const std::filesystem::path fichero = BuscaFichero(carpeta, heineken::kFicheroArticulos);
  if (fichero.empty()) {
    FicherosNoEncontrados += "'ARTICULO.DAT' ";
    DatosNoCargados += "Artículos ";
    return;
  }
  // As for customers, only the already-stored count restarts.
  estado_.SetContador(heineken::kArticulosExistentes, 0);
  const std::vector<std::string> lineas =
      heineken::LineasHeineken(heineken::LeeFicheroHeineken(fichero.string()), fichero.string());
  // Without a query, no code counts as stored.
  const heineken::TCodigosArticulos codigos =
      Query ? heineken::LeeCodigosArticulos(*Query) : heineken::TCodigosArticulos{};
  modeloArticulos_->BeginUpdate();
  heineken::CargaArticulos(lineas, codigos, articulos_, estado_);
  modeloArticulos_->EndUpdate();
}

void TFImpExpHeineken::bbCargarClick() {
  // The run guard: when it converts to false, no new run starts and nothing is touched.
  TEstadoProceso::TEjecucion ejecucion(estado_);
  if (!ejecucion) return;
  // The first refresh clears the missing-file notes and sets the stop request before this load
  // begins.
  RefreshEstado();
  Desactiva();
  clientes_.Clear();
  articulos_.Clear();
  // Settings are locked while loading; the closing RefreshEstado unlocks them.
  tsConfiguracion->setEnabled(false);
  bbImportar->setEnabled(false);
  {
    ui::CursorEspera cursor;
    estado_.SetEnProceso(true);
    try {
      if (pcImport->currentIndex() == kImportClientes)
        LoadClientes();
      else
        LoadArticulos();
    } catch (const std::exception& e) {
      // An unreadable file or a failed read of the stored codes: nothing of
      // it stays listed.
      estado_.FinProgreso();
      clientes_.Clear();
      articulos_.Clear();
      // The wait cursor ends before the message, so the user does not see it over the dialog.
      cursor.Termina();
      ui::ShowMessage(S(windowTitle()), e.what(), ui::MsgIcon::Stop, ui::mbOK);
    }
  }
  // Trim skips the report when nothing was noted.
  if (!Trim(FicherosNoEncontrados).empty())
    ShowFicherosNoEncontrados(FicherosNoEncontrados, DatosNoCargados);
  RefreshEstado();
  pcImport->setEnabled(true);
}

void TFImpExpHeineken::bbBuscarAlmacenClick() {
  TFBuscarAlmacen buscar(nullptr);
  buscar.Codigo = edAlmacen->text();
  if (buscar.ShowModal() == ui::ModalResultCode(ui::ModalResult::OK))
    edAlmacen->setText(buscar.Codigo);
}

void TFImpExpHeineken::edAlmacenExit() {
  // Leaving for the search button skips the check, so the search can fill the edit first.
  if (bbBuscarAlmacen->hasFocus()) return;
  int encontrados = 0;
  if (Query) {
    TAlmacen almacen;
    almacen.SetCodigoAlmacen(S(edAlmacen->text()));
    encontrados = almacen.Select(*Query);
  }
  // Without a query nothing counts as found, so each exit clears the edit and reports the
  // warehouse as missing.
  if (encontrados > 0) return;
  ui::ShowMessage(S(windowTitle()), "Almacén no existente", ui::MsgIcon::Stop, ui::mbOK);
  edAlmacen->clear();
  edAlmacen->setFocus();
}

void TFImpExpHeineken::edSiguienteAlbaranResumenExit() {
  int numero = 0;
  const char* error = nullptr;
  if (!TryStrToInt(S(edSiguienteAlbaranResumen->text()), numero))
    error = "El albarán resumen debe ser un número.";
  else if (numero < 1)
    error = "El número de albarán resumen debe ser mayor que cero.";
  if (error == nullptr) return;
  // Reported only: the text stays as typed, and is saved so.
  ui::ShowMessage(S(TituloAplicacion()), error, ui::MsgIcon::Stop, ui::mbOK);
  edSiguienteAlbaranResumen->setFocus();
}

// ---- the imports

TContextoHeineken TFImpExpHeineken::ContextoImportacion(TExListView* lista) {
  TConexionFormularios& c = ConexionFormularios();
  // Throws when no database is open, which bbImportarClick shows as a message.
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr)
    throw Exception("No hay ninguna base de datos abierta.");
  return TContextoHeineken{
      *c.AlmacenDB,
      *c.IBTransaction,
      estado_,
      S(TituloAplicacion()),
      [lista](size_t fila) { lista->scrollTo(lista->model()->index(static_cast<int>(fila), 0)); },
      [this](const std::string& resumen) { SetEstadoTexto(Q(resumen)); }};
}

void TFImpExpHeineken::bbImportarClick() {
  const TEstadoProceso::TEjecucion ejecucion(estado_);
  if (!ejecucion) return;
  pcImport->setEnabled(false);
  tsConfiguracion->setEnabled(false);
  // Standard exceptions are shown as messages; the tabs and settings are unlocked whichever way
  // the import ends.
  try {
    if (pcImport->currentIndex() == kImportClientes)
      ImportClientes();
    else
      ImportArticulos();
  } catch (const std::exception& e) {
    ui::ShowMessage(S(TituloAplicacion()), e.what(), ui::MsgIcon::Stop, ui::mbOK);
  }
  pcImport->setEnabled(true);
  tsConfiguracion->setEnabled(true);
}

void TFImpExpHeineken::ImportClientes() {
  TContextoHeineken contexto = ContextoImportacion(lvClientes);
  ImportClientesHeineken(contexto, clientes_);
}

void TFImpExpHeineken::ImportArticulos() {
  TContextoHeineken contexto = ContextoImportacion(lvArticulos);
  TOpcionesArticulosHeineken opciones;
  opciones.almacen = S(edAlmacen->text());
  if (TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen) {
    opciones.ivaVentas = cfg->GetIVAAltaArticuloVentas();
    opciones.ivaCompras = cfg->GetIVAAltaArticuloCompras();
  }
  // The article-code dialog is created on the first request and reused for the rest of the import.
  opciones.pideCodigo = [this](TArticulo& articulo) {
    if (!pideCodigo_) pideCodigo_ = std::make_unique<TFPideCodigoArticulo>(nullptr);
    return pideCodigo_->Execute(articulo);
  };
  ImportArticulosHeineken(contexto, articulos_, opciones);
}

bool TFImpExpHeineken::AddArticuloAlmacen(TArticulo& articulo) {
  // Without a query the article is not added and false is returned.
  if (!Query) return false;
  return ::AddArticuloAlmacen(*Query, articulo, S(edAlmacen->text()));
}
