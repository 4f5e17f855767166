#pragma once
#include <string>

// The folders the program writes under: the per-user and the common
// application-data folders, the two documents folders, and the application
// sub-folder that start-up sets ("/Vorteq sistemas/Tarvex ERP") and that the
// database generator and the update download re-point later.
//
// The folders come from XDG locations, each overridable by an environment
// variable (for tests and packaging):
//   per-user application data  TARVEX_USER_APPDATA,  else $XDG_DATA_HOME,
//                              else ~/.local/share
//   common application data    TARVEX_COMMON_APPDATA, else /var/lib/tarvex when
//                              it is a folder we may write, else the per-user
//                              data folder + "/tarvex-common"
//   per-user documents         TARVEX_USER_DOCUMENTS, else XDG_DOCUMENTS_DIR
//                              (environment or ~/.config/user-dirs.dirs), else
//                              ~/Documents
//   common documents           TARVEX_COMMON_DOCUMENTS, else the common
//                              application-data folder + "/Documents"
// The common folder never equals the per-user one (if both point to the same
// place, "/tarvex-common" is added to the common one). Each folder is created
// when missing and kept without a trailing "/"; one that cannot be created is
// left empty, as a failed shell query left it.
class TVistaPaths {
public:
  // The one instance, created on first use (which reads the folders once).
  static TVistaPaths& GetInstance();
  // Destroys the instance (the data module does so at shutdown); the next
  // GetInstance reads the folders again.
  static void FreeInstance();

  ~TVistaPaths() = default;
  TVistaPaths(const TVistaPaths&) = delete;
  TVistaPaths& operator=(const TVistaPaths&) = delete;

  // Stores the sub-folder ("\" separators are taken as "/") and creates it,
  // with its parents, under both application-data folders; a folder that
  // cannot be created is not reported.
  void SetSubFolder(const std::string& subFolder);
  const std::string& GetSubFolder() const { return subFolder_; }
  // A second path part nothing sets: callers put it between the common
  // application-data folder and their own sub-path, which therefore lands
  // directly under the common folder.
  const std::string& GetSubPath() const { return subPath_; }

  const std::string& GetAppData() const { return appData_; }
  const std::string& GetCommonAppData() const { return commonAppData_; }
  const std::string& GetPersonalDocuments() const { return personalDocuments_; }
  const std::string& GetCommonDocuments() const { return commonDocuments_; }

  // The two data folders: each application-data folder followed by the sub-folder.
  std::string GetAppDataFolder() const { return appData_ + subFolder_; }
  std::string GetCommonDataFolder() const { return commonAppData_ + subFolder_; }

private:
  TVistaPaths();

  std::string subFolder_;
  std::string subPath_;
  std::string appData_;
  std::string commonAppData_;
  std::string personalDocuments_;
  std::string commonDocuments_;
};
