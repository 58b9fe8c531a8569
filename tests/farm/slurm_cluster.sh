# A throw-away one-node Slurm cluster on this machine: munged, slurmctld and slurmd with their
# own key, state, spool, sockets and ports under one folder. Source it, then:
#   slurm_cluster_start DIR CPUS   (exports SLURM_CONF; the clients then talk to this cluster;
#                                   DIR is emptied first)
#   slurm_cluster_stop             (stops what start started; safe to call more than once)

slurm_cluster_missing() {
  local c missing=()
  for c in munged mungekey slurmctld slurmd sbatch squeue scancel sinfo scontrol; do
    command -v "$c" >/dev/null 2>&1 || [ -x "/usr/sbin/$c" ] || missing+=("$c")
  done
  echo "${missing[@]}"
}

# A TCP port no socket of this machine uses, from a range away from the usual services.
slurm_free_port() {
  local port used="" local_address table
  for table in /proc/net/tcp /proc/net/tcp6; do
    [ -r "$table" ] || continue
    while read -r _ local_address _; do
      used+=" $((16#${local_address##*:})) "
    done < <(tail -n +2 "$table")
  done
  while :; do
    port=$((20000 + RANDOM % 20000))
    [[ "$used" == *" $port "* ]] || { echo "$port"; return; }
  done
}

# slurmd sets up its cgroup plugin even when it tracks processes without cgroups, and fails
# when /sys/fs/cgroup shows no cgroup file system (a chroot or container may hide it). Prints
# what to mount there, in the form this machine's processes use, or nothing when it is visible.
slurm_cgroup_mounts_needed() {
  case "$(stat -fc %T /sys/fs/cgroup 2>/dev/null)" in
    tmpfs | cgroup2fs) return ;;
  esac
  if grep -qv '^0::' /proc/self/cgroup; then echo v1; else echo v2; fi
}

# Runs COMMAND... in a mount namespace of its own in which /sys/fs/cgroup shows the machine's
# cgroup hierarchies (v1: a tmpfs with the name=systemd hierarchy that slurmd looks for; v2: the
# unified tree). Nothing outside the namespace sees these mounts.
slurm_with_cgroup_view() {
  local kind=$1; shift
  # shellcheck disable=SC2016
  # A chroot's / is no mount point, so unshare cannot make it private itself: the mounts that
  # follow are kept from the machine's namespace by hand, on / where it can, else on /sys.
  unshare -m --propagation unchanged bash -c '
    set -e
    mount --make-rprivate / 2>/dev/null || mount --make-rprivate /sys
    if [ "$1" = v1 ]; then
      mount -t tmpfs -o mode=755 kelvane-test-cgroup /sys/fs/cgroup
      mkdir /sys/fs/cgroup/systemd
      mount -t cgroup -o none,name=systemd kelvane-test-cgroup /sys/fs/cgroup/systemd
    else
      mount -t cgroup2 kelvane-test-cgroup /sys/fs/cgroup
    fi
    shift
    exec "$@"' bash "$kind" "$@"
}

SLURM_CLUSTER_PIDS=()

slurm_cluster_stop() {
  local pid
  for pid in "${SLURM_CLUSTER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SLURM_CLUSTER_PIDS[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  SLURM_CLUSTER_PIDS=()
}

slurm_cluster_start() {
  local dir=$1 cpus=$2 host user sbin=/usr/sbin
  host=$(hostname -s)
  user=$(id -un)
  rm -rf "$dir"
  mkdir -p "$dir/munge" "$dir/state" "$dir/spool" "$dir/log"
  chmod 700 "$dir/munge"
  "$sbin/mungekey" --create --keyfile="$dir/munge/munge.key" --bits=1024 >/dev/null
  chmod 400 "$dir/munge/munge.key"
  "$sbin/munged" --force --foreground --key-file="$dir/munge/munge.key" --socket="$dir/munge/socket" \
    --pid-file="$dir/munge/munged.pid" --seed-file="$dir/munge/seed" --log-file="$dir/log/munged.log" >"$dir/log/munged.out" 2>&1 &
  SLURM_CLUSTER_PIDS+=($!)
  for _ in $(seq 50); do [ -S "$dir/munge/socket" ] && break; sleep 0.1; done
  [ -S "$dir/munge/socket" ] || { echo "munged did not start; its log:" >&2; cat "$dir/log/munged.log" >&2; return 1; }

  local ctld_port slurmd_port
  ctld_port=$(slurm_free_port)
  slurmd_port=$(slurm_free_port)
  while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(slurm_free_port); done
  cat >"$dir/slurm.conf" <<CONF
ClusterName=kelvanetest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$dir/munge/socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
KillWait=5
MinJobAge=300
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=farmtest Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF="$dir/slurm.conf"
  "$sbin/slurmctld" -D -i -f "$SLURM_CONF" >"$dir/log/slurmctld.out" 2>&1 &
  SLURM_CLUSTER_PIDS+=($!)
  "$sbin/slurmd" -D -f "$SLURM_CONF" -N "$host" >"$dir/log/slurmd.out" 2>&1 &
  SLURM_CLUSTER_PIDS+=($!)
  local state=""
  for _ in $(seq 150); do
    state=$(sinfo -h -n "$host" -o %T 2>/dev/null || true)
    [ "$state" = idle ] && return 0
    sleep 0.2
  done
  echo "the test cluster's node did not come up (state '$state'); logs:" >&2
  tail -n 20 "$dir"/log/*.log >&2
  return 1
}
