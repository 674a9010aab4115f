# The relays from a child's output to window events.
target_sources(korrin_core PRIVATE
  src/relay/child_relay.cc
  src/relay/pumps.cc
  src/relay/run_log.cc
  src/relay/run_window.cc
  src/relay/status_events.cc
  src/relay/line_model.cc
  src/relay/long_line.cc
  src/relay/run_log.cc
)

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_relay_tests tests/relay/pumps_test.cc tests/relay/line_model_test.cc
              tests/relay/run_log_test.cc)
  target_include_directories(korrin_relay_tests PRIVATE tests/support tests/relay)
endif()
