#!/usr/bin/env bash
# Configures a build folder: `cmake -S . -B DIR` with the rest of the arguments, from the
# repository's root. A new folder gets Ninja when it is installed; one configured before (by
# ./play or a preset, say) keeps the generator it was made with, which cmake would refuse to change.
#
#   scripts/configure.sh DIR [CMAKE-ARGUMENT...]     (DIR: relative to where it is called from)
set -euo pipefail
if [ $# -eq 0 ] || [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
  sed -n '2,4s/^# \{0,1\}//p' "$0"
  echo "Usage: scripts/configure.sh DIR [CMAKE-ARGUMENT...]"
  [ $# -eq 0 ] && exit 2
  exit 0
fi
dir=$(realpath -m "$1"); shift
cd "$(dirname "$0")/.."
generator=()
[ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null && generator=(-G Ninja)
exec cmake -S . -B "$dir" "${generator[@]}" "$@"
