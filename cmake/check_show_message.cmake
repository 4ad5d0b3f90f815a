# Fails on a message box shown from below the window: headless code reports through its
# return value or a typed exception, and the windows, batch modes and console programs show
# or print it. The windows (forms/, mainwindow/, ui/), the programs' mains, the tests and the
# message routine itself (model/messages.*) may show one.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
qv_code_lines_matching(lines
                       "(^|/)(forms|tests|fuzz)/|^(mainwindow|ui|apps|bench)/|^model/messages\\.(h|cpp)$"
                       "(^|[^A-Za-z0-9_])ShowMessage[ \t]*\\(")
qv_refuse_lines("${lines}" "A message box shown below the window")
