/*
 * Builds the main window: a header, a three-column grid of partner buttons, each driven by a
 * QAction, and a two-panel status bar with the connection and the user. The constructor runs the
 * login modally before filling the user panel. If the login is not accepted, the application is
 * told to terminate, so the event loop is not entered. The first show centres the window and
 * closes the splash, and closing the window quits the event loop. Each partner action goes through
 * AbreSocio, which lets only the administrator in, builds the partner form through a factory,
 * points the partner's global at it while it runs modally, and puts the global back afterwards.
 */
#include "app/FPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AppRuntime.h"
#include "app/FLogin.h"
#include "app/FSplash.h"
#include "app/PondaviaData.h"
#include "config/Usuario.h"
#include "partners/begano/forms/FormulariosBegano.h"
#include "partners/cacaolat/forms/FormulariosCacaolat.h"
#include "partners/estrellagalicia/forms/FormulariosEstrellaGalicia.h"
#include "partners/heineken/forms/FormulariosHeineken.h"
#include "partners/spar/forms/FormulariosSpar.h"
#include "partners/tien21/forms/FormulariosTien21.h"
#include "platform/ui/DialogService.h"
#include "ui/StatusBar.h"
#include "util/Excepciones.h"
#include "util/widgets/ImageList.h"
#include "util/widgets/VclColor.h"

TFPrincipal* FPrincipal = nullptr;

namespace {

// Only a first caption: the end of the constructor replaces it with the application title.
constexpr const char* kCaptionGuardado = "Módulo importación exportación distribuidores";
constexpr const char* kAdministrador = "kelpo";
constexpr const char* kRestringido = "ACCESO RESTRINGIDO AL ADMINISTRADOR!";
constexpr int kColorTitulo = 12937777;
constexpr int kLadoImagen = 64;

// A partner button: the caption above the picture, bold, on the window colour.
class TBotonSocio : public QToolButton {
public:
  using QToolButton::QToolButton;

  // Width fits the wider of caption and icon plus 32; height stacks one text line and the icon
  // plus 24. A 100-pixel caption, 64-pixel icon and 16-pixel line give 132 by 104, which the
  // layout raises to the 150 by 110 minimum set in the constructor.
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    const int ancho = std::max(metrics.horizontalAdvance(Caption()), iconSize().width());
    return {ancho + 32, metrics.height() + iconSize().height() + 24};
  }

protected:
  // The style draws only the button frame, because text and icon are cleared; caption and picture
  // are then painted by hand so that the caption sits on top, inside a 6-pixel inset.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    const QRect area = rect().adjusted(6, 6, -6, -6);
    const QFontMetrics metrics(font());
    const QRect texto(area.left(), area.top(), area.width(), metrics.height());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(texto, Qt::AlignHCenter | Qt::AlignVCenter, Caption());
    // The disabled-mode pixmap is used when the button is disabled, matching the greyed caption
    // pen above.
    const QPixmap imagen = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const int x = area.left() + (area.width() - iconSize().width()) / 2;
    // Centres the icon in the space left under the text line: with a 110-high button, the area
    // runs from 6 to 103 and the text from 6 to 21, so y is 22 + (103 - 21 - 64) / 2, which is 31.
    const int y = texto.bottom() + 1 + (area.bottom() - texto.bottom() - iconSize().height()) / 2;
    painter.drawPixmap(x, y, imagen);
  }

private:
  // Strips the '&' mnemonic markers so that they are neither drawn nor measured in sizeHint.
  QString Caption() const { return QString(text()).remove('&'); }
};

// Our own picture of a partner: a badge in its colour with its initials.
QImage Insignia(const QColor& color, const QString& iniciales) {
  // Transparent fill keeps the corners outside the rounded badge clear.
  QImage image(kLadoImagen, kLadoImagen, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  // A 4-pixel margin on each side: a 56 by 56 badge in a 64 by 64 image.
  painter.drawRoundedRect(QRectF(4, 4, kLadoImagen - 8, kLadoImagen - 8), 12, 12);
  painter.setPen(Qt::white);
  QFont font("Arial");
  font.setBold(true);
  font.setPixelSize(22);
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter, iniciales);
  return image;
}

// One partner button: widget object name, action object name, caption, badge initials and badge
// colour.
struct Boton {
  const char* boton;
  const char* accion;
  const char* caption;
  const char* iniciales;
  QRgb color;
};

// The partner buttons, in the order they appear.
constexpr Boton kBotones[] = {
    {"btnBegano", "acBegano", "Begano", "Bg", 0xE07B00},
    {"btnHeineken", "acHeineken", "Heineken", "Hk", 0x1B7F3A},
    {"btnEstrellaGalicia", "acEstrella", "Estrella Galicia", "EG", 0xC8102E},
    {"btnTien21", "acTien21", "Tien21", "21", 0x0057A8},
    {"btnCacaolat", "acCacaolat", "Cacaolat", "Cc", 0x7A4A26},
    {"bbSpar", "acSpar", "SparExpress", "Sp", 0x00804A},
};

}  // namespace

TFPrincipal::TFPrincipal(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("FPrincipal");
  setWindowTitle(QString::fromUtf8(kCaptionGuardado));
  // These flags replace the ones passed to the constructor and leave out the maximise button.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // A single border that does not resize: the size follows the contents.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  auto* cabecera = new QVBoxLayout(Panel1);
  cabecera->setContentsMargins(12, 10, 12, 10);
  Titulo = new QLabel(QStringLiteral("Seleccione distribuidor"), Panel1);
  Titulo->setObjectName("Titulo");
  QFont fuenteTitulo("Arial Black");
  fuenteTitulo.setPixelSize(16);
  Titulo->setFont(fuenteTitulo);
  QPalette paletaTitulo = Titulo->palette();
  paletaTitulo.setColor(QPalette::WindowText, TColorToQColor(kColorTitulo));
  Titulo->setPalette(paletaTitulo);
  cabecera->addWidget(Titulo);
  layout->addWidget(Panel1);

  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  auto* rejilla = new QGridLayout(Panel2);
  rejilla->setContentsMargins(12, 6, 12, 12);
  rejilla->setSpacing(10);
  ImageList1 = std::make_unique<TImageList>(kLadoImagen, kLadoImagen);

  // These three arrays are indexed by the loop with the same i as kBotones, so they must keep its
  // order and length.
  QAction** acciones[] = {&acBegano, &acHeineken, &acEstrella, &acTien21, &acCacaolat, &acSpar};
  QToolButton** botones[] = {&btnBegano, &btnHeineken, &btnEstrellaGalicia,
                             &btnTien21, &btnCacaolat, &bbSpar};
  void (TFPrincipal::*handlers[])() = {
      &TFPrincipal::acBeganoExecute,   &TFPrincipal::acHeinekenExecute,
      &TFPrincipal::acEstrellaExecute, &TFPrincipal::acTien21Execute,
      &TFPrincipal::acCacaolatExecute, &TFPrincipal::acSparExecute};
  QFont fuenteBoton = font();
  fuenteBoton.setBold(true);
  for (size_t i = 0; i < std::size(kBotones); ++i) {
    const Boton& b = kBotones[i];
    // The index returned by Add is what fetches the same picture back as the action's icon.
    const int indice = ImageList1->Add(Insignia(QColor(b.color), QString::fromUtf8(b.iniciales)));
    QAction* accion = new QAction(QString::fromUtf8(b.caption), this);
    accion->setObjectName(b.accion);
    accion->setIcon(ImageList1->Icon(indice));
    const auto handler = handlers[i];
    // The member pointer is captured by value, so each action keeps its own handler after the loop
    // moves on.
    connect(accion, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    *acciones[i] = accion;

    auto* boton = new TBotonSocio(Panel2);
    boton->setObjectName(b.boton);
    boton->setDefaultAction(accion);
    boton->setIconSize(QSize(kLadoImagen, kLadoImagen));
    boton->setFont(fuenteBoton);
    boton->setFocusPolicy(Qt::NoFocus);  // not a tab stop
    boton->setMinimumSize(150, 110);
    boton->setAutoFillBackground(true);
    QPalette paleta = boton->palette();
    paleta.setColor(QPalette::Button, paleta.color(QPalette::Window));
    boton->setPalette(paleta);
    // The window filters the button's events to set the hand cursor on Enter and clear it on
    // Leave.
    boton->installEventFilter(this);
    // i / 3 gives the row and i % 3 the column, so six buttons make two rows of three; index 4
    // lands in row 1, column 1.
    rejilla->addWidget(boton, static_cast<int>(i / 3), static_cast<int>(i % 3));
    *botones[i] = boton;
  }
  layout->addWidget(Panel2);

  Panel3 = new QFrame(this);
  Panel3->setObjectName("Panel3");
  auto* pie = new QVBoxLayout(Panel3);
  pie->setContentsMargins(0, 0, 0, 0);
  auto* barra = new TStatusBar(Panel3);
  sbStatusBar = barra;
  sbStatusBar->setObjectName("sbStatusBar");
  paneles_[0] = barra->AddPanel(250);
  paneles_[1] = barra->AddPanel(0, 1);
  pie->addWidget(sbStatusBar);
  layout->addWidget(Panel3);

  setWindowTitle(QString::fromStdString(Application().Title()));
  paneles_[0]->setText(
      "Base de datos : " +
      (PondaviaData ? QString::fromStdString(PondaviaData->DescripcionConexion) : QString()));
  // The login runs inside the constructor, before the user panel is filled, so the panel shows the
  // accepted login, or after a cancel the login put back by FormCloseQuery.
  Login();
  const TUsuario* usuario = PondaviaData ? PondaviaData->Usuario.get() : nullptr;
  paneles_[1]->setText("Usuario : " +
                       (usuario ? QString::fromStdString(usuario->NombreLogin) : QString()));
}

TFPrincipal::~TFPrincipal() {
  if (FPrincipal == this) FPrincipal = nullptr;
}

void TFPrincipal::Login() {
  // The splash stays above every window that is not its own until the main
  // form shows, so the login goes over it.
  TFLogin login(FSplash && FSplash->isVisible() ? FSplash : nullptr);
  // Points at a stack object only while RunModal runs and is cleared right after, so the global
  // never outlives the dialog.
  FLogin = &login;
  const ui::ModalResult result = Application().RunModal(login);
  FLogin = nullptr;
  // Anything but OK, including the Cancel returned at once while terminating, asks the application
  // to terminate.
  if (result != ui::ModalResult::OK) Application().Terminate();
}

QString TFPrincipal::StatusText(int panel) const {
  // Only panels 0 and 1 exist; any other index gives an empty string.
  return panel >= 0 && panel < 2 ? paneles_[panel]->text() : QString();
}

void TFPrincipal::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centring and FormShow happen on the first show only, not when the window is shown again after
  // being minimised.
  if (mostrado_) return;
  mostrado_ = true;
  // Centred on the screen the first time it shows.
  if (QScreen* pantalla = screen()) move(pantalla->availableGeometry().center() - rect().center());
  FormShow();
}

void TFPrincipal::FormShow() {
  // Closing the splash only here keeps it up through the whole start-up, including the login.
  if (FSplash) FSplash->CloseSplash();
}

void TFPrincipal::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The main form: closing it ends the program, whatever else is open.
  if (event->isAccepted()) QCoreApplication::quit();
}

bool TFPrincipal::eventFilter(QObject* watched, QEvent* event) {
  // Only tool buttons are handled; the event is never consumed, since the base result is returned.
  if (auto* boton = qobject_cast<QToolButton*>(watched)) {
    if (event->type() == QEvent::Enter) btnMouseEnter(boton);
    if (event->type() == QEvent::Leave) btnMouseLeave(boton);
  }
  return QWidget::eventFilter(watched, event);
}

// The cursor belongs to the button, so a form opened from it does not keep
// the hand.
void TFPrincipal::btnMouseEnter(QWidget* boton) { boton->setCursor(Qt::PointingHandCursor); }

// Clearing the cursor lets the button fall back to its parent's cursor.
void TFPrincipal::btnMouseLeave(QWidget* boton) { boton->unsetCursor(); }

bool TFPrincipal::EsAdministrador() const {
  const TUsuario* usuario = PondaviaData ? PondaviaData->Usuario.get() : nullptr;
  // Both conditions are needed: the login name must equal kAdministrador and the user object must
  // also report administrator rights.
  return usuario && usuario->NombreLogin == kAdministrador && usuario->GetEsAdministrador();
}

void TFPrincipal::AbreSocio(TCreaFormularioSocio crea, TFormularioSocio*& global) {
  // The global keeps what it held (the instance built at start-up, or none)
  // once this form is freed, so it never points at a freed form.
  struct Restaura {
    TFormularioSocio*& global;
    TFormularioSocio* anterior;
    // The destructor runs on every way out of AbreSocio, whether a return, a caught exception or
    // one that propagates.
    ~Restaura() { global = anterior; }
  } restaura{global, global};
  try {
    // A non-administrator gets EPermisos before any form is built; it is caught below and shown as
    // an information box rather than as an error.
    if (!EsAdministrador()) throw EPermisos(kRestringido);
    // The form is freed at the end of the try block, before Restaura puts the global back at
    // function exit.
    std::unique_ptr<TFormularioSocio> formulario = crea(this);
    global = formulario.get();
    formulario->ShowModal();
  } catch (const EPermisos& error) {
    ui::ShowMessage(Application().Title(), error.what(), ui::MsgIcon::Information, ui::mbOK);
  } catch (const std::exception& error) {
    // Exceptions not derived from std::exception are not caught here and leave AbreSocio, with the
    // global still restored.
    Application().ShowException(error);
  }
}

// Each action passes its partner's factory and global; they must match, or the wrong global would
// point at the form.
void TFPrincipal::acBeganoExecute() { AbreSocio(&CreaImportarBegano, FImportarBegano); }

void TFPrincipal::acHeinekenExecute() { AbreSocio(&CreaImpExpHeineken, FImpExpHeineken); }

void TFPrincipal::acEstrellaExecute() {
  AbreSocio(&CreaImpExpEstrellaGalicia, FImpExpEstrellaGalicia);
}

void TFPrincipal::acTien21Execute() { AbreSocio(&CreaImportacionTien21, FImportacionTien21); }

void TFPrincipal::acCacaolatExecute() { AbreSocio(&CreaExpCacaolat, FExpCacaolat); }

void TFPrincipal::acSparExecute() { AbreSocio(&CreaImportacionSpar, FImportacionSpar); }
