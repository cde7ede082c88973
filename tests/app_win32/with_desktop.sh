#!/usr/bin/env bash
# Runs a program of the cross build under wine once the prefix's desktop
# takes windows: desktop_ready.exe is run until it makes one (each try is a
# new process, since one that found no desktop never makes a window), up to
# two minutes.
#   with_desktop.sh WINE_RUN DESKTOP_READY.exe [PROGRAM.exe [ARG]...]
# Without a program it only waits.
set -uo pipefail

wine_run=$1
desktop_ready=$2
shift 2

deadline=$((SECONDS + 120))
until "$wine_run" "$desktop_ready" >/dev/null 2>&1; do
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "with_desktop: wine's desktop took no window within two minutes" >&2
    exit 1
  fi
done
[ "$#" -eq 0 ] || exec "$wine_run" "$@"
