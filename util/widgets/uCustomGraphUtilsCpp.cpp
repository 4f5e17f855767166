#include "util/widgets/uCustomGraphUtilsCpp.h"

#include <QBuffer>
#include <QImageReader>

#include "platform/core/Exception.h"

namespace {

// Pictures without alpha were drawn transparent on the colour of their
// lower-left pixel; the same pixels become transparent here.
QImage MakeTransparent(const QImage& image) {
  if (image.hasAlphaChannel()) return image;
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  if (result.isNull() || result.height() == 0) return result;
  const QRgb key = result.pixel(0, result.height() - 1) & 0x00FFFFFF;
  for (int y = 0; y < result.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x)
      if ((row[x] & 0x00FFFFFF) == key) row[x] = key;
  }
  return result;
}

QImage Read(QIODevice& stream, const char* format) {
  QImageReader reader(&stream, format);
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  if (image.isNull())
    throw Exception("No se puede leer la imagen: " + reader.errorString().toStdString());
  return image;
}

}  // namespace

QImage LoadPictureFromStream(QIODevice& stream) {
  const qint64 start = stream.pos();
  QByteArray signature;
  if (stream.seek(start + 1)) signature = stream.read(3);
  stream.seek(start);
  if (signature == "PNG") return Read(stream, "png");

  // The general loader: the format is told by the data itself. Formats the
  // platform cannot read (metafiles) and empty data give no picture.
  QByteArray format = QImageReader::imageFormat(&stream);
  stream.seek(start);
  if (format.isEmpty()) return QImage();
  return MakeTransparent(Read(stream, format.constData()));
}

QImage LoadPictureFromStream(const std::string& bytes) {
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  return LoadPictureFromStream(buffer);
}
