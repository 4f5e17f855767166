#include "model/pos/TicketBai.h"

#include "platform/db/Command.h"

TTicketBai::TTicketBai() {
  tabla_ = "TICKETBAI";
  campoClave_ = "TICKETBAI_ID";
  claveNumerica_ = true;
  titulo_ = "TicketBai";
  codigoObjeto_ = "TICKETBAI";
}

void TTicketBai::Clear() {
  id_ = 0;
  SetFlags(true, false, false);
}

void TTicketBai::SetDatos(db::Command& row) {
  id_ = row.FieldByName("TICKETBAI_ID").AsInteger();
  SetFlags(false, false, true);
}

Variant TTicketBai::GetCodigo() const { return Variant(id_); }
void TTicketBai::SetCodigo(const Variant& codigo) { id_ = codigo.AsInteger(); }
