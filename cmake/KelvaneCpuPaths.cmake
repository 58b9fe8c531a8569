# kelvane_add_cpu_path_sources(TARGET target FOLDER folder SOURCES source... [LIBS lib...])
# Compiles the sources once per processor path (see platform/cpu_path.h) into `target`: each
# copy with that path's instruction-set flags and KELVANE_PATH_NS naming its namespace. Per-file
# flags and explicit tables instead of function clones, which PE files do not have.
set(KELVANE_CPU_PATHS baseline avx2 avx512)
set(KELVANE_CPU_PATH_FLAGS_baseline "")
set(KELVANE_CPU_PATH_FLAGS_avx2 -mavx2 -mfma)
set(KELVANE_CPU_PATH_FLAGS_avx512
  -mavx2 -mfma -mavx512f -mavx512bw -mavx512dq -mavx512vl -mprefer-vector-width=512)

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
