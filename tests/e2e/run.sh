#!/usr/bin/env bash
# End-to-end runs of the game in tmux: see README.md in this folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LABYRINTH_BIN=${LABYRINTH_BIN:-build/labyrinth}
exec python3 "$here/e2e.py" "$@"
