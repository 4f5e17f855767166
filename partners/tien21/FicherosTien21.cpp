/*
 * Implements the field tables and the line, number, date and file helpers declared beside it. The
 * two constant tables give each field its name, title, width, alignment and display format, and
 * Diseno turns a table into the row design that the imports use to read fields by name. A line is
 * split by FormatoTien21's splitter, and each field goes through FormateaCampo, which produces the
 * shown text and the stored value together, so for amounts the stored number is the one the list
 * shows. File look-up sorts a folder's matches by lower-cased name, so UltimoFichero's "last" does
 * not depend on the folder's own order. GetFechaFichero turns a file's write time into a local
 * date-time.
 */
#include "partners/tien21/FicherosTien21.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "partners/core/FicheroTexto.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"

namespace fs = std::filesystem;

namespace tien21 {

namespace {

// One-letter aliases keep each row of the two field tables on one line; the unnamed namespace
// keeps them private to this file.
constexpr TAlineacion I = TAlineacion::Izquierda;
constexpr TAlineacion D = TAlineacion::Derecha;
constexpr TAlineacion C = TAlineacion::Centro;
constexpr TFormatoCampo T = TFormatoCampo::Texto;
constexpr TFormatoCampo M = TFormatoCampo::Importe;
constexpr TFormatoCampo P = TFormatoCampo::Porcentaje;
constexpr TFormatoCampo Q = TFormatoCampo::Cantidad;
constexpr TFormatoCampo F = TFormatoCampo::Fecha;

}  // namespace

// Order is meaning: entry k describes field k of an article line and sub-item k of its row, so
// moving or inserting an entry shifts every column the list and the imports read. A width of 0
// keeps the field in the row but hides its column. PRECIO_NETO stays text because the import
// compares it with "S".
const TCampoTien21 kCamposArticulos[kCamposArticulo] = {
    {"CODIGO", "Cód. Artículo", 100, I, T},
    {"DESCRIPCION", "Descripción", 175, I, T},
    {"MARCA", "Marca", 0, I, T},
    {"GAMA", "Gama", 0, D, T},
    {"FAMILIA", "Familia", 50, I, T},
    {"PRECIO_TARIFA", "Precio Tarifa", 100, D, M},
    {"PRECIO_RECOMENDADO", "Precio Recom.", 100, D, M},
    {"PRECIO_NETO", "Precio Neto", 0, D, T},
    {"CALIDAD", "Calidad", 0, C, T},
    {"OFERTA", "Oferta", 0, I, T},
    {"DISPONIBLE", "Disponible", 0, I, T},
    {"CODIGO_BARRAS", "Cod.Barras", 150, I, T},
    {"DTO1", "%Dto 1", 75, D, P},
    {"VTO_DTO1", "VtoDto1", 0, I, T},
    {"DTO2", "%Dto 2", 75, D, P},
    {"VTO_DTO2", "VtoDto2", 0, I, T},
    {"DTO3", "%Dto3", 75, D, P},
    {"VTO_DTO3", "VtoDto3", 0, I, T}};

// The same positional rule holds for delivery lines, with 28 entries, because a row is built from
// the first 28 fields. FECHA is the only date and UNIDADES the only quantity; IMPORTE and the two
// prices are amounts, stored as rounded for display.
const TCampoTien21 kCamposAlbaranes[kCamposAlbaran] = {
    {"CLIENTE", "Cliente", 0, I, T},
    {"FECHA", "Fecha", 75, I, F},
    {"CODIGO", "Codigo", 0, I, T},
    {"NUMERO", "Número", 75, I, T},
    {"LINEA", "Línea", 25, I, T},
    {"ARTICULO", "Artículo", 100, I, T},
    {"EAN13", "EAN13", 100, I, T},
    {"DESCRIPCION", "Descripción", 150, I, T},
    {"MARCA", "Marca", 0, D, T},
    {"FAMILIA", "Familia", 0, D, T},
    {"PRECIO_RECOMENDADO", "Precio Recom.", 100, D, M},
    {"UNIDADES", "Uds.", 50, D, Q},
    {"PRECIO_TARIFA", "Precio Tarifa", 100, D, M},
    {"DTO1", "Dto1", 50, D, P},
    {"DTO2", "Dto2", 50, D, P},
    {"DTO3", "Dto3", 50, D, P},
    {"DTO4", "Dto4", 50, D, P},
    {"DTO5", "Dto5", 50, D, P},
    {"IVA", "%IVA", 50, D, P},
    {"RE", "%RE", 50, D, P},
    {"FORMA_PAGO", "Forma Pago", 50, I, T},
    {"IMPORTE", "Importe", 100, D, M},
    {"VENCIMIENTO", "Vencim", 0, I, T},
    {"DIAS_1_VTO", "Dias 1 Vto", 0, I, T},
    {"PERIODICIDAD", "Periodicidad", 0, I, T},
    {"DIA1", "Dia1", 50, I, T},
    {"DIA2", "Dia2", 0, I, T},
    {"DIA3", "Dia3", 0, I, T}};

// A function-local static is built once on first call, with initialization that is thread-safe
// since C++11, and every caller shares it, so ParteLinea and the loads split lines by the same
// rules.
const TFormatoSeparado& FormatoTien21() {
  static const TFormatoSeparado formato{
      .separador = ",", .comillas = TComillas::Dobles, .recortaBlancos = true};
  return formato;
}

// Returns owning strings, unlike the view buffers the loads reuse. By the declared rules, "A,B ,"
// gives three fields: "A", "B" and an empty last one.
std::vector<std::string> ParteLinea(std::string_view linea) {
  std::vector<std::string> campos;
  FormatoTien21().Parte(linea, campos);
  return campos;
}

namespace {

// Field k of a line is sub-item k of its row.
TDisenoFila Diseno(const TCampoTien21* campos, size_t n) {
  // Only texts and dates keep their own kind; Importe, Porcentaje and Cantidad all become Numero,
  // so the design knows that a field holds a value but not how that value was shown.
  std::vector<TCampoFila> fila;
  for (size_t k = 0; k < n; ++k) {
    const TTipoCampo tipo = campos[k].formato == TFormatoCampo::Texto   ? TTipoCampo::Texto
                            : campos[k].formato == TFormatoCampo::Fecha ? TTipoCampo::Fecha
                                                                        : TTipoCampo::Numero;
    // The third member is k, the sub-item index, which ties the field's name to its position in
    // the table.
    fila.push_back({campos[k].nombre, tipo, static_cast<int>(k)});
  }
  return TDisenoFila(std::move(fila));
}

// "2024-03-05": year, month and day at characters 1-4, 6-7 and 9-10, each
// read as a whole number (0 when it is none). A part that is 0 is no date
// (0); a day that does not exist does not convert.
double FechaCampo(std::string_view campo) {
  // Offsets 0, 5 and 8 are zero-based and match the 1-4, 6-7 and 9-10 of the comment above. The
  // characters between the parts are never checked, so "2024/03/05" reads the same as
  // "2024-03-05".
  const int ano = StrToIntDef(Utf8Copy(campo, 0, 4), 0);
  const int mes = StrToIntDef(Utf8Copy(campo, 5, 2), 0);
  const int dia = StrToIntDef(Utf8Copy(campo, 8, 2), 0);
  // "2024-03-05" gives 2024, 3 and 5 and is encoded. An empty field or "0000-00-00" gives 0, which
  // the import takes as no date. "2024-02-30" passes this test but fails IsValidDate and yields
  // kValorNoLeido.
  if (ano == 0 || mes == 0 || dia == 0) return 0;
  return IsValidDate(ano, mes, dia) ? EncodeDate(ano, mes, dia) : kValorNoLeido;
}

}  // namespace

// Built from the table on first use; every caller gets a reference to the same static design.
const TDisenoFila& DisenoArticulos() {
  static const TDisenoFila diseno = Diseno(kCamposArticulos, kCamposArticulo);
  return diseno;
}

const TDisenoFila& DisenoAlbaranes() {
  static const TDisenoFila diseno = Diseno(kCamposAlbaranes, kCamposAlbaran);
  return diseno;
}

// The whole file is read as bytes before any decoding, so the encoding choice and the line split
// work on complete text. Failing to open the file and a stream error during the read raise
// separate messages, each naming the path.
std::vector<std::string> LeeLineas(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) throw Exception("No se puede abrir el fichero " + ruta);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  if (f.bad()) throw Exception("No se puede leer el fichero " + ruta);
  return LineasDeFichero(bytes.str(), true, ruta);
}

double NumeroCampo(std::string_view campo) {
  // The files write "." as the decimal point, whatever the program's
  // settings; the wholesaler's own program read it with the decimal comma, so
  // a field written with a comma ("10,50" between quotes) is the same number.
  return StrToFloatPuntoOComa(campo);
}

std::string Importe(std::string_view campo) {
  return FormatFloat("#########0.00", NumeroCampo(campo));
}

std::string Porcentaje(std::string_view campo) {
  return FormatFloat("##0.00%", NumeroCampo(campo));
}

void FormateaCampo(TFormatoCampo formato, std::string_view campo, std::string& texto,
                   double& valor) {
  switch (formato) {
    case TFormatoCampo::Importe:
      // Shown with two decimals, and that is the amount: the import stores
      // the number the list shows.
      texto = Importe(campo);
      // The value is read back from the rounded text, so it is the two-decimal figure the column
      // shows rather than the field's full precision: a field of 10.456 stores 10.46.
      valor = StrToFloat(texto);
      return;
    case TFormatoCampo::Porcentaje:
      // A percentage keeps the field's full value; only its text is rounded.
      valor = NumeroCampo(campo);
      texto = FormatFloat("##0.00%", valor);
      return;
    case TFormatoCampo::Cantidad:
      // Unlike amounts and percentages, a quantity that is no number does not raise: its value
      // becomes kValorNoLeido and its text stays as it came.
      if (!TryStrToFloatPuntoOComa(campo, valor)) valor = kValorNoLeido;
      break;
    case TFormatoCampo::Fecha:
      valor = FechaCampo(campo);
      break;
    case TFormatoCampo::Texto:
      // A text field carries no value; 0 keeps the out-parameter defined.
      valor = 0;
      break;
  }
  // Only the cases that break reach this line: quantities, dates and texts are shown exactly as
  // they came.
  texto.assign(campo);
}

// For callers that need only the cell text; the value is computed and dropped, so amounts and
// percentages still raise on a field that is no number.
std::string FormateaCampo(TFormatoCampo formato, std::string_view campo) {
  std::string texto;
  double valor = 0;
  FormateaCampo(formato, campo, texto, valor);
  return texto;
}

std::vector<TEntradaCarpeta> BuscaEntradas(const std::string& patron) {
  // The pattern splits at its last '/'. With no slash the folder is "."; a pattern such as
  // "/RU*.csv" leaves an empty folder, which becomes the root below.
  const size_t barra = patron.find_last_of('/');
  const std::string carpeta =
      barra == std::string::npos ? std::string(".") : patron.substr(0, barra);
  const std::string mascara = barra == std::string::npos ? patron : patron.substr(barra + 1);
  // "The last one found" is the last by name, whatever order the folder
  // keeps its entries in, and by name as the wholesaler's Windows folder
  // sorts it: without regard to case, so that "RU000003.csv" comes after
  // "ru000002.csv". Names that differ only in case keep their byte order.
  std::vector<TEntradaCarpeta> entradas =
      EntradasCarpeta(carpeta.empty() ? std::string("/") : carpeta, mascara);
  std::vector<std::pair<std::string, TEntradaCarpeta>> porNombre;
  porNombre.reserve(entradas.size());
  // Each entry is paired with its lower-cased name as the sort key. Because stable_sort is used,
  // names that tie after lowering keep the order EntradasCarpeta gave them.
  for (TEntradaCarpeta& e : entradas) porNombre.emplace_back(LowerCase(e.nombre), std::move(e));
  std::stable_sort(porNombre.begin(), porNombre.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  entradas.clear();
  for (auto& [clave, e] : porNombre) entradas.push_back(std::move(e));
  return entradas;
}

std::string UltimoFichero(const std::string& patron) {
  const std::vector<TEntradaCarpeta> entradas = BuscaEntradas(patron);
  // When the last entry by name is a folder, the answer is empty even if files come before it, so
  // the caller gets no file rather than an older one.
  if (entradas.empty() || entradas.back().carpeta) return {};
  return entradas.back().ruta;
}

bool GetFechaFichero(const std::string& ruta, TDateTime& fecha) {
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable file from throwing; such a file just
  // returns false.
  const auto escrito = fs::last_write_time(ruta, ec);
  if (ec) return false;
  try {
    const auto sistema = std::chrono::file_clock::to_sys(escrito);
    // A write time that falls exactly on the system clock's epoch counts as unset and returns
    // false.
    if (sistema.time_since_epoch().count() == 0) return false;
    const std::time_t t = std::chrono::system_clock::to_time_t(sistema);
    std::tm local{};
    // localtime_r is the re-entrant POSIX form: it fills the caller's tm rather than a shared
    // buffer. A null result means the time could not be converted.
    if (localtime_r(&t, &local) == nullptr) return false;
    DateParts partes;
    // tm counts years from 1900 and months from 0, hence the offsets: tm_year 124 and tm_mon 2
    // give 2024 and 3.
    partes.year = local.tm_year + 1900;
    partes.month = local.tm_mon + 1;
    partes.day = local.tm_mday;
    partes.hour = local.tm_hour;
    partes.minute = local.tm_min;
    partes.second = local.tm_sec;
    fecha = EncodeDateTime(partes);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tien21
