#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"
#include "platform/core/DateTime.h"

class TCliente;
class TSubcuenta;

// A customer's vehicle (table AUTOMOVIL) under its plate. It belongs to a
// customer (CLIENTE_, NUMERO NULL) or to one of the customer's sub-accounts
// (CLIENTE_ and NUMERO): then the sub-account's customer carries the code and
// the vehicle's own customer code is 0. A code table like TRuta, with its own
// statements: dates of 0 are stored as NULL, the lookup leaves the flags as
// the fill set them, and the delete is the base's generic one by plate.
class TAutomovil : public TObjetoGestion {
public:
  static constexpr size_t kAnchoMatricula = 18;

  struct Datos {
    std::string MATRICULA_;
    std::string MODELO;
    std::string BASTIDOR;
    TDateTime FECHACOMPRA = 0;
    TDateTime FECHA_INI_GARANTIA = 0;
    TDateTime FECHA_FIN_GARANTIA = 0;
    std::string TEXTO_GARANTIA;
    std::string ASEGURADORA;
    std::string AGENTE_SEG;
    std::string TLF_SEG;
    std::string FAX_SEG;
    std::string EMAIL_SEG;
  };

  TAutomovil();
  ~TAutomovil() override;
  TAutomovil(const TAutomovil&) = delete;
  TAutomovil& operator=(const TAutomovil&) = delete;

  // Texts empty, dates 0, the customer cleared, the sub-account gone. New.
  void Clear() override;
  // Each column only when the row has it, without clearing first. The
  // sub-account is made anew from the row when NUMERO holds a value, else
  // the vehicle's customer takes CLIENTE_. Loaded.
  void SetDatos(db::Command& row) override;
  // Rows affected. A text longer than its column is an error naming it.
  int Insert(db::Statement& sql) override;
  // The record count: 1 when found, 0 with the object as it was.
  int Select(db::Query& query) override;
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.MATRICULA_); }
  void SetCodigo(const Variant& codigo) override { d_.MATRICULA_ = codigo.AsString(); }
  std::string GetNombre() const override { return d_.MODELO; }

  // The texts and dates, the customer's code, and a sub-account carrying
  // only the source's customer code and number; the flags stay.
  void Assign(const TAutomovil& other);

  void SetMatricula(std::string texto) { d_.MATRICULA_ = std::move(texto); }
  void SetModelo(std::string texto) { d_.MODELO = std::move(texto); }
  const Datos& GetDatos() const { return d_; }
  Datos& GetDatos() { return d_; }

  TCliente& GetCliente() const { return *cliente_; }
  // Null while the vehicle belongs to the customer itself.
  TSubcuenta* GetSubcuenta() const { return subcuenta_.get(); }
  // Makes the vehicle belong to a sub-account of its own, empty, and
  // returns it.
  TSubcuenta& CrearSubcuenta();

private:
  struct Columnas;  // the column table, in the source

  int Guardar(db::Statement& sql, const char* texto);

  Datos d_;
  std::unique_ptr<TSubcuenta> subcuenta_;
  std::unique_ptr<TCliente> cliente_;
};
