#!/usr/bin/env bash
# Peak memory of kelvane render on one 7680x4320 float RGBA EXR (zip, grainy, so it hardly
# compresses) with the heavy grade, written as a float EXR at the default compression. The
# last line's number is the largest resident set in GB: /usr/bin/time's kilobytes
# over 10^6. The best of the rounds is taken.
#   bench/cli/peak_memory.sh [build/native] [rounds, default 3]
set -euo pipefail
build=${1:-build/native}
rounds=${2:-3}
kelvane=$(realpath "$build/kelvane")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

oiiotool --pattern noise:type=gaussian:mean=0.5:stddev=0.2 7680x4320 4 -d float \
  --compression zip -o "$work/in.exr"
heavy=$(realpath "$(dirname "$0")/heavy_grade.json")

for round in $(seq "$rounds"); do
  rm -f "$work/out.exr"
  /usr/bin/time -f "%M %e" -o "$work/time" \
    "$kelvane" render "$work/in.exr" -o "$work/out.exr" --preset "$heavy" -q 2>/dev/null
  read -r kb wall < "$work/time"
  echo "round $round: max RSS ${kb} KB, ${wall}s"
  echo "$kb" >> "$work/kb"
done
best=$(sort -n "$work/kb" | head -1)
awk -v kb="$best" 'BEGIN { printf "one 7680x4320 float RGBA EXR render, best round: peak memory GB %.3f\n", kb / 1e6 }'
