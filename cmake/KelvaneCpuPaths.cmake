# The processor paths (platform/cpu_path.h has the same list, with what each needs of the
# processor): one line each, the path's name and its instruction-set flags.
set(KELVANE_CPU_PATHS)
macro(kelvane_cpu_path name)
  list(APPEND KELVANE_CPU_PATHS ${name})
  set(KELVANE_CPU_PATH_FLAGS_${name} ${ARGN})
endmacro()
kelvane_cpu_path(baseline)
kelvane_cpu_path(avx2 -mavx2 -mfma)
kelvane_cpu_path(avx512 -mavx2 -mfma -mavx512f -mavx512bw -mavx512dq -mavx512vl -mprefer-vector-width=512)

# kelvane_add_cpu_path_sources(TARGET target FOLDER folder SOURCES source... [LIBS lib...])
# Compiles the sources once per processor path into `target`: each copy with that path's
# instruction-set flags and KELVANE_PATH_NS naming its namespace. Per-file flags and explicit
# tables instead of function clones, which PE files do not have. The one way any kernel gets a
# processor path (docs/simd.md).
function(kelvane_add_cpu_path_sources)
  cmake_parse_arguments(P "" "TARGET;FOLDER" "SOURCES;LIBS" ${ARGN})
  foreach(path IN LISTS KELVANE_CPU_PATHS)
    set(objects ${P_TARGET}_${path})
    add_library(${objects} OBJECT ${P_SOURCES})
    target_compile_definitions(${objects} PRIVATE KELVANE_PATH_NS=${path})
    target_compile_options(${objects} PRIVATE ${KELVANE_CPU_PATH_FLAGS_${path}})
    kelvane_layer(${objects} ${P_FOLDER})  # the target's own include root (cmake/KelvaneLayers.cmake)
    if(P_LIBS)
      target_link_libraries(${objects} PRIVATE ${P_LIBS})
    endif()
    target_sources(${P_TARGET} PRIVATE $<TARGET_OBJECTS:${objects}>)
  endforeach()
endfunction()
