/*
 * Binds and reads a due's party for either side. A customer's code goes to its parameter as an
 * integer, and a supplier's as text checked against ten characters. Reading fills the code, the
 * name and the account the dues book on.
 */
#include "model/treasury/TerceroCartera.h"

#include "model/core/ColumnWidth.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "platform/db/Command.h"

namespace tercerocartera {

void Asignar(db::Command& sql, const TCliente& cliente) {
  sql.ParamByName("CLIENTE_").SetInteger(cliente.GetCliente());
}

void Asignar(db::Command& sql, const TProveedor& proveedor) {
  // The code goes through its width: a longer one is an error naming it.
  columnwidth::Check(proveedor.GetProveedor(), 10, "PROVEEDOR_");
  sql.ParamByName("PROVEEDOR_").SetString(proveedor.GetProveedor());
}

void LeerCodigo(TCliente& cliente, const std::string& codigo) {
  // An empty code reads as customer 0. Any other text goes through std::stoi, which throws when
  // the text does not start with a number.
  cliente.SetCliente(codigo.empty() ? 0 : std::stoi(codigo));
}

void LeerCodigo(TProveedor& proveedor, const std::string& codigo) {
  proveedor.SetProveedor(codigo);
}

void Leer(TCliente& cliente, const std::string& codigo, const std::string& nombre,
          const std::string& cuenta) {
  LeerCodigo(cliente, codigo);
  cliente.SetNombre(nombre);
  cliente.SetCtaContable(cuenta);
}

void Leer(TProveedor& proveedor, const std::string& codigo, const std::string& nombre,
          const std::string& cuenta) {
  LeerCodigo(proveedor, codigo);
  proveedor.SetNombre(nombre);
  proveedor.SetCtaCon(cuenta);
}

}  // namespace tercerocartera
