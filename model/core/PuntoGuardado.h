#pragma once
#include <string>

namespace db {
class Database;
class Transaction;
}  // namespace db

// A savepoint in the caller's transaction, so that one call can leave nothing
// behind when it fails while the rest of the caller's work stays. Rolled back
// to on leaving the scope unless Release() was called; the transaction is
// started when it is not active.
//
//   TPuntoGuardado punto(*sql.GetDatabase(), *sql.GetTransaction());
//   ... statements ...
//   if (ok) punto.Release(); else punto.Rollback();
class TPuntoGuardado {
public:
  TPuntoGuardado(db::Database& database, db::Transaction& transaction);
  ~TPuntoGuardado();
  TPuntoGuardado(const TPuntoGuardado&) = delete;
  TPuntoGuardado& operator=(const TPuntoGuardado&) = delete;

  // Undoes everything since the savepoint and ends it.
  void Rollback();
  // Keeps everything since the savepoint and ends it.
  void Release();
  bool Activo() const { return activo_; }

private:
  void Ejecutar(const std::string& texto);

  db::Database& database_;
  db::Transaction& transaction_;
  std::string nombre_;
  bool activo_ = false;
};
