/*
 * Downloads each configured store's master files over FTP or SFTP, scans the stores' local
 * folders, loads their records into six lists and imports them into the company database. Showing
 * the form queues FormActivate, whose scan may run LoadFicheros to fill registros_ through the
 * models bound to the tree views; Importar then runs ImportDatos, which feeds each list to its
 * import function through a fresh Contexto. Proceso is the shared run state: its flag, per-list
 * counters and incident log link scan, download, import, stop and status refresh. Settings go to
 * TConfigAlmacen, to the common INI under kSeccion and, for passwords, to the secret store.
 */
#include "partners/spar/forms/uImportacionSpar.h"

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "config/ConfigAlmacen.h"
#include "config/SecretStore.h"
#include "config/forms/uFIBBackup.h"
#include "model/articles/Almacen.h"
#include "model/articles/Iva.h"
#include "partners/forms/ArmazonSocio.h"
#include "partners/forms/ModeloRegistros.h"
#include "partners/forms/SalidaCampo.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Database.h"
#include "platform/db/DestinoConexion.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "ui/ConexionFormularios.h"
#include "ui/FBuscarIva.h"
#include "ui/FBusquedaBaseForm.h"
#include "ui/ListView.h"
#include "util/VistaPaths.h"
#include "util/widgets/ImageList.h"

namespace {

// INI section under which Ini, SetIni and the secret store read and write every setting of this
// form, per-store keys included.
constexpr const char* kSeccion = "Pondavia";
// Minimum milliseconds between two event-processing passes of TVista. It lives at namespace scope,
// so SetIntervaloEventos changes it for every instance; a value of zero or less lets every call
// through.
int intervaloEventos = 30;

// Conversions between std::string and QString; both sides are taken as UTF-8, so accented captions
// and paths survive the round trip.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The store tabs' labels and edits: name prefix, caption, place, width.
struct TControlTienda {
  // Prefix to which the store number is appended, e.g. "edFTPHost_" and store 2 give
  // "edFTPHost_2"; for edits that full name is also the INI key and the secret key.
  const char* nombre;
  const char* caption;  // labels only
  int left;
  int top;
  int width;  // edits only
};
// Captions are placed with move() only, so their width field stays 0 and is never read.
constexpr TControlTienda kEtiquetas[] = {
    {"lbServidorFTPSpar", "Dirección del servidor FTP:", 10, 10, 0},
    {"lbPuertoFTPSpar", "Puerto:", 226, 10, 0},
    {"lbUsuarioFTPSpar", "Usuario:", 10, 60, 0},
    {"lbContrasenaFTPSpar", "Contraseña:", 172, 60, 0},
    {"lbAlmacenSpar", "Almacén:", 350, 10, 0},
    {"lbCarpetaLocal", "Carpeta local:", 350, 60, 0},
};
// The save checks them in this order.
constexpr TControlTienda kEdiciones[] = {
    {"edFTPHost_", nullptr, 10, 27, 200}, {"edFTPPort_", nullptr, 226, 27, 75},
    {"edFTPUser_", nullptr, 10, 77, 130}, {"edFTPPass_", nullptr, 172, 77, 130},
    {"edAlmacen_", nullptr, 350, 27, 55}, {"edCarpetaLocal_", nullptr, 350, 77, 150},
};

// The state refresh's texts per list, in the order of the import tabs.
struct TTextoLista {
  // Suffix after the row count, e.g. 120 rows give "120 artículos mostrados. ".
  const char* mostradas;
  const char* apertura;
  const char* resumen;
  // Name of the Proceso counter that holds the list's imported or updated records; errores below
  // names its error counter.
  const char* importados;
  const char* errores;
};
// Indexed by TListaSpar, so its order must match the tab order built in Construye and the order of
// registros_.
constexpr TTextoLista kTextos[kListasSpar] = {
    {" familias/subfamilias mostradas. ", "(Importadas/Actualizadas: ",
     "Familias/Subfamilias  -  Importadas/Actualizadas: ", "FamiliasImportadas", "FamiliasErrores"},
    {" códigos de barras mostrados. ", "(Importados/Actualizados: ",
     "Códigos de barras  -  Importados/Actualizados: ", "CodigosBarrasImportados",
     "CodigosBarrasErrores"},
    {" artículos mostrados. ", "(Importados/Actualizados: ",
     "Artículos  -  Importados/Actualizados: ", "ArticulosImportados", "ArticulosErrores"},
    {" precios mostradas. ", "(Importados/Actualizados: ", "Precios  -  Importados/Actualizados: ",
     "PreciosImportados", "PreciosErrores"},
    {" códigos dun mostradas. ", "(Importados/Actualizados: ",
     "Códigos DUN  -  Importados/Actualizados: ", "CodigosDunImportados", "CodigosDunErrores"},
    {" ofertas mostradas. ", "(Importadas/Actualizadas: ", "Ofertas  -  Importadas/Actualizadas: ",
     "OfertasImportadas", "OfertasErrores"},
};

}  // namespace

// The run state's widgets, with the pending events processed at most every
// few tens of milliseconds: a load of a hundred thousand lines would spend
// more time repainting than reading.
class TFImportacionSpar::TVista : public TVistaProcesoQt {
public:
  using TVistaProcesoQt::TVistaProcesoQt;
  // Example with 30 ms: a call 10 ms after the last pass returns at once, one 35 ms after it
  // restarts the clock and processes events. The first call always passes, because reloj_ is not
  // yet valid.
  void ProcesaEventos() override {
    if (intervaloEventos > 0 && reloj_.isValid() && reloj_.elapsed() < intervaloEventos) return;
    reloj_.start();
    TVistaProcesoQt::ProcesaEventos();
  }

private:
  // Started only by ProcesaEventos; invalid until its first pass.
  QElapsedTimer reloj_;
};

// Takes effect on the next ProcesaEventos of every form, since the interval is shared.
void TFImportacionSpar::SetIntervaloEventos(int milisegundos) { intervaloEventos = milisegundos; }

// Construye must run first: every widget pointer used below is created there, as are the signal
// connections that the later steps have to work around.
TFImportacionSpar::TFImportacionSpar(QWidget* owner) : QDialog(owner) {
  Construye();
  // With no config the common edits keep their built defaults and the folder falls back to
  // porDefecto.
  TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen;
  // 2-3. the common settings
  FicheroDescarga.clear();
  if (config != nullptr) {
    edIva->setText(QString::number(config->GetSparIva()));
    edCodProvCuevas->setText(Q(config->GetSparCodProvCuevas()));
    edDirectorio->setText(Q(config->GetSparFilePath()));
    cbUsarPrecioEnTarifa1->setChecked(config->GetSparUsarPrecioEnTarifa());
  }
  // 4. A number that is no number stops the form as the conversion error.
  const std::string numero = Ini("SparNumTiendas", "1");
  const int tiendas = StrToInt(numero);
  // Example: "25" shows 10 and "0" shows 1. The INI keeps its own value until a save, and
  // Tiendas() and the download read that value, not this one.
  const int mostrado = std::clamp(tiendas, 1, 10);
  edNumTiendas->setText(QString::number(mostrado));
  {
    // Blocked so that the initial value never reaches the valueChanged handler, which would mark
    // the settings changed and rebuild the store tabs.
    const QSignalBlocker bloqueo(udNumTiendas);
    udNumTiendas->setValue(mostrado);
  }
  // 5-6.
  BuildTiendas();
  // Any transaction left open on the shared connection is rolled back before the form reads
  // anything through it.
  RollbackPrincipal();
  // 7-9. The base folder defaults to the common data folder's Temp\SPAR.
  const std::string porDefecto = TVistaPaths::GetInstance().GetCommonDataFolder() + "/Temp/SPAR";
  pbBarraProgreso->hide();
  const std::string* descripcion = ConexionFormularios().DescripcionConexion;
  Panels[0]->setText(Q("Base de datos : " + (descripcion ? *descripcion : std::string())));
  // Only a blank path (after trimming) is replaced; the default is written to the config too, so
  // later saves and scans agree with what the edit shows.
  if (Trim(S(edDirectorio->text())).empty()) {
    edDirectorio->setText(Q(porDefecto));
    if (config != nullptr) {
      try {
        config->SetSparFilePath(porDefecto);
      } catch (const Exception&) {
        // No company storage yet: the form still opens with the default.
      }
    }
  }
  // 10.
  ConfigModificada = false;
  // 11.
  {
    // The saved path wins over the default, so a path set elsewhere still gets its master folder.
    const std::string base = config != nullptr ? config->GetSparFilePath() : porDefecto;
    std::error_code ec;
    // The error_code overload reports failure in ec instead of throwing, so a missing or read-only
    // base never stops the form from opening.
    std::filesystem::create_directory(maestros_spar::Ruta(base), ec);
  }
  // 12-13.
  ClearListas();
  ResetContadores();
  RefreshEstado(false);
  {
    // Signals blocked so that the tab handlers, which refresh state and question unsaved settings,
    // do not run during construction.
    const QSignalBlocker a(pcImport), b(pcSpar);
    pcImport->setCurrentIndex(0);
    pcSpar->setCurrentIndex(0);
  }
  // The codes DUN tab exists and can hold rows, but it stays hidden and ImportDatos has no step
  // for that list.
  pcImport->setTabVisible(pcImport->indexOf(tsCodigosDun), false);
  // FormActivate does nothing until this is set, so a show event during construction cannot start
  // a scan.
  construido_ = true;
}

TFImportacionSpar::~TFImportacionSpar() {
  // The models are children, freed by QObject after the stores they watch:
  // they go first, while the stores still live.
  for (TModeloRegistros*& modelo : modelos_) {
    // Deleting a model also removes it from its QObject parent, so QObject does not free it a
    // second time.
    delete modelo;
    modelo = nullptr;
  }
}

// Goes through the program's dialog service and maps its result to an integer code for callers
// that expect one.
int TFImportacionSpar::ShowModal() { return ui::ModalResultCode(ui::Dialogs().RunModal(*this)); }

// Anything but Accepted, including a close through reject, counts as Cancel.
ui::ModalResult TFImportacionSpar::ExecModal() {
  return exec() == QDialog::Accepted ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

// Builds the whole widget tree; every widget and action member is assigned here and nowhere else,
// so nothing may use them before the constructor calls this.
void TFImportacionSpar::Construye() {
  setObjectName("FImportacionSpar");
  setWindowTitle(QStringLiteral("Importación Datos Spar-Express"));
  setMinimumSize(800, 600);
  resize(800, 651);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFixedHeight(70);
  auto* cabecera = new QHBoxLayout(Panel2);
  imgLogo = new QLabel(Panel2);
  imgLogo->setObjectName("imgLogo");
  Titulo = new QLabel(QStringLiteral("Importación de datos Grupo Cuevas - Spar"), Panel2);
  Titulo->setObjectName("Titulo");
  QFont grande = Titulo->font();
  grande.setPointSize(14);
  grande.setBold(true);
  Titulo->setFont(grande);
  cabecera->addWidget(imgLogo);
  cabecera->addWidget(Titulo, 1);
  bbDetener = new QPushButton(QStringLiteral("Detener"), Panel2);
  bbDetener->setObjectName("bbDetener");
  // The stop button sits in the header, outside the tabs, so it stays usable while the tabs are
  // disabled during a run.
  cabecera->addWidget(bbDetener, 0, Qt::AlignRight | Qt::AlignBottom);
  raiz->addWidget(Panel2);

  pcSpar = new QTabWidget(this);
  pcSpar->setObjectName("pcSpar");
  QFont negrita = pcSpar->font();
  negrita.setBold(true);
  pcSpar->tabBar()->setFont(negrita);
  raiz->addWidget(pcSpar, 1);

  // ---- Importación
  tsImportacion = new QWidget;
  tsImportacion->setObjectName("tsImportacion");
  pcSpar->addTab(tsImportacion, QStringLiteral("  Importación  "));
  auto* importacion = new QVBoxLayout(tsImportacion);
  botones = new QWidget(tsImportacion);
  botones->setObjectName("botones");
  auto* filaBotones = new QHBoxLayout(botones);
  bbDescargar = new QPushButton(QStringLiteral("  Descarga Ficheros"), botones);
  bbDescargar->setObjectName("bbDescargar");
  bbRecargarFicheros = new QPushButton(QStringLiteral("  Recargar ficheros"), botones);
  bbRecargarFicheros->setObjectName("bbRecargarFicheros");
  bbImportar = new QPushButton(QStringLiteral("  Importar"), botones);
  bbImportar->setObjectName("bbImportar");
  filaBotones->addWidget(bbDescargar);
  filaBotones->addWidget(bbRecargarFicheros);
  filaBotones->addStretch(1);
  filaBotones->addWidget(bbImportar);
  importacion->addWidget(botones);
  pcImport = new QTabWidget(tsImportacion);
  pcImport->setObjectName("pcImport");
  importacion->addWidget(pcImport, 1);
  // Holds the addresses of the member pointers, so the loop below can fill each tab and list
  // member in place.
  struct TTab {
    QWidget** tab;
    QTreeView** lista;
    const char* nombreTab;
    const char* nombreLista;
    const char* titulo;
  };
  // The row order fixes each tab's index in pcImport and must equal TListaSpar, kTextos and
  // registros_.
  const TTab tabs[kListasSpar] = {
      {&tsFamilias, &lvFamilias, "tsFamilias", "lvFamilias", "Familias"},
      {&tsCodigosBarras, &lvCodigosBarras, "tsCodigosBarras", "lvCodigosBarras", "Cod.Barras"},
      {&tsArticulos, &lvArticulos, "tsArticulos", "lvArticulos", "Artículos"},
      {&tsPrecios, &lvPrecios, "tsPrecios", "lvPrecios", "Precios"},
      {&tsCodigosDun, &lvCodigosDun, "tsCodigosDun", "lvCodigosDun", "Cod.Dun"},
      {&tsOfertas, &lvOfertas, "tsOfertas", "lvOfertas", "Ofertas"},
  };
  // CreaLista appends each tab to pcImport in loop order, so tab index i is list i; RefreshEstado,
  // ListaActiva and LoadFicheros rely on that to map the current tab to its list.
  for (int i = 0; i < kListasSpar; ++i) {
    *tabs[i].tab = new QWidget;
    (*tabs[i].tab)->setObjectName(tabs[i].nombreTab);
    *tabs[i].lista =
        CreaLista(*tabs[i].tab, tabs[i].nombreLista, tabs[i].titulo, static_cast<TListaSpar>(i));
  }

  // ---- Configuración
  tsConfiguracion = new QWidget;
  tsConfiguracion->setObjectName("tsConfiguracion");
  pcSpar->addTab(tsConfiguracion, QStringLiteral("Configuración"));
  auto* config = new QGridLayout(tsConfiguracion);
  Label4 = new QLabel(QStringLiteral("Configuración de importación"), tsConfiguracion);
  Label4->setObjectName("Label4");
  Label4->setFont(negrita);
  config->addWidget(Label4, 0, 0, 1, 3);
  lbNumTiendas = new QLabel(QStringLiteral("Numero tiendas a configurar:"), tsConfiguracion);
  lbNumTiendas->setObjectName("lbNumTiendas");
  edNumTiendas = new QLineEdit(QStringLiteral("1"), tsConfiguracion);
  edNumTiendas->setObjectName("edNumTiendas");
  edNumTiendas->setReadOnly(true);
  // The edit is read-only; it only ever receives values the spin box's 1 to 10 range allows.
  edNumTiendas->setValidator(new QIntValidator(1, 10, edNumTiendas));
  edNumTiendas->setFixedWidth(40);
  // The up-down beside the edit: only its arrows show; the edit holds the number.
  udNumTiendas = new QSpinBox(tsConfiguracion);
  udNumTiendas->setObjectName("udNumTiendas");
  udNumTiendas->setRange(1, 10);
  // Narrow enough that only the arrows show beside the edit.
  udNumTiendas->setFixedWidth(18);
  auto* filaNum = new QHBoxLayout;
  filaNum->addWidget(lbNumTiendas);
  filaNum->addWidget(edNumTiendas);
  filaNum->addWidget(udNumTiendas);
  filaNum->addStretch(1);
  config->addLayout(filaNum, 1, 0, 1, 3);
  pcFTPsSpar = new QTabWidget(tsConfiguracion);
  pcFTPsSpar->setObjectName("pcFTPsSpar");
  pcFTPsSpar->setMinimumHeight(140);
  config->addWidget(pcFTPsSpar, 2, 0, 1, 3);
  lbCodProvSpar = new QLabel(QStringLiteral("Codigo Proveedor Cuevas:"), tsConfiguracion);
  lbCodProvSpar->setObjectName("lbCodProvSpar");
  edCodProvCuevas = new QLineEdit(tsConfiguracion);
  edCodProvCuevas->setObjectName("edCodProvCuevas");
  edCodProvCuevas->setMaxLength(10);
  config->addWidget(lbCodProvSpar, 3, 0);
  config->addWidget(edCodProvCuevas, 3, 1);
  lbIvaSpar = new QLabel(QStringLiteral("IVA:"), tsConfiguracion);
  lbIvaSpar->setObjectName("lbIvaSpar");
  edIva = new QLineEdit(tsConfiguracion);
  edIva->setObjectName("edIva");
  edIva->setReadOnly(true);
  edIva->setMaxLength(3);
  bbIva = new QPushButton(QStringLiteral("..."), tsConfiguracion);
  bbIva->setObjectName("bbIva");
  config->addWidget(lbIvaSpar, 4, 0);
  config->addWidget(edIva, 4, 1);
  config->addWidget(bbIva, 4, 2);
  lbRutaSpar = new QLabel(QStringLiteral("Ruta para importacion de ficheros:"), tsConfiguracion);
  lbRutaSpar->setObjectName("lbRutaSpar");
  edDirectorio = new QLineEdit(tsConfiguracion);
  edDirectorio->setObjectName("edDirectorio");
  config->addWidget(lbRutaSpar, 5, 0);
  config->addWidget(edDirectorio, 5, 1, 1, 2);
  cbUsarPrecioEnTarifa1 = new QCheckBox(
      QStringLiteral("Utilizar los precios importados para actualizar la Tarifa 1 además de la "
                     "tarifa indicada."),
      tsConfiguracion);
  cbUsarPrecioEnTarifa1->setObjectName("cbUsarPrecioEnTarifa1");
  config->addWidget(cbUsarPrecioEnTarifa1, 6, 0, 1, 3);
  bbGuardarConfiguracion = new QPushButton(QStringLiteral("Guardar"), tsConfiguracion);
  bbGuardarConfiguracion->setObjectName("bbGuardarConfiguracion");
  config->addWidget(bbGuardarConfiguracion, 7, 2);
  config->setRowStretch(8, 1);
  config->setColumnStretch(1, 1);

  // ---- Incidencias
  tsIncidencias = new QWidget;
  tsIncidencias->setObjectName("tsIncidencias");
  pcSpar->addTab(tsIncidencias, QStringLiteral("Incidencias"));
  // Two columns, time of day and description; the run state appends each incident here through
  // vista_.
  lvIncidencias = CreaListaIncidencias(
      tsIncidencias, "lvIncidencias",
      {{QStringLiteral("Hora"), 100}, {QStringLiteral("Descripción"), 800}}, nullptr);

  // ---- status bar with the progress bar over its left end
  TDisenoBarraEstado diseno{"StatusBar",
                            {{"Panel0", 250}, {"Panel1", 400}, {"Panel2", 100}},
                            "pbBarraProgreso",
                            -1,
                            QRect(2, 2, 246, 16)};
  diseno.textoProgreso = true;
  diseno.progresoVisible = true;
  const TBarraEstado barra = CreaBarraEstado(this, diseno);
  StatusBar = barra.barra;
  // Panels[0] shows the database, Panels[1] the run and list status, Panels[2] whatever the
  // download writes to it.
  for (size_t i = 0; i < Panels.size(); ++i) Panels[i] = barra.paneles[i];
  pbBarraProgreso = barra.progreso;
  raiz->addWidget(StatusBar);

  // ---- actions
  acImportar = new QAction(QStringLiteral("Importar"), this);
  acImportar->setObjectName("acImportar");
  acDetener = new QAction(QStringLiteral("Detener"), this);
  acDetener->setObjectName("acDetener");
  acDetener->setCheckable(true);
  addAction(acImportar);
  addAction(acDetener);
  // The stop button and the checkable stop action both end in acDetenerExecute.
  ConectaDetener(bbDetener, acDetener, this, [this] { acDetenerExecute(); });
  // The button mirrors the action's enabled state, so enabling the action alone is enough.
  connect(acImportar, &QAction::changed, this,
          [this] { bbImportar->setEnabled(acImportar->isEnabled()); });
  connect(bbImportar, &QPushButton::clicked, acImportar, &QAction::trigger);
  connect(acImportar, &QAction::triggered, this, [this] { bbImportarClick(); });
  // The actions' update handlers, as the idle loop ran them.
  auto* actualiza = new QTimer(this);
  connect(actualiza, &QTimer::timeout, this, [this] {
    bbImportarUpdate();
    acDetenerUpdate();
  });
  actualiza->start(100);

  // The run state writes its status text into Panels[1] and its incidents into lvIncidencias
  // through this view; Proceso keeps a raw pointer to it, which the form owns.
  vista_ = std::make_unique<TVista>(pbBarraProgreso, lvIncidencias,
                                    [this](const QString& texto) { Panels[1]->setText(texto); });
  Proceso.Vincula(vista_.get());

  connect(pcSpar, &QTabWidget::currentChanged, this, [this] { pcSparChange(); });
  connect(pcImport, &QTabWidget::currentChanged, this, [this] { pcImportChange(); });
  for (QLineEdit* e : {edCodProvCuevas, edIva, edDirectorio})
    connect(e, &QLineEdit::textChanged, this, [this] { edChange(); });
  connect(cbUsarPrecioEnTarifa1, &QCheckBox::clicked, this, [this] { edChange(); });
  // The edit holds the current count, so comparing with it tells the direction: edit 3 and value 4
  // means up. An equal value comes from the form itself and is ignored.
  connect(udNumTiendas, &QSpinBox::valueChanged, this, [this](int valor) {
    const int antes = edNumTiendas->text().toInt();
    if (valor == antes) return;
    edNumTiendas->setText(QString::number(valor));
    udNumTiendasClick(valor > antes);
  });
  connect(bbGuardarConfiguracion, &QPushButton::clicked, this,
          [this] { bbGuardarConfiguracionClick(); });
  connect(bbIva, &QPushButton::clicked, this, [this] { bbIvaClick(); });
  connect(bbRecargarFicheros, &QPushButton::clicked, this, [this] { bbRecargarFicherosClick(); });
  connect(bbDescargar, &QPushButton::clicked, this, [this] { bbDescargarClick(); });
  // The VAT type's exit check.
  new TSalidaCampo(
      edIva, {edIva, bbIva}, [this] { edIvaExit(); }, this);
}

// Adds the tab to pcImport, puts one tree view on it and binds a model over that list's records.
// Every list starts with four fixed columns, a 20-pixel image column then Tipo, Fecha and Modif,
// followed by the list's own columns from ColumnasSpar.
QTreeView* TFImportacionSpar::CreaLista(QWidget* tab, const char* nombre, const char* titulo,
                                        TListaSpar lista) {
  pcImport->addTab(tab, QString::fromUtf8(titulo));
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* vista = new QTreeView(tab);
  vista->setObjectName(nombre);
  vista->setRootIsDecorated(false);
  vista->setUniformRowHeights(true);
  layout->addWidget(vista);
  const int i = static_cast<int>(lista);
  auto* modelo = new TModeloRegistros(registros_[static_cast<size_t>(i)], this);
  std::vector<TColumnaRegistros> columnas = {
      {QString(), 20}, {"Tipo", 0}, {"Fecha", 0}, {"Modif", 0}};
  for (const TColumnaSpar& c : ColumnasSpar(lista))
    columnas.push_back({QString::fromUtf8(c.titulo), c.ancho});
  modelo->SetColumnas(std::move(columnas));
  modelo->SetImagenes(FindImageList("LVImageList"));
  modelo->Vincula(*vista);
  // Kept by list index so the load and the row notifications can reach the model and view of any
  // list.
  modelos_[static_cast<size_t>(i)] = modelo;
  listas_[static_cast<size_t>(i)] = vista;
  return vista;
}

QString TFImportacionSpar::Panel(int i) const { return Panels[static_cast<size_t>(i)]->text(); }

// ---- settings

std::string TFImportacionSpar::Ini(const std::string& clave, const std::string& defecto) const {
  // Returns the default when there is no config or no common INI, so reads never throw.
  TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen;
  if (config == nullptr || !config->IniComun) return defecto;
  return config->IniComun->ReadString(kSeccion, clave, defecto);
}

void TFImportacionSpar::SetIni(const std::string& clave, const std::string& valor) {
  TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen;
  // Unlike Ini, a write with no INI throws, so a save without settings storage fails visibly.
  if (config == nullptr || !config->IniComun) throw Exception("No hay fichero de configuración");
  config->IniComun->WriteString(kSeccion, clave, valor);
}

// A store's password lives in the user's secret file. One left in the clear
// in the common KWOB.ini by an older version is moved there once and blanked
// in the INI, so no other user of the machine can read it.
std::string TFImportacionSpar::Contrasena(int tienda) {
  // With no secret store the password is empty.
  TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen;
  if (config == nullptr || !config->Secretos) return {};
  const std::string clave = "edFTPPass_" + std::to_string(tienda);
  const std::string claro = Ini(clave, "");
  try {
    // The callback blanks the clear-text INI value, so it runs only when the secret store takes
    // the value over.
    return config->Secretos->TakeOver(kSeccion, clave, claro,
                                      [&] { config->IniComun->WriteString(kSeccion, clave, ""); });
  } catch (const Exception&) {
    // If the takeover throws, the stored secret is read as it stands and the INI is left as it
    // was.
    return config->Secretos->Read(kSeccion, clave, "");
  }
}

// Read from the edit, which only ever holds the clamped 1 to 10 count; toInt gives 0 for text that
// is no number.
int TFImportacionSpar::NumTiendas() const { return edNumTiendas->text().toInt(); }

void TFImportacionSpar::RollbackPrincipal() {
  db::Transaction* tr = ConexionFormularios().IBTransaction;
  // Only a transaction actually open is rolled back; with no shared transaction nothing happens.
  if (tr != nullptr && tr->InTransaction()) tr->Rollback();
}

// One entry per store counted in the INI. The folder is the base path joined with a backslash,
// e.g. base "D:/Datos" and folder "T1" give "D:/Datos\T1". An unsaved change of the count is
// therefore not scanned.
std::vector<TTiendaSpar> TFImportacionSpar::Tiendas() const {
  TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen;
  const std::string base = Trim(config != nullptr ? config->GetSparFilePath() : std::string());
  const int n = StrToInt(Ini("SparNumTiendas", "1"));
  std::vector<TTiendaSpar> tiendas;
  for (int i = 1; i <= n; ++i) {
    const std::string numero = std::to_string(i);
    const std::string carpeta = Trim(Ini("edCarpetaLocal_" + numero, ""));
    tiendas.push_back({i, carpeta, base + "\\" + carpeta, Ini("edAlmacen_" + numero, "")});
  }
  return tiendas;
}

// ---- store tabs

void TFImportacionSpar::BuildTiendas() {
  {
    // Deleting each page also deletes its labels and edits, which is why edicionesTiendas_ is
    // emptied next: it would otherwise hold pointers to freed edits.
    const QSignalBlocker bloqueo(pcFTPsSpar);
    while (pcFTPsSpar->count() > 0) {
      QWidget* pagina = pcFTPsSpar->widget(0);
      pcFTPsSpar->removeTab(0);
      delete pagina;
    }
  }
  edicionesTiendas_.clear();
  QFont normal(QStringLiteral("MS Sans Serif"), 8);
  QFont negrita = normal;
  negrita.setBold(true);
  // An exception from Ini or Contrasena stops the building here.
  try {
    for (int n = 1; n <= NumTiendas(); ++n) {
      const QString numero = QString::number(n);
      auto* tab = new QWidget;
      tab->setObjectName("tsTiendaSpar_" + numero);
      tab->setFont(normal);
      // The page goes into the tab control once its labels and edits are in:
      // children added to a page already shown would stay hidden.
      std::unique_ptr<QWidget> pagina(tab);
      for (const TControlTienda& e : kEtiquetas) {
        auto* etiqueta = new QLabel(QString::fromUtf8(e.caption), tab);
        etiqueta->setObjectName(QString::fromUtf8(e.nombre) + numero);
        etiqueta->setFont(negrita);
        etiqueta->move(e.left, e.top);
      }
      std::vector<QLineEdit*> ediciones;
      for (const TControlTienda& e : kEdiciones) {
        auto* edit = new QLineEdit(tab);
        const std::string nombre = e.nombre + S(numero);
        edit->setObjectName(Q(nombre));
        edit->setFont(normal);
        edit->setGeometry(e.left, e.top, e.width, 21);
        // The password edit is filled from the secret store through Contrasena, every other edit
        // from the INI under its full object name.
        if (std::string_view(e.nombre) == "edFTPPass_") {
          edit->setEchoMode(QLineEdit::Password);
          edit->setText(Q(Contrasena(n)));
        } else {
          edit->setText(Q(Ini(nombre, "")));
        }
        // Connected after the text is in, so building marks nothing as changed.
        connect(edit, &QLineEdit::textChanged, this, [this] { edChange(); });
        ediciones.push_back(edit);
      }
      // The tab widget takes ownership, so the unique_ptr gives it up.
      pcFTPsSpar->addTab(pagina.release(), "Tienda " + numero);
      // One vector per page, in kEdiciones order: page p's edits are edicionesTiendas_[p], and its
      // last edit is the local folder.
      edicionesTiendas_.push_back(std::move(ediciones));
    }
  } catch (const std::exception&) {
    // The tabs built so far stay.
  }
  pcFTPsSpar->update();
}

// The handler has already changed the edit. Down asks first; a No puts the edit and spin box back
// one up, e.g. 3 to 2 and back to 3. Every case then rebuilds the pages from the INI, so unsaved
// text typed on the store pages is replaced by the saved values.
void TFImportacionSpar::udNumTiendasClick(bool arriba) {
  if (arriba) {
    ConfigModificada = true;
  } else if (Mensaje("Se va a eliminar una tienda y se perderán sus datos de configuración.\r\n"
                     "¿Desea continuar?",
                     ui::MsgIcon::Question, ui::mbYesNo) == ui::ModalResult::Yes) {
    ConfigModificada = true;
  } else {
    const int n = NumTiendas() + 1;
    edNumTiendas->setText(QString::number(n));
    const QSignalBlocker bloqueo(udNumTiendas);
    udNumTiendas->setValue(n);
  }
  BuildTiendas();
}

void TFImportacionSpar::edChange() { ConfigModificada = true; }

// Signals blocked so that switching back to configuration does not run pcSparChange again and ask
// a second time.
void TFImportacionSpar::SetPaginaSpar(QWidget* pagina) {
  const QSignalBlocker bloqueo(pcSpar);
  pcSpar->setCurrentWidget(pagina);
  paginaSparAnterior_ = pcSpar->currentIndex();
}

void TFImportacionSpar::pcSparChange() {
  // Only leaving for a tab other than configuration while settings are unsaved asks; a No returns
  // to the configuration tab.
  if (pcSpar->currentWidget() != tsConfiguracion && ConfigModificada) {
    if (Mensaje("No se ha guardado la configuración, los cambios se perderán. ¿Desea salir "
                "igualmente?",
                ui::MsgIcon::Information, ui::mbYesNo) != ui::ModalResult::Yes) {
      SetPaginaSpar(tsConfiguracion);
      return;
    }
  }
  // Reached after a Yes, or when nothing was pending; the status panel is then refreshed for the
  // current import tab.
  paginaSparAnterior_ = pcSpar->currentIndex();
  RefreshEstado(false);
}

void TFImportacionSpar::bbGuardarConfiguracionClick() {
  TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen;
  // Without config nothing is checked or saved, and there is no message.
  if (config == nullptr) return;
  // Every store edit is checked before anything is written: a save that
  // stops half-way would leave a number of stores without their settings.
  const std::string base = S(edDirectorio->text());
  // Shows the page of the failing edit with signals blocked, reports the error and puts the cursor
  // in that edit.
  const auto falla = [this](size_t pagina, QLineEdit* edit, const std::string& texto) {
    {
      const QSignalBlocker bloqueo(pcFTPsSpar);
      pcFTPsSpar->setCurrentIndex(static_cast<int>(pagina));
    }
    Mensaje(texto, ui::MsgIcon::Stop, ui::mbOK);
    edit->setFocus();
  };
  // Each page has exactly one local folder edit, so entry p of this vector belongs to page p,
  // which the folder loop below relies on.
  std::vector<std::string> carpetas;
  for (size_t p = 0; p < edicionesTiendas_.size(); ++p) {
    for (QLineEdit* edit : edicionesTiendas_[p]) {
      // The first failing edit ends the save, before anything is written.
      const std::string error = CompruebaEdicionTienda(*edit);
      if (!error.empty()) {
        falla(p, edit, error);
        return;
      }
      // Example: base "D:/Datos" and folder "T2" give "D:/Datos\T2".
      if (edit->objectName().contains("edCarpetaLocal"))
        carpetas.push_back(base + "\\" + S(edit->text()));
    }
  }
  // The stores' folders, with their "importados", before any setting names
  // them.
  for (size_t p = 0; p < carpetas.size(); ++p) {
    try {
      std::error_code ec;
      const std::filesystem::path ruta = maestros_spar::Ruta(carpetas[p]);
      std::filesystem::create_directory(ruta, ec);
      std::filesystem::create_directory(ruta / "importados", ec);
    } catch (const std::exception&) {
      // The page's last edit is its local folder, which takes the focus.
      falla(p, edicionesTiendas_[p].back(),
            "No se ha podido crear la carpeta local en\r\n" + carpetas[p]);
      return;
    }
  }
  // A code that is no number is saved as 0.
  config->SetSparIva(StrToIntDef(S(edIva->text()), 0));
  config->SetSparCodProvCuevas(S(edCodProvCuevas->text()));
  config->SetSparFilePath(base);
  config->SetSparUsarPrecioEnTarifa(cbUsarPrecioEnTarifa1->isChecked());
  // The count is saved from the edit, so the scan and the download use it from here on.
  SetIni("SparNumTiendas", S(edNumTiendas->text()));
  for (const std::vector<QLineEdit*>& ediciones : edicionesTiendas_) {
    for (QLineEdit* edit : ediciones) {
      // The INI key is the edit's own name, e.g. "edFTPUser_2", the same key BuildTiendas reads
      // back.
      const std::string nombre = S(edit->objectName());
      if (nombre.find("edFTPPass") != std::string::npos) {
        // The password goes to the user's secret file, never to the INI.
        if (config->Secretos) config->Secretos->Write(kSeccion, nombre, S(edit->text()));
      } else {
        SetIni(nombre, S(edit->text()));
      }
    }
  }
  // Cleared only once every setting is written; a throw from SetIni leaves the settings marked as
  // unsaved.
  ConfigModificada = false;
}

std::string TFImportacionSpar::CompruebaEdicionTienda(const QLineEdit& edit) const {
  const std::string nombre = S(edit.objectName());
  const std::string texto = S(edit.text());
  if (nombre.find("edFTPHost") != std::string::npos) {
    const std::string host = Trim(texto);
    if (host.rfind("ftp://", 0) != 0 && host.rfind("sftp://", 0) != 0)
      return "El servidor FTP debe comenzar por 'ftp://' o por 'sftp://'";
    return {};
  }
  if (nombre.find("edAlmacen") != std::string::npos) {
    TAlmacen almacen;
    almacen.SetCodigoAlmacen(texto);
    bool existe = false;
    if (ConexionFormularios().AlmacenDB != nullptr) {
      db::Query query(*ConexionFormularios().AlmacenDB, *ConexionFormularios().IBTransaction);
      existe = almacen.Select(query) > 0;
    }
    return existe ? std::string() : "El almacén " + texto + " no existe.";
  }
  if (texto.empty()) return "Debe completar todos los campos de la configuración FTP.";
  return {};
}

// ---- VAT type

void TFImportacionSpar::edIvaExit() {
  // A code that is no number is looked up as 0.
  TIva iva;
  iva.SetCodigoIva(StrToIntDef(S(edIva->text()), 0));
  bool existe = false;
  if (ConexionFormularios().AlmacenDB != nullptr) {
    db::Query query(*ConexionFormularios().AlmacenDB, *ConexionFormularios().IBTransaction);
    // A failed query counts as a missing type, so the message below still shows.
    try {
      existe = iva.Select(query) > 0;
    } catch (const Exception&) {
    }
  }
  if (existe) return;
  Mensaje("IVA no existente", ui::MsgIcon::Stop, ui::mbOK);
  // The edit falls back to "0" and keeps the focus until a valid code is entered.
  edIva->setText(QStringLiteral("0"));
  edIva->setFocus();
}

// The search form starts on the current code; only a result of 1 copies the chosen code back.
void TFImportacionSpar::bbIvaClick() {
  TFBuscarIva buscar(nullptr);
  buscar.Codigo = StrToIntDef(S(edIva->text()), 0);
  if (buscar.ShowModal() == 1) edIva->setText(QString::number(buscar.Codigo));
}

// ---- state

void TFImportacionSpar::ClearListas() {
  bbImportar->setEnabled(false);
  acImportar->setEnabled(false);
  for (TRegistrosCargados& r : registros_) r.Clear();
}

// Both counters of each of the six lists go back to 0, so the status texts drop their figures.
void TFImportacionSpar::ResetContadores() {
  for (const TTextoLista& t : kTextos) {
    Proceso.SetContador(t.importados, 0);
    Proceso.SetContador(t.errores, 0);
  }
}

// Example: 120 article rows with 100 imported and 2 errors give "120 artículos mostrados.
// (Importados/Actualizados: 100 / Errores: 2)". Lists with both counters at 0 add no figures and
// are left out of the summary. It always ends in EndProceso, so any call ends a run; that is why
// ListaActiva changes tabs with signals blocked.
void TFImportacionSpar::RefreshEstado(bool resumen) {
  std::string textos[kListasSpar];
  std::string sumario = "Finalizada la importación de datos: \r\n\r\n";
  for (int i = 0; i < kListasSpar; ++i) {
    const TTextoLista& t = kTextos[i];
    textos[i] = std::to_string(registros_[static_cast<size_t>(i)].Count()) + t.mostradas;
    const int importados = Proceso.Contador(t.importados);
    const int errores = Proceso.Contador(t.errores);
    if (importados > 0 || errores > 0) {
      const std::string cifras =
          std::to_string(importados) + " / Errores: " + std::to_string(errores);
      textos[i] += t.apertura + cifras + ")";
      sumario += t.resumen + cifras + "\r\n";
    }
  }
  const int activa = pcImport->currentIndex();
  // Only the current import tab's text is shown; an index of -1, with no tab current, leaves the
  // panel as it is.
  if (activa >= 0 && activa < kListasSpar) Panels[1]->setText(Q(textos[activa]));
  if (resumen) Mensaje(sumario, ui::MsgIcon::Information, ui::mbOK);
  EndProceso();
}

// Clears the run flag, rolls back what the run left open, hides the bar and then lets
// bbImportarUpdate enable Importar again if any list still has rows.
void TFImportacionSpar::EndProceso() {
  Proceso.SetEnProceso(false);
  bbImportar->setEnabled(false);
  RollbackPrincipal();
  pbBarraProgreso->hide();
  bbImportarUpdate();
}

// Enabled while at least one of the six lists has a row, whether or not a run is under way.
void TFImportacionSpar::bbImportarUpdate() {
  bool filas = false;
  for (const TRegistrosCargados& r : registros_) filas = filas || !r.Empty();
  acImportar->setEnabled(filas);
  bbImportar->setEnabled(filas);
}

void TFImportacionSpar::pcImportChange() { RefreshEstado(false); }

// Stop is available only while the run flag is set.
void TFImportacionSpar::acDetenerUpdate() { acDetener->setEnabled(Proceso.EnProceso()); }

// The checkable action is unchecked first, so it never stays pressed after the question.
void TFImportacionSpar::acDetenerExecute() {
  acDetener->setChecked(false);
  if (Mensaje("¿Desea detener el proceso?", ui::MsgIcon::Information, ui::mbYesNo) !=
      ui::ModalResult::Yes)
    return;
  // The rollback callback is handed to the run state, which decides when the stop takes effect.
  Proceso.Detener([this] { RollbackPrincipal(); });
}

void TFImportacionSpar::AddIncidencia(const std::string& hora, const std::string& texto,
                                      int imagen) {
  (void)hora;  // the run state stamps the line with the time of day itself
  Proceso.AddIncidencia(texto, imagen);
}

// ---- scan and load

bool TFImportacionSpar::ExistsFichero(const std::string& carpeta, const std::string& nombre) const {
  // Delegates to the shared helper, so the form and the scan test file existence in the same way.
  return maestros_spar::ExistsFichero(carpeta, nombre);
}

void TFImportacionSpar::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once per showing, after the form is up. Every box of the form (the
  // scan's own question, a warning, the import's) activates it again when it
  // closes: scanning on activation would bring the question back after each
  // answer, for ever.
  if (exploradoAlMostrar_) return;
  exploradoAlMostrar_ = true;
  // Queued so that FormActivate runs only after the show event has been fully handled.
  QMetaObject::invokeMethod(
      this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

void TFImportacionSpar::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Only a hide the program asks for, such as closing, re-arms the scan; a spontaneous hide, such
  // as minimising, does not.
  if (!event->spontaneous()) exploradoAlMostrar_ = false;
}

void TFImportacionSpar::reject() {
  // When CierreRehusado refuses, the dialog stays open.
  if (CierreRehusado(Proceso, Panels[1], TParadaVentana::BotonDetener)) return;
  QDialog::reject();
}

void TFImportacionSpar::FormActivate() {
  // A box of the form still up (the form was shown from inside one) or a run
  // under way: the scan would ask in the middle of it.
  if (!construido_ || Proceso.EnProceso() || !isVisible()) return;
  // Any modal widget other than this form blocks the scan.
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != this) return;
  const TEstadoProceso::TEjecucion ejecucion(Proceso);
  // The scan runs only when the guard on Proceso tests true.
  if (!ejecucion) return;
  ScanFicheros();
}

void TFImportacionSpar::bbRecargarFicherosClick() {
  // The load lets events through: the window must not close under it.
  const TEstadoProceso::TEjecucion ejecucion(Proceso);
  if (!ejecucion) return;
  ScanFicheros();
}

// Sets the run flag for the whole scan and load. A throwing scan empties the listed files, shows
// the error and clears the flag. Otherwise each store error becomes an incident and one combined
// box, then the user is asked about the files found.
void TFImportacionSpar::ScanFicheros() {
  Proceso.SetEnProceso(true);
  TExploracionSpar exploracion;
  try {
    // The leading :: picks the namespace-scope function; without it the call would resolve to this
    // member and recurse.
    exploracion = ::ScanFicheros(Tiendas());
  } catch (const std::exception& e) {
    ficherosListados_.clear();
    Mensaje(e.what(), ui::MsgIcon::Stop, ui::mbOK);
    Proceso.SetEnProceso(false);
    return;
  }
  // The count of files listed by the last scan that got that far, kept apart from the list itself.
  ListadosUltimaExploracion = static_cast<int>(exploracion.ficheros.size());
  ficherosListados_ = std::move(exploracion.ficheros);
  // A store whose folder cannot be read is its own error, as a failed
  // listing is in the download; the others' files are offered after it.
  if (!exploracion.errores.empty()) {
    std::string errores;
    for (const std::string& error : exploracion.errores) {
      AddIncidencia({}, error, imagen_spar::Error);
      // Errors are joined with CRLF, e.g. "A" and "B" give "A\r\nB".
      errores += (errores.empty() ? "" : "\r\n") + error;
    }
    Mensaje(errores, ui::MsgIcon::Stop, ui::mbOK);
  }
  // With files found, a No still refreshes the status, and RefreshEstado's EndProceso clears the
  // run flag.
  if (exploracion.encontrados) {
    if (Mensaje(exploracion.pregunta, ui::MsgIcon::Information, ui::mbYesNo) ==
        ui::ModalResult::Yes) {
      ClearListas();
      ResetContadores();
      LoadFicheros();
    }
    // Runs after either answer, so the panel shows the new counts.
    RefreshEstado(false);
  } else if (exploracion.errores.empty()) {
    // A folder that cannot be read is not one without files.
    Mensaje(
        "No se han encontrado ficheros de Maestros en la ruta para para importación de "
        "datos.  Proceda a realizar la descarga desde el servidor de Grupo Cuevas.",
        ui::MsgIcon::Information, ui::mbOK);
  }
  Proceso.SetEnProceso(false);
}

// The main tabs are disabled and every model is held in an update for the whole load; the load
// reports rows and tab changes back through this form's ListaActiva and FilaAnadida.
void TFImportacionSpar::LoadFicheros() {
  pcSpar->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (TModeloRegistros* m : modelos_) m->BeginUpdate();
  TResultadoCarga resultado;
  try {
    // The leading :: picks the namespace-scope function rather than this member.
    resultado = ::LoadFicheros(ficherosListados_, Proceso, *this);
  } catch (const std::exception& e) {
    // A load error becomes an incident instead of a box, and the rows read before it stay in the
    // lists.
    Proceso.AddIncidencia(e.what(), imagen_spar::Error);
  }
  // After a throw, resultado is still the default-constructed one, so the files recorded for the
  // move come from it.
  ficherosCargados_ = std::move(resultado.leidos);
  // Whatever happened, the form is given back to the user.
  for (TModeloRegistros* m : modelos_) m->EndUpdate();
  // The reset took the lists back to their top; the tab shown is the last
  // record's, whose row goes back into view.
  if (const int i = pcImport->currentIndex(); i >= 0 && i < kListasSpar) {
    const auto lista = static_cast<size_t>(i);
    // Example: 50 rows scroll row 49 into view.
    if (const int filas = modelos_[lista]->rowCount(); filas > 0)
      listas_[lista]->scrollTo(modelos_[lista]->index(filas - 1, 0));
  }
  const std::string aviso = resultado.Aviso();
  // A warning from the load appears only after the models are released, so the box shows over the
  // full lists.
  if (!aviso.empty()) Mensaje(aviso, ui::MsgIcon::Warning, ui::mbOK);
  pcSpar->setEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TFImportacionSpar::ListaActiva(TListaSpar lista) {
  // From code the change signal stays quiet: its refresh would end the run.
  const int i = static_cast<int>(lista);
  // Already on that tab: nothing to change.
  if (pcImport->currentIndex() == i) return;
  const QSignalBlocker bloqueo(pcImport);
  pcImport->setCurrentIndex(i);
}

void TFImportacionSpar::FilaAnadida(TListaSpar lista, size_t fila) {
  // The view decides how the new row is shown; the list index picks the tree view.
  vista_->MuestraFila(listas_[static_cast<size_t>(lista)], fila);
}

void TFImportacionSpar::Estado(int panel, const std::string& texto) {
  // Only the three status panels exist; other indexes, e.g. 3, are ignored.
  if (panel < 0 || panel > 2) return;
  Panels[static_cast<size_t>(panel)]->setText(Q(texto));
}

ui::ModalResult TFImportacionSpar::Mensaje(const std::string& texto, ui::MsgIcon icono,
                                           unsigned botones) {
  // Every box carries the form's title as its caption.
  return ui::ShowMessage(S(windowTitle()), texto, icono, botones);
}

// ---- download

// The download's texts go to this form's status bar, bar, log and boxes.
class TFImportacionSpar::TVistaDescarga : public TVistaDescargaSpar {
public:
  explicit TVistaDescarga(TFImportacionSpar& form) : form_(form) {}
  void Estado(int panel, const std::string& texto) override { form_.Estado(panel, texto); }
  void Incidencia(const std::string& texto, int imagen) override {
    form_.AddIncidencia({}, texto, imagen);
  }
  void Mensaje(const std::string& texto, bool parada) override {
    form_.Mensaje(texto, parada ? ui::MsgIcon::Stop : ui::MsgIcon::None, ui::mbOK);
  }
  void SetMaximoBarra(int maximo) override { form_.pbBarraProgreso->setMaximum(maximo); }
  int MaximoBarra() const override { return form_.pbBarraProgreso->maximum(); }
  void SetPosicionBarra(int posicion) override { form_.pbBarraProgreso->setValue(posicion); }
  // The download's current file name is stored in the form's field, where the constructor cleared
  // it.
  void SetFicheroDescarga(const std::string& nombre) override { form_.FicheroDescarga = nombre; }
  const std::string& FicheroDescarga() const override { return form_.FicheroDescarga; }
  void ProcesaEventos() override { QCoreApplication::processEvents(); }

private:
  TFImportacionSpar& form_;
};

// An SFTP server seen for the first time is trusted only when the user says
// so, through the program's dialog service.
class TFImportacionSpar::TPreguntaClave : public net::HostKeyQuestion {
public:
  explicit TPreguntaClave(TFImportacionSpar& form) : form_(form) {}
  bool AcceptUnknownHostKey(const net::UnknownHostKey& clave) override {
    return form_.Mensaje("El servidor '" + clave.host + "' presenta una clave desconocida (" +
                             clave.keyType + " " + clave.fingerprint +
                             ").\r\n\r\n¿Desea confiar en él?",
                         ui::MsgIcon::Question, ui::mbYesNo) == ui::ModalResult::Yes;
  }

private:
  TFImportacionSpar& form_;
};

// Downloads every store counted in the INI, e.g. "3" gives stores 1 to 3, then scans the folders
// again within the same guard. A throw shows a box; configuration is re-enabled and the end is
// logged in every case.
void TFImportacionSpar::bbDescargarClick() {
  const TEstadoProceso::TEjecucion ejecucion(Proceso);
  if (!ejecucion) return;
  AddIncidencia({}, "Inicio de descarga de datos desde el FTP.", imagen_spar::Informacion);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // Pending events run before and after disabling, so the tab and button changes are painted
    // before the first store blocks.
    QCoreApplication::processEvents();
    tsConfiguracion->setEnabled(false);
    bbImportar->setEnabled(false);
    QCoreApplication::processEvents();
    // The count is read again before each store; "Detener" does not end the
    // loop, each store sets the run flag afresh.
    for (int n = 1; n <= StrToInt(Ini("SparNumTiendas", "1")); ++n) {
      DownloadTienda(n);
      QCoreApplication::processEvents();
    }
    ScanFicheros();
    QCoreApplication::processEvents();
  } catch (const std::exception& e) {
    Mensaje("Error: '" + std::string(e.what()), ui::MsgIcon::None, ui::mbOK);
  }
  tsConfiguracion->setEnabled(true);
  QApplication::restoreOverrideCursor();
  AddIncidencia({}, "Descarga de datos finalizada.", imagen_spar::Informacion);
}

// Each store sets and clears the run flag itself and disables download and tabs while it works. A
// store's exception becomes an incident only, so the loop in bbDescargarClick goes on with the
// next store.
void TFImportacionSpar::DownloadTienda(int n) {
  Proceso.SetEnProceso(true);
  pbBarraProgreso->setValue(0);
  pbBarraProgreso->show();
  bbDescargar->setEnabled(false);
  pcSpar->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Only the saved settings count, not what the edits show.
  const std::string numero = std::to_string(n);
  TConfigTiendaSpar tienda;
  tienda.host = Ini("edFTPHost_" + numero, "");
  // A missing port reaches the download as "0".
  tienda.puerto = Ini("edFTPPort_" + numero, "0");
  tienda.usuario = Ini("edFTPUser_" + numero, "");
  tienda.carpetaLocal = Ini("edCarpetaLocal_" + numero, "");
  TVistaDescarga vista(*this);
  try {
    tienda.contrasena = Contrasena(n);
    TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen;
    TPreguntaClave pregunta(*this);
    tienda.knownHostsFile = FicheroHostsConocidos;
    // The question object lives on this stack frame, so the pointer holds only during the
    // DownloadTiendaSpar call below.
    tienda.preguntaClave = &pregunta;
    // The store number, the INI count as text, the saved base path and the store's settings are
    // passed; the view routes progress, incidents and boxes to this form.
    DownloadTiendaSpar(n, Ini("SparNumTiendas", "1"),
                       config != nullptr ? config->GetSparFilePath() : std::string(), tienda,
                       vista);
  } catch (const std::exception& e) {
    vista.Incidencia("Error " + std::string(e.what()) + " al descargar ficheros de datos.",
                     imagen_spar::Error);
  }
  // The download's status texts in panels 1 and 2 are cleared once the store is done, whatever
  // happened.
  Estado(1, "");
  Estado(2, "");
  bbDescargar->setEnabled(true);
  pcSpar->setEnabled(true);
  QApplication::restoreOverrideCursor();
  pbBarraProgreso->hide();
  Proceso.SetEnProceso(false);
}

// ---- import run

void TFImportacionSpar::bbImportarClick() {
  pcSpar->setEnabled(false);
  pcImport->setEnabled(false);
  tsConfiguracion->setEnabled(false);
  bool filas = false;
  for (const TRegistrosCargados& r : registros_) filas = filas || !r.Empty();
  if (filas)
    ImportDatos();
  else
    Mensaje("No hay ningún dato para importar.", ui::MsgIcon::Information, ui::mbOK);
  pcSpar->setEnabled(true);
  pcImport->setEnabled(true);
  tsConfiguracion->setEnabled(true);
}

void TFImportacionSpar::ImportDatos() {
  TEstadoProceso::TEjecucion ejecucion(Proceso);
  if (!ejecucion) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The wait cursor is pushed once, so each path out restores it exactly once.
  const auto restaura = [] { QApplication::restoreOverrideCursor(); };
  // 1.
  if (Mensaje("Se van a procesar los datos mostrados en todas las pestañas y se "
              "importarán/actualizarán en Tarvex ERP. ¿Desea continuar?",
              ui::MsgIcon::Information, ui::mbYesNo) != ui::ModalResult::Yes) {
    restaura();
    return;
  }
  try {
    // 2. Whatever the user does in the backup form, the run goes on.
    const ui::ModalResult copia = ui::ShowMessage(
        "Copia de seguridad",
        "Es recomendable realizar una copia de seguridad antes de importar datos.\r\n¿Desea "
        "hacerlo ahora?",
        ui::MsgIcon::Question, ui::mbYesNo);
    if (copia == ui::ModalResult::Yes) {
      db::Database* base = ConexionFormularios().AlmacenDB;
      const std::string nombre =
          base != nullptr ? db::DestinoConexion::Parse(base->DatabaseName()).NombreApertura()
                          : std::string();
      // The current database's name is passed to the backup form; its result is not looked at.
      TFIBBackup backup(this, Q(nombre), 'B', base, QString(), QString());
      backup.ShowModal();
    }
    // 3.
    pasoInterrumpido_ = false;
    Proceso.SetEnProceso(true);
    AddIncidencia({}, "", 0);
    AddIncidencia({}, "Inicio del proceso de importación de datos a ERP", 0);
    // 4. Each step only while its list has rows and no stop came.
    const auto paso = [this](TListaSpar lista, void (TFImportacionSpar::*step)()) {
      if (!Registros(lista).Empty() && Proceso.EnProceso()) (this->*step)();
    };
    // Order: families, barcodes, articles, prices, offers; the codes DUN list has no step.
    paso(TListaSpar::Familias, &TFImportacionSpar::ImportFamilias);
    paso(TListaSpar::CodigosBarras, &TFImportacionSpar::ImportCodigosBarras);
    paso(TListaSpar::Articulos, &TFImportacionSpar::ImportArticulos);
    paso(TListaSpar::Precios, &TFImportacionSpar::ImportPrecios);
    paso(TListaSpar::Ofertas, &TFImportacionSpar::ImportOfertas);
  } catch (const std::exception& e) {
    // The run ends here: nothing is left open and the form can start again.
    RollbackPrincipal();
    Proceso.SetEnProceso(false);
    restaura();
    ui::ShowMessage(S(TituloAplicacion()),
                    "Error importando datos.\n\nMensaje: " + std::string(e.what()),
                    ui::MsgIcon::Stop, ui::mbOK);
    return;
  }
  // True after a stop, which clears the flag, or when the families or articles step returned
  // false; only those two steps report failure.
  const bool detenido = !Proceso.EnProceso() || pasoInterrumpido_;
  // 5.
  AddIncidencia({}, "Finalizada importación.", 0);
  AddIncidencia({}, "", 0);
  // 6. After a stop, or a step an error ended, the files stay: records of
  // theirs were never written, and the next scan offers them again.
  if (!detenido &&
      Mensaje("La importación ha finalizado, los ficheros de datos que se acaban de importar se "
              "moverán a la carpeta de backup. ¿Desea continuar?",
              ui::MsgIcon::Question, ui::mbYesNo) == ui::ModalResult::Yes) {
    // Only after a Yes are the loaded files moved, and the list is then emptied so that a second
    // move cannot happen.
    MueveImportados(ficherosCargados_, Proceso);
    ficherosCargados_.clear();
  }
  restaura();
  // 7.
  RefreshEstado(true);
}

// Throws when no company database or transaction is open, which ImportDatos catches. Without
// config the supplier is "0" and the price flags stay at their defaults. Each step builds its own,
// so settings are read when that step starts.
TContextoSpar TFImportacionSpar::Contexto() {
  const TConexionFormularios& conexion = ConexionFormularios();
  if (conexion.AlmacenDB == nullptr || conexion.IBTransaction == nullptr)
    throw Exception("No hay base de datos de empresa abierta");
  TContextoSpar contexto{
      *conexion.AlmacenDB, *conexion.IBTransaction, Proceso, {}, {}, {}, false, false, {}};
  contexto.titulo = S(windowTitle());
  contexto.tituloAplicacion = S(TituloAplicacion());
  if (TConfigAlmacen* config = conexion.ConfigAlmacen) {
    contexto.proveedor = config->GetSparCodProvCuevas();
    contexto.ivaIncPreciosCompras = config->IvaIncPreciosCompras;
    contexto.recIncPreciosCompras = config->RecIncPreciosCompras;
    contexto.ivaIncPrecios = config->IvaIncPrecios;
    contexto.recIncPrecios = config->RecIncPrecios;
  } else {
    contexto.proveedor = "0";
  }
  // Lets the import functions bring their list's tab into view without triggering a refresh that
  // would end the run.
  contexto.alMostrarLista = [this](TListaSpar lista) { ListaActiva(lista); };
  return contexto;
}

void TFImportacionSpar::ImportFamilias() {
  TContextoSpar contexto = Contexto();
  // A false result marks the run as interrupted, so the loaded files are not moved.
  if (!ImportFamiliasSpar(contexto, Registros(TListaSpar::Familias))) pasoInterrumpido_ = true;
}

void TFImportacionSpar::ImportCodigosBarras() {
  TContextoSpar contexto = Contexto();
  // The barcode result is not checked, so this step never blocks the file move.
  ImportCodigosBarrasSpar(contexto, Registros(TListaSpar::CodigosBarras));
}

void TFImportacionSpar::ImportArticulos() {
  TContextoSpar contexto = Contexto();
  if (!ImportArticulosSpar(contexto, Registros(TListaSpar::Articulos))) pasoInterrumpido_ = true;
}

void TFImportacionSpar::ImportPrecios() {
  TContextoSpar contexto = Contexto();
  // Only the prices step reads the tariff flag and the VAT code, and only when config exists.
  if (TConfigAlmacen* config = ConexionFormularios().ConfigAlmacen) {
    contexto.usarPrecioEnTarifa = config->GetSparUsarPrecioEnTarifa();
    contexto.sparIva = config->GetSparIva();
  }
  ImportPreciosSpar(contexto, Registros(TListaSpar::Precios));
}

void TFImportacionSpar::ImportOfertas() {
  TContextoSpar contexto = Contexto();
  ImportOfertasSpar(contexto, Registros(TListaSpar::Ofertas));
}

int TFImportacionSpar::FindCodigoIva(double porcentaje) {
  const TConexionFormularios& conexion = ConexionFormularios();
  // -1 when no company database or transaction is open.
  if (conexion.AlmacenDB == nullptr || conexion.IBTransaction == nullptr) return -1;
  db::Query query(*conexion.AlmacenDB, *conexion.IBTransaction);
  return FindCodigoIvaSpar(query, porcentaje);
}

bool TFImportacionSpar::AddAlmacenArticulo(TArticulo& articulo, const std::string& almacen) {
  // The leading :: is not needed here, as the member and the free function have different names.
  return AddAlmacenArticuloSpar(articulo, almacen);
}

std::vector<std::string> TFImportacionSpar::GetOfertasConflicto(db::Query& query,
                                                                const TOferta& oferta) {
  return GetOfertasConflictoSpar(query, oferta);
}

bool TFImportacionSpar::MatchOfertaSpar(const TOferta& nueva, const TOferta& almacenada) {
  // The leading :: picks the namespace-scope function; without it the call would resolve to this
  // member and recurse.
  return ::MatchOfertaSpar(nueva, almacenada);
}
