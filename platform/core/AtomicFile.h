#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/Exception.h"

// The mode open(…, 0666) gives a new file: what the user's umask leaves of
// read and write for everyone. Files the user keeps or hands on (exports,
// downloads, settings) get it.
mode_t NewFileMode();

// What AtomicFile raises: the text names the file and the system's reason,
// which Code() holds for a caller that words it its own way.
class AtomicFileError : public Exception {
public:
  AtomicFileError(const std::string& message, std::error_code code)
      : Exception(message), code_(code) {}
  const std::error_code& Code() const { return code_; }

private:
  std::error_code code_;
};

// A file written under a temporary name beside its target and renamed over
// the target only once every byte is down and the file has closed without
// error. A full disk, a failed write or a crash half way leaves the target as
// it was (or missing, as it was), never a cut file under its name that passes
// for a whole one. A target that exists keeps its mode; a new one gets the
// mode asked for. A target that is a symbolic link is written through the
// link, which stays.
class AtomicFile {
public:
  // The mode of a new target: NewFileMode(), for the files the user keeps or
  // hands on, or 0600 for one that holds what only its owner may read (the
  // company's settings). The temporary file is its owner's only either way.
  enum class NewMode { User, Private };

  // Makes the temporary file; raises AtomicFileError when its folder cannot
  // take it.
  explicit AtomicFile(std::string path, NewMode newMode = NewMode::User);
  // A temporary file never committed goes.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // For a writer that opens its file by name itself (the spreadsheet
  // library): it writes here, and Commit puts it in place.
  const std::string& TemporaryPath() const { return temporary_; }
  // Raises AtomicFileError when a byte cannot be written (a full disk).
  void Write(std::string_view bytes);
  // Closes the temporary file, checks it and renames it over the target;
  // raises AtomicFileError, leaving the target untouched, on any failure.
  void Commit();

private:
  [[noreturn]] void Fail(int error) const;

  std::string path_;       // as given, for the messages
  std::string target_;     // where the rename goes: a link's own target
  std::string temporary_;  // beside `target_`
  NewMode newMode_;
  int fd_ = -1;
  bool committed_ = false;
};

// `bytes` as the whole content of `path`, through an AtomicFile.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         AtomicFile::NewMode newMode = AtomicFile::NewMode::User);
