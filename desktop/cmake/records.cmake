# Argument records, result records and the event payload.
find_package(PkgConfig REQUIRED)
pkg_check_modules(utf8proc REQUIRED IMPORTED_TARGET libutf8proc)

target_sources(korrin_core PRIVATE
  src/args/argument_readers.cc
  src/args/decoder_text.cc
  src/args/json_string.cc
  src/args/result_writers.cc
  src/args/value_description.cc
)
target_link_libraries(korrin_core PUBLIC PkgConfig::utf8proc)

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_records_tests
    tests/args/argument_readers_test.cc
    tests/args/result_writers_test.cc
    tests/args/value_description_test.cc
  )
endif()
