# Helpers that every folder uses to declare its library, programs, data files and tests.
include_guard(GLOBAL)

# The program folder in the build tree: every program and data file lands here, laid out
# as it is installed, so tests run the programs where users find them.
set(QUORVALEN_PROGRAM_DIR "${CMAKE_BINARY_DIR}/quorvalen" CACHE PATH "Program folder in the build tree")
file(MAKE_DIRECTORY "${QUORVALEN_PROGRAM_DIR}")

set(QUORVALEN_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
# GCC 12 warns about std::string concatenation inside libstdc++ once -O2 inlines it (a false
# -Wrestrict report, fixed in GCC 13); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND QUORVALEN_WARNINGS -Wno-restrict)
endif()
if(QUORVALEN_WERROR)
  list(APPEND QUORVALEN_WARNINGS -Werror)
endif()

# Line tables (-g1) are all the sanitizers' reports need, and cost far less to compile than
# full debug information.
if(QUORVALEN_SANITIZE)
  add_compile_options(-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# lld links the suite's many large test programs in a third of the time of the default
# linker (and most of a sanitizer build's link time is theirs).
find_program(QUORVALEN_LLD ld.lld)
if(QUORVALEN_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld QUORVALEN_HAS_LLD)
  if(QUORVALEN_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

function(_qv_common target)
  target_compile_options(${target} PRIVATE ${QUORVALEN_WARNINGS})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
endfunction()

# A test program's own sources are built without optimisation and without the fuzzers'
# coverage counters: the optimiser spends most of a test build's time on the long bodies the
# test macros expand to, and no fuzz target links test code. The sanitizers stay on, and the
# libraries under test keep their own flags (in the optimised build, the user's).
function(_qv_test_sources_unoptimised target)
  target_compile_options(${target} PRIVATE -O0)
  if(QUORVALEN_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  # Without a time stamp in it the precompiled header's image is the same in every build, so
  # the compiler cache can reuse the test objects compiled against it. All test code is
  # position-independent, as Qt's demands of the window tests, so that one header serves all.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_compile_options(${target} PRIVATE -fPIC)
endfunction()

# Reading the standard library's headers is a third to a half of a library source's compile
# time in the sanitizer build: they are read once, into one precompiled header that every
# library compiled with the same options shares (the Qt binding, with Qt's options, reads them
# itself). A source still includes what it uses. Only with clang: GCC 12 then reports its false
# -Warray-bounds on std::string's operator+ (the one its -Wrestrict has, fixed in GCC 13) as
# though the library's code were ours. Without a time stamp in the image, and with the launcher's
# sum beside it, the compiler cache reuses the objects compiled against it in every clone.
function(_qv_standard_headers target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  if(NOT TARGET qv_standard_headers)
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/qv_standard_headers.cpp" CONTENT "")
    add_library(qv_standard_headers STATIC "${CMAKE_BINARY_DIR}/qv_standard_headers.cpp")
    _qv_common(qv_standard_headers)
    target_precompile_headers(qv_standard_headers PRIVATE
      <algorithm> <array> <cctype> <charconv> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
      <deque> <exception> <filesystem> <fstream> <functional> <istream> <limits> <map>
      <memory> <optional> <ostream> <set> <sstream> <stdexcept> <string> <system_error>
      <utility> <vector>)
    target_compile_options(qv_standard_headers PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_precompile_headers(${target} REUSE_FROM qv_standard_headers)
  target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
endfunction()

# qv_library(NAME n SOURCES ... [DEPS ...])  one static library per folder
function(qv_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${A_NAME} STATIC ${A_SOURCES})
  _qv_common(${A_NAME})
  if(NOT A_DEPS MATCHES "(^|;)Qt6::")
    _qv_standard_headers(${A_NAME})
  endif()
  if(A_DEPS)
    target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
  endif()
  if(A_PRIVATE_DEPS)
    target_link_libraries(${A_NAME} PRIVATE ${A_PRIVATE_DEPS})
  endif()
endfunction()

# qv_program(NAME n SOURCES ... [DEPS ...] [SUBDIR polymer])  a deliverable of the suite
function(qv_program)
  cmake_parse_arguments(A "" "NAME;SUBDIR" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  _qv_common(${A_NAME})
  # Every program answers --help and --version through platform/program_help.h.
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} qv_platform)
  set(dir "${QUORVALEN_PROGRAM_DIR}")
  set(dest ".")
  if(A_SUBDIR)
    set(dir "${dir}/${A_SUBDIR}")
    set(dest "${A_SUBDIR}")
  endif()
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${dir}")
  install(TARGETS ${A_NAME} RUNTIME DESTINATION "${dest}")
  # The one list of the suite's programs (qv_write_program_list), by their place in the folder.
  if(A_SUBDIR)
    set_property(GLOBAL APPEND PROPERTY QUORVALEN_PROGRAMS "${A_SUBDIR}/${A_NAME}")
  else()
    set_property(GLOBAL APPEND PROPERTY QUORVALEN_PROGRAMS "${A_NAME}")
  endif()
  set_property(GLOBAL APPEND PROPERTY QUORVALEN_PROGRAM_TARGETS "${A_NAME}")
endfunction()

# qv_write_program_list(file)  writes the suite's programs, one a line by their place in the
# program folder ("polymer/Tandrel"), sorted: the one list that the program folder, the README's
# list of programs and the command-line tests are checked against. Call it once every program
# is declared.
function(qv_write_program_list file)
  get_property(programs GLOBAL PROPERTY QUORVALEN_PROGRAMS)
  list(SORT programs CASE INSENSITIVE)
  list(JOIN programs "\n" text)
  file(GENERATE OUTPUT "${file}" CONTENT "${text}\n")
endfunction()

# qv_data(FILES ... [SUBDIR polymer])  data files shipped in the program folder
function(qv_data)
  cmake_parse_arguments(A "" "SUBDIR" "FILES" ${ARGN})
  set(dir "${QUORVALEN_PROGRAM_DIR}")
  set(dest ".")
  if(A_SUBDIR)
    set(dir "${dir}/${A_SUBDIR}")
    set(dest "${A_SUBDIR}")
  endif()
  foreach(f IN LISTS A_FILES)
    get_filename_component(name "${f}" NAME)
    configure_file("${f}" "${dir}/${name}" COPYONLY)
  endforeach()
  install(FILES ${A_FILES} DESTINATION "${dest}")
endfunction()

# qv_test(NAME n SOURCES ... [DEPS ...] [LABELS unit peer gui slow] [PROGRAMS ...]
#         [RESOURCE_LOCK name])
# One GoogleTest executable per library; ctest runs each of its fixtures in a process of its
# own (cmake/gtest_suites.cmake), and a fixture whose tests all skip reads as skipped
# (cmake/gtest_main.cpp). QV_TEST_DATA_DIR gives tests/data of the
# folder, QV_PROGRAM_DIR the program folder of the build tree (both as C strings). Tests holding one
# RESOURCE_LOCK never run at the same time (for instance those that start a program in the
# shared program folder, where it makes and removes scratch folders). The engines a test starts
# run one OpenMP thread each: ctest runs many tests at once, and threads spinning for every core
# make a loaded machine's run minutes long. Their hardware probe (hwloc, in mdrun) leaves the X
# displays alone: it opens :0 when DISPLAY is unset, and a window test's X server that took :0
# ends the engine when it goes.
function(qv_test)
  if(NOT QUORVALEN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "NAME;TIMEOUT;RESOURCE_LOCK" "SOURCES;DEPS;LABELS;PROGRAMS" ${ARGN})
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(NOT TARGET qv_test_main)
    add_library(qv_test_main STATIC "${PROJECT_SOURCE_DIR}/cmake/gtest_main.cpp"
                "${PROJECT_SOURCE_DIR}/cmake/test_paths.cpp"
                "${PROJECT_SOURCE_DIR}/cmake/memory_limit.cpp")
    _qv_common(qv_test_main)
    _qv_test_sources_unoptimised(qv_test_main)
    target_link_libraries(qv_test_main PUBLIC GTest::gtest)
    # Every test source includes GoogleTest, whose header alone takes longer to parse than most
    # test sources take to compile: clang reads it once for all test programs, which are
    # compiled with the same options.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_precompile_headers(qv_test_main PRIVATE <gtest/gtest.h>)
    endif()
  endif()
  # The folders come from a generated source of their own (cmake/test_paths.h).
  set(paths_source "${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_paths.cpp")
  file(GENERATE OUTPUT "${paths_source}" CONTENT
"const char* qvTestDataDir() { return R\"qv(${CMAKE_CURRENT_SOURCE_DIR}/tests/data)qv\"; }
const char* qvProgramDir() { return R\"qv(${QUORVALEN_PROGRAM_DIR})qv\"; }
const char* qvSourceDir() { return R\"qv(${PROJECT_SOURCE_DIR})qv\"; }
")
  add_executable(${A_NAME} ${A_SOURCES} "${paths_source}")
  _qv_common(${A_NAME})
  _qv_test_sources_unoptimised(${A_NAME})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${A_NAME} REUSE_FROM qv_test_main)
  else()
    # GCC reads GoogleTest's precompiled image no faster than its header; what a test source
    # costs it beyond its own lines is reading the headers again for every source, so a test
    # program's sources are compiled a few at a time as one.
    # In such a unit a fixture of one source's anonymous namespace is "from a header" to GCC.
    set_target_properties(${A_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${A_NAME} PRIVATE -Wno-subobject-linkage)
  endif()
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} GTest::gtest qv_test_main GTest::gmock)
  target_compile_definitions(${A_NAME} PRIVATE
    "QV_TEST_DATA_DIR=qvTestDataDir()" "QV_PROGRAM_DIR=qvProgramDir()")
  target_compile_options(${A_NAME} PRIVATE
    "SHELL:-include \"${PROJECT_SOURCE_DIR}/cmake/test_paths.h\"")
  # Tests that run built programs need them built first.
  if(A_PROGRAMS)
    add_dependencies(${A_NAME} ${A_PROGRAMS})
  endif()
  # One test per fixture, registered when ctest runs (the fixture list comes from the program).
  set(suites_list "${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_fixtures.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(QV_EXE [==[$<TARGET_FILE:${A_NAME}>]==])
set(QV_LIST [==[${suites_list}]==])
set(QV_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(QV_LABELS [==[${A_LABELS}]==])
set(QV_TIMEOUT ${A_TIMEOUT})
set(QV_ENVIRONMENT [==[LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;OMP_NUM_THREADS=1;HWLOC_COMPONENTS=-gl]==])
set(QV_LOCK [==[${A_RESOURCE_LOCK}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# qv_test_source_paths(target NAME path [NAME path ...])  gives a test program macros for
# further files or folders of the source tree, as C-string expressions found at run time
# (cmake/test_paths.h), so the compiled test does not carry the checkout's path. Nothing
# happens when the test program is not built.
function(qv_test_source_paths target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
    target_compile_definitions(${target} PRIVATE "${name}=qvSourcePath(\"${relative}\")")
  endwhile()
endfunction()

# qv_fuzz(NAME n SOURCES ... DEPS ... [DEFINITIONS ...] [MACRO M VARIANTS v ...])  a
# libFuzzer target, built only with QUORVALEN_FUZZ by scripts/fuzz.sh (clang); it links only
# the libraries it names. With VARIANTS, one target n_v per variant, in each of which M is
# "v" (the file kind or tool that one source serves), as a const char*.
function(qv_fuzz)
  cmake_parse_arguments(A "" "NAME;MACRO" "SOURCES;DEPS;DEFINITIONS;VARIANTS" ${ARGN})
  if(NOT A_VARIANTS)
    add_executable(${A_NAME} ${A_SOURCES})
    _qv_fuzz_target(${A_NAME} "${A_DEPS}" "${A_DEFINITIONS}")
    return()
  endif()
  # The variants share one build of the sources, where M names a function that returns the
  # variant; each target adds only that function.
  set(objects ${A_NAME}_objects)
  add_library(${objects} OBJECT ${A_SOURCES})
  _qv_fuzz_target(${objects} "${A_DEPS}" "${A_DEFINITIONS}")
  target_compile_definitions(${objects} PRIVATE "${A_MACRO}=qvFuzzVariant()")
  target_compile_options(${objects} PRIVATE
    "SHELL:-include \"${PROJECT_SOURCE_DIR}/cmake/fuzz_variant.h\"")
  foreach(variant IN LISTS A_VARIANTS)
    set(name ${A_NAME}_${variant})
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}_variant.cpp")
    file(GENERATE OUTPUT "${source}" CONTENT
"#include \"cmake/fuzz_variant.h\"
const char* qvFuzzVariant() { return \"${variant}\"; }
")
    add_executable(${name} "${source}" $<TARGET_OBJECTS:${objects}>)
    _qv_fuzz_target(${name} "${A_DEPS}" "")
  endforeach()
endfunction()

function(_qv_fuzz_target target deps definitions)
  _qv_common(${target})
  target_link_libraries(${target} PRIVATE ${deps})
  target_compile_definitions(${target} PRIVATE ${definitions})
  qv_fuzz_entry(${target})
endfunction()

# qv_fuzz_entry(target)  what runs a fuzz target's LLVMFuzzerTestOneInput: libFuzzer with clang;
# with any other compiler (the optimised GCC build the tests run in) a main that replays the
# inputs it is given (cmake/fuzz_replay_main.cpp). An object library gets only the options.
function(qv_fuzz_entry target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    _qv_test_sources_unoptimised(${target})
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "EXECUTABLE")
      # One build of the replaying main serves every target.
      if(NOT TARGET qv_fuzz_replay_main)
        add_library(qv_fuzz_replay_main STATIC "${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp")
        _qv_common(qv_fuzz_replay_main)
        _qv_test_sources_unoptimised(qv_fuzz_replay_main)
      endif()
      target_link_libraries(${target} PRIVATE qv_fuzz_replay_main)
    endif()
  endif()
endfunction()
