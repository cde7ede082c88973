#!/usr/bin/env bash
# scripts/wine-run starts every wine program (the prefix's making, the
# server's first program, the program asked for) without address-space
# randomisation, and still runs them where the machine refuses that. Wine
# here is a set of stand-ins that note their personality, so the test needs
# no wine; the script runs from a copy in a folder of its own, so its prefix
# is one that nothing else uses.
#   wine_run_test.sh SOURCE_DIR
# Exits 77 (skipped) where this machine lets no process turn randomisation
# off.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
if ! setarch -R true 2>/dev/null; then
  echo "wine_run_test: skipped: this machine lets no process turn address-space randomisation off"
  exit 77
fi
# (A prefix of the caller's would otherwise be the one made.)
unset WINEPREFIX
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/bin" "$work/refusing"
cp "$source_dir/scripts/wine-run" "$work/scripts/"
wine_run=$work/scripts/wine-run
log=$work/started
export STAND_IN_LOG=$log

# Each stand-in notes its name, its personality and its arguments. (The
# registry file wine-run writes for regedit is read through winepath.)
for tool in wine wineboot winepath wineserver; do
  cat >"$work/bin/$tool" <<'STAND_IN'
#!/bin/sh
read -r personality </proc/$$/personality
echo "${0##*/} $personality $*" >>"$STAND_IN_LOG"
STAND_IN
  chmod +x "$work/bin/$tool"
done
# A setarch that the machine's rules refuse, as a container profile would.
printf '#!/bin/sh\necho "setarch: failed to set personality: Operation not permitted" >&2\nexit 1\n' \
  >"$work/refusing/setarch"
chmod +x "$work/refusing/setarch"

failures=0
fail() {
  echo "wine_run_test: $*" >&2
  failures=$((failures + 1))
}

# run EXPECTED_BIT WHAT PATH_FIRST ARG...: wine-run with PATH_FIRST and the
# stand-ins first on PATH; every wine program it started has the
# ADDR_NO_RANDOMIZE bit (0x0040000) as EXPECTED_BIT says.
run() {
  local want=$1 what=$2 first=$3 tool personality rest started=0 status=0
  shift 3
  : >"$log"
  PATH=$first:$work/bin:$PATH "$wine_run" "$@" || status=$?
  [ "$status" -eq 0 ] || fail "$what: status $status"
  while read -r tool personality rest; do
    [ "$tool" != wineserver ] || continue
    started=$((started + 1))
    [ $(((0x$personality & 0x0040000) != 0)) -eq "$want" ] ||
      fail "$what: $tool $rest ran with personality $personality"
  done <"$log"
  [ "$started" -gt 0 ] || fail "$what: no wine program was started"
}

# ran PROGRAM...: the last program that wine-run started was this one.
ran() {
  [ "$(tail -n 1 "$log" | cut -d' ' -f1,3-)" = "wine $*" ] ||
    fail "not started last: $*: $(cat "$log")"
}

# The first use makes the prefix (wineboot, regedit), starts its server and
# then the program.
run 1 "the first program" "$work/bin" program.exe one two
grep -q '^wineboot ' "$log" || fail "the first program: the prefix was not made: $(cat "$log")"
ran program.exe one two
# Later ones find the prefix made; the server alone is the suites' first
# step, and starts the prefix's own programs with a program of its own.
run 1 "the server alone" "$work/bin" --start-server
ran cmd /c exit 0
run 1 "a program" "$work/bin" program.exe
ran program.exe
# Where setarch is refused, wine still runs, as the machine has it.
run 0 "a program where setarch is refused" "$work/refusing" program.exe
ran program.exe

[ "$failures" -eq 0 ] || exit 1
echo "wine_run_test: passed"
