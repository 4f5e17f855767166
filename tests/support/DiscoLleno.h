#pragma once
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

namespace testing_support {

// A disk that fills up past a given size, for any user (no mount, no root):
// while this lives, a write of this process, or of a process it starts, that
// would reach past `bytes` into a file fails half way, as a write to a full
// disk does, and what the code under test leaves behind shows. It is the
// process's file-size limit (RLIMIT_FSIZE) with SIGXFSZ ignored, so the
// write fails with EFBIG (Motivo()) where a full disk gives ENOSPC. A child
// that sets its signals back to their defaults, as the database service's
// helper does, is ended by SIGXFSZ instead, as a crash would end it; it
// leaves no core file.
//
// The limit holds for every file the process writes, wherever it lies: keep
// it around the step under test only, and above every other write of that
// step (the database engine makes its lock files 1 MiB long, and may write
// any page of a database it opens; TestDatabase::NewSmallDatabase keeps
// those pages low).
//
//   {
//     testing_support::DiscoLleno lleno(64 << 10);
//     EXPECT_FALSE(ExportGridWithDialog(model, "clientes"));
//   }
class DiscoLleno {
public:
  explicit DiscoLleno(uintmax_t bytes);
  // The limits and the signal as they were.
  ~DiscoLleno();
  DiscoLleno(const DiscoLleno&) = delete;
  DiscoLleno& operator=(const DiscoLleno&) = delete;

  // The system's words for a write that meets the limit.
  static std::string Motivo();

private:
  rlimit tamano_{};
  rlimit nucleo_{};
  struct sigaction senal_ {};
};

}  // namespace testing_support
