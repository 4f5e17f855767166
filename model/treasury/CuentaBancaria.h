#pragma once
#include <cstdint>
#include <string>

#include "model/core/ObjetoGestion.h"

// The two codes that name a bank branch.
struct TCodigoBanco {
  uint32_t entidad = 0;
  uint32_t sucursal = 0;
  bool operator==(const TCodigoBanco&) const = default;
};

// The branch an account is held at, as the account sees it: its two codes.
// The bank (TBanco) is one; it owns its accounts and includes their header,
// and the account never includes the bank's.
class TSucursalBancaria {
public:
  virtual TCodigoBanco GetCodigoBanco() const = 0;

protected:
  ~TSucursalBancaria() = default;
};

// A bank account (table CUENTABANCARIA) at one branch. Its key is the
// branch's ENTIDAD and SUCURSAL, taken from the bank it points to, and the
// account number CUENTA_. The bank belongs to whoever created the account
// (a bank's list, a customer, a payment method) and is never freed here.
class TCuentaBancaria : public TObjetoGestion {
public:
  TCuentaBancaria();

  // Navigation over the browse data set by "entidad;sucursal;cuenta_"; only
  // the account number is taken from the row reached.
  bool Locate() override;
  bool Next() override;
  bool Prior() override;
  bool First() override;
  bool Last() override;

  // Number, DC and own flag 0, texts empty; the bank pointer stays.
  void Clear() override;
  // Each column only when the row has it; the accounting account from
  // CTACONTABLE1 when the row has that alias. The bank is not touched: the
  // owner loads it from the same row.
  void SetDatos(db::Command& row) override;
  int Select(db::Query& query) override;
  int Insert(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  int Delete(db::Statement& sql) override;
  // Only IBAN and DC: what a customer or supplier writes back of its account.
  int UpdateIBAN(db::Statement& sql);

  // Number, DC, accounting account, own flag and IBAN; not the bank.
  void Assign(const TCuentaBancaria& other);

  double GetCuenta() const { return d_.cuenta; }
  void SetCuenta(double value) { d_.cuenta = value; }
  int32_t GetDC() const { return d_.dc; }
  void SetDC(int32_t value) { d_.dc = value; }
  const std::string& GetCtaContable() const { return d_.ctaContable; }
  void SetCtaContable(std::string value) { d_.ctaContable = std::move(value); }
  bool GetPropia() const { return d_.propia; }
  void SetPropia(bool value) { d_.propia = value; }
  const std::string& GetIBAN() const { return d_.iban; }
  void SetIBAN(std::string value) { d_.iban = std::move(value); }

  TSucursalBancaria* GetBanco() const { return banco_; }
  void SetBanco(TSucursalBancaria* banco) { banco_ = banco; }

  // The account number as the key column holds it: truncated toward zero.
  static int64_t NumeroEntero(double cuenta);

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    double cuenta = 0;
    int32_t dc = 0;
    std::string ctaContable;
    bool propia = false;
    std::string iban;
  };
  Datos d_;
  TSucursalBancaria* banco_ = nullptr;  // the creator's

  int Escribir(db::Statement& sql, const char* texto);
  bool TomarCuenta();
};
