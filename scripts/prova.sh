#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite, with a
# throw-away PostgreSQL cluster for the database-server tests. Exits with ctest's code.
# Build folder: build/ at the repository root, or $DOVI_BUILD_DIR; parallel jobs: $DOVI_JOBS (default: all cores).
set -euo pipefail

radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$radice"

bash scripts/installa-dipendenze.sh

build=${DOVI_BUILD_DIR:-$radice/build}
generatore=()
[[ -f "$build/CMakeCache.txt" ]] || generatore=(-G Ninja)
cmake -S "$radice" -B "$build" "${generatore[@]}" -DDOVI_WERROR=ON
cmake --build "$build" -j "${DOVI_JOBS:-$(nproc)}"

pgdir=$(mktemp -d /tmp/dovi-pg.XXXXXX)
trap 'bash "$radice/scripts/pg-temporaneo.sh" stop "$pgdir"' EXIT
riga=$(bash scripts/pg-temporaneo.sh start "$pgdir") || { echo "The temporary PostgreSQL cluster did not start." >&2; exit 1; }
export DOVI_TEST_PG="${riga#DOVI_TEST_PG=}"
echo "PostgreSQL for the tests: $DOVI_TEST_PG"

source "$radice/scripts/ambiente-desktop.sh"
rc=0
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "${DOVI_JOBS:-$(nproc)}" || rc=$?
exit "$rc"
