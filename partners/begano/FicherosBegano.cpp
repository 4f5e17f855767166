/*
 * Reads Begano's four fixed-width text files into row lists for an import form. The layout table
 * pairs each file's field positions with the list columns built from them. CeldasDe turns one cut
 * record into cell texts plus the numbers and dates among them, and Anade adds both to a
 * TRegistrosCargados whose row layout is built once from the same table. The loaders find a file,
 * read all its lines and pass each to a row builder, which marks rows as existing through
 * TClavesBegano, a set of tax numbers and supplier references read from the database. Order lines
 * are shared out by date among the headers of one key before AddLineasPedidoBegano lists those of
 * one header.
 */
#include "partners/begano/FicherosBegano.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <system_error>

#include "partners/core/EstadoProceso.h"
#include "partners/core/FicheroTexto.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "util/uStringsUtils.h"

namespace {

// Row captions; the builders pick the existing or new text from the same key lookup that picks the
// row image.
constexpr const char* kClienteExiste = "El cliente ya existe en la BBDD. No se importará.";
constexpr const char* kClienteNuevo = "El cliente NO EXISTE en la BBDD. Se importará";
constexpr const char* kArticuloExiste = "El artículo ya existe en la BBDD. No se importará.";
constexpr const char* kArticuloNuevo = "El artículo NO EXISTE en la BBDD. Se importará";
constexpr const char* kPedidoNuevo = "El pedido se importará a la base de datos.";

// Both NIF and REFPROVEEDOR are compared by the database without their
// trailing blanks; the in-memory match must say the same.
std::string SinBlancosFinales(std::string_view texto) {
  return std::string(WithoutTrailingSpaces(texto));
}

// Every field is text as cut: Begano pads with blanks, and which of them
// count is the column's business, not the reader's. A short line gives short
// or empty fields, never a problem.
TFormatoFijo Formato(std::initializer_list<std::pair<int, int>> posiciones) {
  TDiseno diseno;
  diseno.cortaEsVacia = true;
  int n = 0;
  for (const auto& [inicio, ancho] : posiciones) {
    TCampo campo;
    // The generated names are only positional; columns reach fields by their index (campo), never
    // by these names.
    campo.nombre = "C" + std::to_string(n++);
    campo.inicio = inicio;
    campo.ancho = ancho;
    campo.recortar = false;
    diseno.campos.push_back(std::move(campo));
  }
  TFormatoFijo formato;
  formato.conBom = true;
  formato.disenos.push_back(std::move(diseno));
  return formato;
}

using T = TTipoColumna;

// Entries must stay in TFicheroBegano's order, since DisenoBegano and DisenoFilaBegano index this
// array by the enum's value. Each pair is start and width, with every field starting where the
// previous one ends. A column's campo is an index into its file's pair list. For example,
// CLIE.TXT's FECHA_ALTA at campo 16 reads fields 16, 17 and 18, which are {363,4}, {367,2} and
// {369,2}: year, month and day. ARTI.TXT's CODIGO, at campo -1, reads no field.
const TDisenoBegano kDisenos[] = {
    {"CLIE.TXT",
     Formato({{1, 10},   {11, 40},  {51, 30},  {81, 30},  {111, 30}, {141, 20}, {161, 5},
              {166, 20}, {186, 12}, {198, 10}, {208, 40}, {248, 30}, {278, 30}, {308, 30},
              {338, 20}, {358, 5},  {363, 4},  {367, 2},  {369, 2},  {371, 3},  {374, 1}}),
     {{"CODIGO", "Cód.Begano", 75, T::Texto, 0},
      {"NOMBRE", "Nombre", 200, T::Texto, 1},
      {"DIRECCION", "Dirección", 160, T::Texto, 2},
      {"DIRECCION2", "Dirección2", 0, T::Texto, 3},
      {"POBLACION", "Población", 120, T::Texto, 4},
      {"PROVINCIA", "Provincia", 100, T::Texto, 5},
      {"CP", "CP", 50, T::Texto, 6},
      {"PAIS", "Pais", 80, T::Texto, 7},
      {"CIF", "CIF", 90, T::Texto, 8},
      {"CUENTA", "Cuenta Contable", 95, T::Texto, 9},
      {"NOMBRE_COMERCIAL", "Nombre Comercial", 200, T::Texto, 10},
      {"DIRECCION_COMERCIAL", "DireccionComercial", 0, T::Texto, 11},
      {"DIRECCION_COMERCIAL2", "Dirección Comercial 2", 0, T::Texto, 12},
      {"POBLACION_COMERCIAL", "Poblacion Comercial", 0, T::Texto, 13},
      {"PROVINCIA_COMERCIAL", "ProvinciaComercial", 0, T::Texto, 14},
      {"CP_COMERCIAL", "CP Comercial", 0, T::Texto, 15},
      {"FECHA_ALTA", "Fecha Alta", 85, T::Fecha, 16},
      {"MONEDA", "Moneda", 0, T::Texto, 19},
      {"RECARGO", "Rec. Eq.", 55, T::Texto, 20}}},
    {"ARTI.TXT",
     Formato(
         {{1, 16}, {17, 15}, {32, 50}, {82, 1}, {83, 10}, {93, 15}, {108, 4}, {112, 2}, {114, 2}}),
     {{"CODIGO", "Cod. Artículo", 90, T::Local, -1},
      {"REFERENCIA", "Ref. Proveedor", 120, T::Texto, 0},
      {"CODIGO_BARRAS", "Cod. Barras", 120, T::Texto, 1},
      {"DESCRIPCION", "Descripción", 260, T::Texto, 2},
      {"IVA", "IVA", 45, T::Iva, 3},
      {"PROVEEDOR", "Cod. Proveedor", 90, T::Texto, 4},
      {"PVP", "PVP", 80, T::Importe, 5, begano::kPatron4, true},
      {"FECHA_ALTA", "Fecha Alta", 85, T::Fecha, 6}}},
    {"CABE.TXT",
     Formato({{1, 2},    {3, 6},    {9, 4},    {13, 2},   {15, 2},   {17, 10}, {27, 40},
              {67, 40},  {107, 30}, {137, 30}, {167, 30}, {197, 20}, {217, 5}, {222, 12},
              {234, 4},  {238, 2},  {240, 2},  {242, 4},  {246, 2},  {248, 2}, {250, 1},
              {251, 15}, {266, 15}, {281, 15}, {296, 15}, {311, 3}}),
     {{"CLAVE", "SerFactBegano", 0, T::Clave, 0},
      {"FECHA", "Fecha", 85, T::Fecha, 2},
      {"CODIGO_CLIENTE", "Cod.cliente", 0, T::Texto, 5},
      {"CLIENTE", "Cliente", 250, T::Texto, 6},
      {"NOMBRE_ENVIO", "Nombre envio", 0, T::Texto, 7},
      {"DIRECCION", "Dirección", 0, T::Texto, 8},
      {"DIRECCION2", "Dirección2", 0, T::Texto, 9},
      {"POBLACION", "Poblacion", 0, T::Texto, 10},
      {"PROVINCIA", "Provincia", 0, T::Texto, 11},
      {"CP", "CP", 50, T::Texto, 12},
      {"CIF", "CIF", 90, T::Texto, 13},
      {"FECHA_DOC", "FechaDoc", 0, T::Fecha, 14},
      {"FECHA_PEDIDO", "FechaPedido", 0, T::Fecha, 17},
      {"REGIMEN_IVA", "RegimenIVA", 0, T::Texto, 20},
      {"BASE", "Base", 0, T::Importe, 21, begano::kPatron2},
      {"IVA", "IVA", 0, T::Importe, 22, begano::kPatron2},
      {"DESCUENTO", "Descuento", 0, T::Importe, 23, begano::kPatron2},
      {"PUNTO_VERDE", "PuntoVerde", 0, T::Importe, 24, begano::kPatron2},
      {"MONEDA", "Moneda", 0, T::Texto, 25}}},
    {"DETA.TXT",
     Formato({{1, 2},
              {3, 6},
              {9, 4},
              {13, 2},
              {15, 2},
              {17, 3},
              {20, 1},
              {21, 16},
              {37, 50},
              {87, 1},
              {88, 15},
              {103, 15},
              {118, 15},
              {133, 15},
              {148, 15},
              {163, 15},
              {178, 15},
              {193, 15}}),
     {{"CLAVE", "SerFactBegano", 0, T::Clave, 0},
      {"FECHA", "Fecha", 0, T::Fecha, 2},
      {"LINEA", "Linea", 0, T::Texto, 5},
      {"TIPO", "Tipo", 0, T::Texto, 6},
      {"CODIGO", "Codigo", 100, T::Recortado, 7},
      {"DESCRIPCION", "Descripcion", 220, T::Recortado, 8},
      {"IVA", "IVA", 40, T::Iva, 9},
      {"PRECIO", "Precio", 65, T::Importe, 10, begano::kPatron4, true},
      {"PRECIO_CON_IVA", "PrecioConIva", 0, T::Importe, 11, begano::kPatron4, true},
      {"CANTIDAD", "Cant.", 50, T::Cantidad, 12, begano::kPatron2, true},
      {"IMPORTE", "Importe", 65, T::Importe, 13, begano::kPatron2, true},
      {"IMPORTE_CON_IVA", "ImporteConIva", 0, T::Importe, 14, begano::kPatron2, true},
      {"DTO", "Dto", 55, T::Importe, 15, begano::kPatron4, true},
      {"DTO_CON_IVA", "DtoConIva", 0, T::Importe, 16, begano::kPatron4, true},
      {"PUNTO_VERDE", "P.Verde", 60, T::Importe, 17, begano::kPatron6, true}}},
};

// The type of a DETA.TXT line, its series and number fields and the first
// of its date's.
constexpr int kLineaSerie = 0;
constexpr int kLineaNumero = 1;
constexpr int kLineaFecha = 2;
constexpr int kLineaTipo = 6;
// The series and number of a CABE.TXT line, and the first of its "Fecha"'s
// fields.
constexpr size_t kCabeceraSerie = 0;
constexpr size_t kCabeceraNumero = 1;
constexpr int kCabeceraFecha = 2;
// The customer's tax number among the layout's fields.
constexpr size_t kCampoCif = 8;
// The supplier reference of ARTI.TXT: field 0, sixteen characters from position 1.
constexpr size_t kCampoReferencia = 0;

// Joins the fields at campo, campo+1 and campo+2 (year, month, day) as "DD/MM/YYYY", each part as
// cut, so blanks pass through unchecked.
std::string Fecha(const TRegistro& r, int campo) {
  const auto i = static_cast<size_t>(campo);
  return begano::Fecha(r.valores[i].texto, r.valores[i + 1].texto, r.valores[i + 2].texto);
}

// The date of three fields (year, month, day) when they are all digits and
// name a day that exists: one written otherwise cannot be told from another.
std::optional<TDateTime> FechaEnCifras(const TRegistro& r, int campo) {
  // Year, month and day must have exactly widths 4, 2 and 2. A month cut as "2 " has the right
  // size but fails the digit test.
  int partes[3] = {};
  const size_t anchos[3] = {4, 2, 2};
  for (size_t k = 0; k < 3; ++k) {
    const std::string& texto = r.valores[static_cast<size_t>(campo) + k].texto;
    if (texto.size() != anchos[k] ||
        !std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    // std::stoi cannot throw here, because the text is known to be non-empty digits of at most
    // four characters.
    partes[k] = std::stoi(texto);
  }
  // Rejects digit strings naming no real day, such as month 13, before EncodeDate sees them.
  if (!IsValidDate(partes[0], partes[1], partes[2])) return std::nullopt;
  return EncodeDate(partes[0], partes[1], partes[2]);
}

// What a column is to the import steps: a text, or a number or date the
// load read.
TTipoCampo TipoDe(TTipoColumna tipo) {
  // CeldasDe pushes one value for each column of the kinds this function maps to a date or a
  // number, and for no other column. The two switches must therefore agree on which kinds carry a
  // value.
  switch (tipo) {
    case T::Fecha:
      return TTipoCampo::Fecha;
    case T::Importe:
    case T::Cantidad:
    case T::Iva:
      return TTipoCampo::Numero;
    default:
      return TTipoCampo::Texto;
  }
}

// The number a column shows: the import stores what the list shows, an
// amount rounded as its pattern rounds it.
double Mostrado(const std::string& texto, const TColumnaBegano& c) {
  // Parses the already formatted cell back into a number, so the stored value carries the
  // pattern's rounding rather than the file's raw digits.
  double valor = 0;
  if (!TryStrToFloat(texto, valor))
    throw Exception("'" + texto + "' no es un valor numérico válido (" + c.titulo + ")");
  return valor;
}

// The row's cells by the file's columns, and the numbers and dates among
// them. Raises when an amount is no number; a date that is none is kept as
// unread, for the import to refuse as it always did.
void CeldasDe(const TDisenoBegano& diseno, const TRegistro& r, std::vector<std::string>& celdas,
              std::vector<double>& valores) {
  // Both outputs are reset. celdas ends with exactly one entry per column, while valores gets one
  // entry per date, amount, quantity or VAT column, in column order.
  celdas.clear();
  valores.clear();
  celdas.reserve(diseno.columnas.size());
  for (const TColumnaBegano& c : diseno.columnas) {
    // Local's campo of -1 is clamped to 0 so the index stays valid; that case reads no field
    // anyway.
    const auto i = static_cast<size_t>(std::max(c.campo, 0));
    std::string texto;
    switch (c.tipo) {
      case T::Texto:
        texto = r.valores[i].texto;
        break;
      case T::Recortado:
        texto = Trim(r.valores[i].texto);
        break;
      case T::Fecha: {
        texto = Fecha(r, c.campo);
        // A date the list cannot convert stays kValorNoLeido instead of failing the row, so Leido
        // on that field later reports it as unread.
        double fecha = kValorNoLeido;
        try {
          fecha = begano::FechaDeLista(texto);
        } catch (const std::exception&) {
        }
        valores.push_back(fecha);
        break;
      }
      case T::Importe:
        // Throws with the raw field and the column title. AddClienteBegano, AddArticuloBegano and
        // AddPedidoBegano catch this and list an error row instead, while AddLineasPedidoBegano
        // lets it escape.
        if (!begano::Importe(r.valores[i].texto, c.patron, texto))
          throw Exception("'" + r.valores[i].texto + "' no es un valor numérico válido (" +
                          c.titulo + ")");
        valores.push_back(Mostrado(texto, c));
        break;
      case T::Cantidad:
        if (!begano::Cantidad(r.valores[i].texto, c.patron, texto))
          throw Exception("'" + r.valores[i].texto + "' no es un valor numérico válido (" +
                          c.titulo + ")");
        valores.push_back(Mostrado(texto, c));
        break;
      case T::Iva:
        // The cell shows "10%" or "21%"; the value is the bare percentage, 10 or 21.
        texto = begano::Iva(r.valores[i].texto);
        valores.push_back(begano::PorcentajeIva(r.valores[i].texto));
        break;
      case T::Clave:
        // The list shows the series trimmed; matching a line keeps it as cut.
        texto = begano::Clave(r.valores[i].texto, r.valores[i + 1].texto, true);
        break;
      case T::Local:
        // Left empty here; AddArticuloBegano writes the company's code into this cell afterwards.
        break;
    }
    celdas.push_back(std::move(texto));
  }
}

// Cuts one line by the file's single layout, passing line number 0 and discarding the problem
// list. Because cortaEsVacia is set, a short line yields empty fields.
TRegistro Corta(TFicheroBegano fichero, std::string_view linea) {
  TRegistro registro;
  std::vector<TProblema> problemas;
  DisenoBegano(fichero).formato.LeeLinea(linea, 0, registro, problemas);
  return registro;
}

size_t Anade(TRegistrosCargados& lista, TFicheroBegano fichero, std::string_view caption,
             int imagen, const std::vector<std::string>& celdas,
             const std::vector<double>& valores) {
  // The views point into celdas, which stay alive for the whole call.
  std::vector<std::string_view> vistas(celdas.begin(), celdas.end());
  return lista.Add(caption, imagen, vistas, DisenoFilaBegano(fichero), valores.data());
}

// A record that cannot be listed leaves an empty row with the failed image
// in its place, which the runs skip.
void FilaError(TRegistrosCargados& lista, TFicheroBegano fichero) {
  lista.AddNoLeida(std::string_view(), imagen_begano::Error, DisenoFilaBegano(fichero));
}

template <class F>
bool Carga(std::string_view carpeta, TFicheroBegano fichero, const char* datos,
           TRegistrosCargados& lista, TCargaBegano& carga, TEstadoProceso* estado, F&& anade) {
  // Missing files and read errors are handled separately: a missing file is recorded in carga and
  // gives false, while an unreadable one throws from LeeLineas.
  const TDisenoBegano& diseno = DisenoBegano(fichero);
  const std::filesystem::path ruta = begano::BuscaFichero(carpeta, diseno.nombre);
  if (ruta.empty()) {
    // Each name and label ends with a blank; TCargaBegano::Aviso turns these blank-separated lists
    // into comma lists.
    carga.ficherosNoEncontrados += std::string("'") + diseno.nombre + "' ";
    carga.datosNoCargados += std::string(datos) + " ";
    return false;
  }
  const std::vector<std::string> lineas = begano::LeeLineas(ruta);
  // Room for one more row per line is reserved before the loop, so a large file does not regrow
  // the list row by row.
  lista.Reserve(lista.Count() + lineas.size(), lineas.size() * 400);
  for (const std::string& linea : lineas) {
    anade(linea);
    // Lets the caller's window stay responsive between records; a null estado skips this.
    if (estado != nullptr) estado->ProcesaEventos();
  }
  return true;
}

}  // namespace

const TDisenoBegano& DisenoBegano(TFicheroBegano fichero) {
  // There is no bounds check: the enum value must name an entry of kDisenos.
  return kDisenos[static_cast<int>(fichero)];
}

const TDisenoFila& DisenoFilaBegano(TFicheroBegano fichero) {
  // Built once on first use, with one TDisenoFila per layout. Each field is named by its column,
  // typed by TipoDe and indexed by the column's position.
  static const std::vector<TDisenoFila> disenos = [] {
    std::vector<TDisenoFila> v;
    for (const TDisenoBegano& d : kDisenos) {
      std::vector<TCampoFila> campos;
      for (size_t k = 0; k < d.columnas.size(); ++k)
        campos.push_back({d.columnas[k].nombre, TipoDe(d.columnas[k].tipo), static_cast<int>(k)});
      v.emplace_back(std::move(campos));
    }
    return v;
  }();
  return disenos[static_cast<size_t>(fichero)];
}

namespace begano {

// Removes only ' ' characters. For example, " 1 234.5" becomes "1234.5", and a field of blanks
// becomes "0", so an empty amount reads as zero rather than failing.
std::string CleanImporte(std::string_view texto) {
  std::string limpio;
  for (char c : texto)
    if (c != ' ') limpio += c;
  return limpio.empty() ? "0" : limpio;
}

bool Cantidad(std::string_view campo, std::string_view patron, std::string& texto) {
  double valor = 0;
  // Begano writes a decimal point, whatever the program's settings; its
  // program turned it into the decimal comma, so a file written with the
  // comma reads the same.
  if (!TryStrToFloatPuntoOComa(campo, valor)) return false;
  // FormatFloat applies the column's pattern: kPatron2 keeps at most two decimals and kPatron4 at
  // most four.
  texto = FormatFloat(patron, valor);
  return true;
}

bool Importe(std::string_view campo, std::string_view patron, std::string& texto) {
  // Importe differs from Cantidad only in removing blanks first, so a blank amount field gives a
  // formatted zero.
  return Cantidad(CleanImporte(campo), patron, texto);
}

// An exact comparison: only "1" is 10, and a blank, "2" or any other text is 21.
int PorcentajeIva(std::string_view clase) { return clase == "1" ? 10 : 21; }

std::string Iva(std::string_view clase) { return std::to_string(PorcentajeIva(clase)) + "%"; }

// Expects the "DD/MM/YYYY" text produced by Fecha, reading characters 0-1, 3-4 and 6-9. Blanks or
// an impossible day make StrToInt or EncodeDate throw, and CeldasDe catches that.
TDateTime FechaDeLista(std::string_view texto) {
  const int dia = StrToInt(Utf8Copy(texto, 0, 2));
  const int mes = StrToInt(Utf8Copy(texto, 3, 2));
  const int ano = StrToInt(Utf8Copy(texto, 6, 4));
  return EncodeDate(ano, mes, dia);
}

std::string Clave(std::string_view serie, std::string_view numero, bool recortaSerie) {
  // Only the series is optionally trimmed, and that is what keeps headers and lines apart. A
  // series cut as "1 " gives a header key starting "1/" but a line key starting "1 /".
  return (recortaSerie ? Trim(serie) : std::string(serie)) + "/" + Trim(PadCodigo(numero, 6));
}

std::string Fecha(std::string_view ano, std::string_view mes, std::string_view dia) {
  // No validation here: whatever each field holds, blanks included, goes into the text.
  return std::string(dia) + "/" + std::string(mes) + "/" + std::string(ano);
}

bool ExistsFichero(std::string_view carpeta, std::string_view nombre) {
  return !BuscaFichero(carpeta, nombre).empty();
}

std::vector<std::string> LeeLineas(const std::filesystem::path& ruta) {
  // Reads the raw bytes in binary mode; LineasDeFichero then decodes them and splits them into
  // lines.
  std::ifstream in(ruta, std::ios::binary);
  // A file that cannot be opened or read throws an Exception naming its path; nothing is returned
  // half-read.
  if (!in) throw Exception("No se puede abrir el fichero " + ruta.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw Exception("Error al leer el fichero " + ruta.string());
  return LineasDeFichero(bytes.str(), true, ruta.string());
}

std::vector<std::string> Celdas(TFicheroBegano fichero, std::string_view linea) {
  std::vector<std::string> celdas;
  std::vector<double> valores;
  // Uses the same path as the loaders, so the cells match the ones a listed row would show.
  CeldasDe(DisenoBegano(fichero), Corta(fichero, linea), celdas, valores);
  return celdas;
}

}  // namespace begano

// ---- keys

void TClavesBegano::Lee(db::Database& database, db::Transaction& transaction) {
  // Both sets are emptied first, so calling Lee again replaces the keys rather than adding to
  // them.
  nifs_.clear();
  referencias_.clear();
  db::Query query(database, transaction);
  // NULL tax numbers are excluded in the query, so no empty key is ever added for them.
  query.SetSQL("SELECT NIF FROM CLIENTE WHERE NIF IS NOT NULL");
  query.ForEachRow([&](db::Query& q) { AddCliente(q.FieldByName("NIF").AsString()); });
  // The same Query object is reused; SetSQL replaces the first statement before the second pass.
  query.SetSQL("SELECT ARTICULO_, REFPROVEEDOR FROM ARTICULO WHERE REFPROVEEDOR IS NOT NULL");
  query.ForEachRow([&](db::Query& q) {
    AddArticulo(q.FieldByName("REFPROVEEDOR").AsString(), q.FieldByName("ARTICULO_").AsString());
  });
}

// Trailing blanks are dropped both here and in every lookup, so "B123   " matches "B123"; leading
// blanks still count.
void TClavesBegano::AddCliente(std::string_view nif) { nifs_.insert(SinBlancosFinales(nif)); }

void TClavesBegano::AddArticulo(std::string_view referencia, std::string codigo) {
  // emplace does nothing when the reference is already present. Since the query has no ORDER BY,
  // which duplicate wins depends on the database's row order.
  referencias_.emplace(SinBlancosFinales(referencia), std::move(codigo));
}

bool TClavesBegano::ExisteCliente(std::string_view nif) const {
  return nifs_.count(SinBlancosFinales(nif)) > 0;
}

std::string TClavesBegano::Articulo(std::string_view referencia) const {
  const auto it = referencias_.find(SinBlancosFinales(referencia));
  // An empty string means "not found", and AddArticuloBegano treats it that way.
  return it == referencias_.end() ? std::string() : it->second;
}

namespace {

// A key longer than the column names no row; binding it would be refused
// by the database as a truncation.
bool Cabe(std::string_view texto, size_t ancho) {
  // Counts UTF-8 characters after removing trailing blanks. A twelve-character CIF field passes
  // the 20 limit, and a sixteen-character reference passes 30.
  return Utf8Length(WithoutTrailingSpaces(texto)) <= ancho;
}

}  // namespace

bool ExistsClienteBegano(db::Database& database, db::Transaction& transaction,
                         std::string_view nif) {
  // An over-long tax number returns "not found" without querying.
  if (!Cabe(nif, 20)) return false;
  db::Query query(database, transaction);
  query.SetSQL("SELECT CLIENTE_ FROM CLIENTE WHERE NIF = :NIF");
  query.ParamByName("NIF").SetString(SinBlancosFinales(nif));
  // True as soon as at least one customer row has that NIF.
  return query.OpenFirst();
}

std::string FindArticuloRefProveedor(db::Database& database, db::Transaction& transaction,
                                     std::string_view referencia) {
  // References longer than 30 characters skip the query and report no article.
  if (!Cabe(referencia, 30)) return {};
  db::Query query(database, transaction);
  query.SetSQL("SELECT ARTICULO_ FROM ARTICULO WHERE REFPROVEEDOR = :REFPROVEEDOR");
  query.ParamByName("REFPROVEEDOR").SetString(SinBlancosFinales(referencia));
  return query.OpenFirst() ? query.FieldByName("ARTICULO_").AsString() : std::string();
}

std::string NombreClienteBegano(db::Database& database, db::Transaction& transaction,
                                std::string_view nif) {
  if (!Cabe(nif, 20)) return {};
  db::Query query(database, transaction);
  query.SetSQL("SELECT NOMBRE FROM CLIENTE WHERE NIF = :NIF");
  query.ParamByName("NIF").SetString(SinBlancosFinales(nif));
  return query.OpenFirst() ? query.FieldByName("NOMBRE").AsString() : std::string();
}

// ---- rows

std::string TCargaBegano::Aviso() const {
  const auto lista = [](const std::string& texto) {
    // Example: "'CLIE.TXT' 'CABE.TXT' " becomes "'CLIE.TXT', 'CABE.TXT'".
    return StringReplaceAll(Trim(texto), " ", ", ");
  };
  // Only missing files trigger the warning; datosNoCargados is filled alongside them and never on
  // its own.
  if (Trim(ficherosNoEncontrados).empty()) return {};
  return "No se encuentran los ficheros " + lista(ficherosNoEncontrados) + " en el \n" +
         "Por lo que no se han podido cargar los datos de " + lista(datosNoCargados) + ".   \n";
}

bool AddClienteBegano(TRegistrosCargados& lista, std::string_view linea,
                      const TClavesBegano& claves) {
  // The line is cut outside the try, so any error from cutting escapes to the loader. The
  // existence check uses the CIF field as cut.
  const TRegistro r = Corta(TFicheroBegano::Clientes, linea);
  const bool existe = claves.ExisteCliente(r.valores[kCampoCif].texto);
  try {
    std::vector<std::string> celdas;
    std::vector<double> valores;
    CeldasDe(DisenoBegano(TFicheroBegano::Clientes), r, celdas, valores);
    Anade(lista, TFicheroBegano::Clientes, existe ? kClienteExiste : kClienteNuevo,
          existe ? imagen_begano::Existe : imagen_begano::Importar, celdas, valores);
  } catch (const std::exception&) {
    FilaError(lista, TFicheroBegano::Clientes);
  }
  // The count uses the key alone, so a customer already stored is counted even when its row
  // becomes an error row.
  return existe;
}

bool AddArticuloBegano(TRegistrosCargados& lista, std::string_view linea,
                       const TClavesBegano& claves) {
  const TRegistro r = Corta(TFicheroBegano::Articulos, linea);
  const std::string codigo = claves.Articulo(r.valores[kCampoReferencia].texto);
  const bool existe = !codigo.empty();
  try {
    std::vector<std::string> celdas;
    std::vector<double> valores;
    CeldasDe(DisenoBegano(TFicheroBegano::Articulos), r, celdas, valores);
    // Cell 0 is the Local CODIGO column. It gets the stored article's code, or stays empty for a
    // new article.
    celdas[0] = codigo;
    Anade(lista, TFicheroBegano::Articulos, existe ? kArticuloExiste : kArticuloNuevo,
          existe ? imagen_begano::Existe : imagen_begano::Importar, celdas, valores);
  } catch (const std::exception&) {
    FilaError(lista, TFicheroBegano::Articulos);
  }
  // Counted by its reference alone, found before the row's fields are built:
  // an article already stored counts as existing even when its row fails.
  return existe;
}

void AddPedidoBegano(TRegistrosCargados& lista, std::string_view linea) {
  // As with customers, cutting happens outside the try, and only building the row falls back to an
  // error row.
  const TRegistro r = Corta(TFicheroBegano::Pedidos, linea);
  try {
    std::vector<std::string> celdas;
    std::vector<double> valores;
    CeldasDe(DisenoBegano(TFicheroBegano::Pedidos), r, celdas, valores);
    Anade(lista, TFicheroBegano::Pedidos, kPedidoNuevo, imagen_begano::Importar, celdas, valores);
  } catch (const std::exception& e) {
    // The error goes into the customer-code column, so selecting the row
    // can show why it failed.
    const TDisenoFila& diseno = DisenoFilaBegano(TFicheroBegano::Pedidos);
    std::vector<std::string> celdas(20);
    celdas[2] = std::string("No se ha podido cargar el pedido. ") + e.what();
    // Every value starts unread. This includes BASE, which is exactly what CabeceraNoCargadaBegano
    // tests.
    std::vector<double> valores(diseno.Valores(), kValorNoLeido);
    // Only an amount fails a header, and its key and "Fecha" come first: the
    // row keeps them out of sight, so the run and the panel still count it
    // among the headers of its key.
    if (Utf8Length(r.valores[kCabeceraNumero].texto) == 6) {
      celdas[0] =
          begano::Clave(r.valores[kCabeceraSerie].texto, r.valores[kCabeceraNumero].texto, true);
      if (const auto fecha = FechaEnCifras(r, kCabeceraFecha))
        valores[diseno.Indice("FECHA")] = *fecha;
    }
    std::vector<std::string_view> vistas(celdas.begin(), celdas.end());
    // The row has no caption and the error image, but unlike FilaError's row it keeps a key and
    // possibly a date.
    lista.Add({}, imagen_begano::Error, vistas, diseno, valores.data());
  }
}

bool CabeceraNoCargadaBegano(const TRegistrosCargados& pedidos, size_t fila) {
  // A header the load built read all its amounts.
  return !pedidos.Leido(fila, "BASE");
}

std::optional<std::string> FechaCabeceraBegano(const TRegistrosCargados& pedidos, size_t fila) {
  // For a built row, the FECHA cell text is returned as cut, whether or not its value could be
  // read.
  if (!CabeceraNoCargadaBegano(pedidos, fila)) return std::string(pedidos.Texto(fila, "FECHA"));
  if (!pedidos.Leido(fila, "FECHA")) return std::nullopt;
  // Eight digits when it was read: the text the list would have shown.
  return FormatDateTime("dd/mm/yyyy", pedidos.Valor(fila, "FECHA"));
}

bool LoadClientesBegano(std::string_view carpeta, const TClavesBegano& claves,
                        TRegistrosCargados& lista, TCargaBegano& carga, TEstadoProceso* estado) {
  // "Clientes" is the label written to datosNoCargados if CLIE.TXT is missing.
  return Carga(carpeta, TFicheroBegano::Clientes, "Clientes", lista, carga, estado,
               [&](std::string_view linea) {
                 // Counts rows whose tax number was already among the keys, error rows included.
                 if (AddClienteBegano(lista, linea, claves)) ++carga.clientesExistentes;
               });
}

bool LoadArticulosBegano(std::string_view carpeta, const TClavesBegano& claves,
                         TRegistrosCargados& lista, TCargaBegano& carga, TEstadoProceso* estado) {
  return Carga(carpeta, TFicheroBegano::Articulos, "Artículos", lista, carga, estado,
               [&](std::string_view linea) {
                 // Counts articles whose reference already had a stored code.
                 if (AddArticuloBegano(lista, linea, claves)) ++carga.articulosExistentes;
               });
}

bool LoadPedidosBegano(std::string_view carpeta, TRegistrosCargados& lista, TCargaBegano& carga,
                       TEstadoProceso* estado) {
  // Only headers are loaded here; DETA.TXT is read per header by AddLineasPedidoBegano.
  return Carga(carpeta, TFicheroBegano::Pedidos, "Cabeceras", lista, carga, estado,
               [&](std::string_view linea) {
                 // Begano closes its header file with a "ZZ" line of totals.
                 if (linea.substr(0, 2) != "ZZ") AddPedidoBegano(lista, linea);
               });
}

TRepartoLineasBegano ReparteLineasBegano(
    const std::vector<std::optional<std::string>>& fechasCabeceras,
    const std::vector<std::string>& fechasLineas) {
  using TFallo = TRepartoLineasBegano::TFallo;
  TRepartoLineasBegano reparto;
  // A header alone with its key takes every record, whatever its dates, even an unreadable one.
  // All indices are 0.
  if (fechasCabeceras.size() == 1) {
    reparto.cabeceras.assign(fechasLineas.size(), 0);
    return reparto;
  }
  // Checked before duplicates, so an unreadable date reports FechaIlegible even when other dates
  // repeat.
  if (std::find(fechasCabeceras.begin(), fechasCabeceras.end(), std::nullopt) !=
      fechasCabeceras.end()) {
    reparto.fallo = TFallo::FechaIlegible;
    return reparto;
  }
  // A quadratic scan, reporting the first repeated date in list order.
  for (size_t k = 0; k < fechasCabeceras.size(); ++k) {
    const auto otra = std::find(fechasCabeceras.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                                fechasCabeceras.end(), fechasCabeceras[k]);
    if (otra != fechasCabeceras.end()) {
      reparto.fallo = TFallo::FechaRepetida;
      reparto.fecha = *fechasCabeceras[k];
      return reparto;
    }
  }
  reparto.cabeceras.reserve(fechasLineas.size());
  // Each record maps to the index of the header with its date. For example, headers {D1, D2} with
  // records {D2, D1, D2} give {1, 0, 1}. With no headers, any record fails here, while no records
  // succeeds with an empty result.
  for (const std::string& fecha : fechasLineas) {
    const auto suya = std::find(fechasCabeceras.begin(), fechasCabeceras.end(), fecha);
    if (suya == fechasCabeceras.end()) {
      reparto.fallo = TFallo::FechaSinCabecera;
      reparto.fecha = fecha;
      // The list is cleared so a failure never leaves a partial assignment behind.
      reparto.cabeceras.clear();
      return reparto;
    }
    reparto.cabeceras.push_back(static_cast<size_t>(suya - fechasCabeceras.begin()));
  }
  return reparto;
}

void AddLineasPedidoBegano(TRegistrosCargados& lineas, const std::vector<std::string>& fichero,
                           const TRegistrosCargados& pedidos, size_t fila) {
  // Its lines are stored nowhere: the run imports no such header.
  if (CabeceraNoCargadaBegano(pedidos, fila)) return;
  // The key is the hidden CLAVE cell, series trimmed, which failed headers also keep when their
  // number was whole.
  const std::string clave(pedidos.Texto(fila, "CLAVE"));
  // The headers of the order's key, the order's own among them.
  std::vector<std::optional<std::string>> fechasCabeceras;
  size_t propia = 0;
  for (size_t i = 0; i < pedidos.Count(); ++i) {
    if (pedidos.Texto(i, "CLAVE") != clave) continue;
    // propia is this row's position among the headers of its key, the same index that
    // ReparteLineasBegano returns.
    if (i == fila) propia = fechasCabeceras.size();
    fechasCabeceras.push_back(FechaCabeceraBegano(pedidos, i));
  }
  std::vector<TRegistro> registros;
  std::vector<std::string> fechasLineas;
  for (const std::string& linea : fichero) {
    // The whole of DETA.TXT is cut again for each header shown, and a cutting error escapes after
    // any rows already added.
    TRegistro r = Corta(TFicheroBegano::Lineas, linea);
    // The lines keep their series as cut: a header series "1 " is "1" in
    // the list and never matches its lines, as Begano's users know it.
    if (begano::Clave(r.valores[kLineaSerie].texto, r.valores[kLineaNumero].texto, false) != clave)
      continue;
    // Only records of type "1" are collected. Other types take part neither in listing nor in
    // sharing out by date.
    if (r.valores[kLineaTipo].texto != "1") continue;
    fechasLineas.push_back(Fecha(r, kLineaFecha));
    registros.push_back(std::move(r));
  }
  // As the order run shares them out: lines no header can be sure of are
  // shown for none.
  const TRepartoLineasBegano reparto = ReparteLineasBegano(fechasCabeceras, fechasLineas);
  // Any failure lists no lines at all, rather than guessing which of them belong to this header.
  if (reparto.fallo != TRepartoLineasBegano::TFallo::Ninguno) return;
  const TDisenoBegano& diseno = DisenoBegano(TFicheroBegano::Lineas);
  for (size_t k = 0; k < registros.size(); ++k) {
    if (reparto.cabeceras[k] != propia) continue;
    std::vector<std::string> celdas;
    std::vector<double> valores;
    CeldasDe(diseno, registros[k], celdas, valores);
    // Line rows have an empty caption and image -1. A bad amount throws here, and the rows already
    // added stay.
    Anade(lineas, TFicheroBegano::Lineas, {}, -1, celdas, valores);
  }
}

TDetallePedido DetallePedidoBegano(const TRegistrosCargados& pedidos, size_t fila) {
  const auto euros = [](double valor) { return FormatFloat(begano::kPatron2, valor) + " €"; };
  TDetallePedido d;
  // DateToStr uses the stored FECHA value; the header declares that this raises when the row's
  // date or a figure does not convert.
  d.fecha = DateToStr(pedidos.Valor(fila, "FECHA"));
  d.nombreCliente = std::string(pedidos.Texto(fila, "CLIENTE"));
  d.codigoCliente = std::string(pedidos.Texto(fila, "CODIGO_CLIENTE"));
  const double base = pedidos.Valor(fila, "BASE");
  const double iva = pedidos.Valor(fila, "IVA");
  d.base = euros(base);
  d.iva = euros(iva);
  d.dto = euros(pedidos.Valor(fila, "DESCUENTO"));
  // "Si" only when the VAT regime field is exactly "R".
  d.recargo = pedidos.Texto(fila, "REGIMEN_IVA") == "R" ? "Si" : "No";
  d.puntoVerde = euros(pedidos.Valor(fila, "PUNTO_VERDE"));
  // The total is base plus VAT only; the discount and green-point figures are shown but not added
  // into it.
  d.total = euros(base + iva);
  return d;
}
