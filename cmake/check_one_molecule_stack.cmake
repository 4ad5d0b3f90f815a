# Fails when a molecule file is read or written beside the one stack (molfile/): a line of code
# outside it that names a MOL2 section ("@<TRIPOS>" and any section, or the short "@MOLECULE",
# "@ATOM", "@BOND"), a PDB atom record ("ATOM  " with its blanks, "HETATM", or "ATOM" compared
# with a line's start) or an MDL property or table line ("M  END", "M  CHG", "M  RAD", "M  ISO",
# "M  V30") in a string literal. Such a line parses or writes the format by hand, and a fault
# mended in the one reader or writer would stay in it.
# Tests, fuzz targets and benchmarks may. The readers and writers not yet joined to the one stack
# are listed below as "file:format" with their reason; the list only shrinks, and a listed file
# that no longer names its format comes off it. A sample tree names its own list (-DKEPT=...).
cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)

set(formats mol2 pdb mdl)
set(pattern_mol2 "\"(@<TRIPOS>[A-Z]|@(MOLECULE|ATOM|BOND)[^A-Za-z_])")
set(pattern_pdb "\"(ATOM  |HETATM)|(==|!=) *\"ATOM\"")
set(pattern_mdl "\"M  (END|CHG|RAD|ISO|V30)")

if(DEFINED KEPT)
  set(kept "${KEPT}")
else()
  set(kept
      # Lines of the run scripts for awk, sed and grep, not readers in the program.
      "engines/md/gromacs/gromacs_script.cpp:mol2" "engines/md/gromacs/gromacs_script.cpp:pdb")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
qv_product_files(files "^molfile/")
set(bad "")
set(found "")
foreach(f IN LISTS files)
  foreach(format IN LISTS formats)
    file(STRINGS "${SOURCE_DIR}/${f}" hits REGEX "${pattern_${format}}")
    foreach(line IN LISTS hits)
      # A comment's words read or write nothing.
      string(REGEX REPLACE "^[ \t]*//.*$" "" code "${line}")
      if(NOT code MATCHES "${pattern_${format}}")
        continue()
      endif()
      list(APPEND found "${f}:${format}")
      if(NOT "${f}:${format}" IN_LIST kept)
        string(STRIP "${line}" shown)
        # file(STRINGS) keeps a ";" of the line, which would cut the message's list.
        string(REGEX REPLACE ";.*$" "" shown "${shown}")
        list(APPEND bad "${f}: ${format} beside the one stack: ${shown}")
      endif()
      break()
    endforeach()
  endforeach()
endforeach()
foreach(entry IN LISTS kept)
  if(NOT entry IN_LIST found)
    list(APPEND bad "${entry}: names its format no more, so it comes off the list")
  endif()
endforeach()

if(bad)
  list(JOIN bad "\n  " shown)
  message(FATAL_ERROR "Molecule files read or written beside the one stack (molfile/):\n  ${shown}\n")
endif()
