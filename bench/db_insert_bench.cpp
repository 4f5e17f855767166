// Inserts article-like rows into a temporary embedded database, once through
// platform/db (one Statement prepared once, named parameters set by name on
// every row, one transaction) and once through the client library's own API
// with an XSQLDA, and prints both rates and their ratio by wall time and by
// the process's CPU time. Like for like: each side runs alone on a database
// file of its own, created fresh for the run and attached before the clock
// starts; the clock takes the transaction, the prepare, the rows and the
// commit. Each side counts its best of three runs, taken in turns. Target:
// the layer at least 0.9 of the raw rate on both measures.
//
//   db_insert_bench [rows]     (default 100000)
#include <ibase.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace {

constexpr int kRounds = 3;  // the best of each side counts
const char* const kInsert =
    "INSERT INTO %s (CODIGO, DESCRIPCION, PRECIO, FECHA, STOCK) VALUES (?, ?, ?, ?, ?)";

struct Row {
  char code[16];
  char description[64];
  double price;
  TDateTime date;
  int stock;
};

const TDateTime kFirstDay = EncodeDate(2024, 1, 1);

void MakeRow(int i, Row& row) {
  std::snprintf(row.code, sizeof row.code, "A%09d", i);
  std::snprintf(row.description, sizeof row.description, "Artículo de prueba número %d", i);
  row.price = 1 + i * 0.01;
  row.date = kFirstDay + i % 365;
  row.stock = i % 1000;
}

// Wall and CPU seconds of one run; the CPU time is the whole process's, the
// engine's own threads included.
struct Tiempo {
  double pared = 0;
  double cpu = 0;
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class Reloj {
public:
  Reloj() : pared_(std::chrono::steady_clock::now()), cpu_(CpuSeconds()) {}
  Tiempo Lee() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - pared_).count(),
            CpuSeconds() - cpu_};
  }

private:
  std::chrono::steady_clock::time_point pared_;
  double cpu_;
};

Tiempo InsertThroughLayer(db::Database& database, const std::string& table, int rows) {
  db::Transaction tr(database);
  db::Statement st(database, tr);
  Row row;
  const Reloj reloj;
  st.SetSQL("INSERT INTO " + table +
            " (CODIGO, DESCRIPCION, PRECIO, FECHA, STOCK) "
            "VALUES (:CODIGO, :DESCRIPCION, :PRECIO, :FECHA, :STOCK)");
  for (int i = 0; i < rows; ++i) {
    MakeRow(i, row);
    st.ParamByName("CODIGO").SetString(row.code);
    st.ParamByName("DESCRIPCION").SetString(row.description);
    st.ParamByName("PRECIO").SetDouble(row.price);
    st.ParamByName("FECHA").SetDateTime(row.date);
    st.ParamByName("STOCK").SetInteger(row.stock);
    st.ExecQuery();
  }
  tr.Commit();
  return reloj.Lee();
}

void Check(const ISC_STATUS* status) {
  if (status[0] == 1 && status[1] > 0) {
    char text[512];
    const ISC_STATUS* cursor = status;
    fb_interpret(text, sizeof text, &cursor);
    throw std::runtime_error(text);
  }
}

Tiempo InsertThroughClientApi(const std::string& path, const std::string& table, int rows) {
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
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
  isc_attach_database(status, 0, path.c_str(), &db, sizeof dpb, dpb);
  Check(status);
  const Reloj reloj;
  isc_tr_handle tr = 0;
  isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
  Check(status);
  isc_stmt_handle stmt = 0;
  isc_dsql_allocate_statement(status, &db, &stmt);
  Check(status);
  char sql[256];
  std::snprintf(sql, sizeof sql, kInsert, table.c_str());
  isc_dsql_prepare(status, &tr, &stmt, 0, sql, SQL_DIALECT_V6, nullptr);
  Check(status);

  XSQLDA* in = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(5)));
  in->version = SQLDA_VERSION1;
  in->sqln = 5;
  isc_dsql_describe_bind(status, &stmt, SQL_DIALECT_V6, in);
  Check(status);
  struct {
    char code[2 + 14 * 4];  // room for the declared size: the client may copy all of it
    char description[2 + 100 * 4];
    double price;
    ISC_DATE date;
    int32_t stock;
  } buffer{};
  short indicators[5] = {};
  char* data[5] = {buffer.code, buffer.description, reinterpret_cast<char*>(&buffer.price),
                   reinterpret_cast<char*>(&buffer.date), reinterpret_cast<char*>(&buffer.stock)};
  for (int i = 0; i < 5; ++i) {
    in->sqlvar[i].sqldata = data[i];
    in->sqlvar[i].sqlind = &indicators[i];
    in->sqlvar[i].sqltype |= 1;
  }

  Row row;
  for (int i = 0; i < rows; ++i) {
    MakeRow(i, row);
    const unsigned short codeLength = static_cast<unsigned short>(std::strlen(row.code));
    std::memcpy(buffer.code, &codeLength, 2);
    std::memcpy(buffer.code + 2, row.code, codeLength);
    const unsigned short descriptionLength =
        static_cast<unsigned short>(std::strlen(row.description));
    std::memcpy(buffer.description, &descriptionLength, 2);
    std::memcpy(buffer.description + 2, row.description, descriptionLength);
    buffer.price = row.price;
    buffer.date = static_cast<ISC_DATE>(row.date) + 15018;
    buffer.stock = row.stock;
    if (isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, in) != 0) Check(status);
  }
  isc_commit_transaction(status, &tr);
  Check(status);
  const Tiempo tiempo = reloj.Lee();
  isc_dsql_free_statement(status, &stmt, DSQL_drop);
  std::free(in);
  isc_detach_database(status, &db);
  return tiempo;
}

// A database file of its own for one side's run, holding the table alone;
// dropped with the object.
class BaseDeUnaRonda {
public:
  BaseDeUnaRonda(const std::string& folder, const std::string& name, const std::string& table)
      : path_(folder + "/" + name + ".fdb") {
    database_.SetDatabaseName(path_);
    database_.SetUser("SYSDBA");
    database_.CreateDatabase("PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252");
    db::Transaction tr(database_);
    db::ScriptRunner(database_, tr)
        .Run("CREATE TABLE " + table +
             " (CODIGO VARCHAR(14) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(100), "
             "PRECIO DOUBLE PRECISION, FECHA DATE, STOCK INTEGER);\n");
    // Closed and opened again: neither side finds the pages of the build in
    // the engine's cache.
    database_.Close();
  }
  ~BaseDeUnaRonda() {
    try {
      if (!database_.Connected()) database_.Open();
      database_.DropDatabase();
    } catch (...) {
    }
  }
  db::Database& Database() { return database_; }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
  db::Database database_;
};

}  // namespace

int main(int argc, char** argv) {
  db::CaracteresUtf8ParaMotor();
  const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarvex-bench-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  int result = 0;
  try {
    const std::string table = "ARTICULOS";
    Tiempo layer{1e300, 1e300}, raw{1e300, 1e300};
    auto mejor = [](Tiempo& hasta, const Tiempo& este) {
      hasta.pared = std::min(hasta.pared, este.pared);
      hasta.cpu = std::min(hasta.cpu, este.cpu);
    };
    for (int round = 1; round <= kRounds; ++round) {
      {
        BaseDeUnaRonda base(folder, "raw" + std::to_string(round), table);
        mejor(raw, InsertThroughClientApi(base.Path(), table, rows));
      }
      {
        BaseDeUnaRonda base(folder, "layer" + std::to_string(round), table);
        base.Database().Open();
        mejor(layer, InsertThroughLayer(base.Database(), table, rows));
      }
    }
    std::printf("rows per run:     %d (best of %d runs each, one transaction per run)\n", rows,
                kRounds);
    std::printf("platform/db:      %.0f rows/s (%.3f s wall, %.3f s CPU)\n", rows / layer.pared,
                layer.pared, layer.cpu);
    std::printf("client API (raw): %.0f rows/s (%.3f s wall, %.3f s CPU)\n", rows / raw.pared,
                raw.pared, raw.cpu);
    const double porPared = raw.pared / layer.pared;
    const double porCpu = raw.cpu / layer.cpu;
    std::printf("ratio layer/raw:  %.3f by wall time, %.3f by CPU time (target >= 0.9)  %s\n",
                porPared, porCpu, porPared >= 0.9 && porCpu >= 0.9 ? "ok" : "UNDER");
    std::printf("layer's own cost: %.2f us of CPU a row\n", (layer.cpu - raw.cpu) / rows * 1e6);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "db_insert_bench: %s\n", e.what());
    result = 1;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}
