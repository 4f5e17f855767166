#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

mode_t NewFileMode() {
  // The kernel tells the mask without touching it; setting it to read it
  // would, for a moment, hand any file another thread makes a mask of 0.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) != 0) continue;
    return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

AtomicFile::AtomicFile(std::string path, NewMode newMode)
    : path_(std::move(path)), target_(path_), newMode_(newMode) {
  if (char* real = ::realpath(path_.c_str(), nullptr)) {  // write through a link, not over it
    target_ = real;
    std::free(real);
  }
  temporary_ = target_ + ".XXXXXX";
  fd_ = ::mkstemp(temporary_.data());
  if (fd_ < 0) Fail(errno);
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temporary_.c_str());
}

void AtomicFile::Fail(int error) const {
  throw AtomicFileError("No se puede escribir el fichero " + path_ + ": " + std::strerror(error),
                        std::error_code(error, std::generic_category()));
}

void AtomicFile::Write(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    done += static_cast<size_t>(n);
  }
}

void AtomicFile::Commit() {
  mode_t mode = newMode_ == NewMode::Private ? 0600 : NewFileMode();
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) mode = st.st_mode & 07777;
  // Some file systems (network ones) only tell of a failed write when the
  // file is closed: the close is checked like every write.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  // By name: a writer of its own may have made the file anew.
  if (::chmod(temporary_.c_str(), mode) != 0) Fail(errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
  committed_ = true;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         AtomicFile::NewMode newMode) {
  AtomicFile file(path, newMode);
  file.Write(bytes);
  file.Commit();
}
