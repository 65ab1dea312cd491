# The scenarios that fail today, each under the title of the issue that mends it. CTest expects
# them to fail (WILL_FAIL): once the mending lands a scenario passes, CTest reports that as a
# failure, and the scenario leaves this list. A scenario is never deleted for failing.
set(TOLVA_SCENARIO_EXPECTED_FAILURES
    # "The player as games see it: faults found by an outside review (quit callbacks, the first
    # scene's integration, preferences across processes, the splash's busy loop, signals at
    # start-up, logs on a full disk)"
    LifeCycle           # no OnDisable and OnDestroy at quit
    LevelWasLoaded      # the first scene gets no OnLevelWasLoaded(0)
    # "Scripting in a real game: faults found by an outside review (float formatting, exception
    # line numbers, log attribution, assembly reload, the two-second wait at quit, the runtime's
    # thread-state abort)"
    FloatFormatting     # formatting a float throws (the runtime's native library is not found)
    # No issue yet: a script field that refers to an object stored later in the scene file is
    # read as null.
    ForwardReference
)
