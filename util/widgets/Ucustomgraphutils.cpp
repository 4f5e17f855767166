#include "util/widgets/Ucustomgraphutils.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "platform/core/Exception.h"

namespace {

// Halves go to the even neighbour, as the processor rounds by default.
long double Rnd(long double value) { return std::nearbyint(value); }
int RndInt(long double value) { return static_cast<int>(std::nearbyint(value)); }
int Clamp255(long double value) { return std::clamp(RndInt(value), 0, 255); }

constexpr QRgb kFondo = qRgb(0xA0, 0xA0, 0xA4);  // $A4A0A0
constexpr QRgb kMascara = qRgb(0xD0, 0xD0, 0xD0);  // what the greying makes of the background

void RequireRgb(const QImage& png) {
  int type = PngColorType(png);
  if (type != 2 && type != 6)
    throw Exception("Only COLOR_RGBALPHA and COLOR_RGB formats are supported");
}

// Work copies are straight-alpha 32-bit pictures; the result goes back to
// the caller's format.
QImage WorkCopy(const QImage& png) {
  return png.convertToFormat(PngColorType(png) == 6 ? QImage::Format_ARGB32
                                                    : QImage::Format_RGB32);
}

void TakeOver(QImage& png, const QImage& work) {
  QImage::Format original = png.format();
  png = work.format() == original ? work : work.convertToFormat(original);
}

int Channel(QRgb pixel, int channel) {
  switch (channel) {
    case 0: return qBlue(pixel);
    case 1: return qGreen(pixel);
    case 2: return qRed(pixel);
    default: return qAlpha(pixel);
  }
}

QRgb MakePixel(const int channels[4], bool alpha) {
  return qRgba(channels[2], channels[1], channels[0], alpha ? channels[3] : 255);
}

QRgb GreyPixel(QRgb pixel, int amount) {
  long double g = Rnd(0.3L * qRed(pixel) + 0.59L * qGreen(pixel) + 0.11L * qBlue(pixel));
  auto grey = [&](int channel) {
    return std::clamp(RndInt(channel / 256.0L * (255 - amount)) + RndInt(g / 256.0L * (amount + 1)),
                      0, 255);
  };
  return qRgba(grey(qRed(pixel)), grey(qGreen(pixel)), grey(qBlue(pixel)), qAlpha(pixel));
}

}  // namespace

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
    QImage work(source.Width(), source.Height(), QImage::Format_RGB32);
    work.fill(kFondo);
    {
      QPainter painter(&work);
      painter.drawImage(0, 0, source.Image(i));
    }
    for (int y = 0; y < work.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(work.scanLine(y));
      for (int x = 0; x < work.width(); ++x) {
        int sum = qRed(row[x]) + qGreen(row[x]) + qBlue(row[x]);
        int grey = 128 + (sum / 3) / 2;
        row[x] = qRgb(grey, grey, grey);
      }
    }
    result->AddMasked(work, kMascara);
  }
  return result;
}

void SmoothResizePng(QImage& png, int newWidth, int newHeight) {
  RequireRgb(png);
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
  const int newWidth = static_cast<int>(std::ceil(w * c + h * s - tolerance));
  const int newHeight = static_cast<int>(std::ceil(w * s + h * c - tolerance));
  QImage dst(newWidth, newHeight, src.format());
  dst.fill(Qt::transparent);  // black without alpha
  const int cx = newWidth / 2, cy = newHeight / 2;
  const int dx = (newWidth - w) / 2, dy = (newHeight - h) / 2;
  const long double b = -angle * pi / 180;
  const long double cosb = std::cos(b), sinb = std::sin(b);
  for (int y = 0; y < newHeight; ++y) {
    auto* out = reinterpret_cast<QRgb*>(dst.scanLine(y));
    const long double py = 2.0L * (y - cy) + 1;
    for (int x = 0; x < newWidth; ++x) {
      const long double px = 2.0L * (x - cx) + 1;
      const long double fx = (px * cosb - py * sinb - 1) / 2 + cx - dx;
      const long double fy = (px * sinb + py * cosb - 1) / 2 + cy - dy;
      const int rx = RndInt(fx), ry = RndInt(fy);
      if (rx < 0 || rx >= w || ry < 0 || ry >= h) continue;
      const int rx1 = std::min(rx + 1, w - 1), ry1 = std::min(ry + 1, h - 1);
      const long double wx = fx - rx, wy = fy - ry;
      const auto* row0 = reinterpret_cast<const QRgb*>(src.constScanLine(ry));
      const auto* row1 = reinterpret_cast<const QRgb*>(src.constScanLine(ry1));
      int channels[4] = {0, 0, 0, 255};
      for (int ch = 0; ch < (alpha ? 4 : 3); ++ch) {
        long double top = Channel(row0[rx], ch) + wx * (Channel(row0[rx1], ch) - Channel(row0[rx], ch));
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
  if (type == 0 || type == 4) return;
  if (type == 3) {
    QList<QRgb> palette = png.colorTable();
    if (palette.size() > 256) palette.resize(256);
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
