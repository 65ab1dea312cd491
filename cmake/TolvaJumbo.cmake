# Jumbo builds: the C++ sources of a target compile in batches, each batch one translation unit
# that includes a few of them, so the headers, inline functions and templates they share are
# parsed and generated once a batch instead of once a file.
#
# A batch includes its sources by their path below the source root ("Runtime/Area/File.cpp"),
# never by an absolute path, so that the same sources make the same batch files in any clone:
# the compiler cache then finds a batch compiled in another folder (CCACHE_BASEDIR).
#
# Batches take the sources in path order, about TOLVA_JUMBO_BATCH_SIZE at a time (a test target's
# about TOLVA_JUMBO_TEST_BATCH_SIZE); a new file needs no listing. Any source of a target may share
# a batch with any other, so no source of a target defines a file-local name (a static function, a
# name in an anonymous namespace, a using-directive's names) that another source of the target also
# defines, and every source includes what it uses itself: a build with one batch a target
# (-DTOLVA_JUMBO_BATCH_SIZE=100000 -DTOLVA_JUMBO_TEST_BATCH_SIZE=100000) and each source compiled on
# its own show any source that does not. A source that cannot share a translation unit (it defines
# macros, or takes declarations that clash with another's headers) is marked in its folder's
# CMakeLists.txt, with the reason in a comment:
#   set_source_files_properties(File.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# C sources and sources with their own compile options always compile alone.

option(TOLVA_JUMBO "Compile each target's C++ sources in batches of a few files" ON)
# Larger batches parse and generate the shared headers and templates fewer times: each batch
# parses the engine headers its sources read and generates again every inline function and
# template they use, which in the sanitized flavours is most of a batch's time. A batch still
# compiles within a core's minute or two and in under three gigabytes, so a two-core build keeps
# both cores busy. Test sources compile unoptimised in the sanitized flavours: their batches are
# mostly headers and the test framework's templates, which a larger batch shares further.
set(TOLVA_JUMBO_BATCH_SIZE 32 CACHE STRING "Sources per batch of a library's jumbo build, on average")
set(TOLVA_JUMBO_TEST_BATCH_SIZE 64 CACHE STRING "Sources per batch of a test program's jumbo build, on average")

# tolva_jumbo_sources(<target> <batch size> <source>...) adds the sources to the target: the C++
# ones in batches, the others as they are. The batches are made once the calling folder's
# CMakeLists.txt has run, so that the marks and the compile settings it gives its sources after
# this call count as well.
function(tolva_jumbo_sources target batch_size)
  if(NOT TOLVA_JUMBO OR batch_size LESS 2)
    target_sources(${target} PRIVATE ${ARGN})
    return()
  endif()
  set(arguments "")
  foreach(argument IN ITEMS ${target} ${batch_size} ${ARGN})
    string(APPEND arguments " [==[${argument}]==]")
  endforeach()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _tolva_jumbo_batches ${arguments})")
endfunction()

function(_tolva_jumbo_batches target batch_size)
  set(sources ${ARGN})
  list(SORT sources)
  set(alone "")
  set(batched "")
  foreach(source IN LISTS sources)
    get_source_file_property(skip "${source}" SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(options "${source}" COMPILE_OPTIONS)
    get_source_file_property(definitions "${source}" COMPILE_DEFINITIONS)
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
    if(NOT source MATCHES "\\.cpp$" OR skip OR options OR definitions OR relative MATCHES "^\\.\\./")
      list(APPEND alone "${source}")
    else()
      list(APPEND batched "${relative}")
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    target_sources(${target} PRIVATE ${sources})
    return()
  endif()

  # Once a batch holds half the batch size, it ends after a source whose path hashes to a
  # multiple of the other half (or once it holds twice the batch size): batches average the batch
  # size, and a boundary depends on its own file and the few before it only. A new or removed
  # source changes its own batch and at most the next ones up to a boundary, never the rest, which
  # keep their names, contents and cached objects.
  math(EXPR shortest "${batch_size} / 2")
  math(EXPR spread "${batch_size} - ${shortest}")
  math(EXPR longest "${batch_size} * 2")
  set(batch_files "")
  set(content "")
  set(first "")
  set(in_batch 0)
  foreach(relative IN LISTS batched)
    if(first STREQUAL "")
      set(first "${relative}")
    endif()
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    string(MD5 hash "${relative}")
    string(SUBSTRING "${hash}" 0 4 hash)
    math(EXPR remainder "0x${hash} % ${spread}")
    if((remainder EQUAL 0 AND NOT in_batch LESS shortest) OR in_batch EQUAL longest)
      _tolva_write_batch(${target} "${first}" "${content}" batch_files)
      set(content "")
      set(first "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    _tolva_write_batch(${target} "${first}" "${content}" batch_files)
  endif()

  # The batched sources stay in the target for the tools that list a target's files, compiled
  # only through their batch.
  set(batched_sources "")
  foreach(relative IN LISTS batched)
    list(APPEND batched_sources "${CMAKE_SOURCE_DIR}/${relative}")
  endforeach()
  set_source_files_properties(${batched_sources} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batch_files} ${batched_sources} ${alone})
endfunction()

# Writes one batch file, named after the target and its first source, touching it only when its
# content changes, and appends its path to the list variable named by out_list.
function(_tolva_write_batch target first content out_list)
  string(REGEX REPLACE "\\.[^./]*$" "" name "${first}")
  string(MAKE_C_IDENTIFIER "${name}" name)
  set(file "${CMAKE_CURRENT_BINARY_DIR}/Jumbo/${target}-${name}.cpp")
  file(CONFIGURE OUTPUT "${file}"
       CONTENT "// Generated by cmake/TolvaJumbo.cmake: one translation unit of ${target}.\n${content}"
       @ONLY)
  # A class with a member of a file-local type is diagnosed when its file is included, never when
  # it is compiled alone: the batch keeps the diagnostics of the files compiled one by one.
  set_source_files_properties("${file}" TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  set(${out_list} ${${out_list}} "${file}" PARENT_SCOPE)
endfunction()
