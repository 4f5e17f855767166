#pragma once
#include <string>

class TCliente;
class TProveedor;

namespace db {
class Command;
}  // namespace db

// How a due's party travels between its row and its object, for either side:
// the customer's code is a number, the supplier's a text of ten characters.
// Overloaded by the party's class, so that the dues and advances of both
// sides read and bind their party through one call.
namespace tercerocartera {

// The party's code under its column (CLIENTE_ or PROVEEDOR_); a supplier's
// code longer than the column is an error naming it.
void Asignar(db::Command& sql, const TCliente& cliente);
void Asignar(db::Command& sql, const TProveedor& proveedor);

// The code, as the row's text.
void LeerCodigo(TCliente& cliente, const std::string& codigo);
void LeerCodigo(TProveedor& proveedor, const std::string& codigo);

// Code (as the row's text), name and the account the dues book on: the
// customer's accounting account, the supplier's.
void Leer(TCliente& cliente, const std::string& codigo, const std::string& nombre,
          const std::string& cuenta);
void Leer(TProveedor& proveedor, const std::string& codigo, const std::string& nombre,
          const std::string& cuenta);

// Code, name and the advances account: the party as an advance's document
// shows it.
template <class Tercero>
void LeerConAnticipos(Tercero& tercero, const std::string& codigo, const std::string& nombre,
                      const std::string& cuenta) {
  LeerCodigo(tercero, codigo);
  tercero.SetNombre(nombre);
  tercero.SetCtaConAnticipos(cuenta);
}

// The party of a document of either side.
template <class Documento>
auto& De(Documento& documento) {
  if constexpr (requires { documento.GetCliente(); })
    return documento.GetCliente();
  else
    return documento.GetProveedor();
}

}  // namespace tercerocartera
