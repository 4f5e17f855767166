/*
 * Attaches to, creates and drops a Firebird database through the isc calls, building the parameter
 * buffer from the user, password, role and sweep interval kept in DatabaseImpl. Open and
 * CreateDatabase first refuse a local path with a colon, then attach and stamp the attachment with
 * a process-wide number. Close and DropDatabase roll back every transaction that still holds a
 * handle and call DropAll while the handle is still valid. The destructor closes without letting
 * errors escape, then clears each remaining transaction's pointer back to this database.
 */
#include "platform/db/Database.h"

#include <atomic>
#include <cctype>
#include <cstdlib>

#include "platform/db/DestinoConexion.h"
#include "platform/db/Transaction.h"
#include "platform/db/detail/Internals.h"

namespace db {

using detail::ThrowStatus;

namespace {

// Counts every successful attach or creation by any Database in the process; the atomic increment
// gives concurrent attaches distinct numbers, and starting from 1 leaves 0 to mean "not
// connected".
uint64_t NuevaConexion() {
  static std::atomic<uint64_t> contador{0};
  return ++contador;
}

// Appends the item, one length byte, then the text. The length has to fit in that byte, so
// anything over 255 bytes is refused rather than cut short by the cast. For example, user "SYSDBA"
// adds the item, 6, then the six letters.
void AddDpbText(std::string& dpb, char item, const std::string& value) {
  if (value.size() > 255) throw DbError(0, "Parámetro de conexión demasiado largo");
  dpb += item;
  dpb += static_cast<char>(value.size());
  dpb += value;
}

// Appends the item, a length of 4, then the value with its least significant byte first: 8192
// becomes 00 20 00 00.
void AddDpbInt(std::string& dpb, char item, uint32_t value) {
  dpb += item;
  dpb += static_cast<char>(4);
  for (int i = 0; i < 4; ++i) dpb += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The version byte must come first. User, password and role are added only when they are set, and
// the sweep interval only when it is not negative. The connection character set is always UTF8.
std::string ConnectDpb(const DatabaseImpl& d) {
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  // Names and paths travel as UTF-8 like every other text of the program.
  dpb += static_cast<char>(isc_dpb_utf8_filename);
  // This flag carries no value, only a zero length byte.
  dpb += '\0';
  if (!d.user.empty()) AddDpbText(dpb, isc_dpb_user_name, d.user);
  if (!d.password.empty()) AddDpbText(dpb, isc_dpb_password, d.password);
  if (!d.role.empty()) AddDpbText(dpb, isc_dpb_sql_role_name, d.role);
  AddDpbText(dpb, isc_dpb_lc_ctype, "UTF8");
  if (d.sweepInterval >= 0)
    AddDpbInt(dpb, isc_dpb_sweep_interval, static_cast<uint32_t>(d.sweepInterval));
  return dpb;
}

// The clauses of CREATE DATABASE that we support, turned into parameters of
// the creation call, so no name or value is ever pasted into SQL text.
void AddCreateClauses(std::string& dpb, std::string_view clauses) {
  // Splits at blanks and '=' and uppercases each word, so "page_size=8192 default character set
  // win1252" becomes PAGE_SIZE, 8192, DEFAULT, CHARACTER, SET and WIN1252.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < clauses.size()) {
    while (i < clauses.size() &&
           (std::isspace(static_cast<unsigned char>(clauses[i])) || clauses[i] == '='))
      ++i;
    size_t j = i;
    while (j < clauses.size() && !std::isspace(static_cast<unsigned char>(clauses[j])) &&
           clauses[j] != '=')
      ++j;
    if (j > i) words.push_back(detail::UpperAscii(clauses.substr(i, j - i)));
    i = j;
  }
  bool dialectGiven = false;
  // Each clause that is recognised consumes its own words. Any other word, or a keyword without
  // the words it needs after it, throws an error naming that word.
  for (size_t k = 0; k < words.size();) {
    auto bad = [&] { return DbError(0, "Cláusula de CREATE DATABASE no admitida: " + words[k]); };
    if ((words[k] == "PAGE_SIZE" || words[k] == "PAGESIZE") && k + 1 < words.size()) {
      AddDpbInt(dpb, isc_dpb_page_size, static_cast<uint32_t>(std::atoi(words[k + 1].c_str())));
      k += 2;
    } else if (words[k] == "DEFAULT" && k + 3 < words.size() && words[k + 1] == "CHARACTER" &&
               words[k + 2] == "SET") {
      AddDpbText(dpb, isc_dpb_set_db_charset, words[k + 3]);
      k += 4;
    } else if (words[k] == "SQL" && k + 2 < words.size() && words[k + 1] == "DIALECT") {
      AddDpbInt(dpb, isc_dpb_sql_dialect, static_cast<uint32_t>(std::atoi(words[k + 2].c_str())));
      dialectGiven = true;
      k += 3;
    } else {
      throw bad();
    }
  }
  // When no SQL DIALECT clause is given, the buffer still asks for dialect SQL_DIALECT_V6.
  if (!dialectGiven) AddDpbInt(dpb, isc_dpb_sql_dialect, SQL_DIALECT_V6);
}

// A file of this machine whose path the engine would take for a server's
// (a data folder holding ":"): refused in plain words before the engine
// answers with a network error about a host.
void RefusePathTheEngineMisreads(const std::string& name) {
  // Only targets for the embedded engine are checked; a path on a server is left for that server
  // to judge.
  const DestinoConexion destino = DestinoConexion::Parse(name);
  if (!destino.Embebido()) return;
  const std::string problema = DestinoConexion::ProblemaRuta(destino.Ruta());
  if (!problema.empty()) throw DbError(0, problema);
}

}  // namespace

// impl_ keeps a pointer back to its owning object.
Database::Database() : impl_(std::make_unique<DatabaseImpl>()) { impl_->self = this; }

Database::~Database() {
  // A destructor must not throw, so a failing detach is swallowed here.
  try {
    Close();
  } catch (...) {
  }
  // Transactions that outlive this object lose their pointer back to it.
  for (TransactionImpl* tr : impl_->transactions) tr->db = nullptr;
}

void Database::SetDatabaseName(std::string name) { impl_->name = std::move(name); }
const std::string& Database::DatabaseName() const { return impl_->name; }
void Database::SetUser(std::string user) { impl_->user = std::move(user); }
void Database::SetPassword(std::string password) { impl_->password = std::move(password); }
void Database::SetRole(std::string role) { impl_->role = std::move(role); }
void Database::SetSweepInterval(int interval) { impl_->sweepInterval = interval; }

void Database::Open() {
  // Opening an object that is already open does nothing.
  if (Connected()) return;
  RefusePathTheEngineMisreads(impl_->name);
  const std::string dpb = ConnectDpb(*impl_);
  ISC_STATUS_ARRAY status;
  if (isc_attach_database(status, 0, impl_->name.c_str(), &impl_->handle,
                          static_cast<short>(dpb.size()), dpb.data()) != 0) {
    // Resets the handle so that Connected() stays false after a failed attach.
    impl_->handle = 0;
    const DbError error = detail::StatusError(status);
    impl_->Trace(tfError, "[Error] " + std::string(error.what()));
    throw error;
  }
  // Each attach gets a new number, even when the same file is opened again.
  impl_->attachment = NuevaConexion();
  impl_->Trace(tfConnect, "[Connect] " + impl_->name);
}

void Database::Close() {
  if (!Connected()) return;
  // Work nobody committed is undone: detaching must never make it permanent.
  for (TransactionImpl* tr : impl_->transactions) {
    // Transactions that were never started, or are already finished, have no handle and are
    // skipped.
    if (tr->handle == 0) continue;
    tr->RollbackForDetach();
    impl_->Trace(tfTransact, "[Rollback] al desconectar");
  }
  impl_->DropAll();
  ISC_STATUS_ARRAY status;
  const ISC_STATUS result = isc_detach_database(status, &impl_->handle);
  // The handle is cleared even when the detach fails, so the object counts as disconnected before
  // the error is thrown.
  impl_->handle = 0;
  impl_->Trace(tfConnect, "[Disconnect] " + impl_->name);
  if (result != 0) ThrowStatus(status);
}

bool Database::Connected() const { return impl_->handle != 0; }

uint64_t Database::AttachmentId() const { return Connected() ? impl_->attachment : 0; }
uint64_t Database::SchemaChanges() const { return impl_->schemaChanges; }

void Database::CreateDatabase(std::string_view clauses) {
  // Creation needs a free handle, so an open object is refused.
  if (Connected()) throw DbError(0, "La base de datos ya está abierta");
  RefusePathTheEngineMisreads(impl_->name);
  std::string dpb = ConnectDpb(*impl_);
  // The CREATE clauses are appended after the attach items, so one buffer carries both.
  AddCreateClauses(dpb, clauses);
  ISC_STATUS_ARRAY status;
  if (isc_create_database(status, 0, impl_->name.c_str(), &impl_->handle,
                          static_cast<short>(dpb.size()), dpb.data(), 0) != 0) {
    impl_->handle = 0;
    const DbError error = detail::StatusError(status);
    impl_->Trace(tfError, "[Error] " + std::string(error.what()));
    throw error;
  }
  impl_->attachment = NuevaConexion();
  impl_->Trace(tfConnect, "[Create] " + impl_->name);
}

void Database::DropDatabase() {
  if (!Connected()) throw DbError(0, "La base de datos no está abierta");
  for (TransactionImpl* tr : impl_->transactions)
    if (tr->handle != 0) tr->RollbackForDetach();
  impl_->DropAll();
  ISC_STATUS_ARRAY status;
  // If the drop fails, the handle is kept and the database stays connected.
  if (isc_drop_database(status, &impl_->handle) != 0) ThrowStatus(status);
  impl_->handle = 0;
  impl_->Trace(tfConnect, "[Drop] " + impl_->name);
}

void Database::SetTraceFlags(unsigned flags) { impl_->traceFlags = flags; }
unsigned Database::TraceFlags() const { return impl_->traceFlags; }
void Database::SetMonitor(Monitor* monitor) { impl_->monitor = monitor; }
void Database::SetRecorder(Recorder* recorder) { impl_->recorder = recorder; }
void Database::Trace(TraceFlag kind, const std::string& text) const { impl_->Trace(kind, text); }
bool Database::Traces(TraceFlag kind) const { return impl_->Traces(kind); }
uint64_t Database::PrepareCount() const { return impl_->prepareCount; }

}  // namespace db
