#pragma once
#include <string>

#include "platform/db/Service.h"

namespace db {

// Restores one backup file into a database with the server's restore
// service. Replace overwrites an existing database; create new makes the
// file when it does not exist.
class RestoreService : public Service {
public:
  void SetBackupFile(std::string path) { backupFile_ = std::move(path); }
  const std::string& BackupFile() const { return backupFile_; }
  void SetDatabaseName(std::string path) { database_ = std::move(path); }
  const std::string& DatabaseName() const { return database_; }
  void SetReplace(bool on) { replace_ = on; }
  void SetCreateNew(bool on) { createNew_ = on; }
  // 0 keeps the default cache size.
  void SetPageBuffers(int buffers) { pageBuffers_ = buffers; }
  void SetReadOnly(bool on) { readOnly_ = on; }

protected:
  std::string StartRequest() const override;
  const char* LastStepLine() const override;
  const char* UnfinishedText() const override;

private:
  std::string backupFile_;
  std::string database_;
  bool replace_ = true;
  bool createNew_ = true;
  int pageBuffers_ = 0;
  bool readOnly_ = false;
};

}  // namespace db
