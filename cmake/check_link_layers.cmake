# Fails when a library links across the layers: the store beyond the standard-library helpers
# below it, the crystal library up into the views that draw it, one quantum-chemistry engine's
# headless library into another's, the remote-job library into an engine, or the path of an
# output file (fileio, which tells its engine, and the quantum-chemistry readers) into an MD
# engine, or the conformer generator's libraries into the store (or fileio, which sits on it), or
# headless code into a window library. What a lower
# library needs lies in it or below; a caller above passes the rest.
# GRAPH is the file written at configure time (cmake/link_graph.cmake), one library a line.
cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)
file(STRINGS "${GRAPH}" lines)
set(libraries "")
set(window_side "")
foreach(line IN LISTS lines)
  if(line MATCHES "^window-side:(.*)$")
    string(STRIP "${CMAKE_MATCH_1}" window_side)
    separate_arguments(window_side)
  elseif(line MATCHES "^([^:]+):(.*)$")
    set(lib "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" deps)
    separate_arguments(deps)
    set("deps_${lib}" ${deps})
    list(APPEND libraries ${lib})
  endif()
endforeach()

set(bad "")
# A library matching `who` links nothing matching `forbidden` unless it matches `allowed`.
macro(forbid who forbidden allowed why)
  foreach(lib IN LISTS libraries)
    if(lib MATCHES "${who}")
      foreach(dep IN LISTS "deps_${lib}")
        if(dep MATCHES "${forbidden}" AND NOT dep MATCHES "${allowed}" AND NOT dep STREQUAL lib)
          list(APPEND bad "${lib} -> ${dep}: ${why}")
        endif()
      endforeach()
    endif()
  endforeach()
endmacro()

forbid("^qv_model$" "." "^qv_(number_text|element_symbols|space_math|file_masks|file_write|minimizer|molecule_record)$"
       "the store links only the standard-library helpers below it")
forbid("^qv_crystal$" "^qv_(view_model|crystal_views|ui)|_forms$" "^$"
       "the crystal library lies below the views that draw it")
set(engines "^qv_engines_qm_(cndos|gamess|gaussian|mopac|nwchem)$")
forbid("${engines}" "${engines}" "^$" "one engine's library never links another's")
forbid("^qv_remote$" "^qv_(md|engines)_" "^$" "the remote jobs know no engine")
forbid("^qv_(fileio|engines_qm|engines_qm_(cndos|gamess|gaussian|mopac|nwchem))$" "^qv_md_" "^$"
       "an output file is told and read without the MD engines")
forbid("^qv_conformer_" "^qv_" "^qv_(conformer_.*|number_text|element_symbols|space_math|minimizer|file_write|file_masks|molecule_record|molfile)$"
       "the conformer generator links no store: it reads and writes through the one stack below it")
forbid("^qv_(molfile|molecule_record)$" "^qv_" "^qv_(molecule_record|number_text|element_symbols|space_math|file_write|file_masks)$"
       "the one stack of molecule files lies below the store and the conformer generator")

# Headless libraries link no window library (a forms/ library). A library named here would still
# read or save the main molecule through the window's central reader
# (fileio/forms/main_molecule_io.h); the list is empty now and only shrinks, and a library on it
# that no longer links a window library is to come off it. A sample graph names its own list
# (-DHEADLESS_REACHING_WINDOW=...).
if(DEFINED HEADLESS_REACHING_WINDOW)
  set(headless_reaching_window "${HEADLESS_REACHING_WINDOW}")
else()
  set(headless_reaching_window "")
endif()
foreach(lib IN LISTS libraries)
  if(lib MATCHES "_forms$|_window$|^qv_(mainwindow|ui)" OR lib IN_LIST window_side)
    continue()
  endif()
  set(reaches "")
  foreach(dep IN LISTS "deps_${lib}")
    if(dep MATCHES "_forms$" OR dep IN_LIST window_side)
      set(reaches "${dep}")
      if(NOT lib IN_LIST headless_reaching_window)
        list(APPEND bad "${lib} -> ${dep}: headless code links no window library")
      endif()
    endif()
  endforeach()
  if(lib IN_LIST headless_reaching_window AND reaches STREQUAL "")
    list(APPEND bad "${lib}: links no window library any more, so it comes off the list")
  endif()
endforeach()

if(bad)
  list(JOIN bad "\n  " list)
  message(FATAL_ERROR "Links across the layers:\n  ${list}\n")
endif()
