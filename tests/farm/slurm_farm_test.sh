#!/usr/bin/env bash
# Renders a sequence on a one-node Slurm cluster of the test's own and checks the farm end to
# end: every frame as a local render makes it, and a cancelled, resubmitted job finishes the
# sequence without rendering any complete frame again.
#   slurm_farm_test.sh KELVANE   (the effect is found beside the kelvane program)
set -euo pipefail
kelvane=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/slurm_cluster.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

missing=$(slurm_cluster_missing)
if [ -n "$missing" ]; then
  fail "Slurm or munge is not installed (missing: $missing); install slurm-wlm and munge (./dev setup does)"
fi
[ "$(id -u)" -eq 0 ] || fail "slurmd runs jobs as their user and needs root; run this test as root (CI does)"
cgroup_view=$(slurm_cgroup_mounts_needed)
if [ -n "$cgroup_view" ] && [ -z "${KELVANE_FARM_TEST_CGROUP_VIEW:-}" ]; then
  export KELVANE_FARM_TEST_CGROUP_VIEW=1
  slurm_with_cgroup_view "$cgroup_view" "$0" "$@"
  exit
fi

work=$(mktemp -d /tmp/kelvane-farm-test.XXXXXX)
cd "$work"
cleanup() {
  local rc=$?
  slurm_cluster_stop
  if [ "$rc" -ne 0 ] && [ -d "$work/cluster/log" ]; then
    echo "--- cluster logs" >&2
    tail -n 15 "$work"/cluster/log/*.log >&2 || true
    for log in "$work"/*/*.log; do [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  fi
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Two CPUs whatever the machine: the first job runs two tasks at a time, the second one.
# Another cluster may take a port between its choice and the bind; then start again.
for attempt in 1 2 3; do
  slurm_cluster_start "$work/cluster" 2 && break
  slurm_cluster_stop
  [ "$attempt" -lt 3 ] || fail "the test cluster did not start"
done

# Inputs: the built-in chart as 48 frames, a grade that changes with the frame, and a folder
# name that shell and sbatch quoting must both survive.
"$kelvane" demo -o "$work/chart" -q
mkdir -p "$work/in" "$work/ref"
for f in $(seq 1 48); do cp "$work/chart/before.png" "$work/in/shot.$(printf %04d "$f").png"; done
cat >"$work/grade.json" <<'JSON'
{ "MasterSaturation": [[1, 80], [48, 160]], "MidtoneHueAngle": [[1, 0], [48, 40]] }
JSON
clock=1000
"$kelvane" render "$work/in/shot.####.png" -o "$work/ref/ref.####.png" --preset "$work/grade.json" \
  --clock "$clock" --frames 1-48 -q

wait_for_job() {
  local job=$1
  for _ in $(seq 600); do
    [ -z "$(squeue -h -j "$job" -o %i 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  squeue >&2
  fail "job $job did not finish within 2 minutes"
}

# Every task of the job ended well (finished jobs stay known to the controller for MinJobAge).
check_job_completed() {
  local job=$1 states
  states=$(scontrol -o show job "$job" | grep -o 'JobState=[A-Z_]*' | sort | uniq -c)
  [ "$(scontrol -o show job "$job" | grep -vc 'JobState=COMPLETED')" -eq 0 ] ||
    fail "job $job: not every task completed: $states"
}

same_as_reference() {
  local out=$1 f name
  for f in $(seq 1 48); do
    name=$(printf %04d "$f")
    cmp -s "$out/g.$name.png" "$work/ref/ref.$name.png" || fail "frame $f of $out differs from the local render"
  done
}

# Identity of each complete frame file: a frame rendered again is a new file.
frame_ids() { find "$1" -name 'g.*.png' -printf '%f %i %T@\n' | sort; }

echo "== one job of 6 chunks of 8 frames"
out1="$work/out one 'two' \$three"
mkdir -p "$out1"
"$kelvane" farm slurm "$work/in/shot.####.png" -o "$out1/g.####.png" --preset "$work/grade.json" \
  --frames 1-48 --chunk 8 --clock "$clock" --sbatch-arg=--cpus-per-task=1 \
  '--sbatch-arg=--comment=it'"'"'s "quoted" #not-a-comment $(touch injected)' >/dev/null
script1="$out1/g.sbatch"
sbatch --test-only "$script1" 2>&1 | grep -q "to start at" || fail "sbatch --test-only refused $script1"
job=$("$kelvane" farm slurm "$work/in/shot.####.png" -o "$out1/g.####.png" --preset "$work/grade.json" \
  --frames 1-48 --chunk 8 --clock "$clock" --sbatch-arg=--cpus-per-task=1 \
  '--sbatch-arg=--comment=it'"'"'s "quoted" #not-a-comment $(touch injected)' --submit |
  sed -n 's/^submitted job //p')
[ -n "$job" ] || fail "farm slurm --submit printed no job id"
[ "$(scontrol show job "$job" | grep -c "Comment=it's \"quoted\" #not-a-comment \$(touch injected)")" -ge 1 ] ||
  fail "the --sbatch-arg did not reach Slurm as given"
wait_for_job "$job"
check_job_completed "$job"
[ "$(scontrol -o show job "$job" | wc -l)" -eq 6 ] || fail "job $job did not run as 6 array tasks"
same_as_reference "$out1"
"$kelvane" farm status "$out1/g.####.png" --frames 1-48 >/dev/null || fail "farm status reports missing frames"
[ -z "$(find "$work" -name injected)" ] || fail "an argument ran as a command"

echo "== a job cancelled in the middle, then resubmitted"
out2="$work/out2"
mkdir -p "$out2"
"$kelvane" farm slurm "$work/in/shot.####.png" -o "$out2/g.####.png" --preset "$work/grade.json" \
  --frames 1-48 --chunk 8 --clock "$clock" --sbatch-arg=--cpus-per-task=2 >/dev/null
job=$(sbatch --parsable "$out2/g.sbatch")
for _ in $(seq 600); do
  [ "$(find "$out2" -name 'g.*.png' | wc -l)" -ge 8 ] && break
  sleep 0.05
done
scancel "$job"
wait_for_job "$job"
done_before=$(find "$out2" -name 'g.*.png' | wc -l)
[ "$done_before" -ge 8 ] || fail "no chunk finished before the cancel"
[ "$done_before" -lt 48 ] || fail "the job finished before it could be cancelled"
echo "   cancelled with $done_before of 48 frames complete"
set +e
"$kelvane" farm status "$out2/g.####.png" --frames 1-48 >"$work/status.txt"
status_rc=$?
set -e
[ "$status_rc" -eq 3 ] || fail "farm status after the cancel: exit $status_rc, expected 3 (frames missing)"
grep -q unreadable "$work/status.txt" && fail "the cancel left an unreadable frame: $(cat "$work/status.txt")"
grep -q "complete *$done_before " "$work/status.txt" || fail "farm status does not count $done_before complete frames"
frame_ids "$out2" >"$work/before.ids"

job=$(sbatch --parsable "$out2/g.sbatch")
wait_for_job "$job"
check_job_completed "$job"
same_as_reference "$out2"
frame_ids "$out2" >"$work/after.ids"
rerendered=$(comm -23 "$work/before.ids" "$work/after.ids")
[ -z "$rerendered" ] || fail "frames complete before the resubmit were rendered again: $rerendered"
skipped=$(cat "$out2"/g.*_*.log | sed -n 's/^kelvane: \([0-9]*\) of [0-9]* frames already complete.*/\1/p;
  s/^kelvane: all \([0-9]*\) frames already complete/\1/p' | awk '{ n += $1 } END { print n + 0 }')
[ "$skipped" -eq "$done_before" ] || fail "the resubmitted tasks skipped $skipped frames, expected $done_before"

echo "== a render killed outright leaves no partial frame under a final name"
out3="$work/out3"
mkdir -p "$out3"
"$kelvane" render "$work/in/shot.####.png" -o "$out3/g.####.png" --preset "$work/grade.json" \
  --clock "$clock" --frames 1-48 -j 2 -q &
render=$!
for _ in $(seq 200); do
  [ "$(find "$out3" -name 'g.*.png' | wc -l)" -ge 4 ] && break
  sleep 0.01
done
kill -KILL "$render"
wait "$render" 2>/dev/null || true
set +e
"$kelvane" farm status "$out3/g.####.png" --frames 1-48 >"$work/status3.txt"
set -e
grep -q unreadable "$work/status3.txt" && fail "a killed render left an unreadable frame"
# A frame damaged after the fact (say, a disk that lost its tail) is rendered again.
head -c 2000 "$work/ref/ref.0048.png" >"$out3/g.0048.png"
set +e
"$kelvane" farm status "$out3/g.####.png" --frames 1-48 >"$work/status3.txt"
set -e
grep -q "unreadable.* 48$" "$work/status3.txt" || fail "farm status does not see the damaged frame 48: $(cat "$work/status3.txt")"
"$kelvane" render "$work/in/shot.####.png" -o "$out3/g.####.png" --preset "$work/grade.json" \
  --clock "$clock" --frames 1-48 --skip-existing -q
same_as_reference "$out3"

echo "== mistakes are refused before anything is written or submitted"
refused() {
  local expect=$1 out
  shift
  if out=$("$kelvane" farm slurm "$@" 2>&1); then fail "farm slurm $* was accepted"; fi
  grep -qF -- "$expect" <<<"$out" || fail "farm slurm $*: expected '$expect' in: $out"
}
in="$work/in/shot.####.png"
refused "is not a sequence" "$work/in/shot.0001.png" -o "$work/x.####.png" --preset "$work/grade.json"
refused "is not a sequence" "$in" -o "$work/x.png" --preset "$work/grade.json"
refused "output folder does not exist" "$in" -o "$work/nowhere/x.####.png" --preset "$work/grade.json"
refused "choose its size with --chunk" "$in" -o "$work/x.####.png" --preset "$work/grade.json" --sbatch-arg=--array=1-3
refused "choose its size with --chunk" "$in" -o "$work/x.####.png" --preset "$work/grade.json" --sbatch-arg=-a1-3
refused "give one sbatch option" "$in" -o "$work/x.####.png" --preset "$work/grade.json" --sbatch-arg=render
refused "at most 1000000 frames" "$in" -o "$work/x.####.png" --preset "$work/grade.json" --frames 0-999999999
refused "cannot go into an #SBATCH line" "$in" -o "$work/x.####.png" --preset "$work/grade.json" \
  "--sbatch-arg=--comment=a"$'\n'"#SBATCH --wrap=x"
refused "malformed preset" "$in" -o "$work/x.####.png" --preset "$work/chart/before.png"
rm "$work/in/shot.0020.png"
refused "input frames missing from $in: 20 (of 1-48)" "$in" -o "$work/x.####.png" --preset "$work/grade.json"
refused "input frames missing from $in: 20, 49-50 (of 1-50)" "$in" -o "$work/x.####.png" --preset "$work/grade.json" \
  --frames 1-50
ls "$work"/*.sbatch >/dev/null 2>&1 && fail "a refused job left a script"

echo "farm test passed"
