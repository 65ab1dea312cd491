# Sourced by the build and test scripts: `phase <name> <command>...` runs a command and, when
# TOLVA_PHASE_LOG names a file (.ci/run sets it), appends the phase's name, wall seconds and exit
# status to it. TOLVA_JOBS, when set, is how many compiles and tests run at once; else the build
# tool chooses for compiles, and tests run two to a core this process may use: a test that starts
# a player or a program of its own waits on it for part of its time, and a paced game sleeps
# through its frames (on two cores the whole check suite took 910-926 s three at once, 715-730 s
# four at once).
build_jobs=(${TOLVA_JOBS:+-j "$TOLVA_JOBS"})
test_jobs="${TOLVA_JOBS:-$(( $(nproc) * 2 ))}"

phase() {
  local name="$1"
  shift
  local started="$EPOCHREALTIME"
  local code=0
  "$@" || code=$?
  if [ -n "${TOLVA_PHASE_LOG:-}" ]; then
    awk -v name="$name" -v from="$started" -v to="$EPOCHREALTIME" -v code="$code" \
      'BEGIN { printf "%s\t%.1f\t%d\n", name, to - from, code }' >> "$TOLVA_PHASE_LOG"
  fi
  return "$code"
}
