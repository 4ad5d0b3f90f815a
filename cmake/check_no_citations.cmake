# Fails when the code, its comments, test names, build files or scripts point at planning
# documents outside the tree instead of saying what the code does and why: numbered section
# references, piece and ticket numbers, those documents and the notes beside them by name, or
# the names of the source checks registered here. A file name doing so fails as well.
# Only the specific forms are refused: "part of", "spectrum", "specific", a ProcessSpec named
# `spec`, GROMACS's "parts" and the Parts files (".xjy") are ordinary words of this system.
# Everywhere in a line, code and text alike:
set(anywhere
    "(^|[^A-Za-z0-9_])Parts? [0-9]+([^A-Za-z0-9_]|$)"
    "(^|[^A-Za-z0-9_])Parts?'s?([^A-Za-z0-9_]|$)"
    "Part_?[0-9]+_[0-9]+"
    "(^|[^A-Za-z0-9])[Pp]ieces?[-_ ]?[0-9]+|Pieces?_?[0-9]+"
    "(^|[^A-Za-z0-9])[Ii]ssues?[-_ ]?#?[0-9]+|Issues?_?[0-9]+"
    "(^|[^A-Za-z0-9_])(INDEX|overview|services-[0-9]+|delphi-runtime|style)\\.md")
# In C++ sources and scripts (the build files register the checks under these names):
set(in_sources "(^|[^A-Za-z0-9_])(layering\\.[a-z]|not_built\\.hook)")
# In comments, with quoted and `marked` names taken out first (a tool's own words or a
# variable may say "spec"):
set(in_comments
    "(^|[^A-Za-z0-9_])[Tt]he Parts?([^A-Za-z0-9_]|$)"
    "(^|[^A-Za-z0-9_])[Ss]pec(s|ification|ifications)?([^A-Za-z0-9_]|$)")
# What the Parts-file feature is called, removed before the comment patterns are tried.
set(own_words "Parts? files?|Parts\\(")

set(in_names ${anywhere} "(^|[-_.])[Ss]pec(ification)?([-_.]|$)")

# Whether `text` matches one of the patterns that follow it (a CMake expression holds at most
# nine groups, so the lists stay lists).
function(qv_matches_any out text)
  foreach(p IN LISTS ARGN)
    if(text MATCHES "${p}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The build folders are left out before the walk: they hold far more files than the tree.
file(GLOB tops RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(files "")
foreach(top IN LISTS tops)
  if(top MATCHES "^(build[^/]*|\\.git)$")
    continue()
  elseif(IS_DIRECTORY "${SOURCE_DIR}/${top}")
    file(GLOB_RECURSE below RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${top}/*")
    list(APPEND files ${below})
  else()
    list(APPEND files "${top}")
  endif()
endforeach()

set(found "")
foreach(f IN LISTS files)
  if(f MATCHES "^cmake/tests/|^cmake/check_no_citations\\.cmake$")
    continue()
  endif()
  get_filename_component(name "${f}" NAME)
  qv_matches_any(hit "${name}" ${in_names})
  if(hit)
    list(APPEND found "${f}: the file's name")
  endif()
  if(f MATCHES "\\.(h|cpp|sh|py)$")
    set(everywhere ${anywhere} "${in_sources}")
  else()
    set(everywhere ${anywhere})
  endif()
  if(f MATCHES "\\.(h|cpp)$")
    set(comment "//.*$|/\\*.*$|^[ \t]*\\*([ \t].*)?$")
  elseif(f MATCHES "(\\.(cmake|sh|py)|(^|/)CMakeLists\\.txt)$")
    set(comment "#.*$")
  else()
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${f}" text)
  # Most files hold none of the words: only those that might are read line by line.
  qv_matches_any(maybe "${text}" ${everywhere} "[Tt]he Part|[Ss]pec")
  if(NOT maybe)
    continue()
  endif()
  # One list item per line: the characters a CMake list would split on or group by go first.
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REGEX REPLACE "[;\\]" " " text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    set(remark "")
    if(line MATCHES "${comment}")
      string(REGEX MATCH "${comment}" remark "${line}")
      string(REGEX REPLACE "\"[^\"]*\"|`[^`]*`|${own_words}" " " remark "${remark}")
    endif()
    # The file names of the outside corpus (cclib's regression set names many after its own
    # tracker's threads) are its names, not ours.
    string(REGEX REPLACE "\"regression/[^\"]*\"" "\"\"" line_checked "${line}")
    qv_matches_any(hit "${line_checked}" ${everywhere})
    if(NOT hit)
      qv_matches_any(hit "${remark}" ${in_comments})
    endif()
    if(hit)
      string(STRIP "${line}" shown)
      list(APPEND found "${f}:${number}: ${shown}")
    endif()
  endforeach()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
qv_refuse_lines("${found}" "Outside documents or checks cited")
