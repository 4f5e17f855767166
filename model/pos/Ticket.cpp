#include "model/pos/Ticket.h"

TTicket::TTicket() : TDocumentoTPV("TTicket") {}
