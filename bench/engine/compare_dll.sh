#!/usr/bin/env bash
# The heavy "argb" frame rendered by the engine of Kelvane.dll (under Wine) and of Kelvane.so, on
# one core, in alternating runs of frame_timer from each build. Fails if the builds' frames
# differ; prints the best rate of each and the ratio dll / so as the last number of the last line.
#   bench/engine/compare_dll.sh [NATIVE_BUILD] [WINDOWS_BUILD]
#   environment: RUNS (4), ROUNDS (5 per run), SECONDS_PER_ROUND (0.4), CORE (3),
#                KELVANE_CPU_PATH (baseline, avx2, avx512: the path both builds run),
#                KELVANE_BENCH_WINEPREFIX (WINDOWS_BUILD/wine-bench: created on first use; its
#                server and programs are stopped at the end, so not a prefix in other use)
set -euo pipefail
native=${1:-build/native}
windows=${2:-build/windows}
core=${CORE:-3}
rounds=${ROUNDS:-5}
seconds=${SECONDS_PER_ROUND:-0.4}
work=$(mktemp -d)
export WINEDEBUG=-all
# Wine starts its server and driver processes with the first program of a prefix; one of them
# polls for devices, a few per cent of a core all the time, and started by a pinned run it would
# share the timed core (no host on Windows has that). So the prefix is the benchmark's own, its
# server kept up between runs and started, with those processes, before them on the other cores.
export WINEPREFIX=${KELVANE_BENCH_WINEPREFIX:-$(realpath "$windows")/wine-bench}
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
cpus() { local IFS=, part; for part in $1; do case $part in *-*) seq "${part%-*}" "${part#*-}" ;; *) echo "$part" ;; esac; done; }
others=$(cpus "$(cat /sys/devices/system/cpu/online)" | { grep -vxF "$(cpus "$core")" || true; } | paste -sd, -)
off=()
[ -n "$others" ] && off=(taskset -c "$others")
mkdir -p "$WINEPREFIX"
"${off[@]}" wineserver -p || true  # fails when the prefix's server is up already: then it is used
"${off[@]}" wine "$windows/frame_timer.exe" 1 0.01 >/dev/null
for _ in $(seq "${RUNS:-4}"); do
  taskset -c "$core" "$native/frame_timer" "$rounds" "$seconds" | tee -a "$work/so"
  taskset -c "$core" wine "$windows/frame_timer.exe" "$rounds" "$seconds" | tr -d '\r' | tee -a "$work/dll"
done
best() { awk '{ for (i = 1; i <= NF; ++i) if ($i == "best") v = $(i + 1); if (v > b) b = v } END { print b }' "$1"; }
frames=$(cat "$work/so" "$work/dll" | sed -n 's/.*frame \([0-9a-f]*\),.*/\1/p' | sort -u | wc -l)
if [ "$frames" -ne 1 ]; then
  echo "the two builds rendered different frames" >&2
  exit 1
fi
so=$(best "$work/so")
dll=$(best "$work/dll")
echo "Kelvane.so engine: best $so MP/s; Kelvane.dll engine under Wine: best $dll MP/s"
awk -v so="$so" -v dll="$dll" 'BEGIN { printf "ratio dll / so: %.3f\n", dll / so }'
