#pragma once
#include "platform/core/DateTime.h"

// A time window of an offer (one OFERTAHORARIO row): the offer holds from
// Desde to Hasta, both included. Both are times of day, their date part 0; a
// window that would cross midnight (22:00 to 02:00) holds at no moment, as
// the point of sale has always read it.
struct THorarioOferta {
  TDateTime Desde = 0;
  TDateTime Hasta = 0;
};
