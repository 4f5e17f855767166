#pragma once

class TDocumentoVenta;
namespace db {
class Query;
}

// The one loader of the point-of-sale line tables: a ticket's, its parked and
// reserved copies' and a point-of-sale invoice's lines, each read in one
// joined statement ordered by NUM_LIN, with its article, variant, offer,
// menu, kit and extras. The parked copy's lines carry the kitchen marks and
// keep their stored totals out; the reserved ones keep only what the
// reservation needs (no salesperson, offer, boxes or rebate); the invoice's
// keep the total of a new line and the ticket they were invoiced from.
namespace lineas_tpv {

enum class Tabla { Ticket, Aparcado, Reservado, FacturaTPV };

// Appends the stored lines of the document's number and till series to its
// line list, which must exist; the rows the statement read.
int Cargar(TDocumentoVenta& documento, db::Query& query, Tabla tabla);

}  // namespace lineas_tpv
