/*
 * Keeps the rows a form lists as compact records over shared buffers: every cell's text is
 * appended to one string, `fines_` holds each cell's end offset, `valores_` holds each row's
 * numbers and dates, and a `Registro` holds only offsets into these, its image and a 1-based index
 * into `disenos_`. Rows are only ever appended by `Escribe`. Changing a row writes it anew and
 * leaves the old bytes counted as dead by `Libera`, until `Compacta` copies the live rows into
 * fresh buffers. Every change ends in `Avisa`, which informs the observer.
 */
#include "partners/core/RegistrosCargados.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

namespace {

// Below this much dead text a compaction costs more than it saves.
constexpr size_t kMuertoMinimo = 64 * 1024;

// Folds only ASCII A to Z, so bytes of multi-byte UTF-8 letters are compared unchanged.
char Minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns -1, 0 or 1. Bytes compare as unsigned after folding, and a prefix sorts first: "abc"
// against "ABD" gives -1 at 'c' < 'd', "ab" against "abc" gives -1 on length.
int ComparaTexto(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(Minuscula(a[i]));
    const auto y = static_cast<unsigned char>(Minuscula(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Declared noreturn so the lookups below can end in it without a return value after their loops.
[[noreturn]] void SinCampo(std::string_view nombre) {
  throw std::logic_error("La fila no tiene el campo " + std::string(nombre));
}

}  // namespace

// Numbers the non-text fields in order: fields Texto, Numero, Fecha get indices -1, 0, 1 and
// `valores_` ends at 2, the count each row of this layout must carry.
TDisenoFila::TDisenoFila(std::vector<TCampoFila> campos) : campos_(std::move(campos)) {
  indices_.reserve(campos_.size());
  for (const TCampoFila& campo : campos_)
    indices_.push_back(campo.tipo == TTipoCampo::Texto ? -1 : static_cast<int>(valores_++));
}

// The first field with that name wins when names repeat.
const TCampoFila& TDisenoFila::Campo(std::string_view nombre) const {
  for (const TCampoFila& campo : campos_)
    if (campo.nombre == nombre) return campo;
  SinCampo(nombre);
}

// Skips text fields, so a text field's name raises here just as an unknown name does.
size_t TDisenoFila::Indice(std::string_view nombre) const {
  for (size_t k = 0; k < campos_.size(); ++k)
    if (campos_[k].nombre == nombre && indices_[k] >= 0) return static_cast<size_t>(indices_[k]);
  SinCampo(nombre);
}

const std::string& TFilaCargada::SubItem(size_t i) const {
  // A function-local static, so the returned reference stays valid after the call.
  static const std::string vacio;
  return i < subItems.size() ? subItems[i] : vacio;
}

const TRegistrosCargados::Registro& TRegistrosCargados::Fila(size_t i) const {
  if (i >= filas_.size()) throw std::out_of_range("TRegistrosCargados: fila fuera de rango");
  return filas_[i];
}

// Cell k ends at `fines_[limites + k]` and starts where cell k-1 ended, or at `inicio` for k = 0.
// With `inicio` 10 and ends 12, 15, cell 1 is bytes 12..15. The view points into `texto_` and dies
// with the next write or compaction.
std::string_view TRegistrosCargados::Celda(size_t i, size_t k) const {
  const Registro& r = Fila(i);
  if (k >= r.celdas) return {};
  const uint32_t inicio = k == 0 ? r.inicio : fines_[r.limites + k - 1];
  return std::string_view(texto_).substr(inicio, fines_[r.limites + k] - inicio);
}

// Rebuilds an owning row from the buffers. A row with no cells gets an empty caption, and a row
// without a layout gets no values.
TFilaCargada TRegistrosCargados::operator[](size_t i) const {
  const Registro& r = Fila(i);
  TFilaCargada fila;
  fila.imagen = r.imagen;
  fila.caption = std::string(Celda(i, 0));
  fila.subItems.reserve(r.celdas > 0 ? r.celdas - 1 : 0);
  for (size_t k = 1; k < r.celdas; ++k) fila.subItems.emplace_back(Celda(i, k));
  if (r.diseno > 0) {
    fila.diseno = disenos_[r.diseno - 1];
    fila.valores.assign(
        valores_.begin() + r.valores,
        valores_.begin() + r.valores + static_cast<std::ptrdiff_t>(NumeroValores(r)));
  }
  return fila;
}

// Index 0 stands for no layout, so stored layouts are numbered from 1. The linear search is over
// distinct layouts only, which the loaders keep few.
uint16_t TRegistrosCargados::IndiceDiseno(const TDisenoFila* diseno) {
  if (diseno == nullptr) return 0;
  for (size_t k = 0; k < disenos_.size(); ++k)
    if (disenos_[k] == diseno) return static_cast<uint16_t>(k + 1);
  // Keeps the 1-based index within a uint16_t.
  if (disenos_.size() >= std::numeric_limits<uint16_t>::max())
    throw std::length_error("TRegistrosCargados: demasiados diseños de fila");
  disenos_.push_back(diseno);
  return static_cast<uint16_t>(disenos_.size());
}

size_t TRegistrosCargados::NumeroValores(const Registro& r) const {
  return r.diseno > 0 ? disenos_[r.diseno - 1]->Valores() : 0;
}

// `valores` must point at `diseno->Valores()` doubles whenever `diseno` is set. It is unread
// otherwise.
TRegistrosCargados::Registro TRegistrosCargados::Escribe(int imagen, const std::string_view* celdas,
                                                         size_t n, const TDisenoFila* diseno,
                                                         const double* valores) {
  size_t bytes = 0;
  bool propias = false;
  const char* const desde = texto_.data();
  const char* const hasta = desde + texto_.size();
  const std::less<const char*> antes;  // a total order, also across arrays
  for (size_t k = 0; k < n; ++k) {
    bytes += celdas[k].size();
    // A cell lying inside `texto_` would dangle once `append` reallocates the buffer.
    propias = propias || (!antes(celdas[k].data(), desde) && antes(celdas[k].data(), hasta));
  }
  // A cell copied from another row points into the buffer that is about to
  // grow under it: take its texts out first.
  if (propias) {
    // The copies are separate strings, outside `texto_`, so the recursive call takes the direct
    // path.
    std::vector<std::string> copias(celdas, celdas + n);
    std::vector<std::string_view> vistas(copias.begin(), copias.end());
    return Escribe(imagen, vistas.data(), n, diseno, valores);
  }
  // Offsets are 32 bits: a list of 4 GB of text is no list a form shows.
  if (texto_.size() + bytes > std::numeric_limits<uint32_t>::max() ||
      fines_.size() + n > std::numeric_limits<uint32_t>::max() ||
      valores_.size() + (diseno ? diseno->Valores() : 0) > std::numeric_limits<uint32_t>::max())
    throw std::length_error("TRegistrosCargados: demasiados datos cargados");
  // Every limit is checked before anything is appended, so a throw leaves the buffers as they
  // were.
  if (n > std::numeric_limits<uint16_t>::max())
    throw std::length_error("TRegistrosCargados: demasiadas columnas en una fila");
  Registro r;
  r.inicio = static_cast<uint32_t>(texto_.size());
  r.limites = static_cast<uint32_t>(fines_.size());
  r.valores = static_cast<uint32_t>(valores_.size());
  r.celdas = static_cast<uint16_t>(n);
  r.diseno = IndiceDiseno(diseno);
  r.imagen = imagen;
  // Values go in before the texts. The row's offsets were taken above, so either order gives the
  // same record.
  if (diseno != nullptr) valores_.insert(valores_.end(), valores, valores + diseno->Valores());
  for (size_t k = 0; k < n; ++k) {
    texto_.append(celdas[k]);
    fines_.push_back(static_cast<uint32_t>(texto_.size()));
  }
  return r;
}

TRegistrosCargados::Registro TRegistrosCargados::Escribe(const TFilaCargada& fila) {
  std::vector<std::string_view> celdas;
  celdas.reserve(fila.subItems.size() + 1);
  celdas.emplace_back(fila.caption);
  for (const std::string& s : fila.subItems) celdas.emplace_back(s);
  // Rejects a row whose values do not match its layout before `Escribe` would read past them.
  if (fila.diseno != nullptr && fila.valores.size() != fila.diseno->Valores())
    throw std::logic_error("TRegistrosCargados: la fila no trae los valores de su diseño");
  return Escribe(fila.imagen, celdas.data(), celdas.size(), fila.diseno, fila.valores.data());
}

// Only counts the row's text, end offsets and values as dead. The buffers are not touched until
// `Compacta`.
void TRegistrosCargados::Libera(const Registro& r) {
  // A row with no cells spans no bytes: its end is its start.
  const uint32_t fin = r.celdas > 0 ? fines_[r.limites + r.celdas - 1] : r.inicio;
  textoMuerto_ += fin - r.inicio;
  limitesMuertos_ += r.celdas;
  valoresMuertos_ += NumeroValores(r);
}

size_t TRegistrosCargados::Add(TFilaCargada fila) {
  filas_.push_back(Escribe(fila));
  Avisa(Cambio::Anadida, filas_.size() - 1);
  return filas_.size() - 1;
}

size_t TRegistrosCargados::Add(std::string_view caption, int imagen,
                               const std::vector<std::string_view>& subItems) {
  // n counts the caption as cell 0.
  const size_t n = subItems.size() + 1;
  Registro r;
  {
    std::vector<std::string_view> celdas;
    celdas.reserve(n);
    celdas.push_back(caption);
    celdas.insert(celdas.end(), subItems.begin(), subItems.end());
    // The scope ends the temporary vector of views before the row is stored and the observer told.
    r = Escribe(imagen, celdas.data(), n);
  }
  filas_.push_back(r);
  Avisa(Cambio::Anadida, filas_.size() - 1);
  return filas_.size() - 1;
}

size_t TRegistrosCargados::Add(std::string_view caption, int imagen,
                               const std::vector<std::string_view>& subItems,
                               const TDisenoFila& diseno, const double* valores) {
  const size_t n = subItems.size() + 1;
  Registro r;
  {
    // The loaders hand up to a few dozen cells: no allocation per record.
    std::string_view fijas[32];
    std::vector<std::string_view> muchas;
    std::string_view* celdas = fijas;
    // More than 32 cells fall back to a heap vector.
    if (n > std::size(fijas)) {
      muchas.resize(n);
      celdas = muchas.data();
    }
    celdas[0] = caption;
    std::copy(subItems.begin(), subItems.end(), celdas + 1);
    r = Escribe(imagen, celdas, n, &diseno, valores);
  }
  filas_.push_back(r);
  Avisa(Cambio::Anadida, filas_.size() - 1);
  return filas_.size() - 1;
}

// The new copy is written before the old one is freed, so views into the old cells stay readable
// while `Escribe` copies them. `Compacta` then may move every row's text.
void TRegistrosCargados::Replace(size_t i, TFilaCargada fila) {
  const Registro anterior = Fila(i);
  filas_[i] = Escribe(fila);
  Libera(anterior);
  Compacta();
  Avisa(Cambio::Cambiada, i);
}

// Later rows shift down by one, so indices held past i change.
void TRegistrosCargados::Remove(size_t i) {
  if (i >= filas_.size()) throw std::out_of_range("TRegistrosCargados::Remove");
  Libera(filas_[i]);
  filas_.erase(filas_.begin() + static_cast<std::ptrdiff_t>(i));
  Compacta();
  Avisa(Cambio::Quitada, i);
}

void TRegistrosCargados::Clear() {
  // The memory goes too: a form reloads a file of another size, or closes.
  std::vector<Registro>().swap(filas_);
  std::string().swap(texto_);
  std::vector<uint32_t>().swap(fines_);
  std::vector<double>().swap(valores_);
  // Layouts are not owned, so clearing the list of pointers frees nothing.
  disenos_.clear();
  textoMuerto_ = 0;
  limitesMuertos_ = 0;
  valoresMuertos_ = 0;
  Avisa(Cambio::Vaciada, 0);
}

// Reserves absolute sizes, and only for rows and text. `ReservaMas` reserves beyond the current
// size for all four buffers.
void TRegistrosCargados::Reserve(size_t filas, size_t bytes) {
  filas_.reserve(filas);
  texto_.reserve(bytes);
}

void TRegistrosCargados::ReservaMas(size_t filas, size_t celdas, size_t bytes, size_t valores) {
  filas_.reserve(filas_.size() + filas);
  fines_.reserve(fines_.size() + celdas);
  texto_.reserve(texto_.size() + bytes);
  valores_.reserve(valores_.size() + valores);
}

size_t TRegistrosCargados::AddNoLeida(std::string_view caption, int imagen,
                                      const TDisenoFila& diseno,
                                      const std::vector<std::string_view>& subItems) {
  // Every value is NaN, so `Valor` raises and `Leido` is false for each of them.
  const std::vector<double> valores(diseno.Valores(), kValorNoLeido);
  return Add(caption, imagen, subItems, diseno, valores.data());
}

const TDisenoFila* TRegistrosCargados::Diseno(size_t i) const {
  const Registro& r = Fila(i);
  return r.diseno > 0 ? disenos_[r.diseno - 1] : nullptr;
}

std::string_view TRegistrosCargados::Texto(size_t i, std::string_view nombre) const {
  const TDisenoFila* diseno = Diseno(i);
  if (diseno == nullptr) return {};
  const TCampoFila& campo = diseno->Campo(nombre);
  // A field the list does not show has no cell to read.
  if (campo.subItem < 0) SinCampo(nombre);
  return SubItem(i, static_cast<size_t>(campo.subItem));
}

double TRegistrosCargados::Valor(size_t i, std::string_view nombre) const {
  const Registro& r = Fila(i);
  if (r.diseno == 0)
    throw Exception("La fila " + std::to_string(i + 1) + " no se pudo cargar: no tiene " +
                    std::string(nombre));
  const TDisenoFila& diseno = *disenos_[r.diseno - 1];
  // Raises std::logic_error through `Indice` for a text field or an unknown name.
  const double valor = valores_[r.valores + diseno.Indice(nombre)];
  if (!std::isnan(valor)) return valor;
  // The words the conversion itself would have used.
  const TCampoFila& campo = diseno.Campo(nombre);
  const std::string texto =
      campo.subItem >= 0 ? std::string(SubItem(i, static_cast<size_t>(campo.subItem))) : "";
  throw Exception(
      "'" + texto + "' no es " +
      (campo.tipo == TTipoCampo::Fecha ? "una fecha válida" : "un valor numérico válido"));
}

bool TRegistrosCargados::Leido(size_t i, std::string_view nombre) const {
  const Registro& r = Fila(i);
  if (r.diseno == 0) return false;
  // Also raises through `Indice` for a name the layout lacks.
  return !std::isnan(valores_[r.valores + disenos_[r.diseno - 1]->Indice(nombre)]);
}

void TRegistrosCargados::SetTexto(size_t i, std::string_view nombre, std::string texto) {
  const TDisenoFila* diseno = Diseno(i);
  if (diseno == nullptr) SinCampo(nombre);
  const TCampoFila& campo = diseno->Campo(nombre);
  if (campo.subItem < 0) SinCampo(nombre);
  SetSubItem(i, static_cast<size_t>(campo.subItem), std::move(texto));
}

void TRegistrosCargados::SetImagen(size_t i, int imagen) {
  // Called only for its range check. The image lives in the record, so no text is rewritten.
  Fila(i);
  filas_[i].imagen = imagen;
  Avisa(Cambio::Cambiada, i);
}

void TRegistrosCargados::SetCaption(size_t i, std::string caption) {
  // Copies the whole row and writes it anew, so every view into the store dies here.
  TFilaCargada fila = (*this)[i];
  fila.caption = std::move(caption);
  Replace(i, std::move(fila));
}

void TRegistrosCargados::SetSubItem(size_t i, size_t col, std::string texto) {
  TFilaCargada fila = (*this)[i];
  // Row with 2 sub-items and `col` 4: resized to 5, sub-items 2 and 3 empty.
  if (col >= fila.subItems.size()) fila.subItems.resize(col + 1);
  fila.subItems[col] = std::move(texto);
  Replace(i, std::move(fila));
}

// Sorts indices, then permutes only the records. No text moves in `texto_`.
void TRegistrosCargados::Ordena(size_t k, TOrdenColumna orden, bool descendente) {
  std::vector<size_t> indices(filas_.size());
  std::iota(indices.begin(), indices.end(), size_t{0});
  if (orden == TOrdenColumna::Numero) {
    // Each cell read once, not once per comparison.
    struct Clave {
      bool numero;
      double valor;
    };
    std::vector<Clave> claves(filas_.size());
    for (size_t i = 0; i < filas_.size(); ++i)
      claves[i].numero = TryStrToFloat(Celda(i, k), claves[i].valor);
    auto menor = [&](size_t a, size_t b) {
      const Clave& x = claves[a];
      const Clave& y = claves[b];
      // Ascending, non-numbers come first, and equal keys keep their order. Descending swaps the
      // arguments, which puts non-numbers last.
      if (x.numero != y.numero) return !x.numero;
      return x.numero && x.valor < y.valor;
    };
    if (descendente)
      std::stable_sort(indices.begin(), indices.end(),
                       [&](size_t a, size_t b) { return menor(b, a); });
    else
      std::stable_sort(indices.begin(), indices.end(), menor);
  } else {
    std::vector<std::string_view> claves(filas_.size());
    for (size_t i = 0; i < filas_.size(); ++i) claves[i] = Celda(i, k);
    std::stable_sort(indices.begin(), indices.end(), [&](size_t a, size_t b) {
      const int c = ComparaTexto(claves[a], claves[b]);
      // Descending uses `c > 0` rather than reversing the result, so equal cells still keep their
      // order under stable_sort.
      return descendente ? c > 0 : c < 0;
    });
  }
  std::vector<Registro> ordenadas;
  ordenadas.reserve(filas_.size());
  for (size_t i : indices) ordenadas.push_back(filas_[i]);
  filas_ = std::move(ordenadas);
  Avisa(Cambio::Reordenada, 0);
}

size_t TRegistrosCargados::Memoria() const {
  // Counts capacities, not sizes, and leaves out `disenos_` and the observer.
  return filas_.capacity() * sizeof(Registro) + texto_.capacity() +
         fines_.capacity() * sizeof(uint32_t) + valores_.capacity() * sizeof(double);
}

void TRegistrosCargados::Compacta() {
  // Dead space in bytes across the three buffers.
  const size_t muerto =
      textoMuerto_ + limitesMuertos_ * sizeof(uint32_t) + valoresMuertos_ * sizeof(double);
  const size_t vivo =
      texto_.size() + fines_.size() * sizeof(uint32_t) + valores_.size() * sizeof(double) - muerto;
  // Compacts only once at least 64 KB is dead and the dead space is no less than the live. With
  // 100 KB dead and 80 KB live it runs; with 100 KB dead and 200 KB live it waits.
  if (muerto < kMuertoMinimo || muerto < vivo) return;
  std::string texto;
  std::vector<uint32_t> fines;
  std::vector<double> valores;
  texto.reserve(texto_.size() - textoMuerto_);
  fines.reserve(fines_.size() - limitesMuertos_);
  valores.reserve(valores_.size() - valoresMuertos_);
  for (Registro& r : filas_) {
    // Taken before `r.valores` is overwritten. `NumeroValores` depends only on `r.diseno`, so it
    // still reads correctly.
    const auto primero = valores_.begin() + r.valores;
    r.valores = static_cast<uint32_t>(valores.size());
    valores.insert(valores.end(), primero, primero + static_cast<std::ptrdiff_t>(NumeroValores(r)));
    const uint32_t fin = r.celdas > 0 ? fines_[r.limites + r.celdas - 1] : r.inicio;
    const uint32_t inicio = static_cast<uint32_t>(texto.size());
    texto.append(texto_, r.inicio, fin - r.inicio);
    const uint32_t limites = static_cast<uint32_t>(fines.size());
    for (uint32_t k = 0; k < r.celdas; ++k)
      fines.push_back(fines_[r.limites + k] - r.inicio + inicio);
    r.inicio = inicio;
    r.limites = limites;
  }
  texto_ = std::move(texto);
  fines_ = std::move(fines);
  valores_ = std::move(valores);
  textoMuerto_ = 0;
  limitesMuertos_ = 0;
  valoresMuertos_ = 0;
}

void TRegistrosCargados::Avisa(Cambio cambio, size_t indice) {
  // With no observer set, changes go unreported.
  if (observador_) observador_(cambio, indice);
}
