#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
#   scripts/install-deps.sh [--tests] [--fuzz] [--bench]
# Quick when everything is already there: apt is only asked for what is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libcurl4-openssl-dev libssl-dev zlib1g-dev libpugixml-dev nlohmann-json3-dev
  libxlsxwriter-dev arj
)
for option in "$@"; do
  case "$option" in
    --tests)
      packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang-format python3-pyftpdlib
        python3-asyncssh openssh-server openssh-client poppler-utils) ;;
    # scripts/fuzz.sh: libFuzzer and the sanitizers' runtime come with clang.
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    # bench/: the numbering benchmark starts a Firebird server of its own.
    --bench) packages+=(firebird3.0-server) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
