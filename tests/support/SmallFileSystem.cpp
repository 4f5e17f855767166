/*
 * Makes a fresh temporary folder and mounts a tmpfs of the requested size on it, keeping a
 * readable reason when either step fails. The destructor undoes only the steps that succeeded.
 */
#include "tests/support/SmallFileSystem.h"

#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace testing_support {

SmallFileSystem::SmallFileSystem(unsigned kib) {
  std::string pattern = (std::filesystem::temp_directory_path() / "disco-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place inside pattern's buffer.
  if (!::mkdtemp(pattern.data())) {
    whyNot_ = std::string("no temporary folder: ") + std::strerror(errno);
    return;
  }
  path_ = pattern;
  // A kib of 64 gives "size=64k,mode=0755".
  const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
  if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    whyNot_ =
        std::string("cannot mount a small file system here (root only): ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  // MNT_DETACH unmounts even while files on it are still open; the folder is removed afterwards.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  if (!path_.empty()) ::rmdir(path_.c_str());
}

}  // namespace testing_support
