#pragma once
#include <array>
#include <span>

#include "model/core/Columnas.h"

class TTicket;
namespace db {
class Command;
}

// The ticket's column table, for the parked and reserved copies, whose rows
// share the TICKET columns: the named columns read from a row, or the table
// itself, with the ticket's NULL rules, for the copies' statements to bind.
namespace ticket_columnas {
// Runs of columns the ticket's statements and its copies' name in this
// order: the key and the shift as the loads read them, the locator and its
// table, the discount, totals and payments, and the room charge with the
// per-rate bases and taxes.
inline constexpr std::array kClave{"TICKET_", "TURNO",    "VENDEDOR_", "NOMVENDEDOR",
                                   "CAJA_",   "ALMACEN_", "SERIE_",    "FECHA_APERTURA"};
inline constexpr std::array kMesa{"LOCALIZADOR", "TIPOLOCALIZADOR", "NCOMENSALES", "FECHAAPERTURA",
                                  "FECHACIERRE"};
inline constexpr std::array kImportes{
    "IMPORTEDTO",   "PORCOMI_VENDEDOR", "BASE",   "CUANTIAIVA", "CUANTIARECARGO",
    "IMPORTETOTAL", "CONTADO",          "CUENTA", "TARJETA",    "VALE"};
inline constexpr std::array kBases{
    "MARFELO",     "HABITACION_MARFELO", "BASE1",       "BASE2",    "BASE3",    "BASEEXENTA",
    "IMPORTEIVA1", "IMPORTEIVA2",        "IMPORTEIVA3", "RECARGO1", "RECARGO2", "RECARGO3"};

void Cargar(TTicket& ticket, db::Command& row, std::span<const char* const> nombres);
columnas::Lista<TTicket> Tabla();
}  // namespace ticket_columnas
