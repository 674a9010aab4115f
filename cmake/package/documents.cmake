# The documents that ship with the programs: the copyright file with the licence notices of
# everything compiled in or embedded, the changelog, and the manual pages. Compressed ones are
# made with `gzip -9n`, and dated by SOURCE_DATE_EPOCH or else the last commit, so that two builds
# of one commit make the same files.
set(korrin_documents ${CMAKE_BINARY_DIR}/documents)
set(korrin_package_sources ${CMAKE_CURRENT_LIST_DIR})
file(MAKE_DIRECTORY ${korrin_documents})

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(korrin_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE korrin_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE korrin_git_failed ERROR_QUIET)
  if(korrin_git_failed OR korrin_epoch STREQUAL "")
    string(TIMESTAMP korrin_epoch "%s" UTC)
  endif()
endif()
# string(TIMESTAMP) formats SOURCE_DATE_EPOCH when it is set.
set(korrin_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${korrin_epoch})
string(TIMESTAMP KORRIN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP KORRIN_MAN_DATE "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${korrin_saved_epoch}")

# gzip -9n of one file into another.
function(korrin_gzip input output)
  add_custom_command(OUTPUT ${output}
                     COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${input} ${output}
                     DEPENDS ${input} VERBATIM)
endfunction()

# A native package: its one changelog is changelog.gz.
configure_file(${korrin_package_sources}/changelog.in ${korrin_documents}/changelog @ONLY)
korrin_gzip(${korrin_documents}/changelog ${korrin_documents}/changelog.gz)
set(korrin_document_files ${korrin_documents}/changelog.gz)
set(korrin_manual_pages)

find_program(KORRIN_HELP2MAN help2man REQUIRED)
# help2man runs the program through a shell, unquoted: it gets a path that holds no blank.
add_custom_command(
  OUTPUT ${korrin_documents}/trimlet.1
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${korrin_epoch}
          ${KORRIN_HELP2MAN} --no-info --no-discard-stderr
          --name "builds the Oriel and Sablon script and style bundles"
          --include ${korrin_package_sources}/trimlet.h2m
          --output ${korrin_documents}/trimlet.1 ./$<TARGET_FILE_NAME:trimlet>
  WORKING_DIRECTORY $<TARGET_FILE_DIR:trimlet>
  DEPENDS trimlet ${korrin_package_sources}/trimlet.h2m
  COMMENT "Making the manual page of trimlet from its help"
  VERBATIM)
korrin_gzip(${korrin_documents}/trimlet.1 ${korrin_documents}/trimlet.1.gz)
list(APPEND korrin_manual_pages ${korrin_documents}/trimlet.1.gz)

# Compiled in from their headers: name, Debian package, folder of the headers.
set(korrin_header_libraries "fmt:libfmt-dev:usr/include/fmt" "CLI11:libcli11-dev:usr/include/CLI")
set(korrin_copyright_inputs ${PROJECT_SOURCE_DIR}/LICENSE)
set(korrin_bundled_arguments)
if(TARGET korrin)
  configure_file(${korrin_package_sources}/korrin.1.in ${korrin_documents}/korrin.1 @ONLY)
  korrin_gzip(${korrin_documents}/korrin.1 ${korrin_documents}/korrin.1.gz)
  list(APPEND korrin_manual_pages ${korrin_documents}/korrin.1.gz)

  list(APPEND korrin_header_libraries "nlohmann-json:nlohmann-json3-dev:usr/include/nlohmann"
       "asio:libasio-dev:usr/include/asio")
  get_property(korrin_bundled_packages GLOBAL PROPERTY korrin_bundled_packages)
  set(korrin_ui_lock ${PROJECT_SOURCE_DIR}/desktop/ui/package-lock.json)
  list(APPEND korrin_copyright_inputs ${korrin_bundled_packages} ${korrin_ui_lock})
  set(korrin_bundled_arguments --bundled ${korrin_bundled_packages} --lock ${korrin_ui_lock})
endif()

korrin_require_node()
set(korrin_library_arguments)
foreach(library IN LISTS korrin_header_libraries)
  string(REPLACE ":" ";" fields "${library}")
  list(GET fields 1 debian_package)
  list(APPEND korrin_library_arguments --library ${library})
  list(APPEND korrin_copyright_inputs /usr/share/doc/${debian_package}/copyright)
endforeach()
file(GLOB korrin_copyright_scripts CONFIGURE_DEPENDS ${korrin_package_sources}/*.mjs)
add_custom_command(
  OUTPUT ${korrin_documents}/copyright
  COMMAND ${KORRIN_NODE} ${korrin_package_sources}/copyright.mjs
          --out ${korrin_documents}/copyright --source-dir ${PROJECT_SOURCE_DIR}
          --licence ${PROJECT_SOURCE_DIR}/LICENSE ${korrin_bundled_arguments}
          ${korrin_library_arguments}
  DEPENDS ${korrin_copyright_inputs} ${korrin_copyright_scripts}
  COMMENT "Making the copyright file from the licences of what the programs hold"
  VERBATIM)
list(APPEND korrin_document_files ${korrin_documents}/copyright)

add_custom_target(korrin_documents ALL DEPENDS ${korrin_document_files} ${korrin_manual_pages})
if(TARGET korrin)
  # The list of bundled packages comes from the interface build, a step of korrin's.
  add_dependencies(korrin_documents korrin)
endif()

install(FILES ${korrin_document_files} DESTINATION share/doc/korrin)
install(FILES ${korrin_manual_pages} DESTINATION share/man/man1)

if(KORRIN_BUILD_TESTS)
  add_test(NAME copyright_notices COMMAND ${KORRIN_NODE} --test ${korrin_package_sources}/tests/)
endif()
