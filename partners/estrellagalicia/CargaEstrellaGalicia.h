#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "partners/core/EstadoProceso.h"
#include "partners/core/RegistrosCargados.h"

// Shows what Estrella Galicia sent before the user imports it: the last
// "Art_*", "Alb_*" and "Cli_*" file of the form's temporary folder, one row
// per article, delivery note (its first header) and customer. The loaders
// only display; the imports read the files again. They know no widget: the
// form hands them its lists' stores, its run state and a sink for what the
// window does around a load, so tests and the benchmark run them without one.

// The images the rows and the log lines carry.
constexpr int kImagenInfoEG = 9;
constexpr int kImagenPendienteEG = 7;
constexpr int kImagenErrorEG = 4;

// The counters the form shows (the run state keeps them by these names).
inline constexpr const char* kContadoresEG[] = {
    "ArticulosExistentes", "ArticulosImportados",    "ArticulosErrores",    "ClientesExistentes",
    "ClientesImportados",  "ClientesErrores",        "AlbaranesExistentes", "AlbaranesImportados",
    "AlbaranesErrores",    "AlbaranesSeleccionados", "AlbaranesEnviados",   "ClientesSeleccionados",
    "ClientesEnviados"};

// Which list a load fills; also the page of the import tabs it shows.
enum class TCargaEG { Articulos = 0, Albaranes = 1, Clientes = 2 };

// What the window does around a load: disable its buttons and show the page
// (Comienza), scroll a new row into view (FilaAnadida), enable again (Termina).
// Every hook does nothing by default.
class TDestinoCargaEG {
public:
  virtual ~TDestinoCargaEG() = default;
  virtual void Comienza(TCargaEG carga) { (void)carga; }
  virtual void FilaAnadida(TCargaEG carga, size_t fila) {
    (void)carga;
    (void)fila;
  }
  virtual void Termina(TCargaEG carga) { (void)carga; }
};

// The full name of the last entry of `carpeta` whose name starts with
// `prefijo` (without regard to case), the entries sorted by name without
// regard to case; empty when there is none or the last one is a folder.
std::string UltimoFicheroEG(const std::string& carpeta, std::string_view prefijo);

// Sub-item that holds the index of the row's record in its file (the imports
// find their row by it, so an error row never shifts their marks). Past the
// shown columns of each list.
constexpr size_t kIndiceArticuloEG = 13;
constexpr size_t kIndiceAlbaranEG = 9;
constexpr size_t kIndiceClienteEG = 6;

// The three loaders. `lista` is emptied first. `serie` is the text of the
// series edit, shown before each delivery note's number.
void CargaArticulosEG(const std::string& carpeta, TRegistrosCargados& lista, TEstadoProceso& estado,
                      TDestinoCargaEG* destino = nullptr);
void CargaAlbaranesEG(const std::string& carpeta, const std::string& serie,
                      TRegistrosCargados& lista, TEstadoProceso& estado,
                      TDestinoCargaEG* destino = nullptr);
void CargaClientesEG(const std::string& carpeta, TRegistrosCargados& lista, TEstadoProceso& estado,
                     TDestinoCargaEG* destino = nullptr);
