#include "ui/StatusBar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// The gap QStatusBar's layout leaves between two panels.
constexpr int kEntrePaneles = 6;

// What a panel asks of the bar's width, in pixels.
struct TMedidas {
  int fijo = -1;         // its width always, when it has one
  int piso = 0;          // the least: its "…", or its designed width while reserved
  int necesita = 0;      // its whole text, and at least `piso`
  int preferido = 0;     // that, and at least its designed width
  int estiramiento = 0;  // its share of the room beyond every `preferido`
};

TMedidas MedidasDe(const TPanelBarra& panel, int estiramiento) {
  TMedidas m;
  const int disenado = panel.AnchoDisenado();
  if (panel.minimumWidth() > 0 && panel.minimumWidth() == panel.maximumWidth())
    m.fijo = panel.minimumWidth();
  m.piso = panel.Reservado() ? disenado : panel.minimumSizeHint().width();
  m.necesita = std::max(panel.sizeHint().width(), m.piso);
  m.preferido = std::max(m.necesita, disenado);
  m.estiramiento = estiramiento;
  return m;
}

// The panels' widths within `disponible` pixels, as TStatusBar says.
std::vector<int> Reparte(const std::vector<TMedidas>& medidas, int disponible) {
  std::vector<int> anchos(medidas.size(), 0);
  std::vector<size_t> libres;
  int resto = disponible;
  for (size_t i = 0; i < medidas.size(); ++i) {
    if (medidas[i].fijo >= 0) {
      anchos[i] = medidas[i].fijo;
      resto -= medidas[i].fijo;
    } else {
      libres.push_back(i);
    }
  }
  const auto suma = [&](int TMedidas::*campo) {
    int total = 0;
    for (size_t i : libres) total += medidas[i].*campo;
    return total;
  };

  // Room for every panel as designed, or wider for its text: the stretching
  // ones share what is left.
  if (suma(&TMedidas::preferido) <= resto) {
    const int extra = resto - suma(&TMedidas::preferido);
    const int estiramiento = suma(&TMedidas::estiramiento);
    int dado = 0;
    size_t ultimo = 0;
    for (size_t i : libres) {
      anchos[i] = medidas[i].preferido;
      if (estiramiento <= 0 || medidas[i].estiramiento <= 0) continue;
      const int parte =
          static_cast<int>(static_cast<int64_t>(extra) * medidas[i].estiramiento / estiramiento);
      anchos[i] += parte;
      dado += parte;
      ultimo = i;
    }
    if (estiramiento > 0) anchos[ultimo] += extra - dado;
    return anchos;
  }

  // Room for every text whole: the designed widths beyond the texts share
  // what is left, each in proportion to what it gives up.
  if (suma(&TMedidas::necesita) <= resto) {
    const int sobra = resto - suma(&TMedidas::necesita);
    const int holgura = suma(&TMedidas::preferido) - suma(&TMedidas::necesita);
    int dado = 0;
    for (size_t i : libres) {
      const int suya = medidas[i].preferido - medidas[i].necesita;
      const int parte = static_cast<int>(static_cast<int64_t>(sobra) * suya / holgura);
      anchos[i] = medidas[i].necesita + parte;
      dado += parte;
    }
    for (size_t i : libres) {
      if (dado >= sobra) break;
      if (anchos[i] < medidas[i].preferido) {
        ++anchos[i];
        ++dado;
      }
    }
    return anchos;
  }

  // Not every text fits. Shortest first, a text that fits in an even share
  // of what is left keeps it whole; a panel whose least width is above that
  // share has its least; the long texts share the rest evenly.
  std::vector<size_t> pendientes = libres;
  std::stable_sort(pendientes.begin(), pendientes.end(),
                   [&](size_t a, size_t b) { return medidas[a].necesita < medidas[b].necesita; });
  while (!pendientes.empty()) {
    const int cuantos = static_cast<int>(pendientes.size());
    const int parte = resto / cuantos;
    if (medidas[pendientes.front()].necesita <= parte) {
      anchos[pendientes.front()] = medidas[pendientes.front()].necesita;
      resto -= medidas[pendientes.front()].necesita;
      pendientes.erase(pendientes.begin());
      continue;
    }
    const auto alto = std::find_if(pendientes.begin(), pendientes.end(),
                                   [&](size_t i) { return medidas[i].piso > parte; });
    if (alto != pendientes.end()) {
      anchos[*alto] = medidas[*alto].piso;
      resto -= medidas[*alto].piso;
      pendientes.erase(alto);
      continue;
    }
    int sobra = resto - parte * cuantos;
    for (size_t i : pendientes) {
      anchos[i] = parte + (sobra > 0 ? 1 : 0);
      --sobra;
    }
    break;
  }
  return anchos;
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

void TPanelBarra::SetAnchoDisenado(int ancho) {
  disenado_ = ancho;
  updateGeometry();
}

void TPanelBarra::ReservaPara(QWidget* encima) {
  if (encima_) encima_->removeEventFilter(this);
  encima_ = encima;
  if (encima_) encima_->installEventFilter(this);
  updateGeometry();
}

bool TPanelBarra::Reservado() const { return encima_ && !encima_->isHidden(); }

bool TPanelBarra::eventFilter(QObject* objeto, QEvent* event) {
  // The bar over the panel shown or hidden: the panels are shared out again.
  if (objeto == encima_.data() &&
      (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
    updateGeometry();
  return QLabel::eventFilter(objeto, event);
}

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

TPanelBarra* TStatusBar::AddPanel(int anchoMinimo, int estiramiento) {
  auto* panel = new TPanelBarra(this);
  // Not its minimum width, which the layout could not take from it when
  // another panel's text needs the room.
  panel->SetAnchoDisenado(anchoMinimo);
  addWidget(panel, estiramiento);
  paneles_.push_back({panel, estiramiento});
  ColocaPaneles();
  return panel;
}

std::vector<TStatusBar::Panel> TStatusBar::Mostrados() const {
  std::vector<Panel> mostrados;
  for (const Panel& p : paneles_)
    if (!p.panel->isHidden()) mostrados.push_back(p);
  return mostrados;
}

int TStatusBar::AnchoDeLaBanda(bool preferido) const {
  const std::vector<Panel> mostrados = Mostrados();
  // The band's margins (SimpleTextFrame) and the gaps between panels.
  int ancho = 6 + kEntrePaneles * std::max(0, static_cast<int>(mostrados.size()) - 1);
  for (const Panel& p : mostrados) {
    const TMedidas m = MedidasDe(*p.panel, p.estiramiento);
    ancho += m.fijo >= 0 ? m.fijo
             : preferido ? m.preferido
                         : std::max(m.piso, p.panel->AnchoDisenado());
  }
  return ancho;
}

QSize TStatusBar::sizeHint() const {
  QSize hint = QStatusBar::sizeHint();
  if (!Mostrados().empty()) hint.setWidth(AnchoDeLaBanda(true));
  return hint;
}

QSize TStatusBar::minimumSizeHint() const {
  QSize hint = QStatusBar::minimumSizeHint();
  if (!Mostrados().empty()) hint.setWidth(AnchoDeLaBanda(false));
  return hint;
}

bool TStatusBar::event(QEvent* event) {
  const bool hecho = QStatusBar::event(event);
  // QStatusBar's layout has just placed the panels (it runs before the
  // bar's own handler): its box layout takes an even share from every panel
  // short of room, cutting a short text for a long one's sake.
  switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Resize:
    case QEvent::Show:
      ColocaPaneles();
      break;
    default:
      break;
  }
  return hecho;
}

void TStatusBar::ColocaPaneles() {
  const std::vector<Panel> mostrados = Mostrados();
  if (mostrados.empty()) return;
  std::vector<TMedidas> medidas;
  for (const Panel& p : mostrados) medidas.push_back(MedidasDe(*p.panel, p.estiramiento));
  const QRect banda = SimpleTextFrame();
  const int entre = kEntrePaneles * static_cast<int>(mostrados.size() - 1);
  const std::vector<int> anchos = Reparte(medidas, banda.width() - entre);
  int x = banda.left();
  for (size_t i = 0; i < mostrados.size(); ++i) {
    TPanelBarra* panel = mostrados[i].panel;
    panel->setGeometry(x, panel->y(), anchos[i], panel->height());
    x += anchos[i] + kEntrePaneles;
  }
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
