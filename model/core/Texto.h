#pragma once
#include <string>

namespace db {
class Command;
}  // namespace db

class TConjuntoTextos;

// One free text printed under a document line: column TEXTO of a row of
// TEXTOS_SALIDA or TEXTOS_ENTRADA. The rest of the row (the line's key and
// the text's position) is its set's.
class TTexto {
public:
  TTexto() = default;

  // Copies the text and the owner set.
  void Assign(const TTexto& other);

  // The text from the row's TEXTO.
  void SetDatos(db::Command& row);
  // Raises naming TEXTO when the text is longer than the column holds.
  void CheckAnchos() const;
  // Binds the text to :TEXTO.
  void SetParams(db::Command& sql) const;

  const std::string& GetTexto() const { return d_.texto; }
  void SetTexto(std::string value) { d_.texto = std::move(value); }
  TConjuntoTextos* GetOwner() const { return owner_; }
  void SetOwner(TConjuntoTextos* owner) { owner_ = owner; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string texto;
  };

  Datos d_;
  TConjuntoTextos* owner_ = nullptr;  // the set that holds this text, not owned
};
