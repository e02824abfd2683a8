#!/usr/bin/env bash
# The performance stage of CI: every benchmark builds and runs in a short mode, a turn's
# instruction count must not grow with the level, the terminal backend's bytes stay near the
# changed cells on every common terminal type, and the real program on a pty must send little
# for a move turn (on open floor inside tmux at most 130 bytes) and use almost no CPU while it
# waits. Bounds are generous and nothing here times
# the wall clock: only bytes, instruction counts and CPU shares are checked.
#
#   bench/ci.sh [build-dir]      (default: build, as ./run-tests configures it)
set -euo pipefail
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  cat <<'TEXT'
usage: bench/ci.sh [BUILD-DIR]

Runs the benchmarks in a short mode and checks bytes, instruction counts and CPU shares against
generous bounds (never wall-clock time). BUILD-DIR is a build folder configured with
LABYRINTH_BENCH=ON (default: build, as ./run-tests makes it).
TEXT
  exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "-- benchmarks, short mode"
for program in turn_bench load_bench present_bench; do
  [ -x "$build/bench/$program" ] || { echo "missing $build/bench/$program (LABYRINTH_BENCH=ON?)"; exit 1; }
  "$build/bench/$program" --benchmark_min_time=0.01 \
    --benchmark_out="$out/$program.json" --benchmark_out_format=json
  # A benchmark that skips with an error still exits 0: look for it in the report.
  python3 - "$out/$program.json" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
failed = [b["name"] + ": " + b.get("error_message", "") for b in report["benchmarks"]
          if b.get("error_occurred")]
if not report["benchmarks"] or failed:
    sys.exit("benchmarks failed: %s" % (failed or "none ran"))
PY
done

echo "-- level checker: time per cell on 2000 x 2000 within 4 times that on 200 x 200"
"$build/bench/check_bench" --benchmark_filter='^analysis/(200/200|2000/2000)$' \
  --benchmark_min_time=0.01 --benchmark_out="$out/check.json" --benchmark_out_format=json >/dev/null
python3 - "$out/check.json" <<'PY'
import json, sys
cost = {b["name"]: b["ns/cell"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
small, large = cost["analysis/200/200"], cost["analysis/2000/2000"]
print("ns per cell: %.0f at 200 x 200, %.0f at 2000 x 2000 (ratio %.2f)" % (small, large, large / small))
sys.exit(large > 4 * small)
PY

# The 200 x 200 key also runs the analysis, which a 2000 x 2000 one leaves for a pause: the
# 16 x 8 key is the one a big level's key must stay near.
echo "-- level editor: a key to its frame on 2000 x 2000 within 10 times that on 16 x 8"
"$build/bench/edit_bench" --benchmark_filter='^keyToFrame/(16/8/0|2000/2000/.)/' \
  --benchmark_min_time=0.01 --benchmark_out="$out/edit.json" --benchmark_out_format=json >/dev/null
python3 - "$out/edit.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
cost = {b["label"]: b["cpu_time"] for b in runs if b.get("aggregate_name") == "median"}
small = cost["16x8 plan"]
print(", ".join("%s %.1f us" % (k, v) for k, v in cost.items()))
sys.exit(any(b.get("error_occurred") for b in runs) or max(cost.values()) > 10 * small)
PY

echo "-- level editor: a key with its recovery image on 2000 x 2000, history empty and full,"
echo "   within 10 times that on 16 x 16"
"$build/bench/edit_bench" --benchmark_filter='^keyToRecovery/' --benchmark_min_time=0.01 \
  --benchmark_out="$out/recovery.json" --benchmark_out_format=json >/dev/null
python3 - "$out/recovery.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
cost = {b["label"]: b["cpu_time"] for b in runs if b.get("aggregate_name") == "median"}
small = cost["16x16 recovery"]
print(", ".join("%s %.1f us" % (k, v) for k, v in cost.items()))
sys.exit(any(b.get("error_occurred") for b in runs) or len(cost) != 3
         or max(cost.values()) > 10 * small)
PY

echo "-- level list: a key that reorders three levels of 1000 x 1000 within 10 times one of 16 x 16"
"$build/bench/edit_bench" --benchmark_filter='^listKey/' --benchmark_min_time=0.01 \
  --benchmark_out="$out/list.json" --benchmark_out_format=json >/dev/null
python3 - "$out/list.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
cost = {b["label"]: b["cpu_time"] for b in runs}
print(", ".join("%s %.1f us" % (k, v) for k, v in cost.items()))
sys.exit(any(b.get("error_occurred") for b in runs) or cost["1000x1000"] > 10 * cost["16x16"])
PY

echo "-- instructions per turn by level size (callgrind)"
if command -v valgrind >/dev/null; then
  "$here/turn_instructions.py" --build "$build" --turns 100 --check 5
else
  echo "valgrind is not installed: skipped"
fi

echo "-- bytes per turn on the screens players see and per move along each level's best path, by terminal type"
"$here/terminal_matrix.py" --build "$build" --check

echo "-- the program on a pty: bytes per turn, a move on open floor on tmux-256color, CPU while waiting"
"$here/terminal.py" --program "$build/labyrinth" --keys 40 --wait 10 --open-floor-moves 100 --check
