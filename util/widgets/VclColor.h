#pragma once
#include <QColor>

// Colours come as Windows colour values ($00BBGGRR): 6266376 is $5F9E08,
// red 8, green 158, blue 95.
inline QColor TColorToQColor(int color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
inline int QColorToTColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}
