#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Database;
struct TransactionImpl;

// A transaction on one database. Parameters are the lines the ERP keeps in its
// settings: "read_committed", "rec_version", "nowait", "concurrency",
// "consistency", "wait", "read", "write", "no_rec_version",
// "lock_timeout=N"... An empty list means the server's defaults (snapshot,
// wait, read-write).
class Transaction {
public:
  explicit Transaction(Database& database, std::vector<std::string> params = {});
  ~Transaction();  // rolls back when still active
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Replaces the parameters; takes effect at the next start.
  void SetParams(std::vector<std::string> params);
  // Same, from comma text such as "read_committed,rec_version,nowait".
  void SetParamsText(std::string_view commaText);
  const std::vector<std::string>& Params() const;
  // The transaction parameter block the lines map to (empty for no lines);
  // raises DbError on a line it does not know.
  static std::string BuildTpb(const std::vector<std::string>& params);

  void StartTransaction();  // raises DbError when already active
  void Commit();
  void CommitRetaining();
  void Rollback();
  void RollbackRetaining();
  bool InTransaction() const;
  // Starts it when not active (what queries and statements do before use).
  void EnsureStarted();
  // Moves whenever the transaction starts or ends, a retaining commit or
  // rollback included (the server gives those a new transaction too): two
  // equal readings with InTransaction() true between them saw one and the
  // same server transaction, which a caller can tell without asking the
  // server for its number.
  uint64_t Generation() const;

  // The Spanish detail (DbError::Detalle) of the last statement that failed
  // on this transaction with one, which is then forgotten; empty when none
  // has since the last call. A business object that turns a failed write
  // into its own box and a result of 0 (a document's save) keeps the error
  // from its caller, whose record must still say which field the database
  // could not store.
  std::string TomaDetalle();

  Database& GetDatabase() const;
  TransactionImpl& Impl() const { return *impl_; }

private:
  std::unique_ptr<TransactionImpl> impl_;
};

// Rolls back on leaving the scope unless Commit() was called: the caller's code
// shows where the transaction starts, commits and rolls back.
class TransactionScope {
public:
  explicit TransactionScope(Transaction& transaction) : tr_(transaction) { tr_.EnsureStarted(); }
  ~TransactionScope() {
    if (!done_ && tr_.InTransaction()) {
      try {
        tr_.Rollback();
      } catch (...) {
      }
    }
  }
  void Commit() {
    tr_.Commit();
    done_ = true;
  }
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

private:
  Transaction& tr_;
  bool done_ = false;
};

// A savepoint in the caller's transaction, so that one call can leave nothing
// behind when it fails while the rest of the caller's work stays (a document
// save, one record of a partner file). The transaction is started when it is
// not active. Leaving the scope without Release() rolls back to the savepoint;
// when the transaction has ended meanwhile (committed, rolled back, lost
// connection) there is nothing left to undo and nothing is done. Nested
// savepoints get names of their own, so an inner one never ends an outer one;
// a name is used again only once its scope has ended.
//
//   db::PuntoGuardado punto(*sql.GetTransaction());
//   ... statements ...
//   if (ok) punto.Release(); else punto.Rollback();
class PuntoGuardado {
public:
  explicit PuntoGuardado(Transaction& transaction);
  ~PuntoGuardado();
  PuntoGuardado(const PuntoGuardado&) = delete;
  PuntoGuardado& operator=(const PuntoGuardado&) = delete;

  // Undoes everything since the savepoint and ends it (ROLLBACK TO, then
  // RELEASE: Firebird keeps a savepoint it rolled back to).
  void Rollback();
  // Keeps everything since the savepoint and ends it.
  void Release();
  // The transaction ended under the savepoint and the caller may have started
  // another since: forget the savepoint without a statement (a RELEASE or a
  // ROLLBACK TO there would name a savepoint the new transaction never had).
  void Abandona();
  bool Activo() const { return activo_; }
  const std::string& Nombre() const { return nombre_; }

private:
  void Ejecutar(const std::string& texto);
  void Libera();  // hands the name back to the transaction

  Transaction& transaction_;
  unsigned nivel_;
  std::string nombre_;
  bool activo_ = false;
};

}  // namespace db

// The name the business objects have always used.
using TPuntoGuardado = db::PuntoGuardado;
