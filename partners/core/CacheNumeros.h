#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// A partner file's number fields repeat (a handful of VAT rates, discounts,
// weights), and turning one into the text a list shows costs more than the
// rest of its row. A column keeps the fields it has converted, the shown text
// with the number it shows, up to a bound past which it starts afresh.
class TCacheNumeros {
public:
  struct Numero {
    std::string texto;
    double valor = 0;
  };

  // The conversion of `campo`, made by `convierte(campo)` the first time; what
  // `convierte` raises goes to the caller and nothing is kept. Valid until
  // the next call.
  template <class Convierte>
  const Numero& De(std::string_view campo, Convierte&& convierte) {
    if (const auto it = hechas_.find(campo); it != hechas_.end()) return it->second;
    if (hechas_.size() >= kLimite) hechas_.clear();
    return hechas_.emplace(std::string(campo), convierte(campo)).first->second;
  }

private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view texto) const { return std::hash<std::string_view>{}(texto); }
  };
  static constexpr size_t kLimite = 4096;
  std::unordered_map<std::string, Numero, Hash, std::equal_to<>> hechas_;
};
