# The scenarios that fail today, each under the title of the issue that mends it. CTest expects
# them to fail (WILL_FAIL): once the mending lands a scenario passes, CTest reports that as a
# failure, and the scenario leaves this list. A scenario is never deleted for failing.
set(TOLVA_SCENARIO_EXPECTED_FAILURES
  # Cameras follow the window's size: nothing tells the cameras when a resolution change resizes
  # the window, so a camera's implicit aspect stays that of the old size.
  ResolutionChangeFrame
  # Viewport-sized temporaries: the pool cannot read the current camera's viewport, so a size that
  # is not positive gets no texture even while a camera renders.
  ViewportTemporaries
)
