#!/usr/bin/env bash
# ffmpeg's frei0r filter and melt, loading kelvane.so, give frame for frame the bytes that
# kelvane render gives for the same frames and grade.
#   hosts_match_render.sh KELVANE PLUGIN_DIR   (an empty PLUGIN_DIR: the hosts' own search path)
# The clip is lossless RGB (FFV1), so each host's conversion to frei0r's RGBA and back is
# exact; each frame's dither is seeded from its number, by the plugin as by the tool.
set -euo pipefail
kelvane=$1
[ -n "$2" ] && export FREI0R_PATH=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
frames=6
fail=0

ffmpeg -v error -f lavfi -i "testsrc2=s=64x48:r=24:d=0.25" -pix_fmt bgr0 -c:v ffv1 clip.mkv
mkdir src
ffmpeg -v error -i clip.mkv -pix_fmt rgb24 -start_number 0 src/f.%04d.png
# Levels that stretch the range, so the dither shows, and a band's balance wheel.
cat >look.json <<'JSON'
{ "MasterInputWhite": 230, "MasterOutputBlack": 20, "MasterSaturation": 140,
  "MidtoneBalanceMagnitude": 30, "MidtoneBalanceAngle": 200,
  "MasterHueAngle": [[0, 0], [5, 40]] }
JSON
cat >profile <<'TXT'
description=64x48 24p
frame_rate_num=24
frame_rate_den=1
width=64
height=48
progressive=1
sample_aspect_num=1
sample_aspect_den=1
display_aspect_num=4
display_aspect_den=3
colorspace=709
TXT

rgb() { ffmpeg -v error -y "$@" -f rawvideo -pix_fmt rgb24 -; }

# kelvane render of the sequence, one frame at a time for its own clock, picks at frame 0 as
# the plugin makes them; extra arguments are --set and --pick.
expected() {
  local out=$1 n; shift
  mkdir -p "$out"
  for ((n = 0; n < frames; n++)); do
    "$kelvane" render src/f.####.png -o "$out/f.####.png" --frames $n-$n --pick-frame 0 \
      --preset look.json -q "$@"
  done
  rgb -start_number 0 -i "$out/f.%04d.png" >"$out.rgb"
}

# same NAME VIDEO EXPECTED.rgb: the video's RGB bytes are those expected, else says where not.
same() {
  rgb -i "$2" >"$2.rgb"
  if cmp -s "$2.rgb" "$3"; then echo "ok: $1"; return; fi
  local size=$((64 * 48 * 3)) at
  at=$(cmp "$2.rgb" "$3" 2>&1 | awk '/differ/ {print $5}' | tr -d ,) || true
  echo "FAIL: $1: differs from $3 (first at byte ${at:-?}, frame $(((${at:-1} - 1) / size)));" \
    "sizes $(stat -c %s "$2.rgb") and $(stat -c %s "$3")" >&2
  fail=1
}

melt_render() {  # melt_render OUT.mkv [CONSUMER PROPERTIES...] -- FILTER PROPERTIES...
  local out=$1 consumer=(); shift
  while [ "$1" != -- ]; do consumer+=("$1"); shift; done; shift
  melt -quiet -profile profile clip.mkv -filter frei0r.kelvane "$@" \
    -consumer "avformat:$out" vcodec=ffv1 pix_fmt=bgra an=1 "${consumer[@]}" 2>melt.log ||
    { cat melt.log >&2; return 1; }
  # Seen once on a loaded 2-core machine: melt exited 0 with an unreadable file. Say so whole.
  ffprobe -v error "$out" >/dev/null 2>&1 || {
    echo "FAIL: melt exited 0 but wrote an unreadable $out ($(stat -c %s "$out" 2>/dev/null ||
      echo no) bytes); melt's log:" >&2
    cat melt.log >&2
    return 1
  }
}

expected plain
ffmpeg -v error -i clip.mkv -vf "frei0r=kelvane:look.json|y" -c:v ffv1 ffmpeg.mkv
same "ffmpeg frei0r filter, preset" ffmpeg.mkv plain.rgb
melt_render melt.mkv -- preset=look.json
same "melt, preset" melt.mkv plain.rgb
# Frames in flight on several threads at once.
melt_render melt-threads.mkv real_time=-4 -- preset=look.json
same "melt, 4 render threads" melt-threads.mkv plain.rgb

# Controls over the preset, as --set and --pick: 0.75 of saturation's 0..200, 0.25 of a turn,
# a gray balance colour.
expected controls --set MasterSaturation=150 --set ShadowBalanceAngle=90 \
  --set ShadowBalanceMagnitude=50 --pick GrayBalance=120,100,128
melt_render melt-controls.mkv -- preset=look.json MasterSaturation=0.75 ShadowBalanceAngle=0.25 \
  ShadowBalanceMagnitude=0.5 "GrayBalance=#786480"
same "melt, controls over the preset" melt-controls.mkv controls.rgb

# A preset that cannot be read: one message, every frame unchanged.
rgb -i clip.mkv >source.rgb
for bad in missing.json broken.json; do
  [ $bad = broken.json ] && printf '{ "MasterSaturation": 1' >broken.json
  ffmpeg -v error -i clip.mkv -vf "frei0r=kelvane:$bad|y" -c:v ffv1 "bad-$bad.mkv" 2>"bad-$bad.log"
  same "ffmpeg, unreadable preset $bad passes frames through" "bad-$bad.mkv" source.rgb
  lines=$(grep -c "kelvane frei0r:" "bad-$bad.log" || true)
  if [ "$lines" != 1 ] || ! grep -q "$bad" "bad-$bad.log"; then
    echo "FAIL: $bad: expected one message naming the file, got:" >&2
    cat "bad-$bad.log" >&2
    fail=1
  else
    echo "ok: $bad: $(cat "bad-$bad.log")"
  fi
done
exit $fail
