#!/usr/bin/env bash
# `make package` builds a Debian package that installs everything that
# `cmake --install` does under /usr, and depends on the libraries the two
# programs link, the Qt platform plugins and the stand-in Japanese faces.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$out" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >cpack.log 2>&1) ||
  { cat "$out/cpack.log" >&2; exit 1; }
debs=("$out"/wavtwin_*.deb)
[ -f "${debs[0]}" ] || { echo "no package was written" >&2; exit 1; }
deb=${debs[0]}

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
id=org.wavtwin.Wavtwin
status=0
for file in ./usr/bin/wavtwin ./usr/bin/wavtwin-cli ./usr/share/applications/$id.desktop \
  ./usr/share/metainfo/$id.metainfo.xml ./usr/share/icons/hicolor/32x32/apps/$id.png \
  ./usr/share/man/man1/wavtwin.1 ./usr/share/man/man1/wavtwin-cli.1; do
  grep -qxF "$file" <<<"$contents" || { echo "not in the package: $file" >&2; status=1; }
done

depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 qt6-qpa-plugins \
  fonts-ipafont-gothic; do
  grep -q "\b$package\b" <<<"$depends" || { echo "no dependency on $package: $depends" >&2; status=1; }
done
[ "$(dpkg-deb --field "$deb" Version)" = 0.2.0 ] || { echo "wrong version" >&2; status=1; }
[ $status -eq 0 ] && echo "package: $(basename "$deb"), Depends: $depends"
exit $status
