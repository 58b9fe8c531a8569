#!/bin/sh
# GCC for 64-bit Windows probes every page of a frame over 4 KB with a call to ___chkstk_ms on
# entry. The functions that run once per block of pixels (or per maths row of a block) must
# keep their frames under that, or the DLL pays the call for every block; the row functions
# may probe once a row. Each kind named here must be found, so that a renamed kernel does not
# pass unchecked.
# Usage: stack_probes_check.sh OBJDUMP LIBRARY
objdump=$1
library=$2
kernels='CorrectedBlock< MaskBlock< TonalRangeBlock< PowfWhere( Atan2fWhere( BlockKey::Compute( BlockKey::ComputeWindows< LcgFill('
[ -r "$library" ] || { echo "$library: no such file"; exit 1; }
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
# One line a call instruction or function start: "F name" or "C target".
"$objdump" -d -C "$library" | awk '
  /^[0-9a-f]+ <.*>:$/ { sub(/^[0-9a-f]+ </, ""); sub(/>:$/, ""); print "F " $0; next }
  /\tcall / { print "C " $NF }' >"$listing"
status=0
for kernel in $kernels; do
  # Functions of a path namespace (kelvane::<path>:: or platform::<path>::) named so.
  found=$(awk -v k="$kernel" '
    /^F / { name = substr($0, 3); hot = index(name, k) > 0 && name ~ /^(void |int |unsigned int |std::uint32_t )?(kelvane|platform)::(baseline|avx2|avx512)::/; if (hot) n++ }
    END { print n + 0 }' "$listing")
  if [ "$found" -eq 0 ]; then
    echo "$library: no function named like $kernel in a path namespace"
    status=1
    continue
  fi
  probing=$(awk -v k="$kernel" '
    /^F / { name = substr($0, 3); hot = index(name, k) > 0 && name ~ /^(void |int |unsigned int |std::uint32_t )?(kelvane|platform)::(baseline|avx2|avx512)::/; next }
    hot && /^C .*<___chkstk_ms>/ { print name; hot = 0 }' "$listing")
  if [ -n "$probing" ]; then
    echo "$library: functions named like $kernel probe their stack frame on every call:"
    echo "$probing" | sed 's/^/  /'
    status=1
  fi
done
[ $status -eq 0 ] && echo "no per-block kernel of $library probes its stack"
exit $status
