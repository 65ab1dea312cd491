# tolva_add_fuzz_target(<name> FUZZER <source> REPLAY <source> [LIBS <library>...] [WHOLE_ENGINE]
#                       [TESTS <test name> <argument>...])
# The replay program <name>Replay (the fuzz target's source and the replay's, no libFuzzer) is
# always built; each TESTS pair is a CTest test running it with that argument (a corpus folder,
# or --seeds). With TOLVA_FUZZ and clang the libFuzzer program <name>Fuzzer is built too.
# WHOLE_ENGINE links every area whole, so that every class registers itself. The engine's
# libraries carry the coverage libFuzzer follows when the fuzzing build is configured with
# CMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" (the readers then carry the
# sanitizers' checks too; TOLVA_SYSTEM_HEAP lets them see every block).
option(TOLVA_FUZZ "Build the libFuzzer programs (clang only)" OFF)

function(tolva_add_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 fuzz "WHOLE_ENGINE" "FUZZER;REPLAY" "LIBS;TESTS")
  set(programs ${name}Replay)
  add_executable(${name}Replay ${fuzz_FUZZER} ${fuzz_REPLAY})
  if(TOLVA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      message(FATAL_ERROR "TOLVA_FUZZ needs clang (for example CXX=clang++-14 CC=clang-14)")
    endif()
    add_executable(${name}Fuzzer ${fuzz_FUZZER})
    target_compile_options(${name}Fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name}Fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    list(APPEND programs ${name}Fuzzer)
  endif()
  foreach(program IN LISTS programs)
    target_link_libraries(${program} PRIVATE ${fuzz_LIBS})
    if(fuzz_WHOLE_ENGINE)
      tolva_link_areas_whole(${program})
    endif()
  endforeach()
  if(TOLVA_BUILD_TESTS)
    list(LENGTH fuzz_TESTS count)
    math(EXPR last "${count} - 1")
    foreach(index RANGE 0 ${last} 2)
      math(EXPR argument_index "${index} + 1")
      list(GET fuzz_TESTS ${index} test)
      list(GET fuzz_TESTS ${argument_index} argument)
      add_test(NAME ${test} COMMAND ${name}Replay "${argument}")
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${TOLVA_TEST_ENVIRONMENT}" TIMEOUT 300)
    endforeach()
  endif()
endfunction()
