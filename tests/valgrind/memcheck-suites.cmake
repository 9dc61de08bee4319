# cmake -P memcheck-suites.cmake, after a test program of the memcheck tree
# is built: lists its test suites (the program itself, run as it is, with
# --gtest_list_tests) and writes CTEST_FILE, which CTest includes: one entry
# a suite, memcheck.NAME.SUITE, that runs the program on that suite alone
# under memcheck through memcheck-test.sh. A suite a CTest entry, so that the
# run shows its progress as it goes at a small cost: one start of valgrind a
# suite.
#
# Variables: PROGRAM (the test program), NAME (its target), CTEST_FILE,
# SCRIPT (memcheck-test.sh), LOGS (the directory of the logs), OPTIONS
# (valgrind's options, ";"-separated), LABELS (";"-separated).
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  # A suite's line begins in the first column ("Suite." or, for a
  # parameterised one, "Prefix/Suite.  # TypeParam = ..."); its cases are
  # indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

set(content "# Made by memcheck-suites.cmake from ${PROGRAM}.\n")
foreach(suite IN LISTS suites)
  string(REPLACE "/" "_" logName "${NAME}.${suite}")
  set(test "memcheck.${NAME}.${suite}")
  set(logs "${LOGS}/${logName}")
  set(arguments "${SCRIPT}" "${logs}" valgrind ${OPTIONS} "--log-file=${logs}/%p.log"
                "${PROGRAM}" "--gtest_filter=${suite}.*")
  set(quoted)
  foreach(argument IN LISTS arguments)
    string(APPEND quoted " [==[${argument}]==]")
  endforeach()
  string(APPEND content "add_test([==[${test}]==] sh${quoted})\n"
                        "set_tests_properties([==[${test}]==] PROPERTIES LABELS [==[${LABELS}]==])\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
