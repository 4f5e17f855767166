#pragma once
#include <span>
#include <string>
#include <string_view>

namespace db {

// One parameter value as the client library was handed it: the type the
// layer converted it to (the input variable's SQL type without its null
// flag, subtype, scale and length, as ibase.h numbers them) and the bytes of
// its buffer. A VARCHAR's bytes start with their two-byte length; a blob
// parameter carries its content, since the blob id it went as is good for
// its own transaction only.
struct SentValue {
  short type = 0;
  short subtype = 0;
  short scale = 0;
  short length = 0;
  bool null = false;
  std::string_view bytes;
};

enum class TransactionEnd { Commit, CommitRetaining, Rollback, RollbackRetaining };

// Sees, in order, the work an attachment hands the server: transactions
// started and ended, statements run with the values they were bound, rows
// fetched. It is there for the benchmarks, which replay what a run asked for
// through the client library alone and compare the two (the Monitor is for
// the SQL log and sees texts). Nothing is built for it while none is set.
// Transactions and statements are known by their address, the same while the
// object lives; a statement's address may come back later with another
// text.
class Recorder {
public:
  virtual ~Recorder() = default;
  // `tpb` is the transaction parameter block the start was given.
  virtual void OnStart(const void* transaction, std::string_view tpb) = 0;
  virtual void OnEnd(const void* transaction, TransactionEnd how) = 0;
  // A statement ran, prepared as `sql` (positional parameters), whether it
  // succeeded or not; a null `statement` went through EXECUTE IMMEDIATE
  // unprepared.
  virtual void OnExecute(const void* transaction, const void* statement, const std::string& sql,
                         std::span<const SentValue> values, bool ok) = 0;
  // A fetch on the statement's open cursor; `row` is false at the end.
  virtual void OnFetch(const void* statement, bool row) = 0;
};

}  // namespace db
