# Installs the suite into a staging folder (DESTDIR) and checks every menu
# entry it installs with desktop-file-validate.  Run by CTest as
#   cmake -DBUILD=<build dir> -DSTAGE=<folder> -DVALIDATOR=<program> -P ...
if(NOT VALIDATOR)
  message(FATAL_ERROR "desktop-file-validate not found: install the package desktop-file-utils")
endif()
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix /usr
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installing into ${STAGE} failed: ${err}")
endif()
file(GLOB entries "${STAGE}/usr/share/applications/*.desktop")
if(NOT entries)
  message(FATAL_ERROR "no desktop entry was installed")
endif()
set(failed "")
foreach(entry IN LISTS entries)
  execute_process(COMMAND "${VALIDATOR}" "${entry}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  get_filename_component(name "${entry}" NAME)
  # The validator exits non-zero on most errors, but prints some (those it
  # calls "will be fatal in the future") and still exits 0: both fail the
  # entry.  Warnings and hints are printed only.
  if(NOT rc EQUAL 0 OR out MATCHES "error:")
    list(APPEND failed "${name}")
    message("${name}:\n${out}")
  else()
    message(STATUS "${name}: valid\n${out}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "desktop entries that do not validate: ${failed}")
endif()
file(REMOVE_RECURSE "${STAGE}")
