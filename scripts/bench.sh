#!/usr/bin/env bash
# Benchmarks: builds Release into build-bench/, starts a temporary PostgreSQL cluster with the
# settings of an office server (fsync, synchronous_commit and full_page_writes on, tuned memory),
# runs the stored-file transfer benchmark (Dovi beside cp and the engines' own tools: sqlite3,
# psql, the server's lo_import()/lo_export()), or with "albero" first the document tree benchmark,
# and removes the cluster. "composizione" (composition from templates) needs no database.
#   scripts/bench.sh [benchmark options, e.g. --mb 1,20,200 --ripetizioni 3]
#   scripts/bench.sh albero [--documenti 100000 --ripetizioni 3]
#   scripts/bench.sh prenotazione [--processi 16 --prenotazioni 25]   (number reservation under contention)
#   scripts/bench.sh composizione [--mb 1,2,4,8,16 --segnalibri 10000,20000,40000,80000,160000 --ripetizioni 3]
# Everything (files, SQLite database, cluster) lives under build-bench/, on the same disk.
set -euo pipefail

radice=$(cd "$(dirname "$0")/.." && pwd)
build="$radice/build-bench"
lavoro="$build/lavoro"
pg="$build/pg"

cmake -S "$radice" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOVI_TESTS=OFF >/dev/null
programma=dovi-bench-file
if [[ "${1:-}" == albero ]]; then
  programma=dovi-bench-albero
  shift
elif [[ "${1:-}" == prenotazione ]]; then
  programma=dovi-bench-prenotazione
  shift
elif [[ "${1:-}" == composizione ]]; then
  programma=dovi-bench-composizione
  shift
fi
cmake --build "$build" -j "${DOVI_JOBS:-$(nproc)}" --target "$programma"

mkdir -p "$lavoro"
if [[ "$programma" == dovi-bench-composizione ]]; then
  trap 'rm -rf -- "$lavoro"' EXIT
  "$build/bin/$programma" --cartella "$lavoro" "$@"
  exit
fi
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

if [[ "$programma" == dovi-bench-file ]]; then
  # The engines' own tools run beside Dovi. The server's lo_import()/lo_export() are for superusers
  # unless granted; the benchmark's database is made from template1 and inherits the grant.
  command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (apt-get install sqlite3)" >&2; exit 1; }
  if [[ $(id -u) -eq 0 ]]; then come_pg=(runuser -u postgres --); else come_pg=(); fi
  "${come_pg[@]}" psql -X -q -v ON_ERROR_STOP=1 -h "${indirizzo%:*}" -p "${indirizzo##*:}" -d template1 \
    -c "GRANT EXECUTE ON FUNCTION lo_import(text), lo_export(oid, text) TO \"$(id -un)\""
fi

"$build/bin/$programma" --cartella "$lavoro" --pg "$indirizzo" "$@"
