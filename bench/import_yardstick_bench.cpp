// The yardstick of the partner imports: the raw Firebird insert rate of
// article-like rows through the client API, under the three commit policies
// the partner imports use, in a temporary embedded database. A partner's own
// benchmark calls bench::RawInsertRate in its run and prints its rate beside
// the raw one (target: at least half of it).
//
//   import_yardstick_bench [rows] [rows with a commit per row]
//                          (defaults 100000 and 3000)
//
// A commit per row waits for the disk on every commit (the databases are
// created with forced writes, as the company's are), a few hundred rows a
// second: hence its smaller default count. The fast policies count their
// best of two runs, so the first run's growth of the file does not decide.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "bench/support/RawInsert.h"
#include "platform/db/Service.h"

int main(int argc, char** argv) {
  db::CaracteresUtf8ParaMotor();
  const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int commitRows = argc > 2 ? std::max(1, std::atoi(argv[2])) : std::min(rows, 3000);
  try {
    bench::TemporaryDatabase database;
    std::printf("raw Firebird inserts of article-like rows (client API, embedded)\n");
    double base = 0;
    for (bench::CommitPolicy policy :
         {bench::CommitPolicy::OneTransaction, bench::CommitPolicy::SavepointPerRow,
          bench::CommitPolicy::CommitPerRow}) {
      const int n = policy == bench::CommitPolicy::CommitPerRow ? commitRows : rows;
      const int rounds = policy == bench::CommitPolicy::CommitPerRow ? 1 : 2;
      double rate = 0;
      for (int round = 0; round < rounds; ++round)
        rate = std::max(rate, bench::RawInsertRate(database.Path(), policy, n));
      if (base == 0) base = rate;
      std::printf("  %-22s %8d rows  %10.0f rows/s  (%.3f of one transaction)\n",
                  bench::PolicyName(policy), n, rate, rate / base);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "import_yardstick_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
