#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with AddressSanitizer and UBSan
# (clang, in build-fuzz/) and runs them, each seeded from fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh                 every target, five minutes each
#   scripts/fuzz.sh zip             one target (fuzz/zip.cpp), five minutes
#   scripts/fuzz.sh zip 30          one target, thirty seconds
#   scripts/fuzz.sh all 30          every target, thirty seconds each
#
# Inputs that reach new code are kept in build-fuzz/corpus/<target>/ (copy the
# small, telling ones into fuzz/corpus/ by hand). A crash, a timeout or an
# out-of-memory leaves its input in build-fuzz/artifacts/<target>/: it becomes
# a unit test with that input once the reader is mended. Not part of CI.
#
# FUZZ_KEEP_GOING=1 goes on fuzzing after a fault (libFuzzer's fork mode), to
# collect every fault of a target in one run rather than the first only.
set -euo pipefail
cd "$(dirname "$0")/.."

wanted="${1:-all}"
seconds="${2:-300}"
jobs="${TARVEX_JOBS:-$(nproc)}"

scripts/install-deps.sh --fuzz

targets=()
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  if [ "$wanted" = "all" ] || [ "$wanted" = "$name" ]; then targets+=("$name"); fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "No fuzz target '$wanted'; there are: $(ls fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi

generator=()
if [ ! -f build-fuzz/CMakeCache.txt ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTARVEX_FUZZ=ON -DTARVEX_BUILD_TESTS=OFF -DTARVEX_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "$jobs" --target "${targets[@]/#/fuzz_}"

keep_going=()
if [ "${FUZZ_KEEP_GOING:-0}" = "1" ]; then
  keep_going=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
fi

failed=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/artifacts/$t" "fuzz/corpus/$t"
  echo "== $t: $seconds s"
  # -timeout: one input that takes 10 s is a fault; -rss_limit_mb also caps
  # a single allocation, which is how a reader that trusts a size shows.
  found_before=$(ls "build-fuzz/artifacts/$t" | wc -l)
  if ! "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t/" "${keep_going[@]}" \
      "build-fuzz/corpus/$t" "fuzz/corpus/$t"; then
    failed+=("$t")
  elif [ "$(ls "build-fuzz/artifacts/$t" | wc -l)" -gt "$found_before" ]; then
    failed+=("$t")  # fork mode ends well even when it kept faults
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/artifacts/)" >&2
  exit 1
fi
echo "No crash, timeout or out-of-memory in: ${targets[*]}"
