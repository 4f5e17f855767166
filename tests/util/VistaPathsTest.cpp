/*
 * Tests TVistaPaths, a singleton that resolves user and common data and document folders. Each
 * test's fixture points four environment variables at a fresh temporary directory, then frees the
 * singleton, so the next GetInstance builds a new object from those variables. TearDown frees it
 * again and puts back each variable exactly as it was found, set or unset. It then deletes the
 * directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "util/AppFolders.h"
#include "util/VistaPaths.h"

namespace fs = std::filesystem;

namespace {

class VistaPathsTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vistapaths-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX inside the buffer it is given, hence the mutable
    // string's data.
    root_ = mkdtemp(pattern.data());
    for (const char* name : kVariables) {
      const char* old = std::getenv(name);
      // The flag records whether the variable existed. Without it, TearDown could not tell an
      // unset variable from an empty one.
      saved_.emplace_back(old ? old : "", old != nullptr);
    }
    setenv("TARVEX_USER_APPDATA", (root_ / "user").c_str(), 1);
    setenv("TARVEX_COMMON_APPDATA", (root_ / "common").c_str(), 1);
    setenv("TARVEX_USER_DOCUMENTS", (root_ / "docs").c_str(), 1);
    setenv("TARVEX_COMMON_DOCUMENTS", (root_ / "public").c_str(), 1);
    // Freed after the variables are set, so the first GetInstance in the test reads the overridden
    // folders.
    TVistaPaths::FreeInstance();
  }
  void TearDown() override {
    TVistaPaths::FreeInstance();
    // saved_ was filled in kVariables order, so the same index addresses both.
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved_[i].second)
        setenv(kVariables[i], saved_[i].first.c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
    fs::remove_all(root_);
  }

  static constexpr const char* kVariables[] = {"TARVEX_USER_APPDATA", "TARVEX_COMMON_APPDATA",
                                               "TARVEX_USER_DOCUMENTS", "TARVEX_COMMON_DOCUMENTS"};
  fs::path root_;
  std::vector<std::pair<std::string, bool>> saved_;
};

TEST_F(VistaPathsTest, OneObjectOnTheOverriddenFolders) {
  TVistaPaths& first = TVistaPaths::GetInstance();
  EXPECT_EQ(&first, &TVistaPaths::GetInstance());
  EXPECT_EQ(first.GetAppData(), (root_ / "user").string());
  EXPECT_EQ(first.GetCommonAppData(), (root_ / "common").string());
  EXPECT_EQ(first.GetPersonalDocuments(), (root_ / "docs").string());
  EXPECT_EQ(first.GetCommonDocuments(), (root_ / "public").string());
  // The common documents folder did not exist beforehand, so building the instance must create it.
  EXPECT_TRUE(fs::is_directory(root_ / "public"));  // created when missing
  EXPECT_EQ(first.GetSubFolder(), "");
  EXPECT_EQ(first.GetSubPath(), "");
}

TEST_F(VistaPathsTest, SetSubFolderCreatesUnderBothRootsAndKeepsExistingOnes) {
  // An existing file under the common sub-folder must survive SetSubFolder creating the folders.
  fs::create_directories(root_ / "common/Vorteq sistemas/Tarvex ERP");
  std::ofstream(root_ / "common/Vorteq sistemas/Tarvex ERP/KWOB.ini") << "[General]\n";

  TVistaPaths& paths = TVistaPaths::GetInstance();
  paths.SetSubFolder(AppFolders::SubFolderERP());
  EXPECT_EQ(paths.GetSubFolder(), "/Vorteq sistemas/Tarvex ERP");
  EXPECT_TRUE(fs::is_directory(root_ / "user/Vorteq sistemas/Tarvex ERP"));
  EXPECT_EQ(paths.GetCommonDataFolder(), (root_ / "common/Vorteq sistemas/Tarvex ERP").string());
  std::ifstream kept(root_ / "common/Vorteq sistemas/Tarvex ERP/KWOB.ini");
  std::string line;
  std::getline(kept, line);
  EXPECT_EQ(line, "[General]");

  paths.SetSubFolder("\\Vorteq sistemas\\VQUpdates\\ZUVA\\");  // the ERP's separators
  // Backslashes become forward slashes and the trailing separator is kept. The user-side folder is
  // created as well.
  EXPECT_EQ(paths.GetSubFolder(), "/Vorteq sistemas/VQUpdates/ZUVA/");
  EXPECT_TRUE(fs::is_directory(root_ / "user/Vorteq sistemas/VQUpdates/ZUVA"));
  // Callers that put the empty second part before their own sub-path land
  // directly under the common folder.
  EXPECT_EQ(paths.GetCommonAppData() + paths.GetSubPath() + "/IntercambioDatos",
            (root_ / "common/IntercambioDatos").string());
}

TEST_F(VistaPathsTest, CommonAndUserFoldersNeverCoincide) {
  // The common folder is pointed at the user folder, and the trailing slash must not stop them
  // being recognised as the same.
  setenv("TARVEX_COMMON_APPDATA", (root_ / "user/").c_str(), 1);
  TVistaPaths& paths = TVistaPaths::GetInstance();
  EXPECT_NE(paths.GetCommonAppData(), paths.GetAppData());
  // In that case the common folder is moved to a fixed sub-folder of the user folder.
  EXPECT_EQ(paths.GetCommonAppData(), (root_ / "user/tarvex-common").string());
}

}  // namespace
