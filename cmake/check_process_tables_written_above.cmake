# Fails when code below the window names the writable element table or number format (or calls
# the setter of the user's decimal separator). Both are
# the process's configuration, read everywhere through read-only views (model/element_table.h,
# model/number_text.h); their writable names, declared in fileio/forms/process_tables.h, are
# defined beside those views, below the window, as the views must bind to them in every
# program. So the link check cannot keep headless code from them, and this check does: the
# window (mainwindow/, the forms/ folders), the programs' mains, the tests, fuzzers and
# benchmarks may write them, and the views' own .cpp files define them.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
file(STRINGS "${SOURCE_DIR}/fileio/forms/process_tables.h" declared REGEX "^extern ")
set(names "")
foreach(d IN LISTS declared)
  string(REGEX REPLACE "^.*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*);.*$" "\\1" name "${d}")
  list(APPEND names "${name}")
endforeach()
# And the setters declared there beside them.
file(STRINGS "${SOURCE_DIR}/fileio/forms/process_tables.h" setters REGEX "^void [A-Za-z_]+\\(")
foreach(d IN LISTS setters)
  string(REGEX REPLACE "^void ([A-Za-z_][A-Za-z0-9_]*)\\(.*$" "\\1" name "${d}")
  list(APPEND names "${name}")
endforeach()
if(NOT names)
  message(FATAL_ERROR "fileio/forms/process_tables.h declares no writable table")
endif()
list(JOIN names "|" names)
set(window "^(mainwindow|ui|apps)/|(^|/)(forms|tests|fuzz|bench)/")
# A member of the same name (entry.ElementEntries) or a quoted key is not the table.
qv_code_lines_matching(lines "${window}|^model/(element_table|number_text)\\.cpp$"
                       "(^|[^A-Za-z0-9_.>:\"])(model::)?(${names})([^A-Za-z0-9_\"]|$)")
qv_refuse_lines("${lines}" "The element table or the number format written below the window")
message(STATUS "Only the window side writes the element table and the number format")
