#!/usr/bin/env bash
# Builds the release flavour's benchmark programs and runs them: every folder below Benchmarks/
# whose name matches FILTER (an extended regular expression, every folder when absent). Each
# benchmark runs TOLVA_BENCHMARK_REPETITIONS times (5 when unset); the table gives its median time
# (wall time where the benchmark asks for it, else its thread's) and, for a benchmark paired with
# the alternative it is measured against (Benchmarks/Common/Against.h), the alternative's time and
# the ratio of the two, with the load average the machine had when the benchmark's process started.
# Every benchmark run (one set of arguments) is a process of its own.
# TOLVA_BENCHMARK_ROUNDS (1 when unset) runs each program's whole list that many times in turn; the
# table then gives the median over the rounds, and each ratio is the median of the rounds' ratios
# (a benchmark and its alternative measured in the same round) with their range, so that a drift of
# the machine's speed between a benchmark and its alternative does not decide the ratio.
# TOLVA_BENCHMARK_NAMES, when set, runs only the benchmark runs whose names match it (an extended
# regular expression; a benchmark's alternative must match too for its ratio).
# TOLVA_BENCHMARK_CPUS, when set, pins the programs to those cores.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh
filter="${1:-.}"
repetitions="${TOLVA_BENCHMARK_REPETITIONS:-5}"
rounds="${TOLVA_BENCHMARK_ROUNDS:-1}"
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ ]]; then
  echo "run-benchmarks: TOLVA_BENCHMARK_ROUNDS must be a whole number of at least 1, not '$rounds'" >&2
  exit 1
fi

programs=()
for list in Benchmarks/*/CMakeLists.txt; do
  folder="$(basename "$(dirname "$list")")"
  if [ "$folder" != "Common" ] && grep -Eq -- "$filter" <<<"$folder"; then
    programs+=("$folder")
  fi
done
if [ "${#programs[@]}" -eq 0 ]; then
  echo "run-benchmarks: no benchmark program under Benchmarks/ matches '$filter'" >&2
  exit 1
fi

targets=()
for folder in "${programs[@]}"; do
  targets+=("${folder}Benchmarks")
done
phase "release: configure" cmake --preset release >/dev/null
phase "release: build benchmarks" cmake --build --preset release "${build_jobs[@]}" --target "${targets[@]}"

pin=()
if [ -n "${TOLVA_BENCHMARK_CPUS:-}" ]; then
  pin=(taskset -c "$TOLVA_BENCHMARK_CPUS")
fi
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT
failed=0
for folder in "${programs[@]}"; do
  program="build/release/Benchmarks/$folder/${folder}Benchmarks"
  # Each benchmark run (a benchmark with one set of arguments) runs in a process of its own, so
  # that no row inherits the heap, caches or threads the rows before it left, its own smaller
  # arguments' included: an engine row and the alternative it is measured against both start
  # from a fresh process.
  names=()
  while read -r name; do
    names+=("$name")
  done < <("$program" --benchmark_list_tests=true | grep -E -- "${TOLVA_BENCHMARK_NAMES:-.}" || true)
  for round in $(seq 1 "$rounds"); do
    out="$results/$folder/$round"
    mkdir -p "$out"
    echo "run-benchmarks: ${folder}Benchmarks, ${#names[@]} runs, round $round of $rounds (load average $(cut -d' ' -f1-3 /proc/loadavg))" >&2
    run=0
    for name in "${names[@]}"; do
      run=$((run + 1))
      cut -d' ' -f1-3 /proc/loadavg > "$out/$run.load"
      pattern="^$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$name")\$"
      if ! phase "benchmarks: $folder $name" "${pin[@]}" "$program" --benchmark_filter="$pattern" \
          --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
          --benchmark_out="$out/$run.json" --benchmark_out_format=json >/dev/null 2>"$out/$run.err"; then
        echo "run-benchmarks: ${folder}Benchmarks $name failed:" >&2
        tail -n 20 "$out/$run.err" >&2
        rm -f "$out/$run.json"
        failed=1
      fi
    done
  done
done
python3 scripts/benchmark-ratios.py "$results" "${programs[@]}"
exit "$failed"
