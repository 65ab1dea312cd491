# The scenarios that fail today, each under the title of the issue that mends it. CTest expects
# them to fail (WILL_FAIL): once the mending lands a scenario passes, CTest reports that as a
# failure, and the scenario leaves this list. A scenario is never deleted for failing.
set(TOLVA_SCENARIO_EXPECTED_FAILURES
  # Forward rendering: the forward loop applies each renderer's reflection-probe sample
  ReflectionProbeBlend
  # Forward rendering: the forward render loop, the batch renderer, per-object light culling,
  # per-renderer shader set-up, render settings, the skybox (the forward loop does not yet call the
  # per-renderer lightmap set-up nor start probe-lit records from their probes)
  LightmapFrame
  LightProbeSpheres
)
