# Fails when code outside the registry and the readers and writers of a format picks a reader,
# writer or engine by comparing a file's extension with one of the format table's extensions:
# that question is the registry's (fileio::Formats().find, HasFormatExtension,
# ExtensionToTake, HasPrimaryExtension, and the engine rows' HasRunExtension, HasResultExtension,
# HasOrbitalExtension and JmolReadsOrbitals), so that one table says which extensions a format has.
# A hit is a line that compares (==, != or compare()) a string literal with a value whose name
# or call says it is an extension or suffix (ext, Ext, extension, suffix, GetExtension,
# ExtractFileExt, CurrentExt), where the literal, without a leading dot and lower-cased, is an
# extension of a row of the suite's format list (molfile/format_list.cpp).
# Tests, fuzz targets and benchmarks may; so may the files listed below, each for its reason.
cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)

file(READ "${SOURCE_DIR}/molfile/format_list.cpp" table)
# The extensions are the rows' brace lists of plain lower-case words: {{"dat"}, {"mop"}}.
string(REGEX MATCHALL "\\{\"[a-z0-9]+\"[,}]" words "${table}")
set(extensions "")
foreach(word IN LISTS words)
  string(REGEX REPLACE "^\\{\"([a-z0-9]+)\".*$" "\\1" word "${word}")
  list(APPEND extensions "${word}")
endforeach()
list(REMOVE_DUPLICATES extensions)
list(LENGTH extensions count)
if(count LESS 20)
  message(FATAL_ERROR "Found only ${count} extensions in molfile/format_list.cpp: ${extensions}")
endif()
list(JOIN extensions "|" alternatives)

# Paths (regular expressions) that may compare any of them, and why:
set(allowed
    # The registry and the format table's rows.
    "^registry/"
    # The tests, fuzz targets and benchmarks check and feed the readers by file name.
    "(^|/)(tests|fuzz)/" "^bench/"
    # The viewer program, which has no format table, chooses among its own three readers
    # (scenes, GAMESS MD and Ferrunel trajectories); the suite's rows name the reader instead.
    "^viewer/scene_reader\\.cpp$" "^viewer/forms/form_gl_main\\.cpp$"
    # The crystal builder's writer of its CIF and coordinate list.
    "^crystal/crystal_file\\.cpp$")
list(JOIN allowed "|" allowedPattern)

# "file:extension" pairs that may stay, and why (none of them picks a reader, writer or
# engine by a rule the tables could say):
set(kept
    # Names, not dispatches: the extensions a typed fetch name drops and the filter line the
    # Gaussian Save As opens on.
    "remote/job_fetch.cpp:log" "remote/job_fetch.cpp:out" "mainwindow/gaussian_menu.cpp:log"
    # The paired-orbital fragments are read as Gaussian inputs when named .com, else as
    # MOPAC inputs (a .gjf fragment too): left as it is until that rule is settled.
    "analysis/paired_orbitals/forms/pio_store.cpp:com")

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(bad "")
foreach(f IN LISTS files)
  if(f MATCHES "^(build|\\.git|cmake)/" OR f MATCHES "${allowedPattern}")
    continue()
  endif()
  # Lines that name an extension or suffix and compare something with a literal.
  file(STRINGS "${SOURCE_DIR}/${f}" hits
       REGEX "([Ee]xt|[Ss]uffix).*([!=]=|compare[ \t]*\\()|([!=]=|compare[ \t]*\\().*([Ee]xt|[Ss]uffix)")
  foreach(line IN LISTS hits)
    # file(STRINGS) cuts a line at each ";"; a piece without a comparison matches nothing.
    # A comment's words name nothing that is compared.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(NOT code MATCHES "[Ee]xt|[Ss]uffix")
      continue()
    endif()
    string(REGEX MATCHALL "[!=]=[ \t]*\"[.]?[A-Za-z0-9]+\"|\"[.]?[A-Za-z0-9]+\"[ \t]*[!=]=|compare[ \t]*\\([^\"]*\"[.]?[A-Za-z0-9]+\""
           comparisons "${code}")
    foreach(comparison IN LISTS comparisons)
      string(REGEX MATCH "\"[.]?([A-Za-z0-9]+)\"" quoted "${comparison}")
      string(TOLOWER "${CMAKE_MATCH_1}" word)
      if(word IN_LIST extensions AND NOT "${f}:${word}" IN_LIST kept)
        string(STRIP "${line}" shown)
        list(APPEND bad "${f}: ${shown}")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " list)
  message(FATAL_ERROR
          "A file's extension compared with a format's outside the registry (ask "
          "fileio::Formats() or HasFormatExtension instead):\n  ${list}\n")
endif()
