/*
 * Exercises the picture helpers on images built in memory, so no test reads a file. Decoder tests
 * first turn a QImage into encoded bytes through Encode, then feed them to LoadPictureFromStream.
 * The other tests call the transform helpers, which change an image in place or return a new one,
 * and then read single pixels back with qRed, qAlpha and the like. The only shared pieces are the
 * two helpers in the anonymous namespace, and no test depends on another.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/core/Exception.h"
#include "util/Excepciones.h"
#include "util/uVorteqAppColors.h"
#include "util/widgets/ImageList.h"
#include "util/widgets/Ucustomgraphutils.h"
#include "util/widgets/uCustomGraphUtilsCpp.h"

namespace {

// Writes the image into an in-memory buffer in the named format. EXPECT_TRUE records a failed save
// without stopping the test, so the caller then gets empty bytes.
std::string Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  // The length is passed explicitly because encoded pictures contain zero bytes; building the
  // string from the pointer alone would stop at the first one.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Red background with a blue square in the middle.
QImage RedWithBlueSquare(QImage::Format format = QImage::Format_RGB32) {
  // The square covers columns and rows 4 to 11. That leaves the lower-left pixel (0,15) red and
  // the centre pixel (8,8) blue, which the BMP and JPEG test relies on.
  QImage image(16, 16, format);
  image.fill(QColor(255, 0, 0));
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) image.setPixelColor(x, y, QColor(0, 0, 255));
  return image;
}

}  // namespace

// Checks a fixed value and that repeated calls agree.
TEST(AppColor, IsTheFamilyGreenOnEveryCall) {
  EXPECT_EQ(GetAppColor(), 6266376);
  EXPECT_EQ(GetAppColor(), GetAppColor());
}

TEST(Excepciones, PermisosCarriesItsMessage) {
  try {
    // The exception is caught as the base Exception, so this also checks that EPermisos derives
    // from it and keeps the text it was given.
    throw EPermisos("NO TIENE PERMISOS SUFICIENTES!");
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "NO TIENE PERMISOS SUFICIENTES!");
  }
}

TEST(LoadPictureFromStream, PngKeepsItsAlpha) {
  // Every pixel has alpha 77. PNG stores alpha, so the loader must hand back a picture that still
  // has it.
  QImage source(4, 4, QImage::Format_ARGB32);
  source.fill(qRgba(10, 20, 30, 77));
  QImage loaded = LoadPictureFromStream(Encode(source, "PNG"));
  ASSERT_FALSE(loaded.isNull());
  EXPECT_TRUE(loaded.hasAlphaChannel());
  EXPECT_EQ(qAlpha(loaded.pixel(1, 1)), 77);
  // The loaded picture's format is not fixed, so it is converted to ARGB32 before its red is read.
  EXPECT_EQ(qRed(loaded.convertToFormat(QImage::Format_ARGB32).pixel(1, 1)), 10);
}

TEST(LoadPictureFromStream, BmpAndJpegComeBackTransparentOnTheirLowerLeftColour) {
  // Neither format stores alpha. The loader gives the result an alpha channel and makes the colour
  // of the lower-left pixel transparent. JPEG is lossy, so only alpha is checked, at a corner and
  // at the square's centre, far from any edge.
  for (const char* format : {"BMP", "JPEG"}) {
    SCOPED_TRACE(format);
    QImage loaded = LoadPictureFromStream(Encode(RedWithBlueSquare(), format));
    ASSERT_FALSE(loaded.isNull());
    ASSERT_TRUE(loaded.hasAlphaChannel());
    EXPECT_EQ(qAlpha(loaded.pixel(0, 15)), 0);
    EXPECT_EQ(qAlpha(loaded.pixel(8, 8)), 255);
  }
}

TEST(LoadPictureFromStream, NoKnownFormatGivesAnEmptyPicture) {
  // Empty input, plain text and an unsupported format all give a null QImage rather than an
  // exception.
  EXPECT_TRUE(LoadPictureFromStream(std::string()).isNull());
  EXPECT_TRUE(LoadPictureFromStream(std::string("texto cualquiera")).isNull());
  // A placeable metafile's header: a format this platform does not read.
  EXPECT_TRUE(LoadPictureFromStream(std::string("\xD7\xCD\xC6\x9A\0\0\0\0\0\0", 10)).isNull());
}

TEST(LoadPictureFromStream, DamagedPngRaises) {
  // The bytes begin with the PNG signature, so the format is recognised. The damaged body then
  // raises an Exception instead of giving the null picture of the unknown-format case.
  EXPECT_THROW(LoadPictureFromStream(std::string("\x89PNG\r\n\x1a\nbasura")), Exception);
}

TEST(DisabledImages, GreysEveryPictureAndKeepsTheBackgroundTransparent) {
  TImageList list(8, 8);
  QImage black(8, 8, QImage::Format_ARGB32);
  black.fill(Qt::black);
  QImage white(8, 8, QImage::Format_ARGB32);
  white.fill(Qt::white);
  QImage clear(8, 8, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  QImage red(8, 8, QImage::Format_ARGB32);
  red.fill(QColor(255, 0, 0));
  for (const QImage& image : {black, white, clear, red}) list.Add(image);

  // The result holds a new list with the same count and image size. Expected greys fit 128 plus
  // half the channel average: black 128 + 0 = 128, white 128 + 255 / 2 = 128 + 127 = 255.
  auto greyed = DisabledImages(list);
  ASSERT_EQ(greyed->Count(), list.Count());
  EXPECT_EQ(greyed->Width(), 8);
  EXPECT_EQ(greyed->Height(), 8);
  EXPECT_EQ(greyed->Image(0).pixel(3, 3), qRgb(128, 128, 128));
  EXPECT_EQ(greyed->Image(1).pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(qAlpha(greyed->Image(2).pixel(3, 3)), 0);  // the background's grey is the mask
  EXPECT_EQ(greyed->Image(3).pixel(3, 3), qRgb(170, 170, 170));  // 128 + (255 / 3) / 2
}

TEST(DisabledImages, OfAnEmptyListIsAnEmptyListOfTheSameSize) {
  // The third argument is the colour depth; the greyed list must copy it even when there are no
  // images to copy.
  TImageList list(22, 22, 32);
  auto greyed = DisabledImages(list);
  EXPECT_EQ(greyed->Count(), 0);
  EXPECT_EQ(greyed->Width(), 22);
  EXPECT_EQ(greyed->Height(), 22);
  EXPECT_EQ(greyed->ColorDepth(), 32);
}

TEST(SmoothRotate, NinetyDegreesSwapsTheSides) {
  QImage image(10, 20, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  // The rotation is done in place, so the width and height swap from 10 x 20 to 20 x 10. (10,5) is
  // the centre, which must stay opaque.
  SmoothRotate(image, 90);
  EXPECT_EQ(image.width(), 20);
  EXPECT_EQ(image.height(), 10);
  EXPECT_EQ(qAlpha(image.pixel(10, 5)), 255);
}

TEST(SmoothRotate, FortyFiveDegreesGrowsASquareWithTransparentCorners) {
  QImage image(40, 40, QImage::Format_ARGB32);
  image.fill(Qt::green);
  // A square rotated by 45 degrees needs a box of side 40 × √2 ≈ 56.6. The corners of that box lie
  // outside the rotated picture and must be transparent, while the centre keeps the exact opaque
  // green.
  SmoothRotate(image, 45);
  EXPECT_NEAR(image.width(), 40 * 1.41421, 1.0);
  EXPECT_EQ(image.width(), image.height());
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
  EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgba(0, 255, 0, 255));
}

TEST(PngOperations, RefuseGreyAndPalettePicturesAndLeaveThemAlone) {
  QImage grey(4, 4, QImage::Format_Grayscale8);
  grey.fill(100);
  const QImage before = grey;
  // Both helpers must throw before touching the image, which the comparison with the saved copy
  // then checks.
  EXPECT_THROW(SmoothResizePng(grey, 8, 8), Exception);
  EXPECT_THROW(SmoothRotate(grey, 30), Exception);
  EXPECT_EQ(grey, before);
  try {
    SmoothRotate(grey, 30);
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Only COLOR_RGBALPHA and COLOR_RGB formats are supported");
  }
}

TEST(SmoothResizePng, BlendsBetweenNeighbours) {
  // Two source pixels, black and (200,100,0). Widening to 4 x 2 must keep black at x = 0 and the
  // RGB32 format.
  QImage image(2, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(0, 0, 0));
  image.setPixel(1, 0, qRgb(200, 100, 0));
  QImage wide = image;
  SmoothResizePng(wide, 4, 2);
  ASSERT_EQ(wide.size(), QSize(4, 2));
  EXPECT_EQ(wide.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(wide.pixel(2, 0), qRgb(100, 50, 0));  // halfway: x / (4 / 1) = 0.5
  EXPECT_EQ(wide.format(), image.format());
}

TEST(SmoothResizePng, OnePixelWideOrHighSourceDoesNotDivideByZero) {
  // With one source column or row the step between neighbours has a zero span. Every output pixel
  // must still be the single source colour, alpha 200 included.
  QImage column(1, 5, QImage::Format_ARGB32);
  column.fill(qRgba(50, 60, 70, 200));
  SmoothResizePng(column, 3, 10);
  ASSERT_EQ(column.size(), QSize(3, 10));
  EXPECT_EQ(column.pixel(2, 9), qRgba(50, 60, 70, 200));

  QImage dot(1, 1, QImage::Format_RGB32);
  dot.fill(qRgb(9, 8, 7));
  SmoothResizePng(dot, 4, 4);
  EXPECT_EQ(dot.pixel(3, 3), qRgb(9, 8, 7));
}

TEST(ResampleMitchell, AnEvenColourStaysEvenAtAnySize) {
  struct Caso {
    QSize origen, destino;
  };
  const Caso casos[] = {
      {{64, 48}, {20, 15}}, {{10, 10}, {37, 23}}, {{1, 1}, {5, 3}}, {{7, 1}, {2, 6}}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.origen.width() << "x" << caso.origen.height() << " -> "
                                    << caso.destino.width() << "x" << caso.destino.height());
    QImage source(caso.origen, QImage::Format_ARGB32);
    source.fill(qRgba(40, 120, 200, 180));
    const QImage copia = source;
    const QImage result = ResampleMitchell(source, caso.destino.width(), caso.destino.height());
    ASSERT_EQ(result.size(), caso.destino);
    EXPECT_EQ(result.format(), QImage::Format_ARGB32);
    // ResampleMitchell returns a new image and must leave its argument as it was.
    EXPECT_EQ(source, copia);
    for (int y = 0; y < result.height(); ++y)
      for (int x = 0; x < result.width(); ++x) {
        const QRgb p = result.pixel(x, y);
        ASSERT_EQ(qAlpha(p), 180);
        ASSERT_NEAR(qRed(p), 40, 1);
        ASSERT_NEAR(qGreen(p), 120, 1);
        ASSERT_NEAR(qBlue(p), 200, 1);
      }
  }
}

TEST(ResampleMitchell, TransparentPixelsLendNoColour) {
  // A red half beside a fully transparent blue one: shrunk to one pixel the
  // red is half covered, and no blue may show through.
  QImage source(8, 8, QImage::Format_ARGB32);
  // The right half is blue with alpha 0. Averaging it in must weigh colour by alpha, so only red
  // contributes colour while alpha averages to about 255 / 2.
  source.fill(qRgba(0, 0, 255, 0));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) source.setPixel(x, y, qRgba(255, 0, 0, 255));
  const QRgb p = ResampleMitchell(source, 1, 1).pixel(0, 0);
  EXPECT_NEAR(qAlpha(p), 128, 2);
  EXPECT_NEAR(qRed(p), 255, 2);
  EXPECT_EQ(qBlue(p), 0);
}

TEST(MakePngGrayscale, LeavesGreyPicturesUnchanged) {
  QImage grey(4, 4, QImage::Format_Grayscale8);
  grey.fill(123);
  const QImage before = grey;
  // Grayscale8 pictures are left as they are. An RGB grey also stays, because the weights 0.3 +
  // 0.59 + 0.11 add up to 1, so 77 maps to 77.
  MakePngGrayscale(grey, 255);
  EXPECT_EQ(grey, before);

  QImage rgbGrey(4, 4, QImage::Format_RGB32);
  rgbGrey.fill(qRgb(77, 77, 77));
  MakePngGrayscale(rgbGrey, 255);
  EXPECT_EQ(rgbGrey.pixel(1, 1), qRgb(77, 77, 77));
}

TEST(MakePngGrayscale, FullAmountMakesColoursGreyAndKeepsAlpha) {
  QImage image(2, 2, QImage::Format_ARGB32);
  image.fill(qRgba(200, 40, 10, 90));
  MakePngGrayscale(image, 255);
  QRgb pixel = image.pixel(0, 0);
  EXPECT_EQ(qRed(pixel), qGreen(pixel));
  EXPECT_EQ(qGreen(pixel), qBlue(pixel));
  // The weighted sum is 60 + 23.6 + 1.1 = 84.7.
  EXPECT_EQ(qRed(pixel), 85);  // Rnd(0.3 * 200 + 0.59 * 40 + 0.11 * 10)
  EXPECT_EQ(qAlpha(pixel), 90);

  QImage palette(2, 1, QImage::Format_Indexed8);
  palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
  palette.setPixel(0, 0, 0);
  palette.setPixel(1, 0, 1);
  // For a palette picture the colour table entries are greyed, and the picture stays Indexed8.
  MakePngGrayscale(palette, 255);
  EXPECT_EQ(qRed(palette.color(0)), qBlue(palette.color(0)));
  EXPECT_EQ(palette.format(), QImage::Format_Indexed8);
}
