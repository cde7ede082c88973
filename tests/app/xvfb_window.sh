# Sourced by the tests that drive the real window on a virtual X server:
# telling when the window has drawn a run, and ending it with Esc. Needs
# $window (the X window id), $work (a scratch folder) and, to end it, $pid.

# A fingerprint of the log view's rows of the window (top 72, 249 high, in
# a 450 x 373 window of 32-bit pixels, which end xwd's output), to tell when
# the run has drawn; the blinking cursor in the name box stays out of it.
picture() {
  local row=$((450 * 4)) size
  timeout 20 xwd -silent -id "$window" >"$work/picture.xwd"
  size=$(stat -c %s "$work/picture.xwd")
  dd if="$work/picture.xwd" iflag=skip_bytes,count_bytes status=none \
    skip=$((size - 373 * row + 72 * row)) count=$((249 * row)) | md5sum | cut -d' ' -f1
}

# Waits until the picture differs from $1 and then holds still for a moment.
wait_for_new_picture() {
  local before=$1 last now steady=0
  last=$before
  for _ in $(seq 200); do
    sleep 0.05
    now=$(picture)
    if [ "$now" != "$before" ] && [ "$now" = "$last" ]; then
      steady=$((steady + 1))
      [ "$steady" -ge 3 ] && return 0
    else
      steady=0
    fi
    last=$now
  done
  return 1
}

# Presses Esc and waits for the program ($pid) to end by it, with status 0.
# Needs fail().
escape_ends_the_program() {
  local status=0
  timeout 20 xdotool key Escape
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "Esc did not end the program"
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
