/*
 * Measures how fast article-like rows go into a Firebird table through the bare client API, as a
 * yardstick for the imports. TemporaryDatabase creates an empty database in a fresh temporary
 * folder and removes the folder when destroyed. RawInsertRate attaches a Connection, creates a
 * table of its own and prepares the insert and savepoint statements. Params then describes the
 * insert's parameters and points them at its buffers. Only after this setup does it time a loop in
 * which FillRow fills row i before each execution under the chosen commit policy.
 */
#include "bench/support/RawInsert.h"

#include <ibase.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/db/Database.h"

namespace bench {

namespace {

// Columns of the kinds and widths an article row has in the company
// database; a partner's article import writes rows much like these.
const char* const kColumns =
    "ARTICULO_ VARCHAR(14) NOT NULL PRIMARY KEY, NOMBRE VARCHAR(40), DESCRIPCION2N VARCHAR(40), "
    "FAMILIA_ VARCHAR(4), SUBFAMILIA_ VARCHAR(4), MAGNITUD_ VARCHAR(3), IVA_ SMALLINT, "
    "TARIFA1 DOUBLE PRECISION, TARIFA2 DOUBLE PRECISION, TARIFA3 DOUBLE PRECISION, "
    "PRECIOCOSTE DOUBLE PRECISION, PESO DOUBLE PRECISION, CODBARRAS VARCHAR(20), "
    "PROVEEDOR_ INTEGER, FECHAALTA DATE";
// The %s takes the table name; the fifteen markers follow kColumns in order and match kParams.
const char* const kInsert =
    "INSERT INTO %s (ARTICULO_, NOMBRE, DESCRIPCION2N, FAMILIA_, SUBFAMILIA_, MAGNITUD_, IVA_, "
    "TARIFA1, TARIFA2, TARIFA3, PRECIOCOSTE, PESO, CODBARRAS, PROVEEDOR_, FECHAALTA) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr int kParams = 15;

void Check(const ISC_STATUS* status) {
  // An error shows as a first cluster of kind 1 with a nonzero code; fb_interpret then walks the
  // clusters, one message per call.
  if (status[0] == 1 && status[1] > 0) {
    char text[512];
    std::string message;
    const ISC_STATUS* cursor = status;
    while (fb_interpret(text, sizeof text, &cursor) > 0) {
      if (!message.empty()) message += "; ";
      message += text;
    }
    throw std::runtime_error(message);
  }
}

// The input buffers of the insert, one per parameter as the server
// describes it.
class Params {
public:
  explicit Params(isc_stmt_handle& stmt) {
    ISC_STATUS_ARRAY status;
    // calloc leaves every field zero before the version and slot count are set for describe_bind.
    sqlda_.reset(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(kParams))));
    sqlda_->version = SQLDA_VERSION1;
    sqlda_->sqln = kParams;
    isc_dsql_describe_bind(status, &stmt, SQL_DIALECT_V6, sqlda_.get());
    Check(status);
    if (sqlda_->sqld != kParams) throw std::logic_error("insert: unexpected parameters");
    buffers_.resize(kParams);
    for (int i = 0; i < kParams; ++i) {
      XSQLVAR& var = sqlda_->sqlvar[i];
      // The two extra bytes hold the length prefix that Text writes before a VARCHAR's characters.
      // Each buffer's address is taken after buffers_ reaches its final size, and buffers_ is
      // never resized, so the pointers stay valid.
      buffers_[i].assign(static_cast<size_t>(var.sqllen) + 2, '\0');
      var.sqldata = buffers_[i].data();
      var.sqlind = &indicators_[i];
      // Setting the low type bit makes the client read sqlind; indicators_ starts at zero, so no
      // parameter is sent as NULL.
      var.sqltype |= 1;
    }
  }

  XSQLDA* Sqlda() const { return sqlda_.get(); }

  void Text(int i, const char* text) {
    const XSQLVAR& var = sqlda_->sqlvar[i];
    // A longer text is cut to the parameter's byte length instead of running past its buffer.
    const auto length =
        static_cast<unsigned short>(std::min<size_t>(std::strlen(text), var.sqllen));
    std::memcpy(var.sqldata, &length, 2);
    std::memcpy(var.sqldata + 2, text, length);
  }
  void Short(int i, short value) { std::memcpy(sqlda_->sqlvar[i].sqldata, &value, sizeof value); }
  void Long(int i, int32_t value) { std::memcpy(sqlda_->sqlvar[i].sqldata, &value, sizeof value); }
  void Double(int i, double value) { std::memcpy(sqlda_->sqlvar[i].sqldata, &value, sizeof value); }
  void Date(int i, TDateTime value) {
    // The client's dates count days from 17 November 1858.
    const ISC_DATE date = static_cast<ISC_DATE>(value) + 15018;
    std::memcpy(sqlda_->sqlvar[i].sqldata, &date, sizeof date);
  }

private:
  struct Free {
    void operator()(XSQLDA* p) const { std::free(p); }
  };
  std::unique_ptr<XSQLDA, Free> sqlda_;
  std::vector<std::string> buffers_;
  short indicators_[kParams] = {};
};

const TDateTime kFirstDay = EncodeDate(2024, 1, 1);

void FillRow(int i, Params& p) {
  char code[16], name[64], second[64], family[8], subfamily[8], barcode[24];
  // Row 7, for example, gets code A000000007 and barcode 8400000000007. Families cycle through 40
  // values, subfamilies through 300, suppliers through 500 and dates through a year from
  // kFirstDay.
  std::snprintf(code, sizeof code, "A%09d", i);
  std::snprintf(name, sizeof name, "Cerveza Estrella 33 cl. caja 24 nº %d", i);
  std::snprintf(second, sizeof second, "Artículo de prueba %d", i);
  std::snprintf(family, sizeof family, "F%03d", i % 40);
  std::snprintf(subfamily, sizeof subfamily, "S%03d", i % 300);
  std::snprintf(barcode, sizeof barcode, "84%011d", i);
  p.Text(0, code);
  p.Text(1, name);
  p.Text(2, second);
  p.Text(3, family);
  p.Text(4, subfamily);
  p.Text(5, "UND");
  p.Short(6, static_cast<short>(i % 3));
  p.Double(7, 1 + i * 0.01);
  p.Double(8, 1.1 + i * 0.01);
  p.Double(9, 1.2 + i * 0.01);
  p.Double(10, 0.7 + i * 0.01);
  p.Double(11, 0.33 * (1 + i % 24));
  p.Text(12, barcode);
  p.Long(13, i % 500);
  p.Date(14, kFirstDay + i % 365);
}

class Connection {
public:
  explicit Connection(const std::string& path) {
    // The parameter block carries the user name and the connection character set, each as tag,
    // length and bytes.
    const char dpb[] = {isc_dpb_version1,
                        isc_dpb_user_name,
                        6,
                        'S',
                        'Y',
                        'S',
                        'D',
                        'B',
                        'A',
                        isc_dpb_lc_ctype,
                        4,
                        'U',
                        'T',
                        'F',
                        '8'};
    ISC_STATUS_ARRAY status;
    isc_attach_database(status, 0, path.c_str(), &db, sizeof dpb, dpb);
    Check(status);
  }
  ~Connection() {
    ISC_STATUS_ARRAY status;
    // A transaction left open by an exception is rolled back before detaching; errors are ignored
    // here.
    if (tr != 0) isc_rollback_transaction(status, &tr);
    isc_detach_database(status, &db);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Start() {
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
    Check(status);
  }
  void Commit() {
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &tr);
    Check(status);
  }
  void Immediate(const std::string& sql) {
    ISC_STATUS_ARRAY status;
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
    Check(status);
  }
  // The handle is allocated on the database, and RawInsertRate executes it in later transactions
  // than the one it was prepared in.
  isc_stmt_handle Prepare(const std::string& sql) {
    ISC_STATUS_ARRAY status;
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(status, &db, &stmt);
    Check(status);
    isc_dsql_prepare(status, &tr, &stmt, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
    Check(status);
    return stmt;
  }
  void Execute(isc_stmt_handle& stmt, XSQLDA* in) {
    ISC_STATUS_ARRAY status;
    // The status is read only when the call reports failure.
    if (isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, in) != 0) Check(status);
  }
  static void Free(isc_stmt_handle& stmt) {
    ISC_STATUS_ARRAY status;
    isc_dsql_free_statement(status, &stmt, DSQL_drop);
  }

  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
};

}  // namespace

const char* PolicyName(CommitPolicy policy) {
  switch (policy) {
    case CommitPolicy::OneTransaction:
      return "one transaction";
    case CommitPolicy::SavepointPerRow:
      return "a savepoint per row";
    case CommitPolicy::CommitPerRow:
      return "a commit per row";
  }
  return "";
}

TemporaryDatabase::TemporaryDatabase() {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR is used when it is set and not empty, /tmp otherwise; mkdtemp replaces the six X in
  // place inside folder_.
  folder_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarvex-bench-XXXXXX";
  if (mkdtemp(folder_.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = folder_ + "/bench.fdb";
  db::Database database;
  database.SetDatabaseName(path_);
  database.SetUser("SYSDBA");
  database.CreateDatabase("PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252");
  // Closed here so each RawInsertRate call attaches with its own connection.
  database.Close();
}

TemporaryDatabase::~TemporaryDatabase() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(folder_, ignored);
}

double RawInsertRate(const std::string& path, CommitPolicy policy, int rows) {
  // The counter and the process id keep every call's table distinct within and across processes,
  // and RECREATE drops any leftover of the same name.
  static int tables = 0;
  const std::string table =
      "RAW_ARTICULO_" + std::to_string(getpid()) + "_" + std::to_string(++tables);
  Connection c(path);
  c.Start();
  c.Immediate("RECREATE TABLE " + table + " (" + kColumns + ")");
  // The table is created and committed on its own, outside the timed work.
  c.Commit();

  char sql[512];
  std::snprintf(sql, sizeof sql, kInsert, table.c_str());
  c.Start();
  isc_stmt_handle insert = c.Prepare(sql);
  isc_stmt_handle savepoint = c.Prepare("SAVEPOINT RAW_ROW");
  isc_stmt_handle release = c.Prepare("RELEASE SAVEPOINT RAW_ROW ONLY");
  // All three statements are prepared before timing, so the loop only fills, binds and executes.
  c.Commit();
  Params params(insert);

  // The clock runs from the first transaction's start to the final commit and leaves out the
  // setup.
  const auto start = std::chrono::steady_clock::now();
  if (policy != CommitPolicy::CommitPerRow) c.Start();
  for (int i = 0; i < rows; ++i) {
    FillRow(i, params);
    switch (policy) {
      case CommitPolicy::OneTransaction:
        c.Execute(insert, params.Sqlda());
        break;
      case CommitPolicy::SavepointPerRow:
        c.Execute(savepoint, nullptr);
        c.Execute(insert, params.Sqlda());
        c.Execute(release, nullptr);
        break;
      case CommitPolicy::CommitPerRow:
        // Each row pays its own transaction start and commit.
        c.Start();
        c.Execute(insert, params.Sqlda());
        c.Commit();
        break;
    }
  }
  if (policy != CommitPolicy::CommitPerRow) c.Commit();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Connection::Free(insert);
  Connection::Free(savepoint);
  Connection::Free(release);
  // Rows per second: for example, 10000 rows in 2.5 s give 4000.
  return rows / seconds;
}

}  // namespace bench
