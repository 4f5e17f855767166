#include "partners/core/RegistrosCargados.h"

#include <stdexcept>

const std::string& TFilaCargada::SubItem(size_t i) const {
  static const std::string vacio;
  return i < subItems.size() ? subItems[i] : vacio;
}

size_t TRegistrosCargados::Add(TFilaCargada fila) {
  filas_.push_back(std::move(fila));
  Avisa(Cambio::Anadida, filas_.size() - 1);
  return filas_.size() - 1;
}

void TRegistrosCargados::Replace(size_t i, TFilaCargada fila) {
  filas_.at(i) = std::move(fila);
  Avisa(Cambio::Cambiada, i);
}

void TRegistrosCargados::Remove(size_t i) {
  if (i >= filas_.size()) throw std::out_of_range("TRegistrosCargados::Remove");
  filas_.erase(filas_.begin() + static_cast<std::ptrdiff_t>(i));
  Avisa(Cambio::Quitada, i);
}

void TRegistrosCargados::Clear() {
  filas_.clear();
  Avisa(Cambio::Vaciada, 0);
}

void TRegistrosCargados::SetImagen(size_t i, int imagen) {
  filas_.at(i).imagen = imagen;
  Avisa(Cambio::Cambiada, i);
}

void TRegistrosCargados::SetCaption(size_t i, std::string caption) {
  filas_.at(i).caption = std::move(caption);
  Avisa(Cambio::Cambiada, i);
}

void TRegistrosCargados::SetSubItem(size_t i, size_t col, std::string texto) {
  auto& items = filas_.at(i).subItems;
  if (col >= items.size()) items.resize(col + 1);
  items[col] = std::move(texto);
  Avisa(Cambio::Cambiada, i);
}

void TRegistrosCargados::Avisa(Cambio cambio, size_t indice) {
  if (observador_) observador_(cambio, indice);
}
