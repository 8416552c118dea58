#!/usr/bin/env bash
# Benchmarks: builds Release into build-bench/, starts a temporary PostgreSQL cluster with the
# settings of an office server (fsync, synchronous_commit and full_page_writes on, tuned memory),
# runs the stored-file transfer benchmark and removes the cluster.
#   scripts/bench.sh [benchmark options, e.g. --mb 1,20,200 --ripetizioni 3]
# Everything (files, SQLite database, cluster) lives under build-bench/, on the same disk.
set -euo pipefail

radice=$(cd "$(dirname "$0")/.." && pwd)
build="$radice/build-bench"
lavoro="$build/lavoro"
pg="$build/pg"

cmake -S "$radice" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOVI_TESTS=OFF >/dev/null
cmake --build "$build" --target dovi-bench-file

mkdir -p "$lavoro"
"$radice/scripts/pg-temporaneo.sh" stop "$pg" >/dev/null 2>&1 || true
trap '"$radice/scripts/pg-temporaneo.sh" stop "$pg" >/dev/null 2>&1 || true; rm -rf -- "$lavoro"' EXIT
# The test cluster trades durability for speed; an office server does not. Memory and WAL sizes
# are those of a server tuned for its machine (a quarter of the memory for shared buffers, WAL
# room for a large file without a forced checkpoint in the middle).
export DOVI_PG_CONF="fsync = on
synchronous_commit = on
full_page_writes = on
shared_buffers = ${DOVI_PG_SHARED_BUFFERS:-1GB}
wal_buffers = 64MB
max_wal_size = 4GB
checkpoint_timeout = 30min"
indirizzo=$("$radice/scripts/pg-temporaneo.sh" start "$pg" | sed -n 's/^DOVI_TEST_PG=//p')
[[ -n "$indirizzo" ]] || { echo "temporary PostgreSQL did not start" >&2; exit 1; }

"$build/bin/dovi-bench-file" --cartella "$lavoro" --pg "$indirizzo" "$@"
