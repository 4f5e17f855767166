/*
 * Builds the shared action pictures once and publishes them by name. The constructor draws every
 * index from 0 to kCount − 1 at 22 and 32 pixels, derives greyed copies of each list, and only
 * then registers the four lists under kNames, so a form that looks one up finds it already
 * complete. The destructor unregisters the same four names and clears the global pointer.
 */
#include "app/FResources.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "util/widgets/Ucustomgraphutils.h"

TFResources* FResources = nullptr;

namespace {

constexpr const char* kNames[] = {"imlBaseActions22px", "imlBaseActions22px_disabled",
                                  "imlBaseActions32px", "imlBaseActions32px_disabled"};

// Our own action pictures, drawn at the list's size so both sizes stay sharp.
QImage Draw(int index, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  // The pen width grows with the size but never drops below 2: at 22 px it is 22/9 ≈ 2.44, at 32
  // px about 3.56.
  const qreal pen = std::max<qreal>(2.0, s / 9);
  auto stroke = [&](const QColor& color) {
    p.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
  };
  // A centred square covering 70% of the picture, with a 15% margin on each side. At 22 px it runs
  // from 3.3 to 18.7.
  const QRectF box(s * 0.15, s * 0.15, s * 0.7, s * 0.7);
  switch (index) {
    case TFResources::kCerrar:
      stroke(QColor(200, 40, 40));
      p.drawLine(box.topLeft(), box.bottomRight());
      p.drawLine(box.topRight(), box.bottomLeft());
      break;
    case TFResources::kEliminar:
      stroke(QColor(200, 40, 40));
      p.drawLine(QPointF(box.left(), s / 2), QPointF(box.right(), s / 2));
      break;
    case TFResources::kExportar:
      stroke(QColor(40, 90, 170));
      p.drawRect(QRectF(s * 0.12, s * 0.35, s * 0.5, s * 0.52));
      p.drawLine(QPointF(s * 0.4, s * 0.6), QPointF(s * 0.85, s * 0.15));
      p.drawLine(QPointF(s * 0.6, s * 0.15), QPointF(s * 0.85, s * 0.15));
      p.drawLine(QPointF(s * 0.85, s * 0.15), QPointF(s * 0.85, s * 0.4));
      break;
    case TFResources::kBuscar:
      stroke(QColor(60, 60, 60));
      p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.5, s * 0.5));
      p.drawLine(QPointF(s * 0.55, s * 0.55), QPointF(s * 0.88, s * 0.88));
      break;
    case TFResources::kEditar:
      stroke(QColor(200, 140, 20));
      p.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.8, s * 0.2));
      p.drawLine(QPointF(s * 0.15, s * 0.85), QPointF(s * 0.3, s * 0.85));
      break;
    case TFResources::kAceptar: {
      stroke(QColor(30, 150, 60));
      QPainterPath tick;
      tick.moveTo(s * 0.15, s * 0.55);
      tick.lineTo(s * 0.4, s * 0.8);
      tick.lineTo(s * 0.85, s * 0.2);
      p.drawPath(tick);
      break;
    }
    case TFResources::kNuevo:
      stroke(QColor(30, 150, 60));
      p.drawLine(QPointF(s / 2, box.top()), QPointF(s / 2, box.bottom()));
      p.drawLine(QPointF(box.left(), s / 2), QPointF(box.right(), s / 2));
      break;
    case TFResources::kPorDefecto: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(230, 180, 20));
      QPainterPath star;
      // Ten points alternate between an outer radius of 0.45·s and an inner radius of 0.2·s, 36°
      // apart, starting straight up at −90°. At 32 px the tips lie 14.4 px from the centre.
      for (int i = 0; i < 10; ++i) {
        qreal radius = (i % 2 == 0 ? 0.45 : 0.2) * s;
        qreal angle = -M_PI / 2 + i * M_PI / 5;
        QPointF point(s / 2 + radius * std::cos(angle), s / 2 + radius * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
      }
      // Joins the tenth point back to the first so the filled outline has no gap.
      star.closeSubpath();
      p.drawPath(star);
      break;
    }
    case TFResources::kPestanas:
      stroke(QColor(40, 90, 170));
      p.drawRect(QRectF(s * 0.12, s * 0.35, s * 0.76, s * 0.5));
      p.drawRect(QRectF(s * 0.12, s * 0.15, s * 0.3, s * 0.2));
      break;
    default:
      // Pictures no form of this module asks for: a plain mark, so every
      // index holds something.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(110, 110, 110));
      p.drawEllipse(QRectF(s * 0.3, s * 0.3, s * 0.4, s * 0.4));
      break;
  }
  return image;
}

}  // namespace

TFResources::TFResources() {
  // Every position up to kCount − 1 is filled, so a list's position equals the enum value;
  // kPestanas sits at position 171.
  for (int i = 0; i < kCount; ++i) {
    imlBaseActions22px.Add(Draw(i, 22));
    imlBaseActions32px.Add(Draw(i, 32));
  }
  // Runs after both lists are full, so each disabled list has the same count and order as its
  // coloured list.
  imlBaseActions22px_disabled.Assign(*DisabledImages(imlBaseActions22px));
  imlBaseActions32px_disabled.Assign(*DisabledImages(imlBaseActions32px));
  RegisterImageList(kNames[0], &imlBaseActions22px);
  RegisterImageList(kNames[1], &imlBaseActions22px_disabled);
  RegisterImageList(kNames[2], &imlBaseActions32px);
  RegisterImageList(kNames[3], &imlBaseActions32px_disabled);
}

TFResources::~TFResources() {
  UnregisterImageList(kNames[0], &imlBaseActions22px);
  UnregisterImageList(kNames[1], &imlBaseActions22px_disabled);
  UnregisterImageList(kNames[2], &imlBaseActions32px);
  UnregisterImageList(kNames[3], &imlBaseActions32px_disabled);
  // Clears the global only when it still points to this object.
  if (FResources == this) FResources = nullptr;
}
