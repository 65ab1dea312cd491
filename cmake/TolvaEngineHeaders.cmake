# The standard headers the engine's sources include most, compiled once per flavour into one
# precompiled header that every area library reuses: most of the lines a translation unit of an
# area reads are theirs. Only standard headers go in: an area still includes each engine header it
# uses itself, and scripts/check-layers still sees every include.
#
# The compiler cache keeps the precompiled header and the objects made with it as it does the
# tests' (cmake/TolvaTestHeaders.cmake).

option(TOLVA_ENGINE_PCH "Precompile the standard headers the engine's sources include most" ON)
set(TOLVA_ENGINE_PCH_HEADERS <algorithm> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <limits> <map> <memory> <mutex> <set> <string> <thread> <utility> <vector>)

function(tolva_add_engine_headers)
  if(NOT TOLVA_ENGINE_PCH)
    return()
  endif()
  set(source "${CMAKE_BINARY_DIR}/TolvaEngineHeaders.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled engine headers' own translation unit.\n")
  add_library(TolvaEngineHeaders OBJECT "${source}")
  target_precompile_headers(TolvaEngineHeaders PRIVATE ${TOLVA_ENGINE_PCH_HEADERS})
endfunction()

# tolva_use_engine_headers(<target>) makes the target's C++ translation units start with the
# precompiled engine headers.
function(tolva_use_engine_headers target)
  if(TARGET TolvaEngineHeaders)
    target_precompile_headers(${target} REUSE_FROM TolvaEngineHeaders)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  endif()
endfunction()
