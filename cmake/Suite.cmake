# Build settings and helper functions shared by every folder of the suite.

add_compile_options(-Wall -Wextra)
if(HQ_WERROR)
  add_compile_options(-Werror)
endif()

if(HQ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(HQ_FUZZ)
  # Every library carries the fuzzer's coverage instrumentation, so a fuzz
  # target sees the code it drives, not just its own harness; only the fuzz
  # targets link the fuzzer's main (hq_add_fuzzer).
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
if(HQ_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# hq_require(<found variable> <what> <Debian package> [<how to build without>]):
# stops the configure when a package the build needs was not found, naming
# it and the Debian package that brings it (tools/packages.txt installs
# them all).
function(hq_require found what package)
  if(NOT ${found})
    set(text "${what} not found: install the Debian package ${package} (tools/packages.txt)")
    if(ARGN)
      string(APPEND text ", or configure with ${ARGN}")
    endif()
    message(FATAL_ERROR "${text}")
  endif()
endfunction()

# Folder that holds the programs and shared libraries of a build, so that
# the program-folder lookup finds its neighbours the same way as after
# installation.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The home the tests run with: nothing a test (or the toolkit under it)
# keeps for its user lands in the home of whoever runs the tests.  Test
# programs of hq_add_test set it themselves (testsupport/TestHome.cpp of
# foundation/core); other tests get HQ_TEST_ENVIRONMENT.
set(HQ_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(HQ_TEST_ENVIRONMENT "HOME=${HQ_TEST_HOME};XDG_CONFIG_HOME=${HQ_TEST_HOME}/.config"
    "XDG_DATA_HOME=${HQ_TEST_HOME}/.local/share;XDG_CACHE_HOME=${HQ_TEST_HOME}/.cache")

# hq_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...])
# One GoogleTest executable; every test case becomes one CTest test.
# Window tests carry the label "gui" (and run one at a time on the shared
# display); stream tests for the ThreadSanitizer run carry the label "threads".
function(hq_add_test name)
  if(NOT HQ_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/foundation/core/testsupport/TestHome.cpp)
  target_compile_definitions(${name} PRIVATE HQ_TEST_HOME="${HQ_TEST_HOME}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(props TIMEOUT 300)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if("threads" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY HQ_THREAD_TEST_TARGETS ${name})
  endif()
  # Window tests share one display (its screen, its clipboard): they run one
  # at a time, so that none reads another's windows or clipboard data.
  if("gui" IN_LIST T_LABELS)
    list(APPEND props RESOURCE_LOCK hq_display)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${props})
endfunction()

# hq_add_fuzzer(<name> SOURCES ... [LIBS ...] [INCLUDES ...])
# A libFuzzer target, built only with HQ_FUZZ (clang), that links the
# libraries it drives (all of them carry coverage instrumentation in that
# build); INCLUDES adds include folders of its own.  .ci/run runs every
# target listed in <build>/fuzz_targets.txt for a fixed time, seeded from
# fuzz/seeds/<name>.
function(hq_add_fuzzer name)
  if(NOT HQ_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${F_INCLUDES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_property(GLOBAL APPEND PROPERTY HQ_FUZZ_TARGETS ${name})
endfunction()

# Writes <build>/fuzz_targets.txt (the fuzz targets) and
# <build>/thread_test_targets.txt (the test programs labelled "threads"),
# so .ci/run builds and runs just those in its fuzz and ThreadSanitizer
# builds.
function(hq_write_fuzz_list)
  get_property(targets GLOBAL PROPERTY HQ_FUZZ_TARGETS)
  set(text "")
  foreach(t IN LISTS targets)
    string(APPEND text "${t}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${text}")
  get_property(targets GLOBAL PROPERTY HQ_THREAD_TEST_TARGETS)
  set(text "")
  foreach(t IN LISTS targets)
    string(APPEND text "${t}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/thread_test_targets.txt "${text}")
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
  # BenchRatios.h: the main that prints the ratios of compared cases.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tools/bench)
endfunction()

# Installation (cmake --install).  The programs go side by side into bin,
# where each finds the others and looks up its data first; the shared codec
# libraries into the library folder, found through the programs' run path;
# read-only data ("RecPlay.bin", "HqCont.ROM", "roms.hqw" ...) into
# share/hq7, the installed data folder of the program-folder lookup.
# hq_export_only(<target> <version script>): a shared library that exports
# the C entry points its version script names and nothing else, not even
# the symbols of the static libraries linked into it.
function(hq_export_only target map)
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map})
  target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,--exclude-libs,ALL)
endfunction()

# Each target is installed once, whichever folder asks first.
include(GNUInstallDirs)
set(HQ_INSTALL_DATA_DESTINATION share/hq7)

function(_hq_install_once target out)
  get_property(done GLOBAL PROPERTY HQ_INSTALLED_TARGETS)
  if(target IN_LIST done)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set_property(GLOBAL APPEND PROPERTY HQ_INSTALLED_TARGETS ${target})
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# hq_install_programs(<target>...): executables into bin.
function(hq_install_programs)
  foreach(t IN LISTS ARGN)
    _hq_install_once(${t} fresh)
    if(fresh)
      set_target_properties(${t} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
      install(TARGETS ${t} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
endfunction()

# hq_install_libraries(<target>...): shared libraries into the library folder.
function(hq_install_libraries)
  foreach(t IN LISTS ARGN)
    _hq_install_once(${t} fresh)
    if(fresh)
      install(TARGETS ${t} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    endif()
  endforeach()
endfunction()

# hq_install_data(<file>...): read-only data of the installation.
function(hq_install_data)
  install(FILES ${ARGN} DESTINATION ${HQ_INSTALL_DATA_DESTINATION})
endfunction()

# hq_install_existing(PROGRAMS <target>... LIBRARIES <target>...): installs
# those of the named targets that this configuration builds.
function(hq_install_existing)
  cmake_parse_arguments(I "" "" "PROGRAMS;LIBRARIES" ${ARGN})
  foreach(t IN LISTS I_PROGRAMS)
    if(TARGET ${t})
      hq_install_programs(${t})
    endif()
  endforeach()
  foreach(t IN LISTS I_LIBRARIES)
    if(TARGET ${t})
      hq_install_libraries(${t})
    endif()
  endforeach()
endfunction()

# hq_install_desktop_entry(<target> NAME <name> COMMENT <text> ICON <png>
#                          [MIMETYPE <type>...]):
# a menu entry that starts the installed program, with its icon.  The entry
# is written at install time so that it names the prefix actually used.
# With MIMETYPE the program opens files of those types: the file manager
# passes the file on the command line.  The programs stand under Sound &
# Video: "Audio" is valid only beside its main category "AudioVideo", and a
# second main category would list them twice.
function(hq_install_desktop_entry target)
  cmake_parse_arguments(D "" "NAME;COMMENT;ICON" "MIMETYPE" ${ARGN})
  set(text "[Desktop Entry]\nType=Application\nName=${D_NAME}\nComment=${D_COMMENT}\n")
  if(D_MIMETYPE)
    string(JOIN ";" types ${D_MIMETYPE})
    string(APPEND text "Exec=@PREFIX@/${CMAKE_INSTALL_BINDIR}/${target} %f\nMimeType=${types};\n")
  else()
    string(APPEND text "Exec=@PREFIX@/${CMAKE_INSTALL_BINDIR}/${target}\n")
  endif()
  string(APPEND text "Icon=${target}\n")
  string(APPEND text "Terminal=false\nCategories=AudioVideo;Audio;\n")
  install(CODE "
    set(entry \"${text}\")
    string(REPLACE \"@PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" entry \"\${entry}\")
    set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${target}.desktop\")
    message(STATUS \"Installing: \${file}\")
    file(WRITE \"\${file}\" \"\${entry}\")")
  if(D_ICON)
    install(FILES ${D_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
            RENAME ${target}.png)
  endif()
endfunction()

# hq_install_mime_type(<type> COMMENT <text> GLOB <pattern> NAME <file name>):
# a shared-mime-info type for one of the suite's document kinds, installed
# as <datadir>/mime/packages/<file name>.xml.  The desktop database and the
# MIME cache are refreshed when their tools are there (a DESTDIR staging
# install leaves that to the package).
function(hq_install_mime_type type)
  cmake_parse_arguments(M "" "COMMENT;GLOB;NAME" "" ${ARGN})
  set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
  string(APPEND xml "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n")
  string(APPEND xml "  <mime-type type=\"${type}\">\n    <comment>${M_COMMENT}</comment>\n")
  string(APPEND xml "    <glob pattern=\"${M_GLOB}\"/>\n  </mime-type>\n</mime-info>\n")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${M_NAME}.xml)
  file(WRITE ${file} "${xml}")
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(CODE "
    if(NOT DEFINED ENV{DESTDIR} OR \"\$ENV{DESTDIR}\" STREQUAL \"\")
      find_program(HQ_UPDATE_MIME update-mime-database)
      if(HQ_UPDATE_MIME)
        execute_process(COMMAND \${HQ_UPDATE_MIME} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\"
                        OUTPUT_QUIET ERROR_QUIET)
      endif()
      find_program(HQ_UPDATE_DESKTOP update-desktop-database)
      if(HQ_UPDATE_DESKTOP)
        execute_process(COMMAND \${HQ_UPDATE_DESKTOP} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
                        OUTPUT_QUIET ERROR_QUIET)
      endif()
    endif()")
endfunction()
