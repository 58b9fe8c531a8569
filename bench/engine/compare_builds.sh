#!/usr/bin/env bash
# One bench_engine case for two or more builds, in alternating short runs on one core; prints
# the best and the median rate of each. Other load on a shared machine disturbs single runs
# far more than most changes move the figures, so compare builds only this way.
#   bench/engine/compare_builds.sh BUILD_DIR BUILD_DIR...
#   environment: CASE (default argb_composite_heavy), RUNS (10), SECONDS_PER_RUN (0.2), CORE (3)
set -euo pipefail
case_name=${CASE:-argb_composite_heavy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for _ in $(seq "${RUNS:-10}"); do
  for build in "$@"; do
    taskset -c "${CORE:-3}" "$build/bench_engine" --benchmark_filter="^RenderFrame/${case_name}\$" \
      --benchmark_min_time="${SECONDS_PER_RUN:-0.2}" --benchmark_format=csv 2>/dev/null |
      tail -1 | cut -d, -f7 >> "$work/$(echo "$build" | tr / _)"
  done
done
for build in "$@"; do
  sort -g "$work/$(echo "$build" | tr / _)" | awk -v name="$build" '
    { v[NR] = $1 / 1e6 }
    END {
      median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
      printf "%s: best %.1f, median %.1f MP/s over %d runs\n", name, v[NR], median, NR;
    }'
done
