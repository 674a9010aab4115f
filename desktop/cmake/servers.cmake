# Server configurations (`go.json`) and local servers in windows of their own.
target_sources(korrin_core PRIVATE
  src/api/servers/run_server.cc
  src/api/servers/server_configs.cc
  src/args/server/server_texts.cc
  src/args/server/server_thread.cc
)

if(KORRIN_BUILD_TESTS)
  add_executable(korrin_servers_tests
    tests/api/server_configs_test.cc
    tests/server/server_test.cc
  )
  target_include_directories(korrin_servers_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(korrin_servers_tests PRIVATE korrin_core GTest::gtest_main)
  gtest_discover_tests(korrin_servers_tests DISCOVERY_TIMEOUT 60)
endif()
