# A scenario whose game plays "Assets/Half.wav", a mono 22050 Hz clip of 2205 frames holding 0.5
# in every sample, made at build time by the fixture maker into a copy of the scenario's folder
# (beside a copy of the scenarios' shared scripts), which the scenario then builds and runs.
get_filename_component(name "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
set(game "${CMAKE_CURRENT_BINARY_DIR}/game")
file(GLOB_RECURSE game_files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*" "${CMAKE_CURRENT_LIST_DIR}/Common/*.cs")
add_custom_command(
  OUTPUT "${game}/Assets/Half.wav"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}" "${game}"
  COMMAND ${CMAKE_COMMAND} -E remove "${game}/CMakeLists.txt"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_LIST_DIR}/Common" "${CMAKE_CURRENT_BINARY_DIR}/Common"
  COMMAND MakeMediaFixture dc "${game}/Assets/Half.wav" 1 22050 2205
  DEPENDS MakeMediaFixture ${game_files}
  VERBATIM)
add_custom_target(Scenario${name}Game ALL DEPENDS "${game}/Assets/Half.wav")
add_test(NAME Scenario.${name}
         COMMAND ScenarioRunner $<TARGET_FILE:BuildPlayerDataFolder> $<TARGET_FILE:TolvaPlayer> "${game}"
                 "${CMAKE_CURRENT_BINARY_DIR}/${name}" ${scenario_time_limit})
set_tests_properties(Scenario.${name} PROPERTIES ENVIRONMENT "${scenario_environment}" TIMEOUT ${scenario_test_timeout} LABELS scenario)
