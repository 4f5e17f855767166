#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Variant.h"

namespace db {
class Database;
class Statement;
}  // namespace db

namespace bench {

// The rows an import stored, read back with every stored column, for the
// raw side of a benchmark to write again: the yardstick then writes the same
// rows as the import, the columns the import filled with its defaults
// included, rather than the handful of columns the file gave.
//
//   TFilasGuardadas clientes(base, "CLIENTE", "CLIENTE_");
//   db::Statement alta(cruda, trCruda);
//   clientes.Prepara(alta);
//   for (size_t i = 0; i < clientes.Count(); ++i) clientes.Inserta(alta, i);
class TFilasGuardadas {
public:
  // Reads the rows of `tabla` that `donde` selects (all when empty), ordered
  // by `orden`; computed columns are left out, the engine derives them.
  TFilasGuardadas(db::Database& base, const std::string& tabla, const std::string& orden,
                  const std::string& donde = {});

  size_t Count() const { return filas_.size(); }
  const std::vector<std::string>& Columnas() const { return columnas_; }
  const Variant& Valor(size_t fila, size_t columna) const { return filas_[fila][columna]; }
  // The position of a column among Columnas(); raises when it was not read.
  size_t Indice(const std::string& columna) const;

  // Gives `sql` the insert of every read column; it is prepared when it first
  // runs, in the transaction of that run.
  void Prepara(db::Statement& sql) const;
  // Binds row `fila` to the statement Prepara set and runs it.
  void Inserta(db::Statement& sql, size_t fila) const;

private:
  std::string tabla_;
  std::vector<std::string> columnas_;
  std::vector<std::vector<Variant>> filas_;
};

}  // namespace bench
