#pragma once
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"

class TTipoTarjetaFidelizacion;

// A customer's loyalty card: the TFIDE_ columns of the customer's row in
// CLIENTE, with its card type, which the card owns. So far it carries its
// number and type; balances and the card's statements come with the loyalty
// cards.
class TTarjetaFidelizacion : public TObjetoGestion {
public:
  TTarjetaFidelizacion();
  ~TTarjetaFidelizacion() override;

  // Number empty, the type cleared; state new.
  void Clear() override;
  // TFIDE_NUMERO_ and TFIDE_TIPO_ when the row has them; the type then reads
  // its own columns from the same row.
  void SetDatos(db::Command& row) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;

  void SetNumero(std::string value) { d_.numero = std::move(value); }
  const std::string& GetNumero() const { return d_.numero; }

  TTipoTarjetaFidelizacion& GetTipoTarjeta() { return *tipo_; }
  const TTipoTarjetaFidelizacion& GetTipoTarjeta() const { return *tipo_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string numero;
  };

  Datos d_;
  std::unique_ptr<TTipoTarjetaFidelizacion> tipo_;
};
