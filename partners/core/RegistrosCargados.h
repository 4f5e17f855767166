#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "partners/core/CampoRegistro.h"

// The fields of a loaded row by the names of the partner's layout: a text is
// the cell that shows it; a number or a date is the value the load read (the
// cell, when one shows it, holds it formatted). An import reads every value
// it stores through these names, never by parsing a cell again, so a list
// that rounds or reformats a number cannot make the database differ from
// what the load read.
struct TCampoFila {
  std::string nombre;
  TTipoCampo tipo = TTipoCampo::Texto;
  int subItem = -1;  // the sub-item that shows it; -1: none (a value the list does not show)
};

// A row layout: a loader's table, built once and kept for as long as any
// store lists rows of it (the loaders keep theirs in static storage).
class TDisenoFila {
public:
  explicit TDisenoFila(std::vector<TCampoFila> campos);

  // How many numbers and dates a row of this layout carries, in the order
  // of its fields.
  size_t Valores() const { return valores_; }
  // The field of that name; raises std::logic_error naming it when the
  // layout has none: a mistake in the code, not in the file.
  const TCampoFila& Campo(std::string_view nombre) const;
  // The place of a number or date field among the row's values; raises as
  // Campo, also for a text field.
  size_t Indice(std::string_view nombre) const;

private:
  std::vector<TCampoFila> campos_;
  std::vector<int> indices_;  // per field: its place among the values; -1 a text
  size_t valores_ = 0;
};

// One loaded record as the partner forms list it: a caption, an image that is
// the row's state (the forms' "skip", "new", "failed" images, which a run
// changes as it goes) and the sub-items by column index. The store keeps no
// object of this kind: it is what goes in and what a copy of a row gives back.
struct TFilaCargada {
  std::string caption;
  int imagen = 0;
  std::vector<std::string> subItems;
  // The layout of its fields and the numbers and dates the load read; none
  // for a row the load could not read (an error row).
  const TDisenoFila* diseno = nullptr;  // the loader's; not owned
  std::vector<double> valores{};

  // Sub-item `i`, empty past the last one (a list view shows those blank).
  const std::string& SubItem(size_t i) const;
};

// A number or date the load could not convert but still lists (a date shown
// as it came): the import that reads it fails that row, as it would have
// on converting the text itself.
constexpr double kValorNoLeido = std::numeric_limits<double>::quiet_NaN();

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
  // A loaded record: its cells and the numbers and dates the load read, in
  // the order of the layout's value fields (`diseno.Valores()` of them).
  size_t Add(std::string_view caption, int imagen, const std::vector<std::string_view>& subItems,
             const TDisenoFila& diseno, const double* valores);
  // A record the load could not read: the cells the list shows for it
  // (often none) under the record's layout, every value unread, so an import
  // that reaches it fails as it would on the record's own bad value.
  size_t AddNoLeida(std::string_view caption, int imagen, const TDisenoFila& diseno,
                    const std::vector<std::string_view>& subItems = {});
  void Replace(size_t i, TFilaCargada fila);
  void Remove(size_t i);
  void Clear();
  // Room for rows and text bytes, when a loader knows roughly what is coming.
  void Reserve(size_t filas, size_t bytes);
  // Room for that many rows, cells, text bytes and values more than the store holds:
  // a load of a large file appends them without growing its buffers step by
  // step (each step copies what is there into memory never touched before).
  void ReservaMas(size_t filas, size_t celdas, size_t bytes, size_t valores = 0);

  // ---- the fields by name (TCampoFila)

  // The row's layout; null for a row the load could not read.
  const TDisenoFila* Diseno(size_t i) const;
  // The text of a field: the cell that shows it, as the list shows it. A
  // row without a layout reads empty, as its empty cells do.
  std::string_view Texto(size_t i, std::string_view nombre) const;
  // The number or date the load read. Raises Exception for a row without a
  // layout and for a value the load could not convert (kValorNoLeido),
  // quoting the cell that shows it; std::logic_error for a name the row's
  // layout lacks.
  double Valor(size_t i, std::string_view nombre) const;
  // Whether Valor has a value to give: false for a row without a layout and
  // for a value the load could not convert.
  bool Leido(size_t i, std::string_view nombre) const;
  // Shows a new text in a field's cell (a code the import chose).
  void SetTexto(size_t i, std::string_view nombre, std::string texto);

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
  // offsets into texto_; the first cell starts at `inicio`. Its values are
  // valores_[valores] on, as many as its layout (disenos_[diseno - 1]; 0:
  // none) has.
  struct Registro {
    uint32_t inicio = 0;
    uint32_t limites = 0;
    uint32_t valores = 0;
    uint16_t celdas = 0;
    uint16_t diseno = 0;
    int32_t imagen = 0;
  };

  const Registro& Fila(size_t i) const;
  // Writes the cells at the buffers' ends and returns the row that holds them.
  Registro Escribe(int imagen, const std::string_view* celdas, size_t n,
                   const TDisenoFila* diseno = nullptr, const double* valores = nullptr);
  Registro Escribe(const TFilaCargada& fila);
  uint16_t IndiceDiseno(const TDisenoFila* diseno);
  size_t NumeroValores(const Registro& r) const;
  void Libera(const Registro& registro);
  void Compacta();
  void Avisa(Cambio cambio, size_t indice);

  std::vector<Registro> filas_;
  std::string texto_;
  std::vector<uint32_t> fines_;
  // Numbers and dates only: the texts are the cells. A record of a hundred
  // thousand costs its few values, not a string per field.
  std::vector<double> valores_;
  std::vector<const TDisenoFila*> disenos_;  // the loaders'; not owned
  size_t textoMuerto_ = 0;                   // bytes of texto_ no row points at any more
  size_t limitesMuertos_ = 0;                // entries of fines_ no row points at any more
  size_t valoresMuertos_ = 0;                // entries of valores_ no row points at any more
  Observador observador_;
};
