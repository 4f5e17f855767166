#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Exception.h"

// The one conversion between the partners' Windows-1252 bytes and our UTF-8.

// Bytes their encoding does not allow. A partner file that raises it is
// refused whole: read on, it would load record by record and every record
// holding such a byte would fail only at import. Position is the offset of
// the first such byte in the bytes handed in (0 is the first).
class EncodingError : public Exception {
public:
  EncodingError(const std::string& message, size_t position)
      : Exception(message), position_(position) {}
  size_t Position() const { return position_; }

private:
  size_t position_;
};

// Our own bytes (INI files, file names a server lists): the five bytes
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the code
// points of the same number, so any byte string survives a round trip.
std::string Win1252ToUtf8(std::string_view bytes);
// A partner's Windows-1252 text: those five bytes are no character, and the
// database refuses what they would map to, so they raise EncodingError
// ("el texto no es Windows-1252 válido (byte 0x81 en la posición N)").
std::string StrictWin1252ToUtf8(std::string_view bytes);
// The first character of UTF-8 text that a Windows-1252 database cannot
// store (one outside the code page, or one of the five undefined bytes'
// code points), as its UTF-8; empty when every character fits.
std::string_view FirstCharNotInWin1252(std::string_view text);
// Raises Exception naming the first character Windows-1252 cannot hold, or
// on text that is not UTF-8.
std::string Utf8ToWin1252(std::string_view text);
// As above, without raising: false when the text cannot be converted.
bool TryUtf8ToWin1252(std::string_view text, std::string& bytes);

bool IsValidUtf8(std::string_view bytes);
// Where the first byte that is no UTF-8 lies; npos when all of it is.
size_t FirstInvalidUtf8(std::string_view bytes);
bool HasUtf8Bom(std::string_view bytes);

// A partner's text file, as the partners' Windows programs read one: a
// byte-order mark names the encoding, otherwise the bytes are Windows-1252.
// Behind a UTF-8 mark the rest is taken as UTF-8 when it is valid UTF-8, else
// as Windows-1252; behind a UTF-16 mark (either byte order) it is UTF-16, a
// lone surrogate or an odd last byte becoming U+FFFD. The result is always
// valid UTF-8. Windows-1252 is read strictly: a byte it does not define
// raises EncodingError, its position counted from the file's first byte.
std::string DecodeTextFile(std::string_view bytes);
// Our own files (INI files): UTF-8 when the bytes are valid UTF-8 (a byte-order
// mark is stripped), else Windows-1252.
std::string DecodeUtf8OrWin1252(std::string_view bytes);

// Bytes in any encoding iconv knows by name ("ISO-8859-15", "UTF-16LE", …)
// to UTF-8, through the same converters as above: partner XML files declare
// their own encoding. Raises Exception when iconv does not know the name, and
// EncodingError when the bytes are not valid in that encoding. Windows-1252
// goes through StrictWin1252ToUtf8, and so does ISO-8859-1 (IsLatin1Name):
// the partners' Windows programs write Windows-1252 under that name, its
// 0x80 to 0x9F being the printable "€", "‘", "Š" … and never the control
// characters ISO-8859-1 has there, which no database column of ours holds.
std::string ConvertToUtf8(std::string_view bytes, std::string_view encoding);
// Whether `encoding` is one of the names of ISO-8859-1, in any letter case.
bool IsLatin1Name(std::string_view encoding);
