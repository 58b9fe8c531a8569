#!/usr/bin/env bash
# The manual page and bash completion the package installs follow the tool's own help: every
# command has its section, the page formats without warnings and names no build folder, and
# completion offers the commands, a command's options and the parameter names.
#   man_and_completion.sh KELVANE MAN_PAGE.gz COMPLETION_SCRIPT
set -euo pipefail
kelvane=$1 page=$2 completion=$3
fail=0
bad() { echo "FAIL: $*" >&2; fail=1; }

commands=$("$kelvane" --help | sed -n '/^Subcommands:/,$ s/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || bad "no commands in kelvane --help"
for command in $commands; do
  zcat "$page" | grep -qx "\.SS $command" || bad "the manual page has no section for $command"
done
warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1) || true
[ -z "$warnings" ] || bad "groff: $warnings"
zcat "$page" | grep -q "$(dirname "$kelvane")" && bad "the manual page names the build folder"

export PATH="$(dirname "$kelvane"):$PATH"
# shellcheck source=/dev/null
source "$completion"
complete_line() {  # complete_line WORD... : what completing the last word offers
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kelvane
  echo "${COMPREPLY[*]}"
}
while IFS='|' read -r line want; do
  read -ra words <<<"$line"
  [ "${line: -1}" = " " ] && words+=("")
  got=$(complete_line "${words[@]}")
  [[ " $got " == *" $want "* ]] || bad "completing '$line' offers '$got', not '$want'"
done <<'CASES'
kelvane re|render
kelvane |bake-lut
kelvane render --pre|--preset
kelvane render --set MasterSat|MasterSaturation=
kelvane render --pick GrayBal|GrayBalance=
kelvane preview -|--output
kelvane --ef|--effect
CASES
[ $fail = 0 ] && echo "ok: manual page and completion follow kelvane --help"
exit $fail
