# Debian's hardening flags, from dpkg-buildflags with every hardening feature: fortified
# functions, the stack protector, read-only relocations bound at start-up (relro, bindnow), and
# position-independent executables (the compiler's default). The build type keeps its own
# optimisation and debug information; a build without optimisation is not fortified, which needs
# it, and keeps absolute source paths for the debugger.
option(KORRIN_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" OFF)
if(KORRIN_HARDENING)
  find_program(KORRIN_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  set(korrin_maint_options hardening=+all)
  set(korrin_build_options "")
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    string(APPEND korrin_maint_options " reproducible=-fixfilepath,-fixdebugpath")
    set(korrin_build_options noopt)
  endif()
  foreach(flags IN ITEMS CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${korrin_maint_options}"
              "DEB_BUILD_OPTIONS=${korrin_build_options}" ${KORRIN_DPKG_BUILDFLAGS} --get ${flags}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE korrin_${flags} OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(korrin_${flags} UNIX_COMMAND "${korrin_${flags}}")
    list(FILTER korrin_${flags} EXCLUDE REGEX "^-(g|O.*)$")
    list(JOIN korrin_${flags} " " korrin_${flags})
  endforeach()
  string(APPEND CMAKE_C_FLAGS " ${korrin_CPPFLAGS} ${korrin_CFLAGS}")
  string(APPEND CMAKE_CXX_FLAGS " ${korrin_CPPFLAGS} ${korrin_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${korrin_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${korrin_LDFLAGS}")
  message(STATUS "Hardening: ${korrin_CPPFLAGS} ${korrin_CXXFLAGS} ${korrin_LDFLAGS}")
endif()
