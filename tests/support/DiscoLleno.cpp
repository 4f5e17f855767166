/*
 * Limits how big any file this process writes may grow to `bytes` and makes it write no core file,
 * with SIGXFSZ ignored so an overlong write fails instead of ending the process. The old limits
 * and the old SIGXFSZ action are kept in the members, and the destructor puts them back.
 */
#include "tests/support/DiscoLleno.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testing_support {

DiscoLleno::DiscoLleno(uintmax_t bytes) {
  if (::getrlimit(RLIMIT_FSIZE, &tamano_) != 0 || ::getrlimit(RLIMIT_CORE, &nucleo_) != 0)
    throw std::runtime_error(std::string("getrlimit: ") + std::strerror(errno));
  struct sigaction ignorada {};
  ignorada.sa_handler = SIG_IGN;
  sigemptyset(&ignorada.sa_mask);
  ::sigaction(SIGXFSZ, &ignorada, &senal_);
  const rlimit sinNucleo{0, nucleo_.rlim_max};
  rlimit lleno{static_cast<rlim_t>(bytes), tamano_.rlim_max};
  // The soft limit may not exceed a finite hard limit, so it is cut down to it: with a hard limit
  // of 1 MiB, asking for 2 MiB sets 1 MiB.
  if (tamano_.rlim_max != RLIM_INFINITY) lleno.rlim_cur = std::min(lleno.rlim_cur, lleno.rlim_max);
  if (::setrlimit(RLIMIT_CORE, &sinNucleo) != 0 || ::setrlimit(RLIMIT_FSIZE, &lleno) != 0) {
    // errno is saved first, because the restoring calls below may change it.
    const int error = errno;
    ::setrlimit(RLIMIT_CORE, &nucleo_);
    ::sigaction(SIGXFSZ, &senal_, nullptr);
    throw std::runtime_error(std::string("setrlimit: ") + std::strerror(error));
  }
}

DiscoLleno::~DiscoLleno() {
  ::setrlimit(RLIMIT_FSIZE, &tamano_);
  ::setrlimit(RLIMIT_CORE, &nucleo_);
  ::sigaction(SIGXFSZ, &senal_, nullptr);
}

std::string DiscoLleno::Motivo() { return std::strerror(EFBIG); }

}  // namespace testing_support
