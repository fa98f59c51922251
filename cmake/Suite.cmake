# Build settings and helper functions shared by every folder of the suite.

add_compile_options(-Wall -Wextra)
if(HQ_WERROR)
  add_compile_options(-Werror)
endif()

if(HQ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(HQ_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Folder that holds the programs and shared libraries of a build, so that
# the program-folder lookup finds its neighbours the same way as after
# installation.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# hq_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...])
# One GoogleTest executable; every test case becomes one CTest test.
# Window tests carry the label "gui"; stream tests for the ThreadSanitizer
# run carry the label "threads".
function(hq_add_test name)
  if(NOT HQ_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(props TIMEOUT 300)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${props})
endfunction()

# hq_add_fuzzer(<name> SOURCES ... [LIBS ...])
# A libFuzzer target, built only with HQ_FUZZ (clang).  .ci/run runs every
# target listed in <build>/fuzz_targets.txt for a fixed time.
function(hq_add_fuzzer name)
  if(NOT HQ_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_property(GLOBAL APPEND PROPERTY HQ_FUZZ_TARGETS ${name})
endfunction()

function(hq_write_fuzz_list)
  get_property(targets GLOBAL PROPERTY HQ_FUZZ_TARGETS)
  set(text "")
  foreach(t IN LISTS targets)
    string(APPEND text "${CMAKE_BINARY_DIR}/fuzz/${t}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${text}")
endfunction()

# hq_add_benchmark(<name> SOURCES ... [LIBS ...]): built, never run by CTest.
function(hq_add_benchmark name)
  if(NOT HQ_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
