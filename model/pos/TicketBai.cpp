#include "model/pos/TicketBai.h"

#include "model/core/Columnas.h"
#include "platform/db/Command.h"

struct TTicketBai::Columnas {
  using T = columnas::Tabla<TTicketBai, &TTicketBai::d_>;
  static constexpr columnas::Columna<TTicketBai> kTabla[] = {
      T::De<&Datos::id>("TICKETBAI_ID"),
  };
};

TTicketBai::TTicketBai() {
  tabla_ = "TICKETBAI";
  campoClave_ = "TICKETBAI_ID";
  claveNumerica_ = true;
  titulo_ = "TicketBai";
  codigoObjeto_ = "TICKETBAI";
}

void TTicketBai::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TTicketBai::SetDatos(db::Command& row) {
  columnas::Cargar<TTicketBai>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

Variant TTicketBai::GetCodigo() const { return Variant(d_.id); }
void TTicketBai::SetCodigo(const Variant& codigo) { d_.id = codigo.AsInteger(); }
