# Server configurations (`go.json`) and local servers in windows of their own.
target_sources(korrin_core PRIVATE
  src/api/servers/run_server.cc
  src/api/servers/server_configs.cc
  src/args/server/server_ends.cc
  src/args/server/server_texts.cc
  src/args/server/server_thread.cc
)

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_servers_tests
    tests/api/server_configs_test.cc
    tests/server/server_texts_test.cc
  )
endif()
# The run tests use shell scripts as the server tool and look for processes in /proc: Linux only.
if(KORRIN_BUILD_TESTS AND NOT WIN32)
  korrin_test(korrin_server_run_tests tests/server/server_test.cc)
endif()
