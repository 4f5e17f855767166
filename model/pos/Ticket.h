#pragma once
#include <cstdint>

#include "model/pos/DocumentoTPV.h"

// A point-of-sale ticket (table TICKET, keyed by number, series and till).
// Number, customer, till, series, the shift's opening and the closing date are
// the bases'.
class TTicket : public TDocumentoTPV {
public:
  TTicket();

  // The key of the ticket's TICKET_APARCADO row while it is parked: its
  // kitchen orders are filed under it.
  int32_t TicketAparcado = 0;
  int32_t SerieAparcado = 0;
  int32_t CajaAparcado = 0;
  // A workstation of a delegation (other than 0 and -1) hands out the ids of
  // the customer vouchers sold on the ticket from its own block of a million,
  // so that two delegations never give out the same id.
  int32_t RangoIdCliBono = 0;
  int32_t Delegacion = -1;
};
