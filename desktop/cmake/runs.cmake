# The book of the runs of every window, which a page loaded again reads back.
target_sources(korrin_core PRIVATE
  src/runs/run_book.cc
)

if(KORRIN_BUILD_TESTS)
  korrin_test(korrin_runs_tests tests/runs/run_book_test.cc)
  target_include_directories(korrin_runs_tests PRIVATE tests/support)
endif()
