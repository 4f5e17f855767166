/*
 * Records an import's database traffic through the layer's recorder callbacks and replays it
 * straight through the Firebird client API, so the two can be timed against each other. The On*
 * callbacks append events in call order, keep every bound value's bytes in one string and map
 * transaction and statement addresses to dense indexes. Reproduce walks those events in order: it
 * starts a handle per transaction index, prepares each distinct statement on its first execution
 * and throws when an outcome differs from the recorded one. ComparaConReproduccion builds a
 * template database once, records one untimed import on a copy, then alternates timed imports and
 * replays on fresh copies, keeping each side's best; the remaining functions print the rates.
 */
#include "bench/support/Reproduccion.h"

#include <ibase.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/db/Database.h"

namespace bench {

namespace {

// Joins every message fb_interpret yields as it advances the cursor through the status vector,
// separated by "; ", each message limited to the 512-byte line buffer.
std::string Texto(const ISC_STATUS* status) {
  char line[512];
  std::string message;
  const ISC_STATUS* cursor = status;
  while (fb_interpret(line, sizeof line, &cursor) > 0) {
    if (!message.empty()) message += "; ";
    message += line;
  }
  return message;
}

// Throws only when the vector reports an error, that is, its first element is 1 and a non-zero
// code follows; `que` names the failing call in the message.
void Comprueba(const ISC_STATUS* status, const char* que) {
  if (status[0] == 1 && status[1] > 0)
    throw std::runtime_error(std::string(que) + ": " + Texto(status));
}

// The attachment the replay works on: SYSDBA over the embedded engine with
// the program's UTF8 connection character set.
std::string Dpb(const char* extra = nullptr, size_t extraLargo = 0) {
  // The block is the version byte followed by items, each a tag, a one-byte length and that many
  // bytes; the zero-length utf8_filename item marks the path given to attach as UTF-8.
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  dpb += static_cast<char>(isc_dpb_utf8_filename);
  dpb += '\0';
  for (const auto& [item, valor] : {std::pair{isc_dpb_user_name, std::string("SYSDBA")},
                                    std::pair{isc_dpb_lc_ctype, std::string("UTF8")}}) {
    dpb += static_cast<char>(item);
    // The length is a single byte, so each value must stay under 256 bytes.
    dpb += static_cast<char>(valor.size());
    dpb += valor;
  }
  // `extra` is appended as it is, so the caller passes items already encoded, as EscrituraForzada
  // does.
  if (extra != nullptr) dpb.append(extra, extraLargo);
  return dpb;
}

isc_db_handle Conecta(const std::string& ruta, const std::string& dpb) {
  ISC_STATUS_ARRAY status;
  isc_db_handle base = 0;
  // A path length of 0 makes the client read the path as a null-terminated string.
  isc_attach_database(status, 0, ruta.c_str(), &base, static_cast<short>(dpb.size()), dpb.data());
  Comprueba(status, "attach");
  return base;
}

void Desconecta(isc_db_handle& base) {
  ISC_STATUS_ARRAY status;
  // The detach status is not checked, so cleanup never throws.
  isc_detach_database(status, &base);
}

struct LiberaSqlda {
  void operator()(XSQLDA* p) const { std::free(p); }
};
using Sqlda = std::unique_ptr<XSQLDA, LiberaSqlda>;

// Allocates a zeroed descriptor with room for n variables, at least one; Prepara compares the
// server's sqld with sqln to know when to allocate a bigger one and describe again.
Sqlda NuevoSqlda(int n) {
  n = std::max(n, 1);
  Sqlda da(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n))));
  da->version = SQLDA_VERSION1;
  da->sqln = static_cast<short>(n);
  return da;
}

// One statement of the run, prepared on its first use and kept: the client
// holds the buffers, the replay only points them at the recorded values.
struct Preparada {
  // 0 until Prepara runs; Reproduce prepares the statement when it finds 0 here.
  isc_stmt_handle handle = 0;
  int tipo = 0;
  Sqlda in;
  Sqlda out;
  // One buffer holding every output column at its own 8-byte-aligned offset.
  std::vector<char> salida;
  std::vector<short> indicadoresSalida;
  std::vector<int> blobsSalida;  // output columns that are blobs: read whole, as the layer does
  std::vector<short> indicadores;
  // Ids of the blobs created during the replay for input parameters, one slot per parameter.
  std::vector<ISC_QUAD> blobs;
  // True while a select's cursor is open, so the next execution closes it first.
  bool cursor = false;
  isc_tr_handle* tr = nullptr;  // where it last ran: its blobs are read there

  bool EsSelect() const {
    return tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
  }
};

// The info reply is the item tag, a two-byte little-endian length, then the value of that length;
// a reply that starts with another tag yields 0.
int TipoDe(isc_stmt_handle& handle) {
  ISC_STATUS_ARRAY status;
  const char items[] = {isc_info_sql_stmt_type};
  char buffer[16] = {};
  isc_dsql_sql_info(status, &handle, sizeof items, items, sizeof buffer, buffer);
  Comprueba(status, "info");
  if (buffer[0] != isc_info_sql_stmt_type) return 0;
  const short largo = static_cast<short>(isc_vax_integer(buffer + 1, 2));
  return static_cast<int>(isc_vax_integer(buffer + 3, largo));
}

// Output and input descriptors both start with one slot; when the statement has more columns or
// parameters than that, they are reallocated to the real count and described again.
void Prepara(Preparada& p, isc_db_handle& base, isc_tr_handle& tr, const std::string& sql) {
  ISC_STATUS_ARRAY status;
  isc_dsql_allocate_statement(status, &base, &p.handle);
  Comprueba(status, "allocate");
  p.out = NuevoSqlda(1);
  isc_dsql_prepare(status, &tr, &p.handle, 0, sql.c_str(), SQL_DIALECT_V6, p.out.get());
  Comprueba(status, sql.c_str());
  if (p.out->sqld > p.out->sqln) {
    p.out = NuevoSqlda(p.out->sqld);
    isc_dsql_describe(status, &p.handle, SQL_DIALECT_V6, p.out.get());
    Comprueba(status, "describe");
  }
  p.in = NuevoSqlda(1);
  isc_dsql_describe_bind(status, &p.handle, SQL_DIALECT_V6, p.in.get());
  Comprueba(status, "describe_bind");
  if (p.in->sqld > p.in->sqln) {
    p.in = NuevoSqlda(p.in->sqld);
    isc_dsql_describe_bind(status, &p.handle, SQL_DIALECT_V6, p.in.get());
    Comprueba(status, "describe_bind");
  }
  p.tipo = TipoDe(p.handle);
  // At least one slot even for a statement without parameters.
  p.indicadores.assign(static_cast<size_t>(std::max<short>(p.in->sqld, 1)), 0);
  p.blobs.assign(p.indicadores.size(), ISC_QUAD{});

  // Lays out the output columns: a VARCHAR(10) and an INTEGER get offsets 0 (length 10 plus 2 for
  // the length prefix) and 16 (12 rounded up to 8), total 20, buffer 28.
  const int columnas = p.out->sqld;
  std::vector<size_t> posiciones(static_cast<size_t>(columnas));
  size_t total = 0;
  for (int i = 0; i < columnas; ++i) {
    const XSQLVAR& var = p.out->sqlvar[i];
    size_t largo = static_cast<size_t>(std::max<short>(var.sqllen, 0));
    if ((var.sqltype & ~1) == SQL_VARYING) largo += 2;
    total = (total + 7) & ~size_t{7};
    posiciones[static_cast<size_t>(i)] = total;
    // A zero-length column still takes one byte, so no two columns share an address.
    total += std::max<size_t>(largo, 1);
  }
  p.salida.assign(total + 8, 0);
  p.indicadoresSalida.assign(static_cast<size_t>(std::max(columnas, 1)), 0);
  for (int i = 0; i < columnas; ++i) {
    XSQLVAR& var = p.out->sqlvar[i];
    var.sqldata = p.salida.data() + posiciones[static_cast<size_t>(i)];
    var.sqlind = &p.indicadoresSalida[static_cast<size_t>(i)];
    // Marking each column nullable makes the client always fill its indicator.
    var.sqltype |= 1;
    if ((var.sqltype & ~1) == SQL_BLOB) p.blobsSalida.push_back(i);
  }
}

// For each blob column that is not null, opens the blob by the id in the row and reads it whole
// into one shared scratch buffer, discarding the contents; reading stops at the first result other
// than a full or partial segment.
void LeeBlobs(Preparada& p, isc_db_handle& base, isc_tr_handle& tr) {
  static char trozo[32768];
  for (const int i : p.blobsSalida) {
    const XSQLVAR& var = p.out->sqlvar[i];
    if (*var.sqlind < 0) continue;
    ISC_QUAD id;
    std::memcpy(&id, var.sqldata, sizeof id);
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    isc_open_blob2(status, &base, &tr, &blob, &id, 0, nullptr);
    Comprueba(status, "open_blob");
    unsigned short leido = 0;
    while (true) {
      const ISC_STATUS r = isc_get_segment(status, &blob, &leido, sizeof trozo, trozo);
      if (r != 0 && r != isc_segment) break;
    }
    isc_close_blob(status, &blob);
  }
}

// DSQL_close closes only the cursor, leaving the statement prepared for its next execution.
void CierraCursor(Preparada& p) {
  if (!p.cursor) return;
  p.cursor = false;
  ISC_STATUS_ARRAY status;
  isc_dsql_free_statement(status, &p.handle, DSQL_close);
}

}  // namespace

TGrabacion::TGrabacion() = default;
TGrabacion::~TGrabacion() = default;

// Indexes follow first appearance: the first address seen gets 0, the next 1; an address seen
// before keeps its index, so the replay reuses that handle slot.
uint32_t TGrabacion::Transaccion(const void* transaction) {
  const auto [it, nueva] =
      transacciones_.try_emplace(transaction, static_cast<uint32_t>(transacciones_.size()));
  return it->second;
}

void TGrabacion::OnStart(const void* transaction, std::string_view tpb) {
  // The parameter block is stored among the texts; the event's sentencia field holds its index.
  textos_.emplace_back(tpb);
  eventos_.push_back(
      {Tipo::Inicio, 0, Transaccion(transaction), static_cast<uint32_t>(textos_.size() - 1), 0, 0});
}

void TGrabacion::OnEnd(const void* transaction, db::TransactionEnd how) {
  eventos_.push_back({Tipo::Fin, static_cast<uint8_t>(how), Transaccion(transaction), 0, 0, 0});
}

void TGrabacion::OnExecute(const void* transaction, const void* statement, const std::string& sql,
                           std::span<const db::SentValue> values, bool ok) {
  ++sentencias_;
  // A null statement is an unprepared execution: its text is stored and the replay runs it with
  // execute immediate.
  if (statement == nullptr) {
    textos_.push_back(sql);
    eventos_.push_back({Tipo::Inmediata, static_cast<uint8_t>(ok), Transaccion(transaction),
                        static_cast<uint32_t>(textos_.size() - 1), 0, 0});
    return;
  }
  // The layer hands the same prepared statement out again for the same
  // text; an address that comes back with another text is another one.
  auto it = porSentencia_.find(statement);
  // A new entry is made when the address is unseen or its text changed; insert_or_assign repoints
  // the address, so later fetches on it reach the newest entry.
  if (it == porSentencia_.end() || sentenciasDe_[it->second].sql != sql) {
    sentenciasDe_.push_back({sql});
    it = porSentencia_.insert_or_assign(statement, static_cast<uint32_t>(sentenciasDe_.size() - 1))
             .first;
  }
  ++sentenciasDe_[it->second].veces;
  Evento e{Tipo::Ejecuta,
           static_cast<uint8_t>(ok),
           Transaccion(transaction),
           it->second,
           static_cast<uint32_t>(valores_.size()),
           static_cast<uint32_t>(values.size())};
  // Values go in contiguously and the event keeps the first index and the count; each value keeps
  // an offset into bytes_, which stays valid as bytes_ grows.
  for (const db::SentValue& v : values) {
    valores_.push_back(
        {v.type, v.subtype, v.scale, v.length, v.null, bytes_.size(), v.bytes.size()});
    bytes_.append(v.bytes);
  }
  eventos_.push_back(e);
}

// A fetch carries no transaction; the replay reads its blobs in the transaction where the
// statement last executed.
void TGrabacion::OnFetch(const void* statement, bool row) {
  const auto it = porSentencia_.find(statement);
  if (it == porSentencia_.end()) throw std::logic_error("fetch de una sentencia no grabada");
  eventos_.push_back({Tipo::Lee, static_cast<uint8_t>(row), 0, it->second, 0, 0});
}

// Sums prepared texts (one text can have several entries) and immediate executions by text; the
// map gives alphabetical order, which stable_sort keeps among equal counts.
std::vector<std::pair<std::string, size_t>> TGrabacion::Recuento() const {
  std::map<std::string, size_t> porTexto;
  for (const Sentencia& s : sentenciasDe_) porTexto[s.sql] += s.veces;
  for (const Evento& e : eventos_)
    if (e.tipo == Tipo::Inmediata) ++porTexto[textos_[e.sentencia]];
  std::vector<std::pair<std::string, size_t>> lista(porTexto.begin(), porTexto.end());
  std::stable_sort(lista.begin(), lista.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return lista;
}

double TGrabacion::Reproduce(const std::string& ruta) const {
  // Attaching happens before the clock starts and detaching after it stops.
  isc_db_handle base = Conecta(ruta, Dpb());
  // One handle per recorded transaction index, 0 until its Inicio event starts it.
  std::vector<isc_tr_handle> trs(transacciones_.size(), 0);
  std::vector<Preparada> preparadas(sentenciasDe_.size());
  // The bytes are sent from where they were recorded; the client only reads
  // them.
  char* const bytes = const_cast<char*>(bytes_.data());
  auto diverge = [&](const std::string& sql, const std::string& que) {
    throw std::runtime_error("La reproducción no coincide con la importación (" + que +
                             "): " + sql);
  };

  const auto inicio = std::chrono::steady_clock::now();
  ISC_STATUS_ARRAY status;
  for (const Evento& e : eventos_) {
    switch (e.tipo) {
      case Tipo::Inicio: {
        const std::string& tpb = textos_[e.sentencia];
        // One database in the handle list; an empty parameter block goes as null, leaving the
        // client its default transaction parameters.
        isc_start_transaction(status, &trs[e.transaccion], 1, &base,
                              static_cast<unsigned short>(tpb.size()),
                              tpb.empty() ? nullptr : tpb.data());
        Comprueba(status, "start");
        break;
      }
      case Tipo::Fin: {
        isc_tr_handle& tr = trs[e.transaccion];
        switch (static_cast<db::TransactionEnd>(e.como)) {
          case db::TransactionEnd::Commit:
            isc_commit_transaction(status, &tr);
            break;
          case db::TransactionEnd::CommitRetaining:
            isc_commit_retaining(status, &tr);
            break;
          case db::TransactionEnd::Rollback:
            isc_rollback_transaction(status, &tr);
            break;
          case db::TransactionEnd::RollbackRetaining:
            isc_rollback_retaining(status, &tr);
            break;
        }
        Comprueba(status, "end");
        break;
      }
      case Tipo::Inmediata: {
        const std::string& sql = textos_[e.sentencia];
        // A statement that failed in the run must fail here too, and one that succeeded must
        // succeed.
        const bool ok = isc_dsql_execute_immediate(status, &base, &trs[e.transaccion], 0,
                                                   sql.c_str(), SQL_DIALECT_V6, nullptr) == 0;
        if (ok != static_cast<bool>(e.como)) diverge(sql, ok ? "no falla" : Texto(status));
        break;
      }
      case Tipo::Ejecuta: {
        Preparada& p = preparadas[e.sentencia];
        isc_tr_handle& tr = trs[e.transaccion];
        const std::string& sql = sentenciasDe_[e.sentencia].sql;
        // Prepared lazily, in the transaction of its first execution.
        if (p.handle == 0) Prepara(p, base, tr, sql);
        CierraCursor(p);
        p.tr = &tr;
        // The recorded parameter count must match what describe_bind found.
        if (static_cast<int>(e.valores) != p.in->sqld) diverge(sql, "parámetros");
        for (uint32_t i = 0; i < e.valores; ++i) {
          const Valor& v = valores_[e.primerValor + i];
          XSQLVAR& var = p.in->sqlvar[i];
          // Each parameter takes the recorded type, with the nullable bit set so the client reads
          // the indicator; its data points into bytes_ directly.
          var.sqltype = static_cast<short>(v.tipo | 1);
          var.sqlsubtype = v.subtipo;
          var.sqlscale = v.escala;
          var.sqllen = v.longitud;
          var.sqlind = &p.indicadores[i];
          p.indicadores[i] = v.nulo ? -1 : 0;
          var.sqldata = bytes + v.inicio;
          // For a blob the recorded bytes are its content: a new blob is created in this
          // transaction and written in 32768-byte segments (70000 bytes go as 32768, 32768 and
          // 4464), then the parameter points at the new blob's id.
          if (v.nulo || v.tipo != SQL_BLOB) continue;
          isc_blob_handle blob = 0;
          isc_create_blob2(status, &base, &tr, &blob, &p.blobs[i], 0, nullptr);
          Comprueba(status, "create_blob");
          for (size_t hecho = 0; hecho < v.largo; hecho += 32768) {
            const size_t largo = std::min<size_t>(32768, v.largo - hecho);
            isc_put_segment(status, &blob, static_cast<unsigned short>(largo),
                            bytes + v.inicio + hecho);
            Comprueba(status, "put_segment");
          }
          isc_close_blob(status, &blob);
          Comprueba(status, "close_blob");
          var.sqldata = reinterpret_cast<char*>(&p.blobs[i]);
        }
        // Without parameters no input descriptor is passed.
        XSQLDA* in = e.valores > 0 ? p.in.get() : nullptr;
        bool ok;
        if (p.EsSelect()) {
          ok = isc_dsql_execute(status, &tr, &p.handle, SQL_DIALECT_V6, in) == 0;
          // The cursor counts as open only when the execution succeeded.
          p.cursor = ok;
        } else {
          // Other statements return at most one row straight into the output buffers, whose blobs
          // are then read whole.
          XSQLDA* out = p.out->sqld > 0 ? p.out.get() : nullptr;
          ok = isc_dsql_execute2(status, &tr, &p.handle, SQL_DIALECT_V6, in, out) == 0;
          if (ok && out != nullptr) LeeBlobs(p, base, tr);
        }
        if (ok != static_cast<bool>(e.como)) diverge(sql, ok ? "no falla" : Texto(status));
        break;
      }
      case Tipo::Lee: {
        Preparada& p = preparadas[e.sentencia];
        const ISC_STATUS r = isc_dsql_fetch(status, &p.handle, SQL_DIALECT_V6, p.out.get());
        // Any non-zero result, end of rows or error, counts as no row.
        const bool fila = r == 0;
        if (fila != static_cast<bool>(e.como))
          diverge(sentenciasDe_[e.sentencia].sql, fila ? "una fila de más" : "una fila de menos");
        if (fila)
          LeeBlobs(p, base, *p.tr);
        else
          CierraCursor(p);
        break;
      }
    }
  }
  // The clock stops before statements are dropped, open transactions rolled back and the database
  // detached.
  const double segundos =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();

  for (Preparada& p : preparadas)
    if (p.handle != 0) isc_dsql_free_statement(status, &p.handle, DSQL_drop);
  // Commit and rollback set a handle back to 0, so only transactions still open at the end are
  // rolled back here.
  for (isc_tr_handle& tr : trs)
    if (tr != 0) isc_rollback_transaction(status, &tr);
  Desconecta(base);
  return segundos;
}

void EscrituraForzada(const std::string& ruta, bool forzada) {
  // A force_write item, one byte long, set to 1 or 0; attaching with it changes the database's
  // setting, so attaching and detaching is enough.
  const char extra[] = {static_cast<char>(isc_dpb_force_write), 1,
                        static_cast<char>(forzada ? 1 : 0)};
  isc_db_handle base = Conecta(ruta, Dpb(extra, sizeof extra));
  Desconecta(base);
}

namespace {

std::string CarpetaTemporal(const char* base) {
  std::string carpeta = std::string(base) + "/tarvex-reproduccion-XXXXXX";
  // mkdtemp replaces the six X's and creates the folder; failure throws.
  if (mkdtemp(carpeta.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return carpeta;
}

std::string CarpetaTemporal() {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR when it is set and non-empty, otherwise /tmp.
  return CarpetaTemporal(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

// Memory-backed when the system has such a folder: building a company
// database commits its schema hundreds of times, and on disk with forced
// writes that took longer than every run it prepared.
std::string CarpetaDeLaPlantilla() {
  std::error_code ec;
  // The error_code overload keeps an absent /dev/shm from throwing.
  return std::filesystem::is_directory("/dev/shm", ec) ? CarpetaTemporal("/dev/shm")
                                                       : CarpetaTemporal();
}

}  // namespace

TComparacion ComparaConReproduccion(
    int rondas, bool forzada, const std::function<void(db::Database&, const std::string&)>& crea,
    const std::function<double(db::Database&)>& importa) {
  const std::string carpeta = CarpetaTemporal();
  const std::string ruta = carpeta + "/empresa.fdb";
  const std::string carpetaPlantilla = CarpetaDeLaPlantilla();
  const std::string plantilla = carpetaPlantilla + "/plantilla.fdb";
  // The database is built once and every round runs on a copy of that file
  // in the ordinary temporary folder, on disk: the build, with its schema's
  // many commits, took longer than the runs it prepared. Each side opens its
  // copy afresh, so neither finds the pages of the build in the engine's
  // cache.
  {
    // Built once through the layer and closed so that its file can be copied.
    db::Database base;
    crea(base, plantilla);
    base.Close();
  }
  // Each side gets a fresh copy, overwriting the last one, with forced writes set before it is
  // opened.
  auto nueva = [&](db::Database& base) {
    std::filesystem::copy_file(plantilla, ruta, std::filesystem::copy_options::overwrite_existing);
    EscrituraForzada(ruta, forzada);
    base.SetDatabaseName(ruta);
    base.SetUser("SYSDBA");
  };
  TComparacion c;
  TGrabacion grabacion;
  // For a profile of the import alone: no recording, no replay.
  const bool soloImportacion = std::getenv("BENCH_SOLO_IMPORTACION") != nullptr;
  // The recording comes from one untimed import on its own copy; the recorder covers only
  // importa's work.
  if (!soloImportacion) {
    db::Database base;
    nueva(base);
    base.Open();
    base.SetRecorder(&grabacion);
    importa(base);
    base.SetRecorder(nullptr);
    base.DropDatabase();
  }
  c.sentencias = grabacion.Sentencias();
  c.textos = grabacion.Textos();
  c.recuento = grabacion.Recuento();
  // Starting at 1e300 lets the first round's time always become the minimum.
  c.importacion = c.reproduccion = 1e300;
  for (int ronda = 0; ronda < (soloImportacion ? 1 : rondas); ++ronda) {
    {
      db::Database base;
      nueva(base);
      base.Open();
      c.importacion = std::min(c.importacion, importa(base));
      base.DropDatabase();
    }
    if (!soloImportacion) {
      db::Database base;
      nueva(base);
      // The replay attaches on its own; base only names the copy, opened afterwards to drop it.
      c.reproduccion = std::min(c.reproduccion, grabacion.Reproduce(ruta));
      base.Open();
      base.DropDatabase();
    }
  }
  // Failures removing the folders are ignored.
  std::error_code ignorado;
  std::filesystem::remove_all(carpeta, ignorado);
  std::filesystem::remove_all(carpetaPlantilla, ignorado);
  return c;
}

namespace {

void Linea(const char* como, const char* unidad, double n, const TComparacion& c) {
  // Rates are records per second; the ratio of replay time to import time equals import rate over
  // replay rate, so 1000 records in 2 s of import and 1 s of replay print 500/s, 1000/s, ratio
  // 0.50, ok.
  const double ratio = c.reproduccion / c.importacion;
  std::printf("  %simport: %8.1f %s/s   replay: %8.1f %s/s   ratio %.2f (target >= 0.5)  %s\n",
              como, n / c.importacion, unidad, n / c.reproduccion, unidad, ratio,
              ratio >= 0.5 ? "ok" : "UNDER");
}

// Statements per record; with BENCH_SENTENCIAS set, each text's first line, cut at 110 characters,
// with its runs per record.
void Sentencias(size_t registros, const TComparacion& c) {
  const double n = static_cast<double>(registros);
  std::printf("  %.1f statements a record (%zu in all, %zu texts prepared by the replay)\n",
              static_cast<double>(c.sentencias) / n, c.sentencias, c.textos);
  if (std::getenv("BENCH_SENTENCIAS") == nullptr) return;
  for (const auto& [texto, veces] : c.recuento) {
    std::string linea = texto.substr(0, texto.find_first_of("\r\n"));
    if (linea.size() > 110) linea = linea.substr(0, 110) + "...";
    std::printf("    %6.2f  %s\n", static_cast<double>(veces) / n, linea.c_str());
  }
}

}  // namespace

void InformaComparacion(const char* que, const char* unidad, size_t registros,
                        const TComparacion& c) {
  std::printf("%s, %zu %s\n", que, registros, unidad);
  Linea("", unidad, static_cast<double>(registros), c);
  Sentencias(registros, c);
}

void MideContraReproduccion(const char* que, const char* unidad, size_t registros, int rondas,
                            bool tambienSinForzar,
                            const std::function<void(db::Database&, const std::string&)>& crea,
                            const std::function<double(db::Database&)>& importa) {
  // Forced writes are always measured; with tambienSinForzar both settings print side by side and
  // the statement counts come from the forced run.
  const TComparacion forzada = ComparaConReproduccion(rondas, true, crea, importa);
  if (!tambienSinForzar) {
    InformaComparacion(que, unidad, registros, forzada);
    return;
  }
  const TComparacion libre = ComparaConReproduccion(rondas, false, crea, importa);
  std::printf("%s, %zu %s\n", que, registros, unidad);
  Linea("forced writes on:  ", unidad, static_cast<double>(registros), forzada);
  Linea("forced writes off: ", unidad, static_cast<double>(registros), libre);
  Sentencias(registros, forzada);
}

}  // namespace bench
