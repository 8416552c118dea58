#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Dovi need.
# Silent when everything is already there; apt-get update only when something is missing.
set -euo pipefail

PACCHETTI=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev sqlite3
  postgresql postgresql-contrib
  qt6-image-formats-plugins qt6-translations-l10n
  libsane-dev libsane1 sane-utils
  libquazip1-qt6-dev
  libsodium-dev
  xvfb xauth cups-client xdg-utils
)

mancanti=()
for p in "${PACCHETTI[@]}"; do
  stato=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ "$stato" == installed ]] || mancanti+=("$p")
done
[[ ${#mancanti[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "Missing packages: ${mancanti[*]}" >&2
  echo "Run this script as root or install sudo." >&2
  exit 1
fi

echo "Installing: ${mancanti[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  --no-install-recommends "${mancanti[@]}" </dev/null
