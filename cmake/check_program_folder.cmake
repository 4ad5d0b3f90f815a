# Installs the build into a fresh prefix, as a user's `cmake --install` does, and compares the
# programs of the installed folder (its executables, not the scripts an interpreter reads)
# with the build's one list of programs: a program installed but not listed, or listed but not
# installed, is named.
#   cmake -DBUILD_DIR=... -DLIST=.../program_list.txt -DPREFIX=... -P check_program_folder.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} --prefix ${PREFIX} failed: ${status}")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
set(installed)
foreach(file IN LISTS files)
  file(READ "${PREFIX}/${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND installed "${file}")
  endif()
endforeach()
file(STRINGS "${LIST}" listed)
set(unlisted ${installed})
list(REMOVE_ITEM unlisted ${listed})
set(missing ${listed})
list(REMOVE_ITEM missing ${installed})
file(REMOVE_RECURSE "${PREFIX}")
if(unlisted OR missing)
  message(FATAL_ERROR "the installed program folder and the list of programs differ:\n"
                      "  installed, not listed: ${unlisted}\n  listed, not installed: ${missing}")
endif()
list(LENGTH installed count)
message(STATUS "the installed program folder holds the ${count} listed programs")
