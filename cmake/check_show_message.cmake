# Fails on a message box shown from below the window: headless code reports through its
# return value or a typed exception, and the windows, batch modes and console programs show
# or print it. The windows (forms/, mainwindow/, ui/), the programs' mains, the tests and the
# message routine itself (model/messages.*) may show one.
# The files that still show one are listed in LEFT ("path count" a line) while they are moved
# over: a file not on the list, or with more calls than listed, fails; so does one with fewer,
# so that the list is lowered with the code and can only shrink.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
qv_code_lines_matching(lines
                       "(^|/)(forms|tests|fuzz)/|^(mainwindow|ui|apps|bench)/|^model/messages\\.(h|cpp)$"
                       "(^|[^A-Za-z0-9_])ShowMessage[ \t]*\\(")
set(counted "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ":[0-9]+: .*$" "" f "${line}")
  if(NOT DEFINED "calls_${f}")
    set("calls_${f}" 0)
    list(APPEND counted "${f}")
  endif()
  math(EXPR "calls_${f}" "${calls_${f}} + 1")
endforeach()
set(listed "")
if(EXISTS "${LEFT}")
  file(STRINGS "${LEFT}" entries REGEX "^[^#]")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^([^ ]+) +([0-9]+)$")
      set("left_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
      list(APPEND listed "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
set(bad "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ":[0-9]+: .*$" "" f "${line}")
  if(NOT DEFINED "left_${f}" OR calls_${f} GREATER left_${f})
    list(APPEND bad "${line}")
  endif()
endforeach()
foreach(f IN LISTS listed)
  set(now 0)
  if(DEFINED "calls_${f}")
    set(now "${calls_${f}}")
  endif()
  if(now LESS left_${f})
    list(APPEND bad "${f}: ${now} calls left of ${left_${f}} listed: lower the list")
  endif()
endforeach()
qv_refuse_lines("${bad}" "A message box shown below the window")
