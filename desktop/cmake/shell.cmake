# The web-view shell. Its pure parts (page table lookup, MIME types, link pattern, operation table,
# page bridge and messages, event delivery, window limits, reload pacing) build everywhere; the GTK backend, the embedded pages and the
# program korrin only with KORRIN_BUILD_SHELL.
find_package(PkgConfig REQUIRED)
pkg_check_modules(brotli REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)

set(korrin_generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(korrin_bridge_js ${CMAKE_CURRENT_SOURCE_DIR}/src/shell/bridge.js)
file(READ ${korrin_bridge_js} KORRIN_BRIDGE_SOURCE)
configure_file(src/shell/bridge_source.cc.in ${korrin_generated}/bridge_source.cc @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${korrin_bridge_js})

add_library(korrin_shell_logic STATIC
  src/shell/bridge_script.cc
  src/shell/content_policy.cc
  src/shell/embedded_table.cc
  src/shell/event_delivery.cc
  src/shell/input_order.cc
  src/shell/link_pattern.cc
  src/shell/mime_type.cc
  src/shell/page_message.cc
  src/shell/reload_pacing.cc
  src/shell/shell_operations.cc
  src/shell/window_limits.cc
  ${korrin_generated}/bridge_source.cc
)
target_include_directories(korrin_shell_logic PUBLIC src)
# korrin_core for the program's JSON nesting limit, which page messages are held to.
target_link_libraries(korrin_shell_logic PUBLIC common korrin_core fmt::fmt
                      nlohmann_json::nlohmann_json PkgConfig::brotli)

if(KORRIN_BUILD_TESTS)
  add_executable(korrin_shell_tests
    tests/shell/bridge_script_test.cc
    tests/shell/content_policy_test.cc
    tests/shell/embedded_table_test.cc
    tests/shell/input_order_test.cc
    tests/shell/link_pattern_test.cc
    tests/shell/mime_type_test.cc
    tests/shell/page_message_test.cc
    tests/shell/reload_pacing_test.cc
    tests/shell/shell_operations_test.cc
    tests/shell/window_limits_test.cc
  )
  target_link_libraries(korrin_shell_tests PRIVATE korrin_shell_logic GTest::gtest_main)
  gtest_discover_tests(korrin_shell_tests DISCOVERY_TIMEOUT 60)

  # The page side of the bridge, run in Node against a fake message channel.
  if(KORRIN_NODE)
    add_test(NAME shell_bridge_script
             COMMAND ${KORRIN_NODE} --test ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/bridge.test.mjs)
    set_tests_properties(shell_bridge_script PROPERTIES
                         ENVIRONMENT "KORRIN_BRIDGE_JS=${korrin_bridge_js}")
  endif()
endif()

if(KORRIN_BUILD_SHELL)
  pkg_check_modules(webkit REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 libsoup-3.0)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    set(korrin_webdriver_default OFF)
  else()
    set(korrin_webdriver_default ON)
  endif()
  option(KORRIN_WEBDRIVER "Let WebKitWebDriver automate the program" ${korrin_webdriver_default})
  option(KORRIN_DEV_SERVER "Load the pages from the Vite development server on port 1420" OFF)
  option(KORRIN_STARTUP_PROBE "Report start-up marks on standard error, for bench/startup"
         ${KORRIN_BUILD_BENCH})
  if(KORRIN_STARTUP_PROBE)
    set(korrin_startup_probe src/shell/gtk/startup_probe_posix.cc)
  else()
    set(korrin_startup_probe src/shell/startup_probe_off.cc)
  endif()

  # The embedded page table: the interface's build output, compressed by our own tool.
  pkg_check_modules(glib REQUIRED IMPORTED_TARGET glib-2.0)
  add_library(korrin_embed_logic STATIC tools/embed/inline_blocks.cc)
  target_include_directories(korrin_embed_logic PUBLIC tools/embed)
  target_link_libraries(korrin_embed_logic PUBLIC PkgConfig::glib)
  add_executable(korrin_embed tools/embed/embed_main.cc)
  target_link_libraries(korrin_embed PRIVATE korrin_embed_logic PkgConfig::brotli)
  if(KORRIN_BUILD_TESTS)
    add_executable(korrin_embed_tests tests/embed/inline_blocks_test.cc)
    target_link_libraries(korrin_embed_tests PRIVATE korrin_embed_logic GTest::gtest_main)
    gtest_discover_tests(korrin_embed_tests DISCOVERY_TIMEOUT 60)
  endif()

  # Saves the virtual display as a picture, for the end-to-end suite and scripts/run.sh.
  add_executable(korrin_screenshot tools/screenshot/screenshot_main.cc)
  pkg_check_modules(x11 REQUIRED IMPORTED_TARGET x11)
  target_link_libraries(korrin_screenshot PRIVATE PkgConfig::webkit PkgConfig::x11)

  set(korrin_ui ${CMAKE_CURRENT_SOURCE_DIR}/ui)
  file(GLOB_RECURSE korrin_ui_inputs CONFIGURE_DEPENDS
       ${korrin_ui}/src/* ${korrin_ui}/public/* ${korrin_ui}/build/*)
  list(FILTER korrin_ui_inputs EXCLUDE REGEX "\\.test\\.[jt]sx?$")
  list(APPEND korrin_ui_inputs ${korrin_ui}/index.html ${korrin_ui}/package.json
       ${korrin_ui}/package-lock.json ${korrin_ui}/vite.config.ts)
  set(korrin_pages_cc ${korrin_generated}/compiled_pages.cc)
  # The npm packages the interface build bundled, for the package's licence notices.
  set_property(GLOBAL PROPERTY korrin_bundled_packages ${korrin_generated}/bundled-packages.json)
  # npm, and the tools it starts, run on the Node.js the build found. Builds share desktop/ui/dist;
  # the lock keeps two builds from writing it at once.
  korrin_require_node()
  add_custom_command(
    OUTPUT ${korrin_pages_cc} ${korrin_generated}/bundled-packages.json
    COMMAND ${CMAKE_COMMAND} -E env --modify PATH=path_list_prepend:${KORRIN_NODE_BIN}
            flock ${korrin_ui}/node_modules/.korrin-build.lock
            sh -c "npm run build --silent >/dev/null && \"$1\" dist \"$2\" && \
                   cp node_modules/.korrin/bundled-packages.json \"$3\""
            build-pages $<TARGET_FILE:korrin_embed> ${korrin_pages_cc}
            ${korrin_generated}/bundled-packages.json
    WORKING_DIRECTORY ${korrin_ui}
    DEPENDS korrin_embed ${korrin_ui_inputs}
    COMMENT "Building the interface and its embedded page table"
    VERBATIM)

  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/icons/default-icon.rgba korrin_icon_hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," KORRIN_ICON_BYTES "${korrin_icon_hex}")
  configure_file(src/main/default_icon.cc.in ${korrin_generated}/default_icon.cc @ONLY)
  configure_file(src/main/build_version.cc.in ${korrin_generated}/build_version.cc @ONLY)

  # Pure logic over WebKit's own types: builds only where WebKit does.
  add_library(korrin_shell_webkit_logic STATIC src/shell/context_menu.cc)
  target_include_directories(korrin_shell_webkit_logic PUBLIC src)
  target_link_libraries(korrin_shell_webkit_logic PUBLIC PkgConfig::webkit)
  if(KORRIN_BUILD_TESTS)
    add_executable(korrin_shell_webkit_tests tests/shell/context_menu_test.cc)
    target_link_libraries(korrin_shell_webkit_tests PRIVATE korrin_shell_webkit_logic
                                                            GTest::gtest_main)
    gtest_discover_tests(korrin_shell_webkit_tests DISCOVERY_TIMEOUT 60)
  endif()

  # Everything of the program but its configuration, which the build options change.
  add_library(korrin_program OBJECT
    src/main/main.cc
    src/shell/gtk/display_loss_posix.cc
    src/shell/gtk/gtk_app_posix.cc
    src/shell/gtk/gtk_window_posix.cc
    src/shell/gtk/main_thread_posix.cc
    src/shell/gtk/page_reply_posix.cc
    src/shell/gtk/run_posix.cc
    src/shell/gtk/web_processes_posix.cc
    ${korrin_startup_probe}
    ${korrin_generated}/default_icon.cc
    ${korrin_generated}/build_version.cc
    ${korrin_pages_cc}
  )
  target_link_libraries(korrin_program PUBLIC korrin_core korrin_shell_logic
                                               korrin_shell_webkit_logic PkgConfig::webkit
                                               PkgConfig::x11)

  add_executable(korrin src/main/configuration.cc)
  target_link_libraries(korrin PRIVATE korrin_program)
  if(KORRIN_WEBDRIVER)
    target_compile_definitions(korrin PRIVATE KORRIN_ALLOW_AUTOMATION)
  endif()
  if(KORRIN_DEV_SERVER)
    target_compile_definitions(korrin PRIVATE KORRIN_DEV_SERVER_URL="http://localhost:1420")
  endif()
  # For the end-to-end suite: the program as a build without WebDriver makes it, which WebDriver
  # cannot drive.
  if(KORRIN_WEBDRIVER AND KORRIN_BUILD_TESTS)
    add_executable(korrin_without_webdriver src/main/configuration.cc)
    target_link_libraries(korrin_without_webdriver PRIVATE korrin_program)
  endif()
  if(KORRIN_BUILD_TESTS)
    string(REGEX REPLACE "([.+])" "\\\\\\1" korrin_version_pattern "${KORRIN_BUILD_VERSION}")
    add_test(NAME korrin_version COMMAND korrin --version)
    set_tests_properties(korrin_version PROPERTIES
                         PASS_REGULAR_EXPRESSION "^korrin ${korrin_version_pattern}\n$")
  endif()
  # The tools folder beside the program.
  add_custom_command(TARGET korrin POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/bin)
endif()

# The page table the build generated holds every file of the interface, the font once.
if(KORRIN_BUILD_SHELL AND KORRIN_BUILD_TESTS)
  add_executable(korrin_pages_tests tests/shell/compiled_pages_test.cc ${korrin_pages_cc})
  target_link_libraries(korrin_pages_tests PRIVATE korrin_shell_logic GTest::gtest_main)
  gtest_discover_tests(korrin_pages_tests DISCOVERY_TIMEOUT 60)
endif()
