# The installed layout and its Debian package.
#   <prefix>/lib/korrin/       the program folder: korrin, its tools in bin/, the default list
#                              files in resources/trimlet/
#   <prefix>/bin/              launchers: relative symbolic links into the program folder
#   <prefix>/share/            the desktop entry, the icons, the manual pages, and in
#                              doc/korrin/ the copyright file and the changelog
# `cpack` in a build folder makes one .deb of it (prefix /usr).
set(korrin_program_dir lib/korrin)

set(korrin_default_maintainer "korrin developers <korrin@localhost>")
set(KORRIN_PACKAGE_MAINTAINER "${korrin_default_maintainer}" CACHE STRING
    "Maintainer of the Debian package and author of its changelog entry: \"Name <mail address>\"")

include(${CMAKE_CURRENT_LIST_DIR}/package/documents.cmake)

# A relative link holds under DESTDIR and in the package alike. korrin finds its folder through
# /proc/self/exe, which resolves the link.
function(korrin_install_launcher name target)
  set(link ${CMAKE_BINARY_DIR}/launchers/${name})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launchers)
  file(CREATE_LINK ../${korrin_program_dir}/${target} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION bin)
endfunction()

install(TARGETS trimlet RUNTIME DESTINATION ${korrin_program_dir}/bin)
korrin_install_launcher(trimlet bin/trimlet)

if(TARGET korrin)
  set(korrin_desktop ${PROJECT_SOURCE_DIR}/desktop)
  install(TARGETS korrin korrin_keeper RUNTIME DESTINATION ${korrin_program_dir})
  install(FILES ${korrin_desktop}/resources/trimlet/sablon-list.json
                ${korrin_desktop}/resources/trimlet/oriel-list.json
                ${korrin_desktop}/resources/trimlet/oriel-boot.json
          DESTINATION ${korrin_program_dir}/resources/trimlet)
  korrin_install_launcher(korrin korrin)

  install(FILES ${korrin_desktop}/korrin.desktop DESTINATION share/applications)
  foreach(icon IN ITEMS "32x32.png;32x32" "128x128.png;128x128" "128x128@2x.png;256x256")
    list(GET icon 0 file)
    list(GET icon 1 size)
    install(FILES ${korrin_desktop}/icons/${file} DESTINATION share/icons/hicolor/${size}/apps
            RENAME korrin.png)
  endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korrin)
set(CPACK_PACKAGE_VERSION ${KORRIN_BUILD_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Developer control panel for the Oriel and Sablon web applications")
set(CPACK_PACKAGE_DESCRIPTION
    "korrin starts the developers' build tools (theme packer, package builder,
repository exporter, local servers, Sencha Cmd) from one window and follows
their output. trimlet, its minifier, builds the combined script and style
bundles.")
set(CPACK_PACKAGE_CONTACT "${KORRIN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORRIN_PACKAGE_MAINTAINER}")
# For tests/install/package.sh, which tolerates the placeholder's mail host only while it is set.
set(CPACK_KORRIN_DEFAULT_MAINTAINER "${korrin_default_maintainer}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies come from the binaries (dpkg-shlibdeps); trimlet runs uglifyjs when present.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS uglifyjs)
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package/installed-size.cmake)
include(CPack)
