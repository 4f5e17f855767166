#pragma once
#include <string>

#include "model/core/DocumentoVenta.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace documento_venta_fixture {

// A ticket held in memory: a point-of-sale document with its own line list,
// which it hands to the base as the ticket does. Nothing is ever stored.
class TTicketPrueba : public TDocumentoVenta {
public:
  TTicketPrueba() { lineas_ = &lista_; }
  bool GetEsDocumentoTPV() const override { return true; }

  // A sales document that made no line list at all.
  void SinLista() { lineas_ = nullptr; }
  TListaLineas& Lista() { return lista_; }

  int Delete(db::Statement&) override { return 0; }
  int Update(db::Statement&) override { return 0; }
  int Insert(db::Statement&) override { return 0; }
  int Select(db::Query&) override { return 0; }
  void ClearLineas() override { lista_.clear(); }
  void EmptyHook13() override {}
  std::string GetDescripcion() const override { return {}; }
  void SetDatos(db::Command&) override {}
  bool ReloadCabecera(db::Query&) override { return false; }
  int LoadLineas(db::Query&) override { return 0; }
  int DeleteLineas(db::Statement&) override { return 0; }

private:
  TListaLineas lista_;
};

}  // namespace documento_venta_fixture
