/*
 * Builds and drives the start-up splash. The constructor lays out a white window with the program
 * picture, a hidden status label and progress bar, the version texts, the support link and a close
 * button, fills them from the version info, and sets default hooks for opening the address and
 * ending the program. While loading, the start-up calls ShowSplash and then the status and
 * progress setters. Modal dialogs are bracketed by CedePrimerPlano and RecuperaPrimerPlano, which
 * share one counter. Presses on the support label reach its handlers through the event filter.
 */
#include "app/FSplash.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/CursorEspera.h"
#include "util/uVorteqAppColors.h"
#include "util/widgets/VclColor.h"

TFSplash* FSplash = nullptr;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Sets both text roles, so labels and buttons take the same colour.
void SetColor(QWidget* widget, int tcolor) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, TColorToQColor(tcolor));
  palette.setColor(QPalette::ButtonText, TColorToQColor(tcolor));
  widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& color) {
  // Without auto-fill a child widget does not paint its Window colour, and the parent would show
  // through.
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  palette.setColor(QPalette::Button, color);
  widget->setPalette(palette);
}

// Our own picture of the program: the family's green band with its name.
QPixmap ProgramPicture(const QString& name) {
  QPixmap picture(460, 150);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  QLinearGradient band(0, 0, picture.width(), 0);
  band.setColorAt(0, TColorToQColor(GetAppColor()));
  // The band runs from the application colour on the left to a colour darker by a factor of 1.6 on
  // the right.
  band.setColorAt(1, TColorToQColor(GetAppColor()).darker(160));
  painter.fillRect(picture.rect(), band);
  painter.setPen(Qt::white);
  QFont font("Arial");
  font.setPixelSize(28);
  font.setBold(true);
  painter.setFont(font);
  // The name is inset 20 px from each side and centred vertically.
  painter.drawText(picture.rect().adjusted(20, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   name.isEmpty() ? QStringLiteral("Módulo Distribución") : name);
  return picture;
}

}  // namespace

TFSplash::TFSplash(const TSplashVersionInfo& VersionInfo, QWidget* parent) : QWidget(parent) {
  setObjectName("FSplash");
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  SetBackground(this, Qt::white);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnMain = new QFrame(this);
  pnMain->setObjectName("pnMain");
  SetBackground(pnMain, Qt::white);
  auto* mainLayout = new QVBoxLayout(pnMain);
  mainLayout->setContentsMargins(10, 10, 10, 4);
  imgAPP = new QLabel(pnMain);
  imgAPP->setObjectName("imgAPP");
  imgAPP->setAlignment(Qt::AlignCenter);
  imgAPP->setPixmap(ProgramPicture(Q(VersionInfo.ProductName)));
  // Hidden until the version texts are filled in below.
  imgAPP->setVisible(false);
  mainLayout->addWidget(imgAPP);

  lbEstadoApertura = new QLabel("Actualizando Base de Datos ...", pnMain);
  lbEstadoApertura->setObjectName("lbEstadoApertura");
  lbEstadoApertura->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont status("Arial");
  status.setBold(true);
  lbEstadoApertura->setFont(status);
  // White on the program's green, as it sits over the picture.
  SetColor(lbEstadoApertura, 0xFFFFFF);
  SetBackground(lbEstadoApertura, TColorToQColor(GetAppColor()));
  // Shown only by ShowEstado.
  lbEstadoApertura->setVisible(false);
  mainLayout->addWidget(lbEstadoApertura);
  pbEstadoApertura = new QProgressBar(pnMain);
  pbEstadoApertura->setObjectName("pbEstadoApertura");
  pbEstadoApertura->setTextVisible(false);
  pbEstadoApertura->setFixedHeight(8);
  pbEstadoApertura->setVisible(false);
  mainLayout->addWidget(pbEstadoApertura);

  lbProductVersion = new QLabel(pnMain);
  lbProductVersion->setObjectName("lbProductVersion");
  SetColor(lbProductVersion, 0x0000FF);  // red
  mainLayout->addWidget(lbProductVersion);
  LabelWWW = new QLabel("Página Soporte", pnMain);
  LabelWWW->setObjectName("LabelWWW");
  LabelWWW->setToolTip("Visitar la página web...");
  LabelWWW->setCursor(Qt::PointingHandCursor);
  SetColor(LabelWWW, 12544256);
  // Routes the label's press and release events to eventFilter.
  LabelWWW->installEventFilter(this);
  mainLayout->addWidget(LabelWWW);
  LabelTelefono = new QLabel(pnMain);
  LabelTelefono->setObjectName("LabelTelefono");
  LabelTelefono->setAlignment(Qt::AlignCenter);
  mainLayout->addWidget(LabelTelefono);
  LabelLegalCopyright = new QLabel(pnMain);
  LabelLegalCopyright->setObjectName("LabelLegalCopyright");
  mainLayout->addWidget(LabelLegalCopyright);
  layout->addWidget(pnMain);

  pnBottom = new QFrame(this);
  pnBottom->setObjectName("pnBottom");
  SetBackground(pnBottom, Qt::white);
  auto* bottomLayout = new QHBoxLayout(pnBottom);
  bottomLayout->setContentsMargins(10, 4, 10, 10);
  bottomLayout->addStretch(1);
  btnCerrar = new QPushButton("Cerrar", pnBottom);
  btnCerrar->setObjectName("btnCerrar");
  btnCerrar->setFocusPolicy(Qt::NoFocus);  // not a tab stop
  btnCerrar->setFont(QFont("Verdana"));
  btnCerrar->setStyleSheet(
      QString("background-color: %1; color: white;").arg(TColorToQColor(176).name()));
  // Closing goes through the RequestTerminate hook, which the caller can replace.
  connect(btnCerrar, &QPushButton::clicked, this, [this] { bCerrarClick(); });
  bottomLayout->addWidget(btnCerrar, 0, Qt::AlignRight | Qt::AlignBottom);
  // Stretch factor 1 gives the bottom panel the spare height, so the close button stays at the
  // bottom edge.
  layout->addWidget(pnBottom, 1);

  ClaveActualizacion = "KWOB";
  setWindowTitle(Q(VersionInfo.CompanyName) + " - " + Q(VersionInfo.ProductName) + " -> Acerca");
  lbProductVersion->setText(Q(VersionInfo.ProductVersion));
  LabelLegalCopyright->setText(Q(VersionInfo.LegalCopyright));
  LabelTelefono->setText(Q(VersionInfo.Telefono));
  DireccionSoporte = VersionInfo.WWW;
  imgAPP->setVisible(true);

  // Drops the program path. SetArguments can replace this list before the splash is shown.
  arguments_ = QCoreApplication::arguments().mid(1);
  OpenAddress = [](const std::string& address) {
    QDesktopServices::openUrl(QUrl::fromUserInput(Q(address)));
  };
  RequestTerminate = [] { QCoreApplication::quit(); };
}

void TFSplash::ShowSplash() {
  show();
  // Lets the splash paint before the start-up blocks on its loading work.
  QApplication::processEvents();
}

void TFSplash::CloseSplash() { hide(); }

void TFSplash::ShowEstado() {
  lbEstadoApertura->setVisible(true);
  pbEstadoApertura->setVisible(true);
}

void TFSplash::SetEstado(const std::string& text) { lbEstadoApertura->setText(Q(text)); }

std::string TFSplash::Estado() const { return lbEstadoApertura->text().toStdString(); }

void TFSplash::SetProgreso(int position, int max) {
  // The range is set before the value, so a position inside the new maximum is not judged against
  // the old range.
  pbEstadoApertura->setRange(0, max);
  pbEstadoApertura->setValue(position);
}

void TFSplash::StepProgreso() { pbEstadoApertura->setValue(pbEstadoApertura->value() + 1); }

int TFSplash::Progreso() const { return pbEstadoApertura->value(); }

void TFSplash::CedePrimerPlano() {
  // Only the first of nested calls acts. With two dialogs, the count goes 0→1 (steps down), then
  // 1→2 (no effect).
  if (dialogosEncima_++ > 0) return;
  PonPrimerPlano(false);
  // A modal start-up dialog takes every click away from the splash: a close
  // button that cannot be pressed (its colours do not change when disabled)
  // is hidden until the dialog goes.
  btnCerrar->hide();
}

void TFSplash::RecuperaPrimerPlano() {
  // A surplus call at 0 is ignored, so the counter never goes negative. Only the call that brings
  // it back to 0 shows the button and steps up again.
  if (dialogosEncima_ == 0 || --dialogosEncima_ > 0) return;
  btnCerrar->show();
  PonPrimerPlano(true);
}

bool TFSplash::EnPrimerPlano() const {
  const QWindow* ventana = windowHandle();
  // Once the native window exists its flags are the real state, since PonPrimerPlano changes them
  // there; before that the widget's own flags are used.
  return (ventana ? ventana->flags() : windowFlags()).testFlag(Qt::WindowStaysOnTopHint);
}

void TFSplash::PonPrimerPlano(bool encima) {
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, encima);
  // setWindowFlags would hide the splash and map it again above everything;
  // the window itself asks the window manager to change its state in place.
  if (QWindow* ventana = windowHandle()) ventana->setFlags(flags);
  // Keeps windowFlags() in step with the native window without hiding and re-showing the widget.
  overrideWindowFlags(flags);
}

void TFSplash::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimised window; only the
  // program's own show resets the status and takes the picture. ShowEstado must therefore follow
  // ShowSplash, or this handler hides the status again.
  if (!event->spontaneous()) FormShow();
}

bool TFSplash::HasImageSwitch() const {
  // Matches "-gi", "/GI" or "-Gi", but not "gi", "-" or "-gix".
  for (const QString& argument : arguments_)
    if (argument.size() > 1 && (argument[0] == '-' || argument[0] == '/') &&
        argument.mid(1).compare("gi", Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

void TFSplash::FormShow() {
  lbEstadoApertura->setVisible(false);
  pbEstadoApertura->setVisible(false);
  // The save result is ignored, so a folder that cannot be written to does not stop the start-up.
  if (HasImageSwitch()) grab().save(QDir::current().filePath("Splash.bmp"), "BMP");
  QApplication::processEvents();
}

void TFSplash::LabelWWWMouseDown() { SetColor(LabelWWW, 255); }  // pure red

void TFSplash::LabelWWWMouseUp(const QPoint& pos) {
  // Released outside the label, the press is taken back. An empty address
  // (a version resource without "WWW") has nothing to open.
  if (LabelWWW->rect().contains(pos) && !DireccionSoporte.empty()) {
    // The wait cursor lasts until this block ends, covering the open call.
    ui::CursorEspera espera;
    if (OpenAddress) OpenAddress(DireccionSoporte);
  }
  // Runs whether or not the address was opened, undoing the pressed colour.
  SetColor(LabelWWW, 16711680);  // pure blue
}

void TFSplash::bCerrarClick() {
  if (RequestTerminate) RequestTerminate();
}

bool TFSplash::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LabelWWW) {
    if (event->type() == QEvent::MouseButtonPress) {
      LabelWWWMouseDown();
    } else if (event->type() == QEvent::MouseButtonRelease) {
      LabelWWWMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
  }
  // The event is always passed on, so the label still receives its presses.
  return QWidget::eventFilter(watched, event);
}
