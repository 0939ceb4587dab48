#!/usr/bin/env bash
# Runs every libFuzzer target of a build folder for a number of seconds, several at a time, each on
# a working corpus of its own seeded from fuzz/corpus/<name>; prints each target's final stats and
# fails when any target found a fault (its whole output is printed then). A target's own libFuzzer
# options (a longer -max_len, for instance) stand in fuzz/<name>.options, white-space separated.
set -u
build=${1:?build folder}; seconds=${2:-20}; jobs=${3:-$(nproc)}
shopt -s nullglob
targets=("$build"/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then echo "run_fuzzers: no fuzz target in $build" >&2; exit 1; fi
run_one() {
  f=$1; seconds=$2; n=${f##*/fuzz_}; work=${f%/*}/corpus-$n; log=${f%/*}/fuzz-$n.log
  mkdir -p "$work"
  corpus=; [ -d "fuzz/corpus/$n" ] && corpus="fuzz/corpus/$n"
  options=; [ -f "fuzz/$n.options" ] && options=$(cat "fuzz/$n.options")
  if "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 $options "$work" $corpus >"$log" 2>&1; then
    echo "== $n: $(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs in $seconds s"
  else
    echo "== $n: FAILED"; cat "$log"; return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds"
