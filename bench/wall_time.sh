# Sourced by the comparison scripts: wall time of a command, and the best of the times in a file.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
best() { sort -g "$1" | head -1; }
