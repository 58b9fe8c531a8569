# The tool's folders: a source compiled with everything a folder's library links sees the
# headers of the folders below it and no others. Each line: library, folder under tools/,
# and the folders it builds on. cli, the executable, is on top of all of them.
set(kelvane_tool_layers
  "kelvane_tools_frames frames"
  "kelvane_tools_plan plan frames"
  "kelvane_tools_farm farm frames"
  "kelvane_tools_session session plan frames"
  "kelvane_tools_look look session plan frames"
  "kelvane_video video session plan frames"
  "kelvane_serve serve look session plan frames")
set(kelvane_tool_folders frames plan farm session look video serve cli)

# One header from each folder, by the path its users include it by.
foreach(folder IN LISTS kelvane_tool_folders)
  file(GLOB headers RELATIVE ${CMAKE_SOURCE_DIR}/tools/${folder} ${CMAKE_SOURCE_DIR}/tools/${folder}/*.h)
  list(SORT headers)
  list(GET headers 0 header)
  if(folder STREQUAL "serve" OR folder STREQUAL "video")  # included with their folder's name
    set(tool_header_${folder} tools/${folder}/${header})
  else()
    set(tool_header_${folder} tools/${header})
  endif()
endforeach()

set(tool_probes_to_build)
set(tool_probes_to_fail)
foreach(layer IN LISTS kelvane_tool_layers)
  separate_arguments(layer)
  list(POP_FRONT layer lib folder)
  foreach(other IN LISTS kelvane_tool_folders)
    if(other IN_LIST layer)
      continue()  # below: the library's own build shows these are reached
    endif()
    set(header ${tool_header_${other}})
    string(MAKE_C_IDENTIFIER "probe_${lib}_${header}" probe)
    add_library(${probe} OBJECT EXCLUDE_FROM_ALL probe.cpp)
    # What the library's sources see through its links, not the tests' source root.
    set_target_properties(${probe} PROPERTIES INCLUDE_DIRECTORIES "")
    target_link_libraries(${probe} PRIVATE ${lib})
    target_compile_definitions(${probe} PRIVATE "KELVANE_PROBE_HEADER=\"${header}\"")
    if(other STREQUAL folder)
      list(APPEND tool_probes_to_build ${probe})
    else()
      list(APPEND tool_probes_to_fail "${probe}=${header}")
    endif()
  endforeach()
endforeach()

add_test(NAME tool_layering_check
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DLOWER_FOLDERS=tools "-DMUST_BUILD=${tool_probes_to_build}"
          "-DMUST_FAIL=${tool_probes_to_fail}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/check_layering.cmake)
set_tests_properties(tool_layering_check PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
