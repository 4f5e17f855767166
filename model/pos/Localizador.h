#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"

class TConjuntoDocsVenta;

// A place of service in a bar or restaurant (table LOCALIZADOR): a table
// ("MESA") or a place at the bar ("BARRA"). Every sales and purchase document
// embeds one; tickets and point-of-sale invoices store its code, type and
// diners in their own rows. It owns the list of the sales documents open at
// it.
//
// So far it carries code, type, tariff and diners; the plan of the room and
// the locator's own statements come with the point of sale.
class TLocalizador : public TObjetoGestion {
public:
  TLocalizador();
  ~TLocalizador() override;

  // Tariff "1", diners 0, the documents freed; the code and the type stay.
  // State new.
  void Clear() override;
  // LOCALIZADOR_ is required; TIPO, TARIFA and NCOMENSALES are read when the
  // row has them.
  void SetDatos(db::Command& row) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  // The description, or the code when there is none.
  std::string GetNombre() const override;

  void SetLocalizador(std::string value) { d_.localizador = std::move(value); }
  const std::string& GetLocalizador() const { return d_.localizador; }
  void SetTipo(std::string value) { d_.tipo = std::move(value); }
  const std::string& GetTipo() const { return d_.tipo; }
  void SetNComensales(int32_t value) { d_.nComensales = value; }
  int32_t GetNComensales() const { return d_.nComensales; }
  void SetDescLoc(std::string value) { d_.descLoc = std::move(value); }
  const std::string& GetTarifa() const { return d_.tarifa; }

  // The sales documents open at this place, owned by it.
  TConjuntoDocsVenta& GetDocumentos() { return *documentos_; }
  const TConjuntoDocsVenta& GetDocumentos() const { return *documentos_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string localizador;
    std::string tipo;
    std::string descLoc;
    std::string tarifa = "1";
    int32_t nComensales = 0;
  };

  Datos d_;
  std::unique_ptr<TConjuntoDocsVenta> documentos_;
};
