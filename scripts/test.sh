#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# The tests start and stop their own peers (embedded Firebird, FTP, SFTP).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/build.sh -DTARVEX_BUILD_TESTS=ON -DTARVEX_BUILD_BENCH=ON
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"
