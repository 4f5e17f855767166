/*
 * Image helpers for the forms' icons: greyed copies of an image list, bilinear resizing and
 * rotation, tinting toward grey, and a two-pass cubic resampler. Resize and rotate first require
 * an RGB or RGBA picture. They and the greying routine work on a straight-alpha 32-bit copy made
 * by WorkCopy, and TakeOver then puts the result back into the caller's QImage in its original
 * format. ResampleMitchell instead builds a weight table per axis with Contribuciones, applies it
 * horizontally into a floating-point buffer and then vertically, in premultiplied alpha.
 */
#include "util/widgets/Ucustomgraphutils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>

#include "platform/core/Exception.h"

namespace {

// Halves go to the even neighbour, as the processor rounds by default.
long double Rnd(long double value) { return std::nearbyint(value); }
int RndInt(long double value) { return static_cast<int>(std::nearbyint(value)); }
// The value is rounded first and then limited to 0..255, so overshoot from weighting saturates
// instead of wrapping.
int Clamp255(long double value) { return std::clamp(RndInt(value), 0, 255); }

constexpr QRgb kFondo = qRgb(0xA0, 0xA0, 0xA4);    // $A4A0A0
constexpr QRgb kMascara = qRgb(0xD0, 0xD0, 0xD0);  // what the greying makes of the background

// The codes come from PngColorType: only 2 (colour) and 6 (colour with alpha) are accepted.
void RequireRgb(const QImage& png) {
  int type = PngColorType(png);
  if (type != 2 && type != 6)
    throw Exception("Only COLOR_RGBALPHA and COLOR_RGB formats are supported");
}

// Work copies are straight-alpha 32-bit pictures; the result goes back to
// the caller's format.
QImage WorkCopy(const QImage& png) {
  // A picture with alpha gets a straight-alpha format; any other accepted picture becomes opaque
  // RGB32.
  return png.convertToFormat(PngColorType(png) == 6 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

void TakeOver(QImage& png, const QImage& work) {
  QImage::Format original = png.format();
  // Converting back is skipped when the formats already match.
  png = work.format() == original ? work : work.convertToFormat(original);
}

// Index 0 is blue and 2 is red; MakePixel reads a channel array back in the same order.
int Channel(QRgb pixel, int channel) {
  switch (channel) {
    case 0:
      return qBlue(pixel);
    case 1:
      return qGreen(pixel);
    case 2:
      return qRed(pixel);
    default:
      return qAlpha(pixel);
  }
}

QRgb MakePixel(const int channels[4], bool alpha) {
  return qRgba(channels[2], channels[1], channels[0], alpha ? channels[3] : 255);
}

QRgb GreyPixel(QRgb pixel, int amount) {
  // A weighted luminance with weights 0.3, 0.59 and 0.11, rounded half to even.
  long double g = Rnd(0.3L * qRed(pixel) + 0.59L * qGreen(pixel) + 0.11L * qBlue(pixel));
  // Each channel keeps (255 − amount)/256 of itself and gains (amount + 1)/256 of the grey, each
  // part rounded separately: at amount 0, red 200 with grey 100 gives 199 + 0 = 199; at 255 it
  // gives 0 + 100.
  auto grey = [&](int channel) {
    return std::clamp(RndInt(channel / 256.0L * (255 - amount)) + RndInt(g / 256.0L * (amount + 1)),
                      0, 255);
  };
  return qRgba(grey(qRed(pixel)), grey(qGreen(pixel)), grey(qBlue(pixel)), qAlpha(pixel));
}

}  // namespace

// Returns the PNG colour-type code that matches the picture's format: 3 for palette and mono
// formats, 0 for grey, 4 for alpha-only, and otherwise 6 or 2 depending on whether the picture has
// alpha.
int PngColorType(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
      return 3;
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
      return 0;
    case QImage::Format_Alpha8:
      return 4;
    default:
      return image.hasAlphaChannel() ? 6 : 2;
  }
}

std::unique_ptr<TImageList> DisabledImages(const TImageList& source) {
  auto result = std::make_unique<TImageList>(source.Width(), source.Height(), source.ColorDepth());
  for (int i = 0; i < source.Count(); ++i) {
    // Drawing onto an opaque background first flattens the picture's alpha against that colour.
    QImage work(source.Width(), source.Height(), QImage::Format_RGB32);
    work.fill(kFondo);
    {
      QPainter painter(&work);
      // The painter is scoped so that it ends before the pixels are read directly.
      painter.drawImage(0, 0, source.Image(i));
    }
    for (int y = 0; y < work.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(work.scanLine(y));
      for (int x = 0; x < work.width(); ++x) {
        // Averaging and then halving maps any colour into 128..255, so the picture turns lighter
        // as well as grey.
        int sum = qRed(row[x]) + qGreen(row[x]) + qBlue(row[x]);
        int grey = 128 + (sum / 3) / 2;
        row[x] = qRgb(grey, grey, grey);
      }
    }
    // The background 160,160,164 sums to 484; 484/3 is 161, halved 80, plus 128 gives 208, the
    // mask colour. AddMasked therefore turns the uncovered background transparent, together with
    // any picture pixel that also greys to 208.
    result->AddMasked(work, kMascara);
  }
  return result;
}

void SmoothResizePng(QImage& png, int newWidth, int newHeight) {
  RequireRgb(png);
  // A zero or negative size gives a null image instead of an error; the colour check runs first
  // and may still throw.
  if (newWidth <= 0 || newHeight <= 0) {
    png = QImage();
    return;
  }
  const QImage src = WorkCopy(png);
  const bool alpha = src.format() == QImage::Format_ARGB32;
  const int lastX = src.width() - 1;
  const int lastY = src.height() - 1;
  // A source one pixel wide (or high) has nothing to blend along that side:
  // every destination pixel takes that column (row).
  const long double sx = lastX > 0 ? static_cast<long double>(newWidth) / lastX : 0;
  const long double sy = lastY > 0 ? static_cast<long double>(newHeight) / lastY : 0;
  QImage dst(newWidth, newHeight, src.format());
  for (int y = 0; y < newHeight; ++y) {
    const long double fy = sy > 0 ? y / sy : 0;
    const int iy = static_cast<int>(fy);
    // The neighbour index is clamped, so the last row blends with itself.
    const int iy1 = std::min(iy + 1, lastY);
    const long double wy1 = fy - iy, wy0 = 1 - wy1;
    auto* out = reinterpret_cast<QRgb*>(dst.scanLine(y));
    const auto* row0 = reinterpret_cast<const QRgb*>(src.constScanLine(iy));
    const auto* row1 = reinterpret_cast<const QRgb*>(src.constScanLine(iy1));
    for (int x = 0; x < newWidth; ++x) {
      const long double fx = sx > 0 ? x / sx : 0;
      const int ix = static_cast<int>(fx);
      const int ix1 = std::min(ix + 1, lastX);
      const long double wx1 = fx - ix, wx0 = 1 - wx1;
      // Alpha starts at 255, so opaque work copies blend only the three colour channels.
      int channels[4] = {0, 0, 0, 255};
      for (int c = 0; c < (alpha ? 4 : 3); ++c) {
        long double v = Channel(row0[ix], c) * wx0 * wy0 + Channel(row0[ix1], c) * wx1 * wy0 +
                        Channel(row1[ix], c) * wx0 * wy1 + Channel(row1[ix1], c) * wx1 * wy1;
        channels[c] = Clamp255(v);
      }
      out[x] = MakePixel(channels, alpha);
    }
  }
  TakeOver(png, dst);
}

void SmoothRotate(QImage& png, long double angle) {
  RequireRgb(png);
  const QImage src = WorkCopy(png);
  const bool alpha = src.format() == QImage::Format_ARGB32;
  const int w = src.width(), h = src.height();
  const long double pi = std::acos(-1.0L);
  const long double a = angle * 2 * pi / 360;
  const long double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  // The cosine of a right angle is not quite 0 in floating point; without
  // the tolerance a quarter turn would gain a row of pixels.
  const long double tolerance = 1e-9L;
  // The output grows to the rotated bounding box: a 10×20 picture turned 90 degrees gives 20×10.
  const int newWidth = static_cast<int>(std::ceil(w * c + h * s - tolerance));
  const int newHeight = static_cast<int>(std::ceil(w * s + h * c - tolerance));
  QImage dst(newWidth, newHeight, src.format());
  dst.fill(Qt::transparent);  // black without alpha
  const int cx = newWidth / 2, cy = newHeight / 2;
  const int dx = (newWidth - w) / 2, dy = (newHeight - h) / 2;
  // The negated angle maps each destination pixel back into the source, so every output pixel is
  // either sampled or left at the fill.
  const long double b = -angle * pi / 180;
  const long double cosb = std::cos(b), sinb = std::sin(b);
  for (int y = 0; y < newHeight; ++y) {
    auto* out = reinterpret_cast<QRgb*>(dst.scanLine(y));
    // Coordinates are doubled and shifted by one to rotate about pixel centres while cx and cy
    // stay integers; the later −1 and /2 undo that.
    const long double py = 2.0L * (y - cy) + 1;
    for (int x = 0; x < newWidth; ++x) {
      const long double px = 2.0L * (x - cx) + 1;
      const long double fx = (px * cosb - py * sinb - 1) / 2 + cx - dx;
      const long double fy = (px * sinb + py * cosb - 1) / 2 + cy - dy;
      // The base is the nearest source pixel rather than the floor, so wx and wy lie between −0.5
      // and 0.5; Clamp255 keeps each blended channel within 0..255.
      const int rx = RndInt(fx), ry = RndInt(fy);
      if (rx < 0 || rx >= w || ry < 0 || ry >= h) continue;
      const int rx1 = std::min(rx + 1, w - 1), ry1 = std::min(ry + 1, h - 1);
      const long double wx = fx - rx, wy = fy - ry;
      const auto* row0 = reinterpret_cast<const QRgb*>(src.constScanLine(ry));
      const auto* row1 = reinterpret_cast<const QRgb*>(src.constScanLine(ry1));
      int channels[4] = {0, 0, 0, 255};
      for (int ch = 0; ch < (alpha ? 4 : 3); ++ch) {
        long double top =
            Channel(row0[rx], ch) + wx * (Channel(row0[rx1], ch) - Channel(row0[rx], ch));
        long double bottom =
            Channel(row1[rx], ch) + wx * (Channel(row1[rx1], ch) - Channel(row1[rx], ch));
        channels[ch] = Clamp255(top + wy * (bottom - top));
      }
      out[x] = MakePixel(channels, alpha);
    }
  }
  TakeOver(png, dst);
}

void MakePngGrayscale(QImage& png, uint8_t amount) {
  const int type = PngColorType(png);
  // Grey and grey-with-alpha pictures are left as they are.
  if (type == 0 || type == 4) return;
  if (type == 3) {
    QList<QRgb> palette = png.colorTable();
    if (palette.size() > 256) palette.resize(256);
    // Palette pictures are greyed by rewriting the colour table, which keeps the pixel indices and
    // the format.
    for (QRgb& entry : palette) entry = GreyPixel(entry, amount);
    png.setColorTable(palette);
    return;
  }
  QImage work = WorkCopy(png);
  for (int y = 0; y < work.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(work.scanLine(y));
    for (int x = 0; x < work.width(); ++x) row[x] = GreyPixel(row[x], amount);
  }
  TakeOver(png, work);
}

// ---------------------------------------------------------------------------
// Resampling with a cubic filter.

namespace {

// Mitchell–Netravali with B = C = 1/3.
double Mitchell(double x) {
  constexpr double B = 1.0 / 3.0;
  constexpr double C = 1.0 / 3.0;
  x = std::fabs(x);
  if (x < 1.0)
    return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
  if (x < 2.0)
    return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
            (8 * B + 24 * C)) /
           6;
  return 0.0;
}

struct Contribucion {
  int desde = 0;              // first source pixel
  std::vector<double> pesos;  // normalised weights from `desde` on
};

// The weights of every target pixel along one axis, for the filter read
// within `radio` (widened by the reduction, so that every source pixel counts
// when shrinking).
std::vector<Contribucion> Contribuciones(int origen, int destino, double radio) {
  const double escala = static_cast<double>(destino) / origen;
  // When shrinking, the window widens and the filter argument shrinks by the same factor, so each
  // target pixel averages about 1/escala source pixels: 100 to 50 gives escala 0.5, ancho 2 and
  // factor 0.5.
  const double ancho = escala < 1.0 ? radio / escala : radio;
  const double factor = escala < 1.0 ? escala : 1.0;
  std::vector<Contribucion> result(static_cast<size_t>(destino));
  for (int i = 0; i < destino; ++i) {
    // Maps the target pixel's centre into source coordinates: target 0 of 100→50 lands at 0.5,
    // between source pixels 0 and 1.
    const double centro = (i + 0.5) / escala - 0.5;
    const int izquierda = static_cast<int>(std::floor(centro - ancho));
    const int derecha = static_cast<int>(std::ceil(centro + ancho));
    std::vector<double> pesos(static_cast<size_t>(origen), 0.0);
    double total = 0.0;
    for (int j = izquierda; j <= derecha; ++j) {
      const double peso = Mitchell((centro - j) * factor);
      if (peso == 0.0) continue;
      // Taps beyond the edges are folded onto the border pixel, so no weight is lost at the image
      // borders.
      pesos[static_cast<size_t>(std::clamp(j, 0, origen - 1))] += peso;
      total += peso;
    }
    Contribucion& c = result[static_cast<size_t>(i)];
    // When every weight vanishes, the nearest source pixel is copied whole.
    if (total <= 0.0) {
      c.desde = std::clamp(static_cast<int>(std::lround(centro)), 0, origen - 1);
      c.pesos = {1.0};
      continue;
    }
    // The stored span is trimmed to the first and last nonzero weights, and each weight is divided
    // by the total so that they sum to 1.
    int primero = 0;
    while (pesos[static_cast<size_t>(primero)] == 0.0) ++primero;
    int ultimo = origen - 1;
    while (pesos[static_cast<size_t>(ultimo)] == 0.0) --ultimo;
    c.desde = primero;
    for (int j = primero; j <= ultimo; ++j)
      c.pesos.push_back(pesos[static_cast<size_t>(j)] / total);
  }
  return result;
}

}  // namespace

QImage ResampleMitchell(const QImage& source, int w, int h) {
  // Premultiplied alpha keeps the colours of transparent pixels from bleeding into their
  // neighbours during filtering.
  const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int sw = src.width();
  const int sh = src.height();
  constexpr double kRadio = 1.0;

  const auto horizontal = Contribuciones(sw, w, kRadio);
  // The result of the horizontal pass is w × sh pixels of four doubles, in alpha, red, green, blue
  // order, kept unrounded for the vertical pass.
  std::vector<double> intermedio(static_cast<size_t>(w) * sh * 4);
  for (int y = 0; y < sh; ++y) {
    const auto* fila = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const Contribucion& c = horizontal[static_cast<size_t>(x)];
      double acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < c.pesos.size(); ++k) {
        const QRgb p = fila[c.desde + static_cast<int>(k)];
        acc[0] += qAlpha(p) * c.pesos[k];
        acc[1] += qRed(p) * c.pesos[k];
        acc[2] += qGreen(p) * c.pesos[k];
        acc[3] += qBlue(p) * c.pesos[k];
      }
      std::copy(acc, acc + 4, &intermedio[(static_cast<size_t>(y) * w + x) * 4]);
    }
  }

  const auto vertical = Contribuciones(sh, h, kRadio);
  QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
  // Cubic weights can be negative, so sums may overshoot; each colour is capped at the pixel's
  // alpha because a premultiplied colour cannot exceed it.
  auto canal = [](double v, int tope) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, tope);
  };
  for (int y = 0; y < h; ++y) {
    const Contribucion& c = vertical[static_cast<size_t>(y)];
    auto* fila = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < w; ++x) {
      double acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < c.pesos.size(); ++k) {
        const double* p =
            &intermedio[(static_cast<size_t>(c.desde + static_cast<int>(k)) * w + x) * 4];
        for (int n = 0; n < 4; ++n) acc[n] += p[n] * c.pesos[k];
      }
      const int a = canal(acc[0], 255);
      fila[x] = qRgba(canal(acc[1], a), canal(acc[2], a), canal(acc[3], a), a);
    }
  }
  // The result goes back to straight alpha.
  return result.convertToFormat(QImage::Format_ARGB32);
}
