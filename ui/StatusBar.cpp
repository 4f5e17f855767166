#include "ui/StatusBar.h"

#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace {

// One look for the panels and the simple text's box.
constexpr QFrame::Shape kForma = QFrame::StyledPanel;
constexpr QFrame::Shadow kSombra = QFrame::Sunken;

// A status text written for a box of several lines ("…albarán(es).\n") is
// read on the panel's one line.
QString EnUnaLinea(QString texto) {
  texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
  texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
  while (texto.endsWith(QLatin1Char(' '))) texto.chop(1);
  return texto;
}

}  // namespace

TPanelBarra::TPanelBarra(QWidget* parent) : QLabel(parent) { setFrameStyle(kForma | kSombra); }

QMargins TPanelBarra::MargenTexto() const {
  QMargins margen = contentsMargins() + margin();
  // As a framed label indents its text: half an "x" from the side it keeps to.
  const int sangria = indent() >= 0      ? indent()
                      : frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                         : 0;
  const Qt::Alignment lado = QStyle::visualAlignment(layoutDirection(), alignment());
  if (lado & Qt::AlignLeft)
    margen.setLeft(margen.left() + sangria);
  else if (lado & Qt::AlignRight)
    margen.setRight(margen.right() + sangria);
  return margen;
}

QRect TPanelBarra::AreaTexto() const { return rect().marginsRemoved(MargenTexto()); }

QSize TPanelBarra::sizeHint() const {
  // The whole line, where the bar has the room; one line's height always.
  // Rounded up: a width rounded down would cut the line it was taken from.
  const int ancho =
      static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(TextoMostrado())));
  return QSize(ancho, fontMetrics().height()).grownBy(MargenTexto());
}

QSize TPanelBarra::minimumSizeHint() const {
  // Down to the "…" of a cut text: a long text does not widen the window.
  return QSize(fontMetrics().horizontalAdvance(QChar(0x2026)), fontMetrics().height())
      .grownBy(MargenTexto());
}

void TPanelBarra::Retiene(const QString& aviso) {
  aviso_ = aviso;
  retenido_ = true;
  updateGeometry();
  update();
}

void TPanelBarra::Suelta() {
  if (!retenido_) return;
  retenido_ = false;
  aviso_.clear();
  updateGeometry();
  update();
}

QString TPanelBarra::TextoMostrado() const { return retenido_ ? aviso_ : EnUnaLinea(text()); }

QString TPanelBarra::TextoRecortado() const {
  return fontMetrics().elidedText(TextoMostrado(), Qt::ElideRight, AreaTexto().width());
}

void TPanelBarra::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  drawFrame(&painter);
  const int banderas = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) |
                       Qt::TextSingleLine;
  style()->drawItemText(&painter, AreaTexto(), banderas, palette(), isEnabled(), TextoRecortado(),
                        foregroundRole());
}

bool TPanelBarra::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && TextoRecortado() != TextoMostrado()) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), TextoMostrado(), this);
    return true;
  }
  return QLabel::event(event);
}

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

TPanelBarra* TStatusBar::AddPanel(int anchoMinimo, int estiramiento) {
  auto* panel = new TPanelBarra(this);
  panel->setMinimumWidth(anchoMinimo);
  addWidget(panel, estiramiento);
  return panel;
}

QRect TStatusBar::SimpleTextFrame() const {
  // The band QStatusBar lays its panels in: 3 pixels below its top, 2 above
  // its bottom, 2 from its left and 4 from its right end.
  return rect().adjusted(2, 3, -4, -2);
}

void TStatusBar::paintEvent(QPaintEvent* event) {
  QStatusBar::paintEvent(event);
  if (currentMessage().isEmpty()) return;
  QStyleOptionFrame marco;
  marco.initFrom(this);
  marco.rect = SimpleTextFrame();
  marco.frameShape = kForma;
  marco.state |= QStyle::State_Sunken;
  marco.lineWidth = 1;
  marco.midLineWidth = 0;
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Frame, &marco, &painter, this);
}
