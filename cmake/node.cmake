# The Node.js that builds the interface and the package's notices and runs the script tests. The
# locked Vite, rolldown, @vitejs/plugin-react and jsdom need Node ^20.19.0 or >=22.12.0: the node
# on PATH when it is one of those, else the one scripts/install-npm.sh installed from the npm
# registry into build/node/ (Debian 12's own is 18). KORRIN_NODE_BIN is its folder, which also
# holds the npm that goes with it.
function(korrin_node_version node out_version out_fits)
  execute_process(COMMAND ${node} --version OUTPUT_VARIABLE version RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(fits FALSE)
  if(NOT failed AND version MATCHES "^v([0-9]+)\\.([0-9]+)\\.")
    set(major ${CMAKE_MATCH_1})
    set(minor ${CMAKE_MATCH_2})
    if((major EQUAL 20 AND minor GREATER_EQUAL 19) OR (major EQUAL 22 AND minor GREATER_EQUAL 12)
       OR major GREATER 22)
      set(fits TRUE)
    endif()
  endif()
  set(${out_version} "${version}" PARENT_SCOPE)
  set(${out_fits} ${fits} PARENT_SCOPE)
endfunction()

set(KORRIN_NODE KORRIN_NODE-NOTFOUND)
set(korrin_unfit_node "no node on PATH")
find_program(korrin_path_node node NO_CACHE)
foreach(candidate IN ITEMS ${korrin_path_node} ${PROJECT_SOURCE_DIR}/build/node/node_modules/.bin/node)
  if(EXISTS ${candidate})
    korrin_node_version(${candidate} version fits)
    if(fits)
      set(KORRIN_NODE ${candidate})
      break()
    elseif(candidate STREQUAL korrin_path_node)
      set(korrin_unfit_node "node ${version} on PATH")
    endif()
  endif()
endforeach()
if(KORRIN_NODE)
  get_filename_component(KORRIN_NODE_BIN ${KORRIN_NODE} DIRECTORY)
endif()

# Fails the configuration, saying what to do, when no node fits.
function(korrin_require_node)
  if(NOT KORRIN_NODE)
    message(FATAL_ERROR "The interface's tools need Node.js ^20.19.0 or >=22.12.0, and there is "
            "${korrin_unfit_node}: `bash scripts/install-npm.sh` installs one into build/node/")
  endif()
endfunction()
