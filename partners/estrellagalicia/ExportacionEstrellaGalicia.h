#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/DateTime.h"

namespace db {
class Query;
}

// What we send back to Estrella Galicia: the delivery-note selection the
// filter dialog writes into the export query, and the value rules of the
// export files. Plain C++ over the query's rows, so tests and the benchmark
// run them without a window.
namespace estrellagalicia {

// The five ranges of the filter dialog, as the edits return their texts.
struct TFiltroAlbaranes {
  std::string SerieIni = "0000";
  std::string SerieFin = "9999";
  std::string NumAlbaranIni = "0000000";
  std::string NumAlbaranFin = "9999999";
  TDateTime FechaIni = 0;
  TDateTime FechaFin = 0;
  std::string ClienteIni = "000000";
  std::string ClienteFin = "999999";
  std::string HRIni;
  std::string HRFin = "ZZZZZZZZZ";
};

// The first range whose end lies before its start, 1 (series) to 5 (partner
// customer code), or 0 when all pass. Series, number and customer compare
// as texts, character by character ("10" to "9" passes); dates by value.
int RangoInvertido(const TFiltroAlbaranes& filtro);

// Writes the delivery-note line statement of the export into the query
// (26 lines, 27 with a partner-code range other than the default) and sets
// its 8 or 10 parameters. A series, number or customer text that is no whole
// number raises the conversion error; the query then keeps the new text.
void EscribeConsultaAlbaranes(db::Query& query, const TFiltroAlbaranes& filtro);

// The delegation number by the position chosen in the settings; -1 for a
// position outside the list.
int GetCodigoDelegacion(int posicion);

// Note key: series filled to 2, "/", number filled to 7; never shortened.
std::string ClaveAlbaran(std::string_view serie, std::string_view numero);

// prefix + distributor filled to 12 + "_" + start "YYYYMMDD" + "_" + end +
// "_" + send filled to 3 + ".xml"; longer codes and numbers go whole.
std::string NombreFicheroExport(std::string_view prefijo, std::string_view distribuidor,
                                TDateTime fechaIni, TDateTime fechaFin, std::string_view envio);

// Amounts "######0.##" and rates "#0.##", with the program's decimal comma.
std::string TextoImporte(double valor);
std::string TextoTasa(double valor);

// A tariff price without its VAT when sales prices include it.
double PrecioSinIva(double tarifa, double iva, bool ivaIncPrecios);

// The discounts of one line: a free line (amount 0) gives its tariff price as
// d1 and takes it as its price; any other gives the per-unit discount d2, cut
// by the note's discount percentage.
struct TDescuentoLinea {
  bool Gratuita = false;
  double D1 = 0;
  double D2 = 0;
  double Total = 0;  // what the line adds to the note's total discount
};
// Raises std::runtime_error for a line of quantity 0 and an amount other than
// 0, whose per-unit discount has no value; the file then fails.
TDescuentoLinea DescuentoLinea(double importeTotal, double importeDto, double cantidad,
                               double porDtoNota, double tarifaSinIva,
                               std::string_view claveAlbaran);

// First n characters, not trimmed; cut n: the first n, then blanks and
// control characters gone at both ends. Characters, not bytes: a name is
// never split inside a letter.
std::string Primeros(std::string_view texto, int n);
std::string Corta(std::string_view texto, int n);

// Writes `contenido` as `carpeta`/`nombre`: first under a temporary name in
// the same folder, renamed into place once complete, so a failure never
// leaves a half file under the name (an older file of that name stays).
// Raises std::runtime_error when it cannot.
void GuardaFichero(const std::string& carpeta, const std::string& nombre,
                   const std::string& contenido);

// What the delivery-note file takes besides the selection query.
struct TAjustesExport {
  std::string Distribuidor;  // as typed; filled to 12 in the file
  int Delegacion = -1;       // the number, GetCodigoDelegacion of the position
  std::string Envio;         // the send number text
  std::string FamiliaEnvases;
  bool IvaIncPrecios = false;
  int NDecimales = 2;   // the program's decimals: the invoice's rounding text
  std::string Carpeta;  // where the file is written
};

// Writes the delivery-note file from the selection query (prepared and
// opened when it is not; left open) and answers its name, or the empty text
// when the query has no rows (no file then). `alAlbaran(i)` runs after the
// i-th note (from 0) is in the document, before the file is saved; what it
// raises fails the file. Any failure raises and leaves no file under the
// name. No statement runs per row.
std::string ExportaAlbaranes(db::Query& query, const TAjustesExport& ajustes,
                             const std::function<void(int)>& alAlbaran = {});

// The invoice's rounding as the partner reads it: "0." and one "0" per
// decimal the program keeps; "0.0" with 1 decimal and also with 0.
std::string TextoRedondeo(int decimales);

// Whether the invoice gathers more than one goods-out document (of any
// kind). Series and number come as the selection's texts and go bound as
// integers; a text that is no integer raises the conversion error. One
// execution of one statement, prepared once per connection.
bool EsFacturaResumida(db::Query& query, std::string_view serie, std::string_view numero);

// The summary check the invoice file runs once per invoice, series and
// number as texts.
using TEsFacturaResumida = std::function<bool(const std::string&, const std::string&)>;

// Writes the invoice file from the selection query (opened when it is not;
// left open): the invoiced notes only, one `factura` per run of rows with the
// same invoice key. Answers the name, or the empty text when the query has
// no rows. A selection without invoiced notes still gives a file, with an
// empty list. `alFila` runs after each row. Any failure raises and leaves no
// file under the name; an invoiced note without its invoice series or number
// fails the file.
std::string ExportaFacturas(db::Query& query, const TAjustesExport& ajustes,
                            const TEsFacturaResumida& esResumida,
                            const std::function<void()>& alFila = {});

// Writes the customer file from the selection query (opened when it is not;
// left open): one `cliente` per run of rows with the same customer. Answers
// the name, or the empty text when the query has no rows. `alCliente(i)` runs
// once the i-th customer (from 0) is in the document, before the file is
// saved, and `alFila` after each row; what either raises fails the file. A
// partner type that is not empty and no integer fails the file.
std::string ExportaClientes(db::Query& query, const TAjustesExport& ajustes,
                            const std::function<void(int)>& alCliente = {},
                            const std::function<void()>& alFila = {});

}  // namespace estrellagalicia
