/*
 * Implements Command on top of CommandImpl. The text is parsed lazily into a parameter table. The
 * statement is acquired from the database's cache when first needed. Parameters are bound into the
 * input XSQLDA before execution, and fetched rows become Variants that fill the fields. Every
 * failure passes through Fail, which adds per-parameter details to transliteration errors, traces
 * the error, copies the detail to the transaction and rethrows. Setting the same text again keeps
 * the parse and the statement; different text drops both.
 */
#include "platform/db/Command.h"

#include "platform/core/Encoding.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/db/detail/Internals.h"
#include "platform/db/detail/Values.h"

namespace db {

namespace {

// Secrets are masked before anything else is looked at. Blob parameters show only their size. Text
// longer than 200 bytes is cut to 200 bytes plus "..." and put in quotes. Other types print as
// AsString gives them, without quotes.
std::string TraceValue(const Param& param) {
  if (param.IsSecret() || detail::IsSecretName(param.Name())) return "****";
  if (param.IsNull()) return "<NULL>";
  const Variant& value = param.Value();
  if (param.IsBlobBytes()) return "<BLOB " + std::to_string(value.AsString().size()) + " bytes>";
  std::string text = value.AsString();
  if (value.GetType() != Variant::Type::Text) return text;
  if (text.size() > 200) text = text.substr(0, 200) + "...";
  return "'" + text + "'";
}

// Firebird names neither the column nor the character it could not store:
// the parameters that hold a character a Windows-1252 column cannot take do.
// Our databases are Windows-1252; the few UTF-8 columns never raise this.
// A parameter is named as its column, in capitals however the statement
// spells it, and its value without the blanks a fixed-width field pads it
// with. A value the statement only finds rows by (`soloBusca`, per
// parameter: a SELECT's, a DELETE's, one in the WHERE of an UPDATE) cannot
// be searched for; one it writes cannot be stored.
std::string CamposNoGuardables(const std::vector<Param>& params,
                               const std::vector<bool>& soloBusca) {
  std::string detalle;
  for (size_t i = 0; i < params.size(); ++i) {
    const Param& param = params[i];
    // Null values, blobs and non-text values cannot hold an unconvertible character, so they are
    // skipped.
    if (param.IsNull() || param.IsBlobBytes() || param.Value().GetType() != Variant::Type::Text)
      continue;
    // A soloBusca shorter than params counts as a write. Fail passes an empty one when there is no
    // parse, so then every value is reported as "guardar".
    const bool busca = i < soloBusca.size() && soloBusca[i];
    const std::string texto(WithoutTrailingSpaces(param.Value().AsString()));
    const std::string caracter(FirstCharNotInWin1252(texto));
    if (caracter.empty()) continue;
    // Each field's message is separated from the previous one by a single space.
    if (!detalle.empty()) detalle += ' ';
    detalle += "El campo " + UpperCase(param.Name()) + " no se puede " +
               (busca ? "buscar" : "guardar") + ": ";
    // A secret parameter names its field but shows neither the character nor the value.
    if (param.IsSecret() || detail::IsSecretName(param.Name())) {
      detalle += "lleva un carácter que la base de datos no admite.";
      continue;
    }
    const size_t kMuestra = 60;
    // The cut counts code points, not bytes. A 75-character value shows its first 60 characters
    // followed by "…".
    const std::string muestra =
        Utf8Length(texto) > kMuestra ? Utf8Copy(texto, 0, kMuestra) + "…" : texto;
    detalle += "el carácter «" + caracter + "» de «" + muestra +
               "» no existe en el juego de caracteres de la base de datos.";
  }
  return detalle;
}

}  // namespace

// ---------------------------------------------------------------------------
// CommandImpl

CommandImpl::~CommandImpl() { ReleaseStatement(); }

// The text is parsed once per text. params is a copy of the parsed table, so bound values go into
// the copy and the parse keeps the blank template that ResetValues restores from.
void CommandImpl::EnsureParsed() {
  if (parsed) return;
  parsed = detail::ParseText(sql);
  params = parsed->params;
}

void CommandImpl::ReleaseStatement() {
  // A statement with an owner is handed back to that owner's cache; one without an owner is only
  // dropped here.
  if (stmt && stmt->owner != nullptr) stmt->owner->Release(stmt);
  stmt.reset();
}

void CommandImpl::ResetText() {
  ReleaseStatement();
  parsed.reset();
  params.clear();
  ResetValues();
}

void CommandImpl::ResetValues() {
  // The table came from this text: clearing it in place keeps its names.
  if (parsed && params.size() == parsed->params.size()) {
    for (Param& param : params) param.Reset();
  } else if (parsed) {
    // When the sizes differ, the table is rebuilt from the parse instead of being cleared in
    // place.
    params = parsed->params;
  }
  fields.clear();
  fieldIndex.reset();
  rows.clear();
  // current -1 means before the first row. With eof and bof both true, the command reads as
  // holding no rows.
  current = -1;
  active = false;
  eof = bof = true;
  rowsAffectedKnown = false;
  rowsAffected = 0;
}

Database& CommandImpl::RequireDatabase() {
  // The database is taken from the transaction when only the transaction was given. The connection
  // is checked on every call.
  if (db == nullptr && tr != nullptr) db = &tr->GetDatabase();
  if (db == nullptr) throw DbError(0, "La orden SQL no tiene base de datos");
  if (!db->Connected()) throw DbError(0, "La base de datos no está abierta");
  return *db;
}

Transaction& CommandImpl::RequireTransaction() {
  if (tr == nullptr) throw DbError(0, "La orden SQL no tiene transacción");
  return *tr;
}

void CommandImpl::EnsurePrepared() {
  EnsureParsed();
  if (stmt && stmt->Valid()) {
    if (fields.empty() && !stmt->fieldTemplate.empty())
      LoadFieldTemplate();  // the text was set again
    return;
  }
  stmt.reset();  // its connection has gone
  Database& database = RequireDatabase();
  Transaction& transaction = RequireTransaction();
  // The transaction and the command must use the same database.
  if (&transaction.GetDatabase() != &database)
    throw DbError(0, "La transacción pertenece a otra base de datos");
  // The transaction is started before Acquire, which is given the transaction's handle.
  transaction.EnsureStarted();
  if (sql.empty()) throw DbError(0, "La orden SQL está vacía");
  stmt = database.Impl().Acquire(sql, parsed->sql.positional, &transaction.Impl().handle);
  // The engine's input count must equal the number of named slots from the parse. On a mismatch,
  // the statement is handed back before raising, so it does not stay held.
  if (stmt->in.Count() != static_cast<int>(parsed->sql.slotNames.size())) {
    ReleaseStatement();
    throw DbError(0, "La orden SQL tiene parámetros sin nombre:\n" + sql);
  }
  LoadFieldTemplate();
}

void CommandImpl::LoadFieldTemplate() {
  fields = stmt->fieldTemplate;
  fieldIndex = stmt->fieldIndex;
}

void CommandImpl::Fail(DbError error) {
  // The engine finds the character it cannot convert where it first meets
  // the value: a write when it runs, a look-up often only when its rows are
  // fetched. Whichever step raised it, the parameters say which.
  if (error.HasCode(isc_transliteration_failed_code) && error.Detalle().empty()) {
    const std::vector<bool> ninguno;
    error.SetDetalle(CamposNoGuardables(params, parsed ? parsed->sql.findsOnly : ninguno));
  }
  if (db != nullptr) db->Trace(tfError, "[Error] " + std::string(error.what()) + "\n" + sql);
  // The transaction keeps the latest detail alongside the thrown error.
  if (tr != nullptr && !error.Detalle().empty()) tr->Impl().detalle = error.Detalle();
  // Fail always throws. Callers such as Execute's unbound-parameter loop rely on it never
  // returning.
  throw error;
}

std::string CommandImpl::ExecuteTraceText() const {
  std::string text = "[Execute] " + sql;
  for (const Param& param : params) text += "\n  " + param.Name() + " = " + TraceValue(param);
  return text;
}

// Returns true when a SELECT opened a cursor and false otherwise. The steps run in order: start
// the transaction, prepare, close any earlier cursor, check that every parameter was given, bind,
// trace, execute.
bool CommandImpl::Execute() {
  Database& database = RequireDatabase();
  Transaction& transaction = RequireTransaction();
  transaction.EnsureStarted();
  EnsurePrepared();
  detail::PreparedStatement& ps = *stmt;
  // Re-executing a SELECT starts again from a fresh cursor.
  ps.CloseCursor();
  rowsAffectedKnown = false;
  DatabaseImpl& d = database.Impl();
  isc_tr_handle* trHandle = &transaction.Impl().handle;
  // A name the text holds and the caller never bound is a slip in the code,
  // not a NULL: Firebird would store NULL over the column's default.
  for (const Param& param : params)
    if (!param.Given())
      Fail(DbError(0, "Error de programación: el parámetro " + param.Name() +
                          " no tiene valor en la orden SQL:\n" + sql));
  try {
    // Each slot binds from the parameter its slot name points at. A name that occurs twice in the
    // text fills two slots from the same Param.
    for (size_t i = 0; i < ps.slots.size(); ++i)
      detail::BindParam(ps.in.Var(static_cast<int>(i)), ps.declared[i], ps.slots[i],
                        params[parsed->sql.slotNames[i]], &d.handle, trHandle);
  } catch (const DbError& error) {
    Fail(error);
  }
  if (d.Traces(tfQExecute)) d.Trace(tfQExecute, ExecuteTraceText());
  if (ps.type == isc_info_sql_stmt_ddl) d.FlushIdle();
  // A null XSQLDA is passed when the statement has no inputs.
  XSQLDA* in = ps.in.Count() > 0 ? ps.in.Get() : nullptr;
  ISC_STATUS_ARRAY status;
  if (ps.IsSelect()) {
    // isc_dsql_execute only opens the cursor; rows come later through FetchRow.
    const bool ok = isc_dsql_execute(status, trHandle, &ps.handle, SQL_DIALECT_V6, in) == 0;
    // The recorder sees each execution, failed ones included, before Fail throws.
    if (d.recorder != nullptr) Record(*d.recorder, ok);
    if (!ok) Fail(detail::StatusError(status));
    ps.cursorOpen = true;
    return true;
  }
  XSQLDA* out = ps.out.Count() > 0 ? ps.out.Get() : nullptr;
  // isc_dsql_execute2 fills the output area in the same call, so a statement that returns one row
  // of values needs no fetch.
  const bool ok = isc_dsql_execute2(status, trHandle, &ps.handle, SQL_DIALECT_V6, in, out) == 0;
  if (d.recorder != nullptr) Record(*d.recorder, ok);
  if (!ok) Fail(detail::StatusError(status));
  return false;
}

// Takes a snapshot of the input area as it was sent. The type has its null flag bit cleared. A
// blob is recorded from its Param's text, since the XSQLVAR holds only the blob id.
void CommandImpl::Record(Recorder& recorder, bool ok) const {
  const detail::PreparedStatement& ps = *stmt;
  std::vector<SentValue> values(static_cast<size_t>(ps.in.Count()));
  std::vector<std::string> blobs;
  // The capacity equals the input count, so emplace_back never reallocates and moves strings out
  // from under earlier views.
  blobs.reserve(values.size());  // the views below point into it
  for (size_t i = 0; i < values.size(); ++i) {
    const XSQLVAR& var = ps.in.Var(static_cast<int>(i));
    SentValue& value = values[i];
    value.type = static_cast<short>(var.sqltype & ~1);
    value.subtype = var.sqlsubtype;
    value.scale = var.sqlscale;
    value.length = var.sqllen;
    value.null = var.sqlind != nullptr && *var.sqlind < 0;
    if (value.null) continue;
    if (value.type == SQL_BLOB) {
      value.bytes = blobs.emplace_back(params[parsed->sql.slotNames[i]].Value().AsString());
      continue;
    }
    // A VARCHAR(10) has sqllen 10 and is recorded as 12 bytes, including its 2-byte length prefix.
    const size_t size = static_cast<size_t>(var.sqllen) + (value.type == SQL_VARYING ? 2 : 0);
    value.bytes = std::string_view(var.sqldata, size);
  }
  recorder.OnExecute(&tr->Impl(), &ps, parsed->sql.positional, values, ok);
}

// Returns false when there is no open cursor. Engine status 100 means no more rows: the cursor is
// closed and false is returned. Any other nonzero status raises through Fail.
bool CommandImpl::FetchRow(std::vector<Variant>& row) {
  if (!stmt || !stmt->cursorOpen) return false;
  detail::PreparedStatement& ps = *stmt;
  ISC_STATUS_ARRAY status;
  const ISC_STATUS result = isc_dsql_fetch(status, &ps.handle, SQL_DIALECT_V6, ps.out.Get());
  // The recorder is told of every fetch. The end of rows is reported as not ok, since its result
  // is not 0.
  if (db != nullptr && db->Impl().recorder != nullptr)
    db->Impl().recorder->OnFetch(&ps, result == 0);
  if (result == 100) {
    ps.CloseCursor();
    return false;
  }
  if (result != 0) Fail(detail::StatusError(status));
  ReadOutputRow(row);
  return true;
}

void CommandImpl::ReadOutputRow(std::vector<Variant>& row) {
  detail::PreparedStatement& ps = *stmt;
  const int count = ps.out.Count();
  // The row is resized to the column count. A column read that raises is sent through Fail, so it
  // is traced before being rethrown.
  row.resize(static_cast<size_t>(count));
  try {
    for (int i = 0; i < count; ++i)
      row[i] = detail::ReadColumn(ps.out.Var(i), &db->Impl().handle, &tr->Impl().handle);
  } catch (const DbError& error) {
    Fail(error);
  }
}

void CommandImpl::LoadFields(const std::vector<Variant>& row) {
  // Copies only as many values as both the fields and the row hold.
  for (size_t i = 0; i < fields.size() && i < row.size(); ++i) fields[i].SetValue(row[i]);
}

void CommandImpl::ClearFieldValues() {
  for (Field& field : fields) field.SetValue(Variant());
}

void CommandImpl::CloseCursor() {
  if (stmt) stmt->CloseCursor();
}

// ---------------------------------------------------------------------------
// Command

Command::Command() : impl_(std::make_unique<CommandImpl>()) {}

Command::Command(Database& database, Transaction& transaction) : Command() {
  impl_->db = &database;
  impl_->tr = &transaction;
}

Command::~Command() = default;

void Command::SetDatabase(Database* database) {
  // Giving the same database does nothing. A different database releases the statement, which came
  // from the old connection's cache.
  if (database == impl_->db) return;
  impl_->CloseCursor();
  impl_->ReleaseStatement();
  impl_->active = false;
  impl_->db = database;
}

void Command::SetTransaction(Transaction* transaction) {
  // Changing the transaction closes the cursor but keeps the prepared statement.
  if (transaction == impl_->tr) return;
  impl_->CloseCursor();
  impl_->active = false;
  impl_->tr = transaction;
}

Database* Command::GetDatabase() const { return impl_->db; }
Transaction* Command::GetTransaction() const { return impl_->tr; }

void Command::SetSQL(std::string text) {
  // The command is closed first in every case. The same text only clears values, so the prepared
  // statement and the parameter table survive.
  Close();
  if (text == impl_->sql) {
    impl_->ResetValues();
    return;
  }
  impl_->ResetText();
  impl_->sql = std::move(text);
}

void Command::AddSQL(std::string_view line) {
  // The whole text is rebuilt and passed through SetSQL, so each added line drops the parse and
  // the statement. "SELECT *" followed by "FROM T" gives "SELECT *\nFROM T".
  std::string text = impl_->sql;
  if (!text.empty()) text += '\n';
  text.append(line);
  SetSQL(std::move(text));
}

void Command::ClearSQL() { SetSQL({}); }

const std::string& Command::SQL() const { return impl_->sql; }

Param& Command::ParamByName(std::string_view name) {
  if (Param* param = FindParam(name)) return *param;
  throw DbError(0, "Parámetro no encontrado: " + std::string(name));
}

Param* Command::FindParam(std::string_view name) {
  impl_->EnsureParsed();
  // Callers spell a name as the text does: among a few parameters, the
  // exact name is found sooner than its case-blind hash is made.
  constexpr size_t kPocos = 16;
  // With 3 parameters, "id" asked for a text that spells ":ID" misses the exact scan and is found
  // by the case-blind index.
  if (impl_->params.size() <= kPocos)
    for (Param& param : impl_->params)
      if (param.Name() == name) return &param;
  const auto it = impl_->parsed->index.find(name);
  return it == impl_->parsed->index.end() ? nullptr : &impl_->params[it->second];
}

std::vector<int> Command::ParamIndices(std::span<const char* const> names) {
  impl_->EnsureParsed();
  const detail::ParsedText& parsed = *impl_->parsed;
  // The lock is held for every read and change of lists.
  std::lock_guard<std::mutex> lock(parsed.listsLock);
  // A list built on every call lands at ever new addresses: the lists kept
  // for a text start again once there are more than any text is bound with.
  constexpr size_t kLimit = 64;
  if (parsed.lists.size() >= kLimit && parsed.lists.find(names.data()) == parsed.lists.end())
    parsed.lists.clear();
  // The entry is keyed by the address of the array of names, not by its contents.
  detail::ParsedText::IndicesDeLista& entry = parsed.lists[names.data()];
  bool same = entry.names.size() == names.size();
  for (size_t i = 0; same && i < names.size(); ++i) same = entry.names[i] == names[i];
  // A cached entry is reused only when it matches the list name for name; otherwise its indices
  // are rebuilt.
  if (!same) {
    entry.names.assign(names.begin(), names.end());
    entry.indices.clear();
    for (const char* name : names) {
      const auto it = parsed.index.find(std::string_view(name));
      // A name the text lacks gets -1.
      entry.indices.push_back(it == parsed.index.end() ? -1 : it->second);
    }
  }
  return entry.indices;
}

int Command::ParamCount() const {
  impl_->EnsureParsed();
  return static_cast<int>(impl_->params.size());
}

Param& Command::Params(int index) {
  impl_->EnsureParsed();
  if (index < 0 || index >= static_cast<int>(impl_->params.size()))
    throw DbError(0, "Índice de parámetro fuera de rango: " + std::to_string(index));
  return impl_->params[index];
}

void Command::Prepare() { impl_->EnsurePrepared(); }

// True only while a statement is held and still valid.
bool Command::Prepared() const { return impl_->stmt && impl_->stmt->Valid(); }

void Command::Unprepare() {
  Close();
  impl_->ReleaseStatement();
}

Field& Command::FieldByName(std::string_view name) {
  if (Field* field = FindField(name)) return *field;
  throw DbError(0, "Campo no encontrado: " + std::string(name));
}

Field* Command::FindField(std::string_view name) {
  // fieldIndex is set only once the command is prepared, so before that every look-up returns
  // null.
  if (!impl_->fieldIndex) return nullptr;
  const auto it = impl_->fieldIndex->find(name);
  return it == impl_->fieldIndex->end() ? nullptr : &impl_->fields[it->second];
}

const Field& Command::FieldByName(std::string_view name) const {
  // The const overloads forward to the non-const ones, which do not change the command.
  return const_cast<Command*>(this)->FieldByName(name);
}

const Field* Command::FindField(std::string_view name) const {
  return const_cast<Command*>(this)->FindField(name);
}

Field& Command::Fields(int index) {
  if (index < 0 || index >= static_cast<int>(impl_->fields.size()))
    throw DbError(0, "Índice de campo fuera de rango: " + std::to_string(index));
  return impl_->fields[index];
}

int Command::FieldCount() const { return static_cast<int>(impl_->fields.size()); }

}  // namespace db
