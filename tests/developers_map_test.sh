#!/usr/bin/env bash
# The code map of DEVELOPERS.md names every top-level folder of the sources,
# and every folder it names is there.
#   developers_map_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
map=$source_dir/DEVELOPERS.md

# The first column of the map's rows: `folder/`.
named=$(awk '/^\| folder \| what is there \|$/ { inside = 1; next }
             inside && !/^\|/ { exit }
             inside && /^\| `/ { split($0, cell, "`"); print cell[2] }' "$map" | sort -u)
[ -n "$named" ] || {
  echo "developers_map_test: no code map (a table headed 'folder | what is there') in $map" >&2
  exit 1
}

# The top-level folders that hold sources: those git tracks, or in a copy
# without git every folder but the builds.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  folders=$(git -C "$source_dir" ls-files | awk -F/ 'NF > 1 { print $1 "/" }' | sort -u)
else
  folders=$(cd "$source_dir" && find . -mindepth 1 -maxdepth 1 -type d ! -name .git ! -name 'build*' |
    sed -e 's|^\./||' -e 's|$|/|' | sort -u)
fi

status=0
for folder in $folders; do
  grep -qxF "$folder" <<<"$named" || {
    echo "developers_map_test: the code map does not name $folder" >&2
    status=1
  }
done
for folder in $named; do
  [ -d "$source_dir/$folder" ] || {
    echo "developers_map_test: the code map names $folder, which is gone" >&2
    status=1
  }
done
[ "$status" -ne 0 ] || echo "developers_map_test: the code map names all $(wc -w <<<"$folders") top-level folders"
exit "$status"
