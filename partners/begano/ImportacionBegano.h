#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "partners/core/RegistrosCargados.h"

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db
class TArticulo;
class TEstadoProceso;

// The customer and article runs of the Begano import, over the rows "Cargar"
// listed (partners/begano/FicherosBegano). Plain C++: the form hands in its
// lists, its run state and its settings, and so do the tests and the
// benchmark. Boxes go through the dialog service; the form's counters are
// the run state's, by the form's names (ClientesImportados, ArticulosErrores…).

// What a run needs of the window around it.
struct TContextoBegano {
  db::Database& database;
  db::Transaction& transaction;  // the main transaction every statement runs in
  TEstadoProceso& estado;
  bool& importacionOk;           // the form's ImportacionOk
  std::string tituloAplicacion;  // caption of the closing and error boxes
  // Scrolls the row into view before it is handled; null for none.
  std::function<void(size_t fila)> alMostrarFila;
  // Receives the closing summary for the second status panel; null for none.
  std::function<void(const std::string& resumen)> alResumir;
};

// The next free customer code of a run. The first proposal is the lowest
// code from 1 that no row holds; the next ones go on after the last code the
// run inserted, since its own inserts filled every gap below it, so a file of
// thousands of customers does not read the codes from the start each time.
class TCodigosClienteBegano {
public:
  static constexpr int32_t kPrimero = 1;
  static constexpr int32_t kUltimo = 9999;

  // Raises "No quedan códigos de cliente libres entre 1 y 9999." when none
  // is left above the last one used.
  int32_t Siguiente(db::Query& query) const;
  // The code was inserted.
  void Usado(int32_t codigo) { ultimo_ = codigo; }

private:
  int32_t ultimo_ = 0;
};

// The customer run: every row of `filas` (lvClientes) not marked existing is
// inserted into CLIENTE in the run's one transaction, committed at its end.
// A stop or a failure of the run rolls it back and puts the rows it had
// marked back as they were.
void ImportClientesBegano(TContextoBegano& contexto, TRegistrosCargados& filas);

// What the article run takes from the form besides its list.
struct TOpcionesArticulosBegano {
  std::string almacen;          // EdAlmacen
  bool generarCodigos = false;  // cbGenerarCodigos: Begano's code is the article's
  bool ivaIncPrecios = false;   // "General\IvaIncPrecios": TARIFA1 includes VAT
  // Asks the user for the code of a new article (TFPideCodigoArticulo):
  // 1 Aceptar, the article then holds the typed code; 2 Cancelar; 3 Abortar.
  std::function<int(TArticulo& articulo)> pideCodigo;
};

// The article run: every new row of `filas` (lvArticulos) becomes an article,
// each inserted and committed on its own. False when it did not start (no
// warehouse given).
bool ImportArticulosBegano(TContextoBegano& contexto, TRegistrosCargados& filas,
                           const TOpcionesArticulosBegano& opciones);

// The VAT type whose percentage, read as an integer, is `porcentaje`: the
// first of the table in key order; -1 when none.
int FindIvaBegano(db::Database& database, db::Transaction& transaction, int porcentaje);

// What the order run takes from the form besides its list.
struct TOpcionesPedidosBegano {
  std::string carpeta;     // edDirectorioExp: where DETA.TXT is
  std::string serie;       // EdSerie, read as an integer
  std::string almacen;     // EdAlmacen
  std::string vendedor;    // EdVendedor
  std::string formaEnvio;  // EdFormaEnvio; empty for none
  int codIvaPortes = 21;   // "Parametros Contables\CodIvaPortes"
  int nDecimales = 2;      // "General\NDecimales": the line discount's decimals
};

// Why the order run did not start.
enum class TInicioPedidosBegano { Iniciado, SinSerie, SinAlmacen };

// The order run: every selected row of `filas` (lvPedidos; `seleccionadas`
// holds one flag per row) becomes a customer order of the series, numbered
// from the series' counter, which is moved on and committed first; each
// order is inserted and committed on its own, and an order that fails puts
// the counter back to its number.
TInicioPedidosBegano ImportPedidosBegano(TContextoBegano& contexto, TRegistrosCargados& filas,
                                         const std::vector<bool>& seleccionadas,
                                         const TOpcionesPedidosBegano& opciones);
