# Layers the build enforces. Headers are included by their path from the source root
# ("engine/key.h"), but no target sees the source root: each library gets an include root
# of its own, build/layers/<folder>, holding only a link to its folder. A target thus finds
# the headers of its own folder and of the libraries it links, and an include against the
# layering fails to compile.
#
# From the bottom: host_interface; platform; mathlib; engine; params; render; interact;
# entry; then host (the simulator) and tools (the command line) on top.
function(kelvane_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    # A nested folder (tools/video) needs the folders above its link.
    get_filename_component(link_parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${link_parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
