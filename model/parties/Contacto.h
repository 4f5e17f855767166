#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"

namespace db {
class Command;
}

// A contact person of a customer (TContactoCliente, table CONTACTOCLI) or of
// a supplier (TContactoProveedor, table CONTACTOPROV), numbered within its
// owner. It runs no SQL: it loads itself from a row and its owner stores it.
class TContacto {
public:
  TContacto() = default;
  virtual ~TContacto() = default;
  TContacto(const TContacto&) = delete;
  TContacto& operator=(const TContacto&) = delete;

  // Each column only when the row has it; PROVINCIA_ and PAIS_ set only the
  // codes (PAIS_ also the province's own country). Errors reach the caller.
  virtual void SetDatos(db::Command& row);
  // The number, the eleven texts, the province and the country's code and
  // name.
  TContacto& Assign(const TContacto& other);
  // Binds the parameters of its owner's statement that name the contact's
  // columns; the owner gives the number it stores the contact under (its
  // place in the owner's list) and, in place of the texts, the province's
  // and country's names (those of the codes, where the reference tables know
  // them). Every width is checked first.
  void AsignarParametros(db::Command& sql, int32_t numero, const std::string& provincia,
                         const std::string& pais) const;
  // The parameters AsignarParametros binds, for the owners' statements'
  // registration.
  static std::vector<std::string> Parametros();

  int32_t GetNumeroCont() const { return d_.numero; }
  void SetNumeroCont(int32_t value) { d_.numero = value; }
  const std::string& GetNombre() const { return d_.nombre; }
  void SetNombre(std::string value) { d_.nombre = std::move(value); }
  const std::string& GetNIF() const { return d_.nif; }
  void SetNIF(std::string value) { d_.nif = std::move(value); }
  const std::string& GetCPostal() const { return d_.cPostal; }
  void SetCPostal(std::string value) { d_.cPostal = std::move(value); }
  const std::string& GetDireccion() const { return d_.direccion; }
  void SetDireccion(std::string value) { d_.direccion = std::move(value); }
  const std::string& GetPoblacion() const { return d_.poblacion; }
  void SetPoblacion(std::string value) { d_.poblacion = std::move(value); }
  const std::string& GetProvinciaTexto() const { return d_.provincia; }
  void SetProvinciaTexto(std::string value) { d_.provincia = std::move(value); }
  const std::string& GetPaisTexto() const { return d_.pais; }
  void SetPaisTexto(std::string value) { d_.pais = std::move(value); }
  const std::string& GetTelefono1() const { return d_.telefono1; }
  void SetTelefono1(std::string value) { d_.telefono1 = std::move(value); }
  const std::string& GetTelefono2() const { return d_.telefono2; }
  void SetTelefono2(std::string value) { d_.telefono2 = std::move(value); }
  const std::string& GetEmail() const { return d_.email; }
  void SetEmail(std::string value) { d_.email = std::move(value); }
  const std::string& GetFax() const { return d_.fax; }
  void SetFax(std::string value) { d_.fax = std::move(value); }

  TProvincia& GetProvincia() { return provincia_; }
  const TProvincia& GetProvincia() const { return provincia_; }
  TPais& GetPais() { return pais_; }
  const TPais& GetPais() const { return pais_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t numero = 0;
    std::string nombre;
    std::string nif;
    std::string cPostal;
    std::string direccion;
    std::string poblacion;
    std::string provincia;
    std::string pais;
    std::string telefono1;
    std::string telefono2;
    std::string email;
    std::string fax;
  };
  Datos d_;
  TProvincia provincia_;
  TPais pais_;
};
