/*
 * Builds the fixed-width records of the Heineken export files (CLIENTES.DAT, ALBAT_00/01/02.DAT,
 * VENTAS.DAT) and writes them to disk. Each Registro* function fills a TRegistroHeineken slot by
 * slot through Escribe, whose TRelleno decides how a value is checked, cut and padded before Pon
 * copies its Windows-1252 bytes in at a 1-based position. Numbers go through NumeroConSigno: a
 * sign byte and then zero-padded digits. Files are written first under a temporary name by
 * TFicheroTemporal and only take the export name when Coloca renames them, so the archive never
 * packs a half-written file.
 */
#include "partners/heineken/EscritorHeineken.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "platform/core/DateTime.h"
#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "util/uStringsUtils.h"

namespace fs = std::filesystem;

namespace heineken {

// The size is checked in Windows-1252 bytes, not UTF-8: "Peña" is 5 bytes in UTF-8 but 4 in the
// file, so it fits a width of 4. A value that does not fit raises an Exception naming the value,
// the field and the width, and nothing is written.
std::string Ceros(std::string_view valor, int ancho, std::string_view campo) {
  // Counted in characters of the file, so in Windows-1252 bytes.
  if (Utf8ToWin1252(valor).size() > static_cast<size_t>(ancho))
    throw Exception("El valor '" + std::string(valor) + "' del campo '" + std::string(campo) +
                    "' no cabe en " + std::to_string(ancho) + " posiciones.");
  return PadLeft(valor, "0", ancho);
}

// Every ',', '.' and '-' is dropped from the formatted text, so the digit count is fixed by the
// format. If FormatFloat gives "-12.500", the digits are "12500", and a width of 16 yields "1"
// followed by those digits zero-padded to 15, that is "1000000000012500".
std::string NumeroConSigno(double valor, std::string_view formato, int ancho,
                           std::string_view campo) {
  std::string digitos;
  for (char c : FormatFloat(formato, valor))
    if (c != ',' && c != '.' && c != '-') digitos += c;
  return (valor < 0 ? "1" : "0") + Ceros(digitos, ancho - 1, campo);
}

// `inicio` is 1-based. A start past the record's end writes nothing. At most `ancho` bytes are
// copied, clipped at the record's end, and a shorter value leaves the rest of the slot as it was.
void TRegistroHeineken::Pon(int inicio, int ancho, std::string_view bytes) {
  const size_t desde = static_cast<size_t>(inicio - 1);
  if (desde >= texto_.size()) return;
  size_t n = std::min(bytes.size(), static_cast<size_t>(ancho));
  n = std::min(n, texto_.size() - desde);
  texto_.replace(desde, n, bytes.substr(0, n));
}

// Only Ceros raises on a value that is too long. Texto and Fijo are cut silently by Pon, and
// TextoCeros keeps the first `ancho` bytes before padding.
void TRegistroHeineken::Escribe(const TCampoHeineken& c, std::string_view valor) {
  const int ancho = c.campo.ancho;
  switch (c.relleno) {
    case TRelleno::Ceros:
      // Ceros pads the UTF-8 text, so the length check runs before the conversion to Windows-1252.
      Pon(c.campo.inicio, ancho, Utf8ToWin1252(Ceros(valor, ancho, c.campo.nombre)));
      break;
    case TRelleno::Texto:
    case TRelleno::Fijo:
      Pon(c.campo.inicio, ancho, Utf8ToWin1252(valor));
      break;
    case TRelleno::TextoCeros: {
      std::string bytes = Utf8ToWin1252(valor);
      if (bytes.size() > static_cast<size_t>(ancho)) bytes.resize(static_cast<size_t>(ancho));
      Pon(c.campo.inicio, ancho, PadLeft(bytes, "0", ancho));
      break;
    }
  }
}

// The transmission code is glued to the file name with no separator: "123" and "VENTAS.DAT" give
// "123VENTAS.DAT", the form the packer looks for.
std::string NombreExportacion(std::string_view codigoTransmision, std::string_view fichero) {
  return std::string(codigoTransmision) + std::string(fichero);
}

namespace {

[[noreturn]] void FallaFichero(const fs::path& destino, const std::string& porque) {
  throw Exception("No se puede escribir el fichero " + destino.string() + ": " + porque);
}

}  // namespace

// The folder is created first. Each record is written followed by "\r\n" to a file named
// "~<nombre>.<pid>.<n>.tmp". The process id and the atomic counter keep two writers, in two
// processes or in one, from sharing a temporary. Errors name the destination, not the temporary.
TFicheroTemporal::TFicheroTemporal(const std::string& carpeta, const std::string& nombre,
                                   const std::vector<std::string>& registros)
    : destino_(fs::path(carpeta) / nombre) {
  std::error_code ec;
  fs::create_directories(carpeta, ec);
  if (ec) FallaFichero(destino_, ec.message());
  // Never one of the names the archive packs: an interrupted run leaves at
  // most this stray file behind, not a half-written export.
  static std::atomic<int> serie{0};
  temporal_ = fs::path(carpeta) / ("~" + nombre + "." + std::to_string(::getpid()) + "." +
                                   std::to_string(++serie) + ".tmp");
  std::ofstream f(temporal_, std::ios::binary | std::ios::trunc);
  if (!f) FallaFichero(destino_, "no se puede crear");
  for (const std::string& r : registros) {
    f.write(r.data(), static_cast<std::streamsize>(r.size()));
    f.write("\r\n", 2);
  }
  // Flushing before the check makes a buffered write error show up here, before the file can be
  // placed. The stream is closed before the remove, and the partial temporary is deleted before
  // raising.
  f.flush();
  if (!f) {
    f.close();
    fs::remove(temporal_, ec);
    FallaFichero(destino_, "error de escritura");
  }
}

// If the object dies without a successful Coloca (an exception in between, or no call at all), its
// temporary is removed. Errors are ignored.
TFicheroTemporal::~TFicheroTemporal() {
  if (colocado_) return;
  std::error_code ignora;
  fs::remove(temporal_, ignora);
}

// The rename stays within one folder and replaces an existing file of that name. `colocado_` is
// set only after it succeeds, so a failed rename still lets the destructor remove the temporary.
void TFicheroTemporal::Coloca() {
  std::error_code ec;
  fs::rename(temporal_, destino_, ec);
  if (ec) FallaFichero(destino_, ec.message());
  colocado_ = true;
}

// If Coloca raises, the temporary object is destroyed when the statement ends, which removes its
// file.
void GuardaFichero(const std::string& carpeta, const std::string& nombre,
                   const std::vector<std::string>& registros) {
  TFicheroTemporal(carpeta, nombre, registros).Coloca();
}

// ---- CLIENTES.DAT

namespace {

using R = TRelleno;

// Ceros and TextoCeros slots are also marked right-aligned with '0' fill in the generic field
// description. Texto and Fijo keep its defaults.
TCampoHeineken F(const char* nombre, int inicio, int ancho, TRelleno relleno) {
  TCampoHeineken c;
  c.campo.nombre = nombre;
  c.campo.inicio = inicio;
  c.campo.ancho = ancho;
  c.relleno = relleno;
  if (relleno == R::Ceros || relleno == R::TextoCeros) {
    c.campo.alineacion = TAlineacion::Derecha;
    c.campo.relleno = '0';
  }
  return c;
}

// The record's slots, in the order of the values RegistroCliente hands.
const std::vector<TCampoHeineken>& CamposCliente() {
  // The 25 slots run without gaps from position 1 to 369. They must match the `valores` array of
  // RegistroCliente index by index, since a missing or extra entry would shift every later value
  // into the wrong slot.
  static const std::vector<TCampoHeineken> campos = {
      F(kCampoConcesionario, 1, 10, R::Ceros),
      F("Fecha Alta", 11, 4, R::Ceros),
      F("Fecha Alta", 15, 2, R::Ceros),
      F("Fecha Alta", 17, 2, R::Ceros),
      F("Tipo", 19, 1, R::Ceros),
      F("", 20, 2, R::Fijo),
      F("Cod. Cliente", 22, 8, R::Ceros),
      F("CIF", 30, 9, R::Texto),
      F("Establ.", 39, 2, R::Ceros),
      F("Nombre", 41, 30, R::Texto),
      F("Razon Social", 71, 30, R::Texto),
      F("Dirección", 101, 30, R::Texto),
      F("Cod. Postal", 131, 5, R::TextoCeros),
      F("Población", 136, 20, R::Texto),
      F("", 156, 8, R::Fijo),
      F("Teléfono", 164, 9, R::TextoCeros),
      F("Fax", 173, 9, R::TextoCeros),
      F("Situación", 182, 1, R::Fijo),
      F("", 183, 96, R::Fijo),
      F("Cod. Vendedor", 279, 10, R::TextoCeros),
      F("Vendedor", 289, 30, R::Texto),
      F("Cod.Ruta", 319, 10, R::Ceros),
      F("Ruta", 329, 30, R::Texto),
      F("", 359, 10, R::Fijo),
      F("", 369, 1, R::Fijo),
  };
  return campos;
}

// A start past the end gives an empty string, and a length past the end is clipped, so a short or
// empty cell never raises here.
std::string Trozo(std::string_view texto, size_t desde, size_t largo) {
  return desde < texto.size() ? std::string(texto.substr(desde, largo)) : std::string();
}

// The date of a list cell (dd/mm/yyyy, maybe followed by a time); an empty
// cell has none. Raises the conversion error for anything else.
bool FechaCelda(std::string_view celda, TDateTime& fecha) {
  // The parts are read by position: "01/02/2024 10:00" gives year "2024", month "02" and day "01",
  // and the time is ignored. A part cut short is zero-padded, so "01/02/20" gives year 0020.
  if (celda.empty()) return false;
  fecha = EncodeDate(StrToInt(PadLeft(Trozo(celda, 6, 4), "0", 4)),
                     StrToInt(PadLeft(Trozo(celda, 3, 2), "0", 2)),
                     StrToInt(PadLeft(Trozo(celda, 0, 2), "0", 2)));
  return true;
}

// Each part is converted whole, with no padding or cutting.
TDateTime FechaRango(const std::string& anio, const std::string& mes, const std::string& dia) {
  return EncodeDate(StrToInt(anio), StrToInt(mes), StrToInt(dia));
}

}  // namespace

std::string RegistroCliente(const std::vector<std::string_view>& celdas,
                            const TParametrosClientes& p) {
  // A column index past the row's end reads as an empty cell, so a short row gives empty fields
  // instead of reading out of range.
  auto celda = [&](int i) {
    return static_cast<size_t>(i) < celdas.size() ? celdas[static_cast<size_t>(i)]
                                                  : std::string_view();
  };
  // The flag first: a bad date stops the row before anything is written.
  const TDateTime inicio = FechaRango(p.anioIni, p.mesIni, p.diaIni);
  const TDateTime fin = FechaRango(p.anioFin, p.mesFin, p.diaFin);
  TDateTime alta = 0, modificacion = 0;
  const bool hayAlta = FechaCelda(celda(ceFechaAlta), alta);
  const bool hayModificacion = FechaCelda(celda(ceFechaModif), modificacion);
  std::string marca;
  // The bounds are inclusive. The registration date wins over the modification date. When neither
  // falls in the range, `marca` stays empty and position 369 is left as the record was.
  if (hayAlta && inicio <= alta && alta <= fin)
    marca = "A";
  else if (hayModificacion && inicio <= modificacion && modificacion <= fin)
    marca = "M";

  const std::string_view fechaAlta = celda(ceFechaAlta);
  // The route code is cut to its first 10 bytes and trimmed before the Ceros slot sees it, so a
  // longer code is shortened here instead of raising.
  const std::string codRuta = Trim(Trozo(celda(ceCodRuta), 0, 10));
  const std::string valores[] = {
      p.concesionario,
      Trozo(fechaAlta, 6, 4),
      Trozo(fechaAlta, 3, 2),
      Trozo(fechaAlta, 0, 2),
      std::string(celda(ceTipo)),
      "00",
      std::string(celda(ceCodCliente)),
      std::string(celda(ceCif)),
      std::string(celda(ceEstablecimiento)),
      std::string(celda(p.nombreInvertir ? ceRazonSocial : ceNombre)),
      std::string(celda(p.nombreInvertir ? ceNombre : ceRazonSocial)),
      std::string(celda(ceDireccion)),
      std::string(celda(ceCodPostal)),
      std::string(celda(cePoblacion)),
      "00000000",
      std::string(celda(ceTelefono)),
      std::string(celda(ceFax)),
      celda(ceSituacion) == "Activo" ? "A" : "I",
      " 0" +
          [] {
            // The result is " 0" + 7 × 11 + 2 + 15 = 96 bytes, exactly the Fijo slot at 183.
            std::string s;
            for (int i = 0; i < 7; ++i) s += "  000000000";
            return s + "  " + std::string(15, '0');
          }(),
      std::string(celda(ceCodVendedor)),
      std::string(celda(ceVendedor)),
      codRuta,
      std::string(celda(ceRuta)),
      "0000000000",
      marca,
  };
  TRegistroHeineken registro(kLargoCliente);
  const auto& campos = CamposCliente();
  // Slot i takes value i. A Ceros slot that raises stops the row with the exception, with no
  // partial record returned.
  for (size_t i = 0; i < campos.size(); ++i) registro.Escribe(campos[i], valores[i]);
  return registro.Texto();
}

}  // namespace heineken

// ---- ALBAT_02.DAT, ALBAT_01.DAT, ALBAT_00.DAT

namespace heineken {

namespace {

constexpr const char* kCampoResumen = "Siguiente albarán resumen";
constexpr const char* kCampoSerieEnvio = "Serie envío a Heineken";
// Three decimals: a quantity of 1 becomes digits "1000".
constexpr const char* kFormatoCantidad = "###########0.##0";

// The send date and the kind, the same in the line and summary records.
const TCampoHeineken kAnioEnvio = F("Fecha Env.", 27, 4, R::Ceros);
const TCampoHeineken kMesEnvio = F("Fecha Env.", 31, 2, R::Ceros);
const TCampoHeineken kDiaEnvio = F("Fecha Env.", 33, 2, R::Ceros);
const TCampoHeineken kTipo = F("Tipo", 53, 1, R::Fijo);
// Fijo, because CantidadAlbaran already returns exactly 16 bytes, sign included.
const TCampoHeineken kCantidad = F("Cantidad", 54, 16, R::Fijo);
const TCampoHeineken kLote = F("Lote", 90, 15, R::Texto);

// Transmission types 0 and 2 write "V", and every other value writes "D".
std::string Tipo(const TParametrosAlbaranes& p) {
  return p.tipoTransmision == 0 || p.tipoTransmision == 2 ? "V" : "D";
}

std::string_view Celda(const std::vector<std::string_view>& celdas, int i) {
  return static_cast<size_t>(i) < celdas.size() ? celdas[static_cast<size_t>(i)]
                                                : std::string_view();
}

// Year, month and day of a date text (dd/mm/yyyy), each as cut.
void EscribeFecha(TRegistroHeineken& r, std::string_view fecha, int inicio, const char* campo) {
  // Texto slots: the date pieces are copied as cut, with no check or padding, so an empty date
  // leaves all 8 positions untouched.
  r.Escribe(F(campo, inicio, 4, R::Texto), Trozo(fecha, 6, 4));
  r.Escribe(F(campo, inicio + 4, 2, R::Texto), Trozo(fecha, 3, 2));
  r.Escribe(F(campo, inicio + 6, 2, R::Texto), Trozo(fecha, 0, 2));
}

}  // namespace

// "12/3456" gives 12. Without a '/', the whole text is converted.
int SerieNota(std::string_view numAlbaran) {
  return StrToInt(std::string(numAlbaran.substr(0, numAlbaran.find('/'))));
}

// "12/3456" gives "3456". Without a '/', the result is empty, and the Ceros slot then receives an
// empty value.
std::string NumeroNota(std::string_view numAlbaran) {
  const size_t barra = numAlbaran.find('/');
  return barra == std::string_view::npos ? std::string()
                                         : std::string(numAlbaran.substr(barra + 1));
}

std::string CantidadAlbaran(double cantidad) {
  return NumeroConSigno(cantidad, kFormatoCantidad, 16, "Cantidad");
}

std::string RegistroAlbat02(const std::vector<std::string_view>& celdas,
                            const TParametrosAlbaranes& p) {
  const std::string_view numAlbaran = Celda(celdas, caeNumAlbaran);
  const double cantidad = StrToFloat(Trim(std::string(Celda(celdas, caeCantidad))));
  // Positions 70-89 are never written here and keep the record's initial content.
  TRegistroHeineken r(kLargoAlbaran);
  r.Escribe(F("Num. Albarán", 1, 6, R::Ceros), NumeroNota(numAlbaran));
  r.Escribe(F(kCampoSerieEnvio, 7, 2, R::Ceros), p.serieEnvio);
  r.Escribe(F("Cliente HESA", 9, 10, R::Ceros), Celda(celdas, caeClienteHesa));
  EscribeFecha(r, Celda(celdas, caeFechaAlb), 19, "Fecha Alb.");
  r.Escribe(kAnioEnvio, p.anioEnvio);
  r.Escribe(kMesEnvio, p.mesEnvio);
  r.Escribe(kDiaEnvio, p.diaEnvio);
  r.Escribe(F("Cod. Artículo HESA", 35, 18, R::Ceros), Celda(celdas, caeArticuloHesa));
  r.Escribe(kTipo, Tipo(p));
  r.Escribe(kCantidad, CantidadAlbaran(cantidad));
  r.Escribe(kLote, Celda(celdas, caeLote));
  return r.Texto();
}

std::string RegistroAlbat01(std::string_view fecha, std::string_view referencia, double cantidad,
                            std::string_view lote, const TParametrosAlbaranes& p) {
  TRegistroHeineken r(kLargoAlbaran);
  // Positions 19-104 match the ALBAT_02 line layout, but 1-18 hold the summary number and the
  // distributor instead of note, series and customer.
  r.Escribe(F(kCampoResumen, 1, 8, R::Ceros), p.resumen);
  r.Escribe(F(kCampoConcesionario, 9, 10, R::Ceros), p.concesionario);
  EscribeFecha(r, fecha, 19, "FECHA");
  r.Escribe(kAnioEnvio, p.anioEnvio);
  r.Escribe(kMesEnvio, p.mesEnvio);
  r.Escribe(kDiaEnvio, p.diaEnvio);
  r.Escribe(F("REFPROVEEDOR", 35, 18, R::Ceros), referencia);
  r.Escribe(kTipo, Tipo(p));
  // Our summary note is what the distributor hands on: its sign is turned.
  r.Escribe(kCantidad, CantidadAlbaran(-cantidad));
  r.Escribe(kLote, lote);
  return r.Texto();
}

std::string RegistroAlbat00(const std::vector<std::string_view>& celdas,
                            const TParametrosAlbaranes& p) {
  // The header's send date sits at 9-16, not 27-34 as in the line records, so it cannot reuse
  // kAnioEnvio and the others.
  TRegistroHeineken r(kLargoCabeceraAlbaran);
  EscribeFecha(r, Celda(celdas, caeFechaAlb), 1, "Fecha Alb.");
  r.Escribe(F("Fecha Env.", 9, 4, R::Ceros), p.anioEnvio);
  r.Escribe(F("Fecha Env.", 13, 2, R::Ceros), p.mesEnvio);
  r.Escribe(F("Fecha Env.", 15, 2, R::Ceros), p.diaEnvio);
  r.Escribe(F(kCampoResumen, 17, 8, R::Ceros), p.resumen);
  r.Escribe(F(kCampoConcesionario, 25, 10, R::Ceros), p.concesionario);
  r.Escribe(F("Num. Albarán", 35, 6, R::Ceros), NumeroNota(Celda(celdas, caeNumAlbaran)));
  r.Escribe(F(kCampoSerieEnvio, 41, 2, R::Ceros), p.serieEnvio);
  r.Escribe(F("Cliente HESA", 43, 10, R::Ceros), Celda(celdas, caeClienteHesa));
  r.Escribe(F("Tipo Cliente HESA", 53, 1, R::Texto), Celda(celdas, caeTipoClienteHesa));
  r.Escribe(F(kCampoConcesionario, 54, 10, R::Ceros), p.concesionario);
  return r.Texto();
}

}  // namespace heineken

// ---- VENTAS.DAT

namespace heineken {

namespace {

constexpr const char* kFormatoUnidades = "###########0.##0";
// Two decimals: 12.5 becomes digits "1250", padded to 13 after the sign.
constexpr const char* kFormatoImporte = "##########0.#0";

std::string UnidadesVenta(double unidades, std::string_view campo) {
  return NumeroConSigno(unidades, kFormatoUnidades, 16, campo);
}

// Positions 1-58 and 207-208, the same in a group's record and a closing.
void EscribeCabeceraVenta(TRegistroHeineken& r, const TParametrosVentas& p, std::string_view anio,
                          std::string_view mes, std::string_view tipo, std::string_view cliente,
                          std::string_view referencia, R relleno) {
  r.Escribe(F(kCampoConcesionario, 1, 10, R::Ceros), p.concesionario);
  r.Escribe(F("Fecha", 11, 4, relleno), anio);
  r.Escribe(F("Fecha", 15, 2, relleno), mes);
  r.Escribe(F("Tipo Cli.", 17, 1, R::Ceros), tipo);
  r.Escribe(F("", 18, 2, R::Fijo), "00");
  r.Escribe(F("Cod. Cli.", 20, 8, R::Ceros), cliente);
  r.Escribe(F("", 28, 10, R::Fijo), "0000000000");
  r.Escribe(F("", 38, 3, R::Fijo), "EUR");
  r.Escribe(F("Ref. HESA", 41, 18, R::Ceros), referencia);
  // A whole-month send writes "99" in place of the send day.
  r.Escribe(F("Fecha Env.", 207, 2, R::Ceros), p.mesCompleto ? "99" : p.diaEnvio);
}

}  // namespace

double NumeroCelda(std::string_view celda) {
  // The euro sign and the surrounding spaces are removed before conversion, so "12,50 €" is
  // converted as "12,50".
  return StrToFloat(Trim(StringReplaceAll(std::string(celda), "€", "")));
}

// Promotion units and amounts count twice: into the delivered totals and into their own. A row
// with 10 delivered and 2 promotional units adds 12 to udsEntregadas and 2 to udsPromocion.
void TSumasVenta::Suma(const std::vector<std::string_view>& c) {
  auto n = [&](int i) { return NumeroCelda(Celda(c, i)); };
  const double udsProm = n(cveUdsProm), impProm = n(cveImpProm);
  udsEntregadas += n(cveUdsEntreg) + udsProm;
  impEntregado += n(cveImpEnt) + impProm;
  udsDevueltas += n(cveUdsDev);
  impDevuelto += n(cveImpDev);
  udsPromocion += udsProm;
  impPromocion += impProm;
  descuento += n(cveImpDto);
}

std::string ImporteVenta(double importe, std::string_view campo) {
  return NumeroConSigno(importe, kFormatoImporte, 14, campo);
}

std::string RegistroVenta(const std::vector<std::string_view>& primera, const TSumasVenta& s,
                          std::string_view rapel, const TParametrosVentas& p) {
  // Year, month, customer and reference come from the group's first row only. The date is cut as
  // text (R::Texto), not validated.
  const std::string_view fecha = Celda(primera, cveFecha);
  TRegistroHeineken r(kLargoVenta);
  EscribeCabeceraVenta(r, p, Trozo(fecha, 6, 4), Trozo(fecha, 3, 2), Celda(primera, cveTipoCli),
                       Celda(primera, cveCodCli), Celda(primera, cveRefHesa), R::Texto);
  r.Escribe(F("Uds. Entreg.", 59, 16, R::Fijo), UnidadesVenta(s.udsEntregadas, "Uds. Entreg."));
  r.Escribe(F("Uds. Dev.", 75, 16, R::Fijo), UnidadesVenta(s.udsDevueltas, "Uds. Dev."));
  r.Escribe(F("Uds. Prom.", 91, 16, R::Fijo), UnidadesVenta(s.udsPromocion, "Uds. Prom."));
  r.Escribe(F("", 107, 16, R::Fijo), std::string(16, '0'));
  r.Escribe(F("Imp. Ent.", 123, 14, R::Fijo), ImporteVenta(s.impEntregado, "Imp. Ent."));
  r.Escribe(F("Imp. Dev.", 137, 14, R::Fijo), ImporteVenta(s.impDevuelto, "Imp. Dev."));
  r.Escribe(F("Imp. Prom.", 151, 14, R::Fijo), ImporteVenta(s.impPromocion, "Imp. Prom."));
  r.Escribe(F("", 165, 14, R::Fijo), std::string(14, '0'));
  r.Escribe(F("Imp. Dto.", 179, 14, R::Fijo), ImporteVenta(s.descuento, "Imp. Dto."));
  // The rapel text is copied as given into its 14 bytes, so the caller must pass it already
  // formatted (ImporteVenta gives that width).
  r.Escribe(F("Rapel", 193, 14, R::Fijo), rapel);
  return r.Texto();
}

// A closing takes the send year and month instead of a sale's date, zero-padded. All of 59-192 is
// zeros, and only the rapel amount carries a value.
std::string RegistroCierreRapel(const TCierreRapel& c, const TParametrosVentas& p) {
  TRegistroHeineken r(kLargoVenta);
  EscribeCabeceraVenta(r, p, p.anioEnvio, p.mesEnvio, c.tipoCliente, c.cliente, c.referencia,
                       R::Ceros);
  r.Escribe(F("", 59, 134, R::Fijo), std::string(134, '0'));
  r.Escribe(F("Rapel", 193, 14, R::Fijo), ImporteVenta(c.importe));
  return r.Texto();
}

}  // namespace heineken
