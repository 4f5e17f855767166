#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"
#include "platform/core/DateTime.h"

class TBanco;
class TCarteraPagos;
class TContactoProveedor;
class TCuentaBancaria;
class TFormaPago;
class TPosibleProveedor;
class TVendedor;

// A supplier (table PROVEEDOR) with its payment method, its own account and
// the account it is paid into (each with its bank), salesperson, payables
// portfolio, province, country and contacts (CONTACTOPROV). Articles borrow
// one as their usual supplier, purchase documents and payable dues hold one:
// imports build thousands, so construction runs no statement and the owned
// objects are plain allocations. Exists and Delete are the base's generic
// lookups (Delete leaves the contacts).
class TProveedor : public TObjetoGestion {
public:
  // The width of PROVEEDOR_ here and in every row that names a supplier.
  static constexpr size_t kAnchoCodigo = 10;

  // The row's fields, named after the columns the load reads them from.
  struct Datos {
    std::string PROVEEDOR_;
    std::string NOMBRE;
    std::string NIF;
    std::string DIRECCION;
    std::string POBLACION;
    std::string provincia;  // as loaded or typed; the row stores the province's name
    std::string CPOSTAL;
    std::string pais;  // as loaded or typed; the row stores the country's name
    std::string TLFFIJO;
    std::string TLFMOVIL;
    std::string FAX;
    std::string EMAIL;
    // CEE, TIPOIVA, DTO and ACTIVO start with what Clear gives: a supplier
    // filled field by field without a Clear still stores sound values.
    char CEE = 'N';
    std::string OBSERVACIONES;
    int32_t TIPOIVA = 1;
    double DTO = 0;
    std::string CTACON;
    std::string TIPOOPER;
    char ACTIVO = 'S';
    TDateTime FECHAALTA = 0;
    std::string WWW;
    double DEBE = 0;
    double HABER = 0;
    double SALDO = 0;
    int16_t DIAPAGO1 = 0;
    int16_t DIAPAGO2 = 0;
    int16_t DIAPAGO3 = 0;
    double RECFINANCIERO = 0;
    std::string OBS_ESTADO;
    double PORRETENCION = 0;
    int32_t TIPORETENCION = 0;
    double LIMITECOMPRA = 0;
    double PORIMPESPECIAL = 0;
    std::string CTACONANTICIPOS;
    double ANTICIPOS = 0;
    bool PRVVALIDADO = false;
    std::string PATH_CARPETA_DOCUMENTACION;
    std::string INTST_CONDICIONES_;
    int32_t INTST_NATURALEZA_ = 0;
    int32_t INTST_TRANSPORTE_ = 0;
    int32_t INTST_PUERTO_ = 0;
    int32_t INTST_REG_ = 0;
    // In memory only: every load sets 'I' (73), the insert writes the
    // literal, Clear keeps it.
    int32_t INTST_TIPO = 0;
    char CONTROL_RIESGO = 'N';
    char CONTROL_RIESGO_EN = 'F';
    char CRITERIOCAJA = 'N';
  };

  TProveedor();
  ~TProveedor() override;
  TProveedor(const TProveedor&) = delete;
  TProveedor& operator=(const TProveedor&) = delete;

  // Every field, object and list back to a new supplier's (FECHAALTA now).
  void Clear() override;
  void SetDatos(db::Command& row) override { SetDatosConResultado(row); }
  // Loads from the row the data set is on, in the ERP's fifteen steps. The
  // province and country block stops at its first failing read and the load
  // goes on; any other failing read (a column the row lacks) ends the load
  // with 0, what was read before it kept. Loaded in either case; 1 otherwise.
  int SetDatosConResultado(db::Command& row);
  // The supplier's row joined with its payment method, account and bank,
  // then its contacts, on the same query (left closed). The record count;
  // 0 leaves the supplier as it was (a code longer than the column runs no
  // statement). Errors of the contacts' load are ignored.
  int Select(db::Query& query) override;
  // The row, payment days sorted and FECHAALTA now; no contact. Not loaded.
  int Insert(db::Statement& sql) override;
  // The row (INTST_TIPO untouched), then the contacts replaced, then the IBAN
  // and BIC of an account or bank marked modified. The UPDATE's rows; loaded.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;
  std::string GetNombreSecundario() const override;  // empty

  // Copies the supplier's fields and owned objects; not the contacts, the
  // portfolio, the accounts' banks nor the state flags.
  TProveedor& Assign(const TProveedor& other);
  // A prospect's data, for turning it into a supplier: its code becomes the
  // supplier's, FECHAALTA today without time; WWW and the rest stay.
  TProveedor& AssignPosibleProveedor(const TPosibleProveedor& posible);

  // SALDO alone, with the object's value.
  int UpdateSaldo(db::Statement& sql);
  // DEBE and HABER with the amounts handed in; the object's stay.
  int UpdateDebeHaber(db::Statement& sql, double debe, double haber);

  int LoadContactos(db::Query& query);
  // One row per contact, numbered 1..n in list order.
  void InsertContactos(db::Statement& sql);
  void DeleteContactos(db::Statement& sql);
  void ClearContactos();

  void SetProveedor(std::string codigo) { d_.PROVEEDOR_ = std::move(codigo); }
  const std::string& GetProveedor() const { return d_.PROVEEDOR_; }
  void SetNombre(std::string nombre) { d_.NOMBRE = std::move(nombre); }
  void SetCtaCon(std::string value) { d_.CTACON = std::move(value); }
  void SetFechaAlta(TDateTime value) { d_.FECHAALTA = value; }
  void SetSaldo(double value) { d_.SALDO = value; }
  void SetCtaConAnticipos(std::string value) { d_.CTACONANTICIPOS = std::move(value); }
  void SetIntstCondiciones(std::string value) { d_.INTST_CONDICIONES_ = std::move(value); }
  void SetIntstNaturaleza(int32_t value) { d_.INTST_NATURALEZA_ = value; }
  void SetIntstTransporte(int32_t value) { d_.INTST_TRANSPORTE_ = value; }
  void SetIntstPuerto(int32_t value) { d_.INTST_PUERTO_ = value; }
  void SetIntstReg(int32_t value) { d_.INTST_REG_ = value; }

  const Datos& GetDatos() const { return d_; }
  Datos& GetDatos() { return d_; }

  TProvincia& GetProvinciaProveedor() { return provincia_; }
  const TProvincia& GetProvinciaProveedor() const { return provincia_; }
  TPais& GetPaisProveedor() { return pais_; }
  const TPais& GetPaisProveedor() const { return pais_; }
  TVendedor& GetVendedor() const { return *vendedor_; }
  TFormaPago& GetFormaPago() const { return *formaPago_; }
  TCuentaBancaria& GetCuentaBancaria() const { return *cuentaBancaria_; }
  TBanco& GetBancoCuenta() const { return *bancoCuenta_; }
  TCuentaBancaria& GetCuentaPago() const { return *cuentaPago_; }
  TBanco& GetBancoPago() const { return *bancoPago_; }
  TCarteraPagos& GetCarteraPagos() const { return *cartera_; }
  TListaPropia<TContactoProveedor>& GetContactos() { return contactos_; }

private:
  struct Columnas;  // the column table, in the source

  void LeerControlRiesgo(db::Command& row);
  int Guardar(db::Statement& sql, const std::string& texto);

  Datos d_;
  TProvincia provincia_;
  TPais pais_;
  TListaPropia<TContactoProveedor> contactos_;
  std::unique_ptr<TVendedor> vendedor_;
  std::unique_ptr<TFormaPago> formaPago_;
  std::unique_ptr<TBanco> bancoCuenta_;  // attached to cuentaBancaria_
  std::unique_ptr<TCuentaBancaria> cuentaBancaria_;
  std::unique_ptr<TBanco> bancoPago_;  // attached to cuentaPago_
  std::unique_ptr<TCuentaBancaria> cuentaPago_;
  std::unique_ptr<TCarteraPagos> cartera_;
};
