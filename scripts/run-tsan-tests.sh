#!/usr/bin/env bash
# Builds the ThreadSanitizer flavour of the areas where threads meet and runs their tests; each
# area's tests carry its name as their CTest label. The areas are named by folder, those of the
# parts still to come as well: a folder that is not in this tree, or whose area has no tests yet,
# is skipped (the configured build folder's TolvaAreaTests.tsv says which areas have tests). The
# whole suite also passes under this preset (cmake --build --preset tsan && ctest --preset tsan);
# CI keeps to these areas for time. With --build it only builds them, with --tests it only runs
# the tests of a build made so.
set -euo pipefail
steps="${1:-}"
case "$steps" in
  ""|--build|--tests) ;;
  *) echo "usage: $0 [--build|--tests]" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
source scripts/phases.sh
folders=(
  # threads, workers, the job system, the allocators and the profiler's threads and frames
  Runtime/Threads Runtime/Jobs Runtime/Allocator Runtime/Profiler Runtime/Profiler/Statistics
  # the main thread's event queue, asynchronous reads, loading threads and the deletion thread
  Runtime/EventQueue Runtime/VirtualFileSystem Runtime/File Runtime/BaseClasses
  Runtime/Serialize/Persistence Runtime/SceneManager Runtime/AssetBundles Runtime/Preload
  # plug-ins called from the render thread, the threaded device and its recording
  Runtime/Plugins Runtime/GfxDevice/threaded
  # sockets and the editor connection, download transfers, web requests, transport, the legacy
  # network manager's ping thread, the online services' scheduler thread
  Runtime/Network Runtime/WebRequest Runtime/Networking Runtime/Transport Runtime/ClusterRenderer Runtime/NetworkLegacy
  Runtime/CloudWebServices
  # the audio mixer thread and the audio kit's
  Runtime/Audio External/FMOD
  # physics on the job system, the physics kit's worker threads, 2D physics
  Runtime/Dynamics External/PhysX Runtime/Physics2D
  # animation jobs, the animation core, particle jobs, navigation's carving and queries, GI's
  # update thread
  Runtime/Animation Runtime/kinetra Runtime/ParticleSystem Runtime/AI Runtime/GI
  # terrain and text: tree and detail jobs, font atlases filled from loading threads
  Runtime/Terrain Runtime/TextRendering
  # the canvas's batching jobs, procedural materials generated on their own thread, VR's frame
  # pacing with the render thread
  Runtime/UI Runtime/Graphics/Substance Runtime/VR
  # the log's callbacks, registered on the main thread and called on any thread that logs, and
  # the development console's log hook
  Runtime/Logging Runtime/IMGUI
  # the Direct3D back ends and their devices, used from the render thread
  Runtime/GfxDevice/d3d Runtime/GfxDevice/d3d11 Runtime/GfxDevice/d3d12
  External/D3D9 External/D3D11 External/D3D12 External/DXGI
)
if [ "$steps" != --tests ]; then
  phase "tsan: configure" cmake --preset tsan >/dev/null
fi

# The label and test target of each listed area that is here and has tests.
declare -A label_of target_of
while IFS=$'\t' read -r folder label target; do
  label_of[$folder]="$label"
  target_of[$folder]="$target"
done < build/tsan/TolvaAreaTests.tsv
labels=()
targets=()
for folder in "${folders[@]}"; do
  if [ -n "${target_of[$folder]:-}" ]; then
    labels+=("${label_of[$folder]}")
    targets+=("${target_of[$folder]}")
  elif [ -d "$folder" ]; then
    echo "tsan: $folder has no area tests, skipped"
  else
    echo "tsan: $folder is not in this tree yet, skipped"
  fi
done
# The allocator's tests built a second time on the engine heap (the flavour serves blocks from the
# system heap) carry the Allocator label too.
if [ -n "${target_of[Runtime/Allocator]:-}" ] && grep -q 'AllocatorEngineHeapTests' build/tsan/build.ninja; then
  targets+=(AllocatorEngineHeapTests)
fi
echo "tsan: areas ${labels[*]}"
if [ "$steps" != --tests ]; then
  phase "tsan: build" cmake --build --preset tsan "${build_jobs[@]}" --target "${targets[@]}"
fi
if [ "$steps" != --build ]; then
  phase "tsan: tests" ctest --preset tsan -j "$test_jobs" -L "^($(IFS='|'; echo "${labels[*]}"))\$"
fi
