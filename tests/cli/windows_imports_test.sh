#!/usr/bin/env bash
# wavtwin-cli.exe and the DLL beside it load none of the window system's
# libraries (user32, gdi32, shell32, shlwapi, ole32, comctl32): under wine
# their start costs a console program tens of milliseconds on every run. And
# their sections lie at whole pages in the file, so that wine maps them
# rather than reading each into memory of its own at every start.
#   windows_imports_test.sh OBJDUMP PROGRAM.exe [LIBRARY.dll]...
set -euo pipefail

objdump=$1
shift
status=0
for binary in "$@"; do
  imports=$("$objdump" -p "$binary" | sed -n 's/^\tDLL Name: //p')
  [ -n "$imports" ] || {
    echo "$binary: no imports read"
    exit 1
  }
  if window=$(grep -iE '^(user32|gdi32|shell32|shlwapi|ole32|comctl32|comdlg32)\.dll$' <<<"$imports"); then
    echo "$binary loads the window system's $(echo $window)"
    status=1
  fi
  alignment=$("$objdump" -p "$binary" | sed -n 's/^FileAlignment[[:space:]]*//p')
  if [ "$((16#${alignment:-0}))" -ne 4096 ]; then
    echo "$binary has its sections at ${alignment:-no} file alignment, not whole pages"
    status=1
  fi
done
exit $status
