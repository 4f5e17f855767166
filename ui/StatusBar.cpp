#include "ui/StatusBar.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// One look for the panels and the simple text's box.
constexpr QFrame::Shape kForma = QFrame::StyledPanel;
constexpr QFrame::Shadow kSombra = QFrame::Sunken;

}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

QLabel* TStatusBar::AddPanel(int anchoMinimo, int estiramiento) {
  auto* panel = new QLabel(this);
  panel->setFrameStyle(kForma | kSombra);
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
