#pragma once
#include <string>
#include <vector>

#include <QIcon>
#include <QImage>

// A list of pictures of one size, as the forms' buttons, menus and list rows
// take them by index. Pictures are kept as 32-bit images with alpha.
class TImageList {
public:
  TImageList(int width, int height, int colorDepth = 32);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int ColorDepth() const { return colorDepth_; }
  int Count() const { return static_cast<int>(images_.size()); }

  // Adds a picture, scaled to the list's size when it has another; returns its index.
  int Add(const QImage& image);
  // The same, with every pixel of the mask colour made transparent.
  int AddMasked(const QImage& image, QRgb maskColor);
  void Clear() { images_.clear(); }
  // Takes over the size and pictures of another list.
  void Assign(const TImageList& other);

  // An empty image or icon for an index outside the list.
  QImage Image(int index) const;
  QIcon Icon(int index) const;

private:
  int width_;
  int height_;
  int colorDepth_;
  std::vector<QImage> images_;
};

// Forms link the shared lists by name ("imlBaseActions22px"), so the module
// that owns them registers them while it lives. A name not registered gives null.
void RegisterImageList(const std::string& name, TImageList* list);
void UnregisterImageList(const std::string& name, const TImageList* list);
TImageList* FindImageList(const std::string& name);
