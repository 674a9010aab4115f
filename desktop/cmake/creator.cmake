# The project and theme creator: Sencha Cmd runs, the SDK download over FTP and its unpacking.
find_package(PkgConfig REQUIRED)
pkg_check_modules(libcurl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(libarchive REQUIRED IMPORTED_TARGET libarchive)

target_sources(korrin_core PRIVATE
  src/commands/creator/create_theme.cc
  src/commands/creator/creator_events.cc
  src/commands/creator/ensure_sdk.cc
  src/commands/creator/ftp_address.cc
  src/commands/creator/ftp_failure.cc
  src/commands/creator/receive_sdk_archive.cc
  src/commands/creator/sdk_download.cc
  src/commands/creator/sdk_settings.cc
  src/commands/creator/theme_name.cc
  src/commands/creator/theme_run.cc
  src/commands/creator/unpack_limits.cc
  src/commands/creator/unzip.cc
  src/commands/creator/zip_entry_paths.cc
)
target_link_libraries(korrin_core PUBLIC PkgConfig::libcurl PkgConfig::libarchive)

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_creator_tests
    tests/commands/creator/ftp_test.cc
    tests/commands/creator/sdk_test.cc
    tests/commands/creator/theme_run_test.cc
    tests/commands/creator/unzip_test.cc
  )
  target_include_directories(korrin_creator_tests PRIVATE tests/support tests/commands/creator
    ${PROJECT_SOURCE_DIR}/common/tests/support)
  target_compile_definitions(korrin_creator_tests PRIVATE
    CREATOR_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/commands/creator")
endif()
