# Libraries of the Windows cross-build. Debian ships no mingw-w64 builds of them, so header-only
# libraries are used from the host's /usr/include and GoogleTest is compiled from its sources.
# utf8proc, libcurl, libarchive, GTK and WebKitGTK have no Windows form here.
set(host_include /usr/include)

# fmt (in its header-only mode), CLI11, nlohmann-json and standalone asio: headers only. They sit
# beside the host's own system headers, which must stay out of sight, so each gets a folder of its
# own that holds nothing but links to it.
function(korrin_host_headers target)
  set(dir ${CMAKE_BINARY_DIR}/host-headers/${target})
  file(MAKE_DIRECTORY ${dir})
  foreach(entry IN LISTS ARGN)
    if(NOT EXISTS ${dir}/${entry})
      file(CREATE_LINK ${host_include}/${entry} ${dir}/${entry} SYMBOLIC)
    endif()
  endforeach()
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${dir})
endfunction()

korrin_host_headers(fmt_headers fmt)
target_compile_definitions(fmt_headers INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS fmt_headers)
korrin_host_headers(cli11_headers CLI)
add_library(CLI11::CLI11 ALIAS cli11_headers)
# find_package() of these finds the targets above.
foreach(package CLI11 nlohmann_json)
  set(config_dir ${CMAKE_BINARY_DIR}/host-config/${package})
  file(WRITE ${config_dir}/${package}Config.cmake "# Defined by cmake/windows/dependencies.cmake\n")
  # The host's headers are the version this build uses, so every requested version is met.
  file(WRITE ${config_dir}/${package}ConfigVersion.cmake
       "set(PACKAGE_VERSION \"\${PACKAGE_FIND_VERSION}\")\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  set(${package}_DIR ${config_dir} CACHE PATH "" FORCE)
endforeach()
korrin_host_headers(nlohmann_json_headers nlohmann)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json_headers)
korrin_host_headers(asio_headers asio asio.hpp)
target_compile_definitions(asio_headers INTERFACE ASIO_STANDALONE _WIN32_WINNT=0x0A00)
target_link_libraries(asio_headers INTERFACE ws2_32 mswsock)

if(KORRIN_BUILD_TESTS)
  set(gtest_src /usr/src/googletest/googletest)
  add_library(gtest STATIC ${gtest_src}/src/gtest-all.cc)
  target_include_directories(gtest SYSTEM PUBLIC ${gtest_src}/include PRIVATE ${gtest_src})
  add_library(gtest_main STATIC ${gtest_src}/src/gtest_main.cc)
  target_link_libraries(gtest_main PUBLIC gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

# Each test executable is one test, run under wine with a prefix of the build's own; listing the
# tests one by one would start wine for every test binary at build time.
function(gtest_discover_tests target)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all;DISPLAY="
    TIMEOUT 300)
endfunction()
