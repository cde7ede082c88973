#!/usr/bin/env bash
# `make package` builds a Debian package that installs everything that
# `cmake --install` does under /usr, and depends on the libraries the two
# programs link, the Qt platform plugins and the stand-in Japanese faces. It
# carries what Debian asks of every package: a machine-readable copyright
# file, a changelog whose latest entry is this version, manual pages and
# changelog compressed with gzip -9n, stripped programs, md5sums, the section,
# priority, maintainer and a description; and lintian, where installed,
# finds no error in it.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$out" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >cpack.log 2>&1) ||
  { cat "$out/cpack.log" >&2; exit 1; }
debs=("$out"/wavtwin_*.deb)
[ -f "${debs[0]}" ] || { echo "no package was written" >&2; exit 1; }
deb=${debs[0]}

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
id=org.wavtwin.Wavtwin
doc=./usr/share/doc/wavtwin
status=0
fail() { echo "$*" >&2; status=1; }
for file in ./usr/bin/wavtwin ./usr/bin/wavtwin-cli ./usr/share/applications/$id.desktop \
  ./usr/share/metainfo/$id.metainfo.xml ./usr/share/icons/hicolor/32x32/apps/$id.png \
  ./usr/share/man/man1/wavtwin.1.gz ./usr/share/man/man1/wavtwin-cli.1.gz \
  $doc/copyright $doc/changelog.gz; do
  grep -qxF "$file" <<<"$contents" || fail "not in the package: $file"
done
uncompressed=$(grep -E '^\./usr/share/man/.*\.[0-9]$' <<<"$contents" || true)
[ -z "$uncompressed" ] || fail "manual pages not compressed: $uncompressed"

depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 qt6-qpa-plugins \
  fonts-ipafont-gothic; do
  grep -q "\b$package\b" <<<"$depends" || fail "no dependency on $package: $depends"
done
[ "$(dpkg-deb --field "$deb" Version)" = 0.2.0 ] || fail "wrong version"
[ "$(dpkg-deb --field "$deb" Section)" = sound ] || fail "wrong section"
[ "$(dpkg-deb --field "$deb" Priority)" = optional ] || fail "wrong priority"
maintainer=$(sed -n 's/^WAVTWIN_PACKAGE_MAINTAINER:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$maintainer" ] && [ "$(dpkg-deb --field "$deb" Maintainer)" = "$maintainer" ] ||
  fail "the Maintainer field is not '$maintainer'"
# A synopsis and, after it, an extended description of more than a line.
description=$(dpkg-deb --field "$deb" Description)
[ "$(head -n 1 <<<"$description")" != "" ] && [ "$(wc -l <<<"$description")" -ge 3 ] ||
  fail "no synopsis and extended description: $description"

tree=$out/tree
dpkg-deb --extract "$deb" "$tree"
# gzip -9n: no file name and no time stamp in the header (bytes 3 to 7).
while read -r gz; do
  header=$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' \n')
  [ "$header" = 0000000000 ] || fail "${gz#"$tree"} keeps a name or time stamp ($header)"
  gzip -t "$gz" || fail "${gz#"$tree"} is not a whole gzip file"
done < <(find "$tree" -name '*.gz')

copyright=$tree/usr/share/doc/wavtwin/copyright
if [ -f "$copyright" ]; then
  head -n 1 "$copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  grep -qx 'License: MIT' "$copyright" || fail "the copyright file names another licence"
  grep -qx 'Copyright: 2026 The Wavtwin developers' "$copyright" || fail "no copyright holder"
  # Every line of the licence's text is in it, indented by one space.
  while IFS= read -r line; do
    [ -z "$line" ] || grep -qxF " $line" "$copyright" || fail "not in the copyright file: $line"
  done < <(tail -n +4 "$source_dir/LICENSE")
fi
changelog=$tree/usr/share/doc/wavtwin/changelog.gz
if [ -f "$changelog" ]; then
  gzip -dc "$changelog" >"$out/changelog"
  [ "$(dpkg-parsechangelog -l "$out/changelog" -S Version)" = 0.2.0 ] ||
    fail "the changelog's latest entry is not this version"
fi

for program in wavtwin wavtwin-cli; do
  file "$tree/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
dpkg-deb --info "$deb" md5sums >"$out/md5sums" || fail "no md5sums"
(cd "$tree" && md5sum --check --quiet "$out/md5sums") || fail "the md5sums do not match"
[ "$(wc -l <"$out/md5sums")" -eq "$(find "$tree" -type f | wc -l)" ] ||
  fail "the md5sums do not cover every file"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1 || { cat "$out/lintian.log" >&2; fail "lintian found errors"; }
  lint="lintian: $(grep -c '^E:' "$out/lintian.log" || true) errors, $(grep -c '^W:' "$out/lintian.log" || true) warnings"
else
  lint="lintian: not installed, not run"
fi
[ $status -eq 0 ] && echo "package: $(basename "$deb"), Depends: $depends; $lint"
exit $status
