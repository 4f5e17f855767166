#pragma once
#include <cstddef>
#include <string>

#include "partners/core/RegistrosCargados.h"
#include "partners/estrellagalicia/CargaEstrellaGalicia.h"

namespace db {
class Database;
class Transaction;
}  // namespace db
class TConfigAlmacen;
class TEstadoProceso;

// The first two steps of the Estrella Galicia import run: the articles and
// the customers of the last "Art_*" and "Cli_*" files of the temporary
// folder. Plain C++ over the business objects and the transaction handed in:
// the form binds its lists, its run state and its window around them, and so
// do the tests and the benchmark.

// The settings a new article takes. The form reads them from the module
// settings when the step starts; they do not change while it runs.
struct TAjustesArticulosEG {
  std::string familiaEnvases;  // "Ulvestra\EstrellaGaliciaFamiliaEnvases"
  std::string ctaVentas;       // "A3\CtaVentasArt", for a family we create
  std::string ctaCompras;      // "A3\CtaComprasArt"
  int ivaVentas = 21;          // "Ventas\IVAAltaArticulo"
  int ivaCompras = 21;         // "Compras\IVAAltaArticulo"
};
TAjustesArticulosEG AjustesArticulosEG(TConfigAlmacen& config);

// What the window does around an import step: disable the buttons that must
// wait and show the list's page (Comienza), scroll a row into view
// (MuestraFila), enable them again (Termina). Every hook does nothing by
// default.
class TDestinoImportEG {
public:
  virtual ~TDestinoImportEG() = default;
  virtual void Comienza(TCargaEG lista) { (void)lista; }
  virtual void MuestraFila(TCargaEG lista, size_t fila) {
    (void)lista;
    (void)fila;
  }
  virtual void Termina(TCargaEG lista) { (void)lista; }
};

struct TContextoImportEG {
  db::Database& database;
  db::Transaction& transaction;  // the main transaction every statement runs in
  TEstadoProceso& estado;        // run flag, counters, incidences, progress
  std::string rutaTemporal;      // where the downloaded files are
  std::string titulo;            // caption of the boxes: the form's
  TDestinoImportEG* destino = nullptr;
};

// Row captions and images of the steps.
constexpr int kImagenImportadoEG = 9;

// The article step: every article of the file whose code is not in ARTICULO
// yet is created (with its family and subfamily when they are missing) and
// committed on its own. Marks the row of each record in `filas` (found by the
// record's index the load kept). Returns the file's name when the whole
// document was walked without a file-level error and without a stop (the
// move to the history folder takes it), else empty.
std::string ImportArticulosEG(TContextoImportEG& contexto, TRegistrosCargados& filas,
                              const TAjustesArticulosEG& ajustes);

// The customer step: every customer of the file whose number is not in
// CLIENTE yet is inserted, each in a savepoint of the file's one
// transaction, committed after the walk. Returns the file's name as above.
std::string ImportClientesEG(TContextoImportEG& contexto, TRegistrosCargados& filas);
