#pragma once
#include <string>

// The yardstick of the partner imports: how fast the Firebird client API
// itself inserts article-like rows, under each commit policy the partner
// imports use. A partner's benchmark measures its own import in the same run
// and prints its rate beside the raw one, with the ratio (target >= 0.5).
//
//   bench::TemporaryDatabase base;
//   const double raw = bench::RawInsertRate(base.Path(), bench::CommitPolicy::SavepointPerRow, n);
namespace bench {

enum class CommitPolicy {
  OneTransaction,   // every row in one transaction, committed at the end
  SavepointPerRow,  // one transaction, each row inside its own savepoint
  CommitPerRow,     // a transaction per row
};

const char* PolicyName(CommitPolicy policy);

// An empty embedded database in a temporary folder, dropped with the object.
class TemporaryDatabase {
public:
  TemporaryDatabase();
  ~TemporaryDatabase();
  TemporaryDatabase(const TemporaryDatabase&) = delete;
  TemporaryDatabase& operator=(const TemporaryDatabase&) = delete;

  const std::string& Path() const { return path_; }

private:
  std::string folder_;
  std::string path_;
};

// Creates a fresh article-like table in the database at `path` (embedded),
// inserts `rows` rows into it through the client API with a statement
// prepared once, and returns the rows per second. Raises std::runtime_error
// with the server's text on a database error.
double RawInsertRate(const std::string& path, CommitPolicy policy, int rows);

}  // namespace bench
