# kelvane_version_library(TARGET)
# The version is written once, as the four numbers of project(VERSION major.minor.bug-fix.build).
# TARGET is an interface library whose include root holds version/kelvane_version.h made from
# them; whatever shows the version links it.
function(kelvane_version_library target)
  if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "project(VERSION ${PROJECT_VERSION}): the effect's version word needs "
                        "four numbers, major.minor.bug-fix.build")
  endif()
  set(root ${CMAKE_BINARY_DIR}/generated/version_root)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/kelvane_version.h.in ${root}/version/kelvane_version.h
                 @ONLY)
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${root})
  set(KELVANE_VERSION_ROOT ${root} PARENT_SCOPE)
endfunction()
