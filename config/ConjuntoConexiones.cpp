/*
 * Keeps the CONEXIONBD rows as owned TConexionBD objects in a vector. LoadLista fills it from a
 * query, Move reorders it in memory, and SaveOrden writes the current positions back through each
 * connection.
 */
#include "config/ConjuntoConexiones.h"

#include "platform/db/Query.h"
#include "platform/db/Statement.h"

TConjuntoConexiones::~TConjuntoConexiones() { ClearLista(); }

void TConjuntoConexiones::ClearLista() { items_.clear(); }

TConexionBD* TConjuntoConexiones::GetItem(int index) { return ItemAt(items_, index); }

int TConjuntoConexiones::LoadLista(db::Query& query) {
  ClearLista();
  query.ClearSQL();
  query.AddSQL("SELECT *");
  query.AddSQL("FROM CONEXIONBD");
  query.AddSQL("ORDER BY ORDEN ASC");
  query.Open();
  // The returned count is the query's RecordCount taken here; the loop itself reads every row
  // until Eof.
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    while (!query.Eof()) {
      auto conexion = std::make_unique<TConexionBD>();
      conexion->SetDatos(query);
      items_.push_back(std::move(conexion));
      query.Next();
    }
  }
  query.Close();
  return count;
}

int TConjuntoConexiones::SaveOrden(db::Statement& sql) {
  // Positions are 1-based: the first item gets ORDEN 1.
  for (int p = 1; p <= GetCount(); ++p) items_[static_cast<size_t>(p - 1)]->UpdateOrden(sql, p);
  return GetCount();
}

void TConjuntoConexiones::Move(int from, int to) {
  // Both indices go through ItemAt before the list is touched.
  ItemAt(items_, from);
  ItemAt(items_, to);
  if (from == to) return;
  auto item = std::move(items_[static_cast<size_t>(from)]);
  // Erasing first and then inserting at `to` puts the item at index `to`: moving 0 to 2 in [A,B,C]
  // gives [B,C,A].
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(item));
}
