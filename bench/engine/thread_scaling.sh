#!/usr/bin/env bash
# Concurrent frames: the heavy "argb" case on N threads at once (one renderer and frame per thread,
# as a host renders) against the same N cores rendering one at a time. The cores of a virtual
# machine differ in speed and drift over minutes, so each round measures every core of the list
# alone, then all of them together: its efficiency is the N-thread rate over the sum of the
# single-core rates. Prints each round and the median efficiency last.
#   bench/engine/thread_scaling.sh [build/native] [cores (1-7)] [rounds (5)]
set -euo pipefail
build=${1:-build/native}
cores=${2:-1-7}
rounds=${3:-5}
list=$(python3 -c "import os,sys; print(' '.join(map(str, sorted(os.sched_getaffinity(0) & set(
  i for part in sys.argv[1].split(',') for i in (range(int(part.split('-')[0]), int(part.split('-')[-1]) + 1)))))))" "$cores")
threads=$(wc -w <<<"$list")
rate() {  # items per second of the threads case with $2 threads, pinned to cores $1
  taskset -c "$1" "$build/bench_engine" \
    --benchmark_filter="^RenderFrame/argb_composite_heavy_threads/real_time/threads:$2\$" \
    --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null | tail -1 | cut -d, -f7
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in $(seq "$rounds"); do
  alone=0
  for core in $list; do alone=$(awk -v s="$alone" -v r="$(rate "$core" 1)" 'BEGIN { print s + r }'); done
  together=$(rate "$cores" "$threads")
  awk -v r="$round" -v a="$alone" -v b="$together" -v n="$threads" 'BEGIN {
    printf "round %d: %d cores alone %.1f MP/s in all (%.1f each), together %.1f MP/s, efficiency %.3f\n",
      r, n, a / 1e6, a / n / 1e6, b / 1e6, b / a }' | tee -a "$work/rounds"
done
awk '{ print $NF }' "$work/rounds" | sort -n | awk '{ e[NR] = $1 } END {
  m = NR % 2 ? e[(NR + 1) / 2] : (e[NR / 2] + e[NR / 2 + 1]) / 2;
  printf "median efficiency: %.3f\n", m }'
