# Where Debian's Mono runtime (Boehm collector) and its headers are; included by every folder
# that builds against it or places it in a data folder.
find_path(TOLVA_MONO_INCLUDE_DIR mono/jit/jit.h PATHS /usr/include/mono-2.0 REQUIRED)
find_library(TOLVA_MONO_RUNTIME_LIBRARY NAMES monoboehm-2.0 PATHS /usr/lib REQUIRED)
# The library file itself, and the name the additions library asks the dynamic loader for.
get_filename_component(TOLVA_MONO_RUNTIME_FILE "${TOLVA_MONO_RUNTIME_LIBRARY}" REALPATH)
set(TOLVA_MONO_RUNTIME_SONAME "libmonoboehm-2.0.so.1")
