#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"
#include "platform/core/DateTime.h"

class TCliente;
class TVendedor;

// A prospective customer (table POSIBLECLIENTE): a party that a quote or a
// customer order names before it is a customer. When an order of a prospect
// is served, the delivery note copies it into a new customer
// (TCliente::AssignPosibleCliente) and writes the customer's code back into
// the prospect's CLIENTE_, so that later notes find that customer instead of
// creating another.
//
// None of its operations commits or shows a box: database errors reach the
// caller. Only the fill catches what it cannot read.
class TPosibleCliente : public TObjetoGestion {
public:
  // The row's texts and dates, named after their columns.
  struct Datos {
    int32_t POSIBLECLIENTE_ = 0;
    std::string NIF;
    std::string NOMBRE;
    std::string DIRECCION;
    std::string POBLACION;
    std::string PROVINCIA;  // as loaded; the writers store the province's name
    std::string PAIS;       // as loaded; the writers store the country's name
    std::string EMAIL;
    std::string CPOSTAL;
    std::string TLFFIJO;
    std::string TLFMOVIL;
    std::string FAX;
    std::string OBSERVACIONES;
    std::string NOMCOMERCIAL;
    TDateTime FECHAALTA = 0;  // Clear gives the current date and time
  };

  TPosibleCliente();
  ~TPosibleCliente() override;
  TPosibleCliente(const TPosibleCliente&) = delete;
  TPosibleCliente& operator=(const TPosibleCliente&) = delete;

  void Clear() override;
  // The first position, counting the codes in ascending order from 1, whose
  // code is above it: codes below their position (0, negatives) are stepped
  // over. It only proposes: callers insert with it inside
  // TNumeracion::ConReintentos.
  Variant GetSiguienteCodigo(db::Query& query) override;
  void SetDatos(db::Command& row) override { SetDatosConResultado(row); }
  // Every column is required. True when the whole row was read; false when a
  // column was missing or could not be read: what was read before stays and
  // the flags are not touched. A NULL OBSERVACIONES reads as empty text, so
  // the salesperson, the date and the customer link behind it are read; a
  // NULL CLIENTE_ leaves the link's code as it was.
  bool SetDatosConResultado(db::Command& row);
  // Whether the code has a row; no box, no change to the object.
  bool Exists(db::Query& query) override;
  // The registration date 0 becomes now first (in the object too); the date
  // is stored without its time.
  int Insert(db::Statement& sql) override;
  // The row of the code: the customer link cleared, the fill, then neither
  // new nor modified whatever the fill answered. The record count; 0 with
  // the object unchanged.
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  // The registration date is stored as it is, 0 included.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.POSIBLECLIENTE_); }
  void SetCodigo(const Variant& codigo) override { d_.POSIBLECLIENTE_ = codigo.AsInteger(); }
  std::string GetNombre() const override { return d_.NOMBRE; }

  // A deep copy: the code, the texts, the date, the salesperson, the
  // customer, the province and the country; not the flags.
  void Assign(const TPosibleCliente& other);

  void SetPosibleCliente(int32_t codigo) { d_.POSIBLECLIENTE_ = codigo; }
  int32_t GetPosibleCliente() const { return d_.POSIBLECLIENTE_; }
  void SetFechaAlta(TDateTime fecha) { d_.FECHAALTA = fecha; }
  void SetNIF(std::string texto) { d_.NIF = std::move(texto); }
  void SetNombre(std::string texto) { d_.NOMBRE = std::move(texto); }
  void SetDireccion(std::string texto) { d_.DIRECCION = std::move(texto); }
  void SetPoblacion(std::string texto) { d_.POBLACION = std::move(texto); }
  void SetProvinciaTexto(std::string texto) { d_.PROVINCIA = std::move(texto); }
  void SetPaisTexto(std::string texto) { d_.PAIS = std::move(texto); }
  void SetEmail(std::string texto) { d_.EMAIL = std::move(texto); }
  void SetCPostal(std::string texto) { d_.CPOSTAL = std::move(texto); }
  void SetTlfFijo(std::string texto) { d_.TLFFIJO = std::move(texto); }
  void SetTlfMovil(std::string texto) { d_.TLFMOVIL = std::move(texto); }
  void SetFax(std::string texto) { d_.FAX = std::move(texto); }
  void SetObservaciones(std::string texto) { d_.OBSERVACIONES = std::move(texto); }
  void SetNomComercial(std::string texto) { d_.NOMCOMERCIAL = std::move(texto); }
  const Datos& GetDatos() const { return d_; }
  Datos& GetDatos() { return d_; }

  TProvincia& GetProvincia() { return provincia_; }
  const TProvincia& GetProvincia() const { return provincia_; }
  TPais& GetPais() { return pais_; }
  const TPais& GetPais() const { return pais_; }
  TVendedor& GetVendedor() const { return *vendedor_; }
  // The customer the prospect became; only its code is used here.
  TCliente& GetCliente() const { return *cliente_; }

private:
  struct Columnas;  // the column table, in the source

  int Guardar(db::Statement& sql, const char* texto);

  Datos d_;
  TProvincia provincia_;
  TPais pais_;
  std::unique_ptr<TVendedor> vendedor_;
  std::unique_ptr<TCliente> cliente_;
};
