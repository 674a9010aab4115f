# Server configurations (`go.json`) and local servers in windows of their own.
target_sources(korrin_core PRIVATE
  src/commands/servers/run_server.cc
  src/commands/servers/server_configs.cc
  src/commands/servers/server_ends.cc
  src/commands/servers/server_texts.cc
  src/commands/servers/server_thread.cc
)

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_servers_tests
    tests/commands/servers/server_configs_test.cc
    tests/commands/servers/server_texts_test.cc
  )
endif()
# The run tests use shell scripts as the server tool and look for processes in /proc: Linux only.
if(KORRIN_BUILD_TESTS AND NOT WIN32)
  korrin_test(korrin_server_run_tests tests/commands/servers/server_test.cc)
endif()
