#!/usr/bin/env bash
# Proves the packages: lints the man pages; builds the Debian package and the .tar.gz in
# build-package (prefix /usr, Debian's games layout, Debian's hardening flags); runs lintian on
# the package (no errors; every warning must be one docs/packaging.md explains); unpacks the
# package with dpkg-deb -x into a scratch root and plays the unpacked game there from an empty
# folder in tmux (smoke.py), runs the unpacked labyrinth-check on the unpacked levels and reads
# the unpacked man page; then the same for `cmake --install` of build-install into a scratch
# prefix that is moved elsewhere before it runs, and for the .tar.gz unpacked anywhere.
#
# Needs: cmake, ninja-build, g++, libncurses-dev, dpkg-dev, file, lintian, groff-base, tmux,
# python3 (mandoc is used too when it is there).
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,11s/^# \{0,1\}//p' "$0"
  echo "Usage: packaging/ci.sh   (no options; docs/packaging.md has the details)"
  exit 0
fi
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc 2>/dev/null || echo 2)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/labyrinth-packaging.XXXXXX")
socket="labyrinth-packaging-$$-${RANDOM}"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  # kill-server leaves the socket file behind.
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() { echo "packaging/ci.sh: $*" >&2; exit 1; }
step() { echo "-- $*"; }

# Configures and builds a folder for the installed programs only: no tests, benchmarks or fuzzers.
build() {
  local dir=$1; shift
  scripts/configure.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DLABYRINTH_TESTS=OFF \
    -DLABYRINTH_BENCH=OFF -DLABYRINTH_FUZZ=OFF -DLABYRINTH_SANITIZE=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# An installed tree: the program plays from an empty folder, --help names its level folder, the
# checker passes its levels and the man page reads.
prove_tree() {
  local label=$1 bin=$2 levels=$3 man=$4
  step "$label: $bin"
  for file in "$bin/labyrinth" "$bin/labyrinth-check" "$levels/initialator.txt" \
              "$man/man6/labyrinth.6.gz" "$man/man1/labyrinth-check.1.gz"; do
    [ -e "$file" ] || fail "$label: $file is missing"
  done
  for program in labyrinth labyrinth-check labyrinth-edit; do
    [ "$program" = labyrinth-edit ] && [ ! -e "$bin/$program" ] && continue
    [ "$("$bin/$program" --version)" = "$program $version" ] ||
      fail "$label: $program --version does not say $version"
  done
  zcat "$man/man6/labyrinth.6.gz" | grep -q "^\.TH LABYRINTH 6 .* \"labyrinth $version\"" ||
    fail "$label: the man page's .TH does not name version $version"
  local empty; empty=$(mktemp -d "$scratch/empty.XXXXXX")
  local help; help=$(cd "$empty" && "$bin/labyrinth" --help)
  grep -qxF "  $levels" <<<"$help" || fail "$label: --help does not name $levels:
$help"
  # The man pages name the installed folders from the program's own: from $bin they are the
  # folders --help names.
  local page named
  for page in "$man/man6/labyrinth.6.gz" "$man/man1/labyrinth-check.1.gz"; do
    named=$(zcat "$page" | sed -n 's|^\.I \(\.\./.*/levels\)$|\1|p' | head -n 1)
    [ -n "$named" ] && [ "$(realpath -m "$bin/$named")" = "$(realpath -m "$levels")" ] ||
      fail "$label: $(basename "$page") names the level folder '$named', not $levels"
  done
  named=$(zcat "$man/man6/labyrinth.6.gz" | sed -n 's|^\.I \(\.\./.*/doc/labyrinth\)$|\1|p')
  [ -f "$bin/$named/README.md" ] || fail "$label: labyrinth(6) names the documents '$named'"
  local docs; docs=$(sed -n '/^More: /{n;s/^  //p}' <<<"$help")
  [ "$(realpath -m "$bin/$named")" = "$(realpath -m "$docs")" ] ||
    fail "$label: labyrinth(6) names the documents '$named', --help '$docs'"
  echo "   the man pages name the folders --help names"
  for program in labyrinth labyrinth-check labyrinth-edit; do
    [ -e "$bin/$program" ] || continue
    file -L "$bin/$program" | grep -q ', stripped' || fail "$label: $program is not stripped"
  done
  python3 "$root/packaging/smoke.py" --socket "$socket" "$bin/labyrinth" "$levels"
  local report status=0
  report=$("$bin/labyrinth-check" "$levels") || status=$?
  if [ "$status" -ne 0 ] || grep -qE ': (error|warning): ' <<<"$report"; then
    fail "$label: labyrinth-check on $levels (exit $status):
$report"
  fi
  echo "   labyrinth-check passes the $(grep -c 'note: level ' <<<"$report") installed levels"
  # From a folder without a level list the checker checks what the game plays there.
  local here status_here=0
  here=$(cd "$empty" && "$bin/labyrinth-check") || status_here=$?
  [ "$status_here" -eq 0 ] && [ "$here" = "$report" ] ||
    fail "$label: labyrinth-check from an empty folder (exit $status_here) does not check $levels:
$here"
  echo "   and from an empty folder it finds them, as the game does"
  # The packs beside them: listed from an empty folder, each passing the checker.
  local packs; packs=$(cd "$empty" && "$bin/labyrinth" --pack)
  for pack in tutorial campaign2; do
    grep -qxF "  $pack  3 levels" <<<"$packs" || fail "$label: labyrinth --pack does not list $pack:
$packs"
    report=$("$bin/labyrinth-check" "$levels/packs/$pack") || fail "$label: the pack $pack fails"
    ! grep -qE ': (error|warning): ' <<<"$report" || fail "$label: the pack $pack:
$report"
  done
  grep -qxF "Packs in $levels/packs:" <<<"$packs" || fail "$label: --pack names no folder:
$packs"
  echo "   labyrinth --pack lists both packs, and both pass the checker"
  zcat "$man/man6/labyrinth.6.gz" | groff -man -Tutf8 -P-cbou 2>/dev/null |
    grep -q 'WHERE THE LEVELS COME FROM' || fail "$label: the man page labyrinth(6) does not read"
}

started=$SECONDS
version=$(sed -n 's/^project(labyrinth VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"

# --- man pages -------------------------------------------------------------------------------
step "man pages"
for page in man/*.in; do
  out="$scratch/$(basename "${page%.in}")"
  sed -e "s/@PROJECT_VERSION@/$version/g" -e 's/@LABYRINTH_RELEASE_DATE@/2000-01-01/g' \
      -e 's|@[A-Za-z_]*@|/usr/share/x|g' "$page" >"$out"
  warnings=$(groff -ww -z -man "$out" 2>&1)
  if command -v mandoc >/dev/null; then warnings+=$(mandoc -T lint -W warning "$out" 2>&1); fi
  [ -z "$warnings" ] || fail "$page:
$warnings"
done
echo "   $(ls man/*.in | wc -l) pages clean under groff -ww$(command -v mandoc >/dev/null && echo ' and mandoc -T lint')"

# --- the Debian package --------------------------------------------------------------------
step "build-package: prefix /usr, Debian's build flags"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
build build-package -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -f build-package/labyrinth_*.deb build-package/labyrinth-*.tar.gz
(cd build-package && cpack -G "DEB;TGZ" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=build-package/labyrinth_${version}_${arch}.deb
tarball=$(ls build-package/labyrinth-"$version"-linux-*.tar.gz)
[ -f "$deb" ] || fail "$deb was not made"
echo "   $deb: $(dpkg-deb -f "$deb" Depends)"

step "lintian $deb"
tags=$(lintian "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -n "$tags" ] && printf '   %s\n' "$tags"
grep -q '^E: ' <<<"$tags" && fail "lintian reports errors"
while read -r kind _ tag _; do
  [ -z "$tag" ] && continue
  grep -qF "\`$tag\`" docs/packaging.md || fail "lintian warning $tag is not explained in docs/packaging.md"
done < <(grep '^W: ' <<<"$tags" || true)
echo "   no errors; $(grep -c '^W: ' <<<"$tags" || true) warnings, each explained in docs/packaging.md"

unpacked=$scratch/root
dpkg-deb -x "$deb" "$unpacked"
prove_tree "the unpacked package" "$unpacked/usr/games" "$unpacked/usr/share/games/labyrinth/levels" \
  "$unpacked/usr/share/man"
[ -f "$unpacked/usr/share/doc/labyrinth/copyright" ] || fail "the package has no copyright file"
zcat "$unpacked/usr/share/doc/labyrinth/changelog.gz" | head -n 1 | grep -qF "labyrinth ($version) " ||
  fail "the newest entry of packaging/changelog is not version $version"

tar -xzf "$tarball" -C "$(mktemp -d "$scratch/tar.XXXXXX")"
top=$(ls -d "$scratch"/tar.*/labyrinth-*)
prove_tree "the unpacked .tar.gz" "$top/games" "$top/share/games/labyrinth/levels" "$top/share/man"

# --- cmake --install, then moved -------------------------------------------------------------
step "build-install: cmake --install into a prefix, then moved"
build build-install
cmake --install build-install --prefix "$scratch/prefix" --strip >/dev/null
mkdir -p "$scratch/moved/elsewhere"
mv "$scratch/prefix" "$scratch/moved/elsewhere/prefix"
moved=$scratch/moved/elsewhere/prefix
prove_tree "the moved installation" "$moved/bin" "$moved/share/labyrinth/levels" "$moved/share/man"
[ -f "$moved/share/doc/labyrinth/README.md" ] || fail "README.md is not installed"
[ -d "$moved/share/doc/labyrinth/docs" ] || fail "docs/ is not installed"
extra=$(cd "$moved" && find . -type f | grep -vE '^\./(bin/labyrinth(-check|-edit)?|share/labyrinth/levels/.*|share/man/man[16]/labyrinth.*\.gz|share/doc/labyrinth/.*)$' || true)
[ -z "$extra" ] || fail "cmake --install put more than the game's files in the prefix:
$extra"

echo "packaging/ci.sh: the package, the .tar.gz and a moved installation play ($((SECONDS - started)) s)"
