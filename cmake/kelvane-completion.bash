# bash completion for kelvane. Commands and options come from the tool's own --help, so they
# are always those of the installed version; --set and --pick complete the parameter names
# of 'kelvane params'.
_kelvane() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *) command=${COMP_WORDS[i]}; break ;;
    esac
  done
  if [ -z "$command" ]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "$(kelvane --help 2>/dev/null | grep -oE -- '--[a-z][a-z-]*')" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$(kelvane --help 2>/dev/null |
        sed -n '/^Subcommands:/,$ s/^  \([a-z][a-z-]*\) .*/\1/p')" -- "$cur"))
    fi
    return
  fi
  case $prev in
    --set | --pick)
      local names
      names=$(kelvane params 2>/dev/null | awk 'NR > 1 && $3 ~ /^[A-Za-z]/ {print $3 "="}')
      compopt -o nospace 2>/dev/null
      COMPREPLY=($(compgen -W "$names" -- "$cur"))
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(kelvane "$command" --help 2>/dev/null |
      grep -oE -- '^ +(-[a-zA-Z],)?--?[a-zA-Z][a-zA-Z-]*' | tr ',' ' ' | tr -s ' ' '\n' |
      sort -u)" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -F _kelvane kelvane
