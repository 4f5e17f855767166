#include "partners/cacaolat/ListaCodigos.h"

#include "platform/core/TextUtils.h"

namespace {

std::vector<std::string> Divide(const std::string& texto) {
  std::vector<std::string> partes;
  if (texto.empty()) return partes;
  size_t inicio = 0;
  for (;;) {
    const size_t coma = texto.find(',', inicio);
    partes.push_back(texto.substr(inicio, coma - inicio));
    if (coma == std::string::npos) break;
    inicio = coma + 1;
  }
  return partes;
}

// One pass from left to right over the text as it was: what a replacement
// puts in is not searched again.
void ReemplazaTodo(std::string& texto, std::string_view de, std::string_view a) {
  if (de.empty()) return;
  std::string nuevo;
  size_t desde = 0;
  for (size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, desde)) {
    nuevo.append(texto, desde, p - desde).append(a);
    desde = p + de.size();
  }
  nuevo.append(texto, desde);
  texto = std::move(nuevo);
}

}  // namespace

bool TListaCodigos::Vacia() const { return Trim(texto_).empty(); }

std::vector<std::string> TListaCodigos::Elementos() const {
  std::vector<std::string> filas = Divide(texto_);
  for (std::string& f : filas) std::erase(f, '\'');
  return filas;
}

std::vector<std::string> TListaCodigos::Codigos() const {
  std::vector<std::string> codigos;
  for (std::string& e : Divide(texto_)) {
    // Only the enclosing quotes go: a code holding a quote (O'B, stored as
    // 'O'B') is selected as it stands.
    if (e.size() >= 2 && e.front() == '\'' && e.back() == '\'') e = e.substr(1, e.size() - 2);
    if (!Trim(e).empty()) codigos.push_back(std::move(e));
  }
  return codigos;
}

bool TListaCodigos::Add(std::string_view codigo) {
  const std::string entrecomillado = "'" + std::string(codigo) + "'";
  for (const std::string& e : Divide(texto_))
    if (e == codigo || e == entrecomillado) return false;
  if (!Vacia())
    texto_ += "," + entrecomillado;
  else
    texto_ = entrecomillado;
  return true;
}

void TListaCodigos::Remove(std::string_view codigo) {
  ReemplazaTodo(texto_, "'" + std::string(codigo) + "'", "");
  ReemplazaTodo(texto_, ",,", ",");
  if (!texto_.empty() && texto_.front() == ',') texto_.erase(0, 1);
  if (!texto_.empty() && texto_.back() == ',') texto_.pop_back();
}
