#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One loaded record as the partner forms list it: a caption, an image that is
// the row's state (the forms' "skip", "new", "failed" images, which a run
// changes as it goes) and the sub-items by column index. The store keeps no
// object of this kind: it is what goes in and what a copy of a row gives back.
struct TFilaCargada {
  std::string caption;
  int imagen = 0;
  std::vector<std::string> subItems;

  // Sub-item `i`, empty past the last one (a list view shows those blank).
  const std::string& SubItem(size_t i) const;
};

// How a column compares when the list is sorted by it.
enum class TOrdenColumna {
  Texto,   // byte by byte on the UTF-8 text, A to Z without regard to case
  Numero,  // as Spanish numbers ("1.234,5"); a cell that is no number sorts first
};

// The records a form loads and a run steps through, in plain C++: the load
// fills it, the import steps read and update rows through it, and the form
// shows it through a model over it. Rows keep their order; a row can be
// replaced (an error row in place of a record that failed to load) or removed.
//
// A partner file of a hundred thousand records must list in little more
// than the time it takes to read it, so the texts of every row live in one
// shared buffer, each cell an offset into it; a row costs its text plus a
// few integers, not a string per cell. A change of texts writes the row anew
// at the buffer's end; the space it left is reclaimed once it outweighs the
// live text.
class TRegistrosCargados {
public:
  enum class Cambio { Anadida, Cambiada, Quitada, Vaciada, Reordenada };
  // Told of every change with the row's index (0 for Vaciada and
  // Reordenada), so a view over the store can update just that row.
  using Observador = std::function<void(Cambio cambio, size_t indice)>;

  void SetObservador(Observador observador) { observador_ = std::move(observador); }

  size_t Count() const { return filas_.size(); }
  bool Empty() const { return filas_.empty(); }
  // A copy of the row; the accessors below read a cell without one.
  TFilaCargada operator[](size_t i) const;

  std::string_view Caption(size_t i) const { return Celda(i, 0); }
  int Imagen(size_t i) const { return Fila(i).imagen; }
  // Caption and sub-items the row holds.
  size_t Celdas(size_t i) const { return Fila(i).celdas; }
  // Sub-item `col`, empty past the row's last. Valid until the next change.
  std::string_view SubItem(size_t i, size_t col) const { return Celda(i, col + 1); }
  // Cell `k` as a list view counts columns: 0 the caption, k the sub-item
  // k - 1; empty past the row's last.
  std::string_view Celda(size_t i, size_t k) const;

  size_t Add(TFilaCargada fila);  // returns the new row's index
  // The same without building a row first: the loaders hand the cells of a
  // record as they read them.
  size_t Add(std::string_view caption, int imagen, const std::vector<std::string_view>& subItems);
  void Replace(size_t i, TFilaCargada fila);
  void Remove(size_t i);
  void Clear();
  // Room for rows and text bytes, when a loader knows roughly what is coming.
  void Reserve(size_t filas, size_t bytes);
  // Room for that many rows, cells and text bytes more than the store holds:
  // a load of a large file appends them without growing its buffers step by
  // step (each step copies what is there into memory never touched before).
  void ReservaMas(size_t filas, size_t celdas, size_t bytes);

  void SetImagen(size_t i, int imagen);
  void SetCaption(size_t i, std::string caption);
  // Grows the row's sub-items with empty texts when `col` lies past them.
  void SetSubItem(size_t i, size_t col, std::string texto);

  // Reorders the rows by cell `k` (0 the caption), keeping the order of rows
  // with equal cells, as a list view sorts on a column click; a run then
  // steps through them in the order shown.
  void Ordena(size_t k, TOrdenColumna orden = TOrdenColumna::Texto, bool descendente = false);

  // Bytes the store holds for its rows (buffers as reserved), to measure
  // what a row costs.
  size_t Memoria() const;

private:
  // A row: its cells' ends are fines_[limites] .. fines_[limites + celdas - 1],
  // offsets into texto_; the first cell starts at `inicio`.
  struct Registro {
    uint32_t inicio = 0;
    uint32_t limites = 0;
    uint32_t celdas = 0;
    int32_t imagen = 0;
  };

  const Registro& Fila(size_t i) const;
  // Writes the cells at the buffers' ends and returns the row that holds them.
  Registro Escribe(int imagen, const std::string_view* celdas, size_t n);
  Registro Escribe(const TFilaCargada& fila);
  void Libera(const Registro& registro);
  void Compacta();
  void Avisa(Cambio cambio, size_t indice);

  std::vector<Registro> filas_;
  std::string texto_;
  std::vector<uint32_t> fines_;
  size_t textoMuerto_ = 0;     // bytes of texto_ no row points at any more
  size_t limitesMuertos_ = 0;  // entries of fines_ no row points at any more
  Observador observador_;
};
