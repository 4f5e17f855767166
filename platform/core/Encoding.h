#pragma once
#include <string>
#include <string_view>

// The one conversion between the partners' Windows-1252 bytes and our UTF-8.
// The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the code points of the same number, so any byte string survives a
// round trip.

std::string Win1252ToUtf8(std::string_view bytes);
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
// valid UTF-8.
std::string DecodeTextFile(std::string_view bytes);
// Our own files (INI files): UTF-8 when the bytes are valid UTF-8 (a byte-order
// mark is stripped), else Windows-1252.
std::string DecodeUtf8OrWin1252(std::string_view bytes);

// Bytes in any encoding iconv knows by name ("ISO-8859-15", "UTF-16LE", …)
// to UTF-8, through the same converters as above: partner XML files declare
// their own encoding. Raises Exception when iconv does not know the name or
// the bytes are not valid in that encoding. Windows-1252 goes through
// Win1252ToUtf8, so its five undefined bytes survive here too.
std::string ConvertToUtf8(std::string_view bytes, std::string_view encoding);
