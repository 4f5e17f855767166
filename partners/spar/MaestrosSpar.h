#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "partners/core/FormatoSeparado.h"
#include "partners/core/RegistrosCargados.h"

class TEstadoProceso;

// Grupo Cuevas' master files of the Spar stores: "|"-separated A*.txt files in
// each store's local folder, five kinds of record, each kind a list of the
// import page. Plain C++ so the load runs in tests and the benchmark without
// a window; the form binds the lists, the run state and its boxes.

// The import page's lists in the order of its tabs.
enum class TListaSpar { Familias, CodigosBarras, Articulos, Precios, CodigosDun, Ofertas };
constexpr int kListasSpar = 6;

// Row images of the list-view image list.
namespace imagen_spar {
constexpr int Error = 4;
constexpr int Aviso = 7;
constexpr int Informacion = 9;
constexpr int Cargado = 12;
}  // namespace imagen_spar

// One store as the load needs it.
struct TTiendaSpar {
  int numero = 1;
  std::string carpeta;  // the store's local-folder setting, trimmed
  std::string ruta;     // the common Spar path + "\" + carpeta, trimmed both
  std::string almacen;  // the store's warehouse code
};

// A master file found by the scan: the load reads these and no other, so
// what the question offered is what is loaded and, later, moved.
struct TFicheroMaestro {
  TTiendaSpar tienda;
  std::string nombre;
};

// A file's size and modification time: what tells the move that a file is
// still the one the load read.
struct THuellaFichero {
  std::uintmax_t tamano = 0;
  std::filesystem::file_time_type modificado{};
  bool operator==(const THuellaFichero&) const = default;
};
// Empty when the file cannot be looked at (gone, no permission).
std::optional<THuellaFichero> HuellaFichero(const std::filesystem::path& ruta);

// A master file the load read to its end, as it was then.
struct TFicheroLeido {
  std::filesystem::path ruta;
  std::string nombre;  // as the scan's question names it: "tienda1\A20240315.txt"
  THuellaFichero huella;
};

// The record layouts as data: the five types with their exact field counts.
const TFormatoSeparado& FormatoMaestrosSpar();
// The fields of a list's rows by name, as the import steps read them: the
// record's fields ("Tipo", "Fecha", "Modif", then its own as the layouts
// name them) and, for the articles, "Almacen". Numbers and dates are the
// values the load read.
const TDisenoFila& DisenoFilaSpar(TListaSpar lista);

// The column headers of a list after the hidden Tipo, Fecha and Modif.
struct TColumnaSpar {
  const char* titulo;
  int ancho;  // 0: hidden
};
const std::vector<TColumnaSpar>& ColumnasSpar(TListaSpar lista);

namespace maestros_spar {

// A folder as the file system reads it: the settings join with "\" as the
// stores' Windows machines wrote them; here the backslash is a separator.
std::filesystem::path Ruta(std::string_view carpeta);

// The A*.txt files of a folder that are no directory, sorted by name (the
// file system's own order is not stable). A missing folder has none.
std::vector<std::string> Busca(std::string_view carpeta);

bool ExistsFichero(std::string_view carpeta, std::string_view nombre);

// The scan's line of a file: "tienda1\A20240315.txt   (Fecha: 15/03/2024)\n".
// False when the name is too short to hold the date.
bool LineaFichero(std::string_view carpeta, std::string_view nombre, std::string& linea);

// A number field as the list shows it (`texto`) and as the import stores
// it (`valor`, the number the text shows): hundredths or thousandths, with
// `signo` every "-" dropped and making it negative. False when the field is
// no number.
bool Numero(std::string_view campo, double divisor, bool signo, std::string_view mascara,
            std::string& texto, double& valor);

}  // namespace maestros_spar

// Where the load puts its rows and what it tells the form.
class TDestinoMaestros {
public:
  virtual ~TDestinoMaestros() = default;
  virtual TRegistrosCargados& Lista(TListaSpar lista) = 0;
  // The row builders select their list's tab, so the tab shown follows the
  // record being loaded.
  virtual void ListaActiva(TListaSpar lista) { (void)lista; }
  // A row builder added row `fila` of `lista`: the form scrolls it into view.
  virtual void FilaAnadida(TListaSpar lista, size_t fila) {
    (void)lista;
    (void)fila;
  }
  // Status panels 1 and 2.
  virtual void Estado(int panel, const std::string& texto) {
    (void)panel;
    (void)texto;
  }
};

// What the scan found: the question's text and the files, store by store.
struct TExploracionSpar {
  std::vector<TFicheroMaestro> ficheros;
  bool encontrados = false;
  std::string pregunta;  // with the closing question
  // Per store whose folder is there but cannot be read, its error: its files
  // are neither offered nor "none", and the other stores are scanned all the
  // same.
  std::vector<std::string> errores;
};
TExploracionSpar ScanFicheros(const std::vector<TTiendaSpar>& tiendas);

struct TResultadoCarga {
  int ficheros = 0;
  bool codigosLargos = false;
  bool articulosSinFamilia = false;
  // The files read to their end, each as it was before it was read: the
  // ones the import run moves afterwards, while they still are.
  std::vector<TFicheroLeido> leidos;
  // The final warning, empty when there is none.
  std::string Aviso() const;
};

// Loads the files the scan listed (`ficheros`, in its order) into the lists,
// line by line while the run flag stays set; a file that cannot be read is
// logged (image 4) and the next one follows. `leeFichero` reads a file's bytes
// (tests hand one that fails); by default the file system.
using TLectorFichero = std::function<std::string(const std::filesystem::path&)>;
TResultadoCarga LoadFicheros(const std::vector<TFicheroMaestro>& ficheros, TEstadoProceso& estado,
                             TDestinoMaestros& destino, const TLectorFichero& leeFichero = {});

// Loads the lines of one file's bytes (Windows-1252 unless a byte-order mark
// says UTF-8): the load's inner loop, for the fuzz target and the benchmark.
// False when the last line has no line end: Grupo Cuevas ends every record
// with one, so that record is still being written and gives no row. A byte
// Windows-1252 does not define raises EncodingError (naming `fichero`) before
// any row is added: the file is listed nowhere and, not read, stays in its
// folder.
bool CargaLineas(std::string_view bytes, std::string_view almacen, TEstadoProceso& estado,
                 TDestinoMaestros& destino, TResultadoCarga& resultado,
                 std::string_view fichero = {});
