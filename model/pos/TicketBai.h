#pragma once
#include <cstdint>
#include <string>

#include "model/core/ObjetoGestion.h"

// The TicketBAI record of one issued document (table TICKETBAI), referred to
// by the document's TICKETBAI_ID. The point-of-sale documents and the sales
// invoice create one when they load or issue a record and destroy it with
// themselves. So far it carries its id.
class TTicketBai : public TObjetoGestion {
public:
  TTicketBai();

  void Clear() override;
  // TICKETBAI_ID is required.
  void SetDatos(db::Command& row) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;

  void SetId(int32_t value) { d_.id = value; }
  int32_t GetId() const { return d_.id; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t id = 0;
  };

  Datos d_;
};
