# The folder scans and the window title.
target_sources(korrin_core PRIVATE
  src/api/scans/folder_listing.cc
  src/api/scans/sub_folder_listing_${korrin_platform}.cc
  src/api/scans/scans.cc
  src/api/title_notice.cc
  src/api/window_title.cc
)

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_scans_tests tests/scans/scans_test.cc)
  target_include_directories(korrin_scans_tests PRIVATE tests/support)
endif()
