#!/usr/bin/env bash
# kelvane render beside ffmpeg on 24 grainy 1920x1080 frames, EXR (half, zip) to EXR and 16-bit
# TIFF (deflate) to TIFF, with as many frames in parallel as ffmpeg has threads; ffmpeg runs
# the five-filter chain nearest our grade (colorlevels, colorbalance, huesaturation,
# colorcontrast, colortemperature) and writes the same compression. Alternating rounds, the
# best round of each. The last number of each of the last two lines is ffmpeg's wall time over
# kelvane's (above 1: kelvane is faster), EXR first, then TIFF.
#   bench/cli/compare_ffmpeg_exr_tiff.sh [build/native] [threads, default all cores] [rounds, default 3]
set -euo pipefail
build=${1:-build/native}
threads=${2:-$(nproc)}
rounds=${3:-3}
kelvane=$(realpath "$build/kelvane")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/ours" "$work/theirs"

grain="testsrc2=size=1920x1080:rate=24"
ffmpeg -hide_banner -loglevel error -f lavfi -i "$grain" -vf noise=alls=10:allf=t+u,format=gbrpf32le \
  -frames:v 24 -c:v exr -compression zip1 -format half -start_number 1 "$work/in/f.%04d.exr"
ffmpeg -hide_banner -loglevel error -f lavfi -i "$grain" -vf noise=alls=10:allf=t+u,format=rgb48le \
  -frames:v 24 -compression_algo deflate -start_number 1 "$work/in/f.%04d.tif"

# Every band, the levels, the wheels and a soft key: the effect's slowest composite.
heavy=$(realpath "$(dirname "$0")/heavy_grade.json")
chain="colorlevels=rimin=0.02:gimin=0.02:bimin=0.02:rimax=0.97:gimax=0.97:bimax=0.97"
chain+=",colorbalance=rs=0.1:gs=-0.05:bs=0.15:rm=0.1:gm=0.05:bm=-0.1,huesaturation=saturation=0.25"
chain+=",colorcontrast=rc=0.1:gm=0.05,colortemperature=temperature=6000"

source "$(dirname "$0")/../wall_time.sh"
ours() {
  rm -f "$work"/ours/*
  "$kelvane" render "$work/in/f.####.$1" -o "$work/ours/f.####.$1" --preset "$heavy" -j "$threads" -q
}
theirs() {
  local codec=(-c:v exr -compression zip1 -format half)
  [ "$1" = tif ] && codec=(-compression_algo deflate)
  rm -f "$work"/theirs/*
  ffmpeg -hide_banner -loglevel error -threads "$threads" -filter_threads "$threads" -start_number 1 \
    -i "$work/in/f.%04d.$1" -vf "$chain" "${codec[@]}" -start_number 1 "$work/theirs/f.%04d.$1"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for ext in exr tif; do
  for round in $(seq "$rounds"); do
    k=$(seconds ours "$ext")
    f=$(seconds theirs "$ext")
    echo "$ext round $round: kelvane ${k}s, ffmpeg ${f}s"
    echo "$k" >> "$work/k_$ext"
    echo "$f" >> "$work/f_$ext"
  done
  echo "$ext bytes: kelvane $(cat "$work"/ours/* | wc -c), ffmpeg $(cat "$work"/theirs/* | wc -c)"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
best() { sort -g "$1" | head -1; }
for ext in exr tif; do
  awk -v k="$(best "$work/k_$ext")" -v f="$(best "$work/f_$ext")" -v e="$ext" -v j="$threads" 'BEGIN {
    printf "24 frames 1920x1080 %s, -j %d, best round: kelvane %.3fs, ffmpeg %.3fs; ffmpeg / kelvane wall time: %.3f\n", e, j, k, f, f / k }'
done
