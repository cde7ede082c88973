#!/usr/bin/env bash
# A manual page that groff formats for a UTF-8 terminal without a warning.
#   manual_page_lint.sh PAGE
set -euo pipefail
warnings=$(groff -man -ww -z -K utf8 -Tutf8 "$1" 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings" >&2
  exit 1
fi
# The page names itself and says what each program does.
grep -q '^\.SH NAME' "$1" && grep -q '^\.SH SYNOPSIS' "$1" && grep -q '^\.SH EXIT STATUS' "$1"
