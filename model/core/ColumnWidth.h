#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text columns have a width in characters. Firebird refuses a bound text
// longer than the column it is compared with or written to, and its error
// ("string right truncation") names no column.
namespace columnwidth {

// True when the text fits a column of that many characters. A key that does
// not fit is simply not stored: lookups by it find nothing.
bool Fits(std::string_view text, size_t width);

// Raises Exception naming the column when the text is longer than it holds.
void Check(std::string_view text, size_t width, std::string_view column);

}  // namespace columnwidth
