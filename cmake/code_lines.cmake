# Shared by the source checks run as tests: the lines of code that match a pattern in the tree's
# .h and .cpp files, as "file:line: text". Comments are cut before matching (a comment may speak
# of what the code must not do); the build, git's folder, the checks' own sample trees under
# cmake/ and the files matching `allowed` are skipped.
function(qv_code_lines_matching out allowed pattern)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
  set(found "")
  foreach(f IN LISTS files)
    if(f MATCHES "^(build|\\.git|cmake)/" OR f MATCHES "${allowed}")
      continue()
    endif()
    qv_file_lines_matching(lines "${f}" "${pattern}")
    list(APPEND found ${lines})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The same for the one file `f` (relative to SOURCE_DIR).
function(qv_file_lines_matching out f pattern)
  set(found "")
  file(READ "${SOURCE_DIR}/${f}" text)
  if(text MATCHES "${pattern}")
    # One list item per line: the characters a CMake list would split on or group by go first.
    string(REGEX REPLACE "[][;\\]" " " text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      string(REGEX REPLACE "//.*$" "" code "${line}")
      if(code MATCHES "${pattern}")
        string(STRIP "${line}" shown)
        list(APPEND found "${f}:${number}: ${shown}")
      endif()
    endforeach()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Stops the check with `message` and the lines, one per line, when there are any.
function(qv_refuse_lines lines message)
  if(lines)
    list(LENGTH lines count)
    list(JOIN lines "\n  " shown)
    message(FATAL_ERROR "${message} (${count} lines):\n  ${shown}\n")
  endif()
endfunction()
