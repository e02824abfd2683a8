#!/usr/bin/env bash
# The Windows build: cross-builds the 64-bit and the 32-bit programs with mingw-w64, checks that
# each needs only KERNEL32.dll and msvcrt.dll, packs the 64-bit ZIP (game, checker, levels and
# the player's README.txt), and plays the 64-bit program under wine (e2e.py). The 32-bit programs
# are built and linked only: this wine has no 32-bit side.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,5s/^# \{0,1\}//p' "$0"
  echo "Usage: tests/windows/ci.sh   (no options; needs mingw-w64, wine and tmux)"
  exit 0
fi
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 2)

for flavour in 64:x86_64 32:i686; do
  bits=${flavour%%:*} arch=${flavour#*:}
  dir=build-win$bits
  echo "-- $dir ($arch)"
  scripts/configure.sh "$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir" -j "$jobs"
  for exe in "$dir"/labyrinth*.exe; do
    dlls=$("$arch-w64-mingw32-objdump" -p "$exe" | awk '/DLL Name:/ {print $3}' | sort | tr '\n' ' ')
    echo "   ${exe##*/} imports: $dlls"
    if [ "$dlls" != "KERNEL32.dll msvcrt.dll " ]; then
      echo "${exe##*/} must need only KERNEL32.dll and msvcrt.dll" >&2
      exit 1
    fi
  done
  test -f "$dir/labyrinth.exe" && test -f "$dir/labyrinth-check.exe"
done

(cd build-win64 && cpack -G ZIP >/dev/null)
zip=$(ls build-win64/labyrinth-*-win64.zip)
python3 - "$zip" <<'PY'
import sys, zipfile
names = {n.split("/", 1)[-1] for n in zipfile.ZipFile(sys.argv[1]).namelist()}
missing = {"labyrinth.exe", "labyrinth-check.exe", "initialator.txt", "README.txt", "LICENSE.txt"} - names
if missing:
    sys.exit(f"{sys.argv[1]} lacks {', '.join(sorted(missing))}")
print(f"-- {sys.argv[1]}: {len(names)} files")
PY

timeout 300 python3 tests/windows/e2e.py build-win64/labyrinth.exe tests/windows/fixtures
