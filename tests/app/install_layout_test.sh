#!/usr/bin/env bash
# `cmake --install` puts both programs, the desktop file, the AppStream
# metadata, the icon and both manual pages where a desktop finds them, and
# the three desktop files agree on the program's name.
#   install_layout_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.wavtwin.Wavtwin
status=0
for file in bin/wavtwin bin/wavtwin-cli \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/32x32/apps/$id.png \
  share/man/man1/wavtwin.1 share/man/man1/wavtwin-cli.1; do
  if [ ! -f "$prefix/$file" ]; then
    echo "missing: $file" >&2
    status=1
  fi
done
for program in bin/wavtwin bin/wavtwin-cli; do
  [ -x "$prefix/$program" ] || { echo "not executable: $program" >&2; status=1; }
done
[ $status -eq 0 ] || exit 1

desktop=$prefix/share/applications/$id.desktop
grep -qx "Icon=$id" "$desktop" || { echo "the desktop file names another icon" >&2; exit 1; }
grep -qx 'Exec=wavtwin %F' "$desktop" || { echo "the desktop file starts something else" >&2; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$prefix/share/metainfo/$id.metainfo.xml" || { echo "the metadata launches another file" >&2; exit 1; }
grep -q "<id>$id</id>" "$prefix/share/metainfo/$id.metainfo.xml" ||
  { echo "the metadata has another id" >&2; exit 1; }
"$prefix/bin/wavtwin-cli" --version | grep -q '0\.2\.0' ||
  { echo "the installed wavtwin-cli shows another version" >&2; exit 1; }
echo "install layout: complete"
