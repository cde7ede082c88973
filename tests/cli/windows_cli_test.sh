#!/usr/bin/env bash
# wavtwin-cli.exe under wine against the Linux wavtwin-cli: the same bytes
# on standard output and the same exit status on every pair that the
# engine's transcript tests compare, the example pair, names that Shift-JIS
# cannot spell, the reports and folder mode.
#   windows_cli_test.sh WINE_RUN CLI_EXE LINUX_BUILD WORK
set -uo pipefail

wine_run=$(realpath "$1") cli_exe=$(realpath "$2") linux_build=$(realpath "$3") work=$4
linux_cli=$linux_build/cli/wavtwin-cli
engine_tests=$linux_build/tests/engine/engine_tests
make_pair=$linux_build/examples/make-example-pair
for needed in "$linux_cli" "$engine_tests" "$make_pair"; do
  if [ ! -x "$needed" ]; then
    echo "skipped: $needed is not built (cmake --build --preset default)"
    exit 77
  fi
done

rm -rf "$work" && mkdir -p "$work/pairs" && cd "$work" || exit 2
WAVTWIN_KEEP_PAIRS=$PWD/pairs "$engine_tests" --gtest_brief=1 >engine_tests.log 2>&1 || {
  echo "the engine's tests failed on Linux:"; cat engine_tests.log; exit 1
}
mkdir -p example && "$make_pair" example >/dev/null || exit 2
mkdir -p names
cp example/original.wav 'names/ä한😀.wav'
cp example/copy.wav 'names/Ωmega 𝄞.wav'
mkdir -p tree1/day1 tree2/day1 tree1/'日本語' tree2/'日本語'
cp example/original.wav tree1/day1/take1.wav && cp example/original.wav tree2/day1/take1.wav
cp example/original.wav tree1/day1/TAKE2.WAV && cp example/copy.wav tree2/day1/TAKE2.WAV
cp example/original.wav 'tree1/日本語/ä한😀.wav' && cp example/copy.wav 'tree2/日本語/ä한😀.wav'
cp example/original.wav tree1/only1.wav
head -c 100000 example/original.wav >tree2/cut.wav && cp example/original.wav tree1/cut.wav

runs=()
pairs=$(ls pairs | sed -n 's/-1\.wav$//p' | sort -n)
[ -n "$pairs" ] || { echo "the engine's tests kept no pairs"; exit 1; }
for n in $pairs; do runs+=("pairs/$n-1.wav|pairs/$n-2.wav"); done
# One run per entry, its arguments between "|".
runs+=("example/original.wav|example/copy.wav"
       "example/copy.wav|example/original.wav"
       "names/ä한😀.wav|names/Ωmega 𝄞.wav"
       "names/ä한😀.wav|names/ä한😀.wav"
       "--json|names/ä한😀.wav|names/Ωmega 𝄞.wav"
       "--json|example/original.wav|missing.wav"
       "-r|tree1|tree2"
       "-r|--json|-j|1|tree1|tree2"
       "-r|--verbose|tree1|tree2"
       "--version"
       "-x")

compared=0 failed=0
for run in "${runs[@]}"; do
  IFS='|' read -r -a args <<<"$run"
  "$linux_cli" --no-progress "${args[@]}" >linux.out 2>/dev/null
  linux_status=$?
  "$wine_run" "$cli_exe" --no-progress "${args[@]}" >windows.out 2>windows.err
  windows_status=$?
  compared=$((compared + 1))
  if [ "$linux_status" != "$windows_status" ] || ! cmp -s linux.out windows.out; then
    failed=$((failed + 1))
    echo "differs: wavtwin-cli ${args[*]}: status $linux_status on Linux, $windows_status under wine"
    diff <(od -c linux.out) <(od -c windows.out) | head -20
    head -5 windows.err
  fi
done

# --any-format is refused by name on Windows, alone and with -r, and the
# help leaves it out.
for refused in "-a example/original.wav example/copy.wav" "-r -a tree1 tree2"; do
  # shellcheck disable=SC2086
  "$wine_run" "$cli_exe" $refused >windows.out 2>windows.err
  status=$?
  compared=$((compared + 1))
  if [ "$status" != 2 ] || ! grep -q -- '--any-format is not available in this build' windows.err; then
    failed=$((failed + 1))
    echo "not refused: wavtwin-cli $refused: status $status"; cat windows.err
  fi
done
"$wine_run" "$cli_exe" --help >windows.out 2>&1
compared=$((compared + 1))
if grep -q -- '-a\b\|any-format\|libsndfile' windows.out; then
  failed=$((failed + 1)); echo "the help names --any-format:"; cat windows.out
fi

echo "$compared runs compared ($(echo "$pairs" | wc -w) pairs of the engine's transcript tests), $failed differ"
[ "$failed" = 0 ]
