#!/usr/bin/env bash
# The heavy single-thread case of bench_engine beside ffmpeg's colorbalance, and beside the
# nearest equal job in ffmpeg (colorlevels,colorbalance,huesaturation), on a 1920x1080 rgba
# frame, in alternating rounds on the same machine. Prints the best and the median rate of each
# (reading the frames subtracted from ffmpeg's) and the ratios of the medians; the last line is
# the ratio against colorbalance. The engine runs the processor path KELVANE_CPU_PATH names
# (baseline, avx2, avx512; default the widest); run it pinned: taskset -c 3 bash ...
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
chain=colorlevels=rimin=0.024:gimin=0.024:bimin=0.024:romax=0.97:gomax=0.97:bomax=0.97
chain=$chain,$balance,huesaturation=saturation=0.25
for _ in $(seq "$rounds"); do
  "$build/bench_engine" --benchmark_filter='^RenderFrame/argb_composite_heavy$' \
    --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null | tail -1 >> "$work/ours"
  # Reading the frames is subtracted: a run with the null filter is timed right after each.
  b=$(seconds "$balance")
  n=$(seconds null)
  c=$(seconds "$chain")
  m=$(seconds null)
  echo "$frames $b $n" >> "$work/balance"
  echo "$frames $c $m" >> "$work/chain"
done

# Megapixels per second of each round, one a line.
cut -d, -f7 "$work/ours" | awk '{ print $1 / 1e6 }' > "$work/ours.rates"
for f in balance chain; do
  awk '{ print $1 * 1920 * 1080 / ($2 - $3) / 1e6 }' "$work/$f" > "$work/$f.rates"
done
path=$(cut -d, -f8 "$work/ours" | tr -d '"' | sort -u | tr '\n' ' ')
stats() {  # best and median of a file of rates
  sort -g "$1" | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f %.1f", v[NR], m }'
}
read -r ob om <<< "$(stats "$work/ours.rates")"
read -r bb bm <<< "$(stats "$work/balance.rates")"
read -r cb cm <<< "$(stats "$work/chain.rates")"
echo "bench_engine argb heavy, path ${path% }: best $ob, median $om MP/s over $rounds rounds"
echo "ffmpeg colorlevels,colorbalance,huesaturation: best $cb, median $cm MP/s"
echo "ffmpeg colorbalance: best $bb, median $bm MP/s"
awk -v o="$om" -v c="$cm" 'BEGIN { printf "ratio ours / ffmpeg three-filter chain (medians): %.2f\n", o / c }'
awk -v o="$om" -v b="$bm" 'BEGIN { printf "ratio ours / ffmpeg colorbalance (medians): %.2f\n", o / b }'
