#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "partners/core/CampoRegistro.h"

// The records we send Heineken (the customer, delivery-note and sales files)
// are fixed-width lines written field by field into slots. Every field is a
// row of a table (`TCampo`: caption as name, position and width) and one of
// the kinds below; the record starts as blanks and each value lands at its
// own position, so a text longer than its slot loses its tail.
//
// The records are kept in Windows-1252, one byte per character, so that the
// positions Heineken counts are the byte offsets we write at: each value is
// converted when it goes into its slot.
namespace heineken {

// How a value fills its slot.
enum class TRelleno {
  Ceros,       // left-padded with "0"; a value longer than the slot is refused
  Texto,       // first n characters, blank-filled
  TextoCeros,  // first n characters, then left-padded with "0"
  Fijo,        // a literal of the slot's width
};

struct TCampoHeineken {
  TCampo campo;  // nombre: the caption a refusal names
  TRelleno relleno = TRelleno::Texto;
};

// The dealer code's name in a refusal: it comes from an edit, not a column.
inline constexpr const char* kCampoConcesionario = "Código concesionario";

// `valor` left-padded with "0" to `ancho`; never cut. A longer value raises
// Exception "El valor '<valor>' del campo '<campo>' no cabe en <ancho>
// posiciones.": the file would be shifted from there on.
std::string Ceros(std::string_view valor, int ancho, std::string_view campo);

// A signed quantity or amount: "1" below zero, else "0", then the digits of
// FormatFloat(formato, valor) without ",", "." and "-", zero-padded to
// `ancho` - 1 (refused as Ceros refuses when longer).
std::string NumeroConSigno(double valor, std::string_view formato, int ancho,
                           std::string_view campo);

class TRegistroHeineken {
public:
  explicit TRegistroHeineken(int largo) : texto_(static_cast<size_t>(largo), ' ') {}
  // Writes the UTF-8 `valor` into the field's slot as its kind says.
  void Escribe(const TCampoHeineken& campo, std::string_view valor);
  // The record, in Windows-1252, exactly its length.
  const std::string& Texto() const { return texto_; }

private:
  void Pon(int inicio, int ancho, std::string_view bytes);
  std::string texto_;
};

// The name of an export file: the transmission code and the file's name.
std::string NombreExportacion(std::string_view codigoTransmision, std::string_view fichero);

// Writes `registros` (Windows-1252) to `carpeta`/`nombre`, each followed by
// CR LF, no byte-order mark. The folder is created with its parents. The
// bytes go to a temporary file of the folder that is renamed into place, so a
// failed write leaves an existing file as it was. Raises Exception with the
// file's path when anything fails.
void GuardaFichero(const std::string& carpeta, const std::string& nombre,
                   const std::vector<std::string>& registros);

// The same file held back: written under a temporary name of its folder
// (never one the archive packs), moved into place by Coloca() and removed
// when dropped unplaced. An export that writes several files and a database
// change together places them only once the change is committed, so a run
// that fails leaves every file on disk as it was.
class TFicheroTemporal {
public:
  // Writes the records (as GuardaFichero); raises Exception with the path.
  TFicheroTemporal(const std::string& carpeta, const std::string& nombre,
                   const std::vector<std::string>& registros);
  ~TFicheroTemporal();
  TFicheroTemporal(const TFicheroTemporal&) = delete;
  TFicheroTemporal& operator=(const TFicheroTemporal&) = delete;

  // Replaces the final file with this one; raises Exception with the path.
  void Coloca();
  const std::filesystem::path& Temporal() const { return temporal_; }
  const std::filesystem::path& Destino() const { return destino_; }

private:
  std::filesystem::path destino_;
  std::filesystem::path temporal_;
  bool colocado_ = false;
};

// ---- CLIENTES.DAT

inline constexpr int kLargoCliente = 369;

// The cells of a row of the customer export list, after the caption.
enum TCeldaClienteExport {
  ceFechaAlta,
  ceTipo,
  ceCodCliente,
  ceCodHesa,
  ceCif,
  ceEstablecimiento,
  ceNombre,
  ceRazonSocial,
  ceDireccion,
  ceCodPostal,
  cePoblacion,
  ceTelefono,
  ceFax,
  ceSituacion,
  ceCodVendedor,
  ceVendedor,
  ceCodRuta,
  ceRuta,
  ceFechaModif,
  kCeldasClienteExport
};

// What the customer record takes from the window besides the row.
struct TParametrosClientes {
  std::string concesionario;    // edCodigoConcesionario
  bool nombreInvertir = false;  // cbNombreInvertir
  // The filter's range, as the six texts it hands back.
  std::string anioIni, mesIni, diaIni, anioFin, mesFin, diaFin;
};

// One record of the customer file from a row's cells (TCeldaClienteExport
// order). Raises Exception for a date that is not
// one, a range that is no date or a value that does not fit its slot. An
// empty date cell is outside the range.
std::string RegistroCliente(const std::vector<std::string_view>& celdas,
                            const TParametrosClientes& p);

// ---- ALBAT_02.DAT, ALBAT_01.DAT, ALBAT_00.DAT

inline constexpr const char* kFicheroAlbat02 = "ALBAT_02.DAT";
inline constexpr const char* kFicheroAlbat01 = "ALBAT_01.DAT";
inline constexpr const char* kFicheroAlbat00 = "ALBAT_00.DAT";
inline constexpr int kLargoAlbaran = 104;  // the line and summary records
inline constexpr int kLargoCabeceraAlbaran = 63;

// The cells of a row of the delivery-note export list, after the caption.
enum TCeldaAlbaranExport {
  caeNumAlbaran,  // series, "/", note number
  caeClienteHesa,
  caeFechaAlb,
  caeFechaEnv,
  caeArticuloHesa,
  caeArticulo,
  caeTipo,
  caeCantidad,
  caeTipoClienteHesa,
  caeNumLinea,
  caeLote,
  kCeldasAlbaranExport
};

// What the delivery-note records take from the window besides the row.
struct TParametrosAlbaranes {
  std::string resumen;        // edSiguienteAlbaranResumen
  std::string concesionario;  // edCodigoConcesionario
  std::string serieEnvio;     // the stored setting SerieEnvioHeineken
  std::string anioEnvio, mesEnvio, diaEnvio;
  int tipoTransmision = 0;  // 0 and 2 sales, 1 and 3 returns
};

// The series (before the "/") and the note number (after it) of a
// "Num. Albarán" cell; the number stays text, as the files take it.
int SerieNota(std::string_view numAlbaran);
std::string NumeroNota(std::string_view numAlbaran);

// A quantity as the three files carry it: its sign and 15 digits with three
// decimals ("0" "000000000012500" for 12.5).
std::string CantidadAlbaran(double cantidad);

// The line record of ALBAT_02.DAT from a row's cells (TCeldaAlbaranExport
// order). Raises Exception for a quantity that is no number or a value that
// does not fit its slot.
std::string RegistroAlbat02(const std::vector<std::string_view>& celdas,
                            const TParametrosAlbaranes& p);
// The summary record of ALBAT_01.DAT from a row of the grouped query: the
// group's date as a list cell shows it, reference, summed quantity (written
// with its sign turned) and lot.
std::string RegistroAlbat01(std::string_view fecha, std::string_view referencia, double cantidad,
                            std::string_view lote, const TParametrosAlbaranes& p);
// The header record of ALBAT_00.DAT from the first row of a note.
std::string RegistroAlbat00(const std::vector<std::string_view>& celdas,
                            const TParametrosAlbaranes& p);

// ---- VENTAS.DAT

inline constexpr const char* kFicheroVentas = "VENTAS.DAT";
inline constexpr int kLargoVenta = 208;
// Positions 193-206 of a group without a rebate paid.
inline constexpr const char* kSinRapel = "00000000000000";

// The cells of a row of the sales export list, after the caption; the last
// two have no column.
enum TCeldaVentaExport {
  cveFecha,
  cveTipoCli,
  cveCodCli,
  cveArticulo,
  cveRefHesa,
  cveUdsEntreg,
  cveImpEnt,
  cveUdsDev,
  cveImpDev,
  cveUdsProm,
  cveImpProm,
  cveImpDto,
  cveRapelCodigo,
  cveRapelGenerado,
  kCeldasVentaExport
};

// A quantity or amount cell as a number: every "€" removed, trimmed, read
// with the decimal comma. Raises Exception for anything else.
double NumeroCelda(std::string_view celda);

// The sums of a group of rows of one customer and article.
struct TSumasVenta {
  double udsEntregadas = 0;  // delivered plus promotional
  double impEntregado = 0;
  double udsDevueltas = 0;
  double impDevuelto = 0;
  double udsPromocion = 0;
  double impPromocion = 0;
  double descuento = 0;
  // Adds a row's cells (TCeldaVentaExport order).
  void Suma(const std::vector<std::string_view>& celdas);
};

// What the sales records take from the window besides the rows.
struct TParametrosVentas {
  std::string concesionario;  // edCodigoConcesionario
  bool mesCompleto = true;
  std::string anioEnvio, mesEnvio, diaEnvio;
};

// Sign and 13 digits of an amount with two decimals ("0" "0000000002550"
// for 25.5): the rebate field of an amount paid.
std::string ImporteVenta(double importe, std::string_view campo = "Rapel");

// The record of a group: the first row's cells, the group's sums and the
// text of positions 193-206 (kSinRapel or ImporteVenta of what was paid).
// Raises Exception for a value that does not fit its slot.
std::string RegistroVenta(const std::vector<std::string_view>& primera, const TSumasVenta& sumas,
                          std::string_view rapel, const TParametrosVentas& p);

// A rebate closed with an amount, as its closing record carries it.
struct TCierreRapel {
  std::string tipoCliente;  // the customer's TIPOCLIENTE_HEINEKEN
  std::string cliente;      // the customer's code
  std::string referencia;   // Heineken's article reference; "" for none
  double importe = 0;       // paid at closing
};
std::string RegistroCierreRapel(const TCierreRapel& cierre, const TParametrosVentas& p);

}  // namespace heineken
