/*
 * Lets the user pick a company database connection from those stored in the system database, and
 * create, edit, delete, reorder and mark a default among them. TConjuntoConexiones holds the
 * loaded connections. Each list item keeps its index into that set under Qt::UserRole and its
 * default mark under kRolEstado, so every action maps the selected items back to connections
 * through that index. LoadConexiones rebuilds the set, the logos and the items together, and runs
 * after every change written to the system database. An accepted choice is copied into seleccion_
 * by StoreSeleccion and handed out by Execute once the modal loop ends.
 */
#include "config/forms/uFSeleccionaBD2.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "config/ConfigAlmacen.h"
#include "config/ConjuntoConexiones.h"
#include "config/forms/uFDatosConexion.h"
#include "model/core/Numeracion.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "ui/ConErrores.h"
#include "ui/CursorEspera.h"
#include "ui/FormControls.h"
#include "util/VistaPaths.h"
#include "util/widgets/ImageList.h"
#include "util/widgets/Ucustomgraphutils.h"
#include "util/widgets/uCustomGraphUtilsCpp.h"

namespace {

// Without the system database the chooser has no connections to offer and
// nowhere to store new ones: only closing is left, and the user is told why.
constexpr const char* kSinSistema =
    "No se ha podido abrir la base de datos de sistema: sin ella no hay conexiones que elegir "
    "ni se pueden crear. Cierre esta ventana y ejecute scripts/run.sh para prepararla.";

constexpr const char* kCaption = "Selección de Base de Datos";
constexpr const char* kPreguntaEliminar =
    "¿Está seguro de eliminar la(s) conexión(es) seleccionada(s)?";
// The margin a logo keeps inside its picture, on each axis.
constexpr int kMargenLogo = 5;

// --- Pictures of our own -------------------------------------------------------

// A connection without a usable logo: a database drum.
QImage ImagenBaseDatos() {
  // Drawn at 64 by 64 to match imlBD64, whose image 0 stands in for every connection without a
  // usable logo.
  QImage image(64, 64, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor cuerpo(70, 110, 170);
  const QColor borde(30, 60, 110);
  p.setPen(QPen(borde, 2));
  p.setBrush(cuerpo);
  QPainterPath tambor;
  tambor.moveTo(12, 14);
  tambor.lineTo(12, 50);
  tambor.arcTo(QRectF(12, 42, 40, 16), 180, 180);
  tambor.lineTo(52, 14);
  p.drawPath(tambor);
  p.setBrush(cuerpo.lighter(140));
  p.drawEllipse(QRectF(12, 6, 40, 16));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(12, 18, 40, 16), 180 * 16, 180 * 16);
  p.drawArc(QRectF(12, 30, 40, 16), 180 * 16, 180 * 16);
  return image;
}

// The mark of the default connection: a check in a green disc.
QImage ImagenDefecto() {
  // Drawn at 22 by 22 to match imlState, where it is image 0, the state value LoadConexiones gives
  // to the default connection.
  QImage image(22, 22, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 100, 30), 1));
  p.setBrush(QColor(50, 170, 60));
  p.drawEllipse(QRectF(1, 1, 20, 20));
  p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(9.5, 15), QPointF(16, 7)}));
  return image;
}

// The state image is painted at the top-left corner over a copy of the logo; an indiceEstado of -1
// leaves the logo bare. Painting detaches the QImage, so the image list keeps its logo unmarked.
QIcon IconoItem(const TImageList& logos, int indice, const TImageList& estado, int indiceEstado) {
  QImage image = logos.Image(indice);
  if (indiceEstado >= 0) {
    QPainter p(&image);
    p.drawImage(0, 0, estado.Image(indiceEstado));
  }
  return QIcon(QPixmap::fromImage(image));
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// ---------------------------------------------------------------------------
// The list

TListaConexiones::TListaConexiones(TFSeleccionaBD2& form, QWidget* parent)
    : QListWidget(parent), form_(form) {}

// Changing the view mode switches dragging off again in Qt.
void TListaConexiones::PermiteArrastre() {
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(true);
  // InternalMove limits moves to this list; the drop itself is handled by dropEvent.
  setDragDropMode(QAbstractItemView::InternalMove);
}

void TListaConexiones::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  // The base handler runs first, and the form opens a connection only when the double click landed
  // on an item.
  if (itemAt(event->position().toPoint())) form_.lvBDDblClick();
}

void TListaConexiones::keyPressEvent(QKeyEvent* event) {
  // Return and Enter are accepted here, so the list's own key handling never sees them; every
  // other key keeps the default behaviour.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    form_.lvBDKeyDown(event->key());
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void TListaConexiones::dragMoveEvent(QDragMoveEvent* event) {
  // Only drags started in this list, and over a place the form allows, are shown as moves.
  if (event->source() == this && form_.lvBDDragOver(event->position().toPoint())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TListaConexiones::dropEvent(QDropEvent* event) {
  // Qt's own move is not run: the new order is written first and the list
  // then reloaded from the table, after the drag has finished with the items.
  const QPoint pos = event->position().toPoint();
  // IgnoreAction stops Qt from moving or removing the items itself. The position is copied into
  // the deferred call, which runs once the drag has returned to the event loop.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (event->source() != this) return;
  QTimer::singleShot(0, this, [this, pos] { form_.lvBDDragDrop(pos); });
}

// ---------------------------------------------------------------------------
// The chooser

TFSeleccionaBD2::TFSeleccionaBD2(QWidget* owner, db::Database& bdSistema, db::Transaction& tranSis,
                                 TConfigAlmacen& config)
    : TFBaseForm(owner),
      bdSistema_(bdSistema),
      tranSis_(tranSis),
      config_(config),
      query_(std::make_unique<db::Query>(bdSistema, tranSis)),
      sql_(std::make_unique<db::Statement>(bdSistema, tranSis)),
      conexiones_(std::make_unique<TConjuntoConexiones>()),
      editor_(TFDatosConexion::Editor(bdSistema, tranSis, nullptr)) {
  setObjectName("FSeleccionaBD2");
  setWindowTitle(kCaption);
  lbBaseCaption->setText(kCaption);
  setMinimumSize(500, 400);

  // imlLogos gets one image per connection, in the set's order, so item index i finds its logo at
  // i.
  imlLogos = std::make_unique<TImageList>(kAnchoLogo, kAltoLogo);
  imlBD64 = std::make_unique<TImageList>(64, 64);
  imlBD64->Add(ImagenBaseDatos());
  imlState = std::make_unique<TImageList>(22, 22);
  imlState->Add(ImagenDefecto());

  auto* mainLayout = new QHBoxLayout(pnBaseMain);
  mainLayout->setContentsMargins(4, 4, 4, 4);

  lvBD = new TListaConexiones(*this, pnBaseMain);
  lvBD->setObjectName("lvBD");
  lvBD->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvBD->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvBD->setIconSize(QSize(kAnchoLogo, kAltoLogo));
  lvBD->setViewMode(QListView::ListMode);
  // Called after setViewMode, which would otherwise leave dragging off.
  lvBD->PermiteArrastre();
  SetOwnKeyDown(lvBD);
  // Enter on a connection opens it: the base form's rules must hand the key
  // to the list as they do to a list view, not move the focus on.
  SetListViewKind(lvBD);
  lbSinSistema = new QLabel(kSinSistema, pnBaseMain);
  lbSinSistema->setObjectName("lbSinSistema");
  lbSinSistema->setWordWrap(true);
  lbSinSistema->setHidden(true);
  auto* columna = new QVBoxLayout;
  columna->setContentsMargins(0, 0, 0, 0);
  columna->addWidget(lbSinSistema);
  columna->addWidget(lvBD, 1);
  mainLayout->addLayout(columna, 1);

  pnActions = new QFrame(pnBaseMain);
  pnActions->setObjectName("pnActions");
  auto* actionsLayout = new QVBoxLayout(pnActions);
  actionsLayout->setContentsMargins(0, 0, 0, 0);
  ActionToolBar1 = new QToolBar(pnActions);
  ActionToolBar1->setObjectName("ActionToolBar1");
  ActionToolBar1->setOrientation(Qt::Vertical);
  ActionToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ActionToolBar1->setIconSize(QSize(32, 32));
  actionsLayout->addWidget(ActionToolBar1);
  rdLVIconStyle = new QRadioButton("Vista en iconos", pnActions);
  rdLVIconStyle->setObjectName("rdLVIconStyle");
  rdLVReportStyle = new QRadioButton("Vista tipo lista", pnActions);
  rdLVReportStyle->setObjectName("rdLVReportStyle");
  rdLVReportStyle->setChecked(true);
  actionsLayout->addWidget(rdLVIconStyle);
  actionsLayout->addWidget(rdLVReportStyle);
  actionsLayout->addStretch(1);
  mainLayout->addWidget(pnActions);

  auto accion = [this](const char* name, const char* text, int imagen) {
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setObjectName(name);
    action->setIcon(SharedActionIcon(imagen, 32));
    return action;
  };
  acNewConn = accion("acNewConn", "&Nueva conexión", 141);
  acSetDefault = accion("acSetDefault", "&Por defecto", 142);
  acSetDefault->setCheckable(true);
  acEditConn = accion("acEditConn", "&Editar conexión", 131);
  acDelConn = accion("acDelConn", "E&liminar conexión", 7);
  for (QAction* action : {acNewConn, acSetDefault, acEditConn, acDelConn})
    ActionToolBar1->addAction(action);
  connect(acNewConn, &QAction::triggered, this, [this] { acNewConnExecute(); });
  connect(acEditConn, &QAction::triggered, this, [this] { acEditConnExecute(); });
  connect(acDelConn, &QAction::triggered, this, [this] { acDelConnExecute(); });
  // A checkable action flips its mark before the handler runs; the handler
  // decides, and the update sets the mark from the default again.
  connect(acSetDefault, &QAction::triggered, this, [this] { acSetDefaultExecute(); });

  pabBD = new QMenu(this);
  pabBD->setObjectName("pabBD");
  pabBD->addAction(acEditConn);
  pabBD->addSeparator();
  pabBD->addAction(acSetDefault);
  pabBD->addSeparator();
  pabBD->addAction(acDelConn);
  SetPopupMenu(lvBD, pabBD);

  connect(rdLVIconStyle, &QRadioButton::clicked, this, [this] { rdLVIconStyleClick(); });
  connect(rdLVReportStyle, &QRadioButton::clicked, this, [this] { rdLVReportStyleClick(); });
  // Every change of selection re-derives which actions are enabled and whether the default mark is
  // checked.
  connect(lvBD, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });

  // The list is still empty here, so OK, edit, delete and default start disabled; new connection
  // depends only on the system database.
  UpdateActions();
}

TFSeleccionaBD2::~TFSeleccionaBD2() = default;

bool TFSeleccionaBD2::SistemaAbierto() const { return bdSistema_.Connected(); }

int TFSeleccionaBD2::ConexionDefecto() const { return config_.GetConexionDefecto(); }

int TFSeleccionaBD2::SelectedCount() const {
  return static_cast<int>(lvBD->selectedItems().size());
}

TConexionBD* TFSeleccionaBD2::ConexionSeleccionada() const {
  // The first selected item in row order decides; a stored index outside the set gives null rather
  // than a later row.
  for (int row = 0; row < lvBD->count(); ++row) {
    const QListWidgetItem* item = lvBD->item(row);
    if (!item->isSelected()) continue;
    const int indice = item->data(Qt::UserRole).toInt();
    if (indice < 0 || indice >= conexiones_->GetCount()) return nullptr;
    return conexiones_->GetItem(indice);
  }
  return nullptr;
}

// --- Execute ---------------------------------------------------------------

int TFSeleccionaBD2::Execute(std::string& ip, int& port, std::string& path,
                             std::string& descripcion, std::string& prefijoCfg) {
  const int result = ShowModal();
  // A result of 1 is acceptance. When it is not 1, or nothing was stored, the output arguments are
  // left as the caller passed them.
  if (result == 1 && haySeleccion_) {
    ip = seleccion_.destino.Servidor();
    port = seleccion_.destino.Puerto();
    path = seleccion_.destino.Ruta();
    descripcion = seleccion_.descripcion;
    prefijoCfg = seleccion_.prefijoCfg;
  }
  return result;
}

// --- Showing and closing -------------------------------------------------------

void TFSeleccionaBD2::FormShow() {
  TFBaseForm::FormShow();
  // The view style is restored before the items are built. An id of 0 selects nothing unless a
  // connection has that id, and errors are shown in a box.
  RestoreVista();
  ui::ConErrores("Error", [&] { LoadConexiones(0); });
}

void TFSeleccionaBD2::FormClose() {
  SaveVista();
  // Both the items and the set are emptied, so the next show loads everything afresh.
  lvBD->clear();
  conexiones_->ClearLista();
  TFBaseForm::FormClose();
}

// The view style comes back the next time, as the form's placement does.
void TFSeleccionaBD2::SaveVista() {
  try {
    TIniFile ini(PlacementFile().toStdString());
    const std::string section = objectName().toStdString();
    ini.WriteBool(section, "rdLVIconStyle.Checked", rdLVIconStyle->isChecked());
    ini.WriteBool(section, "rdLVReportStyle.Checked", rdLVReportStyle->isChecked());
  } catch (const std::exception&) {
    // Losing the view style only costs the user a click.
  }
}

void TFSeleccionaBD2::RestoreVista() {
  TIniFile ini(PlacementFile().toStdString());
  const std::string section = objectName().toStdString();
  // A stored icon style wins; otherwise list style, which is also the default when the file has no
  // entry.
  if (ini.ReadBool(section, "rdLVIconStyle.Checked", false)) {
    rdLVIconStyle->setChecked(true);
    rdLVIconStyleClick();
  } else if (ini.ReadBool(section, "rdLVReportStyle.Checked", true)) {
    rdLVReportStyle->setChecked(true);
    rdLVReportStyleClick();
  }
}

// --- Loading -----------------------------------------------------------------

void TFSeleccionaBD2::LoadConexiones(int numero) {
  // Signals are blocked while the items are rebuilt, so itemSelectionChanged does not fire for
  // each one; UpdateActions runs once at the end instead.
  const QSignalBlocker bloqueo(lvBD);
  lvBD->setUpdatesEnabled(false);
  lvBD->clear();
  if (SistemaAbierto()) {
    // A read of our own ends here, so a later action never finds an old
    // snapshot or a transaction it did not start.
    const bool propia = !tranSis_.InTransaction();
    conexiones_->LoadLista(*query_);
    if (propia && tranSis_.InTransaction()) tranSis_.Commit();
  } else {
    conexiones_->ClearLista();
  }
  // Logos are built after the set, so logo i belongs to connection i.
  LoadLogos(*imlLogos);
  const int defecto = ConexionDefecto();
  QListWidgetItem* elegido = nullptr;
  for (int i = 0; i < conexiones_->GetCount(); ++i) {
    const TConexionBD& conexion = *conexiones_->GetItem(i);
    auto* item = new QListWidgetItem(Q(conexion.GetDescripcion()), lvBD);
    // 0 picks the check mark in imlState; -1 draws none.
    const int estado = conexion.GetId() == defecto ? 0 : -1;
    item->setData(Qt::UserRole, i);
    item->setData(kRolEstado, estado);
    item->setIcon(IconoItem(*imlLogos, i, *imlState, estado));
    // The flags leave out ItemIsEditable, so the description cannot be renamed in place.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
                   Qt::ItemIsDropEnabled);
    // After a new connection or an edit, numero is that connection's id, so it comes back selected
    // and scrolled into view.
    if (conexion.GetId() == numero) elegido = item;
  }
  if (elegido) {
    elegido->setSelected(true);
    lvBD->setCurrentItem(elegido, QItemSelectionModel::Current);
    lvBD->scrollToItem(elegido);
  }
  lvBD->setUpdatesEnabled(true);
  sbBaseMain->showMessage(QString("%1 bases de datos disponibles").arg(conexiones_->GetCount()));
  UpdateActions();
}

// Updates the marks, icons and texts of the existing items without reading the system database
// again.
void TFSeleccionaBD2::RefreshDefecto() {
  const int defecto = ConexionDefecto();
  for (int row = 0; row < lvBD->count(); ++row) {
    QListWidgetItem* item = lvBD->item(row);
    const int indice = item->data(Qt::UserRole).toInt();
    if (indice < 0 || indice >= conexiones_->GetCount()) continue;
    const TConexionBD& conexion = *conexiones_->GetItem(indice);
    const int estado = conexion.GetId() == defecto ? 0 : -1;
    item->setData(kRolEstado, estado);
    item->setIcon(IconoItem(*imlLogos, indice, *imlState, estado));
    item->setText(Q(conexion.GetDescripcion()));
  }
}

QSize TFSeleccionaBD2::AjusteLogo(QSize logo, int w, int h) {
  const int ancho = logo.width();
  const int alto = logo.height();
  if (ancho <= 0 || alto <= 0) throw Exception("Logotipo sin dimensiones");
  const int maxAncho = w - kMargenLogo;
  const int maxAlto = h - kMargenLogo;
  auto mulDiv = [](int a, int b, int c) {
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
  };
  int nuevoAncho;
  int nuevoAlto;
  // The ratios are compared in integer division, so 3:2 and 1:1 both count as 1. With 59 by 59
  // limits, a 100 by 300 logo gives 0 < 1, a height of 59 and a width of round(19.67) = 20. A 150
  // by 100 logo takes the other branch: width 59, height 39.
  if (ancho / alto < maxAncho / maxAlto) {
    nuevoAlto = maxAlto;
    nuevoAncho = mulDiv(maxAlto, ancho, alto);
  } else {
    nuevoAncho = maxAncho;
    nuevoAlto = mulDiv(maxAncho, alto, ancho);
  }
  // Rounding may leave one side a pixel too long; both shrink together. The
  // small allowance keeps an exact quotient from truncating one pixel short.
  constexpr double kHolgura = 1e-9;
  // Because the ratios are truncated, the chosen side can leave the other one too long. With
  // limits 95 by 54, a 110 by 100 logo gets width 95 and height 86. The factor 86/54 then brings
  // the size to 59 by 54.
  if (nuevoAncho > maxAncho) {
    const double factor = static_cast<double>(nuevoAncho) / maxAncho;
    nuevoAncho = static_cast<int>(nuevoAncho / factor + kHolgura);
    nuevoAlto = static_cast<int>(nuevoAlto / factor + kHolgura);
  }
  if (nuevoAlto > maxAlto) {
    const double factor = static_cast<double>(nuevoAlto) / maxAlto;
    nuevoAncho = static_cast<int>(nuevoAncho / factor + kHolgura);
    nuevoAlto = static_cast<int>(nuevoAlto / factor + kHolgura);
  }
  // A very tall or very wide logo can round one side down to 0, and the caller then falls back to
  // the drum.
  if (nuevoAncho < 1 || nuevoAlto < 1) throw Exception("Logotipo demasiado estrecho");
  return QSize(nuevoAncho, nuevoAlto);
}

QImage TFSeleccionaBD2::ImagenLogo(const QImage& logo, int w, int h) {
  if (logo.isNull()) throw Exception("Logotipo no válido");
  const QSize size = AjusteLogo(logo.size(), w, h);
  const QImage escalado = ResampleMitchell(logo, size.width(), size.height());
  QImage result(w, h, QImage::Format_ARGB32);
  // The margins take the colour of the scaled logo's top-left pixel, so a logo on a plain
  // background blends into its frame. The logo is drawn centred.
  result.fill(escalado.pixelColor(0, 0));
  QPainter p(&result);
  p.drawImage((w - size.width()) / 2, (h - size.height()) / 2, escalado);
  return result;
}

// Each connection adds exactly one image, its logo or the drum, so indices stay aligned even when
// a logo fails to load or fit.
void TFSeleccionaBD2::LoadLogos(TImageList& lista) {
  lista.Clear();
  for (int i = 0; i < conexiones_->GetCount(); ++i) {
    const TConexionBD& conexion = *conexiones_->GetItem(i);
    if (!conexion.TieneLogo()) {
      lista.Add(imlBD64->Image(0));
      continue;
    }
    try {
      lista.Add(ImagenLogo(LoadPictureFromStream(conexion.GetLogoEmpresa()), lista.Width(),
                           lista.Height()));
    } catch (const std::exception&) {
      lista.Add(imlBD64->Image(0));
    }
  }
}

// --- Actions -------------------------------------------------------------------

void TFSeleccionaBD2::UpdateActions() {
  // The explanation shows only while the system database is disconnected.
  lbSinSistema->setHidden(SistemaAbierto());
  acOkUpdate();
  acNewConn->setEnabled(SistemaAbierto());
  acEditConnUpdate();
  acDelConnUpdate();
  acSetDefaultUpdate();
}

void TFSeleccionaBD2::acOkUpdate() { acOk->setEnabled(SelectedCount() > 0); }

void TFSeleccionaBD2::StoreSeleccion() {
  const TConexionBD* conexion = ConexionSeleccionada();
  if (!conexion) return;
  std::string ruta = conexion->GetPath();
  // Quotes stored around the path are removed before it becomes the destination.
  std::erase(ruta, '"');
  seleccion_.destino = db::DestinoConexion(conexion->GetIp(), conexion->GetPort(), std::move(ruta));
  seleccion_.descripcion = conexion->GetDescripcion();
  // The prefix number is handed out as its decimal text.
  seleccion_.prefijoCfg = std::to_string(conexion->GetPrefijoCfg());
  haySeleccion_ = true;
}

void TFSeleccionaBD2::acOkExecute() {
  // The state is recomputed before acting, so an OK with nothing selected does nothing; the choice
  // is stored before the base form's own OK handling runs.
  acOkUpdate();
  if (!acOk->isEnabled()) return;
  StoreSeleccion();
  TFBaseForm::acOkExecute();
}

void TFSeleccionaBD2::lvBDDblClick() {
  acOkUpdate();
  // Goes through the action, so a double click or Enter follows the same path as the button.
  if (acOk->isEnabled()) acOk->trigger();
}

void TFSeleccionaBD2::lvBDKeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) lvBDDblClick();
}

void TFSeleccionaBD2::rdLVIconStyleClick() {
  if (rdLVIconStyle->isChecked()) {
    lvBD->setViewMode(QListView::IconMode);
    lvBD->PermiteArrastre();
  }
}

void TFSeleccionaBD2::rdLVReportStyleClick() {
  if (rdLVReportStyle->isChecked()) {
    lvBD->setViewMode(QListView::ListMode);
    lvBD->PermiteArrastre();
  }
}

void TFSeleccionaBD2::acNewConnExecute() {
  if (!SistemaAbierto()) return;
  TConexionBD conexion;
  // A new connection starts on the system database's server (IPServidor,
  // 127.0.0.1 unless set): where the run command set "0.0.0.0", the embedded
  // engine, since no server runs on a fresh machine.
  conexion.SetIp(config_.GetIPServidor());
  // Only an accepted editor, result 1, goes on to store the connection.
  if (editor_(this, conexion) != 1) return;
  // Another workstation may store the same id meanwhile: each try proposes
  // again in a transaction of its own, and a failed one leaves nothing.
  const bool insertada = ui::ConErrores("Error", [&] {
    TNumeracion().ConReintentos(conexion, [&] {
      db::TransactionScope transaccion(tranSis_);
      conexion.SetId(conexion.GetSiguienteCodigo(*query_).AsInteger());
      conexion.GetSiguientePrefijoCfg(*sql_);
      // The order one past the current count places the new connection last.
      conexion.SetOrden(conexiones_->GetCount() + 1);
      conexion.Insert(*sql_);
      transaccion.Commit();
    });
  });
  // A failed insert creates no folder and reloads nothing.
  if (!insertada) return;
  // The company's own folder for its formats; one already there is kept.
  const std::string carpeta = TVistaPaths::GetInstance().GetCommonDataFolder() + "/Formatos BD" +
                              std::to_string(conexion.GetPrefijoCfg());
  std::error_code error;
  std::filesystem::create_directories(carpeta, error);
  ui::ConErrores("Error", [&] { LoadConexiones(conexion.GetId()); });
}

void TFSeleccionaBD2::acEditConnUpdate() { acEditConn->setEnabled(SelectedCount() == 1); }

void TFSeleccionaBD2::acEditConnExecute() {
  TConexionBD* conexion = ConexionSeleccionada();
  if (!conexion) return;
  const int numero = conexion->GetId();
  ui::ConErrores("Error", [&] {
    // The editor changes the loaded object, and only an accepted edit is written and committed;
    // otherwise the scope ends without a commit.
    db::TransactionScope transaccion(tranSis_);
    if (editor_(this, *conexion) == 1) {
      conexion->Update(*sql_);
      transaccion.Commit();
    }
  });
  // The reload runs whether or not the edit was saved, so the list shows what the table holds and
  // the edited connection stays selected.
  ui::ConErrores("Error", [&] { LoadConexiones(numero); });
}

void TFSeleccionaBD2::acDelConnUpdate() { acDelConn->setEnabled(SelectedCount() > 0); }

void TFSeleccionaBD2::acDelConnExecute() {
  // Cancel and No both stop here; only Yes deletes.
  if (ui::ShowMessage(windowTitle().toStdString(), kPreguntaEliminar, ui::MsgIcon::Question,
                      ui::mbYesNoCancel, ui::mbNo) != ui::ModalResult::Yes)
    return;
  // The targets are collected first, because the reload afterwards rebuilds the set and the items.
  std::vector<TConexionBD*> borrar;
  for (int row = 0; row < lvBD->count(); ++row) {
    const QListWidgetItem* item = lvBD->item(row);
    const int indice = item->data(Qt::UserRole).toInt();
    if (item->isSelected() && indice >= 0 && indice < conexiones_->GetCount())
      borrar.push_back(conexiones_->GetItem(indice));
  }
  if (borrar.empty()) return;

  const int defecto = ConexionDefecto();
  bool defectoBorrado = false;
  const bool borradas = ui::ConErrores("Error", [&] {
    db::TransactionScope transaccion(tranSis_);
    {
      ui::CursorEspera espera;
      // A failed delete shows its own box and the others go on.
      for (TConexionBD* conexion : borrar) {
        // The default counts as deleted only when its row was actually removed.
        if (conexion->Delete(*sql_) > 0 && conexion->GetId() == defecto) defectoBorrado = true;
      }
    }
    transaccion.Commit();
  });
  // A failed transaction committed nothing, so the default is kept.
  if (!borradas) defectoBorrado = false;
  ui::ConErrores("Error", [&] {
    // -1 means no default, the same value the toggle uses.
    if (defectoBorrado) config_.SetConexionDefecto(-1);
    LoadConexiones(0);
  });
}

void TFSeleccionaBD2::acSetDefaultUpdate() {
  const bool uno = SelectedCount() == 1;
  acSetDefault->setEnabled(uno);
  const TConexionBD* conexion = uno ? ConexionSeleccionada() : nullptr;
  // The check shows whether the single selected connection is the default; with any other
  // selection it is unchecked and disabled.
  acSetDefault->setChecked(conexion && conexion->GetId() == ConexionDefecto());
}

void TFSeleccionaBD2::acSetDefaultExecute() {
  const TConexionBD* conexion = SelectedCount() == 1 ? ConexionSeleccionada() : nullptr;
  if (conexion) {
    ui::ConErrores("Error", [&] {
      // A toggle: with default 5, selecting id 5 clears it to -1, while selecting id 7 makes 7 the
      // default.
      config_.SetConexionDefecto(conexion->GetId() == ConexionDefecto() ? -1 : conexion->GetId());
    });
    RefreshDefecto();
  }
  // Runs even when nothing was changed, so the check Qt flipped on trigger matches the default
  // again.
  acSetDefaultUpdate();
}

// --- Drag and drop -------------------------------------------------------------

bool TFSeleccionaBD2::lvBDDragOver(const QPoint& pos) const {
  const QListWidgetItem* destino = lvBD->itemAt(pos);
  if (!destino) return false;
  // Dropping is allowed only over an item whose row lies within the set and while something is
  // selected.
  return lvBD->row(destino) < conexiones_->GetCount() && SelectedCount() > 0;
}

void TFSeleccionaBD2::lvBDDragDrop(const QPoint& pos) {
  const QListWidgetItem* destino = lvBD->itemAt(pos);
  if (!destino || !SistemaAbierto()) return;
  int origen = -1;
  for (int row = 0; row < lvBD->count() && origen < 0; ++row) {
    // Only the first selected item in row order moves, even when several are selected.
    if (lvBD->item(row)->isSelected()) origen = lvBD->item(row)->data(Qt::UserRole).toInt();
  }
  const int hasta = destino->data(Qt::UserRole).toInt();
  if (origen < 0 || origen >= conexiones_->GetCount() || hasta < 0 ||
      hasta >= conexiones_->GetCount())
    return;
  ui::ConErrores("Error", [&] {
    // The move is made in memory before the transaction. If saving the order fails, the reload
    // reads the order back from the table and discards it.
    conexiones_->Move(origen, hasta);
    db::TransactionScope transaccion(tranSis_);
    conexiones_->SaveOrden(*sql_);
    transaccion.Commit();
  });
  // The set is reloaded from the table and no item stays selected.
  ui::ConErrores("Error", [&] { LoadConexiones(0); });
}
