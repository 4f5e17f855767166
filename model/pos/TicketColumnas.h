#pragma once
#include <span>

class TTicket;
namespace db {
class Command;
}

// The ticket's column table, for the parked and reserved copies, whose rows
// share the TICKET columns: the named columns read from a row or bound to
// the parameters of the same name, with the ticket's NULL rules.
namespace ticket_columnas {
void Cargar(TTicket& ticket, db::Command& row, std::span<const char* const> nombres);
void Asignar(const TTicket& ticket, db::Command& sql, std::span<const char* const> nombres);
}  // namespace ticket_columnas
