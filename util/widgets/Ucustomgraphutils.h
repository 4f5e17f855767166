#pragma once
#include <cstdint>
#include <memory>

#include <QImage>

#include "util/widgets/ImageList.h"

// The greyed twin of an image list, for the disabled state of buttons and
// menu items: each picture is drawn on a medium grey, turned grey and added
// with that grey as its transparent colour.
std::unique_ptr<TImageList> DisabledImages(const TImageList& source);

// PNG operations on 8-bit RGB pictures, with or without alpha. Any other
// kind (grey, palette) raises Exception("Only COLOR_RGBALPHA and COLOR_RGB
// formats are supported") and is left as it was.
// Bilinear resize in place.
void SmoothResizePng(QImage& png, int newWidth, int newHeight);
// Rotation by an angle in degrees, in place; the picture grows to hold the
// rotated one and the uncovered corners stay transparent (black without alpha).
void SmoothRotate(QImage& png, long double angle);
// Turns the colours grey by an amount from 0 (nearly unchanged) to 255
// (plain grey), in place. Grey pictures are left alone; a palette picture
// has its palette greyed.
void MakePngGrayscale(QImage& png, uint8_t amount);

// A picture of any kind scaled to width x height with the Mitchell–Netravali
// filter (B = C = 1/3), which keeps a logo's edges crisp without ringing;
// shrinking weighs every source pixel. The result is 32-bit with straight
// alpha; the source is left as it was.
QImage ResampleMitchell(const QImage& source, int width, int height);

// The PNG colour type a picture stands for: 0 grey, 2 RGB, 3 palette,
// 4 grey with alpha, 6 RGB with alpha.
int PngColorType(const QImage& image);
