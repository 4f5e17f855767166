#pragma once
#include <string>

class TConjuntoTextos;

// One free text printed under a document line.
class TTexto {
public:
  TTexto() = default;

  // Copies the text and the owner set.
  void Assign(const TTexto& other);

  const std::string& GetTexto() const { return texto_; }
  void SetTexto(std::string value) { texto_ = std::move(value); }
  TConjuntoTextos* GetOwner() const { return owner_; }
  void SetOwner(TConjuntoTextos* owner) { owner_ = owner; }

private:
  std::string texto_;
  TConjuntoTextos* owner_ = nullptr;  // not owned
};
