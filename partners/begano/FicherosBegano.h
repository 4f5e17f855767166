#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "partners/core/FicherosCarpeta.h"
#include "partners/core/FormatoFijo.h"
#include "partners/core/RegistrosCargados.h"

namespace db {
class Database;
class Transaction;
}  // namespace db
class TEstadoProceso;

// Begano's four fixed-width files (customers CLIE.TXT, articles ARTI.TXT,
// order headers CABE.TXT, order lines DETA.TXT) and the rows the import form
// lists them as. Plain C++: the form binds these lists to its views, and the
// tests and the benchmark load them without a window.

// Row images of the form's image list.
namespace imagen_begano {
constexpr int Informacion = 0;
constexpr int Error = 4;
constexpr int Importar = 7;
constexpr int Existe = 9;  // in the database already, or imported by the form
}  // namespace imagen_begano

enum class TFicheroBegano { Clientes, Articulos, Pedidos, Lineas };

// How a column of a list is made from the fields of a line.
enum class TTipoColumna {
  Texto,      // the field as cut, blanks kept
  Recortado,  // the field trimmed
  Fecha,      // year, month and day fields (campo, +1, +2) as day/month/year
  Importe,    // an amount through CleanImporte, written with the pattern
  Cantidad,   // an amount whose blanks stay: only "." becomes ","
  Iva,        // "1" is "10%", anything else "21%"
  Clave,      // series (campo) and number (campo + 1): "SerFactBegano"
  Local,      // no field: the company's own article code, found by reference
};

struct TColumnaBegano {
  const char* nombre;  // what the import steps read it by
  const char* titulo;
  int ancho;  // pixels; 0 hides it, the value stays
  TTipoColumna tipo;
  int campo;  // index into the layout's fields
  const char* patron = nullptr;
  bool derecha = false;
};

struct TDisenoBegano {
  const char* nombre;  // the file's name as Begano writes it
  TFormatoFijo formato;
  // The list's sub-items in order (the caption column is not among them).
  std::vector<TColumnaBegano> columnas;
};
const TDisenoBegano& DisenoBegano(TFicheroBegano fichero);
// The fields of a list's rows by the columns' names: texts are the cells;
// amounts, VAT percentages and dates are the values the load read, an
// amount as its pattern shows it.
const TDisenoFila& DisenoFilaBegano(TFicheroBegano fichero);

namespace begano {

// The amount patterns of the lists.
constexpr const char* kPatron2 = "###########0.##";
constexpr const char* kPatron4 = "#########0.####";
constexpr const char* kPatron6 = "#######0.######";

// Every blank out; "0" when nothing is left.
std::string CleanImporte(std::string_view texto);
// An amount of a Begano file as the list shows it: CleanImporte, "." to ",",
// read as the program reads numbers and written with the pattern. False when
// it is no number.
bool Importe(std::string_view campo, std::string_view patron, std::string& texto);
// The same without CleanImporte: the quantity of DETA.TXT keeps its blanks,
// so a blank between digits is no number.
bool Cantidad(std::string_view campo, std::string_view patron, std::string& texto);
// The VAT class of a file: "1" is 10 %, anything else 21 %; shown "10%".
int PorcentajeIva(std::string_view clase);
std::string Iva(std::string_view clase);
// "DD/MM/YYYY" as the list shows a date; a field of blanks or a day that
// does not exist fails with the platform's own text.
TDateTime FechaDeLista(std::string_view texto);
// "SerFactBegano": the series, "/" and the number brought to six digits. The
// headers trim the series; the lines keep it as cut.
std::string Clave(std::string_view serie, std::string_view numero, bool recortaSerie);
// A date of three fields as the lists show it: day "/" month "/" year, each
// as cut.
std::string Fecha(std::string_view ano, std::string_view mes, std::string_view dia);

// "clie.txt" is CLIE.TXT: the files are found as every partner finds them.
using ::BuscaFichero;
bool ExistsFichero(std::string_view carpeta, std::string_view nombre);
// The file's lines: a byte-order mark (UTF-8, UTF-16) honoured, Windows-1252
// otherwise.
std::vector<std::string> LeeLineas(const std::filesystem::path& ruta);

// The sub-items of one line by the file's columns (Local left empty).
// Raises Exception naming the column when an amount is no number.
std::vector<std::string> Celdas(TFicheroBegano fichero, std::string_view linea);

}  // namespace begano

// The keys the load marks rows by, read once per load: the customers' tax
// numbers and the articles' supplier references. They match as the database
// compares texts (trailing blanks ignored, NULL never matching), so a
// twelve- or sixteen-character field matches as cut.
class TClavesBegano {
public:
  // Two bound queries on the caller's transaction.
  void Lee(db::Database& database, db::Transaction& transaction);
  void AddCliente(std::string_view nif);
  // The first article read with that reference keeps it.
  void AddArticulo(std::string_view referencia, std::string codigo);

  bool ExisteCliente(std::string_view nif) const;
  // The article's code, empty when none has the reference.
  std::string Articulo(std::string_view referencia) const;

private:
  std::unordered_set<std::string> nifs_;
  std::unordered_map<std::string, std::string> referencias_;
};

// One look-up each, bound, for the runs that create customers and articles
// after the load read its keys.
bool ExistsClienteBegano(db::Database& database, db::Transaction& transaction,
                         std::string_view nif);
std::string FindArticuloRefProveedor(db::Database& database, db::Transaction& transaction,
                                     std::string_view referencia);
// The name of the first customer with that tax number, empty when none.
std::string NombreClienteBegano(db::Database& database, db::Transaction& transaction,
                                std::string_view nif);

// What one "Cargar" left behind beside the rows.
struct TCargaBegano {
  std::string ficherosNoEncontrados;  // "'CLIE.TXT' 'CABE.TXT' "
  std::string datosNoCargados;        // "Clientes Cabeceras "
  int clientesExistentes = 0;
  int articulosExistentes = 0;

  // The missing-files box, empty when nothing is missing.
  std::string Aviso() const;
};

// The row builders: one line in, one row added (an error row in its place
// when it cannot be built). They return whether the row was marked existing.
bool AddClienteBegano(TRegistrosCargados& lista, std::string_view linea,
                      const TClavesBegano& claves);
bool AddArticuloBegano(TRegistrosCargados& lista, std::string_view linea,
                       const TClavesBegano& claves);
// A header that cannot be listed still keeps its key (the hidden
// "SerFactBegano" cell) and its "Fecha" (a value no cell shows): they come
// before any amount, and its DETA.TXT lines must go to no other header of
// that key.
void AddPedidoBegano(TRegistrosCargados& lista, std::string_view linea);
// Whether row `fila` of the header list is one the load could not build.
bool CabeceraNoCargadaBegano(const TRegistrosCargados& pedidos, size_t fila);
// The "Fecha" of row `fila` of the header list as the lists show a date,
// which tells apart the headers of one key: the cell of a row the load built;
// for one it could not, the date it read all the same, and nothing when that
// date could not be read either.
std::optional<std::string> FechaCabeceraBegano(const TRegistrosCargados& pedidos, size_t fila);

// The three loaders of "Cargar": each finds its file in the folder, adds its
// rows and counts what existed; a missing file is named in `carga`. True when
// the file was there. `estado` processes pending events between records.
bool LoadClientesBegano(std::string_view carpeta, const TClavesBegano& claves,
                        TRegistrosCargados& lista, TCargaBegano& carga, TEstadoProceso* estado);
bool LoadArticulosBegano(std::string_view carpeta, const TClavesBegano& claves,
                         TRegistrosCargados& lista, TCargaBegano& carga, TEstadoProceso* estado);
bool LoadPedidosBegano(std::string_view carpeta, TRegistrosCargados& lista, TCargaBegano& carga,
                       TEstadoProceso* estado);

// How the DETA.TXT records of one key are shared out among the headers of
// one CABE.TXT that carry that key, those the load could not build among
// them: their records are theirs and go to no other. A record is its order's
// by the key alone: its date (positions 9 to 16) need not be the header's
// "Fecha", and a header alone with its key takes every record of the key.
// Begano starts its numbers again each year and may give one number to two
// customers, so the date only tells apart the headers that share a key: a
// record goes to the one whose "Fecha" is its date. When two of them share a
// "Fecha" too, when one has no date that could be read, or when a record's
// date is no header's, nothing tells which lines are whose: no header takes
// any.
struct TRepartoLineasBegano {
  enum class TFallo {
    Ninguno,
    FechaRepetida,     // two headers of the key share `fecha`
    FechaIlegible,     // a header of the key has no date that could be read
    FechaSinCabecera,  // a record of `fecha`, which is no header's
  };
  TFallo fallo = TFallo::Ninguno;
  std::string fecha;  // as the lists show a date
  // With no failure, each record's header: its index among the dates given.
  std::vector<size_t> cabeceras;
};
// `fechasCabeceras`: the "Fecha" of every header of the key, in list order
// (FechaCabeceraBegano); `fechasLineas`: the date of every record of the key,
// in file order; both as the lists show a date.
TRepartoLineasBegano ReparteLineasBegano(
    const std::vector<std::optional<std::string>>& fechasCabeceras,
    const std::vector<std::string>& fechasLineas);

// The lines of the order of row `fila` of the header list `pedidos`, of type
// "1", from the lines of DETA.TXT: those of its "SerFactBegano" that
// ReparteLineasBegano gives it among the rows of that key; none for a row the
// load could not build. A line that cannot be cut raises Exception; the rows
// added before it stay.
void AddLineasPedidoBegano(TRegistrosCargados& lineas, const std::vector<std::string>& fichero,
                           const TRegistrosCargados& pedidos, size_t fila);

// The figures of the order-detail panel, from a header row.
struct TDetallePedido {
  std::string fecha, nombreCliente, codigoCliente, base, iva, dto, recargo, puntoVerde, total;
};
// Raises Exception when the row's date or a figure does not convert.
TDetallePedido DetallePedidoBegano(const TRegistrosCargados& pedidos, size_t fila);
