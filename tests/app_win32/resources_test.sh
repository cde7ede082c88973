#!/usr/bin/env bash
# The resources of wavtwin.exe, as Windows and Explorer read them: the form
# "TFORM1", the icon "MAINICON" (one 32 x 32 image of 256 colours), the
# version record and the manifest.
#   resources_test.sh WAVTWIN.exe
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "resources_test: $*" >&2
  exit 1
}

listing=$(wrestool -l "$exe")
echo "$listing"
grep -q -- "--type=5 --name='TFORM1' " <<<"$listing" || fail "no dialog resource TFORM1"
grep -q -- "--type=14 --name='MAINICON' " <<<"$listing" || fail "no icon group MAINICON"
grep -q -- '--type=16 ' <<<"$listing" || fail "no version record"
grep -q -- '--type=24 --name=1 ' <<<"$listing" || fail "no application manifest"

wrestool -x --type=14 --name=MAINICON "$exe" >"$work/main.ico"
images=$(icotool -l "$work/main.ico")
[ "$(wc -l <<<"$images")" -eq 1 ] || fail "MAINICON holds more than one image: $images"
grep -q -- '--width=32 --height=32 --bit-depth=8 --palette-size=256' <<<"$images" ||
  fail "MAINICON is not 32 x 32 with 256 colours: $images"

# The version record: its strings (UTF-16, padded with zeros), and the
# fixed part: signature, structure version, then 0.3 and 0.47 for the file
# and the product; the translation: Japanese, code page 932.
wrestool -x --raw --type=16 "$exe" >"$work/version"
strings=$(tr -d '\000' <"$work/version")
for field in ProductNameWavtwin ProductVersion0.2.0 FileVersion0.3.0.47 OriginalFilenamewavtwin.exe; do
  grep -aq "$field" <<<"$strings" || fail "version record lacks $field"
done
hex=$(xxd -p "$work/version" | tr -d '\n')
grep -q 'bd04effe00000100030000002f000000030000002f000000' <<<"$hex" ||
  fail "the fixed version is not 0.3.0.47"
grep -q 'Translation' <<<"$strings" || fail "no translation"
grep -q '1104a403' <<<"$hex" || fail "the translation is not Japanese (0x0411), code page 932"

wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest"
for setting in 'Microsoft.Windows.Common-Controls" version="6.0.0.0"' 'PerMonitorV2' \
  '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>'; do
  grep -qF "$setting" "$work/manifest" || fail "the manifest lacks $setting"
done
echo "resources_test: TFORM1, MAINICON, the version record and the manifest are there"
