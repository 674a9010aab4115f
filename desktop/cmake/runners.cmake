# The tool runners and the bodies of the five tool commands.
target_sources(korrin_core PRIVATE
  src/commands/tools/tool_commands.cc
  src/commands/tools/exporter_run.cc
  src/commands/tools/kilnery_run.cc
  src/commands/tools/packer_run.cc
  src/commands/tools/tool_path.cc
  src/commands/tools/tool_run.cc
  src/commands/tools/trimlet_run.cc
)

if(KORRIN_BUILD_TESTS)
  # Stands in for every build tool: records its command line and prints a script.
  add_executable(korrin_fake_tool tests/commands/tools/fake_tool.cc)
  target_link_libraries(korrin_fake_tool PRIVATE nlohmann_json::nlohmann_json)

  korrin_test(korrin_runners_tests
    tests/commands/tools/arguments_test.cc
    tests/commands/tools/runs_test.cc
  )
  target_include_directories(korrin_runners_tests PRIVATE tests/support tests/commands/tools)
  target_compile_definitions(korrin_runners_tests PRIVATE
    FAKE_TOOL_NAME="$<TARGET_FILE_NAME:korrin_fake_tool>")
  add_dependencies(korrin_runners_tests korrin_fake_tool)
endif()
