#!/usr/bin/env bash
# Concurrent frames: the heavy "argb" case on 1 thread and on N threads at once (one renderer and
# frame per thread, as a host renders), in alternating rounds. A round's efficiency is its N-thread
# rate over N times its 1-thread rate; prints each round, and the median efficiency last. The
# machine's speed drifts over minutes, so only a round's own pair is compared.
#   bench/engine/thread_scaling.sh [build/native] [threads (7)] [rounds (5)]
set -euo pipefail
build=${1:-build/native}
threads=${2:-7}
rounds=${3:-5}
rate() {  # items per second of the threads case with $1 threads
  "$build/bench_engine" \
    --benchmark_filter="^RenderFrame/argb_composite_heavy_threads/real_time/threads:$1\$" \
    --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null | tail -1 | cut -d, -f7
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in $(seq "$rounds"); do
  one=$(rate 1)
  many=$(rate "$threads")
  awk -v r="$round" -v a="$one" -v b="$many" -v n="$threads" 'BEGIN {
    printf "round %d: 1 thread %.1f MP/s, %d threads %.1f MP/s, efficiency %.3f\n",
      r, a / 1e6, n, b / 1e6, b / (n * a) }' | tee -a "$work/rounds"
done
awk '{ print $NF }' "$work/rounds" | sort -n | awk '{ e[NR] = $1 } END {
  m = NR % 2 ? e[(NR + 1) / 2] : (e[NR / 2] + e[NR / 2 + 1]) / 2;
  printf "median efficiency: %.3f\n", m }'
