#pragma once
#include <string>
#include <string_view>
#include <vector>

// A quoted code list as the Cacaolat filter keeps it in the settings: codes
// in single quotes joined by commas without blanks, 'A1','B2'. The text is
// kept exactly as stored, since the next filter starts from it, and the add
// and remove rules work on that text as the dialog always did: a list stored
// by hand without quotes (A,B) still shows its rows but removes nothing.
class TListaCodigos {
public:
  TListaCodigos() = default;
  explicit TListaCodigos(std::string texto) : texto_(std::move(texto)) {}

  const std::string& Texto() const { return texto_; }
  void SetTexto(std::string texto) { texto_ = std::move(texto); }
  // Blanks only count as no list.
  bool Vacia() const;

  // The rows the dialog shows: the text split at commas, each element with
  // every single quote removed. An empty text is no row.
  std::vector<std::string> Elementos() const;
  // The codes the selection binds, one parameter each: the elements without
  // their enclosing quotes, blank ones left out (a stray comma selects
  // nothing extra).
  std::vector<std::string> Codigos() const;

  // Appends `codigo` quoted unless an element already equals it, quoted or
  // not. False when it was there.
  bool Add(std::string_view codigo);
  // Removes every quoted occurrence of `codigo`, then mends the commas.
  void Remove(std::string_view codigo);

private:
  std::string texto_;
};
