# kelvane_write_if_changed(PATH CONTENT)
# Writes a generated file at configure time only when its content changes, so that a
# reconfigure with nothing new leaves its time stamp alone and relinks nothing.
function(kelvane_write_if_changed path content)
  file(WRITE "${path}.new" "${content}")
  file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.new")
endfunction()
