#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "partners/core/EstadoProceso.h"
#include "partners/core/FormatoFijo.h"
#include "partners/core/RegistrosCargados.h"

namespace db {
class Query;
}  // namespace db

// Heineken's two master files, CLIENTES.DAT and ARTICULO.DAT, as the window's
// "Cargar" shows them: every line one record, cut by characters into the
// fields below, looked up in the company database and turned into one row of
// the window's list with the icon and text that say what the import will do.
// The imports work from those rows alone and read them by the names of
// DisenoFilaClientes and DisenoFilaArticulos. No widget here: the window hands in its lists' stores
// and its run state, and tests and the benchmark call the same functions.
namespace heineken {

inline constexpr const char* kFicheroClientes = "CLIENTES.DAT";
inline constexpr const char* kFicheroArticulos = "ARTICULO.DAT";

// The icons of the window's image list the rows carry.
constexpr int kIconoActualizar = 0;  // to be updated, withdrawn or exported
constexpr int kIconoError = 4;
constexpr int kIconoAlta = 7;   // to be inserted or updated
constexpr int kIconoHecho = 9;  // already in the database, or done
constexpr int kSinIcono = -1;

// The window's counts, kept by the run state under these names.
inline constexpr const char* kClientesExistentes = "ClientesExistentes";
inline constexpr const char* kClientesImportados = "ClientesImportados";
inline constexpr const char* kErroresClientes = "ErroresClientes";
inline constexpr const char* kArticulosExistentes = "ArticulosExistentes";
inline constexpr const char* kArticulosImportados = "ArticulosImportados";
inline constexpr const char* kErroresArticulos = "ErroresArticulos";
inline constexpr const char* kClientesExportados = "ClientesExportados";
inline constexpr const char* kLineasVentaExportadas = "LineasVentaExportadas";
inline constexpr const char* kNumAlbaranes = "NumAlbaranes";
inline constexpr const char* kNumLineas = "NumLineas";
inline constexpr const char* kContadores[] = {
    kClientesExistentes,  kClientesImportados, kErroresClientes,    kArticulosExistentes,
    kArticulosImportados, kErroresArticulos,   kClientesExportados, kLineasVentaExportadas,
    kNumAlbaranes,        kNumLineas};

// The fields of each file, in the order of its layout below.
enum TCampoCliente {
  ccConcesionario,
  ccAnioAlta,
  ccMesAlta,
  ccDiaAlta,
  ccTipoCliente,
  ccCodigoHesa,
  ccCif,
  ccTipoEstablecimiento,
  ccNombre,
  ccRazonSocial,
  ccDireccion,
  ccCp,
  ccPoblacion,
  ccTelefono,
  ccFax,
  ccRelacion,
  ccSituacion,
  ccIdenticke,
  ccTipoRegistro,
  kCamposCliente
};
enum TCampoArticulo {
  caConcesionario,
  caAnio,
  caMes,
  caDia,
  caMoneda,
  caCodigoHesa,
  caDescripcion,
  caTipoIva,
  caVolumen,
  caTipoEnvase,
  caUdsCaja,
  caCajPalet,
  caPeso,
  caCodigoBarras,
  caPuntoVerde,
  caCodigoFianza,
  caTipoReg,
  kCamposArticulo
};

// The sub-items of the rows (column k of the list is sub-item k - 1).
enum TColumnaCliente {
  lcConcesionario,
  lcFechaAlta,
  lcTipoCliente,
  lcCodigoHesa,
  lcCif,
  lcTipoEstablecimiento,
  lcNombre,
  lcRazonSocial,
  lcDireccion,
  lcCp,
  lcPoblacion,
  lcTelefono,
  lcFax,
  lcRelacion,
  lcSituacion,
  lcIdenticke,
  lcTipoRegistro,
  kColumnasCliente
};
enum TColumnaArticulo {
  laCodigoArticulo,
  laCodigoHesa,
  laConcesionario,
  laFecha,
  laMoneda,
  laDescripcion,
  laTipoIva,
  laVolumen,
  laTipoEnvase,
  laUdsCaja,
  laCajPalet,
  laPeso,
  laCodigoBarras,
  laPuntoVerde,
  laCodigoFianza,
  laTipoReg,
  kColumnasArticulo
};

// The fields of the lists' rows by name, as the imports read them: texts
// are the cells ("CIF", "TIPO_REGISTRO"…); the dates ("FECHA_ALTA",
// "FECHA") and the articles' amounts ("PESO"…) are the values the load read,
// an amount as its column shows it.
const TDisenoFila& DisenoFilaClientes();
const TDisenoFila& DisenoFilaArticulos();
// A date as the lists show it, "DD/MM/YYYY": 0 when Heineken left a part at
// zero (no date to send); kValorNoLeido when a part is no number or the day
// does not exist.
double FechaLista(std::string_view texto);

// The layouts: texts as cut, nothing trimmed or checked, a short line read
// with empty fields past its end.
const TFormatoFijo& FormatoClientes();
const TFormatoFijo& FormatoArticulos();

// The records of a file's bytes: a byte-order mark (UTF-8, UTF-16) honoured, else
// Windows-1252; lines end in CR, LF or CR LF. Every line is a record, except
// a last line that is empty or holds only the end-of-file mark (character 26)
// that old DOS tools leave. A byte Windows-1252 does not define refuses the
// file whole (EncodingError, naming `fichero` when given), as LineasDeFichero.
std::vector<std::string> LineasHeineken(std::string_view bytes, std::string_view fichero = {});
// The whole file; raises Exception naming it when it cannot be read.
std::string LeeFicheroHeineken(const std::string& ruta);

// One line cut into the layout's fields, as cut.
void Corta(const TFormatoFijo& formato, std::string_view linea, std::vector<std::string>& campos);

// What a row says about its record: the state text (the row's caption), its
// icon and, for customers, the record type the import will act on.
struct TEstadoRegistro {
  const char* texto = "";
  int icono = kSinIcono;
  std::string_view tipo;
  bool existente = false;  // counts as a record already in the database
};
TEstadoRegistro EstadoCliente(std::string_view tipo, bool encontrado);
TEstadoRegistro EstadoArticulo(std::string_view tipo, bool encontrado);

// A number with implied decimals as the list shows it: a comma goes in before
// character `antesDe` (1-based) and the text is read as a Spanish number,
// then written with `mascara`. Raises Exception when the text is no number.
std::string NumeroImplicito(std::string_view texto, int antesDe, const char* mascara);

// The codes already stored, read once before a file's loop: the key is the
// Heineken code as the database compares it (trailing blanks aside); the
// value the lowest code holding it.
// Looked up by a view of the cut text, so a record costs no copy of its code.
struct THashCodigo {
  using is_transparent = void;
  size_t operator()(std::string_view codigo) const { return std::hash<std::string_view>{}(codigo); }
};
using TCodigosClientes = std::unordered_map<std::string, int, THashCodigo, std::equal_to<>>;
using TCodigosArticulos =
    std::unordered_map<std::string, std::string, THashCodigo, std::equal_to<>>;
TCodigosClientes LeeCodigosClientes(db::Query& query);
TCodigosArticulos LeeCodigosArticulos(db::Query& query);
// The key of a code as cut, for the maps above: customers are looked up as
// cut, articles by their trimmed code (the import stores it trimmed).
std::string_view ClaveCliente(std::string_view codigo);
std::string_view ClaveArticulo(std::string_view codigo);

// The single lookups the imports make per row, bound on `query`: the customer
// code (0 when none) and the article code (empty when none).
int FindClienteHeineken(db::Query& query, std::string_view codigo);
std::string FindArticuloRefProveedor(db::Query& query, std::string_view codigo);

// One record's row (its fields as cut) appended to `lista`, by the lookup's
// answer (for articles, the ERP code found); the count of records already
// stored raised when the row says so. An article whose number fields do not
// convert becomes an error row instead: empty, with the error icon, and one
// more error of its kind.
void AddCliente(const std::vector<std::string>& campos, bool encontrado, TRegistrosCargados& lista,
                TEstadoProceso& estado);
void AddArticulo(const std::vector<std::string>& campos, bool encontrado, std::string_view articulo,
                 TRegistrosCargados& lista, TEstadoProceso& estado);
// The row of a record that failed to become one; `errores` names the count.
void AddFilaError(TRegistrosCargados& lista, TEstadoProceso& estado, const char* errores);

// The two loads: one row per record appended to `lista`, the count of
// records already stored and the error count in `estado`, the status text
// after each record. They look at the run flag before every record and stop
// when it is clear, so the caller sets it first.
void CargaClientes(const std::vector<std::string>& lineas, const TCodigosClientes& codigos,
                   TRegistrosCargados& lista, TEstadoProceso& estado);
void CargaArticulos(const std::vector<std::string>& lineas, const TCodigosArticulos& codigos,
                    TRegistrosCargados& lista, TEstadoProceso& estado);

// The status text of a load: "3 cargados. 1 ya existentes. 0
// importados/actualizados. 0 errores."
std::string TextoCarga(size_t cargados, int existentes, int importados, int errores);

}  // namespace heineken
