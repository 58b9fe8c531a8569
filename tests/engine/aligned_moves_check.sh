#!/bin/sh
# GCC for 64-bit Windows keeps the stack only 16-byte aligned, yet spills 32- and 64-byte
# registers with aligned moves, which fault on an odd slot. The build has the assembler turn
# every aligned vector move into an unaligned one: the library must contain none.
# Usage: aligned_moves_check.sh OBJDUMP LIBRARY
found=$("$1" -d "$2" | grep -cE '[[:space:]]vmov(aps|apd|dqa|dqa32|dqa64)[[:space:]]')
if [ "$found" -ne 0 ]; then
  echo "$2 has $found aligned vector moves:"
  "$1" -d "$2" | grep -E '[[:space:]]vmov(aps|apd|dqa|dqa32|dqa64)[[:space:]]' | head
  exit 1
fi
wide=$("$1" -d "$2" | grep -cE '%[yz]mm')
echo "no aligned vector moves among $wide instructions on wide registers"
[ "$wide" -gt 0 ]
