#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan + libFuzzer) in build-fuzz and runs them side
# by side for about FUZZ_SECONDS (60 unless set: the editor 75, the others 50), from the seed
# corpus. Any crash, leak, sanitizer report, broken invariant or slow input fails the stage; the
# input that did it is left in build-fuzz/artifacts/ and printed in hex.
#
# The harnesses change into a private temporary directory at start, so every path handed to
# them is absolute.
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,8s/^# \{0,1\}//p' "$0"
  echo "Usage: [FUZZ_SECONDS=N] fuzz/ci.sh   (no options; fuzz/README.md has the details)"
  exit 0
fi
cd "$(dirname "$0")/.."
root=$PWD
seconds=${FUZZ_SECONDS:-60}
build=$root/build-fuzz
targets=(level_reader startup playthrough check editor replay_reader)

# Debian's clang only recommends its sanitizer and libFuzzer runtimes; without them nothing links.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  echo "fuzz/ci.sh: clang cannot link a fuzzer; scripts/packages.sh installs its runtimes" >&2
  exit 1
fi

scripts/configure.sh "$build" -DCMAKE_CXX_COMPILER=clang++ -DLABYRINTH_FUZZ=ON \
  -DLABYRINTH_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]/#/fuzz_}"

artifacts=$build/artifacts
logs=$build/logs
rm -rf "$artifacts" "$logs"
mkdir -p "$artifacts" "$logs"

pids=()
for target in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the committed seeds are only read.
  work=$build/corpus/$target
  mkdir -p "$work"
  # The targets share the cores. The editor's keys reach the deepest states (an undo after a
  # resize of a level read with a negative side took a ten-minute run to find), so it runs a
  # quarter longer than FUZZ_SECONDS and the others a sixth shorter: at the end it has the cores
  # to itself, about twice the CPU it had on two cores, for a quarter more wall time. The replay
  # reader is small: a short run covers it.
  limit=$((seconds * 5 / 6))
  if [ "$target" = editor ]; then limit=$((seconds * 5 / 4)); fi
  if [ "$target" = replay_reader ] && [ "$limit" -gt 20 ]; then limit=20; fi
  "$build/fuzz/fuzz_$target" "$work" "$root/fuzz/corpus/$target" \
    -dict="$root/fuzz/labyrinth.dict" -max_total_time="$limit" -timeout=10 \
    -rss_limit_mb=1024 -max_len=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" >"$logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    stats=$(grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$logs/$target.log" |
            sed 's/^stat:://' | tr '\n' ' ')
    echo "fuzz_$target: no finding; $stats"
  else
    failed=1
    echo "fuzz_$target: FINDING"
    tail -n 60 "$logs/$target.log"
  fi
done
for artifact in "$artifacts"/*; do
  [ -e "$artifact" ] || continue
  echo "--- $artifact"
  od -A d -t x1z "$artifact" | head -n 40
done
exit "$failed"
