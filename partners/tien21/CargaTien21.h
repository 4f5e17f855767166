#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "partners/core/CacheNumeros.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/RegistrosCargados.h"
#include "partners/tien21/FicherosTien21.h"

namespace db {
class Query;
}

// Shows what UGESA sent before the user imports it: the article file in
// `Articulos()` and the delivery lines in `Albaranes()`, sub-item k holding
// field k. The imports read each row's fields by name (DisenoArticulos,
// DisenoAlbaranes): the numbers and dates as this load read them, an amount
// as the list rounds it. No widget: the form
// hands in its run state and a sink for what the window does around a load.

namespace tien21 {

// The two lists; also the page of `pcImport` each one lies on.
enum class TListaTien21 { Articulos = 0, Albaranes = 1 };

// What the window does around a load. Every hook does nothing by default.
class TDestinoCargaTien21 {
public:
  virtual ~TDestinoCargaTien21() = default;
  // The page control disabled, the busy cursor on, `lista`'s page shown.
  virtual void Comienza(TListaTien21 lista) { (void)lista; }
  virtual void MuestraLista(TListaTien21 lista, bool visible) {
    (void)lista;
    (void)visible;
  }
  // Shows `lista`'s page of the import tabs.
  virtual void MuestraPagina(TListaTien21 lista) { (void)lista; }
  virtual void FilaAnadida(TListaTien21 lista, size_t fila) {
    (void)lista;
    (void)fila;
  }
  // A box of the load (no icon).
  virtual void Mensaje(const std::string& texto) { (void)texto; }
  // The page control enabled again, the cursor restored.
  virtual void Termina(TListaTien21 lista) { (void)lista; }
};

// Whether an article code is stored; raises on a database error.
using TExisteArticulo = std::function<bool(const std::string& codigo)>;

// The look-up the form uses: TArticulo::Exists on `query`, the code bound.
// A code wider than ARTICULO_ is none of them and asks nothing.
TExisteArticulo ExisteEnBaseDatos(db::Query& query);

class TCargaTien21 {
public:
  // The article file's lines, as loaded; one row of `Articulos()` per line.
  std::vector<std::string> LineasArticulos;
  // Per line, the image of its row as text; "0": not yet looked up.
  std::vector<std::string> EstadosArticulos;

  TRegistrosCargados& Articulos() { return articulos_; }
  TRegistrosCargados& Albaranes() { return albaranes_; }

  void SetExisteArticulo(TExisteArticulo existe) { existe_ = std::move(existe); }

  // The last file of `carpeta` + "/" + `patron` in name order. The article
  // rows are placeholders until FillArticulo completes them; each load
  // replaces the lines and their states, so every article is looked up again.
  void LoadArticulos(const std::string& carpeta, const std::string& patron, TEstadoProceso& estado,
                     TDestinoCargaTien21* destino = nullptr);
  // Completes row `fila` from its line the first time it is shown: the
  // article's look-up runs here, once per line and load. A look-up that
  // fails (a code the database cannot hold) fails the row, which keeps what
  // it read; FalloBusqueda says why.
  void FillArticulo(size_t fila);
  bool ArticuloRelleno(size_t fila) const {
    return fila < rellenos_.size() && rellenos_[fila] != 0;
  }

  // Why the article of row `fila` could not be looked up: the error's text
  // and the database's note naming the field and the code; null when the
  // look-up answered or has not run.
  struct TFalloBusqueda {
    std::string texto;
    std::string detalle;
  };
  const TFalloBusqueda* FalloBusqueda(size_t fila) const {
    const auto it = fallos_.find(fila);
    return it == fallos_.end() ? nullptr : &it->second;
  }

  // The delivery lines, one row each, while the run flag stays set. A line
  // of blanks is skipped; a shorter line stops the load and takes its rows
  // away, so no note is imported without its last lines. Either load refuses
  // a file it cannot read, or one holding a byte Windows-1252 does not
  // define, before any row: a box and an error incidence naming the file.
  void LoadAlbaranes(const std::string& carpeta, const std::string& patron, TEstadoProceso& estado,
                     TDestinoCargaTien21* destino = nullptr);
  // One delivery row from the line's first 28 fields (image 12); the empty
  // row with image 4 when a number cannot be read. The new row's index.
  size_t AddLineaAlbaran(const std::vector<std::string_view>& campos);

private:
  TRegistrosCargados articulos_;
  // Buffers a load reuses from line to line.
  std::vector<std::string_view> campos_;
  std::string partido_;
  TCacheNumeros numeros_[kCamposAlbaran];
  std::vector<std::string_view> vistas_;
  std::vector<double> valores_;
  TRegistrosCargados albaranes_;
  std::vector<char> rellenos_;
  std::unordered_map<size_t, TFalloBusqueda> fallos_;
  TExisteArticulo existe_;
};

}  // namespace tien21
