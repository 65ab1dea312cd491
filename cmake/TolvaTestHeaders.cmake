# The headers every test translation unit reads first (the test framework and the standard
# headers most tests use), compiled once per flavour into one precompiled header that every
# area's test executable reuses.
#
# The compiler cache keeps the precompiled header and the objects made with it: it needs the
# sloppiness below (the header's macros and time macros are not re-checked for each object) and
# the preprocessor's marker for the header's place (-fpch-preprocess).

option(TOLVA_TEST_PCH "Precompile the headers every test reads" ON)
# The tests' own sources leave out the undefined-behaviour checks (a third of their compile time)
# and keep the address checks; the engine's sources under test keep both. In the sanitized
# flavours they are not optimised either: a test's own code is assertions and fixtures the
# optimiser spends a third of the compile on, while the engine code under test keeps its -Og.
set(TOLVA_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <atomic> <cstring> <functional> <memory> <string> <thread> <vector>)

function(tolva_add_test_headers)
  if(NOT TOLVA_TEST_PCH OR NOT TOLVA_BUILD_TESTS)
    return()
  endif()
  set(source "${CMAKE_BINARY_DIR}/TolvaTestHeaders.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled test headers' own translation unit.\n")
  add_library(TolvaTestHeaders OBJECT "${source}")
  target_link_libraries(TolvaTestHeaders PRIVATE GTest::gtest)
  target_precompile_headers(TolvaTestHeaders PRIVATE ${TOLVA_TEST_PCH_HEADERS})
  _tolva_test_optimization(TolvaTestHeaders)
endfunction()

function(_tolva_test_optimization target)
  if(TOLVA_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  if(TOLVA_SANITIZE OR TOLVA_TSAN)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# tolva_use_test_headers(<target>) makes the target's translation units start with the
# precompiled test headers, with the tests' sanitizer checks.
function(tolva_use_test_headers target)
  _tolva_test_optimization(${target})
  if(TARGET TolvaTestHeaders)
    target_precompile_headers(${target} REUSE_FROM TolvaTestHeaders)
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()
