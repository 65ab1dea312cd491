#!/usr/bin/env bash
# The rerun wrapper reruns a run that only the leak checker's own crash failed, and no other.
set -u
wrapper="$(dirname "$0")/RerunAfterLeakCheckerCrash.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $1"; exit 1; }

# A program that fails its first run as the crashed tracer does, and passes its second.
cat > "$work/tracer-crash" <<'PROGRAM'
#!/usr/bin/env bash
if [ ! -e "$1/ran" ]; then
  touch "$1/ran"
  echo "[  PASSED  ] 1 test."
  echo "Tracer caught signal 11: addr=0x2810 pc=0x7f4e65ce80f0 sp=0x7f4e535fdd10"
  echo "==1==LeakSanitizer has encountered a fatal error."
  exit 134
fi
echo "second run"
PROGRAM
chmod +x "$work/tracer-crash"
"$wrapper" "$work/tracer-crash" "$work" > "$work/out" || fail "a tracer crash then a pass is not a pass"
grep -q "second run" "$work/out" || fail "the tracer crash was not rerun"

# Runs that must fail at once: a leak, a failed test, an ordinary exit code; each counts its runs.
for case in "ERROR: LeakSanitizer: detected memory leaks" "[  FAILED  ] Suite.Test" "plain failure"; do
  rm -f "$work/runs"
  cat > "$work/failing" <<PROGRAM
#!/usr/bin/env bash
echo x >> "$work/runs"
echo "$case"
[ "$case" = "plain failure" ] || { echo "Tracer caught signal 11"; echo "LeakSanitizer has encountered a fatal error."; }
exit 1
PROGRAM
  chmod +x "$work/failing"
  "$wrapper" "$work/failing" > /dev/null && fail "'$case' passed"
  [ "$(wc -l < "$work/runs")" -eq 1 ] || fail "'$case' was run again"
done
echo "passed"
