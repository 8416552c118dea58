#!/usr/bin/env bash
# Benchmarks: builds Release into build-bench/, starts a temporary PostgreSQL cluster with the
# durability settings of an office server (fsync, synchronous_commit and full_page_writes on),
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
indirizzo=$("$radice/scripts/pg-temporaneo.sh" start "$pg" | sed -n 's/^DOVI_TEST_PG=//p')
[[ -n "$indirizzo" ]] || { echo "temporary PostgreSQL did not start" >&2; exit 1; }

# The test cluster trades durability for speed; an office server does not.
psql_bin=psql
for b in /usr/lib/postgresql/15/bin $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -Vr); do
  [[ -x "$b/psql" ]] && { psql_bin="$b/psql"; break; }
done
"$psql_bin" -X -q -v ON_ERROR_STOP=1 -h "${indirizzo%:*}" -p "${indirizzo##*:}" -U postgres -d postgres \
  -c "ALTER SYSTEM SET fsync = on" -c "ALTER SYSTEM SET synchronous_commit = on" \
  -c "ALTER SYSTEM SET full_page_writes = on" -c "SELECT pg_reload_conf()" >/dev/null
sleep 1

"$build/bin/dovi-bench-file" --cartella "$lavoro" --pg "$indirizzo" "$@"
