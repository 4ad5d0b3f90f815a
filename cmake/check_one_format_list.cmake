# Fails when a molecule-file format's extensions or facts are written down outside the suite's one
# format list (molfile/format_list.cpp), which the main program's format table and vorlune's
# format objects both take them from. A hit is a line of code that gives a literal to what a
# format row or format object says of its format:
# - its facts: canRead, canWrite, capability3 to capability6, description, longDescription,
#   displayName, or a capability (severalStructures, engineOutput, buildsBonds, writesCell,
#   holdsChains; read and write given by name in a brace list);
# - its extensions: a literal assigned to or inserted into `extensions`;
# - its Open dialog line: a pair of the text shown and the masks, {"XYZ(*.xyz)", "*.xyz"};
# - in a file that names the main program's row type (FormatRow), a brace list of plain
#   lower-case words as a row's extensions: {"dat", "mop"}.
# Member declarations with their defaults, comments, tests, fuzz targets and benchmarks are no
# hits. The files listed below as "file" may stay, each for its reason; the list only shrinks,
# and a listed file without a hit comes off it. A sample tree names its own list (-DKEPT=...).
cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)

if(DEFINED KEPT)
  set(kept "${KEPT}")
else()
  set(kept
      # The inputs each engine runs as they are, a fact of the engine run rather than of the
      # format: GAMESS runs its ".inp" files and has a ".gms" input converted first.
      "engines/qm/gamess/gamess_run.cpp" "engines/qm/gaussian/gaussian_run.cpp"
      "engines/qm/nwchem/nwchem_run.cpp")
endif()

set(facts "canRead|canWrite|capability[3-6]|description|longDescription|displayName|severalStructures|engineOutput|buildsBonds|writesCell|holdsChains")
set(patterns
    "(^|[^A-Za-z0-9_])(${facts})[ \t]*=[ \t]*(true|false|\"|\\{)"
    "[{,][ \t]*\\.(read|write)[ \t]*=[ \t]*(true|false)"
    "(^|[^A-Za-z0-9_])extensions[ \t]*(=[ \t]*\\{[ \t{]*\"|\\.(insert|emplace|push_back)\\([ \t]*\")"
    "\\{[ \t]*\"[^\"]*\\(\\*\\.[^\"]*\\)\"[ \t]*,[ \t]*\"\\*\\.")
list(JOIN patterns "|" facts_pattern)
set(row_pattern "\\{\"[a-z0-9]+\"(, \"[a-z0-9]+\")*\\},")

include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
qv_product_files(files "^molfile/format_list\\.cpp$")
set(bad "")
set(found "")
foreach(f IN LISTS files)
  set(pattern "${facts_pattern}")
  file(READ "${SOURCE_DIR}/${f}" text)
  if(text MATCHES "FormatRow")
    set(pattern "${facts_pattern}|${row_pattern}")
  endif()
  qv_file_lines_matching(lines "${f}" "${pattern}")
  foreach(line IN LISTS lines)
    # A member's declaration with its default gives no format a fact.
    if(line MATCHES "^[^:]+:[0-9]+: (bool|std::string|std::set<[^>]*>)[ \t]")
      continue()
    endif()
    list(APPEND found "${f}")
    if(NOT f IN_LIST kept)
      list(APPEND bad "${line}")
    endif()
  endforeach()
endforeach()
foreach(entry IN LISTS kept)
  if(NOT entry IN_LIST found)
    list(APPEND bad "${entry}: writes no format's facts any more, so it comes off the list")
  endif()
endforeach()
qv_refuse_lines("${bad}"
                "Format extensions or facts written down outside the format list (molfile/format_list.cpp)")
