/*
 * Compares a text's length, as Utf8Length measures it, with a column's width, and raises an
 * Exception naming the column and quoting the text when it is longer.
 */
#include "model/core/ColumnWidth.h"

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

namespace columnwidth {

bool Fits(std::string_view text, size_t width) { return Utf8Length(text) <= width; }

void Check(std::string_view text, size_t width, std::string_view column) {
  if (Fits(text, width)) return;
  throw Exception("El campo " + std::string(column) + " admite como máximo " +
                  std::to_string(width) + " caracteres: " + QuotedStr(text));
}

}  // namespace columnwidth
