#!/usr/bin/env bash
# Builds the ThreadSanitizer flavour of everything and runs every test under it: races are
# found wherever threads meet, not only in the threaded areas.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan -j "$(nproc)"
