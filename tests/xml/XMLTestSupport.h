#pragma once
#include <clocale>
#include <locale>
#include <string>
#include <string_view>

#include "xml/XMLDocument.h"

// Fixture files beside the tests, and small documents written inline.
inline std::string XmlFixture(const std::string& name) {
  return std::string(TARVEX_SOURCE_DIR) + "/tests/xml/fixtures/" + name;
}

inline std::shared_ptr<TXMLDocument> XmlDocument(std::string_view text) {
  return TXMLDocument::LoadFromBytes(text);
}

// While alive, the process's locales write numbers with a decimal comma: the
// C++ global locale always, the C locale when the machine has one such
// locale installed. Partner XML must not notice.
class ComaDecimalEnElProceso {
public:
  ComaDecimalEnElProceso()
      : previous_(std::locale::global(std::locale(std::locale(), new Coma))),
        previousC_(std::setlocale(LC_ALL, nullptr)) {
    for (const char* name : {"es_ES.UTF-8", "es_ES.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"})
      if (std::setlocale(LC_ALL, name)) break;
  }
  ~ComaDecimalEnElProceso() {
    std::setlocale(LC_ALL, previousC_.c_str());
    std::locale::global(previous_);
  }
  ComaDecimalEnElProceso(const ComaDecimalEnElProceso&) = delete;
  ComaDecimalEnElProceso& operator=(const ComaDecimalEnElProceso&) = delete;

private:
  struct Coma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale previous_;
  std::string previousC_;
};
