# tolva_add_unit_tests(<target> LABEL <label> [GROUP_CASES <count>] [ENVIRONMENT <entry>...])
#
# Registers the GoogleTest cases of the test executable <target> with CTest in groups: one CTest
# test runs a few whole suites (about TOLVA_TEST_GROUP_CASES cases) in one process, and a suite of
# more cases than that is split into pieces of about that many. A target whose cases take seconds
# each (they start a player or a program of their own) asks for smaller groups with GROUP_CASES,
# or by its TOLVA_TEST_GROUP_CASES property once it is made. A process start (the sanitizers'
# set-up, the static initialisers, a scripting runtime) is then paid once per group instead of
# once per case, and the groups stay small enough for CTest's -j to share them among the cores.
# A target whose suites differ much in time gives the seconds a case of each takes, "<Suite>=
# <seconds>" entries ("*" for the others), in its TOLVA_TEST_SUITE_SECONDS property: a suite it
# names gets groups of its own of about TOLVA_TEST_GROUP_SECONDS, and each group of cases with
# seconds their sum as its COST, so that CTest starts the longest first also on a fresh tree.
#
# The groups are found once the executable is linked, from its --gtest_list_tests output
# (cmake/TolvaListTests.cmake); each runs through the flavour's emulator (the check flavour's
# rerun wrapper), with the label, the environment (TOLVA_TEST_ENVIRONMENT when none is given),
# the time limit TOLVA_TEST_GROUP_TIMEOUT and the executable's binary folder as working folder.
# A group is named after the target and its suites ("<target>.<Suite>+<Suite>", a piece of a
# split suite "<target>.<Suite>.<n>of<m>"), so that `ctest -R <Suite>` still selects a suite's
# cases; a failing case is named by GoogleTest's own "[  FAILED  ]" line in the test's output.

set(TOLVA_TEST_GROUP_CASES 40 CACHE STRING "GoogleTest cases per CTest test, about")
set(TOLVA_TEST_GROUP_TIMEOUT 900 CACHE STRING "Time limit of one CTest test of grouped cases, in seconds")
set(TOLVA_TEST_GROUP_SECONDS 20 CACHE STRING "Seconds of one CTest test of a suite of long cases, about")

function(tolva_add_unit_tests target)
  cmake_parse_arguments(UNIT "" "LABEL;GROUP_CASES" "ENVIRONMENT" ${ARGN})
  if(NOT UNIT_LABEL)
    message(FATAL_ERROR "tolva_add_unit_tests(${target}): LABEL is required")
  endif()
  if(NOT UNIT_ENVIRONMENT)
    set(UNIT_ENVIRONMENT ${TOLVA_TEST_ENVIRONMENT})
  endif()
  if(UNIT_GROUP_CASES)
    set_property(TARGET ${target} PROPERTY TOLVA_TEST_GROUP_CASES ${UNIT_GROUP_CASES})
  endif()
  set(own_group_cases "$<TARGET_PROPERTY:${target},TOLVA_TEST_GROUP_CASES>")
  set(group_cases "$<IF:$<BOOL:${own_group_cases}>,${own_group_cases},${TOLVA_TEST_GROUP_CASES}>")
  set(groups_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  set(emulator "$<TARGET_PROPERTY:${target},CROSSCOMPILING_EMULATOR>")
  set(suite_seconds "$<JOIN:$<TARGET_PROPERTY:${target},TOLVA_TEST_SUITE_SECONDS>,$<COMMA>>")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_TARGET=${target}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_EMULATOR=${emulator}"
            -D "TEST_GROUP_CASES=${group_cases}"
            -D "TEST_SUITE_SECONDS=${suite_seconds}"
            -D "TEST_GROUP_SECONDS=${TOLVA_TEST_GROUP_SECONDS}"
            -D "TEST_OUTPUT=${groups_file}"
            -P "${CMAKE_SOURCE_DIR}/cmake/TolvaListTests.cmake"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    VERBATIM)
  # The CTest side: the groups once the executable is built, else one test that says it is not
  # (without the label, so that a run of other labels skips it).
  file(WRITE "${include_file}"
    "if(EXISTS [==[${groups_file}]==])\n"
    "  include([==[${groups_file}]==])\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
    "    LABELS [==[${UNIT_LABEL}]==]\n"
    "    TIMEOUT ${TOLVA_TEST_GROUP_TIMEOUT}\n"
    "    WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "    ENVIRONMENT [==[${UNIT_ENVIRONMENT}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
