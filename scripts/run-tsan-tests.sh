#!/usr/bin/env bash
# Builds the ThreadSanitizer flavour of the threaded areas only and runs their tests (each
# area's tests carry its name as their CTest label).
set -euo pipefail
cd "$(dirname "$0")/.."
areas=(Threads Jobs Allocator Profiler ProfilerStatistics EventQueue)
targets=()
for area in "${areas[@]}"; do
  targets+=("${area}Tests")
done
labels="^($(IFS='|'; echo "${areas[*]}"))\$"
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target "${targets[@]}"
ctest --preset tsan -j "$(nproc)" -L "${labels}"
