#pragma once
#include <functional>
#include <string>
#include <vector>

#include "partners/heineken/EscritorHeineken.h"
#include "platform/core/DateTime.h"

namespace db {
class Query;
class Statement;
}  // namespace db

// The export steps we run against the company database for Heineken,
// without a window: the three filters' queries, the summary-note stamp on
// each delivery-note line sent, and the rebates' payment and closing that go
// with the sales file. The window reads its filter dialogs into the structs
// below and answers the rebate question through a hook.
namespace heineken {

// The Heineken code range of a filter whose end is this is no range at all:
// customers without a code are listed too.
inline constexpr const char* kFinCodigoHeineken = "ZZZZZZZZZ";

// ---- the customer filter

struct TFiltroClientesExport {
  long long clienteIni = 0;
  long long clienteFin = 999999;
  std::string hesaIni;
  std::string hesaFin = kFinCodigoHeineken;
  TDateTime altaIni = 0;  // registered or changed from this day …
  TDateTime altaFin = 0;  // … to the whole of this one
  std::string tipoIni = "0";
  std::string tipoFin = "1";
  std::string grupo;  // empty: every group
};

// The statement's text; every value of the filter is a parameter of it.
std::string SqlFiltroClientes(const TFiltroClientesExport& filtro);
// Sets the query's statement and binds the filter; the query is prepared.
void PreparaFiltroClientes(db::Query& query, const TFiltroClientesExport& filtro);

// ---- the delivery-note filter

// The transmission types in the order the filter offers them: the customer
// types each takes and the line condition that tells sales from returns.
struct TTipoTransmision {
  const char* item;
  const char* tipoIni;
  const char* tipoFin;
  const char* clausula;
};
extern const TTipoTransmision kTiposTransmision[4];

struct TFiltroAlbaranesExport {
  long long serieIni = 0;
  long long serieFin = 0;
  long long numeroIni = 0;
  long long numeroFin = 0;
  TDateTime fechaIni = 0;
  TDateTime fechaFin = 0;
  long long clienteIni = 0;
  long long clienteFin = 0;
  std::string hesaIni;
  std::string hesaFin = kFinCodigoHeineken;
  std::string tipoIni;
  std::string tipoFin;
  std::string grupo;
  bool incluirTraspasadas = false;  // lines already in a summary note too
  int tipoTransmision = -1;         // an index of kTiposTransmision; -1: none
  std::string proveedor = "0";      // "0": every supplier
  std::string propiedadLote = "0";  // the line property that holds the lot
};

std::string SqlFiltroAlbaranesLineas(const TFiltroAlbaranesExport& filtro);
// One row per reference and lot, for ALBAT_01.DAT.
std::string SqlFiltroAlbaranesAgrupada(const TFiltroAlbaranesExport& filtro);
// Both statements set and bound: the grouped one on `agrupada`, the lines
// on `lineas`.
void PreparaFiltroAlbaranes(db::Query& agrupada, db::Query& lineas,
                            const TFiltroAlbaranesExport& filtro);

// ---- the sales filter

// The family codes a user may type into the filter; the statement binds
// them at that width.
inline constexpr int kAnchoFamiliaFiltro = 6;

struct TFiltroVentasExport {
  long long serieIni = 0;
  long long serieFin = 0;
  long long numeroIni = 0;
  long long numeroFin = 0;
  TDateTime fechaIni = 0;
  TDateTime fechaFin = 0;
  // A family range when both ends are given, else the article range.
  bool porFamilia = false;
  std::string familiaIni;
  std::string familiaFin;
  std::string articuloIni;
  std::string articuloFin;
  long long clienteIni = 0;
  long long clienteFin = 0;
  std::string hesaIni;
  std::string hesaFin = kFinCodigoHeineken;
  std::string tipoIni;
  std::string tipoFin;
  std::string grupo;
  std::string proveedor = "0";
};

std::string SqlFiltroVentas(const TFiltroVentasExport& filtro);
void PreparaFiltroVentas(db::Query& query, const TFiltroVentasExport& filtro);

// ---- the summary note

// Stamps one delivery-note line with the summary note that carries it to
// Heineken. False when no line has that key (gone since the filter ran).
bool StampAlbaranResumen(db::Statement& sql, int serie, int numero, int resumen, int linea);

// ---- rebates

// The question about a rebate: "LINEA_RAPEL" for the payment of a sales
// group's rebate (with the group's article), "CIERRE_RAPEL" for the closing
// of one whose period ended. The answer is 1 to accept, with `importe` as
// the user left it; `noPreguntar` set asks nothing more for the rest of the
// export's lines. The window shows its dialog; a test answers.
using TPreguntaRapel = std::function<int(const std::string& modo, int codigo, double& importe,
                                         const std::string& articulo, bool& noPreguntar)>;

// What the rebate steps work on: two queries and a statement in the
// export's one transaction, and the question.
struct TRapelesExport {
  db::Query& rapeles;
  db::Statement& sql;
  TPreguntaRapel pregunta;
  bool preguntar = true;  // cleared by a "no more questions" answer
};

// The payment of `generado` for the rebate `codigo` from a sales group whose
// last line is of `articulo` and dated `fecha` (dd/mm/yyyy): asked (while
// questions are on), then, for an export of the whole month, added to what
// the rebate has paid with a line in its payment reference. True, with the
// accepted amount, when it is paid; a rebate that is gone pays nothing.
bool PagoRapel(TRapelesExport& r, int codigo, double generado, const std::string& articulo,
               const std::string& fecha, bool mesCompleto, double& aceptado);

// Offers to close every open rebate whose period ended in the export's month
// or in the two before, with what it still owes; each one closed adds its
// closing record to `registros`.
void CloseRapeles(TRapelesExport& r, db::Query& candidatos, const TParametrosVentas& p,
                  const std::string& proveedor, std::vector<std::string>& registros);

}  // namespace heineken
