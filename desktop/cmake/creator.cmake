# The project and theme creator: Sencha Cmd runs, the SDK download over FTP and its unpacking.
find_package(PkgConfig REQUIRED)
pkg_check_modules(libcurl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(libarchive REQUIRED IMPORTED_TARGET libarchive)

target_sources(korrin_core PRIVATE
  src/api/create_theme.cc
  src/args/creator/creator_events.cc
  src/args/creator/ensure_sdk.cc
  src/args/creator/ftp_address.cc
  src/args/creator/ftp_failure.cc
  src/args/creator/receive_sdk_archive.cc
  src/args/creator/sdk_download.cc
  src/args/creator/sdk_settings.cc
  src/args/creator/theme_name.cc
  src/args/creator/theme_run.cc
  src/args/creator/unpack_limits.cc
  src/args/creator/unzip.cc
  src/args/creator/zip_entry_paths.cc
)
target_link_libraries(korrin_core PUBLIC PkgConfig::libcurl PkgConfig::libarchive)

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_creator_tests
    tests/creator/ftp_test.cc
    tests/creator/sdk_test.cc
    tests/creator/theme_run_test.cc
    tests/creator/unzip_test.cc
  )
  target_include_directories(korrin_creator_tests PRIVATE tests/support tests/creator
    ${PROJECT_SOURCE_DIR}/common/tests/support)
  target_compile_definitions(korrin_creator_tests PRIVATE
    CREATOR_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/creator")
endif()
