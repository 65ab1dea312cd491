# Compiler flags shared by every target of the project.

add_compile_options(
  -Wall -Wextra
  -mcx16                 # 16-byte compare-and-swap for lock-free heads
  -ffp-contract=off      # no fused multiply-add: math results stay reproducible
  -fno-strict-aliasing)

# Paths below the source root are written relative to it, in __FILE__ and in debug information
# alike: the objects do not depend on the clone's folder, and the compiler cache can share them.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")

add_compile_definitions(TOLVA_ENGINE_VERSION="${TOLVA_ENGINE_VERSION}")

# The many test programs link with mold when it is installed (scripts/install-packages.sh): a
# sanitized test program links in a quarter of the default linker's time.
find_program(TOLVA_MOLD mold)
if(TOLVA_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# The sanitized flavours link their programs at a fixed address. A position-independent program
# has every pointer in its data relocated when it starts: under the sanitizers that is some three
# million relocations in the player, with the pages of their metadata written before main, in every
# test process. The release player stays position-independent; shared libraries are unaffected.
if(TOLVA_SANITIZE OR TOLVA_TSAN)
  add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>")
endif()

if(TOLVA_SANITIZE AND TOLVA_TSAN)
  message(FATAL_ERROR "TOLVA_SANITIZE and TOLVA_TSAN cannot be combined")
endif()

if(TOLVA_SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
  # Every built program that CTest or the build runs goes through this: it runs again, once, only a
  # run that the leak checker's own crash at exit failed.
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/cmake/RerunAfterLeakCheckerCrash.sh")
endif()

if(TOLVA_TSAN)
  # -Wtsan does not point at a fault: it says that ThreadSanitizer cannot model a stand-alone fence,
  # at every fence of the foundation's headers (AtomicOps.h, AsymmetricFence.h) and the few engine
  # files that order memory with one. The fences are right on the machine and are what the player
  # runs; turning them into read-modify-writes for the sanitizer's sake would change the release
  # code it is meant to check. The atomic operations beside each fence stay checked.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
endif()

if(TOLVA_SYSTEM_HEAP)
  add_compile_definitions(TOLVA_SYSTEM_HEAP=1)
endif()

# Environment of every test: any sanitizer report fails the test, but for the one the Mesa driver
# makes of its own fences (MesaDriver.tsan.supp) and the block its draw threads keep
# (MesaDriver.lsan.supp). AddressSanitizer does not follow the blocks the
# C library allocates for the thread-local storage of libraries loaded at run time: it guesses each
# block's bounds from the 16 bytes before it, and where a block sits just past a page boundary
# those bytes are the allocator's own chunk header, so the leak checker scanned from a small
# address at exit and crashed. Such blocks stay reachable through each thread's own storage.
set(TOLVA_TEST_ENVIRONMENT
  "ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/MesaDriver.lsan.supp"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/cmake/MesaDriver.tsan.supp")
# Under ThreadSanitizer the managed collector does not collect: its stop-the-world signals each
# attached thread and waits for the answer, and ThreadSanitizer holds a signal back from a thread
# until that thread leaves the call it blocks in, so a finalizer thread waiting for the lock the
# collecting thread holds never answers and the player hangs.
if(TOLVA_TSAN)
  list(APPEND TOLVA_TEST_ENVIRONMENT "GC_DONT_GC=1")
endif()
