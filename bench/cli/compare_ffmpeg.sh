#!/usr/bin/env bash
# kelvane render beside ffmpeg colorbalance on the same 48 grainy 1920x1080 PNG frames, PNG to
# PNG, with as many frames in parallel as ffmpeg has threads; alternating rounds, the best
# (least disturbed) round of each. ffmpeg writes its PNGs twice: at kelvane's settings (zlib
# level 3, the SUB filter: -compression_level 3 -pred sub) and at its defaults. Checks that
# kelvane's files are at most 1.05x ffmpeg's bytes at the same settings. The last number of
# the last line is ffmpeg's wall time at the same settings over kelvane's (above 1: kelvane
# is faster).
#   bench/cli/compare_ffmpeg.sh [build/native] [threads, default all cores] [rounds, default 3]
set -euo pipefail
build=${1:-build/native}
threads=${2:-$(nproc)}
rounds=${3:-3}
kelvane=$(realpath "$build/kelvane")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/ours" "$work/theirs" "$work/defaults"

# Grain that changes every frame, as a real sequence's does.
ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=24 \
  -vf noise=alls=10:allf=t+u -frames:v 48 -start_number 1 "$work/in/f.%04d.png"

# Every band, the levels, the wheels and a soft key: the effect's slowest composite.
heavy=$(realpath "$(dirname "$0")/heavy_grade.json")
balance=colorbalance=rs=0.1:gs=-0.05:bs=0.15:rm=0.1:gm=0.05:bm=-0.1:rh=0.05:gh=0.02:bh=-0.08

source "$(dirname "$0")/../wall_time.sh"
ours() {
  rm -f "$work"/ours/*
  "$kelvane" render "$work/in/f.####.png" -o "$work/ours/f.####.png" --preset "$heavy" -j "$threads" -q
}
ffmpegPng() {
  local out=$1
  shift
  rm -f "$work/$out"/*
  ffmpeg -hide_banner -loglevel error -threads "$threads" -filter_threads "$threads" -start_number 1 \
    -i "$work/in/f.%04d.png" -vf "$balance" "$@" -start_number 1 "$work/$out/f.%04d.png"
}
theirs() { ffmpegPng theirs -compression_level 3 -pred sub; }
defaults() { ffmpegPng defaults; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for round in $(seq "$rounds"); do
  k=$(seconds ours)
  f=$(seconds theirs)
  d=$(seconds defaults)
  echo "round $round: kelvane ${k}s, ffmpeg at level 3 and SUB ${f}s, ffmpeg at its defaults ${d}s"
  echo "$k" >> "$work/k"
  echo "$f" >> "$work/f"
  echo "$d" >> "$work/d"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

ourBytes=$(cat "$work"/ours/* | wc -c)
theirBytes=$(cat "$work"/theirs/* | wc -c)
defaultBytes=$(cat "$work"/defaults/* | wc -c)
awk -v a="$ourBytes" -v b="$theirBytes" -v c="$defaultBytes" 'BEGIN {
  printf "output bytes: kelvane %d, ffmpeg at the same settings %d (ratio %.3f, limit 1.05: %s), ffmpeg at its defaults %d (ratio %.3f)\n",
    a, b, a / b, a <= 1.05 * b ? "ok" : "TOO LARGE", c, a / c }'
bk=$(best "$work/k")
bf=$(best "$work/f")
bd=$(best "$work/d")
awk -v k="$bk" -v f="$bf" -v d="$bd" -v j="$threads" 'BEGIN {
  printf "48 frames 1920x1080 PNG to PNG, -j %d / -threads %d, best round: kelvane %.3fs, ffmpeg %.3fs at the same settings, %.3fs at its defaults\n", j, j, k, f, d;
  printf "ffmpeg at its defaults / kelvane wall time: %.3f\n", d / k;
  printf "ffmpeg at the same settings / kelvane wall time: %.3f\n", f / k }'
[ "$ourBytes" -le $((theirBytes * 105 / 100)) ]
