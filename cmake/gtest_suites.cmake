# Run by ctest (included from the test file of each test program's folder): registers one
# test per GoogleTest fixture of the program, running the fixture's tests in one process.
# The fixture list is read from the program (--gtest_list_tests) whenever the program is newer
# than the list kept beside it. One process per fixture rather than per test keeps the
# sanitizers' start-up and exit checks from dominating the suite's CPU time.
# Set by the caller: QV_EXE, QV_LIST, QV_WORKDIR, QV_LABELS, QV_TIMEOUT, QV_ENVIRONMENT and
# QV_LOCK (empty for none).
if(NOT EXISTS "${QV_EXE}")
  get_filename_component(missing "${QV_EXE}" NAME)
  add_test("${missing}_NOT_BUILT" "${missing}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${QV_LIST}" OR "${QV_EXE}" IS_NEWER_THAN "${QV_LIST}")
  execute_process(COMMAND "${QV_EXE}" --gtest_list_tests
                  WORKING_DIRECTORY "${QV_WORKDIR}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
                  TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${QV_EXE} --gtest_list_tests failed (${status}):\n${listing}${errors}")
  endif()
  # List separators and brackets inside type names would split or join the lines below.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "[" "(" listing "${listing}")
  string(REPLACE "]" ")" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  # A fixture gets the time of all its tests (the time given is each test's).
  function(qv_fixture_lines suite type count)
    if(NOT suite)
      return()
    endif()
    set(name "${suite}")
    if(type)
      string(REGEX REPLACE "/[0-9]+$" "" name "${suite}")
      set(name "${name}<${type}>")
    endif()
    math(EXPR timeout "${QV_TIMEOUT} * ${count}")
    set(text "set(qv_name [==[${name}]==])\nqv_unique_test_name(qv_name)\n")
    string(APPEND text
           "add_test(\"\${qv_name}\" [==[${QV_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n")
    string(APPEND text "set_tests_properties(\"\${qv_name}\" PROPERTIES"
           " WORKING_DIRECTORY [==[${QV_WORKDIR}]==] SKIP_RETURN_CODE 77"
           " LABELS [==[${QV_LABELS}]==] TIMEOUT ${timeout}"
           " ENVIRONMENT [==[${QV_ENVIRONMENT}]==]")
    if(QV_LOCK)
      string(APPEND text " RESOURCE_LOCK [==[${QV_LOCK}]==]")
    endif()
    # Without timings of an earlier run ctest starts the costliest first: the slow and peer
    # fixtures (which often wait on an outside program) then overlap the many short ones.
    list(FIND QV_LABELS slow slow)
    list(FIND QV_LABELS peer peer)
    if(slow GREATER -1)
      string(APPEND text " COST 1000")
    elseif(peer GREATER -1)
      string(APPEND text " COST 100")
    endif()
    string(APPEND content "${text})\n")
    set(content "${content}" PARENT_SCOPE)
  endfunction()

  set(content "")
  set(suite "")
  set(type "")
  set(count 0)
  foreach(line IN LISTS lines)
    # Fixture lines start in the first column and end in a dot, typed ones followed by
    # "  # TypeParam = <type>"; test lines are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( +# TypeParam = (.*))?$")
      set(next_suite "${CMAKE_MATCH_1}")
      set(next_type "${CMAKE_MATCH_3}")
      qv_fixture_lines("${suite}" "${type}" ${count})
      set(suite "${next_suite}")
      set(type "${next_type}")
      set(count 0)
    elseif(line MATCHES "^  [^ ]")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  qv_fixture_lines("${suite}" "${type}" ${count})
  file(WRITE "${QV_LIST}" "${content}")
endif()
# Properties go by test name, so two programs' fixtures of one name would share the last one's
# time limit, labels and lock: a name already taken gets the program's name after it.
function(qv_unique_test_name variable)
  get_property(taken GLOBAL PROPERTY qv_test_names)
  set(name "${${variable}}")
  list(FIND taken "${name}" at)
  if(at GREATER -1)
    get_filename_component(program "${QV_EXE}" NAME)
    set(name "${name}(${program})")
  endif()
  set_property(GLOBAL APPEND PROPERTY qv_test_names "${name}")
  set(${variable} "${name}" PARENT_SCOPE)
endfunction()
include("${QV_LIST}")
