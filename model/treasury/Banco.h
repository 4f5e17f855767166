#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"
#include "model/treasury/CuentaBancaria.h"

// A bank branch (table BANCO), keyed by the entity code ENTIDAD and the
// branch code SUCURSAL, with its province and country and the accounts held
// at it, which it owns. Its key is composite: the generic lookups of the base
// run no statement for it, so Select, Delete and the writes bind both codes
// themselves, and the Variant form of the code is Null.
class TBanco : public TObjetoGestion, public TSucursalBancaria {
public:
  TBanco();
  ~TBanco() override;
  TBanco(const TBanco&) = delete;
  TBanco& operator=(const TBanco&) = delete;

  // Navigation over the browse data set by "ENTIDAD;SUCURSAL"; only the two
  // codes are taken from the row reached.
  bool Locate() override;
  bool FindFirst() override;
  bool Next() override;
  bool Prior() override;
  bool First() override;
  bool Last() override;

  // No accounts, codes and numbers 0, texts empty, province and country back
  // to the default ones.
  void Clear() override;
  // Each column only when the row has it; PAIS_ goes to the province's
  // country and to the bank's.
  void SetDatos(db::Command& row) override;
  // The branch with its accounts (all of them), province and country.
  int Select(db::Query& query) override;
  // The row, then the accounts (SaveCuentas).
  int Insert(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  // Only the BANCO row: the accounts stay.
  int Delete(db::Statement& sql) override;
  std::string GetNombre() const override { return d_.nombreEntidad; }

  using TObjetoGestion::SetCodigo;
  void SetCodigo(const TCodigoBanco& codigo);
  TCodigoBanco GetCodigoBanco() const override { return {d_.entidad, d_.sucursal}; }

  // ---- the accounts
  void ClearCuentas();
  // The branch's accounts by ascending number (only the own ones when asked);
  // returns how many. Marks the list as holding the stored accounts.
  int LoadCuentas(db::Query& query, bool soloPropias);
  // Inserts the accounts flagged new and updates those flagged modified.
  // Only a list that holds the stored accounts of this branch (loaded by
  // Select or LoadCuentas) also deletes the stored accounts it no longer
  // has: a bank filled by hand would otherwise wipe its branch's accounts.
  void SaveCuentas(db::Statement& sql);
  int GetCuentasCount() const { return cuentas_.Count(); }
  // The account at the position; raises the list-index error outside it.
  TCuentaBancaria* GetCuenta(int index) const { return cuentas_.Get(index); }
  // A new account of this branch, flagged new.
  TCuentaBancaria* AddCuenta();
  void DeleteCuenta(int index) { cuentas_.Delete(index); }

  // Only the BIC: what a customer or supplier writes back of its bank.
  int UpdateBIC(db::Statement& sql);

  uint32_t GetEntidad() const { return d_.entidad; }
  void SetEntidad(uint32_t value) { d_.entidad = value; }
  uint32_t GetSucursal() const { return d_.sucursal; }
  void SetSucursal(uint32_t value) { d_.sucursal = value; }
  const std::string& GetNombreEntidad() const { return d_.nombreEntidad; }
  void SetNombreEntidad(std::string value) { d_.nombreEntidad = std::move(value); }
  const std::string& GetNombreSucursal() const { return d_.nombreSucursal; }
  void SetNombreSucursal(std::string value) { d_.nombreSucursal = std::move(value); }
  const std::string& GetDireccion() const { return d_.direccion; }
  void SetDireccion(std::string value) { d_.direccion = std::move(value); }
  const std::string& GetPoblacion() const { return d_.poblacion; }
  void SetPoblacion(std::string value) { d_.poblacion = std::move(value); }
  const std::string& GetNombreProvincia() const { return d_.provincia; }
  void SetNombreProvincia(std::string value) { d_.provincia = std::move(value); }
  const std::string& GetTelefono() const { return d_.telefono; }
  void SetTelefono(std::string value) { d_.telefono = std::move(value); }
  const std::string& GetFax() const { return d_.fax; }
  void SetFax(std::string value) { d_.fax = std::move(value); }
  const std::string& GetEmail() const { return d_.email; }
  void SetEmail(std::string value) { d_.email = std::move(value); }
  const std::string& GetCtaContable() const { return d_.ctaContable; }
  void SetCtaContable(std::string value) { d_.ctaContable = std::move(value); }
  const std::string& GetBIC() const { return d_.bic; }
  void SetBIC(std::string value) { d_.bic = std::move(value); }
  int32_t GetIdCedenteCuaderno32() const { return d_.idCedente32; }
  void SetIdCedenteCuaderno32(int32_t value) { d_.idCedente32 = value; }
  const std::string& GetSufijoCuaderno19() const { return d_.sufijo19; }
  void SetSufijoCuaderno19(std::string value) { d_.sufijo19 = std::move(value); }
  const std::string& GetSufijoCuaderno58() const { return d_.sufijo58; }
  void SetSufijoCuaderno58(std::string value) { d_.sufijo58 = std::move(value); }
  int32_t GetCodigoABA() const { return d_.codigoAba; }
  void SetCodigoABA(int32_t value) { d_.codigoAba = value; }
  // Contact 1 or 2: name, position, telephone, e-mail.
  struct Contacto {
    std::string nombre;
    std::string cargo;
    std::string telefono;
    std::string email;
  };
  Contacto GetContacto(int n) const;
  void SetContacto(int n, Contacto value);

  TProvincia& GetProvincia() { return provincia_; }
  const TProvincia& GetProvincia() const { return provincia_; }
  TPais& GetPais() { return pais_; }
  const TPais& GetPais() const { return pais_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    uint32_t entidad = 0;
    uint32_t sucursal = 0;
    std::string nombreEntidad;
    std::string nombreSucursal;
    std::string direccion;
    std::string poblacion;
    std::string provincia;
    std::string telefono;
    std::string fax;
    std::string email;
    std::string nombreContacto1;
    std::string cargoContacto1;
    std::string telefonoContacto1;
    std::string emailContacto1;
    std::string nombreContacto2;
    std::string cargoContacto2;
    std::string telefonoContacto2;
    std::string emailContacto2;
    int32_t idCedente32 = 0;
    std::string sufijo19;
    std::string sufijo58;
    std::string ctaContable;
    std::string bic;
    int32_t codigoAba = 0;
  };
  Datos d_;
  TProvincia provincia_;
  TPais pais_;
  TListaPropia<TCuentaBancaria> cuentas_;

  // The branch as the accounts list remembers it was loaded for.
  std::string ClaveLista() const;
  int Escribir(db::Statement& sql, const std::string& texto);
  bool TomarCodigos();
};
