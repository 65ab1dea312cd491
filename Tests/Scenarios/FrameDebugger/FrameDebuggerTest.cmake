# The test of one frame-debugger game folder: TestFrameDebuggerEditor (FrameDebugger/) runs as the
# player and starts the real one.
set(environment ${scenario_environment})
list(TRANSFORM environment REPLACE "^TOLVA_SCENARIO_PLAYER_PRELOAD=" "TEST_EDITOR_PLAYER_PRELOAD=")
list(APPEND environment "TEST_EDITOR_PLAYER=$<TARGET_FILE:TolvaPlayer>")
get_filename_component(name "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
add_test(NAME Scenario.${name}
         COMMAND ScenarioRunner $<TARGET_FILE:BuildPlayerDataFolder> $<TARGET_FILE:TestFrameDebuggerEditor> "${CMAKE_CURRENT_SOURCE_DIR}"
                 "${CMAKE_CURRENT_BINARY_DIR}/${name}" ${scenario_time_limit})
set_tests_properties(Scenario.${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${scenario_test_timeout} LABELS scenario)
