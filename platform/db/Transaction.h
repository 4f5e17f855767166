#pragma once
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
      try { tr_.Rollback(); } catch (...) {}
    }
  }
  void Commit() { tr_.Commit(); done_ = true; }
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

private:
  Transaction& tr_;
  bool done_ = false;
};

}  // namespace db
