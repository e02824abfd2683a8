#!/usr/bin/env bash
# The bundled levels must pass the level checker without an error or a warning.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  echo "Usage: [LABYRINTH_CHECK=PROGRAM] tools/ci.sh"
  echo "Runs the level checker (default: build/labyrinth-check) on levels/ and each of"
  echo "levels/packs/*/, and fails on any error"
  echo "or warning."
  exit 0
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
checker="${LABYRINTH_CHECK:-$root/build/labyrinth-check}"
if [ ! -x "$checker" ]; then
  echo "tools/ci.sh: $checker is missing; build the tree first (./run-tests does)" >&2
  exit 1
fi
# The bundled levels and every pack: each level finishable, the hit points carried alive to
# the end (a broken chain is a warning).
for folder in "$root/levels" "$root"/levels/packs/*/; do
  status=0
  output="$("$checker" "$folder")" || status=$?
  printf '%s\n' "$output"
  if [ "$status" -ne 0 ] || grep -qE ': (error|warning): ' <<<"$output"; then
    echo "tools/ci.sh: $folder has errors or warnings" >&2
    exit 1
  fi
done
echo "tools/ci.sh: the bundled levels and every pack pass the level checker"
