#!/usr/bin/env bash
# kelvane render beside ffmpeg colorbalance on the same 48 grainy 1920x1080 PNG frames, PNG to
# PNG, with as many frames in parallel as ffmpeg has threads; alternating rounds, the best
# (least disturbed) round of each. Checks that kelvane's files are at most 1.25x ffmpeg's
# bytes. The last number of the last line is kelvane's wall time over ffmpeg's.
#   bench/cli/compare_ffmpeg.sh [build/native] [threads, default 7] [rounds, default 3]
set -euo pipefail
build=${1:-build/native}
threads=${2:-7}
rounds=${3:-3}
kelvane=$(realpath "$build/kelvane")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/ours" "$work/theirs"

# Grain that changes every frame, as a real sequence's does.
ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=24 \
  -vf noise=alls=10:allf=t+u -frames:v 48 -start_number 1 "$work/in/f.%04d.png"

# Every band, the levels, the wheels and a soft key: the effect's slowest composite.
cat > "$work/heavy.json" <<'JSON'
{ "MasterSaturation": 125, "MasterInputBlack": 6, "MasterInputGray": 1.15, "MasterOutputWhite": 248,
  "MasterHueAngle": 4, "MasterBalanceMagnitude": 10, "MasterBalanceAngle": 200,
  "ShadowBalanceMagnitude": 20, "ShadowBalanceAngle": 30, "ShadowSaturation": 90,
  "MidtoneBalanceMagnitude": 12, "MidtoneBalanceAngle": 200, "MidtoneInputGray": 1.1,
  "HighlightBalanceMagnitude": 15, "HighlightBalanceAngle": 190, "HighlightOutputWhite": 245,
  "KeySatStartThreshold": 5, "KeySatStartSoftness": 10, "KeyLumaEndSoftness": 95, "KeyLumaEndThreshold": 5 }
JSON
balance=colorbalance=rs=0.1:gs=-0.05:bs=0.15:rm=0.1:gm=0.05:bm=-0.1:rh=0.05:gh=0.02:bh=-0.08

source "$(dirname "$0")/../wall_time.sh"
ours() {
  rm -f "$work"/ours/*
  "$kelvane" render "$work/in/f.####.png" -o "$work/ours/f.####.png" --preset "$work/heavy.json" -j "$threads" -q
}
theirs() {
  rm -f "$work"/theirs/*
  ffmpeg -hide_banner -loglevel error -threads "$threads" -filter_threads "$threads" -start_number 1 \
    -i "$work/in/f.%04d.png" -vf "$balance" -start_number 1 "$work/theirs/f.%04d.png"
}

for round in $(seq "$rounds"); do
  k=$(seconds ours)
  f=$(seconds theirs)
  echo "round $round: kelvane ${k}s, ffmpeg ${f}s"
  echo "$k" >> "$work/k"
  echo "$f" >> "$work/f"
done

ourBytes=$(cat "$work"/ours/* | wc -c)
theirBytes=$(cat "$work"/theirs/* | wc -c)
awk -v a="$ourBytes" -v b="$theirBytes" 'BEGIN {
  printf "output bytes: kelvane %d, ffmpeg %d, ratio %.3f (limit 1.25): %s\n", a, b, a / b, a <= 1.25 * b ? "ok" : "TOO LARGE" }'
bk=$(best "$work/k")
bf=$(best "$work/f")
awk -v k="$bk" -v f="$bf" -v j="$threads" 'BEGIN {
  printf "48 frames 1920x1080 PNG to PNG, -j %d / -threads %d, best round: kelvane %.3fs, ffmpeg %.3fs\n", j, j, k, f;
  printf "kelvane/ffmpeg wall time ratio: %.3f\n", k / f }'
[ "$ourBytes" -le $((theirBytes * 5 / 4)) ]
