/*
 * Manages a server transaction and savepoints inside it. Transaction registers its TransactionImpl
 * in the database's list so a handle address can be mapped back to it, builds the parameter block
 * from setting lines at each start, and bumps a generation counter on every successful start or
 * end. The commit and rollback calls share one ending routine that raises on failure, traces and
 * tells the recorder. PuntoGuardado claims the lowest free level for its savepoint name and runs
 * SAVEPOINT, ROLLBACK TO and RELEASE through the connection's prepared-statement cache, then hands
 * the level back.
 */
#include "platform/db/Transaction.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/detail/Internals.h"

namespace db {

namespace {

struct TpbOption {
  const char* name;
  char code;
};

constexpr TpbOption kOptions[] = {
    {"consistency", isc_tpb_consistency},
    {"concurrency", isc_tpb_concurrency},
    {"shared", isc_tpb_shared},
    {"protected", isc_tpb_protected},
    {"exclusive", isc_tpb_exclusive},
    {"wait", isc_tpb_wait},
    {"nowait", isc_tpb_nowait},
    {"read", isc_tpb_read},
    {"write", isc_tpb_write},
    {"verb_time", isc_tpb_verb_time},
    {"commit_time", isc_tpb_commit_time},
    {"ignore_limbo", isc_tpb_ignore_limbo},
    {"read_committed", isc_tpb_read_committed},
    {"autocommit", isc_tpb_autocommit},
    {"rec_version", isc_tpb_rec_version},
    {"no_rec_version", isc_tpb_no_rec_version},
    {"restart_requests", isc_tpb_restart_requests},
    {"no_auto_undo", isc_tpb_no_auto_undo},
};

[[noreturn]] void NotActive() { throw DbError(0, "La transacción no está activa"); }

}  // namespace

// Ends the transaction without raising, for the destructor's fallback: the status is ignored and
// the handle is cleared whatever the server answered, while the generation and the recorder still
// see a rollback. A zero handle means there is nothing to end.
void TransactionImpl::RollbackForDetach() {
  if (handle == 0) return;
  ISC_STATUS_ARRAY status;
  isc_rollback_transaction(status, &handle);
  handle = 0;
  ++generation;
  if (db != nullptr && db->Impl().recorder != nullptr)
    db->Impl().recorder->OnEnd(this, TransactionEnd::Rollback);
}

Transaction::Transaction(Database& database, std::vector<std::string> params)
    : impl_(std::make_unique<TransactionImpl>()) {
  impl_->db = &database;
  impl_->params = std::move(params);
  // Registering lets the database find this transaction from a handle address (TransactionOf); the
  // destructor removes the entry again.
  database.Impl().transactions.push_back(impl_.get());
}

Transaction::~Transaction() {
  if (impl_->db == nullptr) return;
  if (impl_->handle != 0) {
    try {
      // Rollback raises when the server refuses; the fallback still clears the handle, so the
      // destructor never lets an exception out.
      Rollback();
    } catch (...) {
      impl_->RollbackForDetach();
    }
  }
  auto& list = impl_->db->Impl().transactions;
  list.erase(std::remove(list.begin(), list.end(), impl_.get()), list.end());
}

void Transaction::SetParams(std::vector<std::string> params) { impl_->params = std::move(params); }

void Transaction::SetParamsText(std::string_view commaText) {
  std::vector<std::string> params;
  size_t start = 0;
  // Using <= reads the piece after the last comma too. Example: "a, ,b," yields "a", a blank piece
  // skipped, "b", and an empty tail skipped, giving {"a","b"}; empty text gives an empty list.
  while (start <= commaText.size()) {
    size_t end = commaText.find(',', start);
    if (end == std::string_view::npos) end = commaText.size();
    std::string item = Trim(commaText.substr(start, end - start));
    if (!item.empty()) params.push_back(std::move(item));
    start = end + 1;
  }
  impl_->params = std::move(params);
}

const std::vector<std::string>& Transaction::Params() const { return impl_->params; }

std::string Transaction::BuildTpb(const std::vector<std::string>& params) {
  std::string tpb;
  for (const std::string& raw : params) {
    std::string line = LowerCase(Trim(raw));
    if (line.empty()) continue;
    // The isc_tpb_ prefix is optional, so "isc_tpb_nowait" and "nowait" give the same byte.
    if (line.rfind("isc_tpb_", 0) == 0) line.erase(0, 8);
    std::string value;
    if (const size_t eq = line.find('='); eq != std::string::npos) {
      value = Trim(std::string_view(line).substr(eq + 1));
      line = Trim(std::string_view(line).substr(0, eq));
    }
    // The version byte is written only before the first non-blank line, so a list of blank lines
    // yields an empty block and the server's defaults.
    if (tpb.empty()) tpb += static_cast<char>(isc_tpb_version3);
    if (line == "lock_timeout" && !value.empty()) {
      // A timeout that is no number must not quietly become "no wait".
      int64_t seconds = 0;
      // The value must fit four bytes; e.g. 30 is written as the tag, length 4, then bytes
      // 30,0,0,0, least significant first.
      if (!TryStrToInt64(value, seconds) || seconds < 0 || seconds > 0xFFFFFFFF)
        throw DbError(0, "Parámetro de transacción no válido: " + raw);
      tpb += static_cast<char>(isc_tpb_lock_timeout);
      tpb += static_cast<char>(4);
      for (int i = 0; i < 4; ++i) tpb += static_cast<char>((seconds >> (8 * i)) & 0xFF);
      continue;
    }
    if ((line == "lock_read" || line == "lock_write") && !value.empty()) {
      // Table names are kept as written in the settings (upper case there).
      const std::string table = Trim(std::string_view(raw).substr(raw.find('=') + 1));
      if (table.size() > 255) throw DbError(0, "Parámetro de transacción no válido: " + raw);
      tpb += static_cast<char>(line == "lock_read" ? isc_tpb_lock_read : isc_tpb_lock_write);
      tpb += static_cast<char>(table.size());
      tpb += table;
      continue;
    }
    const auto* option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                      [&](const TpbOption& o) { return line == o.name; });
    // Plain options take no value: a known name written with '=' is rejected just as an unknown
    // one is.
    if (option == std::end(kOptions) || !value.empty())
      throw DbError(0, "Parámetro de transacción desconocido: " + Trim(raw));
    tpb += option->code;
  }
  return tpb;
}

void Transaction::StartTransaction() {
  if (impl_->db == nullptr || !impl_->db->Connected())
    throw DbError(0, "La base de datos no está abierta");
  if (impl_->handle != 0) throw DbError(0, "La transacción ya está activa");
  // Rebuilt at every start, which is how SetParams takes effect then; a bad line raises before any
  // server call.
  impl_->tpb = BuildTpb(impl_->params);
  DatabaseImpl& d = impl_->db->Impl();
  ISC_STATUS_ARRAY status;
  if (isc_start_transaction(status, &impl_->handle, 1, &d.handle,
                            static_cast<unsigned short>(impl_->tpb.size()),
                            impl_->tpb.empty() ? nullptr : impl_->tpb.data()) != 0) {
    // Zeroed so a failed start leaves InTransaction false.
    impl_->handle = 0;
    const DbError error = detail::StatusError(status);
    d.Trace(tfError, "[Error] " + std::string(error.what()));
    throw error;
  }
  ++impl_->generation;
  if (d.recorder != nullptr) d.recorder->OnStart(impl_.get(), impl_->tpb);
  d.Trace(tfTransact, "[Start transaction]");
}

namespace {

using EndCall = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*);

void EndTransaction(TransactionImpl& tr, EndCall call, TransactionEnd how, const char* traceText) {
  // Ending with no handle raises instead of calling the server.
  if (tr.db == nullptr || tr.handle == 0) NotActive();
  DatabaseImpl& d = tr.db->Impl();
  ISC_STATUS_ARRAY status;
  // On failure the generation is not moved and the recorder is not told.
  if (call(status, &tr.handle) != 0) {
    const DbError error = detail::StatusError(status);
    d.Trace(tfError, "[Error] " + std::string(error.what()));
    throw error;
  }
  ++tr.generation;
  if (d.recorder != nullptr) d.recorder->OnEnd(&tr, how);
  d.Trace(tfTransact, traceText);
}

}  // namespace

void Transaction::Commit() {
  EndTransaction(*impl_, isc_commit_transaction, TransactionEnd::Commit, "[Commit (Hard commit)]");
}

void Transaction::CommitRetaining() {
  EndTransaction(*impl_, isc_commit_retaining, TransactionEnd::CommitRetaining,
                 "[Commit retaining (Soft commit)]");
}

void Transaction::Rollback() {
  EndTransaction(*impl_, isc_rollback_transaction, TransactionEnd::Rollback, "[Rollback]");
}

void Transaction::RollbackRetaining() {
  EndTransaction(*impl_, isc_rollback_retaining, TransactionEnd::RollbackRetaining,
                 "[Rollback retaining]");
}

bool Transaction::InTransaction() const { return impl_->handle != 0; }

uint64_t Transaction::Generation() const { return impl_->generation; }

// Hands the stored detail over and leaves an empty string, so each detail is returned once.
std::string Transaction::TomaDetalle() { return std::exchange(impl_->detalle, std::string()); }

void Transaction::EnsureStarted() {
  if (impl_->handle == 0) StartTransaction();
}

Database& Transaction::GetDatabase() const {
  if (impl_->db == nullptr) throw DbError(0, "La base de datos ya no existe");
  return *impl_->db;
}

// ---------------------------------------------------------------------------
// PuntoGuardado

namespace {

// Savepoint names are constants of the code plus a number: nothing from
// outside ever reaches this SQL text. A scope takes the lowest number no live
// scope of the transaction holds, so nested savepoints get distinct names
// while the texts repeat from one record to the next and stay prepared.
unsigned TomaNivel(TransactionImpl& tr) {
  // Each slot tells whether a live scope holds that level; e.g. {true,false,true} gives level 1,
  // and {true,true} grows to three slots and gives level 2.
  auto& enUso = tr.savepointsInUse;
  unsigned nivel = 0;
  while (nivel < enUso.size() && enUso[nivel]) ++nivel;
  if (nivel == enUso.size()) enUso.push_back(false);
  enUso[nivel] = true;
  return nivel;
}

}  // namespace

PuntoGuardado::PuntoGuardado(Transaction& transaction)
    : transaction_(transaction),
      nivel_(TomaNivel(transaction.Impl())),
      nombre_("TVX_PUNTO_" + std::to_string(nivel_)) {
  // The level was claimed in the initializer list, so a throw from starting or from SAVEPOINT must
  // hand it back; activo_ stays false and the destructor then does nothing.
  try {
    transaction_.EnsureStarted();
    Ejecutar("SAVEPOINT " + nombre_);
  } catch (...) {
    Libera();
    throw;
  }
  activo_ = true;
}

PuntoGuardado::~PuntoGuardado() {
  if (!activo_) return;
  try {
    // Leaving the scope without Release or Rollback undoes the work; errors are swallowed because
    // a destructor must not throw.
    Rollback();
  } catch (...) {
    // The transaction is gone already (lost connection): nothing to undo.
  }
}

void PuntoGuardado::Abandona() {
  if (!activo_) return;
  activo_ = false;
  Libera();
}

void PuntoGuardado::Rollback() {
  if (!activo_) return;
  activo_ = false;
  // With no server transaction only the level is handed back and no statement is run.
  if (!transaction_.InTransaction()) {
    Libera();
    return;
  }
  // A name whose savepoint the server may still hold is never handed out
  // again: taking it would quietly end that savepoint and those after it.
  Ejecutar("ROLLBACK TO SAVEPOINT " + nombre_);
  Ejecutar("RELEASE SAVEPOINT " + nombre_);
  Libera();
}

void PuntoGuardado::Release() {
  if (!activo_) return;
  activo_ = false;
  if (!transaction_.InTransaction()) {
    Libera();
    return;
  }
  // A failing RELEASE likewise leaves the level taken.
  Ejecutar("RELEASE SAVEPOINT " + nombre_);
  Libera();
}

void PuntoGuardado::Libera() {
  auto& enUso = transaction_.Impl().savepointsInUse;
  // Clearing the slot lets TomaNivel give this level to the next scope.
  if (nivel_ < enUso.size()) enUso[nivel_] = false;
}

void PuntoGuardado::Ejecutar(const std::string& texto) {
  // The names repeat with the nesting depth, so the few texts stay prepared
  // in the connection's cache instead of being compiled for every record.
  Database& database = transaction_.GetDatabase();
  if (!database.Connected()) throw DbError(0, "La base de datos no está abierta");
  // The statement runs on this transaction's handle; the database maps that handle's address back
  // to the transaction for the recorder.
  database.Impl().ExecutePrepared(texto, &transaction_.Impl().handle);
}

}  // namespace db
