#!/usr/bin/env bash
# scripts/with-test-postgres: the command sees a working server, its exit
# status comes back, and the server is gone after every way out (success,
# failure, SIGTERM and SIGINT to the script); VEXTRON_SKIP_PG=1 runs without a
# server except under CI=true; a server already named is used as it is.
set -uo pipefail
script="$1/scripts/with-test-postgres"
ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1 || { echo "PostgreSQL is not installed"; exit 77; }
pg_isready=$(ls /usr/lib/postgresql/*/bin/pg_isready | sort -V | tail -n 1)
unset VEXTRON_TEST_PG VEXTRON_SKIP_PG CI
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

port_of() { sed -n 's/.*Port=\([0-9]*\);.*/\1/p' "$1"; }
# Waits (bounded) until the file holds a line.
wait_for() { for _ in $(seq 600); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }
server_gone() {
  local port=$1
  [ -n "$port" ] || { fail "$2: the command saw no server"; return; }
  "$pg_isready" -q -h 127.0.0.1 -p "$port" && fail "$2: the server on port $port still runs"
}

# The command passes and fails: its status comes back, the server stops.
for status in 0 3; do
  "$script" sh -c "$pg_isready -q -h 127.0.0.1 -p \$(echo \"\$VEXTRON_TEST_PG\" | sed -n 's/.*Port=\([0-9]*\);.*/\1/p') \
     && echo \"\$VEXTRON_TEST_PG\" > $work/seen; exit $status" 2>/dev/null
  rc=$?
  [ "$rc" -eq "$status" ] || fail "exit status $rc, the command gave $status"
  server_gone "$(port_of "$work/seen")" "exit $status"
  rm -f "$work/seen"
done

# A signal to the script while the command runs. Job control, so that the
# script in the background takes SIGINT as it does at a terminal.
set -m
for signal in TERM INT; do
  "$script" sh -c "echo \"\$VEXTRON_TEST_PG\" > $work/seen; while :; do sleep 0.1; done" 2>/dev/null &
  pid=$!
  wait_for "$work/seen" || fail "$signal: the command never started"
  kill -s "$signal" "$pid"
  wait "$pid"
  rc=$?
  [ "$rc" -ne 0 ] || fail "$signal: the script passed"
  server_gone "$(port_of "$work/seen")" "SIG$signal"
  # The command was ended too, not left running without its server.
  pgrep -f "$work/seen" >/dev/null && fail "SIG$signal: the command still runs"
  rm -f "$work/seen"
done
set +m

# Skipping on purpose, and CI refusing it.
out=$(VEXTRON_SKIP_PG=1 "$script" sh -c 'echo "[${VEXTRON_TEST_PG:-}]"' 2>/dev/null)
[ "$out" = "[]" ] || fail "VEXTRON_SKIP_PG=1 still gave a server: $out"
CI=true VEXTRON_SKIP_PG=1 "$script" true 2>/dev/null && fail "CI=true accepted VEXTRON_SKIP_PG=1"

# A server already named is used; none is started.
out=$(VEXTRON_TEST_PG="Provider=PostgreSQL;Port=1;" "$script" sh -c 'echo "$VEXTRON_TEST_PG"' 2>/dev/null)
[ "$out" = "Provider=PostgreSQL;Port=1;" ] || fail "the named server was replaced: $out"

[ "$failures" -eq 0 ] && echo "OK"
exit $((failures > 0))
