# The test of one editor-connection game folder: TestEditorPlayer (EditorConnection/) runs as the
# player and starts the real one.
set(environment ${scenario_environment})
list(TRANSFORM environment REPLACE "^TOLVA_SCENARIO_PLAYER_PRELOAD=" "TEST_EDITOR_PLAYER_PRELOAD=")
list(APPEND environment "TEST_EDITOR_PLAYER=$<TARGET_FILE:TolvaPlayer>")
get_filename_component(name "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
add_test(NAME Scenario.${name}
         COMMAND ScenarioRunner $<TARGET_FILE:BuildPlayerDataFolder> $<TARGET_FILE:TestEditorPlayer> "${CMAKE_CURRENT_SOURCE_DIR}"
                 "${CMAKE_CURRENT_BINARY_DIR}/${name}" ${scenario_time_limit})
# Connect mode has one editor port (54999): a game that finds an editor there must not meet the
# editor of another, so these games run one at a time (and, across test runs side by side on one
# machine, TestEditorPlayer holds a machine-wide lock of the port).
set_tests_properties(Scenario.${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 180 LABELS scenario
                     RESOURCE_LOCK PlayerConnectionEditorPort)
