#pragma once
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
void Cargar(TTicket& ticket, db::Command& row, std::span<const char* const> nombres);
columnas::Lista<TTicket> Tabla();
}  // namespace ticket_columnas
