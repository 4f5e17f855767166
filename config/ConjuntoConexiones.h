#pragma once
#include <memory>
#include <vector>

#include "config/ConexionBD.h"
#include "model/core/ConjuntoBaseClass.h"

namespace db {
class Statement;
}  // namespace db

// Every company database of the system database, in the user's order. The
// chooser reorders the list in memory and writes the new order with
// SaveOrden.
class TConjuntoConexiones : public TConjuntoBaseClass {
public:
  TConjuntoConexiones() = default;
  ~TConjuntoConexiones() override;

  // Replaces the list with the rows of CONEXIONBD by ascending ORDEN; returns
  // the count the query reported right after opening (GetCount is the number
  // of connections).
  int LoadLista(db::Query& query) override;
  void ClearLista() override;
  TConexionBD* GetItem(int index) override;
  int GetCount() const override { return static_cast<int>(items_.size()); }

  // Each connection's 1-based list position into its ORDEN; the objects'
  // Orden fields stay. Returns the number of connections.
  int SaveOrden(db::Statement& sql);
  // Moves one connection to another position, the ones between shifting.
  void Move(int from, int to);

private:
  std::vector<std::unique_ptr<TConexionBD>> items_;
};
