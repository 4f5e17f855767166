#pragma once
#include <cstddef>
#include <memory>
#include <string>

class TArticulo;
class TEstadoProceso;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The two imports of the Tien21 form: the article file's rows become
// articles, the delivery rows become purchase delivery notes of UGESA. Plain
// C++ over the business objects and the form's main transaction: the form
// hands in its settings, its run state and a sink for what the window does
// around a run; tests do the same without a window.
namespace tien21 {

class TCargaTien21;

// What the window does around an import. Every hook does nothing by default.
class TDestinoImportTien21 {
public:
  virtual ~TDestinoImportTien21() = default;
  // Hourglass on (true) or off.
  virtual void Cursor(bool espera) { (void)espera; }
  // A check of the settings failed: the settings page is shown.
  virtual void MuestraConfiguracion() {}
  // Scrolls a row of the article list (articulos) or the delivery list into
  // view.
  virtual void MuestraFila(bool articulos, size_t fila) {
    (void)articulos;
    (void)fila;
  }
  // The end of a run: the form's RefreshEstado.
  virtual void RefreshEstado() {}
};

// The form's settings as the run reads them when it starts.
struct TAjustesTien21 {
  std::string serie;           // edSerie
  std::string almacen;         // edAlmacen
  std::string iva;             // edIva
  std::string codUgesa;        // edCodUgesa (the supplier UGESA is in our books)
  std::string almacenDefecto;  // Almacen\AlmacenDefecto: a new article's warehouse
  bool ivaIncPrecios = true;   // General\IvaIncPrecios
  int codIvaPortes = 21;       // Parametros Contables\CodIvaPortes
  std::string vendedor;        // the logged user's salesperson
};

struct TContextoTien21 {
  db::Database& database;
  db::Transaction& transaction;  // the data module's main transaction
  TEstadoProceso& estado;        // run flag, counters, incidences, progress
  TCargaTien21& carga;           // the two lists
  TAjustesTien21 ajustes;
  std::string caption;           // the form's caption
  std::string tituloAplicacion;  // the application's title
  TDestinoImportTien21* destino = nullptr;
};

class TImportacionTien21 {
public:
  explicit TImportacionTien21(TContextoTien21& contexto);
  ~TImportacionTien21();
  TImportacionTien21(const TImportacionTien21&) = delete;
  TImportacionTien21& operator=(const TImportacionTien21&) = delete;

  // The article page's import: every row whose code is not stored becomes an
  // article, each committed on its own.
  void ImportArticulos();
  // Builds and stores the article of row `fila`; a negative row searches the
  // list for the row of `codigo` first. Costs are set when `importe` is above
  // 0 and `unidades` not 0. True when the article was stored.
  bool InsertArticulo(int fila, const std::string& codigo, double importe, double unidades);
  // For a delivery line: a stored article gets both costs = importe /
  // unidades; a missing one is created from the article list. When a stored
  // article was updated and `guardado` is given, it receives the row as now
  // stored (none of the lists the update loaded): the line need not read it
  // again.
  bool UpdateArticulo(const std::string& codigo, double importe, double unidades,
                      TArticulo* guardado = nullptr);
  // The stock row of the default warehouse for a new article.
  bool AddArticuloAlmacen(TArticulo& articulo);

  // The delivery page's import: one note per run of rows with the same
  // number, each committed on its own.
  void ImportAlbaranes();
  // "0001/0000012" of a stored UGESA note with that reference; empty when
  // there is none. A database error passes to the caller: a note whose check
  // failed must not be stored a second time.
  std::string FindAlbaranCompra(const std::string& referencia);

private:
  struct TImpl;
  TContextoTien21& c_;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace tien21
