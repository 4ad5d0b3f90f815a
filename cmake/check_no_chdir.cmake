# Fails when a library below the main window changes the process's working directory, or
# asks the window to through a hook. The working directory belongs to the program: a library
# passes folders as paths and starts outside programs in a folder of their own, and a routine
# whose folder the window's later commands should follow returns it; the window enters it
# (ui::EnterWorkingFolder).
# The programs' mains, the main window, the window layer's one entry, the tests and the fuzz
# targets may change it; so may the child side of the process spawner, between fork and exec.
# SOURCE_DIR is the tree looked at (a sample tree in the check's own test).
cmake_policy(SET CMP0007 NEW)
set(allowed "^(apps|mainwindow|bench)/|(^|/)(tests|fuzz)/|^platform/spawn\\.cpp$|^ui/working_folder\\.cpp$")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(bad "")
foreach(f IN LISTS files)
  if(f MATCHES "^(build|\\.git|cmake)/")
    continue()
  endif()
  # The hook that once moved the working directory for a library stays gone, in the tests too.
  file(STRINGS "${SOURCE_DIR}/${f}" hooks REGEX "workInFolder")
  foreach(line IN LISTS hooks)
    # A ";" splits a line into list items; only the items that name the hook are shown.
    if(line MATCHES "workInFolder")
      string(STRIP "${line}" shown)
      list(APPEND bad "${f}: ${shown}")
    endif()
  endforeach()
  if(f MATCHES "${allowed}")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${f}" hits REGEX "current_path[ \t]*\\([^)]|chdir[ \t]*\\(")
  foreach(line IN LISTS hits)
    # Reading the folder (current_path() or current_path(ec)) changes nothing.
    string(REGEX REPLACE "current_path[ \t]*\\([ \t]*(ec|error|err)?[ \t]*\\)" "" rest "${line}")
    if(rest MATCHES "current_path[ \t]*\\(|chdir[ \t]*\\(")
      string(STRIP "${line}" shown)
      list(APPEND bad "${f}: ${shown}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " list)
  message(FATAL_ERROR "The working directory changed by a library, or asked of the window:\n  ${list}\n")
endif()
