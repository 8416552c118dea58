# dovi_add_test(NAME source... LIBS lib...)
# One Qt Test executable registered with CTest, offscreen and in a fixed locale, with a cache folder of
# its own (template copies land there; test runs of other builds must not meet in the user's one).
function(dovi_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE dovi_test_support Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/cache/${name}"
    TIMEOUT 600)
endfunction()
