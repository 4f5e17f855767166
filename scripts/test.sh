#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# The tests start and stop their own peers (embedded Firebird, FTP, SFTP).
#
#   scripts/test.sh [ctest arguments]
#   scripts/test.sh --sanitize [ctest arguments]
#
# --sanitize builds a tree of its own (build-sanitize/) with AddressSanitizer
# and UBSan and runs the same suite there. Leaks and faults inside Firebird's
# and the system's libraries are not ours to mend: they are suppressed by
# scripts/sanitize/lsan.supp and ubsan.supp, and anything else fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

if [ "${1:-}" = "--sanitize" ]; then
  shift
  here=$(pwd)
  # GCC leaves the float-to-integer check out of "undefined": a date made of
  # NaN or a huge number is cast that way. The vptr check stays off: it
  # misreads the classes of the Qt libraries, which are built without it.
  # GCC's flow-based warnings change with the instrumentation (its checks add
  # branches of their own), so warnings stay warnings here: this build looks
  # for faults at run time, and the normal one keeps the code warning-free.
  flags="-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize=vptr"
  generator=()
  if [ ! -f build-sanitize/CMakeCache.txt ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
  fi
  cmake -S . -B build-sanitize "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVEX_BUILD_TESTS=ON -DTARVEX_BUILD_BENCH=OFF -DTARVEX_WERROR=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
  cmake --build build-sanitize --parallel "${TARVEX_JOBS:-$(nproc)}"
  # A caller's own settings win (halt_on_error=0 to see every report at once).
  # The leak check at exit reads the dynamic TLS blocks that its __tls_get_addr
  # hook noted. With the embedded Firebird engine's modules loaded and let go
  # in one process, GCC 12's hook ends up holding a block with a bogus range
  # and the check dies on it ("Tracer caught signal 11", test_model). Without
  # the hook those blocks are plain heap, reached through the threads' TLS.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_odr_violation=0:strict_string_checks=1:intercept_tls_get_addr=0}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/scripts/sanitize/lsan.supp:print_suppressions=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-suppressions=$here/scripts/sanitize/ubsan.supp:print_stacktrace=1:halt_on_error=1}"
  cd build-sanitize
  ctest --output-on-failure --parallel "${TARVEX_JOBS:-$(nproc)}" "$@"
  exit
fi

# A warning in our own code fails this build, also in a tree that run.sh
# configured before.
scripts/build.sh -DTARVEX_BUILD_TESTS=ON -DTARVEX_BUILD_BENCH=ON -DTARVEX_WERROR=ON
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"
