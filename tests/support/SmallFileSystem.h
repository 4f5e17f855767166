#pragma once
#include <filesystem>
#include <string>

namespace testing_support {

// A file system of a few KiB of its own (a tmpfs mounted on a fresh folder),
// where a write past its size fails as it does on a full disk. Mounting needs
// root; elsewhere Mounted() is false and the test skips:
//
//   testing_support::SmallFileSystem disco(64);
//   if (!disco.Mounted()) GTEST_SKIP() << disco.WhyNot();
class SmallFileSystem {
public:
  explicit SmallFileSystem(unsigned kib);
  // Unmounts it and removes the folder.
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& WhyNot() const { return whyNot_; }
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace testing_support
