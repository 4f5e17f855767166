#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

// The mode open(…, 0666) gives a new file: what the user's umask leaves of
// read and write for everyone. Files the user keeps or hands on (exports,
// downloads, settings) get it.
mode_t NewFileMode();

// A file written under a temporary name beside its target and renamed over
// the target only once every byte is down and the file has closed without
// error. A full disk, a failed write or a crash half way leaves the target as
// it was (or missing, as it was), never a cut file under its name that passes
// for a whole one. A target that exists keeps its mode; a new one gets
// NewFileMode(). A target that is a symbolic link is written through the
// link, which stays.
class AtomicFile {
public:
  // Makes the temporary file; raises Exception when its folder cannot take it.
  explicit AtomicFile(std::string path);
  // A temporary file never committed goes.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // For a writer that opens its file by name itself (the spreadsheet
  // library): it writes here, and Commit puts it in place.
  const std::string& TemporaryPath() const { return temporary_; }
  // Raises Exception when a byte cannot be written (a full disk).
  void Write(std::string_view bytes);
  // Closes the temporary file, checks it and renames it over the target;
  // raises Exception, leaving the target untouched, on any failure.
  void Commit();

private:
  [[noreturn]] void Fail(int error) const;

  std::string path_;       // as given, for the messages
  std::string target_;     // where the rename goes: a link's own target
  std::string temporary_;  // beside `target_`
  int fd_ = -1;
  bool committed_ = false;
};

// `bytes` as the whole content of `path`, through an AtomicFile.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
