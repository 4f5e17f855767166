#pragma once
#include <memory>
#include <string>

#include "model/core/DocumentoVenta.h"

class TConjuntoImportesFP;

// What the ticket and the point-of-sale invoice share until the point of sale
// completes them: their own line list and payment split in the base's slots,
// and the loyalty rule's answer that they earn points over those lines.
// Their stored operations do nothing and return 0 for now.
class TDocumentoTPV : public TDocumentoVenta {
public:
  ~TDocumentoTPV() override;

  bool GetEsDocumentoTPV() const override { return true; }

  int Delete(db::Statement&) override { return 0; }
  int Update(db::Statement&) override { return 0; }
  int Insert(db::Statement&) override { return 0; }
  int Select(db::Query&) override { return 0; }
  void ClearLineas() override;
  void EmptyHook13() override {}
  std::string GetDescripcion() const override { return {}; }
  void SetDatos(db::Command&) override {}
  bool ReloadCabecera(db::Query&) override { return false; }
  int LoadLineas(db::Query&) override { return 0; }
  int DeleteLineas(db::Statement&) override { return 0; }

protected:
  explicit TDocumentoTPV(std::string nombreClase);

private:
  std::unique_ptr<TListaLineas> lineasPropias_;
  std::unique_ptr<TConjuntoImportesFP> importesPropios_;
};
