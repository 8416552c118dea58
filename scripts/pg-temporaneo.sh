#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests.
#   pg-temporaneo.sh start DIR   creates and starts it, prints DOVI_TEST_PG=<DIR>:<port>
#   pg-temporaneo.sh stop DIR    stops it and removes DIR
# Socket in DIR only (no TCP), trust authentication, fsync off, and a role named after
# the OS user with LOGIN CREATEDB, so each test can create and drop its own databases.
set -euo pipefail

uso() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
[[ $# -eq 2 ]] || uso
azione=$1
dir=$2
[[ "$dir" == /* ]] || dir="$(pwd)/$dir"
dir=${dir%/}

trova_bin() {
  local b
  for b in /usr/lib/postgresql/15/bin $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -Vr); do
    [[ -x "$b/initdb" && -x "$b/pg_ctl" ]] && { echo "$b"; return 0; }
  done
  echo "initdb not found under /usr/lib/postgresql/*/bin (run scripts/installa-dipendenze.sh)" >&2
  return 1
}

# Commands that own the cluster run as `postgres` when we are root (initdb refuses root).
if [[ $(id -u) -eq 0 ]]; then
  come_pg() { runuser -u postgres -- "$@"; }
else
  come_pg() { "$@"; }
fi

BIN=$(trova_bin)
dati="$dir/data"

ferma() {
  if [[ -f "$dati/postmaster.pid" ]]; then
    come_pg "$BIN/pg_ctl" -D "$dati" -m fast -w -t 30 stop >/dev/null 2>&1 ||
      come_pg "$BIN/pg_ctl" -D "$dati" -m immediate -w stop >/dev/null 2>&1 || true
  fi
}

case "$azione" in
start)
  mkdir -p "$dir"
  if [[ -e "$dati" ]]; then
    echo "$dir already holds a cluster; stop it first" >&2
    exit 1
  fi
  if [[ $(id -u) -eq 0 ]]; then
    id postgres >/dev/null 2>&1 || { echo "no 'postgres' user on this machine" >&2; exit 1; }
    chown postgres "$dir"
    chmod 0755 "$dir"
    if ! runuser -u postgres -- test -w "$dir"; then
      echo "$dir is not reachable by the postgres user (check the parent folders' permissions)" >&2
      exit 1
    fi
  fi

  # The port only names the socket file, since nothing listens on TCP.
  porta=""
  for _ in $(seq 1 50); do
    p=$((49152 + RANDOM % 16000))
    [[ -e "$dir/.s.PGSQL.$p" ]] && continue
    if command -v ss >/dev/null 2>&1 && ss -Hltn "sport = :$p" 2>/dev/null | grep -q .; then
      continue
    fi
    porta=$p
    break
  done
  [[ -n "$porta" ]] || { echo "no free port number found" >&2; exit 1; }

  # Any failure from here on leaves no server running.
  pronto=0
  trap '[[ $pronto == 1 ]] || ferma' EXIT
  come_pg "$BIN/initdb" -D "$dati" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
    --no-sync >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; false; }
  {
    echo "listen_addresses = ''"
    echo "port = $porta"
    echo "unix_socket_directories = '${dir//\'/\'\'}'"
    echo "unix_socket_permissions = 0777"
    echo "max_connections = 200"
    echo "fsync = off"
    echo "synchronous_commit = off"
    echo "full_page_writes = off"
    # Further settings from the caller, one per line (the benchmark asks for an office server's).
    if [[ -n "${DOVI_PG_CONF:-}" ]]; then printf '%s\n' "$DOVI_PG_CONF"; fi
  } | come_pg tee -a "$dati/postgresql.conf" >/dev/null
  come_pg "$BIN/pg_ctl" -D "$dati" -l "$dir/log" -w -t 60 start >/dev/null ||
    { cat "$dir/log" >&2; false; }
  echo "$porta" >"$dir/porta"

  utente=$(id -un)
  psql_pg() { come_pg "$BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$porta" -U postgres -d postgres "$@"; }
  if [[ "$utente" != postgres ]]; then
    psql_pg -v ruolo="$utente" >/dev/null <<<'CREATE ROLE :"ruolo" LOGIN CREATEDB;'
    # The test role must be able to enable citext in a database it owns (trusted extension).
    prova="dovi_prova_citext_$$"
    "$BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$porta" -U "$utente" -d postgres \
      -c "CREATE DATABASE $prova" >/dev/null
    "$BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$porta" -U "$utente" -d "$prova" \
      -c "CREATE EXTENSION citext" -c "SELECT 'A'::citext = 'a'::citext" >/dev/null
    "$BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$porta" -U "$utente" -d postgres \
      -c "DROP DATABASE $prova" >/dev/null
  fi
  pronto=1
  echo "DOVI_TEST_PG=$dir:$porta"
  ;;
stop)
  [[ -d "$dir" ]] || exit 0
  ferma
  rm -rf -- "$dir"
  ;;
*)
  uso
  ;;
esac
