# The command table and the dispatcher that runs each call as a task of the pool.
target_sources(korrin_core PRIVATE
  src/main/command_table.cc
  src/main/dispatch.cc
  src/main/run_param.cc
  src/main/text_param.cc
)

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_dispatch_tests tests/main/dispatch_test.cc)
endif()
