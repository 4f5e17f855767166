/*
 * Resolves the program's four base folders once, when the singleton is built, from override
 * environment variables, XDG settings and the home folder. Each folder is created and stored
 * without a trailing slash, or stored as empty text when it cannot be made. GetInstance builds the
 * object lazily through a function-local owner, and FreeInstance resets that owner so the next
 * call rebuilds everything. The common application-data folder is resolved after the per-user one
 * because it is compared with it, and the default common documents folder sits under the
 * already-ensured common folder.
 */
#include "util/VistaPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A function-local static, so the owner is constructed on first call regardless of static
// initialisation order across files.
std::unique_ptr<TVistaPaths>& Instance() {
  static std::unique_ptr<TVistaPaths> instance;
  return instance;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Falls back to the password entry of the real user when HOME is unset or empty; an empty result
// leaves the home-based defaults empty further down.
std::string HomeFolder() {
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir ? pw->pw_dir : "";
  }
  return home;
}

// A lone "/" is kept so the root stays a usable path.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Creates the folder when missing; an empty text when that is impossible.
std::string Ensure(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories reports failure through ec instead of throwing; the is_directory test also
  // rejects a path that already exists as a plain file.
  if (!fs::is_directory(path, ec)) return {};
  return WithoutTrailingSlash(path);
}

std::string UserDataHome() {
  std::string dir = Env("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG rules only accept absolute paths.
  if (!dir.empty() && dir[0] == '/') return dir;
  const std::string home = HomeFolder();
  return home.empty() ? "" : home + "/.local/share";
}

// XDG_DOCUMENTS_DIR from the environment or from user-dirs.dirs, where it
// reads XDG_DOCUMENTS_DIR="$HOME/Documentos".
std::string XdgDocumentsDir() {
  const std::string home = HomeFolder();
  std::string value = Env("XDG_DOCUMENTS_DIR");
  if (value.empty()) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
      const std::string key = "XDG_DOCUMENTS_DIR=";
      if (line.compare(0, key.size(), key) != 0) continue;
      value = line.substr(key.size());
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      break;
    }
  }
  // Only a leading "$HOME" is expanded: "$HOME/Docs" with home "/home/u" gives "/home/u/Docs"; any
  // other unexpanded or relative value falls back to the home default.
  if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
  if (value.empty() || value[0] != '/') return home.empty() ? "" : home + "/Documents";
  return value;
}

bool IsWritableFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec) && access(path.c_str(), W_OK) == 0;
}

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  // equivalent needs both paths to exist; otherwise the paths are compared as text after "." and
  // ".." parts are normalised.
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

}  // namespace

TVistaPaths& TVistaPaths::GetInstance() {
  std::unique_ptr<TVistaPaths>& instance = Instance();
  if (!instance) instance.reset(new TVistaPaths());
  return *instance;
}

void TVistaPaths::FreeInstance() { Instance().reset(); }

TVistaPaths::TVistaPaths() {
  std::string user = Env("TARVEX_USER_APPDATA");
  if (user.empty()) user = UserDataHome();
  appData_ = Ensure(user);

  std::string common = Env("TARVEX_COMMON_APPDATA");
  if (common.empty())
    common =
        IsWritableFolder("/var/lib/tarvex") ? "/var/lib/tarvex" : UserDataHome() + "/tarvex-common";
  // Checked only when the per-user folder was created; if both overrides name "/srv/x", the common
  // folder becomes that path plus the fixed suffix.
  if (!appData_.empty() && SameFolder(common, appData_))
    common = WithoutTrailingSlash(common) + "/tarvex-common";
  commonAppData_ = Ensure(common);

  std::string documents = Env("TARVEX_USER_DOCUMENTS");
  if (documents.empty()) documents = XdgDocumentsDir();
  personalDocuments_ = Ensure(documents);

  std::string commonDocuments = Env("TARVEX_COMMON_DOCUMENTS");
  // When the common folder could not be created, no default is built and Ensure of the empty text
  // keeps the common documents folder empty.
  if (commonDocuments.empty() && !commonAppData_.empty())
    commonDocuments = commonAppData_ + "/Documents";
  commonDocuments_ = Ensure(commonDocuments);
}

void TVistaPaths::SetSubFolder(const std::string& subFolder) {
  subFolder_ = subFolder;
  for (char& c : subFolder_)
    if (c == '\\') c = '/';
  // Roots that failed to resolve are skipped, so the sub-folder is never created relative to the
  // working directory; the sub-folder is appended without adding a separator.
  for (const std::string* root : {&appData_, &commonAppData_}) {
    if (root->empty()) continue;
    std::error_code ec;
    fs::create_directories(*root + subFolder_, ec);
  }
}
