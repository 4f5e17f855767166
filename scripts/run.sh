#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Its data (settings,
# the embedded company database, logs) lives under the XDG data folders unless
# TARVEX_USER_APPDATA / TARVEX_COMMON_APPDATA say otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DTARVEX_BUILD_TESTS=OFF -DTARVEX_BUILD_BENCH=OFF
exec build/app/tarvex-distribucion "$@"
