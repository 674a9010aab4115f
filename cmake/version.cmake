# The build's version: the project's version, then after a '+' the number of commits since the
# commit that set it (0.1.12+77), so that every build of a newer commit has a higher version, for
# Debian's ordering as for semantic versioning's build metadata. Without git history, or with the
# version changed but not committed yet, the count is 0. KORRIN_VERSION overrides it all.
set(korrin_commits 0)
set(KORRIN_COMMIT "")
set(korrin_git_files)
execute_process(COMMAND git log -1 --format=%H "-Sproject(korrin VERSION ${PROJECT_VERSION} "
                        -- CMakeLists.txt
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE korrin_version_commit OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE korrin_git_failed ERROR_QUIET)
if(NOT korrin_git_failed AND NOT korrin_version_commit STREQUAL "")
  execute_process(COMMAND git rev-list --count ${korrin_version_commit}..HEAD
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE korrin_commits OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  # A new commit moves HEAD's branch (or HEAD itself when detached): configure again then.
  execute_process(COMMAND git rev-parse --path-format=absolute --git-path HEAD
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE korrin_git_head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git symbolic-ref -q HEAD
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE korrin_git_branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  list(APPEND korrin_git_files ${korrin_git_head})
  if(NOT korrin_git_branch STREQUAL "")
    execute_process(COMMAND git rev-parse --path-format=absolute --git-path ${korrin_git_branch}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE korrin_git_ref OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # A packed ref has no file of its own until its branch moves.
    if(EXISTS ${korrin_git_ref})
      list(APPEND korrin_git_files ${korrin_git_ref})
    endif()
  endif()
  execute_process(COMMAND git rev-parse --short HEAD
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE KORRIN_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(korrin_commits STREQUAL "")
    set(korrin_commits 0)
  endif()
endif()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${korrin_git_files})

set(KORRIN_VERSION "" CACHE STRING "The build's version; empty: the project's version and the commits since it was set")
if(KORRIN_VERSION STREQUAL "")
  set(KORRIN_BUILD_VERSION "${PROJECT_VERSION}+${korrin_commits}")
else()
  set(KORRIN_BUILD_VERSION "${KORRIN_VERSION}")
endif()
message(STATUS "korrin version ${KORRIN_BUILD_VERSION}")
# The changelog names the commit built, when there is one.
if(KORRIN_COMMIT STREQUAL "")
  set(KORRIN_COMMIT_NOTE "")
else()
  set(KORRIN_COMMIT_NOTE ", built from commit ${KORRIN_COMMIT}")
endif()

if(KORRIN_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME build_version
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tests/version_test.sh ${CMAKE_CURRENT_LIST_FILE})
endif()
