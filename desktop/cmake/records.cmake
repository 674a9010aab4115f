# Argument records, result records and the event payload.
target_sources(korrin_core PRIVATE
  src/records/argument_readers.cc
  src/records/decoder_text.cc
  src/records/json_depth.cc
  src/records/json_string.cc
  src/records/result_writers.cc
  src/records/value_description.cc
)

if(WIN32)
  # No utf8proc for Windows here: the printable characters are taken from the build machine's
  # utf8proc as a table.
  set(printable_dir ${CMAKE_CURRENT_BINARY_DIR}/generated/printable)
  set(printable_ranges ${printable_dir}/printable_ranges.inc)
  if(NOT EXISTS ${printable_ranges})
    file(MAKE_DIRECTORY ${printable_dir})
    execute_process(
      COMMAND cc ${CMAKE_CURRENT_SOURCE_DIR}/tools/printable/printable_ranges.c -lutf8proc
              -o ${printable_dir}/printable_ranges
      RESULT_VARIABLE built)
    if(NOT built EQUAL 0)
      message(FATAL_ERROR "Could not build the printable table generator (needs cc and libutf8proc-dev)")
    endif()
    execute_process(COMMAND ${printable_dir}/printable_ranges OUTPUT_FILE ${printable_ranges}
                    RESULT_VARIABLE ran)
    if(NOT ran EQUAL 0)
      message(FATAL_ERROR "Could not write the printable table")
    endif()
  endif()
  target_sources(korrin_core PRIVATE src/records/printable_table.cc)
  target_include_directories(korrin_core PRIVATE ${printable_dir})
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(utf8proc REQUIRED IMPORTED_TARGET libutf8proc)
  target_sources(korrin_core PRIVATE src/records/printable_utf8proc.cc)
  target_link_libraries(korrin_core PUBLIC PkgConfig::utf8proc)
endif()

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_records_tests
    tests/records/argument_readers_test.cc
    tests/records/json_depth_test.cc
    tests/records/result_writers_test.cc
    tests/records/value_description_test.cc
  )
endif()
