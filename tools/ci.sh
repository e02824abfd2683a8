#!/usr/bin/env bash
# The bundled levels must pass the level checker without an error or a warning.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  echo "Usage: [LABYRINTH_CHECK=PROGRAM] tools/ci.sh"
  echo "Runs the level checker (default: build/labyrinth-check) on levels/ and fails on any error"
  echo "or warning."
  exit 0
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
checker="${LABYRINTH_CHECK:-$root/build/labyrinth-check}"
if [ ! -x "$checker" ]; then
  echo "tools/ci.sh: $checker is missing; build the tree first (./run-tests does)" >&2
  exit 1
fi
status=0
output="$("$checker" "$root/levels/")" || status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ] || grep -qE ': (error|warning): ' <<<"$output"; then
  echo "tools/ci.sh: the bundled levels have errors or warnings" >&2
  exit 1
fi
echo "tools/ci.sh: the bundled levels pass the level checker"
