/*
 * Draws every picture of the data module's four image lists at run time with QPainter instead of
 * loading files. Each list is cleared and refilled with a fixed number of square images. An index
 * named in that list's table gets its figure and colour, and any other index gets a grey dot. The
 * 16- and 32-pixel lists share one table, so an index means the same picture at both sizes.
 */
#include "app/PondaviaImagenes.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "util/widgets/ImageList.h"

namespace {

// The shapes Draw knows. Marca, a filled dot, is the fallback for indices no table names.
enum class Figura { Marca, Nuevo, Quitar, Hecho, Error, Flecha, Documento, Persona, Caja, Aviso };

struct Dibujo {
  int indice;
  Figura figura;
  QRgb color;
};

// Pictures with a meaning, by list. Any other index gets a plain mark.
constexpr Dibujo kPaginas[] = {
    {9, Figura::Aviso, 0xFFC88C14},       // Incidencias
    {28, Figura::Documento, 0xFF285AAA},  // Pedidos
    {33, Figura::Caja, 0xFFA0641E},       // Artículos
    {44, Figura::Persona, 0xFF1E8C3C},    // Clientes
};
// Only indices below kFilasCount (16) are ever reached. An entry at or above its list's count is
// never drawn.
constexpr Dibujo kFilas[] = {
    {0, Figura::Flecha, 0xFF285AAA},  // to be updated or withdrawn
    {4, Figura::Error, 0xFFC82828},   // failed
    {6, Figura::Aviso, 0xFFC88C14},      {7, Figura::Nuevo, 0xFF1E8C3C},  // to be inserted
    {9, Figura::Hecho, 0xFF1E8C3C},                                       // already there, done
    {12, Figura::Documento, 0xFF285AAA}, {13, Figura::Caja, 0xFFA0641E},
};
constexpr Dibujo kHerramientas[] = {
    {5, Figura::Nuevo, 0xFF1E8C3C},   // add
    {6, Figura::Quitar, 0xFFC82828},  // remove
};

// Each list gets exactly this many pictures, so any index a form asks for below the count holds an
// image.
constexpr int kPaginasCount = 48;
constexpr int kFilasCount = 16;
constexpr int kHerramientasCount = 8;

// The pen is at least 1.5 wide, or size/9 when that is larger: 16 gives 1.78 and 32 gives 3.56.
// The box spans the middle 70%, so at 16 it runs from 2.4 to 13.6.
QImage Draw(Figura figura, QRgb rgb, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  const QColor color = QColor::fromRgba(rgb);
  p.setPen(QPen(color, std::max<qreal>(1.5, s / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QRectF box(s * 0.15, s * 0.15, s * 0.7, s * 0.7);
  switch (figura) {
    // Nuevo draws the vertical stroke, then falls through to Quitar's horizontal bar, making a
    // plus.
    case Figura::Nuevo:
      p.drawLine(QPointF(s / 2, box.top()), QPointF(s / 2, box.bottom()));
      [[fallthrough]];
    case Figura::Quitar:
      p.drawLine(QPointF(box.left(), s / 2), QPointF(box.right(), s / 2));
      break;
    case Figura::Hecho: {
      QPainterPath tick;
      tick.moveTo(s * 0.15, s * 0.55);
      tick.lineTo(s * 0.4, s * 0.8);
      tick.lineTo(s * 0.85, s * 0.2);
      p.drawPath(tick);
      break;
    }
    case Figura::Error:
      p.drawLine(box.topLeft(), box.bottomRight());
      p.drawLine(box.topRight(), box.bottomLeft());
      break;
    case Figura::Flecha:
      p.drawLine(QPointF(box.left(), s / 2), QPointF(box.right(), s / 2));
      p.drawLine(QPointF(box.right(), s / 2), QPointF(s * 0.55, box.top()));
      p.drawLine(QPointF(box.right(), s / 2), QPointF(s * 0.55, box.bottom()));
      break;
    case Figura::Documento:
      p.drawRect(QRectF(s * 0.25, s * 0.12, s * 0.5, s * 0.76));
      p.drawLine(QPointF(s * 0.35, s * 0.4), QPointF(s * 0.65, s * 0.4));
      p.drawLine(QPointF(s * 0.35, s * 0.6), QPointF(s * 0.65, s * 0.6));
      break;
    case Figura::Persona:
      p.drawEllipse(QRectF(s * 0.35, s * 0.1, s * 0.3, s * 0.3));
      // Qt's arc angles are in sixteenths of a degree: 0 to 180*16 is the upper half, the
      // shoulders.
      p.drawArc(QRectF(s * 0.15, s * 0.5, s * 0.7, s * 0.7), 0, 180 * 16);
      break;
    case Figura::Caja:
      p.drawRect(box);
      p.drawLine(QPointF(box.left(), s * 0.4), QPointF(box.right(), s * 0.4));
      break;
    case Figura::Aviso: {
      QPainterPath triangle;
      triangle.moveTo(s / 2, box.top());
      triangle.lineTo(box.right(), box.bottom());
      triangle.lineTo(box.left(), box.bottom());
      triangle.closeSubpath();
      p.drawPath(triangle);
      break;
    }
    case Figura::Marca:
      // The dot is filled with no outline, so it stays the same at every pen width.
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QRectF(s * 0.3, s * 0.3, s * 0.4, s * 0.4));
      break;
  }
  return image;
}

// The table is searched in full for each index, so a duplicated index takes its last entry. The
// image size comes from list.Width(), which must already be set.
template <size_t N>
void Fill(TImageList& list, int count, const Dibujo (&dibujos)[N]) {
  list.Clear();
  for (int i = 0; i < count; ++i) {
    Figura figura = Figura::Marca;
    QRgb color = 0xFF6E6E6E;
    for (const Dibujo& d : dibujos) {
      if (d.indice == i) {
        figura = d.figura;
        color = d.color;
      }
    }
    list.Add(Draw(figura, color, list.Width()));
  }
}

}  // namespace

void DibujaImagenesPondavia(TImageList& imagenes16, TImageList& imagenes32, TImageList& navBar22,
                            TImageList& lvImagenes) {
  Fill(imagenes16, kPaginasCount, kPaginas);
  Fill(imagenes32, kPaginasCount, kPaginas);
  Fill(navBar22, kHerramientasCount, kHerramientas);
  Fill(lvImagenes, kFilasCount, kFilas);
}
