# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DLOWER_FOLDERS=a;b -DMUST_BUILD=target
#       -DMUST_FAIL=target=header;... -P check_layering.cmake

# A relative path would step around the include roots: no lower layer uses one.
foreach(folder IN LISTS LOWER_FOLDERS)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} relative REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\.")
    if(relative)
      message(FATAL_ERROR "${source} includes a header by a relative path (\"../\")")
    endif()
  endforeach()
endforeach()
function(build_probe target result_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

build_probe(${MUST_BUILD} result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${MUST_BUILD} should compile but did not:\n${output}")
endif()

foreach(probe IN LISTS MUST_FAIL)
  string(REPLACE "=" ";" parts "${probe}")
  list(GET parts 0 target)
  list(GET parts 1 header)
  build_probe(${target} result output)
  string(REGEX REPLACE "([.+])" "\\\\\\1" header_regex "${header}")
  if(result EQUAL 0)
    message(FATAL_ERROR "${target} compiled: a lower layer can include ${header}")
  elseif(NOT output MATCHES "${header_regex}(: No such file|' file not found)")
    message(FATAL_ERROR "${target} failed, but not for want of ${header}:\n${output}")
  endif()
endforeach()
list(LENGTH MUST_FAIL count)
message(STATUS "${count} includes against the layering fail to compile")
