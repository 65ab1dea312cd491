#!/usr/bin/env bash
# Runs a sanitized test program (CTest puts this before every one in the check flavour). Should the
# leak checker's own tracer crash at exit ("Tracer caught signal 11", then "LeakSanitizer has
# encountered a fatal error"; the test environment turns off the one cause known, TolvaFlags.cmake),
# it finds no leak and says nothing of the test, yet fails the run. Such a run, and only such a run,
# is made once more, and the rerun's result is the test's. A leak found, a test that failed or a
# sanitizer's report still fails it at the first run.
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
"$@" > "$output" 2>&1
code=$?
cat "$output"
if [ "$code" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$output" &&
   grep -q "Tracer caught signal" "$output" && ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$output" &&
   ! grep -q "ERROR: AddressSanitizer\|runtime error:\|\[  FAILED  \]" "$output"; then
  echo "the leak checker itself crashed at exit (not a leak, not a test failure): running once more"
  "$@"
  exit $?
fi
exit "$code"
