#!/usr/bin/env bash
# kelvane render of a 1920x1080 10-bit ProRes 422 HQ clip of 240 frames with stereo audio,
# ProRes to ProRes, beside ffmpeg decoding and encoding the same clip through a comparable
# filter graph (colorlevels, colorbalance, huesaturation) at the same number of threads;
# alternating rounds, the best (least disturbed) round of each. The last number of the last
# line is kelvane's wall time over ffmpeg's (target: at most 1).
#   bench/video/compare_ffmpeg.sh [build/native] [threads, default all cores] [rounds, default 3]
set -euo pipefail
shopt -s inherit_errexit  # a failed run inside $(...) ends the script
build=${1:-build/native}
threads=${2:-$(nproc)}
rounds=${3:-3}
kelvane=$(realpath "$build/kelvane")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Grain that changes every frame, as a camera's does.
ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=24000/1001 \
  -f lavfi -i sine=frequency=440:sample_rate=48000 -ac 2 -frames:v 240 -t 10.01 \
  -vf noise=alls=8:allf=t+u,setparams=color_primaries=bt709:color_trc=bt709:colorspace=bt709:range=tv \
  -c:v prores_ks -profile:v hq -pix_fmt yuv422p10le -c:a pcm_s16le -timecode 01:00:00:00 \
  "$work/clip.mov"

# Levels, the three balance wheels and saturation on both sides.
cat > "$work/look.json" <<'JSON'
{ "MasterSaturation": 125, "MasterInputBlack": 6, "MasterInputGray": 1.15, "MasterOutputWhite": 248,
  "ShadowBalanceMagnitude": 20, "ShadowBalanceAngle": 30,
  "MidtoneBalanceMagnitude": 12, "MidtoneBalanceAngle": 200,
  "HighlightBalanceMagnitude": 15, "HighlightBalanceAngle": 190 }
JSON
graph=colorlevels=rimin=0.024:gimin=0.024:bimin=0.024:romax=0.97:gomax=0.97:bomax=0.97
graph=$graph,colorbalance=rs=0.1:gs=-0.05:bs=0.15:rm=0.1:gm=0.05:bm=-0.1:rh=0.05:gh=0.02:bh=-0.08
graph=$graph,huesaturation=saturation=0.25

source "$(dirname "$0")/../wall_time.sh"
ours() {
  rm -f "$work/ours.mov"
  "$kelvane" render "$work/clip.mov" -o "$work/ours.mov" --preset "$work/look.json" -j "$threads" -q
}
theirs() {
  rm -f "$work/theirs.mov"
  ffmpeg -hide_banner -loglevel error -threads "$threads" -i "$work/clip.mov" \
    -filter_threads "$threads" -vf "$graph" -map 0:v -map 0:a -c:a copy -threads "$threads" \
    -c:v prores_ks -profile:v hq -pix_fmt yuv422p10le "$work/theirs.mov"
}

for round in $(seq "$rounds"); do
  k=$(seconds ours)
  f=$(seconds theirs)
  echo "round $round: kelvane ${k}s, ffmpeg ${f}s"
  echo "$k" >> "$work/k"
  echo "$f" >> "$work/f"
done

frames=$(ffprobe -v error -select_streams v -show_entries stream=nb_frames -of csv=p=0 "$work/ours.mov")
[ "$frames" = 240 ] || { echo "kelvane wrote $frames frames, not 240" >&2; exit 1; }
bk=$(best "$work/k")
bf=$(best "$work/f")
awk -v k="$bk" -v f="$bf" -v j="$threads" 'BEGIN {
  printf "240 frames 1920x1080 10-bit ProRes 422 HQ to the same, -j %d / -threads %d, best round: kelvane %.3fs (%.1f fps), ffmpeg %.3fs (%.1f fps)\n", j, j, k, 240 / k, f, 240 / f;
  printf "kelvane/ffmpeg wall time ratio: %.3f\n", k / f }'
