#include "partners/begano/forms/uImportarBegano.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "config/ConfigAlmacen.h"
#include "config/Usuario.h"
#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/core/Serie.h"
#include "model/parties/FormaEnvio.h"
#include "model/parties/Vendedor.h"
#include "partners/begano/ImportacionBegano.h"
#include "partners/core/ArticuloAlmacen.h"
#include "partners/forms/ArmazonSocio.h"
#include "partners/forms/ModeloRegistros.h"
#include "partners/forms/SalidaCampo.h"
#include "partners/forms/VistaProcesoQt.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/core/Variant.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "ui/ConexionFormularios.h"
#include "ui/FBuscarAlmacen.h"
#include "ui/FBuscarFormaEnvio.h"
#include "ui/FBuscarSerie.h"
#include "ui/FBuscarVendedor.h"
#include "ui/FBusquedaBaseForm.h"
#include "ui/FCustomMessageBox.h"
#include "ui/FPideCodigoArticulo.h"
#include "ui/ListView.h"
#include "util/widgets/ImageList.h"

namespace {

// Minimum milliseconds between two event-processing passes of TVista; zero or a negative value
// lets every call through. It is shared by all instances of the form and changed only through
// SetIntervaloEventos.
int intervaloEventos = 30;

// Style flags of the custom box, as the form passes them.
constexpr int kInformacion = 0x40;
// Of these, only kInformacionSiNo leads to an answer the form reads, in botonSTOPClick.
constexpr int kInformacionSiNo = 0x44;
constexpr int kStop = 0x10;

// Converters between the std::string of the business code and Qt's QString; fromStdString and
// toStdString treat the std::string as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The pages with a list, in the order of pcInfo, and their counters.
struct TPagina {
  const char* contadores;  // prefix of the three counters
  const char* importar;    // caption of bbImportar on the page
};
// Indexed by page number 0 to 2, the same index Resumen uses on registros_ and the loaders use on
// modelos_. The order must therefore match the TFicheroBegano values of Clientes, Articulos and
// Pedidos and the tab order built in Construye.
constexpr TPagina kPaginas[3] = {
    {"Clientes", "Importar Clientes"},
    {"Articulos", "Importar Artículos"},
    {"Pedidos", "Importar Pedidos"},
};
// The fourth tab has no list, no counters and no import of its own; at this index or above,
// RefreshEstado disables both import buttons.
constexpr int kPaginaIncidencias = 3;

// Counter name from page prefix and suffix; for example "Clientes" and "Errores" give
// "ClientesErrores". The loaders must use the same spelling, as LoadClientes does with
// "ClientesExistentes".
std::string Nombre(const char* prefijo, const char* contador) {
  return std::string(prefijo) + contador;
}

}  // namespace

// The run state's widgets, with the pending events processed at most every
// few tens of milliseconds: a load of a hundred thousand lines would spend
// more time repainting than reading.
class TFImportarBegano::TVista : public TVistaProcesoQt {
public:
  using TVistaProcesoQt::TVistaProcesoQt;
  // The first call always goes through, because reloj_ is not yet valid, and each pass restarts
  // the clock. With the 30 ms default, calls at 0, 10, 25 and 35 ms process events only at 0 and
  // 35.
  void ProcesaEventos() override {
    if (intervaloEventos > 0 && reloj_.isValid() && reloj_.elapsed() < intervaloEventos) return;
    reloj_.start();
    TVistaProcesoQt::ProcesaEventos();
  }

private:
  // Invalid until the first pass, then restarted on every pass that reaches the base class.
  QElapsedTimer reloj_;
};

// The loaded lists show each row's state by its image alone in the narrow
// first column; the state's text, which the runs read, is its tooltip.
class TFImportarBegano::TModeloLista : public TModeloRegistros {
public:
  using TModeloRegistros::TModeloRegistros;
  // Column 0 gives nothing for DisplayRole and the base class's display text for ToolTipRole.
  // Every other role and column passes through unchanged, so the decoration image from the base
  // model still paints.
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.column() == 0 && role == Qt::DisplayRole) return {};
    if (index.column() == 0 && role == Qt::ToolTipRole)
      return TModeloRegistros::data(index, Qt::DisplayRole);
    return TModeloRegistros::data(index, role);
  }
};

// Changes the shared throttle for every instance, including forms already open; 0 makes each
// ProcesaEventos call reach the base class.
void TFImportarBegano::SetIntervaloEventos(int milisegundos) { intervaloEventos = milisegundos; }

// Construye must come first, because it creates every widget and model the later steps touch.
// RefreshEstado comes last, so the default series, warehouse and seller are in place and the
// buttons match the empty lists.
TFImportarBegano::TFImportarBegano(QWidget* owner) : QDialog(owner) {
  // 1. Every field starts false, empty or 0 (their initialisers).
  Construye();
  // 2.
  if (TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen)
    edDirectorioExp->setText(Q(config->GetBeganoPath()));
  // 3. The lists behind their labels, nothing to import yet.
  bbImportar->setEnabled(false);
  bbImportarTodo->setEnabled(false);
  // Each list stays hidden behind its label until Carga finds rows for it.
  lvClientes->hide();
  lvArticulos->hide();
  lvPedidos->hide();
  lbNoClientes->show();
  lbNoArticulos->show();
  LbNoPedidos->show();
  // Both order detail boxes start hidden; LoadPedidos shows gbDetallesPedido once orders arrive.
  gbDetallesPedido->hide();
  gbNoDetallesPedido->hide();
  LvIncidencias->ClearItems();
  // 4.
  for (const TPagina& p : kPaginas)
    for (const char* c : {"Existentes", "Importados", "Errores"})
      Proceso.SetContador(Nombre(p.contadores, c), 0);
  // Selects the customers page with the tab signal blocked, so only the captions follow and no
  // refresh runs before step 5.
  MuestraPagina(0);
  // 5.
  RefreshEstado();
}

TFImportarBegano::~TFImportarBegano() {
  // The models are children, freed by QObject after the stores they watch:
  // they go first, while the stores still live.
  for (TModeloRegistros*& modelo : modelos_) {
    // Nulling the slot leaves no dangling pointer in modelos_ for the rest of the destruction.
    delete modelo;
    modelo = nullptr;
  }
}

// Runs the form through the application's modal runner and turns the result into a number;
// ExecModal is the plain QDialog path, which maps Accepted to OK and anything else to Cancel.
int TFImportarBegano::ShowModal() { return ui::ModalResultCode(ui::Dialogs().RunModal(*this)); }

ui::ModalResult TFImportarBegano::ExecModal() {
  return exec() == QDialog::Accepted ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

// The store for one file kind, indexed by the enum's value; CreaLista bound the model in modelos_
// at the same index to it.
TRegistrosCargados& TFImportarBegano::Registros(TFicheroBegano fichero) {
  return registros_[static_cast<size_t>(fichero)];
}

// Text of status-bar panel i. Construye fills Panels from a two-panel design: 0 holds run messages
// and 1 holds the page or run summary.
QString TFImportarBegano::Panel(int i) const { return Panels[static_cast<size_t>(i)]->text(); }

// ---- building

namespace {

// A read-only code edit: the user cannot type in it, so values come only from RefreshEstado's
// defaults, a search dialog or an exit check resetting it. Text set from code is truncated to
// maximo characters.
QLineEdit* Edicion(QWidget* padre, const char* nombre, int maximo, const char* ayuda) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  e->setReadOnly(true);
  e->setMaxLength(maximo);
  e->setToolTip(QString::fromUtf8(ayuda));
  e->setFixedWidth(60);
  return e;
}

// A "..." search button. ClickFocus lets a click take focus, and the exit checks test that focus
// with hasFocus to skip validation when moving to the edit's own button.
QPushButton* Buscar(QWidget* padre, const char* nombre, const char* ayuda) {
  auto* b = new QPushButton(QStringLiteral("..."), padre);
  b->setObjectName(nombre);
  b->setToolTip(QString::fromUtf8(ayuda));
  b->setFocusPolicy(Qt::ClickFocus);  // not in the tab order
  b->setFixedWidth(26);
  return b;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const char* texto, const char* ayuda) {
  auto* b = new QPushButton(QString::fromUtf8(texto), padre);
  b->setObjectName(nombre);
  b->setToolTip(QString::fromUtf8(ayuda));
  return b;
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const char* texto) {
  auto* l = new QLabel(QString::fromUtf8(texto), padre);
  l->setObjectName(nombre);
  return l;
}

}  // namespace

// Builds the whole widget tree in one pass and connects the signals only at the end, so no handler
// can fire on a field that is not yet assigned.
void TFImportarBegano::Construye() {
  setObjectName("FImportarBegano");
  setWindowTitle(QStringLiteral("Importación Datos Begano"));
  setMinimumSize(800, 600);
  resize(900, 640);
  // A root layout without margins holds, top to bottom, the header, the tabs (the only part that
  // stretches), the import button row and the status bar.
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(4);

  // ---- top panel: title, folder, import data and buttons
  auto* cabecera = new QWidget(this);
  cabecera->setObjectName("Panel1");
  auto* filaCabecera = new QGridLayout(cabecera);
  // Starts empty; RotulosPagina writes it from the current tab.
  Titulo = Etiqueta(cabecera, "Titulo", "");
  QFont grande = Titulo->font();
  grande.setPointSize(12);
  grande.setBold(true);
  Titulo->setFont(grande);
  filaCabecera->addWidget(Titulo, 0, 0, 1, 3);

  auto* gbDirectorio = new QGroupBox(QStringLiteral("Directorio de Importación"), cabecera);
  gbDirectorio->setObjectName("gbDirectorio");
  auto* filaDirectorio = new QHBoxLayout(gbDirectorio);
  edDirectorioExp = new QLineEdit(gbDirectorio);
  edDirectorioExp->setObjectName("edDirectorioExp");
  // The folder button is built with an empty tooltip.
  bbDirectorioExp = Buscar(gbDirectorio, "bbDirectorioExp", "");
  filaDirectorio->addWidget(edDirectorioExp, 1);
  filaDirectorio->addWidget(bbDirectorioExp);
  filaCabecera->addWidget(gbDirectorio, 1, 0);

  auto* gbDatos = new QGroupBox(QStringLiteral("Datos para la importación"), cabecera);
  gbDatos->setObjectName("gbDatosImportacion");
  auto* datos = new QGridLayout(gbDatos);
  // Maximum lengths are 4 characters for the series and 3 for the warehouse, seller and shipping
  // method codes.
  EdSerie = Edicion(gbDatos, "EdSerie", 4, "Serie a la que añadir los pedidos...");
  EdAlmacen = Edicion(gbDatos, "EdAlmacen", 3, "Almacén al que asignar los pedidos...");
  EdVendedor = Edicion(gbDatos, "EdVendedor", 3, "Vendedor al que asignar los pedidos...");
  EdFormaEnvio = Edicion(gbDatos, "EdFormaEnvio", 3, "Forma de envio que asignar a los pedidos...");
  bbBuscarSerie = Buscar(gbDatos, "bbBuscarSerie", "Buscar Serie...");
  bbBuscarAlmacen = Buscar(gbDatos, "bbBuscarAlmacen", "Buscar Almacén...");
  bbBuscarVendedor = Buscar(gbDatos, "bbBuscarVendedor", "Buscar Vendedor...");
  bbBuscarFormaEnvio = Buscar(gbDatos, "bbBuscarFormaEnvio", "Buscar Forma Envio...");
  const struct {
    const char* etiqueta;
    QLineEdit* edit;
    QPushButton* boton;
  } campos[] = {{"Serie:", EdSerie, bbBuscarSerie},
                {"Almacén:", EdAlmacen, bbBuscarAlmacen},
                {"Vendedor:", EdVendedor, bbBuscarVendedor},
                {"Forma envío:", EdFormaEnvio, bbBuscarFormaEnvio}};
  // Two fields per row, three grid columns each: i = 3 gives row 1, with the label at column 3,
  // the edit at 4 and the button at 5.
  for (int i = 0; i < 4; ++i) {
    const int fila = i / 2, col = (i % 2) * 3;
    datos->addWidget(new QLabel(QString::fromUtf8(campos[i].etiqueta), gbDatos), fila, col);
    datos->addWidget(campos[i].edit, fila, col + 1);
    datos->addWidget(campos[i].boton, fila, col + 2);
  }
  filaCabecera->addWidget(gbDatos, 1, 1);

  auto* botones = new QVBoxLayout;
  bbAceptar = Boton(cabecera, "bbAceptar", "Cargar", "Cargar Ficheros de Importación");
  botonSTOP = Boton(cabecera, "botonSTOP", "Detener", "Detener importación");
  bbCancelar = Boton(cabecera, "bbCancelar", "Cerrar", "Cerrar");
  botones->addWidget(bbAceptar);
  botones->addWidget(botonSTOP);
  botones->addWidget(bbCancelar);
  botones->addStretch(1);
  filaCabecera->addLayout(botones, 1, 2);
  // Only the folder group stretches; the data group and the button column keep their size.
  filaCabecera->setColumnStretch(0, 1);
  raiz->addWidget(cabecera);

  // ---- pages
  pcInfo = new QTabWidget(this);
  pcInfo->setObjectName("pcInfo");
  raiz->addWidget(pcInfo, 1);
  // Tab icons come from the shared image list when it exists; an index at or beyond its count
  // leaves the tab without an icon.
  TImageList* imagenes16 = FindImageList("Imagenes16");
  const auto pagina = [&](QWidget*& tab, const char* nombre, const char* titulo, int imagen) {
    tab = new QWidget;
    tab->setObjectName(nombre);
    const int i = pcInfo->addTab(tab, QString::fromUtf8(titulo));
    if (imagenes16 != nullptr && imagen < imagenes16->Count())
      pcInfo->setTabIcon(i, imagenes16->Icon(imagen));
  };
  // The tabs are added in the order kPaginas relies on: customers 0, articles 1, orders 2,
  // incidences 3.
  pagina(tsClientes, "tsClientes", "Clientes", 44);
  pagina(tsArticulos, "tsArticulos", "Artículos", 33);
  pagina(tsPedidos, "tsPedidos", "Pedidos", 28);
  pagina(tsIncidencias, "tsIncidencias", "Incidencias", 9);

  // A list and the label shown in its place while it is empty.
  const auto listaConAviso = [this](QWidget* tab, QVBoxLayout* layout, QTreeView*& lista,
                                    const char* nombreLista, TFicheroBegano fichero, QLabel*& aviso,
                                    const char* nombreAviso, const char* texto) {
    // The list and its label share the page with equal stretch, and only one of them is visible at
    // a time.
    lista = CreaLista(tab, nombreLista, fichero);
    aviso = Etiqueta(tab, nombreAviso, texto);
    aviso->setAlignment(Qt::AlignCenter);
    layout->addWidget(lista, 1);
    layout->addWidget(aviso, 1);
  };
  auto* clientes = new QVBoxLayout(tsClientes);
  listaConAviso(tsClientes, clientes, lvClientes, "lvClientes", TFicheroBegano::Clientes,
                lbNoClientes, "lbNoClientes", "No se ha cargado ningún cliente.");
  auto* articulos = new QVBoxLayout(tsArticulos);
  listaConAviso(tsArticulos, articulos, lvArticulos, "lvArticulos", TFicheroBegano::Articulos,
                lbNoArticulos, "lbNoArticulos", "No se ha cargado ningún artículo");
  // ImportArticulos reads this at the start of each articles run, as opciones.generarCodigos.
  cbGenerarCodigos = new QCheckBox(
      QStringLiteral("Guardar artículos con el código de artículo de Begano"), tsArticulos);
  cbGenerarCodigos->setObjectName("cbGenerarCodigos");
  articulos->addWidget(cbGenerarCodigos);

  auto* pedidos = new QVBoxLayout(tsPedidos);
  listaConAviso(tsPedidos, pedidos, lvPedidos, "lvPedidos", TFicheroBegano::Pedidos, LbNoPedidos,
                "LbNoPedidos", "No hay facturas en el fichero de datos.");
  // Extended row selection lets ImportPedidos take several orders at once; the rows cannot be
  // edited.
  lvPedidos->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvPedidos->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvPedidos->setEditTriggers(QAbstractItemView::NoEditTriggers);

  gbDetallesPedido = new QGroupBox(QStringLiteral("Datos Pedido"), tsPedidos);
  gbDetallesPedido->setObjectName("gbDetallesPedido");
  auto* detalles = new QGridLayout(gbDetallesPedido);
  // Each entry creates its value label through the pointer, so these members are assigned here,
  // before lvPedidosSelectItem fills them.
  const struct {
    const char* titulo;
    QLabel** valor;
    const char* nombre;
  } cifras[] = {{"Fecha:", &LFecha, "LFecha"},
                {"Nom. cli.:", &LCodigoCliente, "LCodigoCliente"},
                {"Cod. cli.:", &LNombreCliente, "LNombreCliente"},
                {"Base:", &LBase, "LBase"},
                {"Iva:", &LIva, "LIva"},
                {"Dto:", &LDto, "LDto"},
                {"Rec. Equiv:", &LRecargo, "LRecargo"},
                {"Punto Verde:", &LPuntoVerde, "LPuntoVerde"},
                {"Total:", &LTotal, "LTotal"}};
  QFont negrita = font();
  negrita.setBold(true);
  for (int i = 0; i < 9; ++i) {
    // Three figures per row, two grid columns each: i = 8 lands on row 2, with the caption at
    // column 4 and the value at 5. The lines widget then takes row 3 across all six columns.
    const int fila = i / 3, col = (i % 3) * 2;
    auto* titulo = new QLabel(QString::fromUtf8(cifras[i].titulo), gbDetallesPedido);
    titulo->setFont(negrita);
    *cifras[i].valor = Etiqueta(gbDetallesPedido, cifras[i].nombre, "");
    (*cifras[i].valor)->setMinimumWidth(120);
    detalles->addWidget(titulo, fila, col);
    detalles->addWidget(*cifras[i].valor, fila, col + 1);
  }
  auto* lineas = new QWidget(gbDetallesPedido);
  auto* pilaLineas = new QVBoxLayout(lineas);
  pilaLineas->setContentsMargins(0, 0, 0, 0);
  lvLineasPedido = CreaLista(lineas, "lvLineasPedido", TFicheroBegano::Lineas);
  lbSinArticulos =
      Etiqueta(lineas, "lbSinArticulos", "El albarán seleccionado no dispone de artículos");
  lbSinArticulos->setAlignment(Qt::AlignCenter);
  pilaLineas->addWidget(lvLineasPedido, 1);
  pilaLineas->addWidget(lbSinArticulos, 1);
  // The empty-lines label shows until a selected order has lines.
  MuestraLineas(false);
  detalles->addWidget(lineas, 3, 0, 1, 6);
  detalles->setRowStretch(3, 1);
  pedidos->addWidget(gbDetallesPedido, 1);

  // Shown instead of the details when the selected order failed to load. Its error icon and text
  // start hidden, which leaves only the no-invoice label.
  gbNoDetallesPedido = new QGroupBox(QStringLiteral("Datos Pedido"), tsPedidos);
  gbNoDetallesPedido->setObjectName("gbNoDetallesPedido");
  auto* noDetalles = new QHBoxLayout(gbNoDetallesPedido);
  ImgErrorDetallePed = Etiqueta(gbNoDetallesPedido, "ImgErrorDetallePed", "");
  ImgErrorDetallePed->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32));
  LbErrorDetallePed = Etiqueta(gbNoDetallesPedido, "LbErrorDetallePed", "");
  lbNoFactura =
      Etiqueta(gbNoDetallesPedido, "lbNoFactura", "No se ha seleccionado ninguna factura.");
  noDetalles->addWidget(ImgErrorDetallePed);
  noDetalles->addWidget(LbErrorDetallePed);
  noDetalles->addWidget(lbNoFactura, 1, Qt::AlignCenter);
  ImgErrorDetallePed->hide();
  LbErrorDetallePed->hide();
  pedidos->addWidget(gbNoDetallesPedido, 1);

  // Four fixed columns, widths in pixels; the last two are filled by the SetCeldas callback below
  // from each incidence's tax number.
  LvIncidencias = CreaListaIncidencias(tsIncidencias, "LvIncidencias",
                                       {{QStringLiteral("Hora"), 70},
                                        {QStringLiteral("Incidencia"), 450},
                                        {QStringLiteral("Código Cliente"), 100},
                                        {QStringLiteral("Nombre Cliente"), 200}},
                                       FindImageList("LVImageList"));

  // ---- the import buttons under the pages
  auto* filaImportar = new QHBoxLayout;
  filaImportar->setContentsMargins(6, 0, 6, 0);
  bbImportar = Boton(this, "bbImportar", "Importar", "Importar datos");
  bbImportarTodo =
      Boton(this, "bbImportarTodo", "Importar Todo", "Ejecutar proceso de importación completo");
  filaImportar->addStretch(1);
  filaImportar->addWidget(bbImportar);
  filaImportar->addWidget(bbImportarTodo);
  raiz->addLayout(filaImportar);

  // ---- status bar with the progress bar over its first panel
  TDisenoBarraEstado diseno{
      "Status", {{"Panel0", 420}, {"Panel1", 150, 1}}, "PBTras", -1, QRect(2, 2, 416, 16)};
  // textoProgreso shows the progress text on the bar. The rectangle places the bar over Panel0,
  // 416 of its 420 pixels wide.
  diseno.textoProgreso = true;
  const TBarraEstado barra = CreaBarraEstado(this, diseno);
  Status = barra.barra;
  // Panels follow the design's order, so Panels[0] is the message panel and Panels[1] is the
  // stretching summary panel.
  for (size_t i = 0; i < Panels.size(); ++i) Panels[i] = barra.paneles[i];
  PBTras = barra.progreso;
  raiz->addWidget(Status);

  // The view sends progress to PBTras, incidences to LvIncidencias and messages to Panels[0].
  // Proceso gets a raw pointer to it, so vista_ must live as long as Proceso uses it.
  vista_ = std::make_unique<TVista>(PBTras, LvIncidencias,
                                    [this](const QString& texto) { Panels[0]->setText(texto); });
  Proceso.Vincula(vista_.get());
  // "Nombre Cliente" of a line: the name of the customer with that tax
  // number, "---------" for the lines that concern none.
  Proceso.Incidencias()->SetCeldas([](const std::string& nif) -> std::vector<std::string> {
    // A tax number of "0" marks an incidence tied to no customer and skips the database look-up.
    if (nif == "0") return {nif, "---------"};
    TConexionFormularios& c = ConexionFormularios();
    // Without an open database the name cell stays empty instead of failing.
    if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr) return {nif, ""};
    return {nif, NombreClienteBegano(*c.AlmacenDB, *c.IBTransaction, nif)};
  });

  // A tab change by the user refreshes the form, which rolls back the main transaction;
  // MuestraPagina blocks this signal for changes made from code.
  connect(pcInfo, &QTabWidget::currentChanged, this, [this] { pcInfoChange(); });
  connect(bbAceptar, &QPushButton::clicked, this, [this] { bbAceptarClick(); });
  connect(bbImportar, &QPushButton::clicked, this, [this] { bbImportarClick(); });
  connect(bbImportarTodo, &QPushButton::clicked, this, [this] { bbImportarTodoClick(); });
  // The stop button goes through ConectaDetener instead of a plain connect; the handler itself
  // checks whether a run is going.
  ConectaDetener(botonSTOP, nullptr, this, [this] { botonSTOPClick(); });
  connect(bbCancelar, &QPushButton::clicked, this, [this] { bbCancelarClick(); });
  connect(bbDirectorioExp, &QPushButton::clicked, this, [this] { bbDirectorioExpClick(); });
  connect(bbBuscarSerie, &QPushButton::clicked, this, [this] { bbBuscarSerieClick(); });
  connect(bbBuscarAlmacen, &QPushButton::clicked, this, [this] { bbBuscarAlmacenClick(); });
  connect(bbBuscarVendedor, &QPushButton::clicked, this, [this] { bbBuscarVendedorClick(); });
  connect(bbBuscarFormaEnvio, &QPushButton::clicked, this, [this] { bbBuscarFormaEnvioClick(); });
  // Needs lvPedidos to have its model already, or selectionModel would be null. With SelectRows,
  // each selected row yields one index per column, so only column 0 triggers the detail load, once
  // per newly selected row; deselections are ignored.
  connect(lvPedidos->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& seleccionadas, const QItemSelection&) {
            for (const QModelIndex& i : seleccionadas.indexes())
              if (i.column() == 0) lvPedidosSelectItem(i.row(), true);
          });
  // The exit checks; "Cerrar" always closes, whatever an edit holds.
  for (TSalidaCampo* salida :
       {new TSalidaCampo(
            EdSerie, {EdSerie, bbBuscarSerie}, [this] { EdSerieExit(); }, this),
        new TSalidaCampo(
            EdAlmacen, {EdAlmacen, bbBuscarAlmacen}, [this] { EdAlmacenExit(); }, this),
        new TSalidaCampo(
            EdVendedor, {EdVendedor, bbBuscarVendedor}, [this] { EdVendedorExit(); }, this),
        new TSalidaCampo(
            EdFormaEnvio, {EdFormaEnvio, bbBuscarFormaEnvio}, [this] { EdFormaEnvioExit(); },
            this)})
    salida->Libre(bbCancelar);
}

// Creates a tree view over a TModeloLista that wraps the store of that file kind and is owned by
// this form. The model is recorded in modelos_ at the same enum index, for the loaders, the
// selection handler and the destructor.
QTreeView* TFImportarBegano::CreaLista(QWidget* padre, const char* nombre, TFicheroBegano fichero) {
  auto* vista = new QTreeView(padre);
  vista->setObjectName(nombre);
  const auto i = static_cast<size_t>(fichero);
  auto* modelo = new TModeloLista(registros_[i], this);
  // The first column shows the row's image only; the lines have none.
  std::vector<TColumnaRegistros> columnas = {
      {QString(), fichero == TFicheroBegano::Lineas ? 0 : 20}};
  // Each design column sets header, width, alignment and sort kind together: right-aligned columns
  // sort as numbers, the rest as text.
  for (const TColumnaBegano& c : DisenoBegano(fichero).columnas)
    columnas.push_back({QString::fromUtf8(c.titulo), c.ancho,
                        c.derecha ? Qt::AlignRight : Qt::AlignLeft,
                        c.derecha ? TOrdenColumna::Numero : TOrdenColumna::Texto});
  modelo->SetColumnas(std::move(columnas));
  modelo->SetImagenes(FindImageList("LVImageList"));
  // The selectionModel connect in Construye relies on this attachment having given the view its
  // model.
  modelo->Vincula(*vista);
  modelos_[i] = modelo;
  return vista;
}

// ---- helpers

void TFImportarBegano::MuestraLineas(bool visibles) {
  // The label lies under the list on the partner's screen: it shows only
  // while the list is hidden.
  lvLineasPedido->setVisible(visibles);
  lbSinArticulos->setVisible(!visibles);
}

// Every box takes the window title as its caption. The return value is the answer code, and only
// botonSTOPClick reads it.
int TFImportarBegano::Mensaje(const std::string& texto, int flags) {
  return ShowCustomMessageBox(texto, S(windowTitle()), flags, 0, true);
}

void TFImportarBegano::MuestraPagina(int indice) {
  {
    // The blocker lives only around setCurrentIndex, so currentChanged cannot reach pcInfoChange.
    const QSignalBlocker bloqueo(pcInfo);
    pcInfo->setCurrentIndex(indice);
  }
  // No refresh (it would end the run's transaction), but the title and the
  // button follow the page, or "Importar Clientes" would import orders.
  RotulosPagina();
}

// Called from every RefreshEstado, before each load, and from the stop handler; the transaction is
// the shared one from ConexionFormularios.
void TFImportarBegano::RollbackPrincipal() {
  // Making the transaction inactive rolls back what it holds, and does
  // nothing when none is open.
  db::Transaction* tr = ConexionFormularios().IBTransaction;
  if (tr != nullptr && tr->InTransaction()) tr->Rollback();
}

// Status text for one list page. For example, 120 rows with counters 5, 110 and 5 give "120
// cargados. 5 ya existentes. 110 importados. 5 errores."; pagina must be 0 to 2.
std::string TFImportarBegano::Resumen(int pagina) const {
  const char* p = kPaginas[pagina].contadores;
  return std::to_string(registros_[static_cast<size_t>(pagina)].Count()) + " cargados. " +
         std::to_string(Proceso.Contador(Nombre(p, "Existentes"))) + " ya existentes. " +
         std::to_string(Proceso.Contador(Nombre(p, "Importados"))) + " importados. " +
         std::to_string(Proceso.Contador(Nombre(p, "Errores"))) + " errores.";
}

// ---- state

void TFImportarBegano::RotulosPagina() {
  // The title comes from the tab text, for example "Filtro Importación de Pedidos de BEGANO" on
  // the orders tab.
  Titulo->setText(QStringLiteral("Filtro Importación de ") +
                  pcInfo->tabText(pcInfo->currentIndex()) + QStringLiteral(" de BEGANO"));
  const int pagina = pcInfo->currentIndex();
  // On the incidences tab, bbImportar keeps the caption of the last list page shown.
  if (pagina >= 0 && pagina < kPaginaIncidencias)
    bbImportar->setText(QString::fromUtf8(kPaginas[pagina].importar));
}

// Resets the form to idle; runs at construction, on every tab change by the user, after a load and
// after a stop. Its last step rolls back the main transaction, so it must not run between the
// steps of a run that depends on that transaction.
void TFImportarBegano::RefreshEstado() {
  // 1.
  RotulosPagina();
  // 2.
  edDirectorioExp->setEnabled(true);
  bbDirectorioExp->setEnabled(true);
  PBTras->hide();
  // 3. Defaults fill only empty edits; the series is taken without a look-up.
  TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen;
  // SerieOk is set without a database check; without configuration the series is 1.
  if (EdSerie->text().isEmpty()) {
    EdSerie->setText(QString::number(config != nullptr ? config->GetSerieVentas() : 1));
    SerieOk = true;
  }
  if (EdAlmacen->text().isEmpty()) {
    const std::string almacen = config != nullptr ? config->GetAlmacenDefecto() : std::string();
    EdAlmacen->setText(Q(almacen));
    if (!almacen.empty()) AlmacenOk = true;
  }
  // The seller default comes from the logged-in user's record, when there is one.
  if (EdVendedor->text().isEmpty()) {
    const TUsuario* usuario = ConexionFormularios().Usuario;
    const std::string vendedor = usuario != nullptr ? usuario->Vendedor : std::string();
    EdVendedor->setText(Q(vendedor));
    if (!vendedor.empty()) VendedorOk = true;
  }
  // 4.
  bbAceptar->setEnabled(!EdSerie->text().isEmpty() || !EdAlmacen->text().isEmpty() ||
                        !EdVendedor->text().isEmpty());
  // 5.
  for (QLabel* l :
       {LFecha, LCodigoCliente, LNombreCliente, LBase, LIva, LDto, LRecargo, LPuntoVerde, LTotal})
    l->clear();
  // 6.
  Proceso.SetEnProceso(false);
  // 7.
  const int pagina = pcInfo->currentIndex();
  if (pagina >= 0 && pagina < kPaginaIncidencias) {
    const QLabel* avisos[3] = {lbNoClientes, lbNoArticulos, LbNoPedidos};
    bbImportar->setEnabled(avisos[pagina]->isHidden());
    bbImportarTodo->setEnabled(lbNoClientes->isHidden() && lbNoArticulos->isHidden() &&
                               LbNoPedidos->isHidden());
    // Panel 1 shows that page's counts in the Resumen format.
    Panels[1]->setText(Q(Resumen(pagina)));
  } else {
    bbImportar->setEnabled(false);
    bbImportarTodo->setEnabled(false);
    Panels[1]->clear();
  }
  // 8.
  RollbackPrincipal();
}

// Tab switches by the user land here, so each one also rolls back the main transaction through
// RefreshEstado.
void TFImportarBegano::pcInfoChange() { RefreshEstado(); }

void TFImportarBegano::AddIncidencia(const std::string& hora, const std::string& texto, int imagen,
                                     const std::string& nif) {
  (void)hora;  // the run state stamps each line with the time of day itself
  // imagen picks the row's icon, and nif feeds the SetCeldas callback for the last two columns.
  Proceso.AddIncidencia(texto, imagen, nif);
}

// ---- loading

bool TFImportarBegano::ExistsFichero(const std::string& carpeta, const std::string& nombre) const {
  return begano::ExistsFichero(carpeta, nombre);
}

// These database helpers return a neutral value (false, empty or -1) when no database or
// transaction is open; only Contexto and GetCodigoClienteLibre throw instead.
bool TFImportarBegano::ExistsCliente(const std::string& nif) {
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr) return false;
  return ExistsClienteBegano(*c.AlmacenDB, *c.IBTransaction, nif);
}

std::string TFImportarBegano::FindArticuloRefProveedor(const std::string& referencia) {
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr) return {};
  return ::FindArticuloRefProveedor(*c.AlmacenDB, *c.IBTransaction, referencia);
}

namespace {

// What the loaders share: the rows reach the view once, at the end, and the
// list shows in place of its label only when it holds rows.
template <class F>
void Carga(TModeloRegistros* modelo, QTreeView* lista, QLabel* aviso, TRegistrosCargados& filas,
           F&& carga) {
  // EndUpdate runs on both paths, so an exception never leaves the model holding back updates.
  modelo->BeginUpdate();
  bool hay = false;
  // A throwing loader still ends the update and then rethrows, leaving the list and label as they
  // were.
  try {
    hay = carga();
  } catch (...) {
    modelo->EndUpdate();
    throw;
  }
  modelo->EndUpdate();
  // A true result shows the list, but an empty store shows the label again even after a true
  // result; a false result over a non-empty store changes neither.
  if (hay) {
    aviso->hide();
    lista->show();
  }
  if (filas.Empty()) {
    aviso->show();
    lista->hide();
  }
}

}  // namespace

// Each loader works on a fresh TCargaBegano. The missing-file and not-loaded texts it collects are
// appended to the form's totals, and its existing count is added to the page's counter.
void TFImportarBegano::LoadClientes() {
  TCargaBegano carga;
  TRegistrosCargados& filas = Registros(TFicheroBegano::Clientes);
  Carga(modelos_[0], lvClientes, lbNoClientes, filas, [&] {
    return LoadClientesBegano(S(edDirectorioExp->text()), claves_, filas, carga, &Proceso);
  });
  FicherosNoEncontrados += carga.ficherosNoEncontrados;
  DatosNoCargados += carga.datosNoCargados;
  Proceso.Suma("ClientesExistentes", carga.clientesExistentes);
}

void TFImportarBegano::LoadArticulos() {
  TCargaBegano carga;
  TRegistrosCargados& filas = Registros(TFicheroBegano::Articulos);
  Carga(modelos_[1], lvArticulos, lbNoArticulos, filas, [&] {
    return LoadArticulosBegano(S(edDirectorioExp->text()), claves_, filas, carga, &Proceso);
  });
  FicherosNoEncontrados += carga.ficherosNoEncontrados;
  DatosNoCargados += carga.datosNoCargados;
  Proceso.Suma("ArticulosExistentes", carga.articulosExistentes);
}

// Orders have no existing-records counter. The detail box shows once orders load, and both detail
// boxes hide when the file gave none.
void TFImportarBegano::LoadPedidos() {
  TCargaBegano carga;
  TRegistrosCargados& filas = Registros(TFicheroBegano::Pedidos);
  bool hay = false;
  Carga(modelos_[2], lvPedidos, LbNoPedidos, filas, [&] {
    hay = LoadPedidosBegano(S(edDirectorioExp->text()), filas, carga, &Proceso);
    return hay;
  });
  if (hay) gbDetallesPedido->show();
  if (filas.Empty()) {
    gbDetallesPedido->hide();
    gbNoDetallesPedido->hide();
  }
  FicherosNoEncontrados += carga.ficherosNoEncontrados;
  DatosNoCargados += carga.datosNoCargados;
}

// Uses a TCargaBegano only to compose the warning from the texts gathered over the whole load,
// then empties them so the next load starts clean.
void TFImportarBegano::ShowFicherosNoEncontrados() {
  TCargaBegano carga;
  carga.ficherosNoEncontrados = FicherosNoEncontrados;
  carga.datosNoCargados = DatosNoCargados;
  Mensaje(carga.Aviso(), kStop);
  FicherosNoEncontrados.clear();
  DatosNoCargados.clear();
}

// Reloads every list from the folder. The transaction is rolled back and the three stores emptied
// before the series check, so a refused load still leaves the stores empty.
void TFImportarBegano::bbAceptarClick() {
  // The load processes pending events too: the window must not close under it.
  const TEstadoProceso::TEjecucion ejecucion(Proceso);
  // A false guard means Proceso did not grant the run, and nothing changes.
  if (!ejecucion) return;
  // 1.
  RollbackPrincipal();
  for (TFicheroBegano f :
       {TFicheroBegano::Clientes, TFicheroBegano::Articulos, TFicheroBegano::Pedidos})
    Registros(f).Clear();
  // 2.
  if (!SerieOk) {
    Mensaje("Debe seleccionar una serie en la que cargar los datos\n", kStop);
    pcInfo->setEnabled(true);
    return;
  }
  // 3.
  edDirectorioExp->setEnabled(false);
  bbDirectorioExp->setEnabled(false);
  bbAceptar->setEnabled(false);
  lbNoFactura->show();
  LbErrorDetallePed->hide();
  ImgErrorDetallePed->hide();
  // Enabled before the load; the RefreshEstado at the end sets it again from the current page's
  // list.
  bbImportar->setEnabled(true);
  try {
    // The keys the rows are marked by, read once for the whole load.
    TConexionFormularios& c = ConexionFormularios();
    // Without a database the keys are not read, and the loaders use whatever claves_ already held.
    if (c.AlmacenDB != nullptr && c.IBTransaction != nullptr)
      claves_.Lee(*c.AlmacenDB, *c.IBTransaction);
    LoadClientes();
    LoadArticulos();
    LoadPedidos();
  } catch (const std::exception& e) {
    // As the program's error display: the later files stay unloaded and the
    // folder and "Cargar" stay disabled until the next refresh.
    Mensaje(e.what(), kStop);
    return;
  }
  // 4.
  if (!Trim(FicherosNoEncontrados).empty()) ShowFicherosNoEncontrados();
  // 5.
  RefreshEstado();
}

// ---- order selection

void TFImportarBegano::lvPedidosSelectItem(int fila, bool seleccionada) {
  // Loads one order's lines and figures; deselections and rows outside the store are ignored.
  const TRegistrosCargados& pedidos = Registros(TFicheroBegano::Pedidos);
  if (!seleccionada || fila < 0 || static_cast<size_t>(fila) >= pedidos.Count()) return;
  const auto i = static_cast<size_t>(fila);
  // 2.
  if (pedidos.Imagen(i) == imagen_begano::Error) {
    // A row whose image marks a load error shows the error box instead of the details, and no
    // lines are read.
    gbNoDetallesPedido->show();
    gbDetallesPedido->hide();
    LbErrorDetallePed->setText(QStringLiteral("Error al cargar los datos de la factura."));
    LbErrorDetallePed->show();
    ImgErrorDetallePed->show();
    lbNoFactura->hide();
    return;
  }
  // 3.
  gbNoDetallesPedido->hide();
  gbDetallesPedido->show();
  LbErrorDetallePed->hide();
  ImgErrorDetallePed->hide();
  lbNoFactura->show();
  // The lines store holds one order at a time; it is emptied on each valid selection before the
  // file is read.
  TRegistrosCargados& lineas = Registros(TFicheroBegano::Lineas);
  lineas.Clear();
  // 4.
  const std::string carpeta = S(edDirectorioExp->text());
  std::filesystem::path deta;
  try {
    // An empty path means the file is missing, and an exception means the folder could not be
    // read; each case shows its own box.
    deta = begano::BuscaFichero(carpeta, "DETA.TXT");
  } catch (const std::exception& e) {
    Mensaje(e.what(), kStop);  // a folder that cannot be read: no "no file" box
    return;
  }
  if (deta.empty()) {
    Mensaje(
        "No se encuentran el fichero 'DETA.TXT' en el directorio\n"
        "seleccionado. Por lo que no se han podido cargar\n"
        "los datos de las lineas del pedido.\n",
        kStop);
    return;
  }
  // 5-7. A figure that does not convert ends the selection with its error;
  // the lines added before it stay and the values are not filled.
  try {
    // The outer try catches errors from both the line load and the detail figures. The inner one
    // only makes sure EndUpdate and the lines/label switch happen before rethrowing.
    modelos_[3]->BeginUpdate();
    try {
      AddLineasPedidoBegano(lineas, begano::LeeLineas(deta), pedidos, i);
    } catch (...) {
      modelos_[3]->EndUpdate();
      MuestraLineas(!lineas.Empty());
      throw;
    }
    modelos_[3]->EndUpdate();
    MuestraLineas(!lineas.Empty());
    // The figures arrive already formatted as text and go into the labels as they are.
    const TDetallePedido d = DetallePedidoBegano(pedidos, i);
    LFecha->setText(Q(d.fecha));
    LCodigoCliente->setText(Q(d.nombreCliente));
    LNombreCliente->setText(Q(d.codigoCliente));
    LBase->setText(Q(d.base));
    LIva->setText(Q(d.iva));
    LDto->setText(Q(d.dto));
    LRecargo->setText(Q(d.recargo));
    LPuntoVerde->setText(Q(d.puntoVerde));
    LTotal->setText(Q(d.total));
  } catch (const std::exception& e) {
    Mensaje(e.what(), kStop);
  }
}

// ---- exit checks and searches

namespace {

// Looks the object up by its key on the main transaction; a failed look-up
// (no database, a key wider than its column) finds nothing.
template <class T>
bool Existe(T& objeto) {
  // T must offer Select(query) returning a row count; more than 0 means found.
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr) return false;
  try {
    db::Query query(*c.AlmacenDB, *c.IBTransaction);
    return objeto.Select(query) > 0;
  } catch (const Exception&) {
    // Only the program's Exception is swallowed; any other exception leaves the exit check.
    return false;
  }
}

}  // namespace

// Runs when focus leaves the series edit. Text that is not an integer, such as "A1", counts as not
// existing without a query. A failure shows the box, puts "0" in the edit and returns focus to it.
void TFImportarBegano::EdSerieExit() {
  // Moving to its own search button checks nothing; leaving that does.
  if (bbBuscarSerie->hasFocus()) return;
  int numero = 0;
  bool existe = false;
  if (TryStrToInt(S(EdSerie->text()), numero)) {
    TSerie serie;
    serie.SetSerie(numero);
    existe = Existe(serie);
  }
  if (existe) {
    SerieOk = true;
    return;
  }
  Mensaje("Serie no existente", kStop);
  EdSerie->setText(QStringLiteral("0"));
  EdSerie->setFocus();
}

// Same check for the warehouse, whose code is text; on failure the edit is emptied.
void TFImportarBegano::EdAlmacenExit() {
  if (bbBuscarAlmacen->hasFocus()) return;
  TAlmacen almacen;
  almacen.SetCodigoAlmacen(S(EdAlmacen->text()));
  if (Existe(almacen)) {
    AlmacenOk = true;
    return;
  }
  Mensaje("Almacén no existente", kStop);
  EdAlmacen->clear();
  EdAlmacen->setFocus();
}

// The seller code is passed as a Variant of its text; on failure the edit is set to "0".
void TFImportarBegano::EdVendedorExit() {
  if (bbBuscarVendedor->hasFocus()) return;
  TVendedor vendedor;
  vendedor.SetCodigo(Variant(S(EdVendedor->text())));
  if (Existe(vendedor)) {
    VendedorOk = true;
    return;
  }
  Mensaje("Vendedor no existente", kStop);
  EdVendedor->setText(QStringLiteral("0"));
  EdVendedor->setFocus();
}

void TFImportarBegano::EdFormaEnvioExit() {
  if (bbBuscarFormaEnvio->hasFocus()) return;
  // No shipping method is a valid choice: nothing to look up.
  if (EdFormaEnvio->text().isEmpty()) return;
  TFormaEnvio forma;
  forma.SetFormaEnvio(S(EdFormaEnvio->text()));
  if (Existe(forma)) {
    FormaEnvioOk = true;
    return;
  }
  Mensaje("Forma de envío no existente", kStop);
  EdFormaEnvio->clear();
  EdFormaEnvio->setFocus();
}

// The dialog starts on the current series, or 0 if the edit is not an integer; only a result of 1
// copies its choice back.
void TFImportarBegano::bbBuscarSerieClick() {
  TFBuscarSerie buscar(nullptr);
  int serie = 0;
  if (!TryStrToInt(S(EdSerie->text()), serie)) serie = 0;
  buscar.Codigo = serie;
  if (buscar.ShowModal() == 1) EdSerie->setText(QString::number(buscar.Codigo));
}

void TFImportarBegano::bbBuscarAlmacenClick() {
  TFBuscarAlmacen buscar(nullptr);
  buscar.Codigo = EdAlmacen->text();
  if (buscar.ShowModal() == 1) EdAlmacen->setText(buscar.Codigo);
}

// SelectVendedor edits codigo in place and reports whether a seller was chosen.
void TFImportarBegano::bbBuscarVendedorClick() {
  QString codigo = EdVendedor->text();
  if (SelectVendedor(codigo)) EdVendedor->setText(codigo);
}

void TFImportarBegano::bbBuscarFormaEnvioClick() {
  TFBuscarFormaEnvio buscar(nullptr);
  buscar.Codigo = EdFormaEnvio->text();
  if (buscar.ShowModal() == 1) EdFormaEnvio->setText(buscar.Codigo);
}

void TFImportarBegano::bbDirectorioExpClick() {
  std::string carpeta;
  // Starts from the current folder; the edit changes only when PickFolder returns true.
  if (ui::Dialogs().PickFolder(S(windowTitle()), S(edDirectorioExp->text()), carpeta))
    edDirectorioExp->setText(Q(carpeta));
}

// ---- runs

void TFImportarBegano::SetBotonesRun(bool enRun) {
  // A second run or a reload started inside a run's event processing would
  // work on the same lists and transaction: the three stay off meanwhile.
  QPushButton* botones[3] = {bbAceptar, bbImportar, bbImportarTodo};
  // Entering a run saves each button's state and disables it. Leaving enables a button that was on
  // before or was enabled during the run, for example by botonSTOPClick, and leaves the others
  // off.
  for (size_t i = 0; i < 3; ++i) {
    if (enRun) {
      botonesAntes_[i] = botones[i]->isEnabled();
      botones[i]->setEnabled(false);
    } else {
      botones[i]->setEnabled(botonesAntes_[i] || botones[i]->isEnabled());
    }
  }
}

// Bundles the database, transaction, run state and ImportacionOk flag with two callbacks: one
// scrolls the list to a row, one shows a summary in panel 1. The lista pointer is captured, so the
// view must outlive the context.
TContextoBegano TFImportarBegano::Contexto(QTreeView* lista) {
  TConexionFormularios& c = ConexionFormularios();
  // Throws rather than running without a database; both run handlers catch it and show the
  // message.
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr)
    throw Exception("No hay ninguna base de datos abierta.");
  return TContextoBegano{
      *c.AlmacenDB,
      *c.IBTransaction,
      Proceso,
      ImportacionOk,
      S(TituloAplicacion()),
      [lista](size_t fila) { lista->scrollTo(lista->model()->index(static_cast<int>(fila), 0)); },
      [this](const std::string& resumen) { Panels[1]->setText(Q(resumen)); }};
}

void TFImportarBegano::ImportClientes() {
  TContextoBegano contexto = Contexto(lvClientes);
  ImportClientesBegano(contexto, Registros(TFicheroBegano::Clientes));
}

// Gets the next free customer code from TCodigosClienteBegano, through a query on the main
// transaction.
int TFImportarBegano::GetCodigoClienteLibre() {
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr)
    throw Exception("No hay ninguna base de datos abierta.");
  db::Query query(*c.AlmacenDB, *c.IBTransaction);
  return TCodigosClienteBegano().Siguiente(query);
}

void TFImportarBegano::ImportArticulos() {
  TContextoBegano contexto = Contexto(lvArticulos);
  TOpcionesArticulosBegano opciones;
  opciones.almacen = S(EdAlmacen->text());
  opciones.generarCodigos = cbGenerarCodigos->isChecked();
  if (TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen)
    opciones.ivaIncPrecios = config->GetIvaIncPrecios();
  // The ask-code form is created the first time it is needed and kept for later articles and runs.
  opciones.pideCodigo = [this](TArticulo& articulo) {
    if (!pideCodigo_) pideCodigo_ = std::make_unique<TFPideCodigoArticulo>(nullptr);
    return pideCodigo_->Execute(articulo);
  };
  // A false result sends focus to the warehouse edit.
  if (!ImportArticulosBegano(contexto, Registros(TFicheroBegano::Articulos), opciones))
    EdAlmacen->setFocus();
}

int TFImportarBegano::FindIva(int porcentaje) {
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr) return -1;
  return FindIvaBegano(*c.AlmacenDB, *c.IBTransaction, porcentaje);
}

bool TFImportarBegano::AddArtAlmacen(TArticulo& articulo) {
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB == nullptr || c.IBTransaction == nullptr) return false;
  db::Query query(*c.AlmacenDB, *c.IBTransaction);
  return ::AddArticuloAlmacen(query, articulo, S(EdAlmacen->text()));
}

void TFImportarBegano::ImportPedidos() {
  TContextoBegano contexto = Contexto(lvPedidos);
  TRegistrosCargados& filas = Registros(TFicheroBegano::Pedidos);
  // One flag per loaded row, all false at first; selected rows beyond the store are skipped, so
  // with no selection every flag stays false.
  std::vector<bool> seleccionadas(filas.Count(), false);
  for (const QModelIndex& i : lvPedidos->selectionModel()->selectedRows())
    if (i.row() >= 0 && static_cast<size_t>(i.row()) < filas.Count())
      seleccionadas[static_cast<size_t>(i.row())] = true;
  TOpcionesPedidosBegano opciones;
  opciones.carpeta = S(edDirectorioExp->text());
  opciones.serie = S(EdSerie->text());
  opciones.almacen = S(EdAlmacen->text());
  opciones.vendedor = S(EdVendedor->text());
  opciones.formaEnvio = S(EdFormaEnvio->text());
  // Without configuration, the freight VAT code and decimal count keep TOpcionesPedidosBegano's
  // own values.
  if (TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen) {
    opciones.codIvaPortes = config->GetCodIvaPortes();
    opciones.nDecimales = config->GetNDecimales();
  }
  // The start result points the user to the missing series or warehouse; once the run has started,
  // nothing more is done here.
  switch (ImportPedidosBegano(contexto, filas, seleccionadas, opciones)) {
    case TInicioPedidosBegano::SinSerie:
      EdSerie->setFocus();
      break;
    case TInicioPedidosBegano::SinAlmacen:
      EdAlmacen->setFocus();
      break;
    case TInicioPedidosBegano::Iniciado:
      break;
  }
}

// Imports the current page's list. The folder is disabled before the series check, and
// SetBotonesRun brackets the run so the buttons come back even after an error.
void TFImportarBegano::bbImportarClick() {
  const TEstadoProceso::TEjecucion ejecucion(Proceso);
  if (!ejecucion) return;
  // 1.
  pcInfo->setEnabled(false);
  edDirectorioExp->setEnabled(false);
  bbDirectorioExp->setEnabled(false);
  // 3.
  if (!SerieOk) {
    Mensaje("Debe seleccionarse una serie en la que cargar los datos\n", kStop);
    pcInfo->setEnabled(true);
    return;
  }
  // 2.
  SetBotonesRun(true);
  // The incidences page, index 3, imports nothing.
  try {
    switch (pcInfo->currentIndex()) {
      case 0:
        ImportClientes();
        break;
      case 1:
        ImportArticulos();
        break;
      case 2:
        ImportPedidos();
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    // Errors from the run, including Contexto's no-database error, end it with a box; the widgets
    // below are re-enabled either way.
    Mensaje("Error " + std::string(e.what()), kStop);
  }
  SetBotonesRun(false);
  pcInfo->setEnabled(true);
  edDirectorioExp->setEnabled(true);
  bbDirectorioExp->setEnabled(true);
}

// Runs customers, articles and orders in turn, after checking for both a series and a warehouse.
// ImportacionOk starts true, and each later step runs only while the earlier ones left it true.
void TFImportarBegano::bbImportarTodoClick() {
  const TEstadoProceso::TEjecucion ejecucion(Proceso);
  if (!ejecucion) return;
  // 1.
  pcInfo->setEnabled(false);
  edDirectorioExp->setEnabled(false);
  bbDirectorioExp->setEnabled(false);
  // 4.
  if (!SerieOk) {
    Mensaje("Debe seleccionarse una serie en la que cargar los datos.\n", kStop);
    pcInfo->setEnabled(true);
    EdSerie->setFocus();
    return;
  }
  // 3.
  if (!AlmacenOk) {
    Mensaje("Debe seleccionarse un almacén en el que dar de alta los artículos.\n", kStop);
    pcInfo->setEnabled(true);
    EdAlmacen->setFocus();
    return;
  }
  // 2. Pages shown from code: no refresh, and so no rollback, in between.
  SetBotonesRun(true);
  ImportacionOk = true;
  try {
    MuestraPagina(0);
    ImportClientes();
    if (ImportacionOk) {
      MuestraPagina(1);
      ImportArticulos();
    }
    if (ImportacionOk) {
      MuestraPagina(2);
      ImportPedidos();
    }
  } catch (const std::exception& e) {
    // The sequence ends at once; the user is told why.
    Mensaje("Error " + std::string(e.what()), kStop);
  }
  SetBotonesRun(false);
  pcInfo->setEnabled(true);
  edDirectorioExp->setEnabled(true);
  bbDirectorioExp->setEnabled(true);
}

// Stops a run after confirmation; Detener receives the rollback as its stop action.
void TFImportarBegano::botonSTOPClick() {
  // With no run going, the box only informs.
  if (!Proceso.EnProceso()) {
    Mensaje("El proceso de importación no está en ejecución", kInformacion);
    return;
  }
  // Only answer code 6 stops the run; any other answer leaves it going.
  if (Mensaje("¿Desea detener el proceso de importación?", kInformacionSiNo) != 6) return;
  // Only an open transaction is rolled back: a run that commits record by
  // record may be stopped between two commits.
  Proceso.Detener([this] { RollbackPrincipal(); });
  // Enabling these here means that SetBotonesRun, on leaving the run, keeps them on.
  bbImportar->setEnabled(true);
  bbAceptar->setEnabled(true);
  RefreshEstado();
}

// ---- closing

bool TFImportarBegano::FormCloseQuery() {
  // Saves the folder for the next opening. The method always returns true, so it never refuses the
  // close itself.
  if (TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen) {
    try {
      config->SetBeganoPath(S(edDirectorioExp->text()));
    } catch (const Exception&) {
      // No company INI file yet: nothing to keep the folder in.
    }
  }
  return true;
}

void TFImportarBegano::bbCancelarClick() { reject(); }

// Escape and "Cerrar" both arrive here. cerrando_ blocks a second close while FormCloseQuery runs,
// and CierreRehusado, given Proceso, can refuse the close while a run is going.
void TFImportarBegano::reject() {
  if (cerrando_ || CierreRehusado(Proceso, Panels[1], TParadaVentana::BotonDetener)) return;
  cerrando_ = true;
  const bool cierra = FormCloseQuery();
  cerrando_ = false;
  // QDialog::reject hides the dialog and ends its modal loop with Rejected.
  if (cierra) QDialog::reject();
}
