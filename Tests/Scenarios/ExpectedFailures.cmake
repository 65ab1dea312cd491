# The scenarios that fail today, each under the title of the issue that mends it. CTest expects
# them to fail (WILL_FAIL): once the mending lands a scenario passes, CTest reports that as a
# failure, and the scenario leaves this list. A scenario is never deleted for failing.
set(TOLVA_SCENARIO_EXPECTED_FAILURES
  # Camera rendering: after its render loop the camera clears the projection's inversion where it
  # should clear the culling's, so on the Direct3D devices its GUI layer draws upright into a
  # render texture whose rows the rest of the camera drew upside down
  D3D12GUITextureRenderTexture
)
