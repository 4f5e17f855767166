#include "model/core/Texto.h"

void TTexto::Assign(const TTexto& other) {
  texto_ = other.texto_;
  owner_ = other.owner_;
}
