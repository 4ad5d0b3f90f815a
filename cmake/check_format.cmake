# Fails when a C++ source or header of the tree is not in the shape .clang-format gives it, and
# names each such file with clang-format's first complaint in it. A file that needs a layout of
# its own (a table lined up by hand) says so inside "// clang-format off" and "on".
# SOURCE_DIR is the tree looked at (a sample tree in the check's own test); CLANG_FORMAT the
# program, found on the path when not given.
cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)
if(NOT CLANG_FORMAT)
  find_program(CLANG_FORMAT NAMES clang-format-14 clang-format)
endif()
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "skipped: clang-format is not installed (Debian package clang-format)")
endif()
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(checked "")
foreach(f IN LISTS files)
  # Build folders and the other checks' sample trees (each shaped to show its own fault) are
  # not the suite's code.
  if(f MATCHES "^(build[^/]*|\\.git)/|^cmake/tests/")
    continue()
  endif()
  list(APPEND checked "${f}")
endforeach()
list(SORT checked)
set(bad "")
set(seen "")
set(style "--style=file:${CMAKE_CURRENT_LIST_DIR}/../.clang-format")
# A few hundred files to a call keeps the command line short and the run quick.
list(LENGTH checked count)
set(start 0)
while(start LESS count)
  list(SUBLIST checked ${start} 200 part)
  math(EXPR start "${start} + 200")
  execute_process(COMMAND "${CLANG_FORMAT}" ${style} --dry-run ${part}
                  WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_QUIET ERROR_VARIABLE complaints
                  RESULT_VARIABLE status)
  string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: (warning|error): [^\n]+" lines "${complaints}")
  foreach(line IN LISTS lines)
    # The first place in each file is enough to find it.
    string(REGEX REPLACE "^([^:]+):([0-9]+):.*$" "\\1" file "${line}")
    if(NOT file IN_LIST seen)
      list(APPEND seen "${file}")
      string(REGEX REPLACE "^([^:]+):([0-9]+):.*$" "\\1:\\2" shown "${line}")
      list(APPEND bad "${shown}")
    endif()
  endforeach()
  if(NOT status EQUAL 0 AND NOT lines)
    message(FATAL_ERROR "${CLANG_FORMAT} failed (${status}):\n${complaints}")
  endif()
endwhile()
if(bad)
  list(JOIN bad "\n  " list)
  message(FATAL_ERROR "Not in the tree's format (clang-format -i FILE mends it):\n  ${list}\n")
endif()
