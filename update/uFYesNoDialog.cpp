/*
 * Builds and runs the update question: a fixed-size white window with the question, a link to the
 * release notes with the notes fetched into a read-only browser below it, and a bottom bar with
 * the two answer buttons. Execute fills the texts, fetches the notes when the update names an
 * address, and runs the window through the dialog service. The OK button, the Cancel button and
 * Escape each end the window through Responde, which stores the answer before closing; when
 * nothing stored one, the service's own result becomes the answer. Clicking the link hands an http
 * or https address to the replaceable AbreDireccion opener.
 */
#include "update/uFYesNoDialog.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>

#include "ui/CursorEspera.h"
#include "update/Actualizacion.h"
#include "util/uVorteqAppColors.h"
#include "util/widgets/VclColor.h"

// Null unless a caller assigns it; the destructor clears it only while it still points at that
// window, so another window held here is left alone.
TFYesNoDialog* FYesNoDialog = nullptr;

namespace {

// The window's fixed size; the top panel takes 128 pixels and the bottom bar 41, leaving the notes
// view 671 - 128 - 41 = 502 pixels between them.
constexpr int kAncho = 1018;
constexpr int kAlto = 671;
constexpr int kAltoMain = 128;
constexpr int kAltoBottom = 41;
// Release notes are a page of text; anything larger is not what we asked for.
constexpr size_t kMaximoNotas = 2 * 1024 * 1024;

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool EmpiezaSinMayusculas(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool EsDireccionWeb(const std::string& direccion) {
  return EmpiezaSinMayusculas(direccion, "http://") || EmpiezaSinMayusculas(direccion, "https://");
}

// A function-local static created on the first call; assigning through the returned reference
// replaces the opener for every later click in the process.
std::function<void(const QUrl&)>& TFYesNoDialog::AbreDireccion() {
  static std::function<void(const QUrl&)> abre = [](const QUrl& url) {
    QDesktopServices::openUrl(url);
  };
  return abre;
}

TFYesNoDialog::TFYesNoDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("FYesNoDialog");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kAncho, kAlto);
  setAutoFillBackground(true);
  QPalette blanco = palette();
  blanco.setColor(QPalette::Window, Qt::white);
  setPalette(blanco);

  pnMain = new QFrame(this);
  pnMain->setObjectName("pnMain");
  pnMain->setGeometry(0, 0, kAncho, kAltoMain);
  lbMensaje = new QLabel(pnMain);
  lbMensaje->setObjectName("lbMensaje");
  QFont negrita("Arial");
  negrita.setBold(true);
  lbMensaje->setFont(negrita);
  // The width leaves the right-hand 48-pixel icon and the margins free: 1018 - 15 - 48 - 30 = 925
  // pixels.
  lbMensaje->setGeometry(15, 10, kAncho - 15 - 48 - 30, 90);
  lbMensaje->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lbMensaje->setWordWrap(true);
  lbNovedades = new QLabel("Novedades de la versión:", pnMain);
  lbNovedades->setObjectName("lbNovedades");
  lbNovedades->move(15, 106);
  lbNovedades->adjustSize();
  lbURLDocumento = new QLabel(pnMain);
  lbURLDocumento->setObjectName("lbURLDocumento");
  // At 140 as designed, unless this system's font makes the caption beside
  // it longer.
  const int xDireccion = std::max(140, lbNovedades->x() + lbNovedades->width() + 6);
  lbURLDocumento->setGeometry(xDireccion, 106, 725, lbNovedades->height());
  QFont subrayada = lbURLDocumento->font();
  subrayada.setUnderline(true);
  lbURLDocumento->setFont(subrayada);
  QPalette azul = lbURLDocumento->palette();
  azul.setColor(QPalette::WindowText, Qt::blue);
  lbURLDocumento->setPalette(azul);
  lbURLDocumento->setCursor(Qt::PointingHandCursor);
  // QLabel has no click signal, so the label's mouse releases are caught in eventFilter.
  lbURLDocumento->installEventFilter(this);
  Image1 = new QLabel(pnMain);
  Image1->setObjectName("Image1");
  Image1->setGeometry(kAncho - 48 - 15, 10, 48, 48);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));

  // The notes are shown as static text: no script runs and no link is
  // followed inside the window.
  WebBrowser1 = new QTextBrowser(this);
  WebBrowser1->setObjectName("WebBrowser1");
  WebBrowser1->setOpenLinks(false);
  WebBrowser1->setOpenExternalLinks(false);
  WebBrowser1->setGeometry(0, kAltoMain, kAncho, kAlto - kAltoMain - kAltoBottom);

  pnBottom = new QFrame(this);
  pnBottom->setObjectName("pnBottom");
  pnBottom->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnBottom->setGeometry(0, kAlto - kAltoBottom, kAncho, kAltoBottom);
  pnBottom->setAutoFillBackground(true);
  QPalette tema = pnBottom->palette();
  tema.setColor(QPalette::Window, TColorToQColor(GetAppColor()));
  pnBottom->setPalette(tema);
  CancelBtn = new QPushButton("Cancelar", pnBottom);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(8, 8, 90, 25);
  CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  // With auto-default off, a focused Cancel does not take Enter from OK, which is the default
  // button.
  CancelBtn->setAutoDefault(false);
  OKBtn = new QPushButton("&Actualizar", pnBottom);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(kAncho - 8 - 115, 8, 115, 25);
  OKBtn->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

TFYesNoDialog::~TFYesNoDialog() {
  if (FYesNoDialog == this) FYesNoDialog = nullptr;
}

ui::ModalResult TFYesNoDialog::ExecModal() {
  // Focusing OK before exec lets a plain Enter answer "update".
  OKBtn->setFocus(Qt::OtherFocusReason);
  return ui::ModalResultFromCode(exec());
}

int TFYesNoDialog::Execute(const TActualizacion& actualizacion, const std::string& mensaje,
                           const std::string& titulo) {
  setWindowTitle(Q(titulo));
  lbMensaje->setText(Q(mensaje));
  const std::string& direccion = actualizacion.urlInstruccionesInstalacion;
  const bool conNotas = !direccion.empty();
  lbURLDocumento->setText(Q(direccion));
  lbURLDocumento->setVisible(conNotas);
  lbNovedades->setVisible(conNotas);
  WebBrowser1->clear();
  if (conNotas) MuestraNotas(direccion);
  // Cleared so an answer left by an earlier Execute is not taken as this run's.
  respuesta_ = 0;
  const ui::ModalResult result = ui::Dialogs().RunModal(*this);
  // The buttons set the answer; a service that answers for the window (the
  // tests' scripted one) gives it as its result.
  if (respuesta_ == 0) respuesta_ = ui::ModalResultCode(result);
  return respuesta_;
}

void TFYesNoDialog::MuestraNotas(const std::string& direccion) {
  // Only the web's own addresses are fetched, over the checked client; a
  // failed fetch leaves the view empty, as the question still stands.
  if (!EsDireccionWeb(direccion)) return;
  try {
    // A fresh client per fetch, so AjustesNotas changed after construction still applies.
    net::HttpClient cliente(AjustesNotas);
    net::HttpResponse respuesta = cliente.Get(direccion);
    // A non-200 status or a body over 2 MiB (2 * 1024 * 1024 bytes) leaves the view as Execute
    // cleared it.
    if (respuesta.status != 200 || respuesta.body.size() > kMaximoNotas) return;
    const QString texto = QString::fromUtf8(respuesta.body);
    // Text that does not look like HTML is shown as plain text, so its angle brackets are not
    // parsed as tags.
    if (Qt::mightBeRichText(texto)) {
      WebBrowser1->setHtml(texto);
    } else {
      WebBrowser1->setPlainText(texto);
    }
  } catch (const std::exception&) {
  }
}

// Stored before done(): Execute reads respuesta_ after RunModal returns, and a non-zero value
// keeps the service's result from replacing it.
void TFYesNoDialog::Responde(int respuesta) {
  respuesta_ = respuesta;
  done(respuesta);
}

// 6 is the code that AskActualizacion in the update window takes as "update"; 7 is the refusal.
void TFYesNoDialog::OKBtnClick() { Responde(6); }

void TFYesNoDialog::CancelBtnClick() { Responde(7); }

void TFYesNoDialog::keyPressEvent(QKeyEvent* event) {
  // FormKeyDown: Escape says no. Keys reach it only when no control on the
  // way took them.
  if (event->key() == Qt::Key_Escape) {
    Responde(7);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TFYesNoDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbURLDocumento && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    lbURLDocumentoClick();
    // Returning true consumes the release, so the label does nothing else with it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFYesNoDialog::lbURLDocumentoClick() {
  // The address comes from the service: only a web address is handed to the
  // system, anything else stays a text on the label.
  const std::string direccion = lbURLDocumento->text().toStdString();
  if (!EsDireccionWeb(direccion)) return;
  ui::CursorEspera espera;
  try {
    // In StrictMode QUrl marks malformed text invalid instead of repairing it; anything a replaced
    // opener throws is swallowed.
    AbreDireccion()(QUrl(lbURLDocumento->text(), QUrl::StrictMode));
  } catch (...) {
  }
}
