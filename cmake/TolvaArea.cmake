# tolva_add_area(<Name> [DEPENDS <area>...] [LIBS <library>...] [TEST_LIBS <library>...] [INCLUDES <dir>...])
#
# Makes the static library Tolva<Name> from every .c/.cpp file below the calling folder except
# tests (*Tests.cpp) and, when tests are enabled, the executable <Name>Tests from the tests,
# registered with CTest. DEPENDS names other areas (without the Tolva prefix); LIBS are
# libraries the area itself links; TEST_LIBS are extra libraries only its tests link.
function(tolva_add_area name)
  cmake_parse_arguments(AREA "" "" "DEPENDS;LIBS;TEST_LIBS;INCLUDES" ${ARGN})

  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  set(sources "")
  set(tests "")
  foreach(source IN LISTS all_sources)
    if(source MATCHES "Tests\\.cpp$")
      list(APPEND tests "${source}")
    elseif(NOT source MATCHES "/TestFixtures/")
      list(APPEND sources "${source}")
    endif()
  endforeach()

  set(depends "")
  foreach(dep IN LISTS AREA_DEPENDS)
    list(APPEND depends "Tolva${dep}")
  endforeach()

  set(target "Tolva${name}")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}" ${AREA_INCLUDES})
  target_link_libraries(${target} PUBLIC ${depends} ${AREA_LIBS})
  # The core areas depend on each other in cycles (every area logs, the log sink allocates and
  # locks); the linker must walk such a cycle several times to resolve it.
  set_property(TARGET ${target} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)

  if(TOLVA_BUILD_TESTS AND tests)
    set(test_target "${name}Tests")
    add_executable(${test_target} ${tests})
    target_link_libraries(${test_target} PRIVATE ${target} ${AREA_TEST_LIBS} GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${test_target}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "${TOLVA_TEST_ENVIRONMENT}" TIMEOUT 300)
  endif()
endfunction()
