# Fails when a library below the main window names the current file (model::CurrentFile, its
# parts, the saved copies or SplitCurrentFile). The current file is the window's state: a
# library takes the path it works on as an argument and returns a new one for the window to
# make current after a success, so a failed read or run cannot leave a half-changed name.
# The main window, which defines them (mainwindow/current_file.*), and the tests may use them.
cmake_policy(SET CMP0007 NEW)
set(allowed "^mainwindow/|(^|/)tests/")
set(names "CurrentFile|CurrentFolder|CurrentFileName|CurrentBaseName|CurrentExt|CurrentDir|SavedCurrentFile|SavedCurrentFile2|SplitCurrentFile")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(bad "")
foreach(f IN LISTS files)
  if(f MATCHES "^(build|\\.git|cmake)/" OR f MATCHES "${allowed}")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${f}" text)
  if(NOT text MATCHES "(${names})")
    continue()
  endif()
  # One list item per line: the characters a CMake list would split on or group by go first.
  string(REGEX REPLACE "[][;\\]" " " text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # A comment may speak of the window's current file; only code counts.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "(^|[^A-Za-z0-9_])(${names})([^A-Za-z0-9_]|$)")
      string(STRIP "${line}" shown)
      list(APPEND bad "${f}:${number}: ${shown}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(LENGTH bad count)
  list(JOIN bad "\n  " list)
  message(FATAL_ERROR "The current file used below the main window (${count} lines):\n  ${list}\n")
endif()
