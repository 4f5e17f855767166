#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// One loaded record as the partner forms list it: a caption, an image that is
// the row's state (the forms' "skip", "new", "failed" images, which a run
// changes as it goes) and the sub-items by column index.
struct TFilaCargada {
  std::string caption;
  int imagen = 0;
  std::vector<std::string> subItems;

  // Sub-item `i`, empty past the last one (a list view shows those blank).
  const std::string& SubItem(size_t i) const;
};

// The records a form loads and a run steps through, in plain C++: the load
// fills it, the import steps read and update rows through it, and the form
// shows it through a model over it. Rows keep their order; a row can be
// replaced (an error row in place of a record that failed to load) or removed.
class TRegistrosCargados {
public:
  enum class Cambio { Anadida, Cambiada, Quitada, Vaciada };
  // Told of every change with the row's index (0 for Vaciada), so a view
  // over the store can update just that row.
  using Observador = std::function<void(Cambio cambio, size_t indice)>;

  void SetObservador(Observador observador) { observador_ = std::move(observador); }

  size_t Count() const { return filas_.size(); }
  bool Empty() const { return filas_.empty(); }
  const TFilaCargada& operator[](size_t i) const { return filas_.at(i); }

  size_t Add(TFilaCargada fila);  // returns the new row's index
  void Replace(size_t i, TFilaCargada fila);
  void Remove(size_t i);
  void Clear();

  void SetImagen(size_t i, int imagen);
  void SetCaption(size_t i, std::string caption);
  // Grows the row's sub-items with empty texts when `col` lies past them.
  void SetSubItem(size_t i, size_t col, std::string texto);

private:
  void Avisa(Cambio cambio, size_t indice);

  std::vector<TFilaCargada> filas_;
  Observador observador_;
};
