#!/usr/bin/env bash
# scripts/leaves-nothing passes a clean command's status through, and fails
# one that leaves a process of the build's wine prefix running or writes into
# HOME. The script runs from a copy in a folder of its own, so its prefix is
# one that no real wine process uses, whatever else runs on the machine.
#   leaves_nothing_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
lingerer=
trap '[ -z "$lingerer" ] || kill "$lingerer" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/scripts"
cp "$source_dir/scripts/leaves-nothing" "$work/scripts/"
leaves_nothing=$work/scripts/leaves-nothing
prefix=$work/build/windows/wine

failures=0
fail() {
  echo "leaves_nothing_test: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS STDERR_PATTERN COMMAND...: an empty pattern asks for no stderr.
expect() {
  local want=$1 pattern=$2 status=0
  shift 2
  "$leaves_nothing" "$@" 2>"$work/stderr" || status=$?
  [ "$status" -eq "$want" ] || fail "$*: status $status, expected $want: $(cat "$work/stderr")"
  if [ -z "$pattern" ]; then
    [ ! -s "$work/stderr" ] || fail "$*: unexpected stderr: $(cat "$work/stderr")"
  else
    grep -qE "$pattern" "$work/stderr" || fail "$*: stderr lacks /$pattern/: $(cat "$work/stderr")"
  fi
}

# Waits until a process started in the background runs under its own name
# (until then, pgrep sees the shell that forked it).
started() {
  local _
  for _ in $(seq 100); do
    [ "$(cat "/proc/$1/comm" 2>/dev/null)" = wine-lingerer ] && return 0
    sleep 0.1
  done
  fail "the lingering process did not start"
  exit 1
}

# With no wine process of the prefix (usually none of any prefix at all).
expect 0 "" true
expect 3 "" sh -c 'exit 3'
expect 1 "wrote into HOME:" sh -c 'touch "$HOME/left-behind"'
expect 1 "\./\.config/app" sh -c 'mkdir -p "$HOME/.config/app"'
# A command's own failure is its status even when it also leaves something.
expect 4 "wrote into HOME:" sh -c 'touch "$HOME/x"; exit 4'

# A process named like wine's (tail under another name), with the prefix in
# its environment, outlives the command: after waiting for it to go, the
# script names it. It lasts as long as this test (tail --pid), not for a
# fixed time, which a loaded machine's slow looks could outlast.
cp "$(command -v tail)" "$work/wine-lingerer"
WINEPREFIX=$prefix "$work/wine-lingerer" -f /dev/null --pid=$$ &
lingerer=$!
started "$lingerer"
expect 1 "left processes of .*wine running:" true
# The same process in another prefix is not the build's.
kill "$lingerer"
wait "$lingerer" 2>/dev/null || true
WINEPREFIX=$work/elsewhere "$work/wine-lingerer" -f /dev/null --pid=$$ &
lingerer=$!
started "$lingerer"
expect 0 "" true

[ "$failures" -eq 0 ] || exit 1
echo "leaves_nothing_test: passed"
