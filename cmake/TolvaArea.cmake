# tolva_add_area(<Name> [DEPENDS <area>...] [LIBS <library>...] [TEST_LIBS <library>...]
#                [INCLUDES <dir>...] [EXCLUDE <file>...])
#
# Makes the static library Tolva<Name> from every .c/.cpp file below the calling folder except
# tests (*Tests.cpp), TestFixtures/ folders, the files of nested areas and the EXCLUDE files (paths
# relative to the folder) and, when tests are enabled, the executable <Name>Tests from the tests,
# registered with CTest under the label <Name> (cmake/TolvaUnitTests.cmake). DEPENDS names other
# areas (without the Tolva prefix); each must be an area listed before this one in
# cmake/TolvaAreaOrder.cmake. LIBS are libraries the area itself
# links; TEST_LIBS are extra libraries only its tests link.
#
# The folders of the bottom unit add their files to the one library of the unit instead;
# Tolva<Name> is then an alias of it, and DEPENDS between members of the unit are implied.
#
# tolva_declare_area(<Name> [DEPENDS <area>...]) checks and records an area whose library the
# folder makes itself (Tolva<Name>).

include("${CMAKE_CURRENT_LIST_DIR}/TolvaUnitTests.cmake")

set(TOLVA_BOTTOM_UNIT_NAMES "")
foreach(folder IN LISTS TOLVA_BOTTOM_UNIT)
  get_filename_component(unit_name "${folder}" NAME)
  list(APPEND TOLVA_BOTTOM_UNIT_NAMES "${unit_name}")
endforeach()

# Checks the calling folder's place in the layer order and every DEPENDS name, then records the
# area's name for the areas above it.
function(_tolva_check_area name depends)
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  list(FIND TOLVA_AREA_ORDER "${folder}" index)
  if(index EQUAL -1)
    message(FATAL_ERROR "Area ${name}: its folder ${folder} is not in the layer order; add it at its "
                        "layer in cmake/TolvaAreaOrder.cmake.")
  endif()
  get_property(known GLOBAL PROPERTY TOLVA_AREA_NAMES)
  if(name IN_LIST known)
    message(FATAL_ERROR "Area ${name} (${folder}): another area already has this name.")
  endif()
  list(FIND TOLVA_BOTTOM_UNIT "${folder}" unit_index)
  foreach(dep IN LISTS depends)
    if(dep IN_LIST known)
      continue()
    endif()
    if(unit_index GREATER -1 AND dep IN_LIST TOLVA_BOTTOM_UNIT_NAMES)
      continue()
    endif()
    set(reason "which is not an area")
    foreach(listed IN LISTS TOLVA_AREA_ORDER)
      get_filename_component(listed_name "${listed}" NAME)
      if(listed_name STREQUAL dep)
        set(reason "which is listed after it (${listed}) or has no CMakeLists.txt")
      endif()
    endforeach()
    message(FATAL_ERROR "Area ${name} (${folder}) depends on ${dep}, ${reason}. An area depends only on "
                        "areas listed before it in cmake/TolvaAreaOrder.cmake.")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TOLVA_AREA_NAMES "${name}")
endfunction()

function(tolva_declare_area name)
  cmake_parse_arguments(AREA "" "" "DEPENDS" ${ARGN})
  _tolva_check_area("${name}" "${AREA_DEPENDS}")
endfunction()

function(tolva_add_area name)
  cmake_parse_arguments(AREA "" "" "DEPENDS;LIBS;TEST_LIBS;INCLUDES;EXCLUDE" ${ARGN})
  _tolva_check_area("${name}" "${AREA_DEPENDS}")
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")

  # Files of areas nested in this folder belong to those areas.
  set(nested "")
  foreach(listed IN LISTS TOLVA_AREA_ORDER)
    string(FIND "${listed}" "${folder}/" at)
    if(at EQUAL 0)
      list(APPEND nested "${CMAKE_SOURCE_DIR}/${listed}/")
    endif()
  endforeach()
  set(excluded "")
  foreach(file IN LISTS AREA_EXCLUDE)
    list(APPEND excluded "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()

  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  set(sources "")
  set(tests "")
  foreach(source IN LISTS all_sources)
    set(foreign FALSE)
    foreach(prefix IN LISTS nested)
      string(FIND "${source}" "${prefix}" at)
      if(at EQUAL 0)
        set(foreign TRUE)
      endif()
    endforeach()
    if(foreign OR source IN_LIST excluded)
      continue()
    endif()
    if(source MATCHES "Tests\\.cpp$")
      list(APPEND tests "${source}")
    elseif(NOT source MATCHES "/TestFixtures/")
      list(APPEND sources "${source}")
    endif()
  endforeach()

  list(FIND TOLVA_BOTTOM_UNIT "${folder}" unit_index)
  set(depends "")
  foreach(dep IN LISTS AREA_DEPENDS)
    if(unit_index GREATER -1 AND dep IN_LIST TOLVA_BOTTOM_UNIT_NAMES)
      continue()
    endif()
    list(APPEND depends "Tolva${dep}")
  endforeach()

  set(target "Tolva${name}")
  if(unit_index GREATER -1)
    tolva_jumbo_sources(${TOLVA_BOTTOM_UNIT_LIBRARY} ${TOLVA_JUMBO_BATCH_SIZE} ${sources})
    target_include_directories(${TOLVA_BOTTOM_UNIT_LIBRARY} PUBLIC ${AREA_INCLUDES})
    target_link_libraries(${TOLVA_BOTTOM_UNIT_LIBRARY} PUBLIC ${depends} ${AREA_LIBS})
    add_library(${target} ALIAS ${TOLVA_BOTTOM_UNIT_LIBRARY})
  else()
    add_library(${target} STATIC)
    tolva_jumbo_sources(${target} ${TOLVA_JUMBO_BATCH_SIZE} ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}" ${AREA_INCLUDES})
    target_link_libraries(${target} PUBLIC ${depends} ${AREA_LIBS})
  endif()

  if(TOLVA_BUILD_TESTS AND tests)
    set(test_target "${name}Tests")
    add_executable(${test_target})
    tolva_jumbo_sources(${test_target} ${TOLVA_JUMBO_TEST_BATCH_SIZE} ${tests})
    target_link_libraries(${test_target} PRIVATE ${target} ${AREA_TEST_LIBS} GTest::gmock GTest::gtest_main)
    tolva_use_test_headers(${test_target})
    tolva_add_unit_tests(${test_target} LABEL ${name})
    set_property(GLOBAL APPEND PROPERTY TOLVA_AREA_TESTS "${folder}\t${name}\t${test_target}")
  endif()
endfunction()

# Adds every listed area that has a CMakeLists.txt, in the layer order, after refusing area
# folders that the order does not list.
function(tolva_add_areas)
  file(GLOB area_lists RELATIVE "${CMAKE_SOURCE_DIR}" CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/Runtime/*/CMakeLists.txt" "${CMAKE_SOURCE_DIR}/Runtime/*/*/CMakeLists.txt"
    "${CMAKE_SOURCE_DIR}/External/*/CMakeLists.txt"
    "${CMAKE_SOURCE_DIR}/PlatformDependent/*/CMakeLists.txt" "${CMAKE_SOURCE_DIR}/PlatformDependent/CMakeLists.txt")
  foreach(area_list IN LISTS area_lists)
    get_filename_component(folder "${area_list}" DIRECTORY)
    if(NOT folder IN_LIST TOLVA_AREA_ORDER)
      message(FATAL_ERROR "${area_list} makes an area that is not in the layer order; add ${folder} at its "
                          "layer in cmake/TolvaAreaOrder.cmake.")
    endif()
  endforeach()

  add_library(${TOLVA_BOTTOM_UNIT_LIBRARY} STATIC)
  target_include_directories(${TOLVA_BOTTOM_UNIT_LIBRARY} PUBLIC "${CMAKE_SOURCE_DIR}")
  foreach(folder IN LISTS TOLVA_AREA_ORDER)
    if(EXISTS "${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt")
      add_subdirectory("${folder}")
    endif()
  endforeach()

  # The build folder's list of the areas with tests, a line "<folder> <label> <test target>" each
  # (tab-separated): scripts/run-tsan-tests.sh picks the threaded areas' tests from it by folder.
  get_property(area_tests GLOBAL PROPERTY TOLVA_AREA_TESTS)
  list(JOIN area_tests "\n" area_tests)
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/TolvaAreaTests.tsv" CONTENT "${area_tests}\n" @ONLY)
endfunction()

# tolva_link_areas_whole(<target>...) links every area library made so far into each target whole:
# every object file is kept, also one that nothing else references, so that the classes and
# start-up steps that register themselves from a static initialiser are in the program.
function(tolva_link_areas_whole)
  get_property(names GLOBAL PROPERTY TOLVA_AREA_NAMES)
  set(libraries "")
  foreach(name IN LISTS names)
    set(library "Tolva${name}")
    if(NOT TARGET ${library})
      continue()
    endif()
    get_target_property(aliased ${library} ALIASED_TARGET)
    if(aliased)
      set(library "${aliased}")
    endif()
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND libraries "${library}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  # The archives go once, whole, before everything else on the link line: every later mention of
  # them (the areas' own links) then has nothing left to add.
  set(whole "LINKER:--whole-archive")
  foreach(library IN LISTS libraries)
    list(APPEND whole "$<TARGET_FILE:${library}>")
  endforeach()
  list(APPEND whole "LINKER:--no-whole-archive")
  foreach(target IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE ${libraries})
    target_link_options(${target} PRIVATE ${whole})
  endforeach()
endfunction()
