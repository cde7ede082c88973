#!/usr/bin/env bash
# wavtwin-cli.exe under wine against the Linux wavtwin-cli: the same bytes
# on standard output and the same exit status on every pair that the
# engine's transcript tests compare, the example pair, names that Shift-JIS
# cannot spell, the reports and folder mode; with --any-format, every run of
# the Linux suites of decode/ and folder mode, and an archive of FLACs
# against WAV masters with damaged and altered checksums.
#   windows_cli_test.sh WINE_RUN CLI_EXE LINUX_BUILD WORK
set -uo pipefail

wine_run=$(realpath "$1") cli_exe=$(realpath "$2") linux_build=$(realpath "$3") work=$4
linux_cli=$linux_build/cli/wavtwin-cli
engine_tests=$linux_build/tests/engine/engine_tests
make_pair=$linux_build/examples/make-example-pair
decode_tests=$linux_build/tests/decode/decode_tests
recursive_tests=$linux_build/tests/cli/recursive/recursive_tests
for needed in "$linux_cli" "$engine_tests" "$make_pair" "$decode_tests" "$recursive_tests"; do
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

# --any-format: every run with -a that the Linux suites of decode/ and of
# folder mode make, kept with its files (WAVTWIN_KEEP_RUNS) and run again
# here by both programs in the same folder.
kept_runs=0
# In four shards at once, each keeping its runs in a folder of its own.
shards=4
for suite in "$decode_tests" "$recursive_tests"; do
  filter=*
  [ "$suite" = "$recursive_tests" ] && filter='FolderMode.AnyFormat*:VerifyArchive.*'
  name=$(basename "$suite")
  for ((shard = 0; shard < shards; shard++)); do
    mkdir -p "kept-$name-$shard"
    WAVTWIN_KEEP_RUNS=$PWD/kept-$name-$shard GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
      "$suite" --gtest_brief=1 --gtest_filter="$filter" >"$name-$shard.log" 2>&1 &
  done
  for ((shard = 0; shard < shards; shard++)); do
    wait -n || { echo "$name failed on Linux:"; tail -30 "$name"-*.log; exit 1; }
  done
done
mkdir -p kept
n=0
for from in kept-decode_tests-* kept-recursive_tests-*; do
  for run in $(ls "$from" | sort -n); do n=$((n + 1)); mv "$from/$run" "kept/$n"; done
done
for run in $(ls kept | sort -n); do
  mapfile -t args <"kept/$run/args"
  html=
  for ((i = 0; i + 1 < ${#args[@]}; i++)); do
    [ "${args[i]}" = --html ] && html=${args[i + 1]}
  done
  (cd "kept/$run" && "$linux_cli" --no-progress "${args[@]}" >../../linux.out 2>/dev/null
   echo $? >../../linux.status)
  [ -n "$html" ] && [ -e "kept/$run/$html" ] && mv "kept/$run/$html" linux.html
  (cd "kept/$run" && "$wine_run" "$cli_exe" --no-progress "${args[@]}" >../../windows.out \
     2>../../windows.err
   echo $? >../../windows.status)
  compared=$((compared + 1)) kept_runs=$((kept_runs + 1))
  # The one thing each says in its own words: the system's reason for a
  # name that leads nowhere (the platform layer passes it on).
  sed -i 's/（File not found\.）/（No such file or directory）/g' windows.out
  if ! cmp -s linux.status windows.status || ! cmp -s linux.out windows.out ||
     { [ -n "$html" ] && ! cmp -s linux.html "kept/$run/$html"; }; then
    failed=$((failed + 1))
    echo "differs: kept run $run: wavtwin-cli ${args[*]}: status $(cat linux.status) on Linux," \
         "$(cat windows.status) under wine"
    diff <(od -c linux.out) <(od -c windows.out) | head -20
    head -5 windows.err
  fi
  rm -f linux.html
done

# An archive: WAV masters and their FLACs, one FLAC damaged, one whose
# STREAMINFO MD5 was altered, one Broadcast WAV whose `MD5 ` chunk is
# wrong and one whose chunk is right, and names no code page spells.
# with_md5_chunk IN OUT MD5HEX: a canonical WAV with an `MD5 ` chunk after its data.
with_md5_chunk() {
  local size
  size=$(stat -c %s "$1")
  { head -c 4 "$1"; perl -e 'print pack("V", $ARGV[0])' $((size - 8 + 24)); tail -c +9 "$1"
    perl -e 'print "MD5 ", pack("V", 16), pack("H*", $ARGV[0])' "$3"; } >"$2"
}
make_archive() {
  mkdir -p masters archive
  local orig=example/original.wav copy=example/copy.wav md5
  md5=$(tail -c +45 "$orig" | md5sum | cut -c1-32)
  cp "$orig" masters/take1.wav && flac -s -f -o archive/take1.flac "$orig"
  with_md5_chunk "$orig" masters/bwf-good.wav "$md5" && flac -s -f -o archive/bwf-good.flac "$orig"
  with_md5_chunk "$orig" masters/bwf-bad.wav 00112233445566778899aabbccddeeff
  flac -s -f -o archive/bwf-bad.flac "$orig"
  cp "$orig" masters/damaged.wav && flac -s -f -o archive/damaged.flac "$orig"
  local size
  size=$(stat -c %s archive/damaged.flac)
  head -c 200 /dev/zero | tr '\0' '\377' |
    dd of=archive/damaged.flac bs=1 seek=$((size / 2)) conv=notrunc status=none
  cp "$orig" masters/altered-md5.wav && flac -s -f -o archive/altered-md5.flac "$orig"
  printf '\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10' |
    dd of=archive/altered-md5.flac bs=1 seek=26 conv=notrunc status=none
  cp "$copy" masters/edited.wav && flac -s -f -o archive/edited.flac "$orig"
  cp "$orig" 'masters/ä한😀.wav' && flac -s -f -o 'archive/ä한😀.flac' "$orig"
  sox "$orig" 'masters/テスト.aiff' && flac -s -f -o 'archive/テスト.flac' "$orig"
  cp "$orig" masters/only-master.wav
  mkdir -p masters/day2 archive/day2
  ffmpeg -nostdin -hide_banner -loglevel error -y -i "$orig" -c:a pcm_s24le -rf64 always \
    masters/day2/rf64.wav && flac -s -f -o archive/day2/rf64.flac "$orig"
  cp 'archive/ä한😀.flac' names/ && cp 'masters/テスト.aiff' names/
}
if command -v flac >/dev/null && command -v sox >/dev/null && command -v ffmpeg >/dev/null; then
  make_archive
  any_runs=("-a|names/ä한😀.flac|names/テスト.aiff"
            "-a|names/テスト.aiff|example/copy.wav"
            "-a|--json|names/ä한😀.flac|names/テスト.aiff"
            "-a|archive/damaged.flac|masters/damaged.wav"
            "-a|archive/altered-md5.flac|masters/altered-md5.wav"
            "-a|masters/bwf-bad.wav|archive/bwf-bad.flac"
            "-a|--json|masters/bwf-bad.wav|archive/bwf-bad.flac"
            "-a|--json|archive/altered-md5.flac|masters/altered-md5.wav"
            "-r|-a|masters|archive"
            "-r|-a|--verbose|masters|archive"
            "-r|-a|--json|masters|archive"
            "-r|-a|--json|-j|1|masters|archive"
            "-r|-a|archive|masters")
  for run in "${any_runs[@]}"; do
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
else
  echo "skipped: the archive needs flac, sox and ffmpeg"
fi

# The help names --any-format now.
"$wine_run" "$cli_exe" --help >windows.out 2>&1
compared=$((compared + 1))
if ! grep -q -- '--any-format' windows.out; then
  failed=$((failed + 1)); echo "the help leaves --any-format out:"; cat windows.out
fi

echo "$compared runs compared ($(echo "$pairs" | wc -w) pairs of the engine's transcript tests, $kept_runs runs of the --any-format suites), $failed differ"
[ "$failed" = 0 ]
