#!/usr/bin/env bash
# `cmake --install` puts both programs, the desktop file, the AppStream
# metadata, the icon, both manual pages (compressed) and the copyright and
# changelog where a desktop and a packager find them, and the three desktop
# files agree on the program's name. It honours the configured
# CMAKE_INSTALL_PREFIX, --prefix and DESTDIR: the same files land under each,
# and nothing lands outside.
#   install_layout_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

files() { (cd "$1" && find . \( -type f -o -type l \) | sort); }

# 1. --prefix: a folder of one's own.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# 2. DESTDIR with the prefix that was configured.
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
case "$configured" in /*) ;; *) echo "no absolute CMAKE_INSTALL_PREFIX: '$configured'" >&2; exit 1 ;; esac
DESTDIR=$work/stage cmake --install "$build" >/dev/null
# 3. DESTDIR and --prefix together, as a package build does.
DESTDIR=$work/package cmake --install "$build" --prefix /usr >/dev/null

status=0
expected=$(files "$prefix")
for root in "$work/stage$configured" "$work/package/usr"; do
  if [ "$(files "$root")" != "$expected" ]; then
    echo "under $root the files differ from those under --prefix:" >&2
    diff <(echo "$expected") <(files "$root") >&2 || true
    status=1
  fi
done
# Nothing outside the prefix inside DESTDIR.
for stage in "$work/stage:$configured" "$work/package:/usr"; do
  dir=${stage%%:*} under=${stage#*:}
  outside=$(cd "$dir" && find . \( -type f -o -type l \) | grep -v "^\.$under/" || true)
  [ -z "$outside" ] || { echo "installed outside $under: $outside" >&2; status=1; }
done

id=org.wavtwin.Wavtwin
for file in bin/wavtwin bin/wavtwin-cli \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/32x32/apps/$id.png \
  share/man/man1/wavtwin.1.gz share/man/man1/wavtwin-cli.1.gz \
  share/doc/wavtwin/copyright share/doc/wavtwin/changelog.gz; do
  if [ ! -f "$prefix/$file" ]; then
    echo "missing: $file" >&2
    status=1
  fi
done
for program in bin/wavtwin bin/wavtwin-cli; do
  [ -x "$prefix/$program" ] || { echo "not executable: $program" >&2; status=1; }
done
[ $status -eq 0 ] || exit 1

# The compressed pages are the pages that were built.
for page in wavtwin.1 wavtwin-cli.1; do
  cmp -s <(gzip -dc "$prefix/share/man/man1/$page.gz") "$build/man/$page" ||
    { echo "the installed $page is not the built one" >&2; exit 1; }
done

desktop=$prefix/share/applications/$id.desktop
grep -qx "Icon=$id" "$desktop" || { echo "the desktop file names another icon" >&2; exit 1; }
grep -qx 'Exec=wavtwin %F' "$desktop" || { echo "the desktop file starts something else" >&2; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$prefix/share/metainfo/$id.metainfo.xml" || { echo "the metadata launches another file" >&2; exit 1; }
grep -q "<id>$id</id>" "$prefix/share/metainfo/$id.metainfo.xml" ||
  { echo "the metadata has another id" >&2; exit 1; }
grep -q "<project_license>MIT</project_license>" "$prefix/share/metainfo/$id.metainfo.xml" ||
  { echo "the metadata names another licence" >&2; exit 1; }
"$prefix/bin/wavtwin-cli" --version | grep -q '0\.2\.0' ||
  { echo "the installed wavtwin-cli shows another version" >&2; exit 1; }
"$work/package/usr/bin/wavtwin-cli" --version | grep -qx 'License MIT: <https://spdx.org/licenses/MIT.html>.' ||
  { echo "the installed wavtwin-cli names no licence" >&2; exit 1; }
echo "install layout: complete under --prefix, DESTDIR with $configured, DESTDIR with /usr"
