# Fails when code below the window takes the main molecule from the store (Store(), or the
# store's bridge to the molecule as a whole and the window's central reader and writer of it:
# moleculeFromStore, storeMolecule, readMolecule, saveMolecule, storeReadResult, ...), reads or
# sets a process global (model/process_globals.h's, any other mutable global a header below the
# window declares, or a reference renaming one), or reaches a keyword record or another
# process-wide record through its accessor (a header's "XKeywords& xKeywords();", or any
# "Record& record();" below the window but the hook ports). Headless code is handed the
# molecule and its settings as values, so that a console program or a test can call it without
# the window's molecule or dialogs; the main window (mainwindow/), the windows (forms/), the
# programs' mains, the benchmarks and the tests may reach them, and the store's and the
# globals' own files (named below) are what they are.
# The files that still do are listed in ALLOWED, one path a line ("#" starts a comment). The
# list only shrinks: a file that is not on it fails the check, and so does one on it that no
# longer uses them, which must leave the list.
cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
# The window side: what may reach the store and the globals.
set(window "^(mainwindow|ui|apps)/|(^|/)(forms|tests|fuzz|bench)/")
file(STRINGS "${SOURCE_DIR}/model/process_globals.h" declarations REGEX "^extern ")
set(names "")
foreach(d IN LISTS declarations)
  string(REGEX REPLACE "^.*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*);.*$" "\\1" name "${d}")
  list(APPEND names "${name}")
endforeach()
list(JOIN names "|" names)
file(GLOB_RECURSE headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h")
set(accessors "")
foreach(h IN LISTS headers)
  if(h MATCHES "^(build|\\.git|cmake)/")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${h}" records REGEX "^[A-Z][A-Za-z0-9_]*Keywords& [a-z][A-Za-z0-9_]*Keywords\\(\\);")
  foreach(r IN LISTS records)
    string(REGEX REPLACE "^.*& ([A-Za-z0-9_]+)\\(.*$" "\\1" accessor "${r}")
    list(APPEND accessors "${accessor}")
  endforeach()
endforeach()
# So is any other process-wide record a header below the window hands out through an accessor
# without arguments ("DPDPotentialHolder& dpdPotentialHolder();"): a dialog's record or a
# window's state by another name. Not so the ports the window fills in at its start (the hook
# structs, the handler lists, the registries of formats, engines and the V3000 codec) and the
# store, counted by name above: they carry calls, not values.
set(ports "^(Store|Formats|Engines|mdlV3000Codec|[A-Za-z]*[Hh]ooks|[A-Za-z]*Handlers)$")
# Every other mutable global a header below the window declares ("extern T name;": the keyword
# texts, the program paths, the settings, the cell, ...) is a process global as well: headless
# code is handed what it holds. The header's declaration and its own .cpp's definition are not a
# use; what the window's own headers declare the link check keeps from headless code. One walk
# over the headers below the window gathers both, records and globals.
set(recordOwners "")
set(others "")
set(owners "")
foreach(h IN LISTS headers)
  if(h MATCHES "^(build|\\.git|cmake)/|${window}")
    continue()
  endif()
  string(REGEX REPLACE "\\.h$" "" stem "${h}")
  file(STRINGS "${SOURCE_DIR}/${h}" records
       REGEX "^([a-z_]+::)?[A-Z][A-Za-z0-9_:<>]*& [A-Za-z_][A-Za-z0-9_]*\\(\\);")
  foreach(r IN LISTS records)
    string(REGEX REPLACE "^.*& ([A-Za-z0-9_]+)\\(.*$" "\\1" accessor "${r}")
    if(NOT accessor MATCHES "${ports}")
      list(APPEND accessors "${accessor}")
      list(APPEND recordOwners "${stem}")
    endif()
  endforeach()
  if(h STREQUAL "model/process_globals.h")
    continue()
  endif()
  # A reference that only gives a global another name is the global too.
  file(STRINGS "${SOURCE_DIR}/${h}" declared
       REGEX "^extern [^\"(]*;|^inline [A-Za-z_][A-Za-z0-9_:<>, ]*& [A-Za-z_][A-Za-z0-9_]* = ")
  foreach(d IN LISTS declared)
    if(d MATCHES "^extern (const |constexpr |template )")
      continue()
    endif()
    string(REGEX REPLACE " = .*$" ";" d "${d}")
    string(REGEX REPLACE "^.*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)(\\[[^]]*\\])*;.*$" "\\1" name "${d}")
    list(APPEND others "${name}")
    list(APPEND owners "${stem}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES accessors)
list(JOIN accessors "|" accessors)
if(accessors STREQUAL "")
  set(accessors "qvNoKeywordRecordDeclared")
endif()
# The store's bridge to its main molecule as a whole (the molecule taken out as a value, a
# value put in its place) and the window's central reader and writer of it: a call of one of
# them is the store reached without naming it. Their names are taken from the two headers, so
# a bridge added there is checked too.
set(bridges "")
foreach(h IN ITEMS model/store_main_molecule.h fileio/forms/main_molecule_io.h)
  if(EXISTS "${SOURCE_DIR}/${h}")
    file(STRINGS "${SOURCE_DIR}/${h}" declared
         REGEX "^(\\[\\[nodiscard\\]\\] )?[A-Za-z][A-Za-z0-9_:<>&*, ]* [&*]?[A-Za-z_][A-Za-z0-9_]*\\(")
    foreach(d IN LISTS declared)
      string(REGEX REPLACE "^\\[\\[nodiscard\\]\\] " "" d "${d}")
      if(d MATCHES "^(using|return|template|typedef) ")
        continue()
      endif()
      string(REGEX REPLACE "^.*[ &*]([A-Za-z_][A-Za-z0-9_]*)\\(.*$" "\\1" bridge "${d}")
      list(APPEND bridges "${bridge}")
    endforeach()
  endif()
endforeach()
list(REMOVE_DUPLICATES bridges)
list(JOIN bridges "|" bridges)
if(bridges STREQUAL "")
  set(bridges "qvNoBridgeDeclared")
endif()
# The store's own implementation is the store, not a use of it: the record with its arrays
# (molecule_store) and the operations on its own fields that every user of the store calls,
# each in model/ and named after the part of the store it keeps (store_*: bonds, geometry,
# molecules, residues, ...; the Z-matrix, the view frame and the dipole arrow's two pseudo
# atoms are fields of the store too). A file of that name elsewhere is an ordinary user.
set(store "^model/(molecule_store|store_[a-z0-9_]+|zmatrix|view_frame|dipole_arrow)\\.(h|cpp)$")
# So are the process globals' own definitions, the start that sets them from the system and the
# user folder's accessors, which the windows ask instead of the globals.
set(globals "^model/process_globals\\.(h|cpp)$|^model/process_start\\.cpp$|^model/user_folder\\.cpp$")
# A member of the same name (x.Language, p->BatchMode), another namespace's, a call or a quoted
# key is not the global.
qv_code_lines_matching(lines "${window}|${store}|${globals}"
                       "(^|[^A-Za-z0-9_])Store\\(\\)|(^|[^A-Za-z0-9_.>:\"])(model::)?(${names})([^A-Za-z0-9_\"(]|$)|(^|[^A-Za-z0-9_.>])([a-z_]+::)?(${accessors})\\(\\)")
# An accessor's own declaration and definition are not a use of it.
set(kept "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ":[0-9]+: .*$" "" f "${line}")
  string(REGEX REPLACE "^[^:]*:[0-9]+: " "" text "${line}")
  string(REGEX REPLACE "\\.(h|cpp)$" "" stem "${f}")
  if(stem IN_LIST recordOwners AND text MATCHES "^([a-z_]+::)?[A-Z][A-Za-z0-9_:<>]*& ([a-z_]+::)?(${accessors})\\(\\) *({.*)?$")
    continue()
  endif()
  list(APPEND kept "${line}")
endforeach()
set(lines "${kept}")
# A second pass, as one pattern holds too few groups for all of them.
qv_code_lines_matching(bridgeLines "${window}|${store}|${globals}"
                       "(^|[^A-Za-z0-9_.>:])([a-z_]+::)?(${bridges})\\(")
list(APPEND lines ${bridgeLines})
if(others)
  list(REMOVE_DUPLICATES others)
  list(REMOVE_DUPLICATES owners)
  list(JOIN others "|" otherNames)
  qv_code_lines_matching(globalLines "${window}|${store}|${globals}"
                         "(^|[^A-Za-z0-9_.>:\"])([a-z_]+::)?(${otherNames})([^A-Za-z0-9_\"(]|$)")
  foreach(line IN LISTS globalLines)
    string(REGEX REPLACE ":[0-9]+: .*$" "" f "${line}")
    string(REGEX REPLACE "^[^:]*:[0-9]+: " "" text "${line}")
    string(REGEX REPLACE "\\.(h|cpp)$" "" stem "${f}")
    # The owner's declaration or definition: a type, the name, maybe its first value (the
    # lines come with their semicolons and brackets turned into spaces).
    if(stem IN_LIST owners AND text MATCHES "^(extern )?[A-Za-z_][A-Za-z0-9_:<>, ]*[ &*]+(${otherNames})( *= .*| *{.*})? *(//.*)?$")
      continue()
    endif()
    list(APPEND lines "${line}")
  endforeach()
endif()
list(REMOVE_DUPLICATES lines)
list(SORT lines)
file(STRINGS "${ALLOWED}" listed REGEX "^[^#]")
set(used "")
set(new "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ":[0-9]+: .*$" "" f "${line}")
  list(APPEND used "${f}")
  if(NOT f IN_LIST listed)
    list(APPEND new "${line}")
  endif()
endforeach()
set(stale "")
foreach(f IN LISTS listed)
  string(STRIP "${f}" f)
  if(NOT f IN_LIST used)
    list(APPEND stale "${f}")
  endif()
endforeach()
if(new OR stale)
  list(LENGTH new count)
  list(JOIN new "\n  " shownNew)
  list(JOIN stale "\n  " shownStale)
  message(FATAL_ERROR "The store or a global record used below the window (${count} lines):\n"
                      "  ${shownNew}\n"
                      "Listed, but using none of them below the window (to come off the list):\n"
                      "  ${shownStale}\n")
endif()
list(REMOVE_DUPLICATES used)
list(LENGTH used count)
message(STATUS "${count} files below the window still use the store, a process global or a "
               "keyword record")
