#include "config/forms/uFDatosConexion.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "config/forms/uFGeneraBD.h"
#include "config/forms/uFIBBackup.h"
#include "platform/core/Exception.h"
#include "platform/db/DestinoConexion.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "ui/ConErrores.h"
#include "ui/FormControls.h"
#include "util/AppFolders.h"
#include "util/VistaPaths.h"

TFDatosConexion* FDatosConexion = nullptr;

namespace {

const char* const kSinLogo = "SIN LOGO";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The name of a path's file, whichever separator the path uses.
QString FileNameOf(const QString& path) {
  const qsizetype separator = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
  return path.mid(separator + 1);
}

QString BeforeFirstDot(const QString& text) {
  const qsizetype dot = text.indexOf('.');
  return dot < 0 ? text : text.left(dot);
}

std::string ReadBytes(const QString& fichero) {
  std::ifstream in(fichero.toStdString(), std::ios::binary);
  if (!in) throw Exception("No se puede abrir el fichero " + fichero.toStdString());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

TFDatosConexion::TFDatosConexion(QWidget* owner, db::Database& bdSistema, db::Transaction& tranSis,
                                 db::Database* almacenDB)
    : TFBaseForm(owner),
      almacenDB_(almacenDB),
      Query(std::make_unique<db::Query>(bdSistema, tranSis)),
      SQL(std::make_unique<db::Statement>(bdSistema, tranSis)) {
  setObjectName("FDatosConexion");
  setWindowTitle("Edición de Datos de Conexión");
  lbBaseCaption->setText("Edición de Datos de Conexión");
  setAcceptDrops(true);
  const TVistaPaths& paths = TVistaPaths::GetInstance();
  RutaCommonAppData = paths.GetCommonAppData() + AppFolders::SubFolderERP();

  auto* grid = new QGridLayout(pnBaseMain);
  lbDatosCaption = new QLabel("Datos de la conexión", pnBaseMain);
  lbDatosCaption->setObjectName("lbDatosCaption");
  lbPrefijo = new QLabel(pnBaseMain);
  lbPrefijo->setObjectName("lbPrefijo");
  lbPrefijo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(lbDatosCaption, 0, 0, 1, 2);
  grid->addWidget(lbPrefijo, 0, 2);

  EDescripcion = new QLineEdit(pnBaseMain);
  EDescripcion->setObjectName("EDescripcion");
  EDescripcion->setMaxLength(35);
  EIPServidorBD = new QLineEdit(pnBaseMain);
  EIPServidorBD->setObjectName("EIPServidorBD");
  // Four numbers of 0 to 255; "0.0.0.0" is the local engine.
  EIPServidorBD->setValidator(new QRegularExpressionValidator(
      QRegularExpression(R"(^((25[0-5]|2[0-4]\d|1?\d?\d)\.){3}(25[0-5]|2[0-4]\d|1?\d?\d)$)"),
      EIPServidorBD));
  lbPort = new QLabel("Puerto:", pnBaseMain);
  lbPort->setObjectName("lbPort");
  EPort = new QSpinBox(pnBaseMain);
  EPort->setObjectName("EPort");
  EPort->setRange(0, 65535);
  ERutaBD = new QLineEdit(pnBaseMain);
  ERutaBD->setObjectName("ERutaBD");
  btnRutaBD = new QToolButton(pnBaseMain);
  btnRutaBD->setObjectName("btnRutaBD");
  btnRutaBD->setText("...");
  btnRutaBD->setFocusPolicy(Qt::NoFocus);
  connect(btnRutaBD, &QToolButton::clicked, this, [this] { ElegirRutaBD(); });

  grid->addWidget(new QLabel("Descripción:", pnBaseMain), 1, 0);
  grid->addWidget(EDescripcion, 1, 1, 1, 2);
  grid->addWidget(new QLabel("IP Servidor:", pnBaseMain), 2, 0);
  auto* serverRow = new QHBoxLayout;
  serverRow->addWidget(EIPServidorBD, 1);
  serverRow->addWidget(lbPort);
  serverRow->addWidget(EPort);
  grid->addLayout(serverRow, 2, 1, 1, 2);
  grid->addWidget(new QLabel("Ruta de Acceso:", pnBaseMain), 3, 0);
  // The path is the long value of the form: it takes the row's whole width,
  // as the description does, with its button at the end.
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(ERutaBD, 1);
  pathRow->addWidget(btnRutaBD);
  grid->addLayout(pathRow, 3, 1, 1, 2);

  pnLogo = new QLabel(kSinLogo, pnBaseMain);
  pnLogo->setObjectName("pnLogo");
  pnLogo->setAlignment(Qt::AlignCenter);
  pnLogo->setFrameShape(QFrame::StyledPanel);
  pnLogo->setMinimumSize(140, 80);
  auto* logoLayout = new QHBoxLayout(pnLogo);
  logoLayout->setContentsMargins(2, 2, 2, 2);
  imgLogo = new QLabel(pnLogo);
  imgLogo->setObjectName("imgLogo");
  imgLogo->setAlignment(Qt::AlignCenter);
  imgLogo->setVisible(false);
  logoLayout->addWidget(imgLogo);
  tbLogo = new QToolBar(pnBaseMain);
  tbLogo->setObjectName("tbLogo");
  tbLogo->setOrientation(Qt::Vertical);
  acBuscaImg = tbLogo->addAction("Buscar imagen");
  acBuscaImg->setObjectName("acBuscaImg");
  acCancelImg = tbLogo->addAction("Quitar imagen");
  acCancelImg->setObjectName("acCancelImg");
  connect(acBuscaImg, &QAction::triggered, this, [this] { acBuscaImgExecute(); });
  connect(acCancelImg, &QAction::triggered, this, [this] { acCancelImgExecute(); });
  grid->addWidget(pnLogo, 4, 1);
  grid->addWidget(tbLogo, 4, 2);

  acGenerarDB = new QAction("Generar BD", this);
  acGenerarDB->setObjectName("acGenerarDB");
  connect(acGenerarDB, &QAction::triggered, this, [this] { acGenerarDBExecute(); });
  acRestore = new QAction("Restaurar copia", this);
  acRestore->setObjectName("acRestore");
  connect(acRestore, &QAction::triggered, this, [this] { acRestoreExecute(); });
  btnGenerar = new QPushButton(pnBaseMain);
  btnGenerar->setObjectName("btnGenerar");
  btnGenerar->setAutoDefault(false);
  BindAction(btnGenerar, acGenerarDB);
  btnRestore = new QPushButton(pnBaseMain);
  btnRestore->setObjectName("btnRestore");
  btnRestore->setAutoDefault(false);
  BindAction(btnRestore, acRestore);
  auto* actions = new QHBoxLayout;
  actions->addWidget(btnGenerar);
  actions->addWidget(btnRestore);
  actions->addStretch(1);
  grid->addLayout(actions, 5, 1, 1, 2);
  grid->setRowStretch(6, 1);

  setTabOrder(EDescripcion, EIPServidorBD);
  setTabOrder(EIPServidorBD, EPort);
  setTabOrder(EPort, ERutaBD);
  acCancelImgUpdate();
}

TFDatosConexion::~TFDatosConexion() {
  if (FDatosConexion == this) FDatosConexion = nullptr;
}

std::function<int(QWidget*, TConexionBD&)> TFDatosConexion::Editor(db::Database& bdSistema,
                                                                   db::Transaction& tranSis,
                                                                   db::Database* almacenDB) {
  return [&bdSistema, &tranSis, almacenDB](QWidget* owner, TConexionBD& conexion) {
    TFDatosConexion editor(owner, bdSistema, tranSis, almacenDB);
    return editor.Execute(conexion);
  };
}

int TFDatosConexion::Execute(TConexionBD& conexion) {
  conexion_.Assign(conexion);
  logo_ = conexion.GetLogoEmpresa();
  FDatosConexion = this;
  const int result = ShowModal();
  FDatosConexion = nullptr;
  if (result == 1) {
    conexion.Assign(conexion_);
    conexion.SetLogoEmpresa(logo_);
  }
  return result;
}

void TFDatosConexion::FormShow() {
  TFBaseForm::FormShow();
  EDescripcion->setText(Q(conexion_.GetDescripcion()));
  EIPServidorBD->setText(Q(conexion_.GetIp()));
  ERutaBD->setText(Q(conexion_.GetPath()));
  EPort->setValue(conexion_.GetPort());
  MuestraPrefijo();
  MostrarLogo(logo_);
  // Typing starts in the description, the first thing a new connection needs.
  EDescripcion->setFocus(Qt::OtherFocusReason);
  EDescripcion->selectAll();
}

void TFDatosConexion::MuestraPrefijo() {
  lbPrefijo->setText(conexion_.GetPrefijoCfg() < 1
                         ? QString()
                         : "(" + QString::number(conexion_.GetPrefijoCfg()) + ")");
}

void TFDatosConexion::MostrarLogo(const std::string& bytes) {
  QImage image;
  if (!bytes.empty() && image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                           static_cast<int>(bytes.size()))) {
    imgLogo->setPixmap(QPixmap::fromImage(image).scaled(
        pnLogo->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    imgLogo->setVisible(true);
    pnLogo->setText({});
  } else {
    imgLogo->clear();
    imgLogo->setVisible(false);
    pnLogo->setText(kSinLogo);
  }
  acCancelImgUpdate();
}

void TFDatosConexion::acOkExecute() {
  conexion_.SetIp(EIPServidorBD->text().toStdString());
  conexion_.SetPath(ERutaBD->text().remove('"').toStdString());
  conexion_.SetDescripcion(EDescripcion->text().toStdString());
  conexion_.SetPort(EPort->value());
  TFBaseForm::acOkExecute();
}

bool TFDatosConexion::FormCloseQuery() {
  if (FResultCode != 1) return true;
  auto refuse = [this](const std::string& text, QLineEdit* edit) {
    ui::ShowMessage(windowTitle().toStdString(), text, ui::MsgIcon::Warning);
    edit->setFocus();
    return false;
  };
  if (EDescripcion->text().isEmpty()) return refuse("¡Escriba una descripción!", EDescripcion);
  if (ERutaBD->text().isEmpty()) return refuse("¡Escriba una ruta de acceso!", ERutaBD);
  const std::string problema = ProblemaRutaBD();
  if (!problema.empty()) return refuse(problema, ERutaBD);
  return true;
}

std::string TFDatosConexion::ProblemaRutaBD() const {
  // The path as acOkExecute stores it.
  return db::DestinoConexion::ProblemaRuta(ERutaBD->text().remove('"').toStdString());
}

void TFDatosConexion::done(int result) {
  if (!FormCloseQuery()) {
    // The editor stays open; closing it later is a cancel.
    FResultCode = 2;
    setResult(2);
    return;
  }
  TFBaseForm::done(result);
}

void TFDatosConexion::ERutaBDBeforeDialog(std::string& carpetaInicial) {
  if (ERutaBD->text().isEmpty())
    carpetaInicial = RutaCommonAppData + "/" + std::string(AppFolders::kData);
}

void TFDatosConexion::ERutaBDAfterDialog(const QString& fichero) {
  if (EDescripcion->text().isEmpty()) EDescripcion->setText(NombreSinExtension(fichero));
}

void TFDatosConexion::ElegirRutaBD() {
  ui::FileRequest request;
  request.caption = "Elige base de datos";
  request.filter =
      "Base de datos Firebird (*.fdb *.FDB);;Base de datos Interbase (*.ib *.gdb);;"
      "Todos los Archivos (*)";
  request.file = ERutaBD->text().toStdString();
  ERutaBDBeforeDialog(request.folder);
  std::string fichero;
  if (!ui::Dialogs().PickFile(request, fichero)) return;
  ERutaBD->setText(Q(fichero));
  ERutaBDAfterDialog(Q(fichero));
}

QString TFDatosConexion::NombreSinExtension(const QString& path) {
  QString name = FileNameOf(path);
  const qsizetype dot = name.lastIndexOf('.');
  if (dot >= 0) name.remove(name.mid(dot));
  return name;
}

void TFDatosConexion::acBuscaImgExecute() {
  ui::FileRequest request;
  request.caption = "Seleccionar logo";
  request.filter = "Imágenes (*.png *.bmp *.jpg *.jpeg *.gif *.ico);;Todos los archivos (*)";
  std::string fichero;
  if (ui::Dialogs().PickFile(request, fichero) && !fichero.empty()) LoadLogo(Q(fichero));
}

void TFDatosConexion::LoadLogo(const QString& fichero) {
  if (fichero.isEmpty()) return;
  std::string bytes;
  if (!ui::ConErrores(windowTitle().toStdString(), [&] { bytes = ReadBytes(fichero); })) return;
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                          static_cast<int>(bytes.size()))) {
    ui::ShowMessage(windowTitle().toStdString(), "¡Tipo de imagen no válido!",
                    ui::MsgIcon::Warning);
    return;
  }
  logo_ = std::move(bytes);
  MostrarLogo(logo_);
}

void TFDatosConexion::acCancelImgExecute() {
  logo_.clear();
  MostrarLogo(logo_);
}

void TFDatosConexion::acCancelImgUpdate() { acCancelImg->setEnabled(!logo_.empty()); }

void TFDatosConexion::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFDatosConexion::dropEvent(QDropEvent* event) {
  QStringList ficheros;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) ficheros << url.toLocalFile();
  event->acceptProposedAction();
  WMDropFiles(ficheros);
}

void TFDatosConexion::WMDropFiles(const QStringList& ficheros) {
  // Of several dropped files only the first is taken.
  if (!ficheros.isEmpty()) LoadLogo(ficheros.first());
}

void TFDatosConexion::acGenerarDBExecute() {
  const TecladoDeVuelta teclado{*this};
  TFGeneraBD generador(this, EIPServidorBD->text(), EPort->value());
  FGeneraBD = &generador;
  generador.ShowModal();
  FGeneraBD = nullptr;
  if (generador.RutaBDGenerada.empty()) return;
  const QString ruta = Q(generador.RutaBDGenerada);
  ERutaBD->setText(ruta);
  if (EDescripcion->text().isEmpty()) EDescripcion->setText(NombreSinExtension(ruta));
}

void TFDatosConexion::RecuperaTeclado() {
  // Once a modal window has gone, the window manager may give the keyboard to
  // no window at all. The description first while it is empty, since OK asks
  // for it first; else the path, which the action filled or used.
  if (!isVisible()) return;
  activateWindow();
  QLineEdit* campo = EDescripcion->text().trimmed().isEmpty() ? EDescripcion : ERutaBD;
  campo->setFocus(Qt::OtherFocusReason);
}

void TFDatosConexion::acRestoreExecute() {
  const TecladoDeVuelta teclado{*this};
  ui::FileRequest request;
  request.caption = "Seleccionar copia de seguridad ...";
  request.filter =
      "Copias de seguridad Firebird (*.FBK);;Copias de seguridad Interbase (*.GBK);;"
      "Todos los archivos (*)";
  std::string fichero;
  if (!ui::Dialogs().PickFile(request, fichero)) return;
  const QString copia = Q(fichero);
  const QString nombre = BeforeFirstDot(FileNameOf(copia));

  if (ERutaBD->text().isEmpty()) {
    const TVistaPaths& paths = TVistaPaths::GetInstance();
    ERutaBD->setText(Q(paths.GetCommonAppData() + paths.GetSubFolder()) + "/" +
                     Q(std::string(AppFolders::kData)) + "/" + nombre + ".fdb");
  }
  // Refused before the question: the engine would go looking for a server.
  if (const std::string problema = ProblemaRutaBD(); !problema.empty()) {
    ui::ShowMessage("Restaurando backup", problema, ui::MsgIcon::Warning);
    ERutaBD->setFocus();
    return;
  }
  const QString baseDatos = Q(db::DestinoConexion(EIPServidorBD->text().toStdString(),
                                                  EPort->value(), ERutaBD->text().toStdString())
                                  .TextoConPuerto());
  if (ui::ShowMessage(
          "Restaurando backup",
          ("El backup se restaurará sobre " + baseDatos + ".\n" + "¿Quiere continuar?\n\n")
              .toStdString(),
          ui::MsgIcon::Information, ui::mbYesNoCancel) != ui::ModalResult::Yes)
    return;

  // The restored database is a company of its own: a fresh configuration
  // number names the INI pair the backup's settings are copied to. An edited
  // connection keeps its number, so the chooser updates its row. The working
  // copy takes the numbers only once the restore has succeeded and those
  // settings came with it: a restore that failed or was refused, or a backup
  // that carries no settings (Spar's) or whose copies cannot be read, leaves
  // the company on its own number and settings, since a new number would
  // move it onto settings that nothing was copied to.
  TConexionBD numeros;
  numeros.Assign(conexion_);
  const bool numerados = ui::ConErrores("Error", [&] {
    if (numeros.GetId() <= 0) numeros.SetId(numeros.GetSiguienteCodigo(*Query).AsInteger());
    numeros.GetSiguientePrefijoCfg(*SQL);
  });
  if (!numerados) return;

  TFIBBackup restaurar(this, baseDatos, 'R', almacenDB_, QString::number(numeros.GetPrefijoCfg()),
                       "KWOB.ini");
  // Modal from the start, so that the editor can be neither used nor closed
  // under the restore, nor while the restore's window waits to be closed.
  restaurar.setWindowModality(Qt::ApplicationModal);
  FIBBackup = &restaurar;
  const bool restaurado = restaurar.RestoreCopia(copia);
  if (restaurado && restaurar.AjustesRestaurados) {
    conexion_.SetId(numeros.GetId());
    conexion_.SetPrefijoCfg(numeros.GetPrefijoCfg());
    MuestraPrefijo();
  }
  if (restaurado) {
    if (EDescripcion->text().trimmed().isEmpty())
      EDescripcion->setText(BeforeFirstDot(FileNameOf(ERutaBD->text())));
  }
  // The restore's window stays until the user closes it, as the generator
  // does: its list holds what the result box leaves out (settings that did
  // not travel), and a window gone by itself sends the user's "Cerrar" to
  // whatever lay behind it, the desktop most often, which then takes the
  // keyboard from every window. It stays to be read only: its own button
  // would restore the same file again without a question.
  restaurar.acRestore->setEnabled(false);
  if (restaurar.isVisible()) restaurar.ShowModal();
  FIBBackup = nullptr;
}
