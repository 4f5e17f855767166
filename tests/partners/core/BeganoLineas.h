#pragma once
#include <string>
#include <utility>
#include <vector>

namespace begano_test {

// A fixed-width line of `largo` blanks with each text written at its
// 1-based position, as Begano's files are laid out.
inline std::string Linea(size_t largo, const std::vector<std::pair<size_t, std::string>>& campos) {
  std::string linea(largo, ' ');
  for (const auto& [posicion, texto] : campos) {
    if (linea.size() < posicion - 1 + texto.size()) linea.resize(posicion - 1 + texto.size(), ' ');
    linea.replace(posicion - 1, texto.size(), texto);
  }
  return linea;
}

}  // namespace begano_test
