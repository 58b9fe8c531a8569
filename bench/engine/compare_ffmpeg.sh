#!/usr/bin/env bash
# The heavy single-thread case of bench_engine beside ffmpeg's colorbalance on a 1920x1080
# rgba frame, one after the other on the same machine; prints both rates and their ratio.
#   bench/engine/compare_ffmpeg.sh [build/native] [frames]
set -euo pipefail
build=${1:-build/native}
frames=${2:-120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 1 \
  -pix_fmt rgba -f rawvideo -y "$work/frame.rgba"
for _ in $(seq "$frames"); do cat "$work/frame.rgba"; done > "$work/frames.rgba"

ours=$("$build/bench_engine" --benchmark_filter='^RenderFrame/argb_composite_heavy$' \
  --benchmark_min_time=2 --benchmark_format=csv 2>/dev/null | tail -1 | cut -d, -f7)

start=$(date +%s.%N)
ffmpeg -hide_banner -loglevel error -threads 1 -filter_threads 1 -f rawvideo -pix_fmt rgba \
  -s 1920x1080 -i "$work/frames.rgba" \
  -vf colorbalance=rs=0.2:gs=-0.1:bs=0.1:rm=0.1:gm=0.05:bm=-0.1:rh=-0.1:gh=0.1:bh=0.05 \
  -f null -
end=$(date +%s.%N)
start_null=$(date +%s.%N)
ffmpeg -hide_banner -loglevel error -threads 1 -filter_threads 1 -f rawvideo -pix_fmt rgba \
  -s 1920x1080 -i "$work/frames.rgba" -vf null -f null -
end_null=$(date +%s.%N)

awk -v ours="$ours" -v t="$(echo "$end - $start - ($end_null - $start_null)" | bc -l)" \
  -v n="$frames" 'BEGIN {
    theirs = n * 1920 * 1080 / t;
    printf "bench_engine argb heavy: %.1f MP/s\n", ours / 1e6;
    printf "ffmpeg colorbalance:     %.1f MP/s (reading the frames subtracted)\n", theirs / 1e6;
    printf "ratio ours / ffmpeg:     %.2f\n", ours / theirs;
  }'
