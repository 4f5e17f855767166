#pragma once
#include <string>

#include "platform/db/Service.h"

namespace db {

// Backs a database up to one file with the server's backup service.
class BackupService : public Service {
public:
  void SetDatabaseName(std::string path) { database_ = std::move(path); }
  const std::string& DatabaseName() const { return database_; }
  void SetBackupFile(std::string path) { backupFile_ = std::move(path); }
  const std::string& BackupFile() const { return backupFile_; }
  // 0 keeps the server's default.
  void SetBlockingFactor(int factor) { blockingFactor_ = factor; }

protected:
  std::string StartRequest() const override;
  const char* LastStepLine() const override;
  const char* UnfinishedText() const override;

private:
  std::string database_;
  std::string backupFile_;
  int blockingFactor_ = 0;
};

}  // namespace db
