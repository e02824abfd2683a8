#!/usr/bin/env bash
# Every executable script of the repository answers --help with its usage, exit status 0, and
# acts on nothing: no build, no package install, no tmux, no wine, no file of the tree changed.
# The tools a script would act with are replaced by stubs that record the call and fail, so a
# script that ignored --help fails here in a second instead of running its whole stage.
#
# Usage: tests/scripts_help.sh   (skipped, exit 77, outside a git checkout)
set -uo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,5s/^# \{0,1\}//p' "$0"
  echo "Usage: tests/scripts_help.sh   (no options)"
  exit 0
fi
cd "$(dirname "$0")/.."
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: the list of scripts comes from git"
  exit 77
fi

stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
for tool in apt-get sudo cmake ctest cpack ninja make g++ clang++ tmux wine wine64 lintian \
            dpkg-deb valgrind taskset; do
  printf '#!/bin/sh\necho "$(basename "$0") $*" >>"%s/called"\nexit 1\n' "$stubs" >"$stubs/$tool"
  chmod +x "$stubs/$tool"
done

state() { git status --porcelain=v1 --untracked-files=all; git diff | sha1sum; }
before=$(state)
failed=0
while read -r mode _ _ script; do
  [ "$mode" = 100755 ] || continue
  rm -f "$stubs/called"
  out=$(PATH="$stubs:$PATH" timeout 20 "./$script" --help 2>&1 </dev/null)
  status=$?
  problem=""
  if [ -f "$stubs/called" ]; then problem="it called $(head -n 1 "$stubs/called")"
  elif [ "$status" -ne 0 ]; then problem="exit status $status"
  elif ! grep -qi 'usage' <<<"$out"; then problem="no usage in what it printed"
  elif [ "$(state)" != "$before" ]; then problem="it changed the tree"; before=$(state)
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $script --help: $problem"
    failed=$((failed + 1))
  else
    echo "ok   $script --help"
  fi
done < <(git ls-files -s)
[ "$failed" -eq 0 ] && echo "every script answers --help" || echo "$failed scripts do not answer --help"
[ "$failed" -eq 0 ]
