#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"

class TBanco;
class TCuentaBancaria;

// A payment method (table FORMAPAGO): its due rules as the ERP's management
// program keeps them (this program only stores and copies them), the
// point-of-sale flag, an accounting account, and one account for collections
// and one for payments, each with its own bank. Customers, suppliers and
// stock documents each own one. Only the banks' two codes and the account
// numbers reach FORMAPAGO; the accounts' and banks' own rows are never
// written from here.
class TFormaPago : public TObjetoGestion {
public:
  TFormaPago();
  ~TFormaPago() override;
  TFormaPago(const TFormaPago&) = delete;
  TFormaPago& operator=(const TFormaPago&) = delete;

  // Payment type "CH", amounts "I", dues at invoice "F", receipts "N", the
  // rest 0 or empty; both accounts and their banks cleared.
  void Clear() override;
  // Each column only when the row has it (customers' and documents' rows
  // carry some of them). A point-of-sale method loads with no dues.
  void SetDatos(db::Command& row) override;
  int Select(db::Query& query) override;
  int Insert(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;            // the description
  std::string GetNombreSecundario() const override;  // empty

  // Copies the method and the accounts' own fields. The point-of-sale flag
  // and both banks stay as they were; the state flags too.
  void Assign(const TFormaPago& other);
  // The same method when the codes are equal; nothing else is compared.
  bool Equals(const TFormaPago& other) const { return d_.formaPago == other.d_.formaPago; }

  void SetFormaPago(int16_t codigo) { d_.formaPago = codigo; }
  int16_t GetFormaPago() const { return d_.formaPago; }
  void SetDescripcion(std::string value) { d_.descripcion = std::move(value); }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  int16_t GetNVencimientos() const { return d_.nVencimientos; }
  void SetNVencimientos(int16_t value) { d_.nVencimientos = value; }
  const std::string& GetTipoPago() const { return d_.tipoPago; }
  void SetTipoPago(std::string value) { d_.tipoPago = std::move(value); }
  char GetTipoImportes() const { return d_.tipoImportes; }
  void SetTipoImportes(char value) { d_.tipoImportes = value; }
  char GetVtosAlFra() const { return d_.vtosAlFra; }
  void SetVtosAlFra(char value) { d_.vtosAlFra = value; }
  char GetEstadoRecibos() const { return d_.estadoRecibos; }
  void SetEstadoRecibos(char value) { d_.estadoRecibos = value; }
  // Days and percentages 1 to 6.
  int16_t GetDia(int n) const { return *Dias(const_cast<Datos&>(d_), n); }
  void SetDia(int n, int16_t value) { *Dias(d_, n) = value; }
  int16_t GetPor(int n) const { return *Pors(const_cast<Datos&>(d_), n); }
  void SetPor(int n, int16_t value) { *Pors(d_, n) = value; }
  bool GetTPV() const { return d_.tpv; }
  void SetTPV(bool value) { d_.tpv = value; }
  const std::string& GetCtaContable() const { return d_.ctaContable; }
  void SetCtaContable(std::string value) { d_.ctaContable = std::move(value); }

  TCuentaBancaria& GetCuentaCobro() { return *cuentaCobro_; }
  const TCuentaBancaria& GetCuentaCobro() const { return *cuentaCobro_; }
  TCuentaBancaria& GetCuentaPago() { return *cuentaPago_; }
  const TCuentaBancaria& GetCuentaPago() const { return *cuentaPago_; }
  TBanco& GetBancoCobro() { return *bancoCobro_; }
  TBanco& GetBancoPago() { return *bancoPago_; }

private:
  struct Columnas;  // the column table, in the source

  // All zero or empty, as a new method holds them; Clear gives the defaults.
  struct Datos {
    int16_t formaPago = 0;
    std::string descripcion;
    int16_t nVencimientos = 0;
    std::string tipoPago;
    char tipoImportes = 0;
    char vtosAlFra = 0;
    char estadoRecibos = 0;
    int16_t dia1 = 0, dia2 = 0, dia3 = 0, dia4 = 0, dia5 = 0, dia6 = 0;
    int16_t por1 = 0, por2 = 0, por3 = 0, por4 = 0, por5 = 0, por6 = 0;
    bool tpv = false;
    std::string ctaContable;
  };

  int Escribir(db::Statement& sql, const char* texto);
  // The day or percentage n (1 to 6); raises outside that range.
  static int16_t* Dias(Datos& d, int n);
  static int16_t* Pors(Datos& d, int n);

  Datos d_;
  // Destroyed in the reverse order: the payment account's bank first, the
  // collection account last.
  std::unique_ptr<TCuentaBancaria> cuentaCobro_;
  std::unique_ptr<TBanco> bancoCobro_;
  std::unique_ptr<TCuentaBancaria> cuentaPago_;
  std::unique_ptr<TBanco> bancoPago_;
};
