#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "partners/core/FicherosCarpeta.h"
#include "partners/core/FormatoSeparado.h"
#include "partners/core/RegistrosCargados.h"
#include "platform/core/DateTime.h"

// The two comma-separated files UGESA leaves for us (the article catalogue
// and the route files with the lines of its delivery notes): how a line
// splits into fields, how their numbers are shown, which files of the local
// folder a setting's pattern names, and the columns of the two lists. Plain
// C++: no database, no widgets.
namespace tien21 {

// The images of the list rows and the log lines.
constexpr int kImagenInicio = 0;
constexpr int kImagenError = 4;
constexpr int kImagenExiste = 6;
constexpr int kImagenNoExiste = 7;
constexpr int kImagenProgreso = 9;
constexpr int kImagenAlbaran = 12;

constexpr size_t kCamposArticulo = 18;
constexpr size_t kCamposAlbaran = 28;

// How a field is shown in its list, and what the imports read of it.
enum class TFormatoCampo {
  Texto,       // shown as it came
  Importe,     // a number shown "#########0.00", stored as shown
  Porcentaje,  // a number shown "##0.00%"
  Cantidad,    // a number shown as it came
  Fecha,       // a date shown as it came: year, month and day at 1-4, 6-7 and 9-10
};
enum class TAlineacion { Izquierda, Derecha, Centro };

// One field of a line and its list column; width 0 hides the column. The
// imports read the field by its name.
struct TCampoTien21 {
  const char* nombre;
  const char* titulo;
  int ancho;
  TAlineacion alineacion;
  TFormatoCampo formato;
};

// Field k of a line is sub-item k of its row (column k + 1 of the list; the
// first column holds the image and, for articles, the status text).
extern const TCampoTien21 kCamposArticulos[kCamposArticulo];
extern const TCampoTien21 kCamposAlbaranes[kCamposAlbaran];

// How UGESA's lines split into fields. UGESA quotes a text that holds a
// comma; everything else is separated by commas only: blanks around an
// unquoted field are dropped, blanks inside it kept (a description "AGUA
// MINERAL" written without quotes is one field). A quoted field runs to its
// closing quote, a doubled quote inside standing for one; a comma at the end
// of the line adds an empty last field. An empty line or one of blanks has
// none.
const TFormatoSeparado& FormatoTien21();
std::vector<std::string> ParteLinea(std::string_view linea);

// The fields of a list's rows by name (the `nombre` of the tables above):
// texts are the cells, numbers and dates the values the load read.
const TDisenoFila& DisenoArticulos();
const TDisenoFila& DisenoAlbaranes();

// The file's lines as UTF-8: a byte-order mark chooses UTF-8 or UTF-16,
// otherwise the bytes are Windows-1252; lines end at CR LF, LF or CR.
// Raises Exception when the file cannot be read.
std::vector<std::string> LeeLineas(const std::string& ruta);

// A number of the files as the lists show it. The files write "." as the
// decimal point, and "," reads the same; a field that is no number raises
// Exception.
double NumeroCampo(std::string_view campo);
std::string Importe(std::string_view campo);     // "#########0.00": 12.5 -> "12,50"
std::string Porcentaje(std::string_view campo);  // "##0.00%": 5 -> "5,00%" (not times 100)
// The field as its column shows it into `texto`, and the number or date the
// imports store into `valor` (kValorNoLeido for a quantity or date that does
// not convert: the import fails that line when it reads it). Raises as
// above for a number the column formats.
void FormateaCampo(TFormatoCampo formato, std::string_view campo, std::string& texto,
                   double& valor);
std::string FormateaCampo(TFormatoCampo formato, std::string_view campo);

// A pattern of the settings matches as every partner's file names do:
// '*' any run, '?' one character, letters without regard to case.
using ::CoincideMascara;
using ::TEntradaCarpeta;

// The entries of `patron` (a folder, "/" and a name that may hold
// wildcards), in name order without regard to case; none when the folder
// does not exist.
std::vector<TEntradaCarpeta> BuscaEntradas(const std::string& patron);
// The last entry of `patron` in that order when it is a file; empty when
// there is none or the last one is a folder.
std::string UltimoFichero(const std::string& patron);

// The last-write time of a file as a local date-time; false when the time
// cannot be read or converted.
bool GetFechaFichero(const std::string& ruta, TDateTime& fecha);

}  // namespace tien21
