#!/usr/bin/env bash
# The browser edition in a real browser: builds the site with the web preset (emscripten),
# installs the test driver from web/package-lock.json (npm ci) and runs the cases in headless
# Chromium against a static server on 127.0.0.1 that the test starts and stops.
#
#   tests/web/ci.sh [--help]
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,4s/^# \{0,1\}//p' "$0"
  echo "Usage: tests/web/ci.sh   (no options)"
  exit 0
fi
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 2)
# A folder configured before keeps its cache: only what changed is built again.
[ -f build-web/CMakeCache.txt ] || cmake --preset web
NODE_PATH=/usr/share/nodejs cmake --build build-web -j "$jobs"
(cd web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/browser_test.mjs build-web/site
