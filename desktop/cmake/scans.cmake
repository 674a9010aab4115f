# The folder scans and the window title.
target_sources(korrin_core PRIVATE
  src/commands/scans/folder_listing.cc
  src/commands/scans/sub_folder_listing_${korrin_platform}.cc
  src/commands/scans/scans.cc
  src/commands/window/title_notice.cc
  src/commands/window/window_title.cc
)

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_scans_tests tests/commands/scans/scans_test.cc)
  target_include_directories(korrin_scans_tests PRIVATE tests/support)
endif()
