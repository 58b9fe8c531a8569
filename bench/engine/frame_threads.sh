#!/usr/bin/env bash
# One 1920x1080 8-bit frame of a dithering grade on THREADS threads (in strips) against one
# thread, in alternating runs of frame_threads_timer. Fails if the two frames differ; prints
# the median of each run's best time and the ratio one / many as the last number.
#   bench/engine/frame_threads.sh [BUILD] [THREADS]
#   environment: RUNS (5), ROUNDS (15 renders per run)
set -euo pipefail
build=${1:-build/native}
threads=${2:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for _ in $(seq "${RUNS:-5}"); do
  "$build/frame_threads_timer" 1 "${ROUNDS:-15}" | tee -a "$work/one"
  "$build/frame_threads_timer" "$threads" "${ROUNDS:-15}" | tee -a "$work/many"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
frames=$(cat "$work/one" "$work/many" | sed -n 's/.*frame \([0-9a-f]*\),.*/\1/p' | sort -u | wc -l)
if [ "$frames" -ne 1 ]; then
  echo "one thread and $threads threads rendered different frames" >&2
  exit 1
fi
median() { sed -n 's/.*best \([0-9.]*\) ms.*/\1/p' "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
one=$(median "$work/one")
many=$(median "$work/many")
echo "one thread: $one ms; $threads threads: $many ms (median of each run's best)"
awk -v one="$one" -v many="$many" 'BEGIN { printf "ratio one / many: %.2f\n", one / many }'
