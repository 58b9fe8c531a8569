# Sourced by the comparison scripts: `seconds COMMAND...` runs it and prints its wall time.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
