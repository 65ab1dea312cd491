# The scenarios that fail today, each under the title of the issue that mends it. CTest expects
# them to fail (WILL_FAIL): once the mending lands a scenario passes, CTest reports that as a
# failure, and the scenario leaves this list. A scenario is never deleted for failing.
set(TOLVA_SCENARIO_EXPECTED_FAILURES
)
