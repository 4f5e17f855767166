#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Exception.h"

// The entries of the update service's answers: comma text of name=value
// entries, as the service's own platform writes its string lists. Entries are
// separated by commas, and by blanks and control characters outside double
// quotes; an entry that starts with a double quote runs to the closing one,
// commas and blanks included, with a doubled quote standing for one.
class TEntradas {
public:
  explicit TEntradas(std::string_view commaText);

  // No entries: the answer has nothing to load.
  bool Empty() const { return entries_.empty(); }
  // The value of the first entry of that name, without regard to case; empty
  // when there is none.
  std::string Value(std::string_view name) const;
  const std::vector<std::string>& Entries() const { return entries_; }

private:
  std::vector<std::string> entries_;
};

// The service's numbers: decimal digits with an optional sign, within 32
// bits; anything else raises the platform's conversion error.
int32_t EntradaEntera(const std::string& text);
