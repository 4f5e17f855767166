#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"

namespace db {
class Command;
class Query;
}  // namespace db

class TCliente;
class TRuta;

// A numbered sub-division of a customer (table SUBCUENTA, keyed by CLIENTE_
// and NUMERO) with its own description, reference, address, phones, route,
// province, country and coordinates. A plain object, no TObjetoGestion: the
// customer keeps a list of them and writes their rows, the sales documents
// and the vehicles hold one each. Its own customer object carries the key's
// customer code and, after Select, the whole customer.
class TSubcuenta {
public:
  struct Datos {
    int32_t NUMERO = 0;
    std::string NIF;
    std::string DESCRIPCION;
    std::string DIRECCION;
    std::string POBLACION;
    std::string PROVINCIA;  // as loaded; the province object gives the name
    std::string CPOSTAL;
    std::string PAIS;  // as loaded; the country object gives the name
    std::string TLFFIJO;
    std::string TLFMOVIL;
    std::string FAX;
    std::string EMAIL;
    std::string OBSERVACIONES;
    std::string EAN13;
    std::string REFERENCIA;
    double SCLONGITUD = 0;
    double SCLATITUD = 0;
  };

  TSubcuenta();
  ~TSubcuenta();
  TSubcuenta(const TSubcuenta&) = delete;
  TSubcuenta& operator=(const TSubcuenta&) = delete;

  // The number, the texts, the province, the country, the route's code (not
  // its description) and the coordinates; the customer object stays.
  void Assign(const TSubcuenta& other);
  // Each column only when the row has it, without clearing first, so the
  // sales documents' joined rows and the vehicle's row serve as well. Only
  // the codes of province, country and route are read; a NULL route keeps
  // the code, a NULL text reads as empty. Errors reach the caller.
  void SetDatos(db::Command& row);
  // Binds the parameters of the customer's statement that name the
  // sub-account's columns; the customer gives its own code and, in place of
  // the texts, the province's and country's names (those of the codes, where
  // the reference tables know them). Every width is checked first.
  void AsignarParametros(db::Command& sql, int32_t cliente, const std::string& provincia,
                         const std::string& pais) const;
  // The parameters AsignarParametros binds, for the customer's statement's
  // registration.
  static std::vector<std::string> Parametros();
  // The row of the customer's code and the number, then the whole customer
  // on the same query (left closed). The record count; 0 changes nothing.
  int Select(db::Query& query);

  void SetNumero(int32_t numero) { d_.NUMERO = numero; }
  int32_t GetNumero() const { return d_.NUMERO; }
  const Datos& GetDatos() const { return d_; }
  Datos& GetDatos() { return d_; }

  TProvincia& GetProvincia() { return provincia_; }
  const TProvincia& GetProvincia() const { return provincia_; }
  TPais& GetPais() { return pais_; }
  const TPais& GetPais() const { return pais_; }
  TCliente& GetCliente() const { return *cliente_; }
  TRuta& GetRuta() const { return *ruta_; }

private:
  struct Columnas;  // the column table, in the source

  Datos d_;
  TProvincia provincia_;
  TPais pais_;
  std::unique_ptr<TCliente> cliente_;
  std::unique_ptr<TRuta> ruta_;
};
