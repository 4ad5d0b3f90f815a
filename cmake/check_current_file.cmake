# Fails when a library below the main window names the current file (model::CurrentFile, its
# parts, the saved copies or SplitCurrentFile). The current file is the window's state: a
# library takes the path it works on as an argument and returns a new one for the window to
# make current after a success, so a failed read or run cannot leave a half-changed name.
# The main window, which defines them (mainwindow/current_file.*), and the tests may use them.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
set(names "CurrentFile|CurrentFolder|CurrentFileName|CurrentBaseName|CurrentExt|CurrentDir|SavedCurrentFile|SavedCurrentFile2|SplitCurrentFile")
qv_code_lines_matching(bad "^mainwindow/|(^|/)tests/"
                       "(^|[^A-Za-z0-9_])(${names})([^A-Za-z0-9_]|$)")
qv_refuse_lines("${bad}" "The current file used below the main window")
