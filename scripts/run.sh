#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Its data (settings,
# the embedded company database, logs) lives under the XDG data folders unless
# TARVEX_USER_APPDATA / TARVEX_COMMON_APPDATA say otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

# Without a display Qt would stop later with its own plugin error, in English
# and after the whole build; say it at once. QT_QPA_PLATFORM chooses another
# platform (offscreen, vnc) on purpose.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "El programa necesita una pantalla gráfica (X11 o Wayland): no hay ninguna (DISPLAY está vacía)." >&2
  exit 1
fi
scripts/install-deps.sh
scripts/build.sh -DTARVEX_BUILD_TESTS=OFF -DTARVEX_BUILD_BENCH=OFF -DTARVEX_WERROR=OFF

# The database generator reads the packed creation scripts from "utils" under
# the common application-data folder; the folder is chosen as the program
# chooses it.
user_data="${TARVEX_USER_APPDATA:-}"
data_home="${XDG_DATA_HOME:-}"
[ "${data_home#/}" != "$data_home" ] || data_home="$HOME/.local/share"
[ -n "$user_data" ] || user_data="$data_home"
common="${TARVEX_COMMON_APPDATA:-}"
if [ -z "$common" ]; then
  if [ -d /var/lib/tarvex ] && [ -w /var/lib/tarvex ]; then
    common=/var/lib/tarvex
  else
    common="$data_home/tarvex-common"
  fi
fi
[ "${common%/}" != "${user_data%/}" ] || common="${common%/}/tarvex-common"
mkdir -p "$common/utils"
cp build/app/utils/database.zip "$common/utils/database.zip"

# The partners' listings read their report definitions from "Formatos" under
# the common data folder (the common folder followed by the maker's folder and
# the ERP's name).
formatos="$common/Vorteq sistemas/Tarvex ERP/Formatos"
mkdir -p "$formatos"
cp partners/*/reports/*.rpt "$formatos/"

# A first start needs a system database that lists a company. Where the
# program would find none, a demo company is made beside a new system
# database; the administrator's password is made up then and printed once.
build/app/tarvex-prepara-demo "$PWD/db" "$PWD/app/demo" || echo "No se pudo preparar la base de datos de demostración." >&2

exec build/app/tarvex-distribucion "$@"
