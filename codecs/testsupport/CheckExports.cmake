# Fails unless the shared library LIB defines exactly the dynamic symbols
# listed (comma-separated) in EXPECTED, with plain C names.
#   cmake -DNM=<nm> -DLIB=<library> -DEXPECTED=a,b,c -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIB}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIB}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ ]+)$")
    list(APPEND found "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT found)
string(REPLACE "," ";" expected "${EXPECTED}")
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "${LIB} exports\n  ${found}\nexpected exactly\n  ${expected}")
endif()
message(STATUS "exports of ${LIB}: ${found}")
