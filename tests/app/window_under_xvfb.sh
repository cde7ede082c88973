#!/usr/bin/env bash
# The real wavtwin on a virtual X server: started with the example pair on
# its command line, Enter compares, the window is still up once the run has
# drawn its log, and Esc then ends the program with status 0.
#   window_under_xvfb.sh WAVTWIN MAKE_EXAMPLE_PAIR [SCREENSHOT.png]
set -euo pipefail

if [ -z "${WAVTWIN_UNDER_XVFB:-}" ]; then
  export WAVTWIN_UNDER_XVFB=1
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$0" "$@"
fi

wavtwin=$1
make_pair=$2
screenshot=${3:-}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
pid=

fail() {
  echo "window_under_xvfb: $*" >&2
  exit 1
}

# picture, wait_for_new_picture, escape_ends_the_program
source "$(dirname "$0")/xvfb_window.sh"

"$make_pair" "$work" >/dev/null
unset QT_QPA_PLATFORM
"$wavtwin" "$work/original.wav" "$work/copy.wav" &
pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Wavtwin$' | head -n 1) ||
  fail "the window did not come up"
[ -n "$window" ] || fail "the window did not come up"
timeout 20 xdotool windowfocus --sync "$window" || fail "the window took no focus"
# The picture to compare with, once the first paint has settled.
before=$(picture)
for _ in $(seq 100); do
  sleep 0.1
  now=$(picture)
  [ "$now" = "$before" ] && break
  before=$now
done

timeout 20 xdotool key Return
wait_for_new_picture "$before" || fail "the log did not change after Enter"
kill -0 "$pid" 2>/dev/null || fail "the program ended with the run"
timeout 20 xdotool search --onlyvisible --name '^Wavtwin$' >/dev/null || fail "the window went away"
if [ -n "$screenshot" ]; then
  xwd -silent -id "$window" >"$work/window.xwd"
  convert "xwd:$work/window.xwd" "$screenshot"
fi

escape_ends_the_program
echo "window_under_xvfb: compared, stayed up, Esc ended it with status 0"
