#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/DateTime.h"

#include "model/core/ObjetoGestion.h"

class TCliente;
class TTipoTarjetaFidelizacion;

// A customer's loyalty card: the TFIDE_ columns of the customer's row in
// CLIENTE, with its card type, which the card owns: number, balances,
// consolidation date, whether it is active, and the customer it belongs to.
//
// A card has no row of its own: the customer's insert and update store it
// with the customer's row, so the card's Insert writes nothing. Update and
// Delete write the card's columns of its owning customer's row, which they
// need: without one they raise before any statement.
class TTarjetaFidelizacion : public TObjetoGestion {
public:
  TTarjetaFidelizacion();
  ~TTarjetaFidelizacion() override;

  // Number empty, balances and date 0, active, customer code 0, the type
  // cleared; state new.
  void Clear() override;
  // Each TFIDE_ column and CLIENTE_ when the row has them (TFIDE_ACTIVA NULL
  // is inactive); with TFIDE_TIPO_ the type then reads its own columns from
  // the same row. A value that cannot be read reaches the caller, which
  // rolls back rather than go on with a half-read card.
  void SetDatos(db::Command& row) override;
  // SetDatos for the customer's load, whose own result says whether its row
  // was read: 1 when loaded; 0 when a value could not be read (what was read
  // before stays, and the flags do not change).
  int SetDatosConResultado(db::Command& row);
  // The card by its number, joined with its type, then the type with its
  // rules. The row count; a number held by several customers loads from the
  // first of them.
  int Select(db::Query& query) override;
  // Writes nothing: the customer's insert and update store the card.
  int Insert(db::Statement& sql) override;
  // Writes type, balances, consolidation date and flag into the owning
  // customer's row holding the card's number (which is never changed here),
  // and marks the row for synchronisation. Rows affected.
  int Update(db::Statement& sql) override;
  // Empties the six card columns of the owning customer's row; the card in
  // memory stays as it was. Rows affected.
  int Delete(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;

  // Number, balances, date, flag, customer code and the type; not the
  // customer reference nor the state flags.
  void Assign(const TTarjetaFidelizacion& other);

  void SetNumero(std::string value) { d_.numero = std::move(value); }
  const std::string& GetNumero() const { return d_.numero; }
  int32_t GetSaldo() const { return d_.saldo; }
  void SetSaldo(int32_t value) { d_.saldo = value; }
  int32_t GetSaldoConsolidado() const { return d_.saldoConsol; }
  void SetSaldoConsolidado(int32_t value) { d_.saldoConsol = value; }
  TDateTime GetFechaConsolidado() const { return d_.fechaConsol; }
  void SetFechaConsolidado(TDateTime value) { d_.fechaConsol = value; }
  bool GetActiva() const { return d_.activa; }
  void SetActiva(bool value) { d_.activa = value; }
  int32_t GetCodigoCliente() const { return d_.cliente; }
  void SetCodigoCliente(int32_t value) { d_.cliente = value; }
  // The customer whose row holds the card; not owned. Its load sets it.
  TCliente* GetCliente() const { return cliente_; }
  void SetCliente(TCliente* cliente) { cliente_ = cliente; }

  TTipoTarjetaFidelizacion& GetTipoTarjeta() { return *tipo_; }
  const TTipoTarjetaFidelizacion& GetTipoTarjeta() const { return *tipo_; }

private:
  struct Columnas;  // the column table, in the source

  // The owning customer's code; raises when the card has no owner.
  int32_t CodigoClienteDuenyo() const;

  struct Datos {
    std::string numero;
    int32_t saldo = 0;
    int32_t saldoConsol = 0;
    TDateTime fechaConsol = 0;
    bool activa = true;
    int32_t cliente = 0;
  };

  Datos d_;
  TCliente* cliente_ = nullptr;
  std::unique_ptr<TTipoTarjetaFidelizacion> tipo_;
};
