#pragma once
#include <string>

#include <QImage>

class QIODevice;

// A picture kept in the database (a connection's logo, a line's picture) as
// it was stored, whatever its format. A PNG keeps its alpha channel; other
// formats (BMP, JPEG, ICO, GIF) come back with the colour of their lower-left
// pixel made transparent. Data of no known format (an empty field, a
// metafile) gives an empty image; data of a known format that cannot be
// decoded raises Exception.
QImage LoadPictureFromStream(QIODevice& stream);
QImage LoadPictureFromStream(const std::string& bytes);
