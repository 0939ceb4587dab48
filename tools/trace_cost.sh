#!/usr/bin/env bash
# The CPU cost of the log's stack traces at the client's start: qnclient on the packed demo game
# against demo_server for a number of frames, timed by `perf stat -e task-clock`, once with its
# traces and once with `backtrace` preloaded from a small library that gives no frames (the log
# lines then carry no trace). Prints each run's milliseconds, the medians and their ratio.
#   tools/trace_cost.sh [build] [runs] [frames]
# The client's whole output of the last run with traces is kept in $build/trace_cost.log (to compare
# the trace lines of two builds).
set -u
build=${1:-build}
runs=${2:-10}
frames=${3:-120}
for tool in perf cc; do
  command -v $tool >/dev/null || { echo "trace_cost: $tool is missing" >&2; exit 1; }
done
if [ ! -x "$build/apps/qnclient/qnclient" ] || [ ! -x "$build/apps/demo_server/demo_server" ]; then
  echo "trace_cost: build qnclient and demo_server in $build first" >&2; exit 1
fi
work=$(mktemp -d)
out="$work/demo_server.out"
server=
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$work"' EXIT
printf '%s\n' 'int backtrace(void** frames, int size) { (void)frames; (void)size; return 0; }' >"$work/no_frames.c"
cc -O2 -shared -fPIC -o "$work/no_frames.so" "$work/no_frames.c" || exit 1
"$build/apps/demo_server/demo_server" 0 >"$out" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q listening "$out" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on .*:\([0-9]*\).*/\1/p' "$out")
if [ -z "$port" ]; then echo "trace_cost: the demo server did not start:" >&2; cat "$out" >&2; exit 1; fi

# One start of the client; prints its task-clock in milliseconds.
start_once() {  # preload log
  rm -rf "$work/data"
  env ${1:+LD_PRELOAD="$1"} perf stat -x, -e task-clock -o "$work/stat" \
    "$build/apps/qnclient/qnclient" --game "$build/demo-game" --data "$work/data" --frames "$frames" \
    --server "127.0.0.1:$port" >"$2" 2>&1
  local status=$?
  # Stopped at the frame limit (status 1, by design) or the game quit.
  [ $status -eq 0 ] || grep -q "frame limit reached" "$2" || { echo "trace_cost: the client failed ($status), see $2" >&2; return 1; }
  awk -F, '$3 == "task-clock" || $3 ~ /^task-clock/ { printf "%.1f\n", $1 }' "$work/stat"
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

with=() without=()
for _ in $(seq "$runs"); do
  # Alternated, so that a busy moment of the machine falls on both sides alike.
  with+=("$(start_once "" "$build/trace_cost.log")") || exit 1
  without+=("$(start_once "$work/no_frames.so" "$work/plain.log")") || exit 1
done
m_with=$(printf '%s\n' "${with[@]}" | median)
m_without=$(printf '%s\n' "${without[@]}" | median)
echo "with traces (ms):    ${with[*]}"
echo "without traces (ms): ${without[*]}"
awk -v a="$m_with" -v b="$m_without" -v f="$frames" -v n="$runs" \
  'BEGIN { printf "trace_cost: %d frames, medians of %d: %.1f ms with traces, %.1f ms without: %.2fx\n", f, n, a, b, a / b }'
