#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/Monitor.h"

namespace db {

class Recorder;
class Transaction;
struct DatabaseImpl;

// One attachment to a Firebird database, always with the UTF8 connection
// character set. A name without a host part ("/data/EMP.FDB") is opened by the
// embedded engine; "host:path" and "host/port:path" go to a server
// (DestinoConexion::NombreApertura makes the name).
class Database {
public:
  Database();
  ~Database();  // detaches; open transactions are rolled back
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void SetDatabaseName(std::string name);
  const std::string& DatabaseName() const;
  void SetUser(std::string user);
  void SetPassword(std::string password);
  void SetRole(std::string role);
  // Sets the database's automatic sweep interval on the next attach or
  // creation (only the owner or SYSDBA may); negative leaves it alone.
  void SetSweepInterval(int interval);

  void Open();   // raises DbError
  void Close();  // rolls back every active transaction first
  bool Connected() const;

  // Creates the database file (and attaches to it). Extra clauses follow
  // CREATE DATABASE, e.g. "PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252".
  void CreateDatabase(std::string_view clauses = "DEFAULT CHARACTER SET WIN1252");
  void DropDatabase();

  void SetTraceFlags(unsigned flags);
  unsigned TraceFlags() const;
  void SetMonitor(Monitor* monitor);  // not owned; null switches it off
  // Sends one event to the monitor when its flag is set (used by the layer).
  void Trace(TraceFlag kind, const std::string& text) const;
  // Whether an event of this kind would reach the monitor, so that callers
  // build the text only when someone reads it.
  bool Traces(TraceFlag kind) const;
  // Not owned; null switches it off. What a benchmark's replay of a run is
  // recorded from (Recorder.h); the program itself never sets one.
  void SetRecorder(Recorder* recorder);

  // How many statements were really prepared on this attachment (the cache
  // hands out the same prepared statement for the same SQL text).
  uint64_t PrepareCount() const;
  // A number of its own for each attach or creation in this process (0 while
  // not connected): what a cache of the database's layout is kept by, since
  // the object may be opened again on another file.
  uint64_t AttachmentId() const;
  // Moves whenever a DDL statement runs on this attachment, so a cache of the
  // layout knows to read it again.
  uint64_t SchemaChanges() const;

  DatabaseImpl& Impl() const { return *impl_; }

private:
  friend class Transaction;
  std::unique_ptr<DatabaseImpl> impl_;
};

}  // namespace db
