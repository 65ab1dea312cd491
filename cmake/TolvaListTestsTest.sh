#!/usr/bin/env bash
# The grouping of GoogleTest cases into CTest tests runs every enabled case once and no disabled
# one, keeps short suites together up to the group size, splits a longer suite, survives type and
# parameter comments that hold list characters, and turns a failed listing into a failing test.
set -u
script="$(cd "$(dirname "$0")" && pwd)/TolvaListTests.cmake"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $1"; exit 1; }

# A test program as GoogleTest makes one: it lists its cases, and with a filter it "runs" the
# enabled cases the filter's patterns match by writing their names to the run log.
cat > "$work/listing" <<'LISTING'
Running main() from gtest_main.cc
Alpha.
  One
  Two
Beta.
  One
  DISABLED_Two
DISABLED_Gamma.
  One
Long.
  A
  B
  C
  D
  E
  F
  G
Typed/0.  # TypeParam = std::map<int; [x]>
  Case
Values/Param.
  Case/0  # GetParam() = ";[("
  Case/1  # GetParam() = 2
LISTING
cat > "$work/program" <<PROGRAM
#!/usr/bin/env bash
if [ "\$1" = "--gtest_list_tests" ]; then
  cat "$work/listing"
  exit 0
fi
filter="\${1#--gtest_filter=}"
suite=""
while IFS= read -r line; do
  line="\${line%%  #*}"
  case "\$line" in
    "  "*) name="\$suite.\${line#  }" ;;
    *.) suite="\${line%.}"; continue ;;
    *) continue ;;
  esac
  case "\$name" in DISABLED_*|*.DISABLED_*) continue ;; esac
  IFS=: read -ra patterns <<< "\$filter"
  for pattern in "\${patterns[@]}"; do
    if [[ "\$name" == \$pattern ]]; then echo "\$name" >> "$work/runs"; break; fi
  done
done < "$work/listing"
PROGRAM
chmod +x "$work/program"

mkdir "$work/tests"
echo 'include(groups.cmake)' > "$work/tests/CTestTestfile.cmake"
cmake -D TEST_TARGET=X -D "TEST_EXECUTABLE=$work/program" -D TEST_GROUP_CASES=3 \
      -D "TEST_OUTPUT=$work/tests/groups.cmake" -P "$script" || fail "the listing script failed"

names="$(ctest --test-dir "$work/tests" -N | sed -n 's/^ *Test *#[0-9]*: //p')"
expected="X.Alpha+Beta
X.Long.1of3
X.Long.2of3
X.Long.3of3
X.Typed/0+Values/Param"
[ "$names" = "$expected" ] || fail "the groups are
$names
instead of
$expected"

ctest --test-dir "$work/tests" > /dev/null || fail "a group did not run"
runs="$(sort "$work/runs")"
expected_runs="$(printf '%s\n' Alpha.One Alpha.Two Beta.One Long.A Long.B Long.C Long.D Long.E Long.F Long.G \
                                Typed/0.Case Values/Param.Case/0 Values/Param.Case/1 | sort)"
[ "$runs" = "$expected_runs" ] || fail "the cases run are
$runs
instead of each enabled case once:
$expected_runs"

# A program that cannot even list its cases: one test runs it whole, and fails.
printf '#!/usr/bin/env bash\necho "crashed on start"\nexit 134\n' > "$work/broken"
chmod +x "$work/broken"
cmake -D TEST_TARGET=Y -D "TEST_EXECUTABLE=$work/broken" -D TEST_GROUP_CASES=3 \
      -D "TEST_OUTPUT=$work/tests/groups.cmake" -P "$script" > /dev/null 2>&1 || fail "a failed listing failed the step"
names="$(ctest --test-dir "$work/tests" -N | sed -n 's/^ *Test *#[0-9]*: //p')"
[ "$names" = "Y.ListingFailed" ] || fail "a failed listing registers '$names'"
ctest --test-dir "$work/tests" > /dev/null 2>&1 && fail "the test of a program that cannot list its cases passed"
echo "passed"
