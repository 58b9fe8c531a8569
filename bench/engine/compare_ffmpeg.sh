#!/usr/bin/env bash
# The heavy single-thread case of bench_engine beside ffmpeg's colorbalance on a 1920x1080
# rgba frame, in alternating rounds on the same machine; prints the best rate of each (the
# round least disturbed by other load) and their ratio.
#   bench/engine/compare_ffmpeg.sh [build/native] [frames per ffmpeg round] [rounds]
set -euo pipefail
build=${1:-build/native}
frames=${2:-60}
rounds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 1 \
  -pix_fmt rgba -f rawvideo -y "$work/frame.rgba"
for _ in $(seq "$frames"); do cat "$work/frame.rgba"; done > "$work/frames.rgba"

seconds() {  # wall time of one ffmpeg run with the given filter
  local start end
  start=$(date +%s.%N)
  ffmpeg -hide_banner -loglevel error -threads 1 -filter_threads 1 -f rawvideo -pix_fmt rgba \
    -s 1920x1080 -i "$work/frames.rgba" -vf "$1" -f null -
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

balance=colorbalance=rs=0.2:gs=-0.1:bs=0.1:rm=0.1:gm=0.05:bm=-0.1:rh=-0.1:gh=0.1:bh=0.05
for _ in $(seq "$rounds"); do
  "$build/bench_engine" --benchmark_filter='^RenderFrame/argb_composite_heavy$' \
    --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null | tail -1 | cut -d, -f7 \
    >> "$work/ours"
  # Reading the frames is subtracted: a run with the null filter is timed right after.
  echo "$(seconds "$balance") $(seconds null)" >> "$work/theirs"
done

awk -v n="$frames" '
  FNR == NR { if ($1 > ours) ours = $1; next }
  { rate = n * 1920 * 1080 / ($1 - $2); if (rate > theirs) theirs = rate }
  END {
    printf "bench_engine argb heavy: %.1f MP/s (best round)\n", ours / 1e6;
    printf "ffmpeg colorbalance:     %.1f MP/s (best round, reading the frames subtracted)\n", theirs / 1e6;
    printf "ratio ours / ffmpeg:     %.2f\n", ours / theirs;
  }' "$work/ours" "$work/theirs"
