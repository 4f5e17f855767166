#pragma once
#include <string>

namespace db {
class Database;
class Transaction;
}  // namespace db
class TConfigAlmacen;
class TUsuario;

// What the search dialogs and the new-article-code prompt work on: the
// company database with its main transaction, the module settings and the
// logged user. The data module hands them over once the company is open
// (they live as long as it does); tests point them at their own. A missing
// database makes a search fail with its error box; a missing user counts as
// one without the cost right; missing settings give their defaults and are
// not stored.
struct TConexionFormularios {
  db::Database* AlmacenDB = nullptr;
  db::Transaction* IBTransaction = nullptr;
  TConfigAlmacen* ConfigAlmacen = nullptr;
  TUsuario* Usuario = nullptr;
  // The chosen connection's description, shown by the forms that name the
  // database they work on (the Spar import's status bar). The data module's,
  // which fills it when the company is opened; null: none.
  const std::string* DescripcionConexion = nullptr;
  // The data module's second transaction, for the work that must commit
  // apart from the main one (the Heineken window's rebate closings).
  db::Transaction* IBTransactionAux = nullptr;
};

// The process-wide one.
TConexionFormularios& ConexionFormularios();
