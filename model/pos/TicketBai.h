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

  void SetId(int32_t value) { id_ = value; }
  int32_t GetId() const { return id_; }

private:
  int32_t id_ = 0;
};
