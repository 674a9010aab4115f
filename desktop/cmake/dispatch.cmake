# The command table and the dispatcher that runs each call as a task of the pool.
target_sources(korrin_core PRIVATE
  src/main/command_table.cc
  src/main/dispatch.cc
  src/main/text_param.cc
)

if(KORRIN_BUILD_TESTS)
  add_executable(korrin_dispatch_tests
    tests/main/dispatch_test.cc
  )
  target_include_directories(korrin_dispatch_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(korrin_dispatch_tests PRIVATE korrin_core GTest::gtest_main)
  gtest_discover_tests(korrin_dispatch_tests DISCOVERY_TIMEOUT 60)
endif()
