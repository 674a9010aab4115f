# The tool runners and the bodies of the five tool commands.
target_sources(korrin_core PRIVATE
  src/api/tool_commands.cc
  src/args/runners/exporter_run.cc
  src/args/runners/kilnery_run.cc
  src/args/runners/packer_run.cc
  src/args/runners/tool_path.cc
  src/args/runners/tool_run.cc
  src/args/runners/trimlet_run.cc
)

if(KORRIN_BUILD_TESTS)
  # Stands in for every build tool: records its command line and prints a script.
  add_executable(korrin_fake_tool tests/runners/fake_tool.cc)
  target_link_libraries(korrin_fake_tool PRIVATE nlohmann_json::nlohmann_json)

  korrin_test(korrin_runners_tests
    tests/runners/arguments_test.cc
    tests/runners/runs_test.cc
  )
  target_include_directories(korrin_runners_tests PRIVATE tests/support tests/runners)
  target_compile_definitions(korrin_runners_tests PRIVATE
    FAKE_TOOL_NAME="$<TARGET_FILE_NAME:korrin_fake_tool>")
  add_dependencies(korrin_runners_tests korrin_fake_tool)
endif()
