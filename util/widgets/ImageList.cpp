/*
 * Stores fixed-size ARGB32 copies of pictures in a vector addressed by insertion index, and keeps
 * a process-wide map from name to list through which forms find shared lists. The registry holds
 * plain pointers and owns nothing, so an owner unregisters a list before destroying it.
 */
#include "util/widgets/ImageList.h"

#include <map>

#include <QPixmap>

// colorDepth is only stored and reported; the pictures stay 32-bit whatever its value.
TImageList::TImageList(int width, int height, int colorDepth)
    : width_(width), height_(height), colorDepth_(colorDepth) {}

int TImageList::Add(const QImage& image) {
  QImage copy = image.convertToFormat(QImage::Format_ARGB32);
  if (copy.width() != width_ || copy.height() != height_)
    copy = copy.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  images_.push_back(std::move(copy));
  // The index is that of the new last slot, since pictures are only appended.
  return Count() - 1;
}

int TImageList::AddMasked(const QImage& image, QRgb maskColor) {
  QImage copy = image.convertToFormat(QImage::Format_ARGB32);
  // Alpha is ignored in the comparison, and each matching pixel becomes the key's RGB with alpha
  // zero.
  const QRgb key = maskColor & 0x00FFFFFF;
  for (int y = 0; y < copy.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(copy.scanLine(y));
    for (int x = 0; x < copy.width(); ++x)
      if ((row[x] & 0x00FFFFFF) == key) row[x] = key;  // alpha 0
  }
  return Add(copy);
}

void TImageList::Assign(const TImageList& other) {
  if (&other == this) return;
  width_ = other.width_;
  height_ = other.height_;
  colorDepth_ = other.colorDepth_;
  images_ = other.images_;
}

QImage TImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return QImage();
  return images_[static_cast<size_t>(index)];
}

QIcon TImageList::Icon(int index) const {
  if (index < 0 || index >= Count()) return QIcon();
  return QIcon(QPixmap::fromImage(images_[static_cast<size_t>(index)]));
}

namespace {
std::map<std::string, TImageList*>& Registry() {
  static std::map<std::string, TImageList*> lists;
  return lists;
}
}  // namespace

void RegisterImageList(const std::string& name, TImageList* list) { Registry()[name] = list; }

void UnregisterImageList(const std::string& name, const TImageList* list) {
  auto found = Registry().find(name);
  // The entry is removed only while it still points to this list, so a list registered later under
  // the same name survives its predecessor's unregistering.
  if (found != Registry().end() && found->second == list) Registry().erase(found);
}

TImageList* FindImageList(const std::string& name) {
  auto found = Registry().find(name);
  return found == Registry().end() ? nullptr : found->second;
}
