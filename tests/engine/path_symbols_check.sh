#!/bin/sh
# Every function that an object compiled for one processor path defines outside its own
# namespace could be merged with another path's copy at link time (an inline function built
# with AVX-512 instructions standing in for the baseline one): there must be none.
# Usage: path_symbols_check.sh NM NAMESPACE OBJECT...
nm=$1
ns=$2
shift 2
status=0
for object in "$@"; do
  stray=$("$nm" -C --defined-only "$object" | awk '$2 ~ /^[TW]$/' | grep -v "::$ns::" | grep -v " \.")
  if [ -n "$stray" ]; then
    echo "$object defines symbols outside namespace $ns:"
    echo "$stray"
    status=1
  fi
done
[ $status -eq 0 ] && echo "no symbol outside the path namespaces"
exit $status
