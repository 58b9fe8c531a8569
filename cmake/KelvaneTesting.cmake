# kelvane_add_test(NAME SOURCES a.cpp... [LIBS lib...] [NEEDS_EFFECT])
# One GoogleTest program per call, registered with CTest as one test. Programs that load
# the effect through the host simulator say NEEDS_EFFECT so the library is built first;
# they find it beside themselves (see host/effect_path.h).
function(kelvane_add_test name)
  cmake_parse_arguments(T "NEEDS_EFFECT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  if(T_NEEDS_EFFECT)
    add_dependencies(${name} Kelvane)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "WINEDEBUG=-all" TIMEOUT 900)
endfunction()
