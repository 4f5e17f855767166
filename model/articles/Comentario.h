#pragma once
#include <string>

// The free text offered as an extra in place of an article ("sin sal",
// "poco hecho").
class TComentario {
public:
  TComentario() = default;
  explicit TComentario(std::string texto) : texto(std::move(texto)) {}

  void Assign(const TComentario& other) { texto = other.texto; }

  std::string texto;
};
