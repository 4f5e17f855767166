/*
 * Writes the Cacaolat export: text files of "|#|"-terminated fields and CRLF lines, each named by
 * a prefix and a dashed date, built from the loaded lists of a TSeleccionCacaolat into one folder.
 * Genera calls six writers in a fixed order and stops at the first that fails or finds the run
 * stopped. Each list writer goes through Escribe, which maps every row through a static table of
 * field rules; the classifications file is fixed text. Guarda marks each file it touches in
 * escritos_, so a failed generation can delete all it wrote. Progress, counters, incidences and
 * the stop flag all go through the shared TEstadoProceso.
 */
#include "partners/cacaolat/FicherosCacaolat.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "partners/core/FicherosCarpeta.h"
#include "partners/core/FormatoSeparado.h"
#include "platform/core/Encoding.h"
#include "platform/core/FormatSettings.h"
#include "util/uStringsUtils.h"

namespace cacaolat {

namespace {

// Every field, the last one included, is followed by this separator, so a value that holds it
// would shift the partner's columns; LimpiaValor blanks it.
constexpr std::string_view kSeparador = "|#|";
constexpr std::string_view kFinLinea = "\r\n";

// Ruta and NombresFicheros both index by the TFicheroCacaolat value, so this order must follow
// that enum's order.
constexpr std::array<const char*, kFicherosCacaolat> kPrefijos = {
    "ProductosDistribuidor.CACAOLAT.",
    "Comerciales.CACAOLAT.",
    "Rutas.CACAOLAT.",
    "ClientesFinalesDistribuidor.CACAOLAT.",
    "LineasFacturasVentasDistribuidor.CACAOLAT.",
    "ClasificacionesDistribuidor.CACAOLAT.",
};

// The partner's fixed list of establishment kinds.
constexpr std::array<std::pair<const char*, const char*>, 11> kClasificaciones = {{
    {"00", "Sin asignar"},
    {"01", "Bar"},
    {"02", "Cafetería"},
    {"03", "Cervecería"},
    {"04", "Noche"},
    {"05", "Restaurante"},
    {"06", "Tienda tradicional"},
    {"07", "Evento"},
    {"08", "Alimentación moderna"},
    {"09", "Ventas particulares / Almacén"},
    {"10", "Subdistribuidores"},
}};

// Zero-padded day and month and a four-digit year, joined by dashes; the file names, the RESET
// line and the date fields all use this form.
std::string FechaGuiones(const DateParts& p) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d-%02d-%04d", p.day, p.month, p.year);
  return b;
}

// A date or timestamp as the loaded rows hold it: "dd/mm/yyyy" or
// "dd/mm/yyyy hh:nn:ss". False for an empty (NULL) value.
bool LeeFecha(std::string_view texto, DateParts& p) {
  // Reset first, so the time parts stay 0 when the text holds only a date.
  p = {};
  int h = 0, mi = 0, s = 0;
  const std::string t(texto);
  const int leidos =
      std::sscanf(t.c_str(), "%d/%d/%d %d:%d:%d", &p.day, &p.month, &p.year, &h, &mi, &s);
  // Fewer than day, month and year fails, and so does empty text, where sscanf returns EOF.
  if (leidos < 3) return false;
  p.hour = h;
  p.minute = mi;
  p.second = s;
  return true;
}

// "BT" once the withdrawal moment has passed; the present moment, not today.
std::string EstadoBaja(std::string_view texto, TDateTime ahora) {
  DateParts p;
  if (!LeeFecha(texto, p)) return "AC";
  const TDateTime baja = EncodeDateTime(p);
  // An encoded zero counts as no date. The comparison includes the time, so a withdrawal later
  // today still gives "AC".
  return baja != 0 && baja < ahora ? "BT" : "AC";
}

// The salespeople's dates go out only with a year after 1900: the partner
// reads the older ones as no date.
std::string FechaDesde1901(std::string_view texto) {
  DateParts p;
  if (!LeeFecha(texto, p)) return {};
  char anyo[8];
  std::snprintf(anyo, sizeof anyo, "%04d", p.year);
  // The year is compared as zero-padded text: 1900 and earlier give an empty field, and 1901 is
  // the first year kept.
  if (std::string_view(anyo) <= "1900") return {};
  return FechaGuiones(p);
}

// Empty text and text that does not parse both give 0.
double Numero(std::string_view texto) { return texto.empty() ? 0 : StrToFloatDef(texto, 0); }

}  // namespace

// Each name is the prefix, the dashed date of fecha and ".txt", in the prefixes' order.
TNombresFicheros NombresFicheros(TDateTime fecha) {
  const std::string dia = FechaGuiones(DecodeDateTime(fecha));
  TNombresFicheros nombres;
  for (size_t k = 0; k < kFicherosCacaolat; ++k) nombres[k] = kPrefijos[k] + dia + ".txt";
  return nombres;
}

// Removes files of any date that start with a known prefix and end in .txt; folder entries are
// skipped and a failed removal is ignored through the error code.
void BorraFicherosCacaolat(const std::string& carpeta) {
  for (const char* prefijo : kPrefijos) {
    for (const TEntradaCarpeta& entrada :
         EntradasCarpeta(carpeta, std::string(prefijo) + "*.txt")) {
      std::error_code ec;
      if (!entrada.carpeta) std::filesystem::remove(entrada.ruta, ec);
    }
  }
}

std::string NumeroCacaolat(double valor) { return FormatFloat("#########0.###", valor); }

// q is the quantity, p the price and d the discount amount; u is the discount per unit and n the
// net amount. Cantidad 4, precio 2.5 and importeDto 1 give u 0.25 and n (2.5 - 0.25) * 4 = 9.
TNumerosVenta NumerosVenta(double cantidad, double precio, double importeDto) {
  TNumerosVenta v;
  v.q = cantidad;
  v.p = RoundDecimales(precio, 3);
  v.d = RoundDecimales(importeDto, 3);
  if (v.q == 0) return v;  // no unit to share the discount among
  // Past the early return, q is non-zero; when it is zero, u and n keep their defaults.
  v.u = RoundDecimales(v.d / v.q, 3);
  v.n = RoundDecimales((v.p - v.u) * v.q, 3);
  return v;
}

// Returns whether the value held a CR, an LF or "|#|", and reports true whenever it finds one. A
// value with neither returns at once, unchanged.
bool LimpiaValor(std::string& valor) {
  if (valor.find_first_of("\r\n") == std::string::npos &&
      valor.find(kSeparador) == std::string::npos)
    return false;
  for (char& c : valor)
    if (c == '\r' || c == '\n') c = ' ';
  // Only the "#" between two pipes becomes a space: "a|#|b" becomes "a| |b", so the separator can
  // no longer be read out of the value.
  for (size_t k = 1; k + 1 < valor.size(); ++k)
    if (valor[k] == '#' && valor[k - 1] == '|' && valor[k + 1] == '|') valor[k] = ' ';
  return true;
}

// What a field of a file holds: a column's text, a fixed text, or one of
// the partner's rules over a column.
enum class TRegla {
  Vacio,
  Columna,
  Fijo,
  Baja,         // "BT"/"AC" from a withdrawal date
  Fecha1901,    // dd-mm-yyyy when the year is after 1900
  Activo,       // "AC" when exactly "S"
  SerieNumero,  // LS_SERIE_/LS_NUMERO_, unpadded
  Anyo,         // the year of SA_FECHA
  Fecha,        // dd-mm-yyyy
  FechaFac,     // dd-mm-yyyy; no invoice date is day 0
  Q,
  P,
  U,
  N,
};

struct TCampoTabla {
  TRegla regla = TRegla::Vacio;
  const char* texto = "";  // the column, or the fixed text
};

// Tables of the files' fields in order; `Vacios(n)` stands for n empty ones.
namespace {

using TTabla = std::vector<TCampoTabla>;

// veces lets one entry stand for several identical fields.
struct TEntrada {
  TRegla regla;
  const char* texto;
  int veces;
};
constexpr TEntrada Col(const char* c) { return {TRegla::Columna, c, 1}; }
constexpr TEntrada Vacios(int n) { return {TRegla::Vacio, "", n}; }

// Vacios(14) adds fourteen empty fields, and each Col or rule entry adds one.
TTabla Expande(std::initializer_list<TEntrada> e) {
  TTabla t;
  for (const TEntrada& x : e)
    for (int k = 0; k < x.veces; ++k) t.push_back({x.regla, x.texto});
  return t;
}

}  // namespace

// Only stores its arguments; nothing is read or written until Genera.
TFicherosCacaolat::TFicherosCacaolat(const TSeleccionCacaolat& seleccion, TEstadoProceso& estado,
                                     std::string carpeta, TNombresFicheros nombres)
    : seleccion_(seleccion),
      estado_(estado),
      carpeta_(std::move(carpeta)),
      nombres_(std::move(nombres)) {}

std::string TFicherosCacaolat::Ruta(TFicheroCacaolat fichero) const {
  return (std::filesystem::path(carpeta_) / nombres_[static_cast<size_t>(fichero)]).string();
}

TFinGeneracion TFicherosCacaolat::Genera() {
  // Cleared per run, so a failure deletes only the files this run touched.
  escritos_ = {};
  error_.clear();
  // && stops at the first writer that returns false; the files after it are not written.
  const bool ok = WriteArticulos() && WriteVendedores() && WriteRutas() && WriteClientes() &&
                  WriteVentas() && WriteClasificaciones();
  if (ok) return TFinGeneracion::Escrita;
  // Half a generation would go out as today's data on the next upload.
  for (size_t k = 0; k < kFicherosCacaolat; ++k)
    if (escritos_[k]) Borra(static_cast<TFicheroCacaolat>(k));
  return TFinGeneracion::Detenida;
}

bool TFicherosCacaolat::WriteArticulos() {
  // Built on the first call: 22 fields, with FECHABAJA giving the status as field 3 and the fixed
  // "CACAOLAT" as field 21.
  static const TTabla tabla = Expande({Col("ARTICULO_"),
                                       Col("NOMBRE"),
                                       {TRegla::Baja, "FECHABAJA", 1},
                                       Col("MAGNITUD_"),
                                       Col("MARCA_"),
                                       Col("FAMILIA_"),
                                       Vacios(14),
                                       {TRegla::Fijo, "CACAOLAT", 1},
                                       Col("REFPROVEEDOR")});
  return Escribe(TFicheroCacaolat::Articulos, TListaCacaolat::Articulos, tabla,
                 "Exportando artículos", " artículos exportados.", "Articulos");
}

bool TFicherosCacaolat::WriteVendedores() {
  // 18 fields; V_FECHABAJA is read twice, as the status in field 14 and as the date in field 15.
  static const TTabla tabla = Expande({Col("V_VENDEDOR_"),
                                       Col("V_NOMBRE"),
                                       Col("V_NIF"),
                                       Col("V_DIRECCION"),
                                       Col("V_POBLACION"),
                                       Col("V_CPOSTAL"),
                                       Col("V_PAIS_"),
                                       Col("V_TLFFIJO"),
                                       Vacios(1),
                                       Col("V_TLFMOVIL"),
                                       Vacios(1),
                                       Col("V_EMAIL"),
                                       {TRegla::Fecha1901, "V_FECHAALTA", 1},
                                       {TRegla::Baja, "V_FECHABAJA", 1},
                                       {TRegla::Fecha1901, "V_FECHABAJA", 1},
                                       Vacios(3)});
  return Escribe(TFicheroCacaolat::Vendedores, TListaCacaolat::Vendedores, tabla,
                 "Exportando vendedores", " vendedores exportados.", "Vendedores");
}

bool TFicherosCacaolat::WriteRutas() {
  // 9 fields, with the status fixed as "AC" in field 4.
  static const TTabla tabla = Expande(
      {Col("R_RUTA_"), Col("R_DESCRIPCION_RUTA"), Vacios(1), {TRegla::Fijo, "AC", 1}, Vacios(5)});
  return Escribe(TFicheroCacaolat::Rutas, TListaCacaolat::Rutas, tabla, "Exportando rutas",
                 " rutas exportadas.", "Rutas");
}

bool TFicherosCacaolat::WriteClientes() {
  // 27 fields; C_ACTIVO becomes the status in field 18.
  static const TTabla tabla = Expande({Col("C_CLIENTE_"),
                                       Col("C_NOMCOMERCIAL"),
                                       Col("C_NOMBRE"),
                                       Col("C_NIF"),
                                       Col("C_DIRECCION"),
                                       Vacios(3),
                                       Col("C_POBLACION"),
                                       Col("C_CPOSTAL"),
                                       Col("C_PAIS_"),
                                       Col("C_WWW"),
                                       Col("C_TLFFIJO"),
                                       Col("C_TLFMOVIL"),
                                       Col("C_FAX"),
                                       Col("C_EMAIL"),
                                       Vacios(1),
                                       {TRegla::Activo, "C_ACTIVO", 1},
                                       Col("C_TIPOESTABLECIMIENTO_HEINEKEN"),
                                       Vacios(8)});
  return Escribe(TFicheroCacaolat::Clientes, TListaCacaolat::Clientes, tabla, "Exportando clientes",
                 " clientes exportados.", "Clientes");
}

bool TFicherosCacaolat::WriteVentas() {
  // 32 fields. SA_FECHA gives the year in field 2 and the full date in field 14, and Q, P, U and N
  // come from NumerosVenta.
  static const TTabla tabla = Expande({{TRegla::SerieNumero, "", 1},
                                       {TRegla::Anyo, "SA_FECHA", 1},
                                       Col("LS_NUM_LIN"),
                                       Col("LS_ARTICULO_"),
                                       {TRegla::Q, "", 1},
                                       Col("LS_MAGNITUD_"),
                                       Vacios(4),
                                       {TRegla::P, "", 1},
                                       {TRegla::U, "", 1},
                                       {TRegla::N, "", 1},
                                       {TRegla::Fecha, "SA_FECHA", 1},
                                       Col("LS_ALMACEN_"),
                                       Vacios(8),
                                       Col("C_RUTA_"),
                                       Col("SA_VENDEDOR_"),
                                       Vacios(5),
                                       Col("C_CLIENTE_"),
                                       {TRegla::FechaFac, "SA_FECHAFAC", 1}});
  return Escribe(TFicheroCacaolat::Ventas, TListaCacaolat::Ventas, tabla, "Exportando ventas",
                 " líneas de venta exportadas.", "Ventas");
}

bool TFicherosCacaolat::Escribe(TFicheroCacaolat fichero, TListaCacaolat lista,
                                const std::vector<TCampoTabla>& tabla, const char* estadoTexto,
                                const char* cuentaTexto, const char* contador) {
  const std::string& nombre = nombres_[static_cast<size_t>(fichero)];
  // Each file raises the run flag again and zeroes its own counter, so the counter holds this
  // file's rows only.
  estado_.SetEnProceso(true);
  estado_.SetEstado(estadoTexto);
  estado_.SetContador(contador, 0);
  const TRegistrosCargados& filas = seleccion_.Lista(lista);
  const size_t total = filas.Count();
  if (total == 0) {
    // An earlier file of this name would go out as today's data.
    Borra(fichero);
    return estado_.EnProceso();
  }
  estado_.ProcesaEventos();
  estado_.InicioProgreso(static_cast<int>(total));

  // The columns are looked up once per file, not per row.
  std::vector<int> indices;
  indices.reserve(tabla.size());
  // Vacio and Fijo read no column and take -1. Every other rule looks up its text once here,
  // before the rows.
  for (const TCampoTabla& c : tabla)
    indices.push_back(c.regla == TRegla::Vacio || c.regla == TRegla::Fijo
                          ? -1
                          : seleccion_.IndiceCampo(lista, c.texto));
  // Only the SerieNumero rule and the Ventas numbers read these.
  const int iSerie = seleccion_.IndiceCampo(lista, "LS_SERIE_");
  const int iNumero = seleccion_.IndiceCampo(lista, "LS_NUMERO_");
  const int iCantidad = seleccion_.IndiceCampo(lista, "LS_CANTIDAD");
  const int iPrecio = seleccion_.IndiceCampo(lista, "LS_PRECIO");
  const int iDto = seleccion_.IndiceCampo(lista, "LS_IMPORTEDTO");

  TFormatoSeparado formato;
  formato.separador = std::string(kSeparador);
  // Every field, the last one too, ends with the separator: the check of
  // the written line must see that one as well.
  formato.separadorFinal = true;
  TDiseno diseno;
  // Fields are named by their 1-based position, so the "campo" of an error message is the field's
  // place in the line.
  for (size_t k = 0; k < tabla.size(); ++k)
    diseno.campos.push_back(TCampo{.nombre = std::to_string(k + 1), .cortar = true});

  std::string bytes;
  int linea = 0;
  if (fichero == TFicheroCacaolat::Ventas) {
    const TFiltroCacaolat& f = seleccion_.Filtro();
    bytes += "RESET|#|" + FechaGuiones(DecodeDateTime(f.fechaIni)) + "|#|" +
             FechaGuiones(DecodeDateTime(f.fechaFin)) + "|#|CACAOLAT|#|\r\n";
    ++linea;
  }
  // One moment for the whole file, so every row's withdrawal status is judged against the same
  // time.
  const TDateTime ahora = Now();
  // Reused across rows: each rule below assigns its field, so nothing is left over from the
  // previous row.
  std::vector<TValor> valores(tabla.size());
  std::vector<TProblema> problemas;
  // A dropped run flag also ends the loop, keeping the rows already built in bytes.
  for (size_t fila = 0; fila < total && estado_.EnProceso(); ++fila) {
    ++linea;
    auto campo = [&](int indice) { return seleccion_.Campo(lista, fila, indice); };
    TNumerosVenta numeros;
    if (fichero == TFicheroCacaolat::Ventas)
      numeros = NumerosVenta(Numero(campo(iCantidad)), Numero(campo(iPrecio)), Numero(campo(iDto)));
    bool corregido = false;
    for (size_t k = 0; k < tabla.size(); ++k) {
      std::string& t = valores[k].texto;
      const std::string_view v = campo(indices[k]);
      DateParts p;
      switch (tabla[k].regla) {
        case TRegla::Vacio:
          t.clear();
          break;
        case TRegla::Fijo:
          t = tabla[k].texto;
          break;
        case TRegla::Columna:
          t.assign(v);
          break;
        case TRegla::Baja:
          t = EstadoBaja(v, ahora);
          break;
        case TRegla::Fecha1901:
          t = FechaDesde1901(v);
          break;
        case TRegla::Activo:
          // Any other value, empty included, gives an empty field rather than "BT".
          t = v == "S" ? "AC" : "";
          break;
        case TRegla::SerieNumero:
          // The column texts as they are: series A and number 15 give "A/15".
          t.assign(campo(iSerie));
          t += '/';
          t += campo(iNumero);
          break;
        case TRegla::Anyo:
          t = LeeFecha(v, p) ? std::to_string(p.year) : std::string();
          break;
        case TRegla::Fecha:
          t = LeeFecha(v, p) ? FechaGuiones(p) : std::string();
          break;
        case TRegla::FechaFac:
          // The partner's importer receives a note without invoice as day 0.
          t = FechaGuiones(LeeFecha(v, p) ? p : DecodeDateTime(0));
          break;
        case TRegla::Q:
          t = NumeroCacaolat(numeros.q);
          break;
        case TRegla::P:
          t = NumeroCacaolat(numeros.p);
          break;
        case TRegla::U:
          t = NumeroCacaolat(numeros.u);
          break;
        case TRegla::N:
          t = NumeroCacaolat(numeros.n);
          break;
      }
      // LimpiaValor comes first so it runs on every field; with corregido first, || would skip the
      // cleaning once one field had been corrected.
      corregido = LimpiaValor(t) || corregido;
    }
    // One incidence per row, however many of its fields were cleaned.
    if (corregido)
      estado_.AddIncidencia("Registro corregido en " + nombre + ", línea " + std::to_string(linea) +
                                ": contenía el separador |#| o saltos de línea.",
                            4);
    // Cleared per row, so only this row's problems can stop the file.
    problemas.clear();
    std::string registro = formato.Escribe(diseno, valores, problemas);
    if (!problemas.empty()) {
      // A "?" in place of a character, or a value that makes "|#|" with
      // its neighbour, would reach the partner unseen: the file stops here.
      const TProblema& pr = problemas.front();
      error_ = "Registro no escrito en " + nombre + ", línea " + std::to_string(linea) +
               ", campo " + pr.campo + ": " + pr.texto;
      estado_.AddIncidencia(error_, 4);
      estado_.FinProgreso();
      return false;
    }
    bytes += registro;
    bytes += kFinLinea;
    estado_.Suma(contador);
    // With contador "Rutas" at 12, the status reads "12 rutas exportadas.".
    estado_.SetEstado(std::to_string(estado_.Contador(contador)) + cuentaTexto);
    estado_.EntreRegistros();
  }
  // A stopped run still saves what it built, and the false result makes Genera delete it along
  // with the rest.
  const bool seguir = estado_.EnProceso();
  const bool guardado = Guarda(fichero, bytes);
  estado_.FinProgreso();
  return seguir && guardado;
}

bool TFicherosCacaolat::WriteClasificaciones() {
  estado_.SetEnProceso(true);
  estado_.SetEstado("Exportando tipos de clientes");
  estado_.ProcesaEventos();
  std::string texto;
  // Eleven fixed lines of six fields each, whatever the loaded lists hold.
  for (const auto& [codigo, nombre] : kClasificaciones)
    texto += std::string("AGENTE001|#|") + codigo + "|#|" + nombre + "|#||#||#||#|\r\n";
  std::string bytes;
  TryUtf8ToWin1252(texto, bytes);
  return Guarda(TFicheroCacaolat::Clasificaciones, bytes);
}

bool TFicherosCacaolat::Guarda(TFicheroCacaolat fichero, const std::string& bytes) {
  const std::string ruta = Ruta(fichero);
  // Marked before opening, so Genera also deletes a file whose write failed halfway.
  escritos_[static_cast<size_t>(fichero)] = true;
  // trunc replaces an earlier file of the same name in full.
  std::ofstream salida(ruta, std::ios::binary | std::ios::trunc);
  if (salida) salida.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // close flushes the stream, and the check below sees a failure of either the write or the close.
  if (salida) salida.close();
  if (!salida) {
    // A full disk or a read-only folder: the file is not what was built.
    error_ = "No se pudo escribir el fichero " + ruta + ".";
    estado_.AddIncidencia(error_, 4);
    estado_.SetEstado(error_);
    return false;
  }
  return true;
}

void TFicherosCacaolat::Borra(TFicheroCacaolat fichero) {
  std::error_code ec;
  // The error code swallows failures, so a file that was never created is no error.
  std::filesystem::remove(Ruta(fichero), ec);
}

}  // namespace cacaolat
