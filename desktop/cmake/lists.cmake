# The minifier list files and their default copies, shipped beside the program.
target_sources(korrin_core PRIVATE
  src/commands/lists/list_files.cc
  src/commands/lists/list_text.cc
)

foreach(list_file sablon-list.json oriel-list.json oriel-boot.json)
  configure_file(resources/trimlet/${list_file}
                 ${CMAKE_CURRENT_BINARY_DIR}/resources/trimlet/${list_file} COPYONLY)
endforeach()

# The tests move the configuration folder through XDG_CONFIG_HOME, which Windows does not read:
# Linux only.
if(KORRIN_BUILD_TESTS AND NOT WIN32)
  korrin_test(korrin_lists_tests
    tests/commands/lists/list_files_test.cc
    tests/commands/lists/list_text_test.cc
  )
  target_include_directories(korrin_lists_tests PRIVATE ${PROJECT_SOURCE_DIR}/common/tests/support)
  target_compile_definitions(korrin_lists_tests PRIVATE
    KORRIN_SHIPPED_RESOURCES="${CMAKE_CURRENT_SOURCE_DIR}")
endif()
