#!/usr/bin/env bash
# The real wavtwin on a virtual X server, with its home, its XDG folders and
# its temporary folder in a fresh tree and a session bus of its own: each
# browse dialog is opened and cancelled, then each is used to choose a file,
# the pair is compared and Esc ends the program. Every name, type, mode, size,
# time and byte in that tree is the same afterwards, so nothing was written
# there and nothing is left for the next start to read.
#   window_writes_nothing.sh WAVTWIN MAKE_EXAMPLE_PAIR
set -euo pipefail

if [ -z "${WAVTWIN_UNDER_XVFB:-}" ]; then
  export WAVTWIN_UNDER_XVFB=1
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$0" "$@"
fi

wavtwin=$(realpath "$1")
make_pair=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
pid=

fail() {
  echo "window_writes_nothing: $*" >&2
  exit 1
}

# Every entry under the tree with what a write would change; a file made and
# removed again still shows in its folder's times.
listing() {
  (cd "$root" && find . -printf '%y %m %s %T@ %C@ %p\n' | LC_ALL=C sort)
  (cd "$root" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r md5sum)
}

# picture, wait_for_new_picture, escape_ends_the_program
source "$(dirname "$0")/xvfb_window.sh"

settled_picture() {
  local before now
  before=$(picture)
  for _ in $(seq 100); do
    sleep 0.1
    now=$(picture)
    [ "$now" = "$before" ] && break
    before=$now
  done
  echo "$before"
}

# Clicks a button of the main window at its centre (x, y in the window).
click() {
  timeout 20 xdotool mousemove --window "$window" "$1" "$2" click 1
}

# The file dialog that the browse button at (x, y) brings up, once it has
# the keyboard. A window that goes away while the search looks at it makes
# the search fail, so it is asked again.
open_dialog() {
  click "$1" "$2"
  dialog=
  for _ in $(seq 300); do
    dialog=$(xdotool search --all --onlyvisible --pid "$app" --name '^Open$' 2>/dev/null |
      head -n 1) || true
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "the dialog of the button at $1,$2 did not come up"
  timeout 20 xdotool windowfocus --sync "$dialog" || fail "the dialog took no focus"
}

# The dialog is made for each showing and destroyed after it, its X window
# with it.
wait_for_dialog_to_close() {
  for _ in $(seq 100); do
    xdotool getwindowname "$dialog" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the dialog stayed up after $1"
}

root=$work/root
mkdir -p "$root/files" "$root/home/.config" "$root/home/.cache" "$root/home/.local/share" \
  "$root/tmp" "$root/runtime" "$work/bus"
chmod 700 "$root/runtime" "$work/bus"
"$make_pair" "$root/files" >/dev/null
# A write just after the listing still shows in the times, even on a file
# system that keeps them in whole seconds.
sleep 1.1
listing >"$work/before"

unset QT_QPA_PLATFORM
# The session bus keeps its own runtime folder, as it would under /run/user;
# the window's is in the tree.
(
  cd "$root/files"
  exec env HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" \
    XDG_CACHE_HOME="$root/home/.cache" XDG_DATA_HOME="$root/home/.local/share" \
    TMPDIR="$root/tmp" XDG_RUNTIME_DIR="$work/bus" \
    dbus-run-session -- env XDG_RUNTIME_DIR="$root/runtime" "$wavtwin"
) &
pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Wavtwin$' | head -n 1) ||
  fail "the window did not come up"
[ -n "$window" ] || fail "the window did not come up"
app=$(xdotool getwindowpid "$window")
timeout 20 xdotool windowfocus --sync "$window" || fail "the window took no focus"

# The browse buttons, then the compare button, at their places in Unit1.ui.
ref1=(409 20)
ref2=(409 52)
compare=(181 348)

open_dialog "${ref1[@]}"
timeout 20 xdotool key Escape
wait_for_dialog_to_close "Esc in the first button's dialog"
open_dialog "${ref2[@]}"
timeout 20 xdotool key Escape
wait_for_dialog_to_close "Esc in the second button's dialog"

for pick in "${ref1[*]} original.wav" "${ref2[*]} copy.wav"; do
  read -r x y name <<<"$pick"
  open_dialog "$x" "$y"
  # The name box has the keyboard; whatever it holds gives way to the name.
  timeout 20 xdotool key ctrl+a
  timeout 20 xdotool type "$root/files/$name"
  timeout 20 xdotool key Return
  wait_for_dialog_to_close "choosing $name"
done

timeout 20 xdotool windowfocus --sync "$window" || fail "the window took no focus back"
before=$(settled_picture)
click "${compare[@]}"
wait_for_new_picture "$before" || fail "the log did not change after compare"
if xdotool search --all --onlyvisible --pid "$app" --name '^失敗$' >/dev/null 2>&1; then
  fail "the run showed an error box instead of comparing the chosen files"
fi

escape_ends_the_program

listing >"$work/after"
if ! diff -u "$work/before" "$work/after" >"$work/diff"; then
  cat "$work/diff" >&2
  fail "the run wrote into its home, XDG or temporary folders"
fi
echo "window_writes_nothing: two dialogs cancelled, two files chosen, compared; nothing written"
