# Layers the build enforces. Headers are included by their path from the source root
# ("engine/key.h"), but no target sees the source root: each library gets an include root
# of its own, build/layers/<folder>, holding only a link to its folder. A target thus finds
# the headers of its own folder and of the libraries it links, and an include against the
# layering fails to compile.
#
# From the bottom: host_interface; platform; mathlib; engine; params; render; interact;
# entry; then host (the simulator) and tools (the command line) on top, whose folders are
# layered in tools/CMakeLists.txt.
#
# AS names the path the folder's headers are included by, when it differs from the folder:
# the tool's folders keep their headers at "tools/name.h".
function(kelvane_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 L "" "AS" "")
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  set(as ${folder})
  if(L_AS)
    set(as ${L_AS})
  endif()
  if(NOT IS_SYMLINK ${root}/${as})
    get_filename_component(parent ${root}/${as} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${as} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
