# Fails when code prints a partial charge as a number of its own rather than through the exact
# rounding (model/exact_charges.h: exactChargeUnits, chargeUnitsText, exactChargeTexts), which
# makes each molecule's charges sum to its whole charge in the file: a charge rounded on its own,
# atom by atom, leaves a cell of many molecules with a net charge that the MD programs warn about.
# A line is named when it holds an atom's charge (`.charge`, `->charge`, `getPartialCharge()`,
# `charges[...]`) and a number's text is made on it or on the line before (FormatDot, Format,
# FormatString, FloatToStr..., fixedField, fixed(, printfFixed, to_chars, to_string, <<). A file
# that prints charges of another kind (a whole molecule's charge, a label on the screen, a
# message) stands in LIST with its reason; a listed file that prints none is named too, so that
# it comes off the list. The rounding itself, the tests, the fuzz targets and the benchmarks are
# not looked at.
# SOURCE_DIR is the tree looked at, LIST the list of exceptions (a sample tree and its own list
# in the check's own test).
cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)
set(allowed "(^|/)(tests|fuzz|bench)/|^model/exact_charges\\.(h|cpp)$")
set(charge "(\\.|->)charge([^A-Za-z0-9_]|$)|[Pp]artialCharge\\(\\)|(^|[^A-Za-z0-9_])charges<")
set(number "FloatToStr|Format(Dot|String|Float[A-Za-z]*)?[ \t]*\\(|fixedField|printfFixed|(^|[^A-Za-z0-9_])fixed[ \t]*\\(|to_chars|to_string|<<")
set(rounding "chargeUnitsText|exactCharge|chargeTexts")

include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
qv_listed_paths(listed "${LIST}")

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(hits "")
foreach(f IN LISTS files)
  if(f MATCHES "^(build|\\.git|cmake)/" OR f MATCHES "${allowed}")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${f}" text)
  if(NOT text MATCHES "charge|Charge")
    continue()
  endif()
  # One list item per line: brackets become angle brackets and ";" a blank, so that a CMake
  # list neither groups nor splits on them.
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  string(REGEX REPLACE "[;\\]" " " text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(lineNumber 0)
  set(previous "")
  foreach(line IN LISTS lines)
    math(EXPR lineNumber "${lineNumber} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "${charge}" AND NOT code MATCHES "${rounding}" AND
       (code MATCHES "${number}" OR previous MATCHES "${number}"))
      string(STRIP "${line}" shown)
      list(APPEND hits "${f}:${lineNumber}: ${shown}")
    endif()
    set(previous "${code}")
  endforeach()
endforeach()
qv_unlisted_failure(failure "${hits}" "${listed}" "Charges printed around model/exact_charges.h"
                    "Listed, but printing no charge (to come off the list)")
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
