#!/usr/bin/env bash
# The Debian packages the game, its tests and its tools need: the one list that ./play,
# ./run-tests and CI install from. Installs only what is missing, runs apt-get update only then,
# through sudo when not root, and never asks a question.
#
#   scripts/packages.sh [--play | --all] [--list]
set -euo pipefail

# Building and playing the game.
play=(cmake make g++ libncurses-dev)
# Everything else ./run-tests uses: Ninja, clang (fuzzers, second compiler) with its sanitizer and
# libFuzzer runtimes (Debian's clang only recommends them), GoogleTest, Google
# Benchmark, tmux and its terminal types (end-to-end runs), valgrind (instruction counts), the
# mingw-w64 cross-compilers and wine (the Windows builds and their tests), and what the packaging
# stage builds and checks the Debian package with.
tests=(ninja-build clang libclang-rt-dev libgtest-dev libbenchmark-dev tmux ncurses-term python3 valgrind
       g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32 wine64 wine
       dpkg-dev file lintian groff-base)
# The browser edition: emscripten builds it, chromium runs its tests; Node.js and npm bring
# xterm.js and the test driver, from Debian only where no node and npm are installed already.
tests+=(emscripten chromium)
command -v node >/dev/null 2>&1 || tests+=(nodejs)
command -v npm >/dev/null 2>&1 || tests+=(npm)

usage() {
  cat <<'TEXT'
usage: scripts/packages.sh [--play | --all] [--list]

Installs the Debian packages that are missing (apt-get, through sudo when not root).
  --play   only what building and playing the game needs
  --all    everything ./run-tests needs as well (the default)
  --list   print the package names, one a line, and install nothing
  --help   this text
TEXT
}

set_name=all
list=false
for arg in "$@"; do
  case $arg in
    --play) set_name=play ;;
    --all) set_name=all ;;
    --list) list=true ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done

packages=("${play[@]}")
[ "$set_name" = all ] && packages+=("${tests[@]}")

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "scripts/packages.sh: all ${#packages[@]} packages are installed"
  exit 0
fi

echo "installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq </dev/null
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
echo "scripts/packages.sh: installed ${#missing[@]} of the ${#packages[@]} packages"
