#!/usr/bin/env bash
# Builds the Debian package here, then installs only it on a fresh Debian 12 root
# (shared/fresh-machine) and runs kelvane render, ffmpeg's frei0r filter and melt there,
# each checked byte for byte against the tool (tests/frei0r/hosts_match_render.sh).
#   tests/package/fresh_install.sh [PACKAGE.deb]
# Needs root. Takes a few minutes (the root is unpacked afresh and apt fetches the
# dependencies), so ./dev test does not run it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
run=${FRESH_MACHINE:-}
for candidate in "$repo/../shared/fresh-machine/run" /work/shared/fresh-machine/run; do
  [ -z "$run" ] && [ -x "$candidate" ] && run=$candidate
done
[ -n "$run" ] || { echo "fresh_install.sh: no shared/fresh-machine/run found (set FRESH_MACHINE)" >&2; exit 2; }

deb=${1:-}
if [ -z "$deb" ]; then
  (cd "$repo" && ./dev package >/dev/null)
  deb=$(ls "$repo"/build/package/kelvane_*.deb)
fi
[ -f "$deb" ] || { echo "fresh_install.sh: no package at '$deb'" >&2; exit 2; }

# The fresh root gets a clone of a repository's committed HEAD: a throwaway clone of this one
# with the package committed into it.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
git clone -q "$repo" "$stage/project"
cp "$deb" "$stage/project/"
git -C "$stage/project" add -f "$(basename "$deb")"
git -C "$stage/project" -c user.name=fresh-install -c user.email=fresh-install@localhost \
  commit -qm "package under test"
"$run" "$stage/project" "bash tests/package/in_fresh_root.sh $(basename "$deb")"
