#!/bin/sh
# GCC for 64-bit Windows probes every page of a frame over 4 KB with a call to ___chkstk_ms on
# entry. The functions that run once per block of pixels (or per maths row of a block) must
# keep their frames under that, or the DLL pays the call for every block; the row functions
# may probe once a row. Each kernel named must be found in a path namespace, so that a renamed
# one does not pass unchecked.
# Usage: stack_probes_check.sh OBJDUMP LIBRARY KERNEL...   (KERNEL: the start of a name, such as
#        "PowfWhere(" or "CorrectedBlock<")
objdump=$1
library=$2
shift 2
[ -r "$library" ] || { echo "$library: no such file"; exit 1; }
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
# One line a call instruction or function start: "F name" or "C target".
"$objdump" -d -C "$library" | awk '
  /^[0-9a-f]+ <.*>:$/ { sub(/^[0-9a-f]+ </, ""); sub(/>:$/, ""); print "F " $0; next }
  /\tcall / { print "C " $NF }' >"$listing"
status=0
for kernel in "$@"; do
  # The functions of a path namespace (kelvane::<path>:: or platform::<path>::) named so: a
  # first line with their count, then each one that calls the probe.
  result=$(awk -v k="$kernel" '
    /^F / {
      name = substr($0, 3)
      hot = index(name, k) > 0 && name ~ /^[a-z0-9_: ]*(kelvane|platform)::(baseline|avx2|avx512)::/
      found += hot
      next
    }
    hot && /^C .*<___chkstk_ms>/ { probing = probing "\n  " name; hot = 0 }
    END { printf "%d%s\n", found, probing }' "$listing")
  if [ "${result%%[!0-9]*}" -eq 0 ]; then
    echo "$library: no function named like $kernel in a path namespace"
    status=1
  elif [ "$(echo "$result" | wc -l)" -gt 1 ]; then
    echo "$library: functions named like $kernel probe their stack frame on every call:"
    echo "$result" | tail -n +2
    status=1
  fi
done
[ $status -eq 0 ] && echo "no per-block kernel of $library probes its stack"
exit $status
