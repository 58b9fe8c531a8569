#!/usr/bin/env bash
# Inside a fresh Debian 12 root (see fresh_install.sh): installs the package and nothing else,
# then checks that the tool, ffmpeg's frei0r filter and melt all grade with it.
#   in_fresh_root.sh kelvane_VERSION_amd64.deb
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "./$1" >/tmp/apt.log 2>&1 || { tail -30 /tmp/apt.log; exit 1; }
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' kelvane)"
for file in /usr/bin/kelvane /usr/lib/kelvane/Kelvane.so /usr/lib/frei0r-1/kelvane.so \
  /usr/share/man/man1/kelvane.1.gz /usr/share/bash-completion/completions/kelvane; do
  [ -e "$file" ] || { echo "FAIL: the package did not install $file" >&2; exit 1; }
done
zcat /usr/share/man/man1/kelvane.1.gz | grep -q '^\.SS render' ||
  { echo "FAIL: the manual page has no render command" >&2; exit 1; }
kelvane --version
# Video through the tool: the libraries the package depends on decode and encode it.
work=$(mktemp -d)
ffmpeg -v error -f lavfi -i "testsrc2=s=64x48:r=24:d=0.5" -pix_fmt yuv422p10le -c:v prores_ks \
  -profile:v 3 "$work/clip.mov"
echo '{ "MasterSaturation": 130 }' >"$work/look.json"
kelvane render "$work/clip.mov" -o "$work/graded.mov" --preset "$work/look.json" -q
frames=$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 \
  "$work/graded.mov")
[ "$frames" = 12 ] || { echo "FAIL: kelvane render of a .mov wrote $frames frames, not 12" >&2; exit 1; }
echo "ok: kelvane render clip.mov -o graded.mov: $frames frames"
# No FREI0R_PATH: the hosts find the plugin where the package put it.
bash tests/frei0r/hosts_match_render.sh kelvane ""
