# Sourced by the build and test scripts: `phase <name> <command>...` runs a command and, when
# TOLVA_PHASE_LOG names a file (.ci/run sets it), appends the phase's name, wall seconds and exit
# status to it. TOLVA_JOBS, when set, is how many compiles and tests run at once; else the build
# tool chooses for compiles and tests take the cores this process may use.
build_jobs=(${TOLVA_JOBS:+-j "$TOLVA_JOBS"})
test_jobs="${TOLVA_JOBS:-$(nproc)}"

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
