#!/usr/bin/env bash
# `make windows` writes an archive with the programs, README and LICENSE as
# Windows text, and an installer that installs for the current user without
# an administrator, puts the window in the Start menu and in the "Open with"
# list of .wav files, and whose uninstaller takes away all of it. The
# installer runs under wine in a prefix of its own.
#   package_test.sh WINE_RUN BUILD_DIR
set -euo pipefail
wine_run=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "package_test: $*" >&2
  exit 1
}
# A Windows name for a path, from a wine program started as every other is.
windows_path() { "$wine_run" winepath -w "$1"; }

cmake --build "$build" --target windows_packages >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; fail "make windows failed"; }
zips=("$build"/wavtwin-*-win64.zip)
setups=("$build"/wavtwin-*-setup.exe)
[ -f "${zips[0]}" ] || fail "no archive was written"
[ -f "${setups[0]}" ] || fail "no installer was written"
zip=${zips[0]}
setup=${setups[0]}
base=$(basename "$zip" .zip)

# The archive: one folder named as the archive, the programs and the texts,
# and (below) the libraries' licences.
listing=$(unzip -Z1 "$zip" | grep -v "^$base/licenses/" | sort)
expected=$(printf '%s\n' "$base/LICENSE.txt" "$base/README.txt" "$base/wavtwin.exe")
# (grep -q on the listing itself: in a pipe, its early exit would fail the
# pipe under pipefail whenever unzip had more to write.)
if grep -q 'wavtwin-cli.exe' <<<"$listing"; then
  expected=$(printf '%s\n%s\n%s\n' "$expected" "$base/wavtwin-cli.exe" "$base/libsndfile.dll" | sort)
fi
[ "$listing" = "$(sort <<<"$expected")" ] || fail "the archive holds: $listing"
unzip -q "$zip" -d "$work/unpacked"
for text in README.txt LICENSE.txt; do
  lines=$(wc -l <"$work/unpacked/$base/$text")
  crlf=$(grep -c $'\r$' "$work/unpacked/$base/$text" || true)
  [ "$lines" -eq "$crlf" ] || fail "$text has lines without CRLF ($crlf of $lines)"
done
version=$(sed -e 's/^wavtwin-//' -e 's/-win64$//' <<<"$base")
sed "s/@WAVTWIN_PRODUCT_VERSION@/$version/g" "$(dirname "$0")/../../cmake/windows/README.txt" |
  cmp -s - <(tr -d '\r' <"$work/unpacked/$base/README.txt") || fail "README.txt is not the Windows README"
! grep -qwE 'apt|apt-get|make|build' "$work/unpacked/$base/README.txt" || fail "README.txt speaks of the Linux build"
file "$work/unpacked/$base/wavtwin.exe" | grep -q 'PE32+ executable (GUI) x86-64' ||
  fail "wavtwin.exe is not a 64-bit Windows program"
# Every library linked into the programs brings its licence, as Windows text.
for library in libogg flac libvorbis opus mpg123 lame libsndfile mingw-w64 gcc; do
  texts=("$work/unpacked/$base/licenses/$library"/*.txt)
  [ -f "${texts[0]}" ] || fail "no licence of $library"
  for text in "${texts[@]}"; do
    [ "$(wc -l <"$text")" -eq "$(grep -c $'\r$' "$text" || true)" ] || fail "$text is not CRLF"
  done
done

# The unpacked archive alone, in a fresh prefix with nothing installed:
# wavtwin-cli.exe --any-format compares a FLAC with its WAV.
export WINEPREFIX=$work/prefix
if [ -f "$work/unpacked/$base/wavtwin-cli.exe" ] && command -v flac >/dev/null; then
  "$wine_run" "$build/examples/make-example-pair.exe" "$(windows_path "$work")" >/dev/null ||
    fail "no example pair"
  flac -s -f -o "$work/original.flac" "$work/original.wav"
  status=0
  "$wine_run" "$work/unpacked/$base/wavtwin-cli.exe" --no-progress -a \
    "$(windows_path "$work/original.flac")" "$(windows_path "$work/original.wav")" \
    >"$work/any-format.out" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/any-format.out" >&2; fail "wavtwin-cli.exe -a: status $status"; }
fi

# The installer, silently, for the user of that prefix.
"$wine_run" "$setup" /S || fail "the installer failed"
user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local | grep -v /Public/ | head -n 1)
installed=$user_dir/Programs/Wavtwin
for f in wavtwin.exe README.txt LICENSE.txt Uninstall.exe; do
  [ -f "$installed/$f" ] || fail "not installed: $f"
done
# wavtwin-cli.exe with the DLL it needs, and every licence the archive holds.
if [ -f "$work/unpacked/$base/wavtwin-cli.exe" ]; then
  for f in wavtwin-cli.exe libsndfile.dll; do
    cmp -s "$installed/$f" "$work/unpacked/$base/$f" || fail "not installed as archived: $f"
  done
  diff -r "$installed/licenses" "$work/unpacked/$base/licenses" >/dev/null ||
    fail "the installed licences are not the archive's"
fi
cmp -s "$installed/wavtwin.exe" "$work/unpacked/$base/wavtwin.exe" ||
  fail "the installed wavtwin.exe is not the archive's"
shortcut=$(find "$WINEPREFIX/drive_c/users" -name Wavtwin.lnk -path '*Start Menu*')
[ -n "$shortcut" ] || fail "no Start-menu entry"
key() { "$wine_run" reg query "$1" ${2:+/v "$2"} 2>/dev/null | tr -d '\r'; }
key 'HKCU\Software\Classes\Applications\wavtwin.exe\shell\open\command' |
  grep -qF 'Programs\Wavtwin\wavtwin.exe" "%1"' || fail "no open command for .wav files"
key 'HKCU\Software\Classes\Applications\wavtwin.exe\SupportedTypes' .wav >/dev/null ||
  fail "wavtwin.exe does not name .wav among its types"
key 'HKCU\Software\Classes\.wav\OpenWithList\wavtwin.exe' >/dev/null ||
  fail "wavtwin.exe is not in the Open with list of .wav"
key 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Wavtwin' DisplayVersion |
  grep -q "$(sed -e 's/^wavtwin-//' -e 's/-win64$//' <<<"$base")" || fail "no uninstall entry"
# Nothing for all users, so no administrator was needed.
[ ! -e "$WINEPREFIX/drive_c/Program Files/Wavtwin" ] || fail "installed for all users"

# The uninstaller copies itself away and returns at once; it is done when
# the folder is gone.
"$wine_run" "$installed/Uninstall.exe" /S || fail "the uninstaller failed"
for _ in $(seq 100); do
  [ -e "$installed" ] || break
  sleep 0.2
done
[ ! -e "$installed" ] || fail "left behind: $(ls -A "$installed")"
[ -z "$(find "$WINEPREFIX/drive_c/users" -name Wavtwin.lnk)" ] || fail "the Start-menu entry stayed"
for k in 'HKCU\Software\Classes\Applications\wavtwin.exe' \
  'HKCU\Software\Classes\.wav\OpenWithList\wavtwin.exe' 'HKCU\Software\Wavtwin' \
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Wavtwin'; do
  ! key "$k" >/dev/null || fail "the registry key stayed: $k"
done
echo "package_test: $(basename "$zip") and $(basename "$setup") install and uninstall cleanly"
