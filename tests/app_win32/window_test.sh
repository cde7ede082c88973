#!/usr/bin/env bash
# wavtwin.exe under wine on a virtual X server, held to the Linux
# wavtwin-cli: the pairs are written by the Windows test program, the Linux
# program's log, first message and exit status on each are kept beside
# them, and the Windows test program then drives the window on the same
# pairs, and once more its layout at 144 dpi. Last, a screenshot of the
# window with a log (SCREENSHOT.xwd). Each prefix's programs start once its
# desktop takes windows (with_desktop.sh, DESKTOP_READY.exe).
#   window_test.sh WINE_RUN WINDOW_TEST.exe WAVTWIN.exe DESKTOP_READY.exe LINUX_WAVTWIN_CLI WORK
#                  [SCREENSHOT.xwd]
# Exits 77 (skipped) without the Linux program: build the default preset.
set -euo pipefail

if [ -z "${WAVTWIN_UNDER_XVFB:-}" ]; then
  export WAVTWIN_UNDER_XVFB=1
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$0" "$@"
fi

wine_run=$1
window_test=$2
wavtwin=$3
desktop_ready=$4
linux_cli=$5
work=$6
screenshot=${7:-}
with_desktop=$(dirname "$0")/with_desktop.sh
# A Windows name for a path, from a wine program started as every other is.
windows_path() { "$wine_run" winepath -w "$1" 2>/dev/null; }

if [ ! -x "$linux_cli" ]; then
  echo "window_test: skipped: no Linux wavtwin-cli at $linux_cli (cmake --preset default first)"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work/expected"
"$wine_run" "$window_test" --make-pairs "$(windows_path "$work")"

# The Linux program's answers, run in the pairs' folder with the same names.
while IFS=$'\t' read -r name file1 file2; do
  status=0
  (cd "$work" && "$linux_cli" --no-progress "$file1" "$file2") \
    >"$work/expected/$name.out" 2>"$work/expected/$name.err" || status=$?
  echo "$status" >"$work/expected/$name.status"
done <"$work/pairs.txt"

"$with_desktop" "$wine_run" "$desktop_ready"
WAVTWIN_WINDOW_EXE=$(windows_path "$wavtwin") \
  WAVTWIN_PAIRS=$(windows_path "$work") \
  "$wine_run" "$window_test"

# The same layout on a screen of 144 dpi: every place and size scaled by
# one and a half. A prefix of its own, since the dpi is the prefix's.
dpi_prefix=$(mktemp -d)
trap 'WINEPREFIX="$dpi_prefix" wineserver -k 2>/dev/null || true; rm -rf "$dpi_prefix"' EXIT
(
  export WINEPREFIX=$dpi_prefix
  "$wine_run" cmd /c exit 0
  "$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
  wineserver -k
  "$with_desktop" "$wine_run" "$desktop_ready"
  WAVTWIN_EXPECTED_DPI=144 WAVTWIN_WINDOW_EXE=$(windows_path "$wavtwin") \
    WAVTWIN_PAIRS=$(windows_path "$work") \
    "$wine_run" "$window_test" --gtest_filter=Window.HasTheFormsLayoutTextsAndTabOrder
)

if [ -n "$screenshot" ]; then
  # The window as a user sees it: started with a pair, Enter pressed on the
  # keyboard of the X server, the log drawn; Esc then ends it.
  (cd "$work" && exec "$wine_run" "$wavtwin" original.wav damaged.wav) &
  pid=$!
  window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Wavtwin$' | head -n 1)
  timeout 120 xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  WAVTWIN_PAIRS=$(windows_path "$work") "$wine_run" "$window_test" --await focus
  xdotool key --window "$window" Return
  WAVTWIN_PAIRS=$(windows_path "$work") \
    "$wine_run" "$window_test" --await log drop_and_corruption
  xwd -root -silent >"$screenshot"
  xdotool key --window "$window" Escape
  status=0
  timeout 120 tail --pid="$pid" -f /dev/null || status=$?
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { echo "window_test: Esc did not end the window with status 0" >&2; exit 1; }
fi
echo "window_test: the window agrees with the Linux program on every pair"
