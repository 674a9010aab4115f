# The relays from a child's output to window events.
target_sources(korrin_core PRIVATE
  src/args/relay/child_relay.cc
  src/args/relay/chunk_filter.cc
  src/args/relay/pumps.cc
  src/args/relay/run_log.cc
  src/args/relay/run_window.cc
  src/args/relay/status_events.cc
  src/args/relay/utf8_carry.cc
)

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_relay_tests tests/relay/pumps_test.cc)
  target_include_directories(korrin_relay_tests PRIVATE tests/support tests/relay)
endif()
