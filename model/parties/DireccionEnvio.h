#pragma once
#include <string>
#include <vector>

#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"

namespace db {
class Command;
}

class TCliente;

// A shipping address of a customer (table DIRECCIONENVIO); a sales delivery
// note owns one as its delivery address, from the ENVIO_ columns of its own
// row, which have the same names. It runs no SQL: its owner writes it.
class TDireccionEnvio {
public:
  TDireccionEnvio() = default;
  TDireccionEnvio(const TDireccionEnvio&) = delete;
  TDireccionEnvio& operator=(const TDireccionEnvio&) = delete;

  // The ten texts, the province and the country's code and name; neither the
  // owner nor the spare value.
  TDireccionEnvio& Assign(const TDireccionEnvio& other);
  // Each column only when the row has it. Provincia_ and Pais_ set only the
  // codes (Pais_ also the province's own country): the names stay as they
  // were, and the texts keep what the user typed.
  void SetDatos(db::Command& row);
  // Binds the parameters of its owner's statement that name the address's
  // columns; `provincia` and `pais` are the names the owner stores in place
  // of the texts (those of the codes, where the reference tables know them).
  // Every width is checked first.
  void AsignarParametros(db::Command& sql, const std::string& provincia,
                         const std::string& pais) const;
  // The parameters AsignarParametros binds, for the owner's statement's
  // registration.
  static std::vector<std::string> Parametros();

  const std::string& GetDireccion() const { return d_.direccion; }
  const std::string& GetPoblacion() const { return d_.poblacion; }
  const std::string& GetProvinciaTexto() const { return d_.provincia; }
  const std::string& GetCPostal() const { return d_.cPostal; }
  const std::string& GetPaisTexto() const { return d_.pais; }
  const std::string& GetTelefono1() const { return d_.telefono1; }
  const std::string& GetTelefono2() const { return d_.telefono2; }
  const std::string& GetFax() const { return d_.fax; }
  const std::string& GetEmail() const { return d_.email; }
  const std::string& GetObra() const { return d_.obra; }
  void SetDireccion(std::string value) { d_.direccion = std::move(value); }
  void SetPoblacion(std::string value) { d_.poblacion = std::move(value); }
  void SetProvinciaTexto(std::string value) { d_.provincia = std::move(value); }
  void SetCPostal(std::string value) { d_.cPostal = std::move(value); }
  void SetPaisTexto(std::string value) { d_.pais = std::move(value); }
  void SetTelefono1(std::string value) { d_.telefono1 = std::move(value); }
  void SetTelefono2(std::string value) { d_.telefono2 = std::move(value); }
  void SetFax(std::string value) { d_.fax = std::move(value); }
  void SetEmail(std::string value) { d_.email = std::move(value); }
  void SetObra(std::string value) { d_.obra = std::move(value); }

  TProvincia& GetProvincia() { return provincia_; }
  const TProvincia& GetProvincia() const { return provincia_; }
  TPais& GetPais() { return pais_; }
  const TPais& GetPais() const { return pais_; }

  // The customer the address belongs to; not owned.
  TCliente* GetCliente() const { return cliente_; }
  void SetCliente(TCliente* cliente) { cliente_ = cliente; }
  int GetTag() const { return tag_; }
  void SetTag(int value) { tag_ = value; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string direccion;
    std::string poblacion;
    std::string provincia;
    std::string cPostal;
    std::string pais;
    std::string telefono1;
    std::string telefono2;
    std::string fax;
    std::string email;
    std::string obra;
  };
  Datos d_;
  TProvincia provincia_;
  TPais pais_;
  TCliente* cliente_ = nullptr;
  int tag_ = 0;  // spare: neither loaded, copied nor written
};
