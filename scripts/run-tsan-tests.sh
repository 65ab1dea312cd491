#!/usr/bin/env bash
# Builds the ThreadSanitizer flavour of the areas where threads meet (workers, loading threads,
# the deletion thread, lock-free rings, asynchronous reads, download transfers) and runs their tests; each area's
# tests carry its name as their CTest label. The whole suite also passes under this preset
# (cmake --build --preset tsan && ctest --preset tsan); CI keeps to these areas for time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh
areas=(Threads Jobs Allocator Profiler ProfilerStatistics EventQueue VirtualFileSystem File
       BaseClasses Persistence SceneManager AssetBundles Preload Network Plugins GfxDeviceThreaded)
targets=()
for area in "${areas[@]}"; do
  targets+=("${area}Tests")
done
labels="^($(IFS='|'; echo "${areas[*]}"))\$"
phase "tsan: configure" cmake --preset tsan >/dev/null
phase "tsan: build" cmake --build --preset tsan "${build_jobs[@]}" --target "${targets[@]}"
phase "tsan: tests" ctest --preset tsan -j "$test_jobs" -L "${labels}"
