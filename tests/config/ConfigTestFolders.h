/*
 * Gives each test a temporary folder holding a user and a common folder, and points
 * TARVEX_USER_APPDATA and TARVEX_COMMON_APPDATA at them. The folder is made when a Folders object
 * is built and removed when it is destroyed. WriteText and ReadText move file contents byte for
 * byte.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "util/VistaPaths.h"

namespace config_test {

// A fresh folder per test, removed afterwards, holding the per-user and the
// common application-data folders the program sees during the test.
class Folders {
public:
  Folders() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Parameterized test names hold '/', which would make the name a nested path, so it is
    // replaced with '_'.
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id and the test name keep concurrent runs and tests apart.
    root_ = std::filesystem::temp_directory_path() /
            ("tarvex_config_" + std::to_string(::getpid()) + "_" + name);
    // This clears whatever an earlier run of the same process id and test left behind.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(User());
    std::filesystem::create_directories(Common());
    ::setenv("TARVEX_USER_APPDATA", User().c_str(), 1);
    ::setenv("TARVEX_COMMON_APPDATA", Common().c_str(), 1);
    TVistaPaths::FreeInstance();
  }
  ~Folders() {
    TVistaPaths::FreeInstance();
    std::error_code ignored;
    // This uses the error_code overload, so a failed removal cannot throw out of the destructor.
    std::filesystem::remove_all(root_, ignored);
  }
  // A copy would remove the same folder a second time.
  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;

  std::string User() const { return (root_ / "user").string(); }
  std::string Common() const { return (root_ / "common").string(); }
  std::string UserFile(const std::string& name) const { return User() + "/" + name; }
  std::string CommonFile(const std::string& name) const { return Common() + "/" + name; }

private:
  std::filesystem::path root_;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A missing file streams nothing and reads as an empty string.
  text << in.rdbuf();
  return text.str();
}

}  // namespace config_test
