# Fails when code writes a file around the one replacing writer (platform/replacing_file.h:
# ReplacingFile, ReplacingFileSet, WriteFileReplacing, and the output units of
# tools/grid built on it): a std::ofstream, an fopen for writing, an open with write flags, a
# Qt file opened for writing, a file copy of the file-system library. Such a writer cuts the
# old file before the new one is whole and leaves a half file on a full disk or a kill.
# A file whose writing is of another kind (a child's live log, a pipe or /dev/null, an empty
# marker whose existence is the message, a lock) stands in LIST with its reason; a listed file
# that writes no more is named too, so that it comes off the list. The writer itself, the
# tests, the fuzz targets and the benchmarks are not looked at.
# SOURCE_DIR is the tree looked at, LIST the list of exceptions (a sample tree and its own list
# in the check's own test).
cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
set(allowed "(^|/)(tests|fuzz|bench)/|^platform/replacing_file\\.(h|cpp)$")
set(pattern
    "(^|[^A-Za-z0-9_])w?ofstream([^A-Za-z0-9_]|$)|fopen[ \t]*\\([^;]*,[ \t]*\"[^\"]*[wa+][^\"]*\"|O_WRONLY|O_RDWR|(QIODevice|QFile)::(WriteOnly|ReadWrite|Append)|QSaveFile|copy_file[ \t]*\\(|(fs|filesystem)::copy[ \t]*\\(|[^A-Za-z0-9_]mkstemps?[ \t]*\\(|[^A-Za-z0-9_:]creat[ \t]*\\(")
qv_code_lines_matching(hits "${allowed}" "${pattern}")

qv_listed_paths(listed "${LIST}")
qv_unlisted_failure(failure "${hits}" "${listed}" "Files written around model::ReplacingFile"
                    "Listed, but writing no file directly (to come off the list)")
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
